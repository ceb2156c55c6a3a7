/*
 * Plays the ending as a chain of numbered phases stepped by the controller. Phases 1, 3 and 5 set
 * something up once; in 0, 2 and 4 the parser runs a script whose last action writes the next
 * phase. From 6 to 11 a board is put up whenever none exists, and a board destroys itself after
 * sliding away, which lets the next one come. Phase 12 waits for the player, and 13 darkens the
 * screen before the title room.
 */
#include "game/credits.h"

#include <SDL_mixer.h>

#include <string>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/room.h"
#include "engine/sprite.h"
#include "engine/text/strings.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/script/script_builder.h"
#include "game/tables.h"
#include "game/ui/message.h"

namespace qir_tuln::game {

namespace {

// Captions stand right-aligned against this column, on this line.
constexpr int caption_right_x = 590;
constexpr int caption_y = 300;

constexpr int sign_x = 224;
constexpr int sign_y = 4;
constexpr int sign_hold_seconds = 8;
constexpr int sign_leave_distance = 60; // past its start, out of sight above the room
constexpr int last_page = 5;
constexpr int blurb_page = 4; // the thanks: a translated text instead of names

constexpr int ghost_sprite_id = 84;
constexpr std::int32_t walk_speed_1_125 = 0x12000;
constexpr std::int32_t walk_speed_1_875 = 0x1E000;

constexpr int music_fade_ms = 3750;

// The names on the boards are the team's own and are not translated.
struct SignPage {
    const char* title_key;
    const char* first;
    const char* second;
};

// Indexed by the sign's custom int, so the order here is the order of showing. A further board
// needs last_page raised and one more phase in the controller's step.
constexpr SignPage sign_pages[] = {
    {"CREDITS_1", "The Quillmarch Team", ""},
    {"CREDITS_2", "Team Engine\nTeam Play\nTeam Story\nTeam Menus", "Team Tools\nTeam Saves\nTeam Tests"},
    {"CREDITS_3", "Team Sprites\nTeam Tiles\nTeam Rooms\nTeam Faces", "Team Fonts\nTeam Maps\nTeam Icons"},
    {"CREDITS_4", "Team Music\nTeam Sound", ""},
    {"CREDITS_5", "", ""},
    {"CREDITS_6", "\n\xA9 2026 Quillmarch Team", ""},
};

// The walk goes into the character's own parser, not the controller's, so the controller's script
// does not wait for anyone to arrive.
void walk_to(obj_character& c, int x, int y, std::int32_t speed_x, std::int32_t speed_y)
{
    c.parser.add_action(walk_entry(c.instance_id, x, y, speed_x, speed_y));
}

// The two spirits drift through everything with their look kept.
void make_ghost(obj_character& c)
{
    c.fixed_facing = true;
    c.change_sprite_keep_box(ghost_sprite_id, true);
    c.no_clip = true;
}

// Sends instances 0, 1 and 2 towards the same column at different horizontal speeds. One that is
// missing is skipped, and the scene goes on without it.
void gather_the_characters()
{
    if (obj_character* c = find_character(0)) {
        c->no_clip = true;
        walk_to(*c, 144, 214, walk_speed_1_125, script_walk_speed);
    }
    if (obj_character* c = find_character(1)) {
        make_ghost(*c);
        walk_to(*c, 144, 212, script_walk_speed, script_walk_speed);
    }
    if (obj_character* c = find_character(2)) {
        make_ghost(*c);
        walk_to(*c, 144, 212, walk_speed_1_875, script_walk_speed);
    }
}

bool left_click()
{
    return mouse_state[SDL_BUTTON_LEFT] == 1;
}

} // namespace

// A right-aligned closing caption in a queue of its own; the script waits until it has gone.
void obj_credits_controller::add_caption(const char* key)
{
    // The left edge is found from the width: a text 120 pixels wide starts at 590 - 120 = 470.
    const std::string& text = translate(key);
    ScriptBuilder(parser)
        .open_queue()
        .page(caption_page(text, caption_right_x - default_font()->measure_width(text), caption_y))
        .wait_queue();
}

void obj_credits_controller::on_create()
{
    phase = 0;
    overlay_alpha = 0;
    ScriptBuilder(parser).wait_ms(1500);
    add_caption("END_SCENE_1");
    // The script gets the address of phase and writes it as its last action, so step leaves phase
    // 0 only after the caption has gone.
    ScriptBuilder(parser).wait_ms(300).set_int(&phase, 1);
}

void obj_credits_controller::step()
{
    switch (phase) {
    case 0:
    case 2:
    case 4: parser.run(); break;
    case 1: {
        gather_the_characters();
        ScriptBuilder(parser).wait_frames(3 * target_fps).set_int(&phase, 3);
        // Moving on at once makes this case run a single time; the script queued above writes 3
        // after its wait.
        phase = 2;
        break;
    }
    case 3:
        add_caption("END_SCENE_2");
        ScriptBuilder(parser).wait_ms(1500).set_int(&phase, 5);
        phase = 4;
        break;
    case 5:
        play_music(mus_credits);
        phase = 6;
        break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        // The page follows from the phase before it is raised: phase 8 makes page 2 and becomes 9.
        // Page 5 never leaves, but by then the phase is 12 and this test is no longer made.
        if (!instance_exists(type_credits_sign)) {
            if (phase == 9) {
                add_caption("END_SCENE_3");
            } else if (phase == 11) {
                ScriptBuilder(parser).wait_ms(1500);
                add_caption("END_SCENE_4");
            }
            instance_create(sign_x, sign_y, type_credits_sign, phase - 6);
            ++phase;
        }
        // Runs on every step, board or not, so the captions queued above play while the boards
        // move.
        parser.run();
        break;
    case 12:
        if (input_pressed(ButtonPrimary) || input_pressed(ButtonSecondary) || input_pressed(ButtonPause) ||
            left_click()) {
            if (audio_open) Mix_FadeOutMusic(music_fade_ms);
            phase = 13;
        }
        parser.run();
        break;
    case 13:
        // One level per step: the cover takes 255 steps from clear to black, and the room changes
        // on a step after that.
        if (overlay_alpha >= 255) change_room(title_room, &transition_fade_black);
        else ++overlay_alpha;
        parser.run();
        break;
    default: break;
    }
}

void obj_credits_controller::draw()
{
    if (phase != 13) return;
    // At the view, so that the cover fills the screen wherever the view stands.
    draw_rectangle(view.x, view.y, view.x + view.width, view.y + view.height, 0, 0, 0,
                   static_cast<std::uint8_t>(overlay_alpha));
}

void obj_credits_sign::on_create()
{
    title.set_text("");
    first_column.set_text("");
    second_column.set_text("");
    // A number outside the table leaves all three texts blank instead of reading past its end.
    if (custom_int >= 0 && custom_int <= last_page) {
        const SignPage& page = sign_pages[custom_int];
        title.set_text(translate(page.title_key));
        first_column.set_text(custom_int == blurb_page ? translate("CREDITS_5_1") : std::string(page.first));
        second_column.set_text(page.second);
    }
    sliding = true;
    start_y = y;
}

// Comes down by its own height, rests, then climbs past its start. From y 4 with a picture 100
// high it stops at 104, and it destroys itself on reaching -56.
void obj_credits_sign::step()
{
    // Inequalities: a board without a picture is 0 high and must still stop.
    if (sliding) {
        ++y;
        if (y >= start_y + sprite->cell_height) {
            sliding = false;
            hold_timer.restart_frames(target_fps * sign_hold_seconds);
        }
    } else if (hold_timer.fired && custom_int != last_page) {
        --y;
        if (y <= start_y - sign_leave_distance) instance_destroy_if_alive(this);
    }
    hold_timer.tick();
}

void obj_credits_sign::draw()
{
    sprite->draw(x, y, 0);
    // The thanks run across the whole board; names stand in two columns inside its border.
    const int first_x = custom_int == blurb_page ? x + 7 : x + 19;
    title.draw_culled(x + 7, y + 13, 73, 154, 250, 255);
    first_column.draw_culled(first_x, y + 29, 255, 180, 70, 255);
    // The column's right edge stays 19 pixels inside the board, matching the left margin of the
    // names.
    second_column.draw_culled(x + sprite->cell_width - 19 - second_column.width, y + 29, 255, 180, 70, 255);
}

} // namespace qir_tuln::game
