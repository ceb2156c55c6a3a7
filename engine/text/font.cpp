/*
 * Turns a glyph sheet of 16 by 16 cells into a font and draws text with it as textured quads.
 * Loading decodes the image, measures the ink in the cells and stores pixel sizes and texture
 * rectangles; layout then walks a string byte by byte and writes one quad per visible glyph.
 * Immediate drawing refills the font's one scratch mesh on each call, while a TextMesh keeps a
 * mesh of its own and rebuilds it only when its text is set. Fonts are found by id in a shared
 * cache that loads them on first request. Drawing subtracts the shared view position from the text
 * position.
 */
#include "engine/text/font.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include "engine/archive.h"
#include "engine/builtin_images.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/int_range.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "engine/texture_pixels.h"

namespace qir_tuln {

// A deque because adding at the end leaves existing elements in place: the Font pointers handed
// out by get_font stay valid as the cache grows.
std::deque<Font> font_cache;
// Held outside font_cache, so get_font never returns it even though it is loaded with id 0.
Font* debug_font = nullptr;

namespace {

// A key, not a path: decode_font_image compares against it before any resource lookup.
constexpr const char* builtin_font_name = "embedded_debug_font";

// Text after the last dot of the final path part: "gfx/font.png" gives "png", while "a.b/c" gives
// an empty string because its dot comes before the slash.
std::string extension_of(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return name.substr(dot + 1);
}

SDL_Surface* decode_from_memory(const void* bytes, std::size_t size, const std::string& ext)
{
    // SDL takes the size as an int, so a larger block is refused before the cast could wrap.
    if (size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (rw == nullptr) return nullptr;
    // The 1 makes SDL_image close rw, also on failure. A null type leaves the format to be
    // detected from the content.
    return IMG_LoadTyped_RW(rw, 1, ext.empty() ? nullptr : ext.c_str());
}

// The decoded image, or null (not found, unreadable, undecodable).
SDL_Surface* decode_font_image(const std::string& name)
{
    if (name == builtin_font_name)
        return decode_from_memory(builtin_debug_font_png, builtin_debug_font_png_size, "png");
    const ResourceLocation where = find_resource(name);
    if (!where.found) return nullptr;
    if (where.on_disk) return IMG_Load(name.c_str());
    std::vector<std::uint8_t> bytes;
    if (!where.archive->read_member(bytes, where.member)) return nullptr;
    // Members carry no file type: pass the extension for formats without a signature.
    return decode_from_memory(bytes.data(), bytes.size(), extension_of(name));
}

// The pen is kept in 64 bits: a very long line, or very many lines, pass the int range. What is
// stored or returned as an int stops at its end.
// The pen after a glyph: spacing and width added, truncated to whole pixels.
std::int64_t pen_after_glyph(std::int64_t pen, int letter_spacing, float glyph_width)
{
    // The sum goes through float and drops its fraction: pen 10, spacing 1 and width 7.5 give 18.
    return static_cast<std::int64_t>(static_cast<float>(pen + letter_spacing) + glyph_width);
}

// Writes four corners as u, v, x, y, clockwise on screen from the top left. Callers advance their
// output pointer by floats_per_glyph afterwards.
void put_quad(float* o, const GlyphRect& t, float x, float y, float w, float h)
{
    const float v[floats_per_glyph] = {t.left,  t.top,    x,     y,     t.right, t.top,    x + w, y,
                                       t.right, t.bottom, x + w, y + h, t.left,  t.bottom, x,     y + h};
    std::memcpy(o, v, sizeof v);
}

// Hands a new array to a mesh: a mesh without a GL buffer, or too small, is made anew; otherwise
// only its contents are replaced.
void give_to_mesh(gfx::VBO_QuadMulti& mesh, TextLayout& laid, std::uint32_t usage_when_made)
{
    // Either branch moves the vertices out of laid; its widths and pen positions remain readable,
    // and draw_text uses them after this call.
    if (mesh.buffer == 0 || mesh.capacity < laid.float_count)
        mesh.init(std::move(laid.vertices), laid.float_count, usage_when_made);
    else mesh.set_data(std::move(laid.vertices), laid.float_count);
}

// Draws the mesh's quads at (tx, ty) in GL units, then leaves the caches as the rest of the
// drawing expects: identity model-view, white colour, no element buffer.
void draw_mesh(gfx::VBO_QuadMulti& mesh, const Texture& texture, float tx, float ty, std::uint8_t r, std::uint8_t g,
               std::uint8_t b, std::uint8_t a, bool always_tint)
{
    // Leaves before any GL state is touched, so the cleanup at the end is needed only when
    // something was drawn.
    if (mesh.buffer == 0 || mesh.index_count == 0) return;
    gfx::bind_texture(texture.gl_name);
    // Opaque white is taken to be the current colour already, so untinted text skips both colour
    // calls unless the caller insists.
    const bool tint = always_tint || r != 255 || g != 255 || b != 255 || a != 255;
    if (tint) glColor4ub(r, g, b, a);
    glTranslatef(tx, ty, 0.0f);
    mesh.bind();
    // With an element buffer bound, the null pointer means offset zero into it.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.index_count), GL_UNSIGNED_SHORT, nullptr);
    if (tint) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLoadIdentity();
    gfx::bind_element_buffer(0);
}

// Compares addresses only and never reads through vbo, so it can be asked about a mesh that has
// already been deleted.
bool still_registered(const gfx::VBO_Quad* vbo)
{
    return std::find(VboRegistry.begin(), VboRegistry.end(), vbo) != VboRegistry.end();
}

// Shutdown deletes every registered buffer; a TextMesh outliving it must not delete its own again.
void release_mesh(gfx::VBO_QuadMulti*& mesh)
{
    if (mesh != nullptr && still_registered(mesh)) delete mesh;
    mesh = nullptr;
}

// Never returns null: a source that is null or has no GL buffer gives a new mesh without one.
// Otherwise the vertices are copied into a separate buffer, so the two meshes can be changed and
// released independently.
gfx::VBO_QuadMulti* copy_mesh(const gfx::VBO_QuadMulti* from)
{
    auto* to = new gfx::VBO_QuadMulti();
    if (from != nullptr && from->buffer != 0) {
        auto array = std::make_unique<float[]>(from->float_count);
        if (from->float_count != 0) std::copy(from->data.get(), from->data.get() + from->float_count, array.get());
        to->init(std::move(array), from->float_count, from->usage);
    }
    return to;
}

} // namespace

// --- Font --------------------------------------------------------------------------------------

bool Font::scan_image(SDL_Surface* image)
{
    if (image == nullptr) return false;
    // Converting to one format of four bytes per pixel lets inked read any source image in the
    // same way.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_BGRA8888, 0);
    if (s == nullptr) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
        SDL_FreeSurface(s);
        return false;
    }
    const int w = s->w;
    const int h = s->h;
    // Cell size comes from whole division: a 256 by 256 sheet has cells of 16 by 16, and leftover
    // pixels at the right or bottom edge are not scanned.
    const int cw = w / 16;
    const int ch = h / 16;
    // Packed pixels masked with the format's alpha: right whatever the machine's byte order.
    const Uint32 amask = s->format->Amask;
    const auto* pixels = static_cast<const Uint8*>(s->pixels);
    // A pixel counts as ink when its alpha is not zero, whatever its colour. Rows are stepped by
    // pitch, since a surface row may be longer than its pixels.
    const auto inked = [&](int x, int y) {
        Uint32 p = 0;
        std::memcpy(&p, pixels + static_cast<std::ptrdiff_t>(y) * s->pitch + static_cast<std::ptrdiff_t>(x) * 4, 4);
        return (p & amask) != 0;
    };

