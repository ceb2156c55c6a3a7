// The scene in front of the tower: Evonag and Nisemono try the sealed door, hide when the hero
// comes up the road, and talk about him once he has gone; then the game goes on elsewhere with
// the scene recorded.
#pragma once

#include "game/scene.h"

namespace qir_tuln::game {

// Type id 31. Its room holds the two of them as instances 2 and 3 and the hero's double as 4; the
// room's own hero is removed while the scene plays.
class obj_scene_tower_outside : public obj_scene {
public:
    using obj_scene::obj_scene;

    void on_create() override;
    void step() override;

private:
    void add_at_the_door();
    void add_the_plan();
    void add_the_hiding();
    void add_the_talk_after();
};

} // namespace qir_tuln::game
