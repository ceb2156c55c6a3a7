// The tower's gates and floor buttons through whole frames: the slides and the wall, the presses,
// releases and the roles by custom int, the state a solved room comes back in, the clipped draw.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/collision.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/sprite.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/puzzle.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::game_progress;
using qir_tuln::game::obj_button;
using qir_tuln::game::obj_gate;

namespace {

const std::string gate_wav = "sfx/gate.wav";
const std::string switch_wav = "sfx/switch2.wav";

// Frames from the first contact until a button is down: the contact frame, then 15 steps of 0.2.
constexpr int press_frames = 16;

struct Puzzle : qir_tuln::testing::PlayTest {
    static obj_gate* gate(int x, int y) { return create<obj_gate>(x, y, game::type_gate); }
    static obj_button* button(int x, int y, int c) { return create<obj_button>(x, y, game::type_button, c); }

    // Something of collision group 3 (a talking character's type) standing at (x, y) with the
    // button's own box, so that on a button's position it stands on it.
    static Object* weight(int x, int y)
    {
        static std::int32_t next_id = 9000;
        auto* obj = new qir_tuln::testing::TestObject(x, y, game::type_simple_character, 0, next_id++, 64);
        register_instance(obj);
        return obj;
    }

    // An object whose box lies inside the gate's wall: blocked while the wall is in place.
    static bool wall_blocks(const obj_gate& g)
    {
        qir_tuln::testing::TestObject probe(g.x, g.base_y + 14, 0, 0, 0, 64); // box 3..13 below 17
        return check_collision_layer(probe, 0, 0, 0) != -1;
    }
};

} // namespace

TEST_F(Puzzle, AGateStandsOnItsWallAndSortsByItsFoot)
{
    obj_gate* g = gate(40, 100);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->sprite->sprite_id, 63);
    EXPECT_EQ(g->base_y, 100);
    EXPECT_EQ(g->depth, -132);
    EXPECT_FALSE(g->moving);
    EXPECT_FALSE(g->open);
    EXPECT_FALSE(g->clipped);
    ASSERT_NE(g->shape, nullptr);
    ASSERT_EQ(first_collision_layer().free_shapes.size(), 1u);
    EXPECT_EQ(first_collision_layer().free_shapes[0].get(), g->shape);
    EXPECT_EQ(g->shape->x, 40);
    EXPECT_EQ(g->shape->y, 118);
    EXPECT_EQ(g->shape->w, 16);
    EXPECT_EQ(g->shape->h, 14);
    EXPECT_TRUE(wall_blocks(*g));
}

TEST_F(Puzzle, AGateRisesThirtyTwoFramesAndComesDownAgain)
{
    obj_gate* g = gate(40, 100);
    ASSERT_NE(g, nullptr);
    g->toggle(false);
    EXPECT_EQ(sounds(), std::vector<std::string>{gate_wav});
    std::vector<int> ys, expected;
    for (int pass = 1; pass <= 32; ++pass) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        ys.push_back(g->y);
        expected.push_back(100 - pass);
        EXPECT_EQ(wall_blocks(*g), pass < 32) << pass;
    }
    EXPECT_EQ(ys, expected);
    EXPECT_TRUE(g->open);
    EXPECT_FALSE(g->moving);
    EXPECT_EQ(g->shape->y, INT_MIN);
    EXPECT_FALSE(wall_blocks(*g));
    EXPECT_EQ(g->depth, -132) << "the depth stays the closed one";

    g->toggle(false);
    ys.clear();
    expected.clear();
    for (int pass = 1; pass <= 32; ++pass) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        ys.push_back(g->y);
        expected.push_back(68 + pass);
    }
    EXPECT_EQ(ys, expected);
    EXPECT_FALSE(g->open);
    EXPECT_FALSE(g->moving);
    EXPECT_EQ(g->shape->y, 118);
    EXPECT_TRUE(wall_blocks(*g));
    ASSERT_TRUE(qir_tuln::testing::run_passes(3));
    EXPECT_EQ(g->y, 100);
    EXPECT_EQ(sounds(), std::vector<std::string>{gate_wav});
}

TEST_F(Puzzle, ASlidingGateToggledAgainGoesOnItsWay)
{
    obj_gate* g = gate(40, 100);
    ASSERT_NE(g, nullptr);
    g->toggle(false);
    ASSERT_TRUE(qir_tuln::testing::run_passes(10));
    g->toggle(false);
    ASSERT_TRUE(qir_tuln::testing::run_passes(22));
    EXPECT_EQ(g->y, 68);
    EXPECT_TRUE(g->open);
    EXPECT_FALSE(g->moving);
    EXPECT_EQ(sounds(), (std::vector<std::string>{gate_wav, gate_wav}));
}

