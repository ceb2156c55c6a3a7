/*
 * Runs a vertical list of choices inside a separate box object and leaves the outcome in chosen
 * and cursor for the owner to poll. Items come first, because placing, cursor clamping and the
 * size of the box rest on their count and measured block. Once the box has fully grown, step turns
 * input into a cursor move, a confirm or a cancel; draw shows nothing until then either. The box
 * is looked up by instance id each time. Letting go of that id silences the list, and with a close
 * request pending the next step destroys it.
 */
#include "game/ui/modal_choice.h"

#include <algorithm>

#include <SDL_scancode.h>

#include "engine/audio.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/text/font.h"
#include "game/factory.h"
#include "game/tables.h"
#include "game/ui/message_box.h"

namespace qir_tuln::game {

namespace {

// The menu sounds of the game's sound table.

constexpr int first_repeat_ms = 500;
constexpr int repeat_frames = 5;
constexpr std::uint8_t blink_low = 35;
constexpr std::uint8_t blink_high = 250;
constexpr std::uint8_t blink_step = 5;

bool key_released_now(int scancode)
{
    // A null table or a scancode outside it counts as not released, so the index stays in bounds.
    return keys_released != nullptr && scancode >= 0 && scancode < key_count && keys_released[scancode] != 0;
}

// The arrow keys and Escape stand in for a binding that is not on the keyboard.
bool keyboard_fallback(const InputBinding& binding)
{
    return binding.kind != binding_kind_keyboard;
}

// Pressed now, or held while the repeat timer has fired.
bool direction_counts(const InputBinding& binding, int arrow, bool repeat)
{
    if (input_pressed(binding) || (input_held(binding) && repeat)) return true;
    // With a keyboard binding the arrow is not consulted, so a direction rebound to another key
    // leaves the arrow dead.
    return keyboard_fallback(binding) && (key_pressed(arrow) || (key_held(arrow) && repeat));
}

} // namespace

// The direction turns on reaching a bound, so the byte cannot wrap while alpha starts within 35 to
// 250. From 250 it takes 43 calls down to 35 and 43 back up.
void step_blink(std::uint8_t& alpha, bool& rising)
{
    if (rising) {
        alpha = static_cast<std::uint8_t>(alpha + blink_step);
        if (alpha >= blink_high) rising = false;
    } else {
        alpha = static_cast<std::uint8_t>(alpha - blink_step);
        if (alpha <= blink_low) rising = true;
    }
}

obj_modal_choice::obj_modal_choice(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, 0)
{}

void obj_modal_choice::on_create()
{
    items.clear();
    disabled.clear();
    cancellable = false;
    cancel_index = -1;
    close_request = false;
    close_frame_on_choice = true;
    opened = false;
    busy = false;
    cursor = 0;
    chosen = false;
    blink_alpha = blink_high;
    blink_rising = false;
    width = 0;
    height = 0;
    frame_id.reset();
}

// Leaves the cursor and the disabled flags as they were. Set both after the items: flags whose
// count differs from the items are ignored and move nothing.
void obj_modal_choice::set_items(const std::vector<std::string>& texts)
{
    items = texts;
    measure();
}

void obj_modal_choice::measure()
{
    const Font* font = default_font();
    width = 0;
    for (const std::string& item : items) width = std::max(width, font->measure_width(item));
    height = font->line_height * static_cast<int>(items.size());
}

bool obj_modal_choice::item_disabled(int index) const
{
    return disabled_honoured() && index >= 0 && index < static_cast<int>(items.size()) &&
           disabled[static_cast<std::size_t>(index)];
}

void obj_modal_choice::skip_disabled()
{
    if (!disabled_honoured() || items.empty()) return;
    const int count = static_cast<int>(items.size());
    const int start = cursor;
    // Searches forward and wraps: with three items and the cursor on a disabled 2, it tries 0
    // next. If all are disabled, it stops after one lap where it began.
    while (item_disabled(cursor)) {
        cursor = cursor + 1 >= count ? 0 : cursor + 1;
        if (cursor == start) break;
    }
}

void obj_modal_choice::set_disabled(const std::vector<bool>& flags)
{
    disabled = flags;
    skip_disabled();
}

void obj_modal_choice::set_cursor(int index)
{
    // Past the end would leave the cursor on no item.
    const int last = std::max(0, static_cast<int>(items.size()) - 1);
    cursor = std::clamp(index, 0, last);
    skip_disabled();
}

void obj_modal_choice::fit_frame(obj_message_box& box) const
{
    // Leaves 8 pixels at each side, 4 above and 7 below. A 60 by 40 list at (100, 50) gets a 76 by
    // 51 box at (92, 46).
    box.x = x - 8;
    box.y = y - 4;
    box.width = width + 16;
    box.height = height + 11;
}

void obj_modal_choice::open_frame()
{
    opened = true;
    auto* box = dynamic_cast<obj_message_box*>(instance_create(0, 0, type_message_box, 0));
    if (box == nullptr) return;
    fit_frame(*box);
    box->depth = depth + 1; // behind the list
    frame_id = box->instance_id;
    draw_list_mark_dirty();
}

void obj_modal_choice::centre_with_width(int total_width)
{
    set_x(view.width / 2 - total_width / 2);
    set_y(view.height / 2 - height / 2);
    // Must precede the refit, which reads the width. A later measure would shrink it to the text
    // again.
    width = total_width;
    if (obj_message_box* box = frame()) fit_frame(*box);
}

obj_message_box* obj_modal_choice::frame() const
{
    if (!frame_id) return nullptr;
    return dynamic_cast<obj_message_box*>(instance_find_by_id(*frame_id));
}

void obj_modal_choice::close_frame()
{
    if (obj_message_box* box = frame()) box->closing = true;
    frame_id.reset();
}

void obj_modal_choice::close()
{
    chosen = false;
    close_frame();
    close_request = true;
}

void obj_modal_choice::move_cursor(int direction)
{
    const int count = static_cast<int>(items.size());
    const int start = cursor;
    // Moves at least once before testing. With item 1 of four disabled, down from 0 passes 1 and
    // lands on 2.
    do {
        cursor += direction;
        if (cursor >= count) cursor = 0;
        if (cursor < 0) cursor = count - 1;
    } while (item_disabled(cursor) && cursor != start);
}

void obj_modal_choice::step()
{
    if (!opened) return;
    const obj_message_box* box = frame();
    if (box == nullptr) {
        frame_id.reset();
        // close_frame drops the id at once, so a closing list gets here on its next step while the
        // box shrinks on its own.
        if (close_request && !destroyed) instance_destroy(this);
        return;
    }
    // Openness can end slightly above 1, hence the less-than test. While busy, the blink and the
    // repeat timer stand still too.
    if (box->closing || box->openness < 1.0f || busy) return;

    // An empty list has nowhere to move to.
    if (!items.empty()) {
        const bool repeat = repeat_timer.fired;
        bool moved = true;
        if (direction_counts(ButtonDown, SDL_SCANCODE_DOWN, repeat)) move_cursor(1);
        else if (direction_counts(ButtonUp, SDL_SCANCODE_UP, repeat)) move_cursor(-1);
        else moved = false;
        if (moved) {
            play_sound(snd_cursor);
            if (repeat_timer.finished || repeat_timer.paused) {
                // Read before the restart, since it picks the next delay: 500 ms after a fresh
                // press, 5 frames once the key is repeating.
                const bool again = repeat_timer.fired;
                repeat_timer.restart();
                if (again) repeat_timer.frames = repeat_frames;
                else repeat_timer.set_ms(first_repeat_ms);
            }
        }
    }

    // Comes after the cursor move, so a move and a confirm in one step report the item moved to.
    if (input_pressed(ButtonPrimary)) {
        play_sound(snd_confirm);
        chosen = true;
        if (close_frame_on_choice) close_frame();
    } else if (cancellable && (input_pressed(ButtonPause) || input_pressed(ButtonSecondary) ||
                               (keyboard_fallback(ButtonPause) && key_pressed(SDL_SCANCODE_ESCAPE)))) {
        chosen = true;
        // The owner reads cursor for a cancel as well; the default cancel_index of -1 matches no
        // item.
        cursor = cancel_index;
        play_sound(snd_cancel);
        if (close_frame_on_choice) close_frame();
    }

    step_blink(blink_alpha, blink_rising);

    const bool down_released =
        input_released(ButtonDown) || (keyboard_fallback(ButtonDown) && key_released_now(SDL_SCANCODE_DOWN));
    const bool up_released =
        input_released(ButtonUp) || (keyboard_fallback(ButtonUp) && key_released_now(SDL_SCANCODE_UP));
    if (down_released || up_released) {
        // Makes the next press count as fresh, with the long first delay again.
        repeat_timer.paused = false;
        repeat_timer.finished = true;
        repeat_timer.fired = false;
    }
    repeat_timer.tick();
}

void obj_modal_choice::draw()
{
    const obj_message_box* box = frame();
    if (!opened || box == nullptr || box->closing || box->openness < 1.0f) return;
    Font* font = default_font();
    const ScreenSpaceDrawing screen_space;
    if (busy) {
        std::string all;
        for (const std::string& item : items) all += item + "\n";
        font->draw_text(x, y, all, 185, 180, 185, 255);
    } else {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int index = static_cast<int>(i);
            const int line_y = y + index * font->line_height;
            // Tested before disabled, so a cursor stuck on a disabled item still shows. Blue
            // swings between 5 and 220, which takes the text from strong yellow to near white.
            if (index == cursor)
                font->draw_text(x, line_y, items[i], 255, 240, static_cast<std::uint8_t>(255 - blink_alpha), 255);
            else if (item_disabled(index)) font->draw_text(x, line_y, items[i], 185, 180, 185, 255);
            else font->draw_text(x, line_y, items[i], 240, 250, 255, 255);
        }
    }
}

} // namespace qir_tuln::game
