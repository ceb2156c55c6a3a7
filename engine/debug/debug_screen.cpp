/*
 * Holds the debug menu's shared state and the tools its screens are built from: a replaceable
 * canvas, a layout in fractions of the view, and paging with key handling for lists. The menu
 * finds the current screen's function through debug_screen_pass, and the helpers here draw through
 * debug_canvas. A list screen gets a page from debug_menu_page, draws its rows, then hands the
 * same page to debug_menu_list_keys, which moves the cursor and page number for the next pass.
 */
#include "engine/debug/debug_screen.h"

#include <GL/glew.h>
#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <memory>

#include "engine/debug/debug_backgrounds.h"
#include "engine/debug/debug_collision.h"
#include "engine/debug/debug_draw.h"
#include "engine/debug/debug_engine_settings.h"
#include "engine/debug/debug_instances.h"
#include "engine/debug/debug_load_room.h"
#include "engine/debug/debug_main_screen.h"
#include "engine/debug/debug_overlay.h"
#include "engine/debug/debug_variables.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/input/input.h"
#include "engine/sprite.h"
#include "engine/text/font.h"
#include "engine/texture.h"

namespace qir_tuln {

// One state serves every screen. The cursor is a row counted from 0 within the page, while page
// numbers start at 1. Whoever switches screens must set what the next one reads, since fields left
// alone carry over.
DebugMenu debug_menu;

namespace {

// Draws with the engine in the debug font; without the font, text is skipped.
class GlDebugCanvas final : public DebugCanvas {
public:
    int text_width(const std::string& text) const override
    {
        return debug_font != nullptr ? debug_font->measure_width(text) : 0;
    }

    int line_height() const override
    {
        // The fallback height keeps rows and paging laid out when there is no font.
        return debug_font != nullptr ? debug_font->line_height : debug_font_line_height;
    }

    void text(int x, int y, const std::string& text, DebugColour colour) override
    {
        if (debug_font != nullptr) debug_font->draw_text(x, y, text, colour.r, colour.g, colour.b, colour.a);
    }

    void label(int x, int y, const std::string& text, std::uint8_t g, std::uint8_t b) override
    {
        debug_draw_label(x, y, text, g, b);
    }

    void rectangle(int x1, int y1, int x2, int y2, DebugColour c, DebugShapeStyle style) override
    {
        switch (style) {
        case DebugShapeStyle::fill: draw_rectangle(x1, y1, x2, y2, c.r, c.g, c.b, c.a); break;
        case DebugShapeStyle::fill_culled: draw_rectangle_culled(x1, y1, x2, y2, c.r, c.g, c.b, c.a); break;
        case DebugShapeStyle::outline: draw_rectangle_outline(x1, y1, x2, y2, c.r, c.g, c.b, c.a); break;
        case DebugShapeStyle::outline_culled: draw_rectangle_outline_culled(x1, y1, x2, y2, c.r, c.g, c.b, c.a); break;
        }
    }

    void triangle(int x1, int y1, int x2, int y2, int x3, int y3, bool filled) override
    {
        if (filled) debug_fill_triangle(x1, y1, x2, y2, x3, y3);
        else debug_draw_triangle(x1, y1, x2, y2, x3, y3);
    }

    void ellipse(int cx, int cy, int rx, int ry, DebugColour c, bool filled) override
    {
        draw_ellipse(cx, cy, rx, ry, c.r, c.g, c.b, c.a, filled);
    }

    void image(int x, int y, const Texture& texture, float scale) override
    {
        const float w = scale * static_cast<float>(texture.width);
        const float h = scale * static_cast<float>(texture.height);
        const float u = texture.u_max;
        const float v = texture.v_max;
        // Four corners of u, v, x, y, going round from the top left as the triangle fan needs. A
        // 64 by 32 texture at scale 2 makes a quad 128 by 64. The u and v limits come from the
        // texture, so only its used part is shown.
        const float q[16] = {0, 0, 0, 0, u, 0, w, 0, u, v, w, h, 0, v, 0, h};
        // Made and dropped in the pass that shows it: the background's own quad may repeat.
        const std::unique_ptr<gfx::VBO_Quad> quad(gfx::VBO_Quad::create(q));
        // The quad starts at the origin, so the translation puts it in place, less the view. The
        // glLoadIdentity at the end drops that shift, which would otherwise move whatever is drawn
        // next.
        glTranslatef(static_cast<float>(x - view.x), static_cast<float>(y - view.y), 0.0f);
        gfx::bind_texture(texture.gl_name);
        quad->bind();
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        glLoadIdentity();
    }

