// Shuriken and flying bones through whole frames: flight, sticking in walls, the blink and the
// lifetime, the pick-up with its sound and label, hits, the bone's spin.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/gfx/screen.h"
#include "engine/input/bindings.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "game/character.h"
#include "game/enemy.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/projectiles.h"
#include "game/ui/popup_pickup.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::game_progress;
using qir_tuln::game::obj_enemy;
using qir_tuln::game::obj_flying_bone;
using qir_tuln::game::obj_player;
using qir_tuln::game::obj_popup_pickup_shuriken;
using qir_tuln::game::obj_shuriken;
using qir_tuln::testing::run_passes;
using qir_tuln::testing::take_sounds;

namespace {

constexpr std::uint64_t start_ticks = 10000;
const std::string tick_sound = "sfx/type.wav";
const std::string item_sound = "sfx/item.wav";

struct Projectiles : qir_tuln::testing::PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        game::reset_projectile_state();
        set_fixed_ticks(start_ticks);
        random_seed(1);
    }

    // The next case in an empty room.
    static void fresh_room()
    {
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        take_sounds();
    }
};

// A wall whose edge the box of a projectile at (200, 200) touches ahead of it: its first 4-pixel
// step goes in. The boxes (shuriken 1..7 on both axes, bones within them) all reach 207 and 201.
struct Ahead {
    int dir;
    int wall_x, wall_y, wall_w, wall_h;
    int move_dx, move_dy; // one step of flight
    int back_dx, back_dy; // where a shuriken that stuck rests
};
constexpr Ahead ahead[] = {
    {0, 190, 181, 30, 20, 0, -4, 0, -2},
    {1, 207, 190, 20, 30, 4, 0, 2, 0},
    {2, 190, 207, 30, 20, 0, 4, 0, 0},
    {3, 181, 190, 20, 30, -4, 0, -2, 0},
};

void add_shape(int layer, const Ahead& a)
{
    get_collision_layer(layer).add_shape(a.wall_x, a.wall_y, static_cast<std::int16_t>(a.wall_w),
                                         static_cast<std::int16_t>(a.wall_h), shape_rectangle);
}

// A tall wall whose left edge the box of a shuriken at (200, y) touches.
void stick_wall()
{
    qir_tuln::testing::PlayTest::add_wall(207, 100, 20, 300);
}

// A shuriken thrown right from (200, y) at stick_wall's wall, stuck there after one pass.
obj_shuriken* stuck_shuriken(int y)
{
    auto* shuriken = qir_tuln::testing::PlayTest::create<obj_shuriken>(200, y, 23, 1);
    if (shuriken == nullptr || !run_passes(1) || !shuriken->landed) return nullptr;
    return shuriken;
}

// The hero standing with its box over the box of the shuriken at (202, y), the x of a stuck one.
obj_player* hero_over(int y)
{
    return qir_tuln::testing::PlayTest::create<obj_player>(196, y - 20, 3, 0);
}

// The landed steps at which blink_on changed, and the one at which the projectile was gone.
template <typename T>
std::vector<int> blinks_until_gone(T* projectile, int& gone)
{
    std::vector<int> changes;
    const std::int32_t id = projectile->instance_id;
    bool blink_on = projectile->blink_on;
    gone = 0;
    for (int step = 1; step <= 400; ++step) {
        if (!run_passes(1)) break;
        if (instance_find_by_id(id) == nullptr) {
            gone = step;
            break;
        }
        if (projectile->blink_on != blink_on) changes.push_back(step);
        blink_on = projectile->blink_on;
    }
    return changes;
}

std::vector<int> every_ten_from(int first, int before)
{
    std::vector<int> steps;
    for (int s = first; s < before; s += 10) steps.push_back(s);
    return steps;
}

} // namespace

TEST_F(Projectiles, TheFactoryGivesDirectionSpriteDepthAndTheSpinTimer)
{
    struct Case {
        int custom;
        int sprite_id;
        int box_bottom;
        bool mirrored;
    } cases[] = {{0, 66, 7, false}, {1, 65, 6, true}, {2, 66, 7, false}, {3, 65, 6, false}};
    ASSERT_EQ(target_fps, 60);
    for (const Case& c : cases) {
        auto* bone = create<obj_flying_bone>(100, 50, 45, c.custom);
        ASSERT_NE(bone, nullptr);
        EXPECT_EQ(bone->direction, c.custom);
        EXPECT_EQ(bone->sprite->sprite_id, c.sprite_id) << c.custom;
        EXPECT_EQ(bone->depth, -(50 + c.box_bottom)) << c.custom;
        EXPECT_EQ(bone->mirrored, c.mirrored) << c.custom;
        EXPECT_EQ(bone->spin_timer.frames, 3);
        EXPECT_FALSE(bone->spin_timer.paused);
        EXPECT_FALSE(bone->landed);
        EXPECT_FALSE(bone->reflected);
    }
    auto* shuriken = create<obj_shuriken>(100, 50, 23, 2);
    ASSERT_NE(shuriken, nullptr);
    EXPECT_EQ(shuriken->direction, 2);
    EXPECT_EQ(shuriken->sprite->sprite_id, 23);
    EXPECT_EQ(shuriken->depth, -57);
}

