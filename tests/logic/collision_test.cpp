/*
 * Checks how an object's hit box meets the shapes of collision layers and the boxes of other
 * objects, down to exact pixels and far past the 32-bit range. The layers, groups, tables and
 * object factory are global, so the fixture resets them around each test and installs a small set
 * of tables. Most tests follow one path: put shapes in a layer, free or in its cell grid, place an
 * object, then compare a query's result code with the expected shape. A miss is -1, a free shape
 * answers its index, and a grid shape answers its index counted up from 0x7FFFFFFF. The rest cover
 * grid sizes, fill budgets and lookups by type, group, rectangle or radius, where order and
 * destroyed objects matter.
 */
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/collision.h"
#include "engine/game_tables.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "tests/support/engine_state.h"

using namespace qir_tuln;

namespace {

// A small game's tables: its player type, a group a door reacts to and what attacks hit.
constexpr int player = 5;
constexpr int hittable_group = 6;

// The order of types inside a group is part of what is tested: group 2 must answer type 5 before
// 27, and the hittable group must answer 32, then 35, then 51. The hittable group number has to be
// a key of the map as well, or there would be no types to collect.
const GameTables test_tables{
    .collision_groups = {{2, {player, 27}}, {hittable_group, {32, 35, 51}}},
    .player_type_id = player,
    .hittable_group = hittable_group,
};

struct Body : ObjectNoop {
    using ObjectNoop::ObjectNoop;
};

// Gives a plain Body for any type id, so tests can use numbers such as 40 or 99 without a class
// behind them. Type matters here only through the tables and the lookups.
Object* body_factory(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    return new Body(x, y, type_id, custom_int, id);
}

std::int32_t grid_result(std::uint32_t index)
{
    // The sum is unsigned because index 1 already passes INT_MAX: 0x7FFFFFFF + 1 is 0x80000000,
    // which becomes INT32_MIN. A signed sum would overflow.
    return static_cast<std::int32_t>(0x7FFFFFFFu + index);
}

// An unregistered object for layer queries, its hit box (x, y) to (x + w, y + h).
struct Probe : ObjectNoop {
    // Built directly rather than through instance_create, so lookups by type do not meet it. Only
    // the right and bottom edges are written; the box starts at (px, py) because left and top stay
    // at 0.
    Probe(int px, int py, int w = 16, int h = 16) : ObjectNoop(px, py, 1, 0, 0)
    {
        sprite->bbox_right = w;
        sprite->bbox_bottom = h;
    }
};

// Tests in this fixture may count on empty layers, no objects and fresh fill budgets. One that
// changes the tables itself need not restore them, since TearDown clears them anyway.
struct Collision : ::testing::Test {
    void SetUp() override
    {
        qir_tuln::testing::reset_engine_state();
        set_object_factory(&body_factory);
        set_game_tables(test_tables);
    }
    void TearDown() override
    {
        // The factory and tables are global too and are taken out again, so tests outside this
        // fixture do not inherit the types used here.
        qir_tuln::testing::reset_engine_state();
        set_object_factory(nullptr);
        set_game_tables({});
    }
    // A registered object whose hit box is (x, y) to (x + w, y + h).
    static Object* make(int type_id, int x, int y, int w = 16, int h = 16)
    {
        // All four edges are written, so the box depends only on w and h and not on what the new
        // object's sprite held before.
        Object* obj = instance_create(x, y, type_id, 0);
        obj->sprite->bbox_left = 0;
        obj->sprite->bbox_top = 0;
        obj->sprite->bbox_right = w;
        obj->sprite->bbox_bottom = h;
        return obj;
    }
};

// Each row: a picture of rows, 'X' for a cell holding the shape.
std::vector<std::string> picture(const CollisionLayer& layer, const CollisionShape* shape, int columns, int rows)
{
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        // The grid is indexed by column first, then row, while the picture reads row by row. Cells
        // are compared by pointer, so a cell taken over by another shape shows as '.'. The caller
        // must not ask for more columns or rows than the grid has.
        for (int c = 0; c < columns; ++c) line += layer.grid[c][r] == shape ? 'X' : '.';
        out.push_back(line);
    }
    return out;
}

} // namespace

// --- shapes against a box --------------------------------------------------------------------

