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
#include "engine/text/strings.h"
#include "game/enemy_kinds.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/puzzle.h"
#include "game/ui/message_queue.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::game_progress;
using qir_tuln::game::obj_button;
using qir_tuln::game::obj_enemy_watcher;
using qir_tuln::game::obj_gate;
using qir_tuln::game::obj_lever;

namespace {

// Drives gates, buttons, levers and watchers frame by frame and reads their state back between the
// frames. The custom int of a button or lever picks its gates by order of creation, so the tests
// make the gates first and the device after them. What a device has solved goes into
// game_progress, and a device made later reads it from there, so the tests that step through tower
// values reset the registries and the progress for each case. sounds() hands over what was played
// since its last call and empties that list, so a check on it also sets the start for the next
// one.
const std::string gate_wav = "sfx/gate.wav";
const std::string switch_wav = "sfx/switch2.wav";

// Frames from the first contact until a button is down: the contact frame, then 15 steps of 0.2.
constexpr int press_frames = 16;

struct Puzzle : qir_tuln::testing::PlayTest {
    static obj_gate* gate(int x, int y) { return create<obj_gate>(x, y, game::type_gate); }
    static obj_button* button(int x, int y, int c) { return create<obj_button>(x, y, game::type_button, c); }

    // Something of collision group 3 (a talking character's type) standing at (x, y) with the
    // button's own box, so that on a button's position it stands on it.
    static Object* weight(int x, int y) { return stand_in_place(x, y, game::type_simple_character, 64); }

    // The custom int c is the lever's role: 0 the decoy, 1 the swap of two gates, 2 the final
    // lever with its tower progress, 3 a plain lever whose pull leaves the progress alone.
    static obj_lever* lever(int x, int y, int c) { return create<obj_lever>(x, y, game::type_lever, c); }

    // Asks for a pull and runs frames until it is through; the frames it took.
    static int pull(obj_lever& l)
    {
        // The call only leaves a request. The lever works it off in its own steps, so nothing has
        // moved yet when interact returns.
        l.interact(0);
        int frames = 0;
        // The limit of 100 keeps a lever that never finishes from hanging the test. Such a pull
        // comes back as 100, far from the 20 or 15 frames of a real one.
        while (l.pull_requested && frames < 100) {
            if (!qir_tuln::testing::run_passes(1)) break;
            ++frames;
        }
        return frames;
    }

    // An object whose box lies inside the gate's wall: blocked while the wall is in place.
    static bool wall_blocks(const obj_gate& g)
    {
        // The probe goes by base_y and not by y, so it stays at the doorway while the gate slides
        // away above it. For a gate at (40, 100) its box starts at 100 + 14 + 17 = 131, still
        // above the wall's foot at 132, and spans 43 to 53 across, within the wall's 40 to 56.
        qir_tuln::testing::TestObject probe(g.x, g.base_y + 14, 0, 0, 0, 64); // box 3..13 below 17
        // The query answers -1 when it meets nothing, so any other value counts as blocked.
        return check_collision_layer(probe, 0, 0, 0) != -1;
    }
};

} // namespace

// The numbers all follow from a gate made at y 100 and 32 high. Its foot is at 132, which negated
// gives the depth, and the wall covers just the lower part, from 100 + 18 = 118 over 14 rows down
// to that same foot.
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
    // The collision layer owns the shape and the gate keeps a plain pointer to it. Both must name
    // the same one, or moving the gate's shape would leave the real wall behind.
    EXPECT_EQ(first_collision_layer().free_shapes[0].get(), g->shape);
    EXPECT_EQ(g->shape->x, 40);
    EXPECT_EQ(g->shape->y, 118);
    EXPECT_EQ(g->shape->w, 16);
    EXPECT_EQ(g->shape->h, 14);
    EXPECT_TRUE(wall_blocks(*g));
}

// One pixel a frame over the gate's 32 rows: y runs 99, 98 … 68 on the way up and 69, 70 … 100 on
// the way down. toggle(false) starts such a slide, while toggle(true) jumps to the open state.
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
        // The wall holds for the whole rise and goes only with the last pixel. After pass 31 the
        // gate is at 69 and still blocks, after pass 32 it is at 68 and the way is free.
        EXPECT_EQ(wall_blocks(*g), pass < 32) << pass;
    }
    EXPECT_EQ(ys, expected);
    EXPECT_TRUE(g->open);
    EXPECT_FALSE(g->moving);
    // An open gate keeps its shape and parks it at INT_MIN, out of reach of anything in the room.
    // That is why g->shape can still be read here and why closing only has to set y back to 118.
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
    // Three frames more show that the slide has really ended and does not run on below 100.
    ASSERT_TRUE(qir_tuln::testing::run_passes(3));
    EXPECT_EQ(g->y, 100);
    EXPECT_EQ(sounds(), std::vector<std::string>{gate_wav});
}