TEST_F(Projectiles, AShurikenSticksInAWallUnlessItFliesOverAShapeThere)
{
    // Layer 2 is flown over in every direction, layer 3 only flying down.
    for (const Ahead& a : ahead) {
        for (int over : {-1, 2, 3}) {
            SCOPED_TRACE("direction " + std::to_string(a.dir) + ", over layer " + std::to_string(over));
            fresh_room();
            add_wall(a.wall_x, a.wall_y, a.wall_w, a.wall_h);
            if (over != -1) add_shape(over, a);
            auto* shuriken = create<obj_shuriken>(200, 200, 23, a.dir);
            ASSERT_NE(shuriken, nullptr);
            ASSERT_TRUE(run_passes(1));
            const bool stuck = over == -1 || (over == 3 && a.dir != 2);
            EXPECT_EQ(shuriken->landed, stuck);
            EXPECT_EQ(shuriken->x, 200 + (stuck ? a.back_dx : a.move_dx));
            EXPECT_EQ(shuriken->y, 200 + (stuck ? a.back_dy : a.move_dy));
            EXPECT_EQ(shuriken->depth, -(shuriken->y + 7));
            EXPECT_EQ(sounds(), stuck ? std::vector<std::string>{tick_sound} : std::vector<std::string>{});
        }
    }
}

TEST_F(Projectiles, AStuckShurikenRestsThreeSecondsBlinksTwoAndIsGoneAStuckBoneBlinksAtOnceForOne)
{
    ASSERT_EQ(target_fps, 60);
    add_wall(ahead[1].wall_x, ahead[1].wall_y, ahead[1].wall_w, ahead[1].wall_h);
    int gone = 0;

    auto* shuriken = create<obj_shuriken>(200, 200, 23, 1);
    ASSERT_NE(shuriken, nullptr);
    ASSERT_TRUE(run_passes(1));
    ASSERT_TRUE(shuriken->landed);
    EXPECT_EQ(blinks_until_gone(shuriken, gone), every_ten_from(3 * 60 + 1, 5 * 60 + 1));
    EXPECT_EQ(gone, 5 * 60 + 1);

    auto* bone = create<obj_flying_bone>(200, 200, 45, 1);
    ASSERT_NE(bone, nullptr);
    ASSERT_TRUE(run_passes(1));
    ASSERT_TRUE(bone->landed);
    EXPECT_EQ(bone->x, 204); // no step back
    EXPECT_EQ(blinks_until_gone(bone, gone), every_ten_from(4, 60 + 1));
    EXPECT_EQ(gone, 60 + 1);
    EXPECT_EQ(sounds(), (std::vector<std::string>{tick_sound, tick_sound}));
}

TEST_F(Projectiles, ShurikenLeaveTheRoomOnlyOutOfView)
{
    // The bottom edge gives 8 pixels more; in view, a projectile past the edge flies on.
    // The view shows the top-left 640 x 480 of a room twice that size.
    constexpr int width = 2 * room_size_x;
    constexpr int height = 2 * room_size_y;
    struct Case {
        int x, y, dir;
        int gone_after;
    } cases[] = {{6, 100, 3, 4}, {100, 6, 0, 4}, {width - 4, 100, 1, 2}, {100, height, 2, 3}};
    for (const Case& c : cases) {
        fresh_room();
        make_room(width, height);
        ASSERT_EQ(view.x, 0);
        ASSERT_EQ(view.y, 0);
        ASSERT_LT(view.x + view.width, width);
        ASSERT_LT(view.y + view.height, height);
        auto* shuriken = create<obj_shuriken>(c.x, c.y, 23, c.dir);
        ASSERT_NE(shuriken, nullptr);
        const std::int32_t id = shuriken->instance_id;
        int gone = 0;
        for (int pass = 1; pass <= 10 && gone == 0; ++pass) {
            ASSERT_TRUE(run_passes(1));
            if (instance_find_by_id(id) == nullptr) gone = pass;
        }
        EXPECT_EQ(gone, c.gone_after) << c.x << ", " << c.y << " direction " << c.dir;
    }
}

