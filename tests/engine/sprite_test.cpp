/*
 * Draws sprites from a small colour-coded sheet and reads pixels back, so that a colour tells
 * which cell was drawn and a position tells where. The fixture writes the sheet and makes room for
 * three sprite records; a test fills in a record first and then builds a Sprite from its index.
 * Buffer counts are compared with the global VboRegistry, which shows when quads are shared,
 * copied or freed. The view and the sprite database are globals too, so a test that moves the view
 * puts it back.
 */
#include <climits>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/database.h"
#include "engine/fix16.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/sprite.h"
#include "tests/harness/harness.h"
#include "tests/harness/pictures.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;

namespace {

// A sheet of 3 x 2 cells of 8 x 8 after a 4-pixel margin; cell (c, r) is filled with red 40 + 60c
// and green 100 r, so a read-back pixel names its cell.
void write_sheet(const std::string& path)
{
    // The sheet is 31 x 20. The 3 spare columns on the right are narrower than a cell, so they
    // must not count as a fourth column.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4 + 3 * 8 + 3, 4 + 2 * 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            SDL_Rect cell{4 + c * 8, 4 + r * 8, 8, 8};
            SDL_FillRect(s, &cell,
                         SDL_MapRGBA(s->format, static_cast<Uint8>(40 + 60 * c), static_cast<Uint8>(100 * r), 0, 255));
        }
    // A gtest ASSERT needs a function returning void, and on failure it leaves only this helper,
    // not the test that called it.
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

// Describes frames first to last along one row of the sheet. The origin of 4 skips the margin, so
// strip_record(0, 2, 1) means three cells with green 100 and red 40, 100 and 160.
SpriteRecord strip_record(int first, int last, int row)
{
    SpriteRecord r;
    r.id = 1;
    r.texture_file = "sheet.png";
    r.colour_key = true;
    r.origin_x = 4;
    r.origin_y = 4;
    r.cell_width = 8;
    r.cell_height = 8;
    r.first_frame = static_cast<std::uint16_t>(first);
    r.last_frame = static_cast<std::uint16_t>(last);
    r.row = static_cast<std::uint16_t>(row);
    r.speed = fix16_one;
    r.loop = true;
    return r;
}

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

// Reads one screen pixel counted from the top left. GL counts rows from the bottom, hence the
// flip: y 0 is row view.height - 1. Alpha is dropped.
Pixel at(int x, int y)
{
    unsigned char p[4];
    glReadPixels(x, view.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// The base SetUp runs first because the sheet and the database build on what it prepares. Records
// 1 and 2 are for the tests to fill; record 0 stays unfilled and serves as the blank sprite.
struct Sprites : qir_tuln::testing::PictureTest {
    void SetUp() override
    {
        PictureTest::SetUp();
        write_sheet("sheet.png");
        sprite_database.resize(3);
    }
};

} // namespace

TEST_F(Sprites, CellsComeFromTheSheetAndAreSharedByTheRecord)
{
    sprite_database[1] = strip_record(0, 2, 1);
    // Other buffers may already be registered, so the test counts from here: three frames add
    // three quads, and a second sprite of the same record adds none.
    const std::size_t buffers_before = VboRegistry.size();
    Sprite a(1);
    EXPECT_EQ(a.columns, 3); // (31 - 4) / 8
    EXPECT_EQ(a.rows, 2);
    EXPECT_EQ(VboRegistry.size(), buffers_before + 3);
    EXPECT_EQ(sprite_database[1].shared_quads.data(), a.quads);
    Sprite b(1); // the record's quads again, none new
    EXPECT_EQ(b.quads, a.quads);
    EXPECT_EQ(VboRegistry.size(), buffers_before + 3);

    // Drawn at (20, 10), an 8 x 8 cell covers x 20 to 27 and y 10 to 17. Both corners must have
    // the frame's colour and x 28 must stay clear, which also catches a neighbouring cell bleeding
    // in.
    for (int frame = 0; frame < 3; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        a.set_frame(frame);
        a.draw(20, 10, 0);
        EXPECT_EQ(at(20, 10), (Pixel{40 + 60 * frame, 100, 0})) << frame;
        EXPECT_EQ(at(27, 17), (Pixel{40 + 60 * frame, 100, 0})) << frame;
        EXPECT_EQ(at(28, 10), (Pixel{0, 0, 0})) << frame;
    }
}

// Positions are 16.16 fixed point. Past the end they are clamped to the start of the last frame,
// losing any fraction: 5.5 on a three-frame strip becomes 2 << 16. Within range the fraction
// stays, so 1.5 is kept and draws frame 1, red 100. Record 2 repeats this with a frame list, whose
// length comes from its two entries instead of first_frame and last_frame.
TEST_F(Sprites, AFramePastTheEndShowsTheLastOne)
{
    sprite_database[1] = strip_record(0, 2, 0);
    SpriteRecord list = strip_record(0, 0, 0);
    SpriteFrame f0, f1;
    f0.column = 0;
    f1.column = 1;
    f1.hit_boxes = {{1, 2, 3, 4}};
    list.frames = {f0, f1};
    sprite_database[2] = list;
    struct Case {
        int sprite_id;
        // Lambdas that capture nothing convert to plain function pointers, so each case can name
        // its own setter.
        void (*set)(Sprite&);
        std::int32_t position;
        Pixel drawn;
    } cases[] = {
        {1, [](Sprite& s) { s.set_frame(3); }, 2 << 16, {160, 0, 0}},
        {1, [](Sprite& s) { s.set_frame_index(7); }, 2 << 16, {160, 0, 0}},
        {1, [](Sprite& s) { s.set_frame_position((5 << 16) + 0x8000); }, 2 << 16, {160, 0, 0}},
        {1, [](Sprite& s) { s.set_frame_position((1 << 16) + 0x8000); }, (1 << 16) + 0x8000, {100, 0, 0}},
        {2, [](Sprite& s) { s.set_frame(2); }, 1 << 16, {100, 0, 0}},
        {2, [](Sprite& s) { s.set_frame_index(4); }, 1 << 16, {100, 0, 0}},
    };
    for (const Case& c : cases) {
        Sprite s(c.sprite_id);
        c.set(s);
        EXPECT_EQ(s.frame_position, c.position) << c.sprite_id;
        glClear(GL_COLOR_BUFFER_BIT);
        s.draw(20, 10, 0);
        EXPECT_EQ(at(20, 10), c.drawn) << c.sprite_id << " at " << c.position;
        if (c.sprite_id == 2) {
            EXPECT_EQ(s.bbox_left, 1); // the last frame's box
        }
    }
}

TEST_F(Sprites, OwnedQuadsOfACopyAreItsOwn)
{
    sprite_database[1] = strip_record(0, 2, 0);
    Sprite a(1);
    a.set_row(1); // builds quads of its own
    ASSERT_TRUE(a.owns_quads);
    // Counted after set_row, so the three quads that a built for itself are included.
    const std::size_t with_a = VboRegistry.size();
    {
        Sprite copy = a;
        EXPECT_TRUE(copy.owns_quads);
        EXPECT_NE(copy.quads, a.quads);
        EXPECT_EQ(VboRegistry.size(), with_a + 3);
        // Starts out on the record's shared quads. The assignment must give it three of its own
        // and leave the shared ones registered; freeing them would make the total with_a + 3
        // instead of with_a + 6.
        Sprite other(1);
        other = a;
        // An assignment that freed its quads before copying would here copy from what it had just
        // freed. The unchanged count also shows that no extra set was made.
        Sprite& same = other;
        other = same; // self-assignment
        EXPECT_EQ(VboRegistry.size(), with_a + 6);
    }
    EXPECT_EQ(VboRegistry.size(), with_a); // the copies freed only their own
    // Proves that a's quads outlived the copies: row 1, frame 0 is (40, 100, 0).
    a.draw(0, 0, 0);
    EXPECT_EQ(at(0, 0), (Pixel{40, 100, 0}));
}

TEST_F(Sprites, FrameListCellsOffsetsAndOutOfSheetFrames)
{
    SpriteRecord r = strip_record(0, 0, 0);
    SpriteFrame f0, f1, bad;
    f0.column = 2;
    f0.row = 1;
    f0.offset_x = 3;
    f0.speed = fix16_one;
    f1.column = 1;
    f1.speed = fix16_one;
    bad.column = 7; // no such cell: drawn as nothing, never read past the quads
    bad.speed = fix16_one;
    r.frames = {f0, f1, bad};
    sprite_database[1] = r;
    Sprite s(1);
    // With a frame list there is one quad for each cell of the sheet, 3 x 2, and not one for each
    // of the three frames. Frames pick a quad by column and row.
    EXPECT_EQ(s.quad_count(), 6);
    s.draw(10, 10, 0);
    // The frame's offset of 3 moves the cell from x 10 to 13, so 12 stays clear. Column 2, row 1
    // gives red 160 and green 100.
    EXPECT_EQ(at(13, 10), (Pixel{160, 100, 0}));
    EXPECT_EQ(at(12, 10), (Pixel{0, 0, 0}));
    s.set_frame_index(2);
    glClear(GL_COLOR_BUFFER_BIT);
    s.draw(10, 10, 0);
    EXPECT_EQ(at(10, 10), (Pixel{0, 0, 0}));
}

TEST_F(Sprites, MirroredDrawFlipsAboutThePivotAndCullingSkips)
{
    sprite_database[1] = strip_record(0, 2, 0);
    Sprite s(1);
    // A horizontal scale of -1 maps the cell's 0..8 to 50 - 8..50, which lights pixels 42 to 49
    // and leaves the pivot column dark.
    s.draw_transformed(50, 20, 0, 0, -1.0f, 1.0f, 0.0f); // covers x 42..49
    EXPECT_EQ(at(42, 20), (Pixel{40, 0, 0}));
    EXPECT_EQ(at(49, 27), (Pixel{40, 0, 0}));
    EXPECT_EQ(at(50, 20), (Pixel{0, 0, 0}));
    glClear(GL_COLOR_BUFFER_BIT);
    view.x = 100;
    s.draw(80, 20, 0); // ends before the view: culled
    // The view goes back to 0 before the blank sprite is drawn, so that anything it did draw at
    // (0, 0) would land on the pixel read below.
    view.x = 0;
    EXPECT_EQ(at(0, 20), (Pixel{0, 0, 0}));
    Sprite blank(0);
    blank.draw(0, 0, 0); // draws nothing, binds nothing
    EXPECT_EQ(at(0, 0), (Pixel{0, 0, 0}));
}

TEST_F(Sprites, ZeroCellSizeGivesNoCellsAndNoDivision)
{
    SpriteRecord r = strip_record(0, 2, 0);
    // The column count divides by this width, so zero has to be caught before the division and
    // give no columns.
    r.cell_width = 0;
    sprite_database[1] = r;
    Sprite s(1);
    EXPECT_EQ(s.columns, 0);
    s.draw(0, 0, 0);
    // Last minus first plus one is -1 here; it has to end as no quads, not as a huge unsigned
    // count.
    SpriteRecord backwards = strip_record(3, 1, 0); // last before first
    sprite_database[2] = backwards;
    Sprite b(2);
    EXPECT_EQ(b.quad_count(), 0);
    b.draw(0, 0, 0);
    EXPECT_EQ(at(0, 0), (Pixel{0, 0, 0}));
}

// Sums of position, offset and size leave the int range here, while their distance from the view
// stays small. Each draw must land where exact arithmetic puts it instead of wrapping round or
// being culled.
TEST_F(Sprites, DrawsAtTheEdgeOfTheIntRangeLandWhereTheySumTo)
{
    constexpr int max = INT_MAX;
    constexpr int min = INT_MIN;
    sprite_database[1] = strip_record(0, 2, 1); // frame 0: 8 x 8 of (40, 100, 0)
    SpriteRecord shifted = strip_record(0, 0, 0);
    SpriteFrame f;
    f.row = 1;
    f.offset_x = 10;
    f.speed = fix16_one;
    shifted.frames = {f};
    sprite_database[2] = shifted;
    Sprite strip(1);
    Sprite offset(2);
    enum class Way { draw, unculled, transformed };
    struct Case {
        const char* label;
        Way way;
        // A reference, so the cases use the two sprites above without copying their quads.
        const Sprite& sprite;
        int view_x, view_y;
        int x, y, dx, dy; // dy is the y offset of a plain draw
        float scale;
        int lit_x, lit_y; // a pixel of the cell on the screen
    };
    // lit_x is the cell's last column. First case: x is 96 right of the view, so the cell covers
    // 96 to 103. Y offset case: min + 5 - 10 is 5 above the view, so rows -5 to 2 leave row 2 lit.
    // Scaled case: 96 plus the frame offset 10 doubled is 116, and a width of 16 ends at 131.
    const Case cases[] = {
        {"cell ends past the range", Way::draw, strip, max - 100, 0, max - 4, 10, 0, 0, 1.0f, 103, 10},
        {"view ends past the range", Way::draw, strip, max - 639, 0, max - 100, 10, 0, 0, 1.0f, 546, 17},
        {"y offset below the range", Way::draw, strip, 0, min, 10, min + 5, 0, -10, 1.0f, 17, 2},
        {"frame offset past the range", Way::draw, offset, max - 100, 0, max - 5, 10, 0, 0, 1.0f, 112, 10},
        {"unculled past the range", Way::unculled, strip, max - 100, 0, max - 4, 10, 20, 0, 1.0f, 123, 10},
        {"unculled frame offset", Way::unculled, offset, max - 100, 0, max, 10, 0, 0, 1.0f, 117, 10},
        {"transformed past the range", Way::transformed, strip, max - 100, 0, max - 4, 10, 20, 0, 1.0f, 123, 10},
        {"transformed scaled offset", Way::transformed, offset, max - 100, 0, max - 4, 10, 0, 0, 2.0f, 131, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Lives for one turn of the loop. Width and height are carried over because at() needs the
        // real height to flip y.
        const qir_tuln::testing::ScopedValue<View> moved{view, View{view.width, view.height, c.view_x, c.view_y}};
        glClear(GL_COLOR_BUFFER_BIT);
        switch (c.way) {
        case Way::draw: c.sprite.draw(c.x, c.y, c.dy); break;
        case Way::unculled: c.sprite.draw_unculled(c.x, c.y, c.dx, c.dy); break;
        case Way::transformed: c.sprite.draw_transformed(c.x, c.y, c.dx, c.dy, c.scale, 1.0f, 0.0f); break;
        }
        EXPECT_EQ(at(c.lit_x, c.lit_y), (Pixel{40, 100, 0}));
        EXPECT_EQ(at(c.lit_x + 1, c.lit_y), (Pixel{0, 0, 0})); // the cell's right edge
    }
}
