/*
 * Draws a frame that unrolls vertically from its middle and rolls up again, with an optional
 * caption. step() moves openness between closed and open; setting closing from outside starts the
 * way back, at whose end the box destroys itself.
 */
#include "game/ui/message_box.h"

#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/sprite.h"
#include "engine/text/markup.h"

namespace qir_tuln::game {

namespace {

constexpr int box_sprite_id = 5;
constexpr float openness_step = 0.1f;
constexpr int closed_height = 8;

} // namespace

obj_message_box::obj_message_box(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, box_sprite_id)
{}

void obj_message_box::on_create()
{
    width = 0;
    height = 0;
    openness = 0.0f;
    closing = false;
}

void obj_message_box::step()
{
    if (closing) {
        const float before = openness;
        openness -= openness_step;
        // Tested on the value before the subtraction, so the box goes in the step that brings
        // openness to 0 or below.
        if (before <= openness_step) instance_destroy_if_alive(this);
    } else if (openness < 1.0f) {
        openness += openness_step;
    }
}

void obj_message_box::draw()
{
    const ScreenSpaceDrawing screen_space;
    if (openness < 1.0f || closing) {
        // A menu's frame is not drawn over the pictures of a room transition.
        if (!transition_active) {
            // Half open at height 40, b is 4 + 20 = 24 and the top lies 8 below y.
            const int b = static_cast<int>((1.0f - openness) * static_cast<float>(closed_height) +
                                           openness * static_cast<float>(height));
            draw_nine_slice(*sprite, x, y + height / 2 - b / 2, width, b);
        }
    } else {
        draw_nine_slice(*sprite, x, y, width, height);
        if (caption.texture != nullptr) caption.draw_culled(x + 8, y + 4, 240, 250, 255, 255);
    }
}

void obj_message_box::set_text(const std::string& text)
{
    caption.font_id = 0;
    caption.set_text(text);
    // Cancels the margins added in draw(), so the caption starts at 0, 0 until the caller places
    // the box.
    x = -8;
    y = -4;
    width = caption.width + 16;
    height = caption.height + 11;
}

} // namespace qir_tuln::game
