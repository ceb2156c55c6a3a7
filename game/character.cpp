#include "game/character.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/camera.h"
#include "engine/fix16.h"
#include "engine/int_range.h"
#include "game/script/action_stack.h"

namespace qir_tuln::game {

namespace {

// How far one move may step back toward its start, pixel by pixel. A move is a few pixels and a
// 4-pixel push; only a position set behind the character's back (x no longer fixed_x's pixel)
// could ask for more, and that must not cost a query per pixel across the room.
constexpr int max_step_back_pixels = 256;

// The custom int that gives a plain character the patrol round the five points.
constexpr int patrol_custom_int = 60;
constexpr std::int32_t patrol_speed = 0xC000; // 0.75 pixels per frame
struct PatrolPoint {
    int x;
    int y;
};
constexpr PatrolPoint patrol_points[] = {{248, 192}, {424, 192}, {424, 86}, {324, 97}, {248, 120}};

// Fix16 sums wrap like the raw bits they are, without the undefined signed overflow.
std::int32_t fix16_add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Nearer the viewer the lower its feet stand.
int depth_at(int y, const Sprite& sprite)
{
    return clamp_to_int32(-(std::int64_t{y} + sprite.bbox_bottom));
}

} // namespace

int reduce_facing(int facing)
{
    return facing & 3; // the remainder of a division by 4, also for negative facings
}

obj_character* find_character(std::int32_t instance_id)
{
    return dynamic_cast<obj_character*>(instance_find_by_id(instance_id));
}

obj_character::obj_character(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

obj_character::~obj_character()
{
    // The base deletes sprite, which must never be one of the embedded rows.
    if (sprite_is_row()) sprite = nullptr;
}

bool obj_character::sprite_is_row() const
{
    return std::any_of(row_sprites.begin(), row_sprites.end(), [this](const Sprite& s) { return &s == sprite; });
}

void obj_character::draw()
{
    sprite->draw(x, y, draw_offset_y);
}

void obj_character::on_create()
{
    created = true;
    fixed_x = int_to_fix16(x);
    fixed_y = int_to_fix16(y);
    depth = depth_at(y, *sprite);
    draw_list_mark_dirty();

    if (directional) {
        directional = false; // so that set_sprite frees the heap sprite the factory gave
        if (sprite->sprite_id != 0) {
            set_sprite(sprite->sprite_id, true);
            animate();
        }
    }

    if (sprite->sprite_id != 0) {
        const Sprite& s = *sprite;
        shape = first_collision_layer().add_shape(
            clamp_to_int32(std::int64_t{x} + s.bbox_left), clamp_to_int32(std::int64_t{y} + s.bbox_top),
            clamp_to_int16(std::int64_t{s.bbox_right} - s.bbox_left),
            clamp_to_int16(std::int64_t{s.bbox_bottom} - s.bbox_top), shape_rectangle);
    }

    if (custom_int == patrol_custom_int) {
        for (const PatrolPoint& p : patrol_points)
            parser.add_action(walk_entry(instance_id, p.x, p.y, patrol_speed, patrol_speed));
        parser.loop = true;
    }
}

void obj_character::step()
{
    if (!created) return;
    parser.run();
    set_movement(velocity_x, velocity_y);
    move();
    animate();
}

void obj_character::on_destroy()
{
    remove_wall();
}

void obj_character::remove_wall()
{
    // After a room change the layers are new and no longer hold it; their clear keeps it alive.
    if (shape != nullptr && !collision_layers.empty()) collision_layers.front().remove_shape(shape);
    shape = nullptr;
}

void obj_character::snap_to(const Object& thing)
{
    set_x(thing.x);
    set_y(thing.y);
    sprite->set_bbox_left(thing.sprite->bbox_left);
    sprite->set_bbox_top(thing.sprite->bbox_top);
    sprite->set_bbox_right(thing.sprite->bbox_right);
    sprite->set_bbox_bottom(thing.sprite->bbox_bottom);
}

void obj_character::set_x(int value)
{
    x = value;
    fixed_x = int_to_fix16(value);
}

void obj_character::set_y(int value)
{
    y = value;
    fixed_y = int_to_fix16(value);
    depth = depth_at(value, *sprite);
    draw_list_mark_dirty();
}

void obj_character::move()
{
    const int ox = x;
    const int oy = y;
    const std::int32_t ofx = fixed_x;
    const std::int32_t ofy = fixed_y;
    last_dy = fix16_add(movement_y, knockback_y);
    last_dx = fix16_add(movement_x, knockback_x);
    if (shape != nullptr) shape->x = INT_MIN; // out of its own way

    fixed_x = fix16_add(ofx, last_dx);
    x = fix16_to_int(fixed_x);
    if (no_clip || collision_layers.empty()) {
        fixed_y = fix16_add(ofy, last_dy);
        y = fix16_to_int(fixed_y);
    } else {
        const auto blocked = [this] { return check_collision_layer(*this, 0, 0, 0) != -1; };
        // Back toward the start, never past it: a character already in a wall stays where it is.
        for (int steps = 0; x != ox && blocked(); ++steps) {
            x = steps < max_step_back_pixels ? x + (x < ox ? 1 : -1) : ox;
            fixed_x = int_to_fix16(x);
        }
        fixed_y = fix16_add(ofy, last_dy);
        y = fix16_to_int(fixed_y);
        for (int steps = 0; y != oy && blocked(); ++steps) {
            y = steps < max_step_back_pixels ? y + (y < oy ? 1 : -1) : oy;
            fixed_y = int_to_fix16(y);
        }
    }

    const bool x_changed = fixed_x != ofx;
    const bool y_changed = fixed_y != ofy;
    moved = x_changed || y_changed;
    if (y != oy) {
        depth = depth_at(y, *sprite);
        draw_list_mark_dirty();
    }
    // Sliding along a wall turns the character to the axis it really moves on.
    if (!fixed_facing) {
        if (!x_changed && y_changed && (facing == facing_right || facing == facing_left))
            facing = last_dy > 0 ? facing_down : facing_up;
        else if (x_changed && !y_changed && (facing == facing_up || facing == facing_down))
            facing = last_dx <= 0 ? facing_left : facing_right;
    }
    if (shape != nullptr) {
        shape->x = clamp_to_int32(std::int64_t{x} + sprite->bbox_left);
        shape->y = clamp_to_int32(std::int64_t{y} + sprite->bbox_top);
    }
}

void obj_character::animate()
{
    // Before on_create the rows are blank and the factory's heap sprite still shows.
    if (!created) return;
    if (!directional || !sprite_is_row()) {
        sprite->animate();
        return;
    }
    facing = reduce_facing(facing); // a facing set from outside must not index past the rows
    if (!fixed_facing && facing != sprite->row) sprite = &row_sprites[static_cast<std::size_t>(facing)];
    if (keep_animating || (moved && (movement_x != 0 || movement_y != 0))) sprite->animate();
    else sprite->set_frame_position(standing_frame_position);
}

void obj_character::stop()
{
    if (!directional) return;
    sprite->set_frame(1);
    set_movement(0, 0);
}

void obj_character::interact(int) {}

void obj_character::set_velocity(std::int32_t vx, std::int32_t vy)
{
    velocity_x = vx;
    velocity_y = vy;
    if (directional) {
        const std::int64_t fastest = std::max(std::abs(std::int64_t{vx}), std::abs(std::int64_t{vy}));
        const auto animation_speed = static_cast<std::int32_t>(fastest >> 4);
        if (animation_speed != 0 || !keep_animating)
            for (Sprite& row : row_sprites) row.set_speed(animation_speed);
    }
    if (fixed_facing) return;
    if (vx < 0) facing = facing_left;
    else if (vx > 0) facing = facing_right;
    else if (vy < 0) facing = facing_up;
    else if (vy > 0) facing = facing_down;
}

void obj_character::set_movement(std::int32_t mx, std::int32_t my)
{
    movement_x = mx;
    movement_y = my;
}

bool obj_character::set_sprite(int sprite_id)
{
    if (!sprite_is_row()) return Object::set_sprite(sprite_id);
    if (sprite->sprite_id == sprite_id) return false;
    set_sprite(sprite_id, true);
    return true;
}

void obj_character::set_sprite(int sprite_id, bool directional_)
{
    // Ownership follows where the sprite lives, not the flag: before on_create a directional
    // character still holds the factory's heap sprite.
    if (!sprite_is_row()) delete sprite;
    sprite = nullptr;
    if (directional_) {
        for (std::size_t r = 0; r < row_sprites.size(); ++r) {
            row_sprites[r] = Sprite(sprite_id);
            if (r > 0) row_sprites[r].set_row(static_cast<int>(r)); // the first keeps its record's row
        }
        sprite = &row_sprites[static_cast<std::size_t>(reduce_facing(facing))];
    } else {
        sprite = new Sprite(sprite_id);
    }
    directional = directional_;
}

void obj_character::change_sprite_keep_box(int sprite_id, bool directional_)
{
    const std::int32_t old_left = sprite->bbox_left;
    const std::int32_t old_top = sprite->bbox_top;
    const std::int32_t old_width = sprite->cell_width;
    const int old_x = x;
    const int old_y = y;
    set_sprite(sprite_id, directional_);
    fixed_x = fix16_add(fixed_x, int_to_fix16(static_cast<std::int32_t>(std::int64_t{old_left} - sprite->bbox_left)));
    fixed_y = fix16_add(fixed_y, int_to_fix16(static_cast<std::int32_t>(std::int64_t{old_top} - sprite->bbox_top)));
    x = fix16_to_int(fixed_x);
    y = fix16_to_int(fixed_y);
    // The camera aims at the target's cell plus the offset: the view must not jump.
    if (camera_target_id == instance_id)
        set_camera_offset(clamp_to_int32(std::int64_t{camera_offset_x} + old_width - sprite->cell_width + old_x - x),
                          clamp_to_int32(std::int64_t{camera_offset_y} + old_y - y));
}

void obj_character::decay_knockback()
{
    constexpr std::int64_t push_at_rest = 60;
    for (std::int32_t* push : {&knockback_x, &knockback_y}) {
        if (*push != 0) *push = fix16_half(*push);
        if (std::abs(std::int64_t{*push}) < push_at_rest) *push = 0;
    }
}

} // namespace qir_tuln::game