TEST_F(Projectiles, ShurikenPickedUpWithinATenthOfASecondShareOneSoundAndOneLabel)
{
    struct Case {
        std::uint64_t gap_ms;
        std::vector<std::string> sounds;
        std::vector<int> amounts; // of the labels, in creation order
    } cases[] = {{50, {item_sound}, {2}}, {100, {item_sound}, {2}}, {150, {item_sound, item_sound}, {1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gap_ms) + " ms apart");
        fresh_room();
        game::reset_game_progress();
        game::reset_projectile_state();
        stick_wall();
        ASSERT_NE(stuck_shuriken(200), nullptr);
        ASSERT_NE(stuck_shuriken(260), nullptr);
        take_sounds();

        set_fixed_ticks(start_ticks);
        obj_player* hero = hero_over(200);
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(game_progress.shuriken_count, 13);
        ASSERT_EQ(instance_count(34), 1);
        EXPECT_EQ(instance_first(34)->x, hero->x + 2 - 8); // over the hero's box
        EXPECT_EQ(instance_first(34)->y, hero->y + 20 - 24);

        set_fixed_ticks(start_ticks + c.gap_ms);
        hero->set_y(260 - 20);
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(instance_count(23), 0);
        EXPECT_EQ(game_progress.shuriken_count, 14);
        EXPECT_EQ(sounds(), c.sounds);
        std::vector<int> amounts;
        for (Object* label : instances_of_type(34)) {
            auto* popup = dynamic_cast<obj_popup_pickup_shuriken*>(label);
            ASSERT_NE(popup, nullptr);
            amounts.push_back(popup->custom_int);
            EXPECT_EQ(popup->popup_text.text, "+" + std::to_string(popup->custom_int));
        }
        EXPECT_EQ(amounts, c.amounts);
    }
}

TEST_F(Projectiles, APickUpNeverTakesTheCountPastWhatOneByteSaves)
{
    struct Case {
        int before;
        int after;
    } cases[] = {{0, 1}, {254, 255}, {255, 255}};
    for (const Case& c : cases) {
        fresh_room();
        stick_wall();
        ASSERT_NE(stuck_shuriken(200), nullptr);
        game_progress.shuriken_count = c.before;
        ASSERT_NE(hero_over(200), nullptr);
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(instance_count(23), 0);
        EXPECT_EQ(game_progress.shuriken_count, c.after) << c.before;
    }
}

TEST_F(Projectiles, ABoneHurtsTheHeroOnceAndPushesItTheWayTheBoneFlew)
{
    // The hero at (300, 300) has its box at 302..314, 320..332; each bone reaches it in one step.
    struct Case {
        int dir;
        int x, y;
        std::int32_t push_x, push_y;
    } cases[] = {
        {0, 304, 329, 0, -0x40000},
        {1, 292, 322, 0x40000, 0},
        {2, 304, 310, 0, 0x40000},
        {3, 313, 322, -0x40000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(c.dir));
        fresh_room();
        game::reset_game_progress();
        ASSERT_NE(create<obj_flying_bone>(c.x, c.y, 45, c.dir), nullptr);
        obj_player* hero = create<obj_player>(300, 300, 3, 0); // steps first, so the push is as dealt
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(instance_count(45), 0);
        EXPECT_EQ(game_progress.health, 93);
        EXPECT_EQ(hero->knockback_x, c.push_x);
        EXPECT_EQ(hero->knockback_y, c.push_y);
        ASSERT_TRUE(run_passes(30));
        EXPECT_EQ(game_progress.health, 93);
    }
}

TEST_F(Projectiles, ABoneAndAShurikenCancelOutWithOneTick)
{
    // The bone meets a stuck shuriken as well as a flying one.
    for (const bool stuck : {false, true}) {
        SCOPED_TRACE(stuck ? "stuck shuriken" : "flying shuriken");
        fresh_room();
        if (stuck) {
            add_wall(320, 150, 20, 100);
            auto* shuriken = create<obj_shuriken>(313, 200, 23, 1);
            ASSERT_NE(shuriken, nullptr);
            ASSERT_TRUE(run_passes(1));
            ASSERT_TRUE(shuriken->landed);
            take_sounds();
        } else {
            ASSERT_NE(create<obj_shuriken>(300, 200, 23, 3), nullptr);
        }
        ASSERT_NE(create<obj_flying_bone>(280, 199, 45, 1), nullptr);
        ASSERT_TRUE(run_passes(stuck ? 7 : 2));
        EXPECT_EQ(instance_count(23), 1);
        EXPECT_EQ(instance_count(45), 1);
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(instance_count(23), 0);
        EXPECT_EQ(instance_count(45), 0);
        ASSERT_TRUE(run_passes(5));
        EXPECT_EQ(sounds(), std::vector<std::string>{tick_sound});
    }
}

