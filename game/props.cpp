#include "game/props.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/audio.h"
#include "engine/collision.h"
#include "engine/int_range.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/puzzle.h"
#include "game/tables.h"

namespace qir_tuln::game {

std::uint64_t last_vase_sound_ticks = 0;

void reset_prop_state()
{
    last_vase_sound_ticks = 0;
}

namespace {

constexpr std::uint64_t vase_sound_gap_ms = 100;
// From this many breakable vases in a room on, a break rewards one time in three, not in thirty.
constexpr std::size_t many_vases = 11;
constexpr int reward_odds_few = 30;
constexpr int reward_odds_many = 3;

// Frames of the props' sprites, counted from the first one.
constexpr int frame_on_the_way = 1; // cracked, falling, pressing
constexpr int frame_done = 2;       // broken, fallen, pressed
constexpr int frame_wall_button_restored = 3;
constexpr int tower_wall_button = 4; // the progress the eye button records

// What every prop does first: one picture for all facings, and the enemy's set-up (the collision
// box) unless it is already gone.
void begin_prop(obj_enemy& prop)
{
    prop.directional = false;
    if (!prop.destroyed) prop.obj_enemy::on_create();
    prop.hit_points = 2;
}

// A box at the most negative int overlaps nothing: the queries sum in 64 bits.
void clear_hit_box(Sprite& s)
{
    s.set_bbox_left(INT32_MIN);
    s.set_bbox_top(INT32_MIN);
    s.set_bbox_right(INT32_MIN);
    s.set_bbox_bottom(INT32_MIN);
}

void drop_shape(obj_character& prop)
{
    if (prop.shape != nullptr) first_collision_layer().remove_shape(prop.shape);
    prop.shape = nullptr;
}

int frame_of(const Sprite& s)
{
    return (s.frame_position >> 16) - s.first_frame;
}

bool animation_finished(const Sprite& s)
{
    return !s.loop && s.animation_ended();
}

// True, and the clock taken, when no vase has sounded in the last 100 ms.
bool take_vase_sound()
{
    const std::uint64_t now = ticks_ms();
    if (now - last_vase_sound_ticks <= vase_sound_gap_ms) return false;
    last_vase_sound_ticks = now;
    return true;
}

} // namespace

// Breakable vase.

obj_breakable_vase::obj_breakable_vase(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : obj_enemy(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_breakable_vase::on_create()
{
    begin_prop(*this);
}

void obj_breakable_vase::hit_projectile(int)
{
    if (hit_points == 0) return;
    --hit_points;
    if (hit_points == 0) {
        shatter();
        return;
    }
    if (take_vase_sound()) play_sound(snd_blow1);
    sprite->set_frame(frame_on_the_way);
}

void obj_breakable_vase::hit_melee(int)
{
    if (hit_points == 0) return;
    hit_points = 0;
    shatter();
}

void obj_breakable_vase::shatter()
{
    // A swing through a row of vases sounds and rolls once.
    if (take_vase_sound()) {
        play_sound(snd_break);
        const bool many = instances_of_type(type_breakable_vase).size() >= many_vases;
        if (random_int() % (many ? reward_odds_many : reward_odds_few) == 0) drop_loot(*this);
    }
    sprite->set_frame(frame_done);
    clear_hit_box(*sprite);
    drop_shape(*this); // the shards can be walked over
    depth = 0;         // behind everything sorted by its foot
    draw_list_mark_dirty();
}

// Push-over vase.

obj_pushover_vase::obj_pushover_vase(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : obj_enemy(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_pushover_vase::on_create()
{
    begin_prop(*this);
    if (game_progress.tower_progress <= 4) return;
    // The room is solved: it lies where it fell, and its last frame makes no sound.
    sprite->set_frame(frame_done);
    hit_points = 1;
    step();
}

void obj_pushover_vase::hit_projectile(int)
{
    if (hit_points < 2) return;
    play_sound(snd_tick);
    --hit_points;
}

void obj_pushover_vase::step()
{
    if (hit_points != 1) return;
    const int before = frame_of(*sprite);
    sprite->animate();
    if (before == frame_on_the_way && frame_of(*sprite) == frame_done) play_sound(snd_blow6);
    if (!animation_finished(*sprite)) return;
    hit_points = 0;
    // The wall goes where the vase lies now; the box goes altogether.
    if (shape != nullptr) shape->x = clamp_to_int32(std::int64_t{x} + sprite->bbox_left);
    clear_hit_box(*sprite);
}

// Wall button.

obj_button_wall::obj_button_wall(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : obj_enemy(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_button_wall::on_create()
{
    begin_prop(*this);
    drop_shape(*this);
    start_pressed = false;
    if (destroyed) return; // gone before it was made: it opens nothing and records nothing
    const int tower = game_progress.tower_progress;
    if (!((custom_int == 0 && tower >= 3) || (custom_int == 1 && tower >= 4))) return;
    start_pressed = true;
    hit_points = 1;
    sprite->set_frame(frame_wall_button_restored);
    step();
}

void obj_button_wall::hit_projectile(int)
{
    if (hit_points > 1) --hit_points;
}

void obj_button_wall::step()
{
    if (hit_points != 1) return;
    sprite->animate();
    if (animation_finished(*sprite)) {
        if (!start_pressed) play_sound(snd_switch2);
    } else if (!start_pressed) {
        return;
    }
    hit_points = 0;
    if (custom_int == 0) {
        if (obj_gate* gate = gate_at(1)) gate->toggle(start_pressed);
    } else if (custom_int == 1) {
        if (obj_gate* gate = first_gate()) gate->toggle(start_pressed);
        // A room revisited later in the tower must not take the progress back.
        game_progress.tower_progress = std::max(game_progress.tower_progress, tower_wall_button);
    }
    clear_hit_box(*sprite);
}

} // namespace qir_tuln::game
