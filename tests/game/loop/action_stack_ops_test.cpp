// What each opcode of the base interpreter does to the world, and whether the script waits on it
// or goes on in the same frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/timer.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/script/action_stack.h"
#include "game/ui/hud.h"
#include "game/ui/message_queue.h"
#include "tests/game/loop/menu_fixture.h"
#include "tests/game/loop/script_check.h"

using namespace qir_tuln;
using qir_tuln::game::ActionStackEntry;
using qir_tuln::game::obj_hud;
using qir_tuln::game::obj_message_queue;
using qir_tuln::game::obj_player;
using qir_tuln::game::VKMActionStackParserBase;

namespace {

using ActionStackOps = qir_tuln::testing::GameLoopTest;

int calls_made = 0;
void count_call()
{
    ++calls_made;
}

// Target of op 13. It has to outlive the arrange function, because the address taken there is
// written during the run and read again in the check.
std::int32_t phase = 0;

// The world an op acts on: a HUD as the target object, and the interpreter.
struct World {
    // Not owned: the test fills it from instance_create before arrange runs, so the cases may use
    // it without a null check.
    obj_hud* hud = nullptr;
    VKMActionStackParserBase parser;
};

// One row of the table. The functions capture nothing, so arrange and check share state through
// the World, the engine's globals and the live instances.
struct OpCase {
    std::string name;
    std::function<void(World&, ActionStackEntry&)> arrange; // sets the entry and the world
    // True when the script must stay on the entry after the run, false when it must go on to the
    // next entry in that same run.
    bool blocks;
    std::function<void(World&)> check; // the effect
};

// Keeps a strip or frame-list sprite short of its end: op 27 must wait on it.
void hold_before_end(Sprite& sprite)
{
    // The four conditions the op 27 cases vary start out here: not looping, not ended, at frame 0
    // of a last frame 3, and with speed 0 so that the sprite does not advance by itself.
    sprite.loop = false;
    sprite.ended = false;
    sprite.frame_position = 0;
    sprite.speed = 0;
    sprite.last_frame = 3;
}

// The number that opens a case's name is the opcode under test. Cases do not depend on their
// order, since the test rebuilds the world before each one.
std::vector<OpCase> op_cases()
{
    // For cases where the point is whether the script waits, or that a missing target or character
    // is passed over.
    const auto no_effect = [](World&) {};
    return {
        {"empty entry", [](World&, ActionStackEntry& e) { e.opcode = -1; }, false, no_effect},
        {"unknown opcode", [](World&, ActionStackEntry& e) { e.opcode = 29; }, false, no_effect},
        {"0 move without a character", [](World&, ActionStackEntry& e) { e.opcode = 0; }, false, no_effect},
        {"1 move to without a character",
         [](World& w, ActionStackEntry& e) {
             // The target exists but is a HUD and no character, so the move must be dropped. The
             // non-zero coordinates make a wrongly applied move visible in x.
             e.opcode = 1;
             e.target = w.hud->instance_id;
             e.value = 50;
             e.y = 60;
         },
         false, [](World& w) { EXPECT_EQ(w.hud->x, 0); }},
        {"2 set x",
         [](World& w, ActionStackEntry& e) {
             e.opcode = 2;
             e.target = w.hud->instance_id;
             e.value = 123;
         },
         false, [](World& w) { EXPECT_EQ(w.hud->x, 123); }},
        {"2 set x on a missing target",
         [](World&, ActionStackEntry& e) {
             // No instance has this id. The op is passed over, and the HUD's x staying 0 shows
             // that it does not fall back to another object.
             e.opcode = 2;
             e.target = 99999;
             e.value = 5;
         },
         false, [](World& w) { EXPECT_EQ(w.hud->x, 0); }},
        {"3 set y",
         [](World& w, ActionStackEntry& e) {
             e.opcode = 3;
             e.target = w.hud->instance_id;
             // Op 3 reads its coordinate from the entry's y field, where op 2 reads value.
             e.y = -45;
         },
         false, [](World& w) { EXPECT_EQ(w.hud->y, -45); }},
        {"4 set facing without a character", [](World&, ActionStackEntry& e) { e.opcode = 4; }, false, no_effect},
        {"5 set fixed facing without a character", [](World&, ActionStackEntry& e) { e.opcode = 5; }, false, no_effect},
        {"6 set no clip without a character", [](World&, ActionStackEntry& e) { e.opcode = 6; }, false, no_effect},
        {"7 set keep animating without a character", [](World&, ActionStackEntry& e) { e.opcode = 7; }, false,
         no_effect},
        {"8 nop", [](World&, ActionStackEntry& e) { e.opcode = 8; }, false, no_effect},
        {"9 wait",
         [](World&, ActionStackEntry& e) {
             e.opcode = 9;
             e.wait.frames = 3;
         },
         true,
         [](World& w) {
             // Still the full 3 after the run that reached it, because that run arms the wait and
             // stores the count without taking a frame off.
             EXPECT_EQ(w.parser.actions[0].wait.frames, 3);
             EXPECT_EQ(w.parser.actions[0].saved_wait_frames, 3);
             EXPECT_FALSE(w.parser.actions[0].wait.paused);
         }},
        {"10 call",
         [](World&, ActionStackEntry& e) {
             // The counter is shared by the whole file, so it is cleared before the run to make
             // the expected count exactly 1.
             calls_made = 0;
             e.opcode = 10;
             e.call = &count_call;
         },
         false, [](World&) { EXPECT_EQ(calls_made, 1); }},
        {"11 nop", [](World&, ActionStackEntry& e) { e.opcode = 11; }, false, no_effect},
        {"12 set bool",
         [](World&, ActionStackEntry& e) {
             e.opcode = 12;
             e.flag_target = &game::game_progress.story_flags[2];
             // Any non-zero value is stored as 1: the 7 must not reach the flag's byte unchanged.
             e.value = 7;
         },
         false, [](World&) { EXPECT_EQ(game::game_progress.story_flags[2], 1); }},
        {"12 set bool to false",
         [](World&, ActionStackEntry& e) {
             // Preset to 1, as a flag that was already 0 would hide a write that never happened.
             game::game_progress.story_flags[2] = 1;
             e.opcode = 12;
             e.flag_target = &game::game_progress.story_flags[2];
             e.value = 0;
         },
         false, [](World&) { EXPECT_EQ(game::game_progress.story_flags[2], 0); }},
        {"13 set int",
         [](World&, ActionStackEntry& e) {
             phase = 0;
             e.opcode = 13;
             e.int_target = &phase;
             e.value = -8;
         },
         false, [](World&) { EXPECT_EQ(phase, -8); }},
        {"14 open message queue", [](World&, ActionStackEntry& e) { e.opcode = 14; }, false,
         [](World& w) {
             // Type 1 is the message queue. Besides creating one, the op must leave its id in the
             // parser, which the next two checks prove by finding the same object through
             // message_queue().
             EXPECT_EQ(instance_count(1), 1);
             ASSERT_NE(w.parser.message_queue(), nullptr);
             EXPECT_EQ(w.parser.message_queue(), instance_first(1));
         }},
        {"14 with a queue open opens no other",
         [](World& w, ActionStackEntry& e) {
             // Puts the parser in the state op 14 leaves behind, without running that op. A second
             // op 14 must see the live queue and create nothing.
             w.parser.queue_id = instance_create(0, 0, 1, 0)->instance_id;
             e.opcode = 14;
         },
         false, [](World&) { EXPECT_EQ(instance_count(1), 1); }},
        {"15 queue message",
         [](World& w, ActionStackEntry& e) {
             w.parser.queue_id = instance_create(0, 0, 1, 0)->instance_id;
             e.opcode = 15;
             e.message.name = "Wren";
         },
         false,
         [](World& w) {
             ASSERT_NE(w.parser.message_queue(), nullptr);
             ASSERT_EQ(w.parser.message_queue()->messages.size(), 1u);
             EXPECT_EQ(w.parser.message_queue()->messages.front().name, "Wren");
         }},
        {"15 without a queue drops the page",
         [](World&, ActionStackEntry& e) {
             // queue_id is still -1 here, so there is nowhere to put the page. The op neither
             // waits nor opens a queue of its own.
             e.opcode = 15;
             e.message.name = "Wren";
         },
         false, [](World&) { EXPECT_FALSE(instance_exists(1)); }},
        {"16 wait message queue while one exists",
         [](World& w, ActionStackEntry& e) {
             // The op blocks while the held id names a live queue, and it must keep that id so the
             // next frame can ask again.
             w.parser.queue_id = instance_create(0, 0, 1, 0)->instance_id;
             e.opcode = 16;
         },
         true, [](World& w) { EXPECT_NE(w.parser.queue_id, -1); }},
        {"16 wait message queue with none",
         [](World& w, ActionStackEntry& e) {
             // An id with no instance behind it, as remains after a queue has been destroyed. The
             // op treats that as done, resets the id to -1 and lets the script go on.
             w.parser.queue_id = 12345;
             e.opcode = 16;
         },
         false, [](World& w) { EXPECT_EQ(w.parser.queue_id, -1); }},
        {"17 camera follow",
         [](World& w, ActionStackEntry& e) {
             // Set beforehand to show that following an object also releases a fixed point chosen
             // earlier; with the override left on, the new target would not take effect.
             camera_override = true;
             e.opcode = 17;
             e.target = w.hud->instance_id;
         },
         false,
         [](World& w) {
             EXPECT_FALSE(camera_override);
             EXPECT_EQ(camera_target_id, w.hud->instance_id);
         }},
        {"18 camera fixed point",
         [](World&, ActionStackEntry& e) {
             // Op 18 takes the point from value and y, and switches the override on by itself, so
             // no op 19 is needed after it.
             e.opcode = 18;
             e.value = 320;
             e.y = 200;
         },
         false,
         [](World&) {
             EXPECT_TRUE(camera_override);
             EXPECT_EQ(camera_override_x, 320);
             EXPECT_EQ(camera_override_y, 200);
         }},
        {"19 camera set override",
         [](World&, ActionStackEntry& e) {
             e.opcode = 19;
             e.override_flag = 1;
         },
         false, [](World&) { EXPECT_TRUE(camera_override); }},
        {"19 camera clear override",
         [](World&, ActionStackEntry& e) {
             camera_override = true;
             e.opcode = 19;
             e.override_flag = 0;
         },
         false, [](World&) { EXPECT_FALSE(camera_override); }},
        {"20 camera shake",
         [](World&, ActionStackEntry& e) {
             e.opcode = 20;
             // Op 20 reuses the speed fields: speed_x is the strength and speed_y the duration in
             // milliseconds.
             e.speed_x = 6;
             e.speed_y = 500;
         },
         false,
         [](World&) {
             EXPECT_EQ(screen_shake_strength, 6);
             // Compared through frames_for_ms, so the expectation follows the target frame rate
             // instead of fixing a number of frames.
             EXPECT_EQ(screen_shake_timer.frames, frames_for_ms(target_fps, 500));
             EXPECT_FALSE(screen_shake_timer.paused);
             EXPECT_FALSE(screen_shake_timer.finished);
         }},
        {"21 wait camera rest while it moves smoothly",
         [](World&, ActionStackEntry& e) {
             // Op 21 waits when the camera both moved and is in smooth mode. This case sets both,
             // and the next two switch off one each, which must let the script pass.
             camera_moved = true;
             camera_smooth = true;
             e.opcode = 21;
         },
         true, no_effect},
        {"21 camera moved in dead-zone mode",
         [](World&, ActionStackEntry& e) {
             camera_moved = true;
             camera_smooth = false;
             e.opcode = 21;
         },
         false, no_effect},
        {"21 smooth camera at rest",
         [](World&, ActionStackEntry& e) {
             camera_moved = false;
             camera_smooth = true;
             e.opcode = 21;
         },
         false, no_effect},
        {"22 play sound",
         [](World&, ActionStackEntry& e) {
             // The sound's id travels in target, not in value.
             e.opcode = 22;
             e.target = 2;
         },
         false, [](World&) { EXPECT_EQ(qir_tuln::testing::take_sounds(), std::vector<int>{2}); }},
        {"22 sound -1 plays nothing",
         [](World&, ActionStackEntry& e) {
             e.opcode = 22;
             e.target = -1;
         },
         false, [](World&) { EXPECT_TRUE(qir_tuln::testing::take_sounds().empty()); }},
        {"23 cut-scene on", [](World&, ActionStackEntry& e) { e.opcode = 23; }, false,
         [](World& w) {
             // An exact comparison works because the test clears the freeze flags before each
             // case.
             EXPECT_EQ(game::freeze_flags, game::freeze_cut_scene);
             EXPECT_FALSE(w.hud->shown);
         }},
        {"24 cut-scene off",
         [](World& w, ActionStackEntry& e) {
             // Two reasons to freeze at once: op 24 must remove the cut-scene bit alone, so that
             // ending a cut-scene does not unfreeze a game whose pause menu is open.
             game::set_freeze_flags(game::freeze_cut_scene | game::freeze_pause_menu);
             w.hud->shown = false;
             e.opcode = 24;
         },
         false,
         [](World& w) {
             EXPECT_EQ(game::freeze_flags, game::freeze_pause_menu);
             EXPECT_TRUE(w.hud->shown);
         }},
        {"25 set sprite",
         [](World& w, ActionStackEntry& e) {
             e.opcode = 25;
             e.target = w.hud->instance_id;
             e.value = 16;
         },
         false, [](World& w) { EXPECT_EQ(w.hud->sprite->sprite_id, 16); }},
        {"26 set animation speed",
         [](World& w, ActionStackEntry& e) {
             e.opcode = 26;
             e.target = w.hud->instance_id;
             // The speed comes from the entry's y field. It is in the same 16.16 scale as
             // frame_position, so 0x8000 is half a frame per step.
             e.y = 0x8000;
         },
         false, [](World& w) { EXPECT_EQ(w.hud->sprite->speed, 0x8000); }},
        {"27 wait animation end before the end",
         [](World& w, ActionStackEntry& e) {
             hold_before_end(*w.hud->sprite);
             e.opcode = 27;
             e.target = w.hud->instance_id;
         },
         true, no_effect},
        {"27 on a looping animation",
         [](World& w, ActionStackEntry& e) {
             hold_before_end(*w.hud->sprite);
             // A looping animation has no end to reach, so waiting on it would hold the script
             // forever; the op goes on at once instead.
             w.hud->sprite->loop = true;
             e.opcode = 27;
             e.target = w.hud->instance_id;
         },
         false, no_effect},
        {"27 at the end",
         [](World& w, ActionStackEntry& e) {
             hold_before_end(*w.hud->sprite);
             w.hud->sprite->ended = true;
             // Frame 3 in 16.16 fixed point, equal to the last_frame set by hold_before_end.
             w.hud->sprite->frame_position = 3 << 16;
             w.hud->sprite->speed = 0x10000;
             e.opcode = 27;
             e.target = w.hud->instance_id;
         },
         false, no_effect},
        {"27 on a missing target",
         [](World&, ActionStackEntry& e) {
             // With no sprite to watch, the op must pass; blocking would leave the script stuck on
             // an object that may never return.
             e.opcode = 27;
             e.target = 99999;
         },
         false, no_effect},
        {"28 player scripted without a hero",
         [](World&, ActionStackEntry& e) {
             e.opcode = 28;
             e.target = 1;
         },
         false, no_effect},
        {"28 hands the first hero to the script, facing as it was",
         [](World&, ActionStackEntry& e) {
             auto* hero = dynamic_cast<obj_player*>(instance_create(50, 60, game::type_player, 0));
             // A failed ASSERT leaves this lambda and not the test, so the run would then go ahead
             // with the default, empty entry.
             ASSERT_NE(hero, nullptr);
             hero->facing = game::facing_left;
             // Starts the hero moving, so the zero movement and velocity in the check can be put
             // down to the op.
             hero->set_movement(0x20000, 0x20000);
             e.opcode = 28;
             // The low byte decides: 0x201 & 0xFF is 1, so the script takes the hero over. The
             // facing must stay left whatever the upper bits hold.
             e.target = 0x201;
         },
         false,
         [](World&) {
             auto* hero = dynamic_cast<obj_player*>(instance_first(game::type_player));
             ASSERT_NE(hero, nullptr);
             EXPECT_TRUE(hero->scripted);
             EXPECT_EQ(hero->movement_x, 0);
             EXPECT_EQ(hero->velocity_x, 0);
             EXPECT_EQ(hero->velocity_y, 0);
             EXPECT_EQ(hero->facing, game::facing_left);
         }},
        {"28 with a low byte of 0 gives the hero its walk back",
         [](World&, ActionStackEntry& e) {
             auto* hero = dynamic_cast<obj_player*>(instance_create(50, 60, game::type_player, 0));
             ASSERT_NE(hero, nullptr);
             hero->set_scripted(true);
             hero->facing = game::facing_up;
             e.opcode = 28;
             // Not zero as a whole, but 0x100 & 0xFF is 0, which gives control back. Testing the
             // entire target for non-zero would get this case wrong.
             e.target = 0x100;
         },
         false,
         [](World&) {
             auto* hero = dynamic_cast<obj_player*>(instance_first(game::type_player));
             ASSERT_NE(hero, nullptr);
             EXPECT_FALSE(hero->scripted);
             // Being released restores a velocity of 0x20000 on both axes, which is 2 in 16.16,
             // without any call to set_movement in this case.
             EXPECT_EQ(hero->velocity_x, 0x20000);
             EXPECT_EQ(hero->velocity_y, 0x20000);
             EXPECT_EQ(hero->facing, game::facing_up);
         }},
    };
}

} // namespace