    struct CellBox {
        int x, y, width, height;
    };
    std::array<CellBox, 256> boxes{};
    std::vector<bool> column_ink(static_cast<std::size_t>(cw));
    std::vector<bool> row_ink(static_cast<std::size_t>(ch));
    // Both start at the cell height, the value they keep when no ink is found.
    int common_top = ch;
    int a_baseline = ch;
    for (int k = 0; k < 256; ++k) {
        // The character code picks the cell: 'A' is 65, so column 1 and row 4, at (16, 64) with
        // cells of 16.
        const int cx = (k % 16) * cw;
        const int cy = (k / 16) * ch;
        std::fill(column_ink.begin(), column_ink.end(), false);
        std::fill(row_ink.begin(), row_ink.end(), false);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                if (inked(cx + x, cy + y)) column_ink[x] = row_ink[y] = true;

        // A cell without ink keeps its full width, so a blank character still advances the pen.
        CellBox box{cx, cy, cw, ch};
        const auto first_col = std::find(column_ink.begin(), column_ink.end(), true);
        if (first_col != column_ink.end()) {
            box.x = cx + static_cast<int>(first_col - column_ink.begin());
            const auto last_col = std::find(column_ink.rbegin(), column_ink.rend(), true);
            // The reverse search gives one past the last inked column. With cx 16 and ink in
            // columns 3 to 10, box.x is 19 and the width is (16 + 11 - 1) - 19 + 1 = 8.
            box.width = (cx + static_cast<int>(column_ink.rend() - last_col) - 1) - box.x + 1;
        }
        const auto first_row = std::find(row_ink.begin(), row_ink.end(), true);
        if (first_row != row_ink.end()) {
            // Measured from the top of the cell, so rows of different cells compare directly; the
            // smallest value is the blank margin that all inked glyphs share.
            common_top = std::min(common_top, static_cast<int>(first_row - row_ink.begin()));
            if (k == 'A') {
                const auto last_row = std::find(row_ink.rbegin(), row_ink.rend(), true);
                a_baseline = static_cast<int>(row_ink.rend() - last_row) - 1;
            }
        }
        boxes[k] = box;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_FreeSurface(s);

    letter_spacing = 0;
    space_width = w / 32;
    baseline = a_baseline;
    line_height = a_baseline - common_top;
    // Texture coordinates against the padded texture that get_texture makes of this image.
    const auto pw = static_cast<float>(padded_size(w));
    const auto ph = static_cast<float>(padded_size(h));
    for (int k = 0; k < 256; ++k) {
        CellBox& box = boxes[k];
        // The same margin is cut from every cell, which keeps glyphs aligned with each other. With
        // a margin of 2, a 16-pixel cell at y 64 becomes 14 pixels high at y 66.
        box.y += common_top;
        box.height -= common_top;
        glyphs[k] = Glyph{static_cast<float>(box.width), static_cast<float>(box.height), 0.0f, 0.0f};
        texture_rects[k] =
            GlyphRect{static_cast<float>(box.x) / pw, static_cast<float>(box.y) / ph,
                      static_cast<float>(box.x + box.width) / pw, static_cast<float>(box.y + box.height) / ph};
    }
    return true;
}

bool Font::load(int font_id, const std::string& image)
{
    // A reload keeps the scratch mesh it had (copies of this Font may share it).
    gfx::VBO_QuadMulti* const previous_mesh = mesh;
    *this = Font{};
    // Set before decoding, so a font that fails to load still carries its id: get_font then finds
    // the cached entry and does not try the image again.
    id = font_id;
    SDL_Surface* decoded = decode_font_image(image);
    const bool scanned = scan_image(decoded);
    if (decoded != nullptr) SDL_FreeSurface(decoded);
    if (!scanned) {
        log_message("Couldn't load font file: " + image);
        return false;
    }
    texture = get_texture(image, true);
    mesh = previous_mesh != nullptr ? previous_mesh : new gfx::VBO_QuadMulti();
    mesh->usage = gfx::usage_static_draw;
    return true;
}

// Positions are relative to the text's top left corner. For "AB\nC" with glyphs 8 wide and no
// spacing, widest is 16, pen_x ends at 8 and pen_y at one line_height.
TextLayout Font::layout(const std::string& text) const
{
    TextLayout out;
    // Room for a glyph per byte, the most a text can need. Spaces and newlines write nothing, so
    // float_count is taken from how far o actually moved.
    out.vertices = std::make_unique<float[]>(text.size() * floats_per_glyph);
    float* o = out.vertices.get();
    std::int64_t widest = 0;
    std::int64_t pen_x = 0;
    std::int64_t pen_y = 0;
    for (const char ch : text) {
        // Through unsigned char, bytes above 127 index the upper half of the 256 glyphs instead of
        // becoming negative.
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            pen_x += space_width;
        } else if (c == '\n') {
            widest = std::max(widest, pen_x);
            pen_x = 0;
            pen_y += line_height;
        } else {
            const Glyph& g = glyphs[c];
            put_quad(o, texture_rects[c], static_cast<float>(pen_x), static_cast<float>(pen_y), g.width, g.height);
            o += floats_per_glyph;
            pen_x = pen_after_glyph(pen_x, letter_spacing, g.width);
        }
    }
    // The last line has no newline to record it, so its pen is compared here.
    out.widest = clamp_to_int32(std::max(widest, pen_x));
    out.pen_x = clamp_to_int32(pen_x);
    out.pen_y = clamp_to_int32(pen_y);
    out.float_count = static_cast<std::uint32_t>(o - out.vertices.get());
    return out;
}

// Walks the pen exactly as layout does but builds no quads; a change to the advance rules in one
// must be made in the other.
int Font::measure_width(const std::string& text) const
{
    std::int64_t widest = 0;
    std::int64_t pen_x = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            pen_x += space_width;
        } else if (c == '\n') {
            widest = std::max(widest, pen_x);
            pen_x = 0;
        } else {
            pen_x = pen_after_glyph(pen_x, letter_spacing, glyphs[c].width);
        }
    }
    return clamp_to_int32(std::max(widest, pen_x));
}

