// The language and touch settings screens through whole frames: the switch to German and back
// relabelling the pause menu and the map's names and writing config.ini, the title rebuilt, the
// hub coming back in the new language, every way out of the screen, and the touch size and switch with Cancel and
// Apply.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/bindings.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/text/strings.h"
#include "game/ui/language_menu.h"
#include "game/ui/modal_choice.h"
#include "game/ui/pause.h"
#include "game/ui/settings_menu.h"
#include "game/ui/title.h"
#include "game/ui/touch.h"
#include "game/worldmap.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::obj_menu_settings_language;
using qir_tuln::game::obj_menu_settings_touch;
using qir_tuln::game::obj_modal_choice;
using qir_tuln::game::obj_pause;
using qir_tuln::game::obj_title;
using qir_tuln::game::obj_worldmap_level_entry;
using qir_tuln::testing::run_passes;

namespace {

using Items = std::vector<std::string>;

// Frames from a screen's creation until its list takes input.
constexpr int frames_to_open = 12;

// Reads the file in binary so that a carriage return before a line feed survives for the tests to
// find. A missing file gives an empty string rather than an error.
std::string config_text()
{
    std::ifstream in("config.ini", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The language, the string tables, the touch settings and config.ini outlive a single test, so
// they are put back both before and after each one. The tests count on starting in English with no
// file present.
struct SettingsScreens : qir_tuln::testing::PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        set_current_language("en");
        load_string_tables();
        // The overload with an error code does not throw, and a file that is already absent is no
        // error at all.
        std::error_code ignored;
        std::filesystem::remove("config.ini", ignored);
    }
    void TearDown() override
    {
        set_current_language("en");
        load_string_tables();
        // The touch tests change global values, and one of them expects to start from the
        // automatic size, so a size left behind here would break it.
        game::reset_touch_settings();
        std::error_code ignored;
        std::filesystem::remove("config.ini", ignored);
        PlayTest::TearDown();
    }

    // A pause with its menu open and busy, as while the settings hub is over it.
    obj_pause* open_pause()
    {
        auto* pause = create<obj_pause>(0, 0, game::type_pause);
        if (pause == nullptr) return nullptr;
        EXPECT_TRUE(run_passes(frames_to_open));
        EXPECT_NE(pause->menu, nullptr);
        if (pause->menu != nullptr) pause->menu->busy = true;
        return pause;
    }

    // Opens a screen and runs it until its list takes input. A screen without a list comes back as
    // null, so a caller that asserts on the result may use screen->menu without another check. The
    // failures inside are EXPECTs because a gtest ASSERT cannot stand in a function that returns a
    // value.
    template <typename T>
    T* open_screen(int type_id)
    {
        auto* screen = create<T>(0, 0, type_id);
        if (screen == nullptr) return nullptr;
        EXPECT_TRUE(run_passes(frames_to_open));
        EXPECT_NE(screen->menu, nullptr);
        return screen->menu != nullptr ? screen : nullptr;
    }

    // Forces the binding for one whole frame and then frees it, so two calls in a row count as two
    // separate presses.
    static void press(InputBinding& binding) { pass_with(binding, forced_pressed); }
};

} // namespace

