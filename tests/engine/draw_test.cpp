/*
 * Draws shapes and a draw list with the engine, then compares the framebuffer with rows of '#' and
 * '.' or with one red value. Shapes are drawn in red, the channel the checks read. The cases share
 * globals such as view, the bound texture and draw_list, so each sets what it needs before
 * drawing.
 */
#include <string>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/gfx/draw.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/object.h"
#include "tests/harness/harness.h"
#include "tests/harness/pictures.h"

using qir_tuln::testing::read_red;

using namespace qir_tuln;

namespace {

struct Draw : qir_tuln::testing::PictureTest {};

struct Box : gfx::Drawable {
    int x, colour;
    std::vector<int>* log;
    Box(int x_, int depth_, int colour_, std::vector<int>* log_) : x(x_), colour(colour_), log(log_) { depth = depth_; }
    void draw() override
    {
        // The colour is both the log entry and the red value painted, so one number shows the
        // order of the calls and which box ended up on top.
        log->push_back(colour);
        draw_rectangle(x, 0, x + 4, 4, static_cast<std::uint8_t>(colour), 0, 0, 255);
    }
};

} // namespace

TEST_F(Draw, RectangleFillAndOutlineCoverTheSamePixels)
{
    draw_rectangle(10, 10, 20, 15, 255, 0, 0, 255);
    // The picture starts at (8, 8), so x 10 is column 2. Right and bottom edges are exclusive: 10
    // to 20 lights ten columns, 10 to 15 five rows.
    const std::vector<std::string> filled = read_red(8, 8, 14, 9);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_rectangle_outline(10, 10, 20, 15, 255, 0, 0, 255);
    const std::vector<std::string> outlined = read_red(8, 8, 14, 9);
    const std::vector<std::string> want_fill = {
        "..............", "..............", "..##########..", "..##########..", "..##########..",
        "..##########..", "..##########..", "..............", "..............",
    };
    const std::vector<std::string> want_outline = {
        "..............", "..............", "..##########..", "..#........#..", "..#........#..",
        "..#........#..", "..##########..", "..............", "..............",
    };
    EXPECT_EQ(filled, want_fill);
    EXPECT_EQ(outlined, want_outline);
}

TEST_F(Draw, ZeroWidthOutlineIsOnePixelWideAndTheViewIsSubtracted)
{
    view.x = 100;
    view.y = 50;
    // A zero extent is drawn as an extent of one: the loop's two sides sit one pixel apart.
    draw_rectangle_outline(103, 52, 103, 55, 255, 0, 0, 255);
    EXPECT_EQ(read_red(2, 1, 4, 5), (std::vector<std::string>{"....", ".##.", ".##.", ".##.", "...."}));
}

TEST_F(Draw, CulledRectangleOutsideTheViewTouchesNothing)
{
    const std::uint32_t before = gfx::bound_texture;
    // Starting from texture 0 shows whether the culled call bound one.
    gfx::bind_texture(0);
    view.x = 200;
    draw_rectangle_culled(0, 0, 50, 50, 255, 0, 0, 255);
    EXPECT_EQ(gfx::bound_texture, 0u);
    view.x = 0;
    EXPECT_EQ(read_red(0, 0, 60, 60), std::vector<std::string>(60, std::string(60, '.')));
    gfx::bind_texture(before);
}

TEST_F(Draw, EllipseSegmentsFollowTheSquareRootRule)
{
    const std::pair<int, int> cases[] = {{0, 0},  {1, 10},    {2, 14},       {4, 20},
                                         {8, 28}, {100, 100}, {32767, 1810}, {-3, 0}};
    // The rule is ten times the square root, truncated: 2 gives 14.14, so 14. Zero and negative
    // radii give no segments.
    for (const auto& [r, n] : cases) EXPECT_EQ(ellipse_segments(r), n) << r;
    draw_ellipse(30, 30, 0, 0, 255, 0, 0, 255, true); // no shape, no division by zero
    draw_ellipse(30, 30, 10, 6, 255, 0, 0, 255, true);
    const std::vector<std::string> px = read_red(18, 22, 25, 17);
    EXPECT_EQ(px[8][12], '#'); // the centre
    EXPECT_EQ(px[8][2], '#');  // near the left end of the x radius
    EXPECT_EQ(px[0][0], '.');  // corners of the bounding box stay dark
    EXPECT_EQ(px[16][24], '.');
}

TEST_F(Draw, DrawListPaintsBackToFrontAndKeepsEqualDepthsInOrder)
{
    std::vector<int> order;
    Box far_box(0, 10, 101, &order), a(0, 0, 201, &order), b(0, 0, 202, &order), hidden(0, -5, 255, &order);
    hidden.visible = false;
    // Deeper boxes are painted first: depth 10, then the two at 0 in their listed order. The
    // hidden box at -5 sorts to the end.
    draw_list = {&a, &hidden, &far_box, &b};
    draw_list_dirty = true;
    render_draw_list();
    EXPECT_EQ(order, (std::vector<int>{101, 201, 202}));
    EXPECT_EQ(draw_list[2], &b); // the hidden one keeps its place
    EXPECT_EQ(draw_list[3], &hidden);
    // The last equal-depth box is painted over the first.
    unsigned char pixel[4] = {};
    glReadPixels(1, view.height - 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 202);
    // The list points at boxes local to this test, so it is emptied before they are destroyed.
    draw_list.clear();
}