void Font::draw_text(int x, int y, const std::string& text, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint8_t a)
{
    if (texture == nullptr || mesh == nullptr) return;
    TextLayout laid = layout(text);
    // The scratch mesh is refilled on each call, so it holds only the text drawn last.
    give_to_mesh(*mesh, laid, gfx::usage_stream_draw);
    // Culled by the widest line: a text whose last line is short (or empty after a final '\n')
    // still shows its longer lines.
    const int right = x + laid.widest - 1;
    // pen_y is the top of the last line, hence the added line_height. On the right, x 10 with a
    // widest line of 16 covers pixels 10 to 25.
    if (y + laid.pen_y + line_height < view.y || y >= view.y + view.height || right < view.x ||
        x >= view.x + view.width)
        return;
    draw_mesh(*mesh, *texture, static_cast<float>(x - view.x), static_cast<float>(y - view.y), r, g, b, a, false);
}

void Font::draw_text_at(const std::vector<int>& xs, const std::vector<int>& ys, const std::string& text, std::uint8_t r,
                        std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    if (texture == nullptr || mesh == nullptr || xs.empty() || ys.empty()) return;
    TextLayout laid;
    laid.vertices = std::make_unique<float[]>(text.size() * floats_per_glyph);
    float* o = laid.vertices.get();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\n') continue;
        // i counts bytes of the text, skipped spaces and newlines included, so the lists must have
        // entries for those too. A list that is too short repeats its last entry: with xs {0, 10},
        // the third character is placed at 10.
        const int px = xs[std::min(i, xs.size() - 1)];
        const int py = ys[std::min(i, ys.size() - 1)];
        put_quad(o, texture_rects[c], static_cast<float>(px), static_cast<float>(py), glyphs[c].width,
                 glyphs[c].height);
        o += floats_per_glyph;
    }
    laid.float_count = static_cast<std::uint32_t>(o - laid.vertices.get());
    give_to_mesh(*mesh, laid, gfx::usage_stream_draw);
    // The vertices already hold full positions, so only the view offset is left to apply.
    draw_mesh(*mesh, *texture, static_cast<float>(-view.x), static_cast<float>(-view.y), r, g, b, a, false);
}

