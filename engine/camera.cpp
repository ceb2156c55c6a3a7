#include "engine/camera.h"

#include <climits>
#include <cmath>

#include "engine/fix16.h"
#include "engine/gfx/screen.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/sprite.h"

namespace qir_tuln {

namespace {

constexpr int default_max_step = 4;

} // namespace

int room_width = 0;
int room_height = 0;

int camera_target_id = -1;
bool camera_override = false;
int camera_override_x = -1;
int camera_override_y = -1;
bool camera_smooth = false;
int camera_offset_x = 0;
int camera_offset_y = 0;
std::uint16_t camera_margin_x = 0;
std::uint16_t camera_margin_y = 0;
int camera_max_step_x = default_max_step;
int camera_max_step_y = default_max_step;
CameraBounds camera_bounds;
bool camera_moved = false;

Timer screen_shake_timer;
int screen_shake_strength = 0;
std::int32_t screen_shake_angle = 0;
std::int32_t screen_shake_magnitude = 0;
std::int32_t screen_shake_offset_x = 0;
std::int32_t screen_shake_offset_y = 0;

namespace {

constexpr std::int32_t shake_decay = 58982; // 0.9

// Positions are worked out in 64 bits: targets, offsets and room sizes are arbitrary ints, and
// their sums must not wrap before the clamp brings them back.
using Coord = std::int64_t;

int to_int(Coord value)
{
    if (value < INT_MIN) return INT_MIN;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

// An angle in [0, 2 pi). The sine repeats every 2 pi, so the sines stay the same while the
// angle can no longer run past the 32-bit range on a long decay.
std::int32_t reduce_angle(Coord angle)
{
    Coord r = angle % fix16_two_pi;
    if (r < 0) r += fix16_two_pi;
    return static_cast<std::int32_t>(r);
}

// Full shake magnitude in Fix16. The strength is limited to what Fix16 holds; a negative one
// shakes as hard as its size, since the decay of a negative magnitude stops at -1 raw and never
// lets the offsets settle.
std::int32_t shake_full_magnitude(int strength)
{
    Coord pixels = strength < 0 ? -static_cast<Coord>(strength) : static_cast<Coord>(strength);
    if (pixels > 32767) pixels = 32767;
    return int_to_fix16(static_cast<std::int32_t>(pixels));
}

void set_shake_offsets()
{
    screen_shake_offset_x = fix16_mul(fix16_sin(screen_shake_angle), screen_shake_magnitude);
    screen_shake_offset_y = fix16_mul(fix16_sin(screen_shake_angle + fix16_pi_half), screen_shake_magnitude);
}

// A tenth of the distance, truncated toward zero, never more than max_step either way.
Coord smooth_step(Coord distance, int max_step)
{
    const float scaled = static_cast<float>(distance) * 0.1f;
    const Coord tenth = static_cast<Coord>(scaled); // |scaled| stays far below 2^62
    if (tenth == 0) return 0;
    const Coord size = tenth < 0 ? -tenth : tenth;
    const Coord step = size < max_step ? size : static_cast<Coord>(max_step);
    return tenth < 0 ? -step : step;
}

// Below the low limit gives the low limit, above the high limit the high limit. A room (or
// bounds) smaller than the view leaves no valid position: it always takes the high limit, so the
// view does not jump between the two limits from one frame to the next.
Coord clamp_axis(Coord position, Coord low, Coord high)
{
    if (high < low) return high;
    if (position < low) return low;
    if (position > high) return high;
    return position;
}

void clamp_view(Coord x, Coord y)
{
    Coord low_x = 0;
    Coord high_x = static_cast<Coord>(room_width) - view.width;
    Coord low_y = 0;
    Coord high_y = static_cast<Coord>(room_height) - view.height;
    if (camera_bounds.enabled) {
        low_x = camera_bounds.min_x;
        high_x = static_cast<Coord>(camera_bounds.max_x) - view.width;
        low_y = camera_bounds.min_y;
        high_y = static_cast<Coord>(camera_bounds.max_y) - view.height;
    }
    set_view_position(to_int(clamp_axis(x, low_x, high_x)), to_int(clamp_axis(y, low_y, high_y)));
}

int target_cell_width(const Object& obj)
{
    return obj.sprite != nullptr ? obj.sprite->cell_width : 0;
}

} // namespace

void camera_update()
{
    const int old_x = view.x;
    const int old_y = view.y;

    Coord tx = 0;
    Coord ty = 0;
    Coord w = 0;
    if (camera_target_id == -1) {
        if (!camera_override) return; // nothing to aim at: no shake, no clamp
        tx = camera_override_x;
        ty = camera_override_y;
    } else if (camera_override) {
        tx = camera_override_x;
        ty = camera_override_y;
    } else if (Object* obj = instance_find_by_id(camera_target_id)) {
        tx = obj->x;
        ty = obj->y;
        w = target_cell_width(*obj);
    } else {
        tx = view.x; // the followed object is gone
        ty = view.y;
    }

    if (!screen_shake_timer.finished && !screen_shake_timer.paused) {
        screen_shake_magnitude = shake_full_magnitude(screen_shake_strength);
        screen_shake_angle = random_int() % 360; // a raw value: almost no angle at all
        set_shake_offsets();
        screen_shake_timer.tick();
    }
    if (screen_shake_offset_x != 0 || screen_shake_offset_y != 0) {
        screen_shake_magnitude = fix16_mul(screen_shake_magnitude, shake_decay);
        const Coord turn = static_cast<Coord>(random_int() % 60) * fix16_one + 150 * static_cast<Coord>(fix16_one);
        screen_shake_angle = reduce_angle(static_cast<Coord>(reduce_angle(screen_shake_angle)) + turn);
        set_shake_offsets();
        tx += screen_shake_offset_x >> 16;
        ty += screen_shake_offset_y >> 16;
    }

    Coord x = view.x;
    Coord y = view.y;
    if (camera_smooth) {
        x += smooth_step(tx + w + camera_offset_x - view.width / 2 - x, camera_max_step_x);
        y += smooth_step(ty + camera_offset_y - view.height / 2 - y, camera_max_step_y);
    } else {
        const Coord px = tx + w;
        if (px - x > static_cast<Coord>(view.width) - camera_margin_x) {
            x = px + camera_margin_x - view.width;
        } else if (px - x < camera_margin_x) {
            x = px - camera_margin_x;
        }
        if (ty - y > static_cast<Coord>(view.height) - camera_margin_y) {
            y = ty + camera_margin_y - view.height;
        } else if (ty - y < camera_margin_y) {
            y = ty - camera_margin_y;
        }
    }

    clamp_view(x, y);
    camera_moved = view.x != old_x || view.y != old_y;
}

void camera_center()
{
    Coord x = view.x;
    Coord y = view.y;
    if (camera_target_id != -1) {
        if (const Object* obj = instance_find_by_id(camera_target_id)) {
            x = static_cast<Coord>(obj->x) + target_cell_width(*obj) + camera_offset_x - view.width / 2;
            y = static_cast<Coord>(obj->y) + camera_offset_y - view.height / 2;
        }
    }
    clamp_view(x, y);
}

void camera_snap()
{
    if (camera_smooth) {
        camera_center();
    } else {
        camera_update();
    }
}

void screen_shake_start(int strength, int duration_ms)
{
    screen_shake_strength = strength;
    screen_shake_timer.restart();
    screen_shake_timer.set_ms(duration_ms);
}

void set_room_size(int width, int height)
{
    room_width = width;
    room_height = height;
}

void set_camera_target(int instance_id)
{
    camera_target_id = instance_id;
}

void set_camera_smooth(bool on)
{
    camera_smooth = on;
}

void set_camera_override(bool on)
{
    camera_override = on;
}

void set_camera_fixed_point(int x, int y)
{
    camera_override = true;
    camera_override_x = x;
    camera_override_y = y;
}

void set_camera_max_step(int x, int y)
{
    camera_max_step_x = x;
    camera_max_step_y = y;
}

void set_camera_offset(int x, int y)
{
    camera_offset_x = x;
    camera_offset_y = y;
}

void set_camera_bounds_enabled(bool on)
{
    camera_bounds.enabled = on;
}

void reset_camera_for_room()
{
    camera_smooth = false;
    set_view_position(0, 0);
    camera_offset_x = 0;
    camera_offset_y = 0;
    camera_margin_x = 0;
    camera_margin_y = 0;
    camera_target_id = -1;
    screen_shake_angle = 0;
    screen_shake_magnitude = 0;
    screen_shake_offset_x = 0;
    screen_shake_offset_y = 0;
    screen_shake_strength = 0;
    screen_shake_timer.paused = false;
    screen_shake_timer.finished = true;
    screen_shake_timer.fired = false;
    camera_bounds = CameraBounds{};
    camera_override = false;
    camera_override_x = -1;
    camera_override_y = -1;
}

void reset_camera_state()
{
    reset_camera_for_room();
    screen_shake_timer = Timer{};
    set_camera_max_step(default_max_step, default_max_step);
    camera_moved = false;
    set_room_size(0, 0);
}

} // namespace qir_tuln
