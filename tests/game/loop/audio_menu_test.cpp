// The audio settings screen through whole frames: editing a volume with the mixer following it,
// the held key's repeat and clamp, an edit or the screen cancelled, the typing sound, and Apply
// writing "config.ini".
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/input/bindings.h"
#include "engine/settings.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/ui/audio_menu.h"
#include "game/ui/message.h"
#include "game/ui/modal_choice.h"
#include "tests/game/loop/play_fixture.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;
using qir_tuln::game::obj_menu_settings_audio;
using qir_tuln::game::volume_for_percent;
using qir_tuln::testing::run_passes;
using qir_tuln::testing::ScopedValue;

namespace {

// Frames until the list's frame box has opened and the list takes input.
constexpr int frame_opening = 10;

const std::string type_wav = "sfx/type.wav";

// The mixer's volumes are global and outlive a test, so the fixture sets them from the settings
// both before and after each one.
struct AudioMenu : qir_tuln::testing::PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        load_string_tables();
        apply_volumes(setting_volume_music, setting_volume_sound);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // Apply writes into the working folder, and the cancel test asserts that the file is
        // absent, so a leftover would fail it. The error_code overload reports a failure instead
        // of throwing out of TearDown.
        std::filesystem::remove("config.ini", ignored);
        PlayTest::TearDown();
        apply_volumes(setting_volume_music, setting_volume_sound);
    }

    // The screen past its first step with its list open and taking input.
    obj_menu_settings_audio* open_screen()
    {
        auto* screen = create<obj_menu_settings_audio>(0, 0, game::type_menu_settings_audio);
        // gtest's ASSERT macros need a function returning void, so a failed creation is handed
        // back as null and each caller asserts on the pointer before using it.
        if (screen == nullptr) return nullptr;
        EXPECT_TRUE(run_passes(frame_opening));
        EXPECT_NE(screen->menu, nullptr);
        // The result is dropped on purpose: reading the sounds empties the record, so the next
        // call returns what was played after the opening.
        sounds();
        return screen;
    }

    static void press(InputBinding& binding) { pass_with(binding, forced_pressed); }

    // The cursor n items down (the spacer is skipped).
    static void down(int n)
    {
        for (int i = 0; i < n; ++i) press(ButtonDown);
    }

    static std::string column(int music, int sound, const char* typing_key)
    {
        return std::to_string(music) + "%\n" + std::to_string(sound) + "%\n" + translate(typing_key) + "\n";
    }

    static bool gone() { return !instance_exists(game::type_menu_settings_audio); }
};

} // namespace

TEST_F(AudioMenu, TheListShowsTheVolumesAsPercentagesBesideTheItems)
{
    // Both settings must be in place before the screen opens, which takes its percentages from
    // them. On the mixer's scale of 128, 64 is exactly 50 % and 127 is 99.2 %, shown as 99.
    const ScopedValue<int> music(setting_volume_music, 64);
    const ScopedValue<int> sound(setting_volume_sound, 127);
    obj_menu_settings_audio* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->depth, -10004);
    game::obj_modal_choice* menu = screen->menu;
    EXPECT_EQ(menu->depth, -10003);
    EXPECT_EQ(menu->items,
              (std::vector<std::string>{"Music Volume", "Sound Volume", "Typing Sound", "", "Apply", "Cancel"}));
    // Matches the items by position: the empty string at index 3 is the spacer, the one entry the
    // cursor must not stop on. It still counts, which makes Cancel index 5.
    EXPECT_EQ(menu->disabled, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_EQ(menu->cancel_index, 5);
    EXPECT_TRUE(menu->cancellable);
    // Choosing a volume starts an edit and choosing the typing sound toggles it, so a choice must
    // leave the frame open.
    EXPECT_FALSE(menu->close_frame_on_choice);
    EXPECT_EQ(screen->value_column, column(50, 99, "MENU_SETTINGS_ON"));
    // Centred over the widest values, the marks beside them.
    const Font* font = default_font();
    const int total = screen->value_x + font->measure_width("100%>\nOff");
    EXPECT_EQ(menu->width, total);
    EXPECT_EQ(menu->x, 320 - total / 2);
    EXPECT_EQ(screen->left_arrow_x, menu->x + screen->value_x - font->measure_width("<"));
    EXPECT_EQ(screen->right_arrow_x, menu->x + screen->value_x + font->measure_width("100%"));
}

