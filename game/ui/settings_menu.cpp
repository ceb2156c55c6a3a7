/*
 * Runs the settings hub as a loop between its own list and one settings screen at a time. A choice
 * creates the screen, keeps its pointer and lets go of the list; while that pointer is set, step()
 * does nothing but wait for the screen's type to disappear. Then a new list is built with the
 * cursor where it was, and Back ends the loop by destroying the hub.
 */
#include "game/ui/settings_menu.h"

#include <array>
#include <string>
#include <vector>

#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/ui/modal_choice.h"

namespace qir_tuln::game {

namespace {

// Back's place in the texts of open_list() and the place of -1 in screen_of_item; all three have
// to move together.
constexpr int item_back = 4;
// The screens draw in front of the hub's list.
constexpr int screen_depth_offset = 3;

// The screen each item opens; Back opens none. The touch screen has no item of its own: there is
// no tablet mode here, and no text for it.
constexpr std::array<int, 6> screen_of_item = {
    type_menu_settings_graphics, type_menu_settings_audio, type_menu_settings_input, type_menu_settings_language, -1,
    type_menu_settings_touch};

} // namespace

obj_menu_settings_main::obj_menu_settings_main(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, 0)
{}

void obj_menu_settings_main::on_create()
{
    menu = nullptr;
    graphics_menu = nullptr;
    audio_menu = nullptr;
    input_menu = nullptr;
    language_menu = nullptr;
    touch_menu = nullptr;
    last_cursor = 0;
}

// Asks by type whether the screen still exists, because the pointer may outlive the object and is
// only compared with null. The step that clears it still returns true, so the list comes back one
// step later.
bool obj_menu_settings_main::waiting_for_screen()
{
    const std::array<std::pair<Object**, int>, 5> screens = {{{&graphics_menu, type_menu_settings_graphics},
                                                              {&audio_menu, type_menu_settings_audio},
                                                              {&input_menu, type_menu_settings_input},
                                                              {&language_menu, type_menu_settings_language},
                                                              {&touch_menu, type_menu_settings_touch}}};
    for (const auto& [screen, screen_type] : screens) {
        if (*screen == nullptr) continue;
        if (!instance_exists(screen_type)) {
            *screen = nullptr;
            begin_input_frame();
        }
        return true;
    }
    return false;
}

void obj_menu_settings_main::open_list()
{
    menu = dynamic_cast<obj_modal_choice*>(instance_create(0, 0, type_modal_choice, 0));
    // menu stays null, so step() tries again in the next step.
    if (menu == nullptr) return;
    std::vector<std::string> texts;
    for (const char* key : {"MENU_SETTINGS_GRAPHICS", "MENU_SETTINGS_AUDIO", "MENU_SETTINGS_INPUT",
                            "MENU_SETTINGS_LANGUAGE", "MENU_BACK"})
        texts.push_back(translate(key));
    menu->set_items(texts);
    // A screen whose class is not in the game yet would open nothing.
    std::vector<bool> disabled;
    // Stops at Back, giving five flags for five texts; the touch entry at index 5 is not reached.
    for (int item = 0; item <= item_back; ++item) {
        const int screen_type = screen_of_item[static_cast<std::size_t>(item)];
        disabled.push_back(screen_type != -1 && !object_type_built(screen_type));
    }
    menu->set_disabled(disabled);
    menu->cancel_index = item_back;
    menu->cancellable = true;
    // act_on_list() saved this index from the previous list; a new hub starts at 0.
    menu->set_cursor(last_cursor);
    menu->close_frame_on_choice = false;
    menu->set_x(view.width / 2 - menu->width / 2);
    menu->set_y(view.height / 2 - menu->height / 2);
    menu->depth = depth;
    draw_list_mark_dirty();
    menu->open_frame();
}

void obj_menu_settings_main::act_on_list()
{
    // Cleared before anything can return: if no screen can be made, the list stays, and a chosen
    // left set would repeat the attempt in every step.
    menu->chosen = false;
    last_cursor = menu->cursor;
    const int item = menu->cursor;
    if (item >= 0 && item < static_cast<int>(screen_of_item.size()) && item != item_back) {
        const int screen_type = screen_of_item[static_cast<std::size_t>(item)];
        Object* screen = instance_create(0, 0, screen_type, 0);
        // Without a screen nothing would bring the list back: it stays live.
        if (screen == nullptr) return;
        // A smaller depth is further in front: a list at 0 puts the screen at -3. It is read here,
        // before the list is let go.
        screen->depth = menu->depth - screen_depth_offset;
        draw_list_mark_dirty();
        switch (screen_type) {
        case type_menu_settings_graphics: graphics_menu = screen; break;
        case type_menu_settings_audio: audio_menu = screen; break;
        case type_menu_settings_input: input_menu = screen; break;
        case type_menu_settings_language: language_menu = screen; break;
        default: touch_menu = screen; break;
        }
    } else {
        instance_destroy(this);
    }
    // The list was told not to close its frame on a choice, so it is closed here, once the screen
    // exists or the hub is ending.
    menu->close_frame();
    menu->close_request = true;
    menu = nullptr;
}

void obj_menu_settings_main::step()
{
    // Has to come first: menu is also null while a screen is open, and open_list() would put a
    // second list up beside it.
    if (waiting_for_screen()) return;
    if (menu == nullptr) open_list();
    if (menu != nullptr && menu->chosen) act_on_list();
}

} // namespace qir_tuln::game