// The wall comes back only with the last pixel of the slide, so that is the moment when someone
// can be caught in it. The gate then hangs one pixel short, open to the way, until the place is
// free. A skeleton does not hold it up.
TEST_F(Puzzle, AClosingGateWaitsForWhoeverStandsWhereItsWallGoesButCrushesSkeletons)
{
    struct Case {
        const char* who;
        int type_id;
        bool waits;
    } cases[] = {{"the hero", game::type_player, true},
                 {"a talking character", game::type_simple_character, true},
                 {"a skeleton", game::type_enemy_skeleton, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        obj_gate* g = gate(40, 100);
        ASSERT_NE(g, nullptr);
        // The instant toggle puts the gate at 68 without spending frames, and the second one
        // starts the slide down. After 31 passes it stands at 68 + 31 = 99, one step before the
        // wall returns.
        g->toggle(true);
        g->toggle(false);
        ASSERT_TRUE(qir_tuln::testing::run_passes(31));
        ASSERT_EQ(g->y, 99);
        // It steps before the gate, with its box inside the wall's place (40 … 56, 118 … 132).
        Object* under = nullptr;
        if (c.type_id == game::type_player) under = create<game::obj_player>(40, 100, c.type_id);
        else if (c.type_id == game::type_enemy_skeleton) under = create<game::obj_enemy_skeleton>(40, 100, c.type_id);
        else under = stand_in_place(40, 100, c.type_id, 6);
        ASSERT_NE(under, nullptr);
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        EXPECT_EQ(g->y, c.waits ? 99 : 100);
        EXPECT_EQ(g->moving, c.waits);
        EXPECT_EQ(g->shape->y, c.waits ? INT_MIN : 118);
        if (c.waits) {
            ASSERT_TRUE(qir_tuln::testing::run_passes(5));
            EXPECT_EQ(g->y, 99);
            EXPECT_EQ(g->shape->y, INT_MIN);
            // Two boxes that only touch do not overlap. The wall's place ends at 40 + 16 = 56, and
            // from x 54 the box begins exactly there, so the gate may close on the next pass.
            under->set_x(54); // its box now only shares the right edge of the wall's place
            ASSERT_TRUE(qir_tuln::testing::run_passes(1));
            EXPECT_EQ(g->y, 100);
            EXPECT_FALSE(g->moving);
            EXPECT_FALSE(g->open);
            EXPECT_EQ(g->shape->y, 118);
        } else {
            // The skeleton has its step before the gate, so in the pass that closed the gate it
            // had not met the wall yet. It finds itself inside on the following pass and dies
            // then.
            ASSERT_TRUE(qir_tuln::testing::run_passes(1));
            EXPECT_TRUE(static_cast<game::obj_enemy_skeleton*>(under)->dead);
        }
        // The next case puts its gate at the same place, so the gate and whoever stood under it
        // must go first. The pass after the loop lets the destroyed objects leave.
        for (std::size_t i = 0; i < instance_list.size(); ++i) instance_destroy(instance_list[i]);
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    }
}

// A toggle during a slide does not turn the gate round. 10 passes and 22 more make the full 32 and
// end at 68; had the second toggle reversed it, the gate would be back near 100. The sound plays
// for both calls all the same.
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

// With the instant form a second call is no way to close the gate: it stays open. This differs
// from toggle(false), which sends an open gate down again. The instant form suits a restored room,
// where nothing should be heard or seen to move.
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
    // Frames are run here to show that the jump left no slide behind that would begin later.
    ASSERT_TRUE(qir_tuln::testing::run_passes(2));
    EXPECT_EQ(g->y, 68);
    EXPECT_EQ(sounds(), std::vector<std::string>{});
}

