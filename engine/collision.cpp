/*
 * Builds the layers of static shapes and answers which shapes or objects a hit box meets. While a
 * room loads, reset_grid must run before add_grid_shape, because a shape added without a grid is
 * listed but fills no cells. Layer queries turn an object into a 64-bit Box, use the grid cells
 * under it to pick candidates, then scan the free shapes, with shape_touches deciding each
 * candidate. Object queries walk the per-type instance lists instead and compare boxes directly.
 * The layers, the tables installed by set_collision_tables and the room's fill count are globals
 * shared by these functions.
 */
#include "engine/collision.h"

#include <algorithm>

#include "engine/int_range.h"
#include "engine/object.h"
#include "engine/sprite.h"

namespace qir_tuln {

std::map<int, std::vector<int>> collision_groups;
std::vector<CollisionLayer> collision_layers;

namespace {

// What a layer index outside the file's 16-bit range gets: held, never queried.
CollisionLayer detached_layer;
// The layers the last clear discarded, kept until the next one.
std::vector<CollisionLayer> retired_layers;
// Cell visits of the grid fills since the layers were last cleared: one room's.
std::int64_t room_fill_visits = 0;

// None until the game installs its own.
std::optional<int> player_type_id;
std::optional<int> hittable_group;
// Added to a grid index in unsigned arithmetic, so passing the largest int wraps instead of
// overflowing. Grid results thus run from 0x7FFFFFFF (index 0) to 0x80007FFE (index 32767), clear
// of both small free-shape positions and -1 (0xFFFFFFFF).
constexpr std::uint32_t grid_result_base = 0x7FFFFFFFu;

// Edges in 64 bits: positions, box offsets and moves are each 32-bit.
struct Box {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

// An object without a sprite becomes a zero-size box at its position. Under the strict test such a
// point still overlaps a box that encloses it, but not another point.
Box hit_box(const Object& obj, int dx, int dy)
{
    const Sprite* s = obj.sprite;
    const std::int64_t x = std::int64_t{obj.x} + dx;
    const std::int64_t y = std::int64_t{obj.y} + dy;
    if (!s) return {x, y, x, y};
    return {x + s->bbox_left, y + s->bbox_top, x + s->bbox_right, y + s->bbox_bottom};
}

// Both axes must overlap by more than an edge: spans 0 to 16 and 16 to 32 fail because 16 < 16 is
// false.
bool boxes_overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Squared distance from (cx, cy) to the rectangle, edges included. False when it is beyond 2^62,
// which no int radius reaches; below that the sum fits an unsigned 64-bit value.
bool squared_distance_to_rect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t cx,
                              std::int64_t cy, std::uint64_t& out)
{
    // Each axis contributes 0 while the centre lies within the rectangle's span, otherwise the gap
    // to the nearer edge. The sign of the gap does not matter, since it is squared.
    std::int64_t dx = 0;
    if (cx < x) dx = x - cx;
    else if (cx > x + w) dx = (x + w) - cx;
    std::int64_t dy = 0;
    if (cy < y) dy = y - cy;
    else if (cy > y + h) dy = (y + h) - cy;
    // An int radius is at most 2^31 in magnitude, so a larger gap on either axis is already out of
    // reach. With both gaps within the limit, each square is at most 2^62 and the sum at most
    // 2^63. On false, out is left unwritten and must not be read.
    constexpr std::uint64_t limit = std::uint64_t{1} << 31;
    const std::uint64_t adx = static_cast<std::uint64_t>(dx < 0 ? -dx : dx);
    const std::uint64_t ady = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
    if (adx > limit || ady > limit) return false;
    out = adx * adx + ady * ady;
    return true;
}

// Widened before multiplying so large radii do not overflow. A negative radius acts like its
// positive counterpart: -5 gives 25.
std::uint64_t squared(int r)
{
    const std::int64_t r64 = r;
    return static_cast<std::uint64_t>(r64 * r64);
}

// Columns and rows of a grid record's grid; a cell size of 0 counts as 1, a negative room size as 0.
struct GridExtent {
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    bool allowed() const { return columns <= max_grid_columns && columns * rows <= max_grid_cells; }
    std::int64_t budget_cells() const { return columns * (rows + grid_column_cells); }
};

// The extra column and row hold positions on the room's far edge and any partial cell. A 640 by
// 480 room with 16-pixel cells gives 640 / 16 + 1 = 41 columns and 480 / 16 + 1 = 31 rows.
GridExtent grid_extent(std::uint16_t cw, std::uint16_t ch, int room_width, int room_height)
{
    const std::int64_t w = cw == 0 ? 1 : cw;
    const std::int64_t h = ch == 0 ? 1 : ch;
    return {std::int64_t{std::max(room_width, 0)} / w + 1, std::int64_t{std::max(room_height, 0)} / h + 1};
}

std::int32_t normalised_kind(std::int32_t kind)
{
    return kind == shape_rectangle || kind == shape_slope ? kind : shape_circle;
}

bool shape_touches(const CollisionShape& s, const Box& q)
{
    const std::int64_t x = s.x;
    const std::int64_t y = s.y;
    const std::int64_t w = s.w;
    const std::int64_t h = s.h;
    if (s.kind == shape_rectangle) return boxes_overlap({x, y, x + w, y + h}, q);
    if (s.kind == shape_slope) return rect_slope_overlap(q.top, q.right, q.bottom, q.left, x, y, x + w, y + h);
    // The strict box test comes first and rejects contact at the bounding edge, which the
    // inclusive circle test would accept. Corners then fall to the circle test: a 16 by 16 circle
    // at (0, 0) has centre (8, 8) and radius 8, so a box ending at (2, 2) overlaps its bounds but
    // misses it, as 36 + 36 = 72 exceeds 64.
    return boxes_overlap({x, y, x + w, y + h}, q) &&
           rect_circle_overlap(q.left, q.top, q.right - q.left, q.bottom - q.top, x + w / 2, y + h / 2, s.w / 2);
}

std::int32_t encode_grid_result(std::int16_t index)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int32_t{index}) + grid_result_base);
}

