/*
 * Moves the hero by input or script and carries out sword strokes, throws, talk, wounds and death.
 * A step takes one of three ways: a scripted hero follows its parser, a frozen one stands still,
 * and a free one reads the keys, lets the stick override them, starts actions and moves. An attack
 * lasts as long as its sprite: start_actions sets flag and sprite, swing or release_throw acts
 * while it plays, and animate clears the flag at its end. take_damage breaks an attack off, and at
 * zero health leaves obj_player_dead in the hero's place to freeze play and open the game-over
 * menu.
 */
#include "game/player.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/fix16.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/int_range.h"
#include "engine/room.h"
#include "engine/sprite.h"
#include "game/enemy.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/projectiles.h"
#include "game/tables.h"
#include "game/ui/hud.h"
#include "game/ui/touch.h"

namespace qir_tuln::game {

namespace {

constexpr int walk_sprite_id = 6;
constexpr int throw_sprite_id = 22;
constexpr int hurt_sprite_id = 25;
constexpr int fallen_sprite_id = 50;

constexpr std::int32_t walk_speed = 0x20000;          // 2 pixels per frame on each axis
constexpr std::int32_t debug_run_speed = 0x30000;     // Shift in debug mode
constexpr std::int32_t knockback_push = 0x40000;      // 4 pixels per frame, halved every step
constexpr int stick_dead_zone = 3276;                 // a tenth of the axis range
constexpr std::int32_t stick_full_scale = 0x7fff0000; // 32767 as Fix16
constexpr int blink_phase_frames = 10;
constexpr int interaction_group = 1;

// Indexed by facing: up, right, down, left.
constexpr std::array<int, 4> probe_dx = {0, 8, 0, -8};
constexpr std::array<int, 4> probe_dy = {-8, 0, 8, 0};
constexpr std::array<int, 4> sword_sprite_id = {7, 19, 20, 21};
constexpr std::array<int, 4> shuriken_dx = {0, 7, 0, -8}; // from x + 6
constexpr std::array<int, 4> shuriken_dy = {-8, 0, 4, 0}; // from y + cell height - 9

std::size_t facing_index(int facing)
{
    return static_cast<std::size_t>(reduce_facing(facing));
}

int sign_of(int v)
{
    return (v > 0) - (v < 0);
}

// How far a stick pushes along one axis, in Fix16 pixels per frame: the speed scaled by the
// stick's share of its range, turned by the sign of the binding that moves toward +.
std::int32_t stick_movement(int raw, std::int32_t speed, std::int16_t positive_threshold)
{
    // raw * 65536 fits an int for raw from -32768 to 32767, but not beyond. Half a push, 16384,
    // gives a share of about 32769, and at walk_speed that makes about 65538, one pixel per frame.
    const std::int32_t share = fix16_div(raw * 65536, stick_full_scale);
    // A negative threshold means that the axis counts the other way, so the movement changes sign;
    // a threshold of 0 gives no movement.
    return fix16_mul(fix16_mul(share, speed), sign_of(positive_threshold) * 65536);
}

} // namespace

obj_player::obj_player(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : obj_character(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_player::on_create()
{
    // A scene may have removed the hero before its first step.
    if (destroyed) return;
    set_velocity(walk_speed, walk_speed);
    attacking = false;
    throwing = false;
    action_done = false;
    invulnerable = false;
    scripted = false;
    blink_on = false;
    armed = custom_int == 0;
    // Comes after set_velocity, which can turn the hero, so the facing of the spawn is the one
    // that stays.
    if (PendingSpawn spawn; take_pending_spawn(spawn)) {
        set_x(spawn.x);
        set_y(spawn.y);
        facing = reduce_facing(spawn.facing);
    }
    // Written after the spawn is applied, so the record holds the place where the hero really
    // stands. Only the live record changes here, not the checkpoint copy.
    game_progress.respawn_room = current_room_path;
    game_progress.respawn_x = x;
    game_progress.respawn_y = y;
    // A target that is already set keeps the camera. obj_player_dead sets the target to -1, so the
    // next hero takes the camera up again.
    if (camera_target_id == -1) {
        set_camera_override(false);
        set_camera_smooth(true);
        set_camera_offset(0, 0);
        set_camera_target(instance_id);
        camera_center();
    }
    instance_create(0, 0, type_hud, 0);
    obj_character::on_create();
}

void obj_player::draw()
{
    // Has to be a named local: an unnamed temporary would be gone before the sprite is drawn.
    const ScopedSpriteAlpha tint(blink_on ? blink_alpha : 255);
    sprite->draw(x, y, 0);
}

void obj_player::step()
{
    // Tested before the freeze flags, so a scene can freeze play and still walk the hero.
    if (scripted) {
        running_own_script_ = true;
        parser.run();
        running_own_script_ = false;
        // Asked again because the script may just have handed the hero back. set_scripted has then
        // restored the walking speed, and moving by it here would push him 2 pixels on both axes.
        if (scripted) {
            // Under a script the velocity is the signed movement itself; for a free hero it is the
            // speed that input turns into movement.
            set_movement(velocity_x, velocity_y);
            move();
        }
    } else if (freeze_flags != 0) {
        set_movement(0, 0);
    } else {
        // Input is ignored during an attack or the hurt animation, but the pause button, the
        // knockback and the move below still work.
        if (attacking || throwing || sprite->sprite_id == hurt_sprite_id) {
            set_movement(0, 0);
        } else {
            read_digital_input();
            read_analog_input();
            start_actions();
        }
        if (input_pressed(ButtonPause) && !instance_exists(type_pause)) instance_create(0, 0, type_pause, 0);
        decay_knockback();
        if (debug_mode) read_debug_keys();
        // The move comes before the strike or the release, so the blade and the shuriken are
        // placed from this step's position.
        move();
        if (attacking) swing();
        else if (throwing) release_throw();
    }
    // The pause menu alone holds the hero on its frame; a scene or a message still animates it.
    if (freeze_flags == 0 || (freeze_flags & ~freeze_pause_menu) != 0) animate();
}

void obj_player::read_digital_input()
{
    // With opposite keys held, Up wins over Down and Right over Left. The horizontal pair is read
    // second, so a diagonal faces sideways. An axis without a key is set to 0, or the last step's
    // movement would go on.
    if (input_held(ButtonUp)) {
        facing = facing_up;
        movement_y = -velocity_y;
    } else if (input_held(ButtonDown)) {
        facing = facing_down;
        movement_y = velocity_y;
    } else {
        movement_y = 0;
    }
    if (input_held(ButtonRight)) {
        facing = facing_right;
        movement_x = velocity_x;
    } else if (input_held(ButtonLeft)) {
        facing = facing_left;
        movement_x = -velocity_x;
    } else {
        movement_x = 0;
    }
}

void obj_player::read_analog_input()
{
    // A touch pad under a finger gives both axes; a pad left alone steers nothing, so the keys and
    // the stick still do. A missing pad or axis, or a stick resting in its dead zone, leaves the
    // keys' result alone.
    std::optional<int> raw_y;
    std::optional<int> raw_x;
    int pad_x = 0;
    int pad_y = 0;
    if (touch_pad_axes(pad_x, pad_y)) {
        raw_x = pad_x;
        raw_y = pad_y;
    } else {
        if (analog_axis_vertical != binding_no_axis) raw_y = gamepad_axis(ButtonUp.pad_index, analog_axis_vertical);
        if (analog_axis_horizontal != binding_no_axis)
            raw_x = gamepad_axis(ButtonLeft.pad_index, analog_axis_horizontal);
    }
    // A reading of exactly 3276 still counts as rest. The axes are judged apart, so a stick pushed
    // sideways leaves the keys' vertical movement in place.
    const bool live_y = raw_y && std::abs(*raw_y) > stick_dead_zone;
    const bool live_x = raw_x && std::abs(*raw_x) > stick_dead_zone;
    if (live_y) {
        movement_y = stick_movement(*raw_y, velocity_y, ButtonDown.axis_threshold);
        facing = movement_y > 0 ? facing_down : facing_up;
    }
    if (live_x) {
        movement_x = stick_movement(*raw_x, velocity_x, ButtonRight.axis_threshold);
        facing = movement_x <= 0 ? facing_left : facing_right;
    }
    // A diagonal stick faces along its larger push.
    if (live_x && live_y) {
        // With raw_x 10000 and raw_y -20000 the tests above end on a sideways facing, and this
        // turns it to the vertical one. Equal pushes face sideways. An axis whose movement came
        // out as 0 does not decide.
        if (std::abs(*raw_x) >= std::abs(*raw_y) && movement_x != 0)
            facing = movement_x <= 0 ? facing_left : facing_right;
        else if (movement_y != 0) facing = movement_y > 0 ? facing_down : facing_up;
    }
}

void obj_player::start_actions()
{
    if (input_pressed(ButtonPrimary)) {
        // Whatever stands in reach takes the press, even if it is no character or has nothing to
        // say, and then no swing starts. The movement read earlier in this step is dropped, so the
        // hero stops to talk.
        if (Object* other = interaction_partner()) {
            set_movement(0, 0);
            if (auto* character = dynamic_cast<obj_character*>(other)) character->interact(facing);
        } else if (armed) {
            attacking = true;
            change_sprite_keep_box(sword_sprite_id[facing_index(facing)], false);
        }
    }
    // The shuriken count is not asked here: with none left the hero still makes the throw, and
    // release_throw lets nothing go.
    if (armed && input_pressed(ButtonSecondary)) {
        throwing = true;
        change_sprite_keep_box(throw_sprite_id, true);
    }
}

Object* obj_player::interaction_partner() const
{
    const int f = reduce_facing(facing);
    // The hero's own box is moved 8 pixels forward and tested there. The sums are made in 64 bits
    // and then clamped, so a position near the end of the int range cannot wrap.
    const std::int64_t px = std::int64_t{x} + probe_dx[static_cast<std::size_t>(f)];
    const std::int64_t py = std::int64_t{y} + probe_dy[static_cast<std::size_t>(f)];
    const int top = clamp_to_int32(py + sprite->bbox_top);
    const int right = clamp_to_int32(px + sprite->bbox_right);
    const int bottom = clamp_to_int32(py + sprite->bbox_bottom);
    const int left = clamp_to_int32(px + sprite->bbox_left);
    // Larger is nearer along the facing; an equal value keeps the earlier candidate.
    const auto nearness = [f](const Object& obj) -> std::int64_t {
        const std::int64_t ox = obj.x;
        const std::int64_t oy = obj.y;
        switch (f) {
        case facing_up: return oy + obj.sprite->bbox_bottom;
        case facing_right: return -(ox + obj.sprite->bbox_left);
        case facing_down: return -(oy + obj.sprite->bbox_top);
        default: return ox + obj.sprite->bbox_right;
        }
    };
    Object* chosen = nullptr;
    std::int64_t best = 0;
    for (int group_type : collision_group(interaction_group)) {
        for (Object* obj : instances_of_type(group_type)) {
            if (obj == this || obj->destroyed || !object_overlaps_rect(*obj, top, right, bottom, left)) continue;
            const std::int64_t n = nearness(*obj);
            // The null test lets the first candidate in: its value may be negative, while best
            // starts at 0.
            if (chosen == nullptr || n > best) {
                chosen = obj;
                best = n;
            }
        }
    }
    return chosen;
}

void obj_player::read_debug_keys()
{
    // Presses and releases are single events, so no_clip and the running speed hold in between.
    if (key_pressed(SDL_SCANCODE_LCTRL) || key_pressed(SDL_SCANCODE_RCTRL)) no_clip = true;
    else if (key_released(SDL_SCANCODE_LCTRL) || key_released(SDL_SCANCODE_RCTRL)) no_clip = false;
    // Written directly: set_velocity would turn the hero.
    if (key_pressed(SDL_SCANCODE_LSHIFT) || key_pressed(SDL_SCANCODE_RSHIFT)) {
        velocity_x = debug_run_speed;
        velocity_y = debug_run_speed;
    } else if (key_released(SDL_SCANCODE_LSHIFT) || key_released(SDL_SCANCODE_RSHIFT)) {
        velocity_x = walk_speed;
        velocity_y = walk_speed;
    }
}

bool obj_player::on_release_frame() const
{
    // The upper 16 bits are the frame number: position 0x18000 with first_frame 0 gives 1. A frame
    // can show for several steps, so callers need action_done to act once.
    return (sprite->frame_position >> 16) - sprite->first_frame == 1;
}

void obj_player::swing()
{
    // Only the sound is tied to this frame; the blade below is tested on every step of the attack.
    if (on_release_frame() && !action_done) {
        play_sound(snd_swing);
        action_done = true;
    }
    // The blade is the second box of the sword frame; a frame without one strikes only the point (x, y).
    HitBox blade;
    if (sprite->frame_list_mode()) {
        const int f = sprite->frame_position >> 16;
        if (f >= 0 && f < static_cast<int>(sprite->frames.size())) {
            const std::vector<HitBox>& boxes = sprite->frames[static_cast<std::size_t>(f)].hit_boxes;
            if (boxes.size() >= 2) blade = boxes[1];
        }
    }
    const int top = clamp_to_int32(std::int64_t{y} + blade.top);
    const int right = clamp_to_int32(std::int64_t{x} + blade.right);
    const int bottom = clamp_to_int32(std::int64_t{y} + blade.bottom);
    const int left = clamp_to_int32(std::int64_t{x} + blade.left);
    std::vector<Object*> hittable;
    // Gathered into a local list first, so a hit that adds or removes instances does not disturb
    // the loop. destroyed is asked just before each hit because an earlier one may have ended a
    // later target.
    instance_collect_hittable(hittable);
    for (Object* obj : hittable) {
        if (obj->destroyed || !object_overlaps_rect(*obj, top, right, bottom, left)) continue;
        if (auto* enemy = dynamic_cast<obj_enemy*>(obj)) enemy->hit_melee(facing);
    }
    std::vector<Object*> bones;
    instance_collect(type_flying_bone, bones);
    for (Object* obj : bones) {
        auto* bone = dynamic_cast<obj_flying_bone*>(obj);
        // A bone already turned is skipped, so the remaining steps of the same stroke neither
        // sound nor turn it again.
        if (bone == nullptr || bone->destroyed || bone->reflected) continue;
        if (!object_overlaps_rect(*bone, top, right, bottom, left)) continue;
        play_sound(snd_tick);
        bone->direction = facing;
        bone->reflected = true;
    }
}

void obj_player::release_throw()
{
    if (!on_release_frame() || action_done) return;
    if (game_progress.shuriken_count > 0) {
        play_sound(snd_throw);
        const std::size_t f = facing_index(facing);
        // Facing left starts the star at x + 6 - 8 = x - 2, facing down at y + cell_height - 9 + 4
        // = y + cell_height - 5. The facing travels as its custom int.
        instance_create(clamp_to_int32(std::int64_t{x} + 6 + shuriken_dx[f]),
                        clamp_to_int32(std::int64_t{y} + sprite->cell_height - 9 + shuriken_dy[f]), type_shuriken,
                        facing);
        add_shuriken(-1);
    }
    // Set even when there was nothing to throw, so a shuriken gained during the same animation is
    // not released late.
    action_done = true;
}

void obj_player::animate()
{
    // Skipped while the hurt sprite shows, so blinking starts after it. Both timers tick only in
    // here, and step leaves animate out under the pause menu alone, so a pause does not use up the
    // protection.
    if (invulnerable && sprite->sprite_id != hurt_sprite_id) {
        if (blink_timer.finished || blink_timer.paused) {
            blink_on = !blink_on;
            blink_timer.restart_frames(blink_phase_frames);
        }
        if (invulnerability_timer.fired) {
            invulnerable = false;
            blink_on = false;
        }
        invulnerability_timer.tick();
        blink_timer.tick();
    }
    if (sprite->sprite_id == hurt_sprite_id) {
        if (!sprite->loop && sprite->animation_ended()) {
            change_sprite_keep_box(walk_sprite_id, true);
            // invulnerable has been true since the blow, but the two seconds are counted from the
            // end of the hurt animation.
            invulnerability_timer.restart_frames(2 * target_fps);
        }
        sprite->animate();
    } else if (attacking || throwing) {
        // A looping sprite would never get past this test and the hero would stay locked in the
        // attack, so the sword and throw sprites must not loop.
        if (!sprite->loop && sprite->animation_ended()) {
            change_sprite_keep_box(walk_sprite_id, true);
            attacking = false;
            throwing = false;
            action_done = false;
        }
        sprite->animate();
    } else {
        obj_character::animate();
    }
}

void obj_player::take_damage(unsigned amount, int dir)
{
    if (invulnerable) return;
    const auto health = static_cast<unsigned>(game_progress.health);
    // Compared before subtracting, because the unsigned difference would wrap: health 10 less 25
    // gives 0, health 60 less 25 gives 35.
    game_progress.health = health < amount ? 0 : static_cast<int>(health - amount);
    if (game_progress.health == 0) {
        change_sprite_keep_box(hurt_sprite_id, true);
        // The facing goes along as the custom int, from which obj_player_dead decides whether to
        // mirror its pose.
        instance_create(x, y, type_player_dead, facing);
        instance_destroy_if_alive(this);
        return;
    }
    if (obj_hud* hud = first_hud()) hud->health_blend = 0.0f;
    // The push adds to what is left of an earlier one; a dir outside the four hurts without
    // pushing.
    switch (dir) {
    case facing_up: knockback_y -= knockback_push; break;
    case facing_right: knockback_x += knockback_push; break;
    case facing_down: knockback_y += knockback_push; break;
    case facing_left: knockback_x -= knockback_push; break;
    default: break;
    }
    invulnerable = true;
    // Left set, these would make step go on calling swing or release_throw on the hurt sprite.
    attacking = false;
    throwing = false;
    // A blow after the swing or the release must not leave the next attack without its sound and shuriken.
    action_done = false;
    play_sound(snd_blow1);
    change_sprite_keep_box(hurt_sprite_id, true);
}

void obj_player::set_scripted(bool on)
{
    // set_velocity can turn the hero, so the facing is saved here and put back after it.
    const int kept_facing = facing;
    set_movement(0, 0);
    scripted = on;
    // step moves a scripted hero by his velocity, so he stands still until his script gives him
    // one.
    if (on) set_velocity(0, 0);
    else set_velocity(walk_speed, walk_speed);
    facing = kept_facing;
    if (!on) {
        // From the hero's own script the entry running now is the one handing it back: it stays,
        // so that its advance lands on the end and what is appended later runs in turn.
        const std::size_t kept = parser.index + (running_own_script_ ? 1u : 0u);
        // With five entries and index 2, a call from his own script keeps entries 0 to 2, a call
        // from outside only 0 and 1. Without the size test, resize could lengthen the list.
        if (kept < parser.actions.size()) parser.actions.resize(kept);
    }
}

obj_player_dead::obj_player_dead(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

std::int32_t hero_instance_id()
{
    const Object* player = instance_first(type_player);
    return player != nullptr ? player->instance_id : -1;
}

void obj_player_dead::on_create()
{
    if (destroyed) return;
    // An assignment, so a pause or scene bit that was still set is dropped and only this one
    // remains.
    set_freeze_flags(freeze_hero_dead);
    stop_music();
    play_sound(snd_game_over);
    hud_hide_now();
    fade_red = 255;
    mirrored = custom_int == facing_left;
    death_timer.restart_frames(4 * target_fps);
    set_camera_target(-1);
}

void obj_player_dead::step()
{
    death_timer.tick();
    if (death_timer.fired && !instance_exists(type_menu_game_over)) {
        // Once: a menu that goes away without a room change is opened again, the pose stays.
        if (!posed) {
            posed = true;
            play_music(mus_game_over);
            play_sound(snd_blow6);
            // The old cell size has to be read before set_sprite replaces it. For a cell going
            // from 16 by 24 to 24 by 16, x moves by 12 - 8 - 2 = 2 and y by 16 - 12 + 5 = 9.
            const int w0 = sprite->cell_width;
            const int h0 = sprite->cell_height;
            set_sprite(fallen_sprite_id);
            x += sprite->cell_width / 2 - w0 / 2 - 2;
            y += sprite->cell_height - h0 / 2 + 5;
        }
        instance_create(0, 0, type_menu_game_over, 0);
    }
    // From 255 the red is down to 5 after ten steps and 0 after the eleventh. The clamp matters
    // because draw casts to eight bits, where -20 would show as 236.
    if (fade_red != 0) fade_red = std::max(0, fade_red - 25);
}

void obj_player_dead::draw()
{
    // Fills the whole view, so it has to be drawn before the hero.
    draw_rectangle(view.x, view.y, clamp_to_int32(std::int64_t{view.x} + view.width),
                   clamp_to_int32(std::int64_t{view.y} + view.height), static_cast<std::uint8_t>(fade_red), 0, 0, 255);
    if (mirrored && death_timer.fired) sprite->draw_transformed(x, y, sprite->cell_width, 0, -1.0f, 1.0f, 0.0f);
    else sprite->draw(x, y, 0);
}

} // namespace qir_tuln::game
