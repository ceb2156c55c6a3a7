// The shared test fixtures: ScopedValue gives a global back, and reset_engine_state brings every
// service back to a fresh start (here without a window: no pictures, no backgrounds).
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/archive.h"
#include "engine/archive_writer.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/database.h"
#include "engine/debug/debug_load_room.h"
#include "engine/debug/debug_menu.h"
#include "engine/debug/debug_overlay.h"
#include "engine/debug/debug_variables.h"
#include "engine/engine.h"
#include "engine/gfx/transition.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/settings.h"
#include "engine/text/strings.h"
#include "tests/support/engine_state.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;
using qir_tuln::testing::ScopedValue;

namespace {

// Answers every type id with a bare ObjectNoop, so instance_create works without any game classes.
Object* plain_factory(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    return new ObjectNoop(x, y, type_id, custom_int, id);
}

// Serves as a non-null transition_callback that the reset has to clear.
int running_effect()
{
    return 1;
}

// A replacement for the mouse query, recognised afterwards by its address.
std::uint32_t no_mouse_buttons()
{
    return 0;
}

// Everything but the type and scancode stays zero, so the event counts as a first press and not as
// a key repeat.
SDL_Event key_down(SDL_Scancode scancode)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = scancode;
    return e;
}

} // namespace

TEST(ScopedValue, SetsForTheScopeAndGivesTheOldValueBack)
{
    int number = 1;
    {
        const ScopedValue<int> scoped{number, 2};
        EXPECT_EQ(number, 2);
        EXPECT_EQ(scoped.saved(), 1);
        number = 3; // the scope may change it again
    }
    EXPECT_EQ(number, 1);

    std::string text = "kept";
    {
        // With one argument nothing is assigned; the scope only keeps a copy to put back.
        const ScopedValue<std::string> scoped{text};
        EXPECT_EQ(text, "kept");
        text = "changed";
    }
    EXPECT_EQ(text, "kept");
}

TEST(ScopedValue, AnEarlyReturnStillRestores)
{
    std::uint16_t rate = 60;
    // The restore sits in the destructor, so it runs on both ways out: the early return leaves
    // with 144 in the variable, the other with 30, and the caller sees 60 after either.
    const auto leave_early = [&rate](bool early) {
        const ScopedValue<std::uint16_t> scoped{rate, 144};
        if (early) return;
        rate = 30;
    };
    leave_early(true);
    EXPECT_EQ(rate, 60);
    leave_early(false);
    EXPECT_EQ(rate, 60);
}

