// The message queue run frame by frame: fade in, typing with its sounds, waiting for confirm and
// hurrying, one Message after another, the modal freeze bit, and self-destruction when empty.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/screen.h"
#include "engine/input/bindings.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "engine/settings.h"
#include "engine/text/font.h"
#include "engine/text/markup.h"
#include "game/progress.h"
#include "game/ui/message.h"
#include "game/ui/message_queue.h"
#include "tests/game/loop/menu_fixture.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;
using qir_tuln::game::freeze_flags;
using qir_tuln::game::freeze_modal_message;
using qir_tuln::game::Message;
using qir_tuln::game::obj_message_queue;
using qir_tuln::testing::run_passes;

namespace {

const std::string type_wav = "sfx/type.wav";

// Fixed metrics, so the layout and the pages are known: every glyph 6 px, blank 3 px, 16 px lines.
struct MessageQueue : qir_tuln::testing::GameLoopTest {
    void SetUp() override
    {
        GameLoopTest::SetUp();
        font_cache.clear();
        Font f;
        for (Glyph& g : f.glyphs) g.width = 6.0f;
        f.space_width = 3;
        f.line_height = 16;
        font_cache.push_back(f);
        game::set_freeze_flags(0);
    }
    void TearDown() override
    {
        GameLoopTest::TearDown();
        game::set_freeze_flags(0);
    }

    static Message page(const std::string& text, bool modal = true, bool fade = true)
    {
        Message m;
        m.modal = modal; // before the text: continuation pages copy the flags
        m.fade = fade;
        m.set_text("", text);
        return m;
    }

    // A queue holding copies of the Messages, as scripts open one: in the frame before its first step.
    static obj_message_queue* open(const std::vector<Message>& messages)
    {
        auto* queue = dynamic_cast<obj_message_queue*>(instance_create(0, 0, 1, 0));
        EXPECT_NE(queue, nullptr);
        if (queue == nullptr) return nullptr;
        for (const Message& m : messages) queue->messages.push_back(m);
        return queue;
    }

    // Every byte typed so far on a page, its runs in order.
    static std::string shown(const Message& m)
    {
        std::string all;
        for (const TextElement& r : m.runs) all += r.shown_text;
        return all;
    }

    // Between the cases of a table: the queues go as a room change takes them.
    static void clear_queues()
    {
        std::vector<Object*> queues;
        instance_collect(1, queues);
        for (Object* queue : queues) instance_destroy(queue);
        flush_destroy_queue();
        sounds();
    }

    static void confirm() { pass_with(message_confirm_binding, forced_pressed); }

    // Passes until the front Message waits; the number of passes, or -1 after limit.
    static int passes_until_waiting(obj_message_queue* queue, int limit = 200)
    {
        for (int n = 1; n <= limit; ++n) {
            EXPECT_TRUE(run_passes(1));
            if (queue->messages.empty()) return -1;
            if (queue->messages.front().waiting) return n;
        }
        return -1;
    }

private:
    qir_tuln::testing::ScopedValue<std::deque<Font>> fonts_{font_cache};
    qir_tuln::testing::ScopedValue<bool> typing_sfx_{setting_typing_sfx, true};
};

TEST_F(MessageQueue, TheFactoryGivesItsDepthTheBoxSpriteAndTheDefaults)
{
    obj_message_queue* queue = open({});
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->depth, -10000);
    EXPECT_EQ(queue->sprite->sprite_id, 5);
    EXPECT_TRUE(queue->destroy_when_empty);
    EXPECT_EQ(queue->alpha, 0.0f);
    EXPECT_FALSE(queue->fading_out);
    EXPECT_FALSE(queue->shown_without_fade);
}

TEST_F(MessageQueue, ACreatedEmptyQueueDestroysItselfOnItsFirstStep)
{
    obj_message_queue* queue = open({});
    ASSERT_NE(queue, nullptr);
    const std::int32_t id = queue->instance_id;
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(instance_find_by_id(id), nullptr);
    EXPECT_FALSE(instance_exists(1));

    // One told to stay waits for its Messages.
    queue = open({});
    ASSERT_NE(queue, nullptr);
    queue->destroy_when_empty = false;
    ASSERT_TRUE(run_passes(3));
    EXPECT_EQ(instance_find_by_id(queue->instance_id), queue);
}

