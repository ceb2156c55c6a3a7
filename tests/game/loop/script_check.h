// One entry run in a fresh pass of its script, with a marker entry after it that only runs when
// the entry went on: whether it blocked shows in the index and in the marker.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "game/script/action_stack.h"

namespace qir_tuln::testing {

inline void expect_entry_blocks(game::VKMActionStackParserBase& parser, const game::ActionStackEntry& entry,
                                bool blocks)
{
    parser.add_action(entry);
    std::int32_t marker = 0;
    game::ActionStackEntry mark;
    mark.opcode = game::script_op_set_int;
    mark.int_target = &marker;
    mark.value = 1;
    parser.add_action(mark);

    parser.run();
    EXPECT_EQ(parser.index, blocks ? 0u : 2u);
    EXPECT_EQ(marker, blocks ? 0 : 1);
}

} // namespace qir_tuln::testing
