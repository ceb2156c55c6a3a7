/*
 * Turns finger positions into a stick and fades the touch buttons, arrows and pad in and out.
 * Fingers come through touch_finger_source, touch_finger_room_point maps them into room pixels,
 * the pad's follow holds on to one of them and stores its offset, and touch_pad_axes scales that
 * offset to raw axis values. The size setting is read when an object is constructed, so a later
 * change reaches only objects made afterwards. The pad's on_create must run before its first
 * follow, since it derives the centre and the radius.
 */
#include "game/ui/touch.h"

#include <SDL_touch.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "engine/gfx/display.h"
#include "engine/gfx/screen.h"
#include "game/factory.h"

namespace qir_tuln::game {

bool touch_controls_enabled = true;
int touch_button_size = -1;
// The setter turns null into touch_fingers, which lets the pad call this without a test.
TouchFingerSource touch_finger_source = &touch_fingers;

namespace {

constexpr int size_auto = -1;
constexpr std::array<int, 4> bucket_heights = {720, 1080, 1440, 2160}; // the lowest of buckets 1x to 4x

// Applied once per step: 128 / 8 = 16 steps from invisible to fully shown. The shown value is a
// multiple of the step, so the fade lands on it exactly.
constexpr std::uint8_t alpha_step = 8;
constexpr std::uint8_t alpha_shown = 128;
constexpr double stick_full = 32767.0;

// Indexed by kind, then bucket - 1; kinds 2 to 5 are one arrow turned four ways.
constexpr int element_kind_count = 7;
constexpr std::array<std::array<int, 4>, element_kind_count> element_sprites = {{
    {90, 96, 102, 108},
    {91, 97, 103, 109},
    {89, 95, 101, 107},
    {89, 95, 101, 107},
    {89, 95, 101, 107},
    {89, 95, 101, 107},
    {92, 98, 104, 110},
}};
constexpr std::array<int, element_kind_count> element_rotations = {0, 0, 270, 90, 180, 0, 0};

// Base and knob by bucket - 1: the small pair serves 2x too.
constexpr std::array<int, 4> pad_base_sprites = {93, 93, 105, 111};
constexpr std::array<int, 4> pad_knob_sprites = {94, 94, 106, 112};

std::size_t bucket_index()
{
    // Buckets count from 1 to 4, so this stays within 0 to 3, the columns of the sprite tables.
    return static_cast<std::size_t>(touch_size_bucket() - 1);
}

int element_sprite(int kind)
{
    // An unknown kind gets sprite 0 instead of reading past the table; the constructor leaves its
    // rotation at 0 as well.
    if (kind < 0 || kind >= element_kind_count) return 0;
    return element_sprites[static_cast<std::size_t>(kind)][bucket_index()];
}

// The distance along one axis from the centre to the pixel [pixel, pixel + 1]; 0 inside it.
std::int64_t axis_gap(int centre, int pixel)
{
    // For pixel 10, a centre of 8 gives 2, centres of 10 and 11 give 0, and 12 gives 12 - 10 - 1 =
    // 1. The 64-bit difference cannot overflow for points far apart.
    if (centre < pixel) return std::int64_t{pixel} - centre;
    if (centre > pixel + 1) return std::int64_t{centre} - pixel - 1;
    return 0;
}

// One axis from window pixels into the logical screen, the inverse of how the picture is placed.
int window_to_screen(int window_pos, int offset)
{
    // A zoom other than 0 wins over the integer scale, and a scale below 1 counts as 1, so the
    // division never meets a zero.
    const double factor = zoom != 0.0f ? static_cast<double>(zoom) : (integer_scale < 1 ? 1.0 : integer_scale);
    // Floor, because a cast alone rounds toward zero: with an offset of 240 and a factor of 3,
    // window pixel 239 has to give -1, not share 0 with pixel 240.
    return static_cast<int>(std::floor((window_pos - offset) / factor));
}

} // namespace

void set_touch_controls_enabled(bool enabled)
{
    touch_controls_enabled = enabled;
}

void set_touch_button_size(int size)
{
    touch_button_size = size;
}

void reset_touch_settings()
{
    touch_controls_enabled = true;
    touch_button_size = size_auto;
}

int touch_size_bucket()
{
    // On auto, a height of 1200 reaches 1080 but not 1440 and gives bucket 2. A fixed size must
    // equal an entry: 1440 gives 3, while 1200 falls back to 1. The loop starts at index 1 because
    // bucket 1 is the fallback in both modes.
    const int measure = touch_button_size == size_auto ? window_height : touch_button_size;
    int bucket = 1;
    for (std::size_t i = 1; i < bucket_heights.size(); ++i) {
        const bool reached =
            touch_button_size == size_auto ? measure >= bucket_heights[i] : measure == bucket_heights[i];
        if (reached) bucket = static_cast<int>(i) + 1;
    }
    return bucket;
}

std::vector<TouchFinger> touch_fingers()
{
    std::vector<TouchFinger> fingers;
    const int devices = SDL_GetNumTouchDevices();
    for (int d = 0; d < devices; ++d) {
        const SDL_TouchID device = SDL_GetTouchDevice(d);
        const int count = SDL_GetNumTouchFingers(device);
        for (int i = 0; i < count; ++i) {
            if (const SDL_Finger* finger = SDL_GetTouchFinger(device, i))
                fingers.push_back({device, i, finger->x, finger->y});
        }
    }
    return fingers;
}

void set_touch_finger_source(TouchFingerSource source)
{
    touch_finger_source = source != nullptr ? source : &touch_fingers;
}

void touch_finger_room_point(const TouchFinger& finger, int& room_x, int& room_y)
{
    // With x = 0.5 in a window 1920 wide this is pixel 960; an offset of 240 and a factor of 3
    // make it (960 - 240) / 3 = 240 on the screen, before view.x is added.
    const auto window_x = static_cast<int>(static_cast<float>(window_width) * finger.x);
    const auto window_y = static_cast<int>(static_cast<float>(window_height) * finger.y);
    room_x = window_to_screen(window_x, viewport_offset.x) + view.x;
    room_y = window_to_screen(window_y, viewport_offset.y) + view.y;
}

obj_mobile_touch_element::obj_mobile_touch_element(int x_, int y_, int type_id_, int custom_int_,
                                                   std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, element_sprite(custom_int_))
{
    if (custom_int_ >= 0 && custom_int_ < element_kind_count)
        rotation = element_rotations[static_cast<std::size_t>(custom_int_)];
    // Turned about its corner, the picture is shifted back into its box.
    switch (rotation) {
    // A quarter turn swaps the sides, so 90 degrees shifts by the cell's height and 270 by its
    // width.
    case 90: draw_offset_x = sprite->cell_height; break;
    case 180:
        draw_offset_x = sprite->cell_width;
        draw_offset_y = sprite->cell_height;
        break;
    case 270: draw_offset_y = sprite->cell_width; break;
    default: break;
    }
}

void obj_mobile_touch_element::on_create()
{
    alpha = 0;
    fading_out = false;
}

void obj_mobile_touch_element::step()
{
    if (fading_out) {
        // Reaches 0 first and is destroyed on the step after: from 128, that is 16 steps of fading
        // and removal on the 17th.
        if (alpha >= alpha_step) alpha = static_cast<std::uint8_t>(alpha - alpha_step);
        else if (!destroyed) instance_destroy(this);
    } else if (alpha < alpha_shown) {
        alpha = static_cast<std::uint8_t>(alpha + alpha_step);
    }
}

obj_touch_circle_pad::obj_touch_circle_pad(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, pad_base_sprites[bucket_index()]),
      knob_sprite(std::make_unique<Sprite>(pad_knob_sprites[bucket_index()]))
{}

void obj_touch_circle_pad::on_create()
{
    tracking = false;
    touch_x = 0;
    touch_y = 0;
    offset_x = 0;
    offset_y = 0;
    alpha = 0;
    fading_out = false;
    // Rounded down, so a sprite 65 wide gives 32. The centre is taken once here; a pad moved
    // afterwards would still measure from the old one.
    radius = sprite->cell_width / 2;
    radius_squared = radius * radius;
    centre_x = x + radius;
    centre_y = y + radius;
    knob_half_width = knob_sprite->cell_width / 2;
    knob_half_height = knob_sprite->cell_height / 2;
}

void obj_touch_circle_pad::step()
{
    if (fading_out) {
        if (alpha < alpha_step) {
            instance_destroy(this);
            // Leaves before follow, so a destroyed pad picks up no finger. Until then a fading pad
            // still steers.
            return;
        }
        alpha = static_cast<std::uint8_t>(alpha - alpha_step);
    } else if (alpha < alpha_shown) {
        alpha = static_cast<std::uint8_t>(alpha + alpha_step);
    }
    follow(touch_finger_source());
}

void obj_touch_circle_pad::follow(const std::vector<TouchFinger>& fingers)
{
    if (tracking) {
        for (const TouchFinger& finger : fingers) {
            // Device and index are needed together, since two devices can both report index 0.
            if (finger.device != touch_device || finger.index != finger_index) continue;
            int fx = 0;
            int fy = 0;
            touch_finger_room_point(finger, fx, fy);
            double dx = fx - centre_x;
            double dy = fy - centre_y;
            const double distance_squared = dx * dx + dy * dy;
            // With a radius of 32 and a finger 60 right and 80 down, the distance is 100 and s is
            // 0.32, so the knob sits 19 right and 25 down. Cutting off the fractions moves it
            // inward, never out of the circle.
            if (distance_squared > radius_squared) {
                // Held outside the circle: the knob stays on its edge, in the finger's direction.
                const double s = radius / std::sqrt(distance_squared);
                fx = static_cast<int>(s * dx) + centre_x;
                fy = static_cast<int>(s * dy) + centre_y;
                dx = fx - centre_x;
                dy = fy - centre_y;
            }
            touch_x = fx;
            touch_y = fy;
            offset_x = static_cast<int>(dx);
            offset_y = static_cast<int>(dy);
            return;
        }
        // The followed finger is gone. Another one already down is not looked for until the next
        // step; this one ends with a zero offset.
        tracking = false;
    } else {
        for (const TouchFinger& finger : fingers) {
            int fx = 0;
            int fy = 0;
            touch_finger_room_point(finger, fx, fy);
            const std::int64_t gap_x = axis_gap(centre_x, fx);
            const std::int64_t gap_y = axis_gap(centre_y, fy);
            // A touch counts when its pixel reaches the circle at all, edge included. Both sides
            // are squared, which saves the root.
            if (gap_x * gap_x + gap_y * gap_y > radius_squared) continue;
            tracking = true;
            touch_device = finger.device;
            finger_index = finger.index;
            touch_x = fx;
            touch_y = fy;
            // The offsets are still 0 here, so the pad already counts as held but steers only from
            // the next follow.
            return;
        }
    }
    offset_x = 0;
    offset_y = 0;
}

bool touch_pad_axes(int& raw_x, int& raw_y)
{
    const auto* pad = dynamic_cast<const obj_touch_circle_pad*>(instance_first(type_touch_circle_pad));
    if (pad == nullptr || !pad->tracking || pad->radius <= 0) return false;
    // An offset of 16 with a radius of 32 gives 0.5 * 32767, cut to 16383. follow keeps offsets
    // within the radius, which bounds the result to the stick's range; the radius test above
    // guards the division.
    raw_x = static_cast<int>(pad->offset_x / static_cast<double>(pad->radius) * stick_full);
    raw_y = static_cast<int>(pad->offset_y / static_cast<double>(pad->radius) * stick_full);
    return true;
}

void obj_touch_controls::on_create()
{
    // The test keeps an object that is already destroyed from being destroyed again.
    if (!destroyed) instance_destroy(this);
}

} // namespace qir_tuln::game
