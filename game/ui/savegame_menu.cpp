#include "game/ui/savegame_menu.h"

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/settings.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/savegame.h"
#include "game/tables.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"

namespace qir_tuln::game {

namespace {

constexpr int item_spacer = save_slot_count;
constexpr int item_back = save_slot_count + 1;
constexpr std::size_t date_buffer_bytes = 128;

// The save's time as local time in the strftime mask; empty when it does not fit the buffer.
std::string format_save_date(std::int64_t saved_at, const std::string& mask)
{
    const auto when = static_cast<std::time_t>(saved_at);
    tzset(); // localtime_r alone may keep a time zone read before TZ changed
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return "";
    std::array<char, date_buffer_bytes> buffer{};
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), mask.c_str(), &local);
    return std::string(buffer.data(), length);
}

} // namespace

obj_menu_savegame::obj_menu_savegame(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, 0)
{}

void obj_menu_savegame::on_create()
{
    menu = nullptr;
    result_box = nullptr;
    load_mode = false;
}

void obj_menu_savegame::build_list()
{
    percent_column.clear();
    date_column.clear();
    location_column.clear();
    std::vector<std::string> items;
    std::vector<bool> disabled;
    const std::string& date_mask = translate("MENU_SAVEGAME_DATE_MASK");
    for (int slot = 1; slot <= save_slot_count; ++slot) {
        items.push_back(translate_with_arg("MENU_SAVEGAME_SAVEGAME", "%sSLOT_ID", std::to_string(slot)));
        SaveSlotInfo info;
        if (info.read(save_slot_path(slot))) {
            location_column += info.location_name + "\n";
            date_column += format_save_date(info.saved_at, date_mask) + "\n";
            percent_column += std::to_string(info.completion_percent) + "%\n";
            disabled.push_back(false);
        } else {
            location_column += "\n";
            date_column += "\n";
            percent_column += "\n";
            disabled.push_back(load_mode); // an empty slot can still be saved into
        }
    }
    items.emplace_back(); // the spacer before Back
    disabled.push_back(true);
    items.push_back(translate("MENU_BACK"));
    disabled.push_back(false);

    menu->set_items(items);
    menu->set_disabled(disabled);
    menu->cancel_index = item_back;
    menu->cancellable = true;
    menu->close_frame_on_choice = false;
    // A hand-edited LastSave names no slot outside the list.
    if (!load_mode && game_progress.save_slot != -1) menu->set_cursor(game_progress.save_slot - 1);
    else if (setting_last_save >= 1 && setting_last_save <= save_slot_count) menu->set_cursor(setting_last_save - 1);

    const Font* font = default_font();
    const int gap = 3 * font->measure_width(" ");
    location_x = menu->width + gap;
    date_x = location_x + font->measure_width(location_column) + gap;
    percent_x = date_x + font->measure_width(date_column) + gap;
    const int total_width = percent_x + font->measure_width(percent_column);
    // Widened even with every slot empty: the columns keep their gaps, and the frame stays centred.
    menu->centre_with_width(total_width);
}

void obj_menu_savegame::step()
{
    if (menu == nullptr) {
        menu = dynamic_cast<obj_modal_choice*>(instance_create(0, 0, type_modal_choice, 0));
        if (menu == nullptr) {
            // Without a list there is nothing to choose: give the owner its own back.
            instance_destroy(this);
            begin_input_frame();
            return;
        }
        menu->depth = depth + 1;
        draw_list_mark_dirty();
        build_list();
        menu->open_frame();
        return;
    }
    if (result_box != nullptr) {
        if (input_pressed(ButtonPrimary) || input_pressed(ButtonSecondary) || input_pressed(ButtonPause)) {
            result_box->closing = true;
            result_box = nullptr;
            menu->busy = false;
            play_sound(snd_confirm);
            set_last_save_setting(game_progress.save_slot);
            static_cast<void>(save_config()); // a failure prints its own line; the save itself is done
            close_menu();
        }
        return;
    }
    if (menu->chosen) act_on_choice();
}

void obj_menu_savegame::act_on_choice()
{
    const int choice = menu->cursor;
    if (choice == item_back) {
        close_menu();
        return;
    }
    menu->chosen = false;
    if (choice < 0 || choice >= item_spacer) return;
    const int slot = choice + 1;
    const std::string path = save_slot_path(slot);
    if (!load_mode) {
        save_into(slot, path);
        return;
    }
    SaveSlotInfo info;
    if (!info.read(path)) return;
    info.save_slot = slot;
    // Cleared before the saved room's objects are made; a load that fails gives the freeze back,
    // or the game behind the menus would run on.
    const int held = freeze_flags;
    set_freeze_flags(0);
    if (!load_save_slot(info)) set_freeze_flags(held);
    // On success the room change ends this menu with the rest of the old room.
}

void obj_menu_savegame::save_into(int slot, const std::string& path)
{
    result_box = dynamic_cast<obj_message_box*>(instance_create(0, 0, type_message_box, 0));
    game_progress.save_slot = slot;
    const bool saved = save_game_to(path);
    if (result_box != nullptr) {
        result_box->set_text(translate(saved ? "MENU_SAVEGAME_SAVED_SUCCESS" : "MENU_SAVEGAME_SAVED_FAILURE"));
        result_box->set_x(view.width / 2 - result_box->width / 2);
        result_box->set_y(view.height / 2 - result_box->height / 2);
        result_box->depth = depth - 1;
        draw_list_mark_dirty();
        menu->busy = true;
    }
    // The slot shows the new save behind the box.
    build_list();
}

void obj_menu_savegame::close_menu()
{
    menu->close();
    menu = nullptr;
    instance_destroy(this);
    begin_input_frame();
}

void obj_menu_savegame::draw()
{
    if (menu == nullptr || !menu->opened) return;
    const obj_message_box* box = menu->frame();
    if (box == nullptr || box->closing || box->openness < 1.0f) return;
    const ScreenSpaceDrawing screen_space;
    Font* font = default_font();
    font->draw_text(menu->x + location_x, menu->y, location_column, 240, 250, 255, 255);
    font->draw_text(menu->x + date_x, menu->y, date_column, 240, 250, 255, 255);
    font->draw_text(menu->x + percent_x, menu->y, percent_column, 240, 250, 255, 255);
}

void obj_menu_savegame::on_destroy()
{
    if (menu != nullptr && instance_is_registered(menu)) menu->close();
    menu = nullptr;
    if (result_box != nullptr && instance_is_registered(result_box)) result_box->closing = true;
    result_box = nullptr;
}

} // namespace qir_tuln::game
