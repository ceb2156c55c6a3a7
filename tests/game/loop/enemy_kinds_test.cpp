// The dummy, the chicken and the skeleton through whole frames: the dummy's flinch, the chicken's
// charge and the walls that end it, the skeleton's aim, its bone and the gate that crushes it.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/collision.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/enemy_kinds.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/projectiles.h"
#include "game/puzzle.h"
#include "game/script/action_stack.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using namespace qir_tuln::game;
using qir_tuln::testing::run_passes;

namespace {

// Fixture for the enemy kinds. A case creates objects, runs whole passes and then reads the
// objects' fields, so positions and states can be checked frame by frame. Where the objects of one
// row would disturb the next, the loop ends with clear_room().
struct EnemyKinds : qir_tuln::testing::PlayTest {};

constexpr const char* blow_sound = "sfx/blow1.wav";
constexpr const char* chicken_sound = "sfx/chicken.wav";
constexpr const char* throw_sound = "sfx/throw.wav";

// An index below the size means that an action is still to run. It also proves that the list is
// not empty, so a caller may read actions[0] once this has returned true.
bool script_pending(const obj_character& c)
{
    return c.parser.index < c.parser.actions.size();
}

// Removes what a case made, so that the next starts in an empty room.
void clear_room()
{
    // The pass after the loop lets the removal take effect before the next row creates its
    // objects. The helper returns void because GoogleTest's ASSERT macros need a void function.
    for (Object* obj : instance_list) instance_destroy(obj);
    ASSERT_TRUE(run_passes(1));
}

} // namespace

TEST_F(EnemyKinds, TheFactoryGivesEachKindItsSprites)
{
    // The variant of a skeleton depends on custom_int being zero or not, not on the value itself:
    // 0 gives walking sprite 1 and throwing sprite 18, while 1 and 5 both give 68 and 69.
    struct Case {
        int type_id;
        int custom_int;
        int sprite_id;
        bool directional;
    } cases[] = {{type_enemy_dummy, 0, 47, false},
                 {type_enemy_chicken, 0, 49, true},
                 {type_enemy_skeleton, 0, 1, true},
                 {type_enemy_skeleton, 1, 68, true},
                 {type_enemy_skeleton, 5, 68, true}};
    for (const Case& c : cases) {
        // No pass runs between the rows, so the enemies can share one spot without ever stepping.
        auto* enemy = create<obj_enemy>(100, 100, c.type_id, c.custom_int);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->sprite->sprite_id, c.sprite_id) << c.type_id << " " << c.custom_int;
        EXPECT_EQ(enemy->directional, c.directional) << c.type_id;
        EXPECT_EQ(enemy->hit_points, 25) << c.type_id;
        // The cast gives null for the dummy and the chicken, so only skeletons are asked for their
        // two sprites.
        if (auto* skeleton = dynamic_cast<obj_enemy_skeleton*>(enemy)) {
            EXPECT_EQ(skeleton->walk_sprite, c.sprite_id);
            EXPECT_EQ(skeleton->throw_sprite, c.custom_int == 0 ? 18 : 69);
        }
    }
}

TEST_F(EnemyKinds, TheDummyBlinksUnderABlowAndTakesNoDamage)
{
    auto* dummy = create<obj_enemy_dummy>(100, 100, type_enemy_dummy);
    ASSERT_NE(dummy, nullptr);
    dummy->hit_melee(facing_right);
    dummy->hit_projectile(facing_right); // while it flinches: nothing
    EXPECT_EQ(sounds(), std::vector<std::string>{blow_sound});
    EXPECT_EQ(dummy->invulnerability_timer.frames, 30);
    std::string blinks;
    std::string hurt;
    // Each letter is taken after its pass has run. The timer of 30 frames ends in pass 30, so hurt
    // shows 29 H. The blink is on for 10 passes and off for 10, and the same end cuts its next
    // stretch to 9. The two passes beyond 30 show that the flinch stays over.
    for (int pass = 0; pass < 32; ++pass) {
        ASSERT_TRUE(run_passes(1));
        blinks += dummy->blink_on ? 'B' : '.';
        hurt += dummy->hurt ? 'H' : '.';
    }
    EXPECT_EQ(blinks, "BBBBBBBBBB..........BBBBBBBBB...");
    EXPECT_EQ(hurt, "HHHHHHHHHHHHHHHHHHHHHHHHHHHHH...");
    EXPECT_EQ(dummy->hit_points, 25);
    EXPECT_EQ(dummy->health_bar(), nullptr);
    EXPECT_EQ(dummy->knockback_x, 0);
    EXPECT_EQ(dummy->x, 100);
    // sounds() hands over what was played since it was last read, so an empty list here means that
    // the 32 passes were silent. The blow after it must start the flinch and the sound anew.
    EXPECT_TRUE(sounds().empty());
    dummy->hit_melee(facing_up);
    EXPECT_TRUE(dummy->hurt);
    EXPECT_EQ(sounds(), std::vector<std::string>{blow_sound});
}