    void sprite(int x, int y, const Sprite& sprite, float scale_x, float scale_y) override
    {
        sprite.draw_transformed(x, y, 0, 0, scale_x, scale_y, 0.0f);
    }
};

GlDebugCanvas gl_canvas;
// Never null, because set_debug_canvas replaces null with the GL canvas; debug_canvas can
// therefore dereference it without a test.
DebugCanvas* current_canvas = &gl_canvas;

constexpr int scroll_step = 5;

// Drops the fraction: 0.05 of 479 is 23.95 and gives 23.
int truncated(int size, float fraction)
{
    return static_cast<int>(static_cast<float>(size) * fraction);
}

void draw_white(int x, int y, const std::string& text)
{
    debug_canvas().text(x, y, text, debug_white);
}

// Wraps value into 0 .. rows - 1 after one step; 0 when there are no rows.
int wrapped(int value, int rows)
{
    if (rows <= 0) return 0;
    // With 5 rows, 5 becomes 0 and -1 becomes 4. Values further out land on the same ends, with no
    // modulo taken.
    if (value >= rows) return 0;
    if (value < 0) return rows - 1;
    return value;
}

} // namespace

// Pictures have empty defaults rather than being pure virtual, so a canvas that does not show them
// need not override them.
void DebugCanvas::image(int, int, const Texture&, float) {}

void DebugCanvas::sprite(int, int, const Sprite&, float, float) {}

void debug_menu_set_open(bool open)
{
    debug_menu.open = open;
}

// Changes only the screen and the cursor; the page, selection and sub mode keep their values
// unless the caller sets them too.
void debug_menu_go_to(DebugMenuScreen screen, int cursor)
{
    debug_menu.screen = screen;
    debug_menu.cursor = cursor;
}

// Leaves the cursor where it was, for screens that should keep the row or that set it themselves.
void debug_menu_set_screen(DebugMenuScreen screen)
{
    debug_menu.screen = screen;
}

void debug_menu_back_to_main(int main_cursor)
{
    debug_menu_go_to(DebugMenuScreen::main_screen, main_cursor);
}

void debug_menu_set_cursor(int cursor)
{
    debug_menu.cursor = cursor;
}

void debug_menu_set_page(int page)
{
    debug_menu.page = page;
}

void debug_menu_select(int selected)
{
    debug_menu.selected = selected;
}

void debug_menu_set_sub_mode(int sub_mode)
{
    debug_menu.sub_mode = sub_mode;
}

void reset_debug_menu_state()
{
    debug_menu = DebugMenu{};
}

// Null means the screen has no case. The main screen then refuses to enter it, and the menu pass
// runs nothing. The lambdas give screens that do not need the saved view the common two-argument
// form.
DebugScreenPass debug_screen_pass(DebugMenuScreen screen)
{
    // Each screen adds its case here.
    switch (screen) {
    case DebugMenuScreen::main_screen: return [](int, int) { debug_menu_main_screen(); };
    case DebugMenuScreen::load_room_screen: return [](int, int) { debug_menu_load_room(); };
    case DebugMenuScreen::overlay_screen: return [](int, int) { debug_menu_overlay_options(); };
    case DebugMenuScreen::watched_variables_screen: return &debug_menu_watched_variables;
    case DebugMenuScreen::backgrounds_screen: return [](int, int) { debug_menu_backgrounds(); };
    case DebugMenuScreen::edit_background_screen: return [](int, int) { debug_menu_edit_background(); };
    case DebugMenuScreen::instances_screen: return &debug_menu_instances;
    case DebugMenuScreen::edit_instance_screen: return &debug_menu_edit_instance;
    case DebugMenuScreen::collision_layers_screen: return &debug_menu_collision_layers;
    case DebugMenuScreen::game_extras_screen: return [](int, int) { debug_menu_game_extras(); };
    case DebugMenuScreen::engine_settings_screen: return &debug_menu_engine_settings;
    default: return nullptr;
    }
}

DebugCanvas& debug_canvas()
{
    return *current_canvas;
}

// The canvas is not owned: the caller must keep it alive until another one, or null for the GL
// canvas, is set.
void set_debug_canvas(DebugCanvas* canvas)
{
    current_canvas = canvas != nullptr ? canvas : &gl_canvas;
}

int DebugLayout::x(float fraction) const
{
    return truncated(width, fraction);
}

int DebugLayout::y(float fraction) const
{
    return truncated(height, fraction);
}

int DebugLayout::list_top() const
{
    return y(0.1f);
}

// Leaves room for one line of text above 99 percent of the height: 480 high with a line of 16
// gives 459.
int DebugLayout::bottom_line() const
{
    return static_cast<int>(static_cast<float>(height) * 0.99f - static_cast<float>(line));
}

// Built afresh from the current view and canvas on every call, so a layout should not be kept
// after either changes.
DebugLayout debug_layout()
{
    return DebugLayout{view.width, view.height, debug_canvas().line_height()};
}

void debug_draw_title(const std::string& title)
{
    const DebugLayout layout = debug_layout();
    draw_white(layout.x(0.05f), layout.y(0.05f), title);
}

void debug_draw_title_note(const std::string& note)
{
    debug_draw_right_aligned(debug_layout().y(0.05f), note);
}

// The text ends at 0.95 of the width. The width is measured on the current canvas, so a replaced
// canvas must measure as it draws.
void debug_draw_right_aligned(int y, const std::string& text)
{
    draw_white(debug_layout().x(0.95f) - debug_canvas().text_width(text), y, text);
}

// Newlines go between lines only, so line i lands on row i and nothing trails the last one. An
// empty vector gives an empty string.
std::string debug_join_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

void debug_draw_settings_labels(const std::vector<std::string>& labels)
{
    const DebugLayout layout = debug_layout();
    draw_white(layout.x(0.1f), layout.list_top(), debug_join_lines(labels));
}

void debug_draw_settings_value(int row, const std::string& value)
{
    const DebugLayout layout = debug_layout();
    // Labels are drawn as one block and values one at a time. They meet on the same rows because
    // both start at list_top, and the row step is the font's line height.
    debug_draw_right_aligned(layout.list_top() + row * layout.line, value);
}

void debug_draw_cursor(int top, int row)
{
    const DebugLayout layout = debug_layout();
    draw_white(layout.x(0.05f), top + row * layout.line, ">");
}

void debug_draw_total(int count)
{
    const DebugLayout layout = debug_layout();
    draw_white(layout.x(0.1f), layout.bottom_line(), "Total: " + std::to_string(count));
}

void debug_draw_page_line(int page, int page_count)
{
    debug_draw_right_aligned(debug_layout().bottom_line(),
                             "Page " + std::to_string(page) + " of " + std::to_string(page_count));
}

void debug_draw_nothing_to_display()
{
    const std::string text = "Nothing to display.";
    const DebugLayout layout = debug_layout();
    // Half the text is taken off the middle: 120 wide in a 640 view starts at 260.
    draw_white(layout.width / 2 - debug_canvas().text_width(text) / 2, layout.height / 2 - layout.line / 2, text);
}

const char* debug_yes_no(bool value)
{
    return value ? "Yes" : "No";
}

int debug_rows_per_page(int view_height, int line_height)
{
    // Guards the division below against a height of zero.
    if (line_height <= 0) return 1;
    const float h = static_cast<float>(view_height);
    const float l = static_cast<float>(line_height);
    // Rows fit between the list's top and the bottom line, with another tenth of the height kept
    // free. For a height of 480 and a line of 16, that is 475.2 - 16 - 96 = 363.2, which holds 22
    // rows.
    const int rows = static_cast<int>((h * 0.99f - l - h * 0.2f) / l);
    // A view too small for one row still pages one item at a time.
    return rows > 0 ? rows : 1;
}

int debug_page_count(int count, int rows_per_page)
{
    if (count <= 0 || rows_per_page <= 0) return 0;
    // Rounds up without adding to count first, which could overflow near the int limit. 45 items
    // at 22 a page give 2 full pages and 1 more.
    return count / rows_per_page + (count % rows_per_page != 0 ? 1 : 0);
}

// Works out which items the current page shows and pulls the shared cursor and page back into
// range. Call it once per pass before drawing, with the size of the list that will be indexed.
DebugPage debug_menu_page(int count)
{
    const DebugLayout layout = debug_layout();
    DebugPage page;
    page.count = count;
    page.rows_per_page = debug_rows_per_page(layout.height, layout.line);
    page.page_count = debug_page_count(count, page.rows_per_page);
    // The page may be left over from a longer list: then no rows until the correction below.
    const long long first = static_cast<long long>(page.rows_per_page) * (debug_menu.page - 1);
    // Rows are granted only inside the list, so first + rows never passes count and callers may
    // index without a check. With 45 items at 22 a page, page 3 has first 44 and a single row.
    if (first >= 0 && first < count) {
        page.first = static_cast<int>(first);
        const int left = count - page.first;
        page.rows = left < page.rows_per_page ? left : page.rows_per_page;
    }
    // A cursor below a shorter page goes to the top row, and to 0 when there are no rows.
    if (debug_menu.cursor >= page.rows) debug_menu.cursor = 0;
    // Runs after the rows are worked out, so the corrected number takes effect from the next call.
    if (debug_menu.page > page.page_count) debug_menu.page = 1;
    return page;
}

// Moves the cursor and page first, then resolves Return against their new values. The caller has
// already drawn its rows, so movement becomes visible in the next pass.
DebugListKeys debug_menu_list_keys(const DebugPage& page)
{
    // Down wins when both keys went down in the same pass. Wrapping uses the rows on this page,
    // not the full page size.
    if (key_pressed(SDL_SCANCODE_DOWN)) debug_menu.cursor = wrapped(debug_menu.cursor + 1, page.rows);
    else if (key_pressed(SDL_SCANCODE_UP)) debug_menu.cursor = wrapped(debug_menu.cursor - 1, page.rows);
    // Pages count from 1 but wrapped counts from 0, so the number is shifted on the way in and
    // out. Of 3 pages, Right on page 3 gives wrapped(3, 3) + 1 = 1, and Left on page 1 gives
    // wrapped(-1, 3) + 1 = 3. With no pages the result is 1.
    if (key_pressed(SDL_SCANCODE_RIGHT)) debug_menu.page = wrapped(debug_menu.page, page.page_count) + 1;
    else if (key_pressed(SDL_SCANCODE_LEFT)) debug_menu.page = wrapped(debug_menu.page - 2, page.page_count) + 1;

    DebugListKeys keys;
    if (key_pressed(SDL_SCANCODE_RETURN)) {
        // Row 3 of page 2 at 22 a page is item 25. The range check matters when the page has just
        // changed: row 5 carried to the last page of 45 items would be item 49, and then nothing
        // is chosen. The product is 64-bit so that it cannot overflow.
        const long long item = static_cast<long long>(page.rows_per_page) * (debug_menu.page - 1) + debug_menu.cursor;
        if (item >= 0 && item < page.count) keys.chosen = static_cast<int>(item);
    }
    keys.escape = key_pressed(SDL_SCANCODE_ESCAPE);
    return keys;
}

bool debug_sign_key_pressed()
{
    // The main minus and plus keys move with the keyboard layout, so their scancodes are looked up
    // on each call; the keypad keys have fixed ones.
    const SDL_Scancode minus = SDL_GetScancodeFromKey(SDLK_MINUS);
    const SDL_Scancode plus = SDL_GetScancodeFromKey(SDLK_PLUS);
    // A layout without the key gives the unknown scancode, which any unmapped key sets.
    return (minus != SDL_SCANCODE_UNKNOWN && key_pressed(minus)) ||
           (plus != SDL_SCANCODE_UNKNOWN && key_pressed(plus)) || key_pressed(SDL_SCANCODE_KP_MINUS) ||
           key_pressed(SDL_SCANCODE_KP_PLUS);
}

// Opposite keys cancel out and neighbouring ones combine into a diagonal. The step is added on
// every call while a key is held, so the speed follows the rate of passes.
void debug_scroll_view()
{
    int dx = 0;
    int dy = 0;
    if (key_held(SDL_SCANCODE_W)) dy -= scroll_step;
    if (key_held(SDL_SCANCODE_A)) dx -= scroll_step;
    if (key_held(SDL_SCANCODE_S)) dy += scroll_step;
    if (key_held(SDL_SCANCODE_D)) dx += scroll_step;
    if (dx != 0 || dy != 0) set_view_position(view.x + dx, view.y + dy);
}

// The order matters only when both keys went down in the same pass: the first named wins, and the
// cursor moves one row at most. With no rows, a key press puts the cursor at 0.
void debug_menu_move_cursor(int rows, DebugKeyOrder order)
{
    const bool down = key_pressed(SDL_SCANCODE_DOWN);
    const bool up = key_pressed(SDL_SCANCODE_UP);
    int step = 0;
    if (order == DebugKeyOrder::down_first) step = down ? 1 : (up ? -1 : 0);
    else step = up ? -1 : (down ? 1 : 0);
    if (step != 0) debug_menu.cursor = wrapped(debug_menu.cursor + step, rows);
}

} // namespace qir_tuln
