#include "game/ui/pause.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/input/input.h"
#include "engine/room.h"
#include "engine/sprite.h"
#include "engine/text/strings.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/tables.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"
#include "game/ui/savegame_menu.h"

namespace qir_tuln::game {

namespace {

constexpr std::uint8_t dim_not_opened = 255;
constexpr std::uint8_t dim_full = 64;
constexpr std::uint8_t dim_step = 2;
constexpr int child_depth_offset = 5; // the save and settings menus draw in front of the pause

constexpr int item_continue = 0;
constexpr int item_save = 1;
constexpr int item_settings = 2;
constexpr int item_quit = 3;
constexpr int item_yes = 0;

constexpr int item_from_checkpoint = 0;
constexpr int item_from_save = 1;
constexpr int item_to_title = 2;
constexpr int fade_step = 25;
constexpr int alpha_opaque = 255;

obj_modal_choice* create_list(const std::vector<std::string>& keys)
{
    auto* list = dynamic_cast<obj_modal_choice*>(instance_create(0, 0, type_modal_choice, 0));
    if (list == nullptr) return nullptr;
    std::vector<std::string> texts;
    for (const std::string& key : keys) texts.push_back(translate(key));
    list->set_items(texts);
    return list;
}

// Sets the list's frame closing and has the list go once the frame is gone.
void close_list(obj_modal_choice* list)
{
    list->chosen = false;
    list->close_frame();
    list->close_request = true;
}

} // namespace

obj_pause::obj_pause(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, 0)
{}

void obj_pause::on_create()
{
    menu = nullptr;
    save_menu = nullptr;
    settings_menu = nullptr;
    confirm_list = nullptr;
    confirm_box = nullptr;
    dim_alpha = dim_not_opened;
}

bool obj_pause::open_menu()
{
    // The hero asks for a pause only while nothing freezes the game; a freeze that came since
    // (a modal message, the hero's death) wins, and the press is dropped.
    if ((freeze_flags & ~freeze_pause_menu) != 0) return false;
    menu = create_list({"MENU_CONTINUE", "MENU_SAVE", "MENU_SETTINGS", "MENU_QUIT"});
    if (menu == nullptr) return false;
    set_freeze_bits(freeze_pause_menu);
    menu->cancel_index = item_continue;
    menu->cancellable = true;
    menu->close_frame_on_choice = false;
    // An item whose menu is not in the game yet would open nothing.
    menu->set_disabled(
        {false, !object_type_built(type_menu_savegame), !object_type_built(type_menu_settings_main), false});
    menu->set_x(view.width / 2 - menu->width / 2);
    menu->set_y(view.height / 2 - menu->height / 2);
    menu->open_frame();
    dim_alpha = 0;
    return true;
}

void obj_pause::step()
{
    if (dim_alpha == dim_not_opened) {
        if (!open_menu()) {
            instance_destroy(this);
            return;
        }
    } else if (freeze_flags != freeze_pause_menu) {
        give_way();
        if (dim_alpha == 0) instance_destroy(this);
        else dim_alpha = static_cast<std::uint8_t>(dim_alpha - dim_step);
        return;
    }

    if (save_menu != nullptr && !instance_exists(type_menu_savegame)) {
        save_menu = nullptr;
        if (menu != nullptr) menu->busy = false;
        begin_input_frame();
    }
    if (settings_menu != nullptr) {
        if (!instance_exists(type_menu_settings_main)) {
            settings_menu = nullptr;
            if (menu != nullptr) menu->busy = false;
            begin_input_frame();
        }
    } else {
        if (confirm_list == nullptr && menu != nullptr && menu->chosen) act_on_menu();
        if (confirm_list != nullptr && confirm_list->chosen) {
            if (confirm_list->cursor == item_yes) {
                confirm_list->chosen = false;
                clear_freeze_bits(freeze_pause_menu);
                change_room(title_room, transition_fade_black);
            } else {
                close_quit_confirmation();
            }
        }
    }
    if (dim_alpha < dim_full) dim_alpha = static_cast<std::uint8_t>(dim_alpha + dim_step);
}

void obj_pause::act_on_menu()
{
    menu->chosen = false;
    switch (menu->cursor) {
    case item_continue:
        close_list(menu);
        menu = nullptr;
        clear_freeze_bits(freeze_pause_menu);
        // The press that resumed must not reach the hero in the same frame.
        begin_input_frame();
        break;
    case item_save: open_child(save_menu, type_menu_savegame); break; // not in load mode: it saves
    case item_settings: open_child(settings_menu, type_menu_settings_main); break;
    case item_quit: open_quit_confirmation(); break;
    default: break;
    }
}

void obj_pause::open_child(Object*& child, int child_type)
{
    Object* created = instance_create(0, 0, child_type, 0);
    // Without a child nothing would ever end a busy spell: the list stays live.
    if (created == nullptr) return;
    created->depth = depth - child_depth_offset;
    draw_list_mark_dirty();
    menu->busy = true;
    child = created;
}

void obj_pause::open_quit_confirmation()
{
    confirm_list = create_list({"MENU_YES", "MENU_NO"});
    if (confirm_list == nullptr) return;
    confirm_box = dynamic_cast<obj_message_box*>(instance_create(0, 0, type_message_box, 0));
    if (confirm_box == nullptr) {
        instance_destroy(confirm_list);
        confirm_list = nullptr;
        return;
    }
    confirm_list->cancel_index = 1;
    confirm_list->cancellable = true;
    confirm_list->set_cursor(1); // No first: a stray press keeps the game
    confirm_list->close_frame_on_choice = false;
    confirm_box->set_text(translate("MENU_QUIT_REALLY"));

    // One empty box height between the question and the answers.
    const int top = view.height / 2 - (confirm_box->height * 2 + confirm_list->height) / 2;
    confirm_box->set_x(view.width / 2 - confirm_box->width / 2);
    confirm_box->set_y(top);
    confirm_list->set_x(view.width / 2 - confirm_list->width / 2);
    confirm_list->set_y(top + confirm_box->height * 2);
    confirm_box->depth = menu->depth - 1;
    confirm_list->depth = menu->depth - 2;
    draw_list_mark_dirty();
    confirm_list->open_frame();
    menu->busy = true;
}

void obj_pause::close_quit_confirmation()
{
    close_list(confirm_list);
    confirm_list = nullptr;
    if (confirm_box != nullptr) confirm_box->closing = true;
    confirm_box = nullptr;
    if (menu != nullptr) menu->busy = false;
}

void obj_pause::give_way()
{
    // Continue already closed everything and gave the bit back.
    if (menu == nullptr) return;
    if (confirm_list != nullptr) close_quit_confirmation();
    instance_destroy(save_menu);
    instance_destroy(settings_menu);
    save_menu = nullptr;
    settings_menu = nullptr;
    close_list(menu);
    menu = nullptr;
    clear_freeze_bits(freeze_pause_menu);
}

void obj_pause::draw()
{
    if (dim_alpha == 0 || dim_alpha == dim_not_opened) return;
    draw_rectangle(view.x, view.y, view.x + view.width, view.y + view.height, 0, 0, 0, dim_alpha);
}

obj_menu_game_over::obj_menu_game_over(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, 0)
{}

void obj_menu_game_over::on_create()
{
    menu = create_list({"MENU_GAME_OVER_CHECKPOINT", "MENU_GAME_OVER_SAVEGAME", "MENU_GAME_OVER_QUIT"});
    if (menu != nullptr) {
        menu->close_frame_on_choice = false;
        // Before the first checkpoint there is no room to go back to.
        menu->set_disabled({checkpoint_progress.respawn_room.empty(), !object_type_built(type_menu_savegame), false});
        menu->set_x(view.width / 2 - menu->width / 2);
        menu->set_y(view.height - view.height / 6 - menu->height / 2);
        menu->open_frame();
    }
    load_menu = nullptr;
    alpha = 0;
    // A quarter of the view's width, not its height, puts the picture where it belongs.
    set_x(view.width / 2 - sprite->cell_width / 2);
    set_y(view.width / 4 - sprite->cell_height / 2);
}

void obj_menu_game_over::step()
{
    if (load_menu != nullptr) {
        if (!instance_exists(type_menu_savegame)) {
            load_menu = nullptr;
            if (menu != nullptr) menu->busy = false;
            begin_input_frame();
        }
    } else if (menu != nullptr && menu->chosen) {
        // Cleared first in every branch: a room change that fails must not be asked for again each frame.
        menu->chosen = false;
        switch (menu->cursor) {
        case item_from_checkpoint:
            restore_checkpoint_progress();
            set_freeze_flags(0);
            set_pending_spawn(facing_down, checkpoint_progress.respawn_x, checkpoint_progress.respawn_y);
            change_room(checkpoint_progress.respawn_room, transition_fade_black);
            break;
        case item_from_save:
            if (auto* created = dynamic_cast<obj_menu_savegame*>(instance_create(0, 0, type_menu_savegame, 0))) {
                created->load_mode = true;
                created->depth = depth - child_depth_offset;
                draw_list_mark_dirty();
                menu->busy = true;
                load_menu = created;
            }
            break;
        case item_to_title:
            set_freeze_flags(0);
            change_room(title_room, transition_fade_black);
            break;
        default: break;
        }
    }
    if (alpha != alpha_opaque) alpha = std::min(alpha + fade_step, alpha_opaque);
}

void obj_menu_game_over::draw()
{
    if (sprite->sprite_id == 0) return;
    const ScreenSpaceDrawing screen_space;
    const ScopedSpriteAlpha tint(static_cast<std::uint8_t>(alpha));
    sprite->draw(x, y, 0);
}

} // namespace qir_tuln::game
