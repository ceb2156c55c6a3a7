// The three forest scenes, by custom int: 0 the hero's arrival, 1 the conversation he overhears
// while the chickens are let loose, 2 a character walking off. Each is recorded by a story flag
// and does not play again.
#pragma once

#include "game/scene.h"

namespace qir_tuln::game {

// Type id 38. The hero is the room's own player, taken over by the scene's script; its actors
// (8 in scenes 0 and 2; 10, 11 and 12 in scene 1) come before it in the room.
class obj_scene_forest : public obj_scene {
public:
    using obj_scene::obj_scene;

    void on_create() override;
    void step() override;

private:
    void start_arrival();
    void start_conversation();
    void start_walk_away();
    void add_the_hero_comes_up();
    void add_the_chicken_runs();
};

} // namespace qir_tuln::game
