// The hero: walking, the sword, interaction, shuriken, getting hurt; and the fallen hero.
#pragma once

#include <cstdint>

#include "engine/timer.h"
#include "game/character.h"

namespace qir_tuln::game {

class obj_player : public obj_character {
public:
    bool armed = false; // custom int 0: the sword and shuriken are at hand
    bool attacking = false;
    bool throwing = false;
    bool action_done = false; // the swing sound or the throw of this attack has happened
    bool invulnerable = false;
    Timer invulnerability_timer;
    Timer blink_timer;
    bool blink_on = false;
    bool scripted = false; // a scene drives the hero through its script

    obj_player(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void animate() override;

    // Hurts the hero; dir is the direction the blow pushes.
    void take_damage(unsigned amount, int dir);
    void set_scripted(bool on);
};

class obj_player_dead : public Object {
public:
    Timer death_timer;
    int fade_red = 255;
    bool mirrored = false;

    obj_player_dead(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}
};

} // namespace qir_tuln::game
