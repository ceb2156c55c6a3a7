/*
 * Drives the engine's main loop a counted number of passes at a time and checks the globals and
 * per-object counters it leaves behind. The first tests look at what start-up printed and which
 * handlers and tables stand after it; the rest create objects, hang a hook on their step, call
 * run_passes and compare. Object list, destroy queue, frame counters and mode flags are engine
 * globals shared by the whole process, so the fixture resets the world before and after a test.
 * Hooks and flags must be set before run_passes, because the loop reads them while it runs.
 */
#include <new>
#include <string>
#include <vector>

#include <SDL_scancode.h>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/collision.h"
#include "engine/debug/debug_menu.h"
#include "engine/engine.h"
#include "engine/gfx/transition.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/text/markup.h"
#include "tests/harness/harness.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;
using qir_tuln::testing::TestObject;

namespace {

struct MainLoop : ::testing::Test {
    // Tied to the fixture because gtest builds a new one for each test; the frameskip test sets
    // the flag and does not put it back itself.
    qir_tuln::testing::ScopedValue<bool> frameskip{frameskip_enabled};

    void SetUp() override { qir_tuln::testing::reset_world(); }
    void TearDown() override { qir_tuln::testing::reset_world(); }
    // The cast is unchecked, so type_id must name a type whose instances are TestObject. Types 1
    // and 2 are used here, and 2 is the one the player search finds.
    static TestObject* make(int type_id = 1) { return static_cast<TestObject*>(instance_create(0, 0, type_id, 0)); }
};

} // namespace

TEST_F(MainLoop, StartUpRunsInItsFixedOrderInAnEmptyFolder)
{
    const std::string& out = qir_tuln::testing::startup_output();
    const std::vector<std::string> in_order = {
        "Harness Version 0.2.4.8 Debug, Build 42.\nBuilt on ",
        "Running with Tuln 0.1 PreAlpha\n",
        "Started on ",
        "Loading archive \"data.tra\"...\nThere was an error trying to access the file.\n",
        "Loading archive \"gfx.tra\"...\nThere was an error trying to access the file.\n",
        "Loading archive \"audio.tra\"...\nThere was an error trying to access the file.\n",
        "Attempting to load TDB \"backgrounds.tdb\"...\nTDB does not exist.\n",
        "Attempting to load TDB \"sprites.tdb\"...\nTDB does not exist.\n",
        "Attempting to load TDB \"locations.tdb\"...\nTDB does not exist.\n",
        "Bit depth wanted: 24\n",
        "Attempting to load room \"startup.trm\"...\nThe room does not exist.\n",
    };
    // Each search starts where the last match ended, so a piece that was printed too early counts
    // as missing. Other output between two pieces is allowed.
    std::size_t at = 0;
    for (const std::string& piece : in_order) {
        const std::size_t found = out.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece << "\n--- output:\n" << out;
        at = found + piece.size();
    }
    // rfind with position 0 can only match at the very start, which makes it a prefix test; the
    // loop above would accept text ahead of the banner.
    EXPECT_EQ(out.rfind("Harness Version ", 0), 0u);
}

TEST_F(MainLoop, StartUpLeavesAFailedAllocationToTheFatalErrorPath)
{
    EXPECT_EQ(std::get_new_handler(), &out_of_memory);
}

TEST_F(MainLoop, StartUpKeepsTheTablesInstalledBeforeIt)
{
    const GameTables& installed = qir_tuln::testing::test_tables();
    EXPECT_EQ(collision_groups, installed.collision_groups);
    // Comparing data pointers as well as sizes shows that the tables still view the same storage,
    // not an equal copy.
    EXPECT_EQ(sound_table.data(), installed.sound_table.data());
    EXPECT_EQ(sound_table.size(), installed.sound_table.size());
    EXPECT_EQ(music_table.data(), installed.music_table.data());
    EXPECT_EQ(music_table.size(), installed.music_table.size());
    EXPECT_EQ(markup_last_sound_id, installed.markup_last_sound_id);

    // The player type and the hittable group stand too.
    TestObject* other = make(1);
    // An object of type 1 already stands at the searched point, so the null result shows that the
    // search goes by type and not by distance alone.
    EXPECT_EQ(player_within_radius(0, 0, 1000), nullptr);
    TestObject* player = make(2);
    EXPECT_EQ(player_within_radius(0, 0, 1000), player);
    std::vector<Object*> hittable;
    instance_collect_hittable(hittable);
    EXPECT_EQ(hittable, (std::vector<Object*>{other, player}));
}

