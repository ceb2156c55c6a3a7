// The tower's puzzle pieces: gates that slide up into their frame, floor buttons, levers and the
// watcher that opens a gate once every skeleton is gone.
#pragma once

#include <cstdint>

#include "engine/collision.h"
#include "engine/object.h"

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

} // namespace qir_tuln::game
