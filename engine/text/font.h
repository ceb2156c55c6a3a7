// Bitmap fonts cut from a 16 x 16 grid of character cells, the font cache, and prebuilt text
// geometry. Text is one ISO-8859-15 byte per character; cell k draws byte k.
//
// Coordinates given to every draw are room pixels: the view position is subtracted. Screen-space
// callers draw while the view position is 0, or add it themselves.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace qir_tuln {

struct Texture;
namespace gfx {
class VBO_QuadMulti;
}

// The size of one glyph in pixels. The offsets are always 0.
struct Glyph {
    float width = 0.0f;
    float height = 0.0f;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
};

// Where a glyph lies in the font's texture, in normalised coordinates of the padded texture.
struct GlyphRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Floats per laid-out glyph: four vertices of u, v, x, y, in the order top-left, top-right,
// bottom-right, bottom-left (the index list of VBO_QuadMulti draws them as two triangles).
constexpr std::uint32_t floats_per_glyph = 16;

// A text laid out from the pen at (0, 0); positions are relative to the text's origin. The three
// ints stop at INT_MAX on text that passes it.
struct TextLayout {
    std::unique_ptr<float[]> vertices; // room for 16 floats per byte of the text
    std::uint32_t float_count = 0;     // floats written: 16 per drawn glyph
    int widest = 0;                    // the largest line end, trailing blanks included
    int pen_x = 0;                     // the pen after the last byte: the last line's end
    int pen_y = 0;                     // the top of the last line

    std::uint32_t quad_count() const { return float_count / floats_per_glyph; }
};

// One loaded font. The cache hands out pointers that stay valid for the whole run; its mesh
// belongs to VboRegistry (freed at shutdown), so copies of a Font share it.
struct Font {
    int id = 0;
    Texture* texture = nullptr;         // null when the load failed: every draw is then a no-op
    gfx::VBO_QuadMulti* mesh = nullptr; // scratch geometry of draw_text and draw_text_at
    std::array<Glyph, 256> glyphs{};    // by character code (unsigned byte)
    std::array<GlyphRect, 256> texture_rects{};
    int line_height = 0;    // pixels from one line's top to the next
    int space_width = 0;    // the advance of ' ': half a cell
    int letter_spacing = 0; // added after every glyph; 0 for every font
    int baseline = 0;       // the lowest inked row of 'A' inside its cell (cell height when empty)

    // Resets the font, then loads the image ("embedded_debug_font" for the built-in one, else a
    // resource path), scans it and fetches its colour-keyed texture. A missing or undecodable
    // image logs "Couldn't load font file: <name>" and leaves the id with everything else 0,
    // no texture and no mesh. True when the font can draw.
    bool load(int font_id, const std::string& image);

    // The glyph scan on an image of any pixel format (the caller keeps it): a pixel is ink when
    // its alpha is not 0. Fills glyphs, texture rects, line height, space width, letter spacing
    // and baseline; touches no GL. False, with the metrics left as they were, when the image is
    // null or cannot be converted.
    bool scan_image(SDL_Surface* image);

    // Lays the text out: ' ' advances the space width, '\n' starts a new line one line height
    // down, every other byte (tab and CR included) is a glyph quad; the pen's x is truncated to
    // an int after each glyph.
    TextLayout layout(const std::string& text) const;

    // Pixels of the text's widest line, trailing blanks included, at most INT_MAX; 0 for empty text.
    int measure_width(const std::string& text) const;

    // Draws the text with its top-left corner at (x, y), tinted by the colour. Skipped when its
    // box lies wholly outside the view.
    void draw_text(int x, int y, const std::string& text, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   std::uint8_t a);

    // Draws byte i of the text at (xs[i], ys[i]); past the end of either vector its last element
    // is used. Blanks and line feeds draw nothing but use up their position. Not culled.
    void draw_text_at(const std::vector<int>& xs, const std::vector<int>& ys, const std::string& text, std::uint8_t r,
                      std::uint8_t g, std::uint8_t b, std::uint8_t a);
};

// Every font loaded by id, in load order; never shrinks. A deque, so that loading another font
// never moves one already handed out.
extern std::deque<Font> font_cache;

// "FNT_font" gives 0, any other name -1.
int font_id_from_name(const std::string& name);

// Loads font id into a new cache entry and returns it, also when the load failed (so a failure
// is logged once per id): "gfx/font.png" for ids up to 0, "Unknown Font" (never found) above.
Font* font_cache_load(int id);

// Puts a font made elsewhere (a metric font laid out without its image) last into the cache.
Font* font_cache_add(Font font);

// The first cached font with the id, loaded on first request. Never null.
Font* get_font(int id);

// Font 0, the game font. Start-up sets its line height to 16.
Font* default_font();

// The debug tools' font, outside the cache; null until create_debug_font.
extern Font* debug_font;

constexpr int debug_font_line_height = 10;

// Makes debug_font from the built-in "embedded_debug_font" (id 0, 6 x 12 cells) with a line
// height of 10, unless it exists already. Needs the GL context. Returns debug_font.
Font* create_debug_font();

// Text whose geometry is built once per text change and drawn from its own buffer every frame.
// The buffer is freed with the TextMesh; copies get their own buffer.
struct TextMesh {
    int font_id = 0;
    Texture* texture = nullptr;         // the font's texture, null until the text is first set
    gfx::VBO_QuadMulti* mesh = nullptr; // owned; null only in a moved-from TextMesh
    std::string text;
    int width = 0;  // pixels, the widest line
    int height = 0; // pixels, every line (one more after a final '\n'); one line for empty text

    TextMesh();
    TextMesh(const TextMesh& other);
    TextMesh& operator=(const TextMesh& other);
    TextMesh(TextMesh&& other) noexcept;
    TextMesh& operator=(TextMesh&& other) noexcept;
    ~TextMesh();

    // Stores the text and rebuilds the geometry, width and height with get_font(font_id).
    void set_text(const std::string& new_text);

    // Draws the geometry at (x, y), tinted by the colour; not culled. Nothing without a texture.
    void draw(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) const;

    // As draw, but only for a non-empty text whose box meets the view.
    void draw_culled(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) const;
};

} // namespace qir_tuln