// Uses find so that asking about an unknown type adds no entry. The result points at the shared
// list itself, not a copy, so the list must not change while a caller loops over it.
const std::vector<Object*>* live_objects_of_type(int type_id)
{
    const auto it = instances_by_type.find(type_id);
    return it == instances_by_type.end() ? nullptr : &it->second;
}

const std::vector<int>* group_types(int group)
{
    const auto it = collision_groups.find(group);
    return it == collision_groups.end() ? nullptr : &it->second;
}

// The per-type lists hold no destroyed object; the flag is checked too, so a query made while a
// room is being torn down still never answers with one.
bool is_live(const Object* obj)
{
    return obj && !obj->destroyed;
}

} // namespace

// The groups are copied, so the caller's map need not outlive the call. References obtained
// earlier from collision_group must not be used after this replaces the table.
void set_collision_tables(const std::map<int, std::vector<int>>& groups, std::optional<int> player_type,
                          std::optional<int> hittable)
{
    collision_groups = groups;
    player_type_id = player_type;
    hittable_group = hittable;
}

// --- shapes and layers -----------------------------------------------------------------------

CollisionShape* CollisionLayer::add_shape(std::int32_t x, std::int32_t y, std::int16_t w, std::int16_t h,
                                          std::int32_t kind)
{
    // Each shape has its own allocation, so the returned pointer stays valid while the list grows
    // or its layer is moved.
    auto shape = std::make_unique<CollisionShape>();
    shape->x = x;
    shape->y = y;
    shape->w = w;
    shape->h = h;
    shape->kind = normalised_kind(kind);
    free_shapes.push_back(std::move(shape));
    return free_shapes.back().get();
}

bool CollisionLayer::remove_shape(const CollisionShape* shape)
{
    // Compares addresses without reading through the argument, so null simply finds nothing.
    // Erasing shifts later shapes down: after position 2 goes, the shape once reported as 3 is
    // reported as 2, so query results must not be kept across a removal.
    const auto it = std::find_if(free_shapes.begin(), free_shapes.end(),
                                 [shape](const auto& owned) { return owned.get() == shape; });
    if (it == free_shapes.end()) return false;
    free_shapes.erase(it);
    return true;
}

