// The tower's puzzle pieces: gates that slide up into their frame, floor buttons, levers and the
// watcher that opens a gate once every skeleton is gone.
#pragma once

#include <cstdint>

#include "engine/collision.h"
#include "engine/object.h"
#include "game/character.h"

namespace qir_tuln::game {

class obj_gate : public Object {
public:
    CollisionShape* shape = nullptr; // the wall in layer 0, which owns it
    bool moving = false;
    bool open = false; // while moving: true means closing
    int base_y = 0;    // the closed position
    bool clipped = false;

    obj_gate(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override {}
    void step() override;
    void on_destroy() override {}

    // Instant: opens at once and silently (nothing when already open). Otherwise the gate slides
    // to the other state with its sound.
    void toggle(bool instant);
};

// The first gate of the room and gate n (from 0, registry order); null when the room has none.
obj_gate* first_gate();
obj_gate* gate_at(int n);

// A floor button, pressed by whatever heavy thing stands on it (collision group 3). The custom
// int is its role in the tower puzzle.
class obj_button : public Object {
public:
    bool pressing = false; // the press or release animation runs
    bool pressed = false;
    bool momentary = false; // springs back when nothing stands on it
    bool releasing = false; // the running animation is the release

    obj_button(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

private:
    void run_animation();
    void solve();
};

// A lever the hero pulls by interacting with it; each finished pull flips it. The custom int is
// its role: 0 a decoy that talks back, 1 swaps the second and third gates, 2 the final lever,
// else it toggles the first gate.
class obj_lever : public obj_character {
public:
    bool pull_requested = false; // the pull animation runs while it is set
    bool pulled = false;         // down
    int pull_count = 0;          // finished pulls since creation

    obj_lever(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {} // its wall stays until the room goes
    void interact(int dir) override;

private:
    void pulled_through();
};

// Invisible: opens the first gate and records the tower progress of its custom int once every
// skeleton of the room is gone.
class obj_enemy_watcher : public Object {
public:
    obj_enemy_watcher(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}
};

} // namespace qir_tuln::game
