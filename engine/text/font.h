// Bitmap fonts.
#pragma once

namespace qir_tuln {

struct Font {
    int line_height = 0;
};

// Font 0, the game's main font.
Font* default_font();

} // namespace qir_tuln
