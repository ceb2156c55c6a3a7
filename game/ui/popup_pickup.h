// The labels that stand where loot was collected, then rise 25 pixels and fade: "+20%" beside a
// heart for health, "+4" beside a shuriken.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/text/font.h"
#include "engine/timer.h"

namespace qir_tuln::game {

// What both labels share; the amount is the custom int.
class obj_popup_pickup : public Object {
public:
    float blend = 0.0f; // how far each step moves toward target_y
    float alpha = 1.0f;
    int target_y = 0;
    TextMesh popup_text; // font 0
    Timer hold_timer;    // the half second the label stands still

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

protected:
    // The text stands text_dx pixels right of the sprite's cell and text_dy pixels from y.
    obj_popup_pickup(int x, int y, int type_id, int custom_int, std::int32_t instance_id, int sprite_id,
                     const char* suffix, int text_dx, int text_dy);

    // "+", the amount and the suffix, into popup_text.
    void set_label();

private:
    const char* suffix_;
    int text_dx_;
    int text_dy_;
};

// Type id 39.
class obj_popup_pickup_health : public obj_popup_pickup {
public:
    obj_popup_pickup_health(int x, int y, int type_id, int custom_int, std::int32_t instance_id);
};

// Type id 34.
class obj_popup_pickup_shuriken : public obj_popup_pickup {
public:
    obj_popup_pickup_shuriken(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    // More shuriken collected while the label still stands: the amount and text change, the
    // timing goes on.
    void set_amount(int amount);
};

// A label of that type and amount over the hero's head, or at fallback's position without a hero.
void popup_over_hero(int popup_type, int amount, const Object& fallback);

} // namespace qir_tuln::game
