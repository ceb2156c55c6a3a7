/*
 * Lets the player change two volumes and the typing sound on a working copy and hear volume
 * changes at once. The first step that gets a list fills it; after that a step goes to edit_volume
 * while a volume row is being edited, or to act_on_menu once a row is chosen. Editing moves the
 * mixer but leaves the stored settings alone, so Cancel restores the mixer from them and Apply
 * stores the working copy. build_list has to follow a change of the working copy, since it makes
 * the value text.
 */
#include "game/ui/audio_menu.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/settings.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/tables.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"

namespace qir_tuln::game {

namespace {

// Row numbers in the order build_list adds the rows; row 3 is the blank, disabled one.
constexpr int item_music = 0;
constexpr int item_sound = 1;
constexpr int item_typing_sfx = 2;
constexpr int item_apply = 4;
constexpr int item_cancel = 5;

constexpr int percent_max = 100;
constexpr int first_repeat_ms = 500;
constexpr int repeat_frames = 3;
constexpr int column_gap_spaces = 3;

} // namespace

// 50 gives 64, and 1 gives 1.28, so 2. Rounding up here and down in percent_for_volume brings back
// the same percentage for 0..100: 2 * 100 / 128 is 1 again.
int volume_for_percent(int percent)
{
    return static_cast<int>(std::ceil(static_cast<float>(percent) * 1.28f));
}

int percent_for_volume(int volume)
{
    return volume * percent_max / MIX_MAX_VOLUME;
}

obj_menu_settings_audio::obj_menu_settings_audio(int x_, int y_, int type_id_, int custom_int_,
                                                 std::int32_t instance_id_)
    : SettingsScreen(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_menu_settings_audio::on_create()
{
    menu = nullptr;
    music_percent = percent_for_volume(setting_volume_music);
    sound_percent = percent_for_volume(setting_volume_sound);
    typing_sfx = setting_typing_sfx;
    saved_music_percent = percent_max;
    saved_sound_percent = percent_max;
    editing = false;
    left_arrow_x = 0;
    right_arrow_x = 0;
    arrow_blink = 250;
    arrow_blink_rising = false;
}

void obj_menu_settings_audio::build_list()
{
    std::vector<std::string> texts;
    for (const char* key : {"MENU_SETTINGS_AUDIO_MUSIC_VOL", "MENU_SETTINGS_AUDIO_SOUND_VOL",
                            "MENU_SETTINGS_AUDIO_TYPING_SFX", "", "MENU_SETTINGS_APPLY", "MENU_SETTINGS_CANCEL"})
        texts.push_back(*key == '\0' ? std::string() : translate(key));
    menu->set_items(texts);
    menu->set_disabled({false, false, false, true, false, false});
    menu->cancel_index = item_cancel;
    menu->cancellable = true;
    menu->close_frame_on_choice = false;

    const std::string& off = translate("MENU_SETTINGS_OFF");
    value_column = std::to_string(music_percent) + "%\n" + std::to_string(sound_percent) + "%\n" +
                   (typing_sfx ? translate("MENU_SETTINGS_ON") : off) + "\n";

    // Measured on the widest values, so that the list stays put while they change.
    const Font* font = default_font();
    // The width is read after set_items and the arrows are placed after the centring, because they
    // start from the list's final x.
    value_x = column_gap_spaces * font->space_width + menu->width;
    menu->centre_with_width(value_x + font->measure_width("100%>\n" + off));
    left_arrow_x = menu->x + value_x - font->measure_width("<");
    right_arrow_x = menu->x + value_x + font->measure_width("100%");
}

int& obj_menu_settings_audio::edited_percent()
{
    return menu->cursor == item_sound ? sound_percent : music_percent;
}

void obj_menu_settings_audio::set_live_volume()
{
    if (menu->cursor == item_sound) set_sound_volume(volume_for_percent(sound_percent));
    else set_music_volume(volume_for_percent(music_percent));
}

void obj_menu_settings_audio::step()
{
    if (menu == nullptr) {
        if (!make_menu()) return;
        build_list();
        menu->open_frame();
    }
    if (editing) edit_volume();
    else if (menu->chosen) act_on_menu();
}

void obj_menu_settings_audio::edit_volume()
{
    // Read before the timer is restarted or ticked below, so the whole step agrees on whether this
    // is a repeat.
    const bool repeat = repeat_timer.fired;
    int& percent = edited_percent();
    // A held key stops at a bound; a fresh press goes round.
    int step = 0;
    if (input_pressed(ButtonRight) || (input_held(ButtonRight) && repeat)) step = 1;
    else if (input_pressed(ButtonLeft) || (input_held(ButtonLeft) && repeat)) step = -1;

    if (step != 0) {
        int next = percent + step;
        // From 100 upwards, a fresh press goes to 0 while a repeat stays at 100, and then without
        // a sound.
        if (next > percent_max) next = repeat ? percent_max : 0;
        if (next < 0) next = repeat ? 0 : percent_max;
        if (next != percent) play_sound(snd_type);
        percent = next;
        set_live_volume();
        build_list();
    } else if (input_pressed(ButtonPrimary)) {
        editing = false;
        menu->busy = false;
        play_sound(snd_confirm);
    } else if (input_pressed(ButtonSecondary) || input_pressed(ButtonPause)) {
        editing = false;
        menu->busy = false;
        // The mixer has followed the edit, so the old percentage has to be sent to it as well as
        // put back.
        percent = menu->cursor == item_sound ? saved_sound_percent : saved_music_percent;
        set_live_volume();
        build_list();
        play_sound(snd_cancel);
    }

    step_blink(arrow_blink, arrow_blink_rising);

    if (step != 0 && (repeat_timer.finished || repeat_timer.paused)) {
        // Picks the next wait: 500 ms after a fresh press, 3 frames once the key repeats.
        const bool again = repeat_timer.fired;
        repeat_timer.restart();
        if (again) repeat_timer.frames = repeat_frames;
        else repeat_timer.set_ms(first_repeat_ms);
    }
    // Leaves the timer finished but not fired, so that the next press starts with the long wait
    // again.
    if (input_released(ButtonRight) || input_released(ButtonLeft)) {
        repeat_timer.paused = false;
        repeat_timer.finished = true;
        repeat_timer.fired = false;
    }
    repeat_timer.tick();
}

void obj_menu_settings_audio::act_on_menu()
{
    // Cleared first, or the same choice would be acted on again in the next step.
    menu->chosen = false;
    switch (menu->cursor) {
    case item_music:
    case item_sound:
        editing = true;
        saved_music_percent = music_percent;
        saved_sound_percent = sound_percent;
        menu->busy = true;
        break;
    case item_typing_sfx:
        typing_sfx = !typing_sfx;
        build_list();
        break;
    case item_apply:
        set_audio_settings(volume_for_percent(music_percent), volume_for_percent(sound_percent), typing_sfx);
        // save_config says on standard output when the file could not be written.
        static_cast<void>(save_config());
        close();
        break;
    case item_cancel:
        // Earlier edits may have left the mixer at volumes that were never applied.
        apply_volumes(setting_volume_music, setting_volume_sound);
        close();
        break;
    default: break;
    }
}

void obj_menu_settings_audio::close()
{
    SettingsScreen::close();
    // Keeps the press that chose Apply or Cancel from acting on something else later in the frame.
    begin_input_frame();
}

void obj_menu_settings_audio::draw()
{
    SettingsScreen::draw();
    if (menu == nullptr || !menu->opened) return;
    const obj_message_box* box = menu->frame();
    if (box == nullptr || box->closing || box->openness < 1.0f) return;
    Font* font = default_font();
    const ScreenSpaceDrawing screen_space;
    if (editing) {
        const int row_y = menu->y + (menu->cursor == item_sound ? font->line_height : 0);
        // Blue runs against the blink value: 250 gives 5, a strong yellow, and 0 gives 255, nearly
        // white.
        const auto blue = static_cast<std::uint8_t>(255 - arrow_blink);
        font->draw_text(left_arrow_x, row_y, "<", 255, 240, blue, 255);
        font->draw_text(right_arrow_x, row_y, ">", 255, 240, blue, 255);
    }
}

} // namespace qir_tuln::game
