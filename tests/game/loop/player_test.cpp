// The hero and the fallen hero through whole frames: keys and stick, what Primary and Secondary
// do, the sword's reach, a blow and its blinking, the freezes, script control and the death.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL_mixer.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/sprite.h"
#include "game/character.h"
#include "game/enemy.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/projectiles.h"
#include "game/script/script_builder.h"
#include "game/tables.h"
#include "game/ui/hud.h"
#include "tests/game/loop/play_fixture.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;
using qir_tuln::game::freeze_flags;
using qir_tuln::game::game_progress;
using qir_tuln::game::obj_character;
using qir_tuln::game::obj_enemy;
using qir_tuln::game::obj_flying_bone;
using qir_tuln::game::obj_hud;
using qir_tuln::game::obj_player;
using qir_tuln::game::obj_player_dead;
using qir_tuln::testing::run_passes;
using qir_tuln::testing::ScopedValue;

namespace {

// Drives the hero and the fallen hero through passes of the game loop and checks their fields,
// sprites, sounds and the objects they create. Input is given by forcing the state of bindings, by
// a fake pad or by pushed key events, and then running passes. Table tests call restart before
// each case, because the hero changes global state such as progress, camera and freeze flags. Many
// expected values are pass numbers, counted from the pass that sees the press, so they depend on
// the animation speeds in the sprite data. The fallen hero's tests build on the same fixture but
// start from a scene that is already frozen, with music playing.
constexpr int start_x = 100;
constexpr int start_y = 100;
// Speeds and fixed positions are 16.16 fixed point, so this is two pixels per pass.
constexpr std::int32_t walk = 0x20000;

const std::string swing_wav = "sfx/swing.wav";
const std::string throw_wav = "sfx/throw.wav";
const std::string tick_wav = "sfx/type.wav";
const std::string blow1_wav = "sfx/blow1.wav";
const std::string blow6_wav = "sfx/blow6.wav";
const std::string game_over_wav = "sfx/go_die.wav";

struct Hero : qir_tuln::testing::PlayTest {
    // Custom int 0 gives an armed hero and 1 an unarmed one. A pending spawn, when there is one,
    // overrides the start position given here.
    obj_player* make_hero(int custom_int = 0)
    {
        return create<obj_player>(start_x, start_y, game::type_player, custom_int);
    }

    // A new, empty room between the cases of a table.
    static void restart()
    {
        // SetUp runs once per test and not per case, so everything a case can change is put back
        // here. Emptying the sound and music logs comes last, so that a case sees just what it
        // caused itself.
        reset_object_registries();
        make_room(room_size_x, room_size_y);
        reset_camera_for_room();
        game::reset_game_progress();
        game::set_freeze_flags(0);
        qir_tuln::testing::take_sounds();
        qir_tuln::testing::take_music();
    }

    // One pass with these bindings held.
    static void pass_holding(const std::vector<InputBinding*>& held)
    {
        // A forced state stays until it is changed, so it is taken back after the pass. Otherwise
        // the keys would still be held in the passes that follow.
        for (InputBinding* b : held) b->forced_state = forced_held;
        run_passes(1);
        for (InputBinding* b : held) b->forced_state = forced_none;
    }

    // Passes until the hero is back on its walking sprite, at most limit; how many it took.
    static int passes_until_walking(const obj_player& hero, int limit)
    {
        // The sprite is looked at after each pass, so the result is at least 1 even if the hero
        // was walking already. -1 means that the limit was reached first.
        for (int pass = 1; pass <= limit; ++pass) {
            run_passes(1);
            if (hero.sprite->sprite_id == 6) return pass;
        }
        return -1;
    }
};

// For the scope: the stick bound to axes 0 (horizontal) and 1 (vertical) of pad 0, and a pad
// record with that many axes plugged in as pad 0 (none plugged in for 0).
struct FakePad {
    // The pad must be declared before the list that points to it. Members are destroyed in reverse
    // order, so the old gamepad list is back before the pad is gone.
    Gamepad pad;
    ScopedValue<std::vector<Gamepad*>> plugged;
    ScopedValue<std::uint8_t> horizontal{analog_axis_horizontal, 0};
    ScopedValue<std::uint8_t> vertical{analog_axis_vertical, 1};

    FakePad(int axis_count, int x, int y)
        : plugged(gamepads, axis_count > 0 ? std::vector<Gamepad*>{&pad} : std::vector<Gamepad*>{})
    {
        pad.axis_count = axis_count;
        pad.axes.assign(static_cast<std::size_t>(axis_count), 0);
        // The values are checked against the axis count, so a pad with one axis gets no vertical
        // value. That is how the missing-axis case is made.
        if (axis_count > 0) pad.axes[0] = static_cast<std::int16_t>(x);
        if (axis_count > 1) pad.axes[1] = static_cast<std::int16_t>(y);
        // With equal previous values the stick looks as if it had been held there already, not
        // pushed during this pass.
        pad.axes_previous = pad.axes;
    }
};

// A type 0 character that remembers the facing the hero talked to it with.
struct Listener : obj_character {
    using obj_character::obj_character;
    // Facings run from 0 to 3, so -1 can stand for not having been talked to.
    int heard = -1;
    void interact(int dir) override { heard = dir; }
};

Listener* add_listener(int x, int y)
{
    // The factory does not know this class, so the steps of creation are done by hand: take the
    // next id, set the sprite that gives the box, register, then call on_create.
    const std::int32_t id = instance_list.empty() ? 0 : instance_list.back()->instance_id + 1;
    auto* listener = new Listener(x, y, game::type_character, 0, id);
    listener->set_sprite(6); // the walk's box (2, 20, 14, 32)
    register_instance(listener);
    listener->on_create();
    return listener;
}

// A bone that lies where it is put (stuck, with a lifetime that never runs out).
obj_flying_bone* add_lying_bone(int x, int y)
{
    auto* bone = dynamic_cast<obj_flying_bone*>(instance_create(x, y, game::type_flying_bone, game::facing_left));
    // A failed creation is passed on as null, and the caller has to check for it.
    if (bone != nullptr) bone->landed = true;
    return bone;
}

} // namespace

