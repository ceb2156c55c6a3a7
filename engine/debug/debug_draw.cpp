/*
 * Draws a text label on a translucent box, sized from the text and placed in screen pixels
 * wherever the view is.
 */
#include "engine/debug/debug_draw.h"

#include <algorithm>

#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/text/font.h"

namespace qir_tuln {

void debug_draw_label(int x, int y, const std::string& text, std::uint8_t g, std::uint8_t b)
{
    if (debug_font == nullptr) return;
    // Line breaks plus one: two lines for one break, and an empty text still counts as one.
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const int height = debug_font->line_height * lines;
    const int width = debug_font->measure_width(text);
    // Screen pixels: the primitives take room pixels and subtract the view again.
    const int rx = x + view.x;
    const int ry = y + view.y;
    draw_rectangle_culled(rx, ry, rx + width, ry + height, 0, 0, 0, 128);
    debug_font->draw_text(rx, ry, text, 255, g, b, 255);
}

} // namespace qir_tuln