TEST_F(MessageQueue, ATwoPartModalDialogueTypesWaitsIsHurriedAndLetsGo)
{
    obj_message_queue* queue = open({page("A\\!B")});
    ASSERT_NE(queue, nullptr);
    const std::int32_t id = queue->instance_id;
    const Message& m = queue->messages.front();
    ASSERT_EQ(m.runs.size(), 3u);
    EXPECT_EQ(freeze_flags, 0);

    // Ten frames of fade in, frozen from the first, nothing typed.
    for (int frame = 1; frame <= 10; ++frame) {
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(freeze_flags, freeze_modal_message) << frame;
        EXPECT_EQ(shown(m), "") << frame;
    }
    EXPECT_GE(queue->alpha, 1.0f);

    // The first part types with one letter sound and waits at the code.
    ASSERT_GT(passes_until_waiting(queue), 0);
    EXPECT_EQ(m.runs[0].shown_text, "A");
    EXPECT_EQ(m.runs[2].shown_text, "");
    EXPECT_EQ(sounds(), std::vector<std::string>{type_wav});
    ASSERT_TRUE(run_passes(20));
    EXPECT_TRUE(m.waiting) << "a modal page waits for confirm";
    EXPECT_EQ(shown(m), "A");

    // Confirm ends the wait; the typing goes on; a second press mid-typing completes the page.
    confirm();
    EXPECT_FALSE(m.waiting);
    EXPECT_EQ(shown(m), "A");
    ASSERT_TRUE(run_passes(1));
    confirm();
    EXPECT_EQ(m.runs[2].shown_text, m.runs[2].text);
    EXPECT_TRUE(m.waiting) << "a hurried page still waits at its end";
    EXPECT_EQ(sounds(), std::vector<std::string>{}) << "hurrying types silently";
    EXPECT_EQ(freeze_flags, freeze_modal_message);

    // The last press lets it go: the only Message fades out, still frozen, then the queue is empty.
    confirm();
    EXPECT_FALSE(m.waiting);
    ASSERT_TRUE(run_passes(1));
    EXPECT_TRUE(queue->fading_out);
    int fade_frames = 0;
    while (!queue->messages.empty() && fade_frames < 20) {
        EXPECT_EQ(freeze_flags, freeze_modal_message) << fade_frames;
        ASSERT_TRUE(run_passes(1));
        ++fade_frames;
    }
    EXPECT_EQ(fade_frames, 11);
    EXPECT_TRUE(queue->messages.empty());
    EXPECT_EQ(freeze_flags, 0) << "the freeze goes with the last modal Message";
    EXPECT_FALSE(queue->holds_freeze());
    EXPECT_EQ(instance_find_by_id(id), queue) << "the queue goes only on its next step";
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(instance_find_by_id(id), nullptr);
}

TEST_F(MessageQueue, ATwoPageModalMessageIsHurriedAndConfirmedPageByPage)
{
    // Six lines: the sixth goes to a page of its own.
    obj_message_queue* queue = open({page("L1\nL2\nL3\nL4\nL5\nL6")});
    ASSERT_NE(queue, nullptr);
    const Message& first = queue->messages.front();
    ASSERT_NE(first.next_page, nullptr);
    const Message& second = *first.next_page;
    ASSERT_EQ(second.next_page, nullptr);
    ASSERT_TRUE(run_passes(11));
    EXPECT_EQ(freeze_flags, freeze_modal_message);

    confirm();
    EXPECT_EQ(shown(first), "L1L2L3L4L5");
    EXPECT_TRUE(first.waiting) << "the end of a modal page waits";
    EXPECT_EQ(shown(second), "");
    confirm();
    EXPECT_FALSE(first.waiting);
    ASSERT_TRUE(run_passes(1));
    EXPECT_TRUE(first.all_done);
    EXPECT_FALSE(second.waiting);
    EXPECT_FALSE(queue->fading_out) << "the chain is not done";

    confirm();
    EXPECT_EQ(shown(second), "L6 ");
    EXPECT_TRUE(second.waiting);
    confirm();
    EXPECT_FALSE(second.waiting);
    EXPECT_EQ(sounds(), std::vector<std::string>{}) << "hurried pages type silently";
    ASSERT_TRUE(run_passes(1));
    EXPECT_TRUE(queue->fading_out);
    EXPECT_EQ(freeze_flags, freeze_modal_message);
    ASSERT_TRUE(run_passes(11));
    EXPECT_TRUE(queue->messages.empty());
    EXPECT_EQ(freeze_flags, 0);
    const std::int32_t id = queue->instance_id;
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(instance_find_by_id(id), nullptr);
}

