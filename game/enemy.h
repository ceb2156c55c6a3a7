// Enemies: hit points, the half second of hurt after a blow, the health bar, contact damage, the
// explosion on death and the loot it leaves.
#pragma once

#include <cstdint>

#include "engine/timer.h"
#include "game/character.h"

namespace qir_tuln::game {

class obj_healthbar_enemy;

inline constexpr std::int32_t enemy_walking_speed = 0x18000; // Fix16: 1.5 pixels per frame
inline constexpr unsigned enemy_contact_damage = 5;          // to a hero it runs into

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

    // The bar over the enemy; null before the first blow and once it is gone.
    obj_healthbar_enemy* health_bar() const;

protected:
    // The blow: damage, the bar and maybe death while not hurt; the sound and the push always.
    // A dead enemy takes no blows at all.
    void take_hit(int damage, std::int32_t push, int dir);
    // The explosion over the enemy, which removes it, and the reward.
    void die();
    // Adds a push of amount (Fix16 pixels per frame) in direction dir.
    void add_push(int dir, std::int32_t amount);
    // While hurt: both timers tick, the sprite blinks in 10-frame phases until the invulnerability ends.
    void update_hurt();
    // Keeps the bar centred over the collision box, 2 pixels above the enemy.
    void health_bar_follow();
    // The collision box's left edge and width; the hit box's while the enemy has no shape.
    int box_left() const;
    int box_width() const;
};

// Health or shuriken for the hero, with a pop-up over the hero (over the dropper without one).
void drop_loot(const Object& dropper);
// The same reward for the two rolls drop_loot draws: r3 (0..2) picks the kind, r100 (0..99) the amount.
void drop_loot(const Object& dropper, int r3, int r100);

class obj_enemy_death_explosion : public Object {
public:
    obj_enemy_death_explosion(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override {}
    void step() override;
    void on_destroy() override {}
};

} // namespace qir_tuln::game
