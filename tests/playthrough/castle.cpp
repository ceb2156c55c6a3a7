#include <gtest/gtest.h>

#include "game/player.h"
#include "game/progress.h"
#include "tests/playthrough/segments.h"
#include "tests/playthrough/session.h"

namespace qir_tuln::testing::play {

namespace {

constexpr const char* guardroom = "rooms/castle/break_room.trm";
constexpr const char* throne_room = "rooms/castle/throne_room.trm";
constexpr const char* great_hall = "rooms/castle/hallway.trm";
constexpr const char* world_map = "rooms/worldmap.trm";

// The title's and the pause menu's items, and the save menu's first slot.
constexpr int title_new_game = 0;
constexpr int title_load = 1;
constexpr int pause_save = 1;
constexpr int pause_quit = 3;
constexpr int first_slot = 0;
constexpr int yes = 0;

// Out of the throne room and the guardroom through the gap in their south walls.
void leave_south(const char* from)
{
    wait_for_room(from);
    walk_on(320, 320, down);
    wait_for_room(great_hall);
}

// Saves into the first slot from the pause menu, quits to the title and loads that slot again.
void save_quit_and_load()
{
    const std::string saved_in = room();
    // A save keeps the point where the hero came into the room; a load puts him there.
    const int x = game::game_progress.respawn_x, y = game::game_progress.respawn_y;
    tap(pause);
    choose(pause_save);
    choose(first_slot);
    idle(20);
    tap(primary); // the box that says it was saved
    choose(pause_quit);
    choose(yes);
    wait_for_room("rooms/title.trm");
    expect_story_flags({}, "on the title after quitting");
    choose(title_load);
    choose(first_slot);
    wait_for_room(saved_in);
    wait_until([] { return hero() != nullptr && freeze() == 0; }, 300, "the loaded game to go on");
    EXPECT_EQ(hero()->x, x) << where();
    EXPECT_EQ(hero()->y, y) << where();
}

} // namespace

void play_castle()
{
    wait_for_room("rooms/title.trm", 1200);
    choose(title_new_game);
    wait_for_room(guardroom);
    // The captions, Helgor's tale, the king's news and the hand-over: until the hero is the player's.
    wait_until(
        [] { return flag(game::story_flag_intro_seen) && hero() != nullptr && freeze() == 0 && !in_transition(); },
        20000, "the intro to end");
    EXPECT_EQ(room(), throne_room) << where();
    expect_story_flags({game::story_flag_intro_seen}, "after the intro");
    talk_to(11, right); // Helgor, by the throne
    expect_story_flags({game::story_flag_intro_seen, game::story_flag_throne_talk_held}, "after Helgor's advice");

    leave_south(throne_room);
    walk_on(512, 320, down); // the gate under the throne room's door
    wait_for_room(world_map);
    // The intro opened the road east: to the tower.
    map_walk(right, 544, 96);
    map_enter("rooms/tower/outside.trm");
    wait_until(
        [] {
            return flag(game::story_flag_tower_outside_seen) && room() == throne_room && hero() != nullptr &&
                   freeze() == 0 && !in_transition();
        },
        20000, "the scene at the tower to end in the throne room");
    expect_story_flags(
        {game::story_flag_intro_seen, game::story_flag_throne_talk_held, game::story_flag_tower_outside_seen},
        "back from the tower");

    talk_to(10, down); // the king
    EXPECT_TRUE(flag(game::story_flag_king_talk_held)) << where();
    leave_south(throne_room);
    walk_on(168, 64, up); // the guardroom's door
    wait_for_room(guardroom);
    talk_to(3, down); // Helgor, who takes the hero to the map on the table
    expect_story_flags({game::story_flag_intro_seen, game::story_flag_throne_talk_held,
                        game::story_flag_tower_outside_seen, game::story_flag_king_talk_held,
                        game::story_flag_castle_talk_held},
                       "after Helgor's talk");
    EXPECT_EQ(freeze(), 0) << where();

    save_quit_and_load();
    expect_story_flags({game::story_flag_intro_seen, game::story_flag_throne_talk_held,
                        game::story_flag_tower_outside_seen, game::story_flag_king_talk_held,
                        game::story_flag_castle_talk_held},
                       "after loading the save");

    leave_south(guardroom);
    walk_on(512, 320, down);
    wait_for_room(world_map);
}

} // namespace qir_tuln::testing::play
