/*
 * Draws a frame with one known pixel in each of two opposite corners, then reads single window
 * pixels back to find where the picture landed and what surrounds it. The tests drive shared
 * engine globals (window size, zoom, viewport, capture way, display settings), so the fixture puts
 * the drawing ones back after each test. A size is set up in order: the window first, then
 * viewport and zoom, then rebuild_output_target when zoom is not 0, and only then a frame. Later
 * tests reach the same state through apply_display_settings or key presses, and one reads captures
 * instead of the window.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/gfx/display.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/texture.h"
#include "tests/harness/harness.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;
using qir_tuln::testing::ScopedValue;

namespace {

// A red pixel at the view's top-left and a blue one at its bottom-right.
struct Corners : gfx::Drawable {
    // Coordinates are pixel edges with the right and bottom ones excluded, so 639 to 640 covers
    // just column 639. A picture that is shifted or cut by a single pixel loses one of the two
    // corners.
    void draw() override
    {
        draw_rectangle(0, 0, 1, 1, 255, 0, 0, 255);
        draw_rectangle(639, 359, 640, 360, 0, 0, 255, 255);
    }
};

struct Rgb {
    int r, g, b;
    // EXPECT_EQ on two colours needs this comparison.
    bool operator==(const Rgb&) const = default;
};

// A window pixel, counted from the window's top-left.
Rgb window_pixel(int x, int y)
{
    unsigned char p[4] = {};
    // GL counts rows from the bottom, so y is flipped: in a window 720 high, y = 0 reads row 719.
    // It uses the current window_height, so the window size has to be set before a pixel is read.
    glReadPixels(x, window_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// The drawable is a member and the draw list is given its address, so TearDown has to take it off
// before the fixture is destroyed.
struct Screen : ::testing::Test {
    Corners corners;
    void SetUp() override
    {
        qir_tuln::testing::reset_world();
        draw_list_add(&corners);
    }
    void TearDown() override
    {
        draw_list_remove(&corners);
        // Tests loop over the capture ways and leave the last one set, which would otherwise carry
        // over into the next test.
        capture_way_override = CaptureWay::automatic;
        // Later tests in the same run read pixels back from a 640 x 360 window at zoom 1.
        set_window_size(640, 360, texture_upscale);
        zoom = 0.0f;
        set_viewport(640, 360, 1);
    }
    // One frame as the loop draws it, then the output pass when zoomed.
    static void frame()
    {
        glClear(GL_COLOR_BUFFER_BIT);
        render_draw_list();
        // At zoom 0 the list is drawn straight into the window at the viewport's integer scale,
        // and there is nothing left to present.
        if (zoom != 0.0f) present_with_shader();
    }
};

const Rgb red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0};

} // namespace

TEST_F(Screen, ZoomTwoPutsTheCornersInTheWindowCorners)
{
    // Each way of capturing the frame must give the same window picture. At zoom 2 a view pixel
    // covers 2 x 2 window pixels: red fills 0 to 1 on both axes, and blue starts at 639 * 2 = 1278
    // across and 359 * 2 = 718 down.
    for (CaptureWay way : {CaptureWay::automatic, CaptureWay::copy, CaptureWay::framebuffer_object}) {
        SCOPED_TRACE(static_cast<int>(way));
        capture_way_override = way;
        set_window_size(1280, 720, texture_upscale);
        set_viewport(640, 360, 2);
        zoom = 2.0f;
        // Comes after the capture way, window size and zoom are set, since the target is built for
        // them.
        rebuild_output_target();
        frame();
        for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(window_pixel(x, y), red);
        EXPECT_EQ(window_pixel(2, 2), black);
        for (const auto& [x, y] : {std::pair{1278, 718}, {1279, 719}}) EXPECT_EQ(window_pixel(x, y), blue);
        EXPECT_EQ(window_pixel(1277, 717), black);
    }
}

TEST_F(Screen, AFrameDrawnIntoTheOutputTextureShowsAsACopiedOneDoes)
{
    // Only a blit-copied frame is drawn into the output texture; the others stay in the window.
    const struct {
        CaptureWay way;
        bool redirected;
    } cases[] = {{CaptureWay::automatic, true}, {CaptureWay::copy, false}, {CaptureWay::framebuffer_object, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        capture_way_override = c.way;
        set_window_size(1280, 720, texture_upscale);
        set_viewport(640, 360, 2);
        zoom = 2.0f;
        rebuild_output_target();
        for (int pass = 0; pass < 2; ++pass) { // the second frame's picture is its own, not the first's
            // The return value tells whether this frame goes into the output texture instead of
            // the window; it is asked before the clear so that clear and drawing land in the same
            // place.
            EXPECT_EQ(begin_output_frame(), c.redirected);
            glClear(GL_COLOR_BUFFER_BIT);
            // With the corners gone, the second frame must be black there. Red or blue would mean
            // that the first frame's picture was shown again.
            if (pass == 1) draw_list_remove(&corners);
            render_draw_list();
            present_with_shader();
            GLint bound = -1;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
            // Framebuffer 0 is the window. If another one stayed bound, the pixel reads below
            // would not come from the window.
            EXPECT_EQ(bound, 0);
            EXPECT_TRUE(glIsEnabled(GL_BLEND)); // what the frame's sprites are drawn with
            EXPECT_EQ(window_pixel(0, 0), pass == 0 ? red : black);
            EXPECT_EQ(window_pixel(1279, 719), pass == 0 ? blue : black);
            EXPECT_EQ(window_pixel(2, 2), black);
        }
        // Puts the corners back for the next case, and for TearDown, which removes them once more.
        draw_list_add(&corners);
    }
}

TEST_F(Screen, IntegerScalingLetterboxesACentredPicture)
{
    set_window_size(1200, 700, texture_upscale);
    zoom = 0.0f;
    set_viewport(640, 360, 1);
    // The spare space is halved: (1200 - 640) / 2 = 280 and (700 - 360) / 2 = 170. The picture
    // then covers columns 280 to 919 and rows 170 to 528, and the checks sit on both sides of
    // those edges.
    EXPECT_EQ(viewport_offset.x, 280);
    EXPECT_EQ(viewport_offset.y, 170);
    frame();
    EXPECT_EQ(window_pixel(280, 170), red);
    EXPECT_EQ(window_pixel(279, 170), black);
    EXPECT_EQ(window_pixel(280 + 639, 170 + 359), blue);
    EXPECT_EQ(window_pixel(280 + 640, 170 + 359), black);
}

TEST_F(Screen, FitZoomLetterboxesWithTheShaderPassOff)
{
    set_window_size(960, 600, texture_upscale);
    set_viewport(640, 360, 1);
    zoom = 1.5f;
    // Rebuilding also moves the offset to fit the zoom: 640 * 1.5 = 960 fills the width, and 360 *
    // 1.5 = 540 leaves (600 - 540) / 2 = 30 rows above and below.
    rebuild_output_target();
    EXPECT_EQ(viewport_offset.x, 0);
    EXPECT_EQ(viewport_offset.y, 30);
    frame();
    EXPECT_EQ(window_pixel(0, 30), red);
    EXPECT_EQ(window_pixel(0, 29), black); // the bar above the picture
    EXPECT_EQ(window_pixel(959, 30 + 539), blue);
    EXPECT_EQ(window_pixel(959, 30 + 540), black);
}

TEST_F(Screen, TheOutputPassLeavesNothingOfTheWindowButThePictureAndBlackBars)
{
    const Rgb green{0, 255, 0};
    const struct {
        int window_w, window_h;
        float zoom;
        int inside_x, inside_y; // a window pixel the picture shows, away from the corners
        // In the 1300-wide case the picture is 1280 wide with 10 columns of bar on each side, so x
        // = 1290 is the first column of the right bar.
        int bar_x, bar_y;       // one it leaves out, or -1
    } cases[] = {
        {1280, 720, 2.0f, 640, 360, -1, -1},
        {960, 600, 1.5f, 480, 300, 0, 29},
        {1300, 720, 2.0f, 640, 360, 1290, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window_w);
        set_window_size(c.window_w, c.window_h, texture_upscale);
        set_viewport(640, 360, 1);
        zoom = c.zoom;
        rebuild_output_target();
        // Green over the whole window instead of the frame's clear: whatever the picture leaves
        // out must come out black all the same.
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The clear colour is GL state that outlasts this test, and frame() clears without setting
        // it, so a green left here would show up in later frames.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        render_draw_list();
        present_with_shader();
        EXPECT_EQ(window_pixel(c.inside_x, c.inside_y), green);
        if (c.bar_x >= 0) {
            EXPECT_EQ(window_pixel(c.bar_x, c.bar_y), black);
        }
    }
}

TEST_F(Screen, TheShadersResolutionsGiveThePartOfTheTextureTheCaptureFills)
{
    ASSERT_EQ(texture_upscale, 0); // captures at factor 1: 640 x 360 of a 1024 x 512 texture
    const struct {
        int width, height;
        float zoom;
        // The texture's full size times the zoom, for example 1024 * 2 = 2048 by 512 * 2 = 1024.
        // The screen width over it, 1280 / 2048, equals 640 / 1024, the share of the texture that
        // the capture fills.
        float vertex_w, vertex_h;
    } cases[] = {
        {1280, 720, 2.0f, 2048.0f, 1024.0f}, {1920, 1080, 3.0f, 3072.0f, 1536.0f}, {960, 600, 1.5f, 1536.0f, 768.0f}};
    for (const auto& c : cases) {
        set_window_size(c.width, c.height, texture_upscale);
        zoom = c.zoom;
        rebuild_output_target();
        EXPECT_EQ(tv_shader.screen_resolution[0], 640.0f * c.zoom) << c.zoom;
        EXPECT_EQ(tv_shader.vertex_resolution[0], c.vertex_w) << c.zoom;
        EXPECT_EQ(tv_shader.vertex_resolution[1], c.vertex_h) << c.zoom;
    }
}

TEST_F(Screen, AWindowLargerThanTheDisplayBecomesTheSmallestAndTheSettingsKeepIt)
{
    SDL_DisplayMode current;
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &current), 0);
    const ScopedValue<int> mode{setting_fullscreen, 0}, scale{setting_scale, 2};
    // Two pixels wider than the display is enough to make the size unusable, whatever display the
    // test runs on.
    const ScopedValue<int> width{setting_window_width, current.w + 2}, height{setting_window_height, 720};
    // The setting and the loop's flag start out different, so the flag is true at the end only if
    // applying the settings carried the value over.
    const ScopedValue<bool> skip{setting_frameskip, true}, loop_skip{frameskip_enabled, false};
    apply_display_settings("");
    EXPECT_EQ(setting_window_width, 640);
    EXPECT_EQ(setting_window_height, 360);
    EXPECT_EQ(setting_scale, 1);
    EXPECT_EQ(window_width, 640);
    EXPECT_EQ(window_height, 360);
    EXPECT_FLOAT_EQ(zoom, 1.0f);
    EXPECT_TRUE(frameskip_enabled);
}

TEST_F(Screen, FitScalingShowsTheWholePictureInAWindowOfAnyShape)
{
    const ScopedValue<int> mode{setting_fullscreen, 0}, scale{setting_scale, -1};
    const ScopedValue<int> width{setting_window_width}, height{setting_window_height};
    struct Point {
        int x, y;
    };
    struct Case {
        int w, h;
        float zoom;
        Point first, last;    // the view's top-left and bottom-right pixels in the window
        Point dark_a, dark_b; // black: the bars beside them, or the picture's own black next to them
    };
    // The smaller of the two ratios decides the zoom. For 1920 x 800, 800 / 360 is less than 1920
    // / 640 = 3, so the picture is 1422 wide and covers columns 248 to 1669. For 1200 x 1000, 1200
    // / 640 = 1.875 wins, and 360 * 1.875 = 675 rows run from 162 to 836.
    const Case cases[] = {
        {1920, 800, 800.0f / 360.0f, {248, 0}, {1669, 799}, {247, 0}, {1670, 799}}, // wider: bars at the sides
        {1200, 1000, 1.875f, {0, 162}, {1199, 836}, {0, 161}, {1199, 837}},         // taller: bars above and below
        {1280, 720, 2.0f, {0, 0}, {1279, 719}, {2, 2}, {1277, 717}},                // 16:9: no bars
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        setting_window_width = c.w;
        setting_window_height = c.h;
        apply_display_settings("");
        ASSERT_EQ(window_width, c.w);
        ASSERT_EQ(window_height, c.h);
        EXPECT_FLOAT_EQ(zoom, c.zoom);
        frame();
        EXPECT_EQ(window_pixel(c.first.x, c.first.y), red);
        EXPECT_EQ(window_pixel(c.last.x, c.last.y), blue);
        EXPECT_EQ(window_pixel(c.dark_a.x, c.dark_a.y), black);
        EXPECT_EQ(window_pixel(c.dark_b.x, c.dark_b.y), black);
    }
}

TEST_F(Screen, AFullscreenSizeNoModeReachesBecomesTheDesktops)
{
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    const ScopedValue<int> mode{setting_fullscreen, 1}, scale{setting_scale, 1};
    const ScopedValue<int> width{setting_screen_width}, height{setting_screen_height};
    struct Case {
        int w, h;           // asked for
        int kept_w, kept_h; // in the settings afterwards
    };
    // The second and third cases exceed the desktop by one pixel on one axis only, so width and
    // height are each shown to matter alone. Either one makes both settings fall back to the
    // desktop's.
    const Case cases[] = {
        {16384, 16384, desktop.w, desktop.h},
        {desktop.w + 1, desktop.h, desktop.w, desktop.h},
        {desktop.w, desktop.h + 1, desktop.w, desktop.h},
        {1000, 700, 1000, 700}, // a mode at least as large exists: the display takes the closest
        {desktop.w, desktop.h, desktop.w, desktop.h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        setting_screen_width = c.w;
        setting_screen_height = c.h;
        apply_display_settings("");
        EXPECT_EQ(setting_screen_width, c.kept_w);
        EXPECT_EQ(setting_screen_height, c.kept_h);
        EXPECT_EQ(display_mode, 1);
        // Only an upper bound is checked, because for 1000 x 700 the window takes the size of the
        // closest mode while the settings keep what was asked for.
        EXPECT_LE(window_width, desktop.w);
        EXPECT_LE(window_height, desktop.h);
    }
}

TEST_F(Screen, AClipHoldsToItsRectangleOfTheScreenInEveryMode)
{
    // Red over the whole screen, clipped to 16 x 32 at (10, 20).
    struct Clipped : gfx::Drawable {
        void draw() override
        {
            // The clip is given in view pixels and is opened and closed inside draw, so it does
            // not touch the other drawables in the list.
            begin_screen_clip(10, 20, 16, 32);
            draw_rectangle(0, 0, 640, 360, 255, 0, 0, 255);
            end_screen_clip();
        }
    } clipped;
    clipped.depth = -1;
    // The list gets the address of a local, so the removal at the end must be reached. The loop
    // uses EXPECT checks, which do not return early as ASSERT would.
    draw_list_add(&clipped);
    struct Case {
        int window_w, window_h, scale;
        float zoom;
        int left, top, factor; // where the screen's (0, 0) lands in the window, and its scale there
    } cases[] = {{1400, 800, 2, 0.0f, 60, 40, 2}, {1280, 720, 2, 2.0f, 0, 0, 2}, {640, 360, 1, 0.0f, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window_w);
        set_window_size(c.window_w, c.window_h, texture_upscale);
        zoom = c.zoom;
        set_viewport(640, 360, c.scale);
        if (zoom != 0.0f) rebuild_output_target();
        frame();
        // For the 1400 x 800 window this gives x0 = 60 + 10 * 2 = 80 and y0 = 40 + 20 * 2 = 80,
        // and the last pixels inside are x1 = 80 + 32 - 1 = 111 and y1 = 80 + 64 - 1 = 143. The
        // checks below look one pixel beyond each side.
        const int x0 = c.left + 10 * c.factor, y0 = c.top + 20 * c.factor;
        const int x1 = x0 + 16 * c.factor - 1, y1 = y0 + 32 * c.factor - 1;
        EXPECT_EQ(window_pixel(x0, y0), red);
        EXPECT_EQ(window_pixel(x1, y1), red);
        EXPECT_EQ(window_pixel(x0 - 1, y0), black);
        EXPECT_EQ(window_pixel(x0, y0 - 1), black);
        EXPECT_EQ(window_pixel(x1 + 1, y1), black);
        EXPECT_EQ(window_pixel(x1, y1 + 1), black);
        EXPECT_EQ(projection_mode, 0);
        // A scissor test left on would also limit the next glClear, leaving old pixels outside the
        // rectangle.
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
    draw_list_remove(&clipped);
}

TEST_F(Screen, CaptureToTextureHoldsWhatWasDrawn)
{
    set_window_size(640, 360, texture_upscale);
    zoom = 0.0f;
    set_viewport(640, 360, 1);
    // No frame() comes first: the test relies on the capture to draw the list itself.
    Texture* shot = capture_frame_to_texture(true, 0);
    ASSERT_NE(shot->gl_name, 0u);
    EXPECT_FLOAT_EQ(shot->u_max, 640.0f / 1024.0f);
    EXPECT_FLOAT_EQ(shot->v_max, 360.0f / 512.0f);
    // glGetTexImage writes the whole texture, not just the 640 x 360 part in use, so the buffer
    // has to hold all 1024 x 512 pixels of three bytes.
    std::vector<unsigned char> px(1024 * 512 * 3);
    glBindTexture(GL_TEXTURE_2D, shot->gl_name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    auto at = [&](int x, int y_from_top) {
        // Rows are stored bottom-up and are 1024 pixels long, so the view's top row is row 359 and
        // its bottom row is row 0.
        const std::size_t i = (static_cast<std::size_t>(359 - y_from_top) * 1024 + x) * 3;
        return Rgb{px[i], px[i + 1], px[i + 2]};
    };
    EXPECT_EQ(at(0, 0), red);
    EXPECT_EQ(at(639, 359), blue);
    EXPECT_EQ(at(1, 0), black);
    GLuint name = shot->gl_name;
    // The caller of the capture releases both the GL texture and the Texture object.
    glDeleteTextures(1, &name);
    delete shot;

    CaptureBuffer mem;
    capture_frame_to_memory(mem);
    EXPECT_EQ(mem.pow2_width, 1024);
    EXPECT_EQ(mem.width, 640);
    EXPECT_EQ(mem.pixels[(359u * 1024u) * 3u], 255); // top-left red, rows bottom-up
}

TEST_F(Screen, WindowKeysSwitchModes)
{
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    struct Step {
        int scancode;
        int mode, w, h;
        float zoom;
    };
    // The steps run in order and each starts from the mode the one before left. The F4 zoom is the
    // largest whole factor that fits, since the divisions are integer ones: a 1920 x 1080 desktop
    // gives min(3, 3) = 3.
    const Step steps[] = {
        {SDL_SCANCODE_F4, 2, desktop.w, desktop.h, static_cast<float>(std::min(desktop.w / 640, desktop.h / 360))},
        {SDL_SCANCODE_F4, 0, 1280, 720, 2.0f}, // F4 again: back to a window
        {SDL_SCANCODE_F2, 0, 640, 360, 1.0f},
        {SDL_SCANCODE_F3, 0, 1280, 720, 2.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scancode);
        qir_tuln::testing::push_key_down(s.scancode);
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        // The key is released in a pass of its own, so the second F4 counts as a new press. The
        // checks follow that pass, so they also show that a release changes nothing.
        qir_tuln::testing::push_key_up(s.scancode);
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        EXPECT_EQ(display_mode, s.mode);
        EXPECT_EQ(window_width, s.w);
        EXPECT_EQ(window_height, s.h);
        EXPECT_FLOAT_EQ(zoom, s.zoom);
        EXPECT_EQ(integer_scale, 1); // the scene is drawn at the capture factor, then zoomed
    }

    // Alt+F4 does nothing; Alt+Return toggles.
    qir_tuln::testing::push_key_down(SDL_SCANCODE_LALT);
    // Alt is already held here, so the mode must stay 0, where F4 alone would have switched it to
    // 2.
    qir_tuln::testing::push_key_down(SDL_SCANCODE_F4);
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_EQ(display_mode, 0);
    qir_tuln::testing::push_key_up(SDL_SCANCODE_F4);
    qir_tuln::testing::push_key_down(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_EQ(display_mode, 2);
    // Both keys are released and a pass is run so that neither is still held when a later test
    // starts.
    qir_tuln::testing::push_key_up(SDL_SCANCODE_RETURN);
    qir_tuln::testing::push_key_up(SDL_SCANCODE_LALT);
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
}
