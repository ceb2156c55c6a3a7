// A new game played from the title to the credits and back, by the bindings alone.
#include <string>

#include <gtest/gtest.h>

#include "tests/playthrough/segments.h"
#include "tests/playthrough/session.h"

namespace play = qir_tuln::testing::play;

TEST(PlayThrough, FromTheTitleToTheCreditsAndBack)
{
    play::start_game();
    // The parts share one running game, so a Stuck thrown in one skips those after it; the checks
    // of the output and the texts below still run, and the game is stopped either way.
    try {
        play::play_castle();
        play::play_forest();
        play::play_tower();
        play::play_finale();
    } catch (const play::Stuck& stuck) {
        ADD_FAILURE() << stuck.what() << "\n" << play::where();
    }
    RecordProperty("frames", std::to_string(play::frame_count()));
    const std::string& out = play::game_output();
    // One such message anywhere in the record fails the test, even when the play came through.
    for (const char* fault : {"Couldn't load", "Old room not cleaned up yet", "The room does not exist"})
        EXPECT_EQ(out.find(fault), std::string::npos) << fault;
    for (const std::string& key : play::missing_text_keys()) ADD_FAILURE() << "no text for " << key;
    play::stop_game();
}
