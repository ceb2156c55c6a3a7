// The settings hub and the graphics settings through whole frames: the hub's screens and its list
// coming back, a change applied and written, the fullscreen test reverting on the clock, the scale
// and resolution lists from a display the test stands in, and Cancel leaving everything alone.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/gfx/display.h"
#include "engine/ini_file.h"
#include "engine/input/input.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/text/strings.h"
#include "game/ui/graphics_menu.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"
#include "game/ui/settings_menu.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::obj_menu_settings_graphics;
using qir_tuln::game::obj_menu_settings_main;
using qir_tuln::game::obj_message_box;
using qir_tuln::game::obj_modal_choice;
using qir_tuln::game::object_type_built;
using qir_tuln::testing::run_passes;

namespace {

// An upper bound on the passes spent waiting for a list to open, so a list that never opens fails
// the test and does not hang it. The hub test also uses it as the time to let things close.
constexpr int most_frames_to_open = 20;
// These are positions in the graphics screen's list, written straight into its cursor by choose(),
// so they must follow the order in which the screen lists its items.
constexpr int item_scaling = 0;
constexpr int item_display_mode = 1;
constexpr int item_resolution = 2;
constexpr int item_vsync = 3;
constexpr int item_apply = 5;
constexpr int item_cancel = 6;

// Answers the display questions from plain fields. The backend is installed by pointer, so a test
// can change a field between two cases without installing it again. An empty optional stands for
// no display.
class FakeDisplay : public DisplayBackend {
public:
    // The desktop size limits which whole scales are offered; the current size is what fit is
    // worked out from; the mode list fills the resolution list.
    std::optional<DisplaySize> desktop;
    std::optional<DisplaySize> current;
    std::vector<DisplaySize> mode_list;

    std::optional<DisplaySize> desktop_size() const override { return desktop; }
    std::optional<DisplaySize> current_size() const override { return current; }
    std::vector<DisplaySize> modes() const override { return mode_list; }
};

// The values in order: display mode (0 is a window), scale, window width and height, fullscreen
// width and height, vsync. A scale of -1 means fit.
const DisplaySettings window_at_1x{0, 1, 640, 360, 640, 360, true};

// Each test starts with the window settings at 1x and no config.ini, so a config.ini found later
// was written by the test's own actions.
struct SettingsMenus : qir_tuln::testing::PlayTest {
    FakeDisplay display;

    void SetUp() override
    {
        PlayTest::SetUp();
        // The expected captions are built with translate(), so the tables have to be loaded before
        // a test compares them.
        load_string_tables();
        std::error_code ignored;
        // The error_code overload does not throw, and a file that is not there is the usual case.
        std::filesystem::remove("config.ini", ignored);
        set_display_settings(window_at_1x);
    }
    void TearDown() override
    {
        // The display is a member of this fixture, so the engine's pointer to it is withdrawn
        // before the fixture is destroyed, and before settings are applied again below.
        set_display_backend(nullptr);
        // The fullscreen test holds the clock still; time has to run again for the tests after it.
        clear_fixed_ticks();
        std::error_code ignored;
        std::filesystem::remove("config.ini", ignored);
        // The harness's window as the next test expects it.
        set_display_settings(window_at_1x);
        // Setting the record alone does not change the window. The window is put back only where a
        // test left it different, as the fullscreen test does by ending in display mode 1.
        if (display_mode != 0 || window_width != 640 || window_height != 360) apply_display_settings("");
        PlayTest::TearDown();
    }

    // Opt-in, because the fullscreen test needs the real display to switch modes.
    void use_fake_display() { set_display_backend(&display); }

    // Runs frames until the list's frame box has opened and the list takes input.
    static void run_until_open(const obj_modal_choice* list)
    {
        // A failed ASSERT or FAIL leaves this helper only; the calling test carries on with the
        // failure recorded.
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < most_frames_to_open; ++i) {
            // The frame box can still be null in the first passes. The check comes before the
            // pass, so a list already open costs no frame.
            const obj_message_box* box = list->frame();
            if (box != nullptr && box->openness >= 1.0f) return;
            ASSERT_TRUE(run_passes(1));
        }
        FAIL() << "the list never opened";
    }

