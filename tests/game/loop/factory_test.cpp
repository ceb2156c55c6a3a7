// The game's object factory over every type id: the class, depth and main sprite each id gives,
// the log line of an id it cannot make, and the set-up a row cannot say.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/collision.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/factory.h"
#include "game/puzzle.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using qir_tuln::testing::take_log;

namespace {

using Factory = qir_tuln::testing::PlayTest;

struct TypeRow {
    int type_id;
    const char* class_name; // null: not in the game yet, the id makes nothing
    std::optional<int> depth;
    std::optional<int> sprite_id; // none where the object chooses it (the room, its custom int)
    int custom_int = 0;
};

const std::optional<int> by_object;

// Every id, with extra rows where the custom int picks the sprite.
const TypeRow type_rows[] = {
    {0, "obj_character", 0, 0},
    {1, "obj_message_queue", -10000, 5},
    {2, "obj_modal_choice", -10001, 0},
    {3, "obj_player", 0, 6},
    {4, "obj_message_box", -10000, 5},
    {5, "obj_worldmap_player", 0, 9},
    {6, "obj_worldmap_hud", -10001, 0},
    {7, "obj_worldmap_level_entry", -5, 0},
    {8, "obj_worldmap_unlocker", 0, 0},
    {9, "obj_door", 0, by_object},
    {10, "obj_teleport", 0, 0},
    {11, "obj_comment", 0, 0},
    {12, "obj_menu_savegame", -10003, 0},
    {13, "obj_title", -10000, 75},
    {14, "obj_startup", 0, 0},
    {15, "obj_pause", -10000, 0},
    {16, "obj_menu_settings_main", -10003, 0},
    {17, "obj_menu_settings_graphics", -10004, 0},
    {18, "obj_menu_settings_audio", -10004, 0},
    {19, "obj_menu_settings_input", -10004, 0},
    {20, "obj_hud", -10003, 5},
    {21, "obj_healthbar_enemy", -10000, 17},
    {22, "obj_enemy", 0, 43},
    {23, "obj_shuriken", 0, 23},
    {24, "obj_enemy_death_explosion", by_object, 24},
    {25, "obj_music", 0, 26},
    {26, "obj_intro", -10000, 0},
    // The custom int picks the talking character's look (the whole table is in the people tests).
    {27, "obj_simple_character", 0, 29, 0},
    {27, "obj_simple_character", 0, 84, 16},
    {27, "obj_simple_character", 0, 43, 17},
    // The static object shows the sprite before its custom int, sorted by the foot of its box (y 30).
    {28, "obj_static_object", -30, -1, 0},
    {28, "obj_static_object", -30, 0, 1},
    {28, "obj_static_object", -62, 63, 64},
    {29, "obj_character_spin_jump", 0, 36},
    {30, "obj_tileset_splitter", -10000, 0},
    {31, "obj_scene_tower_outside", -10000, 0},
    {32, "obj_enemy_dummy", 0, 47},
    {33, "obj_simple_event", 0, 53, 1},
    {33, "obj_simple_event", 0, 54, 3},
    {33, "obj_simple_event", 0, 0, 2},
    {34, "obj_popup_pickup_shuriken", -10000, 23},
    {35, "obj_enemy_chicken", 0, 49},
    {36, "obj_player_dead", -10000, 25},
    {37, "obj_menu_game_over", -10003, 51},
    {38, "obj_scene_forest", -10000, 0},
    {39, "obj_popup_pickup_health", -10000, 55},
    {40, "obj_checkpoint", -10000, 0},
    {41, "obj_rope_animator", 0, 0},
    {42, "obj_fog_renderer", -8998, 0},
    {43, "obj_gate", by_object, 63},
    {44, "obj_button", 0, 64},
    {45, "obj_flying_bone", 0, 66, 0},
    {45, "obj_flying_bone", 0, 65, 1},
    {45, "obj_flying_bone", 0, 66, 2},
    {45, "obj_flying_bone", 0, 65, 3},
    {46, "obj_enemy_skeleton", 0, 1, 0},
    {46, "obj_enemy_skeleton", 0, 68, 1},
    {47, "obj_scene_tower_inside", -10000, 0, 0},
    {47, "obj_scene_tower_inside", -10000, 0, 1},
    {47, "obj_scene_tower_inside", -10000, 0, 2},
    {48, "obj_scene_flashback", -10000, 0},
    {49, "obj_enemy_watcher", -10000, 0},
    {50, "obj_lever", 0, 70},
    {51, "obj_breakable_vase", 0, 72},
    {52, "obj_pushover_vase", 0, 71},
    {53, "obj_button_wall", 0, 74, 1},
    {53, "obj_button_wall", 0, 73, 0},
    {53, "obj_button_wall", 0, 73, 2},
    {54, "obj_credits_sign", -1, 83},
    {55, "obj_credits_controller", -10000, 0},
    {56, "obj_touch_controls", -9000, 0},
    {57, "obj_touch_circle_pad", -20000, by_object},
    {58, "obj_menu_settings_language", -10003, 0},
    {59, "obj_mobile_touch_element", -20000, by_object},
    {60, "obj_menu_settings_touch", -10003, 0},
    {61, "obj_text_file_box", -20000, 0},
};

std::string unknown_line(int type_id)
{
    return "Creation of unknown object of ID " + std::to_string(type_id) + " requested. This will probably crash.";
}

// The factory's refusals among log lines (a first use of a picture logs its load too).
std::vector<std::string> refusals(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.starts_with("Creation of unknown object")) out.push_back(line);
    return out;
}

