/*
 * Produces the overlay in separate stages: engine state is copied into a plain readings struct,
 * flags and readings become lines of text without any drawing, and the lines are then placed from
 * the top down against the right edge. The menu screen edits the same flags by row number, so its
 * labels, the row count and overlay_flag have to agree.
 */
#include "engine/debug/debug_overlay.h"

#include <SDL.h>

#include <cstdio>

#include "engine/debug/debug_collision.h"
#include "engine/debug/debug_screen.h"
#include "engine/engine.h"
#include "engine/gfx/display.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/random.h"
#include "engine/text/font.h"

namespace qir_tuln {

DebugOverlayFlags debug_overlay_flags;

namespace {

// The options screen dereferences overlay_flag for each row below this count, so every one of
// those rows needs a case there.
constexpr int overlay_flag_count = 6;

// Gives null for a row outside 0 to 5, which toggle_debug_overlay_flag relies on to ignore it.
bool* overlay_flag(int row)
{
    switch (row) {
    case 0: return &debug_overlay_flags.active;
    case 1: return &debug_overlay_flags.build_os;
    case 2: return &debug_overlay_flags.fps;
    case 3: return &debug_overlay_flags.glps;
    case 4: return &debug_overlay_flags.runtime;
    case 5: return &debug_overlay_flags.battery;
    default: return nullptr;
    }
}

// 3725 seconds gives "01:02:05". Hours are not wrapped into days: 360000 seconds gives
// "100:00:00".
std::string run_time_text(long long seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// The battery line; empty when there is none to show.
DebugOverlayLine battery_line(const DebugOverlayReadings& r)
{
    if (r.battery_percent == -1) return {};
    std::string note;
    // The remaining time is a separate unknown, so the percentage can appear without it. 5400
    // seconds gives " (01:30)".
    if (r.battery_seconds_left != -1) {
        char text[32];
        std::snprintf(text, sizeof text, " (%02d:%02d)", r.battery_seconds_left / 3600,
                      r.battery_seconds_left / 60 % 60);
        note = text;
    }
    const std::string percent = std::to_string(r.battery_percent) + "%";
    DebugOverlayLine line;
    // A full battery leaves the time out, and states other than these three produce no line.
    switch (r.power_state) {
    case SDL_POWERSTATE_ON_BATTERY: line.text = "Discharging " + percent + note; break;
    case SDL_POWERSTATE_CHARGING: line.text = "Charging " + percent + note; break;
    case SDL_POWERSTATE_CHARGED: line.text = "Charged " + percent; break;
    default: return {};
    }
    // From 9 percent down the line turns nearly pure red, whether or not the battery is charging.
    if (r.battery_percent <= 9) {
        line.g = 32;
        line.b = 0;
    }
    return line;
}

} // namespace

void toggle_debug_overlay_flag(int row)
{
    if (bool* flag = overlay_flag(row)) *flag = !*flag;
}

void reset_debug_overlay_flags()
{
    debug_overlay_flags = DebugOverlayFlags{};
}

DebugOverlayReadings debug_overlay_readings()
{
    DebugOverlayReadings r;
    r.build_number = installed_game_banner().build_number;
    r.os_name = os_name;
    r.fps = shown_fps;
    r.glps = shown_glps;
    r.run_seconds = static_cast<long long>(wall_clock_now() - program_start_time);
    r.power_state = power_state;
    r.battery_percent = battery_percent;
    r.battery_seconds_left = battery_seconds_left;
    return r;
}

// The order of the tests is the order on screen. The active flag is not looked at here;
// draw_debug_overlay checks it before asking for lines.
std::vector<DebugOverlayLine> debug_overlay_lines(const DebugOverlayFlags& flags, const DebugOverlayReadings& r)
{
    std::vector<DebugOverlayLine> lines;
    if (flags.build_os) lines.push_back({"Build " + std::to_string(r.build_number) + " on " + r.os_name});
    if (flags.fps) lines.push_back({std::to_string(r.fps) + " fps"});
    if (flags.glps) lines.push_back({std::to_string(r.glps) + " glps"});
    if (flags.runtime) lines.push_back({run_time_text(r.run_seconds)});
    if (flags.battery) {
        DebugOverlayLine line = battery_line(r);
        // An empty line means there is nothing to say, and skipping it keeps a blank row out of
        // the stack.
        if (!line.text.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

void debug_menu_overlay_options()
{
    debug_draw_title("Overlay");
    debug_draw_settings_labels({"Overlay Active", "Display Build/OS", "Display FPS", "Display GLPS", "Display Runtime",
                                "Display Battery State"});
    for (int row = 0; row < overlay_flag_count; ++row) debug_draw_settings_value(row, debug_yes_no(*overlay_flag(row)));
    debug_draw_cursor(debug_layout().list_top(), debug_menu.cursor);

    // Keys are read after drawing, so a move or a toggle shows in the next pass.
    debug_menu_move_cursor(overlay_flag_count, DebugKeyOrder::down_first);
    if (key_pressed(SDL_SCANCODE_RETURN)) toggle_debug_overlay_flag(debug_menu.cursor);
    if (key_pressed(SDL_SCANCODE_ESCAPE)) debug_menu_back_to_main(1);
}

void draw_debug_overlay()
{
    if (!debug_overlay_flags.active) return;
    // Both measuring and drawing the lines need the font, so it is made before any line is placed.
    create_debug_font();
    // Closed on the collision screen: its drawing stays over the game.
    if (debug_menu.screen == DebugMenuScreen::collision_layers_screen) draw_collision_overlay(0, 0);
    DebugCanvas& canvas = debug_canvas();
    int y = 0;
    for (const DebugOverlayLine& line : debug_overlay_lines(debug_overlay_flags, debug_overlay_readings())) {
        // Measured line by line, so each ends at the right edge: text 100 wide in a 640 view
        // starts at 540.
        canvas.label(view.width - canvas.text_width(line.text), y, line.text, line.g, line.b);
        y += canvas.line_height();
    }
}

} // namespace qir_tuln