    obj_menu_settings_graphics* open_graphics()
    {
        // The live settings and the fake display have to be set up before this call, since the
        // screen takes its starting choices from them.
        auto* screen = create<obj_menu_settings_graphics>(0, 0, game::type_menu_settings_graphics);
        if (screen == nullptr) return nullptr;
        // EXPECT is used here because ASSERT returns nothing and cannot stand in a function that
        // returns a pointer.
        EXPECT_TRUE(run_passes(1));
        run_until_open(screen->menu);
        // Drops the sounds recorded while opening, so that a later sounds() reports only what the
        // test caused.
        sounds();
        return screen;
    }

    // Confirms item on the list.
    static void choose(obj_modal_choice* list, int item)
    {
        // Sets the cursor directly in place of moving through the list, then confirms in a single
        // pass. The list must already be open and taking input.
        list->cursor = item;
        pass_with(ButtonPrimary, forced_pressed);
    }

    // Opens a sub-list from item of the screen's list and answers it with answer.
    static void answer(obj_menu_settings_graphics* screen, int item, int answer_item)
    {
        // The sub-list is created by the pass inside choose(), so its pointer can be read only
        // afterwards. Any item other than scaling or resolution is taken to mean the display mode
        // list.
        choose(screen->menu, item);
        obj_modal_choice* sub = item == item_scaling      ? screen->scaling_list
                                : item == item_resolution ? screen->resolution_list
                                                          : screen->display_mode_list;
        run_until_open(sub);
        choose(sub, answer_item);
        // The main list is busy while a sub-list is up and must be free again in the very pass
        // that answered it, because callers choose the next item straight away.
        EXPECT_FALSE(screen->menu->busy);
    }

    static std::optional<IniFile> written_config()
    {
        // An empty result means that config.ini could not be loaded, which keeps a missing file
        // apart from one with missing keys.
        IniFile ini;
        if (!ini.load("config.ini")) return std::nullopt;
        return ini;
    }
};

TEST_F(SettingsMenus, TheHubOpensEachScreenAndTakesItsListBack)
{
    auto* hub = create<obj_menu_settings_main>(0, 0, game::type_menu_settings_main);
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(run_passes(1));
    run_until_open(hub->menu);
    EXPECT_EQ(hub->menu->items,
              (std::vector<std::string>{translate("MENU_SETTINGS_GRAPHICS"), translate("MENU_SETTINGS_AUDIO"),
                                        translate("MENU_SETTINGS_INPUT"), translate("MENU_SETTINGS_LANGUAGE"),
                                        translate("MENU_BACK")}));
    EXPECT_EQ(hub->menu->depth, hub->depth);

    // The member pointer names the hub's field for each screen, so one loop can check that the
    // right field is filled on opening and cleared on closing.
    struct Screen {
        int item;
        int type_id;
        Object* obj_menu_settings_main::*pointer;
    };
    const Screen screens[] = {
        {0, game::type_menu_settings_graphics, &obj_menu_settings_main::graphics_menu},
        {1, game::type_menu_settings_audio, &obj_menu_settings_main::audio_menu},
        {2, game::type_menu_settings_input, &obj_menu_settings_main::input_menu},
        {3, game::type_menu_settings_language, &obj_menu_settings_main::language_menu},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE("item " + std::to_string(s.item));
        // A screen whose class is not in the game yet cannot be chosen.
        EXPECT_EQ(hub->menu->disabled[static_cast<std::size_t>(s.item)], !object_type_built(s.type_id));
        if (!object_type_built(s.type_id)) continue;
        // Choosing clears hub->menu in the same pass, while the old list still exists and is
        // closing. Keeping its pointer and depth lets both be checked after the choice.
        obj_modal_choice* list = hub->menu;
        const int list_depth = list->depth;
        choose(list, s.item);
        Object* screen = hub->*s.pointer;
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->type_id, s.type_id);
        EXPECT_EQ(screen->depth, list_depth - 3);
        EXPECT_EQ(hub->menu, nullptr);
        EXPECT_TRUE(list->close_request);

        // The screen closes by its own cancel; the hub lets it go and brings its list back on
        // the same item.
        for (int i = 0; i < most_frames_to_open * 2 && instance_exists(s.type_id); ++i)
            pass_with(ButtonSecondary, forced_pressed);
        EXPECT_FALSE(instance_exists(s.type_id));
        // The hub may need a few passes to notice that its screen has gone and to create a new
        // list.
        for (int i = 0; i < 3 && hub->menu == nullptr; ++i) ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(hub->*s.pointer, nullptr);
        ASSERT_NE(hub->menu, nullptr);
        EXPECT_EQ(hub->menu->cursor, s.item);
        // The next round chooses on this new list, which takes input only once it is open.
        run_until_open(hub->menu);
    }

    // Cancelling the hub removes it in this pass, but its list and frame box are given further
    // frames to finish closing; after those, neither may be left behind.
    pass_with(ButtonSecondary, forced_pressed);
    EXPECT_FALSE(instance_exists(game::type_menu_settings_main));
    ASSERT_TRUE(run_passes(most_frames_to_open));
    EXPECT_FALSE(instance_exists(game::type_modal_choice));
    EXPECT_FALSE(instance_exists(game::type_message_box));
}

