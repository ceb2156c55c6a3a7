// Remarks the hero makes on things in a room: a sign, a bookshelf, a painting. The custom int picks
// the text; its pages are "EVENT_COMMENT_<number>_<page>" from page 0 to the first missing one.
#pragma once

#include <cstdint>

#include "game/character.h"

namespace qir_tuln::game {

class obj_comment : public obj_character {
public:
    bool facing_up_only = false; // on a picture hung on a wall: only a hero facing up reads it

    obj_comment(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override {}
    void on_destroy() override {}
    void interact(int dir) override;
};

} // namespace qir_tuln::game