// Role 2 works on the first gate made and writes its own number, 2, into the tower progress. All
// of this happens in the frame in which the button is fully down, not at the first contact.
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
    // These are the first 15 of the 16 frames. The button is then pressing but not yet pressed,
    // and neither the sound nor the gate may come early.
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

    // 40 frames are more than the 32 of the slide, so the gate has arrived. The button's weight
    // has long been gone, and a latched button neither rises nor sounds again.
    ASSERT_TRUE(qir_tuln::testing::run_passes(40));
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(first->open);
    EXPECT_EQ(sounds(), std::vector<std::string>{});
}

// Role 6 is solved only when every button of the kind is down in the same frame. Until then each
// one is momentary: it clicks when down, rises when left and leaves the gate and the progress
// alone.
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
    // This pass only notices that the weight is gone and starts the release. The way back from
    // frame 2 to 0 at 0.2 a step then takes 2 / 0.2 = 10 passes, checked as nine and one.
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_TRUE(left->releasing);
    EXPECT_FALSE(left->pressed);
    ASSERT_TRUE(qir_tuln::testing::run_passes(9));
    EXPECT_TRUE(left->releasing);
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_FALSE(left->releasing);
    EXPECT_FALSE(left->pressing);
    // frame_position holds the whole frame in its upper bits, with 16 bits of fraction below, so
    // the shift leaves the frame number.
    EXPECT_EQ(left->sprite->frame_position >> 16, 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{switch_wav});

    // Held down on the left, then the right pressed too: the gate opens and both latch.
    w->x = 200;
    Object* other = weight(300, 200);
    // Both weights are there before the first of these passes, so the two buttons go down in the
    // same frame. The order of the sounds shows that both had clicked before the gate was set off.
    ASSERT_TRUE(qir_tuln::testing::run_passes(press_frames));
    EXPECT_TRUE(left->pressed);
    EXPECT_TRUE(right->pressed);
    EXPECT_EQ(sounds(), (std::vector<std::string>{switch_wav, switch_wav, gate_wav}));
    EXPECT_TRUE(g->moving);
    // The latch is the momentary flag being cleared on both buttons. Without it they would rise as
    // soon as the weights leave, which the five passes below would show, as a release starts
    // within one.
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

// Role 5 reaches past the first gate to the one at index 3, so four gates have to exist before the
// button. Making the button also marks that gate as clipped, long before it is pressed.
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

// Role 0 is the exception among the buttons: it is remembered by a story flag and leaves
// tower_progress at 0.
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
    // With a checkpoint at 68 %.
    EXPECT_EQ(game_progress.completion_percent, 68);
    EXPECT_EQ(game::checkpoint_progress.completion_percent, 68);
    // The flag is found in the checkpoint too, so it was set before the checkpoint was taken.
    // Taken the other way round, a respawn would bring back the tower with its button up.
    EXPECT_EQ(game::checkpoint_progress.story_flags[game::story_flag_tower_button_pressed], 1);
}

// A button decides while it is being created whether it was solved before. The rows hold values on
// both sides of that decision: role 5 is up at progress 4 and down at 5. Role 0 goes by its flag
// alone and stays up even at 7. Role 6 is momentary only as long as it is unsolved.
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
        // The progress and the flag must be in place before the button is made, as it reads them
        // only then. The reset above would wipe them if it came later.
        game_progress.tower_progress = c.tower_progress;
        game_progress.story_flags[game::story_flag_tower_button_pressed] = c.flag_14 ? 1 : 0;
        std::vector<obj_gate*> gates;
        for (int i = 0; i < 4; ++i) gates.push_back(gate(40 + 20 * i, 100));
        obj_button* b = button(200, 200, c.custom_int);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->pressed, c.pressed);
        EXPECT_EQ(b->momentary, c.momentary);
        // Frame 2 is the button at the bottom. A restored one shows it at once, without playing
        // the press.
        EXPECT_EQ(b->sprite->frame_position >> 16, c.pressed ? 2 : 0);
        for (int i = 0; i < 4; ++i) {
            const obj_gate& g = *gates[static_cast<std::size_t>(i)];
            EXPECT_EQ(g.open, i == c.open_gate) << i;
            // The gate stands at 68 straight after creation, before any frame has run, so the hero
            // never sees it slide on entering the room.
            EXPECT_EQ(g.y, i == c.open_gate ? 68 : 100) << i;
            EXPECT_FALSE(g.moving) << i;
        }
        ASSERT_TRUE(qir_tuln::testing::run_passes(2));
        EXPECT_EQ(b->pressed, c.pressed) << "nothing stands on it, and it stays";
        EXPECT_EQ(sounds(), std::vector<std::string>{});
    }
}