TEST_F(SettingsMenus, AWindowChangeIsAppliedAndWrittenAtOnce)
{
    use_fake_display();
    display.desktop = DisplaySize{1920, 1080};
    obj_menu_settings_graphics* screen = open_graphics();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->menu->disabled[item_resolution]); // a window has no resolution of its own
    // Index 1 is 2x, and 2 times the 640x360 view gives the 1280x720 window expected below.
    answer(screen, item_scaling, 1);                      // 2x
    choose(screen->menu, item_vsync);
    EXPECT_EQ(screen->value_column, "2x\n" + translate("MENU_SETTINGS_GRAPHICS_DISPLAYMODE_WINDOW") + "\n1280x720\n" +
                                        translate("MENU_SETTINGS_OFF"));
    // The screen collects the choices in its own fields, so the live record still holds the old
    // values here.
    EXPECT_EQ(display_settings(), window_at_1x) << "nothing is live before Apply";

    choose(screen->menu, item_apply);
    EXPECT_FALSE(instance_exists(game::type_menu_settings_graphics));
    EXPECT_EQ(display_settings(), (DisplaySettings{0, 2, 1280, 720, 640, 360, false}));
    EXPECT_EQ(window_width, 1280);
    EXPECT_EQ(window_height, 720);
    const std::optional<IniFile> ini = written_config();
    ASSERT_TRUE(ini);
    // The fallback given to each get_int differs from the expected value, so a key absent from the
    // file fails the check.
    EXPECT_EQ(ini->get_int("Graphics", "Scale", 0), 2);
    EXPECT_EQ(ini->get_int("Graphics", "WindowWidth", 0), 1280);
    EXPECT_EQ(ini->get_int("Graphics", "WindowHeight", 0), 720);
    EXPECT_EQ(ini->get_int("Graphics", "VSync", 1), 0);
    EXPECT_EQ(ini->get_int("Graphics", "Fullscreen", -1), 0);
}

TEST_F(SettingsMenus, FitMakesTheWindowTheDisplaysWholeMultipleOfTheView)
{
    use_fake_display();
    display.desktop = DisplaySize{1920, 1080};
    struct Case {
        std::optional<DisplaySize> current;
        int window_width, window_height;
    };
    // Fit takes the largest whole multiple that holds both ways: 1366/640 and 768/360 both round
    // down to 2, giving 1280x720. For 600x400 the width gives 0, which is raised to 1.
    const Case cases[] = {
        {DisplaySize{1366, 768}, 1280, 720},
        {DisplaySize{600, 400}, 640, 360}, // narrower than the view: still a window
        {std::nullopt, 640, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current ? std::to_string(c.current->width) + " wide" : "no display");
        display.current = c.current;
        // The case before has applied its own settings, so each one starts again from the 1x
        // window.
        set_display_settings(window_at_1x);
        obj_menu_settings_graphics* screen = open_graphics();
        ASSERT_NE(screen, nullptr);
        // A 1920x1080 desktop offers 1x, 2x and 3x first, which puts fit at index 3.
        answer(screen, item_scaling, 3); // fit
        choose(screen->menu, item_apply);
        // The record keeps -1 for fit beside the window size worked out from it, so the choice is
        // not turned into a fixed scale.
        EXPECT_EQ(display_settings(), (DisplaySettings{0, -1, c.window_width, c.window_height, 640, 360, true}));
        reset_object_registries();
    }
}

