// Enemies: hit points, the half second of hurt after a blow, the health bar, contact damage, the
// explosion on death and the loot it leaves.
#pragma once

#include <cstdint>

#include "engine/timer.h"
#include "game/character.h"

namespace qir_tuln::game {

class obj_enemy : public obj_character {
public:
    int hit_points = 0;
    Timer invulnerability_timer;
    Timer blink_timer;
    bool blink_on = false;
    bool hurt = false;
    bool dead = false;
    std::int32_t health_bar_id = -1; // the bar's instance id once the first blow made it
    int health_bar_offset = 0;

    obj_enemy(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override;

    // A sword blow (dir: the hero's facing) and a projectile (dir: its flight).
    virtual void hit_melee(int dir);
    virtual void hit_projectile(int dir);
};

// Health or shuriken for the hero, with a pop-up over the hero (over the dropper without one).
void drop_loot(const Object& dropper);

class obj_enemy_death_explosion : public Object {
public:
    obj_enemy_death_explosion(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override {}
    void step() override;
    void on_destroy() override {}
};

} // namespace qir_tuln::game
