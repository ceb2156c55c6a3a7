// The instance editor in the real loop: an object chosen, moved and deleted through the debug menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/debug/debug_screen.h"
#include "engine/engine.h"
#include "engine/gfx/screen.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "tests/harness/harness.h"
#include "tests/support/scoped_value.h"

namespace qir_tuln {
namespace {

struct DebugEditorsLoop : ::testing::Test {
    testing::ScopedValue<bool> debug{debug_mode, true};
    testing::ScopedValue<bool> frameskip{frameskip_enabled, false};

    void SetUp() override { testing::reset_world(); }
    void TearDown() override { testing::reset_world(); }

    // The keys go down together in one pass and up in the next.
    static void tap(std::initializer_list<SDL_Scancode> keys)
    {
        for (SDL_Scancode key : keys) testing::push_key_down(key);
        ASSERT_TRUE(testing::run_passes(1));
        for (SDL_Scancode key : keys) testing::push_key_up(key);
        ASSERT_TRUE(testing::run_passes(1));
    }
};

TEST_F(DebugEditorsLoop, AnInstanceChosenMovedAndDeleted)
{
    Object* obj = instance_create(400, 300, 5, 0);
    ASSERT_NE(obj, nullptr);
    obj->sprite->bbox_right = 16;
    obj->sprite->bbox_bottom = 24;
    set_view_position(100, 50);
    tap({SDL_SCANCODE_F9});
    for (int i = 0; i < 4; ++i) tap({SDL_SCANCODE_DOWN}); // "Instances"
    tap({SDL_SCANCODE_RETURN});
    ASSERT_EQ(debug_menu.screen, DebugMenuScreen::instances_screen);

    tap({SDL_SCANCODE_RETURN});
    ASSERT_EQ(debug_menu.screen, DebugMenuScreen::edit_instance_screen);
    // The hit box's corner (416, 324) in the middle of the 640 x 360 view, the saved view included.
    EXPECT_EQ(view.x, 96);
    EXPECT_EQ(view.y, 144);

    tap({SDL_SCANCODE_KP_MINUS});
    EXPECT_EQ(obj->x, -400);
    // Up from the first row wraps onto "Delete Instance", and Return in the same pass deletes.
    tap({SDL_SCANCODE_UP, SDL_SCANCODE_RETURN});
    EXPECT_TRUE(instance_list.empty());
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::instances_screen);

    tap({SDL_SCANCODE_F9});
    EXPECT_FALSE(debug_menu.open);
    EXPECT_EQ(view.x, 100); // scrolling and jumps in the menu are dropped when it closes
    EXPECT_EQ(view.y, 50);
}

} // namespace
} // namespace qir_tuln
