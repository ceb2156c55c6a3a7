// Game interface objects run through whole frames of the real loop: the harness's engine with the
// game's own factory and tables installed in place of the test ones.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_tables.h"
#include "engine/input/bindings.h"
#include "engine/object.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/tables.h"
#include "tests/harness/harness.h"

namespace qir_tuln::testing {

struct GameLoopTest : ::testing::Test {
    void SetUp() override
    {
        reset_world();
        reset_bindings();
        set_object_factory(&game::create_object_of_type);
        set_game_tables(game::game_tables());
        game::reset_game_progress();
        game::set_freeze_flags(0);
        take_log();
        take_sounds();
    }
    void TearDown() override
    {
        reset_world();
        reset_bindings();
        set_game_tables(test_tables());
    }

    // The files of the sounds asked for since the last call, in order.
    static std::vector<std::string> sounds()
    {
        std::vector<std::string> asked;
        for (int id : take_sounds())
            asked.push_back(id >= 0 && static_cast<std::size_t>(id) < sound_table.size()
                                ? sound_table[static_cast<std::size_t>(id)].file
                                : "unknown sound " + std::to_string(id));
        return asked;
    }

    // One pass with the binding in a forced state, then back to free input.
    static void pass_with(InputBinding& binding, std::int32_t state)
    {
        binding.forced_state = state;
        run_passes(1);
        binding.forced_state = forced_none;
    }
};

} // namespace qir_tuln::testing
