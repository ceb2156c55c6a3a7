/*
 * Runs a character that spins by flipping two sprite frames and turning the picture in quarters
 * until a stop is requested. Each step runs the script and movement first, then lets the timer
 * trigger spin, which sets the angle and origin that draw uses.
 */
#include "game/spin_jumper.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/sprite.h"
#include "game/progress.h"

namespace qir_tuln::game {

namespace {

constexpr int spin_step_ms = 50;
constexpr int landed_sprite_id = 37;

} // namespace

obj_character_spin_jump::obj_character_spin_jump(int x_, int y_, int type_id_, int custom_int_,
                                                 std::int32_t instance_id_)
    : obj_character(x_, y_, type_id_, custom_int_, instance_id_)
{
    directional = false;
}

void obj_character_spin_jump::on_create()
{
    set_velocity(0, 0);
    stop_requested = 0;
    stopped = false;
    clockwise = false;
    angle = 0;
    origin_x = 0;
    origin_y = 0;
    // At 60 frames per second this gives 3 frames. Below 20 the division gives 0, which is raised
    // to 1.
    spin_timer.restart_frames(std::max(1, target_fps * spin_step_ms / 1000));
    obj_character::on_create();
}

void obj_character_spin_jump::step()
{
    if (!created) return;
    // Any freeze bit holds both the script and the movement.
    if (freeze_flags == 0) {
        parser.run();
        set_movement(velocity_x, velocity_y);
        move();
    }
    // Under the pause menu alone the spin holds; a cut-scene or a message lets it go on.
    if (freeze_flags == freeze_pause_menu) return;
    if (spin_timer.fired) {
        spin_timer.fired = false;
        // A stop request takes effect only when the timer next fires, and the stopped flag makes
        // the landing happen once.
        if (stop_requested == 0) {
            spin();
        } else if (!stopped) {
            angle = 0;
            origin_x = 0;
            origin_y = 0;
            if (custom_int == 0) set_sprite(landed_sprite_id, false);
            stopped = true;
        }
    }
    spin_timer.tick();
    animate();
}

// Every other flip of the two frames turns the picture a quarter.
void obj_character_spin_jump::spin()
{
    Sprite& s = *sprite;
    // The high 16 bits hold the whole frame number. A sprite with a single frame is not moved to
    // frame 1 here.
    if ((s.frame_position >> 16) - s.first_frame == 1) {
        // Adding 270 turns back a quarter without going negative: 0 becomes 270 and 90 becomes 0.
        angle = clockwise ? (angle + 90) % 360 : (angle + 270) % 360;
        s.set_frame(0);
    } else if (s.quad_count() > 1) {
        s.set_frame(1);
    }
    // A quarter turn swings the picture out of its cell, and the origin shifts it back by the
    // cell's height or width.
    switch (angle) {
    case 90:
        origin_x = s.cell_height;
        origin_y = 0;
        break;
    case 180:
        origin_x = s.cell_width;
        origin_y = s.cell_height;
        break;
    case 270:
        origin_x = 0;
        origin_y = s.cell_width;
        break;
    default:
        origin_x = 0;
        origin_y = 0;
        break;
    }
    spin_timer.restart_ms(spin_step_ms);
}

void obj_character_spin_jump::draw()
{
    if (stopped) sprite->draw(x, y, 0);
    else sprite->draw_transformed(x, y, origin_x, origin_y, 1.0f, 1.0f, static_cast<float>(angle));
}

} // namespace qir_tuln::game