// No gate is made here at all. Restoring has to cope with the missing gate, also for role 5, which
// looks for the fourth, and must still put the button down. Progress 7 covers all three roles.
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
        // The result has 72 entries, 40 above the closed top and 32 for the gate itself. Index 40
        // is therefore the row of the closed top, whatever the view.
        std::vector<bool> rows;
        for (int y = screen_top - 40; y < screen_top + 32; ++y) {
            bool lit = false;
            for (int x = screen_x; x < screen_x + 16; ++x) {
                unsigned char p[4] = {};
                // OpenGL counts rows from the bottom of the picture and the game from the top, so
                // y is turned over: row 0 is read at view.height - 1.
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
    // The second view is moved in both directions, which puts the gate at (110, 75) on the screen.
    // A clip that used room positions in place of screen positions would pass the first round and
    // fail this one.
    for (const auto& [view_x, view_y] : {std::pair{0, 0}, {30, 25}}) {
        SCOPED_TRACE(view_x);
        set_view_position(view_x, view_y);
        g->clipped = false;
        glClear(GL_COLOR_BUFFER_BIT);
        render_draw_list();
        // The unclipped picture is taken first and serves as the measure. Raised by 20, the gate
        // fills the rows from 40 - 20 = 20 up to 52. Darkening the first 40 leaves 12 rows, 40 to
        // 51, for the clipped draw to match.
        std::vector<bool> expected = lit_rows(140 - view_x, 100 - view_y);
        for (std::size_t row = 0; row < 20; ++row) EXPECT_FALSE(expected[row]) << "above the raised gate";
        for (std::size_t row = 20; row < 52; ++row) EXPECT_TRUE(expected[row]) << "the gate's own rows";
        for (std::size_t row = 0; row < 40; ++row) expected[row] = false; // above the frame
        g->clipped = true;
        glClear(GL_COLOR_BUFFER_BIT);
        render_draw_list();
        EXPECT_EQ(lit_rows(140 - view_x, 100 - view_y), expected);
        // The clip must undo its own state. A projection or scissor test left on would cut
        // whatever is drawn after the gate.
        EXPECT_EQ(projection_mode, 0);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
    set_view_position(0, 0);
}

TEST_F(Puzzle, TheDecoyLeverTalksBackOnlyOnItsSixthToNinthAndTwentiethPull)
{
    read_translation_text("NAME_OLVEK=Olvek\nTW_LEVER_TRY_1=one\nTW_LEVER_TRY_2=two\nTW_LEVER_TRY_3=three\n"
                          "TW_LEVER_TRY_4=four\nTW_LEVER_TRY_5=five\n",
                          StringTable);
    obj_lever* l = lever(200, 200, 0);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->sprite->sprite_id, 70);
    EXPECT_FALSE(l->directional);
    EXPECT_NE(l->shape, nullptr);
    // What was said after each pull, by the number of the pull.
    std::vector<std::string> said(23);
    for (int n = 1; n <= 22; ++n) {
        const int frames = pull(*l);
        if (n <= 2) {
            // Going down plays four frames, 4 / 0.2 = 20 steps. Coming back starts at frame 3 and
            // ends at 0, which is 3 / 0.2 = 15.
            EXPECT_EQ(frames, n == 1 ? 20 : 15) << "down at 0.2 a step over four frames, then back up";
        }
        ASSERT_EQ(l->pull_count, n);
        EXPECT_EQ(l->pulled, n % 2 == 1) << n;
        for (Object* obj : instances_of_type(game::type_message_queue)) {
            auto& queue = static_cast<game::obj_message_queue&>(*obj);
            ASSERT_EQ(queue.messages.size(), 1u) << n;
            const game::Message& page = queue.messages.front();
            EXPECT_EQ(page.name, "Olvek");
            EXPECT_EQ(page.portrait.sprite_id, 3);
            EXPECT_EQ(page.portrait.frame_position, 3 << 16);
            // The text is appended, not assigned, so a second queue after the same pull would show
            // up as joined text. A silent pull has no queue and leaves its entry empty.
            said[static_cast<std::size_t>(n)] += page.text;
            instance_destroy(obj); // heard: the next pull starts in a quiet room
        }
        // Destroying only marks the queue. It has to be gone before the next pull, or its page
        // would be found and counted a second time.
        flush_destroy_queue();
    }
    std::vector<std::string> expected(23);
    expected[6] = "one";
    expected[7] = "two";
    expected[8] = "three";
    expected[9] = "four";
    expected[20] = "five";
    EXPECT_EQ(said, expected);
}

// Role 1 sets the room up when it is made: the gates at index 1 and 2 become clipped and the first
// of them is opened instantly. From then on a pull toggles both, so one of the two is open after
// each exchange, and gate 0 is left out.
TEST_F(Puzzle, TheSwappingLeverTradesTheSecondAndThirdGates)
{
    std::vector<obj_gate*> gates;
    for (int i = 0; i < 3; ++i) gates.push_back(gate(40 + 20 * i, 100));
    obj_lever* l = lever(200, 200, 1);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(gates[0]->clipped);
    EXPECT_TRUE(gates[1]->clipped);
    EXPECT_TRUE(gates[2]->clipped);
    EXPECT_TRUE(gates[1]->open) << "it starts open";
    EXPECT_EQ(gates[1]->y, 68);
    EXPECT_FALSE(gates[2]->open);
    EXPECT_EQ(sounds(), std::vector<std::string>{});

    pull(*l);
    EXPECT_EQ(sounds(), (std::vector<std::string>{switch_wav, gate_wav})) << "two gates, one sound";
    ASSERT_TRUE(qir_tuln::testing::run_passes(32));
    EXPECT_FALSE(gates[1]->open);
    EXPECT_EQ(gates[1]->y, 100);
    EXPECT_TRUE(gates[2]->open);
    EXPECT_EQ(gates[2]->y, 68);
    EXPECT_FALSE(gates[0]->moving);

    pull(*l);
    EXPECT_EQ(sounds(), (std::vector<std::string>{switch_wav, gate_wav}));
    ASSERT_TRUE(qir_tuln::testing::run_passes(32));
    EXPECT_TRUE(gates[1]->open);
    EXPECT_FALSE(gates[2]->open);
}

TEST_F(Puzzle, TheFinalLeverOpensTheTowerAndMarksWhereTheHeroRespawns)
{
    obj_gate* g = gate(40, 100);
    // Where the hero stands is all the lever reads of it.
    Object* hero = stand_in_place(300, 250, game::type_player, 0);
    obj_lever* l = lever(200, 200, 2);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->pulled);
    // The progress is set only after the lever exists, which had been made unpulled. The pull then
    // takes it from 6 to 7.
    game_progress.tower_progress = 6;

    pull(*l);
    EXPECT_TRUE(g->moving);
    EXPECT_EQ(game_progress.tower_progress, 7);
    EXPECT_EQ(game_progress.respawn_x, 300);
    EXPECT_EQ(game_progress.respawn_y, 250);
    EXPECT_EQ(sounds(), (std::vector<std::string>{switch_wav, gate_wav}));
    ASSERT_TRUE(qir_tuln::testing::run_passes(32));
    EXPECT_TRUE(g->open);

    // The hero is moved so that a respawn point written again would show as 0. Pulling the lever
    // back must leave the 300 of the opening pull.
    hero->x = 0;
    pull(*l);
    EXPECT_TRUE(g->moving) << "closing again, silently";
    EXPECT_EQ(game_progress.tower_progress, 6);
    EXPECT_EQ(game_progress.respawn_x, 300);
    EXPECT_EQ(sounds(), std::vector<std::string>{switch_wav});
}