TEST_F(Projectiles, ProjectilesHurtWhatTheyHitForFourAndAreSpent)
{
    for (const int type_id : {23, 45}) {
        SCOPED_TRACE(type_id);
        fresh_room();
        auto* skeleton = create<obj_enemy>(300, 200, 46, 0);
        ASSERT_NE(skeleton, nullptr);
        ASSERT_EQ(skeleton->hit_points, 25);
        ASSERT_NE(instance_create(313, 222, type_id, 3), nullptr); // reaches the box 303..313 in one step
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(instance_count(type_id), 0);
        EXPECT_EQ(skeleton->hit_points, 21);
    }
}

TEST_F(Projectiles, ABoneTheSwordTurnsBackHitsItsSkeleton)
{
    // The bone leaves a skeleton facing left as its throw makes it, at the height of the hero's
    // blade and above its body: only the swing meets it, on the frames it reaches 212..229.
    auto* skeleton = create<obj_enemy>(246, 191, 46, 0);
    obj_player* hero = create<obj_player>(200, 200, 3, 0);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->facing, 1);
    auto* bone = create<obj_flying_bone>(246 - 2, 191 + 21, 45, 3);
    ASSERT_NE(bone, nullptr);
    const std::int32_t bone_id = bone->instance_id;
    pass_with(ButtonPrimary, forced_pressed);
    int turned = 0;
    for (int pass = 2; pass <= 8 && turned == 0; ++pass) {
        ASSERT_TRUE(run_passes(1));
        if (bone->reflected) turned = pass;
    }
    ASSERT_NE(turned, 0) << "the swing missed the bone";
    EXPECT_EQ(bone->direction, 1);
    EXPECT_EQ(skeleton->hit_points, 25);
    for (int pass = 0; pass < 10 && instance_find_by_id(bone_id) != nullptr; ++pass) ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(instance_find_by_id(bone_id), nullptr);
    EXPECT_EQ(skeleton->hit_points, 21);
    EXPECT_EQ(game_progress.health, 100);
}

TEST_F(Projectiles, AShurikenThrownIntoAWallIsPickedUpByWalkingOverIt)
{
    add_wall(160, 150, 20, 150);
    obj_player* hero = create<obj_player>(100, 200, 3, 0);
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->facing, 1);
    pass_with(ButtonSecondary, forced_pressed);
    for (int pass = 0; pass < 10 && !instance_exists(23); ++pass) ASSERT_TRUE(run_passes(1));
    auto* shuriken = dynamic_cast<obj_shuriken*>(instance_first(23));
    ASSERT_NE(shuriken, nullptr);
    EXPECT_EQ(game_progress.shuriken_count, 11);
    for (int pass = 0; pass < 20 && !shuriken->landed; ++pass) ASSERT_TRUE(run_passes(1));
    ASSERT_TRUE(shuriken->landed);
    EXPECT_EQ(shuriken->x, 155); // 2 pixels back out of the wall
    ButtonRight.forced_state = forced_held;
    for (int pass = 0; pass < 40 && instance_exists(23); ++pass) ASSERT_TRUE(run_passes(1));
    ButtonRight.forced_state = forced_none;
    EXPECT_FALSE(instance_exists(23));
    EXPECT_EQ(game_progress.shuriken_count, 12);
    EXPECT_EQ(instance_count(34), 1);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sfx/throw.wav", tick_sound, item_sound}));
}

