// The tower-outside, forest and flashback scenes, each played in a room file built for it with
// its messages confirmed as a player would: the story flags, the room they lead to, the freeze
// bits and where their people end up; and what they do when an actor or a place is missing.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/database.h"
#include "engine/gfx/screen.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/scene_flashback.h"
#include "game/scene_forest.h"
#include "game/scene_tower_outside.h"
#include "game/tables.h"
#include "game/ui/hud.h"
#include "tests/game/loop/scene_harness.h"
#include "tests/support/scoped_value.h"

namespace qir_tuln::testing {
namespace {

using game::game_progress;
using game::obj_character;
using game::obj_player;

// Where the scenes send the game on, with a hero placed in it.
const std::string next_room = "scene_next.trm";

struct Scenes : SceneTest {
    ScopedValue<std::vector<LocationRecord>> locations{location_database};

    void SetUp() override
    {
        SceneTest::SetUp();
        location_database.clear();
        save_room(next_room, RoomWriter().size(640, 480).object(game::type_player, 10, 10, 0));
    }

    // A location table whose record at index leads to the next room at (x, y); none without index.
    static void set_locations(int index, int x, int y)
    {
        location_database.clear();
        for (int i = 0; i <= index; ++i) location_database.push_back(LocationRecord{i, "blank", "", 0, 0});
        if (index >= 0) location_database.back() = LocationRecord{index, "next", next_room, x, y};
    }

    // Harmless plain characters up to that id, as a room file pads its actors.
    static RoomWriter& pad_to(RoomWriter& room, int& next_id, int id)
    {
        for (; next_id < id; ++next_id) room.object(game::type_character, 0, 0, 0);
        return room;
    }

    // What the log said about missing places since the last call.
    static std::vector<std::string> location_lines()
    {
        std::vector<std::string> lines;
        for (const std::string& line : take_log())
            if (line.starts_with("Location ")) lines.push_back(line);
        return lines;
    }

