/*
 * Draws backgrounds with the engine and compares the picture read back from GL with one worked out
 * from the same colour functions that paint the test images. A test puts a record into
 * background_database, makes a Background from its id, adds tiles and builds the mesh if it is a
 * tile layer, then sets the view, clears, draws and grabs. Other checks read the layout left in
 * memory: quads, tile rectangles, index lists and column starts. The database, the view, the lists
 * and the GL state outlive a test, so the fixture resets them around it.
 */
#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/database.h"
#include "engine/fix16.h"
#include "engine/gfx/background.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "tests/harness/harness.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;

namespace {

// Colours are 0xRRGGBB without alpha: write_png makes each pixel opaque and Picture::at leaves the
// alpha byte out, so the two sides compare as plain integers.
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t green = 0x00FF00;
constexpr std::uint32_t blue = 0x0000FF;
constexpr std::uint32_t yellow = 0xFFFF00;
constexpr std::uint32_t white = 0xFFFFFF;
// Indexed by tile number in the 2 x 2 sheet, counted row by row: red and green above, blue and
// yellow below.
constexpr std::uint32_t palette[4] = {red, green, blue, yellow};
constexpr std::int32_t half = fix16_one / 2;

// Writes a PNG of w x h filled by fn(x, y) -> 0xRRGGBB, opaque.
template <typename Fn>
void write_png(const std::string& path, int w, int h, Fn fn)
{
    // An existing file is kept without looking at its contents, so a different picture needs a
    // different name.
    if (std::filesystem::exists(path)) return; // textures are kept by name: one picture per name
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // ASSERT_ macros return from the function they stand in, which must therefore return void; the
    // calling test carries on after a failure here.
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t rgb = fn(x, y);
            // Rows are stepped by pitch, since SDL may pad a row beyond w * 4 bytes. RGBA32 means
            // the byte order R, G, B, A on any machine, which is why the channels can be written
            // one by one.
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(rgb >> 16);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb);
            p[3] = 255;
        }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// Tile t of the 2 x 2 sheet of 16-pixel tiles: its palette colour, its top-left quarter darker,
// so that a tile drawn from the wrong place or flipped shows.
std::uint32_t sheet_colour(int t, int px, int py)
{
    const std::uint32_t c = palette[t];
    // The mask turns a channel of 0xFF into 0x80 and leaves 0 alone, so red 0xFF0000 becomes
    // 0x800000 in the marked quarter and the four tiles stay distinct there too.
    return (px < 8 && py < 8) ? (c & 0x808080) : c;
}

// The static name outlives the call, so the reference stays valid. The file is made on first use,
// which lets a record name the sheet without any setup in the test.
const std::string& sheet16()
{
    static const std::string name = "bg_sheet16.png";
    // Pixel (20, 5) belongs to tile 20 / 16 + 2 * (5 / 16) = 1 at (4, 5) within it, so it is the
    // dark green 0x008000.
    write_png(name, 32, 32, [](int x, int y) { return sheet_colour(x / 16 + 2 * (y / 16), x % 16, y % 16); });
    return name;
}

// 64 x 64, red left half and blue right half.
std::uint32_t stripe(int px)
{
    // Takes a column already reduced to 0..63; callers wrap the screen position first.
    return px < 32 ? red : blue;
}

const std::string& stripes64()
{
    static const std::string name = "bg_stripes64.png";
    write_png(name, 64, 64, [](int x, int) { return stripe(x); });
    return name;
}

// 48 x 48 checks with a white corner mark.
std::uint32_t check48(int px, int py)
{
    // The mark makes the picture differ from itself when shifted by 24 both ways, which the checks
    // alone would not. For the rest, (30, 10) has only py in the first half and is red, while (10,
    // 10) is green.
    if (px < 4 && py < 4) return white;
    return ((px < 24) != (py < 24)) ? red : green;
}

std::int64_t floor_mod(std::int64_t a, std::int64_t m)
{
    // C++ gives % the sign of the dividend, so -50 % 64 is -50; adding 64 and reducing again gives
    // 14. m must be positive.
    return ((a % m) + m) % m;
}

// The whole picture as 0xRRGGBB from the top-left.
struct Picture {
    std::vector<std::uint8_t> px;
    std::uint32_t at(int sx, int sy) const
    {
        // GL stores the bottom row first, so screen row 0 is the last one in px: at 640 x 360 the
        // pixel (0, 0) starts at byte 359 * 640 * 4 = 919040. The view size must still be the one
        // grab() saw.
        const std::size_t i = (static_cast<std::size_t>(view.height - 1 - sy) * view.width + sx) * 4;
        return (std::uint32_t{px[i]} << 16) | (std::uint32_t{px[i + 1]} << 8) | px[i + 2];
    }
};

Picture grab()
{
    Picture p;
    p.px.resize(static_cast<std::size_t>(view.width * view.height * 4));
    // Four bytes a pixel keep each row a multiple of GL's default pack alignment of 4, so the rows
    // follow one another without padding, as at() assumes.
    glReadPixels(0, 0, view.width, view.height, GL_RGBA, GL_UNSIGNED_BYTE, p.px.data());
    return p;
}

void clear_screen()
{
    glClear(GL_COLOR_BUFFER_BIT);
}

// Compares every pixel with want(sx, sy); reports how many differ and the first one.
template <typename Fn>
void expect_picture(const Picture& p, Fn want)
{
    // Differences are counted and reported once, because a check per pixel could print 230400
    // failures for one misplaced layer.
    int wrong = 0;
    std::string first;
    for (int sy = 0; sy < view.height; ++sy)
        for (int sx = 0; sx < view.width; ++sx) {
            const std::uint32_t w = want(sx, sy);
            const std::uint32_t got = p.at(sx, sy);
            if (got == w) continue;
            if (wrong++ == 0) {
                std::ostringstream o;
                o << "at (" << sx << ", " << sy << ") got " << std::hex << got << " want " << w;
                first = o.str();
            }
        }
    EXPECT_EQ(wrong, 0) << first;
}

