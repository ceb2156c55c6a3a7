// What joins the rooms and keeps the way back: doors that slide open in front of the hero, the
// invisible pads that send him to a named place, and checkpoints.
#pragma once

#include <cstdint>

#include "engine/collision.h"
#include "engine/gfx/transition.h"
#include "engine/object.h"

namespace qir_tuln::game {

// A wall in layer 0 that opens while the hero or a talking character stands in front of it and
// closes behind them; its look follows the tilesets of the room being read. Custom int 0 is an
// ordinary door; any other is drawn see-through.
class obj_door : public Object {
public:
    bool moving = false; // the open or close animation runs
    bool open = false;   // while moving: true means closing
    bool locked = false; // a closed door ignores whoever stands in front; an open one stays open
    // In layer 0's free shapes, which own it. Never touched in the destructor: a room change
    // discards the layers without on_destroy.
    CollisionShape* shape = nullptr;

    obj_door(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override;

private:
    std::int32_t closed_wall_x_ = 0; // where on_create put the wall, restored on every close
};

// Sends the hero to the location of its custom int when he steps onto the shape of layer 1 under
// it. Creation data: none, or one byte, the facing he arrives with.
class obj_teleport : public Object {
public:
    CollisionShape* shape = nullptr; // layer 1 owns it
    bool hero_on_pad = false;        // he stood on it at the last test and has not left since
    bool just_created = false;       // until the end of the first step

    obj_teleport(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

private:
    void send_hero();
};

// Sends the game to the named place behind the fade (black unless named): the hero appears at
// its point facing that way, unless place_hero is false (a room without a hero). False, doing
// nothing, when there is no such place.
bool go_to_location(std::int32_t location, int facing, TransitionCallback fade = &transition_fade_black,
                    bool place_hero = true);

// Takes the copy of the game a restart goes back to, with the completion percent of its custom
// int, then goes.
class obj_checkpoint : public ObjectNoop {
public:
    using ObjectNoop::ObjectNoop;

    void on_create() override;
};

} // namespace qir_tuln::game
