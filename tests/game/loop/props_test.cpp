// Vases and wall buttons through whole frames: cracks and breaks with their one sound and one
// reward roll per 100 ms, the vase that topples onto a floor button, the state a solved room
// comes back in.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/collision.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/props.h"
#include "game/puzzle.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::game_progress;
using qir_tuln::game::obj_breakable_vase;
using qir_tuln::game::obj_button;
using qir_tuln::game::obj_button_wall;
using qir_tuln::game::obj_enemy;
using qir_tuln::game::obj_gate;
using qir_tuln::game::obj_pushover_vase;

namespace {

const std::string blow1_wav = "sfx/blow1.wav";
const std::string blow6_wav = "sfx/blow6.wav";
const std::string break_wav = "sfx/break.wav";
const std::string gate_wav = "sfx/gate.wav";
const std::string item_wav = "sfx/item.wav";
const std::string switch_wav = "sfx/switch2.wav";
const std::string tick_wav = "sfx/type.wav"; // the tick reuses the typing sound's file

constexpr int right = 1;

// The fixture shared by these tests: it holds the clock still and makes props at chosen places.
// Time moves on when a test calls set_fixed_ticks, so a test that depends on the 100 ms limit sets
// its own moments.
struct Props : qir_tuln::testing::PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        // The limit on vase sounds and reward rolls is shared between vases and so outlives any
        // one of them. Without this reset, a moment remembered from an earlier test could mute the
        // first blow here, as the clock goes back to 10000.
        game::reset_prop_state();
        set_fixed_ticks(10000);
    }

    static obj_breakable_vase* vase(int x, int y)
    {
        return create<obj_breakable_vase>(x, y, game::type_breakable_vase);
    }
    static obj_pushover_vase* tall_vase(int x, int y)
    {
        return create<obj_pushover_vase>(x, y, game::type_pushover_vase);
    }
    static obj_button_wall* wall_button(int x, int y, int c)
    {
        return create<obj_button_wall>(x, y, game::type_button_wall, c);
    }
    static obj_gate* gate(int x, int y) { return create<obj_gate>(x, y, game::type_gate); }

    // Whether anything of that type has a box meeting a 32 x 32 square at (x, y).
    static bool something_at(int type_id, int x, int y)
    {
        qir_tuln::testing::TestObject probe(x, y, 0, 0, 0, 0);
        probe.sprite->set_bbox_left(0);
        probe.sprite->set_bbox_top(0);
        probe.sprite->set_bbox_right(32);
        probe.sprite->set_bbox_bottom(32);
        return instance_place(probe, type_id, 0, 0) != nullptr;
    }
    // Tests a box of one by one at the point against the collision layer, where -1 means nothing
    // was hit. This looks at the wall shape a prop stands on, which is separate from the sprite
    // box that something_at checks.
    static bool wall_at(int x, int y)
    {
        qir_tuln::testing::TestObject probe(x, y, 0, 0, 0, 0);
        probe.sprite->set_bbox_right(1);
        probe.sprite->set_bbox_bottom(1);
        return check_collision_layer(probe, 0, 0, 0) != -1;
    }
    // A seed whose first roll is d mod 30 and whose roll mod 3 is 0 or not, as asked.
    static unsigned seed_with_first_roll(bool rewards_one_in_three)
    {
        for (unsigned seed = 1;; ++seed) {
            random_seed(seed);
            const int r = random_int();
            if (r % 30 != 0 && (r % 3 == 0) == rewards_one_in_three) return seed;
        }
    }
};

} // namespace