TEST_F(EnemyKinds, AChickenChargesAHeroNearItAtOnceAndNotAgainForThreeSeconds)
{
    // Layer 1 everywhere: the chicken never wanders, so only charges move it.
    get_collision_layer(1).add_shape(0, 0, 640, 480, shape_rectangle);
    auto* chicken = create<obj_enemy_chicken>(100, 100, type_enemy_chicken);
    ASSERT_NE(chicken, nullptr);
    // The charge target checked below rests on this offset. It is a position for the chicken, not
    // for its centre: 174 - 8 = 166 across and 112 - 12 = 100 down.
    ASSERT_EQ(chicken->centre_x, 8);
    ASSERT_EQ(chicken->centre_y, 12);
    // The hero's box starts 60 pixels right of the chicken's centre (108, 112), level with it.
    auto* hero = create<obj_player>(166, 86, type_player);
    ASSERT_NE(hero, nullptr);
    std::vector<int> charges;
    for (int pass = 1; pass <= 200; ++pass) {
        ASSERT_TRUE(run_passes(1));
        // Reading the sounds in each pass ties every cry to the pass in which it was played; a
        // single read after the loop would lose the times.
        for (const std::string& sound : sounds())
            if (sound == chicken_sound) charges.push_back(pass);
        if (pass == 1) {
            EXPECT_EQ(chicken->ai_state, chicken_ai_charge);
            // Its centre runs at the hero's box centre (174, 112).
            EXPECT_EQ(chicken->charge_target_x, 166);
            EXPECT_EQ(chicken->charge_target_y, 100);
        }
    }
    // At 60 frames a second three seconds are 180 passes, so a charge in pass 1 allows the next in
    // pass 181. The 200 passes of the loop are enough to see the second charge but end long before
    // a third could come, in pass 361.
    EXPECT_EQ(charges, (std::vector<int>{1, 181}));
    EXPECT_LT(game_progress.health, 100); // the first charge reached the hero
}

TEST_F(EnemyKinds, AChargeAcrossAWallEndsShortOfItAndTheChickenRestsThere)
{
    add_wall(130, 60, 4, 100);
    auto* chicken = create<obj_enemy_chicken>(100, 100, type_enemy_chicken);
    ASSERT_NE(chicken, nullptr);
    ASSERT_NE(create<obj_player>(166, 86, type_player), nullptr);
    std::vector<int> xs;
    int script_ended = 0;
    for (int pass = 1; pass <= 12; ++pass) {
        ASSERT_TRUE(run_passes(1));
        xs.push_back(chicken->x);
        // The first pass is left out because the charge is only planned during it. From then on an
        // empty list means that the script has run out, and the test on script_ended keeps the
        // earliest such pass.
        if (script_ended == 0 && pass > 1 && chicken->parser.actions.empty()) script_ended = pass;
    }
    // 2.25 pixels a frame from the second frame; the look-ahead meets the wall from x 117, whose
    // box ends at the wall's left edge.
    EXPECT_EQ(xs, (std::vector<int>{100, 102, 104, 106, 109, 111, 113, 115, 117, 117, 117, 117}));
    EXPECT_EQ(script_ended, 10);
    EXPECT_EQ(chicken->ai_state, chicken_ai_think);
    // The 750 ms rest: still pressing toward the wall until frame 58, then a wander step.
    for (int pass = 13; pass <= 58; ++pass) {
        ASSERT_TRUE(run_passes(1));
        ASSERT_EQ(chicken->x, 117) << pass;
        ASSERT_EQ(chicken->velocity_x, 0x24000) << pass;
        ASSERT_FALSE(script_pending(*chicken) && chicken->parser.actions[0].opcode == script_op_move_to) << pass;
    }
    ASSERT_TRUE(run_passes(1));
    ASSERT_TRUE(script_pending(*chicken));
    EXPECT_EQ(chicken->parser.actions[0].opcode, script_op_move_to);
    // The hero stands beyond the wall, so full health proves that the charge never got to him.
    EXPECT_EQ(game_progress.health, 100);
}