TEST_F(SettingsMenus, CancelLeavesEverySettingAsItWas)
{
    use_fake_display();
    display.desktop = DisplaySize{1920, 1080};
    display.mode_list = {{1920, 1080}, {1280, 720}};
    obj_menu_settings_graphics* screen = open_graphics();
    ASSERT_NE(screen, nullptr);
    answer(screen, item_scaling, 2);
    // Fullscreen has to be chosen before the resolution, whose item is disabled for a window.
    answer(screen, item_display_mode, 1);
    answer(screen, item_resolution, 1);
    choose(screen->menu, item_vsync);
    choose(screen->menu, item_cancel);
    EXPECT_FALSE(instance_exists(game::type_menu_settings_graphics));
    EXPECT_EQ(display_settings(), window_at_1x);
    EXPECT_EQ(display_mode, 0);
    EXPECT_FALSE(std::filesystem::exists("config.ini"));
}

// The real window goes fullscreen under the X server: the test of the new mode waits on the clock,
// not on frames, and a test not confirmed puts back every live setting Apply changed.
TEST_F(SettingsMenus, AFullscreenTestRevertsOnTheClockUnlessConfirmed)
{
    // From here time moves only when the test sets it.
    set_fixed_ticks(50000);
    obj_menu_settings_graphics* screen = open_graphics();
    ASSERT_NE(screen, nullptr);
    answer(screen, item_display_mode, 1);
    answer(screen, item_resolution, 0); // the X server's own size
    answer(screen, item_scaling, 1);
    choose(screen->menu, item_vsync);
    // The size depends on the display the test runs on, so it is read from the screen's choice and
    // not written down here.
    const DisplaySize full{screen->screen_width, screen->screen_height};

    choose(screen->menu, item_apply);
    ASSERT_NE(screen->test_box, nullptr);
    EXPECT_EQ(screen->test_box->caption.text, translate_with_arg("MENU_SETTINGS_GRAPHICS_MODECHANGE_TEST",
                                                                 "%sPRIMARY_KEY", describe_binding(ButtonPrimary)));
    EXPECT_TRUE(screen->menu->busy);
    EXPECT_EQ(display_mode, 1);
    // The new settings are already live while the test box waits, but they are not saved:
    // config.ini must still be absent after the revert.
    EXPECT_EQ(display_settings(), (DisplaySettings{1, 2, 1280, 720, full.width, full.height, false}));

    // Frames without time: a window that lost the focus runs none, so they cannot count.
    ASSERT_TRUE(run_passes(target_fps * 10 + 1));
    // More than ten seconds' worth of frames have run on a clock that stood still, and the box
    // must still be there.
    ASSERT_NE(screen->test_box, nullptr);
    // One millisecond short of the limit keeps the box; reaching the limit exactly, below, ends
    // the test.
    set_fixed_ticks(50000 + game::display_test_ms - 1);
    ASSERT_TRUE(run_passes(1));
    ASSERT_NE(screen->test_box, nullptr);
    sounds();
    set_fixed_ticks(50000 + game::display_test_ms);
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(screen->test_box, nullptr);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sfx/cancel.wav"});
    // Scale and vsync were changed by the same Apply, so they have to go back along with the
    // display mode.
    EXPECT_EQ(display_settings(), window_at_1x);
    EXPECT_EQ(display_mode, 0);
    EXPECT_EQ(window_width, 640);
    EXPECT_EQ(window_height, 360);
    EXPECT_FALSE(screen->menu->busy);
    // The screen's own choice returns to a window too, which is why the second attempt has to
    // choose fullscreen again.
    EXPECT_EQ(screen->display_mode_choice, 0);
    EXPECT_FALSE(std::filesystem::exists("config.ini"));

    // Again, and kept this time.
    answer(screen, item_display_mode, 1);
    answer(screen, item_resolution, 0);
    choose(screen->menu, item_apply);
    ASSERT_NE(screen->test_box, nullptr);
    pass_with(ButtonPrimary, forced_pressed);
    EXPECT_FALSE(instance_exists(game::type_menu_settings_graphics));
    EXPECT_EQ(display_mode, 1);
    // Confirming the box is what writes the file and closes the screen.
    const std::optional<IniFile> ini = written_config();
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->get_int("Graphics", "Fullscreen", -1), 1);
    EXPECT_EQ(ini->get_int("Graphics", "ScreenWidth", 0), full.width);
    EXPECT_EQ(ini->get_int("Graphics", "ScreenHeight", 0), full.height);
}

