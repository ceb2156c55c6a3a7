// The pause menu and the game-over menu through whole frames: the pause bit and the dim, Continue
// and its cancel keys, the quit question, another freeze taking over, and the game-over menu's
// three ways on with its fading picture.
#include <climits>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/input/input.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "engine/sprite.h"
#include "engine/text/strings.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"
#include "game/ui/pause.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::checkpoint_progress;
using qir_tuln::game::freeze_flags;
using qir_tuln::game::game_progress;
using qir_tuln::game::obj_menu_game_over;
using qir_tuln::game::obj_message_box;
using qir_tuln::game::obj_modal_choice;
using qir_tuln::game::obj_pause;
using qir_tuln::game::obj_player;
using qir_tuln::game::object_type_built;
using qir_tuln::testing::push_key_down;
using qir_tuln::testing::push_key_up;
using qir_tuln::testing::run_passes;

namespace {

// SetUp writes both rooms to disk, because quitting and respawning load a real room. title_room
// has to be the path the menus themselves use, since the tests compare it with current_room_path.
const std::string title_room = "rooms/title.trm";
const std::string checkpoint_room = "rooms/pause_test_checkpoint.trm";

// Frames until a menu's frame box has opened and the list takes input.
constexpr int frame_opening = 10;

// Fixture for both menus. To PlayTest it adds the two rooms and the loaded strings, and it can
// bring a pause to the point where its menu, or its quit question, takes input. Both openers
// return null when the pause cannot be made, so callers assert first.
struct PauseMenus : qir_tuln::testing::PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        // The tests compare item texts as the player reads them, such as Continue, so the tables
        // must be loaded before a menu builds its list.
        load_string_tables();
        std::filesystem::create_directories("rooms");
        std::string error;
        for (const std::string& room : {title_room, checkpoint_room})
            ASSERT_TRUE(RoomWriter().size(640, 360).write(room, &error)) << error;
    }
    void TearDown() override
    {
        // Given an error code, remove reports a problem through it instead of throwing, so
        // clearing up goes on whatever the test left behind.
        std::error_code ignored;
        for (const std::string& room : {title_room, checkpoint_room}) std::filesystem::remove(room, ignored);
        std::filesystem::remove("rooms", ignored); // only when nothing else is in it
        PlayTest::TearDown();
    }

    // A pause past its first step with its menu open and taking input.
    obj_pause* open_pause()
    {
        auto* pause = create<obj_pause>(0, 0, game::type_pause);
        if (pause == nullptr) return nullptr;
        // The first pass makes the menu and the others open its frame. The dim rises by 2 in each
        // of them, so it stands at 20 on return.
        EXPECT_TRUE(run_passes(frame_opening));
        EXPECT_NE(pause->menu, nullptr);
        sounds();
        return pause;
    }

    // The pause with its quit question open and taking input.
    obj_pause* open_quit_question()
    {
        obj_pause* pause = open_pause();
        if (pause == nullptr) return nullptr;
        pass_with(ButtonUp, forced_pressed); // wraps from Continue to Quit
        pass_with(ButtonPrimary, forced_pressed);
        EXPECT_NE(pause->confirm_list, nullptr);
        EXPECT_TRUE(run_passes(frame_opening));
        sounds();
        return pause;
    }

    // The keys that confirm or cancel, named so that one loop can run the same checks for each.
    // Cast to int they label a failure, from 0 for primary to 3 for escape.
    enum class Key { primary, pause, secondary, escape };

    // One pass with the key: the bindings forced, Z and Escape as real keys (Primary's and
    // Pause's keyboard keys).
    static void pass_with(Key key)
    {
        // Tests can call pass_with with a Key or with a binding and a state. This overload alone
        // would hide the one of the base class, and the using line below it brings that one back.
        switch (key) {
        case Key::primary: pass_with_key(SDL_SCANCODE_Z); break;
        case Key::pause: GameLoopTest::pass_with(ButtonPause, forced_pressed); break;
        case Key::secondary: GameLoopTest::pass_with(ButtonSecondary, forced_pressed); break;
        case Key::escape: pass_with_key(SDL_SCANCODE_ESCAPE); break;
        }
    }
    using GameLoopTest::pass_with;

    // Save Game and Settings are expected to be disabled exactly while the types they open cannot
    // be built. Asking object_type_built keeps the expectation right in both states.
    static std::vector<bool> pause_items_disabled()
    {
        return {false, !object_type_built(game::type_menu_savegame), !object_type_built(game::type_menu_settings_main),
                false};
    }

    // One pass with a key down in it; it goes up in the next pass.
    static void pass_with_key(int scancode)
    {
        push_key_down(scancode);
        run_passes(1);
        push_key_up(scancode);
    }
};

} // namespace