// Makes each prop through the factory and reads it back before any frame has run. The wall button
// takes its sprite from the custom int, 73 for 0 and 74 for 1, and has no collision shape of its
// own.
TEST_F(Props, TheFactoryGivesSpritesAndTheirState)
{
    struct Case {
        int type_id;
        int custom_int;
        int sprite_id;
        bool has_shape;
    } cases[] = {
        {game::type_breakable_vase, 0, 72, true},
        {game::type_pushover_vase, 0, 71, true},
        {game::type_button_wall, 0, 73, false},
        {game::type_button_wall, 1, 74, false},
    };
    for (const Case& c : cases) {
        // Viewed as obj_enemy, so that one loop can read the same fields from vases and wall
        // buttons alike.
        auto* prop = create<obj_enemy>(100, 100, c.type_id, c.custom_int);
        ASSERT_NE(prop, nullptr) << c.type_id;
        EXPECT_EQ(prop->sprite->sprite_id, c.sprite_id) << c.type_id;
        EXPECT_FALSE(prop->directional) << c.type_id;
        EXPECT_EQ(prop->hit_points, 2) << c.type_id;
        EXPECT_EQ(prop->shape != nullptr, c.has_shape) << c.type_id;
        // Depth is the negated lower edge of the sprite box: a breakable vase at y 100 with its
        // box ending at 16 gets -116.
        EXPECT_EQ(prop->depth, -(100 + prop->sprite->bbox_bottom)) << c.type_id;
        instance_destroy(prop);
        flush_destroy_queue();
    }
    // Looked at once the destroyed props have been flushed: neither vase may leave its shape in
    // this list.
    EXPECT_TRUE(first_collision_layer().free_shapes.empty());
}

// Plays a string of blows on one vase. A projectile takes one hit point and a melee blow takes
// both, so "p" leaves a cracked vase and "m" breaks it at once.
TEST_F(Props, ABreakableVaseCracksAndBreaks)
{
    struct Case {
        const char* hits; // p projectile, m melee; 200 ms apart
        int hit_points;
        std::vector<std::string> sounds;
    } cases[] = {
        {"p", 1, {blow1_wav}},   {"pp", 0, {blow1_wav, break_wav}},
        {"m", 0, {break_wav}},   {"pm", 0, {blow1_wav, break_wav}},
        {"mpm", 0, {break_wav}}, // a broken vase takes no more blows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        // Every case starts again from the same time, so the moment of the previous case's last
        // sound must be forgotten.
        game::reset_prop_state();
        // The roll is no multiple of 3, so no reward adds its item sound to the expected list.
        random_seed(seed_with_first_roll(false));
        obj_breakable_vase* v = vase(100, 100);
        ASSERT_NE(v, nullptr);
        std::uint64_t now = 20000;
        for (const char* hit = c.hits; *hit != '\0'; ++hit) {
            // Blows land at 20200, 20400 and 20600, far enough apart for the 100 ms limit to mute
            // none of them.
            set_fixed_ticks(now += 200);
            if (*hit == 'p') v->hit_projectile(right);
            else v->hit_melee(right);
            ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        }
        EXPECT_EQ(v->hit_points, c.hit_points);
        EXPECT_EQ(sounds(), c.sounds);
        // The frame position keeps its fraction in the low 16 bits, so the shift gives the whole
        // frame: 0 with two hit points, 1 with one, 2 when broken.
        EXPECT_EQ(v->sprite->frame_position >> 16, 2 - c.hit_points);
        EXPECT_FALSE(instance_exists(game::type_healthbar_enemy));
        const bool broken = c.hit_points == 0;
        EXPECT_EQ(something_at(game::type_breakable_vase, 100, 100), !broken) << "a broken vase is hit no more";
        EXPECT_EQ(wall_at(108, 112), !broken) << "and walked over";
        EXPECT_EQ(v->shape == nullptr, broken);
        EXPECT_EQ(v->depth, broken ? 0 : -116);
        if (broken) {
            // A box with its edges at INT_MIN meets nothing in the room, which is how a broken
            // vase stays visible but can't be hit.
            EXPECT_EQ(v->sprite->bbox_left, INT_MIN);
            EXPECT_EQ(v->sprite->bbox_bottom, INT_MIN);
        }
    }
}

