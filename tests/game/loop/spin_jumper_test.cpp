// The spinning hero of the throne room: quarter turns every other flip of his two frames, what
// each freeze lets him do, the landing a script asks for, and his wall going with him.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/collision.h"
#include "engine/object.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/script/script_builder.h"
#include "game/spin_jumper.h"
#include "tests/game/loop/play_fixture.h"

namespace qir_tuln::testing {
namespace {

using game::obj_character_spin_jump;

// Steps the hero by hand instead of running frames, so a test can count his steps exactly. The
// freeze flags are global and are zeroed on both sides of a test: one cut short by an ASSERT would
// otherwise leave its freeze to the next.
struct SpinJumper : PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        game::reset_game_progress();
        game::set_freeze_flags(0);
    }
    void TearDown() override
    {
        game::set_freeze_flags(0);
        PlayTest::TearDown();
    }

    static obj_character_spin_jump* spinner(int custom_int = 0)
    {
        return create<obj_character_spin_jump>(100, 100, game::type_character_spin_jump, custom_int);
    }

    static int frame_of(const obj_character_spin_jump& s)
    {
        // The frame sits in the upper 16 bits of a fixed-point position: with first_frame 5, a
        // position of 0x68000 (6.5) gives 6 - 5 = 1.
        return (s.sprite->frame_position >> 16) - s.sprite->first_frame;
    }
};

TEST_F(SpinJumper, TurnsAQuarterEveryOtherFlip)
{
    obj_character_spin_jump* s = spinner();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->sprite->sprite_id, 36);
    ASSERT_EQ(s->sprite->cell_width, 16);
    ASSERT_EQ(s->sprite->cell_height, 16);
    // "angle/origin x/origin y/frame" after each of 26 steps: a flip every third step (50 ms),
    // counter-clockwise a quarter on every flip back to the first frame.
    const std::vector<std::string> expected{
        "0/0/0/0",     "0/0/0/0",     "0/0/0/0",     "0/0/0/1",     "0/0/0/1",    "0/0/0/1",     "270/0/16/0",
        "270/0/16/0",  "270/0/16/0",  "270/0/16/1",  "270/0/16/1",  "270/0/16/1", "180/16/16/0", "180/16/16/0",
        "180/16/16/0", "180/16/16/1", "180/16/16/1", "180/16/16/1", "90/16/0/0",  "90/16/0/0",   "90/16/0/0",
        "90/16/0/1",   "90/16/0/1",   "90/16/0/1",   "0/0/0/0",     "0/0/0/0"};
    std::vector<std::string> seen;
    // Entry n is the state after n + 1 steps. Entry 6, the first return to frame 0, brings the
    // first turn, and entry 24 is upright again: a full turn takes four times six steps.
    for (std::size_t n = 0; n < expected.size(); ++n) {
        s->step();
        seen.push_back(std::to_string(s->angle) + "/" + std::to_string(s->origin_x) + "/" +
                       std::to_string(s->origin_y) + "/" + std::to_string(frame_of(*s)));
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(SpinJumper, TheFreezeDecidesWhetherItTurnsAndWhetherItsScriptRuns)
{
    struct Case {
        int flags;
        bool turns;
        bool walks;
    };
    // The pause menu alone stops the spin, but not with the cut-scene flag beside it, so the last
    // row would fail if the pause bit were tested by itself. Any freeze here holds the script.
    const Case cases[] = {
        {0, true, true},
        {game::freeze_pause_menu, false, false},
        {game::freeze_cut_scene, true, false},
        {game::freeze_modal_message, true, false},
        {game::freeze_pause_menu | game::freeze_cut_scene, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        obj_character_spin_jump* s = spinner();
        ASSERT_NE(s, nullptr);
        game::ScriptBuilder(s->parser).walk(s->instance_id, 160, 100);
        game::set_freeze_flags(c.flags);
        // The first turn comes on step 7 and the next on step 13, so twelve steps end at 270
        // degrees if he spins at all. After a full turn the angle would be 0 again and prove
        // nothing.
        for (int n = 0; n < 12; ++n) s->step();
        EXPECT_EQ(s->angle != 0, c.turns);
        EXPECT_EQ(s->x != 100, c.walks);
        // The walk is the script's first command and is still unfinished after twelve steps, so
        // the index stays 0 even in the row where he moves.
        EXPECT_EQ(s->parser.index, 0u);
        game::set_freeze_flags(0);
        instance_destroy(s);
        flush_destroy_queue();
    }
}

TEST_F(SpinJumper, AStopRequestLandsItUpright)
{
    struct Case {
        int custom_int;
        int sprite_after;
    };
    for (const Case& c : {Case{0, 37}, Case{1, 36}}) {
        SCOPED_TRACE(c.custom_int);
        obj_character_spin_jump* s = spinner(c.custom_int);
        ASSERT_NE(s, nullptr);
        // Flips fall on steps 4, 7 and 10. Eight steps leave him turned and between two flips:
        // step 9 can run the script, but the landing has to wait for step 10.
        for (int n = 0; n < 8; ++n) s->step();
        ASSERT_EQ(s->angle, 270);
        // As the intro's script asks for it.
        game::ScriptBuilder(s->parser).set_bool(&s->stop_requested, true);
        s->step();
        EXPECT_FALSE(s->stopped) << "the landing waits for the next spin step";
        s->step();
        EXPECT_TRUE(s->stopped);
        EXPECT_EQ(s->angle, 0);
        EXPECT_EQ(s->origin_x, 0);
        EXPECT_EQ(s->origin_y, 0);
        EXPECT_EQ(s->sprite->sprite_id, c.sprite_after);
        // A spinning hero would turn twice in these twelve steps.
        for (int n = 0; n < 12; ++n) s->step();
        EXPECT_EQ(s->angle, 0);
        instance_destroy(s);
        flush_destroy_queue();
    }
}

TEST_F(SpinJumper, ItsWallGoesWithItOnce)
{
    obj_character_spin_jump* s = spinner();
    ASSERT_NE(s, nullptr);
    // A second wall shows that exactly one shape goes, and the right one: removing twice would
    // leave none, and removing the wrong one would leave his.
    CollisionShape* other = add_wall(300, 300, 16, 16);
    ASSERT_NE(s->shape, nullptr);
    ASSERT_EQ(first_collision_layer().free_shapes.size(), 2u);
    instance_destroy(s);
    flush_destroy_queue();
    ASSERT_EQ(first_collision_layer().free_shapes.size(), 1u);
    EXPECT_EQ(first_collision_layer().free_shapes[0].get(), other);
}

} // namespace
} // namespace qir_tuln::testing
