// The modal choice list run frame by frame: cursor moves with wrap and disabled items, the key
// repeat, confirm and cancel with their fallbacks, the sounds, and the frame box it opens.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/sprite.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"
#include "tests/game/loop/menu_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::obj_message_box;
using qir_tuln::game::obj_modal_choice;
using qir_tuln::testing::run_passes;

namespace {

const std::string cursor_wav = "sfx/cursor.wav";
const std::string confirm_wav = "sfx/confirm.wav";
const std::string cancel_wav = "sfx/cancel.wav";

// Fixture that gives the list in two starting states: make for one that no pass has stepped yet,
// make_open for one that takes input. The other helpers feed keys or rebind a direction or Pause.
// Both makers record a failure and return null when the list cannot be made, so callers assert on
// the pointer first.
struct ModalChoice : qir_tuln::testing::GameLoopTest {
    static std::vector<std::string> texts(int n)
    {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back("Item " + std::to_string(i));
        return out;
    }

    // A placed list of n items, not yet opened.
    static obj_modal_choice* make(int n)
    {
        // EXPECT is used because the ASSERT macros return without a value and so need a void
        // function; the null return below does the stopping. The cast also gives null when id 2
        // builds an object of another type.
        auto* list = dynamic_cast<obj_modal_choice*>(instance_create(0, 0, 2, 0));
        EXPECT_NE(list, nullptr);
        if (list == nullptr) return nullptr;
        list->set_items(texts(n));
        list->set_x(100);
        list->set_y(60);
        return list;
    }

    // Opened, and its frame fully open: ready for input.
    static obj_modal_choice* make_open(int n)
    {
        obj_modal_choice* list = make(n);
        if (list == nullptr) return nullptr;
        list->open_frame();
        EXPECT_TRUE(run_passes(10));
        // Throws away what was played while opening. sounds() hands over what has gathered since
        // its last call, so the tests count from here.
        sounds();
        return list;
    }

    // One pass with a key down in it; it goes up again in the next pass.
    static void pass_with_key(int scancode)
    {
        // The release is queued after the pass, so the key is still down when this returns. A
        // caller that goes on to another case runs one more pass first, or the release would be
        // handled there.
        qir_tuln::testing::push_key_down(scancode);
        run_passes(1);
        qir_tuln::testing::push_key_up(scancode);
    }

    // Bound to a pad button, so the keyboard fallbacks of the binding apply.
    static void bind_to_pad(InputBinding& binding)
    {
        binding.clear();
        binding.kind = binding_kind_pad_button;
        binding.button = 0;
    }

    static void bind_to_key(InputBinding& binding, int scancode)
    {
        binding.clear();
        binding.kind = binding_kind_keyboard;
        binding.scancode = scancode;
    }
};

} // namespace

