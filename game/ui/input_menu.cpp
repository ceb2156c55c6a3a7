/*
 * Lets the player rebind the inputs from a list that shows each binding beside its name. step()
 * fills the list once a menu exists, then either polls for a capture while wait_box is set or acts
 * on the chosen row. Capturing, restoring defaults and cancelling change the live bindings
 * directly, with saved_bindings from on_create() as the way back. begin_input_frame() keeps one
 * press from being used twice.
 */
#include "game/ui/input_menu.h"

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/tables.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"

namespace qir_tuln::game {

namespace {

// Rows follow the order of the keys in build_list: with seven bindings, 0 to 6 are the bindings, 7
// is the blank spacer and 8 to 10 are the commands. Those three are literals, so a new binding
// means changing them too.
constexpr int item_last_binding = binding_count - 1;
constexpr int item_defaults = 8;
constexpr int item_apply = 9;
constexpr int item_cancel = 10;

constexpr int column_gap_spaces = 3;
// A stick counts once it is pushed past this, either way.
constexpr int axis_capture_limit = 29517;

} // namespace

std::optional<InputBinding> capture_binding()
{
    InputBinding captured;
    if (last_key_pressed != 0) {
        captured.kind = binding_kind_keyboard;
        captured.scancode = last_key_pressed;
        return captured;
    }
    if (last_mouse_pressed != 0) {
        captured.kind = binding_kind_mouse;
        captured.mouse_button = last_mouse_pressed;
        return captured;
    }
    for (std::size_t p = 0; p < gamepads.size(); ++p) {
        const Gamepad& pad = *gamepads[p];
        captured.pad_index = static_cast<std::uint8_t>(p);
        if (pad.last_button != binding_no_button) {
            captured.kind = binding_kind_pad_button;
            captured.button = pad.last_button;
            return captured;
        }
        // The value packs a hat and its direction as hat * 8 + direction, with 255 for none: 10
        // gives hat 1, direction 2.
        if (pad.last_hat != 255) {
            captured.kind = binding_kind_pad_hat;
            captured.hat_index = static_cast<std::uint8_t>(pad.last_hat / 8);
            captured.hat_direction = static_cast<std::uint8_t>(pad.last_hat % 8);
            return captured;
        }
        for (std::size_t a = 0; a < pad.axes.size(); ++a) {
            const int now = pad.axes[a];
            const int before = pad.axes_previous[a];
            // Only a crossing counts: a stick already held over when the capture began waits for the next.
            if (now > axis_capture_limit && before <= axis_capture_limit) {
                captured.kind = binding_kind_pad_axis;
                captured.axis = static_cast<std::uint8_t>(a);
                captured.axis_threshold = default_axis_threshold;
                log_stdout("Registered+: ") << now << " Last: " << before << "\n";
                log_stdout("Threshold: ") << captured.axis_threshold << "\n";
                return captured;
            }
            // Mirror of the case above. The sign of the threshold stores the direction, so -29000
            // followed by -30000 gives a negative one.
            if (now < -axis_capture_limit && before >= -axis_capture_limit) {
                captured.kind = binding_kind_pad_axis;
                captured.axis = static_cast<std::uint8_t>(a);
                captured.axis_threshold = -default_axis_threshold;
                log_stdout("Registered-: ") << now << " Last: " << before << "\n";
                return captured;
            }
        }
    }
    return std::nullopt;
}

obj_menu_settings_input::obj_menu_settings_input(int x_, int y_, int type_id_, int custom_int_,
                                                 std::int32_t instance_id_)
    : SettingsScreen(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_menu_settings_input::on_create()
{
    menu = nullptr;
    wait_box = nullptr;
    // Normally the file holds the live bindings already.
    load_bindings("config.ini");
    // Must follow the load, since this copy is what Cancel puts back.
    saved_bindings = current_bindings();
}

void obj_menu_settings_input::build_list()
{
    std::vector<std::string> texts;
    for (const char* key : {"MENU_SETTINGS_INPUT_PRIMARY", "MENU_SETTINGS_INPUT_SECONDARY", "MENU_SETTINGS_INPUT_UP",
                            "MENU_SETTINGS_INPUT_DOWN", "MENU_SETTINGS_INPUT_LEFT", "MENU_SETTINGS_INPUT_RIGHT",
                            "MENU_SETTINGS_INPUT_PAUSE", "", "MENU_SETTINGS_INPUT_DEFAULTS", "MENU_SETTINGS_APPLY",
                            "MENU_SETTINGS_CANCEL"})
        texts.push_back(*key == '\0' ? std::string() : translate(key));
    menu->set_items(texts);
    std::vector<bool> disabled(texts.size(), false);
    disabled[binding_count] = true;
    menu->set_disabled(disabled);
    menu->cancel_index = item_cancel;
    menu->cancellable = true;
    menu->close_frame_on_choice = false;

    // One line per binding, so the values stand beside the right names only while
    // current_bindings() and the keys above share their order.
    value_column.clear();
    for (const InputBinding& binding : current_bindings()) value_column += describe_binding(binding) + "\n";

    const Font* font = default_font();
    // Both columns are centred as one: a space 4 wide, a list 100 wide and values 50 wide give
    // value_x 112 and a total of 162.
    value_x = column_gap_spaces * font->space_width + menu->width;
    menu->centre_with_width(value_x + font->measure_width(value_column));
}

void obj_menu_settings_input::step()
{
    if (menu == nullptr) {
        if (!make_menu()) return;
        build_list();
        menu->open_frame();
    }
    if (wait_box != nullptr) capture();
    else if (menu->chosen) act_on_menu();
}

void obj_menu_settings_input::capture()
{
    // Every input counts, the pause key too: there is no way out of a capture but an input.
    const std::optional<InputBinding> captured = capture_binding();
    if (!captured) return;
    // The row under the cursor doubles as the binding's index, which holds as long as the bindings
    // come first in the list.
    rebind(menu->cursor, *captured);
    // The box shuts and destroys itself from here, so the pointer is dropped at once; a null
    // wait_box is also what lets step() heed the list again.
    wait_box->closing = true;
    wait_box = nullptr;
    menu->busy = false;
    build_list();
    play_sound(snd_confirm);
    // The captured press must not act on the list as well.
    begin_input_frame();
}

void obj_menu_settings_input::open_wait_box()
{
    wait_box = dynamic_cast<obj_message_box*>(instance_create(0, 0, type_message_box, 0));
    if (wait_box == nullptr) return;
    wait_box->set_text(translate("MENU_SETTINGS_INPUT_WAIT_FOR_INPUT"));
    // set_text has to come first: it sets the width and height used here and overwrites the
    // position.
    wait_box->set_x(view.width / 2 - wait_box->width / 2);
    wait_box->set_y(view.height / 2 - wait_box->height / 2);
    wait_box->depth = depth - 1;
    draw_list_mark_dirty();
    menu->busy = true;
    // The press that chose the item is not the one to capture.
    begin_input_frame();
}

void obj_menu_settings_input::act_on_menu()
{
    // Cleared first, or a choice that keeps the screen open would be acted on again at the next
    // step.
    menu->chosen = false;
    const int item = menu->cursor;
    if (item >= 0 && item <= item_last_binding) {
        open_wait_box();
        return;
    }
    switch (item) {
    case item_defaults:
        // saved_bindings stays as it was, so Cancel undoes this too, and config.ini is not written
        // before Apply.
        load_bindings("config_default.ini");
        begin_input_frame();
        build_list();
        break;
    case item_apply:
        close();
        set_analog_axes_from_bindings();
        // save_config says on standard output when the file could not be written.
        static_cast<void>(save_config());
        break;
    case item_cancel:
        set_bindings(saved_bindings);
        close();
        break;
    default: break;
    }
}

void obj_menu_settings_input::close()
{
    SettingsScreen::close();
    begin_input_frame();
}

void obj_menu_settings_input::on_destroy()
{
    SettingsScreen::on_destroy();
    // The box may have destroyed itself already, so it is touched only while still registered;
    // closing lets it shrink away instead of vanishing.
    if (wait_box != nullptr && instance_is_registered(wait_box)) wait_box->closing = true;
    wait_box = nullptr;
}

} // namespace qir_tuln::game