// --- The cache ---------------------------------------------------------------------------------

int font_id_from_name(const std::string& name)
{
    // The -1 for other names is still usable with get_font: font_cache_load gives ids of 0 and
    // below the same image, cached under their own id.
    return name == "FNT_font" ? 0 : -1;
}

Font* font_cache_load(int id)
{
    Font& font = font_cache.emplace_back();
    // The result of load is not passed on: callers get a non-null Font even when its image could
    // not be loaded.
    font.load(id, id <= 0 ? "gfx/font.png" : "Unknown Font");
    return &font;
}

// Does not look for an existing entry with the same id; get_font returns the earliest one, so a
// later duplicate is not found by id.
Font* font_cache_add(Font font)
{
    return &font_cache.emplace_back(std::move(font));
}

Font* get_font(int id)
{
    for (Font& font : font_cache)
        if (font.id == id) return &font;
    return font_cache_load(id);
}

Font* default_font()
{
    return get_font(0);
}

Font* create_debug_font()
{
    if (debug_font != nullptr) return debug_font;
    debug_font = new Font();
    debug_font->load(0, builtin_font_name);
    // Must follow load, which resets the font and computes a line height from the image.
    debug_font->line_height = debug_font_line_height;
    return debug_font;
}

// --- TextMesh ----------------------------------------------------------------------------------

