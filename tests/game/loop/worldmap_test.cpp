// The world map through whole frames, on small maps written as room files: the figure's walk
// along the path table, the unlockers revealing paths, the way back from a level, entering a
// level, the caption and the tower changed after its scene.
#include <climits>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/binary_io.h"
#include "engine/camera.h"
#include "engine/database.h"
#include "engine/database_writer.h"
#include "engine/fix16.h"
#include "engine/gfx/background.h"
#include "engine/gfx/transition.h"
#include "engine/input/bindings.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "engine/sprite.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/ui/message_box.h"
#include "game/worldmap.h"
#include "tests/game/loop/play_fixture.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;
using qir_tuln::game::game_progress;
using qir_tuln::game::obj_worldmap_hud;
using qir_tuln::game::obj_worldmap_level_entry;
using qir_tuln::game::obj_worldmap_player;
using qir_tuln::game::obj_worldmap_unlocker;
using qir_tuln::testing::run_passes;
using qir_tuln::testing::take_log;

namespace {

// These files are written into the working folder by the fixture and taken out again in TearDown.
// The names must differ from the game's real rooms, or the clean-up would delete one of them.
const std::string map_room = "rooms/worldmap_test_map.trm";
const std::string level_room = "rooms/worldmap_test_level.trm";
const std::string type_wav = "sfx/type.wav";

// Maps below are laid out in whole tiles; multiplying by this gives the pixel positions that room
// files and objects use.
constexpr int tile = 16;
// Written as a way's direction to mean that there is no such way; read_creation_data turns it into
// -1.
constexpr std::uint8_t no_direction = 0xFF;

// Location 0 is no place for an entry; 1 a level, 2 a node of the map itself.
const std::vector<LocationRecord> locations = {
    {0, "Nowhere", "", 0, 0},
    {1, "Castle gate", level_room, 100, 120},
    {2, "Ford", "", 96, 64},
};

// A tile by column and row. On the path layer an id of 64 + n is the hidden form of tile n, so 64
// + 1 shows as 1 once revealed, and 64 alone is a hidden node that becomes 0.
struct MapTile {
    int column;
    int row;
    std::uint16_t id;
};

// One object of a map file, placed in pixels, unlike MapTile. The bytes in data reach the object
// as its extra creation data; for a level entry custom_int is the index of its location.
struct MapObject {
    std::uint16_t type_id;
    int x;
    int y;
    int custom_int = 0;
    std::vector<std::uint8_t> data = {};
};

// Packs the bytes that an entry reads at its creation: level, name ended by a zero, facing, then a
// level and a direction for each of the two ways on. Two-byte numbers go low byte first. An empty
// name gives 10 bytes and "Mill" gives 14, which the tests of cut data count on.
std::vector<std::uint8_t> entry_data(std::uint16_t level, const std::string& name, std::uint8_t facing,
                                     std::uint16_t unlock_a, std::uint8_t direction_a, std::uint16_t unlock_b,
                                     std::uint8_t direction_b)
{
    std::vector<std::uint8_t> out;
    put_u16(out, level);
    for (char c : name) out.push_back(static_cast<std::uint8_t>(c));
    // The zero is the only mark of where the name ends, so it is needed even for an empty name;
    // without it the fields after it would be read as letters.
    out.push_back(0);
    put_u8(out, facing);
    put_u16(out, unlock_a);
    put_u8(out, direction_a);
    put_u16(out, unlock_b);
    put_u8(out, direction_b);
    return out;
}

// Places the figure exactly on a tile's corner, so that snapping to the tile grid leaves it where
// it is. The first test passes odd pixels instead, to see the snapping.
MapObject figure_at(int column, int row)
{
    return {game::type_worldmap_player, column * tile, row * tile};
}

MapObject entry_at(int column, int row, int location, std::vector<std::uint8_t> data)
{
    return {game::type_worldmap_level_entry, column * tile, row * tile, location, std::move(data)};
}

// The castle's entry at tile (2, 2): level 1, its first way on (level 2) down the hidden path
// below it, its second (level 3) right along the hidden path beside it.
std::vector<std::uint8_t> castle_data(std::uint8_t direction_b = game::map_right)
{
    return entry_data(1, "Castle", 3, 2, game::map_down, 3, direction_b);
}
// Both ways start hidden: right of the node 65 then 64, which open to 1 and 0, and below it 66
// then 64, which open to 2 and 0. Tests tell from these pairs which way was opened.
const std::vector<MapTile> castle_paths = {
    {2, 2, 0}, {3, 2, 64 + 1}, {4, 2, 64 + 0}, {2, 3, 64 + 2}, {2, 4, 64 + 0},
};

// Gives each test its own locations table, an empty level room to enter and a map built by
// load_map. The helpers then read the figure, the path layer and the progress from the running
// game, so the tests go through the same loading and frames as play does.
struct WorldMap : qir_tuln::testing::PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        ASSERT_TRUE(load_background_database("backgrounds.tdb"));
        std::string error;
        // The table has to be written and loaded before a map is, since entries look up their
        // location by index in it.
        ASSERT_TRUE(write_database_file("locations.tdb", locations, &error)) << error;
        ASSERT_TRUE(load_location_database("locations.tdb"));
        // The folder may not exist yet, and the room writer needs it for both the level here and
        // the maps that load_map writes later.
        std::filesystem::create_directories("rooms");
        ASSERT_TRUE(RoomWriter().size(640, 360).write(level_room, &error)) << error;
        take_log();
    }
    void TearDown() override
    {
        // Bindings are global, so a key left forced as held would still be held in the next test.
        ButtonPrimary.forced_state = forced_none;
        std::error_code ignored;
        // Errors are ignored because a file may be absent: the tests of the velocity and of the
        // creation data never write a map.
        for (const std::string& file : {map_room, level_room, std::string("locations.tdb")})
            std::filesystem::remove(file, ignored);
        std::filesystem::remove("rooms", ignored); // only when nothing else is in it
        PlayTest::TearDown();
    }

    // Turns tile positions into the pixel positions that the room writer takes and leaves the ids
    // as they are, hidden ones included.
    static std::vector<RoomTile> room_tiles(const std::vector<MapTile>& tiles)
    {
        std::vector<RoomTile> out;
        for (const MapTile& t : tiles) out.push_back({t.column * tile, t.row * tile, t.id});
        return out;
    }

    // Loads a 640 x 360 map: the picture layer, the path layer, and a third id-1 layer, then the
    // objects in the order given.
    static void load_map(const std::vector<MapTile>& paths, const std::vector<MapObject>& objects,
                         const std::vector<MapTile>& picture = {{0, 0, 128}})
    {
        // The order of the three backgrounds matters: worldmap_layer counts the id-1 layers from
        // 0, so the picture is 0, the paths are 1 and the last, which the game hides, is 2.
        RoomWriter room;
        room.size(640, 360)
            .background(1, 0, 0, {RoomLayer{false, 0, room_tiles(picture)}})
            .background(1, 0, 0, {RoomLayer{false, 0, room_tiles(paths)}})
            .background(1, 0, 0, {RoomLayer{false, 0, room_tiles({{0, 0, 130}})}})
            .declare(game::type_worldmap_level_entry, 0);
        // Objects are created in this order, and the tests rely on it: whether an entry comes
        // before or after the figure decides how a path opened on the way back is shown.
        for (const MapObject& o : objects) room.object(o.type_id, o.x, o.y, o.custom_int, o.data);
        std::string error;
        // A failed ASSERT leaves only this helper, not the test that called it, which is why most
        // tests check figure() or hud() for null before they use it.
        ASSERT_TRUE(room.write(map_room, &error)) << error;
        ASSERT_TRUE(load_room(map_room));
        // Drops the log lines and sounds of the loading itself, so that a later sounds() returns
        // only what the frames after it played.
        take_log();
        sounds();
    }

    static obj_worldmap_player* figure()
    {
        return dynamic_cast<obj_worldmap_player*>(instance_first(game::type_worldmap_player));
    }

    static obj_worldmap_hud* hud() { return dynamic_cast<obj_worldmap_hud*>(instance_first(game::type_worldmap_hud)); }

    // The id of the path-layer tile at a tile position; -1 when there is none.
    static int path_id(int column, int row)
    {
        // Returning -1 for a missing layer or tile keeps it apart from id 0, which is a real tile,
        // a revealed node.
        const Background* layer = game::worldmap_path_layer();
        if (layer == nullptr) return -1;
        const std::uint16_t pos = layer->tile_at(column * tile, row * tile);
        return pos == no_tile ? -1 : layer->tiles[pos].tile_index;
    }

    // A level's state, without growing the list as world_level_state does.
    static game::LevelState level(std::size_t i)
    {
        // An index past the end gives a default state, neither cleared nor unlocked, which is what
        // the tests expect of a level nobody has touched.
        return i < game_progress.level_states.size() ? game_progress.level_states[i] : game::LevelState{};
    }

    // Frames until the figure stands again, and the positions of its centre after each.
    static int walk_until_standing(const obj_worldmap_player& f, std::vector<std::pair<int, int>>* centres = nullptr)
    {
        // The frame in which the last waypoint goes is counted too. The limit of 500 ends the loop
        // when a figure gets stuck, and the test then fails on the count or the position instead
        // of hanging.
        int frames = 0;
        while (!f.waypoints.empty() && frames < 500) {
            if (!run_passes(1)) break;
            ++frames;
            // Half a tile is added because waypoints are steered to by the figure's centre, while
            // x and y are its upper left corner.
            if (centres != nullptr) centres->push_back({f.x + 8, f.y + 8});
        }
        return frames;
    }
};

} // namespace

