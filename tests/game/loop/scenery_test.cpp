// Scenery through whole frames: the fog's fade and turns, the rope growing and drawn up again (and
// drawn where it hangs when the room scrolls), the static prop's wall, the room's music, the
// start-up room that keeps trying the title room, and the splitter's bands of tiles.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/database.h"
#include "engine/engine.h"
#include "engine/gfx/background.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "engine/sprite.h"
#include "game/factory.h"
#include "game/scenery.h"
#include "game/tables.h"
#include "tests/game/loop/play_fixture.h"
#include "tests/harness/pictures.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;
using qir_tuln::game::obj_fog_renderer;
using qir_tuln::game::obj_music;
using qir_tuln::game::obj_rope_animator;
using qir_tuln::game::obj_startup;
using qir_tuln::game::obj_static_object;
using qir_tuln::testing::CoutCapture;
using qir_tuln::testing::run_passes;
using qir_tuln::testing::take_log;
using qir_tuln::testing::TempFolder;

namespace {

// The fog's level moves by this much in a frame, and the expected alphas are the starting alpha
// plus the level divided by 65536, rounded down. At 149 steps the level is 1464670, which adds 22
// to 128 and gives 150.
constexpr std::int32_t fog_step = 9830;
constexpr std::int32_t fog_top = 214 * fog_step; // the level the fog stops at

const std::string title_room = "rooms/title.trm";
// Both lines of a failed load in one string, so counting it counts failures; a load that works
// prints the first line too.
const std::string title_missing = "Attempting to load room \"rooms/title.trm\"...\nThe room does not exist.\n";

// Counts matches that do not overlap, since the search goes on behind the match just found. The
// part must not be empty, or the position would never move on.
int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Tile ids of a layer in list order.
std::vector<int> tile_ids(const Background& bg)
{
    std::vector<int> ids;
    for (const BackgroundTile& t : bg.tiles) ids.push_back(t.tile_index);
    return ids;
}

// Loads the background records before each test, because the rope takes its picture from them and
// the splitter works on layers that name them. A failed load ends SetUp with a fatal failure, so
// the test body is not run.
struct Scenery : qir_tuln::testing::PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        ASSERT_TRUE(load_background_database("backgrounds.tdb"));
        take_log();
    }
    void TearDown() override
    {
        for (BackgroundRecord& r : background_database) delete r.shared_quad; // the records' own
        // The rope test scrolls the view, which is global state, so it goes back to the origin for
        // the next test.
        set_view_position(0, 0);
        PlayTest::TearDown();
    }
};

} // namespace

