// The enemies of the game: the training dummy that only flinches, the chicken that wanders and
// charges, and the skeleton that lines up with the hero and throws bones.
#pragma once

#include <cstdint>

#include "engine/timer.h"
#include "game/enemy.h"

namespace qir_tuln::game {

// Type id 32. Never moves, never hurts, never dies: a blow only makes it blink.
class obj_enemy_dummy : public obj_enemy {
public:
    using obj_enemy::obj_enemy;

    void on_create() override;
    void step() override;
    void hit_melee(int dir) override;
    void hit_projectile(int dir) override;
};

// ai_state of the chicken.
inline constexpr int chicken_ai_think = 0;
inline constexpr int chicken_ai_charge = 1;

// Type id 35. Wanders in 16-pixel steps inside the shapes of collision layer 1 and charges a hero
// who comes near, at most once every 3 seconds.
class obj_enemy_chicken : public obj_enemy {
public:
    int ai_state = chicken_ai_think;
    int centre_x = 0; // centre of the hit box relative to the position
    int centre_y = 0;
    Timer ai_cooldown;  // finished when the next charge may start
    Timer walk_timeout; // a wander step still walking when it fires is given up
    int charge_target_x = 0;
    int charge_target_y = 0;

    using obj_enemy::obj_enemy;

    void on_create() override;
    void step() override;
    void hit_melee(int dir) override;
    void hit_projectile(int dir) override;

    void think();
    void charge();

private:
    // Both blows: stops when it faces the blow and is pushed harder than other enemies.
    void after_hit(int dir);
};

// ai_state of the skeleton.
inline constexpr int skeleton_ai_think = 0;
inline constexpr int skeleton_ai_throw = 1;

// Type id 46. Custom int 0 is the slow skeleton, any other value the quick one. It throws at a
// hero in its row or column and at shuriken near it, and dies under a closed gate.
class obj_enemy_skeleton : public obj_enemy {
public:
    int ai_state = skeleton_ai_think;
    int centre_x = 0;
    int centre_y = 0;
    Timer ai_cooldown; // finished when the next throw may start
    Timer walk_timeout;
    int walk_sprite = 1; // the factory sets both by the custom int
    int throw_sprite = 18;
    int approach_x = 0; // the goal of the last walk toward the hero
    int approach_y = 0;

    using obj_enemy::obj_enemy;

    void on_create() override;
    void step() override;
    void hit_melee(int dir) override;
    void hit_projectile(int dir) override;

    void think();
    void throw_bone();

private:
    void start_throw();
    // The direction to throw at the hero when it stands in one of the four bands, else -1.
    int facing_toward(const Object& hero) const;
    bool quick() const { return custom_int != 0; }
};

} // namespace qir_tuln::game
