/*
 * Lists the live objects a page at a time and edits the one chosen. The two screens are linked
 * only through the menu's shared state: the list stores the chosen instance id there, and the edit
 * pass looks that id up again every time, so no object pointer is held between passes. Screens
 * draw with the view at (0, 0), so the saved view handed to each pass is what turns room positions
 * into screen positions. The edit pass draws first and reads keys afterwards, with deletion left
 * to its last step.
 */
#include "engine/debug/debug_instances.h"

#include <SDL_scancode.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/debug/debug_editor.h"
#include "engine/debug/debug_screen.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/int_range.h"
#include "engine/object.h"
#include "engine/sprite.h"

namespace qir_tuln {

namespace {

// The main screen row the cursor returns to when the list is left with Escape.
constexpr int instances_main_item = 4;
// Follows the three number rows 0 to 2, so it has to agree with the label order in draw_editor and
// with number_rows in the edit target.
constexpr int tracking_row = 3;
constexpr DebugColour highlight_fill{255, 255, 0, 16};
constexpr DebugColour highlight_line{255, 255, 0, 255};
const std::string custom_int_header = "CInt";

// Positions in this vector are the item numbers that paging and key handling use, so one pass must
// draw and choose from the same vector. The pointers are for this pass only, since flushing the
// destroy queue can end them.
std::vector<Object*> live_instances()
{
    std::vector<Object*> live;
    for (Object* obj : instance_list)
        if (!obj->destroyed) live.push_back(obj);
    return live;
}

// Each column is drawn as one block of text. The rows line up because every object adds exactly
// one line to each block. The page must come from debug_menu_page for the same list, which keeps
// first + rows within its size.
void draw_instance_rows(const std::vector<Object*>& live, const DebugPage& page)
{
    std::vector<std::string> id_lines, name_lines, x_lines, y_lines, custom_lines;
    for (int i = page.first; i < page.first + page.rows; ++i) {
        const Object& obj = *live[static_cast<std::size_t>(i)];
        id_lines.push_back(std::to_string(obj.instance_id));
        name_lines.push_back(object_type_name(obj));
        x_lines.push_back(std::to_string(obj.x));
        y_lines.push_back(std::to_string(obj.y));
        custom_lines.push_back(std::to_string(obj.custom_int));
    }
    const std::string ids = debug_join_lines(id_lines), names = debug_join_lines(name_lines);
    const std::string xs = debug_join_lines(x_lines), ys = debug_join_lines(y_lines);
    const std::string custom_ints = debug_join_lines(custom_lines);
    const DebugLayout layout = debug_layout();
    const DebugCanvas& canvas = debug_canvas();
    // The three right-hand columns are placed from the right edge inwards, each leaving room for
    // those after it. In a view 1000 wide, with X text 50, Y text 30 and the CInt header 40 wide,
    // CInt starts at 910, Y at 860 and X at 790, leaving gaps of 20.
    const int y_width = canvas.text_width(ys);
    const int custom_width = canvas.text_width(custom_int_header);
    debug_draw_list_column(layout.x(0.1f), "ID", ids);
    debug_draw_list_column(layout.x(0.2f), "Object Name", names);
    debug_draw_list_column(layout.x(0.91f) - canvas.text_width(xs) - y_width - custom_width, "X", xs);
    debug_draw_list_column(layout.x(0.93f) - y_width - custom_width, "Y", ys);
    debug_draw_list_column(layout.x(0.95f) - custom_width, custom_int_header, custom_ints);
    debug_draw_list_cursor();
    debug_draw_list_footer(page);
}

// The view that puts the object's hit-box corner in the middle of the screen, less the saved
// view that the menu adds back after the pass.
void centre_view_on(const Object& obj, int saved_view_x, int saved_view_y)
{
    const DebugLayout layout = debug_layout();
    const std::int64_t right = obj.sprite != nullptr ? obj.sprite->bbox_right : 0;
    const std::int64_t bottom = obj.sprite != nullptr ? obj.sprite->bbox_bottom : 0;
    // The 64-bit corner offsets widen the whole sum, so positions near the int limits are clamped
    // rather than overflowing. For example, x 1000, right 32, width 640 and saved view 200 give
    // 512; the menu adds 200 back, and the corner at 1032 then shows at 320, the middle.
    set_view_position(clamp_to_int32(obj.x + right - layout.width / 2 - saved_view_x),
                      clamp_to_int32(obj.y + bottom - layout.height / 2 - saved_view_y));
}

// A sprite whose id is 0 counts as having no picture, the same as no sprite at all.
bool has_picture(const Object& obj)
{
    return obj.sprite != nullptr && obj.sprite->sprite_id != 0;
}

// Its box on the screen: the sprite's cell, or the hit box's right and bottom without a picture.
void draw_highlight(const Object& obj, int saved_view_x, int saved_view_y)
{
    std::int64_t w = 0;
    std::int64_t h = 0;
    if (has_picture(obj)) {
        w = obj.sprite->cell_width;
        h = obj.sprite->cell_height;
    } else if (obj.sprite != nullptr) {
        w = obj.sprite->bbox_right;
        h = obj.sprite->bbox_bottom;
    }
    // The view is at (0, 0) during the pass, so the saved view is taken off by hand: an object at
    // 500 with a saved view of 450 is boxed from 50.
    const int x1 = clamp_to_int32(std::int64_t{obj.x} - saved_view_x);
    const int y1 = clamp_to_int32(std::int64_t{obj.y} - saved_view_y);
    const int x2 = clamp_to_int32(x1 + w);
    const int y2 = clamp_to_int32(y1 + h);
    debug_canvas().rectangle(x1, y1, x2, y2, highlight_fill, DebugShapeStyle::fill_culled);
    debug_canvas().rectangle(x1, y1, x2, y2, highlight_line, DebugShapeStyle::outline_culled);
}

// The current cell, shrunk to fit 0.8 W across and 0.4 H down when it is larger.
void draw_preview(const Object& obj)
{
    if (!has_picture(obj)) return;
    const DebugLayout layout = debug_layout();
    const int w = obj.sprite->cell_width;
    const int h = obj.sprite->cell_height;
    const auto wide = static_cast<float>(layout.width) * 0.8f;
    const auto high = static_cast<float>(layout.height) * 0.4f;
    // The axes shrink independently, so the proportions can change. In a 640 by 480 view the
    // limits are 512 and 192, and a 1024 by 96 cell is drawn at half width and full height. The
    // test for a size above 0 comes first and leaves an empty cell at scale 1.
    const float scale_x = w > 0 && static_cast<float>(w) >= wide ? wide / static_cast<float>(w) : 1.0f;
    const float scale_y = h > 0 && static_cast<float>(h) >= high ? high / static_cast<float>(h) : 1.0f;
    const DebugPoint at = debug_editor_preview_corner(w, h, scale_x, scale_y);
    debug_canvas().sprite(at.x, at.y, *obj.sprite, scale_x, scale_y);
}

// The highlight goes first so that the title, preview and rows are drawn over it.
void draw_editor(const Object& obj, int saved_view_x, int saved_view_y)
{
    draw_highlight(obj, saved_view_x, saved_view_y);
    debug_draw_title("Edit Instance");
    debug_draw_title_note(object_type_name(obj));
    debug_draw_editor_id(obj.instance_id);
    draw_preview(obj);
    const bool tracked = camera_target_id == obj.instance_id;
    // Only the first three labels have a value beside them; the last two are actions. Their order
    // must match the rows of the edit target and tracking_row.
    debug_draw_editor_rows({"X", "Y", "CustomInt",
                            tracked ? "Clear Camera Tracking Instance" : "Set as Camera Tracking Instance",
                            "Delete Instance"},
                           {std::to_string(obj.x), std::to_string(obj.y), std::to_string(obj.custom_int)});
}

// Switching tracking off stores -1 in place of an id. Only switching it on also ends the camera
// override.
void toggle_tracking(const Object& obj)
{
    if (camera_target_id == obj.instance_id) {
        set_camera_target(-1);
        return;
    }
    set_camera_target(obj.instance_id);
    set_camera_override(false);
}

} // namespace

void debug_menu_instances(int saved_view_x, int saved_view_y)
{
    debug_draw_title("Instances");
    const std::vector<Object*> live = live_instances();
    const DebugPage page = debug_menu_page(static_cast<int>(live.size()));
    // No rows means an empty list or a page number past its end; debug_menu_page has by then set
    // the latter back to 1 for the next pass.
    if (page.rows == 0) {
        debug_draw_nothing_to_display();
        if (key_pressed(SDL_SCANCODE_ESCAPE)) debug_menu_back_to_main(instances_main_item);
        return;
    }
    draw_instance_rows(live, page);
    const DebugListKeys keys = debug_menu_list_keys(page);
    if (keys.chosen >= 0) {
        // The rows shown: a destroyed object still waiting for the flush has none.
        const Object& obj = *live[static_cast<std::size_t>(keys.chosen)];
        // The id is stored rather than the row, because rows shift as objects come and go.
        debug_menu_select(obj.instance_id);
        set_text_input(debug_nothing_typed);
        debug_menu_set_screen(DebugMenuScreen::edit_instance_screen);
        centre_view_on(obj, saved_view_x, saved_view_y);
    } else if (keys.escape) {
        debug_menu_back_to_main(instances_main_item);
    }
}

void debug_menu_edit_instance(int saved_view_x, int saved_view_y)
{
    Object* obj = instance_find_by_id(debug_menu.selected);
    if (obj == nullptr) {
        debug_editor_back_to_list(DebugMenuScreen::instances_screen);
        return;
    }
    draw_editor(*obj, saved_view_x, saved_view_y);

    // The callbacks hold the raw pointer, which is good for this pass only. Positions go through
    // the object's setters, while CustomInt is written directly.
    const DebugEditTarget target{
        .number_rows = 3,
        .value = [obj](int row) { return row == 0   ? obj->x
                                         : row == 1 ? obj->y
                                                    : obj->custom_int; },
        .set_value =
            [obj](int row, int value) {
                if (row == 0) obj->set_x(value);
                else if (row == 1) obj->set_y(value);
                else obj->custom_int = value;
            },
    };
    debug_editor_row_keys(target, DebugRowSkip::none);
    // In the editor sub_mode holds the chosen row. Returning here keeps the same Return press from
    // reaching debug_editor_finish_pass.
    if (key_pressed(SDL_SCANCODE_RETURN) && debug_menu.sub_mode == tracking_row) {
        toggle_tracking(*obj);
        return;
    }
    debug_editor_finish_pass(target, DebugMenuScreen::instances_screen, [obj] {
        // The id is read before the object goes; obj must not be used once the queue is flushed.
        instance_destroy_by_id(obj->instance_id);
        // Gone before the list is drawn again.
        flush_destroy_queue();
    });
}

} // namespace qir_tuln
