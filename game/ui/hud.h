// The hero's health bar, shuriken count and carried items in the top-left corner of the screen.
#pragma once

#include <cstdint>

#include "engine/object.h"
#include "engine/sprite.h"

namespace qir_tuln::game {

// Type id 20. Cut-scenes write shown and slide directly; whoever changes the health sets
// health_blend to 0, which restarts the easing of the bar.
class obj_hud : public Object {
public:
    bool shown = true;  // slides in while set, out while clear
    float slide = 1.0f; // 0 hidden above the screen, 1 in place
    Sprite frame_sprite;
    int target_y = 3; // the top when fully shown
    int displayed_health = 0;
    float health_blend = 0.0f;
    Sprite icon_a; // the ladder, while it is carried
    Sprite icon_b; // the rope, while it is carried

    obj_hud(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

    // The top of the HUD for the current slide: target_y when shown, 40 pixels above the screen when hidden.
    int slide_y() const;
};

// The room's HUD, null when it has none.
obj_hud* first_hud();

// The room's HUD, if any, out of sight at once rather than sliding away.
void hud_hide_now();

} // namespace qir_tuln::game