// The op under test is entry 0; entry 1 sets a marker, so a script that goes on shows it at once.
TEST_F(ActionStackOps, EachOpsEffectAndWhetherTheScriptWaits)
{
    for (const OpCase& c : op_cases()) {
        SCOPED_TRACE(c.name);
        // The factory, tables, progress and freeze flags are set again after the reset and before
        // the HUD is created. Progress and freeze flags are globals that cases such as 12, 23 and
        // 24 change, so without this one case would leak into the next.
        qir_tuln::testing::reset_world();
        set_object_factory(&game::create_object_of_type);
        set_game_tables(game::game_tables());
        game::reset_game_progress();
        game::set_freeze_flags(0);
        // The result is dropped on purpose: it empties the record, so the op 22 checks see just
        // the sounds of their own run.
        qir_tuln::testing::take_sounds();

        World world;
        world.hud = dynamic_cast<obj_hud*>(instance_create(0, 0, 20, 0));
        ASSERT_NE(world.hud, nullptr);
        ActionStackEntry entry;
        // Must come after the HUD exists, since many cases read its id, and before the entry is
        // handed to the parser.
        c.arrange(world, entry);
        qir_tuln::testing::expect_entry_blocks(world.parser, entry, c.blocks);
        c.check(world);
    }
}

// The first two runs must both stay on entry 0, which shows that the op looks at the camera afresh
// in each run. Once camera_moved is false, the very next run passes the entry.
TEST_F(ActionStackOps, BlockedCameraWaitGoesOnInTheFrameAfterTheCameraRests)
{
    camera_smooth = true;
    camera_moved = true;
    VKMActionStackParserBase parser;
    ActionStackEntry entry;
    entry.opcode = game::script_op_wait_camera_rest;
    parser.add_action(entry);
    parser.run();
    parser.run();
    EXPECT_EQ(parser.index, 0u);
    camera_moved = false;
    parser.run();
    EXPECT_EQ(parser.index, 1u);
}

