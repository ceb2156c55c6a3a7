// Drawing for the debug tools: labels in the debug font.
#pragma once

#include <cstdint>
#include <string>

namespace qir_tuln {

// Text in debug_font at screen pixel (x, y), coloured (255, g, b), on a (0, 0, 0, 128) box as
// wide as its widest line and one line height per line. Nothing while debug_font does not exist.
void debug_draw_label(int x, int y, const std::string& text, std::uint8_t g, std::uint8_t b);

} // namespace qir_tuln