CollisionShape* CollisionLayer::get_shape(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= grid_shapes.size()) return nullptr;
    return grid_shapes[static_cast<std::size_t>(index)].get();
}

CollisionShape* CollisionLayer::get_shape_encoded(std::int32_t result) const
{
    // Free positions are tried first, then the grid offset is taken off with wraparound.
    // 0x80000000 becomes index 1, while -1 becomes 0x80000000, a negative index that get_shape
    // rejects.
    const std::uint32_t raw = static_cast<std::uint32_t>(result);
    if (raw < free_shapes.size()) return free_shapes[raw].get();
    const std::int32_t grid_index = static_cast<std::int32_t>(raw - grid_result_base);
    return get_shape(grid_index);
}

bool CollisionLayer::reset_grid(std::uint16_t cw, std::uint16_t ch, int room_width, int room_height)
{
    // The cells point into grid_shapes, so both are emptied together. The shapes are deleted here
    // at once, not retired as in clear_collision_layers, so pointers to this layer's grid shapes
    // end with this call.
    grid.clear();
    grid.shrink_to_fit();
    grid_shapes.clear();
    // Only this grid's fill count restarts. room_fill_visits keeps running, so remaking a grid
    // does not renew the room's allowance.
    fill_visits_ = 0;
    cell_width = cw == 0 ? 1 : cw;
    cell_height = ch == 0 ? 1 : ch;
    const GridExtent extent = grid_extent(cw, ch, room_width, room_height);
    if (!extent.allowed()) return false;
    grid.assign(static_cast<std::size_t>(extent.columns),
                std::vector<CollisionShape*>(static_cast<std::size_t>(extent.rows)));
    return true;
}

// Computes a cost without allocating or recording anything. For 41 columns of 31 rows it is 41 *
// (31 + 6) = 1517, against 1271 actual cells.
std::int64_t grid_budget_cells(std::uint16_t cw, std::uint16_t ch, int room_width, int room_height)
{
    const GridExtent extent = grid_extent(cw, ch, room_width, room_height);
    return extent.allowed() ? extent.budget_cells() : 0;
}

CollisionShape* CollisionLayer::add_grid_shape(std::int32_t kind, std::int16_t x, std::int16_t y, std::int16_t w,
                                               std::int16_t h)
{
    // Checked before the index is taken, so the largest index given is 32767, the end of the
    // 16-bit range.
    if (grid_shapes.size() >= max_grid_shapes) return nullptr;
    // A layer that never had reset_grid still has cell size 0, which counts as 1 here.
    const std::int64_t cw = std::max<std::int64_t>(cell_width, 1);
    const std::int64_t ch = std::max<std::int64_t>(cell_height, 1);
    auto shape = std::make_unique<CollisionShape>();
    shape->index = static_cast<std::int16_t>(grid_shapes.size());
    // 16-bit cells times 16-bit cell sizes stay inside 32 bits.
    shape->x = static_cast<std::int32_t>(x * cw);
    shape->y = static_cast<std::int32_t>(y * ch);
    // Only the stored size is clamped. A width of 3000 cells of 16 pixels is stored as 32767
    // rather than 48000, while the fill below still works from the 3000 cells.
    shape->w = clamp_to_int16(w * cw);
    shape->h = clamp_to_int16(h * ch);
    shape->kind = normalised_kind(kind);
    shape->in_grid = true;
    CollisionShape* added = shape.get();
    grid_shapes.push_back(std::move(shape));
    // The shape stays in the list even if the fill takes no cells. Grid queries look at cells
    // alone, so they do not report such a shape, though get_shape still returns it.
    fill_grid_cells(added, x, y, w, h);
    return added;
}

