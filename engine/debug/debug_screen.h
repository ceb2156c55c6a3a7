// What every debug menu screen shares: the menu's state, the canvas the screens draw on, the
// layout (positions as fractions of the view size W x H, truncated), the paged lists and their
// keys, and the table by which the frame runs the current screen.
//
// A screen is one function run once per pass of the open menu while it is the current screen.
// It draws through debug_canvas(), reads the key edges of the pass and, when it leaves, moves
// the menu on with debug_menu_go_to or debug_menu_back_to_main. It adds its case to
// debug_screen_pass. While a screen runs the view position is (0, 0); the frame hands the view
// it put aside to the screens that need it (instances, edit instance, collision layers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qir_tuln {

class Sprite;
struct Texture;

enum class DebugMenuScreen : int {
    main_screen = 0,
    load_room_screen = 1,
    overlay_screen = 2,
    watched_variables_screen = 3,
    backgrounds_screen = 4,
    edit_background_screen = 5,
    instances_screen = 6,
    edit_instance_screen = 7,
    collision_layers_screen = 8,
    game_extras_screen = 9,
    engine_settings_screen = 10,
};

// Shared by every screen. The screen survives closing, so the menu reopens where it was.
struct DebugMenu {
    bool open = false;
    DebugMenuScreen screen = DebugMenuScreen::main_screen;
    int cursor = 0;   // row of the cursor, one for all screens
    int page = 1;     // page of the paged lists, one for all list screens
    int selected = 0; // instance id, background index or collision layer
    int sub_mode = 0; // collision display bits
};

extern DebugMenu debug_menu;

void debug_menu_set_open(bool open);
// Screen := screen, cursor := cursor.
void debug_menu_go_to(DebugMenuScreen screen, int cursor);
// Screen := screen; the cursor stays.
void debug_menu_set_screen(DebugMenuScreen screen);
// Back to the main screen with its cursor on the given item.
void debug_menu_back_to_main(int main_cursor);
void debug_menu_set_cursor(int cursor);
void debug_menu_set_page(int page);
void debug_menu_select(int selected);
void debug_menu_set_sub_mode(int sub_mode);
// The menu state back to its start-up value. The canvas stays: a test's recorder outlives resets.
void reset_debug_menu_state();

// One pass of a screen. The saved view is the view position the frame put aside for the pass.
using DebugScreenPass = void (*)(int saved_view_x, int saved_view_y);

// The pass of a screen, or null for one this build does not have.
DebugScreenPass debug_screen_pass(DebugMenuScreen screen);

struct DebugColour {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

constexpr DebugColour debug_white{255, 255, 255, 255};

enum class DebugShapeStyle {
    fill,        // always drawn
    fill_culled, // only when its box meets the view
    outline,     // always drawn
    outline_culled,
};

// Where the debug tools draw. Coordinates go to the engine's primitives as they are: room pixels,
// the view subtracted (the view is (0, 0) while a screen runs). Tests put a recorder in place.
class DebugCanvas {
public:
    virtual ~DebugCanvas() = default;
    // Pixels of the text's widest line in the debug font.
    virtual int text_width(const std::string& text) const = 0;
    virtual int line_height() const = 0;
    // Text in the debug font, top-left corner at (x, y).
    virtual void text(int x, int y, const std::string& text, DebugColour colour) = 0;
    // debug_draw_label: screen pixels, on a translucent black box, coloured (255, g, b).
    virtual void label(int x, int y, const std::string& text, std::uint8_t g, std::uint8_t b) = 0;
    virtual void rectangle(int x1, int y1, int x2, int y2, DebugColour colour, DebugShapeStyle style) = 0;
    // The engine's debug triangle, in its own green; drawn only when it meets the view.
    virtual void triangle(int x1, int y1, int x2, int y2, int x3, int y3, bool filled) = 0;
    virtual void ellipse(int cx, int cy, int rx, int ry, DebugColour colour, bool filled) = 0;
    // The texture whole, its image's size times scale, top-left corner at (x, y); a canvas that
    // has no pictures may leave the two previews undrawn.
    virtual void image(int x, int y, const Texture& texture, float scale);
    // The sprite's current cell through Sprite::draw_transformed, top-left corner at (x, y).
    virtual void sprite(int x, int y, const Sprite& sprite, float scale_x, float scale_y);
};

// The canvas in use: the GL one unless a test set another.
DebugCanvas& debug_canvas();
// Null puts the GL canvas back.
void set_debug_canvas(DebugCanvas* canvas);

// Sizes of the layout: the view (the logical screen) and the canvas's line height.
struct DebugLayout {
    int width = 0;
    int height = 0;
    int line = 0;