// Role 2 is restored as pulled at progress 7, and its pull switches between 6 and 7, but only if
// there is a gate. Role 3 moves the gate without reading or writing the progress. Without a gate
// the lever itself still goes over.
TEST_F(Puzzle, LeversRestoredOrWithoutAGate)
{
    struct Case {
        int custom_int;
        int tower_progress;
        bool with_gate;
        bool pulled_at_creation;
        bool gate_open_at_creation;
        bool gate_moves_on_pull;
        int tower_after_pull;
    } cases[] = {
        {2, 7, true, true, true, true, 6},     {2, 6, true, false, false, true, 7},
        {2, 6, false, false, false, false, 6}, {3, 7, true, false, false, true, 7},
        {3, 0, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("custom int " + std::to_string(c.custom_int) + ", tower " + std::to_string(c.tower_progress));
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        game::reset_game_progress();
        game_progress.tower_progress = c.tower_progress;
        obj_gate* g = c.with_gate ? gate(40, 100) : nullptr;
        obj_lever* l = lever(200, 200, c.custom_int);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->pulled, c.pulled_at_creation);
        EXPECT_EQ(l->sprite->frame_position >> 16, c.pulled_at_creation ? 3 : 0);
        if (g != nullptr) {
            EXPECT_EQ(g->open, c.gate_open_at_creation);
        }
        EXPECT_EQ(sounds(), std::vector<std::string>{});
        pull(*l);
        EXPECT_EQ(l->pulled, !c.pulled_at_creation);
        if (g != nullptr) {
            EXPECT_EQ(g->moving, c.gate_moves_on_pull);
        }
        EXPECT_EQ(game_progress.tower_progress, c.tower_after_pull);
        // Throws away the sounds of this pull, so that the next case can check that creating its
        // lever was silent.
        sounds();
    }
}

