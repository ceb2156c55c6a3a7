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
        const SwapDecision d = decide_swap_interval(c.query_ok, c.refresh, c.fps, c.before);
        EXPECT_EQ(d.vsync_paces, c.paces) << c.refresh << "/" << c.fps << " before " << c.before;
        EXPECT_EQ(d.interval, c.interval) << c.refresh << "/" << c.fps << " before " << c.before;
    }
}

TEST(Screen, PictureOffsets)
{
    struct Case {
        int ww, wh;
        float zoom;
        int scale, x, y;
    };
    const Case cases[] = {
        {1920, 1080, 3.0f, 1, 0, 0},  {1366, 768, 2.134375f, 1, 0, 0}, // a hair wider than the window: truncated, not
                                                                       // floored
        {1400, 800, 0.0f, 2, 60, 40}, {1280, 720, 2.0f, 2, 0, 0},      {1200, 700, 0.0f, 1, 280, 170},
        {640, 360, 1.0f, 1, 0, 0},    {1000, 700, 2.0f, 1, -140, -10}, // smaller than the picture: the picture is cut,
                                                                       // centred
    };
    for (const Case& c : cases) {
        const ViewportOffset o = picture_offset(c.ww, c.wh, 640, 360, c.zoom, c.scale);
        EXPECT_EQ(o.x, c.x) << c.ww << "x" << c.wh;
        EXPECT_EQ(o.y, c.y) << c.ww << "x" << c.wh;
    }
}

TEST(Screen, CaptureFactorFitsTheWindow)
{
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
        EXPECT_EQ(capture_factor(), c.factor) << c.upscale << " " << c.ww << "x" << c.wh;
    }
}

TEST(Screen, SetViewportKeepsAndClampsWithoutAWindow)
{
    ASSERT_EQ(window, nullptr);
    set_viewport(640, 360, 2);
    set_viewport(-1, -1, -1);
    EXPECT_EQ(view.width, 640);
    EXPECT_EQ(integer_scale, 2);
    set_viewport(-1, -1, 0);
    EXPECT_EQ(integer_scale, 1);
    set_viewport(-1, -1, 200); // a hand-edited scale must not wrap the 8-bit scale
    EXPECT_GT(integer_scale, 0);
    set_viewport(-1, -1, 1);
}