TextMesh::TextMesh() : mesh(new gfx::VBO_QuadMulti())
{
    mesh->usage = gfx::usage_static_draw;
}

TextMesh::TextMesh(const TextMesh& other)
    : font_id(other.font_id), texture(other.texture), mesh(copy_mesh(other.mesh)), text(other.text), width(other.width),
      height(other.height)
{}

TextMesh& TextMesh::operator=(const TextMesh& other)
{
    if (this == &other) return *this;
    // The copy is made before the old mesh is released, so an allocation that throws leaves this
    // object as it was.
    gfx::VBO_QuadMulti* fresh = copy_mesh(other.mesh);
    release_mesh(mesh);
    mesh = fresh;
    font_id = other.font_id;
    texture = other.texture;
    text = other.text;
    width = other.width;
    height = other.height;
    return *this;
}

TextMesh::TextMesh(TextMesh&& other) noexcept
    : font_id(other.font_id), texture(other.texture), mesh(other.mesh), text(std::move(other.text)), width(other.width),
      height(other.height)
{
    // Ownership of the mesh has moved; without this both destructors would try to release it. The
    // emptied object draws nothing, and set_text gives it a new mesh.
    other.mesh = nullptr;
    other.texture = nullptr;
}

TextMesh& TextMesh::operator=(TextMesh&& other) noexcept
{
    // Needed because releasing the mesh first would destroy the one about to be taken over.
    if (this == &other) return *this;
    release_mesh(mesh);
    font_id = other.font_id;
    texture = other.texture;
    mesh = other.mesh;
    text = std::move(other.text);
    width = other.width;
    height = other.height;
    other.mesh = nullptr;
    other.texture = nullptr;
    return *this;
}

TextMesh::~TextMesh()
{
    release_mesh(mesh);
}

void TextMesh::set_text(const std::string& new_text)
{
    // Looked up by id on each call, which may load the font; the texture is refreshed along with
    // the text so that both belong to the same font.
    const Font* font = get_font(font_id);
    texture = font->texture;
    text = new_text;
    TextLayout laid = font->layout(text);
    width = laid.widest;
    // Empty text gives width 0 and a height of one line; each newline adds another, also a final
    // one.
    height = laid.pen_y + font->line_height;
    if (mesh == nullptr) mesh = new gfx::VBO_QuadMulti();
    give_to_mesh(*mesh, laid, gfx::usage_static_draw);
}

// Does no view test, so the quads are submitted even when the text lies outside the view.
void TextMesh::draw(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) const
{
    if (texture == nullptr || mesh == nullptr) return;
    draw_mesh(*mesh, *texture, static_cast<float>(x - view.x), static_cast<float>(y - view.y), r, g, b, a, false);
}

void TextMesh::draw_culled(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) const
{
    if (text.empty() || texture == nullptr || mesh == nullptr) return;
    // Uses the size stored by set_text, so the text is not measured again for each draw. The
    // colour is then set even for opaque white, unlike in draw.
    if (y + height < view.y || y >= view.y + view.height || x + width < view.x || x >= view.x + view.width) return;
    draw_mesh(*mesh, *texture, static_cast<float>(x - view.x), static_cast<float>(y - view.y), r, g, b, a, true);
}

} // namespace qir_tuln
