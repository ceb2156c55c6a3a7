// Sprite animation and hit boxes, on sprites set up by hand (no texture, so no GL).
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fix16.h"
#include "engine/sprite.h"

using namespace qir_tuln;

namespace {

// Positions are 16.16 fixed point: the frame number is in the upper 16 bits and the fraction in
// the lower 16, so frame 2 starts at 0x20000. The test at the edge of the range passes 0, 0 and
// fills in the fields itself.
Sprite strip(int first, int last, std::int32_t speed, bool loop)
{
    Sprite s(0);
    s.first_frame = static_cast<std::int16_t>(first);
    s.last_frame = static_cast<std::int16_t>(last);
    s.frame_position = first << 16;
    s.speed = speed;
    s.loop = loop;
    return s;
}

// Without a boxes argument the frame has no hit box of its own, which several tests below depend
// on.
SpriteFrame frame(std::int32_t speed, std::vector<HitBox> boxes = {})
{
    SpriteFrame f;
    f.speed = speed;
    f.hit_boxes = std::move(boxes);
    return f;
}

} // namespace

TEST(SpriteAnimation, StripWrapsOrHoldsAtItsLastFrame)
{
    // At half speed each frame lasts two steps. The last one gets its full time, at 5.0 and 5.5;
    // the step to 6.0 goes past the strip and wraps to 2.0, the ninth value in the list.
    Sprite looping = strip(2, 5, fix16_one_half, true);
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 9; ++i) {
        seen.push_back(looping.frame_position);
        looping.animate();
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0x20000, 0x28000, 0x30000, 0x38000, 0x40000, 0x48000, 0x50000, 0x58000,
                                               0x20000}));
    // Twenty half steps would cover ten frames, far more than the strip has, so the position must
    // be held at frame 5.
    Sprite held = strip(2, 5, fix16_one_half, false);
    for (int i = 0; i < 20; ++i) held.animate();
    EXPECT_EQ(held.frame_position >> 16, 5);
    EXPECT_FALSE(held.ended); // strips never set the flag
}

TEST(SpriteAnimation, StripEndIsSeenOneStepBeforeEveryWrapAtAnySpeed)
{
    // A quarter speed on 0..3 without loop: true at 3.75, then every fourth step on the last frame.
    Sprite quarter = strip(0, 3, 0x4000, false);
    std::vector<int> ended_at;
    for (int step = 0; step < 24; ++step) {
        // Asked before the step. The answer is about the step to come, so index 15 is position
        // 3.75, from which another 0.25 would reach 4.0.
        if (quarter.animation_ended()) ended_at.push_back(step);
        quarter.animate();
    }
    // After 3.75 the held strip goes back to 3.0, not to a standstill, so the end comes round
    // again four steps later, at 19 and 23.
    EXPECT_EQ(ended_at, (std::vector<int>{15, 19, 23}));
    // Speeds of 2.0 and more jump past last + 1: the end must still be seen.
    for (std::int32_t speed : {fix16_one, 2 * fix16_one, 3 * fix16_one, 5 * fix16_one}) {
        Sprite fast = strip(0, 3, speed, false);
        int seen = 0;
        for (int step = 0; step < 8; ++step) {
            if (fast.animation_ended()) ++seen;
            fast.animate();
        }
        // How often the end is seen depends on the speed, so the test asks for once at least. At
        // 5.0 the very first step from frame 0 already passes the end.
        EXPECT_GT(seen, 0) << speed;
    }
    Sprite back = strip(1, 4, fix16_one, false);
    // Going backward the end is the first frame: from 1.0 a step of 1.0 would land on 0.0, before
    // the strip.
    EXPECT_TRUE(back.animation_ended_backward());
}

TEST(SpriteAnimation, FrameListUsesTheSpeedOfTheFrameLeftAndEnds)
{
    // The positions run 0.0, 1.0, 1.5, 2.0, 3.0, and the fifth step would reach 4.0, past the four
    // frames. It is held at 3.0 and sets the flag.
    Sprite s(0);
    s.frames = {frame(fix16_one, {{1, 2, 3, 4}}), frame(fix16_one_half), frame(fix16_one, {{5, 6, 7, 8}}),
                frame(fix16_one)};
    s.loop = false;
    s.animate(); // leaves frame 0 at speed 1.0: onto frame 1, which has no box
    EXPECT_EQ(s.frame_position, fix16_one);
    EXPECT_EQ(s.bbox_left, 0); // the record box (none here) stays
    s.animate();               // frame 1's half speed
    EXPECT_EQ(s.frame_position, fix16_one + fix16_one_half);
    s.animate();
    EXPECT_EQ(s.frame_position >> 16, 2);
    EXPECT_EQ(s.bbox_left, 5);
    s.animate();
    s.animate(); // past frame 3
    EXPECT_TRUE(s.ended);
    EXPECT_EQ(s.frame_position, 3 << 16);
    EXPECT_TRUE(s.animation_ended());
    // One more step on a finished list must neither move on nor clear the flag.
    s.animate();
    EXPECT_TRUE(s.animation_ended());
}