// The file puts the figure off the grid at (37, 45). It snaps to the nearest tile corner, 37 to 32
// and 45 to 48, unless a pending spawn sends it to (96, 32).
TEST_F(WorldMap, TheFigureStandsOnItsTileAndTakesThePendingSpawn)
{
    struct Case {
        bool spawn_pending;
        int x, y;
    };
    for (const Case& c : {Case{false, 32, 48}, Case{true, 96, 32}}) {
        SCOPED_TRACE(c.spawn_pending);
        // Set anew for each case, since loading the map fills health up to 100 and the second case
        // would otherwise prove nothing.
        game_progress.health = 40;
        if (c.spawn_pending) set_pending_spawn(0, 96, 32);
        load_map({{2, 3, 0}}, {{game::type_worldmap_player, 37, 45}});
        obj_worldmap_player* f = figure();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::tie(f->x, f->y), std::tie(c.x, c.y));
        // The fixed-point position must move together with x and y; the walk adds its velocity to
        // it, and a stale value would pull the figure back.
        EXPECT_EQ(std::tie(f->fixed_x, f->fixed_y), std::make_tuple(int_to_fix16(c.x), int_to_fix16(c.y)));
        // Drawn where the file put it, half a tile up, wherever the spawn moved it.
        EXPECT_EQ(std::tie(f->draw_offset_x, f->draw_offset_y), std::make_tuple(5, -11));
        EXPECT_EQ(std::tie(f->half_tile_w, f->half_tile_h), std::make_tuple(8, 8));
        // INT_MIN in x means that no spawn is pending. A spawn left in place would move the figure
        // again at the next room.
        EXPECT_EQ(pending_spawn.x, INT_MIN);
        EXPECT_EQ(f->direction, game::map_standing);
        EXPECT_EQ(f->sprite->sprite_id, 9);
        EXPECT_EQ(f->sprite->frame_position >> 16, f->sprite->first_frame + 1);
        EXPECT_EQ(camera_target_id, f->instance_id);
        EXPECT_TRUE(camera_smooth);
        EXPECT_EQ(std::tie(camera_offset_x, camera_offset_y), std::make_tuple(20, 30));
        EXPECT_TRUE(game::worldmap_layer(0)->visible);
        EXPECT_TRUE(game::worldmap_layer(1)->visible);
        // The third id-1 layer is hidden on entry, while the picture and the paths stay visible.
        EXPECT_FALSE(game::worldmap_layer(2)->visible);
        ASSERT_NE(hud(), nullptr);
        EXPECT_EQ(hud()->player_id, f->instance_id);
        EXPECT_EQ(game_progress.health, 100);
    }
}

