// The graphics settings: a working copy of scale, display mode, fullscreen resolution and VSync,
// applied to the window on Apply and written to "config.ini". A change into exclusive fullscreen
// is kept only when the player confirms it within ten seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/display.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/ui/settings_screen.h"

namespace qir_tuln::game {

class obj_message_box;
class obj_modal_choice;

// How long a display-mode test waits for the player, on the clock: no frame runs while the window
// is unfocused, which is common around a mode switch.
inline constexpr std::uint64_t display_test_ms = 10000;

// The largest scale the scale list offers for a display of that size (6 when it is unknown);
// at least 1, so that a display lower than the view still gets a window.
int largest_display_scale(const std::optional<DisplaySize>& display);
// The resolution list from the display's modes in their order: each size once (modes of one size
// differ in refresh rate or depth), at most 21.
std::vector<DisplaySize> listed_resolutions(const std::vector<DisplaySize>& modes);

// Type id 17.
class obj_menu_settings_graphics : public SettingsScreen {
public:
    obj_message_box* test_box = nullptr; // null when no test runs
    obj_modal_choice* scaling_list = nullptr;
    obj_modal_choice* display_mode_list = nullptr;
    obj_modal_choice* resolution_list = nullptr;
    int desktop_width = 0;
    int desktop_height = 0;
    // The working copy.
    int scale = 1; // -1 fit
    int display_mode_choice = 0;
    int screen_width = 0;
    int screen_height = 0;
    bool vsync = true;
    // The live settings from before the test, put back whole when it is not confirmed.
    DisplaySettings before_test;
    std::uint64_t test_started_ms = 0;
    std::vector<DisplaySize> resolutions;

    obj_menu_settings_graphics(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void on_create() override;
    void step() override;
    // Taken away with the settings: its lists and the test's box go with it.
    void on_destroy() override;

    // Fills the list from the working copy, the value column beside it, and places both.
    void build_list();

private:
    void step_test();
    // True while a sub-list is open; takes its answer in the step it is answered.
    bool step_sub_lists();
    void act_on_list();
    obj_modal_choice* open_sub_list(const std::vector<std::string>& texts, int cursor, int cancel_index);
    void open_scaling_list();
    void open_resolution_list();
    void apply();
};

} // namespace qir_tuln::game