void CollisionLayer::fill_grid_cells(CollisionShape* shape, std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h)
{
    if (!shape || grid.empty()) return;
    std::int64_t first_column = x;
    std::int64_t end_column = std::int64_t{x} + w;
    std::int64_t first_row = y;
    std::int64_t end_row = std::int64_t{y} + h;
    // A slope may run left or up, so its range is put in ascending order: x = 5, w = -3 gives
    // columns 2 to 4. Other kinds with a negative size keep an empty range and leave at the check
    // below.
    if (shape->kind == shape_slope) {
        if (w < 0) std::swap(first_column, end_column);
        if (h < 0) std::swap(first_row, end_row);
    }
    first_column = std::max<std::int64_t>(first_column, 0);
    end_column = std::min<std::int64_t>(end_column, static_cast<std::int64_t>(grid.size()));
    first_row = std::max<std::int64_t>(first_row, 0);
    end_row = std::min<std::int64_t>(end_row, static_cast<std::int64_t>(grid.front().size()));
    if (first_column >= end_column || first_row >= end_row) return;

    // Counted after clipping to the grid and before any cell is written, so a shape is filled
    // completely or not at all. A refused fill uses up neither allowance.
    const std::int64_t visits = (end_column - first_column) * (end_row - first_row);
    if (visits > max_grid_fill_visits - fill_visits_ || visits > max_room_fill_visits - room_fill_visits) return;
    fill_visits_ += visits;
    room_fill_visits += visits;

    const std::int64_t cw = std::max<std::int64_t>(cell_width, 1);
    const std::int64_t ch = std::max<std::int64_t>(cell_height, 1);
    // The pixel geometry is worked out again from cells because the shape's own w and h may have
    // been clamped.
    const std::int64_t px = x * cw;
    const std::int64_t py = y * ch;
    const std::int64_t pw = w * cw;
    const std::int64_t ph = h * ch;
    const int radius = clamp_to_int32(pw / 2);

    for (std::int64_t c = first_column; c < end_column; ++c) {
        std::vector<CollisionShape*>& column = grid[static_cast<std::size_t>(c)];
        const std::int64_t rows_here = std::min<std::int64_t>(end_row, static_cast<std::int64_t>(column.size()));
        const std::int64_t left = c * cw;
        for (std::int64_t r = first_row; r < rows_here; ++r) {
            const std::int64_t top = r * ch;
            bool take = true;
            if (shape->kind == shape_slope)
                take = rect_slope_overlap(top, left + cw, top + ch, left, px, py, px + pw, py + ph);
            else if (shape->kind != shape_rectangle)
                take = rect_circle_overlap(left, top, cw, ch, px + pw / 2, py + pw / 2, radius);
            // A cell holds one shape, so a later fill replaces an earlier one where they meet.
            // Cells not taken keep what they had.
            if (take) column[static_cast<std::size_t>(r)] = shape;
        }
    }
}

// Asking for layer 3 of an empty list creates layers 0 to 3. Growing the list can move the layers,
// so a returned reference must not be kept across a call that may append; pointers to shapes
// survive.
CollisionLayer& get_collision_layer(int index)
{
    if (index < 0 || index >= max_collision_layers) return detached_layer;
    if (static_cast<std::size_t>(index) >= collision_layers.size())
        collision_layers.resize(static_cast<std::size_t>(index) + 1);
    return collision_layers[static_cast<std::size_t>(index)];
}

CollisionLayer& first_collision_layer()
{
    return get_collision_layer(0);
}

void clear_collision_layers()
{
    // Assigning drops what the previous clear kept; those rooms' objects have all been flushed.
    retired_layers = std::move(collision_layers);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    collision_layers.clear();
    // The detached layer's shapes are kept for one more clear too. A fresh layer then replaces it,
    // because moving leaves plain fields such as the cell size behind.
    retired_layers.push_back(std::move(detached_layer));
    detached_layer = CollisionLayer{};
    room_fill_visits = 0;
}

// Unlike clear_collision_layers this frees the shapes at once, so nothing may still hold a pointer
// to one.
void reset_collision_state()
{
    collision_layers.clear();
    retired_layers.clear();
    detached_layer = CollisionLayer{};
    room_fill_visits = 0;
}

// --- layer queries ---------------------------------------------------------------------------

