// Enemies through whole frames: the blows and the half second of hurt, the bar over the enemy, the
// death explosion, the loot and what the freeze bits stop.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/collision.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "game/enemy.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/ui/healthbar_enemy.h"
#include "game/ui/hud.h"
#include "game/ui/popup_pickup.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using namespace qir_tuln::game;
using qir_tuln::testing::run_passes;
using qir_tuln::testing::take_sounds;

namespace {

// Fixture for what all enemies share, tried on the plain enemy. Blows are given by calling
// hit_melee() or hit_projectile() directly, with the direction in which the blow travels. Passes
// run in between let the timers, the push and the explosion go on.
struct Enemy : qir_tuln::testing::PlayTest {};

constexpr const char* blow_sound = "sfx/blow1.wav";
constexpr const char* item_sound = "sfx/item.wav";

obj_enemy* make_enemy(int x, int y)
{
    return Enemy::create<obj_enemy>(x, y, type_enemy);
}

// What a blow leaves: the hit points and whether the enemy is dead.
struct AfterBlow {
    // The defaulted comparison lets whole vectors of blows be compared at once.
    int hit_points;
    bool dead;
    friend bool operator==(const AfterBlow&, const AfterBlow&) = default;
};

// GoogleTest prints values through this operator when a check fails. It has to stand in the same
// namespace as AfterBlow to be found.
std::ostream& operator<<(std::ostream& out, const AfterBlow& a)
{
    return out << "{" << a.hit_points << (a.dead ? ", dead}" : "}");
}

} // namespace

TEST_F(Enemy, SwordBlowsKillInFiveAndShurikenInSeven)
{
    // A sword blow takes 5 of the 25 hit points and a shuriken 4. Six shuriken leave 25 - 24 = 1,
    // and the seventh stops at 0 instead of going to -3.
    struct Case {
        bool melee;
        std::vector<AfterBlow> expected;
    } cases[] = {
        {true, {{20, false}, {15, false}, {10, false}, {5, false}, {0, true}}},
        {false, {{21, false}, {17, false}, {13, false}, {9, false}, {5, false}, {1, false}, {0, true}}},
    };
    for (const Case& c : cases) {
        obj_enemy* enemy = make_enemy(100, 100);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->hit_points, 25);
        const std::int32_t id = enemy->instance_id;
        std::vector<AfterBlow> seen;
        for (std::size_t blow = 0; blow < c.expected.size(); ++blow) {
            if (c.melee) enemy->hit_melee(facing_right);
            else enemy->hit_projectile(facing_right);
            // The state is taken straight after the blow, before any pass can remove the enemy.
            // Without the 30 passes that follow, the next blow would fall into the time of hurt
            // and cost nothing.
            seen.push_back({enemy->hit_points, enemy->dead});
            // Past the half second of hurt.
            if (!enemy->dead) {
                ASSERT_TRUE(run_passes(30));
            }
        }
        EXPECT_EQ(seen, c.expected) << (c.melee ? "sword" : "shuriken");
        // Long enough for the explosion to take the dead enemy out of the room. The lookup goes by
        // id, as the pointer is no longer valid then.
        ASSERT_TRUE(run_passes(30));
        EXPECT_EQ(instance_find_by_id(id), nullptr);
    }
}

TEST_F(Enemy, ABlowWithinHalfASecondOnlyPushes)
{
    obj_enemy* enemy = make_enemy(100, 100);
    ASSERT_NE(enemy, nullptr);
    enemy->hit_melee(facing_right);
    EXPECT_TRUE(enemy->hurt);
    EXPECT_EQ(enemy->invulnerability_timer.frames, 30);
    EXPECT_EQ(enemy->knockback_x, 0x40000);
    // The second blow comes while the first one's sound still plays: no second sound.
    enemy->hit_projectile(facing_up);
    EXPECT_EQ(enemy->hit_points, 20);
    // A blow sets the push only along its own axis. The upward shuriken adds 2 pixels up, which is
    // negative y, and leaves the 4 pixels to the right from the sword as they were.
    EXPECT_EQ(enemy->knockback_x, 0x40000);
    EXPECT_EQ(enemy->knockback_y, -0x20000);
    EXPECT_EQ(sounds(), std::vector<std::string>{blow_sound});

    // One pass short of the 30, so the enemy is still hurt. A blow now pushes and sounds, but
    // takes no hit points.
    ASSERT_TRUE(run_passes(29));
    EXPECT_TRUE(enemy->hurt);
    Mix_HaltChannel(-1); // the first sound has ended
    enemy->hit_melee(facing_left);
    EXPECT_EQ(enemy->hit_points, 20);
    EXPECT_EQ(enemy->health_bar()->bar_value, 20);
    EXPECT_EQ(enemy->knockback_x, -0x40000);
    EXPECT_EQ(sounds(), std::vector<std::string>{blow_sound});

    // The thirtieth pass ends the hurt and switches the blink off with it, so the next blow costs
    // 5 again, from 20 to 15.
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(enemy->hurt);
    EXPECT_FALSE(enemy->blink_on);
    enemy->hit_melee(facing_left);
    EXPECT_EQ(enemy->hit_points, 15);
    EXPECT_EQ(enemy->health_bar()->bar_value, 15);
    EXPECT_EQ(enemy->health_bar()->bar_blend, 0.0f);
}