TEST_F(WorldMap, OnePressWalksToTheNextNodeAtOnePixelAFrameOrFourWithPrimaryHeld)
{
    // node, road, corner turning down, road, node
    const std::vector<MapTile> paths = {{2, 2, 0}, {3, 2, 1}, {4, 2, 5}, {4, 3, 2}, {4, 4, 0}};
    // Frames along each waypoint's major axis from the centre (40, 40): to (63, 40) on the road,
    // (71, 41) and (72, 47) in the corner, the last needing one more for the truncated minor
    // axis, then (72, 63) and the node's centre (72, 72); one more to find the walk's end.
    const int moving_frames = 23 + 8 + (6 + 1) + 16 + 9;
    struct Case {
        bool primary_held;
        int frames;
        int most_per_frame;
    };
    // The walk takes 23 + 8 + 7 + 16 + 9 = 63 moving frames and one to find its end, 64 in all.
    // With primary held the speed is four times as high, so 64 / 4 = 16 frames.
    for (const Case& c : {Case{false, moving_frames + 1, 1}, Case{true, (moving_frames + 1) / 4, 4}}) {
        SCOPED_TRACE(c.primary_held);
        load_map(paths, {figure_at(2, 2)});
        obj_worldmap_player* f = figure();
        ASSERT_NE(f, nullptr);
        pass_with(ButtonRight, forced_pressed);
        EXPECT_EQ(f->direction, game::map_right);
        EXPECT_EQ(std::tie(f->x, f->y), std::make_tuple(32, 32)) << "the press frame only plans the walk";
        // Forced only after the press frame, so that the step is planned in the same way in both
        // cases. There is no entry on this map that primary could enter.
        if (c.primary_held) ButtonPrimary.forced_state = forced_held;
        std::vector<std::pair<int, int>> centres;
        // The exact count fails when a corner is cut or a waypoint is waited on for a frame too
        // long, which the final position alone would not show.
        EXPECT_EQ(walk_until_standing(*f, &centres), c.frames);
        ButtonPrimary.forced_state = forced_none;
        EXPECT_EQ(std::tie(f->x, f->y), std::make_tuple(64, 64));
        EXPECT_EQ(f->direction, game::map_standing);
        // Toward the node on both axes all the way, never past it, never faster than the speed.
        std::pair<int, int> before{40, 40};
        for (const auto& [cx, cy] : centres) {
            EXPECT_GE(cx, before.first);
            EXPECT_GE(cy, before.second);
            EXPECT_LE(cx - before.first, c.most_per_frame);
            EXPECT_LE(cy - before.second, c.most_per_frame);
            EXPECT_LE(cx, 72);
            EXPECT_LE(cy, 72);
            before = {cx, cy};
        }
    }
}