TEST_F(EnemyKinds, ABlowPushesAChickenHarderAndStopsItOnlyWhenItFacesTheBlow)
{
    // The pushes are in 16.16 fixed point: 6 pixels for a shuriken and 8 for the sword, against 2
    // and 4 for the plain enemy. The push does not depend on the facing. Only a chicken that looks
    // right, into a blow that travels left, loses its movement; one hit from behind or from the
    // side keeps its 0x18000, or 1.5 pixels a frame.
    struct Case {
        bool melee;
        int facing;
        std::int32_t knockback_x;
        bool stopped;
    } cases[] = {{false, facing_right, -0x60000, true},
                 {false, facing_left, -0x60000, false},
                 {true, facing_right, -0x80000, true},
                 {true, facing_down, -0x80000, false}};
    for (const Case& c : cases) {
        auto* chicken = create<obj_enemy_chicken>(100, 100, type_enemy_chicken);
        ASSERT_NE(chicken, nullptr);
        chicken->facing = c.facing;
        chicken->set_movement(0x18000, 0);
        // The blow flies (or swings) left, toward the chicken's right side.
        if (c.melee) chicken->hit_melee(facing_left);
        else chicken->hit_projectile(facing_left);
        EXPECT_EQ(chicken->knockback_x, c.knockback_x) << c.melee << " " << c.facing;
        EXPECT_EQ(chicken->movement_x, c.stopped ? 0 : 0x18000) << c.melee << " " << c.facing;
        EXPECT_EQ(chicken->velocity_x, c.stopped ? 0 : 0x18000) << c.melee << " " << c.facing;
        clear_room();
    }
}

TEST_F(EnemyKinds, AShurikenHitOnAChickenFacingTheThrowerPushesItSixPixelsDecayingByHalves)
{
    auto* chicken = create<obj_enemy_chicken>(100, 100, type_enemy_chicken);
    ASSERT_NE(chicken, nullptr);
    chicken->facing = facing_right;
    chicken->hit_projectile(facing_left);
    std::vector<int> xs;
    for (int pass = 0; pass < 5; ++pass) {
        // The push is halved before it moves the chicken, so the steps are 3, 1.5, 0.75 and so on,
        // and their sum comes close to 6 without reaching it. The exact places 97, 95.5, 94.75,
        // 94.375 and 94.1875 show as 97, 95, 94, 94 and 94.
        ASSERT_TRUE(run_passes(1));
        xs.push_back(chicken->x);
    }
    EXPECT_EQ(xs, (std::vector<int>{97, 95, 94, 94, 94}));
}