TEST_F(Enemy, AKilledEnemyExplodesAndGoesWithItsBarAsTheBlastCoversIt)
{
    obj_enemy* enemy = make_enemy(100, 100);
    ASSERT_NE(enemy, nullptr);
    // One sword blow takes exactly these 5, so the enemy dies from a single call.
    enemy->hit_points = 5;
    enemy->hit_melee(facing_down);
    ASSERT_TRUE(enemy->dead);
    obj_healthbar_enemy* bar = enemy->health_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->bar_value, 0);
    auto* explosion = dynamic_cast<obj_enemy_death_explosion*>(instance_first(type_enemy_death_explosion));
    ASSERT_NE(explosion, nullptr);
    // Centred on the enemy's 16 x 32 cell, (108, 116), with a 32 x 32 cell of its own.
    EXPECT_EQ(explosion->x, 92);
    EXPECT_EQ(explosion->y, 100);
    EXPECT_EQ(explosion->depth, -132);
    // The explosion knows its enemy by this id alone, and it is the explosion that removes it
    // later.
    EXPECT_EQ(explosion->custom_int, enemy->instance_id);
    EXPECT_EQ(instance_count(type_popup_shuriken) + instance_count(type_popup_health), 1);

    const std::int32_t enemy_id = enemy->instance_id;
    const std::int32_t bar_id = bar->instance_id;
    const std::int32_t explosion_id = explosion->instance_id;
    int enemy_gone = 0;
    int explosion_gone = 0;
    // Only ids are used from here on, because all three objects go during the loop. The bar must
    // be gone in the same pass as its enemy, and the explosion plays on for 19 passes more, from 7
    // to 26.
    for (int pass = 1; pass <= 40 && explosion_gone == 0; ++pass) {
        ASSERT_TRUE(run_passes(1));
        if (enemy_gone == 0 && instance_find_by_id(enemy_id) == nullptr) {
            enemy_gone = pass;
            EXPECT_EQ(instance_find_by_id(bar_id), nullptr);
        }
        if (instance_find_by_id(explosion_id) == nullptr) explosion_gone = pass;
    }
    // Speed 0.2: frame 1 after six steps, past frame 4 after twenty-five.
    EXPECT_EQ(enemy_gone, 7);
    EXPECT_EQ(explosion_gone, 26);
}

TEST_F(Enemy, ABlastWithASingleFrameStillRemovesItsEnemy)
{
    obj_enemy* enemy = make_enemy(100, 100);
    ASSERT_NE(enemy, nullptr);
    const std::int32_t enemy_id = enemy->instance_id;
    // Made by hand at the enemy's centre with its id, so a living enemy is removed without a blow.
    // With only one frame there is no second frame whose start could remove the enemy; it must go
    // together with the explosion in pass 6.
    Object* explosion = instance_create(108, 116, type_enemy_death_explosion, enemy_id);
    ASSERT_NE(explosion, nullptr);
    explosion->sprite->last_frame = explosion->sprite->first_frame;
    const std::int32_t explosion_id = explosion->instance_id;
    ASSERT_TRUE(run_passes(5));
    EXPECT_NE(instance_find_by_id(explosion_id), nullptr);
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(instance_find_by_id(explosion_id), nullptr);
    EXPECT_EQ(instance_find_by_id(enemy_id), nullptr);
}

