// The touch objects: the circle pad the hero reads as a stick, the on-screen buttons and arrows,
// and the touch settings the touch screen edits (memory only, never in config.ini).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/sprite.h"

namespace qir_tuln::game {

extern bool touch_controls_enabled; // true at start-up; nothing else reads it
extern int touch_button_size;       // -1: by the window height; else 720, 1080, 1440 or 2160

void set_touch_controls_enabled(bool enabled);
void set_touch_button_size(int size);
// Both back to their start-up values.
void reset_touch_settings();

// The size bucket the touch objects pick their sprites by: 1 to 4, from touch_button_size, or on
// auto from the drawable window's height.
int touch_size_bucket();

// One finger down, as SDL reports it: normalised 0..1 over the window.
struct TouchFinger {
    std::int64_t device = 0;
    int index = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// Every finger down on every touch device, in SDL's order.
std::vector<TouchFinger> touch_fingers();

// Where the pads read their fingers; tests replace it, since SDL makes no touch device without a
// touch screen and a pushed finger event does not reach its finger state.
using TouchFingerSource = std::vector<TouchFinger> (*)();
extern TouchFingerSource touch_finger_source; // touch_fingers at start-up
void set_touch_finger_source(TouchFingerSource source);

// Where a finger lies in the room: through the window's picture (its letterbox offset and its
// scale or zoom) into the logical screen, then by the view. Outside the picture it maps past the
// screen's edges, so a followed finger keeps its direction.
void touch_finger_room_point(const TouchFinger& finger, int& room_x, int& room_y);

// Type id 59. A button or arrow of the given kind (its custom int); draws nothing, feeds no input.
class obj_mobile_touch_element : public Object {
public:
    std::uint8_t alpha = 0;
    bool fading_out = false;
    int rotation = 0; // degrees
    int draw_offset_x = 0;
    int draw_offset_y = 0;

    obj_mobile_touch_element(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override {}
    void on_create() override;
    void step() override;
    void on_destroy() override {}
};

// Type id 57. Follows one finger that landed on it and reports its offset from the centre.
class obj_touch_circle_pad : public Object {
public:
    bool tracking = false;
    int radius = 0; // 0 with a blank sprite: such a pad steers nothing
    int radius_squared = 0;
    int centre_x = 0;
    int centre_y = 0;
    std::unique_ptr<Sprite> knob_sprite;
    int knob_half_width = 0;
    int knob_half_height = 0;
    int touch_x = 0; // the followed finger in room pixels, kept inside the circle
    int touch_y = 0;
    int offset_x = 0; // 0 without a finger
    int offset_y = 0;
    std::int64_t touch_device = 0;
    int finger_index = 0;
    std::uint8_t alpha = 0;
    bool fading_out = false;

    obj_touch_circle_pad(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override {}
    void on_create() override;
    void step() override;
    void on_destroy() override {}

    // The pad's finger logic for one step over the fingers down now.
    void follow(const std::vector<TouchFinger>& fingers);
};

// The first pad as a stick: both raw axes (-32767..32767) while it follows a finger; false
// without a pad, without a finger or with a radius of 0, and the other inputs steer.
bool touch_pad_axes(int& raw_x, int& raw_y);

// Type id 56. Goes again as soon as it is made.
class obj_touch_controls : public ObjectNoop {
public:
    using ObjectNoop::ObjectNoop;
    void on_create() override;
};

} // namespace qir_tuln::game
