// Script entries and the interpreter's frame logic: defaults, copies, the chaining of instant
// entries, the re-run of a blocking one, the loop bound and the wait's timing.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "game/script/action_stack.h"

using qir_tuln::game::ActionStackEntry;
using qir_tuln::game::Message;
using qir_tuln::game::VKMActionStackParserBase;
namespace game = qir_tuln::game;

namespace {

// Namespace scope because an entry's call is a plain function pointer and can carry no state of
// its own. The count outlives a test, so a test that reads it sets it to 0 first.
int calls_made = 0;
void count_call()
{
    ++calls_made;
}

ActionStackEntry call_entry()
{
    ActionStackEntry entry;
    entry.opcode = game::script_op_call;
    entry.call = &count_call;
    return entry;
}

// Leaves saved_wait_frames at its default of -1, so the interpreter has to remember the full count
// itself when it first arms the wait.
ActionStackEntry wait_entry(int frames)
{
    ActionStackEntry entry;
    entry.opcode = game::script_op_wait;
    entry.wait.frames = frames;
    return entry;
}

// The entry keeps the bare address, so the integer must outlive the parser's runs. The tests here
// declare it as a local ahead of the parser.
ActionStackEntry set_int_entry(std::int32_t* where, std::int32_t value)
{
    ActionStackEntry entry;
    entry.opcode = game::script_op_set_int;
    entry.int_target = where;
    entry.value = value;
    return entry;
}

} // namespace

// Two defaults are not zero on purpose: opcode -1 marks an entry that a run steps over, and
// saved_wait_frames -1 means no count has been remembered yet. The wait starts both paused and
// finished, so it counts nothing until it is armed.
TEST(ActionStackEntry, DefaultsAreEmptyAndZeroedWithAnIdleWait)
{
    const ActionStackEntry entry;
    EXPECT_EQ(entry.opcode, -1);
    EXPECT_EQ(entry.target, 0);
    EXPECT_EQ(entry.value, 0);
    EXPECT_EQ(entry.y, 0);
    EXPECT_EQ(entry.speed_x, 0);
    EXPECT_EQ(entry.speed_y, 0);
    EXPECT_EQ(entry.override_flag, 0);
    EXPECT_EQ(entry.call, nullptr);
    EXPECT_EQ(entry.flag_target, nullptr);
    EXPECT_EQ(entry.int_target, nullptr);
    EXPECT_EQ(entry.wait.frames, 0);
    EXPECT_FALSE(entry.wait.count_up);
    EXPECT_TRUE(entry.wait.paused);
    EXPECT_TRUE(entry.wait.finished);
    EXPECT_FALSE(entry.wait.fired);
    EXPECT_TRUE(entry.wait.one_shot);
    EXPECT_EQ(entry.message.next_page, nullptr);
    EXPECT_EQ(entry.saved_wait_frames, -1);
}

TEST(ActionStackEntry, CopyKeepsEveryFieldAndOwnsItsOwnMessageChain)
{
    std::int32_t phase = 0;
    std::uint8_t flag = 0;
    // The values set below differ from the defaults, so a field the copy constructor missed would
    // show up as its default.
    ActionStackEntry entry;
    entry.opcode = 15;
    entry.target = 7;
    entry.value = -3;
    entry.y = 9;
    entry.speed_x = 0x18000;
    entry.speed_y = 250;
    entry.override_flag = 1;
    entry.call = &count_call;
    entry.flag_target = &flag;
    entry.int_target = &phase;
    entry.wait.frames = 12;
    entry.saved_wait_frames = 12;
    entry.message.name = "Wren";
    entry.message.next_page = new Message();
    entry.message.next_page->text = "second";
    // A second page makes the chain deep enough to catch a copy that clones the first page and
    // then shares the rest.
    entry.message.next_page->next_page = new Message();
    entry.message.next_page->next_page->text = "third";

    const ActionStackEntry copy(entry);
    EXPECT_EQ(copy.opcode, 15);
    EXPECT_EQ(copy.target, 7);
    EXPECT_EQ(copy.value, -3);
    EXPECT_EQ(copy.y, 9);
    EXPECT_EQ(copy.speed_x, 0x18000);
    EXPECT_EQ(copy.speed_y, 250);
    EXPECT_EQ(copy.override_flag, 1);
    EXPECT_EQ(copy.call, &count_call);
    EXPECT_EQ(copy.flag_target, &flag);
    EXPECT_EQ(copy.int_target, &phase);
    EXPECT_EQ(copy.wait.frames, 12);
    EXPECT_EQ(copy.saved_wait_frames, 12);
    EXPECT_EQ(copy.message.name, "Wren");
    ASSERT_NE(copy.message.next_page, nullptr);
    // Comparing addresses matters as much as comparing text: a shallow copy would pass the text
    // checks while both entries pointed at the same pages.
    EXPECT_NE(copy.message.next_page, entry.message.next_page);
    EXPECT_EQ(copy.message.next_page->text, "second");
    ASSERT_NE(copy.message.next_page->next_page, nullptr);
    EXPECT_NE(copy.message.next_page->next_page, entry.message.next_page->next_page);
    EXPECT_EQ(copy.message.next_page->next_page->text, "third");
}

