// Doors, teleport pads and checkpoints through whole frames: the door's open, hold and close with
// its wall and sounds, its look by the room's tilesets; pads that take the hero to a named place
// in a real room file, and those that do not; the copy of the game a checkpoint takes.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/collision.h"
#include "engine/database.h"
#include "engine/gfx/background.h"
#include "engine/gfx/transition.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "engine/sprite.h"
#include "game/character.h"
#include "game/doors.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::checkpoint_progress;
using qir_tuln::game::game_progress;
using qir_tuln::game::obj_door;
using qir_tuln::game::obj_player;
using qir_tuln::game::obj_teleport;
using qir_tuln::testing::run_passes;

namespace {

const std::string open_wav = "sfx/open2.wav";
const std::string close_wav = "sfx/close1.wav";

// Sprite 12's box is 3, 4, 29, 32: a door at (100, 96) has its wall at (104, 101), 24 x 26.
constexpr int door_x = 100;
constexpr int door_y = 96;
constexpr int wall_x = 104;

// The pad of the teleport rooms: a 16 x 16 shape of layer 1 at (96, 96).
constexpr int pad_x = 96;
constexpr int pad_y = 96;
// The hero's box is 2, 20, 14, 32: there it stands on the pad, and at (300, 300) well off it.
constexpr int on_pad_x = 96;
constexpr int on_pad_y = 80;

struct Doors : qir_tuln::testing::PlayTest {
    static obj_door* door(int x, int y, int c = 0) { return create<obj_door>(x, y, game::type_door, c); }

    static void save(const std::string& path, const RoomWriter& w)
    {
        std::string error;
        ASSERT_TRUE(w.write(path, &error)) << error;
    }

    // Named places 0 and 1: the hall, and a room that is not there.
    static void add_locations()
    {
        location_database.push_back(LocationRecord{0, "hall", "hall.trm", 200, 150});
        location_database.push_back(LocationRecord{1, "nowhere", "missing.trm", 5, 5});
    }

    // A room with the pad, its teleport (index c, those creation bytes), a door, and the hero after
    // them at (hero_x, hero_y); loaded and flushed, as a room is when the game reaches it.
    static void enter_pad_room(int c, const std::vector<std::uint8_t>& facing, int hero_x, int hero_y)
    {
        save("hall.trm", RoomWriter().size(640, 480).object(game::type_player, 10, 10, 0));
        save("pads.trm", RoomWriter()
                             .size(640, 480)
                             .shapes(1, {RoomShape{0, pad_x, pad_y, 16, 16}})
                             .declare(game::type_teleport, 0)
                             .object(game::type_teleport, pad_x, pad_y, c, facing)
                             .object(game::type_door, 300, 32, 0)
                             .object(game::type_player, hero_x, hero_y, 0));
        ASSERT_TRUE(load_room("pads.trm"));
        flush_destroy_queue();
    }

    static obj_player* hero() { return static_cast<obj_player*>(instance_first(game::type_player)); }

    static void move_hero(int x, int y)
    {
        hero()->set_x(x);
        hero()->set_y(y);
    }

    // Passes until the running transition is over; false when it runs past a second and a half.
    static bool finish_transition_passes()
    {
        for (int pass = 0; pass < 90; ++pass) {
            if (!transition_active) return true;
            if (!run_passes(1)) return false;
        }
        return !transition_active;
    }
};

} // namespace

