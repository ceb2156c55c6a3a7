/*
 * Turns two kinds of plain-text picture source into SDL surfaces, and surfaces into PNG bytes and
 * files. In a palette image, directives fix the size and colours, and the lines after "grid" are
 * pixels. A glyph font is first read into checked blocks, then painted onto a sheet of 16 by 16
 * cells with an outline or a shadow. Both readers share the same line handling and report a bad
 * source as a SourceError with its path and line, 0 when no line applies. PNG encoding writes
 * through an SDL stream into a byte vector, so the disk is only touched when the bytes are saved.
 */
#include "tools/pixels/pixel_image.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace qir_tuln::content {

namespace {

// Numbers count from 1 and include skipped lines, so they match an editor's. That also leaves 0
// free to mean "not yet seen" in the code that stores them.
struct Line {
    int number;
    std::string text;
};

// Lines without their CR and trailing blanks, so files edited anywhere read the same.
std::vector<Line> read_lines(const std::string& path)
{
    // Binary mode hands over a CR unchanged on every platform; the loop below then strips it.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path, 0, "cannot open the file");
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
        lines.push_back({number, text});
    }
    // getline also stops on a real read failure, which would otherwise pass for the end of a
    // shorter file.
    if (in.bad()) throw SourceError(path, number, "read error");
    return lines;
}

// Looks at the first character only. In a grid this still can't swallow a pixel row:
// directive_words cuts at ';', so "colour ; 1 2 3" is left with one word and is refused, and ';'
// never becomes a palette key.
bool is_skipped(const std::string& text)
{
    return text.empty() || text[0] == ';';
}

// Runs of blanks count as one separator and leave no empty words: "  a   b" gives "a" and "b". The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> split_words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The words of a directive line, its note after ';' left out.
std::vector<std::string_view> directive_words(const std::string& text)
{
    return split_words(std::string_view(text).substr(0, text.find(';')));
}

// A whole word as a decimal number in [low, high].
bool parse_int(std::string_view word, int low, int high, int& value)
{
    const char* end = word.data() + word.size();
    // from_chars skips no blanks and takes no leading '+', and the test for end refuses leftovers,
    // so "12a" fails. Callers must not use value after a false result, since a number out of range
    // has already been stored in it.
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// SDL hands out the pixels zeroed, so in an RGBA surface whatever is never painted stays fully
// transparent. The font painter counts on this for its empty cells.
SurfacePtr make_surface(int width, int height, Uint32 format)
{
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, format));
    if (!surface) throw std::runtime_error(std::string("cannot create a surface: ") + SDL_GetError());
    return surface;
}

// Writes one pixel as the surface's own format has it (3 or 4 bytes).
void put_pixel(SDL_Surface* surface, int x, int y, SDL_Colour c)
{
    const Uint32 value = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
    const int bytes = surface->format->BytesPerPixel;
    // Rows are pitch bytes apart, which may be more than width times bytes because SDL pads rows.
    // x and y are not checked here; callers keep them inside the surface.
    Uint8* at = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    if (bytes == 4) {
        std::memcpy(at, &value, 4);
    } else {
        // RGB24 keeps its bytes in R, G, B order on any machine.
        at[0] = c.r;
        at[1] = c.g;
        at[2] = c.b;
    }
}

// --- Palette images ---------------------------------------------------------------------------

constexpr int max_image_side = 4096;

// The place is kept beside the colour so that a second definition of the same key can name the
// first, which may be in another file.
struct PaletteColour {
    SDL_Colour colour;
    std::string where; // "file:line" of its definition
};

// Reads one image in two phases: directives until "grid", then rows, with grid_line_ telling which
// phase it is. An object serves for one read, because read() gives its surface away and the state
// is not reset.
class PaletteImageReader {
public:
    PaletteImageReader(const std::string& path, const ImageOptions& options) : path_(path), options_(options) {}

    SurfacePtr read()
    {
        for (const Line& line : read_lines(path_)) {
            if (is_skipped(line.text)) continue;
            // There is no way back from the grid to directives: a "colour" line below "grid" is
            // taken as a pixel row. Blank lines and ';' lines may still stand between rows.
            if (grid_line_ != 0) grid_row(line);
            else directive(line);
        }
        if (grid_line_ == 0) throw SourceError(path_, 0, "no \"grid\" line");
        // grid_row already refuses a row too many, so a mismatch here means the grid ended early.
        if (rows_ != height_)
            throw SourceError(path_, grid_line_,
                              "the grid has " + std::to_string(rows_) + " rows, needs " + std::to_string(height_));
        // A member is not moved by a plain return, and the surface pointer has to be handed over,
        // hence the explicit move.
        return std::move(surface_);
    }

private:
    [[noreturn]] void fail(int line, const std::string& what) const { throw SourceError(path_, line, what); }

