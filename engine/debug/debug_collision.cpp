/*
 * Draws collision shapes and hit boxes over the scene and runs the menu screen that chooses which
 * of them appear. The choice lives in the shared menu state: selected picks the layer and sub mode
 * holds the display bits. The overlay reads that state without changing it, and the screen reads
 * its keys last, so a new choice shows on the next pass. Positions are worked out in 64 bits and
 * narrowed to int only after a range check.
 */
#include "engine/debug/debug_collision.h"

#include <SDL_scancode.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/collision.h"
#include "engine/debug/debug_screen.h"
#include "engine/input/input.h"
#include "engine/object.h"
#include "engine/sprite.h"

namespace qir_tuln {

namespace {

// The fills are faint so that the scene and overlapping shapes stay visible under the solid
// outlines.
constexpr DebugColour shape_fill{0, 255, 0, 16};
constexpr DebugColour shape_line{0, 255, 0, 255};
constexpr DebugColour box_fill{255, 255, 0, 16};
constexpr DebugColour box_line{255, 255, 0, 255};
// Must agree with the cases in read_keys and the three label lines of the screen.
constexpr int collision_rows = 3;
constexpr int collision_main_item = 5;

// Shapes are parked far outside the room at the most negative int; moved by the offset their
// corners may leave the int range. Such a shape lies outside every view and is not drawn.
bool fits(std::int64_t v)
{
    return v >= INT_MIN && v <= INT_MAX;
}

// One value out of range rejects the whole shape, since narrowing it would put a corner somewhere
// else.
bool all_fit(std::initializer_list<std::int64_t> values)
{
    for (std::int64_t v : values)
        if (!fits(v)) return false;
    return true;
}

// A filled rectangle with its outline, each only where it meets the view.
void draw_box(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, DebugColour fill, DebugColour line)
{
    if (!all_fit({x1, y1, x2, y2})) return;
    DebugCanvas& canvas = debug_canvas();
    const int a = static_cast<int>(x1), b = static_cast<int>(y1), c = static_cast<int>(x2), d = static_cast<int>(y2);
    canvas.rectangle(a, b, c, d, fill, DebugShapeStyle::fill_culled);
    canvas.rectangle(a, b, c, d, line, DebugShapeStyle::outline_culled);
}

bool grid_bit(int mode)
{
    // Mode 4 has neither low bit set, yet it counts as on here.
    return mode > 3 || (mode & collision_display_grid) != 0;
}

bool hit_box_bit(int mode)
{
    return mode > 3 || (mode & collision_display_hit_boxes) != 0;
}

void draw_hit_boxes(int ox, int oy)
{
    for (const Object* obj : instance_list) {
        const Sprite* s = obj->sprite;
        if (s == nullptr) continue;
        // Four zeros are taken as no hit box; otherwise a mark would appear at the object's
        // position.
        if (s->bbox_left == 0 && s->bbox_top == 0 && s->bbox_right == 0 && s->bbox_bottom == 0) continue;
        const std::int64_t x = std::int64_t{obj->x} - ox;
        const std::int64_t y = std::int64_t{obj->y} - oy;
        draw_box(x + s->bbox_left, y + s->bbox_top, x + s->bbox_right, y + s->bbox_bottom, box_fill, box_line);
    }
}

// Keys of the screen, read after drawing.
void read_keys(int layer_count)
{
    debug_menu_move_cursor(collision_rows, DebugKeyOrder::down_first);
    // Both switches are unpacked, perhaps flipped, and written back together below, which also
    // turns a mode above 3 into plain 3.
    bool grid = grid_bit(debug_menu.sub_mode);
    bool boxes = hit_box_bit(debug_menu.sub_mode);
    const int choices = layer_count + 1; // 0 is every layer
    switch (debug_menu.cursor) {
    case 0:
        // Wraps both ways: with three layers there are 4 choices, so Right on 3 gives 0 and Left
        // on 0 gives 3. Without layers both keys stay on 0.
        if (key_pressed(SDL_SCANCODE_RIGHT))
            debug_menu_select(debug_menu.selected + 1 >= choices ? 0 : debug_menu.selected + 1);
        else if (key_pressed(SDL_SCANCODE_LEFT))
            debug_menu_select(debug_menu.selected <= 0 ? choices - 1 : debug_menu.selected - 1);
        break;
    case 1:
        if (key_pressed(SDL_SCANCODE_RETURN)) grid = !grid;
        break;
    case 2:
        if (key_pressed(SDL_SCANCODE_RETURN)) boxes = !boxes;
        break;
    default: break;
    }
    debug_scroll_view();
    debug_menu_set_sub_mode((grid ? collision_display_grid : 0) | (boxes ? collision_display_hit_boxes : 0));
    if (key_pressed(SDL_SCANCODE_ESCAPE)) debug_menu_back_to_main(collision_main_item);
}

} // namespace

void draw_collision_shape(const CollisionShape& shape, int ox, int oy)
{
    // Widened before subtracting: a shape parked at -2147483648 with an offset of 100 gives
    // -2147483748, which int cannot hold and the range check then rejects.
    const std::int64_t x = std::int64_t{shape.x} - ox;
    const std::int64_t y = std::int64_t{shape.y} - oy;
    if (shape.kind == shape_rectangle) {
        draw_box(x, y, x + shape.w, y + shape.h, shape_fill, shape_line);
    } else if (shape.kind == shape_slope) {
        if (!all_fit({x, y, x + shape.w, y + shape.h})) return;
        // The right angle sits at (x1, y2): a 32 x 16 slope at (0, 0) has the corners (32, 16),
        // (0, 16) and (0, 0).
        const int x1 = static_cast<int>(x), y1 = static_cast<int>(y);
        const int x2 = static_cast<int>(x + shape.w), y2 = static_cast<int>(y + shape.h);
        // The corners as they come, so negative sizes mirror the triangle.
        debug_canvas().triangle(x2, y2, x1, y2, x1, y1, true);
        debug_canvas().triangle(x2, y2, x1, y2, x1, y1, false);
    } else {
        // Any other kind is drawn as a circle whose radius comes from the width alone; the height
        // only places the centre. Size 20 x 20 at (10, 30) gives radius 10 around (20, 40), and a
        // width of 1 halves to 0 and draws nothing.
        const int r = shape.w / 2;
        if (r == 0) return;
        const std::int64_t cx = x + r;
        const std::int64_t cy = y + shape.h / 2;
        // A negative width gives a negative r, so the extent needs its absolute value. Halving
        // first keeps even the most negative width within what abs can return.
        const int reach = std::abs(r);
        if (!all_fit({cx - reach, cx + reach, cy - reach, cy + reach})) return;
        debug_canvas().ellipse(static_cast<int>(cx), static_cast<int>(cy), r, r, shape_fill, true);
        debug_canvas().ellipse(static_cast<int>(cx), static_cast<int>(cy), r, r, shape_line, false);
    }
}

void draw_collision_overlay(int ox, int oy)
{
    const bool grid = grid_bit(debug_menu.sub_mode);
    for (std::size_t i = 0; i < collision_layers.size(); ++i) {
        // Selected 2 passes only i = 1; a number beyond the last layer matches none.
        if (debug_menu.selected != 0 && static_cast<std::size_t>(debug_menu.selected) != i + 1) continue;
        const CollisionLayer& layer = collision_layers[i];
        if (grid)
            for (const auto& shape : layer.grid_shapes) draw_collision_shape(*shape, ox, oy);
        for (const auto& shape : layer.free_shapes) draw_collision_shape(*shape, ox, oy);
    }
    if (hit_box_bit(debug_menu.sub_mode)) draw_hit_boxes(ox, oy);
}

void debug_menu_collision_layers(int saved_view_x, int saved_view_y)
{
    // Drawn before the texts so that they stay readable on top of the shapes.
    draw_collision_overlay(saved_view_x, saved_view_y);
    debug_draw_title("CollisionLayers");

    const DebugLayout layout = debug_layout();
    const int top = layout.bottom_line() - 3 * layout.line;
    debug_canvas().text(layout.x(0.1f), top, "Display CollisionLayer\nDisplay CollisionGrid\nDisplay BoundingBoxes",
                        debug_white);
    // Layers are shown counting from 0, so selected 1 reads "0".
    const std::string layer = debug_menu.selected == 0 ? "All" : std::to_string(debug_menu.selected - 1);
    debug_draw_right_aligned(top, layer);
    // Both answers form one text starting on the second row, level with their labels.
    debug_draw_right_aligned(top + layout.line, std::string(debug_yes_no(grid_bit(debug_menu.sub_mode))) + "\n" +
                                                    debug_yes_no(hit_box_bit(debug_menu.sub_mode)));
    debug_draw_cursor(top, debug_menu.cursor);

    read_keys(static_cast<int>(collision_layers.size()));
}

} // namespace qir_tuln