// Four vases share one limit. The first two break at the same tick, 10000, and both lose their hit
// points, but there is a single sound and a single roll.
TEST_F(Props, VasesBrokenWithinATenthOfASecondSoundAndRollOnce)
{
    // Two rolls would draw the second number; one leaves it to come next.
    const unsigned seed = seed_with_first_roll(false);
    // Reads the second number of the sequence ahead of time, then seeds again so that the vases
    // start from the first.
    random_seed(seed);
    random_int();
    const int second = random_int();
    random_seed(seed);
    obj_breakable_vase* left = vase(100, 100);
    obj_breakable_vase* other = vase(140, 100);
    ASSERT_NE(other, nullptr);
    left->hit_melee(right);
    other->hit_melee(right);
    EXPECT_EQ(left->hit_points, 0);
    EXPECT_EQ(other->hit_points, 0);
    // The first break used up the first number. Had the other vase rolled too, the third number
    // would come out here.
    EXPECT_EQ(random_int(), second);
    set_fixed_ticks(10050);
    obj_breakable_vase* third = vase(180, 100);
    third->hit_projectile(right); // a crack is a vase sound too: silent this soon
    // 101 ms after the break but only 51 ms after the muted crack. The fourth vase sounds, so a
    // muted blow doesn't start the wait again.
    set_fixed_ticks(10101);
    obj_breakable_vase* fourth = vase(220, 100);
    fourth->hit_projectile(right);
    EXPECT_EQ(sounds(), (std::vector<std::string>{break_wav, blow1_wav}));
}

// The roll is a multiple of 3 but not of 30, so it pays out under the one in three rule alone. The
// cases sit on both sides of the threshold, and the vase being broken counts towards the eleven.
TEST_F(Props, RoomsWithElevenVasesOrMoreRewardOneBreakInThree)
{
    struct Case {
        int vases;
        bool reward;
    } cases[] = {{10, false}, {11, true}, {12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vases);
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        game::reset_game_progress();
        game::reset_prop_state();
        std::vector<obj_breakable_vase*> vases;
        for (int i = 0; i < c.vases; ++i) vases.push_back(vase(20 + 20 * i, 100));
        // Seeded after the vases are made, so that the break gets the first roll whatever their
        // creation may draw.
        random_seed(seed_with_first_roll(true));
        vases.back()->hit_melee(right);
        // Either kind of popup will do, as the test is about whether there is a reward, not which.
        // It appears within the blow itself, since no frame runs in between.
        const bool popup = instance_exists(game::type_popup_shuriken) || instance_exists(game::type_popup_health);
        EXPECT_EQ(popup, c.reward);
        EXPECT_EQ(sounds(),
                  c.reward ? (std::vector<std::string>{break_wav, item_wav}) : std::vector<std::string>{break_wav});
    }
}

TEST_F(Props, APushOverVaseTopplesUnderAProjectileOnly)
{
    obj_pushover_vase* v = tall_vase(100, 100);
    ASSERT_NE(v, nullptr);
    // Kept to show later that the fall moves this same shape and doesn't replace it with a new
    // one.
    CollisionShape* wall = v->shape;
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->x, 104);
    v->hit_melee(right);
    ASSERT_TRUE(qir_tuln::testing::run_passes(5));
    EXPECT_EQ(v->hit_points, 2) << "the sword does nothing to it";
    EXPECT_EQ(v->sprite->frame_position, 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{});

    v->hit_projectile(right);
    v->hit_projectile(right); // already falling: nothing more
    // One hit point means falling: the first shot took one away, the second is ignored, and the
    // end of the fall takes the last.
    EXPECT_EQ(v->hit_points, 1);
    // Reading sounds() also empties it, so the tick listed here is gone by the first pass below.
    EXPECT_EQ(sounds(), std::vector<std::string>{tick_wav});
    // Frame 1 after 4 steps of 0.25, frame 2 after 6 of 0.2 (the sound), the end after 6 of 0.15.
    for (int pass = 1; pass <= 16; ++pass) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        // In 16.16 fixed point a step of 0.2 is 13107, and five of them make 65535, one short of a
        // frame. The sixth crosses into frame 2, hence the sound on pass 4 + 6 = 10 and the end on
        // pass 16.
        EXPECT_EQ(sounds(), pass == 10 ? std::vector<std::string>{blow6_wav} : std::vector<std::string>{}) << pass;
        EXPECT_EQ(v->hit_points, pass < 16 ? 1 : 0) << pass;
    }
    EXPECT_EQ(v->sprite->frame_position >> 16, 2);
    EXPECT_EQ(v->shape, wall);
    EXPECT_EQ(wall->x, 116) << "the wall lies where the vase lies";
    EXPECT_EQ(wall->y, 124);
    EXPECT_EQ(wall->w, 10);
    EXPECT_FALSE(something_at(game::type_pushover_vase, 100, 100));
    v->hit_projectile(right);
    ASSERT_TRUE(qir_tuln::testing::run_passes(2));
    EXPECT_EQ(sounds(), std::vector<std::string>{});
}

