// Turns the readable image sources in data/ into PNG byte arrays compiled into the engine, so the
// program can always draw its debug font, white texture and fallback image, whatever the game
// folder holds. Usage: make_builtin_images <data_dir> <output.cpp>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// A fault in a source file, reported as file:line: what.
struct BadSource {
    std::string file;
    int line;
    std::string what;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Line {
    int number;
    std::string text;
};

// Lines without their CR and trailing blanks, so files edited anywhere read the same.
std::vector<Line> read_lines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BadSource{path, 0, "cannot open the file"};
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        lines.push_back({number, text});
    }
    if (in.bad()) throw BadSource{path, number, "read error"};
    return lines;
}

bool is_skipped(const std::string& text)
{
    return text.empty() || text[0] == ';';
}

std::vector<std::string_view> split_words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A whole word as a decimal number in [low, high].
bool parse_int(std::string_view word, int low, int high, int& value)
{
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

SurfacePtr make_surface(int width, int height, Uint32 format)
{
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, format));
    if (!surface) {
        std::cerr << "make_builtin_images: cannot create a surface: " << SDL_GetError() << '\n';
        std::exit(1);
    }
    return surface;
}

// Writes one pixel as the surface's own format has it (3 or 4 bytes).
void put_pixel(SDL_Surface* surface, int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    const Uint32 value = SDL_MapRGBA(surface->format, r, g, b, a);
    const int bytes = surface->format->BytesPerPixel;
    Uint8* at = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    if (bytes == 4) {
        std::memcpy(at, &value, 4);
    } else {
        // RGB24 keeps its bytes in R, G, B order on any machine.
        at[0] = r;
        at[1] = g;
        at[2] = b;
    }
}

// --- The debug font -------------------------------------------------------------------------

constexpr int cell_w = 6;
constexpr int cell_h = 12;
constexpr int ink_w = cell_w - 2; // one pixel each side is left for the outline
constexpr int ink_h = cell_h - 2;
constexpr int grid_cells = 16;

struct Glyph {
    int byte = -1;
    int line = 0;
    std::vector<std::string> rows;
};

bool is_control(int byte)
{
    return byte < 32 || (byte >= 127 && byte < 160);
}

std::vector<Glyph> read_font(const std::string& path)
{
    std::vector<Glyph> glyphs;
    std::array<int, 256> defined_on{}; // line of each byte's block, 0 when not yet seen
    auto check_complete = [&](const Glyph& glyph) {
        if (static_cast<int>(glyph.rows.size()) != ink_h)
            throw BadSource{path, glyph.line,
                "glyph " + std::to_string(glyph.byte) + " has " + std::to_string(glyph.rows.size()) +
                    " rows, needs " + std::to_string(ink_h)};
    };

    for (const Line& line : read_lines(path)) {
        const std::string& text = line.text;
        if (is_skipped(text)) continue;

        if (text.rfind("char", 0) == 0) {
            const auto words = split_words(text);
            if (words[0] != "char") throw BadSource{path, line.number, "expected \"char <byte>\""};
            if (!glyphs.empty()) check_complete(glyphs.back());
            int byte = 0;
            if (words.size() < 2 || !parse_int(words[1], 0, 255, byte))
                throw BadSource{path, line.number, "\"char\" needs a byte value from 0 to 255"};
            if (is_control(byte))
                throw BadSource{path, line.number,
                    "byte " + std::to_string(byte) + " is a control code; cells 0-31 and 127-159 stay empty"};
            if (defined_on[byte] != 0)
                throw BadSource{path, line.number,
                    "byte " + std::to_string(byte) + " is already drawn on line " + std::to_string(defined_on[byte])};
            defined_on[byte] = line.number;
            glyphs.push_back({byte, line.number, {}});
            continue;
        }

        if (text.find_first_not_of("#.") != std::string::npos)
            throw BadSource{path, line.number, "expected a \"char <byte>\" line or a row of '#' and '.'"};
        if (glyphs.empty()) throw BadSource{path, line.number, "pixel row before the first \"char\" line"};
        Glyph& glyph = glyphs.back();
        if (static_cast<int>(text.size()) != ink_w)
            throw BadSource{path, line.number,
                "row is " + std::to_string(text.size()) + " pixels wide, a glyph row has " + std::to_string(ink_w)};
        if (static_cast<int>(glyph.rows.size()) == ink_h)
            throw BadSource{path, line.number,
                "glyph " + std::to_string(glyph.byte) + " has more than " + std::to_string(ink_h) + " rows"};
        glyph.rows.push_back(text);
    }
    if (!glyphs.empty()) check_complete(glyphs.back());
    return glyphs;
}

