// Remarks on things: pages from the string table up to the first missing one, spoken by the hero.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/text/strings.h"
#include "game/comment.h"
#include "game/player.h"
#include "game/ui/message_queue.h"
#include "tests/game/loop/play_fixture.h"

namespace qir_tuln::testing {
namespace {

using game::obj_comment;
using game::obj_message_queue;

// Index 4 has pages 0, 1 and 3 but no page 2, and the tests use it wherever a remark should
// appear.
struct Comment : PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        StringTable["NAME_OLVEK"] = "Olvek";
        StringTable["EVENT_COMMENT_4_0"] = "A pot.";
        StringTable["EVENT_COMMENT_4_1"] = "A dented pot.";
        // A reader that skipped the gap at page 2 would add this as a third text and fail the page
        // comparison.
        StringTable["EVENT_COMMENT_4_3"] = "Never shown.";
    }

    // Copies the texts in queue order, so one comparison checks the wording, the order and the
    // number of pages.
    static std::vector<std::string> page_texts(const obj_message_queue& queue)
    {
        std::vector<std::string> texts;
        for (const game::Message& page : queue.messages) texts.push_back(page.text);
        return texts;
    }
};

TEST_F(Comment, PagesRunUpToTheFirstMissingOneAndTheHeroSpeaksThem)
{
    obj_comment* comment = create<obj_comment>(100, 100, game::type_comment, 4);
    ASSERT_NE(comment, nullptr);
    comment->interact(game::facing_right);
    // The cast gives null both when no queue exists and when the instance has another type, so the
    // assertion below covers both.
    auto* queue = dynamic_cast<obj_message_queue*>(instance_first(game::type_message_queue));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(page_texts(*queue), (std::vector<std::string>{"A pot.", "A dented pot."}));
    EXPECT_EQ(queue->messages.front().portrait.sprite_id, game::portrait_sheet_sprite_id);
    EXPECT_EQ(queue->messages.front().name, "Olvek");
}

TEST_F(Comment, AskedAgainTheRemarkStartsOverInOneQueue)
{
    obj_comment* comment = create<obj_comment>(100, 100, game::type_comment, 4);
    ASSERT_NE(comment, nullptr);
    comment->interact(game::facing_up);
    run_passes(30);
    comment->interact(game::facing_up);
    EXPECT_EQ(instance_count(game::type_message_queue), 1);
    auto* queue = dynamic_cast<obj_message_queue*>(instance_first(game::type_message_queue));
    ASSERT_NE(queue, nullptr);
    // Two pages again: appending the second reading to the first would leave four.
    EXPECT_EQ(queue->messages.size(), 2u);
}

TEST_F(Comment, WithoutAFirstPageNothingIsShown)
{
    // The fixture adds no page for index 9, so the scan fails at page 0.
    obj_comment* comment = create<obj_comment>(100, 100, game::type_comment, 9);
    ASSERT_NE(comment, nullptr);
    comment->interact(game::facing_down);
    run_passes(2);
    EXPECT_FALSE(instance_exists(game::type_message_queue));
    // A remark with no pages must not leave a freeze flag set, as no page would be up to end it.
    EXPECT_EQ(game::freeze_flags, 0);
}

TEST_F(Comment, TheHeroReadsItWithPrimaryAndIsFrozenWhileThePageIsUp)
{
    // A 16 x 16 box below the hero's feet, the hero facing it.
    ASSERT_NE(create<obj_comment>(100, 134, game::type_comment, 4), nullptr);
    // His box of 2, 20, 14, 32 spans x 100 to 112 and y 124 to 136 here, in line with the remark
    // at (100, 134).
    auto* hero = create<game::obj_player>(98, 104, game::type_player, 0);
    ASSERT_NE(hero, nullptr);
    hero->facing = game::facing_down;
    pass_with(ButtonPrimary, forced_pressed);
    EXPECT_TRUE(instance_exists(game::type_message_queue));
    run_passes(15);
    // Masking tests this one flag, whatever other freeze bits are set.
    EXPECT_NE(game::freeze_flags & game::freeze_modal_message, 0);
    // The press that opens the remark must not also start an attack.
    EXPECT_FALSE(hero->attacking);
}

} // namespace
} // namespace qir_tuln::testing
