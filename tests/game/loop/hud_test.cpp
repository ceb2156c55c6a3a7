// The HUD and the enemy health bar: the health clamp, the easing of the bar, the slide and the
// bar's pixels.
#include <string>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/sprite.h"
#include "game/progress.h"
#include "game/ui/healthbar_enemy.h"
#include "game/ui/hud.h"
#include "tests/game/loop/menu_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::game_progress;
using qir_tuln::game::obj_healthbar_enemy;
using qir_tuln::game::obj_hud;

namespace {

// Runs the HUD and the enemy bar through whole passes, checking their fields first and then the
// pixels they leave. Health lives in the global game_progress, which the HUD copies into
// displayed_health when created and clamps in its step, so the fixture resets it before and after
// a test. HudPicture builds on that fixture and compares rows of pixels with strings.
struct Hud : qir_tuln::testing::GameLoopTest {
    void SetUp() override
    {
        GameLoopTest::SetUp();
        game::reset_game_progress();
    }
    void TearDown() override
    {
        game::reset_game_progress();
        GameLoopTest::TearDown();
    }
};

// The cast gives null when type 20 yields no object or one of another class, so callers assert the
// pointer before using it.
obj_hud* make_hud()
{
    return dynamic_cast<obj_hud*>(instance_create(0, 0, 20, 0));
}

} // namespace

TEST_F(Hud, TheFactoryGivesItsDepthSpritesAndStartingFields)
{
    // Set before the HUD exists: a displayed_health of 64 shows that it starts from the current
    // health, not from a fixed 100.
    game_progress.health = 64;
    obj_hud* hud = make_hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->depth, -10003);
    EXPECT_EQ(hud->sprite->sprite_id, 5);
    EXPECT_EQ(hud->frame_sprite.sprite_id, 16);
    EXPECT_EQ(hud->icon_a.sprite_id, 52);
    EXPECT_EQ(hud->icon_b.sprite_id, 60);
    EXPECT_TRUE(hud->shown);
    EXPECT_EQ(hud->slide, 1.0f);
    EXPECT_EQ(hud->target_y, 3);
    EXPECT_EQ(hud->displayed_health, 64);
    EXPECT_EQ(hud->health_blend, 0.0f);
    EXPECT_EQ(hud->slide_y(), 3);
}

TEST_F(Hud, ItsStepKeepsTheHealthBetweenNoneAndFull)
{
    struct Case {
        int health;
        int kept;
    } cases[] = {{-5, 0}, {-1, 0}, {0, 0}, {1, 1}, {50, 50}, {100, 100}, {101, 100}, {150, 100}};
    obj_hud* hud = make_hud();
    ASSERT_NE(hud, nullptr);
    for (const Case& c : cases) {
        game_progress.health = c.health;
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        EXPECT_EQ(game_progress.health, c.kept) << c.health;
    }
}

TEST_F(Hud, ADropOfTwentyHoldsOneFrameThenClosesInSix)
{
    obj_hud* hud = make_hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->displayed_health, 100);
    game_progress.health = 80;
    hud->health_blend = 0.0f; // what the hero does with every change of health
    // The steps are 0, 2, 4, 5, 4, 3 and 2, which add up to the drop of 20; the two extra frames
    // at 80 show that it does not overshoot.
    const std::vector<int> expected = {100, 98, 94, 89, 85, 82, 80, 80, 80};
    std::vector<int> shown;
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        shown.push_back(hud->displayed_health);
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(Hud, ItSlidesOutInTenFramesAndBackInTen)
{
    obj_hud* hud = make_hud();
    ASSERT_NE(hud, nullptr);
    std::vector<int> tops;
    hud->shown = false;
    for (int frame = 0; frame < 11; ++frame) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        tops.push_back(hud->slide_y());
    }
    // From 3 to -40 is 43 pixels, so 4.3 a frame, cut towards zero: 3 - 4.3 = -1.3 gives -1, and 3
    // - 8.6 = -5.6 gives -5. The eleventh frame shows that it stops.
    EXPECT_EQ(tops, (std::vector<int>{-1, -5, -9, -14, -18, -22, -27, -31, -35, -40, -40}));
    tops.clear();
    hud->shown = true;
    for (int frame = 0; frame < 11; ++frame) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        tops.push_back(hud->slide_y());
    }
    EXPECT_EQ(tops, (std::vector<int>{-35, -31, -27, -22, -18, -14, -9, -5, -1, 3, 3}));
}