TEST_F(Doors, ADoorOpensForWhoeverStandsInFrontAndClosesBehindThem)
{
    obj_door* d = door(door_x, door_y);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->sprite->sprite_id, 12);
    ASSERT_NE(d->shape, nullptr);
    ASSERT_EQ(first_collision_layer().free_shapes.size(), 1u);
    EXPECT_EQ(first_collision_layer().free_shapes[0].get(), d->shape);
    EXPECT_EQ(d->shape->x, wall_x);
    EXPECT_EQ(d->shape->y, 101);
    EXPECT_EQ(d->shape->w, 24);
    EXPECT_EQ(d->shape->h, 26);
    // A talking character with the door's own box: in front of it when it stands where the door is.
    Object* visitor = stand_in_place(400, door_y, game::type_simple_character, 12);

    // Strip 0 … 5 at 0.2 (0x3333): 30 steps open it from frame 0, 25 close it to 0.99998, and from
    // there 25 open it again.
    struct Frame {
        const char* label;
        int passes;
        bool in_front;
        bool locked;
        bool moving;
        bool open;
        std::int32_t wall_x;
        std::vector<std::string> sounds;
    };
    const Frame script[] = {
        {"nobody", 1, false, false, false, false, wall_x, {}},
        {"someone steps in front", 1, true, false, true, false, wall_x, {open_wav}},
        {"opening", 28, true, false, true, false, wall_x, {}},
        {"open", 1, true, false, false, true, INT_MIN, {}},
        {"held open", 5, true, false, false, true, INT_MIN, {}},
        {"left: closing", 1, false, false, true, true, INT_MIN, {}},
        {"a closing door does not turn back", 10, true, false, true, true, INT_MIN, {}},
        {"still closing", 13, true, false, true, true, INT_MIN, {}},
        {"closed", 1, true, false, false, false, wall_x, {close_wav}},
        {"opens again the next frame", 1, true, false, true, false, wall_x, {open_wav}},
        {"open again", 24, true, false, false, true, INT_MIN, {}},
        {"locked while open: stays open", 5, false, true, false, true, INT_MIN, {}},
        {"unlocked: closing", 1, false, false, true, true, INT_MIN, {}},
        {"closed again", 24, false, false, false, false, wall_x, {close_wav}},
        {"locked while closed: opens for nobody", 5, true, true, false, false, wall_x, {}},
    };
    for (const Frame& f : script) {
        visitor->x = f.in_front ? door_x : 400;
        d->locked = f.locked;
        ASSERT_TRUE(run_passes(f.passes));
        EXPECT_EQ(d->moving, f.moving) << f.label;
        EXPECT_EQ(d->open, f.open) << f.label;
        EXPECT_EQ(d->shape->x, f.wall_x) << f.label;
        EXPECT_EQ(d->shape->y, 101) << f.label;
        EXPECT_EQ(sounds(), f.sounds) << f.label;
    }

    instance_destroy(d);
    EXPECT_TRUE(first_collision_layer().free_shapes.empty());
}

TEST_F(Doors, TheHeroPressedAgainstTheWallStandsInFrontOfTheDoor)
{
    // The wall ends at y 127, the door's box at 128; the hero's box starts 20 below his y.
    struct Case {
        int hero_y;
        bool opens;
    } cases[] = {{107, true}, {108, false}};
    for (const Case& c : cases) {
        obj_door* d = door(door_x, door_y);
        ASSERT_NE(d, nullptr);
        auto* h = create<obj_player>(door_x, c.hero_y, game::type_player);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(d->moving, c.opens) << c.hero_y;
        EXPECT_EQ(sounds(), c.opens ? std::vector<std::string>{open_wav} : std::vector<std::string>{}) << c.hero_y;
        for (std::size_t i = 0; i < instance_list.size(); ++i) instance_destroy(instance_list[i]);
        ASSERT_TRUE(run_passes(1));
    }
}

TEST_F(Doors, TheRoomsTilesetsChooseTheDoor)
{
    ASSERT_TRUE(load_background_database("backgrounds.tdb"));
    struct Case {
        std::vector<std::uint32_t> backgrounds;
        int sprite_id;
    } cases[] = {{{}, 12}, {{3}, 56}, {{4}, 57}, {{3, 4}, 56}, {{4, 3}, 56}, {{1, 4}, 57}};
    for (const Case& c : cases) {
        std::string ids;
        clear_background_list();
        for (std::uint32_t id : c.backgrounds) {
            background_create(0, 0, id);
            ids += " " + std::to_string(id);
        }
        SCOPED_TRACE("backgrounds" + ids);
        obj_door* d = door(door_x, door_y);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->sprite->sprite_id, c.sprite_id);
        // Every look has the same doorway box, so the wall is the same.
        EXPECT_EQ(d->shape->x, wall_x);
        EXPECT_EQ(d->shape->w, 24);
        EXPECT_EQ(d->shape->h, 26);
        instance_destroy(d);
    }
    clear_background_list();
    ASSERT_TRUE(run_passes(1));

    // In a room file the backgrounds come first, so the door sees them while it is read.
    save("castle.trm", RoomWriter().size(640, 480).background(3, 0, 0).object(game::type_door, 64, 64, 0));
    ASSERT_TRUE(load_room("castle.trm"));
    ASSERT_NE(instance_first(game::type_door), nullptr);
    EXPECT_EQ(instance_first(game::type_door)->sprite->sprite_id, 56);
}

