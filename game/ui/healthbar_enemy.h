// The small bar an enemy shows above itself once it has been hit.
#pragma once

#include <cstdint>

#include "engine/object.h"

namespace qir_tuln::game {

// Type id 21. The enemy that owns it keeps it above itself, sets bar_value and resets bar_blend
// to 0 on every hit, and destroys it with itself.
class obj_healthbar_enemy : public Object {
public:
    int bar_value = 25; // the enemy's health, where the bar is heading
    int bar_width = 25; // the width drawn
    float bar_blend = 0.0f;

    obj_healthbar_enemy(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}
};

} // namespace qir_tuln::game