TEST_F(Hud, TheEnemyBarEasesToItsValue)
{
    auto* bar = dynamic_cast<obj_healthbar_enemy*>(instance_create(40, 30, 21, 0));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->depth, -10000);
    EXPECT_EQ(bar->sprite->sprite_id, 17);
    EXPECT_EQ(bar->bar_value, 25);
    EXPECT_EQ(bar->bar_width, 25);
    // Only the value is written; the width follows with the same steps as the HUD's drop of 20,
    // one frame held and six to close.
    bar->bar_value = 5;
    std::vector<int> widths;
    for (int frame = 0; frame < 8; ++frame) {
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        widths.push_back(bar->bar_width);
    }
    EXPECT_EQ(widths, (std::vector<int>{25, 23, 19, 14, 10, 7, 5, 5}));
}

namespace {

// The HUD's sprites have no records in the harness folder, so only the bar lights the picture.
struct HudPicture : Hud {
    void SetUp() override
    {
        Hud::SetUp();
        zoom = 0.0f;
        set_viewport(640, 360, 1);
        glClearColor(0, 0, 0, 1);
    }
    void TearDown() override
    {
        glClearColor(0, 0, 0, 0);
        Hud::TearDown();
    }

    // Row y from x = 0 to 129: 'U' the upper colour, 'L' the lower one, '.' black, '?' anything else.
    static std::string row(int y)
    {
        std::string out;
        for (int x = 0; x < 130; ++x) {
            unsigned char p[4] = {};
            // OpenGL counts rows from the bottom, so y is turned over: in a view 360 high, row 9
            // is read at 350. Colours must match exactly, so a blended shade comes out as '?'.
            glReadPixels(x, view.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
            if (p[0] == 255 && p[1] == 240 && p[2] == 5) out += 'U';
            else if (p[0] == 245 && p[1] == 220 && p[2] == 5) out += 'L';
            else if (p[0] == 0 && p[1] == 0 && p[2] == 0) out += '.';
            else out += '?';
        }
        return out;
    }
    // Both ends are included, and a last below first leaves the row black, which is how an empty
    // bar is written: span(17, 16, 'U').
    static std::string span(int first, int last, char c)
    {
        std::string out(130, '.');
        for (int x = first; x <= last; ++x) out[static_cast<std::size_t>(x)] = c;
        return out;
    }
};

} // namespace

TEST_F(HudPicture, TheBarForEachHealth)
{
    // The last lit column of the top row, the two middle rows and the two lower rows; the top row
    // starts at 17, the others at 16.
    struct Case {
        // In the middle rows health h ends at column 15 + h, so 100 fills columns 16 to 115.
        int health;
        int top_last;
        int middle_last;
        int lower_first_last; // the lower row the corner pixel may lengthen
        int lower_second_last;
    } cases[] = {
        {0, 16, 15, 15, 15},      {1, 16, 16, 16, 16},      {2, 17, 17, 17, 17},
        {98, 113, 113, 113, 113}, {99, 114, 114, 114, 114}, {100, 115, 115, 115, 114},
    };
    for (const Case& c : cases) {
        // A fresh HUD starts with displayed_health at the case's health, so no easing shows in the
        // picture.
        reset_object_registries();
        game_progress.health = c.health;
        ASSERT_NE(make_hud(), nullptr);
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
        // The camera elsewhere: the HUD stands in screen space all the same.
        set_view_position(300, 200);
        glClear(GL_COLOR_BUFFER_BIT);
        render_draw_list();
        EXPECT_EQ(view.x, 300) << "the view comes back after the draw";
        EXPECT_EQ(view.y, 200);
        set_view_position(0, 0);
        EXPECT_EQ(row(8), span(0, -1, '.')) << c.health;
        EXPECT_EQ(row(9), span(17, c.top_last, 'U')) << c.health;
        EXPECT_EQ(row(10), span(16, c.middle_last, 'U')) << c.health;
        EXPECT_EQ(row(11), span(16, c.middle_last, 'U')) << c.health;
        EXPECT_EQ(row(12), span(16, c.lower_first_last, 'L')) << c.health;
        EXPECT_EQ(row(13), span(16, c.lower_second_last, 'L')) << c.health;
    }
}

TEST_F(HudPicture, AHiddenHudDrawsAboveTheScreen)
{
    obj_hud* hud = make_hud();
    ASSERT_NE(hud, nullptr);
    hud->shown = false;
    // Clearing shown alone would start a slide of ten frames; with slide at 0 the HUD is already
    // out. Rows 0 to 19 include 9 to 13, where the bar stands when shown.
    hud->slide = 0.0f;
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    glClear(GL_COLOR_BUFFER_BIT);
    render_draw_list();
    for (int y = 0; y < 20; ++y) EXPECT_EQ(row(y), span(0, -1, '.')) << y;
}