TEST_F(Doors, APadTakesTheHeroToItsPlaceFacingAsItsByteSays)
{
    add_locations();
    struct Case {
        const char* label;
        int index;
        std::vector<std::uint8_t> facing;
        bool sent;
        int arrival_facing;
    } cases[] = {
        {"a facing byte", 0, {1}, true, game::facing_right},
        {"no facing byte", 0, {}, true, game::facing_left},
        {"two bytes are no facing", 0, {1, 2}, true, game::facing_left},
        {"index -1", -1, {1}, false, 0},
        {"the index past the last place", 2, {1}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        enter_pad_room(c.index, c.facing, 300, 300);
        // The facing asked for last, with no place pending.
        set_pending_spawn(game::facing_left, INT_MIN, INT_MIN);
        ASSERT_TRUE(run_passes(1));
        move_hero(on_pad_x, on_pad_y);
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(transition_active, c.sent);
        ASSERT_TRUE(finish_transition_passes());
        ASSERT_NE(hero(), nullptr);
        if (c.sent) {
            EXPECT_EQ(current_room_path, "hall.trm");
            EXPECT_EQ(hero()->x, 200);
            EXPECT_EQ(hero()->y, 150);
            EXPECT_EQ(hero()->facing, c.arrival_facing);
            EXPECT_FALSE(instance_exists(game::type_teleport));
        } else {
            EXPECT_EQ(current_room_path, "pads.trm");
            EXPECT_EQ(hero()->x, on_pad_x);
            EXPECT_TRUE(instance_exists(game::type_teleport));
        }
    }
}

TEST_F(Doors, AHeroWhoArrivesOnAPadHasToStepOffItFirst)
{
    add_locations();
    enter_pad_room(0, {}, on_pad_x, on_pad_y);
    ASSERT_TRUE(run_passes(5));
    EXPECT_EQ(current_room_path, "pads.trm");
    auto* pad = static_cast<obj_teleport*>(instance_first(game::type_teleport));
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->hero_on_pad);
    EXPECT_FALSE(pad->just_created);

    move_hero(300, 300);
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(pad->hero_on_pad);
    move_hero(on_pad_x, on_pad_y);
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(current_room_path, "hall.trm");
}

TEST_F(Doors, APadWhoseRoomIsMissingFiresOnceWhileTheHeroStaysOnIt)
{
    add_locations();
    enter_pad_room(1, {2}, 300, 300);
    ASSERT_TRUE(run_passes(1));
    move_hero(on_pad_x, on_pad_y);
    ASSERT_TRUE(run_passes(1));
    EXPECT_TRUE(transition_active); // the fade runs over the same room
    ASSERT_TRUE(finish_transition_passes());
    for (int pass = 0; pass < 120; ++pass) {
        ASSERT_TRUE(run_passes(1));
        ASSERT_FALSE(transition_active) << "fired again after " << pass << " passes";
    }
    EXPECT_EQ(current_room_path, "pads.trm");
    EXPECT_EQ(hero()->x, on_pad_x);
}

