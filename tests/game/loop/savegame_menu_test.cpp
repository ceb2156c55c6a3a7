// The save and load menu through whole frames: the slot list with its columns, a save from the
// pause menu loaded back from the title, loads that fail from the game-over menu, the LastSave
// setting's range, and every way back to the owner's list.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/input/input.h"
#include "engine/random.h"
#include "engine/room_writer.h"
#include "engine/settings.h"
#include "game/progress.h"
#include "game/savegame.h"
#include "game/ui/pause.h"
#include "game/ui/savegame_menu.h"
#include "tests/game/loop/title_fixture.h"
#include "tests/game/progress_match.h"

using namespace qir_tuln;
using qir_tuln::game::checkpoint_progress;
using qir_tuln::game::freeze_flags;
using qir_tuln::game::game_progress;
using qir_tuln::game::GameProgress;
using qir_tuln::game::obj_menu_game_over;
using qir_tuln::game::obj_menu_savegame;
using qir_tuln::game::obj_message_box;
using qir_tuln::game::obj_modal_choice;
using qir_tuln::game::obj_pause;
using qir_tuln::game::obj_title;
using qir_tuln::testing::expect_same_progress;
using qir_tuln::testing::read_file;
using qir_tuln::testing::run_passes;

namespace {

namespace fs = std::filesystem;

// Opens the slot menu through its three owners, the pause menu, the title and the game-over menu,
// and presses buttons frame by frame. An owner creates the menu and sets its mode; the menu builds
// its list in its first step, so the tests run one pass before they touch the list and then wait
// for its frame to open. A choice reads or writes a slot file, and a load replaces both
// game_progress and checkpoint_progress. The clock and the time zone are fixed, because the dates
// in the list are compared as text.
const std::string hall_room = "rooms/hall.trm";
const std::string crypt_room = "rooms/crypt.trm";
constexpr std::int64_t save_time = 1700000000; // 2023-11-14 22:13:20 UTC
// Two hours east of UTC: the date shown is local time, past midnight.
const char* const test_zone = "QMT-2";
// 22:13 UTC and two hours make 00:13 of the following day. A column that showed UTC would thus
// differ in the day as well as in the hour.
const std::string shown_date = "2023-11-15 00:13";

// The index in the list is the slot number less one: Slot 3 is at 2. Index 10 is a spacer that can
// never be chosen, and Back is at 11.
const std::vector<std::string> slot_items = {"Slot 1", "Slot 2", "Slot 3", "Slot 4",  "Slot 5", "Slot 6",
                                             "Slot 7", "Slot 8", "Slot 9", "Slot 10", "",       "Back"};

// A game well on its way, played in the hall.
GameProgress hall_game()
{
    // The path, the slot and the time of saving are left at their defaults. They are filled in by
    // saving and loading, and the tests add them to what they expect.
    GameProgress p;
    p.header_value = 5;
    p.location_name = "Hall";
    p.completion_percent = 30;
    p.respawn_room = hall_room;
    p.respawn_x = 120;
    p.respawn_y = 200;
    p.level_states = {{1, 1}, {1, 0}};
    p.health = 64;
    p.shuriken_count = 30;
    p.story_stage = 1;
    p.story_flags[game::story_flag_intro_seen] = 1;
    return p;
}

// The game when the hero has just died in the crypt.
GameProgress dead_game()
{
    // Differs from the hall game in its levels, health and tower, so anything left over from it
    // after a load shows up in the comparison.
    GameProgress p;
    p.level_states.assign(6, game::LevelState{1, 1});
    p.location_name = "Crypt";
    p.respawn_room = crypt_room;
    p.health = 0;
    p.tower_progress = 7;
    return p;
}

// Ten lines, one per slot, with text on the slot's line.
std::string column_with(int slot, const std::string& text)
{
    std::string column;
    // An empty slot still gets its line break, so the text stays level with its row in the list.
    // For slot 3 the result is two breaks, the text and eight breaks more.
    for (int n = 1; n <= game::save_slot_count; ++n) column += (n == slot ? text : "") + "\n";
    return column;
}

// Builds the list's disabled flags from the few entries that can be chosen. Everything starts
// disabled, the spacer included, so only_live({2, 11}) leaves Slot 3 and Back.
std::vector<bool> only_live(const std::vector<int>& live)
{
    std::vector<bool> disabled(slot_items.size(), true);
    for (int index : live) disabled[static_cast<std::size_t>(index)] = false;
    return disabled;
}

struct SaveMenu : qir_tuln::testing::TitleTest {
    std::optional<std::string> old_zone;