    // fraction x W (or H), in single precision, truncated toward zero.
    int x(float fraction) const;
    int y(float fraction) const;
    // Top of the label block of a settings screen and of a list's rows: 0.1 H.
    int list_top() const;
    // Top of the "Total: " / "Page p of n" line: 0.99 H - L.
    int bottom_line() const;
};

DebugLayout debug_layout();

// The title at (0.05 W, 0.05 H); a note of the title line right-aligned at 0.95 W.
void debug_draw_title(const std::string& title);
void debug_draw_title_note(const std::string& note);
// Text whose right edge (its widest line) is at 0.95 W.
void debug_draw_right_aligned(int y, const std::string& text);
// The lines as one text, one below the other (empty lines kept).
std::string debug_join_lines(const std::vector<std::string>& lines);
// The labels as one block of lines at (0.1 W, 0.1 H).
void debug_draw_settings_labels(const std::vector<std::string>& labels);
// Row r's value right-aligned at (0.95 W, 0.1 H + r L).
void debug_draw_settings_value(int row, const std::string& value);
// ">" at (0.05 W, top + row L).
void debug_draw_cursor(int top, int row);
// "Total: " and the count at (0.1 W, 0.99 H - L).
void debug_draw_total(int count);
// "Page p of n" right-aligned on the bottom line.
void debug_draw_page_line(int page, int page_count);
// "Nothing to display." in the middle of the view.
void debug_draw_nothing_to_display();
const char* debug_yes_no(bool value);

// (0.99 H - L - 0.2 H) / L, truncated; 27 for 360 and 10. Never below 1.
int debug_rows_per_page(int view_height, int line_height);
// count / rows, a remainder counting as one more page.
int debug_page_count(int count, int rows_per_page);

// The rows of the current page of a list.
struct DebugPage {
    int count = 0; // items in the list
    int rows_per_page = 0;
    int page_count = 0;
    int first = 0; // index of the page's first item
    int rows = 0;  // rows shown, 0 on a page past the end
};

// Chooses the current page's rows of a list of count items, then corrects the shared cursor (0
// when not below the rows shown) and page (1 when above the page count). A page left over from a
// longer list therefore shows one empty pass.
DebugPage debug_menu_page(int count);

struct DebugListKeys {
    int chosen = -1;     // the item under the cursor when Return went down and it exists, else -1
    bool escape = false; // Escape went down
};

// The keys of a paged list, read after drawing: Down / Up move the cursor over the rows shown
// (wrapping), Right / Left the page (wrapping); then Return and Escape are reported.
DebugListKeys debug_menu_list_keys(const DebugPage& page);

// The '-' or '+' key of the keyboard's layout, keypad minus or keypad plus went down: the editing
// screens' sign change.
bool debug_sign_key_pressed();

// W, A, S, D held move the view by 5 pixels this pass (up, left, down, right).
void debug_scroll_view();

enum class DebugKeyOrder { down_first, up_first };

// Down or Up moves the cursor over rows rows, wrapping; when both went down the first named wins.
void debug_menu_move_cursor(int rows, DebugKeyOrder order);

} // namespace qir_tuln