TEST_F(PauseMenus, TheFirstStepSetsThePauseBitAndOpensTheMenuInTheMiddle)
{
    auto* pause = create<obj_pause>(0, 0, game::type_pause);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->depth, -10000);
    EXPECT_EQ(pause->sprite->sprite_id, 0);
    // 255 when made, yet 2 after the first step: that step starts the dim from 0 before raising
    // it. Until then there is no menu and no freeze bit either.
    EXPECT_EQ(pause->dim_alpha, 255);
    EXPECT_EQ(pause->menu, nullptr);
    EXPECT_EQ(freeze_flags, 0);

    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(freeze_flags, game::freeze_pause_menu);
    obj_modal_choice* menu = pause->menu;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->items, (std::vector<std::string>{"Continue", "Save Game", "Settings", "Quit"}));
    EXPECT_EQ(menu->disabled, pause_items_disabled());
    EXPECT_TRUE(menu->cancellable);
    EXPECT_EQ(menu->cancel_index, 0);
    EXPECT_FALSE(menu->close_frame_on_choice);
    // Each half is divided on its own, and whole-number division makes that matter: a view 640
    // wide and a menu 101 wide give 320 - 50 = 270, where (640 - 101) / 2 would give 269.
    EXPECT_EQ(menu->x, view.width / 2 - menu->width / 2);
    EXPECT_EQ(menu->y, view.height / 2 - menu->height / 2);
    EXPECT_NE(menu->frame(), nullptr);
    EXPECT_EQ(pause->dim_alpha, 2) << "the first step goes on to the dim";
}

TEST_F(PauseMenus, ContinueResumesSwallowsThePressAndTheDimFadesOutBeforeThePauseGoes)
{
    auto* pause = create<obj_pause>(0, 0, game::type_pause);
    ASSERT_NE(pause, nullptr);
    std::vector<int> rising;
    // The dim gains 2 a pass from 0: 62 after the 31st, 64 after the 32nd, and the 33rd shows that
    // it stops there.
    for (int frame = 0; frame < 33; ++frame) {
        ASSERT_TRUE(run_passes(1));
        rising.push_back(pause->dim_alpha);
    }
    EXPECT_EQ(rising.front(), 2);
    EXPECT_EQ(rising[30], 62);
    EXPECT_EQ(rising[31], 64);
    EXPECT_EQ(rising[32], 64) << "the dim stays at 64";

    // A real key, so the swallowed press shows: it reads as held, no longer as pressed.
    const int primary_key = ButtonPrimary.scancode;
    push_key_down(primary_key);
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(freeze_flags, 0);
    EXPECT_EQ(pause->menu, nullptr);
    EXPECT_FALSE(key_pressed(primary_key));
    EXPECT_TRUE(key_held(primary_key));
    push_key_up(primary_key);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sfx/confirm.wav"});

    std::vector<int> falling;
    // 64 falls to 0 in 32 passes of 2. The pause is still registered at 0 and goes only in the
    // pass after that.
    for (int frame = 0; frame < 32; ++frame) {
        ASSERT_TRUE(run_passes(1));
        falling.push_back(pause->dim_alpha);
        // What keeps the hero from opening a second pause until the dim is gone.
        ASSERT_TRUE(instance_exists(game::type_pause)) << frame;
    }
    EXPECT_EQ(falling.front(), 62);
    EXPECT_EQ(falling.back(), 0);
    EXPECT_FALSE(instance_exists(game::type_modal_choice));
    EXPECT_FALSE(instance_exists(game::type_message_box));
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(instance_exists(game::type_pause));
    EXPECT_FALSE(instance_is_registered(pause));
    EXPECT_EQ(freeze_flags, 0);
}

