/*
 * Drives the engine's settings through a whole life: first-run values, a load from an ini text or
 * an archive member, changes in memory, a save, and a second load. A typical test writes
 * config.ini with load_text(), then compares the global settings and bindings, or the bytes that a
 * save left on disk. Those globals and the archive registry belong to the whole process, so the
 * fixture resets them on both sides of a test. Standard output is captured as well, because the
 * load and save messages are part of what is checked. The locale test needs none of this and runs
 * without the fixture.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL_scancode.h>

#include "engine/archive.h"
#include "engine/archive_writer.h"
#include "engine/input/bindings.h"
#include "tests/support/temp_folder.h"

namespace qir_tuln {
namespace {

using Bytes = std::vector<std::uint8_t>;
using qir_tuln::testing::read_file;
using qir_tuln::testing::write_file;

// Held as std::int32_t, the type of the expected codes in the case table further down. SDL numbers
// Return 40, which is how the ini texts here spell it.
constexpr std::int32_t scancode_return = SDL_SCANCODE_RETURN;

// Takes the chars one for one, with no encoding step and no terminator added, so
// text_of(bytes_of(t)) gives t back.
Bytes bytes_of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}
std::string text_of(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// LF-joined lines turned into the CR LF the game writes.
std::string crlf(const std::string& lf_text)
{
    std::string out;
    for (char c : lf_text) {
        // The CR goes in front of whatever LF is found, without a look at the char before it. The
        // input must therefore be LF only: a text that already has CR LF would come out with two
        // CRs per line.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Each test runs in its own empty folder with first-run settings and captured standard output.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test reads or writes
        // files when its folder could not be made.
        ASSERT_TRUE(folder_.made());
        reset_archive_registry();
        // Reset before the test as well as after it, so the result does not depend on what ran
        // earlier in the process.
        reset_settings();
    }
    // Runs even when an ASSERT ended the body early, so changed globals do not reach the next
    // test. The fixture's members are still alive here; they are destroyed after TearDown.
    void TearDown() override
    {
        reset_archive_registry();
        reset_settings();
    }

    std::string take_output() { return output_.take(); }

    // Loads a settings file made of text; fails the test when it does not load.
    void load_text(const std::string& text)
    {
        // No reset happens here. A test that loads several texts and needs first-run values for
        // each has to call reset_settings() itself.
        write_file("config.ini", bytes_of(text));
        // An ASSERT leaves just this helper: the calling test is marked as failed but goes on with
        // its next line.
        ASSERT_TRUE(load_config("config.ini"));
    }

private:
    // Members are destroyed in reverse order, so the output capture ends before the folder goes.
    testing::TempFolder folder_{"tuln_settings_test_"};
    testing::CoutCapture output_;
};

// A canonical file: sections and keys in byte order, CR LF, only the keys each binding uses.
const std::string golden = crlf("[Audio]\n"
                                "TypingSFX=0\n"
                                "VolumeMusic=64\n"
                                "VolumeSound=100\n"
                                "[General]\n"
                                "Language=de\n"
                                "LastSave=2\n"
                                "[Graphics]\n"
                                "BitDepth=32\n"
                                "Frameskip=1\n"
                                "Fullscreen=2\n"
                                "PerfectScaling=0\n"
                                "Scale=-1\n"
                                "ScreenHeight=1080\n"
                                "ScreenWidth=1920\n"
                                "VSync=0\n"
                                "WindowHeight=720\n"
                                "WindowWidth=1280\n"
                                "[Input]\n"
                                "ButtonDownDevice=5\n"
                                "ButtonDownGamepadAxisID=1\n"
                                "ButtonDownGamepadAxisThreshold=29518\n"
                                "ButtonDownGamepadPadID=0\n"
                                "ButtonLeftDevice=5\n"
                                "ButtonLeftGamepadAxisID=0\n"
                                "ButtonLeftGamepadAxisThreshold=-29518\n"
                                "ButtonLeftGamepadPadID=0\n"
                                "ButtonPauseDevice=0\n"
                                "ButtonPrimaryDevice=1\n"
                                "ButtonPrimaryKeyboardScancode=40\n"
                                "ButtonRightDevice=3\n"
                                "ButtonRightGamepadButton=7\n"
                                "ButtonRightGamepadPadID=1\n"
                                "ButtonSecondaryDevice=2\n"
                                "ButtonSecondaryMouseButton=3\n"
                                "ButtonUpDevice=4\n"
                                "ButtonUpGamepadHatDir=3\n"
                                "ButtonUpGamepadHatID=1\n"
                                "ButtonUpGamepadPadID=0\n");

// Byte equality holds because golden is already in the form the writer produces. An unbound button
// shows the rule for bindings: ButtonPauseDevice=0 stands alone, with no key, mouse or pad lines
// after it.
TEST_F(SettingsTest, AFileReadAndWrittenBackIsTheSameByteForByte)
{
    load_text(golden);
    // Taken before the save, so the exact comparison covers the load's message alone.
    EXPECT_EQ(take_output(), "Settings load end config.ini\n");
    EXPECT_EQ(current_language, "de");
    EXPECT_EQ(setting_scale, -1);
    EXPECT_EQ(setting_fullscreen, 2);
    EXPECT_FALSE(setting_typing_sfx);
    // The Device number picks the kind, and the kind decides which other keys belong to the
    // button: ButtonUpDevice=4 gives a hat, followed by hat, direction and pad.
    EXPECT_EQ(ButtonUp.kind, binding_kind_pad_hat);
    EXPECT_EQ(ButtonUp.hat_index, 1);
    EXPECT_EQ(ButtonLeft.axis_threshold, -29518);
    EXPECT_EQ(ButtonRight.pad_index, 1);
    EXPECT_EQ(ButtonSecondary.mouse_button, 3);

    // Saved under a second name, so that the comparison cannot succeed by reading the input file
    // again.
    ASSERT_TRUE(save_config_to("copy.ini"));
    EXPECT_EQ(text_of(read_file("copy.ini")), golden);
}

// Many values differ from the first-run ones, such as bit depth 16 against 24 and music volume 0
// against 128. A setting missing from the file would then show its first-run value after the
// reset.
TEST_F(SettingsTest, EverySettingSurvivesASaveAndALoad)
{
    current_language = "de";
    setting_last_save = 5;
    setting_fullscreen = 1;
    setting_scale = 3;
    setting_window_width = 1920;
    setting_window_height = 1080;
    setting_screen_width = 2560;
    setting_screen_height = 1440;
    setting_vsync = false;
    setting_bit_depth = 16;
    setting_perfect_scaling = false;
    setting_frameskip = true;
    setting_volume_music = 0;
    setting_volume_sound = 77;
    setting_typing_sfx = false;
    // One binding with each listed field filled with its own number, so that two swapped keys in
    // the file cannot cancel out. The negative threshold covers the sign.
    InputBinding all_fields;
    all_fields.kind = binding_kind_any;
    all_fields.scancode = SDL_SCANCODE_SPACE;
    all_fields.second_scancode = SDL_SCANCODE_RETURN;
    all_fields.mouse_button = 9;
    all_fields.pad_index = 2;
    all_fields.button = 11;
    all_fields.hat_index = 3;
    all_fields.axis = 4;
    all_fields.hat_direction = 2;
    all_fields.axis_threshold = -12345;
    ButtonPause = all_fields;
    // Set after the copy, so all_fields, which serves as the expected value, stays without it.
    ButtonPause.forced_state = forced_held; // never written
    // An emptied binding has to come back empty, not as the key it has on a first run.
    ButtonSecondary.clear();
    // These are copies, taken before reset_settings() overwrites the globals. The order must match
    // the loaded list below, where ButtonPause takes the place of all_fields.
    const std::vector<InputBinding> saved = {ButtonPrimary, ButtonSecondary, ButtonUp,  ButtonDown,
                                             ButtonLeft,    ButtonRight,     all_fields};
    ASSERT_TRUE(save_config());

    // Without this reset the checks would pass on values still in memory, even if the load did
    // nothing.
    reset_settings();
    ASSERT_TRUE(load_config("config.ini"));
    EXPECT_EQ(current_language, "de");
    EXPECT_EQ(setting_last_save, 5);
    EXPECT_EQ(setting_fullscreen, 1);
    EXPECT_EQ(setting_scale, 3);
    EXPECT_EQ(setting_window_width, 1920);
    EXPECT_EQ(setting_window_height, 1080);
    EXPECT_EQ(setting_screen_width, 2560);
    EXPECT_EQ(setting_screen_height, 1440);
    EXPECT_FALSE(setting_vsync);
    EXPECT_EQ(setting_bit_depth, 16);
    EXPECT_FALSE(setting_perfect_scaling);
    EXPECT_TRUE(setting_frameskip);
    EXPECT_EQ(setting_volume_music, 0);
    EXPECT_EQ(setting_volume_sound, 77);
    EXPECT_FALSE(setting_typing_sfx);
    const std::vector<InputBinding> loaded = {ButtonPrimary, ButtonSecondary, ButtonUp,   ButtonDown,
                                              ButtonLeft,    ButtonRight,     ButtonPause};
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_TRUE(loaded[i].equals(saved[i])) << "binding " << i;
        // Compared on its own, so the test does not depend on equals() looking at the kind.
        EXPECT_EQ(loaded[i].kind, saved[i].kind) << "binding " << i;
    }
}

TEST_F(SettingsTest, CrLfFilesLeaveNoCarriageReturnBehind)
{
    load_text("[General]\r\nLanguage=de\r\n[Graphics]\r\nScale=2\r\n");
    // A CR left on the value would make this "de\r", which no longer names a language.
    EXPECT_EQ(current_language, "de");
    EXPECT_EQ(setting_scale, 2);
    ASSERT_TRUE(save_config());
    // Saved and read again: the CR must not pile up.
    ASSERT_TRUE(load_config("config.ini"));
    ASSERT_TRUE(save_config_to("again.ini"));
    const std::string again = text_of(read_file("again.ini"));
    EXPECT_NE(again.find("Language=de\r\n"), std::string::npos);
    // Two CRs in a row would mean that one stayed on a value and the writer then added its own CR
    // LF.
    EXPECT_EQ(again.find("\r\r"), std::string::npos);
    // The second save must match the first byte for byte: one rewrite settles the file, and later
    // ones leave it alone.
    EXPECT_EQ(again, text_of(read_file("config.ini")));
}

TEST_F(SettingsTest, UnknownKeysAndBadValuesFallBackAndAreDroppedOnRewrite)
{
    // Nearly every line here breaks one rule, and the load as a whole still succeeds: a bad value
    // costs its own setting and nothing else.
    load_text("; a player's note\n"
              "[Graphics]\n"
              "Scale = 2\n"
              "VSync=2\n"
              "PerfectScaling=NAN\n"
              "Frameskip=yes\n"
              "Fullscreen=7\n"
              "WindowWidth=-5\n"
              "WindowHeight=0\n"
              "ScreenWidth=99999999999\n"
              "BitDepth=23\n"
              "Colour=blue\n"
              "[Audio]\n"
              "VolumeMusic=500\n"
              "VolumeSound=-3\n"
              "[Mods]\n"
              "Cheats=1\n");
    EXPECT_EQ(setting_scale, 1);          // "Scale " is another key
    EXPECT_FALSE(setting_vsync);          // only 1 is true
    EXPECT_TRUE(setting_perfect_scaling); // NAN reads as missing
    EXPECT_FALSE(setting_frameskip);      // atoi("yes") is 0
    EXPECT_EQ(setting_fullscreen, 0);     // no such mode
    EXPECT_EQ(setting_window_width, 640); // no window of that size
    EXPECT_EQ(setting_window_height, 360);
    // 99999999999 does not fit into 32 bits. It has to end as the fallback width and not as some
    // wrapped number.
    EXPECT_EQ(setting_screen_width, 640);
    EXPECT_EQ(setting_bit_depth, 24);
    EXPECT_EQ(setting_volume_music, 128); // clamped to the mixer's range
    EXPECT_EQ(setting_volume_sound, 0);

    ASSERT_TRUE(save_config());
    const std::string saved = text_of(read_file("config.ini"));
    // The blank in "Scale " matters, because the saved file does contain "Scale=1". "player"
    // stands for the comment line, which is not kept either.
    for (const char* gone : {"player", "Colour", "Mods", "Cheats", "Scale "})
        EXPECT_EQ(saved.find(gone), std::string::npos) << gone;
    // The fallback is what gets written, so the file agrees with the settings in force.
    EXPECT_NE(saved.find("Scale=1\r\n"), std::string::npos);
}

TEST_F(SettingsTest, ScaleWithoutDigitsIsNoScaleAtAll)
{
    load_text("[Graphics]\nScale=abc\n");
    EXPECT_EQ(setting_scale, 1); // atoi gives 0, which no window can use
    load_text("[Graphics]\nScale=-1\n");
    EXPECT_EQ(setting_scale, -1);
    // The setting holds -1 from the load before. Getting 1 shows that a bad scale is replaced by
    // the fallback, not skipped with the old value left in place.
    load_text("[Graphics]\nScale=-2\n");
    EXPECT_EQ(setting_scale, 1);
}

// The codes count only when the kind reads the keyboard, so a pad binding with 40 in a scancode
// field does not qualify. Either of the two key slots will do.
bool listens_to_return(const InputBinding& b)
{
    return (b.kind == binding_kind_keyboard || b.kind == binding_kind_any) &&
           (b.scancode == scancode_return || b.second_scancode == scancode_return);
}

TEST_F(SettingsTest, FirstRunWithoutAnyFileHasWorkingDefaults)
{
    // A copy from before the load attempts, to prove that two failed loads leave Primary as it
    // was.
    const InputBinding primary = ButtonPrimary;
    EXPECT_FALSE(load_config("config.ini"));
    EXPECT_FALSE(load_config("config_default.ini"));
    // A missing file is no error here: nothing is printed, and the return value alone tells the
    // caller.
    EXPECT_EQ(take_output(), "");
    EXPECT_TRUE(listens_to_return(ButtonPrimary));
    EXPECT_TRUE(ButtonPrimary.equals(primary));
    EXPECT_EQ(ButtonPrimary.kind, primary.kind);
    // Primary is left out because the checks above cover it, and they accept a kind other than a
    // plain key.
    const InputBinding* keyed[] = {&ButtonSecondary, &ButtonUp, &ButtonDown, &ButtonLeft, &ButtonRight, &ButtonPause};
    for (const InputBinding* b : keyed) {
        EXPECT_EQ(b->kind, binding_kind_keyboard);
        // 0 is SDL's unknown scancode, so a binding with it would answer to no key.
        EXPECT_NE(b->scancode, 0);
    }
    EXPECT_EQ(setting_window_width, 640);
    EXPECT_EQ(setting_window_height, 360);
    EXPECT_EQ(setting_scale, 1);
    EXPECT_EQ(setting_bit_depth, 24);
    EXPECT_EQ(setting_volume_music, 128);
    EXPECT_EQ(setting_last_save, -1);
    EXPECT_FALSE(current_language.empty());

    // Saving the first-run state and reading it back changes nothing.
    ASSERT_TRUE(save_config());
    reset_settings();
    ASSERT_TRUE(load_config("config.ini"));
    EXPECT_EQ(ButtonPrimary.kind, primary.kind);
    EXPECT_TRUE(ButtonPrimary.equals(primary));
}

TEST_F(SettingsTest, AMissingFileChangesNothing)
{
    // All three values are set away from their first-run state, so a failed load that resets
    // anything would show.
    setting_scale = 4;
    ButtonUp.clear();
    current_language = "de";
    EXPECT_FALSE(load_config("nowhere.ini"));
    EXPECT_EQ(setting_scale, 4);
    EXPECT_EQ(ButtonUp.kind, binding_kind_none);
    EXPECT_EQ(current_language, "de");
}

// Return is added to Primary's second slot, which widens the kind to any, unless a key binding on
// Primary or Secondary already uses it. With Primary on keys 29 and 44, for example, 29 stays in
// the first slot, 44 is replaced by 40 and the kind becomes any. With Secondary on 40, Primary
// keeps key 29 alone.
TEST_F(SettingsTest, EnterAlwaysConfirms)
{
    const struct {
        const char* what;
        std::string input;
        std::int32_t primary_kind;
        std::int32_t primary_second;
    } cases[] = {
        {"no Input section", "[General]\nLanguage=en\n", binding_kind_any, scancode_return},
        {"Primary on Return stays a key", "[Input]\nButtonPrimaryDevice=1\nButtonPrimaryKeyboardScancode=40\n",
         binding_kind_keyboard, 0},
        {"Secondary on Return leaves Primary alone",
         "[Input]\nButtonPrimaryDevice=1\nButtonPrimaryKeyboardScancode=29\n"
         "ButtonSecondaryDevice=1\nButtonSecondaryKeyboardScancode=40\n",
         binding_kind_keyboard, 0},
        {"Primary on a pad button gains Return",
         "[Input]\nButtonPrimaryDevice=3\nButtonPrimaryGamepadPadID=0\nButtonPrimaryGamepadButton=1\n",
         binding_kind_any, scancode_return},
        {"Primary's own second key gives way",
         "[Input]\nButtonPrimaryDevice=1\nButtonPrimaryKeyboardScancode=29\nButtonPrimaryKeyboardScancode2=44\n",
         binding_kind_any, scancode_return},
    };
    for (const auto& c : cases) {
        // Each case starts from first-run bindings, so that no case is decided by the one before
        // it.
        reset_settings();
        load_text(c.input);
        EXPECT_EQ(ButtonPrimary.kind, c.primary_kind) << c.what;
        EXPECT_EQ(ButtonPrimary.second_scancode, c.primary_second) << c.what;
    }
    // Without an Input section the bindings are all empty: Return alone confirms.
    reset_settings();
    load_text("[General]\nLanguage=en\n");
    // The reset had put default keys on the buttons, and the load clears them although the file
    // never mentions Input. Return sits in the second slot and the first one stays 0.
    EXPECT_EQ(ButtonPrimary.scancode, 0);
    EXPECT_EQ(ButtonSecondary.kind, binding_kind_none);
    EXPECT_EQ(ButtonPause.kind, binding_kind_none);
}

TEST_F(SettingsTest, PairsOnOneAxisBecomeTheAnalogueAxes)
{
    // Pairing goes by pad and axis together. Up and Down share axis 1 of pad 0, so the vertical
    // axis becomes 1. Left and Right both name axis 0, but on pads 0 and 1, so they form no pair.
    // Down has no threshold line and still counts.
    load_text("[Input]\n"
              "ButtonUpDevice=5\nButtonUpGamepadPadID=0\nButtonUpGamepadAxisID=1\nButtonUpGamepadAxisThreshold=-29518\n"
              "ButtonDownDevice=5\nButtonDownGamepadPadID=0\nButtonDownGamepadAxisID=1\n"
              "ButtonLeftDevice=5\nButtonLeftGamepadPadID=0\nButtonLeftGamepadAxisID=0\n"
              "ButtonRightDevice=5\nButtonRightGamepadPadID=1\nButtonRightGamepadAxisID=0\n");
    EXPECT_EQ(analog_axis_vertical, 1);
    EXPECT_EQ(analog_axis_horizontal, 255); // different pads: left alone
}

TEST_F(SettingsTest, DialoguesConfirmWithTheBindingInForceNow)
{
    load_text("[Input]\nButtonPrimaryDevice=1\nButtonPrimaryKeyboardScancode=40\n");
    EXPECT_EQ(message_confirm_binding.scancode, 40);
    // The input menu rebinds Primary: dialogues follow without a restart.
    InputBinding pad;
    pad.kind = binding_kind_pad_button;
    pad.button = 2;
    // The assignment replaces the whole binding, including the Return in its second slot.
    // ensure_enter_confirms() has to run after it to put Return back.
    ButtonPrimary = pad;
    ensure_enter_confirms();
    // Equal addresses mean that both names stand for one object, so there is no copy that could
    // fall behind.
    EXPECT_EQ(&message_confirm_binding, &ButtonPrimary);
    EXPECT_EQ(message_confirm_binding.button, 2);
    EXPECT_EQ(message_confirm_binding.second_scancode, scancode_return);
}

TEST(LanguageTest, GermanLocalesChooseGerman)
{
    const struct {
        // A plain pointer rather than a std::string, so that a null locale can be one of the
        // cases.
        const char* locale;
        const char* language;
    } cases[] = {
        {"German_Germany.1252", "de"},
        {"de_DE.UTF-8", "de"},
        {"de-AT", "de"},
        {"C.UTF-8", "en"},
        {"en_GB.UTF-8", "en"},
        {"", "en"},
        {nullptr, "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(language_for_locale(c.locale), c.language) << (c.locale ? c.locale : "(null)");
}

TEST_F(SettingsTest, AutoLanguageIsResolvedAndSavedResolved)
{
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the pointer
    // leads to.
    const std::string locale_before = before != nullptr ? before : "";
    load_text("[General]\nLanguage=auto\n");
    // The expected value is worked out on the spot, since it depends on the locale of the user who
    // runs the test.
    EXPECT_EQ(current_language, language_for_locale(user_locale_name().c_str()));
    // Finding the user's locale must leave the process locale as it was, or character handling
    // elsewhere would change with it.
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), locale_before);
    reset_settings();
    load_text("[Graphics]\nScale=1\n"); // no Language key: auto too
    EXPECT_TRUE(current_language == "en" || current_language == "de");
    ASSERT_TRUE(save_config());
    EXPECT_EQ(text_of(read_file("config.ini")).find("auto"), std::string::npos);
}

TEST_F(SettingsTest, SettingsComeFromAnArchiveMemberToo)
{
    std::string error;
    ASSERT_TRUE(write_archive_file(
        "data.tra", {{"config_default.ini", bytes_of("[Graphics]\r\nScale=3\r\n[General]\r\nLanguage=de\r\n")}},
        &error))
        << error;
    // The folder has no loose config_default.ini, so the values checked below must come from the
    // archive member.
    ASSERT_TRUE(register_archive("data.tra"));
    ASSERT_TRUE(load_config("config_default.ini"));
    EXPECT_EQ(setting_scale, 3);
    EXPECT_EQ(current_language, "de");
}

TEST_F(SettingsTest, AFailedSaveSaysSo)
{
    EXPECT_FALSE(save_config_to("no_such_folder/config.ini"));
    // The search stops after the colon and leaves out the reason that follows.
    EXPECT_NE(take_output().find("Settings could not be saved to no_such_folder/config.ini: "), std::string::npos);
}

// The new file goes through a device, which takes the bytes but cannot flush them to a disk.
TEST_F(SettingsTest, ASaveThatCannotBeFlushedFailsAndKeepsTheOldFile)
{
    const std::string before = crlf("[Audio]\nVolumeMusic=5\n");
    write_file("config.ini", bytes_of(before));
    // The save writes to config.ini.tmp before it touches config.ini, so a link waiting under that
    // name sends the new bytes to the device. The path makes this a test for POSIX systems.
    std::filesystem::create_symlink("/dev/null", "config.ini.tmp");
    setting_volume_music = 77;
    EXPECT_FALSE(save_config());
    EXPECT_EQ(take_output(), "Settings could not be saved to config.ini: cannot write config.ini.tmp\n");
    // Still volume 5, not the 77 in memory: a failed save must not cost the player the last good
    // file.
    EXPECT_EQ(text_of(read_file("config.ini")), before);
    // symlink_status looks at the link itself. A plain exists() would follow it to the device and
    // report true while the link was there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("config.ini.tmp")));
}

} // namespace
} // namespace qir_tuln
