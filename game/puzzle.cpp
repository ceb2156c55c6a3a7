/*
 * Slides gates open and shut in answer to floor buttons, levers and a watcher that waits until no
 * skeleton is left. The roles look a gate up by its place among the room's gates and set it going;
 * the gate's own step() then moves it one pixel a call. Solved puzzles are kept in game_progress
 * and a story flag, which each role's on_create() reads to open its gate at once. The gate has to
 * exist by then, since a lookup that finds none is skipped and not tried again.
 */
#include "game/puzzle.h"

#include <cstdint>
#include <vector>

#include "engine/audio.h"
#include "engine/gfx/screen.h"
#include "engine/int_range.h"
#include "engine/sprite.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/tables.h"
#include "game/ui/message.h"
#include "game/ui/message_queue.h"

namespace qir_tuln::game {

namespace {

constexpr int gate_travel = 32;   // pixels between closed and open
constexpr int gate_wall_top = 18; // the wall starts this far below the gate's y
constexpr int gate_frame_width = 16;
constexpr int gate_frame_height = 32;
constexpr int group_button_pressers = 3;
constexpr int group_door_openers = 2;       // the hero and talking characters: who walks through gateways
constexpr int checkpoint_tower_button = 68; // completion percent once the tower's first button is down
constexpr int tower_final_lever = 7;
constexpr int gates_of_the_skeleton_hall = 4;

// What the decoy lever says after so many pulls.
struct LeverLine {
    int pulls;
    const char* text_key;
};
constexpr LeverLine lever_lines[] = {
    {6, "TW_LEVER_TRY_1"}, {7, "TW_LEVER_TRY_2"}, {8, "TW_LEVER_TRY_3"}, {9, "TW_LEVER_TRY_4"}, {20, "TW_LEVER_TRY_5"},
};

// Parks a wall above every test. The queries sum in 64 bits, so the edge of the range is safe.
constexpr std::int32_t shape_out_of_reach = INT32_MIN;

// Someone who would be shut inside the wall of the closed gate stands in its place. Skeletons do
// not count: the gate comes down on them and crushes them.
bool wall_spot_taken(const obj_gate& gate)
{
    if (gate.shape == nullptr) return false;
    const CollisionShape& wall = *gate.shape;
    // The wall's own y is no use here, because an open gate keeps it parked out of reach. The top
    // is worked out from base_y as it will be after closing; x, width and height stay valid in the
    // shape.
    const int top = clamp_to_int32(std::int64_t{gate.base_y} + gate_wall_top);
    const int right = clamp_to_int32(std::int64_t{wall.x} + wall.w);
    const int bottom = clamp_to_int32(std::int64_t{top} + wall.h);
    for (int type_id : collision_group(group_door_openers))
        if (instance_in_rect(type_id, top, right, bottom, wall.x) != nullptr) return true;
    return false;
}

// Leaves a restored button or lever at the end of its animation, where a later backward run has to
// start. The index counts from the sprite's first frame: frames 10 to 13 give 3.
void show_last_frame(Sprite& s)
{
    if (s.frame_list_mode()) s.set_frame(static_cast<int>(s.frames.size()) - 1);
    else s.set_frame(s.last_frame - s.first_frame);
}

// A role restored at creation opens its gate silently; a missing gate is skipped.
void open_instantly(obj_gate* gate)
{
    if (gate != nullptr) gate->toggle(true);
}

void toggle_gate(obj_gate* gate)
{
    if (gate != nullptr) gate->toggle(false);
}

// Starts the slide without the gate's sound: a lever moving two gates at once sounds once.
void slide_silently(obj_gate* gate)
{
    // The direction comes from the gate's open flag, so the same call opens a shut gate and shuts
    // an open one.
    if (gate != nullptr) gate->moving = true;
}

void say_as_olvek(const char* text_key)
{
    auto* queue = dynamic_cast<obj_message_queue*>(instance_create(0, 0, type_message_queue, 0));
    if (queue == nullptr) return;
    Message page = speaker_page(portrait_hero, "NAME_OLVEK");
    page.set_body(translate(text_key));
    queue->messages.push_back(page);
}

} // namespace

obj_gate* first_gate()
{
    return static_cast<obj_gate*>(instance_first(type_gate));
}

// Counts from zero: gate_at(3) is the room's fourth gate.
obj_gate* gate_at(int n)
{
    return static_cast<obj_gate*>(instance_find(type_gate, n));
}

// Gate.

obj_gate::obj_gate(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_gate::draw()
{
    if (!clipped) {
        sprite->draw(x, y, 0);
        return;
    }
    // Only the part inside the frame at the closed position shows: the gate rises into the wall.
    begin_screen_clip(clamp_to_int32(std::int64_t{x} - view.x), clamp_to_int32(std::int64_t{base_y} - view.y),
                      gate_frame_width, gate_frame_height);
    sprite->draw(x, y, 0);
    end_screen_clip();
}

void obj_gate::step()
{
    if (!moving) return;
    // The open flag changes only when a slide ends, so during one it still tells where the gate
    // came from: open and moving means closing.
    if (open) {
        // The last pixel waits until the wall's place is clear.
        if (std::int64_t{y} + 1 >= base_y && wall_spot_taken(*this)) return;
        y = clamp_to_int32(std::int64_t{y} + 1);
        if (y < base_y) return;
        open = false;
        moving = false;
        // The wall returns only here, so the way stays free during the whole descent. With base_y
        // 100, the gate hangs at 99 while someone stands in its place, then drops to 100 and the
        // wall goes to 118.
        if (shape != nullptr) shape->y = clamp_to_int32(std::int64_t{y} + gate_wall_top);
        return;
    }
    y = clamp_to_int32(std::int64_t{y} - 1);
    // With base_y 100 the slide goes on through 69 and ends at 68, the full 32 pixels up. Until
    // then the wall stays and the way is blocked.
    if (std::int64_t{y} >= std::int64_t{base_y} - (gate_travel - 1)) return;
    open = true;
    moving = false;
    if (shape != nullptr) shape->y = shape_out_of_reach;
}

void obj_gate::toggle(bool instant)
{
    if (!instant) {
        play_sound(snd_gate);
        moving = true; // a gate already sliding goes on the way it was going
        return;
    }
    // Several roles in one room may restore the same gate. Without this test the second one would
    // lift it another 32 pixels.
    if (open) return;
    if (shape != nullptr) {
        y = clamp_to_int32(std::int64_t{y} - gate_travel);
        shape->y = shape_out_of_reach;
    }
    open = true;
}

// Floor button.

obj_button::obj_button(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_button::draw()
{
    sprite->draw(x, y, 0);
}

void obj_button::on_create()
{
    pressing = false;
    pressed = false;
    momentary = false;
    releasing = false;
    const int tower = game_progress.tower_progress;
    switch (custom_int) {
    case 6:
        momentary = true;
        if (tower >= 6) {
            open_instantly(first_gate());
            pressed = true;
            // Left momentary, the restored button would come up at the first step() with nobody on
            // it.
            momentary = false;
        }
        break;
    case 0:
        // Button 0 has its own flag because the test in the default case would take a progress of
        // 0 as already solved.
        if (story_flag_set(story_flag_tower_button_pressed)) {
            open_instantly(first_gate());
            pressed = true;
        }
        break;
    case 5: {
        obj_gate* gate = gate_at(3);
        if (gate != nullptr) gate->clipped = true;
        if (tower >= 5) {
            open_instantly(gate);
            pressed = true;
        }
        break;
    }
    default:
        if (tower >= custom_int) {
            open_instantly(first_gate());
            pressed = true;
        }
        break;
    }
    if (pressed) show_last_frame(*sprite);
}

void obj_button::step()
{
    // A press once begun runs to its end, even if the presser steps off; contact is looked at
    // again only afterwards.
    if (pressing) {
        run_animation();
        return;
    }
    if (pressed && !momentary) return;
    const bool contact = instance_place_group(*this, group_button_pressers) != nullptr;
    if (!pressed) {
        if (contact) pressing = true;
        return;
    }
    if (contact) return;
    pressing = true;
    // Cleared before the button has risen, so that another button finishing meanwhile does not
    // count this one as down.
    pressed = false;
    releasing = true;
}

void obj_button::run_animation()
{
    if (releasing) {
        sprite->animate_backward();
        if (!sprite->animation_ended_backward()) return;
        play_sound(snd_switch2);
        pressing = false;
        releasing = false;
        return;
    }
    sprite->animate();
    if (!sprite->animation_ended()) return;
    play_sound(snd_switch2);
    pressing = false;
    // Has to be set before solve(), which for button 6 reads the flag of every button, this one
    // included.
    pressed = true;
    solve();
}

void obj_button::solve()
{
    switch (custom_int) {
    case 0:
        toggle_gate(first_gate());
        set_story_flag(story_flag_tower_button_pressed);
        instance_create(0, 0, type_checkpoint, checkpoint_tower_button);
        break;
    case 5:
        toggle_gate(gate_at(3));
        // While a watcher exists the skeletons are not beaten, and recording is left to it. If it
        // has already gone, the button records the progress here.
        if (!instance_exists(type_enemy_watcher)) game_progress.tower_progress = 5;
        break;
    case 6: {
        std::vector<Object*> buttons;
        instance_collect(type_button, buttons);
        // One button still up ends the attempt: the gate stays as it is and the buttons stay
        // momentary.
        for (const Object* obj : buttons)
            if (!static_cast<const obj_button*>(obj)->pressed) return;
        toggle_gate(first_gate());
        // All down at once: they stay down.
        for (Object* obj : buttons) static_cast<obj_button*>(obj)->momentary = false;
        if (!instance_exists(type_enemy_watcher)) game_progress.tower_progress = 6;
        break;
    }
    default:
        toggle_gate(first_gate());
        game_progress.tower_progress = custom_int;
        break;
    }
}

// Lever.

obj_lever::obj_lever(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : obj_character(x_, y_, type_id_, custom_int_, instance_id_)
{
    directional = false;
}

void obj_lever::draw()
{
    sprite->draw(x, y, 0);
}

void obj_lever::on_create()
{
    pull_requested = false;
    pulled = false;
    pull_count = 0;
    if (custom_int == 1) {
        if (obj_gate* second = gate_at(2)) second->clipped = true;
        if (obj_gate* first = gate_at(1)) {
            // The second gate starts open and the third shut, and each stroke swaps them. The
            // lever's position is not restored, so every creation starts from this arrangement.
            first->toggle(true);
            first->clipped = true;
        }
    } else if (custom_int == 2 && game_progress.tower_progress >= tower_final_lever) {
        open_instantly(first_gate());
        pulled = true;
        show_last_frame(*sprite);
    }
    obj_character::on_create();
}

void obj_lever::interact(int)
{
    // Only a request: step() plays the stroke and clears it at the end, so asking again during a
    // stroke adds nothing.
    pull_requested = true;
}

void obj_lever::step()
{
    if (!pull_requested) return;
    if (pulled) {
        sprite->animate_backward();
        if (!sprite->animation_ended_backward()) return;
    } else {
        sprite->animate();
        if (!sprite->animation_ended()) return;
    }
    play_sound(snd_switch2);
    pull_requested = false;
    pulled = !pulled;
    // Strokes both ways count, so the sixth pull is the third return to rest.
    ++pull_count;
    pulled_through();
}

void obj_lever::pulled_through()
{
    switch (custom_int) {
    case 0:
        for (const LeverLine& line : lever_lines)
            if (line.pulls == pull_count) say_as_olvek(line.text_key);
        break;
    case 1:
        if (pulled) {
            // The gate that opens makes the sound, and the one that shuts slides silently.
            toggle_gate(gate_at(2));
            slide_silently(gate_at(1));
        } else {
            slide_silently(gate_at(2));
            toggle_gate(gate_at(1));
        }
        break;
    case 2: {
        obj_gate* gate = first_gate();
        // With no gate, neither the progress nor the respawn point changes.
        if (gate == nullptr) break;
        if (!pulled) {
            slide_silently(gate);
            // Back to 6, so that the next on_create() finds this puzzle unsolved and leaves the
            // gate shut.
            game_progress.tower_progress = tower_final_lever - 1;
            break;
        }
        gate->toggle(false);
        game_progress.tower_progress = tower_final_lever;
        if (const Object* hero = instance_first(type_player)) {
            game_progress.respawn_x = hero->x;
            game_progress.respawn_y = hero->y;
        }
        break;
    }
    default: toggle_gate(first_gate()); break;
    }
}

// Watcher.

obj_enemy_watcher::obj_enemy_watcher(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_enemy_watcher::draw()
{
    sprite->draw(x, y, 0);
}

void obj_enemy_watcher::on_create()
{
    if (game_progress.tower_progress < custom_int) return;
    open_instantly(first_gate());
    // Must go at once: in a room without skeletons, step() would toggle the gate just opened and
    // start it closing.
    instance_destroy_if_alive(this);
}

void obj_enemy_watcher::step()
{
    if (instance_exists(type_enemy_skeleton)) return;
    toggle_gate(first_gate());
    // In the hall of four gates the skeletons only count once its floor button is down.
    const auto* button = static_cast<const obj_button*>(instance_first(type_button));
    // In the hall with the button still up, the gate opens but nothing is recorded; the button's
    // solve() later finds no watcher and records the progress itself.
    if (instance_count(type_gate) != gates_of_the_skeleton_hall || (button != nullptr && button->pressed))
        game_progress.tower_progress = custom_int;
    // One toggle is all it gives; staying on, it would set the gate sliding shut again once open.
    instance_destroy_if_alive(this);
}

} // namespace qir_tuln::game