TEST_F(Doors, APadBindsTheFirstShapeOfLayerOneUnderItsBoxOrGoes)
{
    struct Case {
        const char* label;
        bool layer_one;
        std::vector<RoomShape> free_shapes;
        bool grid_shape; // a 16-pixel cell under the pad, found before the free shapes
        int bound;       // the free shape bound, -1 for the grid's, -2 for none (gone)
    } cases[] = {
        {"no layer 1", false, {}, false, -2},
        {"nothing under the pad", true, {{0, 200, 200, 16, 16}}, false, -2},
        {"a rectangle only touching it", true, {{0, 112, 96, 16, 16}}, false, -2},
        {"the second rectangle", true, {{0, 200, 200, 16, 16}, {0, 100, 100, 4, 4}}, false, 1},
        {"a slope", true, {{1, 90, 90, 40, 40}}, false, 0},
        {"a circle", true, {{2, 104, 104, 20, 20}}, false, 0},
        {"a circle whose box alone reaches it", true, {{2, 110, 110, 20, 20}}, false, -2},
        {"the grid first", true, {{0, 96, 96, 16, 16}}, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        make_room(room_size_x, room_size_y);
        CollisionShape* expected = nullptr;
        if (c.layer_one) {
            CollisionLayer& layer = get_collision_layer(1);
            for (const RoomShape& s : c.free_shapes) layer.add_shape(s.x, s.y, s.w, s.h, s.kind);
            if (c.grid_shape) {
                ASSERT_TRUE(layer.reset_grid(16, 16, room_size_x, room_size_y));
                expected = layer.add_grid_shape(0, 6, 6, 1, 1);
            }
            if (c.bound >= 0) expected = layer.free_shapes[static_cast<std::size_t>(c.bound)].get();
        }
        auto* pad = create<obj_teleport>(pad_x, pad_y, game::type_teleport, 0);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->destroyed, c.bound == -2);
        EXPECT_EQ(pad->shape, expected);
        EXPECT_EQ(pad->just_created, !pad->destroyed);
        ASSERT_TRUE(run_passes(1));
        for (std::size_t i = 0; i < instance_list.size(); ++i) instance_destroy(instance_list[i]);
        ASSERT_TRUE(run_passes(1));
    }
}

TEST_F(Doors, ACheckpointKeepsTheBestPercentAndTheHerosPlace)
{
    save("keep.trm", RoomWriter().size(640, 480).object(game::type_player, 40, 60, 0));
    ASSERT_TRUE(load_room("keep.trm"));
    game_progress.health = 37;
    game_progress.respawn_room = "rooms/elsewhere.trm";
    ASSERT_NE(instance_create(0, 0, game::type_checkpoint, 68), nullptr);
    hero()->set_x(90);
    ASSERT_NE(instance_create(0, 0, game::type_checkpoint, 50), nullptr);
    EXPECT_FALSE(instance_exists(game::type_checkpoint)); // each went at once
    EXPECT_EQ(game_progress.completion_percent, 68);
    EXPECT_EQ(checkpoint_progress.completion_percent, 68);
    EXPECT_EQ(checkpoint_progress.health, 37);
    EXPECT_EQ(checkpoint_progress.respawn_room, "keep.trm");
    EXPECT_EQ(checkpoint_progress.respawn_x, 90);
    EXPECT_EQ(checkpoint_progress.respawn_y, 60);
    EXPECT_EQ(game_progress.respawn_room, "rooms/elsewhere.trm"); // the game keeps its own
    EXPECT_EQ(game_progress.respawn_x, 40);
}

TEST_F(Doors, ACheckpointWithoutAHeroOrBeforeHimInTheFile)
{
    // Without a hero the copy keeps the game's own respawn point.
    game_progress.respawn_room = "rooms/a.trm";
    game_progress.respawn_x = 5;
    game_progress.respawn_y = 6;
    ASSERT_NE(instance_create(0, 0, game::type_checkpoint, 10), nullptr);
    EXPECT_EQ(checkpoint_progress.completion_percent, 10);
    EXPECT_EQ(checkpoint_progress.respawn_room, "rooms/a.trm");
    EXPECT_EQ(checkpoint_progress.respawn_x, 5);
    EXPECT_EQ(checkpoint_progress.respawn_y, 6);

    // Read before the hero, it sees him where the file puts him: he takes the spawn only later.
    set_pending_spawn(game::facing_down, 200, 150);
    save("keep.trm",
         RoomWriter().size(640, 480).object(game::type_checkpoint, 0, 0, 20).object(game::type_player, 40, 60, 0));
    ASSERT_TRUE(load_room("keep.trm"));
    EXPECT_EQ(hero()->x, 200);
    EXPECT_EQ(checkpoint_progress.completion_percent, 20);
    EXPECT_EQ(checkpoint_progress.respawn_room, "keep.trm");
    EXPECT_EQ(checkpoint_progress.respawn_x, 40);
    EXPECT_EQ(checkpoint_progress.respawn_y, 60);
}
