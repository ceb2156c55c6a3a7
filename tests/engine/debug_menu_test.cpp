// The debug menu in the real loop: F9 in a test-play run, a room loaded through Load Room.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/audio.h"
#include "engine/debug/debug_load_room.h"
#include "engine/debug/debug_menu.h"
#include "engine/debug/debug_overlay.h"
#include "engine/engine.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "tests/harness/harness.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_folder.h"

namespace qir_tuln {
namespace {

struct DebugMenuLoop : ::testing::Test {
    testing::ScopedValue<bool> debug{debug_mode, true};
    testing::ScopedValue<bool> frameskip{frameskip_enabled, false};
    testing::CoutCapture out;

    void SetUp() override { testing::reset_world(); }
    void TearDown() override
    {
        std::filesystem::remove("debug_menu_test.trm");
        testing::reset_world();
    }

    // The key goes down in one pass and up in the next.
    static void tap(SDL_Scancode key)
    {
        testing::push_key_down(key);
        ASSERT_TRUE(testing::run_passes(1));
        testing::push_key_up(key);
        ASSERT_TRUE(testing::run_passes(1));
    }
};

TEST_F(DebugMenuLoop, F9OpensAndClosesGivingBackVolumeTextInputAndView)
{
    ASSERT_TRUE(audio_open);
    set_music_volume(101);
    set_view_position(40, 30);
    tap(SDL_SCANCODE_F9);
    ASSERT_TRUE(debug_menu.open);
    EXPECT_EQ(music_volume(), 50);
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::main_screen);
    EXPECT_EQ(view.x, 40); // the menu draws at (0, 0) and puts the view back after each pass
    EXPECT_EQ(view.y, 30);

    tap(SDL_SCANCODE_RETURN); // "Load Room"
    tap(SDL_SCANCODE_F9);
    EXPECT_FALSE(debug_menu.open);
    EXPECT_EQ(music_volume(), 101); // exactly, not halved and doubled
    EXPECT_FALSE(text_input_active);
    EXPECT_EQ(view.x, 40);
    EXPECT_EQ(view.y, 30);
    // Reopened on the screen it closed on.
    tap(SDL_SCANCODE_F9);
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::load_room_screen);
    tap(SDL_SCANCODE_F9);
}

TEST_F(DebugMenuLoop, RoomLoadedThroughTheMenuKeepsItsOwnView)
{
    std::string error;
    ASSERT_TRUE(RoomWriter().size(640, 360).write("debug_menu_test.trm", &error)) << error;
    set_view_position(120, 80);
    tap(SDL_SCANCODE_F9);
    tap(SDL_SCANCODE_RETURN); // "Load Room"
    ASSERT_EQ(debug_menu.screen, DebugMenuScreen::load_room_screen);
    const auto at = std::find(room_file_list.begin(), room_file_list.end(), "debug_menu_test.trm");
    ASSERT_NE(at, room_file_list.end());
    const auto index = at - room_file_list.begin();
    ASSERT_LT(index, 27); // on the first page
    for (long i = 0; i < index; ++i) tap(SDL_SCANCODE_DOWN);
    out.take();
    tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(debug_menu.open);
    EXPECT_EQ(current_room_path, "./debug_menu_test.trm");
    EXPECT_NE(out.take().find("Attempting to load room \"./debug_menu_test.trm\"..."), std::string::npos);
    // The new room set the view; the old room's is not brought back over it.
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 0);
}

TEST_F(DebugMenuLoop, OverlayLinesAreDrawnAtTheRightEdgeDuringPlay)
{
    testing::RecordingCanvas canvas;
    testing::ScopedValue<DebugOverlayFlags> flags(debug_overlay_flags,
                                                  DebugOverlayFlags{true, false, true, true, false, false});
    testing::ScopedValue<std::uint16_t> fps(shown_fps, 60);
    testing::ScopedValue<std::uint16_t> glps(shown_glps, 120);
    ASSERT_TRUE(testing::run_passes(1));
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"label 604 0 60 fps", "label 592 10 120 glps"}));

    // Not while the menu is open.
    canvas.calls.clear();
    tap(SDL_SCANCODE_F9);
    EXPECT_TRUE(canvas.calls.size() > 0); // the menu's own drawing
    EXPECT_EQ(std::count_if(canvas.calls.begin(), canvas.calls.end(),
                            [](const std::string& c) { return c.rfind("label", 0) == 0; }),
              0);
    tap(SDL_SCANCODE_F9);
}

} // namespace
} // namespace qir_tuln
