// The rooms of the game folder as the game loads them: every named place leads to a room that
// loads whole, with a text for every remark in it; the castle's rooms hold the cast that the
// intro addresses by instance id, and Helgor's later walk to the map is clear; the world map's
// roads open from the castle and lead on.
#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/database.h"
#include "engine/gfx/background.h"
#include "engine/input/bindings.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/text/strings.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/worldmap.h"
#include "tests/game/loop/play_fixture.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;
using qir_tuln::game::game_progress;
using qir_tuln::testing::CoutCapture;
using qir_tuln::testing::run_passes;
using qir_tuln::testing::take_log;

namespace {

// The scenes use these places by index; the world map and the rooms' links the others.
constexpr std::size_t places_the_scenes_use = 41;

struct RoomObject {
    int type_id;
    int custom_int;
};

struct WorldRooms : qir_tuln::testing::PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        ASSERT_TRUE(load_background_database("backgrounds.tdb"));
        ASSERT_TRUE(load_location_database("locations.tdb"));
        load_string_tables();
    }

    // Loads a room and runs a frame in it; the room's objects by instance id as the loader
    // reports them, and the log lines other than the textures it loaded.
    static bool enter(const std::string& room, std::vector<RoomObject>& objects, std::vector<std::string>& faults)
    {
        flush_destroy_queue();
        take_log();
        std::string out;
        {
            CoutCapture capture;
            if (!load_room(room)) return false;
            run_passes(1);
            out = capture.take();
        }
        static const std::regex object_line(
            R"(Read Object Instance \(ID: (\d+) X: -?\d+ Y: -?\d+ OID: (\d+) CustomInt: (-?\d+))");
        objects.clear();
        // The line counts from 1; an object the factory refused has no line and keeps type -1.
        for (std::sregex_iterator it(out.begin(), out.end(), object_line), end; it != end; ++it) {
            const auto at = static_cast<std::size_t>(std::stoi((*it)[1]) - 1);
            if (objects.size() <= at) objects.resize(at + 1, RoomObject{-1, 0});
            objects[at] = {std::stoi((*it)[2]), std::stoi((*it)[3])};
        }
        faults.clear();
        for (const std::string& line : take_log())
            if (line.find("loaded successfully") == std::string::npos) faults.push_back(line);
        return true;
    }

    static int first_of_type(const std::vector<RoomObject>& objects, int type_id)
    {
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i].type_id == type_id) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(WorldRooms, EveryPlaceLeadsToARoomThatLoadsWhole)
{
    ASSERT_GE(location_database.size(), places_the_scenes_use);
    for (const LocationRecord& place : location_database) {
        SCOPED_TRACE(std::to_string(place.index) + " " + place.name + ": " + place.room_path);
        std::vector<RoomObject> objects;
        std::vector<std::string> faults;
        ASSERT_TRUE(enter(place.room_path, objects, faults));
        EXPECT_EQ(faults, std::vector<std::string>{});
        EXPECT_FALSE(objects.empty());
        // A remark without its first page says nothing (the other language has the same keys).
        for (const RoomObject& o : objects) {
            if (o.type_id != game::type_comment) continue;
            const std::string key = "EVENT_COMMENT_" + std::to_string(o.custom_int) + "_0";
            EXPECT_NE(translate(key), "") << key;
        }
    }
}

