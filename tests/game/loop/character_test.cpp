// Characters through whole frames: the move that slides along walls and other characters, the
// velocity and its facing, the sprite rows, and the scripts that walk a character.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/script/action_stack.h"
#include "tests/game/loop/play_fixture.h"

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
constexpr int box_bottom = 32;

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
    obj->set_sprite(spr_hero_walk);
    register_instance(obj);
    obj->on_create();
    return dynamic_cast<obj_character*>(obj);
}

} // namespace

TEST_F(Character, MovesAndSlidesAlongWalls)
{
    struct Wall {
        int x, y, w, h;
    };
    struct Case {
        std::string name;
        std::vector<Wall> walls;
        std::int32_t vx, vy;
        std::function<void(obj_character&)> arrange; // after the velocity
        int frames;
        int x, y;
        std::int32_t fixed_x, fixed_y;
        bool moved;
        int facing;
    };
    const auto none = [](obj_character&) {};
    const std::vector<Case> cases = {
        {"free walk", {}, 0x18000, 0, none, 4, 106, 100, px(106), px(100), true, game::facing_right},
        // The box's right edge starts 1 pixel short of the wall: one pixel, then the sub-pixel goes.
        {"right at 1.5 into a wall 1 px away",
         {{115, 0, 10, 480}},
         0x18000,
         0,
         none,
         3,
         101,
         100,
         px(101),
         px(100),
         false,
         game::facing_right},
        {"down-right blocked in x slides down",
         {{114, 0, 10, 480}},
         0x10000,
         0x10000,
         none,
         5,
         100,
         105,
         px(100),
         px(105),
         true,
         game::facing_down},
        {"up-left blocked in y slides left",
         {{0, 110, 640, 10}},
         -0x10000,
         -0x10000,
         [](obj_character& c) { c.facing = game::facing_up; },
         3,
         97,
         100,
         px(97),
         px(100),
         true,
         game::facing_left},
        {"starting inside a wall stays put",
         {{90, 90, 50, 50}},
         0x18000,
         0x18000,
         none,
         3,
         100,
         100,
         px(100),
         px(100),
         false,
         game::facing_right},
        // x assigned behind the move's back: the step back still ends, at the x it had.
        {"x and fixed x disagree in a wall",
         {{0, 0, 640, 480}},
         -0x10000,
         0,
         [](obj_character& c) { c.x = 50; },
         1,
         50,
         100,
         px(50),
         px(100),
         true,
         game::facing_left},
        {"x far from fixed x in a wall",
         {{0, 0, 640, 480}},
         0x10000,
         0,
         [](obj_character& c) { c.x = 5000; },
         1,
         5000,
         100,
         px(5000),
         px(100),
         true,
         game::facing_right},
        {"no clip passes the wall",
         {{114, 0, 10, 480}},
         0x20000,
         0,
         [](obj_character& c) { c.no_clip = true; },
         10,
         120,
         100,
         px(120),
         px(100),
         true,
         game::facing_right},
        {"fixed facing keeps the facing",
         {{114, 0, 10, 480}},
         0x10000,
         0x10000,
         [](obj_character& c) { c.fixed_facing = true; },
         2,
         100,
         102,
         px(100),
         px(102),
         true,
         game::facing_right},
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
        EXPECT_EQ(ch->fixed_x, c.fixed_x);
        EXPECT_EQ(ch->fixed_y, c.fixed_y);
        EXPECT_EQ(ch->moved, c.moved);
        EXPECT_EQ(ch->facing, c.facing);
        EXPECT_EQ(ch->depth, -(c.y + box_bottom));
        // The own box follows, also where the character passed through walls.
        ASSERT_NE(ch->shape, nullptr);
        EXPECT_EQ(ch->shape->x, c.x + box_left);
        EXPECT_EQ(ch->shape->y, c.y + box_top);
    }
}
