// The people the hero talks to: their looks, the dialogue each gives at each point of the story and
// what talking sets, Helgor's walk to the window, and what they do while the game is frozen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/bindings.h"
#include "engine/object.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/people.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/projectiles.h"
#include "game/ui/message.h"
#include "game/ui/message_queue.h"
#include "tests/game/loop/play_fixture.h"

namespace qir_tuln::testing {
namespace {

using game::obj_message_queue;
using game::obj_simple_character;

// Creates characters by custom int, calls interact or step on them and compares the looks, pages,
// story flags and positions that result. Dialogue is read back through the open message queue:
// keys_as_texts makes the texts equal to their keys, and open_pages turns the pages into strings
// that the tables can list. Story progress and the freeze flags are global state, so SetUp resets
// them, and the dialogue table resets progress again for its rows. The table tests destroy their
// objects and flush the destroy queue at the end of a row, so that the next row starts without
// them.
struct People : PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        game::reset_game_progress();
        game::set_freeze_flags(0);
    }

    // Every text reads as its key, so a queue's pages read as the keys they came from.
    static void keys_as_texts(const std::vector<std::string>& keys)
    {
        // A page whose key is not in the list keeps whatever text the table holds for it, so a
        // dialogue added to the tests needs its keys added to the call as well.
        for (const std::string& key : keys) StringTable[key] = key;
    }

    // "speaker name key/portrait frame/text key" per page of the open queue; empty without one.
    static std::vector<std::string> open_pages()
    {
        std::vector<std::string> pages;
        auto* queue = dynamic_cast<obj_message_queue*>(instance_first(game::type_message_queue));
        // A missing queue and a queue without pages both give an empty list. Callers that must
        // tell them apart count the queues too.
        if (queue == nullptr) return pages;
        for (const game::Message& page : queue->messages) {
            EXPECT_EQ(page.portrait.sprite_id, game::portrait_sheet_sprite_id);
            // The frame position is 16.16 fixed point, so the shift leaves the whole frame: 6 <<
            // 16 reads as 6, and Helgor's first page becomes "NAME_HELGOR/6/TR_HELGOR_1".
            pages.push_back(page.name + "/" + std::to_string(page.portrait.frame_position >> 16) + "/" + page.text);
        }
        return pages;
    }

    static void clear_queues()
    {
        // The queues are gathered into a list of their own first, so destroying them cannot
        // disturb the walk over the registry. The flush then removes them before the caller goes
        // on.
        std::vector<Object*> queues;
        instance_collect(game::type_message_queue, queues);
        for (Object* queue : queues) instance_destroy(queue);
        flush_destroy_queue();
    }

    static obj_simple_character* person(int custom_int, int x = 100, int y = 100)
    {
        return create<obj_simple_character>(x, y, game::type_simple_character, custom_int);
    }
};

TEST_F(People, EachCustomIntGivesItsLook)
{
    struct Row {
        int custom_int;
        int sprite_id;
        int facing;
        bool directional;
        bool fixed_facing;
    };
    // The last two rows of custom ints, 250 and -1, lie outside the numbered people and must fall
    // back to sprite 43 facing down, the same look as 13 and 17.
    const Row rows[] = {
        {0, 29, 2, true, false},  {1, 28, 3, true, false},  {2, 27, 0, true, false},   {3, 34, 2, true, false},
        {4, 35, 1, true, false},  {5, 35, 3, true, false},  {6, 6, 2, true, false},    {7, 35, 2, true, false},
        {8, 41, 0, true, false},  {9, 42, 0, true, false},  {10, 35, 2, true, false},  {11, 35, 2, true, false},
        {12, 49, 1, true, false}, {13, 43, 2, true, false}, {14, 85, 0, false, false}, {15, 86, 0, false, false},
        {16, 84, 0, true, true},  {17, 43, 2, true, false}, {250, 43, 2, true, false}, {-1, 43, 2, true, false},
    };
    for (const Row& row : rows) {
        obj_simple_character* c = person(row.custom_int);
        ASSERT_NE(c, nullptr) << row.custom_int;
        EXPECT_EQ(c->sprite->sprite_id, row.sprite_id) << row.custom_int;
        EXPECT_EQ(c->facing, row.facing) << row.custom_int;
        EXPECT_EQ(c->saved_facing, row.facing) << row.custom_int;
        EXPECT_EQ(c->directional, row.directional) << row.custom_int;
        EXPECT_EQ(c->fixed_facing, row.fixed_facing) << row.custom_int;
        // A directional character shows one of its own row sprites, chosen by its facing. Custom
        // ints 14 and 15 have no directions, so nothing is asked of their row sprites.
        if (row.directional) {
            EXPECT_EQ(c->sprite, &c->row_sprites[static_cast<std::size_t>(row.facing)]) << row.custom_int;
        }
        instance_destroy(c);
        flush_destroy_queue();
    }
}

