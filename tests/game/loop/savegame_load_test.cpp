// Loading a save through the real loop: the saved game becomes the game and its checkpoint, the
// black fade leads to the saved room and the hero stands at the saved point. A file that is not
// whole, or whose room does not load, leaves the game being played as it was.
#include <climits>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/transition.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/savegame.h"
#include "tests/game/loop/play_fixture.h"
#include "tests/game/progress_match.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;
using qir_tuln::game::checkpoint_progress;
using qir_tuln::game::game_progress;
using qir_tuln::game::GameProgress;
using qir_tuln::game::SaveSlotInfo;
using qir_tuln::testing::CoutCapture;
using qir_tuln::testing::expect_same_progress;

namespace {

namespace fs = std::filesystem;

const std::string start_room = "rooms/save_test_start.trm";
const std::string saved_room = "rooms/save_test_hall.trm";
const std::string slot_file = "saves/save_3.sav";

// What the file holds: a game well on its way, saved in the hall.
GameProgress saved_game()
{
    GameProgress p;
    p.header_value = 5;
    p.saved_at = 1700000000;
    p.location_name = "Hall";
    p.completion_percent = 30;
    p.respawn_room = saved_room;
    p.respawn_x = 120;
    p.respawn_y = 200;
    p.saved_value = 2;
    p.level_states = {{1, 1}, {1, 0}};
    p.health = 64;
    p.shuriken_count = 30;
    p.story_stage = 1;
    p.tower_progress = 3;
    p.story_flags[game::story_flag_intro_seen] = 1;
    p.story_flags[game::story_flag_ladder_taken] = 1;
    return p;
}

// The game being played when the load is asked for: the hero has just died.
GameProgress dead_game()
{
    GameProgress p;
    p.save_path = slot_file;
    p.level_states.assign(6, game::LevelState{1, 1});
    p.location_name = "Tower";
    p.save_slot = 7;
    p.respawn_room = start_room;
    p.respawn_x = 8;
    p.respawn_y = 9;
    p.health = 0;
    p.shuriken_count = 1;
    p.tower_progress = 7;
    p.exit_b_pending = true;
    p.story_flags[game::story_flag_rope_carried] = 1;
    return p;
}

std::vector<std::uint8_t> file_of(const GameProgress& p)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(game::write_savegame_bytes(p, bytes));
    return bytes;
}

struct SaveLoading : qir_tuln::testing::PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        fs::create_directories("rooms");
        fs::create_directories("saves");
        std::string error;
        ASSERT_TRUE(RoomWriter().size(640, 360).write(start_room, &error)) << error;
        ASSERT_TRUE(RoomWriter().size(640, 360).object(game::type_player, 16, 16, 0).write(saved_room, &error))
            << error;
        ASSERT_TRUE(load_room(start_room));
        game::set_game_progress(dead_game());
        checkpoint_progress = dead_game();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all("saves", ignored);
        PlayTest::TearDown();
    }
};

TEST_F(SaveLoading, ASlotLoadedBecomesTheGameAndTheCheckpointAndGoesToItsPlace)
{
    qir_tuln::testing::write_file(slot_file, file_of(saved_game()));
    SaveSlotInfo info;
    ASSERT_TRUE(info.read(slot_file));
    info.save_slot = 3;

    CoutCapture out;
    ASSERT_TRUE(game::load_save_slot(info));
    EXPECT_EQ(out.take(), "Trying to load savegame \"saves/save_3.sav\"...\n"
                          "File Header is valid. Version of the file is 1\n"
                          "Attempting to load room \"rooms/save_test_hall.trm\"...\n"
                          "Read File Header\n"
                          "File Header is valid. Version of the file is 2\n"
                          "Read Object Instance (ID: 1 X: 16 Y: 16 OID: 3 CustomInt: 0 Name: obj_player)\n");

    // Nothing of the dead game is left: its levels, its item and its empty health are gone.
    GameProgress expected = saved_game();
    expected.save_path = slot_file;
    expected.save_slot = 3;
    expect_same_progress(game_progress, expected);
    expect_same_progress(checkpoint_progress, expected);

    EXPECT_EQ(current_room_path, saved_room);
    EXPECT_TRUE(transition_active);
    EXPECT_EQ(transition_callback, &transition_fade_black);
    const Object* hero = instance_first(game::type_player);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->x, 120);
    EXPECT_EQ(hero->y, 200);
    EXPECT_EQ(pending_spawn.x, INT_MIN) << "the hero took the spawn";
    for (int frame = 0; transition_active && frame < 300; ++frame) ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_FALSE(transition_active);
    EXPECT_EQ(current_room_path, saved_room);
}

// Every case puts its file at the slot's path and loads it over the dead game.
TEST_F(SaveLoading, AFileNotWholeOrWhoseRoomWillNotLoadChangesNothing)
{
    const std::vector<std::uint8_t> whole = file_of(saved_game());
    GameProgress nowhere = saved_game();
    nowhere.respawn_room = "rooms/not_there.trm";
    GameProgress no_room = saved_game();
    no_room.respawn_room.clear();

    struct Case {
        std::string what;
        std::vector<std::uint8_t> file;
        bool faded; // the room change was tried, behind its fade
    };
    std::vector<Case> cases;
    for (std::size_t size = 0; size < whole.size(); ++size)
        cases.push_back({"cut at " + std::to_string(size),
                         {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)},
                         false});
    cases.push_back({"a room that is not there", file_of(nowhere), true});
    cases.push_back({"no room", file_of(no_room), false});

    CoutCapture out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qir_tuln::testing::write_file(slot_file, c.file);
        EXPECT_FALSE(game::load_savegame());
        expect_same_progress(game_progress, dead_game());
        expect_same_progress(checkpoint_progress, dead_game());
        EXPECT_EQ(current_room_path, start_room);
        EXPECT_EQ(pending_spawn.x, INT_MIN);
        EXPECT_EQ(transition_active, c.faded);
        if (transition_active) finish_transition();
        EXPECT_TRUE(out.take().starts_with("Trying to load savegame \"saves/save_3.sav\"...\n"));
    }

    fs::remove(slot_file);
    EXPECT_FALSE(game::load_savegame());
    EXPECT_EQ(out.take(), "Trying to load savegame \"saves/save_3.sav\"...\n");
    expect_same_progress(game_progress, dead_game());
}

} // namespace
