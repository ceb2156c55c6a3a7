#include <gtest/gtest.h>

#include "game/progress.h"
#include "tests/playthrough/segments.h"
#include "tests/playthrough/session.h"

namespace qir_tuln::testing::play {

void play_castle()
{
    wait_for_room("rooms/title.trm", 1200);
    idle(30);
    tap(primary); // New Game
    wait_for_room("rooms/castle/break_room.trm", 600);
    // The intro: captions, the guardroom, the throne room, until the hero is the player's.
    wait_until(
        [] { return flag(game::story_flag_intro_seen) && hero() != nullptr && freeze() == 0 && !in_transition(); },
        20000, "the intro to end");
    EXPECT_EQ(room(), "rooms/castle/throne_room.trm") << where();
    expect_story_flags({game::story_flag_intro_seen}, "after the intro");
}

} // namespace qir_tuln::testing::play
