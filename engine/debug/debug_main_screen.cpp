#include "engine/debug/debug_main_screen.h"

#include <SDL_scancode.h>

#include "engine/debug/debug_load_room.h"
#include "engine/debug/debug_screen.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"

namespace qir_tuln {

namespace {

constexpr int main_item_count = 9;
constexpr int quit_item = 8;

// Where an item leads, with what it sets up there.
struct MainItem {
    DebugMenuScreen screen;
    bool keeps_cursor; // the game's extras leave the cursor on their own row
    bool types_text;   // the editing screens start with "NaN" typed
};

constexpr MainItem main_item_targets[quit_item] = {
    {DebugMenuScreen::load_room_screen, true, false},         {DebugMenuScreen::overlay_screen, false, false},
    {DebugMenuScreen::watched_variables_screen, false, true}, {DebugMenuScreen::backgrounds_screen, false, false},
    {DebugMenuScreen::instances_screen, false, false},        {DebugMenuScreen::collision_layers_screen, false, false},
    {DebugMenuScreen::game_extras_screen, true, false},       {DebugMenuScreen::engine_settings_screen, false, true},
};

// Acts on item; true when the pass ends here.
bool act_on(int item)
{
    if (item == quit_item) {
        request_quit();
        log_stdout("Event Game End\n");
        return false;
    }
    const MainItem& target = main_item_targets[item];
    // A screen this build lacks is not entered: it could not be left again.
    if (debug_screen_pass(target.screen) == nullptr) return false;
    if (target.keeps_cursor) debug_menu_set_screen(target.screen);
    else debug_menu_go_to(target.screen, 0);
    if (target.screen == DebugMenuScreen::load_room_screen) clear_room_file_list();
    if (target.screen == DebugMenuScreen::collision_layers_screen) {
        debug_menu_set_sub_mode(3);
        debug_menu_select(1);
    }
    if (target.types_text) {
        set_text_input("NaN");
        start_text_input();
    }
    return true;
}

} // namespace

std::vector<std::string> debug_main_items()
{
    return {"Load Room",
            "Overlay",
            "Watched Variables",
            "Backgrounds",
            "Instances",
            "CollisionLayers",
            installed_game_banner().name + " Stuff",
            "Engine Settings",
            "Quit Game"};
}

void debug_menu_main_screen()
{
    debug_menu_move_cursor(main_item_count, DebugKeyOrder::up_first);
    if (key_pressed(SDL_SCANCODE_RETURN) && act_on(debug_menu.cursor)) return;
    if (key_pressed(SDL_SCANCODE_ESCAPE)) debug_menu_set_open(false);

    const DebugLayout layout = debug_layout();
    debug_draw_cursor(layout.list_top(), debug_menu.cursor);
    debug_draw_title("Debug Menu");
    debug_draw_settings_labels(debug_main_items());
}

void debug_menu_game_extras()
{
    debug_draw_title("Game Specific Extras");
    if (key_pressed(SDL_SCANCODE_ESCAPE)) debug_menu_set_screen(DebugMenuScreen::main_screen);
}

} // namespace qir_tuln