TEST_F(PauseMenus, ResumingWhileTheDimRisesFallsFromWhereItWas)
{
    obj_pause* pause = open_pause();
    ASSERT_NE(pause, nullptr);
    // The ten opening passes give 20. The pass that takes Primary still adds 2, so the fall begins
    // at 22, reaches 0 in eleven passes, and the pause goes in the twelfth.
    ASSERT_EQ(pause->dim_alpha, 20);
    pass_with(ButtonPrimary, forced_pressed);
    EXPECT_EQ(pause->dim_alpha, 22) << "the resuming frame still rises";
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(pause->dim_alpha, 20);
    ASSERT_TRUE(run_passes(10));
    EXPECT_EQ(pause->dim_alpha, 0);
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(instance_exists(game::type_pause));
}

TEST_F(PauseMenus, TheHeroOpensOnePauseAtATimeAndTheResumingPressDoesNotSwingTheSword)
{
    obj_player* hero = create<obj_player>(200, 200, game::type_player);
    ASSERT_NE(hero, nullptr);
    pass_with(ButtonPause, forced_pressed);
    ASSERT_EQ(instance_count(game::type_pause), 1);
    auto* pause = dynamic_cast<obj_pause*>(instance_first(game::type_pause));
    ASSERT_NE(pause, nullptr);
    // The id tells the two pauses apart and a pointer would not, since the second could be given
    // the address the first one had.
    const std::int32_t first_id = pause->instance_id;
    ASSERT_TRUE(run_passes(frame_opening + 1));
    ASSERT_EQ(freeze_flags, game::freeze_pause_menu);

    pass_with(Key::primary); // the hero's attack key
    EXPECT_EQ(freeze_flags, 0);
    EXPECT_FALSE(hero->attacking);

    // Pause held down through the fade: the next pause comes in the frame the old one goes.
    const int fading = pause->dim_alpha / 2;
    // As many passes as fading bring the dim to 0, and one more removes the old pause, hence the
    // <= in the loop. A dim of 22 would give eleven entries of true and then one false. The count
    // of 1 in each pass shows that the new pause neither overlaps the old one nor comes a frame
    // late.
    std::vector<bool> old_one;
    for (int frame = 0; frame <= fading; ++frame) {
        pass_with(ButtonPause, forced_pressed);
        ASSERT_EQ(instance_count(game::type_pause), 1) << frame;
        old_one.push_back(instance_first(game::type_pause)->instance_id == first_id);
    }
    std::vector<bool> expected(static_cast<std::size_t>(fading), true);
    expected.push_back(false);
    EXPECT_EQ(old_one, expected);
}

TEST_F(PauseMenus, PauseSecondaryAndEscapeMeanContinue)
{
    for (const Key key : {Key::pause, Key::secondary, Key::escape}) {
        const int what = static_cast<int>(key);
        obj_pause* pause = open_pause();
        ASSERT_NE(pause, nullptr);
        pass_with(ButtonDown, forced_pressed); // off Continue: the cancel alone must bring it back
        pass_with(key);
        EXPECT_EQ(freeze_flags, 0) << what;
        EXPECT_EQ(pause->menu, nullptr) << what;
        // With Save Game and Settings disabled, Down lands on Quit, so a key taken for a plain
        // confirm would have opened the question here.
        EXPECT_EQ(pause->confirm_list, nullptr) << what;
        run_passes(1);
        reset_object_registries();
    }
}

