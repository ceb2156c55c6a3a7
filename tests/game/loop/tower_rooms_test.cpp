// The tower's rooms of the game folder played as the story reaches them: the forecourt's scene
// back to the throne room, the first hall's detour to the talk and on to the first puzzle hall
// (also when the hall is loaded between passes, as a test-play start or the debug menu does),
// the finale from the hidden stair through the flashback to the credits; and the puzzle halls'
// gates in the order their solutions open them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/database.h"
#include "engine/gfx/transition.h"
#include "engine/object.h"
#include "engine/room.h"
#include "game/character.h"
#include "game/credits.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/puzzle.h"
#include "tests/game/loop/scene_harness.h"
#include "tests/support/temp_folder.h"

namespace qir_tuln::testing {
namespace {

struct TowerRooms : SceneTest {
    void SetUp() override
    {
        SceneTest::SetUp();
        ASSERT_TRUE(load_background_database("backgrounds.tdb"));
        ASSERT_TRUE(load_location_database("locations.tdb"));
        game::reset_game_progress();
    }

    static bool flag(int f) { return game::story_flag_set(f); }

    // Frames until the game stands in room with its transition over.
    static void play_into(const std::string& room, int budget)
    {
        play_until(budget, [&] { return current_room_path == room && !transition_active; });
    }
};

TEST_F(TowerRooms, TheScenesPlayThroughTheirRoomsAndLeadOn)
{
    struct Case {
        const char* room;
        std::vector<std::string> then; // the rooms the scenes lead through, in order
        std::vector<int> flags;
    };
    const Case cases[] = {
        {"rooms/tower/outside.trm", {"rooms/castle/throne_room.trm"}, {game::story_flag_tower_outside_seen}},
        {"rooms/tower/entrance.trm",
         {"rooms/tower/scene.trm", "rooms/tower/puzzle_1.trm"},
         {game::story_flag_tower_inside_finished, game::story_flag_tower_inside_seen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        game::reset_game_progress();
        ASSERT_TRUE(enter_room(c.room));
        for (const std::string& room : c.then) play_into(room, 12000);
        for (const int f : c.flags) EXPECT_TRUE(flag(f)) << "flag " << f;
        EXPECT_TRUE(instance_exists(game::type_player));
        EXPECT_EQ(game::freeze_flags, 0);
        reset_room_state();
    }
}

TEST_F(TowerRooms, TheFirstHallLoadedBetweenPassesSendsTheHeroOnInItsFirstFrame)
{
    struct Case {
        const char* before; // the room the hall replaces
        bool flushed;       // a room in play; else the start-up room, loaded just before
    };
    // A test-play start loads the start-up room and then its own at once; the debug menu loads
    // over a room in play.
    const Case cases[] = {{"startup.trm", false}, {"rooms/tower/rope.trm", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        game::reset_game_progress();
        ASSERT_TRUE(c.flushed ? enter_room(c.before) : load_room(c.before));
        ASSERT_TRUE(load_room("rooms/tower/entrance.trm"));
        CoutCapture out;
        ASSERT_TRUE(run_passes(1));
        const std::string said = out.take();
        EXPECT_EQ(said.rfind("Attempting to load room \"rooms/tower/scene.trm\"...\nRead File Header\n", 0), 0u)
            << said;
        EXPECT_EQ(current_room_path, "rooms/tower/scene.trm");
        EXPECT_TRUE(flag(game::story_flag_tower_inside_finished));
        EXPECT_TRUE(finish_transition());
        reset_room_state();
    }
}

TEST_F(TowerRooms, TheFinaleStartsInTheHiddenStairAndEndsInTheCredits)
{
    game::game_progress.tower_progress = 6;
    ASSERT_TRUE(enter_room("rooms/tower/finale.trm"));
    auto* lever = dynamic_cast<game::obj_lever*>(instance_first(game::type_lever));
    ASSERT_NE(lever, nullptr);
    lever->interact(game::facing_left);
    play_until(120, [&] { return lever->pulled; });
    EXPECT_EQ(game::game_progress.tower_progress, 7);

    // The stair behind the gate, where the hero stands again after the flashback.
    const LocationRecord* stair = get_location(40);
    ASSERT_NE(stair, nullptr);
    EXPECT_EQ(stair->room_path, "rooms/tower/finale.trm");
    Object* hero = instance_first(game::type_player);
    ASSERT_NE(hero, nullptr);
    hero->set_x(stair->x);
    hero->set_y(stair->y);
    play_into("rooms/flashback.trm", 12000);
    play_into("rooms/tower/finale.trm", 6000);
    EXPECT_TRUE(flag(game::story_flag_flashback_seen));
    play_into("rooms/ending.trm", 12000);

    // The hero and his two followers walk up to the same spot before the credits' music.
    const auto* credits = dynamic_cast<game::obj_credits_controller*>(instance_first(game::type_credits_controller));
    ASSERT_NE(credits, nullptr);
    play_until(3000, [&] { return credits->phase >= 6; });
    struct Place {
        std::int32_t id;
        int x, y;
    };
    for (const Place& p : {Place{0, 144, 214}, Place{1, 144, 212}, Place{2, 144, 212}}) {
        SCOPED_TRACE(p.id);
        const Object* o = instance_find_by_id(p.id);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->x, p.x);
        EXPECT_EQ(o->y, p.y);
    }
}

TEST_F(TowerRooms, EachPuzzleHallOpensItsGatesOnceSolvedAndHoldsTheWayOnShutBefore)
{
    struct Case {
        const char* room;
        int solved_at;                 // the tower's progress its solution records
        std::vector<bool> open_solved; // its gates, in file order, once solved
        std::vector<bool> open_before; // and entered before
    };
    // The first hall's button keeps its own flag; the lever of the fourth gates' hall keeps the
    // west gate open from the start.
    const Case cases[] = {
        {"rooms/tower/puzzle_1.trm", 0, {true}, {false}},
        {"rooms/tower/puzzle_2.trm", 1, {true}, {false}},
        {"rooms/tower/puzzle_3.trm", 2, {true}, {false}},
        {"rooms/tower/puzzle_4.trm", 3, {true, true}, {false, false}},
        {"rooms/tower/puzzle_5.trm", 4, {true}, {false}},
        {"rooms/tower/puzzle_6.trm", 5, {true, true, false, true}, {false, true, false, false}},
        {"rooms/tower/puzzle_7.trm", 6, {true}, {false}},
    };
    for (const Case& c : cases) {
        for (const bool solved : {true, false}) {
            SCOPED_TRACE(std::string(c.room) + (solved ? " solved" : " before"));
            game::reset_game_progress();
            game::game_progress.tower_progress = solved ? c.solved_at : c.solved_at - 1;
            game::game_progress.story_flags[game::story_flag_tower_button_pressed] = solved ? 1 : 0;
            ASSERT_TRUE(enter_room(c.room));
            ASSERT_TRUE(run_passes(1));
            std::vector<bool> open;
            for (int n = 0; const Object* o = instance_find(game::type_gate, n); ++n)
                open.push_back(dynamic_cast<const game::obj_gate*>(o)->open);
            EXPECT_EQ(open, solved ? c.open_solved : c.open_before);
            reset_room_state();
        }
    }
}

TEST_F(TowerRooms, TheHallsThatAskForAThrowOrAFootholdOpenTheirWayOn)
{
    struct Case {
        const char* what;
        const char* room;
        int prior_progress;
        bool throw_shuriken; // else the hero stands at (x, y)
        int x, y, direction;
        int gate; // the gate, in file order, that opens
    };
    const Case cases[] = {
        // Across the pit at the tall vase's foot: it topples onto the button.
        {"the vase", "rooms/tower/puzzle_3.trm", 1, true, 400, 234, game::facing_right, 0},
        // Up at the button in the wall: the alcove opens.
        {"the wall button", "rooms/tower/puzzle_4.trm", 2, true, 132, 220, game::facing_up, 1},
        // Up across the pit at the eye.
        {"the eye", "rooms/tower/puzzle_5.trm", 3, true, 484, 240, game::facing_up, 0},
        // Between the two plates, on both at once.
        {"the plates", "rooms/tower/puzzle_7.trm", 5, false, 304, 222, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::reset_game_progress();
        game::game_progress.tower_progress = c.prior_progress;
        ASSERT_TRUE(enter_room(c.room));
        if (c.throw_shuriken) {
            ASSERT_NE(instance_create(c.x, c.y, game::type_shuriken, c.direction), nullptr);
        } else {
            Object* hero = instance_first(game::type_player);
            ASSERT_NE(hero, nullptr);
            hero->set_x(c.x);
            hero->set_y(c.y);
        }
        const auto* gate = dynamic_cast<const game::obj_gate*>(instance_find(game::type_gate, c.gate));
        ASSERT_NE(gate, nullptr);
        EXPECT_FALSE(gate->open);
        play_until(400, [&] { return gate->open && !gate->moving; });
        reset_room_state();
    }
}

} // namespace
} // namespace qir_tuln::testing
