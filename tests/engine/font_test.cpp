#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/debug/debug_draw.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/text/font.h"
#include "engine/texture.h"
#include "tests/harness/harness.h"
#include "tests/harness/pictures.h"
#include "tests/support/scoped_value.h"

using qir_tuln::testing::read_red;
using qir_tuln::testing::write_png;

using namespace qir_tuln;

namespace {

constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t spacer = 0xFF00FFFFu; // opaque magenta: ink to the scan, invisible on screen
constexpr std::uint32_t ground = 0xFF00FF00u; // magenta, fully transparent

// The grid fixture: 128 x 256, cells of 8 x 16. Pixel (x, y) of cell k.
std::uint32_t grid_cell_pixel(int k, int x, int y)
{
    const bool rows_4_to_11 = y >= 4 && y <= 11;
    switch (k) {
    case 'H': return (((x == 1 || x == 3) && rows_4_to_11) || (x == 2 && y == 7)) ? white : ground;
    case 'I': return (x == 2 && rows_4_to_11) ? white : ground;
    case 'A': return (x <= 4 && y >= 5 && y <= 12) ? white : ground; // its bottom row 12 is the baseline
    case '|': return (x == 3 && y >= 2 && y <= 13) ? white : ground; // the highest ink: common top 2
    case 'm':
        if (x >= 1 && x <= 4 && y >= 6 && y <= 11) return white;
        return (x == 5 && y == 8) ? spacer : ground;
    case '\t': return (x == 0 && y == 8) ? spacer : ground;
    case 'W': return (y == 9) ? white : ground; // ink up to the cell's last column
    default: return ground;
    }
}

void write_grid_fixture(const std::string& path)
{
    write_png(path, 128, 256, [](int x, int y) { return grid_cell_pixel((y / 16) * 16 + x / 8, x % 8, y % 16); });
}

// The game font's road: ids below 0 load "gfx/font.png" into their own cache entry.
constexpr int fixture_id = -7;

Font* fixture_font()
{
    static bool written = false;
    if (!written) {
        std::filesystem::create_directories("gfx");
        write_grid_fixture("gfx/font.png");
        written = true;
    }
    return get_font(fixture_id);
}

// The green channel of one pixel (top-left origin).
int green_at(int x, int y)
{
    unsigned char px[4] = {};
    glReadPixels(x, view.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return px[1];
}

void expect_clean_gl_state()
{
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(gfx::bound_element_buffer, 0u);
    GLint element = -1;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element);
    EXPECT_EQ(element, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct FontDraw : qir_tuln::testing::PictureTest {
    void SetUp() override
    {
        PictureTest::SetUp();
        while (glGetError() != GL_NO_ERROR) {
        }
    }
};

} // namespace

TEST(Font, GlyphBoxesComeFromTheInkOfEachCell)
{
    const Font* font = fixture_font();
    ASSERT_NE(font->texture, nullptr);
    ASSERT_NE(font->mesh, nullptr);
    EXPECT_EQ(font->id, fixture_id);
    EXPECT_TRUE(font->texture->colour_key);
    EXPECT_EQ(font->space_width, 4); // half a cell
    EXPECT_EQ(font->letter_spacing, 0);
    EXPECT_EQ(font->baseline, 12);
    EXPECT_EQ(font->line_height, 10); // baseline 12 minus the common top 2

    struct Case {
        int code;
        int left; // first ink column inside the cell
        int width;
    };
    const Case cases[] = {
        {'H', 1, 3},  {'I', 2, 1}, {'A', 0, 5}, {'|', 3, 1}, {'m', 1, 5}, // the magenta spacer after the ink counts
        {'\t', 0, 1},                                                     // a lone spacer: one pixel of advance
        {'W', 0, 8},                                                      // ink in the last column
        {'x', 0, 8},                                                      // empty cells are whole cells
        {'\r', 0, 8}, {0, 0, 8},   {255, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const float cx = static_cast<float>((c.code % 16) * 8);
        const float cy = static_cast<float>((c.code / 16) * 16);
        const Glyph& g = font->glyphs[c.code];
        EXPECT_EQ(g.width, static_cast<float>(c.width));
        EXPECT_EQ(g.height, 14.0f); // from the common top to the cell's bottom
        EXPECT_EQ(g.offset_x, 0.0f);
        EXPECT_EQ(g.offset_y, 0.0f);
        const GlyphRect& t = font->texture_rects[c.code];
        EXPECT_FLOAT_EQ(t.left, (cx + static_cast<float>(c.left)) / 128.0f);
        EXPECT_FLOAT_EQ(t.right, (cx + static_cast<float>(c.left + c.width)) / 128.0f);
        EXPECT_FLOAT_EQ(t.top, (cy + 2) / 256.0f);
        EXPECT_FLOAT_EQ(t.bottom, (cy + 16) / 256.0f);
    }
}

TEST(Font, EmptyACellAndAnOddSizedImage)
{
    // 48 x 48: cells of 3 x 3, padded to 64 x 64; one ink pixel in 'B', 'A' empty.
    write_png("odd_grid.png", 48, 48, [](int x, int y) {
        const int k = (y / 3) * 16 + x / 3;
        return (k == 'B' && x % 3 == 1 && y % 3 == 1) ? white : ground;
    });
    Font font;
    ASSERT_TRUE(font.load(3, "odd_grid.png"));
    EXPECT_EQ(font.baseline, 3); // the cell height
    EXPECT_EQ(font.line_height, 2);
    EXPECT_EQ(font.space_width, 1);
    const GlyphRect& b = font.texture_rects['B'];
    EXPECT_FLOAT_EQ(b.left, 7.0f / 64.0f); // cell 66 at (6, 12), ink at (7, 13)
    EXPECT_FLOAT_EQ(b.right, 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(b.top, 13.0f / 64.0f);
    EXPECT_FLOAT_EQ(b.bottom, 15.0f / 64.0f);
    EXPECT_EQ(font.glyphs['B'].height, 2.0f);
    EXPECT_EQ(font.glyphs['C'].width, 3.0f);
}

TEST(Font, FailedLoadsLogOnceAndDrawNothing)
{
    std::ofstream("not_a_font.png") << "this is not an image";
    qir_tuln::testing::take_log();
    const std::string names[] = {"gfx/no_such_font.png", "not_a_font.png"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Font font;
        font.line_height = 5;
        EXPECT_FALSE(font.load(4, name));
        EXPECT_EQ(qir_tuln::testing::take_log(), std::vector<std::string>{"Couldn't load font file: " + name});
        EXPECT_EQ(font.id, 4);
        EXPECT_EQ(font.texture, nullptr);
        EXPECT_EQ(font.mesh, nullptr);
        EXPECT_EQ(font.line_height, 0);
        EXPECT_EQ(font.space_width, 0);
        EXPECT_EQ(font.measure_width("abc def"), 0);
        font.draw_text(0, 0, "abc", 255, 255, 255, 255);
        font.draw_text_at({0}, {0}, "abc", 255, 255, 255, 255);
    }

    Font* unknown = get_font(9);
    EXPECT_EQ(qir_tuln::testing::take_log(), std::vector<std::string>{"Couldn't load font file: Unknown Font"});
    EXPECT_EQ(unknown->texture, nullptr);
    EXPECT_EQ(get_font(9), unknown); // cached, not retried
    EXPECT_TRUE(qir_tuln::testing::take_log().empty());
    TextMesh caption;
    caption.font_id = 9;
    caption.set_text("abc");
    EXPECT_EQ(caption.texture, nullptr);
    caption.draw(0, 0, 255, 255, 255, 255);
    caption.draw_culled(0, 0, 255, 255, 255, 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Font, NamesAndTheCache)
{
    EXPECT_EQ(font_id_from_name("FNT_font"), 0);
    EXPECT_EQ(font_id_from_name("FNT_Font"), -1);
    EXPECT_EQ(font_id_from_name(""), -1);
    EXPECT_EQ(default_font(), get_font(0));
    EXPECT_EQ(default_font()->line_height, 16); // set at start-up
    EXPECT_EQ(default_font()->id, 0);
}

TEST(Font, MeasureWidthOfLinesAndMultiLineText)
{
    const Font* font = fixture_font();
    struct Case {
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"", 0},        {"H", 3},    {"HI", 4}, {"H I", 8}, // a blank is the space width
        {"H  ", 11},                                        // trailing blanks count
        {"I\nHH", 6},                                       // the widest line, not the last
        {"HH\nI\n", 6},                                     // a final line feed adds no width
        {"\n\n", 0},    {"\t\r", 9}, // tab and CR are glyphs: one spacer pixel, then a whole empty cell
        {"Hm", 8},      {"\xff", 8}, // upper-half bytes index their own cells
    };
    for (const Case& c : cases) EXPECT_EQ(font->measure_width(c.text), c.width) << '"' << c.text << '"';
}

TEST(Font, LinesPastTheIntRangeStopAtItsEnd)
{
    Font font; // metrics set by hand: a line that long would not fit in memory
    font.space_width = 1 << 30;
    font.glyphs['A'].width = static_cast<float>(1 << 30);
    font.line_height = 1 << 30;
    struct Case {
        const char* text;
        int width;
        int pen_x;
        int pen_y;
    };
    const Case cases[] = {
        {"A", 1 << 30, 1 << 30, 0},
        {"AA", INT_MAX, INT_MAX, 0},         // one past the range
        {"AAA", INT_MAX, INT_MAX, 0},        // glyphs
        {"   ", INT_MAX, INT_MAX, 0},        // blanks
        {"A\nA", 1 << 30, 1 << 30, 1 << 30}, // each line within
        {"AAA\nA", INT_MAX, 1 << 30, 1 << 30},
        {"\n\n\nA", 1 << 30, 1 << 30, INT_MAX}, // the lines' tops pass the range too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font.measure_width(c.text), c.width) << '"' << c.text << '"';
        const TextLayout laid = font.layout(c.text);
        EXPECT_EQ(laid.widest, c.width) << '"' << c.text << '"';
        EXPECT_EQ(laid.pen_x, c.pen_x) << '"' << c.text << '"';
        EXPECT_EQ(laid.pen_y, c.pen_y) << '"' << c.text << '"';
    }
    // Quads are placed where the pen really is.
    const TextLayout laid = font.layout("\n\n\nAAA");
    ASSERT_EQ(laid.quad_count(), 3u);
    EXPECT_EQ(laid.vertices[32 + 2], static_cast<float>(std::int64_t{2} << 30));
    EXPECT_EQ(laid.vertices[32 + 3], static_cast<float>(std::int64_t{3} << 30));
}

TEST(Font, LayoutPlacesQuadsAtThePen)
{
    const Font* font = fixture_font();
    const TextLayout laid = font->layout("H I\nm");
    ASSERT_EQ(laid.quad_count(), 3u);
    EXPECT_EQ(laid.widest, 8);
    EXPECT_EQ(laid.pen_x, 5);
    EXPECT_EQ(laid.pen_y, 10);
    // 'I' after H (3) and a blank (4): top-left, top-right, bottom-right, bottom-left.
    const GlyphRect& t = font->texture_rects['I'];
    const float want_i[16] = {t.left,  t.top,    7, 0,  t.right, t.top,    8, 0,
                              t.right, t.bottom, 8, 14, t.left,  t.bottom, 7, 14};
    EXPECT_EQ(std::vector<float>(laid.vertices.get() + 16, laid.vertices.get() + 32),
              std::vector<float>(want_i, want_i + 16));
    // 'm' starts the second line, one line height down.
    EXPECT_EQ(laid.vertices[32 + 2], 0.0f);
    EXPECT_EQ(laid.vertices[32 + 3], 10.0f);
    EXPECT_EQ(laid.vertices[32 + 6], 5.0f);
}

TEST(Font, BuiltinDebugFontHasSixByTwelveCells)
{
    Font* font = create_debug_font();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(create_debug_font(), font);
    EXPECT_EQ(debug_font, font);
    ASSERT_NE(font->texture, nullptr);
    EXPECT_EQ(font->id, 0);
    EXPECT_EQ(font->line_height, 10);
    EXPECT_EQ(font->space_width, 3);
    EXPECT_EQ(font->texture->width, 96);
    EXPECT_EQ(font->texture->height, 192);
    for (const Font& cached : font_cache) EXPECT_NE(&cached, font); // never in the cache

    // Control cells are empty, so their boxes are whole cells below the common top.
    const float top = 12.0f - font->glyphs[1].height;
    EXPECT_GE(top, 0.0f);
    EXPECT_LT(top, 12.0f);
    EXPECT_EQ(font->glyphs[1].width, 6.0f);
    EXPECT_EQ(font->glyphs[31].height, 12.0f - top);
    // 96 x 192 is padded to 128 x 256.
    EXPECT_FLOAT_EQ(font->texture_rects[1].left, 6.0f / 128.0f);
    EXPECT_FLOAT_EQ(font->texture_rects[1].right, 12.0f / 128.0f);
    EXPECT_FLOAT_EQ(font->texture_rects[17].top, (12.0f + top) / 256.0f);
    EXPECT_FLOAT_EQ(font->texture_rects[17].bottom, 24.0f / 256.0f);
    const float a = font->glyphs['A'].width;
    EXPECT_GT(a, 0.0f);
    EXPECT_LE(a, 6.0f);
}

TEST(Font, AFirstFontStaysWhereItIsWhileOthersLoad)
{
    Font* first = fixture_font();
    const std::size_t before = font_cache.size();
    for (int id = 100; id < 164; ++id) get_font(id);
    get_font(-8); // a second copy of the game font image
    qir_tuln::testing::take_log();
    EXPECT_EQ(font_cache.size(), before + 65);
    EXPECT_EQ(get_font(fixture_id), first);
    EXPECT_EQ(first->id, fixture_id);
    EXPECT_EQ(first->glyphs['H'].width, 3.0f);
    EXPECT_EQ(first->measure_width("HI"), 4);
    EXPECT_NE(get_font(-8), first);
    EXPECT_EQ(get_font(-8)->texture, first->texture); // one texture per image name
}

TEST_F(FontDraw, TextMeshDrawsAtItsPlaceInItsColour)
{
    fixture_font();
    TextMesh text;
    text.font_id = fixture_id;
    text.set_text("HI");
    EXPECT_EQ(text.width, 4);
    EXPECT_EQ(text.height, 10);
    view.x = 100;
    view.y = 40;
    text.draw(120, 70, 255, 0, 0, 255); // screen (20, 30)
    // Quads start at the common top (cell row 2), so ink rows 4..11 land on rows 32..39: 'H' in
    // columns 20..22 with its bar on row 35, 'I' (its cell's column 2) in column 23.
    const std::vector<std::string> expected = {
        ".......", ".......", ".......", ".......", "..#.##.", "..#.##.", "..#.##.", "..####.",
        "..#.##.", "..#.##.", "..#.##.", "..#.##.", ".......", ".......", ".......", ".......",
    };
    EXPECT_EQ(read_red(18, 28, 7, 16), expected);
    EXPECT_EQ(green_at(20, 32), 0); // tinted, not white
    expect_clean_gl_state();
}

TEST_F(FontDraw, TextMeshRebuiltWithMoreThenFewerCharacters)
{
    fixture_font();
    TextMesh text;
    text.font_id = fixture_id;
    text.set_text("");
    EXPECT_EQ(text.width, 0);
    EXPECT_EQ(text.height, 10);
    EXPECT_NE(text.mesh->buffer, 0u); // made on first use, even for no quads
    EXPECT_EQ(text.mesh->index_count, 0u);
    text.draw(10, 10, 255, 0, 0, 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    text.set_text("IIII\nI\n");
    EXPECT_EQ(text.width, 4);
    EXPECT_EQ(text.height, 30); // the empty line after the final line feed counts
    EXPECT_EQ(text.mesh->capacity, 80u);
    EXPECT_EQ(text.mesh->index_count, 30u);
    const std::uint32_t buffer = text.mesh->buffer;

    text.set_text("H");
    EXPECT_EQ(text.width, 3);
    EXPECT_EQ(text.height, 10);
    EXPECT_EQ(text.mesh->buffer, buffer); // contents replaced, buffer kept
    EXPECT_EQ(text.mesh->capacity, 80u);
    EXPECT_EQ(text.mesh->float_count, 16u);
    EXPECT_EQ(text.mesh->index_count, 6u);

    text.draw(10, 10, 255, 0, 0, 255);
    // Only the H: none of the longer text's quads are left over (they would light columns 10..13
    // of rows 12..19 and column 10 of rows 22..29).
    std::vector<std::string> want(20, std::string(10, '.'));
    for (int y = 4; y <= 11; ++y) want[y][2] = want[y][4] = '#';
    want[7][3] = '#';
    EXPECT_EQ(read_red(8, 8, 10, 20), want);
    expect_clean_gl_state();
}

TEST_F(FontDraw, TextMeshFreesItsBufferAndCopiesOwnTheirs)
{
    fixture_font();
    const std::size_t before = VboRegistry.size();
    std::vector<std::string> original_picture;
    {
        TextMesh a;
        a.font_id = fixture_id;
        a.set_text("HI");
        EXPECT_EQ(VboRegistry.size(), before + 1);
        a.draw(20, 30, 255, 0, 0, 255);
        original_picture = read_red(18, 28, 8, 16);
        glClear(GL_COLOR_BUFFER_BIT);

        TextMesh b = a;
        EXPECT_NE(b.mesh, a.mesh);
        EXPECT_EQ(b.mesh->index_count, 12u);
        EXPECT_EQ(VboRegistry.size(), before + 2);

        TextMesh c = std::move(b);
        EXPECT_EQ(b.mesh, nullptr);
        b.draw(20, 30, 255, 0, 0, 255); // moved-from: draws nothing
        EXPECT_EQ(VboRegistry.size(), before + 2);
        c.draw(20, 30, 255, 0, 0, 255);
        EXPECT_EQ(read_red(18, 28, 8, 16), original_picture);

        const std::uint32_t replaced = a.mesh->buffer;
        a = c; // a's old buffer goes
        EXPECT_FALSE(glIsBuffer(replaced));
        EXPECT_EQ(VboRegistry.size(), before + 2);

        b.set_text("I"); // a moved-from mesh can be used again
        EXPECT_NE(b.mesh, nullptr);
        EXPECT_EQ(VboRegistry.size(), before + 3);
    }
    EXPECT_EQ(VboRegistry.size(), before);
    EXPECT_EQ(original_picture[4][2], '#');
}

TEST_F(FontDraw, DrawTextReusesItsBufferAndCullsByTheWidestLine)
{
    fixture_font();
    Font* font = get_font(fixture_id - 2); // a copy of its own, so its mesh starts empty
    font->draw_text(5, 5, "", 255, 0, 0, 255);
    EXPECT_NE(font->mesh->buffer, 0u);
    EXPECT_EQ(font->mesh->index_count, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The last line is empty, but the first reaches into the view: screen columns -2..6.
    view.x = 100;
    font->draw_text(98, 10, "HHH\n", 255, 0, 0, 255);
    EXPECT_EQ(read_red(0, 12, 8, 1), std::vector<std::string>{"##.##.#."});
    EXPECT_EQ(font->mesh->capacity, 48u);
    EXPECT_EQ(font->mesh->usage, gfx::usage_stream_draw);

    // Wholly left of the view: nothing is bound or drawn.
    gfx::bind_texture(0);
    font->draw_text(90, 10, "HH\nH", 255, 0, 0, 255);
    EXPECT_EQ(gfx::bound_texture, 0u);

    // A shorter text reuses the buffer; the magenta spacer after 'm' stays invisible.
    view.x = 0;
    glClear(GL_COLOR_BUFFER_BIT);
    const std::uint32_t buffer = font->mesh->buffer;
    font->draw_text(10, 10, "mI", 255, 0, 0, 255);
    EXPECT_EQ(font->mesh->buffer, buffer);
    EXPECT_EQ(font->mesh->capacity, 48u);
    EXPECT_EQ(read_red(9, 16, 8, 1), std::vector<std::string>{".####.#."});
    expect_clean_gl_state();
}

TEST_F(FontDraw, DrawTextAtUsesOnePositionPerByte)
{
    Font* font = fixture_font();
    view.y = 5;
    // '\n', ' ' and the bytes past the end of xs all take the last x; ys has one element.
    font->draw_text_at({10, 20, 30}, {15}, "HI\nI I", 255, 0, 0, 255);
    std::string want(25, '.');
    for (int x : {10, 12, 20, 30}) want[static_cast<std::size_t>(x - 8)] = '#';
    EXPECT_EQ(read_red(8, 14, 25, 1), std::vector<std::string>{want});
    EXPECT_EQ(font->mesh->index_count, 24u); // four quads: both I's at x 30 are drawn
    expect_clean_gl_state();

    glClear(GL_COLOR_BUFFER_BIT);
    font->draw_text_at({}, {15}, "H", 255, 0, 0, 255);
    EXPECT_EQ(read_red(8, 14, 25, 1), std::vector<std::string>{std::string(25, '.')});
}

TEST_F(FontDraw, LabelBoxIsOneDebugLineHighPerLine)
{
    ASSERT_NE(create_debug_font(), nullptr);
    ASSERT_EQ(debug_font->line_height, 10);
    struct Case {
        const char* text;
        int view_x, view_y;
        int box_height;
    };
    const Case cases[] = {{"A   ", 0, 0, 10}, {"A   \nA   ", 300, 200, 20}};
    glClearColor(1, 1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        glClear(GL_COLOR_BUFFER_BIT);
        view.x = c.view_x;
        view.y = c.view_y;
        debug_draw_label(10, 10, c.text, 255, 255); // screen pixels, whatever the view
        const int w = debug_font->measure_width(c.text);
        // Over the trailing blanks no glyph is drawn: only the box darkens these columns.
        std::string column;
        for (int y = 0; y < 40; ++y) column += green_at(10 + w - 2, y) < 200 ? '#' : '.';
        EXPECT_EQ(column, std::string(10, '.') + std::string(static_cast<std::size_t>(c.box_height), '#') +
                              std::string(static_cast<std::size_t>(30 - c.box_height), '.'));
        EXPECT_LT(green_at(10 + w - 1, 10), 200); // the box is as wide as the text
        EXPECT_GE(green_at(10 + w, 10), 200);
    }
    expect_clean_gl_state();

    // Without the debug font a label draws nothing.
    {
        const qir_tuln::testing::ScopedValue<Font*> no_font{debug_font, nullptr};
        glClear(GL_COLOR_BUFFER_BIT);
        view.x = view.y = 0;
        debug_draw_label(10, 10, "A   ", 255, 255);
    }
    EXPECT_GE(green_at(18, 12), 200);
}
