#include "game/enemy_kinds.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/audio.h"
#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/puzzle.h"
#include "game/script/action_stack.h"
#include "game/tables.h"

namespace qir_tuln::game {

namespace {

constexpr std::int32_t charging_speed = 0x24000; // 2.25 pixels per frame
constexpr int wander_step = 16;
constexpr int fence_layer = 1; // shapes the wandering enemies never step into

constexpr int chicken_sight = 64;
constexpr int chicken_wander_wait_ms = 500;
constexpr int charge_wait_ms = 100;
constexpr int charge_rest_ms = 750;

constexpr int shuriken_sight = 128; // length of the strips watched for shuriken
constexpr int line_up_offset = 16;
constexpr int throw_rest_ms = 350;

// The slow skeleton (custom int 0) and the quick one.
struct SkeletonPace {
    int sight;
    int wander_wait_ms;
    int line_up_wait_ms;
    int walk_timeout_ms;
    int cooldown_seconds;
};
constexpr SkeletonPace slow_skeleton = {96, 600, 800, 1800, 2};
constexpr SkeletonPace quick_skeleton = {128, 400, 500, 1200, 1};

// Where the bone leaves the thrower's hand, by facing.
constexpr int bone_dx[4] = {8, 7, 0, -8};
constexpr int bone_dy[4] = {-12, -2, 4, -2};

constexpr int step_dx[4] = {0, 1, 0, -1};
constexpr int step_dy[4] = {-1, 0, 1, 0};

// Scripts of the wandering enemies: walks and waits, cleared whenever they replan.

bool script_pending(const obj_character& c)
{
    return c.parser.index < c.parser.actions.size();
}

void clear_script(obj_character& c)
{
    c.parser.actions.clear();
    c.parser.index = 0;
}

// One frame of the script; the walk it runs sets the wanted velocity, which moves the enemy.
void run_script(obj_character& c)
{
    c.parser.run();
    c.set_movement(c.velocity_x, c.velocity_y);
}

void plan_walk(obj_character& c, int to_x, int to_y, std::int32_t speed)
{
    c.parser.add_action(walk_entry(c.instance_id, to_x, to_y, speed, speed));
}

void plan_wait(obj_character& c, int ms)
{
    ActionStackEntry wait;
    wait.opcode = script_op_wait;
    wait.wait.set_ms(ms);
    c.parser.add_action(wait);
}

// Turns a random way and plans a 16-pixel step there with a rest after it, unless a fence shape
// stands in the way; false when nothing was planned.
bool plan_wander(obj_character& c, int wait_ms)
{
    const int d = random_int() % 4;
    c.facing = d;
    const int dx = step_dx[d] * wander_step;
    const int dy = step_dy[d] * wander_step;
    if (check_collision_layer(c, fence_layer, dx, dy) != -1) return false;
    plan_walk(c, c.x + dx, c.y + dy, enemy_walking_speed);
    plan_wait(c, wait_ms);
    return true;
}

// The centre of the hit box, relative to the position.
int centre_offset_x(const Sprite& s)
{
    return s.bbox_left + (s.bbox_right - s.bbox_left) / 2;
}

int centre_offset_y(const Sprite& s)
{
    return s.bbox_top + (s.bbox_bottom - s.bbox_top) / 2;
}

int box_centre_x(const Object& obj)
{
    return obj.x + centre_offset_x(*obj.sprite);
}

int box_centre_y(const Object& obj)
{
    return obj.y + centre_offset_y(*obj.sprite);
}

bool pushed(const obj_character& c)
{
    return c.knockback_x != 0 || c.knockback_y != 0;
}

// After a blow: the plans are given up, and an enemy that faces where the blow came from stops.
void give_up_plans(obj_character& c, int dir)
{
    clear_script(c);
    if (c.facing == (dir + 2) % 4) {
        c.set_velocity(0, 0);
        c.set_movement(0, 0);
    }
}

} // namespace

// The dummy.

void obj_enemy_dummy::on_create()
{
    directional = false;
    obj_enemy::on_create();
}

void obj_enemy_dummy::step()
{
    if (freeze_flags == 0 && hurt) update_hurt();
}

void obj_enemy_dummy::hit_melee(int)
{
    if (hurt) return;
    play_sound(snd_blow1);
    hurt = true;
    invulnerability_timer.restart_frames(std::max(1, static_cast<int>(target_fps * 0.5)));
}

void obj_enemy_dummy::hit_projectile(int dir)
{
    obj_enemy_dummy::hit_melee(dir);
}

// The chicken.

void obj_enemy_chicken::on_create()
{
    ai_state = chicken_ai_think;
    centre_x = centre_offset_x(*sprite);
    centre_y = centre_offset_y(*sprite);
    if (!destroyed) obj_enemy::on_create();
}

void obj_enemy_chicken::step()
{
    if (dead || freeze_flags != 0) return;
    if (ai_state == chicken_ai_think) think();
    else if (ai_state == chicken_ai_charge) charge();
    ai_cooldown.tick();
    walk_timeout.tick();
    decay_knockback();
    move();
    if (ai_state == chicken_ai_charge && !hurt) {
        const Sprite& s = *sprite;
        Object* hero = instance_in_rect(type_player, y + s.bbox_top - 1, x + s.bbox_right + 1, y + s.bbox_bottom + 1,
                                        x + s.bbox_left - 1);
        if (auto* player = dynamic_cast<obj_player*>(hero)) player->take_damage(enemy_contact_damage, facing);
    }
    if (hurt) update_hurt();
    health_bar_follow();
    animate();
}

void obj_enemy_chicken::think()
{
    if (pushed(*this)) return;
    if (script_pending(*this)) {
        run_script(*this);
        if (walk_timeout.fired) clear_script(*this);
        return;
    }
    clear_script(*this); // what ran to its end: a wandering chicken's script would grow for ever
    const Object* hero =
        ai_cooldown.finished ? player_within_radius(x + centre_x, y + centre_y, chicken_sight) : nullptr;
    if (hero != nullptr) {
        play_sound(snd_chicken);
        // The chicken's centre runs at the hero's.
        charge_target_x = box_centre_x(*hero) - centre_x;
        charge_target_y = box_centre_y(*hero) - centre_y;
        plan_walk(*this, charge_target_x, charge_target_y, charging_speed);
        plan_wait(*this, charge_wait_ms);
        ai_state = chicken_ai_charge;
        ai_cooldown.restart_frames(3 * target_fps);
        return;
    }
    if (plan_wander(*this, chicken_wander_wait_ms)) walk_timeout.restart_frames(2 * target_fps);
}

void obj_enemy_chicken::charge()
{
    if (!script_pending(*this)) {
        clear_script(*this);
        plan_wait(*this, charge_rest_ms);
        ai_state = chicken_ai_think;
        return;
    }
    run_script(*this);
    if (collision_layers.empty()) return;
    // Looks one step ahead without meeting its own box; the charge ends short of a wall, and the
    // move then holds the chicken against it.
    if (shape != nullptr) shape->x = INT_MIN;
    if (collision_layer_query(*this, 0, movement_x >> 16, movement_y >> 16, 0) != -1) clear_script(*this);
    if (shape != nullptr) {
        shape->x = x + sprite->bbox_left;
        shape->y = y + sprite->bbox_top;
    }
}

void obj_enemy_chicken::hit_melee(int dir)
{
    if (dead) return;
    obj_enemy::hit_melee(dir);
    after_hit(dir);
}

void obj_enemy_chicken::hit_projectile(int dir)
{
    if (dead) return;
    obj_enemy::hit_projectile(dir);
    after_hit(dir);
}

void obj_enemy_chicken::after_hit(int dir)
{
    constexpr std::int32_t extra_push = 0x40000;
    give_up_plans(*this, dir);
    // On top of the blow's own push, whichever way the chicken faced.
    add_push(dir, extra_push);
}

// The skeleton.

void obj_enemy_skeleton::on_create()
{
    ai_state = skeleton_ai_think;
    centre_x = centre_offset_x(*sprite);
    centre_y = centre_offset_y(*sprite);
    if (!destroyed) obj_enemy::on_create();
}

void obj_enemy_skeleton::step()
{
    if (dead || freeze_flags != 0) return;
    if (ai_state == skeleton_ai_think) think();
    else if (ai_state == skeleton_ai_throw) throw_bone();
    ai_cooldown.tick();
    walk_timeout.tick();
    // A gate that has closed on the skeleton crushes it.
    if (auto* gate = dynamic_cast<obj_gate*>(instance_place(*this, type_gate, 0, 0)))
        if (!gate->open && !gate->moving) die();
    decay_knockback();
    move();
    if (hurt) update_hurt();
    health_bar_follow();
    if (ai_state != skeleton_ai_throw) animate();
}

void obj_enemy_skeleton::think()
{
    if (pushed(*this)) return;
    const SkeletonPace& pace = quick() ? quick_skeleton : slow_skeleton;
    const int w = sprite->cell_width;
    const int h = sprite->cell_height;
    const int cx = x + centre_x;
    const int cy = y + centre_y;

    if (ai_cooldown.finished) {
        // Strips left, right, up and down of the centre; a shuriken in one is thrown at.
        struct Strip {
            int top, right, bottom, left, facing;
        };
        const Strip strips[] = {
            {y, cx, y + h, cx - shuriken_sight, facing_left},
            {y, cx + shuriken_sight, y + h, cx, facing_right},
            {cy - shuriken_sight, x + w, cy, x, facing_up},
            {cy, x + w, cy + shuriken_sight, x, facing_down},
        };
        for (const Strip& s : strips) {
            if (instance_in_rect(type_shuriken, s.top, s.right, s.bottom, s.left) == nullptr) continue;
            facing = s.facing;
            clear_script(*this);
            start_throw();
            return;
        }
    }

    if (script_pending(*this)) {
        run_script(*this);
        if (walk_timeout.fired) clear_script(*this);
        return;
    }
    clear_script(*this);

    const Object* hero = ai_cooldown.finished ? player_within_radius(cx, cy, pace.sight) : nullptr;
    if (hero != nullptr) {
        if (const int toward = facing_toward(*hero); toward >= 0) {
            facing = toward;
            clear_script(*this);
            start_throw();
            return;
        }
        // Not in line: walk to a point 16 pixels off the hero on both axes, on this side of it.
        const int tx = box_centre_x(*hero) - centre_x;
        const int ty = box_centre_y(*hero) - centre_y;
        approach_x = cx >= tx ? tx + line_up_offset : tx - line_up_offset;
        approach_y = cy >= ty ? ty + line_up_offset : ty - line_up_offset;
        plan_walk(*this, approach_x, approach_y, enemy_walking_speed);
        plan_wait(*this, pace.line_up_wait_ms);
        walk_timeout.restart_ms(pace.walk_timeout_ms);
        return;
    }
    if (plan_wander(*this, pace.wander_wait_ms)) walk_timeout.restart_ms(pace.walk_timeout_ms);
}

int obj_enemy_skeleton::facing_toward(const Object& hero) const
{
    const Sprite& s = *sprite;
    const Sprite& p = *hero.sprite;
    const int w = s.cell_width;
    const int h = s.cell_height;
    const bool left = object_overlaps_rect(hero, y, x, y + h, hero.x);
    const bool up = object_overlaps_rect(hero, hero.y, x + w, y + s.bbox_bottom, x);
    const bool down = object_overlaps_rect(hero, y, x + w, hero.y + p.cell_height, x);
    const bool right = object_overlaps_rect(hero, y, hero.x + p.cell_width, y + h, x);
    // The gaps between the boxes; the smaller one gives the axis, the horizontal one on a tie.
    const int gap_left = std::abs((x + s.bbox_left) - (hero.x + p.bbox_right));
    const int gap_right = std::abs((x + s.bbox_right) - (hero.x + p.bbox_left));
    const int gap_up = std::abs((y + s.bbox_top) - (hero.y + p.bbox_bottom));
    const int gap_down = std::abs((y + s.bbox_bottom) - (hero.y + p.bbox_top));
    if (left || right) {
        const int side = left ? facing_left : facing_right;
        const int gap_side = left ? gap_left : gap_right;
        if (up) return gap_side <= gap_up ? side : facing_up;
        if (down) return gap_side <= gap_down ? side : facing_down;
        return side;
    }
    if (up) return facing_up;
    if (down) return facing_down;
    return -1;
}

void obj_enemy_skeleton::start_throw()
{
    parser.index = 0;
    set_velocity(0, 0);
    set_movement(0, 0);
    set_sprite(throw_sprite, true);
    ai_state = skeleton_ai_throw;
    ai_cooldown.restart_frames((quick() ? quick_skeleton : slow_skeleton).cooldown_seconds * target_fps);
}

void obj_enemy_skeleton::throw_bone()
{
    const int before = sprite->frame_position >> 16;
    sprite->animate();
    // The bone leaves as the arm passes the first frame.
    if (before == sprite->first_frame && (sprite->frame_position >> 16) != sprite->first_frame) {
        play_sound(snd_throw);
        const int f = reduce_facing(facing);
        instance_create(x + 6 + bone_dx[f], y + sprite->cell_height - 9 + bone_dy[f], type_flying_bone, facing);
    }
    if ((!sprite->loop && sprite->animation_ended()) || hurt) {
        set_sprite(walk_sprite, true);
        plan_wait(*this, throw_rest_ms);
        ai_state = skeleton_ai_think;
    }
}

void obj_enemy_skeleton::hit_melee(int dir)
{
    if (dead) return;
    obj_enemy::hit_melee(dir);
    give_up_plans(*this, dir); // a throw under way ends at the next step, now that it is hurt
}

void obj_enemy_skeleton::hit_projectile(int dir)
{
    if (dead) return;
    obj_enemy::hit_projectile(dir);
    give_up_plans(*this, dir);
}

} // namespace qir_tuln::game