// Both steps work on the same pause menu and map entries, and the second starts from the German
// the first leaves behind, so their order matters. The pause menu is held by pointer throughout,
// which means a switch has to relabel that very object.
TEST_F(SettingsScreens, GermanAndBackRelabelThePauseAndTheMapAndWriteTheFile)
{
    obj_pause* pause = open_pause();
    ASSERT_NE(pause, nullptr);
    obj_modal_choice* pause_menu = pause->menu;
    // A row other than the first, so that a relabelling that reset the cursor would show.
    pause_menu->cursor = 2;
    auto* castle = create<obj_worldmap_level_entry>(0, 0, game::type_worldmap_level_entry, 1);
    auto* mill = create<obj_worldmap_level_entry>(32, 0, game::type_worldmap_level_entry, 2);
    ASSERT_NE(castle, nullptr);
    ASSERT_NE(mill, nullptr);
    castle->name = "MAP_CASTLE";
    mill->name = "Mill"; // no such key: the name itself
    // The names were assigned after creation, so display_name is filled by hand here. The switch
    // later has to refresh it without such a call.
    castle->translate_name();
    mill->translate_name();
    // Kept as a reference on purpose: the last check reads through it after two switches, so
    // loading other tables must neither move nor overwrite the string.
    const std::string& taken_before = translate("MENU_CONTINUE");

    struct Step {
        const char* what;
        int cursor_at_open;
        InputBinding* move;
        std::string language;
        Items pause_items;
        std::string castle_name;
    };
    // The list opens on the active language. With English active that is row 1, and Up leads to
    // Deutsch on row 0; with German active it is row 0, and Down leads back to English.
    const Step steps[] = {
        {"to German", 1, &ButtonUp, "de", {"Weiter", "Speichern", "Einstellungen", "Beenden"}, "Burg Quillmarch"},
        {"back to English", 0, &ButtonDown, "en", {"Continue", "Save Game", "Settings", "Quit"}, "Quillmarch Castle"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        auto* screen = open_screen<obj_menu_settings_language>(game::type_menu_settings_language);
        ASSERT_NE(screen, nullptr);
        obj_modal_choice* list = screen->menu;
        EXPECT_EQ(list->items[0], "Deutsch");
        EXPECT_EQ(list->items[1], "English");
        EXPECT_EQ(list->cursor, s.cursor_at_open);
        // The fallback of -1 is used before and after, so a menu that has no frame either time
        // compares equal and fails the check.
        const std::int32_t old_frame = pause_menu->frame_id.value_or(-1);
        press(*s.move);
        press(ButtonPrimary);

        EXPECT_EQ(current_language, s.language);
        EXPECT_FALSE(instance_exists(game::type_menu_settings_language));
        // The screen goes in the frame of the choice, while its list is only asked to close and
        // can still be read here.
        EXPECT_TRUE(list->close_request);
        EXPECT_EQ(pause_menu->items, s.pause_items);
        EXPECT_EQ(pause_menu->cursor, 2);
        EXPECT_TRUE(pause_menu->busy);
        EXPECT_NE(pause_menu->frame_id.value_or(-1), old_frame); // a new frame, fitted to the new texts
        EXPECT_EQ(castle->display_name, s.castle_name);
        EXPECT_EQ(mill->display_name, "Mill");
        // The line ending is part of the search, so a longer value that merely starts with the
        // same letters does not match.
        EXPECT_NE(config_text().find("Language=" + s.language + "\r\n"), std::string::npos) << config_text();
    }
    // A text handed out before the switch keeps what it said.
    EXPECT_EQ(taken_before, "Continue");
}

TEST_F(SettingsScreens, FromTheTitleThroughTheHubToGermanAndTheHubComesBackInIt)
{
    auto* title = create<obj_title>(0, 0, game::type_title);
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(run_passes(frames_to_open));
    press(ButtonDown);
    press(ButtonDown);
    press(ButtonPrimary); // Settings
    // The title creates the hub itself, so the test has to look the instance up.
    auto* hub = dynamic_cast<game::obj_menu_settings_main*>(instance_first(game::type_menu_settings_main));
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(run_passes(frames_to_open));
    ASSERT_NE(hub->menu, nullptr);
    // Four screens and Back: the touch screen has no way in.
    EXPECT_EQ(hub->menu->items, (Items{"Graphics", "Audio", "Controls", "Language", "Back"}));
    // Down to Language, over the screens not in the game yet.
    for (int i = 0; i < 3 && hub->menu->cursor != 3; ++i) press(ButtonDown);
    // The loop stops after three presses at most, and rows that cannot be chosen may take fewer,
    // so the row reached is checked before it is confirmed.
    ASSERT_EQ(hub->menu->cursor, 3);
    press(ButtonPrimary);
    ASSERT_TRUE(instance_exists(game::type_menu_settings_language));
    ASSERT_TRUE(run_passes(frames_to_open));
    press(ButtonUp);
    press(ButtonPrimary); // Deutsch

    EXPECT_EQ(title->menu->items, (Items{"Neues Spiel", "Laden", "Einstellungen", "Beenden"}));
    ASSERT_TRUE(run_passes(frames_to_open));
    // The list is read through the hub again, since the one from before the switch may be gone.
    ASSERT_NE(hub->menu, nullptr);
    // The literal is split because a hex escape takes every hex digit that follows, and the c of
    // the next letters would be read as part of it.
    EXPECT_EQ(hub->menu->items, (Items{"Grafik", "Audio", "Steuerung", "Sprache",
                                       "Zur\xfc"
                                       "ck"}));
    // The hub reopens on the row it was left by, Language.
    EXPECT_EQ(hub->menu->cursor, 3);
    EXPECT_FALSE(instance_exists(game::type_menu_settings_touch));
    EXPECT_NE(config_text().find("Language=de\r\n"), std::string::npos);
}

TEST_F(SettingsScreens, EveryChoiceEndsTheScreenAndOnlyALanguageWritesTheFile)
{
    struct Case {
        const char* what;
        std::vector<InputBinding*> presses;
        std::string language;
        bool written;
    };
    // German comes last because the language is not reset between cases, and the others expect to
    // open on English, row 1. Confirming the active language still writes the file, although
    // nothing changes.
    const Case cases[] = {
        {"the active language", {&ButtonPrimary}, "en", true},
        {"Back", {&ButtonDown, &ButtonPrimary}, "en", false},
        {"cancel", {&ButtonSecondary}, "en", false},
        {"German", {&ButtonUp, &ButtonPrimary}, "de", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // Removed for each case, so that the file's existence speaks for that case alone.
        std::filesystem::remove("config.ini", ignored);
        auto* screen = open_screen<obj_menu_settings_language>(game::type_menu_settings_language);
        ASSERT_NE(screen, nullptr);
        for (InputBinding* b : c.presses) press(*b);
        EXPECT_FALSE(instance_exists(game::type_menu_settings_language));
        EXPECT_EQ(current_language, c.language);
        EXPECT_EQ(std::filesystem::exists("config.ini"), c.written);
        // The closing list needs some frames to go, and the next case must not find it still
        // there.
        ASSERT_TRUE(run_passes(frames_to_open));
        EXPECT_FALSE(instance_exists(game::type_modal_choice));
    }
}

TEST_F(SettingsScreens, ATitleOnScreenIsRebuiltWithItsCursorAndLogo)
{
    auto* title = create<obj_title>(0, 0, game::type_title);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->menu, nullptr);
    title->menu->busy = true; // as while the settings hub is open over it
    title->menu->cursor = 2;
    EXPECT_EQ(title->logo.sprite_id, 88);
    auto* screen = open_screen<obj_menu_settings_language>(game::type_menu_settings_language);
    ASSERT_NE(screen, nullptr);
    press(ButtonUp);
    press(ButtonPrimary);
    // The menu is read through the title each time, so the checks hold whether the list is
    // replaced or relabelled.
    EXPECT_EQ(title->menu->items, (Items{"Neues Spiel", "Laden", "Einstellungen", "Beenden"}));
    EXPECT_EQ(title->menu->cursor, 2);
    EXPECT_TRUE(title->menu->busy);
    // The logo differs by language: sprite 88 in English, 87 in German.
    EXPECT_EQ(title->logo.sprite_id, 87);
}

TEST_F(SettingsScreens, TheMapCaptionFollowsTheSwitchUnderThePause)
{
    auto* entry = create<obj_worldmap_level_entry>(32, 32, game::type_worldmap_level_entry, 1);
    ASSERT_NE(entry, nullptr);
    entry->name = "MAP_CASTLE";
    entry->translate_name();
    // The player stands at the entry's position, so the caption is that entry's name. The HUD is
    // not created by the test but looked up afterwards.
    ASSERT_NE(create<game::obj_worldmap_player>(32, 32, game::type_worldmap_player), nullptr);
    auto* hud = dynamic_cast<game::obj_worldmap_hud*>(instance_first(game::type_worldmap_hud));
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(hud->caption, "Quillmarch Castle");

    ASSERT_NE(open_pause(), nullptr);
    ASSERT_NE(open_screen<obj_menu_settings_language>(game::type_menu_settings_language), nullptr);
    press(ButtonUp);
    press(ButtonPrimary);
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(hud->caption, "Burg Quillmarch");
}

TEST_F(SettingsScreens, ATouchSizeTakesEffectAtOnceAndCancelRestoresIt)
{
    auto* screen = open_screen<obj_menu_settings_touch>(game::type_menu_settings_touch);
    ASSERT_NE(screen, nullptr);
    obj_modal_choice* list = screen->menu;
    // The empty third item is a spacer that the cursor passes over, which puts Apply on row 3.
    EXPECT_EQ(list->items, (Items{"Touch Controls", "Button Size", "", "Apply", "Cancel"}));
    EXPECT_EQ(screen->value_column, "On\nAutomatic");

    press(ButtonDown);
    press(ButtonPrimary);
    ASSERT_NE(screen->size_list, nullptr);
    EXPECT_TRUE(list->busy);
    EXPECT_EQ(screen->size_list->items, (Items{"1x", "2x", "3x", "4x", "Automatic"}));
    // Row 4, Automatic, matches a stored size of -1.
    EXPECT_EQ(screen->size_list->cursor, 4);
    ASSERT_TRUE(run_passes(frames_to_open));
    press(ButtonDown); // wraps to 1x
    press(ButtonDown);
    press(ButtonPrimary);

    EXPECT_EQ(screen->size_list, nullptr);
    EXPECT_FALSE(list->busy);
    EXPECT_EQ(game::touch_button_size, 1080);
    EXPECT_EQ(game::touch_size_bucket(), 2);
    // The choice is one more than the row in the list: 2x stands on row 1 and gives 2.
    EXPECT_EQ(screen->size_choice, 2);
    EXPECT_EQ(screen->value_column, "On\n2x\n");

    // The size was already in force, so cancelling has to bring back the value from when the
    // screen opened, and it does so without writing a file.
    press(ButtonSecondary);
    EXPECT_FALSE(instance_exists(game::type_menu_settings_touch));
    EXPECT_EQ(game::touch_button_size, -1);
    EXPECT_TRUE(game::touch_controls_enabled);
    EXPECT_FALSE(std::filesystem::exists("config.ini"));
}

TEST_F(SettingsScreens, TheTouchSwitchAppliesForTheRunOnly)
{
    // Set before the screen is created, because the screen takes its starting choice from the
    // current size: 1440 shows as 3x.
    game::set_touch_button_size(1440);
    auto* screen = open_screen<obj_menu_settings_touch>(game::type_menu_settings_touch);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->size_choice, 3);
    press(ButtonPrimary);
    EXPECT_EQ(screen->value_column, "Off\n3x\n");
    EXPECT_TRUE(game::touch_controls_enabled); // only the working copy so far
    press(ButtonDown);
    press(ButtonDown); // past the spacer to Apply
    EXPECT_EQ(screen->menu->cursor, 3);
    press(ButtonPrimary);

    EXPECT_FALSE(instance_exists(game::type_menu_settings_touch));
    EXPECT_FALSE(game::touch_controls_enabled);
    EXPECT_EQ(game::touch_button_size, 1440);
    const std::string written = config_text();
    EXPECT_NE(written.find("[General]"), std::string::npos);
    // Apply does write the file, but no touch value goes into it, so the switch lasts only for
    // this run.
    EXPECT_EQ(written.find("Touch"), std::string::npos);
}
