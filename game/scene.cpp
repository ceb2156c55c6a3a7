/*
 * Ends a cut scene either by removing it together with its actors or by sending the game to
 * another room, with the hero's respawn point as the fallback.
 */
#include "game/scene.h"

#include <string>

#include "engine/database.h"
#include "engine/gfx/transition.h"
#include "engine/log.h"
#include "engine/room.h"
#include "game/character.h"
#include "game/doors.h"
#include "game/progress.h"

namespace qir_tuln::game {

void obj_scene::remove_with(std::initializer_list<std::int32_t> actor_ids)
{
    for (const std::int32_t id : actor_ids) instance_destroy_by_id(id);
    instance_destroy_if_alive(this);
}

void obj_scene::leave_for(std::int32_t location, int facing)
{
    if (go_to_location(location, facing)) return;
    if (sent_back_) return;
    // Set before the fallback is tried, so later frames still ask for the location but log and
    // change room here only once.
    sent_back_ = true;
    const std::string& room = game_progress.respawn_room;
    log_message("Location " + std::to_string(location) + " not found, back to " + room);
    if (!room.empty()) {
        set_pending_spawn(facing, game_progress.respawn_x, game_progress.respawn_y);
        change_room(room, transition_fade_black);
    }
}

} // namespace qir_tuln::game
