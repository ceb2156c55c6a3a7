// The debug menu's screens driven directly, with a recording canvas and key edges, no window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/debug/debug_load_room.h"
#include "engine/debug/debug_main_screen.h"
#include "engine/debug/debug_menu.h"
#include "engine/debug/debug_overlay.h"
#include "engine/debug/debug_screen.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "tests/support/engine_state.h"
#include "tests/support/key_edges.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_folder.h"

namespace qir_tuln {
namespace {

using testing::press_keys;

// The tests use relative paths and expect "." to hold only what they made, so they rely on folder_
// being the working directory. running_ sets the engine's flag to true and puts the old value
// back, which matters because the quit test clears it.
class DebugMenuScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::reset_engine_state();
        allocate_input_state(SDL_NUM_SCANCODES);
        ASSERT_TRUE(folder_.made());
    }
    void TearDown() override { testing::reset_engine_state(); }

    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // Its single byte is no room, which is enough for tests that only list names.
    static void touch(const std::string& path) { std::ofstream(path).put('x'); }

    static void save_room(const std::string& path)
    {
        std::string error;
        // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(RoomWriter().size(640, 360).write(path, &error)) << error;
    }

    testing::TempFolder folder_{"tuln_debug_menu_test_"};
    testing::RecordingCanvas canvas_;
    testing::ScopedValue<bool> running_{running, true};
};

TEST_F(DebugMenuScreens, UpAndReturnOnTheFirstItemQuits)
{
    testing::CoutCapture out;
    debug_menu_go_to(DebugMenuScreen::main_screen, 0);
    // Up wraps from item 0 to item 8 and Return then acts on it in the same pass. The mark is
    // drawn at 36 + 8 * 10 = 116.
    press_keys({SDL_SCANCODE_UP, SDL_SCANCODE_RETURN});
    debug_menu_main_screen();
    EXPECT_EQ(debug_menu.cursor, 8);
    EXPECT_FALSE(running);
    EXPECT_EQ(out.take(), "Event Game End\n");
    // The pass goes on: the screen is still drawn, cursor on "Quit Game".
    ASSERT_FALSE(canvas_.texts().empty());
    EXPECT_EQ(canvas_.texts().front(), "32 116 >");
}

TEST_F(DebugMenuScreens, MainScreenLayout)
{
    // Puts the old banner back when the test ends, however it ends. saved is initialised before
    // the constructor's body runs, so it holds the banner from before set_game_banner. The first
    // field shows up in the menu as "Tester Stuff".
    struct BannerForTheTest {
        GameBanner saved = installed_game_banner();
        BannerForTheTest() { set_game_banner(GameBanner{"Tester", "1", "Debug", 7}); }
        ~BannerForTheTest() { set_game_banner(saved); }
    } banner;
    debug_menu_main_screen();
    EXPECT_EQ(canvas_.texts(), (std::vector<std::string>{
                                   "32 36 >",
                                   "32 18 Debug Menu",
                                   "64 36 Load Room\nOverlay\nWatched Variables\nBackgrounds\nInstances\n"
                                   "CollisionLayers\nTester Stuff\nEngine Settings\nQuit Game",
                               }));
    EXPECT_TRUE(running);
}

TEST_F(DebugMenuScreens, MainScreenItemsLeadToTheirScreens)
{
    const struct {
        int cursor;
        DebugMenuScreen screen;
        int cursor_after;
    } cases[] = {
        {0, DebugMenuScreen::load_room_screen, 0},
        {1, DebugMenuScreen::overlay_screen, 0},
        {5, DebugMenuScreen::collision_layers_screen, 0},
        {6, DebugMenuScreen::game_extras_screen, 6},
    };
    for (const auto& c : cases) {
        debug_menu_go_to(DebugMenuScreen::main_screen, c.cursor);
        debug_menu_set_cursor(c.cursor);
        canvas_.calls.clear();
        press_keys({SDL_SCANCODE_RETURN});
        debug_menu_main_screen();
        EXPECT_EQ(debug_menu.screen, c.screen) << c.cursor;
        EXPECT_EQ(debug_menu.cursor, c.cursor_after) << c.cursor;
        // The pass ends at once.
        EXPECT_TRUE(canvas_.calls.empty()) << c.cursor;
    }
    EXPECT_EQ(debug_menu.sub_mode, 3);
    EXPECT_EQ(debug_menu.selected, 1);
}

TEST_F(DebugMenuScreens, EscapeOnTheMainScreenCloses)
{
    debug_menu_set_open(true);
    press_keys({SDL_SCANCODE_ESCAPE});
    debug_menu_main_screen();
    EXPECT_FALSE(debug_menu.open);
}