std::int32_t collision_layer_query_box(int layer, std::int64_t top, std::int64_t right, std::int64_t bottom,
                                       std::int64_t left, int n)
{
    // A query does not create a layer, unlike get_collision_layer.
    if (layer < 0 || static_cast<std::size_t>(layer) >= collision_layers.size()) return -1;
    const CollisionLayer& l = collision_layers[static_cast<std::size_t>(layer)];
    const Box q{left, top, right, bottom};
    // One count runs through the grid and on into the free shapes, so n numbers both together. A
    // negative n never equals it and ends in -1.
    int matches = 0;

    if (!l.grid.empty()) {
        const std::int64_t cw = std::max<std::int64_t>(l.cell_width, 1);
        const std::int64_t ch = std::max<std::int64_t>(l.cell_height, 1);
        const std::int64_t columns = static_cast<std::int64_t>(l.grid.size());
        const std::int64_t rows = static_cast<std::int64_t>(l.grid.front().size());
        // Edges are clamped to the grid before cells are visited. With 16-pixel cells a box from
        // 20 to 40 visits columns 1 and 2; a box wholly left of 0 gets end 0 and visits none.
        const std::int64_t first_column = std::max<std::int64_t>(q.left, 0) / cw;
        const std::int64_t end_column = q.right < 0 ? 0 : std::min(q.right / cw + 1, columns);
        const std::int64_t first_row = std::max<std::int64_t>(q.top, 0) / ch;
        const std::int64_t end_row = q.bottom < 0 ? 0 : std::min(q.bottom / ch + 1, rows);
        // A run of cells holding one shape costs one test, and runs carry over column ends.
        const CollisionShape* previous = nullptr;
        for (std::int64_t c = first_column; c < end_column; ++c) {
            const std::vector<CollisionShape*>& column = l.grid[static_cast<std::size_t>(c)];
            const std::int64_t rows_here = std::min(end_row, static_cast<std::int64_t>(column.size()));
            for (std::int64_t r = first_row; r < rows_here; ++r) {
                const CollisionShape* s = column[static_cast<std::size_t>(r)];
                // Only the directly preceding cell is remembered. Visiting A, A, A counts A once,
                // but A, B, A or A, empty, A counts it twice, so successive n can name the same
                // shape again.
                if (s && s != previous && shape_touches(*s, q)) {
                    if (matches == n) return encode_grid_result(s->index);
                    ++matches;
                }
                previous = s;
            }
        }
    }

    for (std::size_t i = 0; i < l.free_shapes.size(); ++i) {
        if (!shape_touches(*l.free_shapes[i], q)) continue;
        if (matches == n) return static_cast<std::int32_t>(i);
        ++matches;
    }
    return -1;
}

std::int32_t collision_layer_query(const Object& obj, int layer, int dx, int dy, int n)
{
    const Box q = hit_box(obj, dx, dy);
    return collision_layer_query_box(layer, q.top, q.right, q.bottom, q.left, n);
}

// Compare the result with -1, not with its sign: 0 is the first free shape, and grid shapes from
// index 1 on come back as negative numbers.
std::int32_t check_collision_layer(const Object& obj, int layer, int dx, int dy)
{
    return collision_layer_query(obj, layer, dx, dy, 0);
}

bool object_meets_shape(const Object& obj, const CollisionShape& shape)
{
    return shape_touches(shape, hit_box(obj, 0, 0));
}

// Unlike the queries' own lookup, this inserts a missing group. The reference stays valid as other
// groups are added.
std::vector<int>& collision_group(int group)
{
    return collision_groups[group];
}

// --- shape tests -----------------------------------------------------------------------------

bool rect_circle_overlap(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t cx,
                         std::int64_t cy, int r)
{
    // A gap equal to the radius counts: a rectangle corner 3 and 4 pixels from the centre gives 9
    // + 16 = 25, which meets r = 5.
    std::uint64_t d2 = 0;
    return squared_distance_to_rect(x, y, w, h, cx, cy, d2) && d2 <= squared(r);
}

