/*
 * Checks the pieces of the main loop one at a time, without running the loop: the command line,
 * the sleep between frames, the walk over the objects, the counters for each second and the loop
 * flags. Most of these work on global engine variables, so the tests hold the ones they change in
 * ScopedValue objects, and the walk tests use a fixture that resets the engine before and after.
 * The walk tests install a factory of scripted objects, let step_objects() run them and compare
 * the recorded ids.
 */
#include <climits>
#include <functional>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/object.h"
#include "tests/support/engine_state.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;
using qir_tuln::testing::ScopedValue;

TEST(CommandLine, TestPlayAndItsRoom)
{
    struct Case {
        std::vector<const char*> args;
        bool debug;
        const char* room;
    };
    // The room is the argument right after the switch, unless that is -x or another -TestPlay. The
    // last room given wins, and a switch at the end without one keeps the earlier room. The switch
    // must match in case.
    const Case cases[] = {
        {{"qm"}, false, ""},
        {{"qm", "-TestPlay"}, true, ""},
        {{"qm", "-TestPlay", "rooms/a.trm"}, true, "rooms/a.trm"},
        {{"qm", "-TestPlay", "-x", "rooms/a.trm"}, true, ""},
        {{"qm", "-TestPlay", "rooms/a.trm", "-TestPlay", "rooms/b.trm"}, true, "rooms/b.trm"},
        {{"qm", "-TestPlay", "rooms/a.trm", "-TestPlay"}, true, "rooms/a.trm"},
        {{"qm", "-TestPlay", "-TestPlay", "rooms/b.trm"}, true, "rooms/b.trm"},
        {{"qm", "rooms/a.trm", "-testplay"}, false, ""},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse_command_line(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(cl.debug, c.debug) << c.args.size();
        EXPECT_EQ(cl.room, c.room) << c.args.size();
    }
}

TEST(Pacing, SleepIsNeverNegativeOrLongerThanTheBudget)
{
    const double budget60 = 1.0 / 60.0;
    struct Case {
        std::uint16_t fps;
        double elapsed;
        std::uint32_t sleep_ms;
    };
    // The time left is cut to whole milliseconds and one more is taken off: at 60 fps with 10 ms
    // gone, 6.67 becomes 6 and then 5. At 1000 fps the 1 ms budget leaves 0.
    const Case cases[] = {
        {60, 0.0, 15},              // 16.67 ms budget: sleep 15, busy-wait the rest
        {60, 0.010, 5},             // 6.67 left
        {60, budget60 - 0.0005, 0}, // half a millisecond left: only busy-wait
        {60, budget60 - 0.0015, 0}, // 1 ms left after truncation: no sleep
        {60, budget60 + 0.0003, 0}, // over budget
        {60, 2 * budget60, 0},      // a slow pass (a room load)
        {60, 5.0, 0},               // a very slow pass
        {1, 0.0, 999},
        {0, 0.0, 999}, // a zero rate is read as 1
        {1000, 0.0, 0},
        {30, 0.0, 32},
    };
    for (const Case& c : cases) EXPECT_EQ(pacing_sleep_ms(c.fps, c.elapsed), c.sleep_ms) << c.fps << " " << c.elapsed;
    // Starts below zero on purpose: with -10 ms elapsed, 26.67 ms would seem to be left, yet the
    // sleep must stay within the 16 ms budget.
    for (double e = -0.01; e < 0.05; e += 0.0001) EXPECT_LE(pacing_sleep_ms(60, e), 16u);
}

namespace {

// Objects whose step runs a script of actions, recording the order of steps and deletes.
std::vector<int> stepped;
std::vector<int> deleted;

// An object whose behaviour each test sets through on_step. The id is recorded before the script
// runs, so an object whose script ends the walk or changes the object list is still listed.
struct Scripted : ObjectNoop {
    using ObjectNoop::ObjectNoop;
    std::function<void(Scripted&)> on_step;
    void step() override
    {
        stepped.push_back(instance_id);
        if (on_step) on_step(*this);
    }
    ~Scripted() override { deleted.push_back(instance_id); }
};

Object* make_scripted(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    return new Scripted(x, y, type_id, custom_int, id);
}

struct WalkTest : ::testing::Test {
    void SetUp() override
    {
        qir_tuln::testing::reset_engine_state();
        set_object_factory(&make_scripted);
        // Cleared after the reset, so that objects deleted by the reset leave no ids in the lists.
        stepped.clear();
        deleted.clear();
    }
    void TearDown() override
    {
        qir_tuln::testing::reset_engine_state();
        set_object_factory(nullptr);
    }
    // The unchecked cast holds only while make_scripted is the installed factory, which SetUp()
    // sees to.
    static Scripted* make() { return static_cast<Scripted*>(instance_create(0, 0, 1, 0)); }
};

} // namespace

TEST_F(WalkTest, StepsFromLastToFirstAndSkipsNewAndDestroyedObjects)
{
    Scripted* a = make();                                 // id 0
    Scripted* b = make();                                 // id 1
    Scripted* c = make();                                 // id 2
    b->on_step = [](Scripted&) { make(); };               // created during the walk: not stepped now
    c->on_step = [a](Scripted&) { instance_destroy(a); }; // destroyed before its turn: skipped
    EXPECT_TRUE(step_objects());
    EXPECT_EQ(stepped, (std::vector<int>{2, 1}));

    // The scripts must go before the second walk: c's still holds the pointer to a, which the
    // flush gets rid of, and b's would create one more object. With both empty, the walk shows
    // that the object made earlier, id 3, now takes its turn first.
    stepped.clear();
    c->on_step = nullptr;
    b->on_step = nullptr;
    flush_destroy_queue();
    EXPECT_TRUE(step_objects());
    EXPECT_EQ(stepped, (std::vector<int>{3, 2, 1}));
}

TEST_F(WalkTest, StopsRightAfterTheStepThatChangedTheRoom)
{
    make();
    Scripted* b = make();
    make();
    b->on_step = [](Scripted&) { mark_room_changed(); };
    // The false result tells the caller that the room changed. Object 0, which was still to come,
    // is not stepped.
    EXPECT_FALSE(step_objects());
    EXPECT_EQ(stepped, (std::vector<int>{2, 1}));
}

TEST(SecondCounters, ARestartCountsAgainFromNowAndKeepsTheShownRates)
{
    const ScopedValue<std::uint16_t> logic{logic_frames, 7}, rendered{rendered_frames, 5}, shown{shown_fps, 3};
    // Starts at the largest tick value, so the upper check below fails if the restart leaves it
    // alone.
    const ScopedValue<std::uint32_t> start{second_start_ticks, UINT32_MAX};
    const std::uint32_t before = SDL_GetTicks();
    restart_second_counters();
    EXPECT_EQ(logic_frames, 0);
    EXPECT_EQ(rendered_frames, 0);
    EXPECT_EQ(shown_fps, 3);
    EXPECT_GE(second_start_ticks, before);
    EXPECT_LE(second_start_ticks, SDL_GetTicks());
}

TEST(LoopFlags, TheFrameClockAndFrameSkipHaveTheirOwnSetters)
{
    // Zero lies before any current reading, so an untouched clock would fail the lower check.
    const ScopedValue<std::uint64_t> clock{frame_start_counter, 0};
    const ScopedValue<bool> skip{frameskip_enabled};
    const std::uint64_t before = SDL_GetPerformanceCounter();
    restart_frame_clock();
    EXPECT_GE(frame_start_counter, before);
    EXPECT_LE(frame_start_counter, SDL_GetPerformanceCounter());
    set_frameskip(true);
    EXPECT_TRUE(frameskip_enabled);
    set_frameskip(false);
    EXPECT_FALSE(frameskip_enabled);
}

TEST(LoopFlags, SetByTheirOwnerAndBackAtAFreshStart)
{
    const ScopedValue<bool> keep_running{running}, keep_inactive{window_inactive};
    const ScopedValue<bool> keep_logic{execute_game_logic}, keep_drawing{execute_game_rendering};
    const ScopedValue<bool> keep_changed{room_changed}, keep_skip{skip_render};
    set_window_inactive(true);
    EXPECT_TRUE(window_inactive);
    set_window_inactive(false);
    EXPECT_FALSE(window_inactive);
    // Set first, so that the false below must come from request_quit().
    running = true;
    request_quit();
    EXPECT_FALSE(running);

    mark_room_changed();
    EXPECT_TRUE(room_changed);
    // Each flag is put at the opposite of its fresh value, so the reset has to write it to pass.
    skip_render = true;
    execute_game_logic = false;
    execute_game_rendering = false;
    window_inactive = true;
    reset_loop_state();
    EXPECT_FALSE(room_changed);
    EXPECT_FALSE(skip_render);
    EXPECT_TRUE(execute_game_logic);
    EXPECT_TRUE(execute_game_rendering);
    EXPECT_TRUE(window_inactive); // focus is the window's, not a pass's
}