TEST_F(PauseMenus, QuitAsksFirstWithNoPreselected)
{
    obj_pause* pause = open_pause();
    ASSERT_NE(pause, nullptr);
    pass_with(ButtonUp, forced_pressed);
    pass_with(ButtonPrimary, forced_pressed);
    obj_modal_choice* list = pause->confirm_list;
    obj_message_box* box = pause->confirm_box;
    ASSERT_NE(list, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(list->items, (std::vector<std::string>{"Yes", "No"}));
    // No is both where the cursor starts and where a cancel lands, so pressing Primary twice on
    // Quit does not leave the game.
    EXPECT_EQ(list->cursor, 1);
    EXPECT_TRUE(list->cancellable);
    EXPECT_EQ(list->cancel_index, 1);
    EXPECT_FALSE(list->close_frame_on_choice);
    EXPECT_EQ(box->caption.text, translate("MENU_QUIT_REALLY"));
    EXPECT_EQ(box->width, box->caption.width + 16);
    // busy marks the menu as held back while the question is open. chosen is cleared, so the
    // choice of Quit is acted on once and not again in the next step.
    EXPECT_TRUE(pause->menu->busy);
    EXPECT_FALSE(pause->menu->chosen);

    // Question and answers are centred as one block, with the box counted twice to leave a gap of
    // its own height under it. In a view 360 high, a box of 20 and a list of 30 make 70, so top is
    // 180 - 35 = 145 and the list starts at 185.
    const int top = view.height / 2 - (box->height * 2 + list->height) / 2;
    EXPECT_EQ(box->x, view.width / 2 - box->width / 2);
    EXPECT_EQ(box->y, top);
    EXPECT_EQ(list->x, view.width / 2 - list->width / 2);
    EXPECT_EQ(list->y, top + box->height * 2);
    // In front of the greyed menu (the list's own -10001), the answers before the question.
    EXPECT_EQ(box->depth, -10002);
    EXPECT_EQ(list->depth, -10003);
    EXPECT_NE(list->frame(), nullptr);
}

TEST_F(PauseMenus, NoAndItsCancelKeysCloseTheQuestionAndGiveTheMenuBack)
{
    // Primary belongs with the cancel keys here because the question opens with the cursor on No.
    for (const Key key : {Key::primary, Key::pause, Key::secondary, Key::escape}) {
        const int what = static_cast<int>(key);
        obj_pause* pause = open_quit_question();
        ASSERT_NE(pause, nullptr);
        // Both pointers are taken before the key, since the pause drops them in the same pass. The
        // objects themselves are still there after it, the list with its close request set and the
        // box closing, so their fields can be read.
        obj_modal_choice* list = pause->confirm_list;
        obj_message_box* box = pause->confirm_box;
        ASSERT_NE(list, nullptr);
        pass_with(key);
        EXPECT_EQ(pause->confirm_list, nullptr) << what;
        EXPECT_EQ(pause->confirm_box, nullptr) << what;
        EXPECT_TRUE(list->close_request) << what;
        EXPECT_TRUE(box->closing) << what;
        EXPECT_FALSE(pause->menu->busy) << what;
        EXPECT_EQ(freeze_flags, game::freeze_pause_menu) << what;

        // After the wait, the menu's own list and box are the only ones left. Its cursor has not
        // moved off Quit, which is why Primary below opens a new question.
        ASSERT_TRUE(run_passes(frame_opening + 1));
        EXPECT_EQ(instance_count(game::type_modal_choice), 1) << what;
        EXPECT_EQ(instance_count(game::type_message_box), 1) << what;
        pass_with(ButtonPrimary, forced_pressed); // the menu takes input again: Quit asks anew
        EXPECT_NE(pause->confirm_list, nullptr) << what;
        reset_object_registries();
        // This pause was dropped without resuming, so its freeze bit is cleared by hand and the
        // next case starts unfrozen.
        game::set_freeze_flags(0);
    }
}

TEST_F(PauseMenus, DownThenPrimaryOnTheQuestionQuitsToTheTitle)
{
    obj_pause* pause = open_quit_question();
    ASSERT_NE(pause, nullptr);
    pass_with(ButtonDown, forced_pressed);
    // Down from No, the last of the two answers, wraps to Yes at 0.
    EXPECT_EQ(pause->confirm_list->cursor, 0);
    pass_with(ButtonPrimary, forced_pressed);
    EXPECT_EQ(current_room_path, title_room);
    EXPECT_EQ(transition_callback, &transition_fade_black);
    EXPECT_EQ(freeze_flags, 0);
    EXPECT_FALSE(instance_is_registered(pause));
}

TEST_F(PauseMenus, AnotherFreezeTakingOverLeavesNoListAndNoPauseBit)
{
    // In three of the cases the pause bit is still set beside the new one. The cut-scene replaces
    // the whole value, so the pause's bit is already gone when it steps. The pause has to give way
    // in both situations, with or without its question open.
    struct Case {
        const char* what;
        bool with_question;
        int flags_after; // what the other side leaves in freeze_flags
    } cases[] = {
        {"a modal message", false, game::freeze_pause_menu | game::freeze_modal_message},
        {"a modal message over the question", true, game::freeze_pause_menu | game::freeze_modal_message},
        {"the hero's death", false, game::freeze_pause_menu | game::freeze_hero_dead},
        {"an assignment of a cut-scene", true, game::freeze_cut_scene},
    };
    for (const Case& c : cases) {
        obj_pause* pause = c.with_question ? open_quit_question() : open_pause();
        ASSERT_NE(pause, nullptr);
        game::set_freeze_flags(c.flags_after);
        ASSERT_TRUE(run_passes(1));
        // The pause may take back only its own bit. What the other side set must be unchanged now,
        // and again at the end when the pause and its boxes have gone.
        const int others = c.flags_after & ~game::freeze_pause_menu;
        EXPECT_EQ(freeze_flags, others) << c.what;
        EXPECT_EQ(pause->menu, nullptr) << c.what;
        EXPECT_EQ(pause->confirm_list, nullptr) << c.what;
        EXPECT_EQ(pause->confirm_box, nullptr) << c.what;

        // The dim falls from where it was, 2 a frame, and then the pause goes.
        ASSERT_TRUE(run_passes(pause->dim_alpha / 2));
        EXPECT_EQ(pause->dim_alpha, 0) << c.what;
        EXPECT_TRUE(instance_exists(game::type_pause)) << c.what;
        ASSERT_TRUE(run_passes(1));
        EXPECT_FALSE(instance_exists(game::type_pause)) << c.what;
        ASSERT_TRUE(run_passes(frame_opening + 1)); // the boxes close
        EXPECT_FALSE(instance_exists(game::type_modal_choice)) << c.what;
        EXPECT_FALSE(instance_exists(game::type_message_box)) << c.what;
        EXPECT_EQ(freeze_flags, others) << c.what;
        reset_object_registries();
        game::set_freeze_flags(0);
    }
}

TEST_F(PauseMenus, AFreezeBeforeTheFirstStepKeepsThePauseShut)
{
    auto* pause = create<obj_pause>(0, 0, game::type_pause);
    ASSERT_NE(pause, nullptr);
    // Set when the pause exists but has not stepped yet. Its first step must then remove it
    // without making a menu, and leave a bit that is not its own alone.
    game::set_freeze_bits(game::freeze_modal_message);
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(instance_exists(game::type_pause));
    EXPECT_FALSE(instance_exists(game::type_modal_choice));
    EXPECT_FALSE(instance_exists(game::type_message_box));
    EXPECT_EQ(freeze_flags, game::freeze_modal_message);
}

TEST_F(PauseMenus, MenusThatCannotBeMadeYetLeaveThePauseMenuLive)
{
    for (const int item : {1, 2}) {
        const int type = item == 1 ? game::type_menu_savegame : game::type_menu_settings_main;
        // A type that can be built has a live item, so there is no refusal to check and the case
        // is passed over.
        if (object_type_built(type)) continue;
        obj_pause* pause = open_pause();
        ASSERT_NE(pause, nullptr);
        // The cursor skips the item; a choice that lands on it anyway opens nothing.
        pass_with(ButtonDown, forced_pressed);
        // Down from Continue lands on the first live item: Save Game, else Settings, else Quit.
        const int next = object_type_built(game::type_menu_savegame)        ? 1
                         : object_type_built(game::type_menu_settings_main) ? 2
                                                                            : 3;
        EXPECT_EQ(pause->menu->cursor, next) << item;
        // Written to the field, so it gets round the skipping of disabled items. The pause then
        // has to cope with a choice whose menu cannot be made: both busy and chosen end up false,
        // so the list goes on taking input.
        pause->menu->cursor = item;
        // Emptied here so that the comparison below sees just the line this choice causes.
        qir_tuln::testing::take_log();
        pass_with(ButtonPrimary, forced_pressed);
        EXPECT_FALSE(pause->menu->busy) << item;
        EXPECT_FALSE(pause->menu->chosen) << item;
        EXPECT_EQ(pause->save_menu, nullptr) << item;
        EXPECT_EQ(pause->settings_menu, nullptr) << item;
        EXPECT_EQ(qir_tuln::testing::take_log(),
                  std::vector<std::string>{"Creation of unknown object of ID " + std::to_string(type) +
                                           " requested. This will probably crash."});
        // Up to Continue, over whichever items are live.
        for (int up = 0; up < 3 && pause->menu->cursor != 0; ++up) pass_with(ButtonUp, forced_pressed);
        ASSERT_EQ(pause->menu->cursor, 0) << item;
        pass_with(ButtonPrimary, forced_pressed);
        EXPECT_EQ(pause->menu, nullptr) << "Continue still works after item " << item;
        EXPECT_EQ(freeze_flags, 0);
        reset_object_registries();
    }
}

TEST_F(PauseMenus, GameOverPlacesItsPictureAndMenuAndFadesIn)
{
    // Set before the menu is made, because the menu settles which items are disabled while it is
    // being created: they are checked below before any pass runs.
    checkpoint_progress.respawn_room = checkpoint_room;
    auto* over = create<obj_menu_game_over>(0, 0, game::type_menu_game_over);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->depth, -10003);
    ASSERT_EQ(over->sprite->sprite_id, 51);
    ASSERT_GT(over->sprite->cell_width, 0);
    EXPECT_EQ(over->x, view.width / 2 - over->sprite->cell_width / 2);
    // The vertical place follows the view's width: at 640 wide, the middle of the picture lies at
    // 160.
    EXPECT_EQ(over->y, view.width / 4 - over->sprite->cell_height / 2);
    obj_modal_choice* menu = over->menu;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->items, (std::vector<std::string>{"Retry from Checkpoint", "Load Game", "Return to Title"}));
    EXPECT_EQ(menu->disabled, (std::vector<bool>{false, !object_type_built(game::type_menu_savegame), false}));
    EXPECT_EQ(menu->cursor, 0);
    EXPECT_FALSE(menu->cancellable);
    EXPECT_FALSE(menu->close_frame_on_choice);
    EXPECT_EQ(menu->x, view.width / 2 - menu->width / 2);
    // The middle of the menu lies a sixth of the view above its lower edge: at a height of 360,
    // that is 360 - 60 = 300.
    EXPECT_EQ(menu->y, view.height - view.height / 6 - menu->height / 2);

    // The first entry is the value before any pass. At 25 a pass the alpha reaches 250 after ten,
    // and the eleventh stops at 255 instead of going on to 275.
    std::vector<int> alphas{over->alpha};
    for (int frame = 0; frame < 12; ++frame) {
        ASSERT_TRUE(run_passes(1));
        alphas.push_back(over->alpha);
    }
    EXPECT_EQ(alphas, (std::vector<int>{0, 25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 255, 255}));

    // Not cancellable: Pause and Secondary do nothing.
    pass_with(ButtonPause, forced_pressed);
    pass_with(ButtonSecondary, forced_pressed);
    EXPECT_FALSE(menu->chosen);
    EXPECT_EQ(current_room_path, "");
}

