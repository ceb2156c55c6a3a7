// Props the hero's sword and projectiles reach through the enemy machinery: vases that crack and
// break, a tall vase that topples onto floor buttons, and the switch in a wall that opens a gate.
// None walks; hit_points is the prop's state: 2 whole, 1 on the way, 0 done.
#pragma once

#include <cstdint>

#include "game/enemy.h"

namespace qir_tuln::game {

// ticks_ms() of the last crack or break sound of any breakable vase; breaks within 100 ms of it
// are silent and roll for no reward.
extern std::uint64_t last_vase_sound_ticks;

// Back to a fresh start: no vase sound yet.
void reset_prop_state();

class obj_breakable_vase : public obj_enemy {
public:
    obj_breakable_vase(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void on_create() override;
    void step() override {}
    void hit_melee(int dir) override;
    void hit_projectile(int dir) override;

private:
    void shatter();
};

// Heavy: it presses floor buttons while it stands and while it falls. Its box is cleared when the
// fall ends, so only a latching button stays down under it.
class obj_pushover_vase : public obj_enemy {
public:
    obj_pushover_vase(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void on_create() override;
    void step() override;
    void hit_melee(int) override {} // the sword does not topple it
    void hit_projectile(int dir) override;
};

// Part of the wall: it has no collision box of its own. Custom int 0 opens the room's second gate,
// 1 the first gate and records tower progress 4.
class obj_button_wall : public obj_enemy {
public:
    bool start_pressed = false; // found pressed at creation: its gate opens at once and silently

    obj_button_wall(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void on_create() override;
    void step() override;
    void hit_melee(int) override {}
    void hit_projectile(int dir) override;
};

} // namespace qir_tuln::game
