// Game interface objects run through whole frames of the real loop: the harness's engine with the
// game's own factory and tables installed in place of the test ones.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_tables.h"
#include "engine/input/bindings.h"
#include "engine/object.h"
#include "game/factory.h"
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
        take_log();
    }
    void TearDown() override
    {
        reset_world();
        reset_bindings();
        set_game_tables(test_tables());
    }

    // The sound files asked for since the last call, in order. The harness folder holds none, so
    // every request logs the file it wanted.
    static std::vector<std::string> sounds()
    {
        const std::string prefix = "Couldn't load sound \"";
        std::vector<std::string> asked;
        for (const std::string& line : take_log())
            if (line.rfind(prefix, 0) == 0)
                asked.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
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
