// Room loading without backgrounds (no GL): records, messages, ids, extra data, grids, and the
// safety of changing rooms from inside a step.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive.h"
#include "engine/archive_writer.h"
#include "engine/binary_io.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/gfx/background.h"
#include "engine/gfx/screen.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "tests/support/engine_state.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;
namespace fs = std::filesystem;

namespace {

// Holds the hook calls only. Deletions go to their own list, so a flush between two loads does not
// disturb the order checked here.
std::vector<std::string> events;
std::vector<std::int32_t> deleted; // instance ids, in the order their objects were deleted

// Stands in for a game object whose behaviour a test supplies through callbacks. Both are empty by
// default, so objects made by a room load do nothing on step and only log on destroy, until a test
// finds one in the registries and sets its callback.
struct Thing : ObjectNoop {
    using ObjectNoop::ObjectNoop;
    std::function<void(Thing&)> stepping;
    std::function<void(Thing&)> destroying;
    ~Thing() override { deleted.push_back(instance_id); }
    void on_create() override { events.push_back("create " + std::to_string(instance_id)); }
    void on_destroy() override
    {
        events.push_back("destroy " + std::to_string(instance_id));
        if (destroying) destroying(*this);
    }
    void step() override
    {
        if (stepping) stepping(*this);
    }
};

// Type 99 is unknown to this factory.
Object* thing_factory(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    if (type_id == 99) return nullptr;
    return new Thing(x, y, type_id, custom_int, id);
}

struct Rooms : ::testing::Test {
    void SetUp() override
    {
        // Checked first because a fatal failure in SetUp makes gtest skip the test body, so no
        // room file is written when the folder could not be made.
        ASSERT_TRUE(folder_.made());
        qir_tuln::testing::reset_engine_state();
        set_object_factory(&thing_factory);
        events.clear();
        deleted.clear();
    }
    void TearDown() override
    {
        qir_tuln::testing::reset_engine_state();
        set_object_factory(nullptr);
    }
    // Taking the output also empties the capture. Tests drop one result before a load so that the
    // next one holds that load's messages alone and can be compared whole.
    std::string take_output() { return output_.take(); }
    // A fatal assertion returns from this helper only, not from the test that called it, so
    // callers still assert on load_room themselves.
    static void save(const std::string& path, const RoomWriter& w)
    {
        std::string error;
        ASSERT_TRUE(w.write(path, &error)) << error;
    }
    // Writes the bytes as they are, for files that RoomWriter would not produce, such as a header
    // cut short.
    static void save_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        std::string error;
        ASSERT_TRUE(write_file_replacing(path, bytes, &error)) << error;
    }

private:
    qir_tuln::testing::TempFolder folder_{"tuln_room_test_"};
    qir_tuln::testing::CoutCapture output_;
};

// Contains the file name, so a test that compares messages with it has to save its room as r.trm.
const std::string attempting = "Attempting to load room \"r.trm\"...\n";
const std::string header_ok = "Read File Header\nFile Header is valid. Version of the file is 2\n";

} // namespace

