#include "game/doors.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <GL/glew.h>

#include "engine/audio.h"
#include "engine/database.h"
#include "engine/gfx/background.h"
#include "engine/gfx/transition.h"
#include "engine/int_range.h"
#include "engine/room.h"
#include "engine/sprite.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/tables.h"

namespace qir_tuln::game {

namespace {

constexpr int group_door_openers = 2;
constexpr std::uint32_t background_castle_tiles = 3;
constexpr std::uint32_t background_tower_tiles = 4;
constexpr int sprite_door_plain = 12;
constexpr int sprite_door_castle = 56;
constexpr int sprite_door_tower = 57;
constexpr std::uint8_t see_through_alpha = 128;
constexpr int pad_size = 16; // the box a teleport looks for its shape in
constexpr int teleport_layer = 1;

// Parks a wall beyond every test. The queries sum in 64 bits, so the edge of the range is safe.
constexpr std::int32_t shape_out_of_reach = INT32_MIN;

bool room_has_background(std::uint32_t background_id)
{
    return std::any_of(background_list.begin(), background_list.end(),
                       [background_id](const Background* bg) { return bg->background_id == background_id; });
}

// A blank sprite or one without speed never gets anywhere: the door waits on it.
bool sprite_stopped(const Sprite& s)
{
    return !s.frame_list_mode() && s.speed == 0;
}

// The tilesets say what kind of place the room is.
int door_sprite_for_room()
{
    if (room_has_background(background_castle_tiles)) return sprite_door_castle;
    if (room_has_background(background_tower_tiles)) return sprite_door_tower;
    return sprite_door_plain;
}

} // namespace

// Door.

obj_door::obj_door(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, door_sprite_for_room())
{}

void obj_door::on_create()
{
    moving = false;
    open = false;
    locked = false;
    // A pixel inside the door's box on every side: whoever is pressed against the wall still
    // stands in front of the door.
    const Sprite& s = *sprite;
    closed_wall_x_ = clamp_to_int32(std::int64_t{x} + s.bbox_left + 1);
    shape = first_collision_layer().add_shape(closed_wall_x_, clamp_to_int32(std::int64_t{y} + s.bbox_top + 1),
                                              clamp_to_int16(std::int64_t{s.bbox_right} - s.bbox_left - 2),
                                              clamp_to_int16(std::int64_t{s.bbox_bottom} - s.bbox_top - 2),
                                              shape_rectangle);
}

void obj_door::step()
{
    if (!moving) {
        if (locked) return;
        const bool someone = instance_place_group(*this, group_door_openers) != nullptr;
        if (someone == open) return; // open with someone in front, or closed with nobody
        if (!open) play_sound(snd_open2);
        moving = true;
    }
    // A closing door finishes closing even when someone steps in front again.
    if (!open) {
        sprite->animate();
        if (sprite_stopped(*sprite) || !sprite->animation_ended()) return;
        open = true;
        moving = false;
        shape->x = shape_out_of_reach;
        return;
    }
    sprite->animate_backward();
    if (sprite_stopped(*sprite) || !sprite->animation_ended_backward()) return;
    play_sound(snd_close1);
    open = false;
    moving = false;
    shape->x = closed_wall_x_;
}

void obj_door::draw()
{
    if (open && !moving) return;
    if (custom_int == 0) {
        sprite->draw(x, y, 0);
        return;
    }
    glColor4ub(255, 255, 255, see_through_alpha);
    sprite->draw(x, y, 0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void obj_door::on_destroy()
{
    // After a room change the layers are new and no longer hold it.
    if (shape != nullptr && !collision_layers.empty()) collision_layers.front().remove_shape(shape);
    shape = nullptr;
}

// Teleport.

obj_teleport::obj_teleport(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_teleport::draw()
{
    sprite->draw(x, y, 0);
}

void obj_teleport::on_create()
{
    shape = nullptr;
    const std::int32_t found =
        collision_layer_query_box(teleport_layer, y, std::int64_t{x} + pad_size, std::int64_t{y} + pad_size, x, 0);
    if (found != -1) shape = get_collision_layer(teleport_layer).get_shape_encoded(found);
    if (shape == nullptr) {
        instance_destroy_if_alive(this);
        return;
    }
    just_created = true;
    hero_on_pad = false;
}

void obj_teleport::step()
{
    for (const Object* hero : instances_of_type(type_player)) {
        if (!object_meets_shape(*hero, *shape)) continue;
        // A hero who arrives standing on the pad has to step off it first.
        if (just_created) hero_on_pad = true;
        else if (!hero_on_pad) send_hero();
        just_created = false;
        return;
    }
    hero_on_pad = false;
    just_created = false;
}

void obj_teleport::send_hero()
{
    const int facing = extra_data.size() == 1 ? extra_data[0] : pending_spawn.facing;
    // A change that fails leaves him on the pad: it fires once, not after every transition.
    if (go_to_location(custom_int, facing)) hero_on_pad = true;
}

bool go_to_location(std::int32_t location, int facing, TransitionCallback fade, bool place_hero)
{
    const LocationRecord* to = get_location(location);
    if (to == nullptr) return false;
    if (place_hero) set_pending_spawn(facing, to->x, to->y);
    change_room(to->room_path, fade);
    return true;
}

// Checkpoint.

void obj_checkpoint::on_create()
{
    game_progress.completion_percent = std::max(game_progress.completion_percent, custom_int);
    store_checkpoint_progress();
    if (const Object* hero = instance_first(type_player)) set_checkpoint_respawn(current_room_path, hero->x, hero->y);
    instance_destroy_if_alive(this);
}

} // namespace qir_tuln::game
