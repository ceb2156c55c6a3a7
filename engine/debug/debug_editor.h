// What the background and instance screens share: the columns of their lists, and the editors'
// rows, previews and the editing of their number rows by keys, typed text and the mouse.
//
// An editor keeps its row cursor (0 to 4, the last row deleting) in the menu's sub mode, and the
// number being typed in text_input, where "NaN" means that nothing was typed for the row yet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/debug/debug_screen.h"

namespace qir_tuln {

// text_input while nothing has been typed for the editor's current row.
inline const std::string debug_nothing_typed = "NaN";

constexpr int debug_editor_delete_row = 4;

// A list's column: the header at (x, 0.1 H), the page's rows as one text of lines at (x, 0.15 H).
void debug_draw_list_column(int x, const std::string& header, const std::string& rows);
// ">" at (0.05 W, 0.15 H - 1 + cursor L).
void debug_draw_list_cursor();
// "Total: " and the page line of the list.
void debug_draw_list_footer(const DebugPage& page);

// Top of the editor's five rows, drawn as one text ending on the bottom line: 0.99 H - L - 5 L.
int debug_editor_rows_top();
// The labels at 0.1 W from the rows' top, the values right-aligned on the first rows, the cursor.
void debug_draw_editor_rows(const std::vector<std::string>& labels, const std::vector<std::string>& values);
// "ID: " and the id at (0.05 W, 0.05 H + L).
void debug_draw_editor_id(int id);

struct DebugPoint {
    int x = 0;
    int y = 0;
};

// Top-left corner of a preview of width x height drawn at the scales: centred across the view and
// around the middle of the room above the rows, shifted down by 0.1 H.
DebugPoint debug_editor_preview_corner(int width, int height, float scale_x, float scale_y);

enum class DebugRowSkip {
    none,
    read_only_middle, // rows 2 and 3 show values that cannot be edited
};

// The number rows of what an editor edits; rows 0 and 1 are its position.
struct DebugEditTarget {
    int number_rows = 2;
    std::function<int(int row)> value;
    std::function<void(int row, int value)> set_value;
};

// The row keys, read after drawing. Down (before Up) moves the row cursor, wrapping between 4
// and 0 and passing over the skipped rows; otherwise Right or a sign key changes the sign of the
// number row under the cursor (the most negative int stays as it is). Either drops the typed text.
void debug_editor_row_keys(const DebugEditTarget& target, DebugRowSkip skip);

// The rest of a pass. Return on the delete row destroys the thing and goes back to the list with
// the list's cursor on 0; Escape goes back to the list; both stop text input. Otherwise the left button held drags the
// position to the mouse in room pixels, W A S D scroll, and the typed text of the number row under the cursor is read
// as atoi reads it and applied at once; text input starts with the row's value.
void debug_editor_finish_pass(const DebugEditTarget& target, DebugMenuScreen list,
                              const std::function<void()>& destroy);

// The list screen again, the editor's row cursor on 0 for the next visit.
void debug_editor_back_to_list(DebugMenuScreen list);

} // namespace qir_tuln