TEST_F(Rooms, FailuresBeforeTheResetChangeNothing)
{
    save("old.trm", RoomWriter().size(800, 600).object(5, 1, 2, 3));
    ASSERT_TRUE(load_room("old.trm"));
    // Leaves no room change pending, so a refusal below comes from the file itself and not from
    // the check for an unfinished change.
    flush_destroy_queue();
    take_output();

    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes; // empty with folder: a folder named like the room
        bool folder;
        std::string message;
    };
    std::vector<std::uint8_t> v3 = RoomWriter(3).bytes();
    std::vector<std::uint8_t> wrong = RoomWriter().bytes();
    // One altered byte within the magic is enough for the file to be refused before its version is
    // looked at.
    wrong[5] = 'A';
    const Case cases[] = {
        {"missing", {}, false, attempting + "The room does not exist.\n"},
        {"folder", {}, true, attempting + "The room does not exist.\n"},
        {"short", {0x86, 'T', 'u'}, false, attempting + "Read File Header\nNot a room or file corrupt.\n"},
        {"wrong magic", wrong, false, attempting + "Read File Header\nNot a room or file corrupt.\n"},
        {"version 3", v3, false,
         attempting + "Read File Header\nFile Header is valid. Version of the file is 3\nIncompatible file version.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears away the file or folder of the case before. A case with no bytes and no folder
        // then writes nothing, which makes the missing file.
        fs::remove_all("r.trm");
        if (c.folder) fs::create_directory("r.trm");
        else if (!c.bytes.empty()) save_bytes("r.trm", c.bytes);
        EXPECT_FALSE(load_room("r.trm"));
        EXPECT_EQ(take_output(), c.message);
        // The header is checked before anything of the current room is reset. The size, the live
        // object, its type list and the path must therefore still be those of old.trm after each
        // failure, so a caller can carry on in the old room.
        EXPECT_EQ(room_width, 800);
        ASSERT_EQ(instance_list.size(), 1u);
        EXPECT_FALSE(instance_list[0]->destroyed);
        EXPECT_EQ(instance_count(5), 1);
        EXPECT_EQ(current_room_path, "old.trm");
    }
}

TEST_F(Rooms, ObjectsGetIdsAndOnCreateInFileOrderAndTheOldRoomGoesQuietly)
{
    save("old.trm", RoomWriter().object(1, 0, 0, 0));
    ASSERT_TRUE(load_room("old.trm"));
    flush_destroy_queue();
    events.clear();
    take_output();
    // Set away from their reset values, so the checks after the load show that the load itself put
    // them back.
    view.x = 77;
    camera_target_id = 4;

    save("r.trm", RoomWriter().size(1280, 720).object(7, 10, 20, 30).object(99, 0, 0, 0).object(8, -5, 6, -7));
    // Lowered by hand, since load_room only raises it here; the check below then speaks for this
    // load alone.
    room_changed = false;
    ASSERT_TRUE(load_room("r.trm"));
    // The printed ID is one above instance_id. The first record has id 0 and prints 1; the refused
    // type 99 takes id 1 and prints nothing; the third record has id 2 and prints 3.
    EXPECT_EQ(take_output(), attempting + header_ok +
                                 "Read Object Instance (ID: 1 X: 10 Y: 20 OID: 7 CustomInt: 30 Name: (anonymous "
                                 "namespace)::Thing)\n"
                                 "Read Object Instance (ID: 3 X: -5 Y: 6 OID: 8 CustomInt: -7 Name: (anonymous "
                                 "namespace)::Thing)\n");
    EXPECT_EQ(events, (std::vector<std::string>{"create 0", "create 2"})); // no on_destroy for the old room
    EXPECT_TRUE(room_changed);
    EXPECT_EQ(room_width, 1280);
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(camera_target_id, -1);
    // The retired object of old.trm stays at the front, flagged, until the flush, with the two new
    // ones behind it. Ids start again at 0 for the new room, so for now two listed objects share
    // id 0, and lookups must find only the live one.
    ASSERT_EQ(instance_list.size(), 3u);
    EXPECT_TRUE(instance_list[0]->destroyed);
    EXPECT_EQ(destroy_queue.size(), 1u);
    EXPECT_EQ(instance_first(7)->instance_id, 0);
    EXPECT_EQ(instance_first(8)->instance_id, 2); // the refused record still took its id
    EXPECT_EQ(instance_count(1), 0);

    // A second load before the flush is refused.
    EXPECT_FALSE(load_room("r.trm"));
    EXPECT_EQ(take_output(), attempting + "Old room not cleaned up yet. Please let the current step finish first.\n");
    flush_destroy_queue();

    save("empty.trm", RoomWriter());
    ASSERT_TRUE(load_room("empty.trm"));
    // A room without a size record gets 0 by 0 and does not inherit the 1280 by 720 of the room
    // before.
    EXPECT_EQ(room_width, 0);
    EXPECT_EQ(room_height, 0);
    // The two objects of r.trm, retired by this load; the one of old.trm went with the flush
    // above.
    EXPECT_EQ(destroy_queue.size(), 2u);
}

