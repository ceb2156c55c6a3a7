// The debug overlay: lines of run-time information in the top-right corner of the game picture,
// and the debug menu's Overlay screen that chooses them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace qir_tuln {

// In the Overlay screen's order.
struct DebugOverlayFlags {
    bool active = false;
    bool build_os = true;
    bool fps = true;
    bool glps = false;
    bool runtime = false;
    bool battery = true;
};

extern DebugOverlayFlags debug_overlay_flags;

// Flips the flag of the Overlay screen's row (0 to 5).
void toggle_debug_overlay_flag(int row);
void reset_debug_overlay_flags();

// What the overlay shows, read from the loop and the platform.
struct DebugOverlayReadings {
    int build_number = 0;
    std::string os_name;
    int fps = 0;
    int glps = 0;
    long long run_seconds = 0;
    int power_state = 0; // SDL_PowerState
    int battery_percent = -1;
    int battery_seconds_left = -1;
};

DebugOverlayReadings debug_overlay_readings();

// One overlay line, drawn in (255, g, b).
struct DebugOverlayLine {
    std::string text;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    bool operator==(const DebugOverlayLine&) const = default;
};

// The enabled lines, top to bottom.
std::vector<DebugOverlayLine> debug_overlay_lines(const DebugOverlayFlags& flags, const DebugOverlayReadings& readings);

// Screen 2: the six flags, Yes or No; Down / Up move, Return toggles, Escape goes back.
void debug_menu_overlay_options();

// Called once per game frame by the main loop; nothing unless the overlay is active.
void draw_debug_overlay();

} // namespace qir_tuln