TEST_F(ActionStackOps, QueueWaitHoldsUntilTheQueueIsGoneThenANewQueueOpens)
{
    VKMActionStackParserBase parser;
    ActionStackEntry entry;
    entry.opcode = game::script_op_open_message_queue;
    parser.add_action(entry);
    // The same local is reused because add_action stores a copy. The name set below therefore
    // stays in the later entries too, where their ops make no use of it.
    entry.opcode = game::script_op_queue_message;
    entry.message.name = "Wren";
    parser.add_action(entry);
    entry.opcode = game::script_op_wait_message_queue;
    parser.add_action(entry);
    entry.opcode = game::script_op_open_message_queue;
    parser.add_action(entry);

    parser.run();
    // One run opens the queue, hands it the page and stops at the wait, entry 2.
    EXPECT_EQ(parser.index, 2u);
    obj_message_queue* first = parser.message_queue();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->messages.size(), 1u);

    parser.run();
    EXPECT_EQ(parser.index, 2u);
    instance_destroy(first);
    // Carries out the destruction requested above, so that the queue is really gone before the
    // parser looks for it again.
    flush_destroy_queue();
    EXPECT_EQ(parser.message_queue(), nullptr); // gone, though its id is still held

    parser.run();
    // Both remaining entries go in this one run: the wait finds no queue and clears the id, then
    // op 14 opens a fresh one. Index 4 is the end of the script.
    EXPECT_EQ(parser.index, 4u);
    ASSERT_NE(parser.message_queue(), nullptr);
    EXPECT_TRUE(parser.message_queue()->messages.empty()); // a new queue, not the old one's pages
    EXPECT_EQ(instance_count(1), 1);
}