TEST_F(Rooms, ExtraDataFollowsTheFirstDeclaration)
{
    RoomWriter w;
    w.object(3, 0, 0, 0); // before any declaration: no extra bytes
    w.declare(3, 0);      // length 0: a count, then the bytes
    w.declare(3, 4);      // ignored: the first declaration holds
    w.declare(10, 2);     // exactly two bytes
    w.object(3, 0, 0, 0, {9, 8, 7});
    w.object(10, 0, 0, 0, {5, 6});
    w.declare(99, 3);
    w.object(99, 0, 0, 0, {1, 1, 1}); // refused, but its bytes are consumed
    w.object(10, 1, 0, 0, {4, 4});
    save("r.trm", w);
    ASSERT_TRUE(load_room("r.trm"));
    ASSERT_EQ(instance_count(3), 2);
    // A declaration acts only from its place in the file onwards, so the object read before it
    // keeps no extra bytes.
    EXPECT_TRUE(instance_find(3, 0)->extra_data.empty());
    // Read as a count and three bytes under the length 0 declaration. Had the later length 4 taken
    // over, the reader would have lost its place here.
    EXPECT_EQ(instance_find(3, 1)->extra_data, (std::vector<std::uint8_t>{9, 8, 7}));
    ASSERT_EQ(instance_count(10), 2);
    EXPECT_EQ(instance_find(10, 0)->extra_data, (std::vector<std::uint8_t>{5, 6}));
    EXPECT_EQ(instance_find(10, 1)->extra_data, (std::vector<std::uint8_t>{4, 4}));
    // Comes after the refused type 99. Had those three bytes not been consumed, they would have
    // been taken for the start of the next record and this object would be misread.
    EXPECT_EQ(instance_find(10, 1)->x, 1);
}

TEST_F(Rooms, GridsAndShapes)
{
    RoomWriter w;
    w.grid(0, 16, 16, {{0, 0, 0, 1, 1}}); // before the size: one column and one row
    w.size(64, 32);
    w.grid(1, 0, 0, {});                                   // cell size 0 counts as 1
    w.grid(2, 16, 16, {{0, 0, 0, 3, 2}, {0, 2, 0, 9, 9}}); // later shape wins; clipped to the grid
    w.shapes(2, {{0, 5, 6, 7, 8}, {7, 1, 2, 10, 10}});
    w.raw({200}); // an unknown record type is skipped alone
    w.object(4, 0, 0, 0);
    save("r.trm", w);
    ASSERT_TRUE(load_room("r.trm"));
    ASSERT_GE(collision_layers.size(), 3u);
    // The room is still 0 by 0 when this grid is read, and 0 / 16 + 1 = 1 in both directions. The
    // size record that follows does not enlarge it.
    EXPECT_EQ(collision_layers[0].grid.size(), 1u);
    EXPECT_EQ(collision_layers[0].grid[0].size(), 1u);
    EXPECT_EQ(collision_layers[1].cell_width, 1);
    // With cells of one pixel, a width of 64 gives 64 / 1 + 1 = 65 columns. Taking 0 as 1 also
    // keeps the division valid.
    EXPECT_EQ(collision_layers[1].grid.size(), 65u);
    const CollisionLayer& g = collision_layers[2];
    ASSERT_EQ(g.grid.size(), 5u);    // 64 / 16 + 1
    ASSERT_EQ(g.grid[0].size(), 3u); // 32 / 16 + 1
    // The grid is indexed by column, then row. The first shape covers columns 0 to 2 and rows 0 to
    // 1; the second starts at column 2, row 0 and is cut from 9 by 9 cells to columns 2 to 4 and
    // rows 0 to 2. Column 2 belongs to both, and the later shape holds it.
    EXPECT_EQ(g.grid[1][1], g.grid_shapes[0].get());
    EXPECT_EQ(g.grid[2][0], g.grid_shapes[1].get());
    EXPECT_EQ(g.grid[4][2], g.grid_shapes[1].get());
    EXPECT_EQ(g.grid_shapes[1]->x, 32); // cells scaled to pixels
    ASSERT_EQ(g.free_shapes.size(), 2u);
    EXPECT_EQ(g.free_shapes[1]->kind, shape_circle); // any kind past 1 is a circle
    EXPECT_EQ(instance_count(4), 1);                 // read after the skipped byte
}

