// The message box: its open and close timing, and the growing box kept off room transitions.
#include <cstdint>
#include <string>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/database.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/sprite.h"
#include "game/ui/message_box.h"
#include "tests/game/loop/menu_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::obj_message_box;

namespace {

using MessageBox = qir_tuln::testing::GameLoopTest;

// Goes through the installed factory by type number, and gives null if the factory returns nothing
// or an object of another class.
obj_message_box* make_box()
{
    return dynamic_cast<obj_message_box*>(instance_create(0, 0, 4, 0));
}

} // namespace

TEST_F(MessageBox, TheFactoryGivesItsDepthAndTheBoxSprite)
{
    obj_message_box* box = make_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->depth, -10000);
    EXPECT_EQ(box->sprite->sprite_id, 5);
    EXPECT_EQ(box->width, 0);
    EXPECT_EQ(box->height, 0);
    EXPECT_EQ(box->openness, 0.0f);
    EXPECT_FALSE(box->closing);
}

TEST_F(MessageBox, OpensInTenFramesThenClosesInElevenAndIsGone)
{
    obj_message_box* box = make_box();
    ASSERT_NE(box, nullptr);
    // The id is kept because the pointer must not be followed once the box is destroyed; the
    // lookups below only compare it.
    const std::int32_t id = box->instance_id;
    for (int frame = 1; frame <= 9; ++frame) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        EXPECT_LT(box->openness, 1.0f) << frame;
    }
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    // Adding 0.1f ten times in single precision ends just above one. The exact comparison also
    // shows that the value is not clamped to 1.
    EXPECT_EQ(box->openness, 1.0000001f);
    ASSERT_TRUE(qir_tuln::testing::run_passes(5));
    EXPECT_EQ(box->openness, 1.0000001f) << "an open box stays open";

    box->closing = true;
    for (int frame = 1; frame <= 10; ++frame) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        ASSERT_EQ(instance_find_by_id(id), box) << frame;
    }
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_EQ(instance_find_by_id(id), nullptr);
    EXPECT_FALSE(instance_exists(4));
}

TEST_F(MessageBox, SetTextSizesTheBoxAroundTheCaption)
{
    obj_message_box* box = make_box();
    ASSERT_NE(box, nullptr);
    box->set_text("Saved");
    EXPECT_EQ(box->caption.font_id, 0);
    EXPECT_EQ(box->caption.text, "Saved");
    // The box was made at 0, 0 and moves 8 left and 4 up. Growing by 16 and 11 then leaves 8 to
    // the right of the caption's size and 7 below it.
    EXPECT_EQ(box->x, -8);
    EXPECT_EQ(box->y, -4);
    EXPECT_EQ(box->width, box->caption.width + 16);
    EXPECT_EQ(box->height, box->caption.height + 11);
}

namespace {

// Sprite 5 as nine 4 x 4 cells of red, so every part of the box lights the picture.
struct MessageBoxPicture : qir_tuln::testing::GameLoopTest {
    void SetUp() override
    {
        GameLoopTest::SetUp();
        zoom = 0.0f;
        set_viewport(640, 360, 1);
        // Opaque black, so only the box can raise the red that lit() reads. TearDown sets the
        // clear colour back to zero for later tests.
        glClearColor(0, 0, 0, 1);
        // Nine cells of 4 x 4 stacked in one column make 4 x 36, and last_frame below counts them
        // from 0 to 8.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 36, 4, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 0, 0, 255));
        ASSERT_EQ(IMG_SavePNG(s, "box9.png"), 0);
        SDL_FreeSurface(s);
        SpriteRecord r;
        r.id = 5;
        r.name = "spr_box9";
        r.texture_file = "box9.png";
        r.cell_width = 4;
        r.cell_height = 4;
        r.last_frame = 8;
        // Records are found by index, so the table needs six entries for id 5 to exist.
        sprite_database.resize(6);
        sprite_database[5] = r;
    }
    void TearDown() override
    {
        glClearColor(0, 0, 0, 0);
        GameLoopTest::TearDown();
    }

    // Takes rows counted from the top, while OpenGL counts from the bottom: with a view 360 high,
    // row 25 is read at 334. The red of 200 lies well above the threshold.
    static bool lit(int x, int y)
    {
        unsigned char p[4] = {};
        glReadPixels(x, view.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return p[0] > 127;
    }
};

} // namespace

// Three frames leave the box partly open and ten open it fully, and each state is drawn with and
// without a transition. Only the partly open box during a transition is left out.
TEST_F(MessageBoxPicture, TheGrowingBoxStaysOffATransitionButTheOpenOneShows)
{
    struct Case {
        int frames;
        bool transition;
        bool drawn;
    } cases[] = {{3, false, true}, {3, true, false}, {10, true, true}, {10, false, true}};
    for (const Case& c : cases) {
        // Drops the box of the case before, which would otherwise light the same pixels.
        reset_object_registries(); // the sprite records stay
        obj_message_box* box = make_box();
        ASSERT_NE(box, nullptr);
        box->x = 10;
        box->y = 10;
        box->width = 40;
        box->height = 30;
        ASSERT_TRUE(qir_tuln::testing::run_passes(c.frames));
        if (c.transition) capture_transition_old_screen();
        ASSERT_EQ(transition_active, c.transition);
        // The camera elsewhere: the box stands in screen space all the same.
        set_view_position(300, 200);
        glClear(GL_COLOR_BUFFER_BIT);
        render_draw_list();
        // Row 25 is the middle of a box from 10 to 39, so it is covered even while the box is
        // still growing. Row 45 lies below the full height.
        EXPECT_EQ(lit(30, 25), c.drawn) << c.frames << " frames, transition " << c.transition;
        EXPECT_FALSE(lit(30, 45)) << "below the box";
        EXPECT_EQ(view.x, 300) << "the view comes back after the draw";
        EXPECT_EQ(view.y, 200);
        // Ended here so that the next case starts without a transition.
        if (c.transition) finish_transition();
    }
}

TEST_F(MessageBoxPicture, ThreeFramesOpenTheBoxFourteenPixelsHighAboutItsCentre)
{
    obj_message_box* box = make_box();
    ASSERT_NE(box, nullptr);
    box->x = 10;
    box->y = 10;
    box->width = 40;
    box->height = 30;
    ASSERT_TRUE(qir_tuln::testing::run_passes(3));
    // Cleared so that the pixels read come from this one draw. Column 30 is the middle of the box,
    // 10 + 40 / 2, so only the height decides what is lit.
    glClear(GL_COLOR_BUFFER_BIT);
    render_draw_list();
    // 0.7 x 8 + 0.3 x 30 = 14.6, truncated to 14, centred: rows 18 to 31.
    EXPECT_FALSE(lit(30, 17));
    EXPECT_TRUE(lit(30, 18));
    EXPECT_TRUE(lit(30, 31));
    EXPECT_FALSE(lit(30, 32));
}
