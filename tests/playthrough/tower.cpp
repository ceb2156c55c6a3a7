// The tower: down the hatch from the roof, the talk the first hall leads to, the seven puzzle
// halls, up to the top.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object.h"
#include "game/enemy.h"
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

// Below the doorway in the north wall: the door opens, the pad behind it leads on. The halls'
// gates are all in this column.
void walk_through_north_door(const std::string& next)
{
    walk_on(306, 40, up);
    wait_for_room(next);
}

// Walks to (x, y), turns the way given (which may move him a step along it) and throws.
void throw_from(int x, int y, unsigned direction)
{
    if (game::game_progress.shuriken_count == 0) throw Stuck("no shuriken left to throw: " + where());
    walk_to(x, y);
    face(direction);
    tap(secondary);
}

// A hall solved: the tower's progress recorded, nothing frozen.
void expect_solved(int progress, const std::string& hall)
{
    EXPECT_EQ(game::game_progress.tower_progress, progress) << hall << ": " << where();
    EXPECT_EQ(freeze(), 0) << hall << ": " << where();
}

void wait_for_gate(int n, const std::string& what)
{
    wait_until(
        [n] {
            const game::obj_gate* gate = game::gate_at(n);
            return gate != nullptr && gate->open && !gate->moving;
        },
        600, what);
}

// Stands beside the lever, on its east, turns to it and pulls it; waits until the pull is through.
void pull_lever(game::obj_lever& lever)
{
    const int pulls = lever.pull_count;
    press_beside(lever.instance_id, right);
    wait_until([&] { return lever.pull_count == pulls + 1; }, 120, "the lever to be pulled");
}

// Keeps level with the nearest guardian a little off its side, where its bones fly, and never
// strikes back; once he has fallen, the game-over menu's first choice goes on from the hall's
// checkpoint.
void fall_and_restart()
{
    constexpr int off_side = 24;
    for (int n = 0; !instance_exists(game::type_menu_game_over); ++n) {
        if (n == 12000) throw Stuck("the hero still standing: " + where());
        const game::obj_player* h = hero();
        const Object* guardian = h != nullptr ? nearest_enemy(game::type_enemy_skeleton) : nullptr;
        if (guardian == nullptr || freeze() != 0) {
            frame();
            continue;
        }
        const int dx = guardian->x + (h->x < guardian->x ? -off_side : off_side) - h->x;
        const int dy = guardian->y - h->y;
        unsigned keys = 0;
        if (std::abs(dx) > 2) keys |= dx > 0 ? right : left;
        if (std::abs(dy) > 2) keys |= dy > 0 ? down : up;
        frame(keys);
    }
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

} // namespace

void play_tower()
{
    wait_for_room("rooms/tower/rope.trm");
    flags_before.clear();
    for (int i = 0; i < game::story_flag_count; ++i)
        if (flag(i)) flags_before.push_back(i);

    // Down the hatch in the east of the roof: it leads through the first hall to the talk.
    walk_on(444, 176, down);
    wait_until([] { return room() == "rooms/tower/entrance.trm"; }, 120, "the first hall");
    wait_for_room("rooms/tower/scene.trm", 900);
    wait_until([] { return room() == "rooms/tower/puzzle_1.trm" && hero() != nullptr && !in_transition(); }, 20000,
               "the talk to end in the first puzzle hall");
    finish_talk();
    EXPECT_EQ(freeze(), 0) << where();
    expect_flags_since_roof({game::story_flag_tower_inside_finished, game::story_flag_tower_inside_seen},
                            "after the talk");

    // The first hall: the floor button east of the way in, among crates, opens the gate.
    walk_to(520, 224);
    wait_for_gate(0, "the first hall's gate");
    EXPECT_TRUE(flag(game::story_flag_tower_button_pressed)) << where();
    expect_solved(0, "the first hall");
    walk_through_north_door("rooms/tower/puzzle_2.trm");

    // The guardians' hall keeps a checkpoint. The first time the hero lets them have him.
    const int health_at_checkpoint = game::game_progress.health;
    fall_and_restart();
    EXPECT_EQ(room(), "rooms/tower/puzzle_2.trm") << where();
    EXPECT_EQ(hero()->x, 312) << where(); // where he came in
    EXPECT_EQ(hero()->y, 300) << where();
    EXPECT_EQ(game::game_progress.health, health_at_checkpoint) << where();
    EXPECT_EQ(instance_count(game::type_enemy_skeleton), 3) << where();
    fight_all(game::type_enemy_skeleton, 12000);
    wait_for_gate(0, "the guardians' gate");
    expect_solved(1, "the guardians' hall");
    walk_through_north_door("rooms/tower/puzzle_3.trm");

    // A shuriken across the pit topples the tall vase onto the button on the ledge.
    throw_from(378, 212, right);
    wait_for_gate(0, "the vase to fall on the button");
    expect_solved(2, "the hall of the vase");
    walk_through_north_door("rooms/tower/puzzle_4.trm");

    // A shuriken up at the button in the wall opens the alcove; its floor button the way on.
    throw_from(126, 202, up);
    wait_for_gate(1, "the alcove to open");
    walk_to(528, 166); // on the alcove's button
    wait_for_gate(0, "the gate after the alcove's button");
    expect_solved(3, "the hall of the alcove");
    walk_through_north_door("rooms/tower/puzzle_5.trm");

    // Two guardians, then a shuriken across the pit at the eye.
    fight_all(game::type_enemy_skeleton, 8000);
    throw_from(478, 196, up);
    wait_for_gate(0, "the eye's gate");
    expect_solved(4, "the hall of the eye");
    walk_through_north_door("rooms/tower/puzzle_6.trm");

    // Four gates. The west one is open: the guardians behind it, whose end opens the gate north
    // of them. The lever swaps the west and east gates: the button behind the east one opens the
    // last gate, and the lever once more lets him back west and up round to it.
    auto* lever = dynamic_cast<game::obj_lever*>(instance_first(game::type_lever));
    if (lever == nullptr) throw Stuck("no lever in the hall of four gates: " + where());
    walk_to(160, 216); // west of the middle, behind the open west gate
    fight_all(game::type_enemy_skeleton, 8000);
    wait_for_gate(0, "the gate north of the guardians");
    pull_lever(*lever);
    wait_for_gate(2, "the east gate");
    walk_to(464, 210); // on the button
    wait_for_gate(3, "the last gate");
    expect_solved(5, "the hall of four gates");
    pull_lever(*lever);
    wait_for_gate(1, "the west gate again");
    walk_through_north_door("rooms/tower/puzzle_7.trm");

    // The last hall: its guardians, then both plates at once, standing between them.
    fight_all(game::type_enemy_skeleton, 10000);
    walk_to(304, 222);
    wait_for_gate(0, "the gate of the two plates");
    expect_solved(6, "the hall of the plates");
    walk_through_north_door("rooms/tower/finale.trm");
    EXPECT_EQ(freeze(), 0) << where();
    expect_flags_since_roof({game::story_flag_tower_button_pressed, game::story_flag_tower_inside_finished,
                             game::story_flag_tower_inside_seen},
                            "at the tower top");
}

} // namespace qir_tuln::testing::play