// Ids left out on the way get default records, and r.id is made to match the position. The
// returned reference should not be held over another put_record, which may grow the database and
// move its records.
BackgroundRecord& put_record(std::uint32_t id, BackgroundRecord r)
{
    if (background_database.size() <= id) background_database.resize(id + 1);
    r.id = static_cast<std::int32_t>(id);
    background_database[id] = std::move(r);
    return background_database[id];
}

// A tile size other than 0 makes a Background of this record a tile layer, which shows nothing
// until tiles are added and the mesh is built. Only the cutting size changes with tile_size; the
// image stays the 16-pixel sheet unless the caller replaces it.
BackgroundRecord tileset_record(std::uint16_t tile_size = 16)
{
    BackgroundRecord r;
    r.image_file = sheet16();
    r.tile_width = r.tile_height = tile_size;
    r.parallax_x = r.parallax_y = fix16_one;
    return r;
}

// Sets no tile size, so the Background is either one quad or, for a repeating image whose size is
// not a power of two, a grid of tiles it makes itself.
BackgroundRecord image_record(const std::string& file, bool rx, bool ry, bool parallax)
{
    BackgroundRecord r;
    r.image_file = file;
    r.repeat_x = rx;
    r.repeat_y = ry;
    r.parallax = parallax;
    r.parallax_x = r.parallax_y = fix16_one;
    return r;
}

// One frame per step.
AnimatedTile animated_tile(std::uint16_t tile_id, std::vector<std::uint16_t> frames)
{
    AnimatedTile a;
    a.tile_id = tile_id;
    a.frames = std::move(frames);
    a.speed = fix16_one;
    return a;
}

// A cols x rows grid of 16-pixel tiles starting at (ox, oy), tile (c, r) showing (c + 3r) mod 4.
int grid_tile(int c, int r)
{
    // Tiles side by side differ by 1 and tiles above one another by 3, modulo 4, so no two
    // neighbours look alike and a layer shifted by one tile is noticed. Tile (2, 1) shows 5 % 4 =
    // 1.
    return (c + 3 * r) % 4;
}

// Only adds the tiles, row by row from the top; the caller must still call build_tile_mesh before
// drawing. ox and oy are relative to the background and may be negative.
void add_grid(Background& bg, int cols, int rows, int ox, int oy)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            bg.add_tile(ox + 16 * c, oy + 16 * r, static_cast<std::uint16_t>(grid_tile(c, r)));
}

// A tile drawn takes 6 indices, two triangles, so this divided by 6 is the number of tiles the
// mesh can show, summed over the chunks.
std::size_t total_indices(const gfx::VBO_Tileset& mesh)
{
    std::size_t n = 0;
    for (const auto& list : mesh.index_lists) n += list.size();
    return n;
}

// Counts the closing entry of each chunk as well, since that takes room like any other.
std::size_t total_column_entries(const Background& bg)
{
    std::size_t n = 0;
    for (const auto& starts : bg.column_starts) n += starts.size();
    return n;
}

struct BackgroundTest : ::testing::Test {
    void SetUp() override
    {
        qir_tuln::testing::reset_world();
        // The expected tile counts, spans and chunk sizes below are worked out for a 640 x 360
        // view, so a different window stops the test here instead of failing each of them.
        ASSERT_EQ(view.width, 640);
        ASSERT_EQ(view.height, 360);
        reset_projection();
        glClearColor(0, 0, 0, 1);
        clear_screen();
        // Throws away what the setup logged, so that tests counting log lines start from none.
        qir_tuln::testing::take_log();
    }
    void TearDown() override
    {
        // Backgrounds of one record point at the same quad and do not free it, so it is deleted
        // here once, through its record. Records that never had a quad hold null, which delete
        // accepts.
        for (BackgroundRecord& r : background_database) delete r.shared_quad; // the records' own
        glClearColor(0, 0, 0, 0);
        qir_tuln::testing::reset_world();
    }
};

} // namespace

// Each case builds one layer and draws it from several views, so chunks and columns are picked
// anew from the same mesh. The wide layer is 3008 x 400 pixels and the tall one 400 x 3008, which
// decides between column and row mode.
TEST_F(BackgroundTest, TileLayerDrawsEveryTileAtItsPlaceFromAnyView)
{
    struct Case {
        const char* name;
        // The grid starts at (ox, oy) within the background, which itself stands at (bg_x, bg_y)
        // in the room; both offsets add up on screen.
        int cols, rows, ox, oy, bg_x, bg_y;
        bool column_mode;
        std::vector<std::pair<int, int>> views;
    };
    const Case cases[] = {
        // Views at the origin, off the grid, across a chunk boundary (bands of 180 or 320 pixels)
        // and just past one, where the last tile of the band before still shows.
        {"wide", 188, 25, 0, 0, 100, 50, true, {{0, 0}, {17, 5}, {1000, 170}, {300, 235}, {2600, 90}, {-300, -200}}},
        {"tall", 25, 188, 0, 0, 30, 0, false, {{0, 0}, {5, 17}, {355, 40}, {90, 1500}, {-100, 2700}}},
        {"above and left of the origin",
         60,
         12,
         -2000,
         -700,
         0,
         0,
         true,
         {{-2000, -700}, {-1500, -650}, {-1030, -600}}},
    };
    put_record(1, tileset_record());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Background* bg = background_create(c.bg_x, c.bg_y, 1);
        add_grid(*bg, c.cols, c.rows, c.ox, c.oy);
        bg->build_tile_mesh();
        EXPECT_EQ(bg->column_mode, c.column_mode);
        for (const std::pair<int, int>& v : c.views) {
            const int vx = v.first;
            const int vy = v.second;
            SCOPED_TRACE("view " + std::to_string(vx) + ", " + std::to_string(vy));
            view.x = vx;
            view.y = vy;
            clear_screen();
            bg->draw();
            expect_picture(grab(), [&](int sx, int sy) {
                // Goes from the screen back to the layer. For the wide case at view (17, 5), pixel
                // (100, 50) gives lx = 17 and ly = 5: column 1, row 0, so tile 1 at (1, 5), dark
                // green.
                const int lx = sx + vx - c.bg_x - c.ox;
                const int ly = sy + vy - c.bg_y - c.oy;
                // Negative positions must be turned away before the division, since -1 / 16 is 0
                // in C++ and would count as the first tile.
                if (lx < 0 || ly < 0 || lx >= 16 * c.cols || ly >= 16 * c.rows) return black;
                return sheet_colour(grid_tile(lx / 16, ly / 16), lx % 16, ly % 16);
            });
        }
        // The list owns what background_create made, so the layer goes with it and the next case
        // starts with an empty room.
        clear_background_list();
    }
    // Drawing must leave no index buffer bound, by the engine's own record of the binding.
    EXPECT_EQ(gfx::bound_element_buffer, 0u);
}

