// Reads the readable image sources (palette grids and glyph-block fonts) and paints them onto
// SDL surfaces, encoded as PNG. Shared by make_builtin_images, which runs before the engine is
// built, and the content builder, so it needs nothing but SDL2 and SDL2_image. A fault in a
// source throws SourceError with its file and line.
#pragma once

#include "tools/content/source_error.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qir_tuln::content {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// --- Palette images -------------------------------------------------------------------------

struct ImageOptions {
    int width = 0; // the size the image must have; 0 takes what the file says
    int height = 0;
    std::optional<bool> alpha;     // rgba (true) or rgb (false) required; empty takes the file's
    bool allow_colour_key = false; // magenta (255, 0, 255) refused unless set
    std::string palette_folder;    // where "palette <file>" paths start; empty: the image's folder
};

// Reads "image W H rgb|rgba", then "palette <file>" and "colour K r g b [a]" lines, then "grid"
// and one row of keys per pixel row. Text after ';' is a note. An rgba image is RGBA32, an rgb one
// RGB24.
SurfacePtr read_palette_image(const std::string& path, const ImageOptions& options = {});

// --- Glyph-block fonts ----------------------------------------------------------------------

// How the painter sets ink off from the ground.
enum class GlyphLook {
    outline,     // black on the eight neighbours of every ink pixel
    drop_shadow, // dark one pixel right and below every ink pixel
};

// Where the source's glyph rows go in a 16 x 16 grid of cells, and how they are painted. The
// inset leaves the outline or shadow room inside the cell.
struct FontLayout {
    int cell_width = 0;
    int cell_height = 0;
    int inset_x = 0; // the ink area's top-left inside the cell
    int inset_y = 0;
    int ink_width = 0; // the glyph rows of the source
    int ink_height = 0;
    GlyphLook look = GlyphLook::outline;
};

// The built-in debug font: 6 x 12 cells, 4 x 10 of ink, outlined.
inline constexpr FontLayout debug_font_layout{6, 12, 1, 1, 4, 10, GlyphLook::outline};
// The game font: 8 x 16 cells; row 0 stays empty, so the common top is 1. Ink 6 wide, and the
// shadow column makes each glyph's right-side gap.
inline constexpr FontLayout game_font_layout{8, 16, 0, 1, 6, 14, GlyphLook::drop_shadow};

inline constexpr SDL_Colour ink_colour{255, 255, 255, 255}; // white, so tints come out exact
inline constexpr SDL_Colour outline_colour{0, 0, 0, 255};
inline constexpr SDL_Colour shadow_colour{50, 45, 50, 255};
inline constexpr SDL_Colour spacer_colour{255, 0, 255, 255}; // the colour key: counts as ink, never shows

// One "char <byte> <label>" block: rows of '#' ink, '.' ground and '+' spacer.
struct GlyphBlock {
    int byte = -1;
    int line = 0;
    std::vector<std::string> rows;
};

// Reads the blocks of a font source. Each byte once; rows exactly the layout's ink size. Control
// codes (0-31, 127-159) stay empty but for tab (9) and CR (13), which may hold spacers only; the
// space (32) is never drawn and stays empty.
std::vector<GlyphBlock> read_glyph_font(const std::string& path, const FontLayout& layout);

// Paints the blocks onto a transparent RGBA32 image of 16 x 16 cells; cell k shows byte k.
SurfacePtr paint_glyph_font(const std::vector<GlyphBlock>& glyphs, const FontLayout& layout);

// The game font, gfx/font.png, from its source (content/font/font.txt).
SurfacePtr paint_game_font(const std::string& source_path);

// --- PNG --------------------------------------------------------------------------------------

// The surface as a PNG file's bytes. Throws std::runtime_error when SDL_image cannot encode it.
std::vector<std::uint8_t> encode_png(SDL_Surface* surface);

// Writes the bytes to path.tmp, then renames it over path, so an old file stays whole until the
// new one is complete. Throws std::runtime_error on failure.
void write_bytes_replacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace qir_tuln::content
