/*
 * Checks the frame timer: turning milliseconds into frames, counting by one per tick, and the
 * flags that change when a count runs out. Conversions made through a Timer read the global
 * target_fps, so each test that depends on it or changes it first creates a ScopedValue for it.
 * The remaining tests set the frame count directly or pass the rate as an argument.
 */
#include <climits>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/timer.h"
#include "tests/support/scoped_value.h"

using qir_tuln::Timer;

using qir_tuln::testing::ScopedValue;

TEST(Timer, SetMsConvertsToFramesAtTheTargetRate)
{
    struct Case {
        int fps, ms, frames;
    };
    // The result is fps * ms / 1000 rounded down, but at least 1: 30 fps for 250 ms is 7.5, so 7.
    // Negative times also give 1, and a product too large for int stops at INT_MAX.
    const Case cases[] = {
        {60, 0, 1},    {60, 1, 1},     {60, 16, 1},      {60, 17, 1},  {60, 100, 6},  {60, 350, 21},
        {60, 500, 30}, {60, 1000, 60}, {144, 1000, 144}, {30, 250, 7}, {60, -500, 1}, {65535, INT_MAX, INT_MAX},
        {1, 999, 1},   {1, 1000, 1},   {1, 2000, 2},
    };
    const ScopedValue<std::uint16_t> fps{qir_tuln::target_fps};
    for (const Case& c : cases) {
        qir_tuln::target_fps = static_cast<std::uint16_t>(c.fps);
        Timer t;
        t.set_ms(c.ms);
        EXPECT_EQ(t.frames, c.frames) << c.fps << " fps, " << c.ms << " ms";
    }
}

TEST(Timer, SetMsMatchesTheIntegerRuleForRealisticDurations)
{
    // For fps * ms well below 2^31 the truncated product equals fps * ms / 1000.
    for (int fps : {30, 60, 75, 120, 144, 240}) {
        for (int ms = 1; ms < 20000; ms += 7) {
            const int expected = fps * ms / 1000;
            EXPECT_EQ(qir_tuln::frames_for_ms(fps, ms), expected < 1 ? 1 : expected) << fps << " " << ms;
        }
    }
}

TEST(Timer, LifecycleFromIdleToFinished)
{
    const ScopedValue<std::uint16_t> fps{qir_tuln::target_fps, 60};
    Timer t;
    EXPECT_TRUE(t.finished);
    EXPECT_TRUE(t.paused);
    EXPECT_EQ(t.tick(), 0); // idle timers do not move

    // The restart must come before set_ms, because restarting a finished timer puts its count back
    // to 0 and would lose the length.
    t.restart();
    t.set_ms(100); // 6 frames
    for (int i = 5; i >= 1; --i) {
        EXPECT_EQ(t.tick(), i);
        EXPECT_FALSE(t.finished);
    }
    EXPECT_EQ(t.tick(), 0);
    EXPECT_TRUE(t.finished);
    EXPECT_TRUE(t.fired);
    t.fired = false; // the owner clears the event
    EXPECT_EQ(t.tick(), 0);
    EXPECT_FALSE(t.fired);

    // Restarting a finished timer starts from 0; restarting a running one keeps its count.
    t.restart();
    EXPECT_EQ(t.frames, 0);
    t.frames = 10;
    t.tick();
    t.restart();
    EXPECT_EQ(t.frames, 9);

    // Pausing holds the count: tick returns the same 9 without taking a frame.
    t.paused = true;
    EXPECT_EQ(t.tick(), 9);
}

TEST(Timer, CountingUpAndWithoutOneShot)
{
    Timer up;
    up.restart();
    up.count_up = true;
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(up.tick(), i);
    EXPECT_FALSE(up.finished);

    Timer free_running;
    free_running.restart();
    // Without one_shot the count runs through zero, 2 to 1, 0 and -1, and neither finished nor
    // fired is set.
    free_running.one_shot = false;
    free_running.frames = 2;
    free_running.tick();
    free_running.tick();
    EXPECT_EQ(free_running.tick(), -1);
    EXPECT_FALSE(free_running.finished);
    EXPECT_FALSE(free_running.fired);
}

TEST(Timer, TargetFpsNeverDropsBelowOne)
{
    const ScopedValue<std::uint16_t> fps{qir_tuln::target_fps};
    qir_tuln::set_target_fps(0);
    EXPECT_EQ(qir_tuln::target_fps, 1);
    qir_tuln::set_target_fps(-20);
    EXPECT_EQ(qir_tuln::target_fps, 1);
    qir_tuln::set_target_fps(144);
    EXPECT_EQ(qir_tuln::target_fps, 144);
}

TEST(Timer, RestartWithALengthRunsAgainFromThatLengthWhateverItsState)
{
    const ScopedValue<std::uint16_t> fps{qir_tuln::target_fps, 60};
    Timer running;
    running.restart_frames(10);
    running.tick();
    // At 60 fps, 100 ms is 6 frames, which replaces the 9 left over.
    running.restart_ms(100); // a running timer takes the new length, not its remaining frames
    EXPECT_EQ(running.frames, 6);
    Timer fired;
    fired.restart_frames(1);
    fired.tick();
    ASSERT_TRUE(fired.fired);
    // Giving a new length also clears the fired event, so the earlier expiry is not seen again.
    fired.restart_frames(3);
    EXPECT_FALSE(fired.fired);
    EXPECT_FALSE(fired.finished);
    EXPECT_FALSE(fired.paused);
    EXPECT_EQ(fired.tick(), 2);
}