TEST_F(BackgroundTest, PowerOfTwoImageRepeatsInXWithOneQuad)
{
    put_record(2, image_record(stripes64(), true, false, false));
    Background* bg = background_create(0, 100, 2);
    // The repeating axis spans the view plus one image, 640 + 64 = 704; the other axis is just the
    // image height. Scrolling wraps at these spans.
    EXPECT_EQ(bg->span_width, 704u);
    EXPECT_EQ(bg->span_height, 64u);
    EXPECT_EQ(bg->tile_width, 0u);
    ASSERT_NE(bg->quad, nullptr);
    // Four corners clockwise from the top left, each as u, v, x, y. The quad holds 640 repeats of
    // the 64-pixel image, so u runs to 640 while x runs to 40960, and GL's texture repeat does the
    // rest.
    const float want[16] = {0, 0, 0, 0, 640, 0, 64 * 640, 0, 640, 1, 64 * 640, 64, 0, 1, 0, 64};
    EXPECT_TRUE(std::equal(want, want + 16, bg->quad->vertices));

    bg->draw();
    expect_picture(grab(), [](int sx, int sy) { return (sy >= 100 && sy < 164) ? stripe(sx % 64) : black; });
}

TEST_F(BackgroundTest, NonPowerOfTwoImageRepeatingBothWaysIsDrawnAsTiles)
{
    write_png("bg_check48.png", 48, 48, check48);
    put_record(3, image_record("bg_check48.png", true, true, false));
    Background* bg = background_create(0, 0, 3);
    EXPECT_FALSE(bg->tileset_mode);
    EXPECT_EQ(bg->tile_width, 48u);
    EXPECT_EQ(bg->tile_height, 48u);
    EXPECT_EQ(bg->quad, nullptr);
    EXPECT_EQ(background_database[3].shared_quad, nullptr);
    // 640 / 48 + 1 = 14 columns and 360 / 48 + 1 = 8 rows, 112 tiles, cover 672 x 384 and so the
    // whole view. The extra one is needed because the division drops the part tile at the edge.
    EXPECT_EQ(bg->tiles.size(), static_cast<std::size_t>((640 / 48 + 1) * (360 / 48 + 1)));
    bg->draw();
    expect_picture(grab(), [](int sx, int sy) { return check48(sx % 48, sy % 48); });

    // With parallax the grid covers twice the view, names every tile on stdout and wraps with the
    // adjusted camera.
    BackgroundRecord r = image_record("bg_check48.png", true, true, true);
    r.parallax_x = r.parallax_y = half;
    put_record(4, r);
    // The tiles are named while the constructor runs, so the capture has to begin before
    // background_create.
    qir_tuln::testing::CoutCapture out;
    Background* moving = background_create(0, 0, 4);
    const std::string text = out.take();
    // 1280 / 48 + 1 = 27 columns and 720 / 48 + 1 = 16 rows, 432 tiles and as many lines of
    // output.
    const int columns = 2 * 640 / 48 + 1;
    const int rows = 2 * 360 / 48 + 1;
    EXPECT_EQ(moving->tiles.size(), static_cast<std::size_t>(columns * rows));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), columns * rows);
    // X stays at 0 while Y moves on, so the tiles are made column by column from the top; the last
    // one is at (1248, 720).
    EXPECT_EQ(text.rfind("Add X: 0 Y:0\nAdd X: 0 Y:48\n", 0), 0u);
    EXPECT_TRUE(text.ends_with("Add X: " + std::to_string(48 * (columns - 1)) +
                               " Y:" + std::to_string(48 * (rows - 1)) + "\n"));

    view.x = 100;
    view.y = 30;
    clear_screen();
    moving->draw();
    // Half of the view position (100, 30) is (50, 15), so the screen corner shows pixel (2, 15) of
    // the image, 50 being one tile and 2 pixels.
    expect_picture(grab(), [](int sx, int sy) { return check48((sx + 50) % 48, (sy + 15) % 48); });
}

