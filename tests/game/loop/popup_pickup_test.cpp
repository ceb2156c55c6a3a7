// The pick-up labels: half a second standing, a 25-pixel rise, then gone; the text they show.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/vbo.h"
#include "engine/sprite.h"
#include "game/ui/popup_pickup.h"
#include "tests/game/loop/menu_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::obj_popup_pickup;
using qir_tuln::game::obj_popup_pickup_shuriken;

namespace {

using PopupPickup = qir_tuln::testing::GameLoopTest;

obj_popup_pickup* make_popup(int type_id, int y, int amount)
{
    return dynamic_cast<obj_popup_pickup*>(instance_create(50, y, type_id, amount));
}

// The label's y after each pass, until it is gone; its last entry is the pass it vanished in, as
// the y it had before.
struct Life {
    std::vector<int> ys;
    int gone_after = 0; // passes until the label was no longer there
};

Life live_out(obj_popup_pickup* popup, int max_passes)
{
    Life life;
    const std::int32_t id = popup->instance_id;
    for (int pass = 1; pass <= max_passes; ++pass) {
        if (!qir_tuln::testing::run_passes(1)) break;
        if (instance_find_by_id(id) == nullptr) {
            life.gone_after = pass;
            break;
        }
        life.ys.push_back(popup->y);
    }
    return life;
}

// 30 passes standing at y, then one pixel up each pass to y - 25, gone on the pass after.
std::vector<int> expected_ys(int y)
{
    std::vector<int> ys(30, y);
    for (int up = 1; up <= 25; ++up) ys.push_back(y - up);
    return ys;
}

} // namespace

TEST_F(PopupPickup, TheFactoryGivesDepthSpritesAndTheirText)
{
    struct Case {
        int type_id;
        int amount;
        int sprite_id;
        const char* text;
    } cases[] = {{39, 20, 55, "+20%"}, {34, 4, 23, "+4"}};
    for (const Case& c : cases) {
        obj_popup_pickup* popup = make_popup(c.type_id, 80, c.amount);
        ASSERT_NE(popup, nullptr) << c.type_id;
        EXPECT_EQ(popup->depth, -10000);
        EXPECT_EQ(popup->sprite->sprite_id, c.sprite_id);
        EXPECT_EQ(popup->popup_text.text, c.text);
        EXPECT_EQ(popup->popup_text.font_id, 0);
        EXPECT_EQ(popup->target_y, 55);
        EXPECT_EQ(popup->blend, 0.0f);
        EXPECT_EQ(popup->alpha, 1.0f);
        EXPECT_EQ(popup->hold_timer.frames, 30);
        EXPECT_FALSE(popup->hold_timer.paused);
    }
}

TEST_F(PopupPickup, StandsHalfASecondThenRisesTwentyFivePixelsAndIsGone)
{
    // Above the room's top edge the label rises as it does below it.
    for (int type_id : {39, 34}) {
        for (int y : {100, 0, -10}) {
            obj_popup_pickup* popup = make_popup(type_id, y, 3);
            ASSERT_NE(popup, nullptr);
            const Life life = live_out(popup, 120);
            EXPECT_EQ(life.ys, expected_ys(y)) << type_id << " at " << y;
            EXPECT_EQ(life.gone_after, 56) << type_id << " at " << y;
        }
    }
}

TEST_F(PopupPickup, MoreShurikenRaiseTheAmountButNotTheTime)
{
    auto* popup = dynamic_cast<obj_popup_pickup_shuriken*>(make_popup(34, 100, 4));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(qir_tuln::testing::run_passes(10));
    popup->set_amount(7);
    EXPECT_EQ(popup->custom_int, 7);
    EXPECT_EQ(popup->popup_text.text, "+7");
    EXPECT_EQ(popup->hold_timer.frames, 20);
    const Life life = live_out(popup, 120);
    EXPECT_EQ(life.gone_after, 46);
}

TEST_F(PopupPickup, ItsTextGoesWithIt)
{
    const std::size_t buffers = VboRegistry.size();
    ASSERT_NE(make_popup(39, 100, 20), nullptr);
    ASSERT_NE(make_popup(34, 100, 4), nullptr);
    EXPECT_GT(VboRegistry.size(), buffers);
    ASSERT_TRUE(qir_tuln::testing::run_passes(60));
    EXPECT_FALSE(instance_exists(39));
    EXPECT_FALSE(instance_exists(34));
    EXPECT_EQ(VboRegistry.size(), buffers);
}