TEST_F(People, TheDialogueFollowsTheStoryAndSetsItsFlags)
{
    keys_as_texts({"NAME_KING",           "NAME_OLVEK",         "NAME_HANS",        "NAME_HELGOR",      "NAME_GUARD",
                   "NAME_GIRL",           "NAME_BOY",           "BR_HELGOR_3_1",    "BR_HELGOR_2_1",    "BR_HELGOR_2_2",
                   "BR_HELGOR_9",         "TR_HELGOR_1",        "TR_HELGOR_2",      "TR_HELGOR_3",      "TR_HELGOR_4",
                   "TR_HELGOR_2_1",       "TR_HELGOR_2_2",      "TR_HELGOR_2_3",    "TR_HELGOR_2_4",    "BR_GIRL_1",
                   "BR_GIRL_2",           "BR_GIRL_3",          "BR_BOY_1",         "BR_BOY_2",         "BR_BOY_3",
                   "TR_KING_1",           "TR_KING_2",          "TR_KING_2_1",      "TR_KING_2_2",      "TR_KING_2_3",
                   "TR_KING_2_4",         "TR_KING_3",          "TR_GUARD1_1",      "TR_GUARD1_2",      "TR_GUARD1_3",
                   "TR_GUARD2_1",         "TR_GUARD2_2",        "HW_GUARD3_1",      "HW_GUARD3_2",      "TRG_GUARD4_1",
                   "TRG_GUARD4_2",        "TRG_GUARD4_3",       "TRG_GUARD4_HIT_1", "TRG_GUARD4_HIT_2", "TRG_GUARD5_1",
                   "TRG_GUARD5_2",        "TRG_GUARD5_3",       "TRG_GUARD5_HIT_1", "TRG_GUARD5_HIT_2", "FO_HANS_AFTER",
                   "FO_HANS_AFTER_HIT_1", "FO_HANS_AFTER_HIT_2"});
    using Pages = std::vector<std::string>;
    // These are the first two parts of a page as open_pages writes it, speaker key and portrait
    // frame. Adding a text key gives the complete expected string.
    const std::string helgor = "NAME_HELGOR/6/", hero = "NAME_OLVEK/3/", king = "NAME_KING/2/", guard = "NAME_GUARD/7/",
                      hans = "NAME_HANS/5/", girl = "NAME_GIRL/8/", boy = "NAME_BOY/9/";
    const Pages helgor_first{helgor + "TR_HELGOR_1", hero + "TR_HELGOR_2", helgor + "TR_HELGOR_3",
                             hero + "TR_HELGOR_4"};
    const Pages helgor_again{helgor + "TR_HELGOR_2_1", hero + "TR_HELGOR_2_2", helgor + "TR_HELGOR_2_3",
                             hero + "TR_HELGOR_2_4"};
    const Pages guard_4{guard + "TRG_GUARD4_1", hero + "TRG_GUARD4_2", guard + "TRG_GUARD4_3"};
    const Pages guard_5{guard + "TRG_GUARD5_1", hero + "TRG_GUARD5_2", guard + "TRG_GUARD5_3"};
    const Pages hans_hit{hans + "FO_HANS_AFTER_HIT_1", hero + "FO_HANS_AFTER_HIT_2"};
    struct Row {
        int custom_int;
        std::vector<int> flags; // story flags set before the first talk
        int hit;
        // An empty page list in here means that the talk must open no queue and leave the
        // character as it was.
        std::vector<Pages> talks; // one talk after the other
        std::vector<int> flags_after;
        int hit_after;
    };
    // The first row shows the chain: with no flag set Helgor gives his first dialogue and sets
    // flag 1, so the second talk gives the other one. The king sets flag 3 only when flag 2 was
    // there before. Characters 10 and 11 mention a hit once and forget it, while 13 keeps it and
    // repeats himself.
    const Row rows[] = {
        {0, {}, 0, {helgor_first, helgor_again}, {1}, 0},
        {0, {1}, 0, {helgor_again}, {1}, 0},
        {0, {1, 2, 4}, 0, {{helgor + "BR_HELGOR_9"}}, {1, 2, 4}, 0},
        {0, {2, 4, 12}, 0, {{helgor + "BR_HELGOR_2_1", hero + "BR_HELGOR_2_2"}}, {2, 4, 12}, 0},
        {0, {2, 12, 13}, 0, {{helgor + "BR_HELGOR_3_1"}}, {2, 12, 13}, 0},
        {1, {}, 0, {{girl + "BR_GIRL_1", hero + "BR_GIRL_2", girl + "BR_GIRL_3"}}, {}, 0},
        {2, {}, 0, {{boy + "BR_BOY_1", hero + "BR_BOY_2", boy + "BR_BOY_3"}}, {}, 0},
        {3, {}, 0, {{king + "TR_KING_1", hero + "TR_KING_2"}}, {}, 0},
        {3,
         {2},
         0,
         {{king + "TR_KING_2_1", hero + "TR_KING_2_2", king + "TR_KING_2_3", hero + "TR_KING_2_4"},
          {king + "TR_KING_3"},
          {king + "TR_KING_3"}},
         {2, 3},
         0},
        {4, {}, 0, {{guard + "TR_GUARD1_1", hero + "TR_GUARD1_2", guard + "TR_GUARD1_3"}}, {}, 0},
        {5, {}, 0, {{guard + "TR_GUARD2_1", hero + "TR_GUARD2_2"}}, {}, 0},
        {7, {}, 0, {{guard + "HW_GUARD3_1", hero + "HW_GUARD3_2"}}, {}, 0},
        {10, {}, 1, {{guard + "TRG_GUARD4_HIT_1", hero + "TRG_GUARD4_HIT_2"}, guard_4}, {}, 0},
        {11, {}, 1, {{guard + "TRG_GUARD5_HIT_1", hero + "TRG_GUARD5_HIT_2"}, guard_5}, {}, 0},
        {11, {}, 0, {guard_5}, {}, 0},
        {13, {}, 1, {hans_hit, hans_hit}, {}, 1},
        {13, {}, 0, {{hans + "FO_HANS_AFTER"}}, {}, 0},
        // Without a dialogue the character does not even turn.
        {6, {}, 0, {{}}, {}, 0},
        {12, {}, 0, {{}}, {}, 0},
        {16, {}, 0, {{}}, {}, 0},
        {40, {}, 0, {{}}, {}, 0},
    };
    for (const Row& row : rows) {
        const std::string what = "custom int " + std::to_string(row.custom_int);
        game::reset_game_progress();
        // Progress was reset just above, so the row's flags are the only ones set when the first
        // talk chooses its dialogue.
        for (int flag : row.flags) game::game_progress.story_flags[static_cast<std::size_t>(flag)] = 1;
        obj_simple_character* c = person(row.custom_int);
        ASSERT_NE(c, nullptr) << what;
        c->hit_by_shuriken = row.hit;
        const int facing_before = c->facing;
        for (const Pages& talk : row.talks) {
            // The argument is the way the hero faces. The character turns the opposite way to look
            // at him, so a hero facing left gets a character facing right.
            c->interact(game::facing_left);
            EXPECT_EQ(open_pages(), talk) << what;
            // The count is needed besides the pages, because open_pages reads just the first queue
            // and would not notice a second one.
            EXPECT_EQ(instance_count(game::type_message_queue), talk.empty() ? 0 : 1) << what;
            EXPECT_EQ(c->facing, talk.empty() ? facing_before : game::facing_right) << what;
            EXPECT_EQ(c->talking, !talk.empty()) << what;
            // The queue is removed by hand instead of being paged through, so no pass runs between
            // two talks of a row.
            clear_queues();
        }
        // All flags are gathered in ascending order, so a row must list its flags in that order,
        // and a flag set by mistake fails the comparison as well.
        std::vector<int> flags_after;
        for (int flag = 0; flag < game::story_flag_count; ++flag)
            if (game::story_flag_set(flag)) flags_after.push_back(flag);
        EXPECT_EQ(flags_after, row.flags_after) << what;
        EXPECT_EQ(c->hit_by_shuriken, row.hit_after) << what;
        // None of these talks may start a script. The walk to the window does, and has a test of
        // its own.
        EXPECT_TRUE(c->parser.actions.empty()) << what;
        instance_destroy(c);
        flush_destroy_queue();
    }
}