TEST_F(EnemyKinds, ASkeletonThrowsAtAHeroInItsRowOrColumnAndOtherwiseLinesUp)
{
    // The skeleton at (200, 200); its box is x 203..213, y 220..232, its centre (208, 226).
    struct Case {
        const char* where;
        int custom_int;
        int hero_x;
        int hero_y;
        int facing; // -1: no throw
        int approach_x;
        int approach_y;
    } cases[] = {
        {"left", 0, 160, 200, facing_left, 0, 0},
        {"right", 0, 240, 200, facing_right, 0, 0},
        {"above", 0, 200, 140, facing_up, 0, 0},
        {"below", 0, 200, 260, facing_down, 0, 0},
        {"left and above, nearer across", 0, 190, 180, facing_left, 0, 0},
        {"left and above, nearer along", 0, 196, 186, facing_up, 0, 0},
        {"off the lines", 0, 150, 150, -1, 166, 166},
        {"100 pixels right of a slow one", 0, 306, 200, -1, 0, 0},
        {"100 pixels right of a quick one", 1, 306, 200, facing_right, 0, 0},
    };
    // A hero's box starts 2 pixels right of and 20 below its position, so x 306 puts its edge at
    // 308, exactly 100 from the skeleton's centre at 208. That is out of reach for custom_int 0
    // but within reach for 1. In the row off the lines, the approach point (166, 166) lies 16
    // pixels right of and below the hero's position.
    for (const Case& c : cases) {
        auto* skeleton = create<obj_enemy_skeleton>(200, 200, type_enemy_skeleton, c.custom_int);
        ASSERT_NE(skeleton, nullptr);
        ASSERT_NE(create<obj_player>(c.hero_x, c.hero_y, type_player), nullptr);
        ASSERT_TRUE(run_passes(1));
        if (c.facing >= 0) {
            EXPECT_EQ(skeleton->ai_state, skeleton_ai_throw) << c.where;
            EXPECT_EQ(skeleton->facing, c.facing) << c.where;
            EXPECT_EQ(skeleton->sprite->sprite_id, skeleton->throw_sprite) << c.where;
            // The cooldown already runs while the skeleton is still throwing, not only from the
            // end of the throw.
            EXPECT_FALSE(skeleton->ai_cooldown.finished) << c.where;
        } else {
            EXPECT_EQ(skeleton->ai_state, skeleton_ai_think) << c.where;
            EXPECT_EQ(skeleton->sprite->sprite_id, skeleton->walk_sprite) << c.where;
        }
        EXPECT_EQ(skeleton->approach_x, c.approach_x) << c.where;
        EXPECT_EQ(skeleton->approach_y, c.approach_y) << c.where;
        clear_room();
    }
}

TEST_F(EnemyKinds, ASkeletonTurnsToAShurikenInItsStripsOnceItsCooldownHasFinished)
{
    struct Case {
        const char* where;
        int x;
        int y;
        bool cooling_down;
        int facing; // -1: no throw
    } cases[] = {
        {"100 right of its centre", 304, 220, false, facing_right},
        {"100 left", 104, 220, false, facing_left},
        {"above", 205, 110, false, facing_up},
        {"below", 205, 320, false, facing_down},
        {"right, cooling down", 304, 220, true, -1},
        {"right, past the strip", 340, 220, false, -1},
    };
    for (const Case& c : cases) {
        // The shuriken gets facing_up in each row, so the expected facing can come only from where
        // it lies. Its distance of 100 would be too far for a throw at a hero by this kind of
        // skeleton, so the strips for shuriken reach further.
        auto* shuriken = create<obj_shuriken>(c.x, c.y, type_shuriken, facing_up);
        ASSERT_NE(shuriken, nullptr);
        shuriken->landed = true;
        auto* skeleton = create<obj_enemy_skeleton>(200, 200, type_enemy_skeleton);
        ASSERT_NE(skeleton, nullptr);
        // A new skeleton's cooldown counts as finished, as the other rows throw in their first
        // pass. Here it is started by hand with 60 frames, which one pass cannot use up.
        if (c.cooling_down) {
            skeleton->ai_cooldown.restart();
            skeleton->ai_cooldown.frames = 60;
        }
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(skeleton->ai_state, c.facing >= 0 ? skeleton_ai_throw : skeleton_ai_think) << c.where;
        if (c.facing >= 0) {
            EXPECT_EQ(skeleton->facing, c.facing) << c.where;
        }
        clear_room();
    }
}