TEST_F(SettingsMenus, TheScaleListOffersWhatTheDisplayHolds)
{
    use_fake_display();
    const std::string fit = translate("MENU_SETTINGS_GRAPHICS_SCALE_FIT");
    struct Case {
        std::optional<DisplaySize> desktop;
        int scale_before;
        std::vector<std::string> items;
        int scale_after;
        int cursor;
    };
    // On 1920x1080 both sides hold the view 3 times, so the list ends at 3x before fit. Scale n
    // sits at cursor n - 1 and fit comes last: a saved 4 is lowered to 3, cursor 2. Without a
    // desktop size, 1x to 6x are offered.
    const Case cases[] = {
        {DisplaySize{1920, 1080}, 2, {"1x", "2x", "3x", fit}, 2, 1},
        {DisplaySize{1920, 1080}, 4, {"1x", "2x", "3x", fit}, 3, 2}, // lowered as the list opens
        {DisplaySize{1920, 1080}, -1, {"1x", "2x", "3x", fit}, -1, 3},
        {DisplaySize{640, 359}, 2, {"1x", fit}, 1, 0}, // lower than the view: still 1x
        {std::nullopt, 1, {"1x", "2x", "3x", "4x", "5x", "6x", fit}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale_before) + " on " +
                     (c.desktop ? std::to_string(c.desktop->height) + " lines" : "no display"));
        display.desktop = c.desktop;
        set_display_settings({0, c.scale_before, 640, 360, 640, 360, true});
        obj_menu_settings_graphics* screen = open_graphics();
        ASSERT_NE(screen, nullptr);
        // The sub-list is left unanswered, as its contents and cursor are what is checked;
        // resetting the registries then clears it away before the next case.
        choose(screen->menu, item_scaling);
        ASSERT_NE(screen->scaling_list, nullptr);
        EXPECT_EQ(screen->scaling_list->items, c.items);
        EXPECT_EQ(screen->scale, c.scale_after);
        EXPECT_EQ(screen->scaling_list->cursor, c.cursor);
        reset_object_registries();
    }
}

TEST_F(SettingsMenus, TheResolutionListHoldsEachSizeOnce)
{
    use_fake_display();
    display.desktop = DisplaySize{1920, 1200};
    std::vector<DisplaySize> many;
    // Twenty-five different sizes, more than the list holds: it keeps the first 21. Entry 20 is
    // 800 + 800 by 600 + 400, or 1600x1000, so that working size is the last one kept.
    for (int i = 0; i < 25; ++i) many.push_back({800 + 40 * i, 600 + 20 * i});
    std::vector<std::string> first_21;
    for (int i = 0; i < 21; ++i) first_21.push_back(std::to_string(800 + 40 * i) + "x" + std::to_string(600 + 20 * i));
    struct Case {
        std::vector<DisplaySize> modes;
        DisplaySize working;
        std::vector<std::string> items;
        int cursor;
    };
    const Case cases[] = {
        // Sizes that share one side with their neighbour are modes of their own; a size listed
        // again (another refresh rate or depth) is not.
        {{{1920, 1200}, {1920, 1080}, {1920, 1080}, {1600, 900}, {1440, 900}, {1280, 720}, {1920, 1200}},
         {1440, 900},
         {"1920x1200", "1920x1080", "1600x900", "1440x900", "1280x720"},
         3},
        {{{1920, 1080}, {1280, 720}}, {1024, 768}, {"1920x1080", "1280x720"}, 0},
        {many, {1600, 1000}, first_21, 20},
        {{}, {1280, 720}, {"1280x720"}, 0}, // no modes: the working size alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.modes.size()) + " modes");
        display.mode_list = c.modes;
        // Display mode 1 makes the resolution item available.
        set_display_settings({1, 1, 640, 360, c.working.width, c.working.height, true});
        obj_menu_settings_graphics* screen = open_graphics();
        ASSERT_NE(screen, nullptr);
        choose(screen->menu, item_resolution);
        ASSERT_NE(screen->resolution_list, nullptr);
        EXPECT_EQ(screen->resolution_list->items, c.items);
        // The cursor starts on the working size, counted after repeats are dropped: 1440x900 is
        // fifth among the modes but lands at 3. A size not in the list, such as 1024x768, leaves
        // it at 0.
        EXPECT_EQ(screen->resolution_list->cursor, c.cursor);
        reset_object_registries();
    }
}

} // namespace
