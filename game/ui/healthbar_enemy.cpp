/*
 * Draws an enemy's health bar and lets its width glide to a new value. step moves bar_width
 * towards bar_value by a blend that grows while they differ.
 */
#include "game/ui/healthbar_enemy.h"

#include "engine/gfx/draw.h"
#include "engine/sprite.h"

namespace qir_tuln::game {

namespace {

constexpr int bar_frame_sprite_id = 17;
constexpr int full_width = 25;
constexpr float blend_step = 0.1f;

} // namespace

obj_healthbar_enemy::obj_healthbar_enemy(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, bar_frame_sprite_id)
{}

void obj_healthbar_enemy::on_create()
{
    bar_value = full_width;
    bar_width = full_width;
    bar_blend = 0.0f;
}

void obj_healthbar_enemy::step()
{
    if (bar_width != bar_value) {
        // The blend applies to the width already reached, so the glide speeds up: from 25 to 15 it
        // gives 25, 24, 22, 19.
        bar_width = static_cast<int>(static_cast<float>(bar_width) * (1.0f - bar_blend) +
                                     static_cast<float>(bar_value) * bar_blend);
        if (bar_blend < 1.0f) bar_blend += blend_step;
    }
}

void obj_healthbar_enemy::draw()
{
    sprite->draw(x, y, 0);
    draw_rectangle_culled(x + 2, y + 2, x + 2 + bar_width, y + 4, 255, 240, 5, 255);
    draw_rectangle_culled(x + 2, y + 4, x + 2 + bar_width, y + 5, 245, 220, 5, 255);
}

} // namespace qir_tuln::game