TEST_F(Enemy, ABlowOnADeadEnemyDoesNothing)
{
    obj_enemy* enemy = make_enemy(100, 100);
    ASSERT_NE(enemy, nullptr);
    enemy->hit_points = 4;
    enemy->hit_projectile(facing_right);
    ASSERT_TRUE(enemy->dead);
    const std::int32_t knockback = enemy->knockback_x;
    // A blow makes no second sound while the first still plays. Halting all channels and emptying
    // the list makes sure that silence below means the dead enemy was left alone.
    Mix_HaltChannel(-1);
    take_sounds();
    enemy->hurt = false; // as after a crush, which kills without a blow
    enemy->hit_melee(facing_left);
    enemy->hit_projectile(facing_left);
    EXPECT_EQ(enemy->hit_points, 0);
    EXPECT_EQ(enemy->knockback_x, knockback);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(instance_count(type_enemy_death_explosion), 1);
    EXPECT_EQ(instance_count(type_popup_shuriken) + instance_count(type_popup_health), 1);
}

TEST_F(Enemy, TheBarSitsCentredOverTheBoxAndFollowsIt)
{
    // Sprite 43's box is 12 wide from x + 2, the bar's cell 29: offset 6 - 14.
    struct Case {
        bool shape;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        obj_enemy* enemy = make_enemy(100, 100);
        ASSERT_NE(enemy, nullptr);
        if (!c.shape) {
            // Props drop their shape; the bar then goes by the hit box.
            ASSERT_TRUE(first_collision_layer().remove_shape(enemy->shape));
            enemy->shape = nullptr;
        }
        enemy->hit_melee(facing_right);
        obj_healthbar_enemy* bar = enemy->health_bar();
        ASSERT_NE(bar, nullptr);
        // The offset counts from the left edge of the box: 102 - 8 = 94. One pass then moves the
        // enemy by half of the 4 pixel push, to 102, and the bar goes the same 2 pixels, to 96.
        EXPECT_EQ(enemy->health_bar_offset, -8);
        EXPECT_EQ(bar->x, 94) << c.shape;
        EXPECT_EQ(bar->y, 98);
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(enemy->x, 102);
        EXPECT_EQ(bar->x, 96) << c.shape;
        EXPECT_EQ(bar->y, 98);
        instance_destroy(enemy);
        ASSERT_TRUE(run_passes(1));
    }
}

TEST_F(Enemy, TheLootTable)
{
    // r3 1 gives shuriken, 2 shuriken unless the hero is at 24 health or less, 0 health.
    struct Case {
        int r3;
        int r100;
        int health;
        bool shuriken;
        int amount;
        int health_after;
    } cases[] = {
        {1, 0, 100, true, 2, 100},  {1, 49, 10, true, 2, 10},    {1, 50, 100, true, 4, 100},
        {1, 74, 100, true, 4, 100}, {1, 75, 100, true, 6, 100},  {1, 89, 100, true, 6, 100},
        {1, 90, 100, true, 8, 100}, {1, 98, 100, true, 8, 100},  {1, 99, 100, true, 20, 100},
        {2, 99, 25, true, 20, 25},  {2, 99, 24, false, 50, 74},  {0, 99, 40, false, 50, 90},
        {0, 0, 30, false, 5, 35},   {0, 50, 30, false, 10, 40},  {0, 75, 30, false, 20, 50},
        {0, 90, 30, false, 25, 55}, {0, 90, 95, false, 25, 100}, {0, 50, 95, false, 10, 100},
        {2, 0, 1, false, 5, 6},
    };
    obj_hud* hud = create<obj_hud>(0, 0, type_hud);
    ASSERT_NE(hud, nullptr);
    obj_enemy* dropper = make_enemy(40, 60);
    ASSERT_NE(dropper, nullptr);
    for (const Case& c : cases) {
        game_progress.health = c.health;
        game_progress.shuriken_count = 12;
        // A value that drop_loot() would not leave by chance: health sets the blend back to 0,
        // shuriken must not touch it.
        hud->health_blend = 0.5f;
        take_sounds();
        drop_loot(*dropper, c.r3, c.r100);
        const std::string at = std::to_string(c.r3) + ", " + std::to_string(c.r100) + ", " + std::to_string(c.health);
        EXPECT_EQ(game_progress.shuriken_count, c.shuriken ? 12 + c.amount : 12) << at;
        EXPECT_EQ(game_progress.health, c.health_after) << at;
        EXPECT_EQ(hud->health_blend, c.shuriken ? 0.5f : 0.0f) << at;
        const Object* popup = instance_list.back();
        EXPECT_EQ(popup->type_id, c.shuriken ? type_popup_shuriken : type_popup_health) << at;
        // The pop-up carries the amount rolled, even where health stops at 100: 95 + 25 gives 100,
        // and the pop-up still says 25.
        EXPECT_EQ(popup->custom_int, c.amount) << at;
        EXPECT_EQ(sounds(), std::vector<std::string>{item_sound}) << at;
    }
}