TEST_F(MessageQueue, AConfirmWhileTypingCompletesThePageToItsNextWaitPoint)
{
    struct Case {
        const char* text;
        const char* after_press; // every byte shown after one press on the first frame of typing
        bool waiting;
    } cases[] = {
        {"Hello\\!World", "Hello", true},
        {"Hi\\^there\\!end", "Hithere", true},
        {"Hi\\.there", "Hithere ", true},
        {"Hi\\^there", "Hithere ", false}, // goes on without confirmation: no wait at its end
    };
    for (const Case& c : cases) {
        clear_queues();
        obj_message_queue* queue = open({page(c.text)});
        ASSERT_NE(queue, nullptr);
        ASSERT_TRUE(run_passes(10));
        confirm();
        const Message& m = queue->messages.front();
        EXPECT_EQ(shown(m), c.after_press) << c.text;
        EXPECT_EQ(m.waiting, c.waiting) << c.text;
        EXPECT_EQ(sounds(), std::vector<std::string>{}) << c.text;
    }
}

TEST_F(MessageQueue, PagesThatGoOnWithoutConfirmationNeverWait)
{
    struct Case {
        const char* text;
        bool modal;
        int waiting_frames;
    } cases[] = {
        {"Hi\\^there", true, 0},
        {"Hi there", false, 0},
        {"Hi\\!there", false, 1}, // the wait code holds a non-modal page for one frame
    };
    for (const Case& c : cases) {
        clear_queues();
        obj_message_queue* queue = open({page(c.text, c.modal)});
        ASSERT_NE(queue, nullptr);
        int waiting = 0;
        int frames = 0;
        std::string last_shown;
        while (!queue->messages.empty() && frames < 300) {
            last_shown = shown(queue->messages.front());
            if (queue->messages.front().waiting) ++waiting;
            EXPECT_EQ(freeze_flags, c.modal && frames > 0 ? freeze_modal_message : 0) << c.text << " " << frames;
            ASSERT_TRUE(run_passes(1));
            ++frames;
        }
        EXPECT_TRUE(queue->messages.empty()) << c.text << ": done without a single confirm";
        EXPECT_EQ(waiting, c.waiting_frames) << c.text;
        EXPECT_EQ(freeze_flags, 0) << c.text;
        EXPECT_NE(last_shown.find("there"), std::string::npos) << c.text;
    }
}

TEST_F(MessageQueue, TheFirstOfTwoMessagesGoesAtOnceAndOnlyTheLastFades)
{
    obj_message_queue* queue = open({page("One\\^"), page("Two\\^")});
    ASSERT_NE(queue, nullptr);
    int frames = 0;
    while (queue->messages.size() == 2 && frames < 300) {
        ASSERT_TRUE(run_passes(1));
        ++frames;
        EXPECT_FALSE(queue->fading_out) << frames;
        EXPECT_EQ(freeze_flags, freeze_modal_message) << frames;
    }
    ASSERT_EQ(queue->messages.size(), 1u);
    EXPECT_EQ(queue->messages.front().runs[0].text, "Two");
    EXPECT_GE(queue->alpha, 1.0f) << "the next Message comes to the front at full alpha";
    EXPECT_EQ(freeze_flags, freeze_modal_message) << "a modal successor keeps the freeze";
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(shown(queue->messages.front()), "") << "typed from the next frame, no fade in";

    bool faded = false;
    while (!queue->messages.empty() && frames < 600) {
        ASSERT_TRUE(run_passes(1));
        ++frames;
        faded = faded || queue->fading_out;
        EXPECT_EQ(freeze_flags, queue->messages.empty() ? 0 : freeze_modal_message) << frames;
    }
    EXPECT_TRUE(queue->messages.empty());
    EXPECT_TRUE(faded);
}

TEST_F(MessageQueue, AfterACaptionWithoutFadeTheQueueNeverFadesAgain)
{
    obj_message_queue* queue = open({page("Caption", false, false), page("Two", false)});
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(run_passes(1));
    EXPECT_TRUE(queue->shown_without_fade);
    EXPECT_EQ(queue->alpha, 1.0f) << "a caption is shown at once";
    int frames = 1;
    while (!queue->messages.empty() && frames < 600) {
        ASSERT_TRUE(run_passes(1));
        ++frames;
        EXPECT_FALSE(queue->fading_out) << frames;
        EXPECT_EQ(queue->alpha, 1.0f) << frames;
    }
    EXPECT_TRUE(queue->messages.empty());
    EXPECT_EQ(freeze_flags, 0);
}