TEST_F(PauseMenus, GameOverFromTheCheckpointRestoresItsRecordAndSpawnsThere)
{
    checkpoint_progress.respawn_room = checkpoint_room;
    checkpoint_progress.respawn_x = 112;
    checkpoint_progress.respawn_y = 208;
    checkpoint_progress.health = 40;
    checkpoint_progress.shuriken_count = 3;
    checkpoint_progress.tower_progress = 2;
    checkpoint_progress.story_flags[game::story_flag_ladder_taken] = 1;
    checkpoint_progress.level_states = {{1, 1}, {1, 0}};
    // These values differ from the checkpoint's, so a restore that leaves one out shows. The rope
    // flag is set here alone: the comparison of story_flags holds only if the restore replaces the
    // flags and does not merge them.
    game_progress.health = 0;
    game_progress.shuriken_count = 9;
    game_progress.story_flags[game::story_flag_rope_carried] = 1;
    game::set_freeze_flags(game::freeze_hero_dead);

    ASSERT_NE(create<obj_menu_game_over>(0, 0, game::type_menu_game_over), nullptr);
    ASSERT_TRUE(run_passes(frame_opening));
    pass_with(ButtonPrimary, forced_pressed);
    EXPECT_EQ(current_room_path, checkpoint_room);
    EXPECT_EQ(transition_callback, &transition_fade_black);
    EXPECT_EQ(freeze_flags, 0);
    EXPECT_EQ(pending_spawn.facing, 2);
    EXPECT_EQ(pending_spawn.x, 112);
    EXPECT_EQ(pending_spawn.y, 208);
    EXPECT_EQ(game_progress.respawn_room, checkpoint_room);
    EXPECT_EQ(game_progress.health, 40);
    EXPECT_EQ(game_progress.shuriken_count, 3);
    EXPECT_EQ(game_progress.tower_progress, 2);
    EXPECT_EQ(game_progress.story_flags, checkpoint_progress.story_flags);
    // Asserted and not just expected, because the lines below index into the vector.
    ASSERT_EQ(game_progress.level_states.size(), 2u);
    EXPECT_EQ(game_progress.level_states[1].unlocked, 1);
    EXPECT_EQ(game_progress.level_states[1].cleared, 0);
}