    void SetUp() override
    {
        // The value is copied at once, as the pointer from getenv may not outlive the setenv
        // below. An empty optional means that TZ was not set at all, and TearDown then removes it
        // instead of setting it to nothing.
        if (const char* zone = std::getenv("TZ")) old_zone = zone;
        setenv("TZ", test_zone, 1);
        set_wall_clock(save_time);
        TitleTest::SetUp();
        fs::create_directories("rooms");
        std::string error;
        // The hall has a hero, whom a loaded game can place at its saved point. The crypt needs
        // none, as it only serves as the room the dead game is in.
        ASSERT_TRUE(RoomWriter().size(640, 360).object(game::type_player, 16, 16, 0).write(hall_room, &error)) << error;
        ASSERT_TRUE(RoomWriter().size(640, 360).write(crypt_room, &error)) << error;
    }
    void TearDown() override
    {
        TitleTest::TearDown();
        set_wall_clock(0);
        if (old_zone) setenv("TZ", old_zone->c_str(), 1);
        else unsetenv("TZ");
    }

    // A save menu made as its owners make it, past its first step with its list taking input.
    static obj_menu_savegame* open_save_menu(bool load_mode)
    {
        // Gives a null pointer when the menu or its open list is not to be had, so callers have to
        // check it before use.
        auto* menu = create<obj_menu_savegame>(0, 0, game::type_menu_savegame);
        if (menu == nullptr) return nullptr;
        // The mode must be set before the first pass. The menu builds its list in that step, and
        // the mode decides which slots are disabled.
        menu->load_mode = load_mode;
        run_passes(1);
        EXPECT_NE(menu->menu, nullptr);
        if (menu->menu == nullptr || !open_list(menu->menu)) return nullptr;
        // Drops the sounds of the opening, so that a test hears only what its own keys cause.
        sounds();
        return menu;
    }

    static void write_slot(int slot, const std::vector<std::uint8_t>& bytes)
    {
        fs::create_directories("saves");
        qir_tuln::testing::write_file(game::save_slot_path(slot), bytes);
    }

    static std::vector<std::uint8_t> file_of(const GameProgress& p)
    {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(game::write_savegame_bytes(p, bytes));
        return bytes;
    }
};

} // namespace