    static obj_player* hero() { return dynamic_cast<obj_player*>(instance_first(game::type_player)); }
    static obj_character* actor(std::int32_t id) { return dynamic_cast<obj_character*>(instance_find_by_id(id)); }
};

// The tower-outside room: Evonag (2), Nisemono (3), the hero's double (4), the hero, the scene.
constexpr int tower_hero_x = 300;
constexpr int tower_hero_y = 1100;

void save_tower_room(const std::string& path, bool with_actors)
{
    RoomWriter room;
    room.size(720, 1200);
    int next_id = 0;
    if (with_actors) {
        Scenes::pad_to(room, next_id, 2);
        room.object(game::type_simple_character, 556, 1040, 9)
            .object(game::type_simple_character, 588, 1040, 8)
            .object(game::type_simple_character, 400, 1150, 6);
    }
    room.object(game::type_player, tower_hero_x, tower_hero_y, 0).object(game::type_scene_tower_outside, 0, 0, 0);
    Scenes::save_room(path, room);
}

TEST_F(Scenes, TowerOutsidePlaysToTheEndAndGoesOnElsewhere)
{
    struct Case {
        const char* what;
        bool actors;
        bool record_20;
        std::string room_after;
        int hero_x, hero_y;
    };
    const Case cases[] = {
        {"the whole scene", true, true, next_room, 200, 150},
        // The game goes back into the scene's room, which now lets the hero play on.
        {"no place to go on to", true, false, "scene_tower.trm", tower_hero_x, tower_hero_y},
        {"no actors", false, true, next_room, 200, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::reset_game_progress();
        game::set_freeze_flags(0);
        set_locations(c.record_20 ? 20 : 19, 200, 150);
        save_tower_room("scene_tower.trm", c.actors);
        take_music();
        ASSERT_TRUE(enter_room("scene_tower.trm"));
        EXPECT_EQ(hero(), nullptr);
        ASSERT_NE(game::first_hud(), nullptr);
        EXPECT_FALSE(game::first_hud()->shown);
        EXPECT_EQ(game::first_hud()->slide, 0.0f);
        EXPECT_EQ(take_music(), std::vector<int>{game::mus_evil});
        EXPECT_EQ(camera_target_id, c.actors ? 3 : -1);

        // The freeze holds from the first frame and is lifted the frame before the room changes.
        int freeze_first_frame = -1;
        int freeze_last_frame = -1;
        int frames = 0;
        play_until(6000, [&] {
            if (current_room_path != "scene_tower.trm" || !instance_exists(game::type_scene_tower_outside)) return true;
            if (++frames == 1) freeze_first_frame = game::freeze_flags;
            freeze_last_frame = game::freeze_flags;
            return false;
        });
        ASSERT_TRUE(finish_transition());
        EXPECT_EQ(freeze_first_frame, game::freeze_cut_scene);
        EXPECT_EQ(freeze_last_frame, 0);
        EXPECT_EQ(game::freeze_flags, 0);
        EXPECT_TRUE(game::story_flag_set(game::story_flag_tower_outside_seen));
        EXPECT_EQ(current_room_path, c.room_after);
        ASSERT_NE(hero(), nullptr);
        EXPECT_EQ(hero()->x, c.hero_x);
        EXPECT_EQ(hero()->y, c.hero_y);
        EXPECT_FALSE(instance_exists(game::type_scene_tower_outside));
    }
    EXPECT_EQ(location_lines(), std::vector<std::string>{"Location 20 not found, back to scene_tower.trm"});
}

TEST_F(Scenes, TowerOutsideSeenBeforeLeavesTheRoomToTheHero)
{
    game_progress.story_flags[game::story_flag_tower_outside_seen] = 1;
    save_tower_room("scene_tower.trm", true);
    take_music();
    ASSERT_TRUE(enter_room("scene_tower.trm"));
    for (const std::int32_t id : {2, 3, 4}) EXPECT_EQ(instance_find_by_id(id), nullptr) << id;
    EXPECT_FALSE(instance_exists(game::type_scene_tower_outside));
    ASSERT_NE(hero(), nullptr);
    EXPECT_EQ(hero()->x, tower_hero_x);
    EXPECT_TRUE(game::first_hud()->shown);
    EXPECT_EQ(take_music(), std::vector<int>{});
    EXPECT_EQ(game::freeze_flags, 0);
}

// The forest rooms by custom int: the walker 8 (scenes 0 and 2), or Evonag 10, Nisemono 11, the
// chicken 12 and the crated chickens 28 to 30 (scene 1); then the hero, then the scene.
constexpr int forest_hero_x[] = {800, 319, 100};
constexpr int forest_hero_y[] = {504, 800, 100};

void save_forest_room(int scene, int chicken_x, int chicken_y)
{
    RoomWriter room;
    room.size(960, 960);
    int next_id = 0;
    if (scene == 1) {
        Scenes::pad_to(room, next_id, 10);
        room.object(game::type_simple_character, 716, 600, 9)
            .object(game::type_simple_character, 700, 600, 8)
            .object(game::type_simple_character, chicken_x, chicken_y, 12);
        next_id = 13;
        Scenes::pad_to(room, next_id, 31);
    } else {
        Scenes::pad_to(room, next_id, 8);
        room.object(game::type_simple_character, scene == 0 ? 848 : 412, 400, 8);
    }
    const auto s = static_cast<std::size_t>(scene);
    room.object(game::type_player, forest_hero_x[s], forest_hero_y[s], 0).object(game::type_scene_forest, 0, 0, scene);
    Scenes::save_room("scene_forest.trm", room);
}

TEST_F(Scenes, EachForestSceneSetsItsFlagAndClearsItsPeopleAway)
{
    struct Point {
        int x, y;
    };
    struct Case {
        int scene;
        bool seen_before;
        int flag;
        std::vector<std::int32_t> gone;
        std::vector<std::int32_t> kept;
        Point hero_start; // right after entering, before the first frame
        Point hero_end;
        int hero_facing_end; // -1: as it stood when the room was entered
        Point walker_end;    // of 8, when it stays
    };
    constexpr int arrival = game::story_flag_forest_arrival_seen;
    constexpr int talk = game::story_flag_forest_talk_seen;
    constexpr int walk_away = game::story_flag_forest_walk_away_seen;
    constexpr int as_it_stood = -1;
    const Case cases[] = {
        {0, false, arrival, {}, {8}, {808, 504}, {879, 504}, game::facing_right, {848, 353}},
        {0, true, arrival, {8}, {}, {800, 504}, {800, 504}, as_it_stood, {}},
        {1, false, talk, {10, 11, 12, 28, 29, 30}, {}, {319, 800}, {319, 904}, game::facing_up, {}},
        {1, true, talk, {10, 11, 12}, {28, 29, 30}, {319, 800}, {319, 800}, as_it_stood, {}},
        {2, false, walk_away, {}, {8}, {100, 100}, {100, 100}, as_it_stood, {412, 145}},
        {2, true, walk_away, {8}, {}, {100, 100}, {100, 100}, as_it_stood, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + (c.seen_before ? ", seen before" : ""));
        game::reset_game_progress();
        game::set_freeze_flags(0);
        if (c.seen_before) game_progress.story_flags[static_cast<std::size_t>(c.flag)] = 1;
        // The chicken far from its goal: the hero's own steps are done before it has run off.
        save_forest_room(c.scene, 556, 613);
        ASSERT_TRUE(enter_room("scene_forest.trm"));
        ASSERT_NE(hero(), nullptr);
        EXPECT_EQ(hero()->x, c.hero_start.x);
        EXPECT_EQ(hero()->y, c.hero_start.y);
        const int facing_start = hero()->facing;
        if (c.seen_before) {
            EXPECT_FALSE(instance_exists(game::type_scene_forest));
        }

        // Scene 0 hands the hero back before its line is shown.
        bool page_seen = false;
        bool scripted_at_page = false;
        play_until(4000, [&] {
            if (!page_seen && instance_exists(game::type_message_queue)) {
                page_seen = true;
                scripted_at_page = hero()->scripted;
            }
            return !instance_exists(game::type_scene_forest);
        });
        if (page_seen) {
            EXPECT_FALSE(scripted_at_page);
        }
        EXPECT_EQ(page_seen, !c.seen_before && c.scene != 2);
        EXPECT_TRUE(game::story_flag_set(c.flag));
        for (const std::int32_t id : c.gone) EXPECT_EQ(instance_find_by_id(id), nullptr) << id;
        for (const std::int32_t id : c.kept) EXPECT_NE(instance_find_by_id(id), nullptr) << id;
        EXPECT_EQ(hero()->x, c.hero_end.x);
        EXPECT_EQ(hero()->y, c.hero_end.y);
        EXPECT_EQ(hero()->facing, c.hero_facing_end == as_it_stood ? facing_start : c.hero_facing_end);
        EXPECT_FALSE(hero()->scripted);
        if (obj_character* walker = actor(8); walker != nullptr && !c.seen_before) {
            EXPECT_EQ(walker->x, c.walker_end.x);
            EXPECT_EQ(walker->y, c.walker_end.y);
        }
        EXPECT_EQ(game::freeze_flags, 0);
        EXPECT_TRUE(game::first_hud()->shown);
    }
}

TEST_F(Scenes, TheOverheardTalkLeavesNothingOnTheHerosScriptForLater)
{
    // The chicken already at its goal: the scene hands the hero back before the hero's own script
    // has stepped it up to (319, 904).
    save_forest_room(1, 556, 913);
    ASSERT_TRUE(enter_room("scene_forest.trm"));
    play_until(3000, [] { return !instance_exists(game::type_scene_forest); });
    obj_player* h = hero();
    ASSERT_NE(h, nullptr);
    const int handed_back_y = h->y;
    EXPECT_GT(handed_back_y, 904);
    EXPECT_EQ(h->x, 319);
    EXPECT_EQ(h->facing, game::facing_up);

    // The next scripted moment, a climb say, starts with nothing of the scene's.
    h->set_scripted(true);
    ASSERT_TRUE(run_passes(120));
    EXPECT_EQ(h->x, 319);
    EXPECT_EQ(h->y, handed_back_y);
    EXPECT_EQ(h->facing, game::facing_up);
}

// The flashback room, larger than the view: the two boys (0 and 1), the scene; no hero.
TEST_F(Scenes, TheFlashbackStaysAtTheOriginAndReturnsToTheFinale)
{
    struct Case {
        const char* what;
        bool record_40;
        std::string respawn_room; // where the hero last entered
        std::string room_after;
        int hero_x, hero_y;
    };
    const Case cases[] = {
        {"the finale's place", true, "", next_room, 200, 150},
        {"no place: back where the hero was", false, next_room, next_room, 60, 70},
        {"no place and nowhere to go back to", false, "", "scene_flashback.trm", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::reset_game_progress();
        game_progress.respawn_room = c.respawn_room;
        game_progress.respawn_x = 60;
        game_progress.respawn_y = 70;
        set_locations(c.record_40 ? 40 : 39, 200, 150);
        save_room("scene_flashback.trm", RoomWriter()
                                             .size(1280, 960)
                                             .object(game::type_simple_character, 300, 200, 8)
                                             .object(game::type_simple_character, 340, 200, 6)
                                             .object(game::type_scene_flashback, 0, 0, 0));
        ASSERT_TRUE(enter_room("scene_flashback.trm"));
        ASSERT_NE(actor(0), nullptr);
        EXPECT_EQ(actor(0)->facing, game::facing_up);

        int facing_0_at_page = -1;
        int facing_1_at_page = -1;
        bool view_kept = true;
        const auto left = [&] {
            if (facing_0_at_page == -1 && instance_exists(game::type_message_queue)) {
                facing_0_at_page = actor(0)->facing;
                facing_1_at_page = actor(1)->facing;
            }
            if (current_room_path == "scene_flashback.trm") {
                view_kept = view_kept && view.x == 0 && view.y == 0 && camera_target_id == -1;
                return game::story_flag_set(game::story_flag_flashback_seen) && c.room_after == current_room_path;
            }
            return true;
        };
        play_until(3000, left);
        ASSERT_TRUE(run_passes(3));
        ASSERT_TRUE(finish_transition());
        EXPECT_TRUE(view_kept);
        EXPECT_EQ(facing_0_at_page, game::facing_right);
        EXPECT_EQ(facing_1_at_page, game::facing_left);
        EXPECT_TRUE(game::story_flag_set(game::story_flag_flashback_seen));
        EXPECT_EQ(current_room_path, c.room_after);
        if (c.room_after == next_room) {
            ASSERT_NE(hero(), nullptr);
            EXPECT_EQ(hero()->x, c.hero_x);
            EXPECT_EQ(hero()->y, c.hero_y);
            EXPECT_EQ(hero()->facing, game::facing_up);
        } else {
            EXPECT_TRUE(instance_exists(game::type_scene_flashback));
            EXPECT_EQ(game::freeze_flags, 0);
        }
    }
    EXPECT_EQ(location_lines(), (std::vector<std::string>{"Location 40 not found, back to " + next_room,
                                                          "Location 40 not found, back to "}));
}

} // namespace
} // namespace qir_tuln::testing