TEST_F(AudioMenu, HoldingRightStepsAtOnceThenAfterHalfASecondThenEveryThirdFrameAndStopsAtTheTop)
{
    // The percentage must survive the trip through the mixer's scale: 115 of 128 is 89.8 % and
    // would be cut to 89, while 116 is 90.6 % and reads as 90.
    const ScopedValue<int> music(setting_volume_music, volume_for_percent(90));
    obj_menu_settings_audio* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->music_percent, 90);
    press(ButtonPrimary);
    ASSERT_TRUE(screen->editing);
    EXPECT_TRUE(screen->menu->busy);
    sounds();

    // 91 at once, 92 thirty frames later, then one every third frame up to 100 at frame 54.
    std::vector<int> seen;
    std::vector<int> expected;
    // The top is reached in frame 54; the six frames after it show that a held key neither goes
    // round to 0 nor sounds there.
    for (int frame = 0; frame <= 60; ++frame) {
        pass_with(ButtonRight, frame == 0 ? forced_pressed : forced_held);
        seen.push_back(screen->music_percent);
        // Frames 0 to 29 give 91, frame 30 gives 92 + 0, frame 33 gives 93 and frame 54 gives 92 +
        // 8 = 100. Frame 57 would give 101 and is cut to 100.
        const int v = frame < 30 ? 91 : 92 + (frame - 30) / 3;
        expected.push_back(v > 100 ? 100 : v);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(sounds(), std::vector<std::string>(10, type_wav)) << "no sound at the top";
    EXPECT_EQ(Mix_VolumeMusic(-1), 128);
    EXPECT_EQ(screen->value_column, column(100, 100, "MENU_SETTINGS_ON"));

    // Let go, then a fresh press goes round to 0.
    pass_with(ButtonRight, forced_released);
    press(ButtonRight);
    EXPECT_EQ(screen->music_percent, 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{type_wav});
    EXPECT_EQ(setting_volume_music, volume_for_percent(90)) << "nothing applied yet";
}

TEST_F(AudioMenu, CancellingAnEditRestoresTheShownAndTheHeardVolume)
{
    const struct {
        int item;
        InputBinding& cancel;
    } cases[] = {
        {0, ButtonSecondary},
        {1, ButtonPause},
    };
    for (const auto& c : cases) {
        obj_menu_settings_audio* screen = open_screen();
        ASSERT_NE(screen, nullptr);
        down(c.item);
        press(ButtonPrimary);
        // The release between the two presses lets the second count as a fresh one; 100 goes to 99
        // and then 98.
        press(ButtonLeft);
        pass_with(ButtonLeft, forced_released);
        press(ButtonLeft);
        // Item 0 is heard in the music volume, item 1 in the channels; channel -1 makes Mix_Volume
        // return the average over all of them.
        const int heard_while_editing = c.item == 0 ? Mix_VolumeMusic(-1) : Mix_Volume(-1, -1);
        EXPECT_EQ(heard_while_editing, volume_for_percent(98)) << c.item;
        sounds();

        press(c.cancel);
        EXPECT_FALSE(screen->editing) << c.item;
        EXPECT_FALSE(screen->menu->busy) << c.item;
        EXPECT_EQ(screen->value_column, column(100, 100, "MENU_SETTINGS_ON")) << c.item;
        EXPECT_EQ(Mix_VolumeMusic(-1), 128) << c.item;
        EXPECT_EQ(Mix_Volume(-1, -1), 128) << c.item;
        EXPECT_EQ(sounds(), std::vector<std::string>{"sfx/cancel.wav"}) << c.item;
        EXPECT_FALSE(gone()) << "only the edit ends";

        press(ButtonSecondary);
        EXPECT_TRUE(gone());
        // Gives the closing list time to go before the next case opens a screen of its own.
        ASSERT_TRUE(run_passes(12));
    }
}