TEST_F(Enemy, ThePopUpStandsOverTheHeroOrElseOverTheDropper)
{
    obj_enemy* dropper = make_enemy(40, 60);
    ASSERT_NE(dropper, nullptr);
    drop_loot(*dropper, 1, 0);
    EXPECT_EQ(instance_list.back()->x, 40);
    EXPECT_EQ(instance_list.back()->y, 60);

    // The hero's box starts 2 right of and 20 below its position.
    obj_player* hero = create<obj_player>(200, 150, type_player);
    ASSERT_NE(hero, nullptr);
    // The pop-up is placed from the corner of the hero's box at (202, 170), 8 to the left and 24
    // up, which gives (194, 146).
    drop_loot(*dropper, 0, 0);
    EXPECT_EQ(instance_list.back()->type_id, type_popup_health);
    EXPECT_EQ(instance_list.back()->x, 194);
    EXPECT_EQ(instance_list.back()->y, 146);
}

TEST_F(Enemy, TheLootIsRolledKindFirstThenAmount)
{
    obj_enemy* dropper = make_enemy(40, 60);
    ASSERT_NE(dropper, nullptr);
    for (unsigned seed : {1u, 2u, 3u, 11u, 12345u}) {
        random_seed(seed);
        // Two separate statements fix the order of the draws; as arguments of one call their order
        // would be unspecified in C++.
        const int r3 = random_int() % 3;
        const int r100 = random_int() % 100;
        game_progress.health = 20;
        game_progress.shuriken_count = 0;
        drop_loot(*dropper, r3, r100);
        const int health = game_progress.health;
        const int shuriken = game_progress.shuriken_count;

        // The same seed again makes drop_loot() draw the same two numbers. Starting from health
        // 20, even the largest gift of 50 stays below 100, so no difference is hidden by the
        // limit.
        random_seed(seed);
        game_progress.health = 20;
        game_progress.shuriken_count = 0;
        drop_loot(*dropper);
        EXPECT_EQ(game_progress.health, health) << seed;
        EXPECT_EQ(game_progress.shuriken_count, shuriken) << seed;
    }
}

TEST_F(Enemy, AFrozenGameStillAnimatesItUnlessOnlyThePauseBitIsSet)
{
    struct Case {
        int flags;
        bool animates;
    } cases[] = {{freeze_cut_scene, true},
                 {freeze_modal_message, true},
                 {freeze_pause_menu, false},
                 {freeze_pause_menu | freeze_cut_scene, true}};
    obj_enemy* enemy = make_enemy(100, 100);
    ASSERT_NE(enemy, nullptr);
    enemy->keep_animating = true;
    for (const Case& c : cases) {
        // The push is set before the freeze so that there is movement to hold back. The last row
        // leaves it in place, and the pass after the thaw moves the enemy by 2 pixels.
        enemy->knockback_x = 0x40000;
        set_freeze_flags(c.flags);
        const std::int32_t frame = enemy->sprite->frame_position;
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(enemy->sprite->frame_position != frame, c.animates) << c.flags;
        // Frozen, it neither moves nor loses its push.
        EXPECT_EQ(enemy->x, 100) << c.flags;
        EXPECT_EQ(enemy->knockback_x, 0x40000) << c.flags;
    }
    set_freeze_flags(0);
    const std::int32_t frame = enemy->sprite->frame_position;
    ASSERT_TRUE(run_passes(1));
    EXPECT_NE(enemy->sprite->frame_position, frame);
    EXPECT_EQ(enemy->x, 102);
}

TEST_F(Enemy, TouchingTheHeroHurtsIt)
{
    obj_enemy* enemy = make_enemy(100, 100);
    ASSERT_NE(enemy, nullptr);
    // Boxes side by side: the enemy's ends at x 114, the hero's starts there.
    obj_player* hero = create<obj_player>(112, 100, type_player);
    ASSERT_NE(hero, nullptr);
    // The two edges only meet at x 114, and that is already enough for a touch. It costs the hero
    // 5 health and makes him invulnerable.
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(game_progress.health, 95);
    EXPECT_TRUE(hero->invulnerable);
}
