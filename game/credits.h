// The credits in the ending room: a controller that plays the closing captions, walks the three
// last characters together and shows the six sign boards one after another, then fades back to
// the title; and the sign boards, which slide down from the top, rest and slide away.
#pragma once

#include <cstdint>

#include "engine/object.h"
#include "engine/text/font.h"
#include "engine/timer.h"
#include "game/scene.h"

namespace qir_tuln::game {

// Its phase runs 0 to 13, see step.
class obj_credits_controller : public obj_scene {
public:
    std::int32_t overlay_alpha = 0; // the closing black cover

    using obj_scene::obj_scene;

    void draw() override;
    void on_create() override;
    void step() override;

private:
    void add_caption(const char* key);
};

// The page (custom int, 0 to 5) picks the texts; page 5 stays once it has come down.
class obj_credits_sign : public Object {
public:
    TextMesh title;
    TextMesh first_column;
    TextMesh second_column;
    bool sliding = false;
    std::int32_t start_y = 0;
    Timer hold_timer;

    using Object::Object;

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}
};

} // namespace qir_tuln::game