TEST_F(Scenery, TheFogThickensForSeconds214FramesTurnsEveryFiveSecondsAndThinsToNothing)
{
    // The state expected after that many passes since the fog was created. Points of a case must
    // be in rising order of step, because the loop below runs forward from one to the next.
    struct Point {
        int step;
        std::int32_t level;
        bool fading_in;
        int alpha;
    };
    struct Case {
        int fps;
        int custom_int;
        std::vector<Point> points;
    };
    // The first pass leaves the level at 0, so step n holds n - 1 fog steps until the top is
    // reached at step 215. The direction turns after five seconds of frames: at step 301 with 60
    // frames a second, at step 151 with 30. The frame that turns does not move the level; the next
    // one does, so step 302 is one fog step below the top.
    const Case cases[] = {
        {60,
         0,
         {{1, 0, true, 128},
          {2, fog_step, true, 128},
          {215, fog_top, true, 160},
          {216, fog_top, true, 160},
          {300, fog_top, true, 160},
          {301, fog_top, false, 160},
          {302, fog_top - fog_step, false, 159},
          {515, 0, false, 128},
          {600, 0, false, 128},
          {601, 0, true, 128},
          {602, fog_step, true, 128}}},
        {60, 1, {{1, 0, true, 192}, {215, fog_top, true, 224}, {301, fog_top, false, 224}, {515, 0, false, 192}}},
        // At 30 frames a second the fog turns before it is at its densest.
        {30,
         0,
         {{150, 149 * fog_step, true, 150},
          {151, 149 * fog_step, false, 150},
          {152, 148 * fog_step, false, 150},
          {300, 0, false, 128},
          {301, 0, true, 128}}},
    };
    for (const Case& c : cases) {
        const qir_tuln::testing::ScopedValue<std::uint16_t> rate{target_fps};
        set_target_fps(c.fps);
        auto* fog = create<obj_fog_renderer>(0, 0, game::type_fog_renderer, c.custom_int);
        ASSERT_NE(fog, nullptr);
        EXPECT_EQ(fog->depth, -8998);
        EXPECT_EQ(fog->alpha(), c.custom_int == 0 ? 128 : 192);
        int step = 0;
        for (const Point& p : c.points) {
            // The step count carries over between points, so the frames in between are run and
            // checked as well: the level must stay a whole number of fog steps between 0 and the
            // top.
            while (step < p.step) {
                ASSERT_TRUE(run_passes(1));
                ++step;
                ASSERT_EQ(fog->fade_level % fog_step, 0) << "step " << step;
                ASSERT_GE(fog->fade_level, 0) << "step " << step;
                ASSERT_LE(fog->fade_level, fog_top) << "step " << step;
            }
            const std::string what = std::to_string(c.fps) + " fps, custom " + std::to_string(c.custom_int) +
                                     ", step " + std::to_string(step);
            EXPECT_EQ(fog->fade_level, p.level) << what;
            EXPECT_EQ(fog->fading_in, p.fading_in) << what;
            EXPECT_EQ(fog->alpha(), p.alpha) << what;
        }
        // The pass after the destroy lets the object leave before the next case creates its own
        // fog.
        instance_destroy(fog);
        ASSERT_TRUE(run_passes(1));
    }
}

// Drawing up moves the top down a pixel and shortens the rope by one in the same frame, so the
// lower end stays at 140 + 65 = 205. After ten frames of it the top is at 150 and the length is
// 55.
TEST_F(Scenery, TheRopeGrowsAPixelAFrameAndIsDrawnUpAgainFromTheTop)
{
    auto* rope = create<obj_rope_animator>(438, 140, game::type_rope_animator);
    ASSERT_NE(rope, nullptr);
    ASSERT_NE(rope->background, nullptr);
    EXPECT_EQ(rope->background->background_id, 6u);
    EXPECT_EQ(rope->background->x, 438);
    EXPECT_EQ(rope->background->y, 140);
    EXPECT_EQ(rope->length, 0);
    rope->lengthening = true;
    rope->max_length = 65;
    // Five frames more than the length needs, to show that growth stops at max_length; the second
    // loop does the same for stop_y.
    for (int frame = 1; frame <= 70; ++frame) {
        ASSERT_TRUE(run_passes(1));
        ASSERT_EQ(rope->length, std::min(frame, 65)) << frame;
        ASSERT_EQ(rope->y, 140) << frame;
    }
    rope->lengthening = false;
    // The top has not moved while the rope grew, so this is 205, the height of the lower end.
    rope->stop_y = rope->y + 65;
    for (int frame = 1; frame <= 70; ++frame) {
        ASSERT_TRUE(run_passes(1));
        ASSERT_EQ(rope->y, 140 + std::min(frame, 65)) << frame;
        ASSERT_EQ(rope->length, 65 - std::min(frame, 65)) << frame;
    }
}

TEST_F(Scenery, TheRopeShowsWhereItHangsWhateverTheView)
{
    zoom = 0.0f;
    set_viewport(640, 360, 1);
    auto* rope = create<obj_rope_animator>(140, 80, game::type_rope_animator);
    ASSERT_NE(rope, nullptr);
    // Set directly, as no pass runs here that would change it. Six pixels match the six lit rows
    // below.
    rope->length = 6;
    // Dark wood at the rope's edges, light strands in its middle two columns.
    const std::vector<std::string> shown = {
        "........", "...##...", "...##...", "...##...", "...##...", "...##...", "...##...", "........",
    };
    // Calling draw() outside a pass means that the view, the projection and the cleared screen
    // have to be set up here for each view.
    for (const auto& [vx, vy] : {std::pair{0, 0}, std::pair{100, 50}, std::pair{-20, 7}}) {
        set_view_position(vx, vy);
        reset_projection();
        glClear(GL_COLOR_BUFFER_BIT);
        rope->draw();
        // The square read starts two columns left of the rope and one row above it, moved against
        // the view. For the view 100, 50 it starts at 38, 29, and the picture in it must be the
        // same as without scrolling.
        EXPECT_EQ(qir_tuln::testing::read_red(140 - vx - 2, 80 - vy - 1, 8, 8), shown) << vx << ", " << vy;
        // Drawing must leave projection mode 0 behind, whatever it uses on the way.
        EXPECT_EQ(projection_mode, 0);
    }
}