// First moves each service off its default, then resets once and compares. A global that already
// held its default before the reset would pass without proving anything, so a new piece of engine
// state needs a line in both halves.
TEST(EngineState, EveryServiceIsBackAtAFreshStart)
{
    qir_tuln::testing::TempFolder folder("tuln_engine_state_test_");
    ASSERT_TRUE(folder.made());
    qir_tuln::testing::CoutCapture quiet;
    // Has to come before instance_create below, which gets its objects from this factory.
    set_object_factory(&plain_factory);
    // The key arrays must exist before handle_event records the key press, and they are read again
    // after the reset.
    allocate_input_state(SDL_NUM_SCANCODES);

    // Every service away from its fresh state.
    transition_active = true;
    transition_callback = &running_effect;
    transition_counter = 12;
    iris_point_x = 3;
    iris_point_y = 4;
    iris_target_type = 5;
    instance_create(1, 2, 3, 0);
    get_collision_layer(2).add_shape(0, 0, 8, 8, shape_rectangle);
    // Layer -1 gets a shape as well as a numbered layer, because it is checked on its own after
    // the reset.
    get_collision_layer(-1).add_shape(0, 0, 8, 8, shape_rectangle);
    current_room_path = "a.trm";
    pending_spawn = PendingSpawn{0, 10, 20};
    set_room_size(800, 600);
    set_camera_max_step(9, 9);
    // Id 0 counts as a target here; a camera without one holds -1.
    camera_target_id = 0;
    // One event sets the pressed, held and last-key state, all three of which are checked below.
    handle_event(key_down(SDL_SCANCODE_A));
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = 1;
    handle_event(click);
    text_input = "typed";
    mouse_button_mask = &no_mouse_buttons;
    mark_room_changed();
    skip_render = true;
    execute_game_logic = false;
    execute_game_rendering = false;
    sprite_database.resize(3);
    // Both steps are asserted, since an archive that never got registered would make the later
    // check for an empty registry pass for nothing.
    ASSERT_TRUE(write_archive_file("data.tra", {{"a.txt", {'a'}}}, nullptr));
    ASSERT_TRUE(register_archive("data.tra"));
    current_language = "de";
    setting_volume_music = 3;
    analog_axis_vertical = 1;
    StringTable["GAME_TITLE"] = "Quillmarsch";
    debug_menu_set_open(true);
    debug_menu_go_to(DebugMenuScreen::collision_layers_screen, 2);
    debug_menu_set_page(3);
    debug_menu_select(4);
    debug_menu_set_sub_mode(1);
    debug_menu_room_loaded();
    toggle_debug_overlay_flag(0);
    room_browser_folder = "./rooms";
    room_file_list = {"a.trm"};
    std::int32_t watched_value = 0;
    // The entry points at a local, so the reset must also drop it before this function returns.
    watch_variable(watched("watched", &watched_value));
    decimal_typing = true;

    qir_tuln::testing::reset_engine_state();

    EXPECT_FALSE(transition_active);
    EXPECT_EQ(transition_callback, nullptr);
    EXPECT_EQ(transition_counter, 0);
    EXPECT_EQ(iris_point_x, 0);
    EXPECT_EQ(iris_point_y, 0);
    EXPECT_EQ(iris_target_type, 0);
    EXPECT_TRUE(instance_list.empty());
    EXPECT_TRUE(instances_by_type.empty());
    EXPECT_TRUE(draw_list.empty());
    EXPECT_TRUE(destroy_queue.empty());
    EXPECT_TRUE(collision_layers.empty());
    // An empty collision_layers is not taken as proof for layer -1, so its shapes are looked at
    // directly.
    EXPECT_TRUE(get_collision_layer(-1).free_shapes.empty());
    EXPECT_EQ(current_room_path, "");
    EXPECT_EQ(pending_spawn.facing, 2);
    // INT_MIN stands for no position given, as 0 would be a real coordinate in a room.
    EXPECT_EQ(pending_spawn.x, INT_MIN);
    EXPECT_EQ(pending_spawn.y, INT_MIN);
    EXPECT_EQ(room_width, 0);
    EXPECT_EQ(room_height, 0);
    EXPECT_EQ(camera_max_step_x, 4);
    EXPECT_EQ(camera_target_id, -1);
    // Reading the arrays here relies on the reset clearing them without taking them away;
    // free_input_state does that at the end.
    EXPECT_EQ(keys_pressed[SDL_SCANCODE_A], 0);
    EXPECT_EQ(keys_held[SDL_SCANCODE_A], 0);
    EXPECT_EQ(last_key_pressed, 0);
    EXPECT_EQ(mouse_state[1], 0);
    EXPECT_EQ(last_mouse_pressed, 0);
    EXPECT_EQ(text_input, "");
    // The default query has no name to compare with here, so the check is that the replacement is
    // gone.
    EXPECT_NE(mouse_button_mask, &no_mouse_buttons);
    EXPECT_FALSE(room_changed);
    EXPECT_FALSE(skip_render);
    EXPECT_TRUE(execute_game_logic);
    EXPECT_TRUE(execute_game_rendering);
    EXPECT_TRUE(sprite_database.empty());
    EXPECT_TRUE(archive_registry.empty());
    EXPECT_EQ(current_language, "en");
    EXPECT_EQ(setting_volume_music, 128);
    EXPECT_EQ(analog_axis_vertical, binding_no_axis);
    EXPECT_TRUE(StringTable.empty());
    EXPECT_FALSE(debug_menu.open);
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::main_screen);
    EXPECT_EQ(debug_menu.cursor, 0);
    // Pages count from 1, unlike the cursor, the selection and the sub mode, which go back to 0.
    EXPECT_EQ(debug_menu.page, 1);
    EXPECT_EQ(debug_menu.selected, 0);
    EXPECT_EQ(debug_menu.sub_mode, 0);
    EXPECT_FALSE(debug_menu_frame.room_loaded);
    EXPECT_FALSE(debug_overlay_flags.active);
    EXPECT_EQ(room_browser_folder, ".");
    EXPECT_TRUE(room_file_list.empty());
    EXPECT_TRUE(watched_variables.empty());
    EXPECT_FALSE(decimal_typing);

    // The installed factory stays: it is the game's (or the test's) hook, not state.
    EXPECT_NE(instance_create(0, 0, 1, 0), nullptr);
    // Clears the instance made by the check just above, while its factory is still installed.
    qir_tuln::testing::reset_engine_state();
    // The reset leaves the factory in place, so the test has to take its own out, or later tests
    // would create objects through it.
    set_object_factory(nullptr);
    free_input_state();
}