TEST_F(WorldMap, AMoveIsRefusedWithoutARevealedTileThatCanBeEnteredThatWay)
{
    // Right a hidden road, left nothing, up a road that only runs across, down map art.
    const std::vector<MapTile> paths = {{2, 2, 0}, {3, 2, 64 + 1}, {2, 1, 1}, {2, 3, 200}};
    for (InputBinding* key : {&ButtonRight, &ButtonLeft, &ButtonUp, &ButtonDown}) {
        // The map is loaded afresh for each key, so an earlier refusal can't influence the next.
        load_map(paths, {figure_at(2, 2)});
        obj_worldmap_player* f = figure();
        ASSERT_NE(f, nullptr);
        pass_with(*key, forced_pressed);
        EXPECT_TRUE(f->waypoints.empty());
        EXPECT_EQ(f->direction, game::map_standing);
        // Some further frames make sure that a refused press isn't kept and acted on late.
        ASSERT_TRUE(run_passes(3));
        EXPECT_EQ(std::tie(f->x, f->y), std::make_tuple(32, 32));
        EXPECT_EQ(sounds(), std::vector<std::string>{});
    }
}

// The waypoint counts from the entered tile's corner: (48, 32) plus (15, 15) is (63, 47), the
// tile's far corner. Going on down right from there adds a tile on both axes, so the next origin
// is (64, 48), where the node lies.
TEST_F(WorldMap, TheDiagonalEnteredMovingRightLeadsOnDownRight)
{
    load_map({{2, 2, 0}, {3, 2, 27}, {4, 3, 0}}, {figure_at(2, 2)});
    obj_worldmap_player* f = figure();
    ASSERT_NE(f, nullptr);
    pass_with(ButtonRight, forced_pressed);
    EXPECT_EQ(std::tie(f->origin_x, f->origin_y), std::make_tuple(48, 32));
    EXPECT_EQ(f->waypoints, (std::vector<game::PathPoint>{{15, 15}}));
    EXPECT_EQ(f->continue_direction, game::map_down_right);
    walk_until_standing(*f);
    EXPECT_EQ(std::tie(f->origin_x, f->origin_y), std::make_tuple(64, 48));
    EXPECT_EQ(std::tie(f->x, f->y), std::make_tuple(64, 48));
}

// Velocities are 16.16 fixed point and carry no sign, since the distances count by their size
// alone. For (8, 3) the longer axis gets the full speed and the other 3/8 of it, 0.375 * 65536 =
// 24576. Equal distances, even 0 and 0, give both axes the full speed.
TEST_F(WorldMap, TheVelocityGivesTheMajorAxisTheSpeedAndTheMinorItsShare)
{
    struct Case {
        std::int32_t speed;
        int px, py;
        std::int32_t vx, vy;
    };
    const Case cases[] = {
        {fix16_one, 8, 3, fix16_one, fix16_mul(fix16_one, 24576)},
        {fix16_one, -8, -3, fix16_one, 24576},
        {fix16_one, 3, 8, 24576, fix16_one},
        {fix16_one, 7, 3, fix16_one, 28086}, // 3 / 7 truncated
        {fix16_one, 5, -5, fix16_one, fix16_one},
        {fix16_one, 0, 0, fix16_one, fix16_one},
        {fix16_one, 0, 9, 0, fix16_one},
        {fix16_one_half, 8, 3, fix16_one_half, 12288},
    };
    obj_worldmap_player f(0, 0, game::type_worldmap_player, 0, 0);
    for (const Case& c : cases) {
        // Halving the speed halves both results: 3/8 of 32768 is 12288.
        f.speed = c.speed;
        f.set_velocity_towards(c.px, c.py);
        EXPECT_EQ(std::tie(f.velocity_x, f.velocity_y), std::tie(c.vx, c.vy)) << c.px << ", " << c.py;
    }
}