    void directive(const Line& line)
    {
        const auto words = directive_words(line.text);
        // A note with blanks before its ';' gets past is_skipped, but leaves no words here.
        if (words.empty()) return;
        if (words[0] == "image") {
            image_line(line.number, words);
            return;
        }
        if (words[0] != "palette" && words[0] != "colour" && words[0] != "grid")
            fail(line.number, "expected \"image\", \"palette\", \"colour\" or \"grid\"");
        // A width of 0 stands for "no image line yet", which works because image_line accepts only
        // sizes from 1 up. The order matters: the number of colour values and the surface format
        // both depend on that line.
        if (width_ == 0) fail(line.number, "\"" + std::string(words[0]) + "\" before the \"image\" line");
        if (words[0] == "palette") {
            palette_line(line.number, words);
        } else if (words[0] == "colour") {
            const std::size_t channels = alpha_ ? 4 : 3;
            // The directive and its key make two words, so an rgb image needs 5 and an rgba image
            // 6. Unlike in a shared palette file, alpha is neither optional nor ignored here.
            if (words.size() != 2 + channels)
                fail(line.number,
                     alpha_ ? "expected \"colour <key> <r> <g> <b> <a>\"" : "expected \"colour <key> <r> <g> <b>\"");
            add_colour(path_, line.number, words);
        } else {
            if (words.size() != 1) fail(line.number, "\"grid\" stands alone on its line");
            // Setting this switches read() over to rows. Size and format are settled by now, so
            // the surface can be made.
            grid_line_ = line.number;
            surface_ = make_surface(width_, height_, alpha_ ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
        }
    }

    void image_line(int line, const std::vector<std::string_view>& words)
    {
        if (width_ != 0) fail(line, "a second \"image\" line");
        int w = 0, h = 0;
        if (words.size() != 4 || !parse_int(words[1], 1, max_image_side, w) ||
            !parse_int(words[2], 1, max_image_side, h) || (words[3] != "rgb" && words[3] != "rgba"))
            fail(line, "expected \"image <width> <height> rgb|rgba\"");
        const bool alpha = words[3] == "rgba";
        // An expected width of 0 accepts any size; read_palette_image has made sure the height is
        // then 0 too.
        const bool size_ok = options_.width == 0 || (w == options_.width && h == options_.height);
        const bool format_ok = !options_.alpha || *options_.alpha == alpha;
        if (!size_ok || !format_ok) {
            // At least one expectation is set when a check fails, so the text is never empty: "32
            // x 32 rgba", or only the half that was asked for.
            std::string want;
            if (options_.width != 0) want = std::to_string(options_.width) + " x " + std::to_string(options_.height);
            if (options_.alpha) want += std::string(want.empty() ? "" : " ") + (*options_.alpha ? "rgba" : "rgb");
            fail(line, "this image must be " + want);
        }
        width_ = w;
        height_ = h;
        alpha_ = alpha;
    }

    // The colours of a shared file; the file may hold only colour lines (alpha optional, 255).
    void palette_line(int line, const std::vector<std::string_view>& words)
    {
        if (words.size() != 2) fail(line, "expected \"palette <file>\"");
        // Without a palette folder in the options, the name is taken relative to the image's own
        // folder, not the working directory.
        const std::filesystem::path folder = options_.palette_folder.empty()
                                                 ? std::filesystem::path(path_).parent_path()
                                                 : std::filesystem::path(options_.palette_folder);
        const std::string file = (folder / std::string(words[1])).string();
        std::error_code ec;
        // The error_code form returns false rather than throwing for a missing path, so the
        // message can point at the image's "palette" line.
        if (!std::filesystem::is_regular_file(file, ec)) fail(line, "no palette file " + file);
        for (const Line& entry : read_lines(file)) {
            if (is_skipped(entry.text)) continue;
            const auto colour = directive_words(entry.text);
            if (colour.empty()) continue;
            // Five or six words pass whatever the image's format, so rgb and rgba images can share
            // one palette. Errors from here on name the palette file and its line, not the image.
            if (colour[0] != "colour" || (colour.size() != 5 && colour.size() != 6))
                throw SourceError(file, entry.number,
                                  "a palette file holds only \"colour <key> <r> <g> <b> [<a>]\" lines");
            add_colour(file, entry.number, colour);
        }
    }

    // Colours from palette files and from the image itself land in one map, so a key may be given
    // once across them all. Callers have checked that words holds 5 or 6 entries; the indexing
    // below relies on it.
    void add_colour(const std::string& file, int line, const std::vector<std::string_view>& words)
    {
        const auto bad = [&](const std::string& what) { throw SourceError(file, line, what); };
        if (words[1].size() != 1) bad("a colour key is one printable character");
        const char key = words[1][0];
        if (key < '!' || key > '~') bad("a colour key is one printable character");
        const std::string where = file + ":" + std::to_string(line);
        if (const auto found = palette_.find(key); found != palette_.end())
            bad(std::string("colour '") + key + "' given twice, first at " + found->second.where);
        // Alpha starts at 255 and stays so when only three values follow. Word 2 goes to v[0] and
        // word 5, if present, to v[3].
        int v[4] = {0, 0, 0, 255};
        for (std::size_t i = 2; i < words.size(); ++i)
            if (!parse_int(words[i], 0, 255, v[i - 2])) bad("colour values are whole numbers from 0 to 255");
        // Magenta turns transparent wherever a texture asks for the colour key.
        if (!options_.allow_colour_key && v[0] == 255 && v[1] == 0 && v[2] == 255)
            bad("(255, 0, 255) is the colour key magenta; pick another colour");
        palette_[key] = PaletteColour{
            {static_cast<Uint8>(v[0]), static_cast<Uint8>(v[1]), static_cast<Uint8>(v[2]), static_cast<Uint8>(v[3])},
            where};
    }

    void grid_row(const Line& line)
    {
        const std::string& text = line.text;
        // This must come before any pixel is written, since put_pixel would otherwise write below
        // the last row of the surface.
        if (rows_ == height_) fail(line.number, "the grid has more than " + std::to_string(height_) + " rows");
        // The row is taken whole, with no note cut off, so a ';' after the pixels counts towards
        // the width and fails. Trailing blanks are already gone and cost nothing, as a blank can't
        // be a key.
        if (static_cast<int>(text.size()) != width_)
            fail(line.number,
                 "row is " + std::to_string(text.size()) + " pixels wide, needs " + std::to_string(width_));
        for (int x = 0; x < width_; ++x) {
            const std::string key =
                std::string("'") + text[static_cast<std::size_t>(x)] + "' at column " + std::to_string(x + 1);
            const auto found = palette_.find(text[static_cast<std::size_t>(x)]);
            if (found == palette_.end()) fail(line.number, key + " is no colour of the palette");
            // A translucent colour in a shared palette is harmless until a pixel of an rgb image
            // uses it.
            const SDL_Colour c = found->second.colour;
            // A shared palette may hold translucent colours an rgb image cannot show.
            if (!alpha_ && c.a != 255) fail(line.number, key + " is translucent, and an rgb image has no alpha");
            put_pixel(surface_.get(), x, rows_, c);
        }
        ++rows_;
    }

    std::string path_;
    ImageOptions options_;
    int width_ = 0; // 0 until the image line
    int height_ = 0;
    bool alpha_ = false;
    std::map<char, PaletteColour> palette_;
    SurfacePtr surface_;
    int grid_line_ = 0;
    int rows_ = 0;
};

// --- Glyph-block fonts ----------------------------------------------------------------------

constexpr int grid_cells = 16;

// Covers 0 to 31 and 127 to 159; 32 and 160 are the first bytes past each range and may be drawn.
bool is_control(int byte)
{
    return byte < 32 || (byte >= 127 && byte < 160);
}

// Tab and CR are drawn like glyphs; their cells advance the pen without showing.
bool may_hold_spacers_only(int byte)
{
    return byte == '\t' || byte == '\r';
}

// Runs once a block is complete, that is, at the next "char" line or at the end of the file. The
// reader stops surplus rows as they come, so a wrong count here means too few.
void check_block(const std::string& path, const GlyphBlock& glyph, const FontLayout& layout)
{
    if (static_cast<int>(glyph.rows.size()) != layout.ink_height)
        throw SourceError(path, glyph.line,
                          "glyph " + std::to_string(glyph.byte) + " has " + std::to_string(glyph.rows.size()) +
                              " rows, needs " + std::to_string(layout.ink_height));
    const auto holds = [&](char what) {
        return std::any_of(glyph.rows.begin(), glyph.rows.end(),
                           [&](const std::string& row) { return row.find(what) != std::string::npos; });
    };
    // For the space, both '#' and '+' are refused, so its rows can hold only '.'.
    if (glyph.byte == ' ' && (holds('#') || holds('+')))
        throw SourceError(path, glyph.line, "the space cell is never drawn; ink there would only move the common top");
    if (may_hold_spacers_only(glyph.byte) && holds('#'))
        throw SourceError(path, glyph.line,
                          "byte " + std::to_string(glyph.byte) + " must not draw; its cell holds '+' spacers only");
}

// Keeps the ink and its effect inside the cell, so neither can spill into a neighbour. An outline
// grows one pixel to every side and needs an inset of at least 1; a shadow falls only right and
// down, so its inset may be 0. Ink 8 wide at inset 1 needs a cell at least 10 wide, since 1 + 8 +
// 1 = 10.
void check_layout(const FontLayout& l)
{
    const int margin_before = l.look == GlyphLook::outline ? 1 : 0;
    if (l.cell_width <= 0 || l.cell_height <= 0 || l.ink_width <= 0 || l.ink_height <= 0 || l.inset_x < margin_before ||
        l.inset_y < margin_before || l.inset_x + l.ink_width + 1 > l.cell_width ||
        l.inset_y + l.ink_height + 1 > l.cell_height)
        throw std::invalid_argument("the font layout leaves its ink or the outline or shadow outside the cell");
}

// --- PNG in memory ----------------------------------------------------------------------------

constexpr std::size_t max_memory_file = 64u << 20; // far beyond any image here

// position may lie beyond the end of bytes after a seek; a later write then fills the gap with
// zeros.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

// Valid only for streams set up by encode_png, which stores the MemoryFile's address in data1.
MemoryFile& memory_of(SDL_RWops* rw)
{
    return *static_cast<MemoryFile*>(rw->hidden.unknown.data1);
}

Sint64 SDLCALL memory_size(SDL_RWops* rw)
{
    return static_cast<Sint64>(memory_of(rw).bytes.size());
}

// Allows positions from 0 to max_memory_file, even past the current end. base itself lies in that
// range, so neither limit in the check can overflow. From position 100, an offset of -100 is
// accepted and -101 refused, with SDL_SetError's -1 as the result.
Sint64 SDLCALL memory_seek(SDL_RWops* rw, Sint64 offset, int whence)
{
    MemoryFile& file = memory_of(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(file.position);
    else if (whence == RW_SEEK_END) base = static_cast<Sint64>(file.bytes.size());
    else if (whence != RW_SEEK_SET) return SDL_SetError("bad seek origin");
    if (offset < -base || offset > static_cast<Sint64>(max_memory_file) - base)
        return SDL_SetError("seek out of range");
    file.position = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(file.position);
}

size_t SDLCALL memory_read(SDL_RWops* rw, void* out, size_t size, size_t count)
{
    MemoryFile& file = memory_of(rw);
    if (size == 0 || file.position >= file.bytes.size()) return 0;
    // Only whole items are handed over: with 10 bytes left and size 4, a request for 5 items
    // yields 2, and the position moves by 8.
    const std::size_t whole = std::min(count, (file.bytes.size() - file.position) / size);
    std::memcpy(out, file.bytes.data() + file.position, whole * size);
    file.position += whole * size;
    return whole;
}

// Writes all items or none, and returns the number of items, not bytes. Writing over earlier
// bytes, as after a seek back, leaves the length as it was.
size_t SDLCALL memory_write(SDL_RWops* rw, const void* in, size_t size, size_t count)
{
    MemoryFile& file = memory_of(rw);
    if (size == 0 || count == 0) return 0;
    // Dividing first proves that size * count can't wrap and stays within the limit; only then is
    // the product formed, which also keeps the subtraction from going below zero.
    if (count > max_memory_file / size || file.position > max_memory_file - size * count) return 0;
    const std::size_t total = size * count;
    if (file.bytes.size() < file.position + total) file.bytes.resize(file.position + total);
    std::memcpy(file.bytes.data() + file.position, in, total);
    file.position += total;
    return count;
}

// Frees the stream object alone. The bytes belong to encode_png's local MemoryFile and must still
// be there after the close.
int SDLCALL memory_close(SDL_RWops* rw)
{
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

SurfacePtr read_palette_image(const std::string& path, const ImageOptions& options)
{
    // Width and height are given together or both left at 0 for any size. A breach is the caller's
    // mistake, not the file's, hence no SourceError.
    if (options.width < 0 || options.height < 0 || (options.width == 0) != (options.height == 0))
        throw std::invalid_argument("an expected image size needs a width and a height");
    return PaletteImageReader(path, options).read();
}

std::vector<GlyphBlock> read_glyph_font(const std::string& path, const FontLayout& layout)
{
    std::vector<GlyphBlock> glyphs;
    std::array<int, 256> defined_on{}; // line of each byte's block, 0 when not yet seen

    for (const Line& line : read_lines(path)) {
        const std::string& text = line.text;
        if (is_skipped(text)) continue;

        if (text.rfind("char", 0) == 0) {
            // Words after the byte value are ignored, so "char 65 A" reads as byte 65 and a note
            // there needs no ';'. A line like "charm" passes the prefix test above and is refused
            // by the next check.
            const auto words = split_words(text);
            if (words[0] != "char") throw SourceError(path, line.number, "expected \"char <byte>\"");
            // The previous block is complete only now, so it is checked before the new one joins
            // the list.
            if (!glyphs.empty()) check_block(path, glyphs.back(), layout);
            int byte = 0;
            if (words.size() < 2 || !parse_int(words[1], 0, 255, byte))
                throw SourceError(path, line.number, "\"char\" needs a byte value from 0 to 255");
            if (is_control(byte) && !may_hold_spacers_only(byte))
                throw SourceError(path, line.number,
                                  "byte " + std::to_string(byte) +
                                      " is a control code; cells 0-31 and 127-159 stay empty but for the tab and CR "
                                      "spacers");
            if (defined_on[byte] != 0)
                throw SourceError(path, line.number,
                                  "byte " + std::to_string(byte) + " is already drawn on line " +
                                      std::to_string(defined_on[byte]));
            defined_on[byte] = line.number;
            glyphs.push_back({byte, line.number, {}});
            continue;
        }

        if (text.find_first_not_of("#.+") != std::string::npos)
            throw SourceError(path, line.number, "expected a \"char <byte>\" line or a row of '#', '.' and '+'");
        if (glyphs.empty()) throw SourceError(path, line.number, "pixel row before the first \"char\" line");
        // The reference stays good because nothing is added to glyphs before the next "char" line.
        GlyphBlock& glyph = glyphs.back();
        if (static_cast<int>(text.size()) != layout.ink_width)
            throw SourceError(path, line.number,
                              "row is " + std::to_string(text.size()) + " pixels wide, a glyph row has " +
                                  std::to_string(layout.ink_width));
        if (static_cast<int>(glyph.rows.size()) == layout.ink_height)
            throw SourceError(path, line.number,
                              "glyph " + std::to_string(glyph.byte) + " has more than " +
                                  std::to_string(layout.ink_height) + " rows");
        glyph.rows.push_back(text);
    }
    // No "char" line follows the last block, so without this call it would go unchecked. A file
    // with no blocks gives an empty list, not an error.
    if (!glyphs.empty()) check_block(path, glyphs.back(), layout);
    return glyphs;
}

// Glyphs are checked again here because they need not come from read_glyph_font. Bytes without a
// glyph keep a fully transparent cell.
SurfacePtr paint_glyph_font(const std::vector<GlyphBlock>& glyphs, const FontLayout& layout)
{
    check_layout(layout);
    const int cw = layout.cell_width;
    const int ch = layout.cell_height;
    SurfacePtr surface = make_surface(grid_cells * cw, grid_cells * ch, SDL_PIXELFORMAT_RGBA32);
    // One cell's worth of characters, refilled for each glyph. Shadow and outline are worked out
    // from this copy and not from the surface, so ink in a neighbouring cell has no effect on
    // them.
    std::vector<char> cell(static_cast<std::size_t>(cw * ch));
    const auto at = [&](int x, int y) { return cell[static_cast<std::size_t>(y * cw + x)]; };
    for (const GlyphBlock& glyph : glyphs) {
        if (glyph.byte < 0 || glyph.byte > 255 || static_cast<int>(glyph.rows.size()) != layout.ink_height)
            throw std::invalid_argument("glyph " + std::to_string(glyph.byte) + " does not fit the layout");
        std::fill(cell.begin(), cell.end(), '.');
        for (int y = 0; y < layout.ink_height; ++y) {
            const std::string& row = glyph.rows[static_cast<std::size_t>(y)];
            if (static_cast<int>(row.size()) != layout.ink_width)
                throw std::invalid_argument("glyph " + std::to_string(glyph.byte) + " does not fit the layout");
            for (int x = 0; x < layout.ink_width; ++x)
                cell[static_cast<std::size_t>((y + layout.inset_y) * cw + x + layout.inset_x)] =
                    row[static_cast<std::size_t>(x)];
        }

        // The sheet runs row by row in byte order: byte 65 goes to column 65 % 16 = 1 and row 65 /
        // 16 = 4, so with cells 10 wide its left edge is at 10.
        const int left = (glyph.byte % grid_cells) * cw;
        const int top = (glyph.byte / grid_cells) * ch;
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) {
                if (at(x, y) == '#') {
                    put_pixel(surface.get(), left + x, top + y, ink_colour);
                    continue;
                }
                // Spacers come before the dark test, so a '+' beside ink keeps its own colour
                // instead of turning into outline or shadow.
                if (at(x, y) == '+') {
                    put_pixel(surface.get(), left + x, top + y, spacer_colour);
                    continue;
                }
                bool dark = false;
                if (layout.look == GlyphLook::drop_shadow) {
                    // A pixel is in shadow when the one up and to its left is ink: ink at (3, 3)
                    // darkens (4, 4), unless that is ink or a spacer itself.
                    dark = x > 0 && y > 0 && at(x - 1, y - 1) == '#';
                } else {
                    // Diagonal neighbours count too, so a lone ink pixel gets a full ring of
                    // eight. The bounds test is needed because this also runs for pixels on the
                    // cell's edge.
                    for (int dy = -1; dy <= 1 && !dark; ++dy)
                        for (int dx = -1; dx <= 1 && !dark; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            dark = nx >= 0 && nx < cw && ny >= 0 && ny < ch && at(nx, ny) == '#';
                        }
                }
                if (dark)
                    put_pixel(surface.get(), left + x, top + y,
                              layout.look == GlyphLook::drop_shadow ? shadow_colour : outline_colour);
            }
        }
    }
    return surface;
}

// Reader and painter must get the same layout, since the row counts and widths checked by one are
// what the other copies into the cell.
SurfacePtr paint_game_font(const std::string& source_path)
{
    return paint_glyph_font(read_glyph_font(source_path, game_font_layout), game_font_layout);
}

std::vector<std::uint8_t> encode_png(SDL_Surface* surface)
{
    if (surface == nullptr) throw std::invalid_argument("encode_png needs a surface");
    MemoryFile file;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) throw std::runtime_error(std::string("cannot encode an image as PNG: ") + SDL_GetError());
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = memory_size;
    rw->seek = memory_seek;
    rw->read = memory_read;
    rw->write = memory_write;
    rw->close = memory_close;
    // The callbacks find their buffer through this pointer, so file has to outlive the stream; it
    // does, as the save call below closes the stream.
    rw->hidden.unknown.data1 = &file;
    // The final 1 has SDL_image close the stream, which ends in memory_close, so rw must not be
    // used or freed after this.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0 || file.bytes.empty())
        throw std::runtime_error(std::string("cannot encode an image as PNG: ") + IMG_GetError());
    return std::move(file.bytes);
}

// Writes a temporary file beside the target and renames it over the target, so a failed write
// leaves the old file as it was. Being in the same folder keeps the rename within one file system.
void write_bytes_replacing(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const std::string temp = path + ".tmp";
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check because buffered bytes may reach the disk only now, and a full
        // disk would show up here. A failed open is caught by the same check.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            throw std::runtime_error("cannot write " + temp);
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is taken first, because the remove below overwrites ec.
        const std::string why = ec.message();
        std::filesystem::remove(temp, ec);
        throw std::runtime_error("cannot rename " + temp + " to " + path + ": " + why);
    }
}

} // namespace qir_tuln::content
