// The opening of a new game: the captions over black and Helgor's tale in the break room (custom
// int 0), then the king's news and the hero's arrival in the throne room (custom int 1), after
// which the player takes over. Later visits of either room find the intro seen and skip it.
#pragma once

#include <cstdint>

#include "game/scene.h"

namespace qir_tuln::game {

// Its phase runs 0 to 15 (see step); scripts set it too.
class obj_intro : public obj_scene {
public:
    std::uint8_t overlay_alpha = 0; // the black over the view in phases 0 to 3 and 6
    std::int32_t pause_presses = 0; // three while the intro plays go back to the title

    using obj_scene::obj_scene;

    void draw() override;
    void on_create() override;
    void step() override;

private:
    void run_phase();
    void add_opening_script();
    void add_throne_room_script();
    void add_break_room_talk();
    void add_letter_talk();
    void add_arrival();
};

} // namespace qir_tuln::game
