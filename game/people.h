// The people the hero talks to: Helgor, the girl and the boy, the king, the guards and Hans. The
// custom int picks the look and the first facing; talking turns them to the hero and opens a
// dialogue chosen by the story so far, and for two guards and Hans by a shuriken that hit them.
#pragma once

#include <cstdint>

#include "game/character.h"

namespace qir_tuln::game {

// How a custom int looks before anything walks it.
struct PersonLook {
    int sprite_id;
    int facing;
    bool directional;
    bool fixed_facing;
};

// The look of custom int c; every c past the table looks like the last row.
PersonLook person_look(int custom_int);

class obj_simple_character : public obj_character {
public:
    int hit_by_shuriken = 0; // 1 once a landed shuriken touched a guard of the training ground or Hans
    bool talking = false;    // a dialogue is open; the facing comes back when it has gone
    int saved_facing = facing_up;

    obj_simple_character(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void interact(int dir) override;

private:
    void open_helgor_cut_scene();
};

} // namespace qir_tuln::game