TEST_F(DebugMenuScreens, OverlayScreenTogglesAndEscapesToItsItem)
{
    debug_menu_go_to(DebugMenuScreen::overlay_screen, 0);
    // No key is pressed yet, so this pass shows the flags as the reset left them. "Yes" starts at
    // 590 and "No", one letter shorter, at 596, which lines up their right edges.
    debug_menu_overlay_options();
    EXPECT_EQ(canvas_.texts(), (std::vector<std::string>{
                                   "32 18 Overlay",
                                   "64 36 Overlay Active\nDisplay Build/OS\nDisplay FPS\nDisplay GLPS\n"
                                   "Display Runtime\nDisplay Battery State",
                                   "596 36 No",
                                   "590 46 Yes",
                                   "590 56 Yes",
                                   "596 66 No",
                                   "596 76 No",
                                   "590 86 Yes",
                                   "32 36 >",
                               }));
    press_keys({SDL_SCANCODE_UP, SDL_SCANCODE_RETURN}); // 0 wraps to 5, then its flag flips
    debug_menu_overlay_options();
    EXPECT_EQ(debug_menu.cursor, 5);
    EXPECT_FALSE(debug_overlay_flags.battery);
    press_keys({SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});
    debug_menu_overlay_options();
    EXPECT_TRUE(debug_overlay_flags.active);

    press_keys({SDL_SCANCODE_ESCAPE});
    debug_menu_overlay_options();
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::main_screen);
    EXPECT_EQ(debug_menu.cursor, 1);
}

TEST_F(DebugMenuScreens, GameExtrasOnlyTitleAndEscape)
{
    debug_menu_go_to(DebugMenuScreen::game_extras_screen, 6);
    press_keys({SDL_SCANCODE_ESCAPE});
    debug_menu_game_extras();
    EXPECT_EQ(canvas_.texts(), std::vector<std::string>{"32 18 Game Specific Extras"});
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::main_screen);
    EXPECT_EQ(debug_menu.cursor, 6);
}

TEST_F(DebugMenuScreens, FilterKeepsRoomsFoldersAndTheParent)
{
    // The names cover the filter's edges: "." goes but ".." stays, a name with no dot counts as a
    // folder, the extension must match in case, a bare ".trm" is kept, and only the last extension
    // counts, so "b.trm.bak" goes.
    room_file_list = {".", "..", "a.trm", "X.TRM", "noext", "a.txt", ".trm", "b.trm.bak", "z.trm"};
    filter_file_list(".trm");
    EXPECT_EQ(room_file_list, (std::vector<std::string>{"..", "a.trm", "noext", ".trm", "z.trm"}));
}

TEST_F(DebugMenuScreens, ListingSortsWithoutCaseAfterTheDotEntries)
{
    std::filesystem::create_directory("Sub");
    // '_' is 95, between 'Z' at 90 and 'a' at 97, so "_x" comes before "A.trm" only if letters are
    // compared in lower case.
    for (const char* name : {"b.trm", "A.trm", "c.TRM", "_x"}) touch(name);
    EXPECT_EQ(platform::list_directory("."),
              (std::vector<std::string>{".", "..", "_x", "A.trm", "b.trm", "c.TRM", "Sub"}));
    EXPECT_TRUE(platform::list_directory("no such folder").empty());

    // Unlike the platform function, this one appends to room_file_list without clearing it. An
    // empty folder still yields its two dot entries.
    room_file_list = {"kept"};
    list_directory("Sub");
    EXPECT_EQ(room_file_list, (std::vector<std::string>{"kept", ".", ".."}));
}

TEST_F(DebugMenuScreens, LoadRoomPagesTwentyEightNames)
{
    // The leading zero makes sorting by text agree with sorting by number. With ".." first, page 1
    // holds 27 names, ".." to "r25.trm", and "r26.trm" is left for page 2.
    for (int i = 0; i < 27; ++i) touch("r" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".trm");
    debug_menu_go_to(DebugMenuScreen::load_room_screen, 0);
    debug_menu_load_room();
    ASSERT_EQ(room_file_list.size(), 28u); // ".." and 27 rooms
    const std::vector<std::string> first = canvas_.texts();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0], "32 18 Load Room");
    EXPECT_EQ(first[1], "608 18 "); // no room loaded yet
    EXPECT_EQ(first[4], "542 346 Page 1 of 2");

    canvas_.calls.clear();
    press_keys({SDL_SCANCODE_RIGHT});
    debug_menu_load_room(); // the keys come after drawing: this pass still shows page 1
    canvas_.calls.clear();
    // Clears Right, so this pass only draws the page chosen by the one before.
    press_keys({});
    debug_menu_load_room();
    EXPECT_EQ(canvas_.texts(), (std::vector<std::string>{
                                   "32 18 Load Room",
                                   "608 18 ",
                                   "64 36 r26.trm",
                                   "32 36 >",
                                   "542 346 Page 2 of 2",
                               }));
}

