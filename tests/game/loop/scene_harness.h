// Cut-scenes played through whole frames: a room built for the scene, its messages confirmed
// through the confirm binding as a player would, and a frame budget, so that a walk that cannot
// end or an actor that is missing fails the test instead of hanging it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/transition.h"
#include "engine/input/bindings.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/progress.h"
#include "tests/game/loop/play_fixture.h"

namespace qir_tuln::testing {

struct SceneTest : PlayTest {
    // The game's texts, so captions are placed and measured as in the game.
    void SetUp() override
    {
        PlayTest::SetUp();
        load_string_tables();
        take_log();
    }
    void TearDown() override
    {
        // Loose files win over the game's archives: a room written here must not stand in for the
        // game's own in a later test.
        for (const std::string& path : saved_rooms) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        saved_rooms.clear();
        reset_string_tables();
        PlayTest::TearDown();
    }

    // The id the next created object will get.
    static std::int32_t next_instance_id() { return instance_list.empty() ? 0 : instance_list.back()->instance_id + 1; }

    // Harmless stand-ins until the next object takes that id, as a room file pads its actors.
    static void pad_to_id(std::int32_t id)
    {
        while (next_instance_id() < id) stand_in_place(0, 0, -1, 0);
    }

    // Writes a room file for this test only: it is removed when the test ends.
    static void save_room(const std::string& path, const RoomWriter& room)
    {
        saved_rooms.push_back(path);
        std::string error;
        ASSERT_TRUE(room.write(path, &error)) << error;
    }

    static inline std::vector<std::string> saved_rooms;

    // Loads a room as the game enters it: its objects created, the destroy queue flushed.
    static bool enter_room(const std::string& path)
    {
        if (!load_room(path)) return false;
        flush_destroy_queue();
        return true;
    }

    // Whole frames until done() holds after a frame, at most budget of them. While a message queue
    // is up, the confirm binding is pressed every fourth frame (hurrying the text, then turning the
    // page). Returns the frames run; a test fails when the budget runs out or a pass fails.
    template <typename Done>
    static int play_until(int budget, Done&& done, bool confirm_messages = true)
    {
        for (int frame = 1; frame <= budget; ++frame) {
            if (confirm_messages && instance_exists(game::type_message_queue) && frame % 4 == 0) {
                pass_with(message_confirm_binding, forced_pressed);
            } else if (!run_passes(1)) {
                ADD_FAILURE() << "the pass failed in frame " << frame;
                return frame;
            }
            if (done()) return frame;
        }
        ADD_FAILURE() << "not done within " << budget << " frames";
        return budget + 1;
    }

    // Frames until a room change asked for by then has run through its transition.
    static bool finish_transition(int budget = 300)
    {
        for (int frame = 0; frame < budget; ++frame) {
            if (!transition_active) return true;
            if (!run_passes(1)) return false;
        }
        return !transition_active;
    }
};

} // namespace qir_tuln::testing
