/*
 * Edits a working copy of the display settings through a main list and up to one sub-list at a
 * time, and touches the window only in apply and when a test is undone. A step serves the first
 * that exists: the running test, the open sub-list, then a choice in the main list; the main list
 * is marked busy while one of the others is up. apply switches the display first and, for a new
 * fullscreen mode, leaves saving and closing to step_test, so an unconfirmed mode is put back
 * without being saved. build_list has to follow a change of the working copy to refresh the values
 * shown.
 */
#include "game/ui/graphics_menu.h"

#include <algorithm>
#include <string>

#include "engine/audio.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/random.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/tables.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"

namespace qir_tuln::game {

namespace {

// Row numbers in the order build_list adds the rows; row 4 is the blank one. The lists of enabled
// rows and values there follow the same order.
constexpr int item_scaling = 0;
constexpr int item_display_mode = 1;
constexpr int item_resolution = 2;
constexpr int item_vsync = 3;
constexpr int item_apply = 5;
constexpr int item_cancel = 6;

// These double as the row numbers of the display mode sub-list, whose answer is stored as the mode
// without conversion.
constexpr int mode_window = 0;
constexpr int mode_fullscreen = 1;
constexpr int mode_borderless = 2;

constexpr int scale_fit = -1;
constexpr int unknown_display_scale = 6;
constexpr std::size_t most_resolutions = 21;

std::string size_text(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// A sub-list is answered once its frame has gone: it closes the frame on its own choice.
bool answered(const obj_modal_choice* list)
{
    return list->frame() == nullptr;
}

} // namespace

// Only the height counts, cut to a whole factor: with a view 240 high, a display 1080 high would
// give 4.
int largest_display_scale(const std::optional<DisplaySize>& display)
{
    if (!display) return unknown_display_scale;
    return std::max(1, display->height / view.height);
}

std::vector<DisplaySize> listed_resolutions(const std::vector<DisplaySize>& modes)
{
    std::vector<DisplaySize> listed;
    for (const DisplaySize& mode : modes) {
        // The limit counts the sizes kept, not the modes looked at, so repeated sizes don't use it
        // up.
        if (listed.size() == most_resolutions) break;
        if (std::find(listed.begin(), listed.end(), mode) == listed.end()) listed.push_back(mode);
    }
    return listed;
}

obj_menu_settings_graphics::obj_menu_settings_graphics(int x_, int y_, int type_id_, int custom_int_,
                                                       std::int32_t instance_id_)
    : SettingsScreen(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_menu_settings_graphics::on_create()
{
    menu = nullptr;
    test_box = nullptr;
    scaling_list = nullptr;
    display_mode_list = nullptr;
    resolution_list = nullptr;
    const DisplaySettings live = display_settings();
    scale = live.scale;
    display_mode_choice = live.fullscreen;
    screen_width = live.screen_width;
    screen_height = live.screen_height;
    vsync = live.vsync;
    const std::optional<DisplaySize> desktop = display_backend().desktop_size();
    // Without a known desktop size the window's own size stands in, so that the value column still
    // has numbers to show.
    desktop_width = desktop ? desktop->width : window_width;
    desktop_height = desktop ? desktop->height : window_height;
}

void obj_menu_settings_graphics::build_list()
{
    menu->set_items({translate("MENU_SETTINGS_GRAPHICS_SCALING"), translate("MENU_SETTINGS_GRAPHICS_DISPLAYMODE"),
                     translate("MENU_SETTINGS_GRAPHICS_RESOLUTION"), translate("MENU_SETTINGS_GRAPHICS_VSYNC"), "",
                     translate("MENU_SETTINGS_APPLY"), translate("MENU_SETTINGS_CANCEL")});
    // The resolution can be chosen for exclusive fullscreen alone, and VSync is locked while the
    // swap interval is -1.
    menu->set_disabled({false, false, display_mode_choice != mode_fullscreen, swap_interval == -1, true, false, false});
    menu->cancel_index = item_cancel;
    menu->cancellable = true;
    menu->close_frame_on_choice = false;

    value_column = scale == scale_fit ? translate("MENU_SETTINGS_GRAPHICS_SCALE_FIT") : std::to_string(scale) + "x";
    value_column += "\n";
    const char* mode_keys[] = {"MENU_SETTINGS_GRAPHICS_DISPLAYMODE_WINDOW", "MENU_SETTINGS_GRAPHICS_DISPLAYMODE_FULL",
                               "MENU_SETTINGS_GRAPHICS_DISPLAYMODE_FULL_WINDOW"};
    // The clamp keeps the index inside mode_keys even if the live settings held another number.
    value_column += translate(mode_keys[std::clamp(display_mode_choice, mode_window, mode_borderless)]) + "\n";
    // Fullscreen shows the chosen resolution, borderless and fit show the desktop, and a window
    // shows the scaled view: a 320x240 view at 3x would read 960x720.
    if (display_mode_choice == mode_fullscreen) value_column += size_text(screen_width, screen_height);
    else if (display_mode_choice == mode_borderless || scale == scale_fit)
        value_column += size_text(desktop_width, desktop_height);
    else value_column += size_text(scale * view.width, scale * view.height);
    value_column += "\n" + translate(vsync ? "MENU_SETTINGS_ON" : "MENU_SETTINGS_OFF");

    const Font* font = default_font();
    value_x = font->measure_width("   ") + menu->width;
    const int total = value_x + font->measure_width(value_column);
    // The total is measured on the current values, so the list is centred anew whenever a value
    // changes its width.
    menu->centre_with_width(total);
}

void obj_menu_settings_graphics::step()
{
    if (menu == nullptr) {
        if (!make_menu()) return;
        build_list();
        menu->open_frame();
        return;
    }
    // The test comes before everything else, so no row can be chosen until it is confirmed or has
    // run out.
    if (test_box != nullptr) {
        step_test();
        return;
    }
    if (step_sub_lists()) return;
    if (menu->chosen) act_on_list();
}

void obj_menu_settings_graphics::step_test()
{
    if (input_pressed(ButtonPrimary)) {
        // The box is told to close and then forgotten; a null test_box is what ends the test for
        // step.
        test_box->closing = true;
        test_box = nullptr;
        menu->busy = false;
        play_sound(snd_confirm);
        (void)save_config(); // it says so itself when the file could not be written
        close();
        begin_input_frame();
    } else if (ticks_ms() - test_started_ms >= display_test_ms) {
        test_box->closing = true;
        test_box = nullptr;
        menu->busy = false;
        play_sound(snd_cancel);
        // Mode and resolution go back in the working copy too, or the list would show the refused
        // ones. Scale and VSync keep the player's choice there, while the live settings return to
        // before_test entirely.
        display_mode_choice = before_test.fullscreen;
        screen_width = before_test.screen_width;
        screen_height = before_test.screen_height;
        set_display_settings(before_test);
        apply_display_settings(window_title());
        build_list();
    }
}

bool obj_menu_settings_graphics::step_sub_lists()
{
    // Points at the member itself rather than at the list, so that the one that is open can be set
    // to null below whichever it is.
    obj_modal_choice** open = scaling_list != nullptr        ? &scaling_list
                              : display_mode_list != nullptr ? &display_mode_list
                              : resolution_list != nullptr   ? &resolution_list
                                                             : nullptr;
    if (open == nullptr) return false;
    obj_modal_choice* list = *open;
    if (!answered(list)) return true;
    const int answer = list->cursor;
    if (open == &scaling_list && answer != -1) {
        // The last row is fit and the others are factors from 1: with rows 1x to 4x and fit,
        // answer 1 means 2x and answer 4 means fit.
        scale = answer == static_cast<int>(list->items.size()) - 1 ? scale_fit : answer + 1;
    } else if (open == &display_mode_list) {
        // Needs no test for -1: this list was opened with the current mode as its cancel index, so
        // cancelling answers with that mode.
        display_mode_choice = answer;
    } else if (open == &resolution_list && answer != -1 && answer < static_cast<int>(resolutions.size())) {
        screen_width = resolutions[static_cast<std::size_t>(answer)].width;
        screen_height = resolutions[static_cast<std::size_t>(answer)].height;
    }
    list->close_request = true;
    *open = nullptr;
    menu->busy = false;
    build_list();
    // Still true in the step of the answer, so the main list is not acted on before the next step.
    return true;
}

void obj_menu_settings_graphics::act_on_list()
{
    // Cleared first, or the same row would be acted on again in later steps.
    menu->chosen = false;
    switch (menu->cursor) {
    case item_scaling: open_scaling_list(); break;
    case item_display_mode:
        display_mode_list = open_sub_list({translate("MENU_SETTINGS_GRAPHICS_DISPLAYMODE_WINDOW"),
                                           translate("MENU_SETTINGS_GRAPHICS_DISPLAYMODE_FULL"),
                                           translate("MENU_SETTINGS_GRAPHICS_DISPLAYMODE_FULL_WINDOW")},
                                          display_mode_choice, display_mode_choice);
        break;
    case item_resolution: open_resolution_list(); break;
    case item_vsync:
        vsync = !vsync;
        build_list();
        break;
    case item_apply: apply(); break;
    case item_cancel:
        // There is nothing to put back: choices in the lists have changed only the working copy,
        // and a test that ran out has already been undone.
        close();
        begin_input_frame();
        break;
    default: break;
    }
}

obj_modal_choice* obj_menu_settings_graphics::open_sub_list(const std::vector<std::string>& texts, int cursor,
                                                            int cancel_index)
{
    auto* list = dynamic_cast<obj_modal_choice*>(instance_create(0, 0, type_modal_choice, 0));
    // The caller stores this null, which reads as no open sub-list, and the main list stays usable
    // because busy is not yet set.
    if (list == nullptr) return nullptr;
    list->set_items(texts);
    list->cancellable = true;
    list->cancel_index = cancel_index;
    list->set_cursor(cursor);
    // Centred after set_items, since the size depends on the texts.
    list->set_x(view.width / 2 - list->width / 2);
    list->set_y(view.height / 2 - list->height / 2);
    // In front of the list it answers for, which it covers.
    list->depth = menu->depth - 2;
    draw_list_mark_dirty();
    list->open_frame();
    menu->busy = true;
    return list;
}

void obj_menu_settings_graphics::open_scaling_list()
{
    const DisplayBackend& display = display_backend();
    std::optional<DisplaySize> size;
    // Exclusive fullscreen is measured on the display's current size, the other modes on the
    // desktop, which also serves when the current size is unknown.
    if (display_mode_choice == mode_fullscreen) size = display.current_size();
    if (!size) size = display.desktop_size();
    const int largest = largest_display_scale(size);
    // Lowered before the list opens, so that the cursor has a row to stand on; fit is -1 and
    // passes untouched.
    if (scale > largest) scale = largest;
    std::vector<std::string> texts;
    for (int factor = 1; factor <= largest; ++factor) texts.push_back(std::to_string(factor) + "x");
    texts.push_back(translate("MENU_SETTINGS_GRAPHICS_SCALE_FIT"));
    // With a largest factor of 4, fit sits in row 4 and a scale of 3 in row 2.
    scaling_list = open_sub_list(texts, scale == scale_fit ? largest : scale - 1, -1);
}

void obj_menu_settings_graphics::open_resolution_list()
{
    // Kept in the member, because step_sub_lists later uses the answer as an index into it.
    resolutions = listed_resolutions(display_backend().modes());
    if (resolutions.empty()) resolutions.push_back({screen_width, screen_height});
    std::vector<std::string> texts;
    // Stays on the first row when the current resolution is not among those listed.
    int cursor = 0;
    for (std::size_t i = 0; i < resolutions.size(); ++i) {
        texts.push_back(size_text(resolutions[i].width, resolutions[i].height));
        if (resolutions[i] == DisplaySize{screen_width, screen_height}) cursor = static_cast<int>(i);
    }
    resolution_list = open_sub_list(texts, cursor, -1);
}

void obj_menu_settings_graphics::apply()
{
    const DisplaySettings live = display_settings();
    // A test is due when fullscreen is entered or its resolution changes; a new scale or VSync
    // alone is applied without one.
    const bool test =
        display_mode_choice == mode_fullscreen &&
        (display_mode != mode_fullscreen || live.screen_width != screen_width || live.screen_height != screen_height);
    if (test) {
        test_box = dynamic_cast<obj_message_box*>(instance_create(0, 0, type_message_box, 0));
        if (test_box != nullptr) {
            test_box->set_text(translate_with_arg("MENU_SETTINGS_GRAPHICS_MODECHANGE_TEST", "%sPRIMARY_KEY",
                                                  describe_binding(ButtonPrimary)));
            test_box->set_x(view.width / 2 - test_box->width / 2);
            test_box->set_y(view.height / 2 - test_box->height / 2);
            test_box->depth = menu->depth - 1;
            draw_list_mark_dirty();
            // Taken before the new settings go in, as this is what step_test restores. The clock
            // starts here too, so the time the switch takes counts towards the limit.
            before_test = live;
            test_started_ms = ticks_ms();
            menu->busy = true;
        }
    }

    // Starts from the live settings, so what this screen does not edit is carried over, and
    // outside fullscreen the stored resolution stays as it was.
    DisplaySettings wanted = live;
    if (display_mode_choice == mode_fullscreen) {
        wanted.screen_width = screen_width;
        wanted.screen_height = screen_height;
    }
    int factor = scale;
    if (scale == scale_fit) {
        // Fit turns into a whole factor by width for the window size, while wanted.scale keeps -1:
        // a 1920 wide display and a 320 wide view would give 6.
        const std::optional<DisplaySize> current = display_backend().current_size();
        // A display narrower than the view still gets a window.
        factor = current ? std::max(1, current->width / view.width) : 1;
    }
    wanted.window_width = view.width * factor;
    wanted.window_height = view.height * factor;
    wanted.scale = scale;
    wanted.vsync = vsync;
    wanted.fullscreen = display_mode_choice;
    set_display_settings(wanted);
    apply_display_settings(window_title());

    // While a test runs, saving and closing wait for step_test.
    if (test_box == nullptr) {
        (void)save_config(); // it says so itself when the file could not be written
        close();
        begin_input_frame();
    }
}

void obj_menu_settings_graphics::on_destroy()
{
    SettingsScreen::on_destroy();
    for (obj_modal_choice** list : {&scaling_list, &display_mode_list, &resolution_list}) {
        // A list may have been destroyed before this screen, so it is touched only while still
        // registered.
        if (*list != nullptr && instance_is_registered(*list)) (*list)->close();
        *list = nullptr;
    }
    if (test_box != nullptr && instance_is_registered(test_box)) test_box->closing = true;
    test_box = nullptr;
}

} // namespace qir_tuln::game