TEST(SpriteAnimation, FrameSettersTakeTheNearestEarlierBox)
{
    Sprite s(0);
    // Frames 0 to 3 carry a box whose left side is the frame's own number, so bbox_left tells
    // which frame the box came from. Frames 4 to 15 have none.
    for (int i = 0; i < 16; ++i) s.frames.push_back(i <= 3 ? frame(fix16_one, {{i, 0, 0, 0}}) : frame(fix16_one));
    // This has to come before set_frame(15): bbox_left is still 0 here, while afterwards a 3 left
    // over could pass for a box that was found.
    s.set_frame_index(15); // looks back to frame 5 only
    EXPECT_EQ(s.bbox_left, 0);
    EXPECT_EQ(s.frame_position, 15 << 16);
    s.set_frame(15); // looks back to frame 0
    EXPECT_EQ(s.bbox_left, 3);
    s.set_frame_index(2);
    EXPECT_EQ(s.bbox_left, 2);
    s.set_frame(40); // past the list: the last frame, box from the last frame that has one
    EXPECT_EQ(s.frame_position, 15 << 16);
    EXPECT_EQ(s.bbox_left, 3);
}

TEST(SpriteAnimation, BoxSettersWriteTheCurrentFrameToo)
{
    Sprite s(0);
    s.frames = {frame(fix16_one), frame(fix16_one)};
    // Frame 0 has no box yet, so the setter has to add one, with the other three sides at 0.
    s.set_bbox_left(-4);
    ASSERT_EQ(s.frames[0].hit_boxes.size(), 1u);
    EXPECT_EQ(s.frames[0].hit_boxes[0], (HitBox{-4, 0, 0, 0}));
    s.set_bbox_bottom(9);
    EXPECT_EQ(s.frames[0].hit_boxes[0], (HitBox{-4, 0, 0, 9}));
    s.loop = true;
    s.animate();
    s.animate(); // back on frame 0: the changed box survives the step
    EXPECT_EQ(s.bbox_left, -4);
    EXPECT_EQ(s.bbox_bottom, 9);
}

TEST(SpriteAnimation, BlankSpritesKeepTheirIdAndAnimateInPlace)
{
    // Neither zero, a large id nor a negative one is turned into something else.
    for (int id : {0, 7, 100000, -3}) {
        Sprite s(id);
        EXPECT_EQ(s.sprite_id, id);
        EXPECT_EQ(s.texture, nullptr);
        s.animate();
        s.animate_backward();
        EXPECT_EQ(s.frame_position, 0);
        EXPECT_EQ(s.bbox_right, 0);
        Sprite copy = s;
        // A reference to copy itself, so the assignment below has the same object on both sides.
        Sprite& same = copy;
        copy = same; // self-assignment keeps it whole
        EXPECT_EQ(copy.sprite_id, id);
    }
}

TEST(SpriteAnimation, StripStepsAtTheEdgeOfTheFix16RangeWrapOrHold)
{
    // A first frame of 32768 in the file is -32768 here: its position is the lowest Fix16.
    struct Case {
        const char* label;
        int first, last;
        std::int32_t speed;
        bool loop;
        std::int32_t from;
        bool backward;
        std::int32_t to;
    };
    // A step of 1.0 from frame 32767 does not fit into 32 bits, and neither does 0x7FFF8000 plus
    // 0x8000. Each such step must act as one past the end, wrapping or holding as loop says, and
    // never jump to the far side of the range. A negative speed reaches the same edges from the
    // opposite call.
    const Case cases[] = {
        {"last frame 32767, looping", 32760, 32767, fix16_one, true, 0x7FFF0000, false, int_to_fix16(32760)},
        {"last frame 32767, held", 32760, 32767, fix16_one, false, 0x7FFF0000, false, 0x7FFF0000},
        {"half a frame past 32767", 32760, 32767, fix16_one_half, false, 0x7FFF8000, false, 0x7FFF0000},
        {"first frame 32768 backward, looping", -32768, -32760, fix16_one, true, INT32_MIN, true, int_to_fix16(-32760)},
        {"first frame 32768 backward, held", -32768, -32760, fix16_one, false, INT32_MIN, true, INT32_MIN},
        {"negative speed at the lowest", -32768, -32760, -fix16_one, false, INT32_MIN, false, INT32_MIN},
        {"negative speed backward at the highest", 32760, 32767, -fix16_one, false, INT32_MAX, true, INT32_MAX},
    };
    for (const Case& c : cases) {
        Sprite s = strip(0, 0, c.speed, c.loop);
        s.first_frame = static_cast<std::int16_t>(c.first);
        s.last_frame = static_cast<std::int16_t>(c.last);
        s.frame_position = c.from;
        if (c.backward) s.animate_backward();
        else s.animate();
        EXPECT_EQ(s.frame_position, c.to) << c.label;
    }
    Sprite last = strip(0, 0, fix16_one, false);
    last.last_frame = 32767;
    last.frame_position = 0x7FFF0000;
    EXPECT_TRUE(last.animation_ended()); // the next step passes frame 32767
    // From 32766.0 a step of 1.0 lands on 32767.0, which is still the last frame, so the end is
    // not due yet.
    last.frame_position = 0x7FFE0000;
    EXPECT_FALSE(last.animation_ended());
}

