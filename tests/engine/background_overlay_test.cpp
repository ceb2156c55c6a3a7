// A background drawn over the screen at an alpha (the fog): placed as a single image, never culled,
// its colour back to white afterwards, and nothing for a tile layer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/database.h"
#include "engine/fix16.h"
#include "engine/gfx/background.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "tests/harness/pictures.h"

using namespace qir_tuln;

namespace {

constexpr std::uint32_t opaque_red = 0xFF0000FF;
constexpr std::uint32_t opaque_green = 0x00FF00FF;

// 48 x 48 (not a power of two, so a repeat is laid out as tiles): red with a green first column.
std::uint32_t marked48(int px, int)
{
    return px == 0 ? opaque_green : opaque_red;
}

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb pixel(int sx, int sy)
{
    std::uint8_t px[4] = {};
    glReadPixels(sx, view.height - 1 - sy, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

// Within one step of want: blending rounds either way.
void expect_near(const Rgb& got, const Rgb& want, const std::string& where)
{
    EXPECT_LE(std::abs(got.r - want.r), 1) << where << " red " << got.r;
    EXPECT_LE(std::abs(got.g - want.g), 1) << where << " green " << got.g;
    EXPECT_LE(std::abs(got.b - want.b), 1) << where << " blue " << got.b;
}

BackgroundRecord image_record(const std::string& file, bool repeat, bool parallax)
{
    BackgroundRecord r;
    r.image_file = file;
    r.repeat_x = r.repeat_y = repeat;
    r.parallax = parallax;
    r.parallax_x = r.parallax_y = fix16_one;
    return r;
}

void put_record(std::uint32_t id, BackgroundRecord r)
{
    if (background_database.size() <= id) background_database.resize(id + 1);
    r.id = static_cast<std::int32_t>(id);
    background_database[id] = std::move(r);
}

struct BackgroundOverlay : qir_tuln::testing::PictureTest {
    void SetUp() override
    {
        PictureTest::SetUp();
        qir_tuln::testing::write_png("overlay_red16.png", 16, 16, [](int, int) { return opaque_red; });
        qir_tuln::testing::write_png("overlay_marked48.png", 48, 48, marked48);
    }
    void TearDown() override
    {
        for (BackgroundRecord& r : background_database) delete r.shared_quad; // the records' own
        set_view_position(0, 0);
        PictureTest::TearDown();
    }
};

} // namespace

TEST_F(BackgroundOverlay, AQuadIsDrawnAtItsAlphaWhereverTheViewIsAndTheColourIsWhiteAgain)
{
    // Far from the view: draw culls a plain image, the overlay never does.
    put_record(1, image_record("overlay_red16.png", false, false));
    Background bg(1, -1, 10, 20);
    set_view_position(5000, 3000);
    bg.draw();
    expect_near(pixel(12, 22), {0, 0, 0}, "culled by draw");

    struct Case {
        std::uint8_t alpha;
        int red;
    };
    for (const Case& c : {Case{128, 128}, Case{192, 192}, Case{255, 255}}) {
        const std::string what = "alpha " + std::to_string(c.alpha);
        glClear(GL_COLOR_BUFFER_BIT);
        bg.draw_with_alpha(c.alpha);
        expect_near(pixel(10, 20), {c.red, 0, 0}, what + " inside");
        expect_near(pixel(25, 35), {c.red, 0, 0}, what + " inside");
        expect_near(pixel(9, 20), {0, 0, 0}, what + " left of it");
        expect_near(pixel(10, 36), {0, 0, 0}, what + " below it");
    }

    // Drawn after the overlay, an image shows at full strength.
    glClear(GL_COLOR_BUFFER_BIT);
    bg.draw_with_alpha(64);
    set_view_position(0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    bg.draw();
    expect_near(pixel(10, 20), {255, 0, 0}, "after the overlay");
}

TEST_F(BackgroundOverlay, AnEmulatedRepeatIsPlacedByTheSingleImageRule)
{
    // In parallax at 0.5 from view x 100 the camera is at 50: the pattern starts at 10 - 50.
    BackgroundRecord r = image_record("overlay_marked48.png", true, true);
    r.parallax_x = r.parallax_y = fix16_one / 2;
    put_record(2, r);
    Background bg(2, -1, 10, 0);
    ASSERT_FALSE(bg.tileset_mode);
    ASSERT_EQ(bg.tile_width, 48u);
    set_view_position(100, 0);
    bg.draw_with_alpha(128);
    for (const int sx : {8, 56, 104, 584}) expect_near(pixel(sx, 100), {0, 128, 0}, "column " + std::to_string(sx));
    for (const int sx : {0, 7, 9, 55, 639}) expect_near(pixel(sx, 100), {128, 0, 0}, "column " + std::to_string(sx));
}

TEST_F(BackgroundOverlay, ATileLayerDrawsNothing)
{
    BackgroundRecord r = image_record("overlay_red16.png", false, false);
    r.tile_width = r.tile_height = 16;
    put_record(3, r);
    Background bg(3, -1, 0, 0);
    bg.add_tile(0, 0, 0);
    bg.build_tile_mesh();
    ASSERT_TRUE(bg.tileset_mode);
    bg.draw();
    expect_near(pixel(4, 4), {255, 0, 0}, "drawn as a layer");
    glClear(GL_COLOR_BUFFER_BIT);
    bg.draw_with_alpha(200);
    expect_near(pixel(4, 4), {0, 0, 0}, "as an overlay");
}