TEST_F(MainLoop, PassesStepDrawAndDeleteInOrder)
{
    TestObject* a = make();
    TestObject* b = make();
    std::vector<int> order;
    a->on_step = [&](TestObject& self) { order.push_back(self.instance_id); };
    b->on_step = [&](TestObject& self) {
        order.push_back(self.instance_id);
        make(); // made during the walk: steps from the next pass on
    };
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    // The walk runs from the newest object to the oldest: b has id 1 and steps before a with id 0.
    // The object b makes is appended behind the walk's position, so it is listed but has no step
    // yet.
    EXPECT_EQ(order, (std::vector<int>{1, 0}));
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(instance_list.size(), 3u);
    TestObject* c = static_cast<TestObject*>(instance_list.back());
    EXPECT_EQ(c->steps, 0);

    // Replaces the hook that made an object; left in place, it would add another one in this pass
    // and spoil the count of 3 - 1 = 2.
    b->on_step = [](TestObject& self) { instance_destroy(&self); };
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_EQ(c->steps, 1);
    // Destroyed during the walk, deleted after drawing in the same pass.
    EXPECT_EQ(instance_list.size(), 2u);
    EXPECT_TRUE(destroy_queue.empty());
}

TEST_F(MainLoop, ARoomChangeEndsTheWalkAndPresentsNothing)
{
    TestObject* first = make();
    TestObject* changer = make();
    make();
    // The changer is the middle one of three. The walk starts at the back, so the third object
    // comes before it and first would come after it.
    changer->on_step = [](TestObject&) { mark_room_changed(); };
    const std::uint16_t logic_before = logic_frames;
    const std::uint16_t rendered_before = rendered_frames;
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_EQ(first->steps, 0); // earlier in the list: not stepped in that pass
    EXPECT_EQ(changer->draws, 0);
    // Counted once as both kinds of frame, even though nothing was presented.
    EXPECT_EQ(static_cast<std::uint16_t>(logic_frames - logic_before), 1);
    EXPECT_EQ(static_cast<std::uint16_t>(rendered_frames - rendered_before), 1);
}

TEST_F(MainLoop, FrameskipDrawsEverySecondPass)
{
    TestObject* a = make();
    frameskip_enabled = true;
    // Fixes the starting phase; six alternating passes then give six steps and three draws.
    skip_render = false;
    ASSERT_TRUE(qir_tuln::testing::run_passes(6));
    EXPECT_EQ(a->steps, 6);
    EXPECT_EQ(a->draws, 3);
}

TEST_F(MainLoop, TransitionsFreezeObjectsAndDrawThroughTheirCallback)
{
    static int callback_draws = 0;
    // The counter is static so that the lambda can reach it without a capture. It therefore
    // outlives the test and must be zeroed for a repeated run in the same process.
    callback_draws = 0;
    TestObject* a = make();
    transition_active = true;
    transition_callback = [] { return ++callback_draws; };
    ASSERT_TRUE(qir_tuln::testing::run_passes(2));
    EXPECT_EQ(a->steps, 0);
    EXPECT_EQ(a->draws, 0);
    EXPECT_EQ(callback_draws, 2);
}

TEST_F(MainLoop, F9PassDoesNothingWithoutTestPlay)
{
    TestObject* a = make();
    // The rest only has meaning with debug_mode off, so the test stops here otherwise.
    ASSERT_FALSE(debug_mode);
    qir_tuln::testing::push_key_down(SDL_SCANCODE_F9);
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_EQ(a->steps, 0);
    EXPECT_EQ(a->draws, 0);
    EXPECT_FALSE(debug_menu.open);
    qir_tuln::testing::push_key_up(SDL_SCANCODE_F9);
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    // One step in total after two passes: the pass with F9 down was dropped, not made up for
    // later.
    EXPECT_EQ(a->steps, 1);
}