TEST_F(BackgroundTest, ARepeatOfATinyImageMakesOnlyTheTilesItDraws)
{
    write_png("bg_pixel1.png", 1, 1, [](int, int) { return white; });
    write_png("bg_check48.png", 48, 48, check48);
    struct Case {
        const char* label;
        const char* image;
        int size; // of the square image
        int view_width, view_height;
        bool parallax;
        // In parallax a side has 2 * view / size + 1 tiles, hence 1281 x 721 for one pixel.
        // Without it, 640 one-pixel tiles already fill the width exactly and no extra column is
        // made.
        int columns, rows; // of the whole repeat
    };
    const Case cases[] = {
        {"one pixel in parallax", "bg_pixel1.png", 1, 640, 360, true, 1281, 721},
        {"one pixel in parallax, view taller than wide", "bg_pixel1.png", 1, 360, 640, true, 721, 1281},
        {"one pixel", "bg_pixel1.png", 1, 640, 360, false, 640, 360},
        {"few enough to make every one", "bg_check48.png", 48, 640, 360, true, 27, 16},
    };
    std::uint32_t id = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The view size must be set before the Background is made, because the constructor works
        // out its columns and rows from it.
        const qir_tuln::testing::ScopedValue<int> width{view.width, c.view_width};
        const qir_tuln::testing::ScopedValue<int> height{view.height, c.view_height};
        put_record(id, image_record(c.image, true, true, c.parallax));
        // The mesh draws its first tiles line by line, across the longer side: those are the ones made.
        const bool by_columns = c.columns >= c.rows;
        // Works out which tiles fit under the limit of 16384 by numbering them along the lines.
        // With 1281 x 721 the lines are columns of 721: 22 full ones take 15862 tiles and the top
        // 522 of the next make up the rest.
        std::set<std::pair<int, int>> want;
        for (int col = 0; col < c.columns; ++col)
            for (int row = 0; row < c.rows; ++row)
                if ((by_columns ? col * c.rows + row : row * c.columns + col) < static_cast<int>(max_background_tiles))
                    want.insert({col * c.size, row * c.size});
        const bool all = want.size() == static_cast<std::size_t>(c.columns * c.rows);

        qir_tuln::testing::take_log();
        qir_tuln::testing::CoutCapture out;
        // A new id for each case gives it a record of its own, so no tile rectangles carry over
        // from the case before.
        Background bg(id++, -1, 0, 0);
        const std::string text = out.take();
        std::set<std::pair<int, int>> made;
        for (const BackgroundTile& t : bg.tiles) made.insert({t.x, t.y});
        EXPECT_EQ(bg.tiles.size(), want.size());
        EXPECT_TRUE(made == want);
        // Only a repeat in parallax prints its tiles, and only those really made, not the whole
        // grid.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.parallax ? static_cast<long>(want.size()) : 0L);
        EXPECT_EQ(total_indices(*bg.mesh), 6 * want.size()); // every tile made is drawn
        std::vector<std::string> log;                        // the texture's own lines left out
        for (const std::string& line : qir_tuln::testing::take_log())
            if (line.starts_with("Background ")) log.push_back(line);
        // One line when tiles were left out and none otherwise. Being an ASSERT, it also protects
        // the log[0] below.
        ASSERT_EQ(log.size(), all ? 0u : 1u);
        if (!all) {
            EXPECT_NE(log[0].find("16384"), std::string::npos) << log[0];
        }

        if (c.view_width != 640 || c.size != 1) continue; // the picture only in the window's own view
        clear_screen();
        bg.draw();
        expect_picture(grab(), [&](int sx, int sy) { return want.count({sx, sy}) != 0 ? white : black; });
    }
}

TEST_F(BackgroundTest, BackgroundsOfARecordShareItsTileRectangles)
{
    put_record(40, tileset_record());
    put_record(41, tileset_record());
    write_png("bg_check48.png", 48, 48, check48);
    put_record(42, image_record("bg_check48.png", true, true, false));
    // Held by pointer so that they can be destroyed before the test ends, which the last check on
    // the shared table needs.
    auto a = std::make_unique<Background>(40, -1, 0, 0);
    auto b = std::make_unique<Background>(40, -1, 16, 16);
    Background other(41, -1, 0, 0);
    Background repeat_a(42, -1, 0, 0);
    Background repeat_b(42, -1, 0, 0);
    ASSERT_EQ(a->tile_rects->size(), 4u);
    EXPECT_EQ(b->tile_rects, a->tile_rects); // one table for the record
    EXPECT_EQ(background_database[40].tile_rects, a->tile_rects);
    EXPECT_NE(other.tile_rects, a->tile_rects); // another record, another table
    EXPECT_EQ(other.tile_rects->size(), 4u);
    EXPECT_EQ(repeat_a.tile_rects->size(), 1u); // an emulated repeat's one tile
    EXPECT_EQ(repeat_b.tile_rects, repeat_a.tile_rects);

    // Cutting the sheet anew gives a table of the background's own; the record keeps its table.
    b->build_tile_uv_table();
    // The rebuilt table replaces only b's pointer. Had it been cut in place, a and the record
    // would have changed along with it.
    EXPECT_NE(b->tile_rects, a->tile_rects);
    EXPECT_EQ(b->tile_rects->size(), 4u);
    EXPECT_EQ(background_database[40].tile_rects, a->tile_rects);

    // Resetting the databases drops the records' tables; a background keeps its own until it goes.
    const std::weak_ptr<const std::vector<TileRect>> table = a->tile_rects;
    reset_databases();
    EXPECT_FALSE(table.expired());
    put_record(40, tileset_record());
    const Background fresh(40, -1, 0, 0);
    EXPECT_NE(fresh.tile_rects, a->tile_rects); // cut again for the new record
    // After the reset a is the last owner of the watched table, since b has held one of its own
    // from the rebuild on.
    a.reset();
    b.reset();
    EXPECT_TRUE(table.expired());
}

