// Characters through whole frames: the move that slides along walls and other characters, the
// velocity and its facing, the sprite rows, and the scripts that walk a character.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/gfx/screen.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/script/action_stack.h"
#include "tests/game/loop/play_fixture.h"
#include "tests/game/loop/script_check.h"

using namespace qir_tuln;
using qir_tuln::game::ActionStackEntry;
using qir_tuln::game::obj_character;
using qir_tuln::game::type_character;

namespace {

using Character = qir_tuln::testing::PlayTest;

// The hero's walk: 16 x 32 cells, box (2, 20, 14, 32), four rows.
constexpr int spr_hero_walk = 6;
constexpr int box_left = 2;
constexpr int box_top = 20;
// Also the line the depth is taken from: at y 100 the depth is -132, so a character lower in the
// room has a smaller depth.
constexpr int box_bottom = 32;

// 16.16 fixed point: one pixel is 0x10000, so 0x18000 is 1.5 and -0x8000 is half a pixel back.
// From 32768 pixels on the product no longer fits 32 bits; the largest position used here is 5000.
constexpr std::int32_t px(int pixels)
{
    return pixels * 0x10000;
}

// A character of type 0 given the hero's walk before its on_create, as the factory gives the
// classes built on it their sprites: directional, with a box of its own in layer 0.
obj_character* make_walker(int x, int y, int custom_int = 0)
{
    const std::int32_t id = instance_list.empty() ? 0 : instance_list.back()->instance_id + 1;
    Object* obj = game::create_object_of_type(x, y, type_character, custom_int, id);
    if (obj == nullptr) return nullptr;
    // Has to come before on_create, which makes the four rows and the collision box from the
    // sprite the object has by then.
    obj->set_sprite(spr_hero_walk);
    register_instance(obj);
    obj->on_create();
    return dynamic_cast<obj_character*>(obj);
}

} // namespace

