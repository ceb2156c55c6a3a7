/*
 * Plays one of three scenes, chosen by custom_int, by queuing script entries that step runs until
 * they write a new phase. Each scene checks its own story flag first and, when it is set, removes
 * itself and its actors instead of playing. The arrival and the walk away are queued whole at
 * creation, while the conversation is built in three parts, the later two appended by step as the
 * script reaches them.
 */
#include "game/scene_forest.h"

#include <cstdint>

#include "engine/camera.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/script/script_builder.h"
#include "game/tables.h"
#include "game/ui/hud.h"

namespace qir_tuln::game {

namespace {

constexpr int scene_arrival = 0;
constexpr int scene_conversation = 1;
constexpr int scene_walk_away = 2;

constexpr std::int32_t walker_id = 8; // leaves in scenes 0 and 2
constexpr std::int32_t evonag_id = 10;
constexpr std::int32_t nisemono_id = 11;
constexpr std::int32_t chicken_id = 12;
// The crated chickens of the clearing, gone once the scene has let them loose.
constexpr std::int32_t crated_ids[] = {28, 29, 30};

constexpr int arrival_shift_x = 8;

// Scene 1's phases: the even ones play what the odd one before them appended.
constexpr std::int32_t phase_hero_comes_up = 1;
constexpr std::int32_t phase_chicken_runs = 3;
constexpr std::int32_t phase_over = 5;
// Scenes 0 and 2 end when their script reaches this.
constexpr std::int32_t phase_done = 1;

constexpr Line arrival[] = {{speaker_hero, "FO_SCENE_ENTRY_1"}};
constexpr Line conversation[] = {
    {speaker_evonag, "FO_SCENE_1"},   {speaker_nisemono, "FO_SCENE_2"}, {speaker_evonag, "FO_SCENE_3"},
    {speaker_nisemono, "FO_SCENE_4"}, {speaker_evonag, "FO_SCENE_5"},   {speaker_nisemono, "FO_SCENE_6"},
};
constexpr Line overheard[] = {{speaker_hero, "FO_SCENE_7"}};
constexpr Line the_chicken[] = {{speaker_hero, "FO_SCENE_8"}};

// The room's hero, the one op 28 takes over; null when the room has none.
Object* hero()
{
    return instance_first(type_player);
}

} // namespace

void obj_scene_forest::on_create()
{
    phase = 0;
    switch (custom_int) {
    case scene_arrival: start_arrival(); break;
    case scene_conversation: start_conversation(); break;
    case scene_walk_away: start_walk_away(); break;
    default: break;
    }
}

void obj_scene_forest::step()
{
    if (custom_int == scene_arrival || custom_int == scene_walk_away) {
        // Only the scene object goes here. The walker is left in the room, and remove_with takes
        // it when the scene is next created with its flag set.
        if (phase == 0) parser.run();
        else if (phase == phase_done) instance_destroy_if_alive(this);
        return;
    }
    // A custom_int outside 0 to 2 queued nothing in on_create and returns here, so such an object
    // stays in the room and does nothing.
    if (custom_int != scene_conversation) return;
    // The phase runs 0 to 5: the script writes 1, 3 and 5, and step answers 1 with 2 and 3 with 4
    // in the same call that appends the next part. Without that move the part would be appended
    // again every frame.
    switch (phase) {
    case 0:
    case 2:
    case 4: parser.run(); break;
    case phase_hero_comes_up:
        add_the_hero_comes_up();
        phase = 2;
        break;
    case phase_chicken_runs:
        add_the_chicken_runs();
        phase = 4;
        break;
    case phase_over: remove_with({evonag_id, nisemono_id, chicken_id}); break;
    default: break;
    }
}

void obj_scene_forest::start_arrival()
{
    if (story_flag_set(story_flag_forest_arrival_seen)) {
        remove_with({walker_id});
        return;
    }
    hud_hide_now();
    // Set directly rather than queued, so both values hold from the start, while the walker's own
    // walk waits behind the dialogue.
    if (obj_character* walker = find_character(walker_id)) {
        walker->facing = facing_down;
        walker->no_clip = true;
    }
    ScriptBuilder script(parser);
    script.cutscene_on().hero_scripted(true);
    if (Object* h = hero()) {
        // The shift happens now, at creation, while the walk to 879, 504 waits in the script.
        // Without a hero both are left out and the rest still plays.
        h->set_x(h->x + arrival_shift_x);
        script.walk(h->instance_id, 879, 504);
    }
    script.hero_scripted(false)
        .dialogue(arrival)
        .walk(walker_id, 848, 353)
        .set_int(&phase, phase_done)
        .set_story_flag(story_flag_forest_arrival_seen)
        .cutscene_off();
}

void obj_scene_forest::start_conversation()
{
    if (story_flag_set(story_flag_forest_talk_seen)) {
        remove_with({evonag_id, nisemono_id, chicken_id});
        return;
    }
    for (const std::int32_t id : crated_ids) instance_destroy_by_id(id);
    hud_hide_now();
    // The view starts on this character; the camera_follow queued in add_the_hero_comes_up later
    // hands it to the hero, if there is one.
    set_camera_target(nisemono_id);
    set_camera_override(false);
    camera_snap();
    ScriptBuilder(parser).cutscene_on().dialogue(conversation).set_int(&phase, phase_hero_comes_up);
}

void obj_scene_forest::start_walk_away()
{
    if (story_flag_set(story_flag_forest_walk_away_seen)) {
        remove_with({walker_id});
        return;
    }
    // Unlike the other two scenes, this one queues no cutscene mode and leaves the HUD and the
    // hero alone.
    ScriptBuilder(parser)
        .walk(walker_id, 412, 145)
        .set_story_flag(story_flag_forest_walk_away_seen)
        .set_int(&phase, phase_done);
}

void obj_scene_forest::add_the_hero_comes_up()
{
    // These walks go on the characters' own parsers, so both can proceed while the scene's script
    // waits and moves the hero.
    if (obj_character* evonag = find_character(evonag_id)) ScriptBuilder(evonag->parser).walk(evonag_id, 716, 673);
    if (obj_character* nisemono = find_character(nisemono_id))
        ScriptBuilder(nisemono->parser).walk(nisemono_id, 700, 673);
    ScriptBuilder script(parser);
    script.wait_ms(500);
    const Object* h = hero();
    // Each hero entry has its own null check to keep the order of the script. Without a hero the
    // sound, the dialogue and the phase change are still queued; otherwise the scene would stay in
    // phase 2.
    if (h != nullptr) script.camera_follow(h->instance_id);
    script.hero_scripted(true);
    if (h != nullptr) script.walk(h->instance_id, 319, 920);
    script.sound(snd_chicken);
    if (h != nullptr) script.face(h->instance_id, facing_left);
    script.dialogue(overheard).set_int(&phase, phase_chicken_runs);
}

void obj_scene_forest::add_the_chicken_runs()
{
    // The parser used below belongs to obj_character, not to Object, hence the cast. It also gives
    // null when there is no hero, so one test covers both cases.
    auto* h = dynamic_cast<obj_character*>(hero());
    if (h != nullptr) {
        // On the hero's own script, while the chicken runs off on the scene's.
        const std::int32_t id = h->instance_id;
        ScriptBuilder(h->parser)
            .wait_ms(800)
            .walk(id, 319, 904)
            .face(id, facing_left)
            .wait_ms(100)
            .face(id, facing_down);
    }
    if (obj_character* chicken = find_character(chicken_id)) chicken->no_clip = true;
    ScriptBuilder script(parser);
    script.walk(chicken_id, 556, 913, script_run_speed).wait_ms(300).dialogue(the_chicken).hero_scripted(false);
    if (h != nullptr) script.face(h->instance_id, facing_right);
    script.wait_ms(100);
    if (h != nullptr) script.face(h->instance_id, facing_up);
    // phase_over comes last because step answers it by removing the scene, and the parser is a
    // member that goes with it.
    script.cutscene_off().set_story_flag(story_flag_forest_talk_seen).set_int(&phase, phase_over);
}

} // namespace qir_tuln::game