TEST_F(BackgroundTest, ParallaxMovesTheRepeatByTheFactorOfTheView)
{
    struct Case {
        std::int32_t factor;
        int view_x;
        int shift; // how far the picture moves left
    };
    // The camera position is the view times the factor, cut to whole pixels: 131 * 0.5 = 65.5
    // moves the picture by 65. The negative view makes sure the pattern wraps left of the origin
    // too.
    const Case cases[] = {{half, 0, 0}, {half, 100, 50}, {half, 131, 65}, {fix16_one, 100, 100}, {half, -100, -50}};
    BackgroundRecord r = image_record(stripes64(), true, false, true);
    put_record(5, r);
    Background* bg = background_create(0, 100, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view_x);
        bg->parallax_x = c.factor;
        view.x = c.view_x;
        clear_screen();
        bg->draw();
        // A single image stays in screen coordinates: only the pattern follows the camera.
        expect_picture(grab(), [&](int sx, int sy) {
            // With a shift of -50, pixel 0 needs column floor_mod(-50, 64) = 14, red; plain %
            // would give -50.
            return (sy >= 100 && sy < 164) ? stripe(static_cast<int>(floor_mod(sx + c.shift, 64))) : black;
        });
    }

    // A tile layer at parallax 0.5 moves half as far as the view too.
    BackgroundRecord t = tileset_record();
    t.parallax_x = t.parallax_y = half;
    put_record(6, t);
    Background* layer = background_create(0, 0, 6);
    add_grid(*layer, 50, 4, 0, 0);
    layer->build_tile_mesh();
    view.x = 100;
    view.y = 0;
    clear_screen();
    layer->draw();
    const Picture p = grab();
    for (int sx = 0; sx < 640; ++sx) {
        // Row 20 lies in tile row 1, 4 pixels down. At sx = 0 the layer position is 50, so column
        // 3 at pixel 2: grid_tile(3, 1) = 2 in its dark quarter, 0x000080. The largest lx, 689, is
        // still within the 800-pixel layer.
        const int lx = sx + 50;
        ASSERT_EQ(p.at(sx, 20), sheet_colour(grid_tile(lx / 16, 1), lx % 16, 4)) << sx;
    }
}

// Steps a fresh background for each case and compares the raw offset. The modes in the table move
// x only (1), y only (2), both (3) or nothing (0), whatever the speeds say.
TEST_F(BackgroundTest, ScrollOffsetFallsBySpeedAndWrapsAtTheSpan)
{
    struct Case {
        int mode;
        std::int32_t speed_x, speed_y;
        int steps;
        std::int32_t want_x, want_y;
    };
    // Span 704 x 64 (the 64-pixel image repeating in x).
    const Case cases[] = {
        {1, fix16_one, 0, 1, -fix16_one, 0},
        {1, fix16_one, 0, 704, -704 * fix16_one, 0},
        {1, fix16_one, 0, 705, -fix16_one, 0}, // below -704: raised by 704
        {1, -fix16_one, 0, 704, 704 * fix16_one, 0},
        {1, -fix16_one, 0, 705, fix16_one, 0},
        {2, fix16_one, half, 3, 0, -3 * half},
        {2, 0, fix16_one, 65, 0, -fix16_one},
        {3, fix16_one, fix16_one, 65, -65 * fix16_one, -fix16_one},
        {0, fix16_one, fix16_one, 10, 0, 0},
    };
    put_record(7, image_record(stripes64(), true, false, false));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.steps));
        Background bg(7, -1, 0, 0);
        bg.scroll_mode = c.mode;
        bg.scroll_speed_x = c.speed_x;
        bg.scroll_speed_y = c.speed_y;
        for (int i = 0; i < c.steps; ++i) bg.step();
        EXPECT_EQ(bg.scroll_offset_x, c.want_x);
        EXPECT_EQ(bg.scroll_offset_y, c.want_y);
    }

    // Without a span the offset never wraps back and runs through the 32-bit range.
    BackgroundRecord still = image_record(stripes64(), false, false, false);
    still.scroll_mode = 1;
    still.scroll_speed_x = fix16_one;
    put_record(8, still);
    Background lone(8, -1, 0, 0);
    EXPECT_EQ(lone.span_width, 0u);
    // Half a unit above the minimum, one step of a whole unit passes the end of the range by half
    // a unit and comes out at the top, hence the + 1 in the expected value.
    lone.scroll_offset_x = fix16_minimum + fix16_one_half;
    lone.step();
    EXPECT_EQ(lone.scroll_offset_x, fix16_maximum - fix16_one_half + 1);

    // Seen through the parallax flag: ten steps move the pattern ten pixels to the left.
    BackgroundRecord shown = image_record(stripes64(), true, false, true);
    shown.scroll_mode = 1;
    shown.scroll_speed_x = fix16_one;
    put_record(9, shown);
    Background* bg = background_create(0, 0, 9);
    for (int i = 0; i < 10; ++i) bg->step();
    bg->draw();
    // Ten steps bring the offset to -10, and screen column sx shows image column sx - 10: at sx =
    // 0 that is floor_mod(-10, 64) = 54, blue, and image column 0 stands at sx = 10.
    expect_picture(grab(),
                   [](int sx, int sy) { return sy < 64 ? stripe(static_cast<int>(floor_mod(sx - 10, 64))) : black; });
}