TEST_F(ModalChoice, TheFactoryGivesItsDepthAndDefaults)
{
    auto* list = dynamic_cast<obj_modal_choice*>(instance_create(0, 0, 2, 0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->depth, -10001);
    EXPECT_EQ(list->sprite->sprite_id, 0);
    EXPECT_TRUE(list->items.empty());
    EXPECT_EQ(list->cancel_index, -1);
    EXPECT_TRUE(list->close_frame_on_choice);
    EXPECT_FALSE(list->opened);
    EXPECT_EQ(list->blink_alpha, 250);
    // The timer starts paused and finished together. After a held key is let go it is finished but
    // not paused, so the two states can be told apart.
    EXPECT_TRUE(list->repeat_timer.paused);
    EXPECT_TRUE(list->repeat_timer.finished);
    EXPECT_EQ(list->frame(), nullptr);
}

TEST_F(ModalChoice, TheFactoryStillRefusesEveryOtherId)
{
    for (const int id : {-1, 62}) {
        EXPECT_EQ(instance_create(0, 0, id, 0), nullptr) << id;
        EXPECT_EQ(qir_tuln::testing::take_log(),
                  std::vector<std::string>{"Creation of unknown object of ID " + std::to_string(id) +
                                           " requested. This will probably crash."});
    }
}

TEST_F(ModalChoice, OpenFramePutsTheBoxAroundAndBehindTheList)
{
    obj_modal_choice* list = make(3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->height, 3 * default_font()->line_height);
    list->open_frame();
    obj_message_box* box = list->frame();
    ASSERT_NE(box, nullptr);
    // With the list at 100, 60 the box leaves 8 pixels on the left and right (100 - 8 = 92, width
    // + 16) and 4 above (60 - 4 = 56). Of the 11 added to the height, 7 are then left below.
    EXPECT_EQ(box->x, 92);
    EXPECT_EQ(box->y, 56);
    EXPECT_EQ(box->width, list->width + 16);
    EXPECT_EQ(box->height, list->height + 11);
    EXPECT_EQ(box->depth, -10000);
    EXPECT_TRUE(draw_list_dirty);
}

TEST_F(ModalChoice, SetCursorStaysOnAnItem)
{
    // An index past the end goes to the last item (7 of 3 gives 2) and a negative one to the
    // first. Flags count only when there is one for each item: with the third disabled, index 2
    // moves on to 0, while the single flag of the last case leaves the cursor on 0.
    struct Case {
        int items;
        std::vector<bool> disabled;
        int index;
        int cursor;
    } cases[] = {
        {3, {}, 1, 1},     {3, {}, 3, 2}, // the count itself is one past the last item
        {3, {}, 7, 2},     {3, {}, -4, 0},
        {0, {}, 2, 0},     {3, {false, false, true}, 2, 0}, // off the disabled item, wrapping
        {3, {true}, 0, 0},                                  // flags of another length are ignored
    };
    for (const Case& c : cases) {
        obj_modal_choice* list = make(c.items);
        ASSERT_NE(list, nullptr);
        list->disabled = c.disabled;
        list->set_cursor(c.index);
        EXPECT_EQ(list->cursor, c.cursor) << c.items << " items, index " << c.index;
    }
}

TEST_F(ModalChoice, MovesWrapAndSkipDisabledItems)
{
    const std::vector<bool> none;
    // Each case makes one move, and sounds says whether it is heard. Down from 1 finds 2 disabled
    // and lands on 3; up from 1 passes the disabled 0 and wraps to 3. With all four disabled the
    // cursor ends on 1 again, yet the sound still plays. An empty list neither moves nor plays.
    struct Case {
        int items;
        std::vector<bool> disabled;
        int start;
        bool down;
        int cursor;
        int sounds;
    } cases[] = {
        {4, {false, false, true, false}, 1, true, 3, 1},
        {4, {true, true, true, true}, 1, true, 1, 1}, // round once and stay
        {4, {false, false, true}, 1, true, 2, 1},     // the wrong length is ignored
        {3, none, 2, true, 0, 1},
        {3, none, 0, false, 2, 1},
        {4, {true, false, false, false}, 1, false, 3, 1},
        {0, none, 0, true, 0, 0}, // nothing to move to
        {0, none, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        obj_modal_choice* list = make(c.items);
        ASSERT_NE(list, nullptr);
        // Written straight to the field, so the start is exactly the one in the table, with no
        // correction by set_cursor.
        list->cursor = c.start;
        list->disabled = c.disabled;
        list->open_frame();
        ASSERT_TRUE(run_passes(10));
        sounds();
        pass_with(c.down ? ButtonDown : ButtonUp, forced_pressed);
        EXPECT_EQ(list->cursor, c.cursor) << c.items << " items from " << c.start << (c.down ? " down" : " up");
        EXPECT_EQ(sounds(), std::vector<std::string>(static_cast<std::size_t>(c.sounds), cursor_wav));
        // The cases share the object registry. The list goes on its next step, but the box needs
        // more passes to close, and without the wait it would still be there when the next case
        // opens its own.
        list->close_frame();
        list->close_request = true;
        ASSERT_TRUE(run_passes(1));
        ASSERT_FALSE(instance_exists(2));
        ASSERT_TRUE(run_passes(11));
    }
}

TEST_F(ModalChoice, HoldingDownRepeatsAfterHalfASecondThenEveryFiveFrames)
{
    set_target_fps(60);
    obj_modal_choice* list = make_open(20);
    ASSERT_NE(list, nullptr);
    // Notes the frames in which a move was heard. Only the first frame is a press and the later
    // ones are held, so moves after frame 0 come from the repeat. Taking the sounds in each frame
    // keeps one move from being counted twice.
    auto moves_while_held = [&](int frames) {
        std::vector<int> moved_at;
        for (int frame = 0; frame < frames; ++frame) {
            pass_with(ButtonDown, frame == 0 ? forced_pressed : forced_held);
            if (!sounds().empty()) moved_at.push_back(frame);
        }
        return moved_at;
    };
    EXPECT_EQ(moves_while_held(60), (std::vector<int>{0, 30, 35, 40, 45, 50, 55}));
    // Seven moves from item 0. Twenty items leave room, so no wrap can hide a missed or an extra
    // move.
    EXPECT_EQ(list->cursor, 7);

    // Letting go starts over with the long wait.
    pass_with(ButtonDown, forced_released);
    EXPECT_EQ(moves_while_held(36), (std::vector<int>{0, 30, 35}));
}

TEST_F(ModalChoice, CancelKeysAndTheirFallbacks)
{
    enum class Key { pause, secondary, escape };
    // pause_on_pad decides whether Escape counts: it cancels with Pause on the pad and does
    // nothing with Pause on P. Secondary cancels with Pause on the keyboard as well. Without
    // cancellable, none of the keys has an effect.
    struct Case {
        bool cancellable;
        bool pause_on_pad;
        Key key;
        bool cancels;
    } cases[] =
        {
            {false, false, Key::pause, false},   {true, false, Key::pause, true},
            {true, false, Key::secondary, true}, {false, false, Key::secondary, false},
            {true, false, Key::escape, false}, // Pause is on the keyboard: Escape is just a key
            {true, true, Key::escape, true},     {false, true, Key::escape, false},
        };
    for (const Case& c : cases) {
        reset_bindings();
        if (c.pause_on_pad) bind_to_pad(ButtonPause);
        else bind_to_key(ButtonPause, SDL_SCANCODE_P);
        obj_modal_choice* list = make_open(3);
        ASSERT_NE(list, nullptr);
        list->cursor = 1;
        list->cancellable = c.cancellable;
        // Past the end of the three items, so a cursor of 5 afterwards shows that cancelling
        // writes cancel_index as it stands, without a clamp.
        list->cancel_index = 5;
        // Taken before the key, because after a cancel frame() is null although the box still
        // exists and is closing.
        const obj_message_box* box = list->frame();
        switch (c.key) {
        case Key::pause: pass_with(ButtonPause, forced_pressed); break;
        case Key::secondary: pass_with(ButtonSecondary, forced_pressed); break;
        case Key::escape: pass_with_key(SDL_SCANCODE_ESCAPE); break;
        }
        const std::string what = std::to_string(static_cast<int>(c.key)) + (c.cancellable ? " cancellable" : "") +
                                 (c.pause_on_pad ? " pad" : " keyboard");
        EXPECT_EQ(list->chosen, c.cancels) << what;
        EXPECT_EQ(list->cursor, c.cancels ? 5 : 1) << what;
        EXPECT_EQ(sounds(), c.cancels ? std::vector<std::string>{cancel_wav} : std::vector<std::string>{}) << what;
        EXPECT_EQ(list->frame() == nullptr, c.cancels) << what;
        if (c.cancels) {
            EXPECT_TRUE(box->closing) << what;
        }
        run_passes(1); // the key goes up
        reset_object_registries();
    }
}

TEST_F(ModalChoice, ArrowKeysMoveOnlyForADirectionNotOnTheKeyboard)
{
    struct Case {
        bool down;
        bool on_pad;
        int cursor;
    } cases[] = {{true, true, 2}, {true, false, 1}, {false, true, 0}, {false, false, 1}};
    for (const Case& c : cases) {
        reset_bindings();
        InputBinding& binding = c.down ? ButtonDown : ButtonUp;
        if (c.on_pad) bind_to_pad(binding);
        else bind_to_key(binding, c.down ? SDL_SCANCODE_S : SDL_SCANCODE_W);
        obj_modal_choice* list = make_open(3);
        ASSERT_NE(list, nullptr);
        list->cursor = 1;
        pass_with_key(c.down ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP);
        EXPECT_EQ(list->cursor, c.cursor) << (c.down ? "down" : "up") << (c.on_pad ? " on a pad" : " on keys");
        EXPECT_EQ(sounds().size(), c.cursor != 1 ? 1u : 0u);
        run_passes(1);
        reset_object_registries();
    }
}

TEST_F(ModalChoice, HeldArrowRepeatsAndItsReleaseStopsTheRepeat)
{
    bind_to_pad(ButtonDown);
    obj_modal_choice* list = make_open(20);
    ASSERT_NE(list, nullptr);
    // Pushed once and released only after the loop, so a real held key drives the repeat here
    // instead of a forced state. Frame 30, the first repeat, is the last one run.
    qir_tuln::testing::push_key_down(SDL_SCANCODE_DOWN);
    std::vector<int> moved_at;
    for (int frame = 0; frame < 31; ++frame) {
        run_passes(1);
        if (!sounds().empty()) moved_at.push_back(frame);
    }
    EXPECT_EQ(moved_at, (std::vector<int>{0, 30}));
    qir_tuln::testing::push_key_up(SDL_SCANCODE_DOWN);
    run_passes(1);
    // Letting go ends the timer without pausing it, and with fired false no further move is due.
    EXPECT_FALSE(list->repeat_timer.fired);
    EXPECT_TRUE(list->repeat_timer.finished);
    EXPECT_FALSE(list->repeat_timer.paused);
}

TEST_F(ModalChoice, IgnoresEveryKeyWhileItsFrameOpens)
{
    obj_modal_choice* list = make(3);
    ASSERT_NE(list, nullptr);
    list->cancellable = true;
    list->open_frame();
    ButtonDown.forced_state = forced_pressed;
    ButtonPrimary.forced_state = forced_pressed;
    ButtonPause.forced_state = forced_pressed;
    for (int frame = 1; frame <= 9; ++frame) {
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(list->cursor, 0) << frame;
        EXPECT_FALSE(list->chosen) << frame;
        EXPECT_EQ(list->blink_alpha, 250) << frame;
    }
    EXPECT_EQ(sounds(), std::vector<std::string>{});
    // The box steps before the list (newer objects first), so the tenth frame is live.
    ASSERT_TRUE(run_passes(1));
    // All the presses land in this one step: Down moves to 1, and the choice made in the same step
    // keeps that item.
    EXPECT_EQ(list->cursor, 1);
    EXPECT_TRUE(list->chosen);
    ButtonDown.forced_state = forced_none;
    ButtonPrimary.forced_state = forced_none;
    ButtonPause.forced_state = forced_none;
}

TEST_F(ModalChoice, DownAndPrimaryInOneFrameChooseTheNewItem)
{
    obj_modal_choice* list = make_open(3);
    ASSERT_NE(list, nullptr);
    obj_message_box* box = list->frame();
    ASSERT_NE(box, nullptr);
    ButtonDown.forced_state = forced_pressed;
    pass_with(ButtonPrimary, forced_pressed);
    ButtonDown.forced_state = forced_none;
    EXPECT_EQ(list->cursor, 1);
    EXPECT_TRUE(list->chosen);
    // The order of the sounds shows the order of the work: the move comes before the confirm, so
    // the item chosen is 1 and not the 0 the cursor stood on.
    EXPECT_EQ(sounds(), (std::vector<std::string>{cursor_wav, confirm_wav}));
    EXPECT_EQ(list->frame(), nullptr);
    EXPECT_TRUE(box->closing);
}

TEST_F(ModalChoice, ConfirmThatKeepsTheFrameLetsTheUserChooseAgain)
{
    obj_modal_choice* list = make_open(3);
    ASSERT_NE(list, nullptr);
    list->close_frame_on_choice = false;
    pass_with(ButtonPrimary, forced_pressed);
    EXPECT_TRUE(list->chosen);
    ASSERT_NE(list->frame(), nullptr);
    EXPECT_FALSE(list->frame()->closing);
    // Clearing chosen is the owner's part once it has read the choice. The frame is still open, so
    // the next presses work without another wait.
    list->chosen = false;
    pass_with(ButtonDown, forced_pressed);
    pass_with(ButtonPrimary, forced_pressed);
    EXPECT_TRUE(list->chosen);
    EXPECT_EQ(list->cursor, 1);
    EXPECT_EQ(sounds(), (std::vector<std::string>{confirm_wav, cursor_wav, confirm_wav}));
}

TEST_F(ModalChoice, TheCursorBlinksDownToThirtyFiveAndBackInEightySixFrames)
{
    obj_modal_choice* list = make(2);
    ASSERT_NE(list, nullptr);
    list->open_frame();
    // One pass fewer than make_open runs, so the first counted frame is the first in which the
    // blink moves.
    ASSERT_TRUE(run_passes(9));
    std::vector<int> turns;
    for (int frame = 1; frame <= 86; ++frame) {
        ASSERT_TRUE(run_passes(1));
        // The alpha moves by 5 a frame: 250 - 43 * 5 = 35 at frame 43, and 43 more frames bring it
        // back to 250 at 86. A blink that stayed at either end for an extra frame would be listed
        // twice.
        if (list->blink_alpha == 35 || list->blink_alpha == 250) turns.push_back(frame);
    }
    EXPECT_EQ(turns, (std::vector<int>{43, 86}));
}

TEST_F(ModalChoice, ABoxGoneUnderTheListLeavesItWithoutAFrame)
{
    obj_modal_choice* list = make_open(3);
    ASSERT_NE(list, nullptr);
    // Destroyed from outside and not through close_frame. The list has to notice by its next step,
    // or frame() would hand out a pointer to an object that is gone.
    instance_destroy(list->frame());
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(list->frame(), nullptr);
    // Without a frame the list takes no input, but it still answers a close request.
    pass_with(ButtonPrimary, forced_pressed);
    EXPECT_FALSE(list->chosen);
    list->close_request = true;
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(instance_exists(2));
}

TEST_F(ModalChoice, AClosedListGoesOnItsNextStepAndItsBoxAfterClosing)
{
    obj_modal_choice* list = make_open(3);
    ASSERT_NE(list, nullptr);
    pass_with(ButtonPrimary, forced_pressed);
    ASSERT_TRUE(list->chosen);
    // The choice has closed the frame, yet the list stays so that its owner can still read chosen
    // and cursor.
    ASSERT_TRUE(run_passes(3));
    EXPECT_TRUE(instance_exists(2)) << "no close request yet";
    list->close_request = true;
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(instance_exists(2));
    // 4 is the type id of the frame box, which outlives its list. It began closing with the
    // choice, so the 8 passes below come on top of the 4 since then.
    EXPECT_TRUE(instance_exists(4));
    ASSERT_TRUE(run_passes(8));
    EXPECT_FALSE(instance_exists(4));
}
