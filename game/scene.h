// What the cut-scene objects share: a script of their own that drives the room's characters by
// instance id, the phase their steps switch on, and the ways a scene starts and ends.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/object.h"
#include "game/script/character_parser.h"

namespace qir_tuln::game {

class obj_character;

class obj_scene : public Object {
public:
    VKMActionStackParserCharacter parser; // no owner: every entry names its character
    std::int32_t phase = 0;

    using Object::Object;

    void draw() override {}
    void on_destroy() override {}

protected:
    // The scene has played before: its actors go with it, before the room's first frame.
    void remove_with(std::initializer_list<std::int32_t> actor_ids);
    // The game goes on at the location record, the hero appearing there facing that way; asked
    // every frame until the room has changed. Without the record the game goes back to the room
    // the hero last entered, where it entered, and only once, so that a room that will not load
    // cannot loop the fades: a scene without its hero must not leave the game where nobody can move.
    void leave_for(std::int32_t location, int facing);

private:
    bool sent_back_ = false;
};

} // namespace qir_tuln::game
