// Message runs and boxes drawn by pixels: colour, name offsets, pauses, the wave effect, icons
// and the nine-slice frame.
#include <filesystem>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/database.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/text/font.h"
#include "engine/text/markup.h"
#include "tests/harness/harness.h"
#include "tests/harness/pictures.h"

using namespace qir_tuln;
using qir_tuln::testing::read_red;

namespace {

// Ids up to 0 load "gfx/font.png" into their own cache entry.
constexpr int bar_font_id = -11;

// 128 x 256, cells of 8 x 16: 'I' is a bar in column 2, rows 4 to 11; every other cell empty.
// Glyphs are cut to their ink, so 'I' draws one column from the pen, eight rows from the top.
Font* bar_font()
{
    // The sheet is written once per process, and before get_font, which loads it from that path
    // relative to the working directory.
    static bool written = false;
    if (!written) {
        std::filesystem::create_directories("gfx");
        qir_tuln::testing::write_png("gfx/font.png", 128, 256, [](int x, int y) -> std::uint32_t {
            // Cells are numbered row by row, 16 to a row. 'I' is 73, so row 4, column 9: its cell
            // starts at (72, 64) and the ink is x 74, y 68 to 75.
            const int cell = (y / 16) * 16 + x / 8;
            const bool ink = cell == 'I' && x % 8 == 2 && y % 16 >= 4 && y % 16 <= 11;
            return ink ? 0xFFFFFFFFu : 0xFF00FF00u;
        });
        written = true;
    }
    return get_font(bar_font_id);
}

// The rows of a column lit in red, top to bottom inside the window [y0, y0 + h).
std::vector<int> red_rows(int x, int y0, int h)
{
    // Rows are returned in screen coordinates, not relative to the window, so they compare
    // directly with bar_rows. An empty result means nothing red in the window.
    std::vector<int> rows;
    const std::vector<std::string> pic = read_red(x, y0, 1, h);
    for (int i = 0; i < h; ++i)
        if (pic[static_cast<std::size_t>(i)][0] == '#') rows.push_back(y0 + i);
    return rows;
}

// The eight rows an 'I' covers when its top is at the given row: 87 gives 87 to 94.
std::vector<int> bar_rows(int top)
{
    std::vector<int> rows;
    for (int y = top; y <= top + 7; ++y) rows.push_back(y);
    return rows;
}

struct MessageDraw : qir_tuln::testing::PictureTest {
    void SetUp() override
    {
        PictureTest::SetUp();
        // A global that drawing waved glyphs advances, so a count left by an earlier test would
        // shift the wave.
        text_wave_counter = 0;
    }

    // A fully typed run in red, the channel read_red looks at. Font and text are set before
    // measure, which works from them; a test that changes the kind afterwards measures again.
    static TextElement bar_run(const std::string& shown)
    {
        TextElement r;
        r.font_id = bar_font_id;
        r.text = shown;
        r.shown_text = shown;
        r.colour = {255, 0, 0, 255};
        r.progress = Fix16(0);
        r.measure();
        return r;
    }
};

} // namespace

TEST_F(MessageDraw, StillRunAtItsPlaceWithOffsets)
{
    ASSERT_NE(bar_font()->texture, nullptr);
    TextElement r = bar_run("I");
    r.x = 20;
    r.y = 30;
    r.offset_x = 5;
    r.offset_y = 7;
    r.draw(100, 50);
    // Origin, offset and run position add up: column 125, rows 87 to 94, inside the window of rows
    // 80 to 109.
    EXPECT_EQ(red_rows(100 + 5 + 20, 80, 30), bar_rows(50 + 7 + 30));
    EXPECT_TRUE(red_rows(100 + 20, 80, 30).empty()) << "not at the place without the offset";
}

TEST_F(MessageDraw, UntypedTextShowsNothing)
{
    ASSERT_NE(bar_font()->texture, nullptr);
    TextElement r = bar_run("I");
    // Only the typed part is emptied and text still holds "I", so this shows that drawing goes by
    // shown_text.
    r.shown_text.clear();
    r.draw(10, 10);
    EXPECT_TRUE(red_rows(10, 10, 20).empty());
}

TEST_F(MessageDraw, PauseRunWaitsForItsTimer)
{
    ASSERT_NE(bar_font()->texture, nullptr);
    TextElement r = bar_run("I");
    r.kind = text_kind_pause;
    r.pause_units = 1;
    r.measure();
    r.draw(10, 10);
    EXPECT_TRUE(red_rows(10, 10, 20).empty());
    // The bound keeps a timer that never fires from hanging the test; the check after the loop
    // fails instead.
    for (int i = 0; i < 1000 && !r.pause_timer.fired; ++i) r.pause_timer.tick();
    r.draw(10, 10);
    EXPECT_EQ(red_rows(10, 10, 20), bar_rows(10));
}

TEST_F(MessageDraw, WaveMovesEachGlyphByItsCounter)
{
    Font* font = bar_font();
    ASSERT_NE(font->texture, nullptr);
    const int advance = font->measure_width("I") + font->letter_spacing;
    for (const int frame : {0, 3, 6, 11}) {
        // Without the clear, bars from the previous frame value would still be lit and add rows to
        // this one.
        glClear(GL_COLOR_BUFFER_BIT);
        TextElement r = bar_run("III");
        r.effect = text_effect_wave;
        r.frame_counter = frame;
        // The counter supplies the glyph index for the wave. It stands at 3 after a draw, so
        // without the reset the next run would use 3 to 5 where the check below expects 0 to 2.
        text_wave_counter = 0;
        r.draw(40, 40);
        EXPECT_EQ(text_wave_counter, 3);
        for (int k = 0; k < 3; ++k) {
            const int dy = wave_offset(frame, k).y;
            // The window of rows 30 to 59 holds the whole bar for shifts from -10 to 12.
            EXPECT_EQ(red_rows(40 + k * advance, 30, 30), bar_rows(40 + dy)) << "frame " << frame << " glyph " << k;
        }
    }
}