TEST_F(PauseMenus, GameOverToTheTitleUnfreezesAndLeavesTheSpawnAlone)
{
    checkpoint_progress.respawn_room = checkpoint_room;
    game::set_freeze_flags(game::freeze_hero_dead);
    ASSERT_NE(create<obj_menu_game_over>(0, 0, game::type_menu_game_over), nullptr);
    ASSERT_TRUE(run_passes(frame_opening));
    // Up from the first item wraps to the last, Return to Title.
    pass_with(ButtonUp, forced_pressed);
    pass_with(ButtonPrimary, forced_pressed);
    EXPECT_EQ(current_room_path, title_room);
    EXPECT_EQ(freeze_flags, 0);
    // x still holds INT_MIN, so no spawn was set. Choosing the checkpoint would have written its
    // respawn position here.
    EXPECT_EQ(pending_spawn.x, INT_MIN);
}

TEST_F(PauseMenus, GameOverBeforeAnyCheckpointCannotChooseTheCheckpoint)
{
    auto* over = create<obj_menu_game_over>(0, 0, game::type_menu_game_over);
    ASSERT_NE(over, nullptr);
    obj_modal_choice* menu = over->menu;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->disabled.size(), 3u);
    EXPECT_TRUE(menu->disabled[0]);
    // The menu moves off the disabled first item by itself. With Load Game disabled too, Return to
    // Title is the one live item, and each press below comes round to it again.
    EXPECT_NE(menu->cursor, 0);
    ASSERT_TRUE(run_passes(frame_opening));
    for (int press = 0; press < 3; ++press) {
        pass_with(ButtonDown, forced_pressed);
        EXPECT_NE(menu->cursor, 0) << press;
        pass_with(ButtonUp, forced_pressed);
        EXPECT_NE(menu->cursor, 0) << press;
    }
}

