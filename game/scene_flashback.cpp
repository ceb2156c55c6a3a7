/*
 * Plays one scripted talk between two characters and then leaves for another location. on_create
 * queues the whole script; step runs it every frame until its last entry writes phase_back through
 * the pointer to phase, and from then on asks leave_for each frame instead.
 */
#include "game/scene_flashback.h"

#include <cstdint>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "game/character.h"
#include "game/progress.h"
#include "game/script/script_builder.h"

namespace qir_tuln::game {

namespace {

constexpr std::int32_t nisemono_id = 0;
constexpr std::int32_t young_hero_id = 1;
constexpr std::int32_t finale_location = 40;
constexpr std::int32_t phase_back = 1;

constexpr Line the_promise[] = {
    {speaker_nisemono, "FB_SCENE_1"}, {speaker_hero, "FB_SCENE_2"},     {speaker_nisemono, "FB_SCENE_3"},
    {speaker_hero, "FB_SCENE_4"},     {speaker_nisemono, "FB_SCENE_5"}, {speaker_hero, "FB_SCENE_6"},
    {speaker_nisemono, "FB_SCENE_7"}, {speaker_hero, "FB_SCENE_8"},
};

} // namespace

void obj_scene_flashback::draw()
{
    sprite->draw(x, y, 0);
}

void obj_scene_flashback::on_create()
{
    phase = 0;
    // The view stands at the origin and follows nothing: the room has no hero to follow.
    reset_camera_for_room();
    // The story flag is queued ahead of the phase change, so it is recorded before step stops
    // running the parser and starts to leave.
    ScriptBuilder(parser)
        .wait_frames(target_fps)
        .face(nisemono_id, facing_right)
        .face(young_hero_id, facing_left)
        .dialogue(the_promise)
        .set_story_flag(story_flag_flashback_seen)
        .set_int(&phase, phase_back);
}

void obj_scene_flashback::step()
{
    if (phase == 0) parser.run();
    else leave_for(finale_location, facing_up);
}

} // namespace qir_tuln::game
