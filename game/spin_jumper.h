// The hero as he arrives in the throne room: spinning in quarter turns until a script stops him.
#pragma once

#include <cstdint>

#include "engine/timer.h"
#include "game/character.h"

namespace qir_tuln::game {

class obj_character_spin_jump : public obj_character {
public:
    std::uint8_t stop_requested = 0; // a byte, so that a script's set-bool entry can end the spin
    bool stopped = false;            // the spin has ended: drawn plainly
    bool clockwise = false;
    Timer spin_timer; // one spin step per 50 ms
    int angle = 0;    // 0, 90, 180 or 270 degrees
    int origin_x = 0; // the shift that keeps the turned picture in its cell
    int origin_y = 0;

    obj_character_spin_jump(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;

private:
    void spin();
};

} // namespace qir_tuln::game