TEST(ActionStackParser, StartsEmptyAtIndexZeroWithoutLoopOrQueue)
{
    const VKMActionStackParserBase parser;
    EXPECT_TRUE(parser.actions.empty());
    EXPECT_EQ(parser.index, 0u);
    EXPECT_FALSE(parser.loop);
    EXPECT_EQ(parser.queue_id, -1);
    EXPECT_EQ(parser.message_queue(), nullptr);
}

// Covers the three results in turn: an empty list gets a default entry appended and returned, an
// index in range gives that entry, and an index past the end gives the first entry without growing
// the list.
TEST(ActionStackParser, CurrentActionAtIndexThenFirstThenAnAppendedDefault)
{
    VKMActionStackParserBase parser;
    ActionStackEntry& made = parser.current_action();
    EXPECT_EQ(made.opcode, -1);
    EXPECT_EQ(parser.actions.size(), 1u);

    parser.actions.front().value = 1;
    ActionStackEntry second;
    second.value = 2;
    parser.add_action(second);
    parser.index = 1;
    EXPECT_EQ(parser.current_action().value, 2);
    parser.index = 5;
    // Index 5 with two entries falls back to the first one, whose value is 1.
    EXPECT_EQ(parser.current_action().value, 1);
    EXPECT_EQ(parser.actions.size(), 2u);
}

TEST(ActionStackParser, AdvanceWrapsOnlyWhenLooping)
{
    VKMActionStackParserBase parser;
    parser.add_action(ActionStackEntry());
    parser.add_action(ActionStackEntry());
    parser.index = 1;
    parser.advance();
    // Index 2 equals the number of entries. That is the resting place of a finished script, from
    // which entries added later can still be picked up.
    EXPECT_EQ(parser.index, 2u);
    parser.loop = true;
    parser.index = 1;
    parser.advance();
    EXPECT_EQ(parser.index, 0u);
}

TEST(ActionStackParser, InstantEntriesAllRunInTheFirstFrameAndALaterRunDoesNothing)
{
    calls_made = 0;
    std::int32_t phase = 0;
    VKMActionStackParserBase parser;
    parser.add_action(call_entry());
    parser.add_action(ActionStackEntry()); // empty: skipped
    ActionStackEntry unknown;
    // The interpreter has no action for this opcode and must pass over it; blocking here would
    // stop the script for good.
    unknown.opcode = 29;
    parser.add_action(unknown);
    parser.add_action(set_int_entry(&phase, 4));
    parser.add_action(call_entry());

    parser.run();
    EXPECT_EQ(calls_made, 2);
    EXPECT_EQ(phase, 4);
    // All five entries are passed in one run: two calls, one write and two skips.
    EXPECT_EQ(parser.index, 5u);

    // Cleared so that a second run of the set-int entry would be noticed.
    phase = 0;
    parser.run();
    EXPECT_EQ(calls_made, 2);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(parser.index, 5u);
}

TEST(ActionStackParser, EntriesAppendedAtTheEndRunOnTheNextCall)
{
    calls_made = 0;
    VKMActionStackParserBase parser;
    parser.add_action(call_entry());
    parser.run();
    // The first run left the index at 1, the old size, so this entry lands exactly where the
    // interpreter stands. The second run then executes entries 1 and 2, which makes 1 + 2 = 3
    // calls.
    parser.add_action(call_entry());
    parser.add_action(call_entry());
    parser.run();
    EXPECT_EQ(calls_made, 3);
    EXPECT_EQ(parser.index, 3u);
}

TEST(ActionStackParser, InstantEntriesBeforeABlockRunAndTheBlockIsCalledAgainNextFrame)
{
    calls_made = 0;
    std::int32_t phase = 0;
    VKMActionStackParserBase parser;
    parser.add_action(call_entry());
    parser.add_action(wait_entry(2));
    parser.add_action(set_int_entry(&phase, 1));

    parser.run();
    EXPECT_EQ(calls_made, 1);
    EXPECT_EQ(parser.index, 1u);
    EXPECT_FALSE(parser.actions[1].wait.paused); // armed
    EXPECT_EQ(parser.actions[1].wait.frames, 2);

    parser.run(); // counts 2 -> 1
    EXPECT_EQ(parser.actions[1].wait.frames, 1);
    EXPECT_EQ(parser.index, 1u);
    EXPECT_EQ(calls_made, 1); // the entries before the block are not run again
    // One frame is still to be counted, so the entry behind the wait has not been reached.
    EXPECT_EQ(phase, 0);
}