// Follows a chain from one shot to an open gate: the vase falls across the button, the button
// finishes its press, and the gate slides up.
TEST_F(Props, AFallingVaseStartsALatchingButtonBesideIt)
{
    // The standing vase's box ends at x 114, the falling one reaches 119 and then 126; the
    // button's box starts at 116. The fallen vase has no box left, so only the fall presses.
    obj_gate* g = gate(300, 100);
    obj_pushover_vase* v = tall_vase(100, 100);
    auto* b = create<obj_button>(113, 120, game::type_button, 3);
    ASSERT_NE(b, nullptr);
    // The standing vase must not press by itself, or the result below would prove nothing about
    // the fall.
    ASSERT_TRUE(qir_tuln::testing::run_passes(2));
    EXPECT_FALSE(b->pressing);
    v->hit_projectile(right);
    // The fall reaches the button on its fourth frame, the press takes 16, the gate 32.
    ASSERT_TRUE(qir_tuln::testing::run_passes(4 + 16 + 32));
    EXPECT_EQ(v->hit_points, 0);
    // The press starts on pass 4 and takes 16, while the vase loses its box on pass 16. The button
    // therefore finishes on its own, with nothing on it any more.
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(g->open);
    EXPECT_EQ(game_progress.tower_progress, 3);
}

TEST_F(Props, APushOverVaseOfASolvedRoomLiesFallenAndSilent)
{
    struct Case {
        int tower_progress;
        bool fallen;
    } cases[] = {{4, false}, {5, true}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tower_progress);
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        // Set before the vase is made, because the vase picks its state on creation: the frame is
        // checked below before any pass has run. Progress of 5 or more counts as solved.
        game_progress.tower_progress = c.tower_progress;
        obj_pushover_vase* v = tall_vase(100, 100);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->sprite->frame_position >> 16, c.fallen ? 2 : 0);
        ASSERT_TRUE(qir_tuln::testing::run_passes(10));
        EXPECT_EQ(v->hit_points, c.fallen ? 0 : 2);
        // The wall shape stands 4 to the right of the vase's x while it is upright and 16 to the
        // right once it lies, the same place a fall in play leaves it.
        EXPECT_EQ(v->shape->x, c.fallen ? 116 : 104);
        EXPECT_EQ(something_at(game::type_pushover_vase, 100, 100), !c.fallen);
        EXPECT_EQ(sounds(), std::vector<std::string>{});
    }
}

// Custom int 0 comes back pressed from progress 3 and custom int 1 from progress 4, while 2 stays
// unpressed even at 7. A missing gate doesn't change this, and the progress is left as it was.
TEST_F(Props, AWallButtonComesBackPressedFromTheTowerProgress)
{
    struct Case {
        int custom_int;
        int tower_progress;
        bool gate_present; // the gate of its role: the second for 0, the first for 1
        bool pressed;
        int tower_after;
    } cases[] = {
        {0, 2, true, false, 2}, {0, 3, true, true, 3}, {0, 3, false, true, 3}, {1, 3, true, false, 3},
        {1, 4, true, true, 4},  {1, 7, true, true, 7}, {1, 7, false, true, 7}, {2, 7, true, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("custom int " + std::to_string(c.custom_int) + ", tower " + std::to_string(c.tower_progress) +
                     (c.gate_present ? ", gate" : ", no gate"));
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        game_progress.tower_progress = c.tower_progress;
        // For custom int 0 the first gate stands in any case; its role is the second.
        std::vector<obj_gate*> gates;
        const int gate_count = c.custom_int == 0 ? (c.gate_present ? 2 : 1) : (c.gate_present ? 1 : 0);
        // The gates must exist before the button does, since it opens its gate while being
        // created.
        for (int i = 0; i < gate_count; ++i) gates.push_back(gate(40 + 20 * i, 100));
        obj_button_wall* b = wall_button(200, 100, c.custom_int);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->shape, nullptr) << "part of the wall";
        EXPECT_EQ(b->start_pressed, c.pressed);
        EXPECT_EQ(b->hit_points, c.pressed ? 0 : 2);
        EXPECT_EQ(b->sprite->frame_position >> 16, c.pressed ? 3 : 0);
        EXPECT_EQ(something_at(game::type_button_wall, 200, 100), !c.pressed);
        const int role = c.custom_int == 0 ? 1 : 0;
        for (int i = 0; i < gate_count; ++i) {
            const bool opens = c.pressed && i == role;
            EXPECT_EQ(gates[static_cast<std::size_t>(i)]->open, opens) << i;
            // An opened gate stands 32 higher, at 68 instead of 100, straight away and without
            // sliding.
            EXPECT_EQ(gates[static_cast<std::size_t>(i)]->y, opens ? 68 : 100) << i;
        }
        EXPECT_EQ(game_progress.tower_progress, c.tower_after);
        ASSERT_TRUE(qir_tuln::testing::run_passes(2));
        EXPECT_EQ(sounds(), std::vector<std::string>{});
    }
}

