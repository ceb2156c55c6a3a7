/*
 * Drives the debug menu's list and edit screens for instances and backgrounds one pass at a time
 * and compares what they draw and change. A test creates objects or backgrounds, puts the menu's
 * cursor, sub_mode and selection where it needs them, presses keys and runs a pass; then it reads
 * back the canvas's texts, debug_menu and the edited fields. Apart from the canvas this is global
 * engine state, which the fixture resets before and after each test. Keys have to be pressed
 * before the pass, since the pass is what reads them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/debug/debug_backgrounds.h"
#include "engine/debug/debug_instances.h"
#include "engine/debug/debug_screen.h"
#include "engine/gfx/background.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "tests/support/engine_state.h"
#include "tests/support/key_edges.h"
#include "tests/support/recording_canvas.h"

namespace qir_tuln::testing {

// Kept out of the unnamed namespace so that its qualified name is exactly the prefix given to
// set_object_class_namespace plus obj_probe; the instance list is expected to show the bare
// obj_probe.
struct obj_probe : ObjectNoop {
    using ObjectNoop::ObjectNoop;
};

namespace {

Object* probe_factory(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    return new obj_probe(x, y, type_id, custom_int, id);
}

constexpr int probe_type = 7;

class DebugEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_engine_state();
        allocate_input_state(SDL_NUM_SCANCODES);
        set_object_factory(&probe_factory);
        set_object_class_namespace("qir_tuln::testing::");
        debug_menu_set_open(true);
    }
    void TearDown() override
    {
        stop_text_input();
        set_object_class_namespace("");
        set_object_factory(nullptr);
        reset_engine_state();
    }

    // One pass of a screen as the menu runs it: the view at (0, 0), the saved one handed over.
    static void run(DebugMenuScreen screen, std::initializer_list<SDL_Scancode> keys, int saved_x = 0, int saved_y = 0)
    {
        press_keys(keys);
        set_view_position(0, 0);
        // Only the screen changes here: a cursor, page or sub_mode set before run() is still in
        // force during the pass.
        debug_menu_set_screen(screen);
        debug_screen_pass(screen)(saved_x, saved_y);
    }

    // Compares addresses and never reads through obj, because it is also asked about an object
    // that has just been deleted.
    static bool listed(const Object* obj)
    {
        return std::find(instance_list.begin(), instance_list.end(), obj) != instance_list.end();
    }

    RecordingCanvas canvas;
};

TEST_F(DebugEditors, InstancesPastOnePageShowTheLastOneAloneOnPageTwo)
{
    // A page holds 27 rows, so the 28th instance, i = 27, is alone on page 2 with X 10 * 27 = 270,
    // Y -27 and CInt 27 % 3 = 0.
    for (int i = 0; i < 28; ++i) instance_create(10 * i, -i, probe_type, i % 3);
    // A narrow capital I: the columns leave room for the header "CInt" as it is drawn.
    canvas.glyph_widths['I'] = 2;
    debug_menu_set_page(2);
    run(DebugMenuScreen::instances_screen, {});
    EXPECT_EQ(canvas.texts(), (std::vector<std::string>{
                                  "32 18 Instances",
                                  "64 36 ID",
                                  "64 54 27",
                                  "128 36 Object Name",
                                  "128 54 obj_probe",
                                  "526 36 X",
                                  "526 54 270",
                                  "557 36 Y",
                                  "557 54 -27",
                                  "588 36 CInt",
                                  "588 54 0",
                                  "32 53 >",
                                  "64 346 Total: 28",
                                  "542 346 Page 2 of 2",
                              }));
}

TEST_F(DebugEditors, ReturnPicksTheRowShownAndCentresTheViewOnItsHitBox)
{
    Object* gone = instance_create(0, 0, probe_type, 0);
    Object* first_shown = instance_create(400, 300, probe_type, 0);
    first_shown->sprite->bbox_right = 16;
    first_shown->sprite->bbox_bottom = 24;
    instance_create(5, 5, probe_type, 0);
    instance_destroy(gone); // destroyed, still in the list until the flush

    // 400 + 16 = 416 and 300 + 24 = 324 give the point to centre on. Half the screen, 320 by 180,
    // and the saved view come off, so the pass leaves the view at 416 - 320 - 100 = -4 and 324 -
    // 180 - 50 = 94.
    run(DebugMenuScreen::instances_screen, {SDL_SCANCODE_RETURN}, 100, 50);
    EXPECT_EQ(debug_menu.selected, first_shown->instance_id);
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::edit_instance_screen);
    // A placeholder for the edit screen, whose first pass replaces it with the field's own number.
    EXPECT_EQ(text_input, "NaN");
    // The menu adds the saved view back after the pass: (416, 324) is then in the middle.
    EXPECT_EQ(view.x + 100, 416 - 320);
    EXPECT_EQ(view.y + 50, 324 - 180);
}

TEST_F(DebugEditors, DeleteInstanceFlushesAtOnce)
{
    // Row 3 is the tracking row and delete is the last one, below it, so Down reaches it from 3
    // and Up reaches it by wrapping from 0. Return acts on the row after the move.
    const struct {
        const char* name;
        int row;
        SDL_Scancode move;
    } cases[] = {
        {"down onto delete", 3, SDL_SCANCODE_DOWN},
        {"up from the first row wraps onto delete", 0, SDL_SCANCODE_UP},
    };
    for (const auto& c : cases) {
        reset_object_registries();
        instance_create(0, 0, probe_type, 0);
        Object* obj = instance_create(0, 0, probe_type, 0);
        debug_menu_select(obj->instance_id);
        debug_menu_set_sub_mode(c.row);
        // Starts at 1 so that the cursor's return to 0 after the deletion can be seen.
        debug_menu_set_cursor(1);
        run(DebugMenuScreen::edit_instance_screen, {c.move, SDL_SCANCODE_RETURN});
        EXPECT_FALSE(listed(obj)) << c.name;
        EXPECT_EQ(instance_count(probe_type), 1) << c.name;
        EXPECT_EQ(debug_menu.screen, DebugMenuScreen::instances_screen) << c.name;
        EXPECT_EQ(debug_menu.cursor, 0) << c.name;
        EXPECT_EQ(debug_menu.sub_mode, 0) << c.name;
    }
}

TEST_F(DebugEditors, TrackingTogglesTheCameraTarget)
{
    Object* obj = instance_create(0, 0, probe_type, 0);
    debug_menu_select(obj->instance_id);
    set_camera_override(true);
    // Return on row 3 alternates between following the object and -1, no target. The override is
    // raised just once, before the first press, and has to stay off from then on.
    for (int expected : {obj->instance_id, -1, obj->instance_id}) {
        debug_menu_set_sub_mode(3);
        run(DebugMenuScreen::edit_instance_screen, {SDL_SCANCODE_RETURN});
        EXPECT_EQ(camera_target_id, expected);
        EXPECT_FALSE(camera_override);
        EXPECT_EQ(debug_menu.screen, DebugMenuScreen::edit_instance_screen);
    }
}

TEST_F(DebugEditors, EscapeFromAnEmptyListPutsTheMainCursorOnItsItem)
{
    const struct {
        DebugMenuScreen screen;
        int main_cursor;
    } cases[] = {{DebugMenuScreen::backgrounds_screen, 3}, {DebugMenuScreen::instances_screen, 4}};
    for (const auto& c : cases) {
        canvas.calls.clear();
        run(c.screen, {SDL_SCANCODE_ESCAPE});
        EXPECT_EQ(debug_menu.screen, DebugMenuScreen::main_screen);
        EXPECT_EQ(debug_menu.cursor, c.main_cursor);
        EXPECT_EQ(canvas.texts().back(), "263 175 Nothing to display.");
    }
}

// Keys and typing on a number row of either editor, read back after each pass.
TEST_F(DebugEditors, EditingANumberRow)
{
    struct Step {
        SDL_Scancode key; // unknown: none
        const char* typed;
        int value;
        const char* text;
    };
    // In the first case 37 loses its last digit and becomes 3; then that digit goes too, "q" is no
    // number, and the row falls back to 0 with "0" as its text. In the last case -INT_MIN does not
    // fit an int, so the value stays as it is.
    const struct {
        const char* name;
        DebugMenuScreen screen;
        int row;
        int start;
        std::vector<Step> steps;
    } cases[] = {
        {"letters typed into x",
         DebugMenuScreen::edit_background_screen,
         0,
         37,
         {{SDL_SCANCODE_UNKNOWN, "", 37, "37"},
          {SDL_SCANCODE_BACKSPACE, "", 3, "3"},
          {SDL_SCANCODE_BACKSPACE, "q", 0, "0"}}},
        {"digits typed into y",
         DebugMenuScreen::edit_instance_screen,
         1,
         4,
         {{SDL_SCANCODE_UNKNOWN, "", 4, "4"}, {SDL_SCANCODE_UNKNOWN, "2", 42, "42"}}},
        {"right negates the custom int",
         DebugMenuScreen::edit_instance_screen,
         2,
         9,
         {{SDL_SCANCODE_RIGHT, "", -9, "-9"}}},
        {"keypad minus on the most negative int",
         DebugMenuScreen::edit_background_screen,
         1,
         INT_MIN,
         {{SDL_SCANCODE_KP_MINUS, "", INT_MIN, "-2147483648"}}},
    };
    for (const auto& c : cases) {
        reset_object_registries();
        clear_background_list();
        Background* bg = background_create(0, 0, 0);
        Object* obj = instance_create(0, 0, probe_type, 0);
        const bool on_background = c.screen == DebugMenuScreen::edit_background_screen;
        int* value = on_background ? (c.row == 0 ? &bg->x : &bg->y)
                                   : (c.row == 0   ? &obj->x
                                      : c.row == 1 ? &obj->y
                                                   : &obj->custom_int);
        *value = c.start;
        debug_menu_select(on_background ? bg->index : obj->instance_id);
        debug_menu_set_sub_mode(c.row);
        // Makes the first pass load the field's own text, as after picking a row in a list.
        // Otherwise the text left by the case before would still be there.
        set_text_input("NaN");
        for (const Step& step : c.steps) {
            if (step.key == SDL_SCANCODE_UNKNOWN) press_keys({});
            else press_keys({step.key});
            type_text(step.typed);
            set_view_position(0, 0);
            // Called directly and not through run(), which has no room for typed text between the
            // keys and the pass.
            debug_screen_pass(c.screen)(0, 0);
            EXPECT_EQ(*value, step.value) << c.name;
            EXPECT_EQ(text_input, step.text) << c.name;
        }
    }
}

TEST_F(DebugEditors, BackgroundListAndDelete)
{
    background_create(-5, 120, 0);
    Background* second = background_create(33, 4, 0);
    // Row 1 is the second background, index 1, and its cursor mark sits one row lower than the
    // first, at 53 + 10 = 63.
    debug_menu_set_cursor(1);
    run(DebugMenuScreen::backgrounds_screen, {SDL_SCANCODE_RETURN});
    EXPECT_EQ(canvas.texts(), (std::vector<std::string>{
                                  "32 18 Backgrounds",
                                  "64 36 ID",
                                  "64 54 0\n1",
                                  "128 36 Background Name",
                                  "128 54 \n",
                                  "565 36 X",
                                  "565 54 -5\n33",
                                  "590 36 Y",
                                  "590 54 120\n4",
                                  "32 63 >",
                                  "64 346 Total: 2",
                                  "542 346 Page 1 of 1",
                              }));
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::edit_background_screen);
    EXPECT_EQ(debug_menu.selected, 1);

    // Down from Y passes the read-only rows to Delete, and Return in the same pass deletes.
    debug_menu_set_sub_mode(1);
    run(DebugMenuScreen::edit_background_screen, {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});
    EXPECT_EQ(background_list.size(), 1u);
    // A background is listed in draw_list as well, so removal from background_list alone is not
    // enough.
    EXPECT_EQ(std::find(draw_list.begin(), draw_list.end(), second), draw_list.end());
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::backgrounds_screen);
    EXPECT_EQ(debug_menu.cursor, 0);
    EXPECT_EQ(debug_menu.sub_mode, 0);
}

} // namespace
} // namespace qir_tuln::testing