// The sprite id is the custom int less one, with no lower limit: 0 gives -1 and -5 gives -6. Such
// ids still give a prop with a sprite, and a wall of no size.
TEST_F(Scenery, AStaticObjectShowsTheSpriteBeforeItsCustomIntAndWallsOffItsHitBox)
{
    struct Case {
        int custom_int;
        int sprite_id;
        int left, top, right, bottom; // the sprite's hit box
    };
    // The gate's picture has its wall area as the hit box.
    const Case cases[] = {{1, 0, 0, 0, 0, 0}, {0, -1, 0, 0, 0, 0}, {-5, -6, 0, 0, 0, 0}, {64, 63, 0, 18, 16, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.custom_int);
        // Walls outlive their prop, so without this the count of one shape below would also
        // include those of earlier cases.
        clear_collision_layers();
        get_collision_layer(0);
        auto* prop = create<obj_static_object>(200, 100, game::type_static_object, c.custom_int);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->sprite->sprite_id, c.sprite_id);
        // The depth follows the lower edge of the hit box, not the object's y. For custom int 64
        // it is -(100 + 32) = -132, and the wall starts at y 118 and is 14 high.
        EXPECT_EQ(prop->depth, -(100 + c.bottom));
        ASSERT_EQ(first_collision_layer().free_shapes.size(), 1u);
        const CollisionShape& wall = *first_collision_layer().free_shapes.front();
        EXPECT_EQ(wall.kind, shape_rectangle);
        EXPECT_EQ(wall.x, 200 + c.left);
        EXPECT_EQ(wall.y, 100 + c.top);
        EXPECT_EQ(wall.w, c.right - c.left);
        EXPECT_EQ(wall.h, c.bottom - c.top);
        ASSERT_TRUE(run_passes(3)); // a blank sprite animates and draws nothing
        instance_destroy(prop);
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(first_collision_layer().free_shapes.size(), 1u) << "the wall stays with the room";
    }
}

// The object does its work while it is being created: the track is played and the object marked
// destroyed before create() returns. It can still be read until the next pass takes it out of the
// registry.
TEST_F(Scenery, TheMusicObjectPlaysItsTrackAndGoes)
{
    for (const int track : {game::mus_title, game::mus_forest, game::mus_credits}) {
        // Empties the record of played tracks, so that the check after creation sees this object's
        // track alone.
        qir_tuln::testing::take_music();
        auto* music = create<obj_music>(16, 16, game::type_music, track);
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(qir_tuln::testing::take_music(), std::vector<int>{track});
        EXPECT_TRUE(music->destroyed);
        EXPECT_FALSE(instance_exists(game::type_music));
        ASSERT_TRUE(run_passes(1));
        // The pointer is looked up here, not followed, because the object may be gone after the
        // pass.
        EXPECT_FALSE(instance_is_registered(music));
        EXPECT_TRUE(qir_tuln::testing::take_music().empty());
    }
}