// The same button pressed in play: only a projectile works, and the effects wait for the end of
// the animation. Custom int 1 then sets the progress to 4, with or without a gate, while custom
// int 0 leaves it alone.
TEST_F(Props, AShotWallButtonPressesAndSlidesItsGateOpen)
{
    struct Case {
        int custom_int;
        bool gate_present;
        std::vector<std::string> sounds;
        int tower_after;
    } cases[] = {
        {0, true, {switch_wav, gate_wav}, 0},
        {1, true, {switch_wav, gate_wav}, 4},
        {1, false, {switch_wav}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.custom_int);
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        game::reset_game_progress();
        std::vector<obj_gate*> gates;
        // Both gates are present even though one button moves one of them, so that a button
        // choosing the wrong gate would show.
        const int gate_count = c.gate_present ? 2 : 0;
        for (int i = 0; i < gate_count; ++i) gates.push_back(gate(40 + 20 * i, 100));
        obj_button_wall* b = wall_button(200, 100, c.custom_int);
        ASSERT_NE(b, nullptr);
        b->hit_melee(right);
        ASSERT_TRUE(qir_tuln::testing::run_passes(2));
        EXPECT_EQ(b->hit_points, 2) << "the sword does not press it";
        b->hit_projectile(right);
        // 0.15 a step from frame 0: the end is seen after 26 steps.
        ASSERT_TRUE(qir_tuln::testing::run_passes(25));
        EXPECT_EQ(b->hit_points, 1);
        EXPECT_EQ(sounds(), std::vector<std::string>{});
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        EXPECT_EQ(b->hit_points, 0);
        // This flag marks a button that came back pressed with the room, so a press in play leaves
        // it false.
        EXPECT_FALSE(b->start_pressed);
        EXPECT_EQ(sounds(), c.sounds);
        for (int i = 0; i < gate_count; ++i)
            EXPECT_EQ(gates[static_cast<std::size_t>(i)]->moving, i == (c.custom_int == 0 ? 1 : 0)) << i;
        EXPECT_EQ(game_progress.tower_progress, c.tower_after);
        EXPECT_FALSE(something_at(game::type_button_wall, 200, 100));
        b->hit_projectile(right);
        // More frames than the 26 a press takes, so a second press would have been heard by now.
        ASSERT_TRUE(qir_tuln::testing::run_passes(30));
        EXPECT_EQ(sounds(), std::vector<std::string>{});
    }
}

TEST_F(Props, AWallButtonGoneBeforeItsCreationOpensNothing)
{
    // With progress 3 a button of custom int 0 would normally come back pressed and open the
    // second gate, so closed gates here come from the destruction alone.
    game_progress.tower_progress = 3;
    obj_gate* first = gate(40, 100);
    obj_gate* second = gate(60, 100);
    // As a room loads: registered first, then made; here destroyed in between.
    Object* b = create_object_of_type(200, 100, game::type_button_wall, 0, 77);
    ASSERT_NE(b, nullptr);
    register_instance(b);
    instance_destroy(b);
    // Creation still runs on an object already queued for destruction, and has to notice that and
    // leave the gates alone.
    b->on_create();
    EXPECT_FALSE(static_cast<obj_button_wall*>(b)->start_pressed);
    EXPECT_FALSE(first->open);
    EXPECT_FALSE(second->open);
    EXPECT_EQ(second->y, 100);
    // Flushed last, because the queued button is still read by the checks above.
    flush_destroy_queue();
}
