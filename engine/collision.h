// Collision: static shapes in numbered layers (free shapes and per-layer grids), the collision
// groups, and the overlap queries over objects' hit boxes.
//
// An object's hit box is its sprite's current box (bbox_left … bbox_right, bbox_top … bbox_bottom)
// relative to the object's position. Box-against-box tests are strict: boxes that only share an
// edge do not overlap. Edges are computed in 64 bits, so shapes parked far outside the room
// (x or y at the most negative int) never overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qir_tuln {

class Object;

// Group number -> the object types in it, in query order. Empty until the game installs its groups.
extern std::map<int, std::vector<int>> collision_groups;

// Installs the game's groups (replacing any before), the type player_within_radius looks for and
// the group instance_collect_hittable gathers. Without them no object is a player or hittable.
void set_collision_tables(const std::map<int, std::vector<int>>& groups, std::optional<int> player_type_id,
                          std::optional<int> hittable_group);

// Shape kinds. Room files use a byte in which anything but 0 and 1 means a circle.
inline constexpr std::int32_t shape_rectangle = 0;
inline constexpr std::int32_t shape_slope = 1;
inline constexpr std::int32_t shape_circle = 2;

// Rectangle: (x, y) to (x + w, y + h).
// Slope: the line (x, y) to (x + w, y + h); solid is the right triangle with its right angle at
// (x, y + h). w and h may be negative.
// Circle: centre (x + w / 2, y + h / 2), radius w / 2 (halves truncated toward zero).
struct CollisionShape {
    std::int16_t index = 0; // position in the layer's grid-shape list; 0 for a free shape
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int16_t w = 0;
    std::int16_t h = 0;
    std::int32_t kind = shape_rectangle;
    bool in_grid = false;
};

// Limits on what a room file may ask of a grid. A hostile file would otherwise allocate gigabytes
// or spend hours filling cells; real rooms stay far below them.
// At most 4,194,304 cells (32 MiB of cell pointers) and 65,536 columns per grid.
inline constexpr std::int64_t max_grid_cells = std::int64_t{1} << 22;
inline constexpr std::int64_t max_grid_columns = std::int64_t{1} << 16;
// Grid-shape indexes are 16-bit.
inline constexpr std::size_t max_grid_shapes = 32768;
// Cell visits of all the fills of one grid together: sixteen whole-grid fills of the largest grid.
inline constexpr std::int64_t max_grid_fill_visits = std::int64_t{1} << 26;
// Cell visits of every grid fill between two clears of the layers (one room): four grids' worth.
// A file that makes a layer's grid again and again would otherwise load for minutes.
inline constexpr std::int64_t max_room_fill_visits = std::int64_t{1} << 28;
// What the grids of one room may hold together, each within the limits above: many grid records
// would otherwise add up to gigabytes. Eight Mi cells (64 MiB of cell pointers) is over ten times
// what a handful of layers of 16-pixel cells over a room a few thousand pixels a side needs. A
// column is a vector of its own, whose header and block weigh about grid_column_cells cells, so
// it counts for that many more: one-row grids cannot slip past in columns.
inline constexpr std::int64_t max_room_grid_cells = std::int64_t{1} << 23;
inline constexpr std::int64_t grid_column_cells = 6;

// Layer indexes a room file can name (16-bit).
inline constexpr int max_collision_layers = 65536;

class CollisionLayer {
public:
    std::vector<std::unique_ptr<CollisionShape>> free_shapes;
    std::vector<std::unique_ptr<CollisionShape>> grid_shapes;
    // grid[column][row]: a grid shape or null for an empty cell.
    std::vector<std::vector<CollisionShape*>> grid;
    std::uint16_t cell_width = 0;
    std::uint16_t cell_height = 0;

    // Appends a free shape (index 0, not in the grid). A kind other than 0 and 1 is stored as a circle.
    CollisionShape* add_shape(std::int32_t x, std::int32_t y, std::int16_t w, std::int16_t h, std::int32_t kind);
    // Removes and deletes the first occurrence of shape among the free shapes; false when absent.
    bool remove_shape(const CollisionShape* shape);
    // The grid shape at that position in the grid-shape list; null when out of range.
    CollisionShape* get_shape(int index) const;
    // The shape a collision_layer_query result names; null for -1 and anything else that names none.
    CollisionShape* get_shape_encoded(std::int32_t result) const;