TEST(SpriteAnimation, FrameListStepsAtTheEdgeOfTheFix16RangeEndOrLoop)
{
    struct Case {
        const char* label;
        std::size_t frames;
        std::int32_t frame_speed;
        bool loop;
        std::int32_t from;
        bool backward;
        std::int32_t to;
        bool ended;
    };
    // With four frames, a position far outside the list is brought back to frame 3: going forward
    // it is held there and ended, going backward with loop it wraps there. In the last row,
    // subtracting a negative speed would pass the highest position, so nothing moves and the list
    // does not count as ended.
    const Case cases[] = {
        // Frame 32767 is the last a position reaches, however long the list.
        {"past frame 32767 of 40000, looping", 40000, fix16_one, true, 0x7FFF0000, false, 0, false},
        {"past frame 32767 of 40000, held", 40000, fix16_one, false, 0x7FFF0000, false, 0x7FFF0000, true},
        {"from the highest position", 4, fix16_one, false, INT32_MAX, false, 3 << 16, true},
        {"backward from the lowest position", 4, fix16_one, true, INT32_MIN, true, 3 << 16, false},
        {"negative speed backward from the highest", 4, -fix16_one, false, INT32_MAX, true, INT32_MAX, false},
    };
    for (const Case& c : cases) {
        Sprite s(0);
        s.frames.assign(c.frames, frame(c.frame_speed));
        s.loop = c.loop;
        s.frame_position = c.from;
        if (c.backward) s.animate_backward();
        else s.animate();
        EXPECT_EQ(s.frame_position, c.to) << c.label;
        EXPECT_EQ(s.ended, c.ended) << c.label;
    }
}

TEST(SpriteAnimation, AFrameListEndsAgainEachWayItPlays)
{
    // A door's frames, opened, closed and opened again: each way runs to its own end.
    Sprite s(0);
    s.frames.assign(3, frame(fix16_one));
    s.loop = false;
    enum Op { forward, backward, set_first, set_last };
    struct Step {
        Op op;
        int frame;
        bool ended;
    };
    // Arriving on the outermost frame does not end the list; the next step, which has nowhere to
    // go, does. So the second forward step gives frame 2 without the flag and the third gives
    // frame 2 with it. Turning round or setting a frame clears the flag.
    const Step steps[] = {
        {forward, 1, false},  {forward, 2, false},   {forward, 2, true},   {forward, 2, true},  {backward, 1, false},
        {backward, 0, false}, {backward, 0, true},   {backward, 0, true},  {forward, 1, false}, {forward, 2, false},
        {forward, 2, true},   {set_first, 0, false}, {forward, 1, false},  {forward, 2, false}, {forward, 2, true},
        {set_last, 2, false}, {backward, 1, false},  {backward, 0, false}, {backward, 0, true},
    };
    int i = 0;
    for (const Step& step : steps) {
        switch (step.op) {
        case forward: s.animate(); break;
        case backward: s.animate_backward(); break;
        case set_first: s.set_frame(0); break;
        // The two set operations use different setters on purpose, since both have to clear the
        // flag.
        case set_last: s.set_frame_index(2); break;
        }
        EXPECT_EQ(s.frame_position >> 16, step.frame) << "step " << i;
        EXPECT_EQ(s.ended, step.ended) << "step " << i;
        EXPECT_EQ(s.animation_ended(), step.ended) << "step " << i;
        // For a frame list both queries follow the one flag, whichever way it was played last.
        EXPECT_EQ(s.animation_ended_backward(), step.ended) << "step " << i;
        ++i;
    }
}
