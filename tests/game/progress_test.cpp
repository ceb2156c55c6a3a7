// The progress record: its new-game values, whole-record copies and the growing level list.
#include <gtest/gtest.h>

#include "game/progress.h"

using namespace qir_tuln::game;

TEST(GameProgress, AFreshRecordIsANewGame)
{
    const GameProgress p;
    EXPECT_TRUE(p.level_states.empty());
    EXPECT_EQ(p.save_path, "");
    EXPECT_EQ(p.header_value, 0);
    EXPECT_EQ(p.saved_at, 0);
    EXPECT_EQ(p.location_name, "");
    // -1 and not 0, so a new game is told apart from any of the numbered slots, which start at 1.
    EXPECT_EQ(p.save_slot, -1);
    EXPECT_EQ(p.completion_percent, 0);
    EXPECT_EQ(p.respawn_room, "");
    EXPECT_EQ(p.respawn_x, 0);
    EXPECT_EQ(p.respawn_y, 0);
    EXPECT_EQ(p.saved_value, 0);
    EXPECT_FALSE(p.exit_a_pending);
    EXPECT_FALSE(p.exit_b_pending);
    EXPECT_EQ(p.health, 100);
    EXPECT_EQ(p.shuriken_count, 12);
    EXPECT_EQ(p.story_stage, 0);
    EXPECT_EQ(p.tower_progress, 0);
    // Asserted before the loop, which would pass without a single check on an empty list.
    ASSERT_EQ(p.story_flags.size(), 18u);
    for (std::uint8_t flag : p.story_flags) EXPECT_EQ(flag, 0);
}

TEST(GameProgress, ACheckpointCopyTakesEveryFieldAndStaysApart)
{
    reset_game_progress();
    game_progress.respawn_room = "rooms/forest.room";
    game_progress.health = 37;
    game_progress.story_flags[story_flag_rope_carried] = 1;
    // The list is empty after the reset, so asking for index 2 makes three entries.
    world_level_state(2)->cleared = 1;
    checkpoint_progress = game_progress;
    // Changed after the copy: the checkpoint must keep the 1 and the 37, which a shared level list
    // or record would not.
    game_progress.level_states[2].cleared = 0;
    game_progress.health = 5;
    EXPECT_EQ(checkpoint_progress.respawn_room, "rooms/forest.room");
    EXPECT_EQ(checkpoint_progress.health, 37);
    EXPECT_EQ(checkpoint_progress.story_flags[12], 1);
    ASSERT_EQ(checkpoint_progress.level_states.size(), 3u);
    EXPECT_EQ(checkpoint_progress.level_states[2].cleared, 1);
    // Resets the checkpoint together with the running game.
    reset_game_progress();
    EXPECT_EQ(game_progress.health, 100);
    EXPECT_EQ(checkpoint_progress.health, 100);
    EXPECT_TRUE(checkpoint_progress.level_states.empty());
}

TEST(GameProgress, WorldLevelStateGrowsTheListWithZeroEntries)
{
    reset_game_progress();
    // The pointer leads into level_states itself, so a later call that makes the list grow can
    // leave it dangling. The calls below use indices 1 and 3, which exist by then.
    LevelState* s = world_level_state(3);
    ASSERT_EQ(game_progress.level_states.size(), 4u);
    EXPECT_EQ(s, &game_progress.level_states[3]);
    s->unlocked = 1;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game_progress.level_states[static_cast<std::size_t>(i)].unlocked, 0) << i;
        EXPECT_EQ(game_progress.level_states[static_cast<std::size_t>(i)].cleared, 0) << i;
    }
    EXPECT_EQ(world_level_state(1), &game_progress.level_states[1]);
    EXPECT_EQ(game_progress.level_states.size(), 4u) << "an index that exists grows nothing";
    EXPECT_EQ(world_level_state(3)->unlocked, 1);
    reset_game_progress();
}

TEST(GameProgress, StoryFlagSetReadsTheFlagsAndNothingOutsideThem)
{
    reset_game_progress();
    game_progress.story_flags[story_flag_ladder_carried] = 1;
    // 8 is the ladder flag's index, set one line above. There are 18 flags, so -1 and 18 lie just
    // outside on either side and must give false.
    EXPECT_TRUE(story_flag_set(8));
    EXPECT_FALSE(story_flag_set(12));
    EXPECT_FALSE(story_flag_set(-1));
    EXPECT_FALSE(story_flag_set(18));
    reset_game_progress();
}

TEST(GameProgress, TheShurikenCountStaysWithinWhatASaveHolds)
{
    struct Case {
        int before, amount, after;
    };
    // The count stops at 0 and 255: 250 + 20 gives 255 and not 270. The last case would overflow
    // an int if the sum were formed before the limit is applied.
    const Case cases[] = {{12, 5, 17}, {250, 20, 255}, {255, 1, 255}, {1, -1, 0}, {0, -1, 0}, {100, 2147483647, 255}};
    for (const Case& c : cases) {
        reset_game_progress();
        game_progress.shuriken_count = c.before;
        add_shuriken(c.amount);
        EXPECT_EQ(game_progress.shuriken_count, c.after) << c.before << " + " << c.amount;
    }
    // The record is global, so a test that changes it puts back a new game for the next one.
    reset_game_progress();
}
