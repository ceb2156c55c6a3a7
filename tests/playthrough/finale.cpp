// The tower's top to the title again: the lever, the stair that starts the finale, the flashback,
// the last talk, the ending and the credits, and the title ready for a new game.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object.h"
#include "game/character.h"
#include "game/credits.h"
#include "game/events.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/puzzle.h"
#include "game/scene_tower_inside.h"
#include "tests/playthrough/segments.h"
#include "tests/playthrough/session.h"

namespace qir_tuln::testing::play {

namespace {

constexpr int tower_complete = 6; // the last hall's two plates held down
constexpr int tower_with_lever = 7;

// The actors of the finale by their ids in the room: the hero's figure and the two thieves.
constexpr std::int32_t figure_id = 23;
constexpr std::int32_t nisemono_id = 24;
constexpr std::int32_t evonag_id = 25;

constexpr int last_finale_phase = 16;    // the ending room is loaded from it
constexpr int credits_wait_for_key = 12; // the last sign has come down
constexpr int credits_last_page = 5;

// The story flags held on reaching the tower's top: the ladder and the rope are used up, so
// their carried flags are clear again.
const std::vector<int> flags_at_the_top = {
    game::story_flag_intro_seen,           game::story_flag_throne_talk_held,
    game::story_flag_tower_outside_seen,   game::story_flag_king_talk_held,
    game::story_flag_castle_talk_held,     game::story_flag_forest_arrival_seen,
    game::story_flag_forest_talk_seen,     game::story_flag_ladder_taken,
    game::story_flag_dead_end_seen,        game::story_flag_forest_walk_away_seen,
    game::story_flag_ladder_placed,        game::story_flag_rope_fixed,
    game::story_flag_tower_button_pressed, game::story_flag_tower_inside_finished,
    game::story_flag_tower_inside_seen};

struct Spot {
    std::int32_t id;
    int x, y;
};

game::obj_scene_tower_inside* finale_scene()
{
    return dynamic_cast<game::obj_scene_tower_inside*>(instance_first(game::type_scene_tower_inside));
}

game::obj_credits_controller* credits()
{
    return dynamic_cast<game::obj_credits_controller*>(instance_first(game::type_credits_controller));
}

void expect_at(const Spot& spot, const std::string& where_now)
{
    const game::obj_character* c = game::find_character(spot.id);
    if (c == nullptr) {
        ADD_FAILURE() << "no character " << spot.id << " " << where_now;
        return;
    }
    EXPECT_EQ(c->x, spot.x) << "character " << spot.id << " " << where_now;
    EXPECT_EQ(c->y, spot.y) << "character " << spot.id << " " << where_now;
}

// Pulls the lever, which opens the gate of the stair; it stands below the wall east of the stair.
void pull_the_lever()
{
    auto* lever = dynamic_cast<game::obj_lever*>(instance_first(game::type_lever));
    const game::obj_gate* gate = game::first_gate();
    if (lever == nullptr || gate == nullptr) throw Stuck("no lever or gate at the tower's top: " + where());
    EXPECT_FALSE(lever->pulled) << where();
    EXPECT_FALSE(gate->open) << where();
    press_beside(lever->instance_id, down);
    wait_until([&] { return lever->pulled; }, 120, "the lever to come down");
    EXPECT_EQ(game::game_progress.tower_progress, tower_with_lever) << where();
    wait_until([&] { return gate->open; }, 120, "the stair's gate to open");
}

// Up the stair behind the gate, under the cover, until its trigger starts the finale.
void climb_the_stair()
{
    const game::obj_scene_tower_inside* scene = finale_scene();
    if (scene == nullptr) throw Stuck("no finale at the tower's top: " + where());
    walk_to(240, 238); // in front of the open gate
    EXPECT_EQ(scene->phase, 0) << where();
    bool pressed = false;
    wait_until(
        [&] {
            if (scene->phase != 0) return true;
            frame(up, pressed ? 0u : unsigned{up});
            pressed = true;
            return false;
        },
        120, "the stair to start the finale", false);
    frame();
    EXPECT_NE(freeze() & game::freeze_cut_scene, 0) << where();
}

} // namespace

void play_finale()
{
    // Arriving from the seventh hall.
    wait_for_room("rooms/tower/finale.trm", 600);
    const game::obj_player* h = hero();
    if (h == nullptr) throw Stuck("no hero at the tower's top: " + where());
    EXPECT_EQ(h->x, 312) << where();
    EXPECT_EQ(h->y, 320) << where();
    EXPECT_EQ(h->facing, game::facing_up) << where();
    EXPECT_TRUE(h->armed) << where();
    EXPECT_EQ(freeze(), 0) << where();
    EXPECT_EQ(game::game_progress.tower_progress, tower_complete) << where();
    expect_story_flags(flags_at_the_top, "on reaching the tower's top");

    pull_the_lever();
    climb_the_stair();

    // The figure comes up out of the stair, the two come in by the far door; they talk.
    wait_until([] { return instance_exists(game::type_message_queue); }, 1200, "the talk at the treasure");
    for (const Spot& s : {Spot{figure_id, 239, 136}, Spot{nisemono_id, 316, 129}, Spot{evonag_id, 348, 129}})
        expect_at(s, "when the talk at the treasure starts");

    // The flash takes the game to the flashback and back to the stair.
    wait_for_room("rooms/flashback.trm", 6000);
    EXPECT_EQ(hero(), nullptr) << where();
    EXPECT_FALSE(flag(game::story_flag_flashback_seen)) << where();
    wait_for_room("rooms/tower/finale.trm", 6000);
    std::vector<int> flags_after_the_flashback = flags_at_the_top;
    flags_after_the_flashback.push_back(game::story_flag_flashback_seen);
    expect_story_flags(flags_after_the_flashback, "back from the flashback");
    h = hero();
    if (h == nullptr) throw Stuck("no hero back from the flashback: " + where());
    EXPECT_EQ(h->x, 240) << where(); // in the stair, under the cover
    EXPECT_EQ(h->y, 178) << where();
    for (const Spot& s : {Spot{figure_id, 239, 136}, Spot{nisemono_id, 316, 129}, Spot{evonag_id, 284, 129}})
        expect_at(s, "back from the flashback");
    EXPECT_NE(freeze() & game::freeze_cut_scene, 0) << where();

    // The last talk, the blades, the closing caption; then the ending.
    const game::obj_scene_tower_inside* scene = finale_scene();
    if (scene == nullptr) throw Stuck("no finale back from the flashback: " + where());
    wait_until([&] { return scene->phase == last_finale_phase; }, 6000, "the finale's last talk to end");
    wait_for_room("rooms/ending.trm", 120);
    EXPECT_EQ(hero(), nullptr) << where();

    // The captions, the walk home, the six signs; the last one stays. The captions go on by
    // themselves: a key pressed once the last sign is down ends the credits.
    const game::obj_credits_controller* c = credits();
    if (c == nullptr) throw Stuck("no credits in the ending: " + where());
    wait_until(
        [&] {
            if (c->phase < credits_wait_for_key || instance_exists(game::type_message_queue)) return false;
            const auto* sign = dynamic_cast<const game::obj_credits_sign*>(instance_first(game::type_credits_sign));
            return sign != nullptr && sign->custom_int == credits_last_page && !sign->sliding;
        },
        9000, "the last credit sign to come to rest", false);
    EXPECT_EQ(c->phase, credits_wait_for_key) << where();
    // The hero and the two who follow him, walked in together.
    for (const Spot& s : {Spot{0, 144, 214}, Spot{1, 144, 212}, Spot{2, 144, 212}})
        expect_at(s, "under the last credit sign");

    // A key fades it all out to the title, which holds a new game.
    tap(primary);
    wait_for_room("rooms/title.trm", 600);
    EXPECT_TRUE(instance_exists(game::type_title)) << where();
    EXPECT_TRUE(instance_exists(game::type_modal_choice)) << where();
    EXPECT_EQ(freeze(), 0) << where();
    expect_story_flags({}, "on the title after the credits");
    const game::GameProgress fresh;
    for (const game::GameProgress* p : {&game::game_progress, &game::checkpoint_progress}) {
        EXPECT_EQ(p->story_flags, fresh.story_flags) << where();
        EXPECT_EQ(p->tower_progress, fresh.tower_progress) << where();
        EXPECT_EQ(p->story_stage, fresh.story_stage) << where();
        EXPECT_EQ(p->health, fresh.health) << where();
        EXPECT_EQ(p->shuriken_count, fresh.shuriken_count) << where();
        EXPECT_EQ(p->completion_percent, fresh.completion_percent) << where();
        EXPECT_EQ(p->respawn_room, fresh.respawn_room) << where();
    }
}

} // namespace qir_tuln::testing::play
