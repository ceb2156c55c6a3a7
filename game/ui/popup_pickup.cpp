/*
 * Shows a pickup label that stands still for about half a second, then climbs one pixel a step and
 * fades until it removes itself. Creation fixes the height to climb to, builds the text from the
 * custom int and starts the timer. After that step() derives the alpha from the distance still
 * left, and draw() uses this one alpha for icon and text.
 */
#include "game/ui/popup_pickup.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/gfx/draw.h"
#include "engine/sprite.h"
#include "game/factory.h"

namespace qir_tuln::game {

namespace {

constexpr int health_icon_sprite_id = 55;
constexpr int shuriken_sprite_id = 23;
constexpr int shuriken_frame = 1;
// alpha_per_pixel is its inverse and has to change with it: a rise of 50 alone would start the
// fade at 50 * 0.04 = 2, too much for the byte in draw().
constexpr int rise = 25;
constexpr float blend_step = 0.00125f;
constexpr float alpha_per_pixel = 0.04f; // 1 / rise

} // namespace

obj_popup_pickup::obj_popup_pickup(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_,
                                   int sprite_id, const char* suffix, int text_dx, int text_dy)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, sprite_id), suffix_(suffix), text_dx_(text_dx),
      text_dy_(text_dy)
{}

void obj_popup_pickup::set_label()
{
    popup_text.font_id = 0;
    popup_text.set_text("+" + std::to_string(custom_int) + suffix_);
}

void obj_popup_pickup::on_create()
{
    blend = 0.0f;
    alpha = 1.0f;
    target_y = y - rise;
    set_label();
    hold_timer.count_up = false;
    hold_timer.one_shot = true;
    // A target_fps of 60 gives 30 frames; 1 gives 0.5, cut to 0 and raised to 1.
    hold_timer.restart_frames(std::max(1, static_cast<int>(static_cast<float>(target_fps) * 0.5f)));
}

// From y 100 to target_y 75: the first step after the hold has blend 0 and stays at 100, the next
// gets 99.97, floored to 99, with alpha 24 * 0.04 = 0.96. blend only reaches about 0.03, so it is
// the flooring that makes each move a whole pixel.
void obj_popup_pickup::step()
{
    hold_timer.tick();
    if (!hold_timer.fired) return;
    if (alpha <= 0.0f) {
        instance_destroy_if_alive(this);
        return;
    }
    // Floored, not truncated: toward zero a label above the room's top edge would stand still.
    y = static_cast<int>(std::floor(static_cast<float>(y) * (1.0f - blend) + static_cast<float>(target_y) * blend));
    alpha = static_cast<float>(y - target_y) * alpha_per_pixel;
    if (blend < 1.0f) blend += blend_step;
}

void obj_popup_pickup::draw()
{
    const auto a = static_cast<std::uint8_t>(static_cast<int>(alpha * 255.0f));
    {
        const ScopedSpriteAlpha tint(a);
        sprite->draw(x, y, 0);
    }
    popup_text.draw_culled(x + sprite->cell_width + text_dx_, y + text_dy_, 240, 250, 255, a);
}

obj_popup_pickup_health::obj_popup_pickup_health(int x_, int y_, int type_id_, int custom_int_,
                                                 std::int32_t instance_id_)
    : obj_popup_pickup(x_, y_, type_id_, custom_int_, instance_id_, health_icon_sprite_id, "%", 1, -3)
{}

obj_popup_pickup_shuriken::obj_popup_pickup_shuriken(int x_, int y_, int type_id_, int custom_int_,
                                                     std::int32_t instance_id_)
    : obj_popup_pickup(x_, y_, type_id_, custom_int_, instance_id_, shuriken_sprite_id, "", 0, -5)
{
    sprite->set_frame(shuriken_frame);
}

void obj_popup_pickup_shuriken::set_amount(int amount)
{
    // Stored first, since set_label() reads custom_int.
    custom_int = amount;
    set_label();
}

void popup_over_hero(int popup_type, int amount, const Object& fallback)
{
    int popup_x = fallback.x;
    int popup_y = fallback.y;
    if (const Object* hero = instance_first(type_player)) {
        // A hero at x 100 with bbox_left 10 puts the label at 102.
        popup_x = hero->x + hero->sprite->bbox_left - 8;
        popup_y = hero->y + hero->sprite->bbox_top - 24;
    }
    instance_create(popup_x, popup_y, popup_type, amount);
}

} // namespace qir_tuln::game