// Each case starts at (100, 100) facing up, its box (102, 120) to (114, 132), standing.
TEST_F(Character, MovesAndSlidesAlongWalls)
{
    struct Wall {
        int x, y, w, h;
    };
    struct Case {
        std::string name;
        std::vector<Wall> walls;
        std::int32_t vx, vy;
        // Runs after set_velocity because that call turns the character and sets the speed of its
        // rows. A facing or flag set here is therefore what the first frame meets: with
        // fixed_facing the character has already turned right, but the row shown is still row 0.
        std::function<void(obj_character&)> arrange; // after the velocity
        int frames;
        int x, y;
        bool moved;
        int facing;
        int row;                     // of the main sprite
        // Adds up one sixteenth of the speed for every frame: 1.5 pixels is 0x18000, so 0x1800 a
        // frame and 0x6000 after four. A character held on both axes goes back to the standing
        // frame unless keep_animating is set.
        std::int32_t frame_position; // each row starts at 0, the first shown at the standing frame
    };
    const auto none = [](obj_character&) {};
    const auto face_up = [](obj_character& c) { c.facing = game::facing_up; };
    const auto no_clip = [](obj_character& c) { c.no_clip = true; };
    const auto fixed_facing = [](obj_character& c) { c.fixed_facing = true; };
    const auto keep_animating = [](obj_character& c) { c.keep_animating = true; };
    // x assigned behind the move's back, leaving fixed_x at 100.
    const auto x_at = [](int x) { return [x](obj_character& c) { c.x = x; }; };
    // Right edges are exclusive: the box ends at x 114 and the wall starts there, so they touch
    // without overlapping and the first pixel to the right is blocked.
    const Wall right_wall{114, 0, 10, 480}; // touching the box's right edge
    const Wall one_px_away{115, 0, 10, 480};
    const Wall ceiling{0, 110, 640, 10}; // touching the box's top edge
    const Wall around{90, 90, 50, 50};
    const Wall room{0, 0, 640, 480};
    constexpr std::int32_t standing = game::standing_frame_position;
    const std::vector<Case> cases = {
        {"free walk", {}, 0x18000, 0, none, 4, 106, 100, true, 1, 1, 0x6000},
        // One pixel, then the sub-pixel part is dropped and the character stands.
        {"right at 1.5 into a wall 1 px away", {one_px_away}, 0x18000, 0, none, 3, 101, 100, false, 1, 1, standing},
        {"down-right blocked in x slides down", {right_wall}, 0x10000, 0x10000, none, 5, 100, 105, true, 2, 2, 0x5000},
        {"up-left blocked in y slides left", {ceiling}, -0x10000, -0x10000, face_up, 3, 97, 100, true, 3, 3, 0x3000},
        {"starting inside a wall stays put", {around}, 0x18000, 0x18000, none, 3, 100, 100, false, 1, 1, standing},
        {"keep animating inside a wall", {around}, 0x18000, 0x18000, keep_animating, 3, 100, 100, false, 1, 1, 0x4800},
        // The step back ends at the x it had, whatever fixed_x says.
        {"x and fixed x disagree in a wall", {room}, -0x10000, 0, x_at(50), 1, 50, 100, true, 3, 3, 0x1000},
        {"x far from fixed x in a wall", {room}, 0x10000, 0, x_at(5000), 1, 5000, 100, true, 1, 1, 0x1000},
        {"no clip passes the wall", {right_wall}, 0x20000, 0, no_clip, 10, 120, 100, true, 1, 1, 0x14000},
        // The slide leaves the facing alone, the row shown stays the one of on_create.
        {"fixed facing", {right_wall}, 0x10000, 0x10000, fixed_facing, 2, 100, 102, true, 1, 0, standing + 0x2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        for (const Wall& w : c.walls) add_wall(w.x, w.y, w.w, w.h);
        obj_character* ch = make_walker(100, 100);
        ASSERT_NE(ch, nullptr);
        ch->set_velocity(c.vx, c.vy);
        c.arrange(*ch);
        ASSERT_TRUE(qir_tuln::testing::run_passes(c.frames));
        EXPECT_EQ(ch->x, c.x);
        EXPECT_EQ(ch->y, c.y);
        // Every case ends on whole pixels: blocked axes drop their sub-pixel part.
        EXPECT_EQ(ch->fixed_x, px(c.x));
        EXPECT_EQ(ch->fixed_y, px(c.y));
        EXPECT_EQ(ch->moved, c.moved);
        EXPECT_EQ(ch->facing, c.facing);
        EXPECT_EQ(ch->sprite->row, c.row);
        // The shown sprite is a pointer into the character's own row array and not a copy, so it
        // must be the very element for the row, not just one that looks like it.
        EXPECT_EQ(ch->sprite, &ch->row_sprites[static_cast<std::size_t>(c.row)]);
        EXPECT_EQ(ch->sprite->frame_position, c.frame_position);
        EXPECT_EQ(ch->depth, -(c.y + box_bottom));
        // The own box follows, also where the character passed through walls.
        ASSERT_NE(ch->shape, nullptr);
        // The shape keeps a position of its own; if a move forgot it, later collision tests would
        // use the old place.
        EXPECT_EQ(ch->shape->x, c.x + box_left);
        EXPECT_EQ(ch->shape->y, c.y + box_top);
    }
}

TEST_F(Character, TwoCharactersBlockEachOtherButNeverThemselves)
{
    obj_character* walker = make_walker(100, 100);
    obj_character* stander = make_walker(130, 100);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(stander, nullptr);
    walker->set_velocity(0x10000, 0);
    // The gap is 18 pixels, from the walker's right edge at 114 to the stander's left edge at 132.
    // It is used up in 18 frames and the other 12 are spent blocked.
    ASSERT_TRUE(qir_tuln::testing::run_passes(30));
    EXPECT_EQ(walker->x, 118); // its box's right edge on the other's left edge
    EXPECT_FALSE(walker->moved);

    // The stander walks up, out of the way: its own box does not hold it.
    stander->set_velocity(0, -0x10000);
    ASSERT_TRUE(qir_tuln::testing::run_passes(5));
    EXPECT_EQ(stander->y, 95);
    EXPECT_EQ(walker->x, 118);
    // The boxes part when the stander reaches y 88, in frame 12: it steps before the older walker.
    ASSERT_TRUE(qir_tuln::testing::run_passes(10));
    // Frames 12 to 15 give four steps, 118 to 122. If the walker stepped first it would still be
    // blocked in frame 12 and end at 121.
    EXPECT_EQ(walker->x, 122);

    // A destroyed character's box leaves the layer with it.
    stander->set_velocity(0, 0);
    walker->set_velocity(0, 0);
    ASSERT_EQ(first_collision_layer().free_shapes.size(), 2u);
    instance_destroy(stander);
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    ASSERT_EQ(first_collision_layer().free_shapes.size(), 1u);
    EXPECT_EQ(first_collision_layer().free_shapes.front().get(), walker->shape);
}

TEST_F(Character, VelocitySetsTheFacingAndTheRowsAnimationSpeed)
{
    struct Case {
        std::string name;
        // Runs before set_velocity, the other way round from the slide cases, because here the
        // call itself must respect the flags and the facing it finds.
        std::function<void(obj_character&)> arrange;
        std::int32_t vx, vy;
        int facing;
        // A sixteenth of the larger component, whatever its sign: -0x10000 and 0x20000 give
        // 0x2000. The most negative speed has no positive counterpart in 32 bits, yet 0x80000000 /
        // 16 = 0x8000000 must come out positive.
        std::int32_t speed; // of each of the four rows
    };
    const auto none = [](obj_character&) {};
    // A horizontal part decides the facing even when the vertical one is larger, as in the left
    // case with -1 and 2. A new walker faces up, so the up case starts facing down; otherwise it
    // would pass without any turn.
    const std::vector<Case> cases = {
        {"x wins over y", none, 0x18000, -0x8000, game::facing_right, 0x1800},
        {"left", none, -0x10000, 0x20000, game::facing_left, 0x2000},
        {"down", none, 0, 0x8000, game::facing_down, 0x800},
        {"up", [](obj_character& c) { c.facing = game::facing_down; }, 0, -0x8000, game::facing_up, 0x800},
        {"standing keeps the facing and stops the rows", [](obj_character& c) { c.facing = game::facing_left; }, 0, 0,
         game::facing_left, 0},
        {"standing with keep animating leaves the speed",
         [](obj_character& c) {
             c.facing = game::facing_left;
             // Keeps the zero velocity from stopping the rows, so they still run at the speed they
             // got from the sprite.
             c.keep_animating = true;
         },
         0, 0, game::facing_left, 0x2000},
        {"fixed facing", [](obj_character& c) { c.fixed_facing = true; }, -0x10000, 0, game::facing_up, 0x1000},
        {"the most negative speed", none, INT32_MIN, 0, game::facing_left, 0x8000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_object_registries();
        obj_character* ch = make_walker(100, 100);
        ASSERT_NE(ch, nullptr);
        ASSERT_EQ(ch->facing, game::facing_up);
        ASSERT_EQ(ch->row_sprites[0].speed, 0x2000); // the record's 0.125
        c.arrange(*ch);
        ch->set_velocity(c.vx, c.vy);
        EXPECT_EQ(ch->velocity_x, c.vx);
        EXPECT_EQ(ch->velocity_y, c.vy);
        EXPECT_EQ(ch->facing, c.facing);
        for (const Sprite& row : ch->row_sprites) EXPECT_EQ(row.speed, c.speed);
    }
}

TEST_F(Character, ChangingTheSpriteKeepsTheBoxCornerAndTheView)
{
    // The map hero's box starts at (4, 4) in a 16-pixel cell, the ladder's at (0, 2) in a 32-pixel one.
    constexpr int spr_map_hero_up = 8;
    constexpr int spr_ladder_ground = 53;
    for (const bool followed : {true, false}) {
        SCOPED_TRACE(followed ? "followed by the camera" : "not followed");
        reset_object_registries();
        make_room(2000, 2000);
        obj_character* ch = make_walker(1000, 1000);
        ASSERT_NE(ch, nullptr);
        // The box corner stays where it is and the position gives way: the walk's corner is (1000
        // + 2, 1000 + 20) = (1002, 1020), and less (4, 4) that is (998, 1016). The ladder's (0, 2)
        // then gives (1002, 1018).
        ch->change_sprite_keep_box(spr_map_hero_up, true);
        ASSERT_EQ(ch->x, 998); // the walk's box started at (2, 20)
        ASSERT_EQ(ch->y, 1016);
        set_camera_offset(10, 20);
        set_camera_target(ch->instance_id);
        camera_center();
        const int view_x = view.x;
        const int view_y = view.y;
        // No object is followed with -1, so the offsets set above must stay at 10 and 20 although
        // the character moves.
        if (!followed) set_camera_target(-1);

        ch->change_sprite_keep_box(spr_ladder_ground, false);
        EXPECT_EQ(ch->x, 1002);
        EXPECT_EQ(ch->y, 1018);
        EXPECT_EQ(ch->fixed_x, px(1002));
        EXPECT_EQ(ch->fixed_y, px(1018));
        EXPECT_FALSE(ch->directional);
        EXPECT_EQ(ch->sprite->sprite_id, spr_ladder_ground);
        // The offset takes up what the new sprite changes: 10, less 16 for the wider cell, less 4
        // for the move from 998 to 1002, is -10. Downwards 20 becomes 18, for 1016 to 1018.
        EXPECT_EQ(camera_offset_x, followed ? 10 + (16 - 32) + (998 - 1002) : 10);
        EXPECT_EQ(camera_offset_y, followed ? 20 - 2 : 20);
        if (followed) {
            // Centring again is the real check: if the offsets did not make up for the new
            // position, the view would jump here.
            camera_center();
            EXPECT_EQ(view.x, view_x);
            EXPECT_EQ(view.y, view_y);
        }
    }
}

TEST_F(Character, PatrolWalksRoundTheFivePointsAndOnAgain)
{
    // The custom value 60 gives the walker the patrol script, five entries with loop set; the
    // default 0 leaves the script to the test.
    obj_character* ch = make_walker(248, 192, 60);
    ASSERT_NE(ch, nullptr);
    ASSERT_EQ(ch->parser.actions.size(), 5u);
    EXPECT_TRUE(ch->parser.loop);

    struct Arrival {
        // Positions are cut down to whole pixels, not rounded, which makes legs up or left end a
        // little sooner. Going right, 234 frames of 0.75 are 175.5 pixels and x is 423, so it
        // takes 235. Going up 106 pixels, 141 frames are 105.75, and 192 - 105.75 = 86.25 already
        // counts as 86.
        int frame;
        int x, y;
        bool operator==(const Arrival&) const = default;
    };
    // 176 pixels at 0.75 a frame take 235 frames; a lap takes 705.
    const std::vector<Arrival> expected = {{235, 424, 192}, {376, 424, 86},  {509, 324, 97},
                                           {610, 248, 120}, {706, 248, 192}, {940, 424, 192}};
    const auto on_a_point = [](int x, int y) {
        for (const Arrival& a : {Arrival{0, 248, 192}, Arrival{0, 424, 192}, Arrival{0, 424, 86}, Arrival{0, 324, 97},
                                 Arrival{0, 248, 120}})
            if (a.x == x && a.y == y) return true;
        return false;
    };
    std::vector<Arrival> arrivals;
    // The walker starts on the first point, so the start is not an arrival; what counts is the
    // change from off a point to on one.
    bool was_on_a_point = true;
    // The sub-pixel part is carried from leg to leg: the second lap starts at 248.75 instead of
    // 248, so its first leg needs 234 frames, 706 to 940, and not 235.
    for (int frame = 1; frame <= 940; ++frame) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        const bool on = on_a_point(ch->x, ch->y);
        if (on && !was_on_a_point) arrivals.push_back({frame, ch->x, ch->y});
        was_on_a_point = on;
        if (frame == 234) {
            EXPECT_EQ(ch->x, 423);
        }
    }
    ASSERT_EQ(arrivals.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(arrivals[i].frame, expected[i].frame) << "arrival " << i;
        EXPECT_EQ(arrivals[i].x, expected[i].x) << "arrival " << i;
        EXPECT_EQ(arrivals[i].y, expected[i].y) << "arrival " << i;
    }
}

TEST_F(Character, FacingsOutOfRangeAreReduced)
{
    struct Reduced {
        int facing;
        int reduced;
    };
    // Keeps the lowest two bits, which also maps negative values into 0 to 3: -1 ends in binary 11
    // and gives 3, -6 ends in 10 and gives 2. The % operator would give -1 for -1, which is no
    // row.
    for (const Reduced& r : std::vector<Reduced>{
             {0, 0}, {3, 3}, {4, 0}, {7, 3}, {255, 3}, {-1, 3}, {-6, 2}, {INT32_MIN, 0}, {INT32_MAX, 3}})
        EXPECT_EQ(game::reduce_facing(r.facing), r.reduced) << r.facing;

    struct Case {
        std::string name;
        std::function<void(obj_character&)> set;
        int facing;
    };
    const auto by_script = [](std::int32_t value) {
        return [value](obj_character& c) {
            ActionStackEntry e;
            e.opcode = game::script_op_set_facing;
            e.target = c.instance_id;
            e.value = value;
            c.parser.add_action(e);
        };
    };
    const std::vector<Case> cases = {
        {"op 4 with 4", by_script(4), game::facing_up},
        {"op 4 with 255", by_script(255), game::facing_left},
        {"op 4 reads the low byte", by_script(0x102), game::facing_down},
        {"set from outside, negative", [](obj_character& c) { c.facing = -1; }, game::facing_left},
        {"set from outside, past the rows", [](obj_character& c) { c.facing = 6; }, game::facing_down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_object_registries();
        obj_character* ch = make_walker(100, 100);
        ASSERT_NE(ch, nullptr);
        c.set(*ch);
        // A value assigned from outside is stored as it is; the frame has to reduce it before it
        // picks the row, since the facing is used as an index into four sprites.
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        EXPECT_EQ(ch->facing, c.facing);
        EXPECT_EQ(ch->sprite, &ch->row_sprites[static_cast<std::size_t>(c.facing)]);
        EXPECT_EQ(ch->sprite->row, c.facing);
    }
}

// The path of a scripted walk: two legs, a wait of 5 frames, a leg back and a marker.
TEST_F(Character, ScriptWalksAPathWithAWaitBetweenTheLegs)
{
    obj_character* ch = make_walker(100, 100);
    ASSERT_NE(ch, nullptr);
    std::int32_t marker = 0;
    ActionStackEntry e;
    e.target = ch->instance_id;
    // One pixel a frame on either axis, so a leg of 10 pixels takes 10 frames and the frame
    // numbers below can be read off the distances.
    e.speed_x = 0x10000;
    e.speed_y = 0x10000;
    e.opcode = game::script_op_move_to;
    for (const auto& [gx, gy] : {std::pair{110, 100}, std::pair{110, 105}}) {
        e.value = gx;
        e.y = gy;
        ch->parser.add_action(e);
    }
    e.opcode = game::script_op_wait;
    e.wait.frames = 5;
    ch->parser.add_action(e);
    e.opcode = game::script_op_move_to;
    e.value = 100;
    e.y = 105;
    ch->parser.add_action(e);
    e.opcode = game::script_op_set_int;
    e.int_target = &marker;
    e.value = 1;
    ch->parser.add_action(e);

    struct Frame {
        int x, y;
        std::uint32_t index; // the entry the script stands at after the frame
    };
    std::vector<Frame> frames;
    int marked_in = 0;
    for (int f = 1; f <= 33; ++f) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        frames.push_back({ch->x, ch->y, ch->parser.index});
        if (marker == 1 && marked_in == 0) marked_in = f;
    }
    const auto at = [&](int frame) { return frames[static_cast<std::size_t>(frame - 1)]; };
    // On the first goal in frame 10; the script sees it in frame 11 and walks down in the same frame.
    EXPECT_EQ(at(10).x, 110);
    EXPECT_EQ(at(10).index, 0u);
    EXPECT_EQ(at(11).y, 101);
    EXPECT_EQ(at(11).index, 1u);
    // On the second in frame 15; the wait is reached in frame 16, counts in 17 to 21 and lets the
    // script go on in frame 22, which takes the first step back.
    EXPECT_EQ(at(15).y, 105);
    EXPECT_EQ(at(16).index, 2u);
    EXPECT_EQ(at(21).index, 2u);
    EXPECT_EQ(at(21).x, 110);
    EXPECT_EQ(at(22).index, 3u);
    EXPECT_EQ(at(22).x, 109);
    // Ten steps, the first in frame 22, end in frame 31.
    EXPECT_EQ(at(31).x, 100);
    EXPECT_EQ(at(31).index, 3u);
    // The script sees the arrival in frame 32 and runs the marker in the same frame, so the index
    // goes from 3 straight to 5, one past the last entry.
    EXPECT_EQ(at(32).index, 5u);
    EXPECT_EQ(marked_in, 32);
    EXPECT_EQ(ch->velocity_x, 0);
    EXPECT_EQ(ch->velocity_y, 0);
}

namespace {

// What a character op acts on: a character with the hero's walk, an object of another class,
// and an interpreter that drives the character.
struct OpWorld {
    obj_character* character = nullptr;
    Object* other = nullptr;
    // A parser apart from the character's own, with no owner until a case sets one. Op 0 acts on
    // that owner, while the moves to a goal and the setters go by the entry's target.
    game::VKMActionStackParserCharacter parser;
};

struct OpCase {
    std::string name;
    std::function<void(OpWorld&, ActionStackEntry&)> arrange;
    bool blocks;
    std::function<void(OpWorld&)> check;
};

// An entry of the op on the character with that value.
std::function<void(OpWorld&, ActionStackEntry&)> on_character(std::int32_t opcode, std::int32_t value)
{
    // The id is read when the returned function runs and not when the table is built, because the
    // character is made anew for each case.
    return [opcode, value](OpWorld& w, ActionStackEntry& e) {
        e.opcode = opcode;
        e.target = w.character->instance_id;
        e.value = value;
    };
}

std::vector<OpCase> character_op_cases()
{
    return {
        {"0 move",
         [](OpWorld& w, ActionStackEntry& e) {
             w.parser.owner = w.character;
             e.opcode = 0;
             e.speed_x = 0x18000;
             e.speed_y = -0x8000;
         },
         false,
         [](OpWorld& w) {
             EXPECT_EQ(w.character->velocity_x, 0x18000);
             EXPECT_EQ(w.character->velocity_y, -0x8000);
             EXPECT_EQ(w.character->facing, game::facing_right);
         }},
        {"0 move without an owner",
         [](OpWorld&, ActionStackEntry& e) {
             e.opcode = 0;
             e.speed_x = 0x18000;
         },
         false, [](OpWorld& w) { EXPECT_EQ(w.character->velocity_x, 0); }},
        {"1 move to 1 pixel away at 1.5",
         [](OpWorld& w, ActionStackEntry& e) {
             on_character(1, 101)(w, e);
             e.y = 100;
             // The goal is 1 pixel away and the speed 1.5, so the step is cut to 0x10000 and lands
             // on the goal; a full step would pass it and the walk would have to turn back.
             e.speed_x = 0x18000;
             e.speed_y = 0x18000;
         },
         true,
         [](OpWorld& w) {
             EXPECT_EQ(w.character->velocity_x, 0x10000);
             EXPECT_EQ(w.character->velocity_y, 0);
         }},
        {"1 move to up and left",
         [](OpWorld& w, ActionStackEntry& e) {
             on_character(1, 50)(w, e);
             e.y = 40;
             // Speeds are given without a sign; the direction comes from the goal, here 50 pixels
             // left and 60 up from (100, 100).
             e.speed_x = 0x8000;
             e.speed_y = 0x4000;
         },
         true,
         [](OpWorld& w) {
             EXPECT_EQ(w.character->velocity_x, -0x8000);
             EXPECT_EQ(w.character->velocity_y, -0x4000);
             EXPECT_EQ(w.character->facing, game::facing_left);
         }},
        {"1 move to where it stands",
         [](OpWorld& w, ActionStackEntry& e) {
             // Sets it moving first, so that the zero velocity checked afterwards can be seen to
             // come from the op, which stops a character at its goal and lets the script go on.
             w.character->set_velocity(0x10000, 0);
             on_character(1, 100)(w, e);
             e.y = 100;
             e.speed_x = 0x10000;
         },
         false,
         [](OpWorld& w) {
             EXPECT_EQ(w.character->velocity_x, 0);
             EXPECT_EQ(w.character->velocity_y, 0);
         }},
        {"1 move to a missing target",
         [](OpWorld&, ActionStackEntry& e) {
             e.opcode = 1;
             // No instance has this id. The op must not wait for a target that cannot arrive, or
             // the script would stand here for good.
             e.target = 99999;
             e.value = 5;
         },
         false, [](OpWorld& w) { EXPECT_EQ(w.character->velocity_x, 0); }},
        {"1 move to an object of another class",
         [](OpWorld& w, ActionStackEntry& e) {
             e.opcode = 1;
             e.target = w.other->instance_id;
             e.value = 5;
         },
         false, [](OpWorld& w) { EXPECT_EQ(w.other->x, 0); }},
        {"4 set facing", on_character(4, 2), false,
         [](OpWorld& w) { EXPECT_EQ(w.character->facing, game::facing_down); }},
        {"5 set fixed facing from the second byte", on_character(5, 0x100), false,
         [](OpWorld& w) { EXPECT_TRUE(w.character->fixed_facing); }},
        {"5 ignores the low byte", on_character(5, 0x01), false,
         [](OpWorld& w) { EXPECT_FALSE(w.character->fixed_facing); }},
        {"6 set no clip", on_character(6, 1), false, [](OpWorld& w) { EXPECT_TRUE(w.character->no_clip); }},
        {"6 reads only the low byte", on_character(6, 0x100), false,
         [](OpWorld& w) { EXPECT_FALSE(w.character->no_clip); }},
        {"7 set keep animating", on_character(7, 1), false,
         [](OpWorld& w) { EXPECT_TRUE(w.character->keep_animating); }},
        {"8 nop", on_character(8, 1), false, [](OpWorld& w) { EXPECT_EQ(w.character->x, 100); }},
        {"11 nop", on_character(11, 1), false, [](OpWorld& w) { EXPECT_EQ(w.character->x, 100); }},
        {"25 set sprite directional",
         [](OpWorld& w, ActionStackEntry& e) {
             on_character(25, 27)(w, e); // the boy
             // For this op speed_x carries flags: the low byte says whether the sprite is
             // directional, so 0x101 is and 0x100 in the next case is not.
             e.speed_x = 0x101;
         },
         false,
         [](OpWorld& w) {
             EXPECT_TRUE(w.character->directional);
             for (int r = 0; r < 4; ++r) {
                 EXPECT_EQ(w.character->row_sprites[static_cast<std::size_t>(r)].sprite_id, 27);
                 EXPECT_EQ(w.character->row_sprites[static_cast<std::size_t>(r)].row, r);
             }
             EXPECT_EQ(w.character->sprite, &w.character->row_sprites[0]);
         }},
        {"25 set sprite not directional",
         [](OpWorld& w, ActionStackEntry& e) {
             on_character(25, 27)(w, e);
             e.speed_x = 0x100;
         },
         false,
         [](OpWorld& w) {
             EXPECT_FALSE(w.character->directional);
             EXPECT_EQ(w.character->sprite->sprite_id, 27);
             // A single sprite takes the place of the rows without rewriting them: they still hold
             // the walk.
             EXPECT_EQ(w.character->row_sprites[0].sprite_id, spr_hero_walk);
         }},
        {"25 on an object of another class",
         [](OpWorld& w, ActionStackEntry& e) {
             e.opcode = 25;
             e.target = w.other->instance_id;
             e.value = 27;
         },
         false, [](OpWorld& w) { EXPECT_NE(w.other->sprite->sprite_id, 27); }},
    };
}

} // namespace

// The op under test is entry 0; entry 1 sets a marker, so a script that goes on shows it at once.
TEST_F(Character, EachCharacterOpsEffectAndWhetherTheScriptWaits)
{
    for (const OpCase& c : character_op_cases()) {
        SCOPED_TRACE(c.name);
        reset_object_registries();
        OpWorld world;
        world.character = make_walker(100, 100);
        world.other = instance_create(0, 0, game::type_hud, 0);
        ASSERT_NE(world.character, nullptr);
        ASSERT_NE(world.other, nullptr);
        ActionStackEntry entry;
        c.arrange(world, entry);
        qir_tuln::testing::expect_entry_blocks(world.parser, entry, c.blocks);
        c.check(world);
    }
}

TEST_F(Character, StopShowsTheFirstStepOnlyWhenDirectional)
{
    for (const bool directional : {true, false}) {
        SCOPED_TRACE(directional ? "directional" : "one sprite");
        reset_object_registries();
        obj_character* ch = make_walker(100, 100);
        ASSERT_NE(ch, nullptr);
        if (!directional) ch->set_sprite(spr_hero_walk, false);
        ch->set_velocity(0x10000, 0);
        ASSERT_TRUE(qir_tuln::testing::run_passes(3));
        const std::int32_t position = ch->sprite->frame_position;
        ch->stop();
        // 0x10000 is 1.0, so the row is set to its picture 1, counted from 0. Three frames at
        // 0x1000 had brought it to 0x3000.
        EXPECT_EQ(ch->sprite->frame_position, directional ? 0x10000 : position);
        EXPECT_EQ(ch->movement_x, directional ? 0 : 0x10000);
        EXPECT_EQ(ch->velocity_x, 0x10000); // the next step walks on
    }
}

// Run under the sanitizers: the embedded rows are never freed, a heap sprite never leaks.
TEST_F(Character, SpritesAreFreedByTheirOwnerWhateverTheLifeOfTheCharacter)
{
    struct Case {
        std::string name;
        std::function<void()> live;
    };
    // Gives back an object that is in no list yet, so the caller owns it: the first case deletes
    // it, the second hands it over by registering.
    const auto made_not_created = [] {
        Object* obj = game::create_object_of_type(100, 100, type_character, 0, 1);
        EXPECT_TRUE(obj->set_sprite(spr_hero_walk));
        return obj;
    };
    const std::vector<Case> cases = {
        {"deleted before registering", [&] { delete made_not_created(); }},
        {"destroyed before on_create",
         [&] {
             Object* obj = made_not_created();
             register_instance(obj);
             instance_destroy(obj);
         }},
        {"directional, destroyed",
         [] {
             obj_character* ch = make_walker(100, 100);
             instance_destroy(ch);
         }},
        {"turned to one sprite, destroyed",
         [] {
             obj_character* ch = make_walker(100, 100);
             // Swaps the embedded rows for a sprite on the heap, which the character then has to
             // free; the rows go with the object itself.
             ch->set_sprite(27, false);
             instance_destroy(ch);
         }},
        {"one sprite turned directional again",
         [] {
             obj_character* ch = make_walker(100, 100);
             ch->set_sprite(27, false);
             // The heap sprite must be freed here, as the pointer moves back to the embedded rows.
             ch->set_sprite(28, true);
             EXPECT_EQ(ch->sprite, &ch->row_sprites[0]);
             instance_destroy(ch);
         }},
        {"the object's set_sprite on a directional character",
         [] {
             obj_character* ch = make_walker(100, 100);
             // Calls the one-argument set_sprite through the base class; the result is false when
             // the sprite is the one already shown. The character's behaviour still applies, so
             // all four rows change and it stays directional.
             Object* obj = ch;
             EXPECT_FALSE(obj->set_sprite(spr_hero_walk));
             EXPECT_TRUE(obj->set_sprite(27));
             EXPECT_TRUE(ch->directional);
             EXPECT_EQ(ch->sprite, &ch->row_sprites[0]);
             EXPECT_EQ(ch->row_sprites[3].sprite_id, 27);
             EXPECT_EQ(ch->row_sprites[3].row, 3);
             instance_destroy(ch);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        c.live();
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        EXPECT_TRUE(instance_list.empty());
        EXPECT_TRUE(first_collision_layer().free_shapes.empty());
    }
}

TEST_F(Character, NothingStepsOrAnimatesBeforeOnCreate)
{
    // A room makes all its objects before the first on_create: a scene may step one not ready yet.
    struct Case {
        const char* what;
        int type_id;
        int custom_int;
        int sprite_id;
    };
    const Case cases[] = {
        {"a plain character", type_character, 0, spr_hero_walk},
        {"Helgor", game::type_simple_character, 0, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        auto* ch = dynamic_cast<obj_character*>(game::create_object_of_type(120, 80, c.type_id, c.custom_int, 1));
        ASSERT_NE(ch, nullptr);
        // The other class already has its sprite when it is made; the plain one has to be given
        // one here.
        if (c.type_id == type_character) ch->set_sprite(c.sprite_id);
        const Sprite* heap_sprite = ch->sprite;
        // A goal 80 pixels to the right at one pixel a frame: a step that ran this script would
        // show at once as x 121.
        ch->parser.add_action(game::walk_entry(ch->instance_id, 200, 80, 0x10000, 0x10000));
        register_instance(ch);
        for (int n = 0; n < 3; ++n) ch->step();
        EXPECT_EQ(ch->x, 120);
        EXPECT_EQ(ch->y, 80);
        EXPECT_EQ(ch->sprite, heap_sprite);
        EXPECT_EQ(ch->sprite->sprite_id, c.sprite_id);
        EXPECT_EQ(ch->parser.index, 0u);
        ch->on_create();
        EXPECT_EQ(ch->sprite->sprite_id, c.sprite_id);
        EXPECT_NE(ch->shape, nullptr);
        // The first step after on_create takes the first pixel, 120 to 121, so the three early
        // calls neither used up nor damaged the script.
        ch->step();
        EXPECT_EQ(ch->x, 121);
        instance_destroy(ch);
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    }
}
