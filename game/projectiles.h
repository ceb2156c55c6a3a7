// What flies at 4 pixels a frame: the hero's shuriken, which stick where they land and can be
// picked up, and the skeletons' bones.
#pragma once

#include <cstdint>

#include "engine/object.h"
#include "engine/timer.h"

namespace qir_tuln::game {

// ticks_ms() of the last pick-up sound; pick-ups within 100 ms of it add to the standing label.
extern std::uint64_t last_pickup_sound_ticks;

// Back to a fresh start: no pick-up sound yet.
void reset_projectile_state();

class obj_shuriken : public Object {
public:
    int direction = 0; // 0 up, 1 right, 2 down, 3 left
    bool landed = false;
    Timer blink_timer;
    Timer lifetime_timer;
    bool blink_on = false;

    obj_shuriken(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}
};

class obj_flying_bone : public Object {
public:
    int direction = 0;
    bool landed = false;
    Timer blink_timer;
    Timer lifetime_timer;
    bool blink_on = false;
    bool reflected = false; // turned back by the sword
    bool mirrored = false;
    Timer spin_timer;
    int spin_angle = 0; // 0, 90, 180 or 270
    int spin_origin_x = 0;
    int spin_origin_y = 0;

    obj_flying_bone(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

private:
    // The next frame of the spin, every second one a quarter turn further, and the origin for it.
    void spin();
};

} // namespace qir_tuln::game
