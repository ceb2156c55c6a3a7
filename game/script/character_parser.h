// The interpreter every script runs in: the base with the character ops filled in. A character
// holds one whose owner is itself; a scene object holds one without an owner.
#pragma once

#include "game/script/action_stack.h"

namespace qir_tuln::game {

class obj_character;

class VKMActionStackParserCharacter : public VKMActionStackParserBase {
public:
    obj_character* owner = nullptr; // the character op_move drives; null in scene objects

    VKMActionStackParserCharacter() = default;
    explicit VKMActionStackParserCharacter(obj_character* owner_) : owner(owner_) {}

    void op_move(ActionStackEntry& entry) override;
    void op_move_to(ActionStackEntry& entry) override;
    void op_set_facing(ActionStackEntry& entry) override;
    void op_set_fixed_facing(ActionStackEntry& entry) override;
    void op_set_no_clip(ActionStackEntry& entry) override;
    void op_set_keep_animating(ActionStackEntry& entry) override;
    void op_nop(ActionStackEntry& entry) override;
    void op_nop_spare(ActionStackEntry& entry) override;
    void op_set_sprite(ActionStackEntry& entry) override;
};

} // namespace qir_tuln::game