TEST_F(Puzzle, AWatcherOpensTheFirstGateOnceTheSkeletonsAreGone)
{
    obj_gate* g = gate(40, 100);
    // A plain Object with the skeleton's type id is enough, as the watcher is only concerned with
    // whether one exists.
    auto* skeleton = create<Object>(400, 300, game::type_enemy_skeleton);
    ASSERT_NE(skeleton, nullptr);
    auto* w = create<obj_enemy_watcher>(0, 0, game::type_enemy_watcher, 3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->depth, -10000);
    // The watcher removes itself once it has done its work, after which w must not be followed.
    // Its id can still be looked up.
    const std::int32_t id = w->instance_id;
    ASSERT_TRUE(qir_tuln::testing::run_passes(5));
    EXPECT_NE(instance_find_by_id(id), nullptr);
    EXPECT_FALSE(g->moving);
    sounds();

    instance_destroy(skeleton);
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_EQ(instance_find_by_id(id), nullptr);
    EXPECT_TRUE(g->moving);
    EXPECT_EQ(sounds(), std::vector<std::string>{gate_wav});
    EXPECT_EQ(game_progress.tower_progress, 3);

    // The room solved: the gate is open at once, silently, and the watcher is not there.
    reset_object_registries();
    // The progress is deliberately not reset here: the 3 left by the first half is what marks the
    // room as solved.
    make_room(room_size_x, room_size_y);
    g = gate(40, 100);
    create<Object>(400, 300, game::type_enemy_skeleton);
    w = create<obj_enemy_watcher>(0, 0, game::type_enemy_watcher, 3);
    // Asked by type and not through w, since the watcher is already gone when create returns. The
    // skeleton in the room makes no difference, as the progress decides first.
    EXPECT_FALSE(instance_exists(game::type_enemy_watcher));
    EXPECT_TRUE(g->open);
    EXPECT_EQ(g->y, 68);
    EXPECT_EQ(sounds(), std::vector<std::string>{});
}

// There is no skeleton, so the watcher sets the first gate going and leaves in its first pass.
// What varies is the progress: with exactly four gates it is written only if the button is down.
// With three, five or no gates the button does not count.
TEST_F(Puzzle, AWatcherInTheHallOfFourGatesWaitsForItsButton)
{
    struct Case {
        int gates;
        int button; // -1 none, 0 up, 1 down
        int tower_after;
    } cases[] = {{4, -1, 0}, {4, 0, 0}, {4, 1, 2}, {3, -1, 2}, {5, 0, 2}, {0, -1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gates) + " gates, button " + std::to_string(c.button));
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        game::reset_game_progress();
        for (int i = 0; i < c.gates; ++i) gate(40 + 20 * i, 100);
        if (c.button >= 0) {
            // At progress 1 the button of role 1 comes back already down, which spares pressing it
            // for 16 frames. The value then returns to 0, so that the one checked at the end can
            // only come from the watcher.
            game_progress.tower_progress = c.button == 1 ? 1 : 0;
            button(300, 300, 1);
            game_progress.tower_progress = 0;
        }
        create<obj_enemy_watcher>(0, 0, game::type_enemy_watcher, 2);
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        EXPECT_FALSE(instance_exists(game::type_enemy_watcher));
        EXPECT_EQ(game_progress.tower_progress, c.tower_after);
        if (c.gates > 0) {
            EXPECT_TRUE(game::first_gate()->moving);
        }
    }
}