TEST_F(MessageQueue, ARoomChangeWhileAModalPageIsUpLeavesTheNextRoomUnfrozen)
{
    std::string error;
    ASSERT_TRUE(RoomWriter().size(640, 360).write("queue_next.trm", &error)) << error;
    obj_message_queue* queue = open({page("Hello")});
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(run_passes(12));
    ASSERT_TRUE(queue->holds_freeze());
    ASSERT_EQ(freeze_flags, freeze_modal_message);

    // The room change deletes the queue without on_destroy, at the next flush.
    ASSERT_TRUE(load_room("queue_next.trm"));
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(instance_is_registered(queue));
    EXPECT_EQ(freeze_flags, 0);
    std::filesystem::remove("queue_next.trm");
}

TEST_F(MessageQueue, AFastPageShowsEveryByteInOrder)
{
    obj_message_queue* queue = open({page("Quick brown fox")});
    ASSERT_NE(queue, nullptr);
    Message& m = queue->messages.front();
    std::string text;
    for (TextElement& r : m.runs) {
        r.typing_speed = Fix16(fix16_one * 5 / 2); // two and a half characters per frame
        text += r.text;
    }
    ASSERT_TRUE(run_passes(10));
    std::string before;
    int frames = 0;
    int audible_frames = 0;
    while (!m.waiting && frames < 100) {
        ASSERT_TRUE(run_passes(1));
        ++frames;
        const std::string now = shown(m);
        ASSERT_EQ(now, text.substr(0, now.size())) << frames;
        ASSERT_LE(now.size(), before.size() + 3) << frames;
        if (now.find_first_not_of(' ', before.size()) != std::string::npos) ++audible_frames;
        before = now;
    }
    EXPECT_EQ(before, text);
    EXPECT_EQ(sounds(), std::vector<std::string>(static_cast<std::size_t>(audible_frames), type_wav))
        << "one letter sound in each frame that typed a letter";
}

TEST_F(MessageQueue, DrawingInScreenSpaceLeavesTheViewWhereItWas)
{
    obj_message_queue* queue = open({page("Hi\\!there"), page("Caption\\!", true, false)});
    ASSERT_NE(queue, nullptr);
    // Fading in, typing, waiting with the marker on the frame, then a caption's marker after its text.
    for (const int passes : {3, 8, 1}) {
        ASSERT_TRUE(run_passes(passes));
        set_view_position(37, 21);
        queue->draw();
        EXPECT_EQ(view.x, 37) << passes;
        EXPECT_EQ(view.y, 21) << passes;
    }
    ASSERT_GT(passes_until_waiting(queue), 0);
    confirm();
    ASSERT_GT(passes_until_waiting(queue), 0);
    confirm();
    ASSERT_GT(passes_until_waiting(queue), 0);
    ASSERT_FALSE(queue->messages.front().fade);
    set_view_position(-5, 9);
    queue->draw();
    EXPECT_EQ(view.x, -5);
    EXPECT_EQ(view.y, 9);
}

TEST_F(MessageQueue, AnInstantRunJustBeforeAPageBreakIsShownWholeWithItsPage)
{
    // Five lines fill the page; the instant text starts on the fifth and goes on over the break.
    obj_message_queue* queue = open({page("L1\nL2\nL3\nL4\n\\>L5\nL6\\< more")});
    ASSERT_NE(queue, nullptr);
    const Message& first = queue->messages.front();
    ASSERT_EQ(first.runs.size(), 6u);
    ASSERT_EQ(first.runs[5].text, "L5");
    ASSERT_NE(first.next_page, nullptr);
    ASSERT_EQ(first.next_page->runs[0].text, "L6");

    ASSERT_TRUE(run_passes(11));
    EXPECT_EQ(first.runs[0].shown_text, "") << "the typing has only begun";
    EXPECT_TRUE(first.runs[5].done);
    EXPECT_EQ(first.runs[5].shown_text, "L5");
    EXPECT_EQ(first.next_page->runs[0].shown_text, "L6");
}

} // namespace
