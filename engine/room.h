// Room files (.trm): loading a room replaces the scene (backgrounds, objects, collision layers
// and camera state); changing rooms does it behind a transition.
#pragma once

#include <climits>
#include <string>

#include "engine/gfx/transition.h"

namespace qir_tuln {

// Where the hero appears in the next room; x and y are INT_MIN while none is pending.
struct PendingSpawn {
    int facing = 2;
    int x = INT_MIN;
    int y = INT_MIN;
};

extern std::string current_room_path;
extern PendingSpawn pending_spawn;

// Replaces the current room by the room file at path. Refused (false, nothing changed) while the
// objects of a room an earlier load replaced wait in the destroy queue: one room change between
// two flushes. Objects destroyed otherwise earlier in the frame do not count; they stay queued
// once and go at the flush with the old room.
bool load_room(const std::string& path);

// True from a load that replaced a room until the flush that deletes what it replaced: a room
// loaded between passes (start-up, the debug menu) still waits for it when the next pass begins.
bool room_change_awaits_flush();

// Loads a room behind a transition effect; returns load_room's result. The transition runs even
// when the load failed (showing the old room twice).
bool change_room(const std::string& path, TransitionCallback callback);

// The hero of the next room appears at (x, y) facing that way.
void set_pending_spawn(int facing, int x, int y);

// Hands the pending spawn to the hero that takes it: false when none is pending; otherwise true,
// and from now on none is (the facing stays).
bool take_pending_spawn(PendingSpawn& spawn);

// No room loaded: no current room path and no spawn pending.
void reset_room_state();

} // namespace qir_tuln
