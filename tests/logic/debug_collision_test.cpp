// The collision display of the debug menu, drawn on a recording canvas.
#include "engine/debug/debug_collision.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/collision.h"
#include "engine/debug/debug_screen.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "tests/support/engine_state.h"
#include "tests/support/key_edges.h"
#include "tests/support/recording_canvas.h"

namespace qir_tuln {
namespace {

struct Body : ObjectNoop {
    using ObjectNoop::ObjectNoop;
};

Object* body_factory(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    return new Body(x, y, type_id, custom_int, id);
}

// googletest builds a new fixture for each test, so canvas_.calls holds nothing from the test
// before. Within one test the calls pile up until they are cleared.
class DebugCollision : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::reset_engine_state();
        set_object_factory(&body_factory);
        allocate_input_state(SDL_NUM_SCANCODES);
    }
    void TearDown() override
    {
        testing::reset_engine_state();
        set_object_factory(nullptr);
    }

    // Fills in the shape by hand because a grid shape needs in_grid set and a place in
    // grid_shapes; the free shapes go through add_shape. w and h are narrowed to 16 bits, so keep
    // them within -32768 to 32767. The layer takes ownership.
    static void add_grid_shape(CollisionLayer& layer, int x, int y, int w, int h)
    {
        auto shape = std::make_unique<CollisionShape>();
        shape->x = x;
        shape->y = y;
        shape->w = static_cast<std::int16_t>(w);
        shape->h = static_cast<std::int16_t>(h);
        shape->in_grid = true;
        layer.grid_shapes.push_back(std::move(shape));
    }

    // The four edges are relative to the object's position: x 50 with left 1 and right 9 spans 51
    // to 59. All four at 0 means no hit box, and such an object draws nothing.
    static void make_object(int x, int y, int left, int top, int right, int bottom)
    {
        Object* obj = instance_create(x, y, 1, 0);
        obj->sprite->bbox_left = left;
        obj->sprite->bbox_top = top;
        obj->sprite->bbox_right = right;
        obj->sprite->bbox_bottom = bottom;
    }

    testing::RecordingCanvas canvas_;
};

TEST_F(DebugCollision, ModesChooseGridShapesAndHitBoxes)
{
    CollisionLayer& layer = get_collision_layer(0);
    layer.add_shape(10, 20, 30, 40, shape_rectangle);
    add_grid_shape(layer, 100, 0, 16, 16);
    make_object(50, 60, 1, 2, 9, 12);
    make_object(70, 70, 0, 0, 0, 0); // no hit box
    // Each expected corner is the position minus the offset (5, 3) passed below. The rectangle at
    // (10, 20), 30 by 40, gives 10 - 5 = 5, 20 - 3 = 17, 5 + 30 = 35 and 17 + 40 = 57.
    const std::vector<std::string> free_shape = {"rect fill_culled 5 17 35 57 (0 255 0 16)",
                                                 "rect outline_culled 5 17 35 57 (0 255 0 255)"};
    const std::vector<std::string> grid_shape = {"rect fill_culled 95 -3 111 13 (0 255 0 16)",
                                                 "rect outline_culled 95 -3 111 13 (0 255 0 255)"};
    const std::vector<std::string> hit_box = {"rect fill_culled 46 59 54 69 (255 255 0 16)",
                                              "rect outline_culled 46 59 54 69 (255 255 0 255)"};
    const auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // Bit value 1 of the mode adds grid shapes and bit value 2 adds hit boxes; free shapes are
    // drawn in each case. The lists are compared in order, so grid shapes must come first and hit
    // boxes last.
    const struct {
        int mode;
        std::vector<std::string> calls;
    } cases[] = {
        {0, free_shape},
        {1, joined({grid_shape, free_shape})},
        {2, joined({free_shape, hit_box})},
        {3, joined({grid_shape, free_shape, hit_box})},
        {7, joined({grid_shape, free_shape, hit_box})},
    };
    debug_menu_select(0);
    for (const auto& c : cases) {
        debug_menu_set_sub_mode(c.mode);
        canvas_.calls.clear();
        draw_collision_overlay(5, 3);
        EXPECT_EQ(canvas_.calls, c.calls) << c.mode;
    }
}

TEST_F(DebugCollision, SlopesAndCircles)
{
    CollisionLayer& layer = get_collision_layer(0);
    layer.add_shape(0, 0, 20, -10, shape_slope);
    // The radius is half the width, and the height only places the centre: 100 + 16 / 2 = 108, 50
    // + 10 / 2 = 55, radius 8. Width 1 gives 1 / 2 = 0 in whole numbers.
    layer.add_shape(100, 50, 16, 10, shape_circle);
    layer.add_shape(200, 50, 1, 10, shape_circle); // radius 0: nothing
    debug_menu_set_sub_mode(0);
    draw_collision_overlay(0, 0);
    EXPECT_EQ(canvas_.calls, (std::vector<std::string>{
                                 "triangle fill 20 -10 0 -10 0 0",
                                 "triangle outline 20 -10 0 -10 0 0",
                                 "ellipse fill 108 55 8 8 (0 255 0 16)",
                                 "ellipse outline 108 55 8 8 (0 255 0 255)",
                             }));
}