TEST_F(EnemyKinds, ASkeletonsBoneLeavesItsHandAndHitsTheHeroNotTheSkeleton)
{
    auto* skeleton = create<obj_enemy_skeleton>(200, 200, type_enemy_skeleton);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(create<obj_player>(280, 200, type_player), nullptr);
    int thrown = 0;
    // The loop stops in the very pass in which the bone appears, so its position can be checked at
    // the point where it left the hand: 200 + 6 + 7 = 213 across and 200 + 32 - 11 = 221 down.
    for (int pass = 1; pass <= 40 && thrown == 0; ++pass) {
        ASSERT_TRUE(run_passes(1));
        if (instance_exists(type_flying_bone)) thrown = pass;
    }
    ASSERT_NE(thrown, 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{throw_sound});
    auto* bone = dynamic_cast<obj_flying_bone*>(instance_first(type_flying_bone));
    ASSERT_NE(bone, nullptr);
    // From x + 6 + 7 and y + cell height - 11, flying right.
    EXPECT_EQ(bone->x, 213);
    EXPECT_EQ(bone->y, 221);
    EXPECT_EQ(bone->direction, facing_right);
    // Thirty passes give the bone time to reach the hero, who loses 7 of 100 health. The bone
    // starts at the right edge of the skeleton's own box, so the checks on the skeleton matter
    // too.
    ASSERT_TRUE(run_passes(30));
    EXPECT_EQ(game_progress.health, 93);
    EXPECT_EQ(skeleton->hit_points, 25);
    EXPECT_FALSE(skeleton->hurt);
    // The throw is over: walking sprite again, resting.
    EXPECT_EQ(skeleton->ai_state, skeleton_ai_think);
    EXPECT_EQ(skeleton->sprite->sprite_id, 1);
}

TEST_F(EnemyKinds, ABlowEndsASkeletonsThrowAtItsNextStepBeforeTheBoneLeaves)
{
    auto* skeleton = create<obj_enemy_skeleton>(200, 200, type_enemy_skeleton);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(create<obj_player>(240, 200, type_player), nullptr);
    ASSERT_TRUE(run_passes(1));
    ASSERT_EQ(skeleton->ai_state, skeleton_ai_throw);
    ASSERT_EQ(skeleton->facing, facing_right);
    skeleton->hit_projectile(facing_left); // from the hero's side, which it faces
    // A shuriken costs 4 of the 25 hit points. The throw is not broken off inside the blow but in
    // the skeleton's next step, hence the single pass before the state is read.
    EXPECT_EQ(skeleton->hit_points, 21);
    EXPECT_EQ(skeleton->knockback_x, -0x20000);
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(skeleton->ai_state, skeleton_ai_think);
    EXPECT_EQ(skeleton->sprite->sprite_id, 1);
    EXPECT_FALSE(instance_exists(type_flying_bone));
    // Only the rest after the throw is planned.
    ASSERT_EQ(skeleton->parser.actions.size(), 1u);
    EXPECT_EQ(skeleton->parser.actions[0].opcode, script_op_wait);
}

TEST_F(EnemyKinds, AClosedGateCrushesASkeletonOnce)
{
    // All four pairs of the two flags are tried: a gate crushes only when it is both closed and at
    // rest.
    struct Case {
        bool open;
        bool moving;
        bool crushed;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    for (const Case& c : cases) {
        // The gate first, so that the skeleton steps before it changes.
        auto* gate = create<obj_gate>(200, 200, type_gate);
        ASSERT_NE(gate, nullptr);
        gate->open = c.open;
        gate->moving = c.moving;
        auto* skeleton = create<obj_enemy_skeleton>(200, 200, type_enemy_skeleton);
        ASSERT_NE(skeleton, nullptr);
        // The id is kept because the pointer must not be used once the skeleton has been removed.
        const std::int32_t id = skeleton->instance_id;
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(skeleton->dead, c.crushed) << c.open << c.moving;
        EXPECT_EQ(instance_count(type_enemy_death_explosion), c.crushed ? 1 : 0) << c.open << c.moving;
        // The kind of loot is random, so the two kinds of pop-up are added together.
        EXPECT_EQ(instance_count(type_popup_shuriken) + instance_count(type_popup_health), c.crushed ? 1 : 0);
        if (c.crushed) {
            // Dead without a blow, so not hurt: blows still find nothing to do.
            skeleton->hit_melee(facing_right);
            EXPECT_EQ(skeleton->hit_points, 25);
            EXPECT_EQ(skeleton->health_bar(), nullptr);
            ASSERT_TRUE(run_passes(10));
            EXPECT_EQ(instance_find_by_id(id), nullptr);
            // Still one pop-up after ten more passes beside the closed gate: the dead skeleton was
            // not crushed again before it went.
            EXPECT_EQ(instance_count(type_popup_shuriken) + instance_count(type_popup_health), 1);
        }
        clear_room();
    }
}