TEST_F(DebugMenuScreens, LoadRoomThroughTheParentFolder)
{
    std::filesystem::create_directory("inner");
    save_room("up.trm");
    std::filesystem::current_path("inner");
    testing::CoutCapture out;
    debug_menu_set_open(true);
    debug_menu_go_to(DebugMenuScreen::load_room_screen, 0);
    // Entering a folder adds it to the path, "." to "./..", and empties the list; the next pass
    // finds the list empty and reads the new folder. That is why each step below needs a pass of
    // its own.
    press_keys({SDL_SCANCODE_RETURN}); // ".", filtered out, leaves ".." first
    debug_menu_load_room();
    EXPECT_EQ(room_browser_folder, "./..");
    EXPECT_TRUE(room_file_list.empty());

    press_keys({SDL_SCANCODE_DOWN}); // "..", "inner", "up.trm"
    debug_menu_load_room();
    // Row 1 is "inner" and row 2 the room. Return on a room loads it and closes the menu but
    // leaves the screen as it was.
    press_keys({SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});
    debug_menu_load_room();
    EXPECT_EQ(current_room_path, "./../up.trm");
    EXPECT_FALSE(debug_menu.open);
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::load_room_screen);
    EXPECT_TRUE(debug_menu_frame.room_loaded);
    std::filesystem::current_path("..");
}

TEST_F(DebugMenuScreens, LoadRoomWithNothingToListGoesBackToTheTop)
{
    // A missing folder lists nothing, not even "..", so there would be no row to leave it by; the
    // browser falls back to ".".
    room_browser_folder = "gone";
    debug_menu_load_room();
    EXPECT_EQ(room_browser_folder, ".");
    EXPECT_EQ(canvas_.texts().size(), 2u); // the title line only

    touch("a.trm");
    press_keys({SDL_SCANCODE_ESCAPE});
    debug_menu_go_to(DebugMenuScreen::load_room_screen, 0);
    debug_menu_load_room();
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::main_screen);
    EXPECT_EQ(debug_menu.cursor, 0);
}

TEST_F(DebugMenuScreens, OverlayLines)
{
    DebugOverlayReadings r;
    r.build_number = 1769;
    r.os_name = "Linux 6.1.0";
    r.fps = 60;
    r.glps = 59;
    // 100 hours: the hours may take three digits and do not start again after a day.
    r.run_seconds = 100 * 3600;
    r.power_state = SDL_POWERSTATE_ON_BATTERY;
    r.battery_percent = 10;
    // 12359 seconds; the odd 59 are dropped, not rounded up, giving 03:25. The 10 % set above is
    // just over the low mark, while 9 % below adds two values to the line.
    r.battery_seconds_left = 3 * 3600 + 25 * 60 + 59;
    const DebugOverlayFlags all{true, true, true, true, true, true};
    EXPECT_EQ(debug_overlay_lines(all, r), (std::vector<DebugOverlayLine>{
                                               {"Build 1769 on Linux 6.1.0"},
                                               {"60 fps"},
                                               {"59 glps"},
                                               {"100:00:00"},
                                               {"Discharging 10% (03:25)"},
                                           }));
    // The first flag is a switch with no line of its own, so six flags give at most five lines.
    EXPECT_TRUE(debug_overlay_lines(DebugOverlayFlags{true, false, false, false, false, false}, r).empty());

    // With -1 seconds the time in brackets is left out, and a charged battery leaves it out even
    // with 600 seconds. 90 seconds show as 00:01. A low percentage marks the line whether
    // discharging or charged.
    const struct {
        const char* name;
        int state, percent, seconds;
        DebugOverlayLine line;
    } battery[] = {
        {"9 % is low", SDL_POWERSTATE_ON_BATTERY, 9, -1, {"Discharging 9%", 32, 0}},
        {"charging", SDL_POWERSTATE_CHARGING, 50, 90, {"Charging 50% (00:01)"}},
        {"charged has no time", SDL_POWERSTATE_CHARGED, 100, 600, {"Charged 100%"}},
        {"charged and low", SDL_POWERSTATE_CHARGED, 5, -1, {"Charged 5%", 32, 0}},
    };
    const DebugOverlayFlags only_battery{true, false, false, false, false, true};
    for (const auto& c : battery) {
        r.power_state = c.state;
        r.battery_percent = c.percent;
        r.battery_seconds_left = c.seconds;
        EXPECT_EQ(debug_overlay_lines(only_battery, r), std::vector<DebugOverlayLine>{c.line}) << c.name;
    }
    // The percentage is still 5 from the last case, so the state alone suppresses the line.
    for (const int state : {SDL_POWERSTATE_NO_BATTERY, SDL_POWERSTATE_UNKNOWN}) {
        r.power_state = state;
        EXPECT_TRUE(debug_overlay_lines(only_battery, r).empty()) << state;
    }
    r.power_state = SDL_POWERSTATE_ON_BATTERY;
    // SDL gives -1 for an unknown percentage; the line is then left out even when running on
    // battery.
    r.battery_percent = -1;
    EXPECT_TRUE(debug_overlay_lines(only_battery, r).empty());
}

} // namespace
} // namespace qir_tuln
