// The forest: from the castle's node on the map down the road to the wood, its three scenes, the
// hunter's chicken hunt, the ladder over the cliff and the rope down to the tower's roof.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object.h"
#include "game/doors.h"
#include "game/enemy.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/worldmap.h"
#include "tests/playthrough/segments.h"
#include "tests/playthrough/session.h"

namespace qir_tuln::testing::play {

namespace {

// The map's nodes: the tiles' top-left corners.
constexpr int castle_node_x = 112, castle_node_y = 192;
constexpr int forest_node_x = 320, forest_node_y = 288;

// The flags the castle's part left set, read when the forest begins.
std::vector<int> flags_before;

// A milestone: the room, nothing frozen, the forest's flags (5 and on) as listed and the earlier
// ones as the castle left them.
void expect_milestone(const std::string& room_path, std::initializer_list<int> set, const std::string& where_now)
{
    EXPECT_EQ(room(), room_path) << where_now;
    EXPECT_EQ(freeze(), 0) << where_now;
    for (int i = 0; i < game::story_flag_count; ++i) {
        const bool earlier = std::find(flags_before.begin(), flags_before.end(), i) != flags_before.end();
        const bool wanted =
            i < game::story_flag_forest_arrival_seen ? earlier : std::find(set.begin(), set.end(), i) != set.end();
        EXPECT_EQ(flag(i), wanted) << "story flag " << i << " " << where_now;
    }
}

int hunt_stage()
{
    return game::game_progress.story_stage;
}

// Until the scene object has gone and the hero is his own again.
void wait_for_scene(int flag_index, int budget, const std::string& what)
{
    wait_until([&] { return flag(flag_index) && !instance_exists(game::type_scene_forest); }, budget, what);
    finish_talk();
}

// The ladder lying in the grass, by the custom int of its event.
constexpr int ladder_on_the_ground = 1;
// Hans in his clearing.
constexpr std::int32_t hans_id = 13;

// The first event of the room with that custom int.
const Object* event_of(int kind)
{
    for (Object* obj : instances_of_type(game::type_simple_event))
        if (!obj->destroyed && obj->custom_int == kind) return obj;
    return nullptr;
}

// Walks up to (x, y), then into what stands above until he stops, and presses Primary there.
void press_above(int x, int y)
{
    walk_to(x, y);
    hold(up, 20);
    frame(0, primary);
    frame();
}

// The map: down the road from the castle to the forest, and in.
void map_to_forest()
{
    wait_for_room("rooms/worldmap.trm");
    const game::obj_worldmap_player* f = map_figure();
    if (f == nullptr) throw Stuck("no figure on the map: " + where());
    EXPECT_EQ(f->x, castle_node_x) << where();
    EXPECT_EQ(f->y, castle_node_y) << where();
    map_walk(down, forest_node_x, forest_node_y);
    map_enter("rooms/forest/entry.trm");
}

// The edge: the hero walks in and the chicken runs ahead; then north to the clearing, where the two
// let the chickens loose.
void edge_and_clearing()
{
    wait_for_scene(game::story_flag_forest_arrival_seen, 3000, "the arrival in the forest");
    expect_milestone("rooms/forest/entry.trm", {game::story_flag_forest_arrival_seen}, "at the forest's edge");
    walk_on(568, 40, up); // by the road north, where the clearing's way back leads
    wait_for_room("rooms/forest/clearing.trm");
    wait_for_scene(game::story_flag_forest_talk_seen, 6000, "the talk overheard in the clearing");
    expect_milestone("rooms/forest/clearing.trm",
                     {game::story_flag_forest_arrival_seen, game::story_flag_forest_talk_seen}, "in the clearing");
    EXPECT_EQ(instance_count(game::type_enemy_chicken), 0) << where();
}

// The path east, past its two skeletons, to the hunter's clearing.
void forest_path()
{
    walk_on(904, 716, right); // the clearing's east way out
    wait_for_room("rooms/forest/path.trm");
    wait_until([] { return flag(game::story_flag_forest_walk_away_seen); }, 1200, "the chicken strutting off");
    fight_all(game::type_enemy_skeleton, 12000);
    walk_on(1224, 228, right); // the east way out, to the hunter
    wait_for_room("rooms/forest/hunter.trm");
}

// Hans asks for his chickens; the hero kills them all, hears him out and gets the rope.
void chicken_hunt()
{
    const auto* door = dynamic_cast<const game::obj_door*>(instance_first(game::type_door));
    if (door == nullptr) throw Stuck("no door to Hans's hut: " + where());
    EXPECT_TRUE(door->locked);
    EXPECT_EQ(hunt_stage(), 0);
    EXPECT_EQ(instance_count(game::type_enemy_chicken), 6) << where();
    // Below Hans: the hunt's area over his feet answers.
    press_above(428, 200);
    wait_until([] { return hunt_stage() == 2; }, 3000, "the hunt to begin");
    finish_talk();
    if (const Object* hans = instance_find_by_id(hans_id)) {
        EXPECT_EQ(hans->x, 428); // stepped up to his door
        EXPECT_EQ(hans->y, 146);
    }
    fight_all(game::type_enemy_chicken, 24000);
    wait_until([] { return hunt_stage() == 4 && !instance_exists(game::type_message_queue); }, 1200,
               "Hans seeing the chickens gone");
    EXPECT_FALSE(door->locked);
    press_above(428, 200);
    wait_until([] { return hunt_stage() == 11; }, 6000, "Hans fetching the rope");
    finish_talk();
    expect_milestone("rooms/forest/hunter.trm",
                     {game::story_flag_forest_arrival_seen, game::story_flag_forest_talk_seen,
                      game::story_flag_forest_walk_away_seen, game::story_flag_rope_carried},
                     "with the rope");
    const game::obj_player* h = hero();
    const Object* hans = instance_find_by_id(hans_id);
    if (h == nullptr || hans == nullptr) throw Stuck("the hero or Hans gone after the hunt: " + where());
    // Where the rope scene leaves them: the hero by the hut, Hans out in front of it.
    EXPECT_EQ(h->x, 415);
    EXPECT_EQ(h->y, 184);
    EXPECT_EQ(hans->x, 428);
    EXPECT_EQ(hans->y, 178);
    EXPECT_EQ(game::game_progress.completion_percent, 63);
    EXPECT_TRUE(door->locked);
}

// West to the hollow, where the ladder lies among skeletons.
void ladder_hollow()
{
    walk_on(40, 340, left); // the west way out
    wait_for_room("rooms/forest/ladder.trm");
    fight_all(game::type_enemy_skeleton, 12000);
    // A swing with the ladder in front may have picked it up already.
    if (!flag(game::story_flag_ladder_taken)) {
        const Object* ladder = event_of(ladder_on_the_ground);
        if (ladder == nullptr) throw Stuck("no ladder in the hollow: " + where());
        talk_to(ladder->instance_id, up);
    }
    wait_until([] { return flag(game::story_flag_ladder_carried); }, 600, "the ladder taken");
    expect_milestone("rooms/forest/ladder.trm",
                     {game::story_flag_forest_arrival_seen, game::story_flag_forest_talk_seen,
                      game::story_flag_ladder_taken, game::story_flag_ladder_carried,
                      game::story_flag_forest_walk_away_seen, game::story_flag_rope_carried},
                     "with the ladder");
    walk_on(184, 40, up); // north, to the dead end
    wait_for_room("rooms/forest/dead_end.trm");
}

// Under the cliff: the dead end, the ladder set at its low part and climbed, the rope tied on the
// ledge, and down it.
void dead_end_and_cliff()
{
    fight_all(game::type_enemy_skeleton, 12000);
    walk_to(568, 160); // into the foot of the high cliff
    finish_talk();
    EXPECT_TRUE(flag(game::story_flag_dead_end_seen)) << where();
    press_above(1055, 150); // below the ladder mark
    wait_until([] { return flag(game::story_flag_ladder_placed); }, 1200, "the ladder set up");
    finish_talk();
    press_above(1055, 150);
    wait_until([] { return hero() != nullptr && !hero()->scripted; }, 600, "the climb");
    EXPECT_EQ(hero()->x, 1055) << where(); // on the ledge, at the ladder's head
    EXPECT_EQ(hero()->y, 88) << where();
    press_above(576, 64); // below the rock on the ledge
    wait_until([] { return flag(game::story_flag_rope_fixed); }, 1200, "the rope tied");
    finish_talk();
    expect_milestone("rooms/forest/dead_end.trm",
                     {game::story_flag_forest_arrival_seen, game::story_flag_forest_talk_seen,
                      game::story_flag_ladder_taken, game::story_flag_dead_end_seen,
                      game::story_flag_forest_walk_away_seen, game::story_flag_ladder_placed,
                      game::story_flag_rope_fixed},
                     "with the rope tied");
    press_above(576, 64);
    wait_for_room("rooms/tower/rope.trm");
}

} // namespace

void play_forest()
{
    flags_before.clear();
    for (int i = 0; i < game::story_flag_forest_arrival_seen; ++i)
        if (flag(i)) flags_before.push_back(i);
    map_to_forest();
    edge_and_clearing();
    forest_path();
    chicken_hunt();
    ladder_hollow();
    dead_end_and_cliff();
}

} // namespace qir_tuln::testing::play