TEST_F(Puzzle, AnInstantToggleOpensOnceAndSilently)
{
    obj_gate* g = gate(40, 100);
    ASSERT_NE(g, nullptr);
    g->toggle(true);
    g->toggle(true); // already open: stays where it is
    EXPECT_EQ(g->y, 68);
    EXPECT_TRUE(g->open);
    EXPECT_FALSE(g->moving);
    EXPECT_EQ(g->shape->y, INT_MIN);
    EXPECT_FALSE(wall_blocks(*g));
    ASSERT_TRUE(qir_tuln::testing::run_passes(2));
    EXPECT_EQ(g->y, 68);
    EXPECT_EQ(sounds(), std::vector<std::string>{});
}

TEST_F(Puzzle, ALatchingButtonOpensTheFirstGateAndStaysDown)
{
    obj_gate* first = gate(40, 100);
    obj_gate* second = gate(80, 100);
    obj_button* b = button(200, 200, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->sprite->sprite_id, 64);
    EXPECT_EQ(b->depth, 0);
    ASSERT_TRUE(qir_tuln::testing::run_passes(3));
    EXPECT_FALSE(b->pressing) << "nothing stands on it";

    Object* w = weight(200, 200);
    for (int pass = 1; pass < press_frames; ++pass) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        EXPECT_TRUE(b->pressing) << pass;
        EXPECT_FALSE(b->pressed) << pass;
    }
    w->x = 400; // stepping off now changes nothing: a press once begun ends
    EXPECT_EQ(sounds(), std::vector<std::string>{});
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_TRUE(b->pressed);
    EXPECT_FALSE(b->pressing);
    EXPECT_EQ(sounds(), (std::vector<std::string>{switch_wav, gate_wav}));
    EXPECT_TRUE(first->moving);
    EXPECT_FALSE(second->moving);
    EXPECT_EQ(game_progress.tower_progress, 2);

    ASSERT_TRUE(qir_tuln::testing::run_passes(40));
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(first->open);
    EXPECT_EQ(sounds(), std::vector<std::string>{});
}

TEST_F(Puzzle, MomentaryButtonsSpringBackUntilAllAreDownAtOnce)
{
    obj_gate* g = gate(40, 100);
    obj_button* left = button(200, 200, 6);
    obj_button* right = button(300, 200, 6);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(left->momentary);

    Object* w = weight(200, 200);
    ASSERT_TRUE(qir_tuln::testing::run_passes(press_frames));
    EXPECT_TRUE(left->pressed);
    EXPECT_EQ(sounds(), std::vector<std::string>{switch_wav}) << "one of two: the gate stays";
    EXPECT_FALSE(g->moving);

    w->x = 400; // off: it rises again, back at its first frame after ten backward steps
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_TRUE(left->releasing);
    EXPECT_FALSE(left->pressed);
    ASSERT_TRUE(qir_tuln::testing::run_passes(9));
    EXPECT_TRUE(left->releasing);
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_FALSE(left->releasing);
    EXPECT_FALSE(left->pressing);
    EXPECT_EQ(left->sprite->frame_position >> 16, 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{switch_wav});

    // Held down on the left, then the right pressed too: the gate opens and both latch.
    w->x = 200;
    Object* other = weight(300, 200);
    ASSERT_TRUE(qir_tuln::testing::run_passes(press_frames));
    EXPECT_TRUE(left->pressed);
    EXPECT_TRUE(right->pressed);
    EXPECT_EQ(sounds(), (std::vector<std::string>{switch_wav, switch_wav, gate_wav}));
    EXPECT_TRUE(g->moving);
    EXPECT_FALSE(left->momentary);
    EXPECT_FALSE(right->momentary);
    EXPECT_EQ(game_progress.tower_progress, 6);
    w->x = 500;
    other->x = 500;
    ASSERT_TRUE(qir_tuln::testing::run_passes(5));
    EXPECT_TRUE(left->pressed);
    EXPECT_TRUE(right->pressed);
    EXPECT_FALSE(left->releasing);
}

TEST_F(Puzzle, TheSecondFloorButtonOfATowerRoomOpensTheFourthGate)
{
    std::vector<obj_gate*> gates;
    for (int i = 0; i < 4; ++i) gates.push_back(gate(40 + 20 * i, 100));
    obj_button* b = button(200, 200, 5);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(gates[3]->clipped);
    EXPECT_FALSE(gates[0]->clipped);
    weight(200, 200);
    ASSERT_TRUE(qir_tuln::testing::run_passes(press_frames));
    EXPECT_TRUE(b->pressed);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gates[static_cast<std::size_t>(i)]->moving, i == 3) << i;
    EXPECT_EQ(game_progress.tower_progress, 5);
}

