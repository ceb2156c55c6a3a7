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
    // Handing the hero back also drops what is left of its own script: a scene that ends before
    // the walks it gave the hero would otherwise have them run at the next scripted moment.
    void set_scripted(bool on);

private:
    bool running_own_script_ = false; // inside parser.run from step

    void read_digital_input();
    // A pushed stick overrides the keys on its axis.
    void read_analog_input();
    // Primary talks to what stands in front, or swings the sword; Secondary throws.
    void start_actions();
    // What Primary reaches: the object in front nearest along the facing, null when none.
    Object* interaction_partner() const;
    void read_debug_keys();
    // The sword or throw animation shows its second frame, where the blow or the release happens.
    bool on_release_frame() const;
    void swing();
    void release_throw();
};

// The instance id of the room's first hero, -1 when there is none: what a script walks.
std::int32_t hero_instance_id();

class obj_player_dead : public Object {
public:
    Timer death_timer;
    int fade_red = 255;
    bool mirrored = false;
    bool posed = false; // the game-over pose, music and sound have been given

    obj_player_dead(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}
};

} // namespace qir_tuln::game