// Places an animated tile twice with a still one between, then steps through a full round of
// frames, checking the pixels and that the mesh was changed in place.
TEST_F(BackgroundTest, AnimatedTileStepsThroughItsFrames)
{
    BackgroundRecord r = tileset_record();
    r.animated_tiles.push_back(animated_tile(0, {1, 2, 3}));
    r.animated_tiles.push_back(animated_tile(3, {})); // no frames: ignored
    put_record(10, r);
    Background* bg = background_create(0, 0, 10);
    ASSERT_EQ(bg->animated_tiles.size(), 1u);
    EXPECT_TRUE(bg->animated);
    bg->add_tile(0, 0, 0);
    bg->add_tile(16, 0, 3);
    bg->add_tile(32, 0, 0);
    bg->build_tile_mesh();
    EXPECT_TRUE(bg->animated_tiles[0].used);
    EXPECT_EQ(bg->animated_tiles[0].tiles.size(), 2u);

    // Kept to show after the loop that stepping did not replace the mesh; the lambda below reads
    // through it as well.
    const gfx::VBO_Tileset* mesh = bg->mesh;
    auto positions = [&] {
        std::vector<float> xy;
        // A vertex is four floats with its position in the last two, so this leaves out the
        // texture coordinates, which are meant to change.
        for (std::uint32_t v = 0; v < mesh->vertex_count; ++v)
            xy.insert(xy.end(), {mesh->data[4 * v + 2], mesh->data[4 * v + 3]});
        return xy;
    };
    const std::vector<float> placed = positions();
    // The first frame shows as soon as the mesh is built, in place of tile 0's own picture, and
    // the fourth entry is the wrap after three frames.
    const int shown[] = {1, 2, 3, 1, 2}; // before the first step, then after each
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        if (s > 0) {
            bg->step();
            EXPECT_EQ(gfx::bound_array_buffer, gfx::unknown_binding);
        }
        clear_screen();
        bg->draw();
        const Picture p = grab();
        // Pixel 8 is the first outside the dark quarter, so the full palette colour is expected
        // here; the check at (33, 1) looks inside it.
        EXPECT_EQ(p.at(8, 8), palette[shown[s]]);
        EXPECT_EQ(p.at(24, 8), yellow);
        EXPECT_EQ(p.at(40, 8), palette[shown[s]]);
        EXPECT_EQ(p.at(33, 1), palette[shown[s]] & 0x808080); // still the right corner of the frame
    }
    EXPECT_EQ(bg->mesh, mesh); // only texture coordinates were rewritten
    EXPECT_EQ(positions(), placed);

    // A tile added since the build makes the next change rebuild the mesh.
    bg->add_tile(48, 0, 0);
    bg->step();
    // Four tiles of four vertices of four floats. The step also moves the animation on from frame
    // 2 to frame 3, so the new tile is yellow.
    EXPECT_EQ(bg->mesh->float_count, 16u * 4);
    clear_screen();
    bg->draw();
    EXPECT_EQ(grab().at(56, 8), palette[3]);
}

TEST_F(BackgroundTest, ImageListOfThreeAtHalfSpeedShowsEachForTwoSteps)
{
    const std::uint32_t colours[3] = {red, green, blue};
    BackgroundRecord r = image_record("bg_list_main.png", false, false, false);
    write_png(r.image_file, 16, 16, [](int, int) { return white; });
    for (int i = 0; i < 3; ++i) {
        r.images.push_back("bg_list" + std::to_string(i) + ".png");
        write_png(r.images.back(), 16, 16, [&](int, int) { return colours[i]; });
    }
    r.image_speed = half;
    put_record(11, r);
    Background* bg = background_create(10, 10, 11);
    ASSERT_EQ(bg->images.size(), 3u);
    EXPECT_TRUE(bg->animated);
    bg->draw();
    EXPECT_EQ(grab().at(12, 12), white);
    // The position after step n is n / 2 without its fraction, modulo 3: 0.5 gives image 0, 1 and
    // 1.5 give 1, and 3 is back at 0. Image 0 therefore shows for one step at first and for two in
    // later rounds, and the main image only until the first step.
    const int want[] = {0, 1, 1, 2, 2, 0, 0, 1, 1};
    for (int s = 0; s < 9; ++s) {
        SCOPED_TRACE(s);
        bg->step();
        EXPECT_EQ(bg->image, bg->images[static_cast<std::size_t>(want[s])]);
        clear_screen();
        bg->draw();
        EXPECT_EQ(grab().at(12, 12), colours[want[s]]);
    }
}

TEST_F(BackgroundTest, TileAtFindsTheTileOfAColumnOrRowAndMissesElsewhere)
{
    put_record(12, tileset_record());
    BackgroundRecord thin = tileset_record();
    // Without a width the sheet cannot be cut into tiles or the layer into columns, so tile_at
    // must miss instead of dividing by 0.
    thin.tile_width = 0;
    put_record(13, thin);
    Background wide(12, -1, 0, 0);
    add_grid(wide, 40, 4, 0, 0);
    wide.add_tile(-16, 16, 2);
    wide.build_tile_mesh();
    Background tall(12, -1, 0, 0);
    add_grid(tall, 4, 40, 0, 0);
    tall.build_tile_mesh();
    Background empty(999, -1, 0, 0);
    Background no_width(13, -1, 0, 0);
    no_width.add_tile(0, 0, 0);
    no_width.build_tile_mesh();

    struct Case {
        const Background* bg;
        int x, y;
        bool hit;
        int tile_x, tile_y;
    };
    // x = 552 lies in the column starting at 552 / 16 * 16 = 544, while y = 50 is no tile's top
    // and misses. For x = -3 the division has to round down to -16, not towards 0, or the tile of
    // the next column would be found.
    const Case cases[] = {
        {&wide, 544, 48, true, 544, 48}, {&wide, 552, 48, true, 544, 48}, // the column holds x; y must be exact
        {&wide, 552, 50, false, 0, 0},   {&wide, 5000, 0, false, 0, 0},
        {&wide, -3, 16, true, -16, 16},                                   // left of the origin: its own column
        {&wide, 0, 16, true, 0, 16},     {&tall, 16, 552, true, 16, 544}, // row mode: the row holds y; x must be exact
        {&tall, 20, 544, false, 0, 0},   {&empty, 0, 0, false, 0, 0},
        {&no_width, 0, 0, false, 0, 0},
    };
    EXPECT_TRUE(wide.column_mode);
    EXPECT_FALSE(tall.column_mode);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        const std::uint16_t pos = c.bg->tile_at(c.x, c.y);
        if (!c.hit) {
            EXPECT_EQ(pos, no_tile);
            continue;
        }
        // The result is a position in the tiles as sorted by the build, not in the order they were
        // added, so it is checked through the tile's coordinates.
        ASSERT_LT(pos, c.bg->tiles.size());
        EXPECT_EQ(c.bg->tiles[pos].x, c.tile_x);
        EXPECT_EQ(c.bg->tiles[pos].y, c.tile_y);
    }
}

