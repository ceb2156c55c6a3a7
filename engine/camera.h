// The camera: moves the view toward the followed object or a fixed point, shakes it and keeps
// it inside the room. Scripts, scenes, the hero and the world map drive it through these globals.
#pragma once

#include <cstdint>

#include "engine/timer.h"

namespace qir_tuln {

// Size of the loaded room in pixels (0 until the room file gives it). The room loader fills them;
// they live here because the camera clamps against them.
extern int room_width;
extern int room_height;

// Custom clamp that replaces the room when enabled (no room of the game enables it).
struct CameraBounds {
    int max_y = 0;
    int min_y = 0;
    int max_x = 0;
    int min_x = 0;
    bool enabled = false;
};

extern int camera_target_id;  // instance id of the followed object; -1 none
extern bool camera_override;  // aim at the fixed point instead of the followed object
extern int camera_override_x; // the fixed point
extern int camera_override_y;
extern bool camera_smooth;  // smooth follow when set, dead zone when clear
extern int camera_offset_x; // added to the target in smooth mode and by camera_center
extern int camera_offset_y;
extern std::uint16_t camera_margin_x; // dead zone: how far inside the view's edges the target stays
extern std::uint16_t camera_margin_y;
extern int camera_max_step_x; // largest smooth move per frame, pixels
extern int camera_max_step_y;
extern CameraBounds camera_bounds;
extern bool camera_moved; // the view position changed in the last camera_update

// While this timer runs, every camera_update restarts the shake at full strength.
extern Timer screen_shake_timer;
extern int screen_shake_strength; // whole pixels
// State of the running shake, raw Fix16 each. The angle is kept in [0, 2 pi).
extern std::int32_t screen_shake_angle;
extern std::int32_t screen_shake_magnitude;
extern std::int32_t screen_shake_offset_x;
extern std::int32_t screen_shake_offset_y;

// One frame of camera motion: target, shake, move, clamp, camera_moved.
void camera_update();
// Puts the view at once on the followed object (no shake, no override point) and clamps it.
void camera_center();
// camera_update in dead-zone mode, camera_center in smooth mode.
void camera_snap();

// Shakes the view with a strength in pixels for a duration in milliseconds.
void screen_shake_start(int strength, int duration_ms);

// The room loader's: the size of the room being read, in pixels.
void set_room_size(int width, int height);

// Follows the object with this instance id; -1 follows nothing.
void set_camera_target(int instance_id);

// Smooth follow (the view eases toward the target) when on, the dead zone when off.
void set_camera_smooth(bool on);

// Aims at the fixed point instead of the followed object while on; the point stays when it goes off.
void set_camera_override(bool on);
// Aims at (x, y) from now on: the override on, at that point.
void set_camera_fixed_point(int x, int y);

// The largest smooth move per frame on each axis, in pixels.
void set_camera_max_step(int x, int y);

// What is added to the followed object's position when aiming at it, in pixels.
void set_camera_offset(int x, int y);

// Clamps the view to camera_bounds instead of the room while on; the bounds stay when it goes off.
void set_camera_bounds_enabled(bool on);

// The camera state a fresh room starts with: nothing followed, view at (0, 0), no shake, no
// offsets, margins, bounds or override. The max steps, camera_moved and the room size are kept.
void reset_camera_for_room();

// The camera as at start-up: reset_camera_for_room, a stopped shake timer, max steps of 4, no
// movement recorded and a room size of 0.
void reset_camera_state();

} // namespace qir_tuln
