/*
 * Runs the title screen as a small state machine around one choice menu. on_create resets the
 * progress and builds the menu, the credit line and the pictures; step then either waits for an
 * opened load or settings menu to disappear or acts on the entry just chosen. load_menu and
 * settings_menu record which child is open, and the list's busy flag is set and cleared together
 * with them. The order in menu_texts, the item constants and the disabled list must agree, since
 * the cursor is compared by position.
 */
#include "game/ui/title.h"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/room.h"
#include "engine/settings.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/ui/modal_choice.h"
#include "game/ui/savegame_menu.h"

namespace qir_tuln::game {

namespace {

constexpr int picture_sprite_id = 76;
constexpr int logo_de_sprite_id = 87;
constexpr int logo_en_sprite_id = 88;
constexpr int menu_margin = 32;

constexpr int item_new_game = 0;
constexpr int item_load = 1;
constexpr int item_settings = 2;
constexpr int item_quit = 3;

std::vector<std::string> menu_texts()
{
    std::vector<std::string> texts;
    for (const char* key : {"MENU_NEWGAME", "MENU_LOAD", "MENU_SETTINGS", "MENU_QUIT"}) texts.push_back(translate(key));
    return texts;
}

int logo_sprite_id()
{
    // Every language but "de" falls back to logo_en_sprite_id.
    return current_language == "de" ? logo_de_sprite_id : logo_en_sprite_id;
}

bool sprite_cell_in_view(const Sprite& s, int x, int y)
{
    return rect_in_view(x, y, s.cell_width, s.cell_height);
}

} // namespace

obj_title::obj_title(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, 0)
{}

void obj_title::on_create()
{
    // Every visit to the title starts a new game state.
    reset_game_progress();
    set_freeze_flags(0);
    load_menu = nullptr;
    settings_menu = nullptr;
    // The cast leaves menu null when no such object comes back, so step and rebuild_menu test it
    // before each use.
    menu = dynamic_cast<obj_modal_choice*>(instance_create(0, 0, type_modal_choice, 0));
    if (menu != nullptr) {
        menu->set_items(menu_texts());
        menu->close_frame_on_choice = false;
        // Settings opens nothing until its menu is in the game.
        menu->set_disabled({false, false, !object_type_built(type_menu_settings_main), false});
        // Comes after the items, because the placement reads the menu's width and height.
        place_menu();
        menu->open_frame();
    }
    credit_text.font_id = 0;
    credit_text.set_text(translate("MENU_TITLE_CREDIT"));
    picture = Sprite(picture_sprite_id);
    logo = Sprite(logo_sprite_id());
}

void obj_title::place_menu()
{
    // Keeps the list 32 pixels off the right and bottom edges: in a view 320 wide, a menu 100 wide
    // lands at 320 - 100 - 32 = 188. The caller has to rule out a null menu.
    menu->set_x(view.width - menu->width - menu_margin);
    menu->set_y(view.height - menu->height - menu_margin);
}

void obj_title::rebuild_menu()
{
    if (menu != nullptr) {
        menu->set_items(menu_texts());
        menu->close_frame();
        place_menu();
        menu->open_frame();
    }
    logo = Sprite(logo_sprite_id());
    credit_text.set_text(translate("MENU_TITLE_CREDIT"));
}

void obj_title::step()
{
    if (load_menu != nullptr) {
        // Asks by type and does not follow load_menu, which may point to an object that is already
        // gone; the pointer only serves as a mark.
        if (instances_of_type(type_menu_savegame).empty()) {
            load_menu = nullptr;
            if (menu != nullptr) menu->busy = false;
            begin_input_frame();
        }
    } else if (settings_menu == nullptr) {
        // Reached only while no child is open, so a choice cannot open a second menu over the
        // first.
        if (menu != nullptr && menu->chosen) act_on_menu();
    } else if (!instance_exists(type_menu_settings_main)) {
        settings_menu = nullptr;
        if (menu != nullptr) menu->busy = false;
        begin_input_frame();
    }
    // Runs in every state, so the picture keeps moving behind an open child menu.
    picture.animate();
}

void obj_title::act_on_menu()
{
    // Cleared first: a room change that fails must not be asked for again each frame.
    menu->chosen = false;
    switch (menu->cursor) {
    case item_new_game: change_room(new_game_room, transition_fade_black); break;
    case item_load:
        if (auto* created = dynamic_cast<obj_menu_savegame*>(instance_create(0, 0, type_menu_savegame, 0))) {
            created->load_mode = true;
            menu->busy = true;
            load_menu = created;
        }
        break;
    case item_settings:
        // Without a child nothing would ever end a busy spell: the list stays live.
        if (Object* created = instance_create(0, 0, type_menu_settings_main, 0)) {
            menu->busy = true;
            settings_menu = created;
        }
        break;
    case item_quit:
        request_quit();
        log_stdout("Event Game End\n");
        break;
    default: break;
    }
}

void obj_title::draw()
{
    sprite->draw(x, y, 0);
    if (sprite_cell_in_view(picture, x + 7, y)) picture.draw_unculled(x + 7, y, 0, 0);
    if (sprite_cell_in_view(logo, x + 88, y + 55)) logo.draw_unculled(x + 88, y + 55, 0, 0);
    // Over the backdrop, which covers the whole view and would hide it.
    credit_text.draw_culled(3, view.height - credit_text.height - 4, 240, 250, 255, 255);
}

} // namespace qir_tuln::game