TEST_F(Rooms, DamagedFilesEndTheLoadWithWhatWasRead)
{
    struct Case {
        const char* label;
        std::vector<std::uint8_t> tail;
    };
    // Writes the lowest byte first, the order in which the room format stores its counts.
    auto u32 = [](std::uint32_t v) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                         static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    };
    std::vector<std::uint8_t> huge_tiles = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    // The count promises far more than the file holds, so the loader must compare it with the
    // bytes left before it allocates or reads.
    for (auto b : u32(0x7FFFFFFF)) huge_tiles.push_back(b);
    std::vector<std::uint8_t> huge_extra = {4, 6, 0, 0, 0, 2, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // So close to the 32-bit limit that adding it to a 32-bit read position would wrap round to a
    // small one and pass a plain end check.
    for (auto b : u32(0xFFFFFFF0u)) huge_extra.push_back(b);
    const Case cases[] = {
        {"cut object", {2, 1, 0, 5}},
        {"cut size", {0, 1, 2}},
        {"huge tile count", huge_tiles},
        {"huge extra count", huge_extra},
        {"huge shape count", {3, 0, 0, 0xFF, 0xFF, 0}},
        {"huge grid", {0, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 5, 0,   0, 1,   0,
                       1, 0,    1,    0,    0,    0,    0,    0,    0,    0, 100, 0, 100, 0}},
        {"negative size grid", {0, 0, 0, 0, 0x80, 0, 0, 0, 0x80, 5, 0, 0, 1, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The load of the turn before may have retired objects that still wait in the queue, and
        // load_room refuses to start while a room change is unfinished.
        flush_destroy_queue();
        RoomWriter w;
        w.object(1, 0, 0, 0);
        w.raw(c.tail);
        save("r.trm", w);
        // Damage found after the header still counts as a loaded room. The old room is gone by
        // then, so there is nothing to go back to.
        EXPECT_TRUE(load_room("r.trm"));
        EXPECT_EQ(instance_count(1), 1); // what came before the damage stays
    }
}

// n tiles of 16 pixels, 256 to a row.
RoomLayer tile_layer(std::int64_t n, bool own_depth = false)
{
    RoomLayer layer{own_depth, 5, {}};
    // Wraps after 256 tiles: tile 257 lies at x 16, y 16. With n at 0 the layer stays empty, which
    // the budget test uses for an own-depth layer that costs a background but no tile.
    for (std::int64_t i = 0; i < n; ++i)
        layer.tiles.push_back(
            {static_cast<std::int32_t>(16 * (i % 256)), static_cast<std::int32_t>(16 * (i / 256)), 1});
    return layer;
}

TEST_F(Rooms, BudgetsEndTheLoadWhereTheRoomWouldPassThem)
{
    // The last three fields are what must remain after the load: the backgrounds, the tiles summed
    // over them, and the collision layers.
    struct Case {
        const char* label;
        std::function<void(RoomWriter&)> records;
        std::string line; // empty: the room stays within every budget and loads whole
        std::size_t backgrounds;
        std::int64_t tiles;
        std::size_t grid_layers;
    };
    const std::string backgrounds_line = "The room has too many backgrounds. The rest of it is not loaded.\n";
    const std::string tiles_line = "The room has too many tiles. The rest of it is not loaded.\n";
    const std::string cells_line = "The room has too many collision cells. The rest of it is not loaded.\n";
    // Grids of 65536 one-cell columns, as many as the budget holds.
    const auto one_row_grids = static_cast<std::size_t>(max_room_grid_cells / (65536 * (1 + grid_column_cells)));
    const Case cases[] = {
        {"backgrounds",
         [](RoomWriter& w) {
             // Runs to the limit inclusive, so it writes one background more than the budget
             // allows.
             for (std::uint32_t i = 0; i <= max_room_backgrounds; ++i) w.background(999, 0, 0);
         },
         backgrounds_line, max_room_backgrounds, 0, 0},
        {"own-depth layers are backgrounds too",
         [](RoomWriter& w) {
             for (std::uint32_t i = 0; i + 1 < max_room_backgrounds; ++i) w.background(999, 0, 0);
             // This background is the last one that fits, and its single shared tile is kept. Its
             // own-depth layer needs a background of its own, one past the limit, so the load ends
             // there although that layer is empty.
             w.background(999, 0, 0, {tile_layer(1), tile_layer(0, true)});
         },
         backgrounds_line, max_room_backgrounds, 1, 0},
        {"tiles over every background and layer",
         [](RoomWriter& w) {
             w.background(999, 0, 0, {tile_layer(max_room_tiles / 2), tile_layer(max_room_tiles / 2, true)});
             // The first background uses up the tile budget and counts as two, because of its
             // own-depth layer. This one is still made as the third, but its tile is one too many,
             // so three backgrounds remain.
             w.background(999, 0, 0, {tile_layer(1)});
         },
         tiles_line, 3, max_room_tiles, 0},
        {"grids on many layers",
         [](RoomWriter& w) {
             // A grid here has 2047 / 1 + 1 = 2048 columns of 2048 rows, over four million cells.
             // One fits in the budget and a second does not.
             w.size(2047, 2047);
             for (std::uint16_t l = 0; l < 3; ++l) w.grid(l, 1, 1, {{0, 0, 0, 4, 4}});
         },
         cells_line, 0, 0, 1},
        {"one-row grids count their columns",
         [&](RoomWriter& w) {
             // A height of 0 still gives one row, so each grid is 65536 columns of one cell. Cells
             // alone would make it look small; each column costs grid_column_cells more. The loop
             // writes one grid more than fits.
             w.size(65535, 0);
             for (std::size_t l = 0; l <= one_row_grids; ++l)
                 w.grid(static_cast<std::uint16_t>(l), 1, 1, {{0, 0, 0, 4, 4}});
         },
         cells_line, 0, 0, one_row_grids},
        {"a grid made again on its layer counts again",
         [](RoomWriter& w) {
             w.size(2047, 2047);
             // Remaking a grid on layer 0 frees nothing in the budget: the second one is refused
             // just as on a new layer, and the first stays in place.
             for (int i = 0; i < 3; ++i) w.grid(0, 1, 1, {{0, 0, 0, 4, 4}});
         },
         cells_line, 0, 0, 1},
        {"small grids made again on their layer load",
         [](RoomWriter& w) {
             // Each grid is 41 by 23 cells, 943 in all, so making it three times stays far within
             // the budget although each one counts.
             w.size(640, 360);
             for (int i = 0; i < 3; ++i) w.grid(0, 16, 16, {{0, 0, 0, 4, 4}});
         },
         "", 0, 0, 1},
        {"a large room of many layers",
         [](RoomWriter& w) {
             // Each layer has 257 by 257 cells, 66049, and eight of them fit. The eight
             // backgrounds count as 16 with their own-depth layers.
             w.size(4096, 4096);
             for (std::uint16_t l = 0; l < 8; ++l) w.grid(l, 16, 16, {{0, 0, 0, 256, 1}});
             for (int b = 0; b < 8; ++b)
                 w.background(999, 0, 0, {tile_layer(max_background_tiles), tile_layer(4096, true)});
         },
         "", 16, 8 * (max_background_tiles + 4096), 8},
    };
    const std::string object_line = "Read Object Instance (ID: 1 X: 0 Y: 0 OID: 1 CustomInt: 0 Name: (anonymous "
                                    "namespace)::Thing)\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        flush_destroy_queue();
        RoomWriter w;
        w.object(1, 0, 0, 0);
        c.records(w);
        // A marker after the records under test: it exists only if the load got past them.
        w.object(2, 0, 0, 0);
        save("r.trm", w);
        take_output();
        ASSERT_TRUE(load_room("r.trm"));
        const std::string last = c.line.empty() ? "Read Object Instance (ID: 2 X: 0 Y: 0 OID: 2 CustomInt: 0 Name: "
                                                  "(anonymous namespace)::Thing)\n"
                                                : c.line;
        // Compares the whole output, so the budget message appears once and nothing is read after
        // it.
        EXPECT_EQ(take_output(), attempting + header_ok + object_line + last);
        EXPECT_EQ(instance_count(1), 1);                      // what came before stays
        EXPECT_EQ(instance_count(2), c.line.empty() ? 1 : 0); // nothing past the budget is read
        EXPECT_EQ(background_list.size(), c.backgrounds);
        std::int64_t tiles = 0;
        for (const Background* bg : background_list) tiles += static_cast<std::int64_t>(bg->tiles.size());
        EXPECT_EQ(tiles, c.tiles);
        EXPECT_EQ(collision_layers.size(), c.grid_layers); // a layer past the budget is not even made
        for (const CollisionLayer& layer : collision_layers) {
            EXPECT_FALSE(layer.grid.empty());
            // One shape even where the grid was made three times on its layer, so remaking
            // replaces the shapes and does not add to them.
            EXPECT_EQ(layer.grid_shapes.size(), 1u);
        }
    }
}

TEST_F(Rooms, ArchiveMembersAndTheirFailures)
{
    const std::vector<std::uint8_t> room = RoomWriter().size(640, 360).object(2, 0, 0, 0).bytes();
    std::string error;
    ASSERT_TRUE(write_archive_file("data.tra", {{"rooms/a.trm", room}, {"rooms/b.trm", room}}, &error)) << error;
    ASSERT_TRUE(register_archive("data.tra"));
    take_output();
    ASSERT_TRUE(load_room("rooms/a.trm"));
    EXPECT_EQ(instance_count(2), 1);
    flush_destroy_queue();
    // Shortened only after the archive was registered, so the member is still known but cannot be
    // read. That gives the archive's own message, not the one for a room that does not exist.
    fs::resize_file("data.tra", fs::file_size("data.tra") - 4); // b's data now runs past the end
    take_output();
    EXPECT_FALSE(load_room("rooms/b.trm"));
    EXPECT_EQ(take_output(), "Attempting to load room \"rooms/b.trm\"...\n"
                             "An error occured trying to load the room from a TRA.\n");
}

TEST_F(Rooms, AChangeFromInsideAStepLeavesTheOldListsAliveUntilTheFlush)
{
    save("a.trm", RoomWriter().object(6, 0, 0, 0).object(6, 1, 0, 0).object(6, 2, 0, 0));
    save("b.trm", RoomWriter().object(6, 9, 0, 0));
    ASSERT_TRUE(load_room("a.trm"));
    flush_destroy_queue();
    room_changed = false;
    int visited = 0;
    static_cast<Thing*>(instance_first(6))->stepping = [&](Thing&) {
        // A teleport-like step: walks the type list, changes the room, keeps walking.
        std::vector<Object*>& list = instances_of_type(6);
        // The object at x 0 loads b.trm on the first turn, while this loop holds iterators into
        // the list. The new type 6 object must go into a fresh list: changing this one could
        // invalidate the iterators or alter the count of 3.
        for (Object* o : list) {
            ++visited;
            if (o->x == 0) load_room("b.trm");
        }
    };
    EXPECT_FALSE(step_objects()); // stopped right after the change
    EXPECT_EQ(visited, 3);        // the old list stayed whole under the loop (the sanitizer build checks)
    flush_destroy_queue();
    EXPECT_EQ(instance_count(6), 1);
    EXPECT_EQ(instance_first(6)->x, 9);
}

TEST_F(Rooms, AnOnDestroyThatChangesTheRoomLeavesItsObjectQueuedOnce)
{
    save("a.trm", RoomWriter().object(6, 0, 0, 0).object(6, 1, 0, 0));
    save("b.trm", RoomWriter().object(7, 9, 0, 0));
    ASSERT_TRUE(load_room("a.trm"));
    flush_destroy_queue();
    Object* door = instance_first(6);
    Object* other = instance_find(6, 1);
    bool loaded = false;
    static_cast<Thing*>(door)->destroying = [&](Thing&) { loaded = load_room("b.trm"); };
    events.clear();

    // The hook logs "destroy 0" and then loads b.trm, which retires both old objects and creates a
    // new one, again with id 0. Back in instance_destroy, door is found already queued.
    instance_destroy(door);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(events, (std::vector<std::string>{"destroy 0", "create 0"})); // the old room goes quietly
    ASSERT_EQ(destroy_queue, (std::deque<Object*>{door, other}));           // a second entry would delete it twice
    flush_destroy_queue();
    // The queue is emptied from the back: other has id 1 and goes first, then door with id 0. The
    // new object shares that id, so it is told apart below by its x of 9.
    EXPECT_EQ(deleted, (std::vector<std::int32_t>{1, 0}));
    ASSERT_EQ(instance_list.size(), 1u);
    EXPECT_EQ(instance_list[0]->x, 9);
    EXPECT_EQ(draw_list, (std::vector<gfx::Drawable*>{instance_list[0]}));
    EXPECT_EQ(instance_count(6), 0);
    EXPECT_EQ(instance_first(7), instance_list[0]);
}

TEST_F(Rooms, ALoadAfterDestroysInTheSameFrameGoesAheadAndASecondLoadDoesNot)
{
    // An enemy's death or a pick-up in the frame the hero goes through a door.
    save("a.trm", RoomWriter().object(6, 0, 0, 0).object(6, 1, 0, 0).object(6, 2, 0, 0));
    save("b.trm", RoomWriter().object(7, 9, 0, 0));
    ASSERT_TRUE(load_room("a.trm"));
    flush_destroy_queue();
    Object* killed = instance_first(6);
    Object* other = instance_find(6, 1);
    Object* last = instance_find(6, 2);
    // Leaves an ordinary destroy waiting in the queue. Only an unfinished room change blocks a
    // load, so a queue that is merely not empty must not.
    instance_destroy(killed);
    take_output();

    save("r.trm", RoomWriter().object(8, 0, 0, 0));
    ASSERT_TRUE(load_room("b.trm"));
    EXPECT_EQ(current_room_path, "b.trm");
    ASSERT_EQ(instance_count(7), 1);
    // Each old object queued once: the one destroyed before the load stays where it was.
    EXPECT_EQ(destroy_queue, (std::deque<Object*>{killed, other, last}));
    take_output();
    // Refused because the objects retired by the load of b.trm have not been flushed yet; the
    // current room and its objects stay as they are.
    EXPECT_FALSE(load_room("r.trm"));
    EXPECT_EQ(take_output(), attempting + "Old room not cleaned up yet. Please let the current step finish first.\n");
    EXPECT_EQ(current_room_path, "b.trm");
    EXPECT_EQ(instance_count(8), 0);

    flush_destroy_queue();
    EXPECT_EQ(deleted, (std::vector<std::int32_t>{2, 1, 0}));
    ASSERT_EQ(instance_list.size(), 1u);
    EXPECT_EQ(instance_list[0]->type_id, 7);
    // After the flush the next change goes ahead.
    ASSERT_TRUE(load_room("r.trm"));
    EXPECT_EQ(instance_count(8), 1);
}
