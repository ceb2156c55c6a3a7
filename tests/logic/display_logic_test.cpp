/*
 * Checks the decisions behind the window: swap interval and frame pacing, where the picture sits
 * and how far it is scaled, and how a title is cut. Most of these functions work from their
 * arguments, so tables of inputs and results cover them without opening a window. capture_factor
 * and set_viewport go through globals instead; the first case saves those it changes with
 * ScopedValue, the second ends by setting the scale back to 1.
 */
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "engine/gfx/display.h"
#include "engine/gfx/screen.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;
using qir_tuln::testing::ScopedValue;

TEST(Display, SwapIntervalDecision)
{
    struct Case {
        bool query_ok;
        int refresh, fps, before;
        bool paces;
        int interval;
    };
    const Case cases[] = {
        {false, 0, 60, 0, false, 1},   // no display mode: interval 1 at 60 fps
        {false, 0, 120, 0, false, -1}, // ... and left alone above 60
        {true, 0, 60, 0, false, 1},    // a display that reports 0 Hz (virtual displays)
        {true, 60, 60, 0, false, 1},   // judged on the interval before: never paces at first start
        {true, 60, 60, 1, true, 1},    {true, 50, 60, 1, false, 1},  // slower display, but 60 fps still asks for 1
        {true, 144, 60, 0, false, 1},  {true, 60, 144, 1, false, 0}, // faster than the display: no vsync
        {true, 144, 144, 1, true, -1}, {true, 240, 144, 0, false, -1},
    };
    for (const Case& c : cases) {
        // Pacing needs a refresh rate equal to the frame rate and an interval that was already 1.
        // The new interval depends on the rates: 1 at 60 fps, 0 when the frame rate is above a
        // known refresh rate, and -1, meaning no change, for higher rates that the display can
        // keep up with.
        const SwapDecision d = decide_swap_interval(c.query_ok, c.refresh, c.fps, c.before);
        EXPECT_EQ(d.vsync_paces, c.paces) << c.refresh << "/" << c.fps << " before " << c.before;
        EXPECT_EQ(d.interval, c.interval) << c.refresh << "/" << c.fps << " before " << c.before;
    }
}

TEST(Display, PacingJudgedAgainLeavesTheIntervalAloneAtSixtyOrLess)
{
    const struct {
        int refresh, fps, before;
        bool paces;
        int interval;
    } cases[] = {
        {60, 30, 1, false, -1},
        {60, 60, 1, true, -1},
        {60, 61, 1, false, 0},
        {60, 60, 0, false, -1},
    };
    for (const auto& c : cases) {
        // Here 60 on 60 answers -1 where decide_swap_interval answers 1. Only 61 fps on a 60 Hz
        // display still asks for interval 0.
        const SwapDecision d = decide_pacing(true, c.refresh, c.fps, c.before);
        EXPECT_EQ(d.vsync_paces, c.paces) << c.refresh << "/" << c.fps << " before " << c.before;
        EXPECT_EQ(d.interval, c.interval) << c.refresh << "/" << c.fps << " before " << c.before;
    }
    // Without a display mode there is no rate to compare, so vsync is not trusted to pace even
    // with interval 1 before.
    EXPECT_FALSE(decide_pacing(false, 0, 60, 1).vsync_paces);
}

TEST(Screen, PictureOffsets)
{
    struct Case {
        int ww, wh;
        float zoom;
        int scale, x, y;
    };
    const Case cases[] = {
        {1920, 1080, 3.0f, 1, 0, 0},
        {1366, 768, 2.134375f, 1, 0, 0}, // a hair wider than the window: truncated, not
                                         // floored
        {1400, 800, 0.0f, 2, 60, 40},
        {1280, 720, 2.0f, 2, 0, 0},
        {1200, 700, 0.0f, 1, 280, 170},
        {640, 360, 1.0f, 1, 0, 0},
        {1000, 700, 2.0f, 1, -140, -10}, // smaller than the picture: the picture is cut,
                                         // centred
    };
    for (const Case& c : cases) {
        // A zoom of 0 hands over to the whole scale: (1400 - 640 x 2) / 2 = 60. Any other zoom
        // here overrides the scale, so zoom 2 in a window 1000 wide gives (1000 - 1280) / 2 =
        // -140. At 1366 x 768 the height comes to 768.375, and half the difference, -0.1875, must
        // become 0 and not -1.
        const ViewportOffset o = picture_offset(c.ww, c.wh, 640, 360, c.zoom, c.scale);
        EXPECT_EQ(o.x, c.x) << c.ww << "x" << c.wh;
        EXPECT_EQ(o.y, c.y) << c.ww << "x" << c.wh;
    }
}

