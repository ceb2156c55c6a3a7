/*
 * Plays one cutscene in four parts, driven by the phase number. An odd phase appends the next part
 * to the scene's script, or leaves the room at the end, and the even phase after it runs that
 * script until its last command writes the next odd phase. Where two actors move at once, one
 * walks on the scene's script and the other on a character's own parser; the dialogue waits for
 * the first alone.
 */
#include "game/scene_tower_outside.h"

#include <cstdint>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/room.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/script/script_builder.h"
#include "game/tables.h"
#include "game/ui/hud.h"

namespace qir_tuln::game {

namespace {

constexpr std::int32_t evonag_id = 2;
constexpr std::int32_t nisemono_id = 3;
constexpr std::int32_t double_id = 4; // walks and speaks as the hero
constexpr std::int32_t next_location = 20;

// Phases: the even ones play what the odd one before them appended.
constexpr std::int32_t phase_plan = 1;
constexpr std::int32_t phase_hiding = 3;
constexpr std::int32_t phase_talk_after = 5;
constexpr std::int32_t phase_leave = 7;

constexpr Line at_the_door[] = {
    {speaker_evonag, "TW_SCENE_1"},
    {speaker_nisemono, "TW_SCENE_2"},
    {speaker_evonag, "TW_SCENE_3"},
};
constexpr Line the_seal[] = {
    {speaker_evonag, "TW_SCENE_4"},
    {speaker_nisemono, "TW_SCENE_5"},
    {speaker_evonag, "TW_SCENE_6"},
    {speaker_nisemono, "TW_SCENE_7"},
};
constexpr Line the_plan[] = {
    {speaker_evonag, "TW_SCENE_8"},    {speaker_nisemono, "TW_SCENE_9"}, {speaker_evonag, "TW_SCENE_10"},
    {speaker_nisemono, "TW_SCENE_11"}, {speaker_evonag, "TW_SCENE_12"},  {speaker_nisemono, "TW_SCENE_13"},
    {speaker_nisemono, "TW_SCENE_14"}, {speaker_evonag, "TW_SCENE_15"},
};
constexpr Line the_hero_arrives[] = {{speaker_hero, "TW_SCENE_16"}};
constexpr Line the_hero_at_the_door[] = {{speaker_hero, "TW_SCENE_17"}};
constexpr Line talk_after[] = {
    {speaker_nisemono, "TW_SCENE_18"}, {speaker_evonag, "TW_SCENE_19"},   {speaker_nisemono, "TW_SCENE_20"},
    {speaker_evonag, "TW_SCENE_21"},   {speaker_nisemono, "TW_SCENE_22"}, {speaker_evonag, "TW_SCENE_23"},
};

// A camera that followed a missing id would later follow whatever object takes that id.
void follow_if_there(ScriptBuilder& script, std::int32_t id)
{
    // The id is checked while the script is built, not when the camera command plays.
    if (find_character(id) != nullptr) script.camera_follow(id);
}

} // namespace

void obj_scene_tower_outside::on_create()
{
    if (story_flag_set(story_flag_tower_outside_seen)) {
        remove_with({evonag_id, nisemono_id, double_id});
        return;
    }
    hud_hide_now();
    play_music(mus_evil);
    phase = 0;
    if (Object* hero = instance_first(type_player)) instance_destroy(hero);
    // The target is set before the snap, so the scene opens with the camera already on Nisemono.
    // Without him the target is -1, not an id that nobody has.
    set_camera_target(find_character(nisemono_id) != nullptr ? nisemono_id : -1);
    set_camera_override(false);
    camera_snap();
    add_at_the_door();
}

void obj_scene_tower_outside::step()
{
    switch (phase) {
    case 0:
    case 2:
    case 4:
    case 6: parser.run(); break;
    case phase_plan:
        add_the_plan();
        phase = 2;
        break;
    case phase_hiding:
        add_the_hiding();
        phase = 4;
        break;
    case phase_talk_after:
        add_the_talk_after();
        phase = 6;
        break;
    case phase_leave:
        // Set before leaving, so that on_create finds the scene seen when the hero comes back and
        // removes the actors.
        set_story_flag(story_flag_tower_outside_seen);
        leave_for(next_location, pending_spawn.facing);
        break;
    default: break;
    }
}

// Evonag's walk holds back the dialogue; Nisemono's runs beside it. They stop level at y 993, 32
// pixels apart. Without Nisemono the talk still plays and the phase still moves on.
void obj_scene_tower_outside::add_at_the_door()
{
    ScriptBuilder script(parser);
    script.cutscene_on().walk(evonag_id, 556, 993);
    if (obj_character* nisemono = find_character(nisemono_id))
        ScriptBuilder(nisemono->parser).walk(nisemono_id, 588, 993);
    script.dialogue(at_the_door).set_int(&phase, phase_plan);
}

// Here Nisemono leads on the scene's script, and the talk starts when he arrives. Evonag sets off
// 300 ms later and stops 32 pixels below him, at y 785 against 753.
void obj_scene_tower_outside::add_the_plan()
{
    ScriptBuilder script(parser);
    script.walk(nisemono_id, 572, 753);
    if (obj_character* evonag = find_character(evonag_id))
        ScriptBuilder(evonag->parser).wait_ms(300).walk(evonag_id, 572, 785);
    script.dialogue(the_seal)
        .face(nisemono_id, facing_right)
        .wait_ms(100)
        .face(nisemono_id, facing_down)
        .wait_ms(500)
        .dialogue(the_plan)
        .set_int(&phase, phase_hiding);
}

// Both run by way of (572, 961) to spots 19 pixels apart, x 640 and 621. The camera turns to the
// double only after Evonag has reached his place and turned, because that command stands behind
// his moves in the same script. The double then speaks at each of his two stops, and his second
// line leads to phase 5.
void obj_scene_tower_outside::add_the_hiding()
{
    ScriptBuilder script(parser);
    script.walk(evonag_id, 572, 961, script_run_speed)
        .walk(evonag_id, 640, 997, script_run_speed)
        .face(evonag_id, facing_down)
        .wait_ms(100)
        .face(evonag_id, facing_left);
    if (obj_character* nisemono = find_character(nisemono_id)) {
        ScriptBuilder(nisemono->parser)
            .walk(nisemono_id, 572, 961, script_run_speed)
            .walk(nisemono_id, 621, 997, script_run_speed)
            .face(nisemono_id, facing_up)
            .wait_ms(100)
            .face(nisemono_id, facing_left);
    }
    follow_if_there(script, double_id);
    script.wait_ms(100)
        .walk(double_id, 491, 1056)
        .dialogue(the_hero_arrives)
        .walk(double_id, 575, 760)
        .dialogue(the_hero_at_the_door)
        .set_int(&phase, phase_talk_after);
}

void obj_scene_tower_outside::add_the_talk_after()
{
    // The double leaves on Nisemono's script, so the talk below starts while it is still walking.
    if (obj_character* nisemono = find_character(nisemono_id)) {
        ScriptBuilder(nisemono->parser)
            .face(double_id, facing_right)
            .wait_ms(100)
            .face(double_id, facing_down)
            .walk(double_id, 575, 1000)
            .walk(double_id, 479, 1032)
            .walk(double_id, 335, 1160);
    }
    ScriptBuilder script(parser);
    // Gives the double three seconds to walk off before the camera goes back to Nisemono. Evonag
    // then steps out from (640, 997) to (636, 977), and the talk begins.
    script.wait_ms(3000);
    follow_if_there(script, nisemono_id);
    script.walk(evonag_id, 636, 977)
        .face(evonag_id, facing_left)
        .face(nisemono_id, facing_up)
        .wait_ms(200)
        .dialogue(talk_after)
        .cutscene_off()
        .set_int(&phase, phase_leave);
}

} // namespace qir_tuln::game
