/*
 * Holds the drawing and key handling shared by the list and editor screens. An editor draws its
 * rows, then calls debug_editor_row_keys and after it debug_editor_finish_pass, which deletes,
 * leaves or applies mouse and typed input. The row cursor in the menu's sub mode and the text in
 * text_input carry over between passes; the "NaN" marker makes the next pass reload the text from
 * the edited value.
 */
#include "engine/debug/debug_editor.h"

#include <SDL_mouse.h>
#include <SDL_scancode.h>

#include "engine/ini_file.h"
#include "engine/input/input.h"

namespace qir_tuln {

namespace {

constexpr int editor_rows = 5;

void draw_white(int x, int y, const std::string& text)
{
    debug_canvas().text(x, y, text, debug_white);
}

// Wraps through unsigned ints: the most negative int has no opposite and stays.
int negated(int value)
{
    return static_cast<int>(0u - static_cast<unsigned>(value));
}

bool skipped(int row, DebugRowSkip skip)
{
    return skip == DebugRowSkip::read_only_middle && (row == 2 || row == 3);
}

void follow_input(const DebugEditTarget& target)
{
    // A drag drops the typed text so that it is reloaded from the new position below; otherwise
    // the old number would be written back over the dragged one.
    if (mouse_state[SDL_BUTTON_LEFT] != 0) {
        target.set_value(0, mouse_room_x);
        target.set_value(1, mouse_room_y);
        set_text_input(debug_nothing_typed);
    }
    debug_scroll_view();
    const int row = debug_menu.sub_mode;
    const bool number_row = row >= 0 && row < target.number_rows;
    // Rows without a number get an empty text, which also ends the reload until the marker is set
    // again.
    if (text_input == debug_nothing_typed) {
        set_text_input(number_row ? std::to_string(target.value(row)) : "");
        start_text_input();
    }
    if (number_row) {
        // What is not a number reads as 0, so typed digits take effect at once.
        const int typed = leading_int(text_input);
        // The text is rewritten as the number it was read as: "12a" turns into "12" and an emptied
        // text into "0".
        set_text_input(std::to_string(typed));
        target.set_value(row, typed);
    }
    // Once the menu is closed, the marker keeps stale text from overwriting a value that changes
    // before the next visit.
    if (!debug_menu.open) set_text_input(debug_nothing_typed);
}

} // namespace

void debug_draw_list_column(int x, const std::string& header, const std::string& rows)
{
    const DebugLayout layout = debug_layout();
    draw_white(x, layout.y(0.1f), header);
    draw_white(x, layout.y(0.15f), rows);
}

void debug_draw_list_cursor()
{
    debug_draw_cursor(debug_layout().y(0.15f) - 1, debug_menu.cursor);
}

void debug_draw_list_footer(const DebugPage& page)
{
    debug_draw_total(page.count);
    debug_draw_page_line(debug_menu.page, page.page_count);
}

int debug_editor_rows_top()
{
    const DebugLayout layout = debug_layout();
    return layout.bottom_line() - editor_rows * layout.line;
}

void debug_draw_editor_rows(const std::vector<std::string>& labels, const std::vector<std::string>& values)
{
    const DebugLayout layout = debug_layout();
    const int top = debug_editor_rows_top();
    draw_white(layout.x(0.1f), top, debug_join_lines(labels));
    // There may be fewer values than labels; the delete row has none.
    for (std::size_t row = 0; row < values.size(); ++row)
        debug_draw_right_aligned(top + static_cast<int>(row) * layout.line, values[row]);
    debug_draw_cursor(top, debug_menu.sub_mode);
}

void debug_draw_editor_id(int id)
{
    const DebugLayout layout = debug_layout();
    draw_white(layout.x(0.05f), layout.y(0.05f) + layout.line, "ID: " + std::to_string(id));
}

DebugPoint debug_editor_preview_corner(int width, int height, float scale_x, float scale_y)
{
    const DebugLayout layout = debug_layout();
    const auto rows_top = static_cast<float>(debug_editor_rows_top());
    // With a view 400 wide, an image 100 wide at scale 0.5 starts at 200 - 0.5 * 50 = 175.
    const float x = static_cast<float>(layout.width / 2) - scale_x * static_cast<float>(width / 2);
    const float y = rows_top / 2.0f + static_cast<float>(layout.y(0.1f)) - scale_y * static_cast<float>(height / 2);
    return DebugPoint{static_cast<int>(x), static_cast<int>(y)};
}

void debug_editor_row_keys(const DebugEditTarget& target, DebugRowSkip skip)
{
    int step = 0;
    if (key_pressed(SDL_SCANCODE_DOWN)) step = 1;
    else if (key_pressed(SDL_SCANCODE_UP)) step = -1;
    if (step != 0) {
        int row = debug_menu.sub_mode;
        // With the middle rows skipped, Down from 1 passes 2 and 3 and stops on 4, and Up from 4
        // stops on 1. Rows 0, 1 and 4 are never skipped, so the loop ends.
        do {
            row += step;
            if (row >= editor_rows) row = 0;
            if (row < 0) row = editor_rows - 1;
        } while (skipped(row, skip));
        debug_menu_set_sub_mode(row);
    } else if (key_pressed(SDL_SCANCODE_RIGHT) || debug_sign_key_pressed()) {
        const int row = debug_menu.sub_mode;
        if (row >= 0 && row < target.number_rows) target.set_value(row, negated(target.value(row)));
    } else {
        return;
    }
    // Reached after a row change or a sign key; without it the old text would be applied to the
    // new row or undo the new sign.
    set_text_input(debug_nothing_typed);
}

void debug_editor_finish_pass(const DebugEditTarget& target, DebugMenuScreen list, const std::function<void()>& destroy)
{
    if (key_pressed(SDL_SCANCODE_RETURN) && debug_menu.sub_mode == debug_editor_delete_row) {
        destroy();
        // The list is now shorter, so its old cursor row may no longer exist.
        debug_menu_set_cursor(0);
        debug_editor_back_to_list(list);
        stop_text_input();
        // Leaves before follow_input, which would call the target's callbacks on the destroyed
        // thing.
        return;
    }
    if (key_pressed(SDL_SCANCODE_ESCAPE)) {
        debug_editor_back_to_list(list);
        stop_text_input();
        return;
    }
    follow_input(target);
}

void debug_editor_back_to_list(DebugMenuScreen list)
{
    debug_menu_set_sub_mode(0);
    debug_menu_set_screen(list);
}

} // namespace qir_tuln
