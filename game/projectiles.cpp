#include "game/projectiles.h"

#include <cstddef>
#include <vector>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/gfx/draw.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "game/enemy.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/tables.h"
#include "game/ui/popup_pickup.h"

namespace qir_tuln::game {

std::uint64_t last_pickup_sound_ticks = 0;

void reset_projectile_state()
{
    last_pickup_sound_ticks = 0;
}

namespace {

constexpr int flight_speed = 4; // pixels per frame
constexpr int blink_phase_frames = 10;
constexpr int draw_offset_y = -8; // drawn above the box they fly with
constexpr std::uint64_t pickup_sound_gap_ms = 100;
constexpr int pickup_popup_dx = -8;
constexpr int pickup_popup_dy = -24;
constexpr int shuriken_rest_seconds = 3; // steady, then blinking until the lifetime ends
constexpr int shuriken_lifetime_seconds = 5;
constexpr unsigned bone_damage = 7;
constexpr int bone_spin_step_ms = 50;
constexpr int bone_first_blink_ms = 50; // a stuck bone blinks almost at once
constexpr int bone_sideways_sprite_id = 65;
constexpr int plain_characters_group = 5;

void move4(Object& obj, int dir)
{
    switch (dir) {
    case 0: obj.y -= flight_speed; break;
    case 1: obj.x += flight_speed; break;
    case 2: obj.y += flight_speed; break;
    case 3: obj.x -= flight_speed; break;
    default: break;
    }
}

// In a wall and clear of the hero. Shapes of layer 2 are flown over by every projectile, those of
// layer 3 by one flying down (the lower edges of walls seen from the front).
bool is_stuck(const Object& obj, int dir)
{
    if (instance_place(obj, type_player, 0, 0) != nullptr) return false;
    if (check_collision_layer(obj, 0, 0, 0) == -1) return false;
    if (check_collision_layer(obj, 2, 0, 0) != -1) return false;
    return dir != 2 || check_collision_layer(obj, 3, 0, 0) == -1;
}

// One step of a stuck projectile: steady until the blink timer first runs out, then 10-frame
// blink phases. True when the lifetime is over and the projectile should go.
bool landed_step(Timer& blink_timer, Timer& lifetime_timer, bool& blink_on)
{
    if (blink_timer.finished || blink_timer.paused) {
        blink_on = !blink_on;
        blink_timer.restart_frames(blink_phase_frames);
    }
    if (lifetime_timer.fired) return true;
    blink_timer.tick();
    lifetime_timer.tick();
    return false;
}

// The first hittable object whose box strictly overlaps the projectile's takes the blow, and the
// projectile is spent. True when it hit.
bool hit_hittable(Object& projectile, int dir)
{
    std::vector<Object*> hittable;
    instance_collect_hittable(hittable);
    const Sprite& s = *projectile.sprite;
    const int left = projectile.x + s.bbox_left;
    const int top = projectile.y + s.bbox_top;
    const int right = projectile.x + s.bbox_right;
    const int bottom = projectile.y + s.bbox_bottom;
    for (Object* other : hittable) {
        if (!object_overlaps_rect(*other, top, right, bottom, left)) continue;
        if (auto* enemy = dynamic_cast<obj_enemy*>(other)) enemy->hit_projectile(dir);
        instance_destroy(&projectile);
        return true;
    }
    return false;
}

// What ends a flight after the move, in order: a plain character in the way (silently), or the
// room left with nothing of it in view. Otherwise the depth follows a vertical move. True when
// the projectile is gone.
bool flight_ended(Object& obj, int y_before)
{
    if (instance_place_group(obj, plain_characters_group) != nullptr) {
        instance_destroy(&obj);
        return true;
    }
    const bool outside = obj.y > room_height + 8 || obj.y < 0 || obj.x > room_width || obj.x < 0;
    if (outside && !object_in_view(obj)) {
        instance_destroy(&obj);
        return true;
    }
    if (obj.y != y_before) {
        obj.depth = -(obj.y + obj.sprite->bbox_bottom);
        draw_list_mark_dirty();
    }
    return false;
}

// Over the hero: the label over the hero's box.
void show_pickup_label(const Object& hero)
{
    instance_create(hero.x + hero.sprite->bbox_left + pickup_popup_dx, hero.y + hero.sprite->bbox_top + pickup_popup_dy,
                    type_popup_shuriken, 1);
}

// One sound and one label for shuriken picked up in quick succession; the label counts them.
void pick_up(obj_shuriken& shuriken, const Object& hero)
{
    const std::uint64_t now = ticks_ms();
    if (now - last_pickup_sound_ticks > pickup_sound_gap_ms) {
        play_sound(snd_item);
        last_pickup_sound_ticks = now;
        show_pickup_label(hero);
    } else if (instance_exists(type_popup_shuriken)) {
        Object* last = instance_find(type_popup_shuriken, instance_count(type_popup_shuriken) - 1);
        if (auto* popup = dynamic_cast<obj_popup_pickup_shuriken*>(last)) popup->set_amount(popup->custom_int + 1);
    } else {
        show_pickup_label(hero);
    }
    add_shuriken(1);
    instance_destroy_if_alive(&shuriken);
}

int frame_count(const Sprite& s)
{
    return s.frame_list_mode() ? static_cast<int>(s.frames.size()) : s.last_frame - s.first_frame + 1;
}

} // namespace

obj_shuriken::obj_shuriken(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_shuriken::on_create()
{
    landed = false;
    blink_on = false;
    direction = custom_int;
    depth = -(y + sprite->bbox_bottom);
    draw_list_mark_dirty();
    // A random start frame, so that shuriken in flight do not spin in step.
    sprite->set_frame(random_int() % 2);
}

void obj_shuriken::step()
{
    if (freeze_flags != 0) return;
    if (landed) {
        if (Object* hero = instance_place(*this, type_player, 0, 0)) {
            pick_up(*this, *hero);
            return;
        }
        if (landed_step(blink_timer, lifetime_timer, blink_on)) instance_destroy(this);
        return;
    }
    const int y_before = y;
    move4(*this, direction);
    if (hit_hittable(*this, direction)) return;
    if (is_stuck(*this, direction)) {
        landed = true;
        play_sound(snd_tick);
        blink_timer.restart_frames(shuriken_rest_seconds * target_fps);
        lifetime_timer.restart_frames(shuriken_lifetime_seconds * target_fps);
        // Back out of the wall, so the stuck shuriken shows at its edge.
        switch (direction) {
        case 0: y += 2; break;
        case 1: x -= 2; break;
        case 2: y -= 4; break;
        case 3: x += 2; break;
        default: break;
        }
    }
    if (flight_ended(*this, y_before)) return;
    sprite->animate();
}

void obj_shuriken::draw()
{
    const ScopedSpriteAlpha tint(blink_on ? blink_alpha : 255);
    sprite->draw(x, y, draw_offset_y);
}

obj_flying_bone::obj_flying_bone(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_flying_bone::on_create()
{
    landed = false;
    blink_on = false;
    reflected = false;
    spin_angle = 0;
    spin_origin_x = 0;
    spin_origin_y = 0;
    mirrored = direction == 1;
    spin_timer.restart_ms(bone_spin_step_ms);
    draw_list_mark_dirty();
    depth = -(y + sprite->bbox_bottom);
}

void obj_flying_bone::step()
{
    if (freeze_flags != 0) return;
    if (landed) {
        if (landed_step(blink_timer, lifetime_timer, blink_on)) instance_destroy(this);
        return;
    }
    const int y_before = y;
    move4(*this, direction);
    if (hit_hittable(*this, direction)) return;
    if (Object* hero = instance_place(*this, type_player, 0, 0)) {
        if (auto* player = dynamic_cast<obj_player*>(hero)) player->take_damage(bone_damage, direction);
        instance_destroy(this);
        return;
    }
    // Matches a stuck shuriken as well as a flying one: both go.
    if (Object* shuriken = instance_place(*this, type_shuriken, 0, 0)) {
        play_sound(snd_tick);
        instance_destroy(this);
        instance_destroy(shuriken);
        return;
    }
    if (is_stuck(*this, direction)) {
        landed = true;
        play_sound(snd_tick);
        blink_timer.restart_ms(bone_first_blink_ms);
        lifetime_timer.restart_frames(target_fps);
    }
    if (flight_ended(*this, y_before)) return;
    if (sprite->sprite_id == bone_sideways_sprite_id && spin_timer.fired) spin();
    spin_timer.tick();
    sprite->animate();
}

void obj_flying_bone::spin()
{
    // Thrown to the right, the frames take each other's part.
    const int turn_frame = mirrored ? 0 : 1;
    const int shown = (sprite->frame_position >> 16) - sprite->first_frame;
    int next = mirrored ? 0 : 1;
    if (shown == turn_frame) {
        spin_angle = (spin_angle + 90) % 360;
        next = mirrored ? 1 : 0;
    }
    if (next < frame_count(*sprite)) sprite->set_frame(next);
    // The cell turns about its top-left corner: move it back over the box.
    switch (spin_angle) {
    case 90:
        spin_origin_x = sprite->cell_height;
        spin_origin_y = 0;
        break;
    case 180:
        spin_origin_x = sprite->cell_width;
        spin_origin_y = sprite->cell_height;
        break;
    case 270:
        spin_origin_x = 0;
        spin_origin_y = sprite->cell_width;
        break;
    default:
        spin_origin_x = 0;
        spin_origin_y = 0;
        break;
    }
    spin_timer.restart_ms(bone_spin_step_ms);
}

void obj_flying_bone::draw()
{
    const ScopedSpriteAlpha tint(blink_on ? blink_alpha : 255);
    sprite->draw_transformed(x, y + draw_offset_y, spin_origin_x, spin_origin_y, 1.0f, 1.0f,
                             static_cast<float>(spin_angle));
}

} // namespace qir_tuln::game