TEST_F(Scenery, TheStartUpTriesTheTitleRoomEveryFrameAndSaysItIsMissingOnceASecond)
{
    reset_archive_registry(); // the game's own title room is not there
    TempFolder folder("qm_startup_");
    ASSERT_TRUE(folder.made());
    std::filesystem::create_directories("rooms");
    // The report counts below hold for 60 passes a second; another rate would space the reports
    // differently.
    ASSERT_EQ(target_fps, 60);
    struct Case {
        int frames_missing; // before the room appears
        int reports;        // of the missing room
    };
    // A report comes in the first failing frame and then every 60 frames. With 150 frames missing
    // they fall in frames 1, 61 and 121, which makes three; 60 frames give one and the 61st brings
    // the second.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {60, 1}, {61, 2}, {150, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames_missing);
        std::filesystem::remove(title_room);
        // The case before ended in the title room, so the current path has to be cleared for the
        // check that it is still empty while the file is missing.
        reset_room_state();
        CoutCapture out;
        ASSERT_NE(create<obj_startup>(0, 0, game::type_startup), nullptr);
        ASSERT_TRUE(run_passes(c.frames_missing));
        EXPECT_EQ(current_room_path, "");
        std::string error;
        ASSERT_TRUE(RoomWriter().size(640, 360).write(title_room, &error)) << error;
        // A single pass must be enough, even between two reports: the attempts go on in the frames
        // that print nothing.
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(current_room_path, title_room);
        const std::string printed = out.take();
        EXPECT_EQ(count_of(printed, title_missing), c.reports);
        // The load that works is printed whole, once, in a quiet frame too.
        EXPECT_EQ(count_of(printed, "Attempting to load room"), c.reports + 1);
        EXPECT_TRUE(printed.ends_with("Attempting to load room \"rooms/title.trm\"...\nRead File Header\n"
                                      "File Header is valid. Version of the file is 2\n"))
            << printed;
        // The output was taken above, so what is read after these passes is new. It must be empty,
        // as the start-up object has gone and loads nothing more.
        ASSERT_TRUE(run_passes(3));
        EXPECT_FALSE(instance_exists(game::type_startup));
        EXPECT_EQ(out.take(), "");
    }
}

// Uses the game's own rooms, so it covers the whole chain: the room file places the start-up
// object, its first pass loads the title room, and the music object there plays on creation. The
// second pass then clears out both objects.
TEST_F(Scenery, TheGamesStartUpRoomLeadsToTheTitleRoomAndItsMusic)
{
    qir_tuln::testing::take_music();
    ASSERT_TRUE(load_room("startup.trm"));
    ASSERT_EQ(instance_count(game::type_startup), 1);
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(current_room_path, title_room);
    EXPECT_EQ(room_width, 640);
    EXPECT_EQ(room_height, 360);
    EXPECT_EQ(qir_tuln::testing::take_music(), std::vector<int>{game::mus_title});
    ASSERT_EQ(background_list.size(), 1u);
    EXPECT_EQ(background_list[0]->background_id, 3u);
    EXPECT_FALSE(background_list[0]->tiles.empty());
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(instance_exists(game::type_startup));
    EXPECT_FALSE(instance_exists(game::type_music));
}

namespace {

// A castle layer with one column of tiles (ids name them) over a rope picture, and a splitter
// with the given creation data; the layer's tiles as loaded are [7, 6, 5, 11, 8, 9, 10] (by row).
void write_split_room(const std::string& path, int room_h, std::uint16_t data_length,
                      const std::vector<std::uint8_t>& data)
{
    // The tiles are written out of order to show the sorting. Loading orders them by rows of 16
    // pixels and keeps the written order within a row: 6, 5 and 11 at y 15, 0 and 4 share row 0
    // and stay in that order.
    const std::pair<int, int> column[] = {{15, 6}, {-16, 7}, {0, 5}, {16, 8}, {63, 9}, {64, 10}, {4, 11}};
    RoomLayer layer;
    for (const auto& [y, id] : column) layer.tiles.push_back({0, y, static_cast<std::uint16_t>(id)});
    RoomWriter room;
    // The order of these calls fixes the list the tests index: the tiled layer becomes
    // background_list[0] and the rope picture background_list[1].
    room.size(640, room_h).background(3, 8, 24, {layer}).background(6, 0, 0);
    if (data_length != 0) room.declare(game::type_tileset_splitter, data_length);
    room.object(game::type_tileset_splitter, 0, 0, 0, data);
    std::string error;
    ASSERT_TRUE(room.write(path, &error)) << error;
}

} // namespace

