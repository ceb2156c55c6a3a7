/*
 * Lists the room's backgrounds a page at a time and edits the chosen one in place. Return on the
 * list stores the background's index in the menu's selected field; the edit screen looks it up
 * again on each pass, so no pointer is kept between passes. Drawing comes before the keys are
 * read, so an edit shows from the next pass. The shared editor functions reach the background only
 * through the callbacks handed to them.
 */
#include "engine/debug/debug_backgrounds.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/database.h"
#include "engine/debug/debug_editor.h"
#include "engine/debug/debug_screen.h"
#include "engine/gfx/background.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/texture.h"

namespace qir_tuln {

namespace {

constexpr int backgrounds_main_item = 3;

// The name of the background's database record; none for an id without a record.
std::string record_name(const Background& bg)
{
    if (bg.background_id >= background_database.size()) return "";
    return background_database[bg.background_id].name;
}

void draw_background_rows(const DebugPage& page)
{
    // Four parallel lists, one entry per row in each, because every column is drawn as a single
    // text and its lines must stay level with the others.
    std::vector<std::string> id_lines, name_lines, x_lines, y_lines;
    for (int i = page.first; i < page.first + page.rows; ++i) {
        const Background& bg = *background_list[static_cast<std::size_t>(i)];
        id_lines.push_back(std::to_string(bg.index));
        name_lines.push_back(record_name(bg));
        x_lines.push_back(std::to_string(bg.x));
        y_lines.push_back(std::to_string(bg.y));
    }
    const std::string ids = debug_join_lines(id_lines), names = debug_join_lines(name_lines);
    const std::string xs = debug_join_lines(x_lines), ys = debug_join_lines(y_lines);
    const DebugLayout layout = debug_layout();
    const DebugCanvas& canvas = debug_canvas();
    // X is placed from the widths of both number columns. In a view 1000 wide with Y text 40 and X
    // text 50 wide, Y starts at 910 and X at 840, leaving 20 pixels between them.
    const int y_width = canvas.text_width(ys);
    debug_draw_list_column(layout.x(0.1f), "ID", ids);
    debug_draw_list_column(layout.x(0.2f), "Background Name", names);
    debug_draw_list_column(layout.x(0.93f) - canvas.text_width(xs) - y_width, "X", xs);
    debug_draw_list_column(layout.x(0.95f) - y_width, "Y", ys);
    debug_draw_list_cursor();
    debug_draw_list_footer(page);
}

// A repeat or a single image shows its repeat flags, a tile layer its tile size.
bool shows_repeats(const Background& bg)
{
    return bg.repeat_x || bg.repeat_y || (bg.tile_width == 0 && bg.tile_height == 0);
}

// Follows the label picked by shows_repeats: with only repeat_y set and a tile width of 16 the
// label is Horizontal Repeat, so this gives No and not 16.
std::string third_value(const Background& bg)
{
    if (bg.repeat_x) return "Yes";
    if (!bg.repeat_y && bg.tile_width != 0) return std::to_string(bg.tile_width);
    return "No";
}

std::string fourth_value(const Background& bg)
{
    // Under a horizontal repeat the label is Vertical Repeat, so a tile height must not show here.
    if (bg.repeat_x) return debug_yes_no(bg.repeat_y);
    if (bg.repeat_y) return "Yes";
    if (bg.tile_height != 0) return std::to_string(bg.tile_height);
    return "No";
}

// The whole image, shrunk to fit 0.8 W x 0.8 H when it is larger.
void draw_preview(const Background& bg)
{
    if (bg.image == nullptr) return;
    const DebugLayout layout = debug_layout();
    const int w = bg.image->width;
    const int h = bg.image->height;
    const auto wide = static_cast<float>(layout.width) * 0.8f;
    const auto high = static_cast<float>(layout.height) * 0.8f;
    // Starting at 1 means a small image is never enlarged. In a 400 x 240 view the limits are 320
    // x 192, so a 640 x 240 image gets min(0.5, 0.8) = 0.5 and keeps its proportions.
    float scale = 1.0f;
    if (w > 0 && static_cast<float>(w) >= wide) scale = std::min(scale, wide / static_cast<float>(w));
    if (h > 0 && static_cast<float>(h) >= high) scale = std::min(scale, high / static_cast<float>(h));
    const DebugPoint at = debug_editor_preview_corner(w, h, scale, scale);
    debug_canvas().image(at.x, at.y, *bg.image, scale);
}

void draw_editor(const Background& bg)
{
    debug_draw_title("Edit Background");
    debug_draw_title_note(record_name(bg));
    debug_draw_editor_id(bg.index);
    draw_preview(bg);
    const bool repeats = shows_repeats(bg);
    debug_draw_editor_rows({"X", "Y", repeats ? "Horizontal Repeat" : "Tile Width",
                            repeats ? "Vertical Repeat" : "Tile Height", "Delete Background"},
                           {std::to_string(bg.x), std::to_string(bg.y), third_value(bg), fourth_value(bg)});
}

} // namespace

void debug_menu_backgrounds()
{
    debug_draw_title("Backgrounds");
    const DebugPage page = debug_menu_page(static_cast<int>(background_list.size()));
    if (page.rows == 0) {
        debug_draw_nothing_to_display();
        // This path returns before debug_menu_list_keys, so Escape has to be read here.
        if (key_pressed(SDL_SCANCODE_ESCAPE)) debug_menu_back_to_main(backgrounds_main_item);
        return;
    }
    draw_background_rows(page);
    const DebugListKeys keys = debug_menu_list_keys(page);
    if (keys.chosen >= 0) {
        // The chosen key is a position in background_list, while the editor searches by index,
        // which need not be the same number.
        debug_menu_select(background_list[static_cast<std::size_t>(keys.chosen)]->index);
        // Makes the editor load the row's own value instead of text left from earlier typing.
        set_text_input(debug_nothing_typed);
        debug_menu_set_screen(DebugMenuScreen::edit_background_screen);
    } else if (keys.escape) {
        debug_menu_back_to_main(backgrounds_main_item);
    }
}

void debug_menu_edit_background()
{
    Background* bg = find_background_by_index(debug_menu.selected);
    if (bg == nullptr) {
        debug_editor_back_to_list(DebugMenuScreen::backgrounds_screen);
        return;
    }
    draw_editor(*bg);

    // Rows 0 and 1 are x and y; the callbacks hold bg only for this pass.
    const DebugEditTarget target{
        .number_rows = 2,
        .value = [bg](int row) { return row == 0 ? bg->x : bg->y; },
        .set_value = [bg](int row, int value) { (row == 0 ? bg->x : bg->y) = value; },
    };
    // Row keys go first: they drop the typed text on a row change, and the call below then loads
    // the new row's value in the same pass.
    debug_editor_row_keys(target, DebugRowSkip::read_only_middle);
    debug_editor_finish_pass(target, DebugMenuScreen::backgrounds_screen, [bg] { background_destroy(bg); });
}

} // namespace qir_tuln