TEST_F(Projectiles, APlainCharacterStopsProjectilesSilentlyAlsoInTheStepTheyStick)
{
    // An actor a script gave the hero's walk (box 2..14, 20..32 and no wall of its own), with the
    // edge of its box where the wall ahead of a projectile at (200, 200) begins. In that wall the
    // projectile sticks and then meets the actor in the same step, unless the shuriken's step back
    // out of a wall below takes it off the actor too.
    struct Case {
        int dir;
        int actor_x, actor_y;
    } cases[] = {{0, 196, 169}, {1, 205, 180}, {2, 196, 187}, {3, 187, 180}};
    for (const int type_id : {23, 45}) {
        for (const bool in_wall : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE("type " + std::to_string(type_id) + ", direction " + std::to_string(c.dir) +
                             (in_wall ? ", in a wall" : ""));
                fresh_room();
                if (in_wall)
                    add_wall(ahead[c.dir].wall_x, ahead[c.dir].wall_y, ahead[c.dir].wall_w, ahead[c.dir].wall_h);
                auto* actor = create<game::obj_character>(c.actor_x, c.actor_y, 0, 0);
                ASSERT_NE(actor, nullptr);
                actor->set_sprite(6, true);
                ASSERT_NE(instance_create(200, 200, type_id, c.dir), nullptr);
                ASSERT_TRUE(run_passes(1));
                const bool kept = in_wall && type_id == 23 && c.dir == 2;
                EXPECT_EQ(instance_count(type_id), kept ? 1 : 0);
                EXPECT_EQ(instance_count(0), 1);
                EXPECT_EQ(sounds(), in_wall ? std::vector<std::string>{tick_sound} : std::vector<std::string>{});
            }
        }
    }
}

TEST_F(Projectiles, ASidewaysBoneAlternatesItsFramesEveryThreeStepsAndTurnsEverySixth)
{
    struct Pose {
        int angle, frame, origin_x, origin_y;
        bool operator==(const Pose&) const = default;
    };
    // Thrown to the right the two frames swap parts; the origins keep the turned cell over the box.
    struct Case {
        int dir;
        std::vector<Pose> changes; // at passes 4, 7, 10, ...
    } cases[] = {
        {3,
         {{0, 1, 0, 0},
          {90, 0, 8, 0},
          {90, 1, 8, 0},
          {180, 0, 8, 8},
          {180, 1, 8, 8},
          {270, 0, 0, 8},
          {270, 1, 0, 8},
          {0, 0, 0, 0}}},
        {1,
         {{90, 1, 8, 0},
          {90, 0, 8, 0},
          {180, 1, 8, 8},
          {180, 0, 8, 8},
          {270, 1, 0, 8},
          {270, 0, 0, 8},
          {0, 1, 0, 0},
          {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(c.dir));
        fresh_room();
        auto* bone = create<obj_flying_bone>(320, 240, 45, c.dir);
        ASSERT_NE(bone, nullptr);
        std::vector<Pose> seen;
        std::vector<Pose> expected;
        Pose pose{0, 0, 0, 0};
        for (int pass = 1; pass <= 25; ++pass) {
            if (pass >= 4 && (pass - 4) % 3 == 0) pose = c.changes[static_cast<std::size_t>((pass - 4) / 3)];
            expected.push_back(pose);
            ASSERT_TRUE(run_passes(1));
            seen.push_back({bone->spin_angle, (bone->sprite->frame_position >> 16) - bone->sprite->first_frame,
                            bone->spin_origin_x, bone->spin_origin_y});
        }
        EXPECT_EQ(seen, expected);
    }
    // Flying up, the upright bone never turns.
    fresh_room();
    auto* upright = create<obj_flying_bone>(320, 240, 45, 0);
    ASSERT_NE(upright, nullptr);
    ASSERT_TRUE(run_passes(25));
    EXPECT_EQ(upright->spin_angle, 0);
    EXPECT_EQ(upright->spin_origin_x, 0);
    EXPECT_EQ(upright->spin_origin_y, 0);
}

TEST_F(Projectiles, NothingOfAProjectileMovesWhileTheGameIsFrozen)
{
    add_wall(ahead[1].wall_x, ahead[1].wall_y, ahead[1].wall_w, ahead[1].wall_h);
    auto* stuck = create<obj_shuriken>(200, 200, 23, 1);
    ASSERT_NE(stuck, nullptr);
    ASSERT_TRUE(run_passes(1));
    ASSERT_TRUE(stuck->landed);
    auto* shuriken = create<obj_shuriken>(100, 300, 23, 2);
    auto* bone = create<obj_flying_bone>(300, 300, 45, 3);
    ASSERT_NE(shuriken, nullptr);
    ASSERT_NE(bone, nullptr);
    const int lifetime = stuck->lifetime_timer.frames;
    game::set_freeze_bits(game::freeze_pause_menu);
    ASSERT_TRUE(run_passes(10));
    EXPECT_EQ(shuriken->y, 300);
    EXPECT_EQ(bone->x, 300);
    EXPECT_EQ(bone->spin_timer.frames, 3);
    EXPECT_EQ(stuck->lifetime_timer.frames, lifetime);
    game::clear_freeze_bits(game::freeze_pause_menu);
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(shuriken->y, 304);
    EXPECT_EQ(bone->x, 296);
    EXPECT_EQ(stuck->lifetime_timer.frames, lifetime - 1);
}
