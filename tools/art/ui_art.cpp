// The dialogue frame around the portrait (sprite 2) and the touch elements (sprites 89-112).
#include "tools/art/paint.h"
#include "tools/art/sheets.h"

#include <cmath>

namespace qir_tuln::art {

namespace {

// The border the nine-slice box uses too: outline, gold lit on the top and left, darker gold and
// brown on the bottom and right, navy inside.
void paint_panel(Canvas& c, int x, int y, int w, int h, char inside)
{
    c.fill(x, y, w, h, inside);
    for (int i = x; i < x + w; ++i) {
        c.set(i, y, 'k');
        c.set(i, y + 1, 'H');
        c.set(i, y + 2, 'h');
        c.set(i, y + h - 3, 'h');
        c.set(i, y + h - 2, 't');
        c.set(i, y + h - 1, 'k');
    }
    for (int j = y + 1; j < y + h - 1; ++j) {
        c.set(x, j, 'k');
        c.set(x + 1, j, j < y + h - 2 ? 'H' : 't');
        if (j > y + 1 && j < y + h - 3) c.set(x + 2, j, 'h');
        c.set(x + w - 3, j, j > y + 1 && j < y + h - 2 ? 'h' : c.at(x + w - 3, j));
        c.set(x + w - 2, j, 't');
        c.set(x + w - 1, j, 'k');
    }
    c.set(x, y, '.');
    c.set(x + w - 1, y, '.');
    c.set(x, y + h - 1, '.');
    c.set(x + w - 1, y + h - 1, '.');
}

// A sunken window: dark rim, a gold hairline, the inside darker toward its edges.
void paint_well(Canvas& c, int x, int y, int w, int h)
{
    c.fill(x, y, w, h, 'c');
    c.frame(x, y, w, h, 'k');
    c.frame(x + 1, y + 1, w - 2, h - 2, 'h');
    c.frame(x + 2, y + 2, w - 4, h - 4, 'k');
    for (int j = y + 3; j < y + h - 3; ++j)
        for (int i = x + 3; i < x + w - 3; ++i) {
            const int edge = std::min({i - x - 3, j - y - 3, x + w - 4 - i, y + h - 4 - j});
            if (edge < 4 && (i + j) % 2 == 0) c.set(i, j, 'k');
            else if (edge < 8 && (i + j) % 4 == 0) c.set(i, j, 'k');
        }
}

void paint_button(Canvas& c, int x, int y, int size, const char* label)
{
    const double r = size / 2.0;
    c.disk(x + r, y + r, r, 'k');
    c.disk(x + r, y + r, r - size / 24.0 - 1, 'g');
    c.disk(x + r - size / 16.0, y + r - size / 16.0, r * 0.62, 'G');
    if (label == nullptr) return;
    // The label as a bold block letter of a 5 x 5 grid.
    static const char* letters[3][5] = {
        {".###.", "#...#", "#####", "#...#", "#...#"},
        {"####.", "#...#", "####.", "#...#", "####."},
        {".#.#.", ".#.#.", ".#.#.", ".#.#.", ".#.#."},
    };
    const int which = label[0] == 'A' ? 0 : label[0] == 'B' ? 1 : 2;
    const int cell = std::max(1, size / 10);
    const int lx = x + size / 2 - cell * 5 / 2, ly = y + size / 2 - cell * 5 / 2;
    paint_glyph(c, letters[which], lx, ly, cell, 'w');
}

void paint_arrow(Canvas& c, int x, int y, int size)
{
    const double s = size;
    paint_button(c, x, y, size, nullptr);
    fill_polygon(c, {{x + s * 0.3, y + s * 0.25}, {x + s * 0.75, y + s * 0.5}, {x + s * 0.3, y + s * 0.75}}, 'w');
}

void paint_pad(Canvas& c, int x, int y, int size)
{
    const double r = size / 2.0;
    c.disk(x + r, y + r, r, 'k');
    c.disk(x + r, y + r, r - std::max(1.0, size / 32.0), 'K');
    c.disk(x + r, y + r, r * 0.55, 'g');
    c.disk(x + r, y + r, r * 0.55 - std::max(1.0, size / 32.0), 'K');
}

void paint_knob(Canvas& c, int x, int y, int size)
{
    const double r = size / 2.0;
    c.disk(x + r, y + r, r, 'k');
    c.disk(x + r, y + r, r - std::max(1.0, size / 16.0), 'V');
    c.disk(x + r - size / 10.0, y + r - size / 10.0, r * 0.5, 'w');
}

} // namespace

void make_message_frame(const std::string& gfx_dir)
{
    // 176 x 207 from (5, 151) of the screen: the portrait's window above, the name plate below
    // (the name is drawn centred in x 5..179 at y 342, its letters on rows 345..354).
    Canvas f(176, 207);
    paint_panel(f, 0, 0, 176, 207, 'c');
    paint_well(f, 6, 6, 164, 178);
    // The name plate runs into the bottom border, so the name's letters (rows 194..203 of the
    // frame) sit inside it.
    f.fill(8, 186, 160, 18, 'K');
    f.fill(8, 186, 160, 1, 'h');
    f.fill(9, 187, 158, 1, 'b');
    f.fill(8, 186, 1, 18, 'h');
    f.fill(167, 186, 1, 18, 'h');
    f.fill(9, 188, 158, 1, 'g');
    // Gold rivets in the corners of the window.
    for (const auto& [rx, ry] : std::vector<std::pair<int, int>>{{3, 3}, {171, 3}, {3, 183}, {171, 183}}) {
        f.set(rx, ry, 'Y');
        f.set(rx + 1, ry, 'H');
        f.set(rx, ry + 1, 'h');
    }
    write_sheet(gfx_dir + "/ui/message_frame.txt", f,
                "The dialogue frame (sprite 2): the portrait's window and the name plate.");
}

void make_touch_art(const std::string& gfx_dir)
{
    // Per size bucket (1x..4x) one sheet: four buttons in a row (arrow, A, B, pause), then the
    // pad's base and its knob below. Sizes grow with the bucket.
    for (int scale = 1; scale <= 4; ++scale) {
        const int button = 24 * scale, pad = 64 * scale, knob = 24 * scale;
        Canvas c(4 * button + 0, button + pad);
        paint_arrow(c, 0, 0, button);
        paint_button(c, button, 0, button, "A");
        paint_button(c, 2 * button, 0, button, "B");
        paint_button(c, 3 * button, 0, button, "||");
        paint_pad(c, 0, button, pad);
        paint_knob(c, pad, button, knob);
        write_sheet(gfx_dir + "/ui/touch_" + std::to_string(scale) + "x.txt", c,
                    "Touch elements, size " + std::to_string(scale) +
                        "x: arrow (points right), A, B, pause; pad base and knob below.");
    }
}

} // namespace qir_tuln::art