namespace {

// One row of nine 4 x 4 cells; cell k is red 20 (k + 1), so a read-back pixel names its cell.
void write_nine_sheet(const std::string& path, int cells)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4 * cells, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int k = 0; k < cells; ++k) {
        SDL_Rect cell{4 * k, 0, 4, 4};
        SDL_FillRect(s, &cell, SDL_MapRGBA(s->format, static_cast<Uint8>(20 * (k + 1)), 0, 0, 255));
    }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

// last is inclusive, so a sheet of nine cells passes 8.
SpriteRecord sheet_record(int id, const std::string& file, int last, const std::string& name)
{
    SpriteRecord r;
    r.id = id;
    r.name = name;
    r.texture_file = file;
    r.cell_width = 4;
    r.cell_height = 4;
    r.first_frame = 0;
    r.last_frame = static_cast<std::uint16_t>(last);
    return r;
}

// The cell (0 to 8) whose colour is at the pixel, -1 for none.
int cell_at(int x, int y)
{
    unsigned char p[4] = {};
    // OpenGL counts rows from the bottom, so the screen row is flipped: row 0 is read at
    // view.height - 1.
    glReadPixels(x, view.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    if (p[0] == 0) return -1;
    // Adding 10 rounds to the nearest step of 20, so a slightly altered colour still names its
    // cell: red 90 to 109 all give 4.
    return (p[0] + 10) / 20 - 1;
}

// Ids 1 and 2 get a full sheet and one that is too short; 0 and 3 keep default records and serve
// as sprites without a texture.
struct NineSlice : qir_tuln::testing::PictureTest {
    void SetUp() override
    {
        PictureTest::SetUp();
        write_nine_sheet("nine.png", 9);
        write_nine_sheet("four.png", 4);
        sprite_database.resize(4);
        sprite_database[1] = sheet_record(1, "nine.png", 8, "spr_box");
        sprite_database[2] = sheet_record(2, "four.png", 3, "spr_short");
    }
};

} // namespace

TEST_F(NineSlice, CornersEdgesAndCentreStretchToTheBox)
{
    Sprite box(1);
    ASSERT_NE(box.texture, nullptr);
    // 4 x 4 cells in a 20 x 16 box at (10, 10): inner part 12 x 8.
    draw_nine_slice(box, 10, 10, 20, 16);
    // Columns split at 10 to 13, 14 to 25 and 26 to 29, rows at 10 to 13, 14 to 21 and 22 to 25.
    // (14, 14) and (25, 21) are the centre's first and last pixels; the three probes expecting -1
    // lie one pixel outside the box.
    struct Probe {
        int x;
        int y;
        int cell;
    } probes[] = {
        {11, 11, 0}, {20, 11, 1}, {27, 11, 2}, {11, 18, 3},  {14, 14, 4},  {25, 21, 4}, {27, 18, 5},
        {11, 23, 6}, {20, 24, 7}, {29, 25, 8}, {30, 18, -1}, {20, 26, -1}, {9, 18, -1},
    };
    for (const Probe& p : probes) EXPECT_EQ(cell_at(p.x, p.y), p.cell) << p.x << ", " << p.y;
}

TEST_F(NineSlice, SpritesWithoutNineCellsOrTextureDrawNothing)
{
    for (const int id : {0, 2, 3}) {
        Sprite s(id);
        // Cleared for each id, so that pixels from one sprite cannot be taken for the next one's.
        glClear(GL_COLOR_BUFFER_BIT);
        draw_nine_slice(s, 10, 10, 20, 16);
        for (const int x : {11, 20, 27})
            for (const int y : {11, 18, 23}) EXPECT_EQ(cell_at(x, y), -1) << id << " at " << x << ", " << y;
    }
}

TEST_F(NineSlice, IconRunsShowOnceTypingBegins)
{
    std::vector<TextElement> runs;
    parse_markup_runs(runs, "\\g[spr_box]", {50, 50, 200, 100}, -1);
    ASSERT_GE(runs.size(), 2u);
    // The size check above must come first. The reference stays valid because runs does not grow
    // after parsing.
    TextElement& icon = runs[1];
    EXPECT_EQ(icon.icon.sprite_id, 1);
    EXPECT_EQ(icon.width, 4);
    EXPECT_EQ(runs.back().icon.sprite_id, 0) << "later runs have no icon";
    // The icon takes up its cell width of 4, so the run behind it starts 4 further right.
    EXPECT_EQ(runs.back().x, icon.x + 4);
    icon.draw(0, 0);
    EXPECT_EQ(cell_at(icon.x + 1, icon.y + 1), -1);
    // Only progress changes between the two draws, so it alone decides whether the icon shows.
    // Cell 0 is then expected, the sprite's first frame.
    icon.progress = Fix16(0);
    icon.draw(0, 0);
    EXPECT_EQ(cell_at(icon.x + 1, icon.y + 1), 0);
}