// White ink, and black on every pixel that touches ink (diagonals too) so the text reads on any
// background. The ink area is inset by one pixel, so the outline never leaves the cell.
SurfacePtr paint_font(const std::vector<Glyph>& glyphs)
{
    SurfacePtr surface = make_surface(grid_cells * cell_w, grid_cells * cell_h, SDL_PIXELFORMAT_RGBA32);
    for (const Glyph& glyph : glyphs) {
        bool ink[cell_h][cell_w] = {};
        for (int y = 0; y < ink_h; ++y)
            for (int x = 0; x < ink_w; ++x) ink[y + 1][x + 1] = glyph.rows[y][x] == '#';

        const int left = (glyph.byte % grid_cells) * cell_w;
        const int top = (glyph.byte / grid_cells) * cell_h;
        for (int y = 0; y < cell_h; ++y) {
            for (int x = 0; x < cell_w; ++x) {
                if (ink[y][x]) {
                    put_pixel(surface.get(), left + x, top + y, 255, 255, 255, 255);
                    continue;
                }
                bool touches = false;
                for (int dy = -1; dy <= 1 && !touches; ++dy)
                    for (int dx = -1; dx <= 1 && !touches; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        touches = nx >= 0 && nx < cell_w && ny >= 0 && ny < cell_h && ink[ny][nx];
                    }
                if (touches) put_pixel(surface.get(), left + x, top + y, 0, 0, 0, 255);
            }
        }
    }
    return surface;
}

// --- Palette images ---------------------------------------------------------------------------

struct Colour {
    Uint8 r, g, b, a;
};

