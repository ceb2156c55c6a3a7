// Two progress records compared field by field, each field named where they differ.
#pragma once

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/progress.h"

namespace qir_tuln::testing {

// Turns the levels into pairs of ints, which compare with == and which gtest can print when two
// lists differ. The order in a pair is unlocked, then cleared.
inline std::vector<std::pair<int, int>> level_pairs(const game::GameProgress& p)
{
    std::vector<std::pair<int, int>> pairs;
    for (const game::LevelState& s : p.level_states) pairs.emplace_back(s.unlocked, s.cleared);
    return pairs;
}

// Uses EXPECT throughout, so one call reports all the fields that differ and not just the first. A
// field added to GameProgress needs a line here, or the save tests will not notice when it is
// lost.
inline void expect_same_progress(const game::GameProgress& actual, const game::GameProgress& expected)
{
    // The length counts as well: a list with an extra {0, 0} entry at its end is a different
    // record.
    EXPECT_EQ(level_pairs(actual), level_pairs(expected));
    EXPECT_EQ(actual.save_path, expected.save_path);
    EXPECT_EQ(actual.header_value, expected.header_value);
    EXPECT_EQ(actual.saved_at, expected.saved_at);
    EXPECT_EQ(actual.location_name, expected.location_name);
    EXPECT_EQ(actual.save_slot, expected.save_slot);
    EXPECT_EQ(actual.completion_percent, expected.completion_percent);
    EXPECT_EQ(actual.respawn_room, expected.respawn_room);
    EXPECT_EQ(actual.respawn_x, expected.respawn_x);
    EXPECT_EQ(actual.respawn_y, expected.respawn_y);
    EXPECT_EQ(actual.saved_value, expected.saved_value);
    EXPECT_EQ(actual.exit_a_pending, expected.exit_a_pending);
    EXPECT_EQ(actual.exit_b_pending, expected.exit_b_pending);
    EXPECT_EQ(actual.health, expected.health);
    EXPECT_EQ(actual.shuriken_count, expected.shuriken_count);
    EXPECT_EQ(actual.story_stage, expected.story_stage);
    EXPECT_EQ(actual.tower_progress, expected.tower_progress);
    EXPECT_EQ(actual.story_flags, expected.story_flags);
}

} // namespace qir_tuln::testing