TEST_F(Collision, EveryKindRejectsTouchingAndTakesOnePixelIn)
{
    // Each shape spans (32, 32) to (48, 48); the probe's box is 16 x 16 at (x, y).
    struct Case {
        const char* name;
        std::int32_t kind;
        int x, y;
        bool hit;
    };
    // A circle has to pass two tests, overlapping boxes and distance. At (16, 32) the probe ends
    // at x = 32, exactly 8 from the centre, which the distance alone would accept, but the boxes
    // only touch. At (17, 17) the boxes overlap, yet the corner (33, 33) is 7 and 7 away and 49 +
    // 49 = 98 exceeds 64. At (22, 22) the corner (38, 38) gives 4 + 4 = 8, a hit.
    const Case cases[] = {
        {"rect, touching left", shape_rectangle, 16, 32, false},
        {"rect, 1 px in from left", shape_rectangle, 17, 32, true},
        {"rect, touching right", shape_rectangle, 48, 32, false},
        {"rect, 1 px in from right", shape_rectangle, 47, 32, true},
        {"rect, touching top", shape_rectangle, 32, 16, false},
        {"rect, 1 px in from top", shape_rectangle, 32, 17, true},
        {"rect, touching bottom", shape_rectangle, 32, 48, false},
        {"rect, 1 px in from bottom", shape_rectangle, 32, 47, true},
        // Circle: centre (40, 40), radius 8.
        {"circle, boxes touch at distance r", shape_circle, 16, 32, false},
        {"circle, 1 px in", shape_circle, 17, 32, true},
        {"circle, boxes overlap at the corner, outside r", shape_circle, 17, 17, false},
        {"circle, corner within r", shape_circle, 22, 22, true},
        {"circle, touching bottom", shape_circle, 32, 48, false},
        // Slope (32, 32)-(48, 48), solid below the line.
        {"slope, touching its left side", shape_slope, 16, 32, false},
        {"slope, 1 px in from the left", shape_slope, 17, 32, true},
        {"slope, box bottom on the line", shape_slope, 40, 24, false},
        {"slope, box 1 px past the line", shape_slope, 40, 25, true},
        {"slope, touching its bottom", shape_slope, 32, 48, false},
        {"slope, 1 px in from the bottom", shape_slope, 32, 47, true},
        {"slope, touching its right end", shape_slope, 48, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing for each case makes the new shape the first free one, so a hit is 0 in every
        // row.
        clear_collision_layers();
        first_collision_layer().add_shape(32, 32, 16, 16, c.kind);
        const Probe b(c.x, c.y);
        EXPECT_EQ(check_collision_layer(b, 0, 0, 0), c.hit ? 0 : -1);
    }
}

TEST_F(Collision, SlopesInAllFourOrientations)
{
    // 16 x 16 slopes at the origin; the box is (top, right, bottom, left).
    struct Case {
        const char* name;
        std::int64_t x1, y1, x2, y2;
        std::int64_t top, right, bottom, left;
        bool hit;
    };
    // The direction from the first point to the second picks the solid side, so swapping the
    // points gives another slope. For down-left the right edge 8 meets the line at 16 - 8 = 8: a
    // bottom of 8 only touches and 9 is inside. For up-left the line at the right edge 8 is y = 8,
    // and a top of 8 still counts there, while 9 does not.
    const Case cases[] = {
        // Falling to the right, solid lower left: the line is y = x.
        {"down-right, bottom on the line", 0, 0, 16, 16, 4, 12, 8, 8, false},
        {"down-right, 1 px past", 0, 0, 16, 16, 5, 12, 9, 8, true},
        {"down-right, below its extent", 0, 0, 16, 16, 16, 12, 20, 8, false},
        // Falling to the left, solid lower right: y = 16 - x, tested at the box's right edge.
        {"down-left, bottom on the line", 16, 0, 0, 16, 4, 8, 8, 4, false},
        {"down-left, 1 px past", 16, 0, 0, 16, 5, 8, 9, 4, true},
        {"down-left, right of its extent", 16, 0, 0, 16, 4, 20, 8, 16, false},
        // Rising to the right, solid upper left: y = 16 - x, tested one pixel in from the left edge.
        {"up-right, 1 px past", 0, 16, 16, 0, 7, 12, 11, 8, true},
        {"up-right, top on the line", 0, 16, 16, 0, 8, 12, 12, 8, false},
        {"up-right, above its extent", 0, 16, 16, 0, -4, 12, 0, 8, false},
        // Rising to the left, solid upper right: y = x, tested one pixel past the right edge.
        {"up-left, within the extra pixel", 16, 16, 0, 0, 8, 8, 12, 4, true},
        {"up-left, past it", 16, 16, 0, 0, 9, 8, 13, 4, false},
        {"up-left, right of its extent", 16, 16, 0, 0, 0, 20, 4, 16, false},
        // No width, no area (and no division by zero).
        {"vertical, falling", 8, 0, 8, 16, 4, 12, 12, 4, false},
        {"vertical, rising", 8, 16, 8, 0, 4, 12, 12, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rect_slope_overlap(c.top, c.right, c.bottom, c.left, c.x1, c.y1, c.x2, c.y2), c.hit);
    }
}

// The line drops 6'000'000'000 per pixel and the box's left edge is at -5'000'000'000, so their
// product is about -3e19, while a 64-bit integer ends near 9.2e18. Plain integer arithmetic would
// overflow here and could turn the hit into a miss.
TEST_F(Collision, SteepFarSlopeLineStaysInRange)
{
    // The line value at the box's edge is around -3e19: held in range, the box still covers the slope.
    EXPECT_TRUE(
        rect_slope_overlap(-4'000'000'000, 10, 4'000'000'000, -5'000'000'000, 0, -3'000'000'000, 1, 3'000'000'000));
}

TEST_F(Collision, RectCircleDistanceIncludesEdgesAndDoesNotOverflow)
{
    struct Case {
        const char* name;
        std::int64_t x, y, w, h, cx, cy;
        int r;
        bool hit;
    };
    // The distance runs from the centre to the nearest point of the rectangle, and a distance
    // equal to r counts as a hit. For centre (13, 14) that point is (10, 10), so 9 + 16 = 25
    // matches r = 5 but not r = 4, whose square is 16. In the last row the gap is nearly
    // 6'000'000'000, whose square is about 3.6e19 and does not fit 64 bits either.
    const Case cases[] = {
        {"centre inside", 0, 0, 10, 10, 5, 5, 0, true},
        {"edge at exactly r", 0, 0, 10, 10, 15, 5, 5, true},
        {"edge at r + 1", 0, 0, 10, 10, 16, 5, 5, false},
        {"corner at 3-4-5", 0, 0, 10, 10, 13, 14, 5, true},
        {"corner at 3-4-5, r 4", 0, 0, 10, 10, 13, 14, 4, false},
        {"left of the rectangle", 0, 0, 10, 10, -5, 5, 5, true},
        // 46341² passes the 32-bit range.
        {"far, exactly r", 0, 0, 10, 10, 10 + 46341, 5, 46341, true},
        {"far, r - 1", 0, 0, 10, 10, 10 + 46341, 5, 46340, false},
        {"beyond any int radius", -3'000'000'000, 0, 10, 10, 3'000'000'000, 0, INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rect_circle_overlap(c.x, c.y, c.w, c.h, c.cx, c.cy, c.r), c.hit);
    }
}

TEST_F(Collision, ParkedShapesFarOutsideTheRoomNeitherOverflowNorHit)
{
    // Disabled props are parked at the most negative position; their far edge is below INT_MIN.
    CollisionLayer& walls = first_collision_layer();
    // A size of -16 from INT_MIN puts the far edge at INT_MIN - 16, which 32 bits cannot hold.
    // Wrapped round, it would land near INT_MAX and the shape could seem to span the whole room.
    for (std::int32_t kind : {shape_rectangle, shape_slope, shape_circle})
        walls.add_shape(INT_MIN, INT_MIN, -16, -16, kind);
    const Probe at_origin(0, 0);
    // The last two arguments of a layer query are added to the object's position. Here INT_MAX +
    // INT_MAX + 16 must not wrap to a small negative number either.
    const Probe at_far_end(INT_MAX, INT_MAX);
    EXPECT_EQ(check_collision_layer(at_origin, 0, 0, 0), -1);
    EXPECT_EQ(check_collision_layer(at_far_end, 0, INT_MAX, INT_MAX), -1);
}

// --- layers ----------------------------------------------------------------------------------

TEST_F(Collision, LayersAreAppendedOnDemandAndMissingOnesAnswerNothing)
{
    const Probe b(0, 0);
    EXPECT_EQ(check_collision_layer(b, 0, 0, 0), -1);
    EXPECT_EQ(collision_layer_query(b, 0, 0, 0, 0), -1); // no layer at all
    // Asking for layer 2 appends layers 0 and 1 before it, hence the size of 3. Queries append
    // nothing: after asking for layer 3 the size is still 3.
    get_collision_layer(2).add_shape(0, 0, 16, 16, shape_rectangle);
    EXPECT_EQ(collision_layers.size(), 3u);
    EXPECT_EQ(collision_layer_query(b, 2, 0, 0, 0), 0);
    EXPECT_EQ(collision_layer_query(b, 3, 0, 0, 0), -1); // past the end
    EXPECT_EQ(collision_layer_query(b, -1, 0, 0, 0), -1);
    EXPECT_EQ(&first_collision_layer(), &collision_layers[0]);

    // Outside the file's 16-bit range: held apart, never queried.
    CollisionLayer& detached = get_collision_layer(-1);
    detached.add_shape(0, 0, 16, 16, shape_rectangle);
    // Both ends of the bad range share one detached layer, so a wrong number neither grows the
    // list nor returns a dangling reference.
    EXPECT_EQ(&get_collision_layer(max_collision_layers), &detached);
    EXPECT_EQ(collision_layers.size(), 3u);
}

TEST_F(Collision, FreeShapesAddRemoveAndKinds)
{
    CollisionLayer& layer = first_collision_layer();
    CollisionShape* a = layer.add_shape(1, 2, 3, 4, shape_rectangle);
    CollisionShape* b = layer.add_shape(0, 0, 8, 8, 7); // the file's "anything else is a circle"
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->h, 4);
    EXPECT_FALSE(a->in_grid);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->kind, shape_circle);
    // The second removal finds nothing and answers false, and b must remain untouched in the list.
    EXPECT_TRUE(layer.remove_shape(a));
    EXPECT_FALSE(layer.remove_shape(a));
    ASSERT_EQ(layer.free_shapes.size(), 1u);
    EXPECT_EQ(layer.free_shapes[0].get(), b);
}

TEST_F(Collision, ResultsEncodeAndDecode)
{
    CollisionLayer& layer = first_collision_layer();
    ASSERT_TRUE(layer.reset_grid(16, 16, 64, 64));
    // With 16-pixel cells, g0 covers x 0 to 16 and g1 covers 16 to 32. The two lists are numbered
    // separately, so g0 and f0 both have index 0 and only the encoding tells them apart.
    CollisionShape* g0 = layer.add_grid_shape(shape_rectangle, 0, 0, 1, 1);
    CollisionShape* g1 = layer.add_grid_shape(shape_rectangle, 1, 0, 1, 1);
    CollisionShape* f0 = layer.add_shape(100, 100, 4, 4, shape_rectangle);
    EXPECT_EQ(g1->index, 1);
    EXPECT_TRUE(g1->in_grid);

    const Probe on_g0(0, 0, 8, 8);
    const Probe on_g1(20, 0, 8, 8);
    EXPECT_EQ(check_collision_layer(on_g0, 0, 0, 0), 0x7FFFFFFF);
    // A grid hit can be negative, so callers have to compare a result with -1 and not test for
    // less than zero.
    EXPECT_EQ(check_collision_layer(on_g1, 0, 0, 0), INT32_MIN); // index 1 wraps to 0x80000000
    // The offset moves the box to (100, 100), beyond the 64-pixel grid, where the free shape
    // answers with its plain index 0.
    EXPECT_EQ(check_collision_layer(on_g0, 0, 100, 100), 0);

    EXPECT_EQ(layer.get_shape_encoded(0x7FFFFFFF), g0);
    EXPECT_EQ(layer.get_shape_encoded(INT32_MIN), g1);
    EXPECT_EQ(layer.get_shape_encoded(0), f0);
    EXPECT_EQ(layer.get_shape_encoded(-1), nullptr);
    EXPECT_EQ(layer.get_shape_encoded(1), nullptr);              // no second free shape
    EXPECT_EQ(layer.get_shape_encoded(grid_result(2)), nullptr); // no third grid shape
    // get_shape takes a bare grid index without the encoding, and indexes outside the list give
    // null.
    EXPECT_EQ(layer.get_shape(1), g1);
    EXPECT_EQ(layer.get_shape(2), nullptr);
    EXPECT_EQ(layer.get_shape(-1), nullptr);
}

TEST_F(Collision, AResetDropsEveryLayerAndEmptiesTheDetachedOneButKeepsTheGroups)
{
    first_collision_layer().add_shape(1, 2, 3, 4, shape_rectangle);
    get_collision_layer(max_collision_layers).add_shape(1, 2, 3, 4, shape_rectangle); // the detached layer
    clear_collision_layers(); // some layers kept from an earlier clear as well
    get_collision_layer(3).add_shape(5, 6, 7, 8, shape_circle);
    // The group is copied before the reset; a reference would compare the map with itself and
    // prove nothing.
    const std::vector<int> group = collision_group(2);
    ASSERT_FALSE(group.empty());

    reset_collision_state();
    EXPECT_TRUE(collision_layers.empty());
    EXPECT_TRUE(get_collision_layer(max_collision_layers).free_shapes.empty());
    EXPECT_EQ(collision_group(2), group);
}

TEST_F(Collision, ClearedShapesStayReadableUntilTheNextClear)
{
    // An object of the old room may still touch its own shape after a room change in its step.
    CollisionShape* own = first_collision_layer().add_shape(5, 6, 7, 8, shape_rectangle);
    clear_collision_layers();
    EXPECT_TRUE(collision_layers.empty());
    EXPECT_EQ(own->x, 5);
    own->x = 9;
    // The write through own is still allowed, but the shape no longer belongs to a live layer. The
    // call makes a new first layer, which does not know the pointer and so answers false.
    EXPECT_FALSE(first_collision_layer().remove_shape(own));
}

// --- grids -----------------------------------------------------------------------------------

TEST_F(Collision, GridSizeFollowsTheRoomAndRefusesAbsurdSizes)
{
    struct Case {
        const char* name;
        std::uint16_t cw, ch;
        int room_w, room_h;
        bool made;
        std::size_t columns, rows;
        std::uint16_t stored_cw;
    };
    // Each side has room size / cell size + 1 cells, so a box at the far edge still finds one: 160
    // / 16 + 1 = 11 and 100 / 16 + 1 = 7. A 2048 x 2048 room with 1-pixel cells needs 2049 x 2049
    // = 4'198'401 cells, just over the limit of 2048 x 2048 = 4'194'304. For INT_MAX even the + 1
    // would overflow an int.
    const Case cases[] = {
        {"room 160 x 100, cells 16", 16, 16, 160, 100, true, 11, 7, 16},
        {"no room size yet", 16, 16, 0, 0, true, 1, 1, 16},
        {"cell size 0 counts as 1", 0, 0, 20, 10, true, 21, 11, 1},
        {"negative room size counts as 0", 16, 16, -100, -100, true, 1, 1, 16},
        {"widest allowed", 1, 1, 65535, 0, true, 65536, 1, 1},
        {"too many columns", 1, 1, 65536, 0, false, 0, 0, 1},
        {"too many cells", 1, 1, 2048, 2048, false, 0, 0, 1},
        {"hostile room size", 1, 1, INT_MAX, INT_MAX, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionLayer layer;
        EXPECT_EQ(layer.reset_grid(c.cw, c.ch, c.room_w, c.room_h), c.made);
        // The cell width is stored even when the grid is refused, after a 0 has been raised to 1.
        // Dividing by it therefore stays possible.
        EXPECT_EQ(layer.cell_width, c.stored_cw);
        ASSERT_EQ(layer.grid.size(), c.columns);
        // A refused grid has no columns, so grid[0] may only be read when some are expected.
        if (c.columns) {
            EXPECT_EQ(layer.grid[0].size(), c.rows);
        }
    }
}

TEST_F(Collision, RefusedGridStillQueriesFreeShapes)
{
    CollisionLayer& layer = first_collision_layer();
    EXPECT_FALSE(layer.reset_grid(1, 1, INT_MAX, INT_MAX));
    // The shape is still created and listed, but there are no cells to hold it. The queries below
    // therefore find only the free shape, once.
    EXPECT_NE(layer.add_grid_shape(shape_rectangle, 0, 0, 100, 100), nullptr);
    layer.add_shape(0, 0, 16, 16, shape_rectangle);
    const Probe b(0, 0);
    EXPECT_EQ(collision_layer_query(b, 0, 0, 0, 0), 0);
    EXPECT_EQ(collision_layer_query(b, 0, 0, 0, 1), -1);
}

TEST_F(Collision, GridShapesAreScaledAndFillTheirCells)
{
    CollisionLayer& layer = first_collision_layer();
    // 63 / 16 + 1 and 31 / 8 + 1 both give 4. Cells are wider than they are high, so a mix-up of
    // the two axes would show in the scaled values.
    ASSERT_TRUE(layer.reset_grid(16, 8, 63, 31)); // 4 x 4 cells
    const CollisionShape* a = layer.add_grid_shape(shape_rectangle, 1, 1, 2, 2);
    EXPECT_EQ(a->x, 16);
    EXPECT_EQ(a->y, 8);
    EXPECT_EQ(a->w, 32);
    EXPECT_EQ(a->h, 16);
    // Reaching past the room: only cells inside the grid, and a later shape takes shared cells.
    const CollisionShape* b = layer.add_grid_shape(shape_rectangle, 2, -1, 5, 3);
    // b asks for columns 2 to 6 and rows -1 to 1, of which columns 2 and 3 and rows 0 and 1 exist.
    // Cell (2, 1) belonged to a and goes to b, so row 1 of a keeps only column 1.
    EXPECT_EQ(picture(layer, a, 4, 4), (std::vector<std::string>{"....", ".X..", ".XX.", "...."}));
    EXPECT_EQ(picture(layer, b, 4, 4), (std::vector<std::string>{"..XX", "..XX", "....", "...."}));
    // A size past 16 bits in pixels is held at the end of the range.
    EXPECT_EQ(layer.add_grid_shape(shape_rectangle, 0, 0, 30000, 1)->w, INT16_MAX);
}

TEST_F(Collision, SlopeFillsTheCellsOfItsTriangle)
{
    // 4 x 4 cells of 16 px; each slope spans the whole block.
    struct Case {
        const char* name;
        std::int16_t x, y, w, h;
        std::vector<std::string> cells;
    };
    // A negative width or height makes the block run left or up from its start, so x = 4 with w =
    // -4 fills columns 0 to 3. Each cell is tested as a 16-pixel box: falling right, cell (1, 0)
    // has its left edge at 16 and its bottom at 16, exactly on the line, and stays empty.
    const Case cases[] = {
        {"falling right, solid lower left", 0, 0, 4, 4, {"X...", "XX..", "XXX.", "XXXX"}},
        {"falling left, solid lower right", 4, 0, -4, 4, {"...X", "..XX", ".XXX", "XXXX"}},
        {"rising right, solid upper left", 0, 4, 4, -4, {"XXXX", "XXX.", "XX..", "X..."}},
        // The extra pixel of the rising test takes the cell that only meets the line at a corner.
        {"rising left, solid upper right", 4, 4, -4, -4, {"XXXX", "XXXX", ".XXX", "..XX"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionLayer layer;
        ASSERT_TRUE(layer.reset_grid(16, 16, 64, 64));
        const CollisionShape* s = layer.add_grid_shape(shape_slope, c.x, c.y, c.w, c.h);
        EXPECT_EQ(picture(layer, s, 4, 4), c.cells);
        // A 64-pixel room has five rows of 16-pixel cells, and the fifth lies below the block, so
        // nothing may spill into it.
        EXPECT_EQ(picture(layer, s, 5, 5)[4], ".....");
    }
}

TEST_F(Collision, CircleFillsTheCellsWithinItsRadius)
{
    CollisionLayer layer;
    ASSERT_TRUE(layer.reset_grid(4, 4, 40, 40));
    // 8 cells of 4 px: centre (16, 16), radius 16; the corner cells lie just outside.
    const CollisionShape* round = layer.add_grid_shape(shape_circle, 0, 0, 8, 8);
    // Corner cell (0, 0) comes nearest to the centre at (4, 4): 144 + 144 = 288 exceeds 16 x 16 =
    // 256. Its neighbour (1, 0) comes as near as (8, 4): 64 + 144 = 208, so it is filled.
    EXPECT_EQ(picture(layer, round, 9, 9),
              (std::vector<std::string>{".XXXXXX..", "XXXXXXXX.", "XXXXXXXX.", "XXXXXXXX.", "XXXXXXXX.", "XXXXXXXX.",
                                        "XXXXXXXX.", ".XXXXXX..", "........."}));

    // The fill centres a circle at y + w / 2 and uses the height only for the rows it visits.
    CollisionLayer flat;
    ASSERT_TRUE(flat.reset_grid(4, 4, 40, 40));
    const CollisionShape* squat = flat.add_grid_shape(shape_circle, 0, 0, 8, 2);
    // The centre is at y = 0 + 32 / 2 = 16 although the shape is only 8 pixels high. Row 0
    // therefore loses its corners just like the full circle; with a centre at half the height, y =
    // 4, they would be filled.
    EXPECT_EQ(picture(flat, squat, 8, 3), (std::vector<std::string>{".XXXXXX.", "XXXXXXXX", "........"}));
}

TEST_F(Collision, GridFillsAreBounded)
{
    CollisionLayer layer;
    // A room of size 0 still gets one cell, so this many shapes can be added at the cost of a
    // single cell each.
    EXPECT_TRUE(layer.reset_grid(16, 16, 0, 0));
    for (std::size_t i = 0; i < max_grid_shapes; ++i)
        ASSERT_NE(layer.add_grid_shape(shape_rectangle, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(layer.add_grid_shape(shape_rectangle, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(layer.grid_shapes.size(), max_grid_shapes);
    // Indexes start at 0 and the last one is INT16_MAX, so the cap on the list is what keeps an
    // index within 16 bits.
    EXPECT_EQ(layer.grid_shapes.back()->index, INT16_MAX);

    // The largest grid, filled whole until the visit budget is spent.
    ASSERT_TRUE(layer.reset_grid(1, 1, 2047, 2047));
    ASSERT_EQ(layer.grid.size() * layer.grid[0].size(), static_cast<std::size_t>(max_grid_cells));
    const std::int64_t whole_fills = max_grid_fill_visits / max_grid_cells;
    const CollisionShape* last = nullptr;
    // The list was full a moment ago; these adds succeed because making a new grid also drops the
    // old shapes. Each one visits every cell, so this loop uses up the whole fills the budget
    // allows.
    for (std::int64_t i = 0; i < whole_fills; ++i) last = layer.add_grid_shape(shape_rectangle, 0, 0, 2048, 2048);
    const CollisionShape* over = layer.add_grid_shape(shape_rectangle, 0, 0, 2048, 2048);
    ASSERT_NE(over, nullptr);
    // The shape past the budget is returned and listed, yet both far corners still belong to the
    // one before it. Running out of budget is not reported by a null pointer, unlike a full list.
    EXPECT_EQ(layer.grid[0][0], last);
    EXPECT_EQ(layer.grid[2047][2047], last);
    // A new grid starts a new budget.
    ASSERT_TRUE(layer.reset_grid(1, 1, 2047, 2047));
    EXPECT_EQ(layer.grid[0][0], nullptr);
    const CollisionShape* fresh = layer.add_grid_shape(shape_rectangle, 0, 0, 1, 1);
    EXPECT_EQ(layer.grid[0][0], fresh);
}

TEST_F(Collision, GridFillsOfOneRoomAreBoundedTogether)
{
    // A grid made again and again gets a fresh budget of its own each time, but not the room.
    CollisionLayer layer;
    // The count of grids below is exact only if the room's budget is untouched at the start. Other
    // tests spend from it as well, so this one depends on the reset in SetUp.
    const std::int64_t whole_fills = max_grid_fill_visits / max_grid_cells;
    const std::int64_t whole_grids = max_room_fill_visits / max_grid_fill_visits;
    for (std::int64_t g = 0; g < whole_grids; ++g) {
        ASSERT_TRUE(layer.reset_grid(1, 1, 2047, 2047));
        for (std::int64_t i = 0; i < whole_fills; ++i) layer.add_grid_shape(shape_rectangle, 0, 0, 2048, 2048);
        // The last cell is checked because a fill cut short would leave it empty, which shows that
        // the room's budget lasted through this grid.
        ASSERT_NE(layer.grid[2047][2047], nullptr) << "grid " << g;
    }
    ASSERT_TRUE(layer.reset_grid(1, 1, 2047, 2047));
    EXPECT_NE(layer.add_grid_shape(shape_rectangle, 0, 0, 2048, 2048), nullptr); // listed, but fills nothing
    EXPECT_EQ(layer.grid[0][0], nullptr);

    // The next room starts afresh.
    clear_collision_layers();
    // The layer is a local one and not in the global list, yet clearing the list lets it fill
    // again: the room's budget is shared state outside the layer.
    ASSERT_TRUE(layer.reset_grid(1, 1, 2047, 2047));
    const CollisionShape* fresh = layer.add_grid_shape(shape_rectangle, 0, 0, 2048, 2048);
    EXPECT_EQ(layer.grid[0][0], fresh);
}

// --- grid queries ----------------------------------------------------------------------------

TEST_F(Collision, GridRunsCountOncePerRunAcrossColumns)
{
    // The probe covers cells (0,0), (0,1), (1,0), (1,1), visited in that order.
    struct Case {
        const char* name;
        int cells[4]; // -1 empty, else the grid shape's index
        std::int32_t expected[3];
    };
    // Only the cell visited just before is compared, so a shape is not remembered across a gap.
    // With cells {0, 1, 0, 0}, match 0 is shape 0, match 1 is shape 1 and match 2 is shape 0
    // again, its last two cells counting as one run. Callers stepping through n can thus meet the
    // same shape twice.
    const Case cases[] = {
        {"one shape in every cell", {0, 0, 0, 0}, {grid_result(0), -1, -1}},
        {"run carries over the column end", {-1, 0, 0, -1}, {grid_result(0), -1, -1}},
        {"an empty cell breaks the run", {0, -1, 0, 0}, {grid_result(0), grid_result(0), -1}},
        {"another shape breaks the run", {0, 1, 0, 0}, {grid_result(0), grid_result(1), grid_result(0)}},
        {"two runs", {0, 0, 1, 1}, {grid_result(0), grid_result(1), -1}},
        {"no shape", {-1, -1, -1, -1}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_collision_layers();
        CollisionLayer& layer = first_collision_layer();
        ASSERT_TRUE(layer.reset_grid(16, 16, 64, 64));
        // Both shapes cover the whole 2 x 2 block; place them by hand.
        CollisionShape* shapes[2] = {layer.add_grid_shape(shape_rectangle, 0, 0, 2, 2),
                                     layer.add_grid_shape(shape_rectangle, 0, 0, 2, 2)};
        const int order[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        for (int i = 0; i < 4; ++i)
            layer.grid[order[i][0]][order[i][1]] = c.cells[i] < 0 ? nullptr : shapes[c.cells[i]];
        // The box is 31 pixels wide because one ending at 32 would also visit column 2 (32 / 16 =
        // 2). With 31 / 16 = 1 only the four cells placed by hand are visited.
        const Probe b(0, 0, 31, 31);
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(collision_layer_query(b, 0, 0, 0, n), c.expected[n]);
        }
    }
}

TEST_F(Collision, GridMatchesComeBeforeFreeShapes)
{
    CollisionLayer& layer = first_collision_layer();
    ASSERT_TRUE(layer.reset_grid(16, 16, 64, 64));
    layer.add_shape(0, 0, 8, 8, shape_rectangle);
    layer.add_shape(100, 0, 8, 8, shape_rectangle); // elsewhere
    layer.add_shape(4, 4, 8, 8, shape_rectangle);
    layer.add_grid_shape(shape_rectangle, 0, 0, 1, 1);
    const Probe b(0, 0);
    EXPECT_EQ(collision_layer_query(b, 0, 0, 0, 0), grid_result(0));
    EXPECT_EQ(collision_layer_query(b, 0, 0, 0, 1), 0);
    // The answer is the shape's index and not the number of the match: free shape 1 is elsewhere
    // and is skipped, so the third match answers 2.
    EXPECT_EQ(collision_layer_query(b, 0, 0, 0, 2), 2);
    EXPECT_EQ(collision_layer_query(b, 0, 0, 0, 3), -1);
}

TEST_F(Collision, BoxEndingOnACellBoundaryVisitsTheNextCell)
{
    CollisionLayer& layer = first_collision_layer();
    ASSERT_TRUE(layer.reset_grid(16, 16, 64, 64));
    // A shape reaching back to x = 16, held only by column 2: found only if column 2 is visited.
    CollisionShape* wide = layer.add_grid_shape(shape_rectangle, 1, 0, 2, 1);
    layer.grid[1][0] = nullptr;
    // One that only touches the box.
    CollisionShape* beyond = layer.add_grid_shape(shape_rectangle, 2, 1, 1, 1);
    EXPECT_EQ(layer.grid[2][0], wide);
    EXPECT_EQ(layer.grid[2][1], beyond);

    // The box spans x 0 to 32 and overlaps the wide shape from 16 on, but column 1 was emptied.
    // Taking the last column from the last covered pixel, 31 / 16 = 1, would miss it.
    const Probe top(0, 0, 32, 16);
    EXPECT_EQ(check_collision_layer(top, 0, 0, 0), grid_result(0));
    const Probe lower(0, 16, 32, 16);
    // Visiting a cell is not a hit yet: the box ends at x = 32, where the other shape begins, and
    // the exact test rejects it. One pixel further right they overlap.
    EXPECT_EQ(check_collision_layer(lower, 0, 0, 0), -1);
    EXPECT_EQ(check_collision_layer(lower, 0, 1, 0), grid_result(1));
}

TEST_F(Collision, BoxLeftOfOrAboveTheRoomSkipsTheGridButNotFreeShapes)
{
    CollisionLayer& layer = first_collision_layer();
    ASSERT_TRUE(layer.reset_grid(16, 16, 64, 64));
    // A grid shape that reaches left of the room from cell (0, 0).
    CollisionShape* reaching = layer.add_grid_shape(shape_rectangle, 0, 0, 1, 1);
    // The shape is moved after the fill, so cell (0, 0) still holds it while its area now runs
    // from -64 to 16 on both axes. A box outside the room overlaps it and would report it if the
    // cell were visited, which is what the first two cases rule out.
    reaching->x = -64;
    reaching->w = 80;
    reaching->y = -64;
    reaching->h = 80;
    layer.add_shape(-40, -40, 16, 16, shape_rectangle);

    struct Case {
        const char* name;
        int x, y;
        std::int32_t expected;
    };
    const Case cases[] = {
        // Ending at -4: rounding -4 / 16 toward zero would still reach column 0.
        {"just left of the room", -20, 0, -1},
        {"just above the room", 0, -20, -1},
        {"left and above, on the free shape", -36, -36, 0},
        {"straddling the left edge", -8, 0, grid_result(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Probe b(c.x, c.y, 16, 16);
        EXPECT_EQ(check_collision_layer(b, 0, 0, 0), c.expected);
    }
}

TEST_F(Collision, MovedObjectQueriesItsLayer)
{
    get_collision_layer(0).add_shape(32, 0, 16, 16, shape_rectangle);
    Object* hero = make(player, 0, 0);
    // The hero's right edge moves to 0 + 16 + 16 = 32, where the shape starts, and that only
    // touches; an offset of 17 overlaps by one pixel. The hero itself is not moved by the query.
    EXPECT_EQ(check_collision_layer(*hero, 0, 16, 0), -1);
    EXPECT_EQ(check_collision_layer(*hero, 0, 17, 0), 0);
    EXPECT_EQ(check_collision_layer(*hero, 0, 17, 16), -1);
    EXPECT_EQ(check_collision_layer(*hero, 1, 17, 0), -1);
}

// --- object queries --------------------------------------------------------------------------

TEST_F(Collision, InstancePlaceSkipsSelfAndDestroyedAndKeepsOrder)
{
    Object* self = make(7, 0, 0);
    EXPECT_EQ(instance_place(*self, 7, 0, 0), nullptr); // itself only
    Object* right = make(7, 16, 0);
    Object* further = make(7, 20, 0);
    EXPECT_EQ(instance_place(*self, 7, 0, 0), nullptr); // touching
    EXPECT_EQ(instance_place(*self, 7, 1, 0), right);   // first in registration order
    // At offset 5 the box reaches x = 21 and overlaps both neighbours, at 16 and at 20. The one
    // created first wins, so destroying it below must bring up the other.
    EXPECT_EQ(instance_place(*self, 7, 5, 0), right);
    EXPECT_EQ(instance_place(*self, 8, 5, 0), nullptr); // other type
    instance_destroy(right);
    EXPECT_EQ(instance_place(*self, 7, 5, 0), further); // before the flush already
    flush_destroy_queue();
    EXPECT_EQ(instance_place(*self, 7, 5, 0), further);
    EXPECT_EQ(instance_place(*self, 99, 5, 0), nullptr); // never used
}

TEST_F(Collision, InstancePlaceGroupFollowsTheGroupsTypeOrder)
{
    // Group 2 lists the player before the simple character.
    Object* door = make(40, 0, 0);
    // Created before the hero on purpose: both overlap the door, so the hero can win only through
    // the group's type order and not by age.
    Object* character = make(27, 8, 0);
    Object* hero = make(player, 8, 8);
    EXPECT_EQ(instance_place_group(*door, 2), hero);
    instance_destroy(hero);
    EXPECT_EQ(instance_place_group(*door, 2), character);
    EXPECT_EQ(instance_place_group(*character, 2), nullptr); // never itself
    EXPECT_EQ(instance_place_group(*door, 42), nullptr);     // unknown group
}

TEST_F(Collision, RectangleQueriesTakeTopRightBottomLeft)
{
    Object* vase = make(51, 10, 20, 10, 10); // box 10..20 x 20..30
    struct Case {
        const char* name;
        int top, right, bottom, left;
        bool hit;
    };
    // The vase is placed off the diagonal, x 10 to 20 and y 20 to 30, so swapped arguments would
    // change the results. Edges that only touch do not count, for example a right edge of 10
    // against the vase's left edge of 10.
    const Case cases[] = {
        {"covering", 0, 100, 100, 0, true},
        {"touching its left", 20, 10, 30, 0, false},
        {"1 px into its left", 20, 11, 30, 0, true},
        {"touching its bottom", 30, 20, 40, 10, false},
        {"1 px into its bottom", 29, 20, 40, 10, true},
        {"touching its top", 10, 20, 20, 10, false},
        {"touching its right", 20, 30, 30, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(object_overlaps_rect(*vase, c.top, c.right, c.bottom, c.left), c.hit);
        EXPECT_EQ(instance_in_rect(51, c.top, c.right, c.bottom, c.left), c.hit ? vase : nullptr);
    }
    // Same type and same place as the first vase, so only skipping the destroyed one can make the
    // search return it.
    Object* second = make(51, 10, 20, 10, 10);
    instance_destroy(vase);
    EXPECT_EQ(instance_in_rect(51, 0, 100, 100, 0), second);
}

TEST_F(Collision, PlayerWithinRadiusMeasuresToTheBox)
{
    make(player, 100, 100, 16, 16); // box 100..116
    struct Case {
        const char* name;
        int x, y, r;
        bool found;
    };
    // Unlike the rectangle queries, the edges of the box count here, so radius 0 works as a point
    // test that includes 116. In the last case each axis is 2'147'483'748 away, and the two
    // squares add up to just over 2^63, too much even for a signed 64-bit sum.
    const Case cases[] = {
        {"radius 0, inside", 108, 108, 0, true},
        {"radius 0, on the right edge", 116, 108, 0, true},
        {"radius 0, on the corner", 100, 100, 0, true},
        {"radius 0, 1 px out", 117, 108, 0, false},
        {"3-4-5 from the corner", 97, 96, 5, true},
        {"3-4-5 from the corner, r 4", 97, 96, 4, false},
        // The squared distance passes the 32-bit range.
        {"far, exactly r", 116 + 50000, 108, 50000, true},
        {"far, r - 1", 116 + 50000, 108, 49999, false},
        {"beyond any int radius", INT_MIN, INT_MIN, INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(player_within_radius(c.x, c.y, c.r) != nullptr, c.found);
    }
    make(40, 200, 200); // not a player
    // The point lies inside the box of the type 40 object, so position alone would match, and only
    // the type keeps it out.
    EXPECT_EQ(player_within_radius(208, 208, 0), nullptr);
}

TEST_F(Collision, PlayerWithinRadiusSkipsADestroyedPlayer)
{
    Object* first = make(player, 0, 0);
    Object* second = make(player, 0, 0);
    EXPECT_EQ(player_within_radius(8, 8, 0), first);
    instance_destroy(first);
    EXPECT_EQ(player_within_radius(8, 8, 0), second);
}

TEST_F(Collision, CollectHittableAppendsTheHittableGroupInTypeOrder)
{
    Object* vase = make(51, 0, 0);
    Object* chicken = make(35, 0, 0);
    make(player, 0, 0);
    Object* dummy = make(32, 0, 0);
    Object* dead = make(32, 0, 0);
    Object* second_vase = make(51, 0, 0);
    instance_destroy(dead);
    // The null entry at the front shows that results are appended and that the caller's earlier
    // content is kept.
    std::vector<Object*> out = {nullptr};
    instance_collect_hittable(out);
    // Order follows the group's types first, 32, 35, 51, and creation second, so the dummy leads
    // although the vase is older. The destroyed object of type 32 and the player, whose type is
    // not in the group, are left out.
    EXPECT_EQ(out, (std::vector<Object*>{nullptr, dummy, chicken, vase, second_vase}));
}

TEST_F(Collision, WithNoTablesInstalledNoObjectIsAPlayerOrHittableAndNoGroupHasTypes)
{
    set_game_tables({});
    EXPECT_TRUE(collision_groups.empty());
    Object* door = make(40, 0, 0);
    // The ids include -1 and 0 so that an object carrying whatever number stands for an unset
    // player type is not taken for a player. All are created at the same spot, so the queries
    // below cannot miss because of distance.
    for (const int type_id : {-1, 0, 1, 2, 3, player, 27, 32, 35, 51}) make(type_id, 0, 0);
    EXPECT_EQ(player_within_radius(8, 8, 100), nullptr);
    std::vector<Object*> out;
    instance_collect_hittable(out);
    EXPECT_TRUE(out.empty());
    for (const int group : {-1, 0, 1, 2, 3, 4, 5, hittable_group})
        EXPECT_EQ(instance_place_group(*door, group), nullptr) << group;
}

TEST_F(Collision, InstallingTablesReplacesTheGroupsAndTheTypes)
{
    Object* door = make(40, 0, 0);
    make(player, 0, 0);
    make(51, 0, 0); // hittable before
    Object* character = make(27, 0, 0);
    // The new tables take the place of the old ones and are not merged into them: groups 2 and 6
    // are gone, and type 27 is now both the player and the only hittable type. The objects made
    // earlier stay, so the type is looked up at query time.
    set_game_tables({.collision_groups = {{9, {27}}}, .player_type_id = 27, .hittable_group = 9});
    EXPECT_EQ(collision_groups.count(2), 0u);
    EXPECT_EQ(collision_groups.count(hittable_group), 0u);
    EXPECT_EQ(instance_place_group(*door, 2), nullptr);
    EXPECT_EQ(instance_place_group(*door, 9), character);
    EXPECT_EQ(player_within_radius(8, 8, 0), character);
    std::vector<Object*> out;
    instance_collect_hittable(out);
    EXPECT_EQ(out, std::vector<Object*>{character}) << "the old hittable types are not hit now";
    // The object of type 5 is still alive at the origin, so a player type left over from the old
    // tables would be found here.
    instance_destroy(character);
    EXPECT_EQ(player_within_radius(8, 8, 0), nullptr) << "the old player type is no player now";
}
