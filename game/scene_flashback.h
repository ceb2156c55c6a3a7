// The flashback in the middle of the finale: the hero and Nisemono as boys in a still room, the
// promise they made; then back to the finale with the flashback recorded.
#pragma once

#include "game/scene.h"

namespace qir_tuln::game {

// Type id 48. Its room holds the two boys as instances 0 and 1 and no hero; the view stays at the
// room's origin.
class obj_scene_flashback : public obj_scene {
public:
    using obj_scene::obj_scene;

    void draw() override;
    void on_create() override;
    void step() override;
};

} // namespace qir_tuln::game