TEST_F(People, TheCharacterTurnsBackOnceTheQueueHasGone)
{
    obj_simple_character* king = person(3);
    ASSERT_NE(king, nullptr);
    king->interact(game::facing_up);
    EXPECT_EQ(king->facing, game::facing_down);
    // Answering a hero who faces up leaves the king facing down, which is also his own facing.
    // Without this turn the last check would pass even if nothing restored it.
    king->facing = game::facing_left; // as a script might have turned him meanwhile
    // While the queue is still there the passes must neither end the talk nor touch the facing.
    ASSERT_TRUE(run_passes(3));
    EXPECT_TRUE(king->talking);
    EXPECT_EQ(king->facing, game::facing_left);
    clear_queues();
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(king->talking);
    EXPECT_EQ(king->facing, game::facing_down);
}

TEST_F(People, ALandedShurikenTouchingAWatcherCountsAsAHit)
{
    struct Row {
        int custom_int;
        int star_x; // the character stands at (100, 100)
        bool landed;
        int hit;
    };
    // The first three rows meet every condition. Each of the others breaks one: a star still in
    // flight, a character that takes no notice of stars, and a star 200 pixels away.
    const Row rows[] = {
        {10, 100, true, 1},  {11, 100, true, 1}, {13, 100, true, 1},
        {10, 100, false, 0}, {3, 100, true, 0},  {10, 300, true, 0},
    };
    for (const Row& row : rows) {
        const std::string what = "custom int " + std::to_string(row.custom_int) + ", x " + std::to_string(row.star_x);
        obj_simple_character* c = person(row.custom_int);
        ASSERT_NE(c, nullptr) << what;
        auto* star = create<game::obj_shuriken>(row.star_x, 100, game::type_shuriken, 0);
        ASSERT_NE(star, nullptr) << what;
        star->landed = row.landed;
        // Only the character is stepped, so the star stays exactly where the row put it and keeps
        // its landed state.
        c->step();
        EXPECT_EQ(c->hit_by_shuriken, row.hit) << what;
        instance_destroy(c);
        instance_destroy(star);
        flush_destroy_queue();
    }
}

