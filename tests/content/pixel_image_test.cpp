/*
 * Feeds small text sources, written into a temporary folder, to the palette image reader, the
 * glyph font reader and the font painter, then compares single pixels or the caught SourceError
 * with expected values. Faults are tried from tables, one broken rule to a row. The GameFont tests
 * instead work on the real font source: game_font() paints and scans it on first use, and they
 * read that shared result without changing it, so their order does not matter. Both fonts and a
 * plain surface also go through encode_png, which must survive reading back and replacing a file.
 */
#include "tools/pixels/pixel_image.h"

#include "engine/text/font.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qir_tuln::content {
namespace {

void write_text(const std::string& path, const std::string& text)
{
    qir_tuln::testing::write_file(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Finds the pixel by its byte offset, y * pitch + x * bytes: the pitch, not the width, steps from
// row to row, because rows may carry padding. In a 4-byte surface with a pitch of 12, pixel (2, 1)
// starts at byte 12 + 8 = 20. There is no bounds check, so x and y must lie inside the surface.
SDL_Colour pixel_at(SDL_Surface* s, int x, int y)
{
    const int bytes = s->format->BytesPerPixel;
    Uint32 value = 0;
    std::memcpy(&value, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bytes,
                static_cast<std::size_t>(bytes));
    SDL_Colour c{};
    // The surface's own format decides which bits are which channel, so callers compare plain
    // channel values. A format without alpha gives an alpha of 255.
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Alpha counts too: two fully transparent pixels with different colour values are not the same.
bool same(SDL_Colour a, SDL_Colour b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// --- Palette images ---------------------------------------------------------------------------

struct PaletteFault {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* image;
    const char* palette; // written as pal.txt beside the image when not null
    // Makes the test ask for exactly 2 x 1 with alpha; otherwise the source may choose its own
    // size and format.
    bool expect_2x1_rgba;
    const char* fault_file; // "image" or "pal"
    // Counted from 1; 0 stands for a fault of the file as a whole, which is reported without a
    // line number.
    int line;
    // Only the beginning of the message after its location, so a message that goes on with a path
    // can be cut short here, as in "first at ".
    const char* what;
};

const PaletteFault palette_faults[] = {
    {"colour_first", "colour a 1 2 3 4\n", nullptr, false, "image", 1, "\"colour\" before the \"image\" line"},
    {"bad_image_line", "image 2 1 rgbx\n", nullptr, false, "image", 1, "expected \"image <width> <height> rgb|rgba\""},
    {"too_large", "image 5000 1 rgba\n", nullptr, false, "image", 1, "expected \"image <width> <height> rgb|rgba\""},
    {"second_image", "image 2 1 rgba\nimage 2 1 rgba\n", nullptr, false, "image", 2, "a second \"image\" line"},
    {"fixed_size", "image 2 2 rgba\n", nullptr, true, "image", 1, "this image must be 2 x 1 rgba"},
    {"fixed_format", "image 2 1 rgb\n", nullptr, true, "image", 1, "this image must be 2 x 1 rgba"},
    {"unknown_word", "image 2 1 rgba\npixels\n", nullptr, false, "image", 2,
     "expected \"image\", \"palette\", \"colour\" or \"grid\""},
    {"channels", "image 2 1 rgba\ncolour a 1 2 3\n", nullptr, false, "image", 2,
     "expected \"colour <key> <r> <g> <b> <a>\""},
    {"long_key", "image 2 1 rgba\ncolour ab 1 2 3 4\n", nullptr, false, "image", 2,
     "a colour key is one printable character"},
    {"value_range", "image 2 1 rgba\ncolour a 1 256 3 4\n", nullptr, false, "image", 2,
     "colour values are whole numbers from 0 to 255"},
    {"magenta", "image 2 1 rgba\ncolour m 255 0 255 255 ; key\n", nullptr, true, "image", 2,
     "(255, 0, 255) is the colour key magenta; pick another colour"},
    {"magenta_in_palette", "image 2 1 rgba\npalette pal.txt\n", "; shared\ncolour m 255 0 255\n", true, "pal", 2,
     "(255, 0, 255) is the colour key magenta; pick another colour"},
    {"key_twice", "image 2 1 rgba\npalette pal.txt\ncolour a 1 2 3 4\n", "colour a 9 9 9\n", false, "image", 3,
     "colour 'a' given twice, first at "},
    {"no_palette_file", "image 2 1 rgba\npalette missing.txt\n", nullptr, false, "image", 2, "no palette file "},
    {"palette_not_colours", "image 2 1 rgba\npalette pal.txt\n", "grid\n", false, "pal", 1,
     "a palette file holds only \"colour <key> <r> <g> <b> [<a>]\" lines"},
    {"grid_word_alone", "image 2 1 rgba\ngrid 2\n", nullptr, false, "image", 2, "\"grid\" stands alone on its line"},
    {"no_grid", "image 2 1 rgba\ncolour a 1 2 3 4\n", nullptr, false, "image", 0, "no \"grid\" line"},
    {"unknown_key", "image 2 1 rgba\ncolour a 1 2 3 4\ngrid\nab\n", nullptr, false, "image", 4,
     "'b' at column 2 is no colour of the palette"},
    {"row_width", "image 2 1 rgba\ncolour a 1 2 3 4\ngrid\naaa\n", nullptr, false, "image", 4,
     "row is 3 pixels wide, needs 2"},
    {"too_many_rows", "image 2 1 rgba\ncolour a 1 2 3 4\ngrid\naa\naa\n", nullptr, false, "image", 5,
     "the grid has more than 1 rows"},
    {"too_few_rows", "image 2 2 rgba\ncolour a 1 2 3 4\ngrid\naa\n", nullptr, false, "image", 3,
     "the grid has 1 rows, needs 2"},
    {"translucent_in_rgb", "image 2 1 rgb\npalette pal.txt\ngrid\nah\n", "colour a 1 2 3\ncolour h 5 5 5 128\n", false,
     "image", 4, "'h' at column 2 is translucent, and an rgb image has no alpha"},
};

class PaletteFaults : public ::testing::TestWithParam<PaletteFault> {};

TEST_P(PaletteFaults, NameTheFileTheLineAndTheFault)
{
    const PaletteFault& c = GetParam();
    qir_tuln::testing::TempFolder folder("qm_pixels_");
    ASSERT_TRUE(folder.made());
    const std::string image = (folder.path() / "image.txt").string();
    const std::string palette = (folder.path() / "pal.txt").string();
    write_text(image, c.image);
    // Rows without a palette text leave pal.txt absent.
    if (c.palette != nullptr) write_text(palette, c.palette);
    ImageOptions options;
    if (c.expect_2x1_rgba) {
        options.width = 2;
        options.height = 1;
        options.alpha = true;
    }
    try {
        read_palette_image(image, options);
        // Reached only when the reader accepts the source. Any exception other than SourceError is
        // not caught below and fails the test as well.
        FAIL() << "no fault reported";
    } catch (const SourceError& e) {
        // A fault inside the palette must name the palette file, even though the read began with
        // the image.
        EXPECT_EQ(e.file(), std::string(c.fault_file) == "pal" ? palette : image);
        EXPECT_EQ(e.line(), c.line);
        const std::string where = c.line > 0 ? e.file() + ":" + std::to_string(c.line) + ": " : e.file() + ": ";
        // Searching backward from position 0 can match only at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(std::string(e.what()).rfind(where + c.what, 0), 0u) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PaletteFaults, ::testing::ValuesIn(palette_faults),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PaletteImage, TakesPaletteColoursAndTheColourKeyWhereAllowed)
{
    qir_tuln::testing::TempFolder folder("qm_pixels_");
    ASSERT_TRUE(folder.made());
    std::filesystem::create_directories(folder.path() / "shared");
    // The palette lies only in the subfolder, not beside the image; the second half of the test
    // depends on that.
    write_text((folder.path() / "shared" / "pal.txt").string(), "colour . 0 0 0 0\ncolour m 255 0 255 255\n");
    const std::string image = (folder.path() / "hero.txt").string();
    // Packs in what the reader has to pass over: a comment line, a comment after a word and an
    // empty line between the two grid rows. The empty line must not count as a row, since it would
    // be 0 pixels wide where 3 are needed.
    write_text(image, "; a note\nimage 3 2 rgba\npalette pal.txt ; shared\ncolour r 200 60 40 128\ngrid\n.mr\n\nrr.\n");

    ImageOptions options;
    // Without this the 'm' of the palette is a fault, as the "magenta_in_palette" row above shows.
    options.allow_colour_key = true;
    options.palette_folder = (folder.path() / "shared").string();
    const SurfacePtr s = read_palette_image(image, options);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 3);
    EXPECT_EQ(s->h, 2);
    EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    EXPECT_TRUE(same(pixel_at(s.get(), 0, 0), SDL_Colour{0, 0, 0, 0}));
    EXPECT_TRUE(same(pixel_at(s.get(), 1, 0), spacer_colour));
    EXPECT_TRUE(same(pixel_at(s.get(), 2, 0), SDL_Colour{200, 60, 40, 128}));
    // The first 'r' of "rr.", which shows that the empty line did not shift the second row.
    EXPECT_TRUE(same(pixel_at(s.get(), 0, 1), SDL_Colour{200, 60, 40, 128}));

    // Without a palette folder the palette is looked for beside the image.
    try {
        read_palette_image(image, ImageOptions{});
        ADD_FAILURE() << "no fault reported";
    } catch (const SourceError& e) {
        // Searched for anywhere in the message, because the file and line come first.
        EXPECT_NE(std::string(e.what()).find("no palette file " + (folder.path() / "pal.txt").string()),
                  std::string::npos)
            << e.what();
    }
}

// --- Glyph fonts ------------------------------------------------------------------------------

std::string block(int byte, const std::vector<std::string>& rows)
{
    std::string out = "char " + std::to_string(byte) + " label\n";
    for (const std::string& row : rows) out += row + "\n";
    return out;
}

TEST(GlyphFont, DropShadowAndSpacersArePaintedExactly)
{
    qir_tuln::testing::TempFolder folder("qm_pixels_");
    ASSERT_TRUE(folder.made());
    const std::string path = (folder.path() / "font.txt").string();
    // A glyph is 14 rows of 6 pixels inside a cell of 8 x 16. Glyph row r is painted on cell row r
    // + 1, and each shadow falls one pixel right and one down, so even the last row's shadow ends
    // on cell row 15.
    std::vector<std::string> rows(14, "......");
    rows[0] = "#.....";
    rows[13] = ".....#";
    std::vector<std::string> tab(14, "......");
    tab[7] = "+.....";
    write_text(path, block(9, tab) + block(66, rows));

    const SurfacePtr s = paint_game_font(path);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->w, 128);
    ASSERT_EQ(s->h, 256);
    // Cells lie 16 to a row in byte order. Byte 66 is column 2 of row 4, so its cell starts at
    // (16, 64).
    const int bx = (66 % 16) * 8, by = (66 / 16) * 16;
    int painted = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) painted += pixel_at(s.get(), bx + x, by + y).a != 0;
    // Two inked pixels and their two shadows; they sit in opposite corners, so none covers
    // another.
    EXPECT_EQ(painted, 4);
    EXPECT_TRUE(same(pixel_at(s.get(), bx + 0, by + 1), ink_colour)); // row 0 of the cell stays empty
    EXPECT_TRUE(same(pixel_at(s.get(), bx + 1, by + 2), shadow_colour));
    EXPECT_TRUE(same(pixel_at(s.get(), bx + 5, by + 14), ink_colour));
    EXPECT_TRUE(same(pixel_at(s.get(), bx + 6, by + 15), shadow_colour)); // still inside the cell
    // Glyph row 7 of the tab lands on cell row 8. Byte 9 is in the first row of cells, so the
    // pixel is (72, 8), and a shadow would have fallen on (73, 9).
    EXPECT_TRUE(same(pixel_at(s.get(), (9 % 16) * 8, 8), spacer_colour));
    EXPECT_EQ(pixel_at(s.get(), (9 % 16) * 8 + 1, 9).a, 0); // a spacer casts no shadow
}

struct FontFault {
    const char* name;
    // A string of its own, because the sources are put together by block() when the test runs.
    std::string text;
    int line;
    const char* what;
};

TEST(GlyphFont, FaultsNameTheLine)
{
    const std::vector<std::string> empty(14, "......");
    std::vector<std::string> inked = empty;
    inked[3] = "..#...";
    const FontFault faults[] = {
        {"tab draws", block(9, inked), 1, "byte 9 must not draw; its cell holds '+' spacers only"},
        {"space inked", block(32, inked), 1, "the space cell is never drawn"},
        {"control code", block(65, empty) + block(127, empty), 16, "byte 127 is a control code"},
        {"twice", block(65, empty) + block(65, empty), 16, "byte 65 is already drawn on line 1"},
        {"short block", block(65, {"......"}) + block(66, empty), 1, "glyph 65 has 1 rows, needs 14"},
        {"long block", block(65, std::vector<std::string>(15, "......")), 16, "glyph 65 has more than 14 rows"},
        {"row width", block(65, {"......."}), 2, "row is 7 pixels wide, a glyph row has 6"},
        {"bad pixel", block(65, {"..x..."}), 2, "expected a \"char <byte>\" line or a row of '#', '.' and '+'"},
        {"byte range", block(256, empty), 1, "\"char\" needs a byte value from 0 to 255"},
    };
    qir_tuln::testing::TempFolder folder("qm_pixels_");
    ASSERT_TRUE(folder.made());
    const std::string path = (folder.path() / "font.txt").string();
    // The checks in this loop do not end the test, so one wrong case still lets the others run;
    // the name in each message tells them apart.
    for (const FontFault& f : faults) {
        write_text(path, f.text);
        try {
            read_glyph_font(path, game_font_layout);
            ADD_FAILURE() << f.name << ": no fault reported";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.line(), f.line) << f.name;
            EXPECT_NE(std::string(e.what()).find(f.what), std::string::npos) << f.name << ": " << e.what();
        }
    }
}

// --- The game font, as the engine's own scan sees it --------------------------------------------

struct ScannedFont {
    SurfacePtr image;
    Font font;
    // Stays false if there is no image or the scan refuses it. Each test asserts it before
    // touching the image or the glyphs.
    bool scanned = false;
};

// Painted from its source once for all the tests that read it.
const ScannedFont& game_font()
{
    // A static local is initialised on the first call only. If painting throws, the initialisation
    // does not count as done and the next caller tries again.
    static const ScannedFont scanned = [] {
        ScannedFont f;
        f.image = paint_game_font(std::string(QM_CONTENT_DIR) + "/font/font.txt");
        // The image is tested first, so the scan is never handed a null surface.
        f.scanned = f.image && f.font.scan_image(f.image.get());
        return f;
    }();
    return scanned;
}

// Byte k has its cell at column k % 16 and row k / 16: 'A', 65, starts at (8, 64). The match is
// exact, alpha included, and one pixel is enough. k must be from 0 to 255.
bool cell_has(SDL_Surface* image, int k, SDL_Colour colour)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            if (same(pixel_at(image, (k % 16) * 8 + x, (k / 16) * 16 + y), colour)) return true;
    return false;
}

// Looks at alpha alone, so colour values left in a fully transparent pixel do not matter.
bool cell_empty(SDL_Surface* image, int k)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            if (pixel_at(image, (k % 16) * 8 + x, (k / 16) * 16 + y).a != 0) return false;
    return true;
}

TEST(GameFont, MetricsAndKnownWidths)
{
    const ScannedFont& g = game_font();
    ASSERT_TRUE(g.scanned);
    const Font& font = g.font;
    EXPECT_EQ(g.image->w, 128);
    EXPECT_EQ(g.image->h, 256);
    EXPECT_EQ(font.space_width, 4);
    EXPECT_EQ(font.baseline, 13);    // the shadow under the foot of 'A'
    EXPECT_EQ(font.line_height, 12); // baseline less the common top, row 1
    EXPECT_EQ(font.glyphs['A'].height, 15.0f);

    const struct {
        int byte;
        float width;
    } widths[] = {
        {'i', 6},  {'m', 6},  {'W', 6}, {164, 7}, {228, 7}, // ink plus the shadow column
        {'\r', 1}, {'\t', 1}, {160, 4},                     // spacers
    };
    // Indexed by an int, so bytes above 127 such as 228 cannot turn negative as they could in a
    // signed char.
    for (const auto& w : widths) EXPECT_EQ(font.glyphs[w.byte].width, w.width) << "byte " << w.byte;
    // The carriage return adds its spacer's width of 1 and the line feed adds nothing.
    EXPECT_EQ(font.measure_width("ab\r\n"), font.measure_width("ab") + 1);
    // The literal is split because a hex escape takes every hex digit that follows: "\xa0b" would
    // be read as one escape. Byte 160 has to measure the same 4 pixels as a space.
    EXPECT_EQ(font.measure_width("a\xa0"
                                 "b"),
              font.measure_width("a b"));
}

TEST(GameFont, EveryCellFollowsTheRules)
{
    const ScannedFont& g = game_font();
    ASSERT_TRUE(g.scanned);
    SDL_Surface* image = g.image.get();
    for (int k = 0; k < 256; ++k) {
        // Leaves out the space, the control codes and 127 to 160. Of those, only the three spacer
        // cells below may hold any pixel.
        const bool printable = (k >= 33 && k <= 126) || k >= 161;
        const bool spacer_cell = k == '\t' || k == '\r' || k == 160;
        if (printable) {
            EXPECT_TRUE(cell_has(image, k, ink_colour)) << "byte " << k << " is not drawn";
            // Six columns of glyph and one for the shadow, which leaves the last column of the
            // cell free.
            EXPECT_LE(g.font.glyphs[k].width, 7.0f) << "byte " << k;
        } else if (!spacer_cell) {
            EXPECT_TRUE(cell_empty(image, k)) << "byte " << k << " should stay empty";
        }
        // Checks both ways: a spacer cell must hold the spacer colour, and no other cell may.
        EXPECT_EQ(cell_has(image, k, spacer_colour), spacer_cell) << "byte " << k;
    }
    EXPECT_TRUE(cell_has(image, '?', ink_colour)); // the stand-in for every unmappable character
    int top_row_ink = 0;                           // row 0 of every cell stays empty, so the common top is row 1
    // Steps through the first pixel row of each of the 16 cell rows, 16 * 128 = 2048 pixels in
    // all.
    for (int y = 0; y < 256; y += 16)
        for (int x = 0; x < 128; x++) top_row_ink += pixel_at(image, x, y).a != 0;
    EXPECT_EQ(top_row_ink, 0);
}

TEST(GameFont, EncodesAsAPngSdlImageReadsBack)
{
    const ScannedFont& g = game_font();
    ASSERT_TRUE(g.scanned);
    // The memory reader below does not copy these bytes, so the vector must live until the image
    // is loaded.
    const std::vector<std::uint8_t> png = encode_png(g.image.get());
    SDL_Surface* back = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    ASSERT_NE(back, nullptr) << IMG_GetError();
    // The alpha channel must come through the PNG, since empty and painted pixels are told apart
    // by it.
    EXPECT_TRUE(back->format->Amask != 0);
    Font again;
    ASSERT_TRUE(again.scan_image(back));
    SDL_FreeSurface(back);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(again.glyphs[k].width, g.font.glyphs[k].width) << "byte " << k;
}

// The viewer shows this file twenty lines at a time in a box as wide as its widest line.
TEST(GameFont, TheAttributionsFitTheViewerOnTheScreen)
{
    const ScannedFont& g = game_font();
    ASSERT_TRUE(g.scanned);
    // Binary mode keeps every byte as stored, so a carriage return reaches the check below and is
    // reported.
    std::ifstream in(std::string(QM_CONTENT_DIR) + "/loose/oss_attributions.txt", std::ios::binary);
    ASSERT_TRUE(in.is_open());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Starts at 1 because the text after the last line feed counts as a line too.
    int lines = 1;
    for (const char c : text) {
        // Without the cast a byte such as 228 could be negative and fail the range check.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') ++lines;
        else EXPECT_TRUE(byte == ' ' || (byte >= 33 && byte <= 126) || byte >= 161) << "byte " << int{byte};
    }
    EXPECT_GT(lines, 20) << "too short to scroll";
    // Leaves at most 624 pixels for the text itself.
    EXPECT_LE(g.font.measure_width(text) + 16, 640) << "the box is wider than the screen";
}

TEST(PngFile, ReplacesTheOldFileWhole)
{
    qir_tuln::testing::TempFolder folder("qm_pixels_");
    ASSERT_TRUE(folder.made());
    const std::string path = (folder.path() / "out.png").string();
    // Gives the write something to replace, so leftovers of an old file would show in the
    // comparison.
    write_text(path, "old");
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 0, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(s);
    write_bytes_replacing(path, encode_png(s.get()));
    // Encoding again in the comparison also relies on encode_png giving the same bytes for the
    // same surface.
    EXPECT_EQ(qir_tuln::testing::read_file(path), encode_png(s.get()));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_THROW(write_bytes_replacing((folder.path() / "no" / "such" / "x.png").string(), encode_png(s.get())),
                 std::runtime_error);
    // The failed write to a missing folder must leave the earlier file as it was.
    EXPECT_EQ(qir_tuln::testing::read_file(path), encode_png(s.get()));
}

} // namespace
} // namespace qir_tuln::content