TEST_F(PauseMenus, AGameOverChoiceThatFailsIsNotRepeated)
{
    // A checkpoint in a room that is not there: the load fails once, and the menu waits for the next choice.
    checkpoint_progress.respawn_room = "rooms/missing.trm";
    auto* over = create<obj_menu_game_over>(0, 0, game::type_menu_game_over);
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(run_passes(frame_opening));
    pass_with(ButtonPrimary, forced_pressed);
    // The choice is used up although the load failed. Left set, it would start the same load again
    // on a later step.
    EXPECT_FALSE(over->menu->chosen);
    EXPECT_EQ(current_room_path, "");
    ASSERT_TRUE(instance_is_registered(over));
    // The fade of the failed change runs over the old room, which does not step meanwhile.
    for (int frame = 0; transition_active && frame < 300; ++frame) ASSERT_TRUE(run_passes(1));
    // The limit of 300 passes keeps the loop from running on if the fade does not end, and this
    // line then reports it.
    ASSERT_FALSE(transition_active);
    EXPECT_FALSE(over->menu->chosen);
    if (!object_type_built(game::type_menu_savegame)) {
        over->menu->cursor = 1; // the disabled load item: nothing to open, the list stays live
        pass_with(ButtonPrimary, forced_pressed);
        EXPECT_FALSE(over->menu->chosen);
        EXPECT_FALSE(over->menu->busy);
        EXPECT_EQ(over->load_menu, nullptr);
    }
    // Item 2 is live, so set_cursor stays on it. Choosing it shows that the failed choice has not
    // left the menu stuck.
    over->menu->set_cursor(2);
    pass_with(ButtonPrimary, forced_pressed);
    EXPECT_EQ(current_room_path, title_room);
}