bool rect_slope_overlap(std::int64_t top, std::int64_t right, std::int64_t bottom, std::int64_t left, std::int64_t x1,
                        std::int64_t y1, std::int64_t x2, std::int64_t y2)
{
    // Also keeps the division below away from zero.
    if (x2 == x1) return false; // no area
    const double s = static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1);
    // Height of the line at an offset from x1, truncated toward zero; held inside 64 bits for steep,
    // far slopes.
    const auto line = [&](std::int64_t offset) {
        const double v = static_cast<double>(y1) + s * static_cast<double>(offset);
        return static_cast<std::int64_t>(std::clamp(v, -4.0e18, 4.0e18));
    };
    // The solid part lies at larger y than the line, so the box's bottom corner on the right-angle
    // side decides. For (0, 0)-(16, 16) and left = 8 the line is at 8: bottom 10 overlaps, bottom
    // 6 does not. If that corner lies beyond x1, the extended line is above y1 and the bounds
    // tests decide alone.
    if (y2 > y1) {
        if (x2 > x1) return left < x2 && x1 < right && y1 < bottom && top < y2 && line(left - x1) < bottom;
        return x2 < right && left < x1 && y1 < bottom && top < y2 && line(right - x1) < bottom;
    }
    // Here the solid part lies at smaller y than the line, so the top corner decides, with the
    // line read one pixel further along. For (0, 16)-(16, 0) and left = 8 it is read at offset 9,
    // giving 7: top 7 overlaps, top 8 does not.
    if (x2 > x1) return left < x2 && x1 < right && top < y1 && y2 < bottom && line(left - x1 + 1) >= top;
    return x2 < right && left < x1 && top < y1 && y2 < bottom && line(right - x1 + 1) > top;
}

// --- object queries --------------------------------------------------------------------------

Object* instance_place(const Object& obj, int type_id, int dx, int dy)
{
    const std::vector<Object*>* objects = live_objects_of_type(type_id);
    if (!objects) return nullptr;
    // Only obj is moved; the others are tested where they stand. This allows a move to be tried
    // without changing obj.
    const Box moved = hit_box(obj, dx, dy);
    for (Object* other : *objects)
        if (is_live(other) && other != &obj && boxes_overlap(hit_box(*other, 0, 0), moved)) return other;
    return nullptr;
}

Object* instance_place_group(const Object& obj, int group)
{
    const std::vector<int>* types = group_types(group);
    if (!types) return nullptr;
    // The group's type order takes precedence: a match of an earlier type wins over one of a later
    // type, whatever their registration order.
    for (int type_id : *types)
        if (Object* found = instance_place(obj, type_id, 0, 0)) return found;
    return nullptr;
}

bool object_overlaps_rect(const Object& obj, int top, int right, int bottom, int left)
{
    return boxes_overlap(hit_box(obj, 0, 0), Box{left, top, right, bottom});
}

Object* instance_in_rect(int type_id, int top, int right, int bottom, int left)
{
    const std::vector<Object*>* objects = live_objects_of_type(type_id);
    if (!objects) return nullptr;
    for (Object* obj : *objects)
        if (is_live(obj) && object_overlaps_rect(*obj, top, right, bottom, left)) return obj;
    return nullptr;
}

Object* player_within_radius(int x, int y, int r)
{
    const std::vector<Object*>* players = player_type_id ? live_objects_of_type(*player_type_id) : nullptr;
    if (!players) return nullptr;
    // Both sides are rounded to float, which is exact up to 16,777,216 (a radius of 4096). Beyond
    // that near misses can pass: with r = 5000, a squared distance of 25,000,001 rounds to
    // 25,000,000 and counts as within.
    const float r2 = static_cast<float>(squared(r));
    for (Object* player : *players) {
        if (!is_live(player)) continue;
        const Box b = hit_box(*player, 0, 0);
        std::uint64_t d2 = 0;
        // Too far for any radius, and d2 was not set, so this player is skipped.
        if (!squared_distance_to_rect(b.left, b.top, b.right - b.left, b.bottom - b.top, x, y, d2)) continue;
        if (static_cast<float>(d2) <= r2) return player;
    }
    return nullptr;
}

void instance_collect_hittable(std::vector<Object*>& out)
{
    const std::vector<int>* types = hittable_group ? group_types(*hittable_group) : nullptr;
    if (!types) return;
    // A type listed twice in the group has its objects appended twice.
    for (int type_id : *types) {
        const std::vector<Object*>* objects = live_objects_of_type(type_id);
        if (!objects) continue;
        for (Object* obj : *objects)
            if (is_live(obj)) out.push_back(obj);
    }
}

} // namespace qir_tuln
