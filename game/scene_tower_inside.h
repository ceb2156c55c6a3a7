// The tower's inside, by custom int: 0 the talk of Evonag and Nisemono when they arrive, 1 a room
// that sends the hero on to that talk and shows black meanwhile, 2 the finale by the treasure (the
// dialogue with Evonag's poses timed to its pages, the flashback, the fight and the ending room).
#pragma once

#include <cstdint>

#include "game/scene.h"

namespace qir_tuln::game {

// What a signal page of the finale does, by the phase and Evonag's sprite when it shows.
enum class FinaleSignalAction : std::uint8_t {
    none,
    change_sprite, // Evonag takes sprite_id (not directional), with the sound when there is one
    stand,         // Evonag faces right in his walk, standing
    turn_away,     // Evonag looks up and left, and the hero draws his sword
};

struct FinaleSignal {
    FinaleSignalAction action = FinaleSignalAction::none;
    int sprite_id = 0;
    int sound_id = -1;
    int next_phase = -1; // -1: the phase stays
};

// The action of a signal page that shows in that phase while Evonag wears that sprite.
FinaleSignal finale_signal(int phase, int sprite_id);

class obj_scene_tower_inside : public obj_scene {
public:
    // The message queue raises it through a page's notify pointer, which is a char pointer.
    char page_signal = 0;
    // Both walks of the entrance end in phase 4; the second must not queue the dialogue again.
    bool entrance_dialogue_queued = false;

    using obj_scene::obj_scene;

    void draw() override;
    void on_create() override;
    void step() override;

private:
    void step_talk();
    void step_redirect();
    void step_finale();
    bool finale_may_start() const;
    void on_signal();
    void queue_entrance_walks();
    void queue_entrance_dialogue();
    void queue_fight_dialogue();
    void queue_closing_caption();
};

} // namespace qir_tuln::game