TEST_F(Hero, ItsCreationTakesThePendingSpawnTheCameraAndAHud)
{
    // The spawn differs from the start position in both coordinates and in the facing, so each
    // value shows that it came from the spawn.
    ScopedValue<PendingSpawn> spawn(pending_spawn, PendingSpawn{game::facing_up, 40, 60});
    ScopedValue<std::string> room(current_room_path, "rooms/yard.trm");
    obj_player* hero = make_hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->x, 40);
    EXPECT_EQ(hero->y, 60);
    EXPECT_EQ(hero->fixed_x, 40 << 16);
    EXPECT_EQ(hero->facing, game::facing_up);
    EXPECT_EQ(hero->sprite->row, game::facing_up);
    // INT_MIN marks that no spawn is pending. The hero uses the spawn up, so that a later hero
    // does not start there again.
    EXPECT_EQ(pending_spawn.x, INT_MIN);
    EXPECT_EQ(pending_spawn.y, INT_MIN);
    // The respawn point is taken after the spawn has moved the hero, hence 40 and 60 and not the
    // 100 it was created with.
    EXPECT_EQ(game_progress.respawn_room, "rooms/yard.trm");
    EXPECT_EQ(game_progress.respawn_x, 40);
    EXPECT_EQ(game_progress.respawn_y, 60);
    EXPECT_EQ(camera_target_id, hero->instance_id);
    EXPECT_TRUE(camera_smooth);
    EXPECT_EQ(instance_count(game::type_hud), 1);
    EXPECT_EQ(hero->velocity_x, walk);
    EXPECT_EQ(hero->velocity_y, walk);
    EXPECT_TRUE(hero->armed);
    EXPECT_NE(hero->shape, nullptr);

    // Without a spawn the hero stays where the room put it, facing right from its speed; a camera
    // that already follows something keeps it.
    restart();
    // No object has this id. The number only has to differ from -1, the value for no target, for
    // the hero to leave the camera alone.
    set_camera_target(12345);
    hero = make_hero(1);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->x, start_x);
    EXPECT_EQ(hero->facing, game::facing_right);
    EXPECT_FALSE(hero->armed);
    EXPECT_EQ(camera_target_id, 12345);
}

TEST_F(Hero, CreationOfAnAlreadyDestroyedHeroOrFallenHeroDoesNothing)
{
    for (const int type_id : {game::type_player, game::type_player_dead}) {
        SCOPED_TRACE(type_id);
        restart();
        // A fallen hero replaces the freeze flags when it is created normally. Starting with
        // another flag makes that visible if it happens here.
        game::set_freeze_flags(game::freeze_cut_scene);
        // This call only constructs the object, which allows it to be registered and destroyed
        // before on_create runs. With instance_create that order could not be had.
        Object* obj = game::create_object_of_type(start_x, start_y, type_id, 0, 7);
        ASSERT_NE(obj, nullptr);
        register_instance(obj);
        instance_destroy(obj);
        obj->on_create();
        EXPECT_EQ(instance_count(game::type_hud), 0);
        EXPECT_EQ(camera_target_id, -1);
        EXPECT_TRUE(first_collision_layer().free_shapes.empty());
        EXPECT_EQ(freeze_flags, game::freeze_cut_scene);
        EXPECT_TRUE(qir_tuln::testing::take_sounds().empty());
    }
}