// With no files at all, loading leaves just Back, so the cursor starts there. Saving leaves all
// ten slots open and starts at the first.
TEST_F(SaveMenu, EmptySlotsCannotBeLoadedButCanBeSavedInto)
{
    struct Case {
        bool load_mode;
        std::vector<bool> disabled;
        int cursor;
    };
    const Case cases[] = {
        {true, only_live({11}), 11},
        {false, only_live({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load_mode ? "load" : "save");
        obj_menu_savegame* save_menu = open_save_menu(c.load_mode);
        ASSERT_NE(save_menu, nullptr);
        obj_modal_choice* list = save_menu->menu;
        // A greater depth lies further back. The list is therefore behind the menu's columns, and
        // the result box, at the menu's depth less one, is in front of both.
        EXPECT_EQ(list->depth, save_menu->depth + 1);
        EXPECT_EQ(list->items, slot_items);
        EXPECT_EQ(list->disabled, c.disabled);
        EXPECT_EQ(list->cursor, c.cursor);
        EXPECT_TRUE(list->cancellable);
        EXPECT_EQ(list->cancel_index, 11);
        // The list must outlive a choice: a save shows its result over it, and a load that fails
        // leaves it open for another try.
        EXPECT_FALSE(list->close_frame_on_choice);
        EXPECT_EQ(save_menu->location_column, std::string(10, '\n'));
        EXPECT_EQ(save_menu->date_column, std::string(10, '\n'));
        EXPECT_EQ(save_menu->percent_column, std::string(10, '\n'));
        // The list spans the columns' gaps and sits in the middle, its frame around it.
        const int gap = 3 * default_font()->measure_width(" ");
        EXPECT_EQ(save_menu->location_x, default_font()->measure_width("Slot 10") + gap);
        // The columns are empty and have no width of their own, so only the gaps before the date
        // and the percentage are added to the place where the location starts.
        EXPECT_EQ(list->width, save_menu->location_x + 2 * gap);
        EXPECT_EQ(list->x, view.width / 2 - list->width / 2);
        EXPECT_EQ(list->y, view.height / 2 - list->height / 2);
        EXPECT_EQ(list->frame()->width, list->width + 16);
        list->set_cursor(11);
        pass_with(ButtonUp, forced_pressed);
        // When loading, no other entry is live and the cursor stays on Back. When saving it passes
        // over index 10 and lands on Slot 10 at index 9.
        EXPECT_EQ(list->cursor, c.load_mode ? 11 : 9) << "Up from Back skips the spacer";
        reset_object_registries();
    }
}

// Runs the whole circle: a save through the pause menu, the slot shown in the list, the setting
// written to the file, then a load of the same slot from the title. The second half relies on the
// file and the setting left by the first.
TEST_F(SaveMenu, ASaveToSlotThreeFromThePauseLoadsBackFromTheTitle)
{
    ASSERT_TRUE(load_room(hall_room));
    game::set_game_progress(hall_game());
    ASSERT_FALSE(fs::exists("saves")) << "a first run has no saves folder";

    auto* pause = create<obj_pause>(0, 0, game::type_pause);
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(run_passes(frame_opening));
    pass_with(ButtonDown, forced_pressed);
    pass_with(ButtonPrimary, forced_pressed);
    auto* save_menu = dynamic_cast<obj_menu_savegame*>(pause->save_menu);
    ASSERT_NE(save_menu, nullptr);
    EXPECT_FALSE(save_menu->load_mode);
    EXPECT_EQ(save_menu->depth, pause->depth - 5);
    run_passes(1);
    ASSERT_NE(save_menu->menu, nullptr);
    ASSERT_TRUE(open_list(save_menu->menu));
    obj_modal_choice* list = save_menu->menu;
    EXPECT_EQ(list->cursor, 0);
    // Two steps down from index 0 reach index 2, which is Slot 3.
    pass_with(ButtonDown, forced_pressed);
    pass_with(ButtonDown, forced_pressed);
    sounds();
    pass_with(ButtonPrimary, forced_pressed);

    // Saved, and the list behind the result box already shows the slot.
    EXPECT_TRUE(fs::is_regular_file("saves/save_3.sav"));
    EXPECT_EQ(game_progress.save_slot, 3);
    EXPECT_EQ(game_progress.saved_at, save_time);
    obj_message_box* box = save_menu->result_box;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->caption.text, "Game saved.");
    EXPECT_EQ(box->depth, save_menu->depth - 1);
    EXPECT_EQ(box->x, view.width / 2 - box->width / 2);
    // The list is held while the result box is up, so the key that closes the box cannot also pick
    // a slot.
    EXPECT_TRUE(list->busy);
    EXPECT_EQ(list->cursor, 2);
    EXPECT_EQ(list->disabled, only_live({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(save_menu->location_column, column_with(3, "Hall"));
    EXPECT_EQ(save_menu->date_column, column_with(3, shown_date));
    EXPECT_EQ(save_menu->percent_column, column_with(3, "30%"));
    const Font* font = default_font();
    const int gap = 3 * font->measure_width(" ");
    // Each column starts after the widest text of the one before it and a gap of three spaces.
    // With a single slot filled, that widest text is the slot's own.
    EXPECT_EQ(save_menu->date_x, save_menu->location_x + font->measure_width("Hall") + gap);
    EXPECT_EQ(save_menu->percent_x, save_menu->date_x + font->measure_width(shown_date) + gap);
    EXPECT_EQ(list->frame()->width, save_menu->percent_x + font->measure_width("30%") + 16);

    ASSERT_TRUE(run_passes(frame_opening));
    EXPECT_EQ(sounds(), std::vector<std::string>{"sfx/confirm.wav"});
    // Dismissing the result closes the whole save menu, not just the box. The pause menu must then
    // drop its pointer and let its own list take input again.
    pass_with(ButtonSecondary, forced_pressed);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sfx/confirm.wav"});
    EXPECT_FALSE(instance_exists(game::type_menu_savegame));
    EXPECT_EQ(pause->save_menu, nullptr);
    EXPECT_FALSE(pause->menu->busy);
    EXPECT_EQ(setting_last_save, 3);
    const std::vector<std::uint8_t> config = read_file("config.ini");
    // Looked for with its line end, so that a value such as 30 would not pass as 3.
    EXPECT_NE(std::string(config.begin(), config.end()).find("LastSave=3\r\n"), std::string::npos);

    // From the title, the slot is the one offered, and the only one to load.
    obj_title* title = enter_title();
    ASSERT_NE(title, nullptr);
    pass_with(ButtonDown, forced_pressed);
    pass_with(ButtonPrimary, forced_pressed);
    auto* load_menu = dynamic_cast<obj_menu_savegame*>(title->load_menu);
    ASSERT_NE(load_menu, nullptr);
    EXPECT_TRUE(load_menu->load_mode);
    EXPECT_TRUE(title->menu->busy);
    run_passes(1);
    ASSERT_NE(load_menu->menu, nullptr);
    ASSERT_TRUE(open_list(load_menu->menu));
    EXPECT_EQ(load_menu->menu->cursor, 2);
    // Only the slot with a file can be loaded. The other nine are disabled, although all of them
    // were open when saving.
    EXPECT_EQ(load_menu->menu->disabled, only_live({2, 11}));
    EXPECT_EQ(load_menu->date_column, column_with(3, shown_date));
    pass_with(ButtonPrimary, forced_pressed);

    GameProgress expected = hall_game();
    expected.save_path = "saves/save_3.sav";
    expected.save_slot = 3;
    expected.saved_at = save_time;
    // The game and its checkpoint must both be the loaded one, or the next death would lead back
    // into the game that was left.
    expect_same_progress(game_progress, expected);
    expect_same_progress(checkpoint_progress, expected);
    EXPECT_EQ(current_room_path, hall_room);
    EXPECT_EQ(transition_callback, &transition_fade_black);
    EXPECT_EQ(freeze_flags, 0);
    EXPECT_FALSE(instance_exists(game::type_menu_savegame));
}

// The two failing files come first and the whole one last. After a failure the freeze, the
// progress, the checkpoint and the room must be as before, since the hero is still dead and the
// game-over menu still in charge.
TEST_F(SaveMenu, FromTheGameOverOnlyALoadThatWorksLiftsTheFreeze)
{
    GameProgress no_room = hall_game();
    no_room.respawn_room = "rooms/not_there.trm";
    std::vector<std::uint8_t> cut = file_of(hall_game());
    cut.pop_back(); // its header reads, its data does not

    struct Case {
        std::string what;
        std::vector<std::uint8_t> file;
        bool loads;
    };
    const Case cases[] = {
        {"its room is not there", file_of(no_room), false},
        {"cut short", cut, false},
        {"whole", file_of(hall_game()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_slot(2, c.file);
        ASSERT_TRUE(load_room(crypt_room));
        game::set_game_progress(dead_game());
        // An empty checkpoint leaves the game-over menu nothing to continue from, so its cursor
        // starts on the entry that opens the load menu.
        checkpoint_progress = GameProgress();
        game::set_freeze_flags(game::freeze_hero_dead);
        auto* over = create<obj_menu_game_over>(0, 0, game::type_menu_game_over);
        ASSERT_NE(over, nullptr);
        ASSERT_TRUE(run_passes(frame_opening));
        ASSERT_EQ(over->menu->cursor, 1) << "no checkpoint yet";
        pass_with(ButtonPrimary, forced_pressed);
        auto* load_menu = dynamic_cast<obj_menu_savegame*>(over->load_menu);
        ASSERT_NE(load_menu, nullptr);
        EXPECT_TRUE(load_menu->load_mode);
        run_passes(1);
        ASSERT_NE(load_menu->menu, nullptr);
        ASSERT_TRUE(open_list(load_menu->menu));
        // Slot 2 is the only one with a file, so the cursor starts there. Even the cut file is
        // offered, because its header can be read; that its data is incomplete comes out only on
        // loading.
        ASSERT_EQ(load_menu->menu->cursor, 1);
        pass_with(ButtonPrimary, forced_pressed);

        if (c.loads) {
            EXPECT_EQ(freeze_flags, 0);
            EXPECT_EQ(current_room_path, hall_room);
            // Nothing of the dead game is kept: its levels and tower are gone.
            GameProgress expected = hall_game();
            // The time of saving is not set here as it is in the test of the pause menu: this file
            // was written directly and carries the default.
            expected.save_path = "saves/save_2.sav";
            expected.save_slot = 2;
            expect_same_progress(game_progress, expected);
            expect_same_progress(checkpoint_progress, expected);
            EXPECT_FALSE(instance_exists(game::type_menu_savegame));
        } else {
            EXPECT_EQ(freeze_flags, game::freeze_hero_dead);
            expect_same_progress(game_progress, dead_game());
            expect_same_progress(checkpoint_progress, GameProgress());
            EXPECT_EQ(current_room_path, crypt_room);
            ASSERT_TRUE(instance_is_registered(load_menu)) << "the list stays open for another slot";
            // The choice has to be taken back after a failed load, or the list would count as
            // answered and take no second one.
            EXPECT_FALSE(load_menu->menu->chosen);
        }
        // The room that is not there is tried behind a fade, as is the one that loads. The fade
        // has to end before the next case loads its room.
        if (transition_active) finish_transition();
        reset_object_registries();
    }
}

// The game's own slot comes first: slot 5 gives index 4, whatever LastSave says. Without one,
// LastSave counts if it is from 1 to 10, so 10 gives index 9. Values such as 0, 11, 50 or -7 fall
// back to the first slot and never become an index.
TEST_F(SaveMenu, TheSlotOfferedFirstComesFromTheGameThenFromLastSaveInItsRange)
{
    struct Case {
        int save_slot;
        int last_save;
        int cursor;
    };
    const Case cases[] = {
        {-1, -1, 0}, {-1, 1, 0},  {-1, 3, 2},  {-1, 10, 9}, {-1, 0, 0},
        {-1, 11, 0}, {-1, 50, 0}, {-1, -7, 0}, {5, 3, 4},   {5, 50, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.save_slot) + ", LastSave " + std::to_string(c.last_save));
        game_progress.save_slot = c.save_slot;
        set_last_save_setting(c.last_save);
        // Opened for saving, because then all slots are live. For loading, the empty ones would be
        // disabled and the cursor would not show which slot was asked for.
        obj_menu_savegame* save_menu = open_save_menu(false);
        ASSERT_NE(save_menu, nullptr);
        EXPECT_EQ(save_menu->menu->cursor, c.cursor);
        reset_object_registries();
    }
}

TEST_F(SaveMenu, EveryWayBackClosesTheMenuAndGivesTheTitleItsList)
{
    enum class Key { back, secondary, pause, escape };
    for (const Key key : {Key::back, Key::secondary, Key::pause, Key::escape}) {
        SCOPED_TRACE(static_cast<int>(key));
        obj_title* title = enter_title();
        ASSERT_NE(title, nullptr);
        pass_with(ButtonDown, forced_pressed);
        pass_with(ButtonPrimary, forced_pressed);
        auto* load_menu = dynamic_cast<obj_menu_savegame*>(title->load_menu);
        ASSERT_NE(load_menu, nullptr);
        run_passes(1);
        ASSERT_NE(load_menu->menu, nullptr);
        obj_modal_choice* list = load_menu->menu;
        ASSERT_TRUE(open_list(list));
        // There are no saves, so the cursor is already on Back and the primary key chooses it
        // without any moving.
        ASSERT_EQ(list->cursor, 11);
        sounds();
        switch (key) {
        case Key::back: pass_with_key(ButtonPrimary.scancode); break;
        case Key::secondary: pass_with(ButtonSecondary, forced_pressed); break;
        case Key::pause: pass_with(ButtonPause, forced_pressed); break;
        case Key::escape: pass_with_key(SDL_SCANCODE_ESCAPE); break;
        }
        // Choosing Back is a choice and sounds like one. The other three keys cancel the list,
        // though they lead to the same end.
        EXPECT_EQ(sounds(), std::vector<std::string>{key == Key::back ? "sfx/confirm.wav" : "sfx/cancel.wav"});
        EXPECT_FALSE(instance_exists(game::type_menu_savegame));
        // The registry is asked first. Only if the menu is still listed is the pointer followed to
        // see whether it has been marked as destroyed.
        EXPECT_FALSE(instance_is_registered(load_menu) && !load_menu->destroyed);
        EXPECT_EQ(title->load_menu, nullptr);
        EXPECT_FALSE(title->menu->busy);
        // The list is still there after its menu has gone, as it has yet to close its frame. It
        // has only been asked to.
        EXPECT_TRUE(list->close_request);
        // The closing key went nowhere else: the title's list still waits on Load.
        run_passes(1);
        EXPECT_FALSE(title->menu->chosen);
        EXPECT_EQ(title->menu->cursor, 1);
        EXPECT_EQ(current_room_path, game::title_room);
        // Moving the cursor from 1 to 0 proves more than the busy flag does: the title's list
        // really answers to keys again.
        pass_with(ButtonUp, forced_pressed);
        EXPECT_EQ(title->menu->cursor, 0) << "the title's list takes input again";
        reset_object_registries();
    }
}