TEST_F(People, FrozenTheyStandStillAndOnlyOneMovesUnderThePauseMenu)
{
    struct Row {
        int flags;
        int custom_int;
        bool animates;
    };
    // The pause bit alone stops custom int 0 but not 9. With the cut-scene bit beside it, 0
    // animates again, and the hero's death does not stop the animation either.
    const Row rows[] = {
        {game::freeze_pause_menu, 0, false},
        {game::freeze_pause_menu, 9, true},
        {game::freeze_hero_dead, 0, true},
        {game::freeze_pause_menu | game::freeze_cut_scene, 0, true},
        {game::freeze_cut_scene | game::freeze_modal_message, 0, true},
    };
    for (const Row& row : rows) {
        const std::string what =
            "flags " + std::to_string(row.flags) + ", custom int " + std::to_string(row.custom_int);
        obj_simple_character* c = person(row.custom_int);
        ASSERT_NE(c, nullptr) << what;
        c->keep_animating = true;
        c->set_velocity(0x10000, 0); // a walk animates at a speed of its own
        game::set_freeze_flags(row.flags);
        // The raw fixed-point position is compared, so an advance of less than a whole frame
        // counts as animation too.
        const std::int32_t before = c->sprite->frame_position;
        for (int n = 0; n < 30; ++n) c->step();
        EXPECT_EQ(c->sprite->frame_position != before, row.animates) << what;
        // The flags are global and would otherwise still be in force while the next row creates
        // its character.
        game::set_freeze_flags(0);
        instance_destroy(c);
        flush_destroy_queue();
    }
}