// Reads "image W H rgb|rgba", "colour K r g b [a]" lines and a "grid" of keys; the size and
// format must be the ones the program expects of that image.
SurfacePtr read_palette_image(const std::string& path, int want_w, int want_h, bool want_alpha)
{
    const std::string want_format = want_alpha ? "rgba" : "rgb";
    const std::string want = std::to_string(want_w) + " x " + std::to_string(want_h) + " " + want_format;
    std::map<char, Colour> palette;
    SurfacePtr surface;
    bool seen_image = false;
    int grid_line = 0;
    int rows = 0;

    for (const Line& line : read_lines(path)) {
        const std::string& text = line.text;
        if (is_skipped(text)) continue;

        if (grid_line != 0) {
            if (rows == want_h)
                throw BadSource{path, line.number, "the grid has more than " + std::to_string(want_h) + " rows"};
            if (static_cast<int>(text.size()) != want_w)
                throw BadSource{path, line.number,
                    "row is " + std::to_string(text.size()) + " pixels wide, needs " + std::to_string(want_w)};
            for (int x = 0; x < want_w; ++x) {
                const auto found = palette.find(text[x]);
                if (found == palette.end())
                    throw BadSource{path, line.number,
                        std::string("'") + text[x] + "' at column " + std::to_string(x + 1) + " is no colour of the palette"};
                const Colour& c = found->second;
                put_pixel(surface.get(), x, rows, c.r, c.g, c.b, c.a);
            }
            ++rows;
            continue;
        }

        const auto words = split_words(std::string_view(text).substr(0, text.find(';')));
        if (words.empty()) continue;
        if (words[0] == "image") {
            if (seen_image) throw BadSource{path, line.number, "a second \"image\" line"};
            int w = 0, h = 0;
            if (words.size() != 4 || !parse_int(words[1], 1, 4096, w) || !parse_int(words[2], 1, 4096, h) ||
                (words[3] != "rgb" && words[3] != "rgba"))
                throw BadSource{path, line.number, "expected \"image <width> <height> rgb|rgba\""};
            if (w != want_w || h != want_h || words[3] != want_format)
                throw BadSource{path, line.number, "this image must be " + want};
            seen_image = true;
        } else if (words[0] == "colour") {
            if (!seen_image) throw BadSource{path, line.number, "\"colour\" before the \"image\" line"};
            const std::size_t channels = want_alpha ? 4 : 3;
            if (words.size() != 2 + channels || words[1].size() != 1)
                throw BadSource{path, line.number,
                    want_alpha ? "expected \"colour <key> <r> <g> <b> <a>\"" : "expected \"colour <key> <r> <g> <b>\""};
            const char key = words[1][0];
            if (key < '!' || key > '~') throw BadSource{path, line.number, "a colour key is one printable character"};
            if (palette.count(key)) throw BadSource{path, line.number, std::string("colour '") + key + "' given twice"};
            int v[4] = {0, 0, 0, 255};
            for (std::size_t i = 0; i < channels; ++i)
                if (!parse_int(words[2 + i], 0, 255, v[i]))
                    throw BadSource{path, line.number, "colour values are whole numbers from 0 to 255"};
            // Magenta would turn transparent wherever a texture asks for the colour key.
            if (v[0] == 255 && v[1] == 0 && v[2] == 255)
                throw BadSource{path, line.number, "(255, 0, 255) is the colour key magenta; pick another colour"};
            palette[key] = Colour{static_cast<Uint8>(v[0]), static_cast<Uint8>(v[1]), static_cast<Uint8>(v[2]),
                static_cast<Uint8>(v[3])};
        } else if (words[0] == "grid") {
            if (!seen_image) throw BadSource{path, line.number, "\"grid\" before the \"image\" line"};
            if (words.size() != 1) throw BadSource{path, line.number, "\"grid\" stands alone on its line"};
            grid_line = line.number;
            surface = make_surface(want_w, want_h, want_alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
        } else {
            throw BadSource{path, line.number, "expected \"image\", \"colour\" or \"grid\""};
        }
    }
    if (grid_line == 0) throw BadSource{path, 0, "no \"grid\" line"};
    if (rows != want_h)
        throw BadSource{path, grid_line,
            "the grid has " + std::to_string(rows) + " rows, needs " + std::to_string(want_h)};
    return surface;
}

// --- PNG in memory ----------------------------------------------------------------------------

constexpr std::size_t max_memory_file = 64u << 20; // far beyond any image here

struct MemoryFile {
    std::vector<unsigned char> bytes;
    std::size_t position = 0;
};

MemoryFile& memory_of(SDL_RWops* rw)
{
    return *static_cast<MemoryFile*>(rw->hidden.unknown.data1);
}

Sint64 SDLCALL memory_size(SDL_RWops* rw)
{
    return static_cast<Sint64>(memory_of(rw).bytes.size());
}

Sint64 SDLCALL memory_seek(SDL_RWops* rw, Sint64 offset, int whence)
{
    MemoryFile& file = memory_of(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(file.position);
    else if (whence == RW_SEEK_END) base = static_cast<Sint64>(file.bytes.size());
    else if (whence != RW_SEEK_SET) return SDL_SetError("bad seek origin");
    if (offset < -base || offset > static_cast<Sint64>(max_memory_file)) return SDL_SetError("seek out of range");
    file.position = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(file.position);
}

size_t SDLCALL memory_read(SDL_RWops* rw, void* out, size_t size, size_t count)
{
    MemoryFile& file = memory_of(rw);
    if (size == 0 || file.position >= file.bytes.size()) return 0;
    const std::size_t whole = std::min(count, (file.bytes.size() - file.position) / size);
    std::memcpy(out, file.bytes.data() + file.position, whole * size);
    file.position += whole * size;
    return whole;
}

size_t SDLCALL memory_write(SDL_RWops* rw, const void* in, size_t size, size_t count)
{
    MemoryFile& file = memory_of(rw);
    if (size == 0 || count == 0) return 0;
    if (count > max_memory_file / size || file.position > max_memory_file - size * count) return 0;
    const std::size_t total = size * count;
    if (file.bytes.size() < file.position + total) file.bytes.resize(file.position + total);
    std::memcpy(file.bytes.data() + file.position, in, total);
    file.position += total;
    return count;
}

int SDLCALL memory_close(SDL_RWops* rw)
{
    SDL_FreeRW(rw);
    return 0;
}

std::vector<unsigned char> encode_png(SDL_Surface* surface, const std::string& what)
{
    MemoryFile file;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        std::cerr << "make_builtin_images: " << SDL_GetError() << '\n';
        std::exit(1);
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = memory_size;
    rw->seek = memory_seek;
    rw->read = memory_read;
    rw->write = memory_write;
    rw->close = memory_close;
    rw->hidden.unknown.data1 = &file;
    if (IMG_SavePNG_RW(surface, rw, 1) != 0 || file.bytes.empty()) {
        std::cerr << "make_builtin_images: cannot encode " << what << " as PNG: " << IMG_GetError() << '\n';
        std::exit(1);
    }
    return std::move(file.bytes);
}

void write_array(std::ostream& out, const char* name, const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    out << "const unsigned char " << name << "[] = {\n";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out << "0x" << digits[bytes[i] >> 4] << digits[bytes[i] & 15] << ',';
        if (i % 16 == 15 || i + 1 == bytes.size()) out << '\n';
    }
    out << "};\nconst unsigned int " << name << "_size = " << bytes.size() << "u;\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_builtin_images <data_dir> <output.cpp>\n";
        return 2;
    }
    const std::filesystem::path data_dir = argv[1];
    const std::string output = argv[2];
    const std::string temp = output + ".tmp";

    std::vector<unsigned char> font_png, white_png, fallback_png, icon_png;
    try {
        const SurfacePtr font = paint_font(read_font((data_dir / "debug_font.txt").string()));
        const SurfacePtr white = read_palette_image((data_dir / "white.txt").string(), 2, 2, true);
        const SurfacePtr fallback = read_palette_image((data_dir / "fallback.txt").string(), 32, 32, false);
        const SurfacePtr icon = read_palette_image((data_dir / "icon.txt").string(), 32, 32, true);
        font_png = encode_png(font.get(), "the debug font");
        white_png = encode_png(white.get(), "the white texture");
        fallback_png = encode_png(fallback.get(), "the fallback image");
        icon_png = encode_png(icon.get(), "the window icon");
    } catch (const BadSource& bad) {
        std::cerr << "make_builtin_images: " << bad.file;
        if (bad.line > 0) std::cerr << ':' << bad.line;
        std::cerr << ": " << bad.what << '\n';
        return 1;
    }

    // Written aside and renamed, so a failed run never leaves a half-written source behind.
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << "// Generated by tools/make_builtin_images.cpp from data/debug_font.txt, data/white.txt\n"
               "// data/fallback.txt and data/icon.txt; do not edit.\n"
               "#include \"engine/builtin_images.h\"\n\n"
               "namespace qir_tuln {\n\n";
        write_array(out, "builtin_debug_font_png", font_png);
        write_array(out, "builtin_white_png", white_png);
        write_array(out, "builtin_fallback_png", fallback_png);
        write_array(out, "builtin_icon_png", icon_png);
        out << "} // namespace qir_tuln\n";
        out.close();
        if (!out) {
            std::cerr << "make_builtin_images: cannot write " << temp << '\n';
            std::filesystem::remove(temp, ec);
            return 1;
        }
    }
    std::filesystem::rename(temp, output, ec);
    if (ec) {
        std::cerr << "make_builtin_images: cannot rename " << temp << " to " << output << ": " << ec.message() << '\n';
        std::filesystem::remove(temp, ec);
        return 1;
    }
    return 0;
}