// Bands start at y 0 and go on while their top is above the room's height, each with the depth of
// its lower edge negated. Height 64 ends with the band from 48 to 63 at depth -64, so the tile at
// y 64 stays; height 65 adds a band at -80 that takes it. No tile lies between 32 and 47, so depth
// -48 is missing.
TEST_F(Scenery, TheSplitterCutsALayerIntoBandsOneTileHighDownToTheRoomsHeight)
{
    TempFolder folder("qm_splitter_");
    ASSERT_TRUE(folder.made());
    struct Band {
        int depth;
        std::vector<int> tiles;
    };
    struct Case {
        int room_h;
        std::vector<Band> bands;
        std::vector<int> kept;
    };
    // Tiles above 0 and below the band that reaches the room's height stay; empty bands make nothing.
    const Case cases[] = {
        {60, {{-16, {6, 5, 11}}, {-32, {8}}, {-64, {9}}}, {7, 10}},
        {64, {{-16, {6, 5, 11}}, {-32, {8}}, {-64, {9}}}, {7, 10}},
        {48, {{-16, {6, 5, 11}}, {-32, {8}}}, {7, 9, 10}},
        {65, {{-16, {6, 5, 11}}, {-32, {8}}, {-64, {9}}, {-80, {10}}}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room_h);
        // The first byte picks background 3 and the last its layer 0.
        write_split_room("split.trm", c.room_h, 5, {3, 0, 0, 0, 0});
        ASSERT_TRUE(load_room("split.trm"));
        // The cut is done and the splitter gone when load_room returns, with no pass needed.
        EXPECT_FALSE(instance_exists(game::type_tileset_splitter));
        ASSERT_EQ(background_list.size(), 2 + c.bands.size());
        const Background& source = *background_list[0];
        EXPECT_EQ(tile_ids(source), c.kept);
        for (std::size_t i = 0; i < c.bands.size(); ++i) {
            const Background& band = *background_list[2 + i];
            EXPECT_EQ(band.background_id, 3u) << i;
            EXPECT_EQ(band.x, 8) << i;
            // Bands keep the layer's own position. Tiles are sorted into bands by their y within
            // the layer, so the 24 does not enter into the depth.
            EXPECT_EQ(band.y, 24) << i;
            EXPECT_EQ(band.depth, c.bands[i].depth) << i;
            EXPECT_EQ(tile_ids(band), c.bands[i].tiles) << i;
            EXPECT_NE(band.mesh->buffer, 0u) << i;
        }
        // No pass runs in this test, so the destroyed splitter is flushed by hand before the next
        // room is loaded.
        flush_destroy_queue();
    }
}

// The splitter removes itself in these cases too, and leaves the list at its two backgrounds with
// the tiles in their loaded order.
TEST_F(Scenery, ASplitterWithoutALayerToCutChangesNothing)
{
    TempFolder folder("qm_splitter_");
    ASSERT_TRUE(folder.made());
    struct Case {
        const char* what;
        std::uint16_t data_length; // 0: none declared
        std::vector<std::uint8_t> data;
    };
    // The data must be exactly five bytes long: one fewer or one more and nothing is cut, although
    // the id in it is valid. The later cases have the right length but name something that cannot
    // be cut.
    const Case cases[] = {
        {"no data", 0, {}},
        {"4 bytes", 4, {3, 0, 0, 0}},
        {"6 bytes", 6, {3, 0, 0, 0, 0, 0}},
        {"an id the room lacks", 5, {5, 0, 0, 0, 0}},
        {"the second layer of an id with one", 5, {3, 0, 0, 0, 1}},
        {"a single image, no tile height", 5, {6, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_split_room("split.trm", 60, c.data_length, c.data);
        ASSERT_TRUE(load_room("split.trm"));
        EXPECT_FALSE(instance_exists(game::type_tileset_splitter));
        ASSERT_EQ(background_list.size(), 2u);
        EXPECT_EQ(tile_ids(*background_list[0]), (std::vector<int>{7, 6, 5, 11, 8, 9, 10}));
        EXPECT_TRUE(background_list[1]->tiles.empty());
        flush_destroy_queue();
    }
}
