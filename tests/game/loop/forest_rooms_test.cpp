// The forest's rooms from the game folder, played through whole frames: the three scenes, the
// climb over the cliff by the ladder and back, and the hunter's chicken hunt up to the rope, whose
// scripted walks must find their way clear of the rooms' walls and people.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/database.h"
#include "engine/input/bindings.h"
#include "engine/object.h"
#include "game/doors.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "tests/game/loop/scene_harness.h"

using namespace qir_tuln;
using game::game_progress;
using game::obj_player;
using qir_tuln::testing::run_passes;

namespace {

struct ForestRooms : qir_tuln::testing::SceneTest {
    void SetUp() override
    {
        SceneTest::SetUp();
        ASSERT_TRUE(load_background_database("backgrounds.tdb"));
        ASSERT_TRUE(load_location_database("locations.tdb"));
        game::reset_game_progress();
        game::set_freeze_flags(0);
    }

    static obj_player* hero() { return dynamic_cast<obj_player*>(instance_first(game::type_player)); }

    // Frames with the binding held, as a key kept down.
    static void hold(InputBinding& binding, int frames)
    {
        binding.forced_state = forced_held;
        run_passes(frames);
        binding.forced_state = forced_none;
    }

    // Walks the hero into what stands before him and presses Primary there.
    static void walk_up_and_press(InputBinding& way)
    {
        hold(way, 30);
        pass_with(ButtonPrimary, forced_pressed);
    }
};

TEST_F(ForestRooms, EachSceneRoomPlaysItsSceneThroughAndHandsTheHeroBack)
{
    struct Case {
        const char* room;
        int flag;
    };
    const Case cases[] = {
        {"rooms/forest/entry.trm", game::story_flag_forest_arrival_seen},
        {"rooms/forest/clearing.trm", game::story_flag_forest_talk_seen},
        {"rooms/forest/path.trm", game::story_flag_forest_walk_away_seen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        game::reset_game_progress();
        ASSERT_TRUE(enter_room(c.room));
        // A walk that a wall or a person blocks would never end.
        play_until(3000, [] { return !instance_exists(game::type_scene_forest); });
        EXPECT_TRUE(game::story_flag_set(c.flag));
        ASSERT_NE(hero(), nullptr);
        EXPECT_FALSE(hero()->scripted);
        EXPECT_EQ(game::freeze_flags, 0);
    }
}

TEST_F(ForestRooms, TheLadderTakesTheHeroUpTheCliffAndDownAgainAndHeWalksOnAtEitherEnd)
{
    game::set_story_flag(game::story_flag_ladder_placed);
    ASSERT_TRUE(enter_room("rooms/forest/dead_end.trm"));
    obj_player* h = hero();
    ASSERT_NE(h, nullptr);
    struct Climb {
        const char* what;
        int from_y;
        InputBinding* toward;
        int to_y;
        InputBinding* walk_on; // where he goes at the end he reached
    };
    const Climb climbs[] = {
        {"up from below", 150, &ButtonUp, 88, &ButtonLeft},
        {"down from the ledge", 88, &ButtonDown, 136, &ButtonDown},
    };
    for (const Climb& c : climbs) {
        SCOPED_TRACE(c.what);
        h->set_x(1055);
        h->set_y(c.from_y);
        walk_up_and_press(*c.toward);
        ASSERT_TRUE(h->scripted);
        play_until(600, [&] { return !h->scripted; });
        EXPECT_EQ(h->x, 1055);
        EXPECT_EQ(h->y, c.to_y);
        // Nothing holds him where the climb left him.
        hold(*c.walk_on, 10);
        EXPECT_TRUE(h->x != 1055 || h->y != c.to_y);
    }
    EXPECT_EQ(game::freeze_flags, 0);
}

TEST_F(ForestRooms, TheHuntRunsFromTheFirstTalkToTheRopeInTheHuntersClearing)
{
    ASSERT_TRUE(enter_room("rooms/forest/hunter.trm"));
    obj_player* h = hero();
    Object* hans = instance_find_by_id(13);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(hans, nullptr);
    auto* door = dynamic_cast<game::obj_door*>(instance_first(game::type_door));
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->locked);

    // Below Hans, up against him: the hunt's area answers, not Hans.
    h->set_x(hans->x);
    h->set_y(hans->y + 40);
    walk_up_and_press(ButtonUp);
    play_until(1200, [] { return game_progress.story_stage == 2; });
    EXPECT_EQ(hans->x, 428);
    EXPECT_EQ(hans->y, 146);

    while (Object* chicken = instance_first(game::type_enemy_chicken)) instance_destroy(chicken);
    play_until(600, [] { return game_progress.story_stage == 4 && !instance_exists(game::type_message_queue); });
    EXPECT_FALSE(door->locked);

    walk_up_and_press(ButtonUp);
    play_until(3000, [] { return game_progress.story_stage == 11; });
    EXPECT_TRUE(game::story_flag_set(game::story_flag_rope_carried));
    EXPECT_EQ(game_progress.completion_percent, 63);
    EXPECT_EQ(h->x, 415);
    EXPECT_EQ(h->y, 184);
    EXPECT_EQ(hans->x, 428);
    EXPECT_EQ(hans->y, 178);
    EXPECT_TRUE(door->locked);
    EXPECT_EQ(game::freeze_flags, 0);
}

} // namespace