// The figure takes the pending exit when it is created, finds the entry it stands on, clears that
// entry's level and unlocks the level behind the exit. An unlocker then reveals the path, one tick
// for each of its two tiles, hence 2 sounds.
TEST_F(WorldMap, TheWayBackFromALevelClearsItAndOpensThePathOfTheExitTaken)
{
    struct Case {
        const char* what;
        bool exit_a, exit_b;
        bool entry_after_figure;
        int location;
        std::uint8_t direction_b;
        bool cleared, a_unlocked, b_unlocked; // levels 1, 2 and 3
        int type_sounds;
    };
    const Case cases[] = {
        {"exit B", false, true, false, 1, game::map_right, true, false, true, 2},
        {"exit A", true, false, false, 1, game::map_right, true, true, false, 2},
        {"both: B wins", true, true, false, 1, game::map_right, true, false, true, 2},
        // The entry has not had its on_create yet; the path then shows at once when it does.
        {"entry after the figure", false, true, true, 1, game::map_right, true, false, true, 0},
        {"no second way on", false, true, false, 1, no_direction, true, false, false, 0},
        {"entry of no location", false, true, false, 0, game::map_right, false, false, false, 0},
        {"no exit", false, false, false, 1, game::map_right, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Levels cleared or unlocked by one case would otherwise open paths at loading in the
        // next.
        game::reset_game_progress();
        game_progress.exit_a_pending = c.exit_a;
        game_progress.exit_b_pending = c.exit_b;
        const MapObject entry = entry_at(2, 2, c.location, castle_data(c.direction_b));
        if (c.entry_after_figure) load_map(castle_paths, {figure_at(2, 2), entry});
        else load_map(castle_paths, {entry, figure_at(2, 2)});
        // The flags are used up even when the entry has no location and nothing is cleared, so a
        // stale exit can't open a path on a later visit.
        EXPECT_FALSE(game_progress.exit_a_pending);
        EXPECT_FALSE(game_progress.exit_b_pending);
        EXPECT_EQ(level(1).cleared, c.cleared);
        EXPECT_EQ(level(2).unlocked, c.a_unlocked);
        EXPECT_EQ(level(3).unlocked, c.b_unlocked);
        // Ample for two tiles: they show in frames 1 and 7 and the unlocker is gone in frame 13.
        ASSERT_TRUE(run_passes(30));
        EXPECT_FALSE(instance_exists(game::type_worldmap_unlocker));
        // Both ways are checked in each case, so that opening the wrong one fails as well as
        // opening none.
        EXPECT_EQ((std::vector<int>{path_id(2, 3), path_id(2, 4)}),
                  (c.a_unlocked ? std::vector<int>{2, 0} : std::vector<int>{66, 64}));
        EXPECT_EQ((std::vector<int>{path_id(3, 2), path_id(4, 2)}),
                  (c.b_unlocked ? std::vector<int>{1, 0} : std::vector<int>{65, 64}));
        EXPECT_EQ(sounds(), std::vector<std::string>(static_cast<std::size_t>(c.type_sounds), type_wav));
    }
}

// The hidden path is three tiles long, with a revealed road behind its node. The first tile shows
// in frame 1 and the others six frames apart, in 7 and 13; the unlocker stops at the node and goes
// at its next turn, 13 + 6 = 19.
TEST_F(WorldMap, AnUnlockerRevealsOneTileEverySixFramesWithATickWhileTheFigureWaits)
{
    game_progress.exit_b_pending = true;
    load_map({{2, 2, 0}, {3, 2, 64 + 1}, {4, 2, 64 + 17}, {5, 2, 64 + 0}, {6, 2, 1}},
             {entry_at(2, 2, 1, castle_data()), figure_at(2, 2)});
    auto* unlocker = dynamic_cast<obj_worldmap_unlocker*>(instance_first(game::type_worldmap_unlocker));
    ASSERT_NE(unlocker, nullptr);
    // It starts on the tile right of the entry, not on the entry, and carries the direction of the
    // way it opens.
    EXPECT_EQ(std::tie(unlocker->x, unlocker->y, unlocker->direction), std::make_tuple(48, 32, game::map_right));
    EXPECT_FALSE(unlocker->instant);
    // Frames in which each hidden tile showed, the ticks were heard and the path was done.
    std::vector<int> revealed(3, 0), ticks;
    int done_at = 0, gone_at = 0;
    for (int frame = 1; frame <= 30 && gone_at == 0; ++frame) {
        // Presses while the path opens are lost.
        if (frame == 2 || frame == 12) pass_with(ButtonRight, forced_pressed);
        else ASSERT_TRUE(run_passes(1));
        // While an unlocker exists the figure plans no walk, so the presses in frames 2 and 12
        // must leave no waypoints behind.
        EXPECT_TRUE(figure()->waypoints.empty()) << frame;
        for (int column = 3; column <= 5; ++column)
            if (revealed[static_cast<std::size_t>(column - 3)] == 0 && path_id(column, 2) < 64)
                revealed[static_cast<std::size_t>(column - 3)] = frame;
        for (const std::string& sound : sounds()) {
            EXPECT_EQ(sound, type_wav);
            ticks.push_back(frame);
        }
        // The order of the two conditions matters: once the unlocker is destroyed the pointer is
        // no longer valid, so path_done may be read only after the check that an instance still
        // exists.
        if (!instance_exists(game::type_worldmap_unlocker)) gone_at = frame;
        else if (done_at == 0 && unlocker->path_done) done_at = frame;
    }
    EXPECT_EQ(revealed, (std::vector<int>{1, 7, 13}));
    EXPECT_EQ(ticks, (std::vector<int>{1, 7, 13}));
    EXPECT_EQ(done_at, 13) << "the path ends on the hidden node";
    EXPECT_EQ(gone_at, 19) << "gone at its next reveal";
    EXPECT_EQ(path_id(6, 2), 1) << "nothing past the node";
    // Now the figure walks the opened path.
    pass_with(ButtonRight, forced_pressed);
    EXPECT_EQ(figure()->direction, game::map_right);
}

TEST_F(WorldMap, AnUnlockedPathShowsWholeAndSilentlyWhenTheMapIsEntered)
{
    // Unlocked before the map is loaded, as after an earlier visit. With no exit pending, the
    // entry reveals the path itself when it is created, and no unlocker is needed.
    game::world_level_state(3)->unlocked = 1;
    load_map(castle_paths, {entry_at(2, 2, 1, castle_data()), figure_at(2, 2)});
    EXPECT_EQ((std::vector<int>{path_id(3, 2), path_id(4, 2)}), (std::vector<int>{1, 0}));
    EXPECT_EQ((std::vector<int>{path_id(2, 3), path_id(2, 4)}), (std::vector<int>{66, 64})) << "level 2 is locked";
    EXPECT_FALSE(instance_exists(game::type_worldmap_unlocker));
    EXPECT_EQ(sounds(), std::vector<std::string>{});
}

TEST_F(WorldMap, ACrossroadsSendsAnUnlockerDownEveryHiddenWayOut)
{
    game_progress.exit_b_pending = true;
    // Right of the entry a road to a crossroads, from which roads lead on right, up and down.
    const std::vector<MapTile> paths = {
        {2, 2, 0},      {3, 2, 64 + 1}, {4, 2, 64 + 4}, {5, 2, 64 + 1}, {6, 2, 64 + 0},
        {4, 1, 64 + 2}, {4, 0, 64 + 0}, {4, 3, 64 + 2}, {4, 4, 64 + 0},
    };
    load_map(paths, {entry_at(2, 2, 1, castle_data()), figure_at(2, 2)});
    // Frame 1 reveals the road and frame 7 the crossroads. In that same frame the branches are
    // created, so this is the earliest moment to see them.
    ASSERT_TRUE(run_passes(7));
    EXPECT_EQ(path_id(4, 2), 4);
    std::vector<std::tuple<int, int, int>> unlockers;
    for (Object* obj : instances_of_type(game::type_worldmap_unlocker)) {
        const auto* u = dynamic_cast<obj_worldmap_unlocker*>(obj);
        ASSERT_NE(u, nullptr);
        unlockers.emplace_back(u->x, u->y, u->direction);
    }
    // Two stand at (80, 32): the first unlocker, which has moved straight on, and the branch made
    // for the same way. There is none to the left, because the road there is already revealed.
    EXPECT_EQ(unlockers, (std::vector<std::tuple<int, int, int>>{
                             {80, 32, game::map_right}, // on its way
                             {80, 32, game::map_right}, // the branches
                             {64, 16, game::map_up},
                             {64, 48, game::map_down},
                         }));
    // Each branch has two tiles left at six frames a tile, so 60 frames leave plenty of room.
    ASSERT_TRUE(run_passes(60));
    EXPECT_FALSE(instance_exists(game::type_worldmap_unlocker));
    // The remainder by 64 is the revealed id: 64 + 4 becomes 4, and the node that was 0 from the
    // start stays 0.
    for (const MapTile& t : paths) EXPECT_EQ(path_id(t.column, t.row), t.id % 64) << t.column << ", " << t.row;
}

// What happens depends on the entry's location: with a room path the game changes to that room,
// with an empty one the figure moves to the location's position on the same map, and with an index
// outside the table nothing happens.
TEST_F(WorldMap, ConfirmingOnAnEntryEntersItsLevelWarpsOrIsIgnored)
{
    struct Case {
        const char* what;
        int location;
        std::string room;
        int x, y;      // the figure afterwards, when still there
        int spawn_x;   // INT_MIN for none
        bool changing; // behind the iris
    };
    const Case cases[] = {
        {"a level", 1, level_room, 32, 32, 100, true},
        {"a node of this map", 2, map_room, 96, 64, INT_MIN, false},
        {"no such location", 99, map_room, 32, 32, INT_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The level case leaves its transition running, and without this the next case would start
        // with it still active.
        reset_transition_state();
        reset_room_state(); // the spawn the level before did not take
        load_map(castle_paths, {entry_at(2, 2, c.location, castle_data()), figure_at(2, 2)});
        obj_worldmap_player* f = figure();
        ASSERT_NE(f, nullptr);
        pass_with(ButtonPrimary, forced_pressed);
        EXPECT_EQ(current_room_path, c.room);
        EXPECT_EQ(pending_spawn.x, c.spawn_x);
        EXPECT_EQ(transition_active, c.changing);
        // The old figure went with its room, so f must not be used in this branch. The pending
        // spawn takes its position from the location, (100, 120), and its facing, 3, from the
        // entry's data.
        if (c.changing) {
            // The map and its figure are gone.
            EXPECT_EQ(std::tie(pending_spawn.facing, pending_spawn.y), std::make_tuple(3, 120));
            EXPECT_EQ(transition_callback, &transition_iris);
            // The figure's centre, half a tile up, in the view.
            EXPECT_EQ(std::tie(iris_point_x, iris_point_y, iris_target_type), std::make_tuple(40, 32, 5));
            continue;
        }
        EXPECT_EQ(std::tie(f->x, f->y), std::tie(c.x, c.y));
        EXPECT_EQ(std::tie(f->fixed_x, f->fixed_y), std::make_tuple(int_to_fix16(c.x), int_to_fix16(c.y)));
        EXPECT_EQ(f->sprite->sprite_id, 9);
    }
}

TEST_F(WorldMap, TheCaptionAndTheSaveSlotsPlaceNameTheEntryUnderTheFigure)
{
    load_string_tables();
    struct Case {
        const char* what;
        bool entry;
        int location;
        std::string name;
        std::string caption;
        std::string place;
        int location_id;
        int level_id;
    };
    const Case cases[] = {
        {"a key of the tables", true, 1, "MAP_CASTLE", "Quillmarch Castle", "Quillmarch Castle", 1, 1},
        {"a plain name", true, 1, "Old mill", "Old mill", "Old mill", 1, 1},
        {"no name", true, 1, "", "Castle gate", "Castle gate", 1, 1},
        {"no name, no location", true, 99, "", "", "???", 99, 1},
        {"location 0", true, 0, "Old mill", "", "???", -1, 0},
        {"no entry", false, 0, "", "", "???", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MapObject> objects;
        // Both ways carry direction 0xFF, so no path plays a part here. The level is 1 in each
        // entry, yet the HUD reports level 0 for location 0, as if no entry were there.
        if (c.entry) objects.push_back(entry_at(2, 2, c.location, entry_data(1, c.name, 2, 0, 0xFF, 0, 0xFF)));
        objects.push_back(figure_at(2, 2));
        load_map({{2, 2, 0}}, objects);
        ASSERT_TRUE(run_passes(1));
        ASSERT_NE(hud(), nullptr);
        EXPECT_EQ(hud()->caption, c.caption);
        // The box exists exactly when there is a text to show; an empty caption must not leave an
        // empty box on the screen.
        EXPECT_EQ(hud()->caption_box != nullptr, !c.caption.empty());
        if (hud()->caption_box != nullptr) {
            EXPECT_EQ(std::tie(hud()->caption_box->x, hud()->caption_box->y), std::make_tuple(0, 0));
            EXPECT_EQ(hud()->caption_box->depth, -10001);
        }
        EXPECT_EQ(hud()->location_id, c.location_id);
        EXPECT_EQ(hud()->level_id, c.level_id);
        EXPECT_EQ(game_progress.location_name, c.place);
        // Standing on the map also sets the respawn point, to this room and the figure's tile,
        // whether or not an entry lies under it.
        EXPECT_EQ(game_progress.respawn_room, map_room);
        EXPECT_EQ(std::tie(game_progress.respawn_x, game_progress.respawn_y), std::make_tuple(32, 32));
    }
}

TEST_F(WorldMap, LeavingTheEntryClosesTheCaption)
{
    load_map({{2, 2, 0}, {3, 2, 1}, {4, 2, 0}}, {entry_at(2, 2, 1, castle_data()), figure_at(2, 2)});
    ASSERT_NE(hud(), nullptr);
    // Kept from before the walk, because the HUD lets go of its own pointer when the caption
    // closes and the box could then not be reached through it.
    game::obj_message_box* box = hud()->caption_box;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(hud()->caption, "Castle");
    pass_with(ButtonRight, forced_pressed);
    int frames = 0;
    // Stops at the first frame without a caption, when the box has begun to close but still exists
    // and can be read.
    while (!hud()->caption.empty() && frames < 30) {
        ASSERT_TRUE(run_passes(1));
        ++frames;
    }
    EXPECT_EQ(hud()->caption_box, nullptr);
    EXPECT_TRUE(box->closing) << "the box shrinks away by itself";
    walk_until_standing(*figure());
    EXPECT_EQ(std::tie(figure()->x, figure()->y), std::make_tuple(64, 32));
    ASSERT_TRUE(run_passes(1)); // the first frame standing names the place
    EXPECT_EQ(game_progress.location_name, "???");
}

TEST_F(WorldMap, TheHudOpensOnePauseWhenNothingHoldsTheGame)
{
    for (const int freeze : {0, game::freeze_cut_scene}) {
        SCOPED_TRACE(freeze);
        load_map({{2, 2, 0}}, {figure_at(2, 2)});
        game::set_freeze_flags(freeze);
        // Pressed twice on purpose: the second press finds a pause already open and must not add
        // another, so the count is 1. Under the cut scene's freeze flag neither press opens one.
        pass_with(ButtonPause, forced_pressed);
        pass_with(ButtonPause, forced_pressed);
        EXPECT_EQ(instance_count(game::type_pause), freeze == 0 ? 1 : 0);
        // The flags are global and would otherwise still hold the game in the next map or test.
        game::set_freeze_flags(0);
    }
}

TEST_F(WorldMap, AfterTheSceneOutsideTheTowerItsTopShowsChanged)
{
    // The tower's two tiles are columns 34 and 35 of row 3, which cover x from 544 to 575 at y 48.
    // The tile at (0, 0) comes first in the layer, so these two have the positions 1 and 2.
    const std::vector<MapTile> picture = {{0, 0, 128}, {34, 3, 192}, {35, 3, 193}};
    for (const bool seen : {false, true}) {
        SCOPED_TRACE(seen);
        game_progress.story_flags[game::story_flag_tower_outside_seen] = seen ? 1 : 0;
        // The capture has to start before the map is loaded, since the lines are printed while the
        // tiles are being changed.
        qir_tuln::testing::CoutCapture out;
        load_map({{2, 2, 0}}, {figure_at(2, 2)}, picture);
        std::vector<std::string> lines;
        std::istringstream text(out.take());
        for (std::string line; std::getline(text, line);)
            if (line.find("TID") != std::string::npos) lines.push_back(line);
        // Each line holds a tile's number and the id it had before the change. With the flag unset
        // nothing is printed and the ids stay 192 and 193.
        EXPECT_EQ(lines, (seen ? std::vector<std::string>{"1TID192", "2TID193"} : std::vector<std::string>{}));
        const Background* map = game::worldmap_layer(0);
        ASSERT_NE(map, nullptr);
        // The points 552 and 568 lie in the middle of the two tiles, 8 pixels past their left
        // edges at 544 and 560.
        EXPECT_EQ(map->tiles[map->tile_at(552, 48)].tile_index, seen ? 374 : 192);
        EXPECT_EQ(map->tiles[map->tile_at(568, 48)].tile_index, seen ? 375 : 193);
    }
}

// Fields are read in order until the bytes run out, and the rest keep their defaults: level 0, no
// name, facing 2, and for each way level 0 and direction -1. Data under 8 bytes is not read at
// all, so its level stays 0 too.
TEST_F(WorldMap, TheCreationDataIsReadAsFarAsItGoes)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        std::uint16_t level_id;
        std::string name;
        int spawn_facing;
        std::uint16_t unlock_a;
        int direction_a;
        std::uint16_t unlock_b;
        int direction_b;
    };
    // Whole has 14 bytes and nameless 10. Cutting 2 from nameless leaves 8, just enough to be
    // read, and ends halfway through the second way's level, which then stays 0. Cutting 4 from
    // whole ends right after the first way's level, so that level is kept and its direction stays
    // -1.
    const std::vector<std::uint8_t> whole = entry_data(7, "Mill", 1, 2, game::map_up, 3, no_direction);
    const std::vector<std::uint8_t> nameless = entry_data(7, "", 1, 2, game::map_left, 3, game::map_down);
    const Case cases[] = {
        {"whole", whole, 7, "Mill", 1, 2, game::map_up, 3, -1},
        {"an empty name", nameless, 7, "", 1, 2, game::map_left, 3, game::map_down},
        {"nothing", {}, 0, "", 2, 0, -1, 0, -1},
        {"shorter than 8 bytes", {7, 0, 'M', 0, 1, 2, 0}, 0, "", 2, 0, -1, 0, -1},
        {"no end to the name", {7, 0, 'M', 'i', 'l', 'l', 'e', 'r'}, 7, "Miller", 2, 0, -1, 0, -1},
        {"cut in the second way", std::vector<std::uint8_t>(nameless.begin(), nameless.end() - 2), 7, "", 1, 2,
         game::map_left, 0, -1},
        {"cut after the first way's level", std::vector<std::uint8_t>(whole.begin(), whole.end() - 4), 7, "Mill", 1, 2,
         -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built directly, without a room, so no loader fills extra_data or reads it; the test does
        // both by hand.
        obj_worldmap_level_entry e(0, 0, game::type_worldmap_level_entry, 0, 0);
        e.extra_data = c.data;
        e.read_creation_data();
        EXPECT_EQ(e.level_id, c.level_id);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.display_name, c.name);
        EXPECT_EQ(e.spawn_facing, c.spawn_facing);
        EXPECT_EQ(std::tie(e.unlock_a, e.direction_a), std::tie(c.unlock_a, c.direction_a));
        EXPECT_EQ(std::tie(e.unlock_b, e.direction_b), std::tie(c.unlock_b, c.direction_b));
        // The box is there before on_create: a figure earlier in the room file finds the entry.
        EXPECT_EQ(std::tie(e.sprite->bbox_right, e.sprite->bbox_bottom), std::make_tuple(16, 16));
    }
}