TEST_F(BackgroundTest, SecondBackgroundOfARecordReusesItsQuad)
{
    put_record(14, image_record(stripes64(), true, false, false));
    const std::size_t before = VboRegistry.size();
    Background first(14, -1, 0, 0);
    // The first background of a record makes the quad and leaves it in the record, where the
    // second finds it; the mesh is made anew for each background.
    EXPECT_EQ(VboRegistry.size(), before + 2); // its mesh and the record's quad
    Background second(14, -1, 50, 50);
    EXPECT_EQ(VboRegistry.size(), before + 3); // only its mesh
    ASSERT_NE(first.quad, nullptr);
    EXPECT_EQ(second.quad, first.quad);
    EXPECT_EQ(background_database[14].shared_quad, first.quad);
}

TEST_F(BackgroundTest, LayerSortsAndChunksByColumnOrRow)
{
    // 20-pixel tiles: 150 x 20 of them make the 3000 x 400 layer.
    write_png("bg_sheet20.png", 40, 40, [](int x, int y) { return palette[x / 20 + 2 * (y / 20)]; });
    BackgroundRecord r = tileset_record(20);
    r.image_file = "bg_sheet20.png";
    put_record(15, r);
    struct Case {
        int cols, rows;
        bool column_mode;
        std::uint32_t chunk_size, chunks, lines_per_view;
    };
    // Chunks are bands half a view across the lines: 180 pixels high for columns, so 400 / 180 + 1
    // = 3 of them, and 320 wide for rows, so 2. A view takes 640 / 20 + 3 = 35 columns or 360 / 20
    // + 3 = 21 rows.
    const Case cases[] = {
        {150, 20, true, 360 / 2, 400 / 180 + 1, 640 / 20 + 3},
        {20, 150, false, 640 / 2, 400 / 320 + 1, 360 / 20 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column_mode ? "columns" : "rows");
        Background bg(15, -1, 0, 0);
        // Rows bottom-up in the file, so the stable sort must keep y falling within a line.
        for (int row = c.rows - 1; row >= 0; --row)
            for (int col = 0; col < c.cols; ++col) bg.add_tile(20 * col, 20 * row, 1);
        bg.build_tile_mesh();
        EXPECT_EQ(bg.column_mode, c.column_mode);
        EXPECT_EQ(bg.bounds_width, static_cast<std::uint32_t>(20 * c.cols));
        EXPECT_EQ(bg.bounds_height, static_cast<std::uint32_t>(20 * c.rows));
        EXPECT_EQ(bg.chunk_size, c.chunk_size);
        EXPECT_EQ(bg.lines_per_view, c.lines_per_view);
        ASSERT_EQ(bg.mesh->index_lists.size(), c.chunks);
        ASSERT_EQ(bg.column_starts.size(), c.chunks);
        EXPECT_EQ(bg.mesh->usage, static_cast<std::uint32_t>(GL_DYNAMIC_DRAW));

        auto line = [&](const BackgroundTile& t) { return c.column_mode ? t.x : t.y; };
        auto across = [&](const BackgroundTile& t) { return c.column_mode ? t.y : t.x; };
        for (std::size_t i = 1; i < bg.tiles.size(); ++i) {
            const BackgroundTile& a = bg.tiles[i - 1];
            const BackgroundTile& b = bg.tiles[i];
            // Within a column the tiles were added with y falling, within a row with x rising, so
            // a sort that keeps equal lines in the order they were added shows these two
            // directions.
            const bool file_order = c.column_mode ? across(a) > across(b) : across(a) < across(b);
            ASSERT_TRUE(line(a) < line(b) || (line(a) == line(b) && file_order)) << i;
        }
        // Every quad sits in its chunk's band and in the column its column start names.
        EXPECT_EQ(total_indices(*bg.mesh), 6 * bg.tiles.size());
        for (std::size_t ch = 0; ch < c.chunks; ++ch) {
            const auto& list = bg.mesh->index_lists[ch];
            const auto& starts = bg.column_starts[ch];
            // The last entry closes the last line, so line k is always the indices from starts[k]
            // up to starts[k + 1], and a line without tiles has two equal entries.
            ASSERT_EQ(starts.back(), static_cast<int>(list.size()));
            for (std::size_t k = 0; k + 1 < starts.size(); ++k)
                for (int i = starts[k]; i < starts[k + 1]; ++i) {
                    // Four vertices make a quad, so index 2402 belongs to quad 600, whose 16
                    // floats start at 9600; the corner's x and y are the third and fourth of them.
                    const std::uint32_t q = list[static_cast<std::size_t>(i)] / 4;
                    const float vx = bg.mesh->data[16 * q + 2];
                    const float vy = bg.mesh->data[16 * q + 3];
                    const float along = c.column_mode ? vy : vx;
                    const float line_pos = c.column_mode ? vx : vy;
                    // Dividing the corner by the chunk size must give the chunk: a tile at y = 380
                    // in column mode belongs to band 380 / 180 = 2.
                    ASSERT_EQ(static_cast<std::size_t>(along) / c.chunk_size, ch);
                    ASSERT_EQ(static_cast<std::size_t>(line_pos) / 20, k);
                }
        }
    }
}