TEST_F(AudioMenu, CancelOnTheScreenPutsBackTheVolumesHeardBeforeAndWritesNothing)
{
    obj_menu_settings_audio* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    press(ButtonPrimary);
    press(ButtonLeft);
    press(ButtonPrimary); // the edit kept
    EXPECT_FALSE(screen->editing);
    EXPECT_EQ(screen->music_percent, 99);
    EXPECT_EQ(Mix_VolumeMusic(-1), 127);
    sounds();

    press(ButtonSecondary);
    EXPECT_TRUE(gone());
    EXPECT_EQ(Mix_VolumeMusic(-1), 128);
    EXPECT_EQ(setting_volume_music, 128);
    EXPECT_FALSE(std::filesystem::exists("config.ini"));
    EXPECT_EQ(sounds(), std::vector<std::string>{"sfx/cancel.wav"});
    ASSERT_TRUE(run_passes(12));
    EXPECT_FALSE(instance_exists(game::type_modal_choice)) << "the list goes with its frame";
}

TEST_F(AudioMenu, ApplyWritesTheVolumesAndTheTypingSoundAndReopeningShowsThem)
{
    const ScopedValue<bool> typing(setting_typing_sfx, true);
    const ScopedValue<int> music(setting_volume_music, 65); // shown as 50 %, stored as 64
    obj_menu_settings_audio* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->value_column, column(50, 100, "MENU_SETTINGS_ON"));

    // Sound: a fresh Right at 100 goes round to 0.
    down(1);
    press(ButtonPrimary);
    press(ButtonRight);
    press(ButtonPrimary);
    // The typing sound toggles with each press.
    down(1);
    press(ButtonPrimary);
    EXPECT_EQ(screen->value_column, column(50, 0, "MENU_SETTINGS_OFF"));
    press(ButtonPrimary);
    EXPECT_EQ(screen->value_column, column(50, 0, "MENU_SETTINGS_ON"));
    press(ButtonPrimary);
    EXPECT_EQ(screen->value_column, column(50, 0, "MENU_SETTINGS_OFF"));
    EXPECT_TRUE(setting_typing_sfx) << "nothing applied yet";

    down(1); // over the spacer to Apply
    ASSERT_EQ(screen->menu->cursor, 4);
    press(ButtonPrimary);
    EXPECT_TRUE(gone());
    // The volume is written from the percentage shown, so a music volume nobody edited still moves
    // from 65 to 64.
    EXPECT_EQ(setting_volume_music, 64);
    EXPECT_EQ(setting_volume_sound, 0);
    EXPECT_FALSE(setting_typing_sfx);
    EXPECT_EQ(Mix_Volume(-1, -1), 0);
    const std::vector<std::uint8_t> bytes = qir_tuln::testing::read_file("config.ini");
    const std::string text(bytes.begin(), bytes.end());
    // Searches instead of comparing the whole file, so other sections may stand around this one;
    // the order of the keys and the CR LF line ends are still fixed.
    EXPECT_NE(text.find("[Audio]\r\nTypingSFX=0\r\nVolumeMusic=64\r\nVolumeSound=0\r\n"), std::string::npos) << text;

    // A message made from now on types silently.
    game::Message quiet;
    quiet.set_text("", "Hi");
    EXPECT_EQ(quiet.typing_sound_id, -1);

    ASSERT_TRUE(run_passes(12));
    // The first screen is gone, so the old pointer must not be used again; the new one reads what
    // Apply stored.
    screen = open_screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->value_column, column(50, 0, "MENU_SETTINGS_OFF"));
}
