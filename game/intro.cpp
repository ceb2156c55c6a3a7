/*
 * Plays the opening as a state machine that step() advances through phase. Some phases only run
 * the queued script, others build the next script and move on, and many scripts end by writing the
 * next phase through a pointer to it. The break room covers phases 0 to 6 and ends by changing to
 * the throne room, whose own intro object starts at 7. Actors that must move at the same time get
 * scripts in their own parsers, beside the scene's. At phase 14 the acted hero is replaced by a
 * real player and the story flag is set, after which on_create() takes its short path.
 */
#include "game/intro.h"

#include <cstddef>
#include <span>
#include <string>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/room.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/script/script_builder.h"
#include "game/spin_jumper.h"
#include "game/tables.h"
#include "game/ui/hud.h"
#include "game/ui/message.h"
#include "game/ui/message_queue.h"

namespace qir_tuln::game {

namespace {

constexpr int custom_int_break_room = 0;
constexpr int custom_int_throne_room = 1;

// Instance ids of the actors, as the two rooms place them.
constexpr std::int32_t girl_id = 4;
constexpr std::int32_t boy_id = 5;
constexpr std::int32_t guard_id = 9;
constexpr std::int32_t helgor_id = 11;
constexpr std::int32_t messenger_id = 13;
constexpr std::int32_t spinner_id = 14;
constexpr std::int32_t break_room_helgor_id = 3;

// Fixed point with 16 fraction bits: 0x12000 / 0x10000 = 1.125.
constexpr std::int32_t speed_1_125 = 0x12000;

// The spinner's run ends here and the player is created here, so the swap in phase 14 does not
// shift the hero.
constexpr int hero_start_x = 333;
constexpr int hero_start_y = 90;
constexpr int helgor_place_x = 300;
constexpr int helgor_place_y = 81;
constexpr int unarmed_hero = 1;
constexpr int hero_sprite_id = 6;

// Starting from 255, 25 steps leave 5, which is below the step size, so the fade stops there
// instead of wrapping the unsigned byte.
constexpr int fade_in_step = 10;
constexpr int fade_out_step = 3;
// Counting up by 3 from 0, the first value above 251 is 252, reached after 84 steps and still
// within a byte.
constexpr int fade_out_done = 251;
constexpr int pause_presses_to_title = 3;
// From this phase on the player has the hero: a pause is his own again.
constexpr std::int32_t phase_hand_over = 14;

constexpr Line helgor_arrives[] = {{speaker_helgor, "INTRO_9"}, {speaker_king, "INTRO_10"}};
constexpr Line guard_reports[] = {{speaker_guard, "INTRO_11"},
                                  {speaker_king, "INTRO_12"},
                                  {speaker_helgor, "INTRO_13"},
                                  {speaker_king, "INTRO_14"},
                                  {speaker_unknown, "INTRO_15"}};
constexpr Line helgor_tale[] = {{speaker_helgor, "INTRO_6"}};
constexpr Line the_call[] = {{speaker_unknown, "INTRO_7"}};
constexpr Line helgor_goes[] = {{speaker_helgor, "INTRO_8"}};
constexpr Line the_messenger[] = {{speaker_king, "INTRO_16"}, {speaker_guard, "INTRO_17"}};
constexpr Line the_letter[] = {{speaker_king, "INTRO_18"}};
constexpr Line who_to_send[] = {
    {speaker_helgor, "INTRO_19"}, {speaker_king, "INTRO_20"}, {speaker_helgor, "INTRO_21"}, {speaker_king, "INTRO_22"},
    {speaker_helgor, "INTRO_23"}, {speaker_king, "INTRO_24"}, {speaker_king, "INTRO_25"}};
constexpr Line the_arrival[] = {
    {speaker_hero, "INTRO_26"}, {speaker_king, "INTRO_27"}, {speaker_hero, "INTRO_28"}, {speaker_king, "INTRO_29"}};
constexpr Line the_advice[] = {{speaker_helgor, "INTRO_30"}, {speaker_helgor, "INTRO_31"}, {speaker_hero, "INTRO_32"},
                               {speaker_helgor, "INTRO_33"}, {speaker_king, "INTRO_34"},   {speaker_helgor, "INTRO_35"},
                               {speaker_hero, "INTRO_36"}};

// Converts to frames for wait_frames: at a target_fps of 60, 3 gives 180.
int seconds(int s)
{
    return s * target_fps;
}

// A caption of its own queue, beside those the script opens.
void show_caption(const char* key, int x, int y)
{
    // The cast gives null if no queue was made, and the caption is then dropped.
    auto* queue = dynamic_cast<obj_message_queue*>(instance_create(0, 0, type_message_queue, 0));
    if (queue != nullptr) queue->messages.push_back(caption_page(translate(key), x, y));
}

} // namespace

// Either sets the room up for a later visit and removes this object, or resets the state and
// queues the room's first script.
void obj_intro::on_create()
{
    // The two flags together place Helgor in just one of the rooms: before the tower has been seen
    // he stands in the throne room and is removed from the break room, afterwards the reverse.
    if (story_flag_set(story_flag_tower_outside_seen) || story_flag_set(story_flag_intro_seen)) {
        const bool tower_seen = story_flag_set(story_flag_tower_outside_seen);
        if (custom_int == custom_int_break_room) {
            if (!tower_seen) instance_destroy_by_id(break_room_helgor_id);
            set_room_size(room_width, view.height);
        } else if (custom_int == custom_int_throne_room) {
            if (tower_seen) {
                instance_destroy_by_id(helgor_id);
            } else if (obj_character* c = find_character(helgor_id)) {
                c->set_x(helgor_place_x);
                c->set_y(helgor_place_y);
                c->facing = facing_right;
                c->step();
            }
        }
        // Returning here leaves the room's player in place, since the removal below is not
        // reached.
        instance_destroy_if_alive(this);
        return;
    }

    game_progress.exit_a_pending = true;
    phase = 0;
    pause_presses = 0;
    // The scene runs without a player until phase 14 creates one.
    if (Object* player = instance_first(type_player)) instance_destroy(player);
    if (custom_int == custom_int_break_room) {
        game_progress.location_name = translate("MAP_CASTLE");
        play_music(mus_intro);
        overlay_alpha = 255;
        set_camera_smooth(true);
        set_camera_fixed_point(view.width / 2, view.height / 2);
        add_opening_script();
    } else if (custom_int == custom_int_throne_room) {
        // Replaces the 0 set above; the phases below 7 belong to the break room.
        phase = 7;
        add_throne_room_script();
    }
}

// The title page is queued after phase becomes 1, so it stands together with the two captions that
// phase 1 opens. That is why phases 1 and 2 must go on running the parser.
void obj_intro::add_opening_script()
{
    const int line_height = default_font()->line_height;
    const std::string& title = translate("INTRO_3");
    ScriptBuilder(parser)
        .wait_frames(seconds(2))
        .open_queue()
        .page(caption_page(translate("INTRO_1"), 10, view.height - line_height - 10))
        .page(caption_page(translate("INTRO_2"), 10, view.height - line_height - 10))
        .wait_queue()
        .wait_frames(seconds(3))
        .set_int(&phase, 1)
        .open_queue()
        .page(caption_page(title, view.width / 2 - default_font()->measure_width(title) / 2,
                           view.height / 2 - line_height))
        .wait_queue();
}

void obj_intro::add_throne_room_script()
{
    ScriptBuilder(parser)
        .walk(helgor_id, 316, 180, script_walk_speed)
        .walk(helgor_id, 316, 116, speed_1_125)
        .walk(helgor_id, 316, 100, script_walk_speed)
        .dialogue(helgor_arrives)
        .walk(guard_id, 300, 180, script_walk_speed)
        .walk(guard_id, 300, 116, speed_1_125)
        .walk(guard_id, 300, 108, script_walk_speed)
        .dialogue(guard_reports)
        .set_int(&phase, 8);
}

// Sets no phase at its end; phase 5 notices that the parser has run out of actions.
void obj_intro::add_break_room_talk()
{
    ScriptBuilder(parser)
        .wait_frames(seconds(1))
        .dialogue(helgor_tale)
        .wait_frames(seconds(1))
        .camera_shake(100, 200)
        .dialogue(the_call)
        .wait_frames(seconds(1))
        .dialogue(helgor_goes);
}

// The messenger's facing is held while he goes from y 81 back to 97, so he withdraws without
// turning round. The last action moves on to phase 12.
void obj_intro::add_letter_talk()
{
    ScriptBuilder(parser)
        .dialogue(the_messenger)
        .walk(messenger_id, 316, 81)
        .wait_ms(800)
        .fixed_facing(messenger_id, true)
        .walk(messenger_id, 316, 97)
        .fixed_facing(messenger_id, false)
        .wait_ms(300)
        .dialogue(the_letter)
        .walk(helgor_id, 316, 81)
        .face(helgor_id, facing_up)
        .wait_ms(800)
        .dialogue(who_to_send)
        .set_int(&phase, 12);
}

void obj_intro::add_arrival()
{
    ScriptBuilder script(parser);
    script.walk(spinner_id, hero_start_x, hero_start_y, script_run_speed);
    // The script keeps a pointer into the spinner, so he must stay alive until that action has
    // run; phase 14 destroys him only after this script has finished. The stop is requested after
    // his walk, while no_clip applies at once, before he sets off.
    if (auto* spinner = dynamic_cast<obj_character_spin_jump*>(instance_find_by_id(spinner_id))) {
        script.set_bool(&spinner->stop_requested, true);
        spinner->no_clip = true;
    }
    // The spinner takes the sprite the factory gives the player, so he already looks like the hero
    // when he is replaced.
    script.sound(snd_tap)
        .wait_ms(800)
        .face(spinner_id, facing_left)
        .sprite(spinner_id, hero_sprite_id, true)
        .dialogue(the_arrival)
        .face(helgor_id, facing_up)
        .wait_ms(500)
        .face(helgor_id, facing_right)
        .wait_ms(500)
        .dialogue(the_advice)
        .set_int(&phase, phase_hand_over);
}

void obj_intro::step()
{
    run_phase();
    // Presses add up over all phases of one room and start again at 0 in the next. Since
    // run_phase() comes first, a press in the step that reaches the hand-over is not counted.
    if (phase < phase_hand_over && input_pressed(ButtonPause) && ++pause_presses >= pause_presses_to_title) {
        set_freeze_flags(0);
        change_room(title_room, &transition_fade_black);
    }
}

void obj_intro::run_phase()
{
    switch (phase) {
    // These phases only play what was queued before. Phase 9 is ended by the messenger's script
    // rather than by this parser, and 15 is the last phase, where Helgor walks back to his place.
    case 0:
    case 7:
    case 9:
    case 11:
    case 13:
    case 15: parser.run(); break;
    case 1:
        show_caption("INTRO_4", 300, 250);
        show_caption("INTRO_5", 450, 70);
        phase = 2;
        parser.run();
        break;
    case 2:
        // Waits until no message queue is left, the title's and both captions' included, before
        // the castle music starts.
        if (instance_exists(type_message_queue)) {
            parser.run();
        } else {
            phase = 3;
            play_music(mus_castle);
        }
        break;
    case 3:
        if (overlay_alpha > fade_in_step - 1) overlay_alpha = static_cast<std::uint8_t>(overlay_alpha - fade_in_step);
        else phase = 4;
        break;
    case 4:
        add_break_room_talk();
        phase = 5;
        break;
    case 5:
        parser.run();
        // An index at the end of the action list means the talk has been played.
        if (parser.index >= parser.actions.size()) {
            phase = 6;
            // Clears the 5 left over from the fade-in, as draw() shows the cover again in phase 6.
            overlay_alpha = 0;
            if (auto* teller = dynamic_cast<obj_character*>(instance_first(type_simple_character))) {
                const std::int32_t id = teller->instance_id;
                // Runs in the teller's own parser, so he walks off while the scene fades out.
                ScriptBuilder(teller->parser)
                    .walk(id, 284, 193)
                    .face(girl_id, facing_down)
                    .face(boy_id, facing_right)
                    .walk(id, 332, 193)
                    .walk(id, 332, 257);
            }
        }
        break;
    case 6:
        parser.run();
        overlay_alpha = static_cast<std::uint8_t>(overlay_alpha + fade_out_step);
        if (overlay_alpha > fade_out_done) change_room("rooms/castle/throne_room.trm", &transition_fade_black);
        break;
    case 8:
        // The messenger's script holds a pointer to this object's phase and is what ends phase 9,
        // so he has to be in the room and this object must outlive his walk.
        if (obj_character* messenger = find_character(messenger_id)) {
            ScriptBuilder(messenger->parser)
                .walk(messenger_id, 316, 180, script_walk_speed)
                .walk(messenger_id, 316, 116, speed_1_125)
                .walk(messenger_id, 316, 97, script_walk_speed)
                .set_int(&phase, 10);
        }
        if (obj_character* g = find_character(guard_id)) {
            ScriptBuilder(g->parser)
                .wait_frames(seconds(3))
                .walk(guard_id, 300, 116, script_walk_speed)
                .walk(guard_id, 300, 180, speed_1_125)
                .walk(guard_id, 300, 193, script_walk_speed)
                .walk(guard_id, 284, 209, script_walk_speed)
                .face(guard_id, facing_up)
                .wait_ms(100)
                .face(guard_id, facing_right);
        }
        ScriptBuilder(parser)
            .face(helgor_id, facing_right)
            .wait_ms(100)
            .face(helgor_id, facing_down)
            .wait_frames(seconds(2))
            .walk(helgor_id, 332, 97)
            .face(helgor_id, facing_down)
            .wait_ms(100)
            .face(helgor_id, facing_left);
        // Set in the same step that builds the scripts, so that they are queued once and not again
        // on the next step.
        phase = 9;
        break;
    case 10:
        add_letter_talk();
        phase = 11;
        break;
    case 12:
        // He leaves through his own parser while the scene's parser brings the hero in.
        if (obj_character* messenger = find_character(messenger_id)) {
            ScriptBuilder(messenger->parser)
                .walk(messenger_id, 316, 116, script_walk_speed)
                .walk(messenger_id, 316, 180, speed_1_125)
                .walk(messenger_id, 316, 368, script_walk_speed);
        }
        add_arrival();
        phase = 13;
        break;
    case 14: {
        if (auto* player =
                dynamic_cast<obj_player*>(instance_create(hero_start_x, hero_start_y, type_player, unarmed_hero))) {
            player->facing = facing_left;
            player->step();
        }
        instance_destroy_first(type_character_spin_jump);
        if (obj_hud* hud = first_hud()) {
            hud->slide = 0.0f;
            hud->shown = true;
        }
        // Helgor ends at the spot and facing that on_create() gives him directly on later visits.
        ScriptBuilder(parser)
            .walk(helgor_id, helgor_place_x, helgor_place_y)
            .face(helgor_id, facing_down)
            .wait_ms(100)
            .face(helgor_id, facing_right);
        phase = 15;
        // Set at the hand-over and not earlier, so an intro left by pause presses does not count
        // as seen.
        set_story_flag(story_flag_intro_seen);
        break;
    }
    default: break;
    }
}

void obj_intro::draw()
{
    // Phases 4 and 5 skip the cover although overlay_alpha still holds 5. An empty view draws
    // nothing.
    if ((phase > 3 && phase != 6) || view.width <= 0 || view.height <= 0) return;
    // At the view, so that the cover fills the screen wherever the view stands.
    draw_rectangle(view.x, view.y, view.x + view.width, view.y + view.height, 0, 0, 0, overlay_alpha);
}

} // namespace qir_tuln::game