TEST(Screen, CaptureFactorFitsTheWindow)
{
    // Given no new value, ScopedValue just remembers the present one, so the loop may overwrite
    // all three globals freely.
    const ScopedValue<int> width{window_width}, height{window_height}, upscale{texture_upscale};
    struct Case {
        int upscale, ww, wh, factor;
    };
    const Case cases[] = {
        {0, 1920, 1080, 1}, {1, 1920, 1080, 2}, {2, 1920, 1080, 3}, {2, 2560, 1440, 4},
        {2, 640, 360, 1},   {1, 1000, 1000, 1}, {5, 1920, 1080, 1}, {1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        texture_upscale = c.upscale;
        window_width = c.ww;
        window_height = c.wh;
        // Upscale 1 asks for a factor of 2, and 2 asks for the largest whole factor that fits:
        // 2560 x 1440 holds 640 x 360 four times. The factor falls back to 1 when the window is
        // too small or has no size, and for the unknown setting 5.
        EXPECT_EQ(capture_factor(), c.factor) << c.upscale << " " << c.ww << "x" << c.wh;
    }
}

TEST(Screen, SetViewportKeepsAndClampsWithoutAWindow)
{
    // The expectations hold for the path without a window, so the case stops here if some other
    // test left one open.
    ASSERT_EQ(window, nullptr);
    set_viewport(640, 360, 2);
    // A -1 keeps the current value of that argument, while a scale of 0 is raised to 1 further
    // down.
    set_viewport(-1, -1, -1);
    EXPECT_EQ(view.width, 640);
    EXPECT_EQ(integer_scale, 2);
    set_viewport(-1, -1, 0);
    EXPECT_EQ(integer_scale, 1);
    // Read as a signed 8-bit number, 200 would be -56, hence the check for a positive scale.
    set_viewport(-1, -1, 200); // a hand-edited scale must not wrap the 8-bit scale
    EXPECT_GT(integer_scale, 0);
    set_viewport(-1, -1, 1);
}

TEST(Screen, FitTakesTheTighterAxis)
{
    struct Case {
        int w, h;
        int scale;
        float zoom;
    };
    const Case cases[] = {
        {1920, 1080, 3, 3.0f},
        {1280, 720, 2, 2.0f},
        {2560, 1440, 4, 4.0f},
        {1600, 1200, 2, 2.5f}, // 4:3: the width decides
        {1024, 768, 1, 1.6f},
        {2560, 1080, 3, 3.0f}, // 21:9: the height decides
        {3440, 1440, 4, 4.0f},
        {1920, 800, 2, 800.0f / 360.0f},
        {1366, 768, 2, 768.0f / 360.0f}, // a hair wider than 16:9: the height decides
        {640, 360, 1, 1.0f},
        {600, 400, 0, 0.9375f}, // not even the view fits: no whole scale
        {0, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // The zoom is the smaller of w / 640 and h / 360, and the scale is its whole part: 1600 x
        // 1200 gives 2.5 against 3.33, so zoom 2.5 and scale 2.
        EXPECT_EQ(fit_scale(c.w, c.h, 640, 360), c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit_zoom(c.w, c.h, 640, 360), c.zoom) << c.w << "x" << c.h;
        const float z = fit_zoom(c.w, c.h, 640, 360);
        // The scaled view must not stick out of the window on either axis; the 0.001 allows for
        // float rounding.
        EXPECT_LE(640.0f * z, static_cast<float>(c.w) + 0.001f) << c.w << "x" << c.h;
        EXPECT_LE(360.0f * z, static_cast<float>(c.h) + 0.001f) << c.w << "x" << c.h;
    }
    // On 16:9 the zoom stays what the width alone gave, to the last bit.
    for (const int w : {640, 960, 1024, 1280, 1600, 1920, 2560, 3840, 7680})
        EXPECT_EQ(fit_zoom(w, w / 16 * 9, 640, 360), 0.0015625f * static_cast<float>(w)) << w;
}

TEST(Display, WindowTitleIsCutBeforeTheCharacterThatCrossesTheLimit)
{
    // One UTF-8 character each of two, three and four bytes, to straddle the limit in different
    // ways.
    const std::string e_acute = "\xC3\xA9", euro = "\xE2\x82\xAC", face = "\xF0\x9F\x98\x80";
    const auto ascii = [](std::size_t n) { return std::string(n, 'q'); };
    struct Case {
        std::string title;
        std::size_t kept; // bytes
    };
    const Case cases[] = {
        {"", 0},
        {"Quillmarch", 10},
        {ascii(256), 256},
        {ascii(257), 256},
        {ascii(254) + e_acute, 256},
        {ascii(255) + e_acute, 255},
        {ascii(253) + euro, 256},
        {ascii(254) + euro, 254},
        {ascii(255) + euro, 255},
        {ascii(252) + face, 256},
        {ascii(253) + face, 253},
        {ascii(255) + face, 255},
        {euro + euro + ascii(17u << 20), 256},
    };
    for (const Case& c : cases) {
        // The limit is 256 bytes, and a character that would cross it is dropped whole: 253
        // letters and the four-byte face make 257, so 253 remain. The last title, of over 17
        // million bytes, is cut like the others.
        const std::string kept = clip_window_title(c.title);
        // The message gives the size and not the title, which may be megabytes long.
        EXPECT_EQ(kept, c.title.substr(0, c.kept)) << c.title.size() << " bytes";
    }
}