TEST_F(BackgroundTest, DamagedLayersStayBoundedAndDrawWhatTheyCan)
{
    BackgroundRecord one_size = tileset_record();
    one_size.tile_width = 0;
    put_record(16, one_size);
    put_record(17, tileset_record());
    BackgroundRecord odd_frames = tileset_record();
    odd_frames.animated_tiles.push_back(animated_tile(0, {1, 99}));
    put_record(18, odd_frames);
    write_png("bg_sheet1.png", 2, 2, [](int x, int y) { return palette[x + 2 * y]; });
    BackgroundRecord pixels = tileset_record(1);
    pixels.image_file = "bg_sheet1.png";
    put_record(19, pixels);

    // The limits that hold for a layer whatever its tiles are. The mesh may be null, as for a
    // background that had nothing to build.
    auto bounded = [](const Background& bg) {
        EXPECT_LE(bg.column_starts.size(), max_tile_chunks);
        EXPECT_LE(total_column_entries(bg), max_column_entries);
        if (bg.mesh != nullptr) {
            EXPECT_LE(total_indices(*bg.mesh), 6u * max_background_tiles);
        }
    };

    {
        SCOPED_TRACE("one tile size 0");
        Background bg(16, -1, 0, 0);
        bg.add_tile(0, 0, 0);
        bg.add_tile(0, 16, 1);
        bg.build_tile_mesh();
        EXPECT_TRUE(bg.tile_rects->empty());
        EXPECT_EQ(bg.tile_at(0, 0), no_tile);
        bg.step();
        clear_screen();
        bg.draw();
        EXPECT_EQ(grab().at(4, 4), black);
    }
    {
        SCOPED_TRACE("more tiles than 16-bit indices reach");
        Background bg(17, -1, 0, 0);
        // 129 * 128 is 128 tiles over the limit. Four vertices for each of 16384 tiles use up the
        // 65536 values of a 16-bit index, so the rest is dropped with one log line.
        add_grid(bg, 129, 128, 0, 0); // 16512 tiles
        qir_tuln::testing::take_log();
        bg.build_tile_mesh();
        bounded(bg);
        EXPECT_EQ(total_indices(*bg.mesh), 6u * max_background_tiles);
        for (const auto& list : bg.mesh->index_lists)
            for (std::uint16_t i : list) ASSERT_LT(i, 4u * max_background_tiles);
        const std::vector<std::string> log = qir_tuln::testing::take_log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("16384"), std::string::npos) << log[0];
    }
    {
        SCOPED_TRACE("a tile far beyond the room");
        Background bg(17, -1, 0, 0);
        bg.add_tile(0, 0, 0);
        bg.add_tile(1 << 30, 0, 1);
        bg.add_tile(0, -(1 << 30), 1);
        qir_tuln::testing::take_log();
        bg.build_tile_mesh();
        bounded(bg);
        // The bounds enclose only the tile that is kept; counting the far ones would stretch the
        // layer over 2^30 pixels and its chunks with it.
        EXPECT_EQ(bg.bounds_width, 16u);
        EXPECT_EQ(bg.bounds_height, 16u);
        EXPECT_EQ(total_indices(*bg.mesh), 6u);
        EXPECT_EQ(qir_tuln::testing::take_log().size(), 1u);
        clear_screen();
        bg.draw();
        EXPECT_EQ(grab().at(12, 12), red);
    }
    {
        SCOPED_TRACE("every tile above y = 0");
        Background bg(17, -1, 0, 0);
        add_grid(bg, 40, 25, 0, -400);
        bg.build_tile_mesh();
        bounded(bg);
        // The bands start at -540, -360, -180 and 0. The top tiles at y = -400 fall into the
        // first, so band numbers must be taken from the lowest band, not from 0.
        EXPECT_EQ(bg.column_starts.size(), 4u); // bands of 180 from -540 to 0
    }
    {
        SCOPED_TRACE("a frame without a rectangle");
        Background bg(18, -1, 0, 0);
        bg.add_tile(0, 0, 0);
        bg.build_tile_mesh();
        // The frames alternate from 1, so the third step lands on 99, which a sheet of four tiles
        // does not have; the quad keeps its last good coordinates.
        for (int s = 0; s < 3; ++s) bg.step();
        clear_screen();
        bg.draw();
        EXPECT_EQ(grab().at(12, 12), green); // frame 99 left frame 1 standing
    }
    {
        SCOPED_TRACE("one-pixel tiles far apart");
        Background bg(19, -1, 0, 0);
        // The layer becomes about a million pixels each way. With one-pixel tiles, a start for
        // each column would take a million entries in each chunk, so a chunk gets a start and an
        // end at most and is drawn without picking columns.
        for (int i = 0; i < 4; ++i) bg.add_tile(i == 0 ? 0 : 1000000, 333333 * i, 0);
        bg.build_tile_mesh();
        bounded(bg);
        for (const auto& starts : bg.column_starts) EXPECT_LE(starts.size(), 2u); // drawn whole
        EXPECT_EQ(total_indices(*bg.mesh), 24u);
    }
}

TEST_F(BackgroundTest, RoomListCountsIndexesAndHandsItsBackgroundsOver)
{
    put_record(1, tileset_record());
    Background* a = background_create(0, 0, 1);
    Background* b = background_create(5, 5, 1);
    Background* blank = background_create(0, 0, 500); // no record: empty, but listed
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);
    EXPECT_EQ(blank->index, 2);
    EXPECT_EQ(blank->image, nullptr);
    EXPECT_EQ(draw_list.size(), 3u);
    EXPECT_TRUE(draw_list_dirty);
    EXPECT_EQ(find_background_by_index(1), b);
    EXPECT_EQ(find_background_by_index(7), nullptr);
    // A background without a record takes these calls without failing and stays without a mesh, so
    // a room that names a missing background can still run.
    blank->add_tile(0, 0, 0);
    blank->build_tile_mesh();
    blank->step();
    blank->draw();
    EXPECT_EQ(blank->mesh, nullptr);

    // Hands the backgrounds over in the order they were made and takes them off the draw list too.
    // From here the caller owns them, hence the deletes below.
    std::vector<Background*> taken = take_background_list();
    EXPECT_EQ(taken, (std::vector<Background*>{a, b, blank}));
    EXPECT_TRUE(background_list.empty());
    EXPECT_TRUE(draw_list.empty());
    for (Background* bg : taken) delete bg;

    Background* again = background_create(0, 0, 1);
    // Numbering follows the list, so it starts at 0 again once the list has been emptied.
    EXPECT_EQ(again->index, 0);
    clear_background_list();
    EXPECT_TRUE(background_list.empty());
    EXPECT_TRUE(draw_list.empty());
}