TEST_F(WorldRooms, TheCastleRoomsHoldTheIntrosCastInOrder)
{
    struct Actor {
        int instance_id;
        RoomObject is;
        bool before_intro;
    };
    struct Case {
        std::string room;
        std::vector<Actor> cast;
        int first_person; // the talking character the intro walks out; -1 when it walks none
    };
    const int person = game::type_simple_character;
    const std::vector<Case> cases = {
        // Helgor walks out, the girl and the boy turn to watch him go.
        {"rooms/castle/break_room.trm", {{3, {person, 0}, false}, {4, {person, 1}, false}, {5, {person, 2}, false}}, 3},
        // The guard who reports, Helgor (placed before the intro moves him), the guard with the
        // letter, the hero spinning in.
        {"rooms/castle/throne_room.trm",
         {{9, {person, 4}, false},
          {11, {person, 0}, true},
          {13, {person, 5}, false},
          {14, {game::type_character_spin_jump, 0}, false}},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        std::vector<RoomObject> objects;
        std::vector<std::string> faults;
        ASSERT_TRUE(enter(c.room, objects, faults));
        const int intro = first_of_type(objects, game::type_intro);
        ASSERT_NE(intro, -1);
        for (const Actor& a : c.cast) {
            ASSERT_LT(static_cast<std::size_t>(a.instance_id), objects.size());
            EXPECT_EQ(objects[a.instance_id].type_id, a.is.type_id) << "instance " << a.instance_id;
            EXPECT_EQ(objects[a.instance_id].custom_int, a.is.custom_int) << "instance " << a.instance_id;
            if (a.before_intro) {
                EXPECT_LT(a.instance_id, intro);
            }
        }
        if (c.first_person != -1) {
            EXPECT_EQ(first_of_type(objects, person), c.first_person);
        }
        // The hero after the intro, which removes it before it takes the camera; music before it,
        // so that the intro's own track wins.
        EXPECT_GT(first_of_type(objects, game::type_player), intro);
        EXPECT_LT(first_of_type(objects, game::type_music), intro);
    }
}

TEST_F(WorldRooms, TheForestRoomsHoldTheirScenesCastBeforeTheScene)
{
    struct Actor {
        int instance_id;
        RoomObject is;
    };
    struct Case {
        std::string room;
        RoomObject scene;              // the first object of this type and custom int
        std::vector<Actor> cast;       // each before the scene
        std::vector<int> types_before; // every object of these types before the scene, at least one
        int first_person;              // the first talking character; -1: not checked
    };
    const int person = game::type_simple_character;
    const int forest = game::type_scene_forest;
    const RoomObject chicken_look{person, 12};
    const RoomObject crated_chicken{game::type_enemy_chicken, 0};
    const std::vector<Case> cases = {
        // The chicken that runs off ahead of the arriving hero.
        {"rooms/forest/entry.trm", {forest, 0}, {{8, chicken_look}}, {game::type_player}, 8},
        // Evonag, Nisemono, the chicken that runs past the hero, the crated chickens.
        {"rooms/forest/clearing.trm",
         {forest, 1},
         {{10, {person, 9}},
          {11, {person, 8}},
          {12, chicken_look},
          {28, crated_chicken},
          {29, crated_chicken},
          {30, crated_chicken}},
         {game::type_player},
         10},
        {"rooms/forest/path.trm", {forest, 2}, {{8, chicken_look}}, {game::type_player}, 8},
        // The hunt moves Hans, locks the first door and counts the chickens when it is created.
        {"rooms/forest/hunter.trm",
         {game::type_simple_event, 4},
         {{13, {person, 13}}},
         {game::type_door, game::type_enemy_chicken, game::type_player},
         13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        std::vector<RoomObject> objects;
        std::vector<std::string> faults;
        ASSERT_TRUE(enter(c.room, objects, faults));
        int scene = -1;
        for (std::size_t i = 0; i < objects.size() && scene == -1; ++i)
            if (objects[i].type_id == c.scene.type_id && objects[i].custom_int == c.scene.custom_int)
                scene = static_cast<int>(i);
        ASSERT_NE(scene, -1);
        for (const Actor& a : c.cast) {
            ASSERT_LT(a.instance_id, scene);
            EXPECT_EQ(objects[a.instance_id].type_id, a.is.type_id) << "instance " << a.instance_id;
            EXPECT_EQ(objects[a.instance_id].custom_int, a.is.custom_int) << "instance " << a.instance_id;
        }
        for (const int type_id : c.types_before) {
            EXPECT_NE(first_of_type(objects, type_id), -1) << "type " << type_id;
            for (std::size_t i = static_cast<std::size_t>(scene); i < objects.size(); ++i)
                EXPECT_NE(objects[i].type_id, type_id) << "type " << type_id << " at " << i;
        }
        if (c.first_person != -1) {
            EXPECT_EQ(first_of_type(objects, person), c.first_person);
        }
    }
}

TEST_F(WorldRooms, EveryRoomWithEnemiesHasACheckpoint)
{
    for (const LocationRecord& place : location_database) {
        SCOPED_TRACE(place.room_path);
        std::vector<RoomObject> objects;
        std::vector<std::string> faults;
        ASSERT_TRUE(enter(place.room_path, objects, faults));
        const bool enemies = first_of_type(objects, game::type_enemy_chicken) != -1 ||
                             first_of_type(objects, game::type_enemy_skeleton) != -1;
        if (enemies) {
            EXPECT_NE(first_of_type(objects, game::type_checkpoint), -1);
        }
    }
}

TEST_F(WorldRooms, LeavingTheCastleOpensTheRoadOfItsExitAndTheFigureWalksItToTheNextLevel)
{
    struct Node {
        int x, y;
    };
    struct Case {
        const char* exit;
        bool exit_b;
        InputBinding* way;
        Node opened;
        Node still_hidden;
        std::uint16_t level_unlocked;
    };
    const Node castle{112, 192}, tower{544, 96}, forest{320, 288};
    const std::vector<Case> cases = {
        {"exit A: east to the tower", false, &ButtonRight, tower, forest, 1},
        {"exit B: south to the forest", true, &ButtonDown, forest, tower, 2},
    };
    const auto path_id = [](Node n) {
        const Background* layer = game::worldmap_path_layer();
        if (layer == nullptr) return -1;
        const std::uint16_t pos = layer->tile_at(n.x, n.y);
        return pos == no_tile ? -1 : static_cast<int>(layer->tiles[pos].tile_index);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        game::reset_game_progress();
        game_progress.exit_a_pending = !c.exit_b;
        game_progress.exit_b_pending = c.exit_b;
        std::vector<RoomObject> objects;
        std::vector<std::string> faults;
        ASSERT_TRUE(enter("rooms/worldmap.trm", objects, faults));
        // A tile each 100 ms along a road of about thirty tiles.
        for (int frame = 0; frame < 600 && instance_exists(game::type_worldmap_unlocker); ++frame) run_passes(1);
        EXPECT_FALSE(instance_exists(game::type_worldmap_unlocker));
        EXPECT_EQ(path_id(castle), 0);
        EXPECT_EQ(path_id(c.opened), 0);
        EXPECT_EQ(path_id(c.still_hidden), 64);
        EXPECT_EQ(game::world_level_state(0)->cleared, 1);
        EXPECT_EQ(game::world_level_state(c.level_unlocked)->unlocked, 1);

        const auto* figure = dynamic_cast<game::obj_worldmap_player*>(instance_first(game::type_worldmap_player));
        ASSERT_NE(figure, nullptr);
        ASSERT_EQ(figure->x, castle.x);
        ASSERT_EQ(figure->y, castle.y);
        pass_with(*c.way, forced_pressed);
        for (int frame = 0; frame < 2000 && !figure->waypoints.empty(); ++frame) run_passes(1);
        EXPECT_EQ(figure->x, c.opened.x);
        EXPECT_EQ(figure->y, c.opened.y);
    }
}

TEST_F(WorldRooms, BackFromTheTowerHelgorWalksToTheMapTableWhereverTheHeroSpeaksFrom)
{
    struct Case {
        const char* from;
        int x, y, facing;
    };
    // Below him and on his left: the room leaves no room to speak from above or from his right,
    // where the hero would stand in Helgor's own way.
    const std::vector<Case> cases = {
        {"below", 284, 144, 0},
        {"on the left", 268, 129, 1},
        {"below, a step to the left", 276, 144, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        game::reset_game_progress();
        game::set_story_flag(game::story_flag_intro_seen);
        game::set_story_flag(game::story_flag_tower_outside_seen);
        std::vector<RoomObject> objects;
        std::vector<std::string> faults;
        ASSERT_TRUE(enter("rooms/castle/break_room.trm", objects, faults));
        auto* hero = dynamic_cast<game::obj_character*>(instance_first(game::type_player));
        const Object* helgor = instance_find_by_id(3);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(helgor, nullptr);
        hero->set_x(c.x);
        hero->set_y(c.y);
        hero->facing = c.facing;
        pass_with(ButtonPrimary, forced_pressed);
        // Through the pages: one press finishes a page's typing, the next turns it.
        for (int frame = 0; frame < 6000 && !game::story_flag_set(game::story_flag_castle_talk_held); ++frame) {
            if (frame % 8 == 0) pass_with(ButtonPrimary, forced_pressed);
            else run_passes(1);
        }
        EXPECT_TRUE(game::story_flag_set(game::story_flag_castle_talk_held));
        EXPECT_EQ(helgor->x, 380);
        EXPECT_EQ(helgor->y, 145);
        EXPECT_EQ(hero->x, 271);
        EXPECT_EQ(hero->y, 152);
    }
}

} // namespace
