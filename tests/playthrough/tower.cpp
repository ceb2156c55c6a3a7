// The tower: down the hatch from the roof, the talk the first hall leads to, the seven puzzle
// halls, up to the top.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object.h"
#include "game/doors.h"
#include "game/events.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/puzzle.h"
#include "game/ui/modal_choice.h"
#include "game/ui/pause.h"
#include "tests/playthrough/segments.h"
#include "tests/playthrough/session.h"

namespace qir_tuln::testing::play {

namespace {

// The flags set when the play arrives at the roof, to be found set again at each milestone.
std::vector<int> flags_before;

void expect_flags_since_roof(std::initializer_list<int> added, const std::string& where_now)
{
    for (int i = 0; i < game::story_flag_count; ++i) {
        const bool wanted = std::find(flags_before.begin(), flags_before.end(), i) != flags_before.end() ||
                            std::find(added.begin(), added.end(), i) != added.end();
        EXPECT_EQ(flag(i), wanted) << "story flag " << i << " " << where_now;
    }
}

void walk_through_north_door(const std::string& next)
{
    walk_on(312, 44, up); // below the doorway: the door opens, the pad behind it leads on
    wait_for_room(next);
}

// Stands in the middle of the hall, where the guardians find him, and never strikes back; once he
// has fallen, the game-over menu's first choice goes on from the hall's checkpoint.
void fall_and_restart()
{
    walk_to(312, 240);
    wait_until([] { return instance_exists(game::type_menu_game_over); }, 12000, "the hero to fall", false);
    EXPECT_EQ(freeze(), game::freeze_hero_dead) << where();
    wait_until(
        [] {
            const auto* over = dynamic_cast<const game::obj_menu_game_over*>(instance_first(game::type_menu_game_over));
            return over != nullptr && over->menu != nullptr && over->menu->opened;
        },
        120, "the game-over menu to open", false);
    idle(10);
    tap(primary); // From the checkpoint
    wait_until([] { return hero() != nullptr && !in_transition() && freeze() == 0; }, 600,
               "the restart from the checkpoint");
}

// Fights every enemy of that type in the room, the nearest first.
void fight_every(int type_id, int budget)
{
    const std::int64_t until = frame_count() + budget;
    while (instance_exists(type_id)) {
        const game::obj_player* h = hero();
        if (h == nullptr) throw Stuck("no hero to fight: " + where());
        const Object* nearest = nullptr;
        std::int64_t best = 0;
        for (const Object* o : instances_of_type(type_id)) {
            if (o->destroyed) continue;
            const std::int64_t d =
                std::int64_t{o->x - h->x} * (o->x - h->x) + std::int64_t{o->y - h->y} * (o->y - h->y);
            if (nearest == nullptr || d < best) nearest = o, best = d;
        }
        if (nearest == nullptr) break;
        const std::int64_t left = until - frame_count();
        if (left <= 0) throw Stuck("the fight not over within " + std::to_string(budget) + " frames: " + where());
        fight(nearest->instance_id, static_cast<int>(left));
    }
}

} // namespace

void play_tower()
{
    wait_for_room("rooms/tower/rope.trm");
    flags_before.clear();
    for (int i = 0; i < game::story_flag_count; ++i)
        if (flag(i)) flags_before.push_back(i);

    // Down the hatch in the east of the roof: it leads through the first hall to the talk.
    walk_on(444, 176, down);
    wait_for_room("rooms/tower/scene.trm", 900);
    wait_until([] { return room() == "rooms/tower/puzzle_1.trm" && hero() != nullptr && !in_transition(); }, 20000,
               "the talk to end in the first puzzle hall");
    finish_talk();
    expect_flags_since_roof({game::story_flag_tower_inside_finished, game::story_flag_tower_inside_seen},
                            "after the talk");

    // The first hall: the floor button east of the way in, among crates, opens the gate.
    walk_to(520, 224);
    wait_until([] { return game::first_gate() != nullptr && game::first_gate()->open; }, 300,
               "the first hall's gate to open");
    EXPECT_TRUE(flag(game::story_flag_tower_button_pressed)) << where();
    walk_through_north_door("rooms/tower/puzzle_2.trm");

    // The guardians' hall keeps a checkpoint. The first time the hero lets them have him.
    const int health_at_checkpoint = game::game_progress.health;
    fall_and_restart();
    EXPECT_EQ(room(), "rooms/tower/puzzle_2.trm") << where();
    EXPECT_EQ(hero()->x, 312) << where(); // where he came in
    EXPECT_EQ(hero()->y, 300) << where();
    EXPECT_EQ(game::game_progress.health, health_at_checkpoint) << where();
    EXPECT_EQ(instance_count(game::type_enemy_skeleton), 3) << where();
    fight_every(game::type_enemy_skeleton, 12000);
    wait_until([] { return game::first_gate()->open; }, 300, "the guardians' gate to open");
    EXPECT_EQ(game::game_progress.tower_progress, 1) << where();
    walk_through_north_door("rooms/tower/puzzle_3.trm");
}

} // namespace qir_tuln::testing::play

namespace {

namespace play = qir_tuln::testing::play;

// The state the forest leaves: the whole story up to the rope tied, the hunt over, the hero at
// the foot of the rope on the tower roof.
void dev_start_tower()
{
    using namespace qir_tuln::game;
    for (int f : {story_flag_intro_seen, story_flag_throne_talk_held, story_flag_tower_outside_seen,
                  story_flag_castle_talk_held, story_flag_forest_arrival_seen, story_flag_forest_talk_seen,
                  story_flag_ladder_taken, story_flag_dead_end_seen, story_flag_forest_walk_away_seen,
                  story_flag_ladder_placed, story_flag_rope_fixed})
        set_story_flag(f);
    set_story_stage(hunt_done);
    go_to_location(21, facing_down);
}

} // namespace

TEST(PlayThroughPart, Tower)
{
    play::start_game();
    try {
        play::wait_for_room("rooms/title.trm", 1200);
        play::idle(30);
        dev_start_tower();
        play::play_tower();
    } catch (const play::Stuck& stuck) {
        ADD_FAILURE() << stuck.what() << "\n" << play::where();
    }
    const std::string& out = play::game_output();
    for (const char* fault : {"Couldn't load", "Old room not cleaned up yet", "The room does not exist"})
        EXPECT_EQ(out.find(fault), std::string::npos) << fault;
    play::stop_game();
}