TEST_F(Hero, KeysAndStickDecideMovementAndFacing)
{
    struct Case {
        std::string name;
        std::vector<InputBinding*> held;
        int pad_axes; // -1: no stick bound; 0: bound, no pad plugged in
        int stick_x, stick_y;
        std::int32_t movement_x, movement_y;
        int facing;
    };
    constexpr int no_pad = -1;
    // The stick counts from a tenth of its range: 3276 is still at rest and 3277 is not. The
    // expected speeds are the push divided by 32767, cut to 16.16 and multiplied by two pixels:
    // 30000 gives 60001 and so 120002, and -32768 gives -131076, slightly more than a walk. With
    // two keys held the hero faces sideways, while a diagonal stick makes it face the larger push.
    const std::vector<Case> cases = {
        {"Up and Right", {&ButtonUp, &ButtonRight}, no_pad, 0, 0, walk, -walk, game::facing_right},
        {"Down and Left", {&ButtonDown, &ButtonLeft}, no_pad, 0, 0, -walk, walk, game::facing_left},
        {"Down", {&ButtonDown}, no_pad, 0, 0, 0, walk, game::facing_down},
        {"nothing held", {}, no_pad, 0, 0, 0, 0, game::facing_right},
        {"a stick at rest leaves the keys", {&ButtonUp, &ButtonRight}, 2, 0, 0, walk, -walk, game::facing_right},
        {"a stick at 3276 leaves the keys", {&ButtonRight}, 2, 3276, 0, walk, 0, game::facing_right},
        {"a stick at -3276 leaves the keys", {&ButtonUp}, 2, 0, -3276, 0, -walk, game::facing_up},
        {"a stick at 3277 walks a tenth", {}, 2, 3277, 0, 13108, 0, game::facing_right},
        {"a pushed stick overrides the keys", {&ButtonRight}, 2, -3277, 0, -13108, 0, game::facing_left},
        {"the stick fully down", {}, 2, 0, 32767, 0, walk, game::facing_down},
        {"the stick fully up", {}, 2, 0, -32768, 0, -131076, game::facing_up},
        {"a diagonal stick faces its larger push", {}, 2, 20000, -30000, 80002, -120002, game::facing_up},
        {"a diagonal stick faces x when it is larger", {}, 2, -30000, 20000, -120002, 80002, game::facing_left},
        {"no pad leaves the keys", {&ButtonUp}, 0, 32767, 32767, 0, -walk, game::facing_up},
        {"a missing axis leaves the keys", {&ButtonDown}, 1, 0, 0, 0, walk, game::facing_down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        obj_player* hero = make_hero();
        ASSERT_NE(hero, nullptr);
        const std::int32_t fx = hero->fixed_x;
        const std::int32_t fy = hero->fixed_y;
        if (c.pad_axes == no_pad) {
            pass_holding(c.held);
        } else {
            // The pad has to live until the pass is over, as its destructor unplugs it and
            // restores the axis bindings.
            FakePad pad(c.pad_axes, c.stick_x, c.stick_y);
            pass_holding(c.held);
        }
        EXPECT_EQ(hero->movement_x, c.movement_x);
        EXPECT_EQ(hero->movement_y, c.movement_y);
        // The room has no walls, so the whole movement must arrive in the position. The
        // differences are taken in fixed point because a tenth of a walk is less than a pixel.
        EXPECT_EQ(hero->fixed_x - fx, c.movement_x);
        EXPECT_EQ(hero->fixed_y - fy, c.movement_y);
        EXPECT_EQ(hero->facing, c.facing);
        EXPECT_EQ(hero->sprite->row, c.facing);
    }
}

TEST_F(Hero, WalkingIntoAWallSlidesAlongItFacingTheWayItGoes)
{
    // The box's right edge starts at 114: the first step of 2 touches the wall, the next would enter it.
    add_wall(116, 0, 10, 480);
    obj_player* hero = make_hero();
    ASSERT_NE(hero, nullptr);
    std::vector<int> xs, ys, facings;
    // Both keys stay down in all four passes, so a change in the facing can only come from the
    // wall.
    for (int pass = 0; pass < 4; ++pass) {
        pass_holding({&ButtonRight, &ButtonDown});
        xs.push_back(hero->x);
        ys.push_back(hero->y);
        facings.push_back(hero->facing);
    }
    EXPECT_EQ(xs, (std::vector<int>{102, 102, 102, 102}));
    EXPECT_EQ(ys, (std::vector<int>{102, 104, 106, 108}));
    // The first pass moves both ways and faces right, as two held keys do. From the second pass on
    // x is blocked at 102, where the box's right edge is 116, so only the downward part is left
    // and the hero faces down.
    EXPECT_EQ(facings, (std::vector<int>{1, 2, 2, 2}));
}

TEST_F(Hero, PrimaryTalksToTheNearestInFrontAlongItsFacing)
{
    // The hero's box is (102, 120) to (114, 132); the probe lies 8 pixels further in the facing.
    struct Case {
        std::string name;
        int facing;
        int first_x, first_y, second_x, second_y;
        int heard_by; // 0 the first, 1 the second
    };
    // Both listeners touch the probe in every case, so the choice between them is what is tested.
    // Facing up, the probe is (102, 112) to (114, 124) and the boxes end at 116 and 120: the
    // larger bottom is the nearer one. In the last case both right edges are 102, and the one
    // registered first is kept.
    const std::vector<Case> cases = {
        {"up: the larger bottom", game::facing_up, 100, 84, 100, 88, 1},
        {"right: the smaller left", game::facing_right, 106, 100, 104, 100, 1},
        {"down: the smaller top", game::facing_down, 100, 104, 100, 106, 0},
        {"left: the larger right", game::facing_left, 84, 100, 88, 100, 1},
        {"left: equal right edges keep the earlier", game::facing_left, 88, 100, 88, 98, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        obj_player* hero = make_hero();
        ASSERT_NE(hero, nullptr);
        // The facing is set directly, since turning by a key would also move the hero and shift
        // the probe.
        hero->facing = c.facing;
        Listener* first = add_listener(c.first_x, c.first_y);
        Listener* second = add_listener(c.second_x, c.second_y);
        pass_with(ButtonPrimary, forced_pressed);
        EXPECT_EQ(first->heard, c.heard_by == 0 ? c.facing : -1);
        EXPECT_EQ(second->heard, c.heard_by == 1 ? c.facing : -1);
        // A talk uses up the press. The hero is armed here and would otherwise have started a
        // swing.
        EXPECT_FALSE(hero->attacking);
        EXPECT_EQ(hero->sprite->sprite_id, 6);
    }
}

TEST_F(Hero, PrimaryWithNothingInFrontSwingsOnlyWhenArmed)
{
    struct Case {
        std::string name;
        int custom_int;
        int facing;
        bool secondary_too;
        bool listener_behind; // out of reach, on the other side
        bool attacking, throwing;
        int sprite_id;
    };
    // Each facing has a swing sprite of its own. When both buttons are pressed the two actions
    // start together, and the throw, which sets its sprite last, is the one seen.
    const std::vector<Case> cases = {
        {"armed, up", 0, game::facing_up, false, false, true, false, 7},
        {"armed, right", 0, game::facing_right, false, true, true, false, 19},
        {"armed, down", 0, game::facing_down, false, false, true, false, 20},
        {"armed, left", 0, game::facing_left, false, false, true, false, 21},
        {"unarmed", 1, game::facing_right, false, false, false, false, 6},
        {"unarmed, Secondary too", 1, game::facing_right, true, false, false, false, 6},
        {"armed, Primary and Secondary: the throw takes the sprite", 0, game::facing_right, true, false, true, true,
         22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        obj_player* hero = make_hero(c.custom_int);
        ASSERT_NE(hero, nullptr);
        hero->facing = c.facing;
        // Its box is (86, 120) to (98, 132), while the probe of a hero facing right begins at 110,
        // so it must neither hear anything nor prevent the swing.
        Listener* behind = c.listener_behind ? add_listener(84, 100) : nullptr;
        // Secondary is forced before the pass that presses Primary, so that the hero sees both
        // presses in the same pass.
        ButtonSecondary.forced_state = c.secondary_too ? forced_pressed : forced_none;
        pass_with(ButtonPrimary, forced_pressed);
        ButtonSecondary.forced_state = forced_none;
        EXPECT_EQ(hero->attacking, c.attacking);
        EXPECT_EQ(hero->throwing, c.throwing);
        EXPECT_EQ(hero->sprite->sprite_id, c.sprite_id);
        if (behind != nullptr) {
            EXPECT_EQ(behind->heard, -1);
        }
    }
}

TEST_F(Hero, TheSwordSoundsOnceAndItsBladeReachesWhatEachFrameCovers)
{
    obj_player* hero = make_hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->facing, game::facing_right);
    // Right-hand sword, blade of frame 0 (-4, 0, 8, 16), of frame 1 (12, 6, 29, 26), at the hero's position.
    obj_flying_bone* near_bone = add_lying_bone(97, 101);       // box (98, 103) to (104, 107): frame 0's blade
    obj_flying_bone* far_bone = add_lying_bone(60, 110);        // behind the hero
    auto* enemy = create<obj_enemy>(108, 80, game::type_enemy); // box (110, 100) to (122, 112): frame 1's
    ASSERT_NE(near_bone, nullptr);
    ASSERT_NE(far_bone, nullptr);
    ASSERT_NE(enemy, nullptr);
    const int enemy_health = enemy->hit_points;

    // The pass numbers (from 1, the press) of the swing sound, of each bone's turn and of each blow.
    std::vector<int> swing_passes, tick_passes, hit_passes;
    int passes = 0;
    // The last known value is kept and compared after each pass, so every loss of health is
    // recorded with the pass in which it happened, and a second blow of the same swing would show
    // up.
    int hit_points = enemy->hit_points;
    ButtonPrimary.forced_state = forced_pressed;
    while (passes < 30) {
        run_passes(1);
        ++passes;
        // The press lasts for the first pass only. Held any longer as pressed, it could start
        // another swing and spoil the count.
        ButtonPrimary.forced_state = forced_none;
        // The sounds are read after every pass, which ties each one to the pass that played it.
        for (const std::string& s : sounds()) {
            if (s == swing_wav) swing_passes.push_back(passes);
            if (s == tick_wav) tick_passes.push_back(passes);
        }
        if (enemy->hit_points != hit_points) hit_passes.push_back(passes);
        hit_points = enemy->hit_points;
        if (!hero->attacking) break;
    }
    // The limit of 30 would also end the loop, so the exact number proves that the swing ended by
    // itself.
    EXPECT_EQ(passes, 15);
    EXPECT_EQ(hero->sprite->sprite_id, 6);
    EXPECT_FALSE(hero->action_done);
    // Frame 1 of the swing begins on pass 5. Its blade covers (112, 106) to (129, 126), which
    // overlaps the enemy's box, so sound and blow fall on the same pass. Frame 0 reaches only to x
    // 108 and misses the enemy, whose box starts at 110.
    EXPECT_EQ(swing_passes, std::vector<int>{5});
    EXPECT_EQ(tick_passes, std::vector<int>{1}); // the near bone, once
    // The blade keeps touching the enemy after pass 5, yet a swing hurts it once.
    EXPECT_EQ(hit_passes, std::vector<int>{5});
    EXPECT_EQ(enemy->hit_points, enemy_health - 5);
    EXPECT_TRUE(near_bone->reflected);
    // A bone that is struck takes the hero's facing as its new direction. It was created going
    // left.
    EXPECT_EQ(near_bone->direction, game::facing_right);
    EXPECT_FALSE(far_bone->reflected);
    EXPECT_EQ(far_bone->direction, game::facing_left);
}

TEST_F(Hero, AThrowLetsGoOnItsSecondFrameFromTheFacingsSpot)
{
    struct Case {
        int facing;
        int shuriken_x, shuriken_y; // x + 6 + dx, y + 32 - 9 + dy
    };
    // The base point for a hero at (100, 100) is (106, 123). The offsets are (0, -8) up, (7, 0)
    // right, (0, 4) down and (-8, 0) left, so a throw to the left starts at 98, 123.
    const std::vector<Case> cases = {
        {game::facing_up, 106, 115},
        {game::facing_right, 113, 123},
        {game::facing_down, 106, 127},
        {game::facing_left, 98, 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        restart();
        obj_player* hero = make_hero();
        ASSERT_NE(hero, nullptr);
        hero->facing = c.facing;
        pass_with(ButtonSecondary, forced_pressed);
        ASSERT_TRUE(hero->throwing);
        // Zero means not released yet. The press was pass 1, so the loop counts on from 2 and
        // stops at the first pass that has a shuriken.
        int released_on = 0;
        for (int pass = 2; pass <= 30 && released_on == 0; ++pass) {
            run_passes(1);
            if (instance_exists(game::type_shuriken)) released_on = pass;
        }
        EXPECT_EQ(released_on, 7);
        EXPECT_EQ(sounds(), std::vector<std::string>{throw_wav});
        Object* shuriken = instance_first(game::type_shuriken);
        ASSERT_NE(shuriken, nullptr);
        EXPECT_EQ(shuriken->x, c.shuriken_x);
        EXPECT_EQ(shuriken->y, c.shuriken_y);
        EXPECT_EQ(shuriken->custom_int, c.facing);
        // A throw takes one from the supply, which is 12 after a reset of the progress.
        EXPECT_EQ(game_progress.shuriken_count, 11);
        EXPECT_NE(passes_until_walking(*hero, 30), -1);
        // The second frame is shown for several passes. Running the animation to its end proves
        // that just one shuriken leaves the hand in that time.
        EXPECT_EQ(instance_count(game::type_shuriken), 1);
        EXPECT_FALSE(hero->throwing);
    }
}

TEST_F(Hero, AThrowWithoutShurikenPlaysButThrowsNothing)
{
    game_progress.shuriken_count = 0;
    obj_player* hero = make_hero();
    ASSERT_NE(hero, nullptr);
    pass_with(ButtonSecondary, forced_pressed);
    ASSERT_TRUE(hero->throwing);
    // The press and these five make six passes, one short of the release. The next pass is the
    // seventh, on which a throw with shuriken lets go.
    run_passes(5);
    EXPECT_FALSE(hero->action_done);
    run_passes(1);
    // The release counts as done even with an empty supply, so the throw is not tried again on the
    // following passes.
    EXPECT_TRUE(hero->action_done);
    EXPECT_EQ(passes_until_walking(*hero, 30), 9); // the animation ends on the 16th pass
    EXPECT_FALSE(instance_exists(game::type_shuriken));
    EXPECT_EQ(game_progress.shuriken_count, 0);
    // The throwing sound belongs to the shuriken and not to the movement of the arm, so an empty
    // throw is silent.
    EXPECT_TRUE(sounds().empty());
}

TEST_F(Hero, ABlowPushesInItsDirection)
{
    struct Case {
        int dir;
        std::int32_t knockback_x, knockback_y;
    };
    // A blow starts at four pixels along its direction and leaves the other axis at zero.
    const std::vector<Case> cases = {
        {game::facing_up, 0, -0x40000},
        {game::facing_right, 0x40000, 0},
        {game::facing_down, 0, 0x40000},
        {game::facing_left, -0x40000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        restart();
        obj_player* hero = make_hero();
        ASSERT_NE(hero, nullptr);
        auto* hud = dynamic_cast<obj_hud*>(instance_first(game::type_hud));
        ASSERT_NE(hud, nullptr);
        // The blow has to set this back to 0. Starting from 1 makes the change visible.
        hud->health_blend = 1.0f;
        const std::int32_t fx = hero->fixed_x;
        const std::int32_t fy = hero->fixed_y;
        hero->take_damage(5, c.dir);
        EXPECT_EQ(game_progress.health, 95);
        EXPECT_EQ(hero->knockback_x, c.knockback_x);
        EXPECT_EQ(hero->knockback_y, c.knockback_y);
        EXPECT_TRUE(hero->invulnerable);
        EXPECT_EQ(hero->sprite->sprite_id, 25);
        EXPECT_EQ(hud->health_blend, 0.0f);
        EXPECT_EQ(sounds(), std::vector<std::string>{blow1_wav});
        // Halved before each move: 2, 1, 0.5, 0.25 ... pixels.
        run_passes(1);
        // The first move is half of the starting push, two pixels, because the halving comes
        // before the movement.
        EXPECT_EQ(hero->fixed_x - fx, c.knockback_x / 2);
        EXPECT_EQ(hero->fixed_y - fy, c.knockback_y / 2);
    }
}

TEST_F(Hero, AfterTheHurtPoseItBlinksTwoSecondsInTenFramePhasesAndIgnoresBlows)
{
    obj_player* hero = make_hero();
    ASSERT_NE(hero, nullptr);
    hero->take_damage(5, game::facing_left);
    ASSERT_EQ(game_progress.health, 95);
    // No pass has run yet, so this blow meets the hurt pose itself. The hero is already
    // invulnerable then, not only once it starts to blink.
    hero->take_damage(5, game::facing_left);
    EXPECT_EQ(game_progress.health, 95);
    EXPECT_EQ(hero->knockback_x, -0x40000);

    const int hurt_passes = passes_until_walking(*hero, 100);
    EXPECT_EQ(hurt_passes, 26);
    EXPECT_FALSE(hero->blink_on);
    std::string blinks;
    // The second condition ends the loop if the blinking never stops, and the comparison below
    // then fails instead of the test hanging.
    while (hero->invulnerable && blinks.size() < 200) {
        run_passes(1);
        blinks += hero->blink_on ? '#' : '.';
        // This blow falls in the middle of the blinking. It would leave 45 health if it counted,
        // so it cannot go unnoticed.
        if (blinks.size() == 50) {
            hero->take_damage(50, game::facing_up);
            EXPECT_EQ(game_progress.health, 95);
        }
    }
    std::string expected;
    // Twelve phases of ten passes make 120, starting with the blink on. At 60 passes a second that
    // is two seconds.
    for (int phase = 0; phase < 12; ++phase) expected += std::string(10, phase % 2 == 0 ? '#' : '.');
    expected += '.'; // the pass that sees the timer fired
    EXPECT_EQ(blinks, expected);
    // Once the blinking is over a blow counts again, which shows that the protection was really
    // lifted and not just hidden.
    hero->take_damage(5, game::facing_up);
    EXPECT_EQ(game_progress.health, 90);
}

TEST_F(Hero, ABlowAfterTheSwingLeavesTheNextThrowItsShuriken)
{
    obj_player* hero = make_hero();
    ASSERT_NE(hero, nullptr);
    pass_with(ButtonSecondary, forced_pressed);
    // With the press this makes seven passes, the one on which the shuriken leaves, so the blow
    // below comes after the release but before the animation ends.
    run_passes(6);
    ASSERT_TRUE(hero->action_done);
    ASSERT_EQ(game_progress.shuriken_count, 11);
    hero->take_damage(5, game::facing_down);
    EXPECT_FALSE(hero->throwing);
    // If this stayed set, the next throw would take its shuriken for already thrown and release
    // nothing.
    EXPECT_FALSE(hero->action_done);
    ASSERT_NE(passes_until_walking(*hero, 100), -1);
    pass_with(ButtonSecondary, forced_pressed);
    // The second throw lets go on its seventh pass like the first, which shows in the supply going
    // from 11 to 10.
    run_passes(6);
    EXPECT_EQ(game_progress.shuriken_count, 10);
}

TEST_F(Hero, DeathLeavesTheFallenHeroWithTheFacing)
{
    for (const int facing : {game::facing_right, game::facing_left}) {
        SCOPED_TRACE(facing);
        restart();
        // This has to follow restart, which resets the progress. A blow of 5 against 3 must leave
        // 0 and not a negative health.
        game_progress.health = 3;
        obj_player* hero = make_hero();
        ASSERT_NE(hero, nullptr);
        hero->facing = facing;
        // The id is kept because the hero is destroyed inside take_damage. From then on the
        // pointer must not be used, and only a search by id can tell that it has gone.
        const std::int32_t id = hero->instance_id;
        hero->take_damage(5, game::facing_up);
        EXPECT_EQ(game_progress.health, 0);
        EXPECT_EQ(instance_find_by_id(id), nullptr);
        auto* dead = dynamic_cast<obj_player_dead*>(instance_first(game::type_player_dead));
        ASSERT_NE(dead, nullptr);
        EXPECT_EQ(dead->x, start_x);
        EXPECT_EQ(dead->y, start_y);
        // The facing travels as the custom int of the new object, which picks its sprite row and
        // mirroring from it.
        EXPECT_EQ(dead->custom_int, facing);
        EXPECT_EQ(dead->sprite->sprite_id, 25);
        EXPECT_EQ(dead->sprite->row, facing);
        EXPECT_EQ(dead->depth, -10000);
        EXPECT_EQ(dead->mirrored, facing == game::facing_left);
        // The deadly blow plays the game-over sound alone, without the sound of an ordinary blow.
        EXPECT_EQ(sounds(), std::vector<std::string>{game_over_wav});
    }
}

TEST_F(Hero, ThePauseBitHoldsItStillAndTheCutSceneBitLetsItAnimateInPlace)
{
    struct Case {
        int flags;
        bool animates;
    };
    // The pause bit holds the hero completely only when it stands alone. Together with the modal
    // message bit the hero animates, as it does in a cut scene.
    for (const Case& c : {Case{game::freeze_pause_menu, false}, Case{game::freeze_cut_scene, true},
                          Case{game::freeze_pause_menu | game::freeze_modal_message, true}}) {
        SCOPED_TRACE(c.flags);
        restart();
        obj_player* hero = make_hero();
        ASSERT_NE(hero, nullptr);
        // The hero does not walk in any of these cases, so this flag is what could make its sprite
        // advance.
        hero->keep_animating = true;
        game::set_freeze_flags(c.flags);
        const std::int32_t frame = hero->sprite->frame_position;
        // A direction is held in every case to show that all these freezes block the movement,
        // including those that let the sprite run.
        pass_holding({&ButtonRight});
        EXPECT_EQ(hero->x, start_x);
        EXPECT_EQ(hero->movement_x, 0);
        EXPECT_EQ(hero->sprite->frame_position != frame, c.animates);
    }
}

TEST_F(Hero, PauseOpensThePauseMenu)
{
    obj_player* hero = make_hero();
    ASSERT_NE(hero, nullptr);
    pass_with(ButtonPause, forced_pressed);
    EXPECT_EQ(instance_count(game::type_pause), 1);
}

TEST_F(Hero, DebugCtrlWalksThroughWallsAndShiftRuns)
{
    // The keys below are tried with debug mode on, and the scope puts the old setting back
    // afterwards.
    ScopedValue<bool> debug(debug_mode, true);
    obj_player* hero = make_hero();
    ASSERT_NE(hero, nullptr);
    struct Step {
        int scancode;
        bool down;
        bool no_clip;
        std::int32_t velocity;
    };
    // The steps build on each other: a key stays down until its own release. In the fourth step
    // right Ctrl is still held while Shift is added, so both effects hold at once. Running is
    // three pixels per pass.
    const std::vector<Step> steps = {
        {SDL_SCANCODE_LCTRL, true, true, walk},      {SDL_SCANCODE_LCTRL, false, false, walk},
        {SDL_SCANCODE_RCTRL, true, true, walk},      {SDL_SCANCODE_RSHIFT, true, true, 0x30000},
        {SDL_SCANCODE_RSHIFT, false, true, walk},    {SDL_SCANCODE_RCTRL, false, false, walk},
        {SDL_SCANCODE_LSHIFT, true, false, 0x30000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scancode);
        if (s.down) qir_tuln::testing::push_key_down(s.scancode);
        else qir_tuln::testing::push_key_up(s.scancode);
        run_passes(1);
        EXPECT_EQ(hero->no_clip, s.no_clip);
        EXPECT_EQ(hero->velocity_x, s.velocity);
        EXPECT_EQ(hero->velocity_y, s.velocity);
        // A change of speed must not turn the hero. No direction is held in any of these steps.
        EXPECT_EQ(hero->facing, game::facing_right);
    }
    // The last step leaves this key down. Releasing it and running a pass keeps it from reaching
    // the next test.
    qir_tuln::testing::push_key_up(SDL_SCANCODE_LSHIFT);
    run_passes(1);
}

TEST_F(Hero, AScriptedHeroIgnoresInputAndGetsItsSpeedBackFacingAsItWas)
{
    obj_player* hero = make_hero();
    ASSERT_NE(hero, nullptr);
    // Left is chosen because the restored speed is positive on both axes, and a facing derived
    // from it would be right.
    hero->facing = game::facing_left;
    hero->set_movement(walk, walk);
    hero->set_scripted(true);
    EXPECT_TRUE(hero->scripted);
    // Taking control clears both the current movement and the speed, so the hero stops at once
    // instead of finishing its step.
    EXPECT_EQ(hero->movement_x, 0);
    EXPECT_EQ(hero->velocity_x, 0);
    EXPECT_EQ(hero->velocity_y, 0);
    EXPECT_EQ(hero->facing, game::facing_left);
    pass_holding({&ButtonDown});
    // The key is held during the pass but has no effect, either on the position or on the facing.
    EXPECT_EQ(hero->y, start_y);
    EXPECT_EQ(hero->facing, game::facing_left);
    hero->set_scripted(false);
    EXPECT_FALSE(hero->scripted);
    EXPECT_EQ(hero->velocity_x, walk);
    EXPECT_EQ(hero->velocity_y, walk);
    EXPECT_EQ(hero->facing, game::facing_left);
    pass_holding({&ButtonDown});
    // One pass with the same key now moves it by two pixels, so input and speed are both back.
    EXPECT_EQ(hero->y, start_y + 2);
}

TEST_F(Hero, HandedBackItDropsWhatIsLeftOfItsOwnScript)
{
    struct Case {
        const char* what;
        bool by_its_own_script; // the hand-back is the last entry of the hero's script, as a climb ends
        int passes_before;      // how long it walks before it is handed back
        int stops_at_x;
    };
    // The walk covers 20 pixels at two per pass and so takes ten passes. Five passes reach half of
    // it, and 60 are ample for the walk and the hand-back.
    const Case cases[] = {
        {"a scene hands it back half-way", false, 5, start_x + 10},
        {"its own script hands it back", true, 60, start_x + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        obj_player* hero = make_hero();
        ASSERT_NE(hero, nullptr);
        const std::int32_t id = hero->instance_id;
        // The builder appends to the hero's own parser, whose entries run while the hero is
        // scripted.
        game::ScriptBuilder script(hero->parser);
        script.walk(id, start_x + 20, start_y, walk);
        if (c.by_its_own_script) script.hero_scripted(false);
        // This entry comes after the hand-back in both cases and must be dropped. If it ran, the
        // hero would face left.
        script.face(id, game::facing_left);
        hero->set_scripted(true);
        ASSERT_TRUE(run_passes(c.passes_before));
        if (!c.by_its_own_script) hero->set_scripted(false);
        EXPECT_FALSE(hero->scripted);
        EXPECT_EQ(hero->x, c.stops_at_x);
        // These passes would be enough to finish the walk and the turn if anything of the old
        // script were still running.
        ASSERT_TRUE(run_passes(30));
        EXPECT_EQ(hero->x, c.stops_at_x);
        EXPECT_EQ(hero->facing, game::facing_right) << "the turn after the hand-back ran";

        // The next scripted moment runs only what it was given, from its first entry.
        script.face(id, game::facing_down).hero_scripted(false);
        hero->set_scripted(true);
        ASSERT_TRUE(run_passes(30));
        EXPECT_FALSE(hero->scripted);
        EXPECT_EQ(hero->x, c.stops_at_x);
        EXPECT_EQ(hero->y, start_y);
        EXPECT_EQ(hero->facing, game::facing_down);
        // The index has reached the end of the list, so nothing is left over for the next scripted
        // moment.
        EXPECT_EQ(hero->parser.index, hero->parser.actions.size());
    }
}

namespace {

struct FallenHero : Hero {
    obj_player_dead* dead = nullptr;

    void SetUp() override
    {
        Hero::SetUp();
        // Normally the hero creates the HUD. There is none in this scene, so one is made for the
        // fallen hero to hide.
        ASSERT_NE(create<obj_hud>(0, 0, game::type_hud), nullptr);
        // Music has to be playing for its silence to prove anything. Its own entry is then taken
        // from the log, so that later checks see only what the fallen hero starts.
        ASSERT_TRUE(play_music(game::mus_castle));
        qir_tuln::testing::take_music();
        // Three flags are set so that the test can tell replacing them from adding one more.
        game::set_freeze_flags(game::freeze_pause_menu | game::freeze_cut_scene | game::freeze_modal_message);
        set_camera_target(3);
        dead = create<obj_player_dead>(start_x, start_y, game::type_player_dead, game::facing_left);
        ASSERT_NE(dead, nullptr);
    }
};

} // namespace

TEST_F(FallenHero, ItFreezesAllButItselfSilencesTheMusicAndHidesTheHud)
{
    // The whole value is compared: the three flags set before have gone, and only the fallen
    // hero's own remains.
    EXPECT_EQ(freeze_flags, game::freeze_hero_dead);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{game_over_wav});
    auto* hud = dynamic_cast<obj_hud*>(instance_first(game::type_hud));
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->shown);
    EXPECT_EQ(hud->slide, 0.0f);
    EXPECT_EQ(camera_target_id, -1);
    EXPECT_EQ(dead->death_timer.frames, 240);
    EXPECT_TRUE(dead->mirrored);
    EXPECT_EQ(dead->sprite->row, game::facing_left);

    // The first value is taken before any pass. The red then falls by 25 a pass, and the step from
    // 5 stops at 0 instead of going below it.
    std::vector<int> reds{dead->fade_red};
    for (int pass = 0; pass < 12; ++pass) {
        run_passes(1);
        reds.push_back(dead->fade_red);
    }
    EXPECT_EQ(reds, (std::vector<int>{255, 230, 205, 180, 155, 130, 105, 80, 55, 30, 5, 0, 0}));
}

TEST_F(FallenHero, TheGameOverMenuOpensAtTick240WithItsMusicAndPoseOnce)
{
    // One pass less than the timer's 240, so that the single pass further down is the one that
    // opens the menu.
    run_passes(239);
    EXPECT_FALSE(instance_exists(game::type_menu_game_over));
    EXPECT_TRUE(qir_tuln::testing::take_music().empty());
    // This empties the log of the sound played at the fall, which would otherwise appear beside
    // the one checked next.
    sounds();
    run_passes(1);
    EXPECT_EQ(instance_count(game::type_menu_game_over), 1);
    EXPECT_EQ(qir_tuln::testing::take_music(), std::vector<int>{game::mus_game_over});
    EXPECT_EQ(sounds(), std::vector<std::string>{blow6_wav});
    EXPECT_EQ(dead->sprite->sprite_id, 50);
    // From the 16 x 32 hurt cell to the 32 x 16 pose: x + 16 - 8 - 2, y + 16 - 16 + 5.
    EXPECT_EQ(dead->x, start_x + 6);
    EXPECT_EQ(dead->y, start_y + 5);
    EXPECT_TRUE(dead->death_timer.fired);

    // A menu gone without a room change comes back; the pose, music and sound do not repeat.
    instance_destroy_first(game::type_menu_game_over);
    // The timer has fired already, so the menu returns without another wait. Position and pose
    // must not be applied twice: a second shift would put x at 112.
    run_passes(2);
    EXPECT_EQ(instance_count(game::type_menu_game_over), 1);
    EXPECT_TRUE(qir_tuln::testing::take_music().empty());
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(dead->x, start_x + 6);
    EXPECT_EQ(dead->y, start_y + 5);
    EXPECT_EQ(freeze_flags, game::freeze_hero_dead);
}

TEST_F(FallenHero, AMenuAlreadyThereWhenTheTimerFiresIsNotDoubled)
{
    // With the 140 below these make 240 passes, so the menu created in between is there when the
    // timer fires.
    run_passes(100);
    ASSERT_NE(instance_create(0, 0, game::type_menu_game_over, 0), nullptr);
    run_passes(140);
    sounds();
    EXPECT_TRUE(dead->death_timer.fired);
    EXPECT_EQ(instance_count(game::type_menu_game_over), 1);
    EXPECT_TRUE(qir_tuln::testing::take_music().empty());
    // With a menu present the whole change is skipped, not just the second menu: pose, position
    // and music stay as they were.
    EXPECT_EQ(dead->sprite->sprite_id, 25);
    EXPECT_EQ(dead->x, start_x);
}

TEST_F(FallenHero, ItFillsTheViewRedThatFadesToBlack)
{
    ScopedValue<float> unzoomed(zoom, 0.0f);
    set_viewport(640, 360, 1);
    set_view_position(200, 40); // the fill follows the view
    // Draws the list into a cleared buffer and reads one pixel back. Rows count from the bottom in
    // OpenGL, so this is the lower right corner, the one farthest from the view's origin, which a
    // fill that is too small or does not follow the view would miss.
    const auto corner = [] {
        glClear(GL_COLOR_BUFFER_BIT);
        render_draw_list();
        unsigned char p[4] = {};
        glReadPixels(view.width - 1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // No pass has run yet, so this is the full red the fallen hero starts with.
    EXPECT_EQ(corner(), (std::vector<int>{255, 0, 0}));
    run_passes(1);
    EXPECT_EQ(corner(), (std::vector<int>{230, 0, 0}));
    // Eleven passes in all: ten bring the red down to 5 and the eleventh to 0, so the corner is
    // black.
    run_passes(10);
    EXPECT_EQ(corner(), (std::vector<int>{0, 0, 0}));
}
