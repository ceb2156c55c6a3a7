/*
 * Offers the language choice and the touch settings as lists centred on the screen. Each screen's
 * step() creates its list first and reads the answer in a later step. A language choice needs a
 * fixed order: the code is set, the tables are read, then the visible texts are rebuilt from them.
 * The touch screen edits a copy of the switch but applies a picked size directly, and while its
 * size list is up it ignores the first list.
 */
#include "game/ui/language_menu.h"

#include <iterator>
#include <string>
#include <vector>

#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/settings.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"
#include "game/ui/pause.h"
#include "game/ui/title.h"
#include "game/ui/touch.h"
#include "game/worldmap.h"

namespace qir_tuln::game {

namespace {

constexpr int item_german = 0;
constexpr int item_english = 1;
constexpr int item_language_back = 2;

constexpr int item_touch_enabled = 0;
constexpr int item_button_size = 1;
constexpr int item_touch_apply = 3;
constexpr int item_touch_cancel = 4;
constexpr int size_list_depth_offset = 2; // the size list draws in front of the touch list
constexpr int size_auto = -1;
// Row of the automatic size in the size list, not to be mixed up with size_choice, where 4 means
// 2160 and automatic is -1.
constexpr int size_item_auto = 4;
constexpr int button_sizes[] = {720, 1080, 1440, 2160}; // by size choice - 1

obj_modal_choice* create_list()
{
    return dynamic_cast<obj_modal_choice*>(instance_create(0, 0, type_modal_choice, 0));
}

void centre_list(obj_modal_choice& list)
{
    list.set_x(view.width / 2 - list.width / 2);
    list.set_y(view.height / 2 - list.height / 2);
}

// The pause's list in the new language; its cursor and its busy flag stay.
void relabel_pause_menu(obj_modal_choice& list)
{
    list.set_items(
        {translate("MENU_CONTINUE"), translate("MENU_SAVE"), translate("MENU_SETTINGS"), translate("MENU_QUIT")});
    // The new texts may change the list's size, so the frame is closed and opened again only after
    // the list is centred.
    list.close_frame();
    centre_list(list);
    list.open_frame();
}

} // namespace

void retranslate_visible_texts()
{
    // A title takes precedence; the pause's list is looked at only when no title is found.
    if (auto* title = dynamic_cast<obj_title*>(instance_first(type_title)); title != nullptr) {
        title->rebuild_menu();
    } else if (auto* pause = dynamic_cast<obj_pause*>(instance_first(type_pause)); pause != nullptr) {
        if (pause->menu != nullptr) relabel_pause_menu(*pause->menu);
    }

    std::vector<Object*> found;
    instance_collect(type_worldmap_level_entry, found);
    for (Object* obj : found) {
        if (auto* entry = dynamic_cast<obj_worldmap_level_entry*>(obj)) entry->translate_name();
    }
    // The caption follows at the figure's next step, which shows the name of the entry under it,
    // paused or not.
}

obj_menu_settings_language::obj_menu_settings_language(int x_, int y_, int type_id_, int custom_int_,
                                                       std::int32_t instance_id_)
    : SettingsScreen(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_menu_settings_language::on_create()
{
    menu = nullptr;
}

void obj_menu_settings_language::step()
{
    if (menu == nullptr) {
        if (!make_menu()) return;
        // The language names read the same in every language.
        menu->set_items({"Deutsch", "English", translate("MENU_BACK")});
        // A language other than German puts the cursor on English.
        menu->set_cursor(current_language == "de" ? item_german : item_english);
        menu->cancel_index = item_language_back;
        menu->cancellable = true;
        menu->close_frame_on_choice = false;
        centre_list(*menu);
        menu->depth = depth;
        draw_list_mark_dirty();
        menu->open_frame();
        return;
    }
    if (!menu->chosen) return;

    const int choice = menu->cursor;
    if (choice == item_german || choice == item_english) {
        // The active language too: the tables are read again and the file written.
        set_current_language(choice == item_german ? "de" : "en");
        load_string_tables();
        retranslate_visible_texts();
        static_cast<void>(save_config()); // a failed write has printed its line; the switch stands
    }
    close();
}

obj_menu_settings_touch::obj_menu_settings_touch(int x_, int y_, int type_id_, int custom_int_,
                                                 std::int32_t instance_id_)
    : SettingsScreen(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_menu_settings_touch::on_create()
{
    menu = nullptr;
    size_list = nullptr;
    // Working copy: the live switch changes only on Apply.
    touch_enabled = touch_controls_enabled;
    saved_button_size = touch_button_size;
    size_choice = size_auto;
    // A size outside the table is shown as automatic, while saved_button_size keeps the exact
    // number for Cancel. A match is stored one above its index: 1440 at index 2 gives 3.
    for (int i = 0; i < static_cast<int>(std::size(button_sizes)); ++i) {
        if (touch_button_size == button_sizes[i]) size_choice = i + 1;
    }
}

void obj_menu_settings_touch::build_items()
{
    menu->set_items({translate("MENU_SETTINGS_TOUCH_ENABLED"), translate("MENU_SETTINGS_TOUCH_BUTTON_SIZE"), "",
                     translate("MENU_SETTINGS_APPLY"), translate("MENU_SETTINGS_CANCEL")});
    menu->set_disabled({false, false, true, false, false});
    menu->cancel_index = item_touch_cancel;
    menu->cancellable = true;
    menu->close_frame_on_choice = false;

    value_column = translate(touch_enabled ? "MENU_SETTINGS_ON" : "MENU_SETTINGS_OFF");
    value_column += "\n";
    if (size_choice == size_auto) value_column += translate("MENU_SETTINGS_TOUCH_SIZE_AUTO");
    else value_column += std::to_string(size_choice) + "x\n";

    // The values stand three spaces right of the widest item; the two together are centred.
    const Font* font = default_font();
    // With a space 4 wide, a list 120 wide and values 40 wide, value_x is 132 and the total 172,
    // which puts x at 234 on a view 640 wide. menu->width is overwritten last because value_x is
    // derived from the width of the list alone.
    value_x = 3 * font->space_width + menu->width;
    const int total = value_x + font->measure_width(value_column);
    menu->set_x(view.width / 2 - total / 2);
    menu->set_y(view.height / 2 - menu->height / 2);
    menu->width = total;
    // On the first pass build_items() runs before open_frame(), so there may be no frame yet. The
    // margins are those of obj_message_box::set_text: 8 at each side, 4 above and 7 below.
    if (obj_message_box* box = menu->frame()) {
        box->x = menu->x - 8;
        box->y = menu->y - 4;
        box->width = menu->width + 16;
        box->height = menu->height + 11;
    }
}

void obj_menu_settings_touch::step()
{
    if (menu == nullptr) {
        if (!make_menu()) return;
        build_items();
        menu->open_frame();
        return;
    }
    if (size_list != nullptr) {
        take_size_answer();
        return;
    }
    if (menu->chosen) act_on_menu();
}

void obj_menu_settings_touch::take_size_answer()
{
    const obj_message_box* box = size_list->frame();
    // The answer counts only once the list has opened and its frame is gone or closing; until then
    // the check is repeated at the next step.
    if (!size_list->opened || (box != nullptr && !box->closing)) return;
    const int c = size_list->cursor;
    // A cursor outside 0 to 4, such as the cancel index -1, matches neither branch and leaves the
    // size alone. Row 2 gives choice 3 and 1440.
    if (c == size_item_auto) {
        size_choice = size_auto;
        set_touch_button_size(size_auto);
    } else if (c >= 0 && c < static_cast<int>(std::size(button_sizes))) {
        size_choice = c + 1;
        set_touch_button_size(button_sizes[c]);
    }
    size_list->close_request = true;
    size_list = nullptr;
    menu->busy = false;
    build_items();
}

void obj_menu_settings_touch::open_size_list()
{
    size_list = create_list();
    if (size_list == nullptr) return;
    size_list->set_items({"1x", "2x", "3x", "4x", translate("MENU_SETTINGS_TOUCH_SIZE_AUTO")});
    size_list->cancel_index = -1;
    size_list->cancellable = true;
    // The reverse of the mapping in take_size_answer(): choice 3 is row 2, automatic is row 4.
    size_list->set_cursor(size_choice == size_auto ? size_item_auto : size_choice - 1);
    centre_list(*size_list);
    size_list->depth = menu->depth - size_list_depth_offset;
    draw_list_mark_dirty();
    size_list->open_frame();
    // Set last, so a size list that could not be created leaves the first list in use.
    menu->busy = true;
}

void obj_menu_settings_touch::act_on_menu()
{
    switch (menu->cursor) {
    case item_touch_enabled:
        touch_enabled = !touch_enabled;
        build_items();
        menu->chosen = false;
        break;
    case item_button_size:
        open_size_list();
        menu->chosen = false;
        break;
    case item_touch_apply:
        close();
        begin_input_frame();
        set_touch_controls_enabled(touch_enabled);
        static_cast<void>(save_config()); // a failed write has printed its line
        break;
    // Cancel takes this path. The size was applied when picked and has to be put back, whereas the
    // edited switch is simply dropped with the screen.
    default:
        set_touch_button_size(saved_button_size);
        close();
        break;
    }
}

void obj_menu_settings_touch::on_destroy()
{
    SettingsScreen::on_destroy();
    // The size list may be gone already, so it is asked to close only while registered.
    if (size_list != nullptr && instance_is_registered(size_list)) size_list->close();
    size_list = nullptr;
}

} // namespace qir_tuln::game