TEST_F(Puzzle, TheTowerButtonRecordsItsStoryFlag)
{
    obj_gate* g = gate(40, 100);
    obj_button* b = button(200, 200, 0);
    ASSERT_NE(b, nullptr);
    weight(200, 200);
    ASSERT_TRUE(qir_tuln::testing::run_passes(press_frames));
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(g->moving);
    EXPECT_TRUE(game::story_flag_set(game::story_flag_tower_button_pressed));
    EXPECT_EQ(game_progress.tower_progress, 0);
}

TEST_F(Puzzle, ASolvedRoomComesBackWithItsButtonDownAndItsGateOpen)
{
    struct Case {
        int custom_int;
        int tower_progress;
        bool flag_14;
        bool pressed;
        int open_gate; // -1: none
        bool momentary;
    } cases[] = {
        {0, 7, false, false, -1, false}, {0, 0, true, true, 0, false},    {1, 0, false, false, -1, false},
        {1, 1, false, true, 0, false},   {4, 3, false, false, -1, false}, {4, 7, false, true, 0, false},
        {7, 7, false, true, 0, false},   {5, 4, false, false, -1, false}, {5, 5, false, true, 3, false},
        {6, 5, false, false, -1, true},  {6, 6, false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("custom int " + std::to_string(c.custom_int) + ", tower " + std::to_string(c.tower_progress));
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        game::reset_game_progress();
        game_progress.tower_progress = c.tower_progress;
        game_progress.story_flags[game::story_flag_tower_button_pressed] = c.flag_14 ? 1 : 0;
        std::vector<obj_gate*> gates;
        for (int i = 0; i < 4; ++i) gates.push_back(gate(40 + 20 * i, 100));
        obj_button* b = button(200, 200, c.custom_int);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->pressed, c.pressed);
        EXPECT_EQ(b->momentary, c.momentary);
        EXPECT_EQ(b->sprite->frame_position >> 16, c.pressed ? 2 : 0);
        for (int i = 0; i < 4; ++i) {
            const obj_gate& g = *gates[static_cast<std::size_t>(i)];
            EXPECT_EQ(g.open, i == c.open_gate) << i;
            EXPECT_EQ(g.y, i == c.open_gate ? 68 : 100) << i;
            EXPECT_FALSE(g.moving) << i;
        }
        ASSERT_TRUE(qir_tuln::testing::run_passes(2));
        EXPECT_EQ(b->pressed, c.pressed) << "nothing stands on it, and it stays";
        EXPECT_EQ(sounds(), std::vector<std::string>{});
    }
}

TEST_F(Puzzle, RestoredButtonsWithoutTheirGateAreStillDown)
{
    game_progress.tower_progress = 7;
    for (int c : {1, 5, 6}) {
        obj_button* b = button(200, 200, c);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->pressed) << c;
    }
}

TEST_F(Puzzle, AClippedGateShowsOnlyWhatIsInsideItsFrame)
{
    // The lit rows of the gate's column band, from 40 above its closed top to its foot.
    auto lit_rows = [](int screen_x, int screen_top) {
        std::vector<bool> rows;
        for (int y = screen_top - 40; y < screen_top + 32; ++y) {
            bool lit = false;
            for (int x = screen_x; x < screen_x + 16; ++x) {
                unsigned char p[4] = {};
                glReadPixels(x, view.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
                lit = lit || p[0] != 0 || p[1] != 0 || p[2] != 0;
            }
            rows.push_back(lit);
        }
        return rows;
    };
    obj_gate* g = gate(140, 100);
    ASSERT_NE(g, nullptr);
    g->toggle(false);
    ASSERT_TRUE(qir_tuln::testing::run_passes(20)); // 20 pixels up
    for (const auto& [view_x, view_y] : {std::pair{0, 0}, {30, 25}}) {
        SCOPED_TRACE(view_x);
        set_view_position(view_x, view_y);
        g->clipped = false;
        glClear(GL_COLOR_BUFFER_BIT);
        render_draw_list();
        std::vector<bool> expected = lit_rows(140 - view_x, 100 - view_y);
        for (std::size_t row = 0; row < 20; ++row) EXPECT_FALSE(expected[row]) << "above the raised gate";
        for (std::size_t row = 20; row < 52; ++row) EXPECT_TRUE(expected[row]) << "the gate's own rows";
        for (std::size_t row = 0; row < 40; ++row) expected[row] = false; // above the frame
        g->clipped = true;
        glClear(GL_COLOR_BUFFER_BIT);
        render_draw_list();
        EXPECT_EQ(lit_rows(140 - view_x, 100 - view_y), expected);
        EXPECT_EQ(projection_mode, 0);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
    set_view_position(0, 0);
}