// Each shape would pass below INT_MIN at a different step. With offset 1 the rectangle does so at
// INT_MIN - 1, the slope at INT_MIN - 16 because its width is negative, the circle at its centre's
// y, INT_MIN + 3 - 8, and the hit box at its left edge, INT_MIN - 4. The last three do so with
// offset 0 as well, which leaves the rectangle's two calls.
TEST_F(DebugCollision, ShapesParkedAtTheMostNegativeIntAreSkippedWithoutOverflow)
{
    CollisionLayer& layer = get_collision_layer(0);
    layer.add_shape(INT_MIN, INT_MIN, 16, 16, shape_rectangle);
    layer.add_shape(INT_MIN, 0, -16, 16, shape_slope);
    layer.add_shape(INT_MIN + 3, INT_MIN + 3, 16, -16, shape_circle);
    make_object(INT_MIN, INT_MIN, -4, -4, 4, 4);
    debug_menu_set_sub_mode(3);
    draw_collision_overlay(1, 1);
    EXPECT_TRUE(canvas_.calls.empty());
    // Unmoved, the rectangle's corners still fit: it goes to the culled primitives.
    draw_collision_overlay(0, 0);
    EXPECT_EQ(canvas_.calls.size(), 2u);
}

TEST_F(DebugCollision, LayerSelectionDrawsOneLayerAndWrapsToAll)
{
    for (int i = 0; i < 3; ++i) get_collision_layer(i).add_shape(i * 100, 0, 8, 8, shape_rectangle);
    debug_menu_set_sub_mode(0);
    debug_menu_select(3); // layer index 2
    debug_menu_go_to(DebugMenuScreen::collision_layers_screen, 0);
    // Right moves the selection from 3 past the last layer to 0, meaning all, but the pass draws
    // before it reads keys, so the canvas still gets layer 2's shape at x 200.
    testing::press_keys({SDL_SCANCODE_RIGHT});
    debug_menu_collision_layers(0, 0);
    EXPECT_EQ(canvas_.calls.front(), "rect fill_culled 200 0 208 8 (0 255 0 16)");
    EXPECT_EQ(canvas_.calls.size(), 2u + 5u); // the shape, then the screen's five texts
    EXPECT_EQ(debug_menu.selected, 0);

    const struct {
        SDL_Scancode key;
        int from, to;
    } steps[] = {{SDL_SCANCODE_LEFT, 0, 3}, {SDL_SCANCODE_LEFT, 1, 0}, {SDL_SCANCODE_RIGHT, 1, 2}};
    for (const auto& s : steps) {
        debug_menu_select(s.from);
        testing::press_keys({s.key});
        debug_menu_collision_layers(0, 0);
        EXPECT_EQ(debug_menu.selected, s.to) << s.from;
    }
}

TEST_F(DebugCollision, ScreenLayoutWithoutLayers)
{
    debug_menu_set_sub_mode(2);
    debug_menu_select(0);
    debug_menu_go_to(DebugMenuScreen::collision_layers_screen, 1);
    testing::press_keys({SDL_SCANCODE_RIGHT});
    debug_menu_collision_layers(0, 0);
    EXPECT_EQ(canvas_.texts(), (std::vector<std::string>{
                                   "32 18 CollisionLayers",
                                   "64 316 Display CollisionLayer\nDisplay CollisionGrid\nDisplay BoundingBoxes",
                                   "590 316 All",
                                   "590 326 No\nYes",
                                   "32 326 >",
                               }));
    EXPECT_EQ(debug_menu.selected, 0); // Right on row 1 selects nothing
}

TEST_F(DebugCollision, KeysToggleBitsScrollAndLeave)
{
    debug_menu_set_sub_mode(3);
    debug_menu_go_to(DebugMenuScreen::collision_layers_screen, 0);
    // The move is applied before Return in the same pass, so Return clears the hit box bit: 3 - 2
    // = 1.
    testing::press_keys({SDL_SCANCODE_UP, SDL_SCANCODE_RETURN}); // row 0 wraps to 2 first
    debug_menu_collision_layers(0, 0);
    EXPECT_EQ(debug_menu.cursor, 2);
    EXPECT_EQ(debug_menu.sub_mode, 1);

    // Two steps from row 2 would end on row 1 and clear the grid bit, giving 0. One step wraps to
    // row 0, the layer row, where Return leaves the bits as they are.
    testing::press_keys({SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN}); // one edge: row 0
    debug_menu_collision_layers(0, 0);
    EXPECT_EQ(debug_menu.sub_mode, 1);

    set_view_position(0, 0);
    testing::press_keys({SDL_SCANCODE_S, SDL_SCANCODE_D});
    debug_menu_collision_layers(0, 0);
    EXPECT_EQ(view.x, 5);
    EXPECT_EQ(view.y, 5);

    // 6 & 3 would be 2, so this value tells a limit at 3 from a plain mask.
    debug_menu_set_sub_mode(6); // above 3: both bits, written back as 3
    testing::press_keys({SDL_SCANCODE_ESCAPE});
    debug_menu_collision_layers(0, 0);
    EXPECT_EQ(debug_menu.sub_mode, 3);
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::main_screen);
    EXPECT_EQ(debug_menu.cursor, 5);
}

} // namespace
} // namespace qir_tuln