TEST(ActionStackParser, AllInstantLoopingScriptRunsTwoLapsPerFrame)
{
    calls_made = 0;
    VKMActionStackParserBase parser;
    parser.loop = true;
    for (int i = 0; i < 3; ++i) parser.add_action(call_entry());
    parser.run();
    // Two laps of three entries make 6 calls. Some bound is needed because no entry here blocks,
    // and a looping script would otherwise never leave run().
    EXPECT_EQ(calls_made, 6);
    EXPECT_EQ(parser.index, 0u);
    parser.run();
    EXPECT_EQ(calls_made, 12);
}

TEST(ActionStackParser, LoopBoundCountsCallsFromTheCurrentEntry)
{
    calls_made = 0;
    VKMActionStackParserBase parser;
    parser.loop = true;
    for (int i = 0; i < 4; ++i) parser.add_action(call_entry());
    parser.index = 3;
    parser.run();
    // The run executes entries 3, 0, 1, 2, 3, 0, 1, 2 and stops where it began. The bound is twice
    // the number of entries, counted from the starting index; it does not count passes through the
    // end of the list.
    EXPECT_EQ(calls_made, 8);
    EXPECT_EQ(parser.index, 3u);
}

// The wait reached in frame F lets the next entry run in frame F + N + 1.
TEST(ActionStackParser, WaitOfNFramesGoesOnInFrameFPlusNPlusOne)
{
    for (int frames : {1, 2, 60}) {
        SCOPED_TRACE(frames);
        std::int32_t done_in = 0;
        std::int32_t frame = 0;
        VKMActionStackParserBase parser;
        parser.add_action(wait_entry(frames));
        parser.add_action(set_int_entry(&done_in, 1));
        // The cap of frames + 5 ends the loop should the wait never finish. The increment still
        // happens after the run that sets done_in, hence frame - 1 below. With 2 frames: armed in
        // frame 1, counted in 2 and 3, marker set in 4.
        for (frame = 1; frame <= frames + 5 && done_in == 0; ++frame) parser.run();
        EXPECT_EQ(frame - 1, 1 + frames + 1); // reached in frame 1
        EXPECT_EQ(parser.actions[0].saved_wait_frames, frames);
        EXPECT_TRUE(parser.actions[0].wait.finished);
        // The fired signal has been consumed by the time the script moves on, so a later lap
        // cannot mistake it for a new one.
        EXPECT_FALSE(parser.actions[0].wait.fired);
        EXPECT_FALSE(parser.actions[0].wait.paused);
    }
}

TEST(ActionStackParser, LoopingWaitRearmsTheFullRememberedCountEveryLap)
{
    calls_made = 0;
    VKMActionStackParserBase parser;
    parser.loop = true;
    parser.add_action(wait_entry(3));
    parser.add_action(call_entry());
    std::string laps;
    for (int frame = 1; frame <= 15; ++frame) {
        // Comparing the count before and after the run turns each frame into one character, C when
        // the call ran in it. The period is 4 frames, so the calls fall in frames 5, 9 and 13.
        const int before = calls_made;
        parser.run();
        laps += calls_made > before ? 'C' : '.';
    }
    // Armed in frame 1, counted in 2..4; in frame 5 the call and, in the same pass, the wait armed
    // again with its full 3 frames, counted in 6..8.
    EXPECT_EQ(laps, "....C...C...C..");
    EXPECT_EQ(parser.actions[0].saved_wait_frames, 3);
}

TEST(ActionStackParser, WaitArmedFromAnEntryThatWasCountedDownUsesTheSavedCount)
{
    VKMActionStackParserBase parser;
    // Stands for a wait that was copied partway through: 1 frame left of an original 5. Arming
    // must restore the 5, and since the arming run does not count, 5 is what remains after it.
    ActionStackEntry entry = wait_entry(1);
    entry.saved_wait_frames = 5;
    parser.add_action(entry);
    parser.run();
    EXPECT_EQ(parser.actions[0].wait.frames, 5);
}

TEST(ActionStackParser, NullAddressesAreSkipped)
{
    VKMActionStackParserBase parser;
    ActionStackEntry entry;
    // Gives the two set ops something to write, so they are skipped because of the null address
    // and not for lack of a value.
    entry.value = 1;
    for (std::int32_t op : {game::script_op_call, game::script_op_set_bool, game::script_op_set_int}) {
        entry.opcode = op;
        parser.add_action(entry);
    }
    parser.run();
    // Index 3 shows that all three entries were passed: a null address neither blocks the script
    // nor gets dereferenced.
    EXPECT_EQ(parser.index, 3u);
}