    // Room loading, grid record: drops the grid shapes and the grid, stores the cell size (0 counts
    // as 1) and makes room_width / cell width + 1 columns of room_height / cell height + 1 empty
    // cells (a negative room size counts as 0). False, leaving no grid but the cell size stored,
    // when that is more than max_grid_cells cells or max_grid_columns columns.
    bool reset_grid(std::uint16_t cell_width, std::uint16_t cell_height, int room_width, int room_height);
    // Room loading, one shape of the grid record, given in cells: appends a grid shape in pixels
    // (index = its position, kind as add_shape stores it; a pixel size past the 16-bit range is
    // held at its end) and gives it every cell it touches (fill_grid_cells). Null, appending nothing, once the layer
    // holds max_grid_shapes grid shapes.
    CollisionShape* add_grid_shape(std::int32_t kind, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
    // Gives shape every cell it touches, replacing what the cells held; x, y, w, h are the shape
    // in cells. Cells are visited column by column, row by row: columns [x, x + w), rows
    // [y, y + h); a slope with negative w or h takes [x + w, x) or [y + h, y). Only cells inside
    // the grid are visited. A cell is taken
    //   by a rectangle always;
    //   by a slope when rect_slope_overlap of the cell and the line (x, y)-(x + w, y + h) in pixels;
    //   by a circle when rect_circle_overlap of the cell and centre (x + w / 2, y + w / 2),
    //   radius w / 2, with the halves of the pixel width (the height is not used).
    // A shape whose cells would take the grid's fills past max_grid_fill_visits, or all the grids'
    // fills since the layers were last cleared past max_room_fill_visits, fills none.
    void fill_grid_cells(CollisionShape* shape, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

private:
    std::int64_t fill_visits_ = 0; // cell visits made by the current grid's fills
};

// What the grid reset_grid would make for that cell size and room size counts against
// max_room_grid_cells: its cells, and grid_column_cells for each column. 0 when it would make
// none (past max_grid_cells or max_grid_columns).
std::int64_t grid_budget_cells(std::uint16_t cell_width, std::uint16_t cell_height, int room_width, int room_height);

// Indexed by layer number.
extern std::vector<CollisionLayer> collision_layers;

// Appends empty layers until index exists and returns it. An index outside 0 … 65535 gives a
// detached layer that no query reads (emptied by clear_collision_layers like the others).
CollisionLayer& get_collision_layer(int index);
// Layer 0, appending it when there is none.
CollisionLayer& first_collision_layer();
// Discards every layer (room loading; tests). The discarded shapes stay allocated until the next
// call: objects of the old room that still hold their own shape (a step that changed the room,
// destructors at the next flush) never touch freed memory, and remove_shape cannot meet a
// recycled address among the new room's shapes.
void clear_collision_layers();
// No layers at all, neither current nor kept from an earlier clear, and an empty detached layer
// (tests; a fresh start). The collision groups are the game's installed table and stay.
void reset_collision_state();

// The n-th (from 0) shape of the layer that obj's hit box moved by (dx, dy) touches: grid cells
// under the box first (a shape repeated in consecutive visited cells counts once per run), then
// every free shape. A free shape's position, a grid shape's index + 0x7FFFFFFF (wrapping: index 1
// gives 0x80000000), or -1 when there is none or the layer does not exist.
std::int32_t collision_layer_query(const Object& obj, int layer, int dx, int dy, int n);
// The same query for the box top … bottom, left … right itself (edges in 64 bits).
std::int32_t collision_layer_query_box(int layer, std::int64_t top, std::int64_t right, std::int64_t bottom,
                                       std::int64_t left, int n);
// -1 when the layer does not exist, else the first match: the usual "is this position blocked".
std::int32_t check_collision_layer(const Object& obj, int layer, int dx, int dy);
// Whether obj's hit box meets the shape, by the test the layer queries make.
bool object_meets_shape(const Object& obj, const CollisionShape& shape);
// The type list of a group (an empty entry is created for an unknown group number).
std::vector<int>& collision_group(int group);

// Whether the rectangle x … x + w, y … y + h (edges included) lies within distance r of (cx, cy).
bool rect_circle_overlap(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t cx,
                         std::int64_t cy, int r);
// Whether the rectangle, in the order top, right, bottom, left, reaches into the solid triangle of
// the slope (x1, y1)-(x2, y2). A slope of zero width has no area and overlaps nothing.
bool rect_slope_overlap(std::int64_t top, std::int64_t right, std::int64_t bottom, std::int64_t left, std::int64_t x1,
                        std::int64_t y1, std::int64_t x2, std::int64_t y2);

// Object queries. None returns a destroyed object. Rectangles are given as top, right, bottom, left.
// First object of the type (registration order), other than obj, overlapping obj's box moved by (dx, dy).
Object* instance_place(const Object& obj, int type_id, int dx, int dy);
// For each type of the group in order, each object in order: the first other than obj overlapping it.
Object* instance_place_group(const Object& obj, int group);
bool object_overlaps_rect(const Object& obj, int top, int right, int bottom, int left);
// First object of the type whose box overlaps the rectangle.
Object* instance_in_rect(int type_id, int top, int right, int bottom, int left);
// First object of the installed player type whose box, edges included, lies within distance r of
// (x, y); the squared distance is compared with r² in single precision.
Object* player_within_radius(int x, int y, int r);
// Appends every object of the installed hittable group's types (type by type, each in order) to out,
// which is not cleared.
void instance_collect_hittable(std::vector<Object*>& out);

} // namespace qir_tuln