// What the factory made, owned by the test: nothing registers it.
std::unique_ptr<Object> make(int x, int y, int type_id, int custom_int = 0)
{
    return std::unique_ptr<Object>(game::create_object_of_type(x, y, type_id, custom_int, 7));
}

} // namespace

TEST_F(Factory, EveryIdGivesItsClassDepthAndSprite)
{
    for (const TypeRow& row : type_rows) {
        const std::string what =
            "type " + std::to_string(row.type_id) + ", custom int " + std::to_string(row.custom_int);
        const std::unique_ptr<Object> obj = make(40, 30, row.type_id, row.custom_int);
        EXPECT_EQ(game::object_type_built(row.type_id), row.class_name != nullptr) << what;
        if (row.class_name == nullptr) {
            EXPECT_EQ(obj, nullptr) << what;
            EXPECT_EQ(take_log(), std::vector<std::string>{unknown_line(row.type_id)}) << what;
            continue;
        }
        ASSERT_NE(obj, nullptr) << what;
        EXPECT_EQ(refusals(take_log()), std::vector<std::string>{}) << what;
        EXPECT_EQ(object_type_name(*obj), row.class_name) << what;
        EXPECT_EQ(obj->type_id, row.type_id) << what;
        EXPECT_EQ(obj->custom_int, row.custom_int) << what;
        EXPECT_EQ(obj->instance_id, 7) << what;
        if (row.depth) {
            EXPECT_EQ(obj->depth, *row.depth) << what;
        }
        if (row.sprite_id) {
            EXPECT_EQ(obj->sprite->sprite_id, *row.sprite_id) << what;
        }
        EXPECT_FALSE(instance_is_registered(obj.get())) << what;
    }
}

TEST_F(Factory, IdsOutsideTheTableMakeNothingAndSaySo)
{
    for (const int type_id : {-1, 62, 1000}) {
        EXPECT_EQ(make(0, 0, type_id), nullptr) << type_id;
        EXPECT_FALSE(game::object_type_built(type_id)) << type_id;
        EXPECT_EQ(take_log(), std::vector<std::string>{unknown_line(type_id)}) << type_id;
    }
    EXPECT_TRUE(instance_list.empty());
}

TEST_F(Factory, AnExplosionIsCentredOnItsPointAndSortedByItsBottom)
{
    draw_list_dirty = false;
    const std::unique_ptr<Object> explosion = make(100, 50, game::type_enemy_death_explosion);
    ASSERT_NE(explosion, nullptr);
    ASSERT_EQ(explosion->sprite->cell_width, 32);
    ASSERT_EQ(explosion->sprite->cell_height, 32);
    EXPECT_EQ(explosion->x, 84);
    EXPECT_EQ(explosion->y, 34);
    EXPECT_EQ(explosion->depth, -66);
    EXPECT_TRUE(draw_list_dirty);
}

TEST_F(Factory, AGateBringsItsWallAndIsSortedByItsFoot)
{
    draw_list_dirty = false;
    const std::unique_ptr<Object> obj = make(64, 96, game::type_gate);
    auto* gate = dynamic_cast<game::obj_gate*>(obj.get());
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->base_y, 96);
    ASSERT_EQ(first_collision_layer().free_shapes.size(), 1u);
    const CollisionShape* wall = first_collision_layer().free_shapes.front().get();
    EXPECT_EQ(gate->shape, wall);
    EXPECT_EQ(wall->kind, shape_rectangle);
    EXPECT_EQ(wall->x, 64);
    EXPECT_EQ(wall->y, 114);
    EXPECT_EQ(wall->w, 16);
    EXPECT_EQ(wall->h, 14);
    EXPECT_EQ(gate->depth, -128);
    EXPECT_TRUE(draw_list_dirty);
}

TEST_F(Factory, TheFallenHeroLiesInTheRowOfItsCustomInt)
{
    for (const int row : {0, 1, 2, 3}) {
        const std::unique_ptr<Object> dead = make(0, 0, game::type_player_dead, row);
        ASSERT_NE(dead, nullptr) << row;
        EXPECT_EQ(dead->sprite->row, row);
    }
}

// Each type alone in a small room, as a room file would bring it, for 90 frames of the real loop:
// nothing may crash, hang or end the loop, whatever its neighbours would have been.
TEST_F(Factory, EveryTypeAloneInARoomLivesThroughNinetyFrames)
{
    for (int type_id = 0; type_id < game::object_type_count; ++type_id) {
        reset_object_registries();
        make_room(320, 240);
        game::reset_game_progress();
        game::set_freeze_flags(0);
        instance_create(96, 96, type_id, 0);
        ASSERT_TRUE(qir_tuln::testing::run_passes(90)) << "type " << type_id;
    }
    reset_object_registries();
    game::set_freeze_flags(0);
}
