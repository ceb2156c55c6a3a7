/*
 * Shows health, the shuriken count and a carried ladder or rope in a panel that slides in from
 * above. step limits the shared health and advances the slide and the bar; draw places everything
 * relative to slide_y, so the parts move together.
 */
#include "game/ui/hud.h"

#include <algorithm>
#include <string>

#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/text/font.h"
#include "engine/text/markup.h"
#include "game/factory.h"
#include "game/progress.h"

namespace qir_tuln::game {

namespace {

constexpr int box_sprite_id = 5;
constexpr int frame_sprite_id = 16;
constexpr int ladder_icon_sprite_id = 52;
constexpr int rope_icon_sprite_id = 60;

constexpr float slide_step = 0.1f;
constexpr float blend_step = 0.1f;
constexpr int hidden_y = -40;
constexpr int max_health = 100;
constexpr int bar_left = 16;
constexpr int bar_right = 115; // where the lower strip ends from health 99 up

} // namespace

obj_hud::obj_hud(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, box_sprite_id), frame_sprite(frame_sprite_id),
      icon_a(ladder_icon_sprite_id), icon_b(rope_icon_sprite_id)
{}

void obj_hud::on_create()
{
    shown = true;
    slide = 1.0f;
    target_y = 3;
    // Starts at the real health, so the bar does not sweep when the panel is created.
    displayed_health = game_progress.health;
    health_blend = 0.0f;
}

void obj_hud::step()
{
    // Limits the shared value itself, not just the picture, before the bar uses it.
    game_progress.health = std::clamp(game_progress.health, 0, max_health);

    if (shown && slide < 1.0f) slide += slide_step;
    else if (!shown && slide > 0.0f) slide -= slide_step;

    const int health = game_progress.health;
    if (displayed_health != health) {
        // Blends from the width already reached, so the bar starts slowly and then catches up.
        displayed_health = static_cast<int>(static_cast<float>(displayed_health) * (1.0f - health_blend) +
                                            static_cast<float>(health) * health_blend);
        if (health_blend < 1.0f) health_blend += blend_step;
    }
}

int obj_hud::slide_y() const
{
    // A slide of 1 gives 3 and 0 gives -40; halfway is -18.5, cut to -18.
    return static_cast<int>(slide * static_cast<float>(target_y) + (1.0f - slide) * static_cast<float>(hidden_y));
}

void obj_hud::draw()
{
    const ScreenSpaceDrawing screen_space;
    const int top = slide_y();

    frame_sprite.draw(3, 3, top);
    draw_nine_slice(*sprite, 13, top + 3, 106, 11);

    const int h = displayed_health;
    if (h >= 1) draw_rectangle_culled(bar_left, top + 7, bar_left + 1, top + 9, 255, 240, 5, 255);
    // From health 2 the bar ends at health + 16, so 50 reaches 66. Health 1 has just the shorter
    // first column above.
    if (h >= 2) draw_rectangle_culled(bar_left + 1, top + 6, h + bar_left, top + 9, 255, 240, 5, 255);
    // At 100 the lower strip stops at 115, one short of the upper one, and the last call fills
    // part of that column.
    const int lower_right = h > 98 ? bar_right : h + bar_left;
    draw_rectangle_culled(bar_left, top + 9, lower_right, top + 11, 245, 220, 5, 255);
    if (h == max_health) draw_rectangle_culled(bar_right, top + 9, bar_right + 1, top + 10, 245, 220, 5, 255);

    default_font()->draw_text(13, top + 11, std::to_string(game_progress.shuriken_count), 240, 250, 255, 255);

    if (story_flag_set(story_flag_ladder_carried)) icon_a.draw(3, 26, top);
    if (story_flag_set(story_flag_rope_carried)) icon_b.draw(3, 26, top);
}

obj_hud* first_hud()
{
    return dynamic_cast<obj_hud*>(instance_first(type_hud));
}

void hud_hide_now()
{
    if (obj_hud* hud = first_hud()) {
        hud->shown = false;
        // Clearing shown alone would let the panel slide out over several steps.
        hud->slide = 0.0f;
    }
}

} // namespace qir_tuln::game