TEST_F(People, HelgorTakesTheHeroToTheWindowAndTheTalkIsHeld)
{
    // Helgor is instance 3 of the break room, as his script expects.
    auto* hero = create<game::obj_player>(200, 152, game::type_player, 0);
    ASSERT_NE(hero, nullptr);
    while (instance_list.back()->instance_id < 2) stand_in_place(0, 0, -1, 0);
    // The loop above fills the ids up to 2 with plain objects, and the next object created gets
    // the last id plus one, which makes Helgor 3.
    obj_simple_character* helgor = person(0, 284, 60);
    ASSERT_NE(helgor, nullptr);
    ASSERT_EQ(helgor->instance_id, 3);
    // This flag sends the talk to the window script. The completion starts at 40 so that its
    // return to 0 can be seen at the end.
    game::game_progress.story_flags[game::story_flag_tower_outside_seen] = 1;
    game::game_progress.completion_percent = 40;

    helgor->interact(game::facing_up);
    // The talk starts with a script instead of pages: the actions are queued at once, and a
    // message queue opens only later, while they run.
    EXPECT_TRUE(game::game_progress.exit_b_pending);
    EXPECT_FALSE(instance_exists(game::type_message_queue));
    EXPECT_EQ(helgor->parser.actions.size(), 27u);

    int frames = 0;
    for (; frames < 3000 && !game::story_flag_set(game::story_flag_castle_talk_held); ++frames) {
        // Confirm is pressed on every fourth pass while a queue is open, which leaves passes
        // without a press in between. The limit of 3000 keeps a stuck script from hanging the
        // test.
        if (instance_exists(game::type_message_queue) && frames % 4 == 0) {
            pass_with(message_confirm_binding, forced_pressed);
        } else {
            ASSERT_TRUE(run_passes(1));
        }
    }
    // The flag ends the loop before the script has necessarily finished, so two more passes let
    // its remaining entries run before the end state is checked.
    ASSERT_TRUE(run_passes(2));
    EXPECT_LT(frames, 3000);
    EXPECT_TRUE(game::story_flag_set(game::story_flag_castle_talk_held));
    EXPECT_EQ(game::game_progress.completion_percent, 0);
    EXPECT_EQ(game::freeze_flags, 0);
    // The hero has walked 71 pixels to the right along his row, and Helgor ends to the right of
    // him, so the two face each other.
    EXPECT_EQ(hero->x, 271);
    EXPECT_EQ(hero->y, 152);
    EXPECT_EQ(hero->facing, game::facing_right);
    EXPECT_EQ(helgor->x, 380);
    EXPECT_EQ(helgor->y, 145);
    EXPECT_EQ(helgor->facing, game::facing_left);
}

} // namespace
} // namespace qir_tuln::testing
