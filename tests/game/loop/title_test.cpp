// The title screen through whole frames: a new game state on every visit, the menu in the corner,
// New Game's room change, keys that mean nothing there, Quit, and the relabelling after a
// language switch.
#include <filesystem>
#include <string>
#include <vector>

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "engine/archive.h"
#include "engine/engine.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/input/input.h"
#include "engine/room_writer.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "game/progress.h"
#include "game/tables.h"
#include "tests/game/loop/title_fixture.h"
#include "tests/game/progress_match.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;
using qir_tuln::game::checkpoint_progress;
using qir_tuln::game::freeze_flags;
using qir_tuln::game::game_progress;
using qir_tuln::game::GameProgress;
using qir_tuln::game::obj_title;
using qir_tuln::testing::expect_same_progress;
using qir_tuln::testing::run_passes;
using qir_tuln::testing::ScopedValue;

namespace {

using TitleScreen = qir_tuln::testing::TitleTest;

// A game well on its way, with the hero just dead.
GameProgress played_game()
{
    // Fills both the running progress and the checkpoint before the title is loaded, so anything
    // the reset leaves behind shows up in the comparison with a fresh GameProgress. Health 0 goes
    // with the hero-dead freeze set beside it.
    GameProgress p;
    p.level_states = {{1, 1}, {1, 0}};
    p.location_name = "Tower";
    p.save_slot = 4;
    p.respawn_room = "rooms/tower.trm";
    p.health = 0;
    p.shuriken_count = 3;
    p.story_stage = 2;
    p.story_flags[game::story_flag_intro_seen] = 1;
    p.story_flags[game::story_flag_rope_carried] = 1;
    return p;
}

} // namespace

TEST_F(TitleScreen, EnteringItStartsANewGameAndOpensTheMenuInTheCorner)
{
    game::set_game_progress(played_game());
    checkpoint_progress = played_game();
    game::set_freeze_flags(game::freeze_hero_dead | game::freeze_pause_menu);

    // The room is loaded directly because enter_title would run frames and take the music.
    // Everything checked here has to be in place as soon as the load returns.
    ASSERT_TRUE(load_room(game::title_room));
    auto* title = dynamic_cast<obj_title*>(instance_first(game::type_title));
    ASSERT_NE(title, nullptr);
    expect_same_progress(game_progress, GameProgress());
    expect_same_progress(checkpoint_progress, GameProgress());
    EXPECT_EQ(freeze_flags, 0);
    EXPECT_EQ(title->x, 0);
    EXPECT_EQ(title->y, 0);
    EXPECT_EQ(title->depth, -10000);
    EXPECT_EQ(title->sprite->sprite_id, 75);
    EXPECT_EQ(title->picture.sprite_id, 76);
    EXPECT_EQ(title->logo.sprite_id, 88);
    EXPECT_EQ(title->credit_text.text, translate("MENU_TITLE_CREDIT"));
    EXPECT_EQ(qir_tuln::testing::take_music(), std::vector<int>{game::mus_title});

    game::obj_modal_choice* menu = title->menu;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->items, (std::vector<std::string>{"New Game", "Load Game", "Settings", "Quit"}));
    // The Settings entry is enabled only if the factory can build its menu, so the expected value
    // is asked from the factory instead of being fixed.
    EXPECT_EQ(menu->disabled,
              (std::vector<bool>{false, false, !game::object_type_built(game::type_menu_settings_main), false}));
    EXPECT_FALSE(menu->cancellable);
    EXPECT_FALSE(menu->close_frame_on_choice);
    // The place is worked out from the menu's own size, which keeps 32 pixels free to the right
    // and below whatever the length of the labels.
    EXPECT_EQ(menu->x, view.width - menu->width - 32);
    EXPECT_EQ(menu->y, view.height - menu->height - 32);
    EXPECT_NE(menu->frame(), nullptr);
    EXPECT_EQ(title->load_menu, nullptr);
    EXPECT_EQ(title->settings_menu, nullptr);
}

TEST_F(TitleScreen, TheCreditLineShowsOverTheBackdrop)
{
    obj_title* title = enter_title();
    ASSERT_NE(title, nullptr);
    const TextMesh& credit = title->credit_text;
    ASSERT_GT(credit.width, 0);
    CaptureBuffer frame;
    capture_frame_to_memory(frame);
    // With equal widths a view pixel is a frame pixel, and the text's place can be used in the
    // capture without scaling.
    ASSERT_EQ(frame.width, view.width);
    // Pixels in the text's own colour inside its box: the backdrop covers all the rest.
    int lit = 0;
    const int top = view.height - credit.height - 4;
    for (int y = top; y < top + credit.height; ++y) {
        for (int x = 3; x < 3 + credit.width; ++x) {
            // Two things differ from the screen: rows run from the bottom up, and a row is
            // pow2_width pixels long, not width. If a 640 pixel frame lay in rows of 1024,
            // stepping by 640 would read from the wrong row.
            const std::size_t row = static_cast<std::size_t>(frame.height - 1 - y); // rows bottom-up
            const std::uint8_t* px =
                &frame.pixels[(row * static_cast<std::size_t>(frame.pow2_width) + static_cast<std::size_t>(x)) * 3];
            // The limits let in only pixels close to the full text colour; the blended edges of
            // the letters are not counted, so one solid pixel is enough.
            if (px[0] >= 230 && px[1] >= 240 && px[2] >= 245) ++lit;
        }
    }
    EXPECT_GT(lit, 0);
}

TEST_F(TitleScreen, NewGameGoesToTheBreakRoomBehindTheBlackFade)
{
    // The story's first room may not be in the game yet: the fade runs all the same, over the title.
    for (const bool room_there : {true, false}) {
        SCOPED_TRACE(room_there ? "the room is there" : "no such room");
        std::error_code ignored;
        // The second round must not find the room file the first one wrote. In the first round
        // there may be nothing to remove, hence the ignored error.
        std::filesystem::remove_all("rooms", ignored);
        if (room_there) {
            std::filesystem::create_directories("rooms/castle");
            std::string error;
            ASSERT_TRUE(RoomWriter().size(640, 360).write(game::new_game_room, &error)) << error;
        }
        obj_title* title = enter_title();
        ASSERT_NE(title, nullptr);
        if (!room_there) {
            // The game's rooms come with data.tra; the title is loaded, the pictures and sounds stay.
            reset_archive_registry();
            // Only these two are registered again, and only after enter_title, because the title
            // room itself could not be loaded without the archive left out here.
            for (const char* archive : {"gfx.tra", "audio.tra"})
                ASSERT_TRUE(register_archive(std::string(QM_GAME_DIR) + "/" + archive)) << archive;
        }
        pass_with(ButtonPrimary, forced_pressed);
        EXPECT_EQ(sounds(), std::vector<std::string>{"sfx/confirm.wav"});
        EXPECT_TRUE(transition_active);
        EXPECT_EQ(transition_callback, &transition_fade_black);
        // The room changes in the same pass as the press, while the fade is still running; the
        // fade does not delay the load.
        EXPECT_EQ(current_room_path, room_there ? game::new_game_room : game::title_room);
        // The title goes with its room, so the pointer is only looked up in the registry and is
        // followed only in the round where the title stays.
        EXPECT_EQ(instance_is_registered(title), !room_there);
        if (!room_there) {
            EXPECT_FALSE(title->menu->chosen) << "asked once, not again each frame";
        }
        expect_same_progress(game_progress, GameProgress());
        // The limit ends the wait if the fade never finishes. The path is compared again
        // afterwards because the end of the fade must not change the room a second time.
        for (int frame = 0; transition_active && frame < 300; ++frame) ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(current_room_path, room_there ? game::new_game_room : game::title_room);
        reset_object_registries();
    }
}

TEST_F(TitleScreen, PauseSecondaryAndEscapeDoNothing)
{
    obj_title* title = enter_title();
    ASSERT_NE(title, nullptr);
    pass_with(ButtonPause, forced_pressed);
    pass_with(ButtonSecondary, forced_pressed);
    pass_with_key(SDL_SCANCODE_ESCAPE);
    // pass_with_key queues the release only after its own pass, so one more pass is needed to
    // handle it before the checks.
    run_passes(1);
    EXPECT_FALSE(title->menu->chosen);
    EXPECT_EQ(title->menu->cursor, 0);
    EXPECT_TRUE(sounds().empty());
    EXPECT_FALSE(instance_exists(game::type_menu_savegame));
    EXPECT_EQ(current_room_path, game::title_room);
}

TEST_F(TitleScreen, QuitEndsTheLoopAfterThisFrame)
{
    obj_title* title = enter_title();
    ASSERT_NE(title, nullptr);
    // Quit clears the global flag of the main loop; it is put back at the end of the test so that
    // later tests do not find it cleared.
    const ScopedValue<bool> keep_running(running);
    // Item 3 is Quit, the last of the four.
    title->menu->set_cursor(3);
    qir_tuln::testing::CoutCapture out;
    pass_with(ButtonPrimary, forced_pressed);
    EXPECT_FALSE(running);
    EXPECT_NE(out.take().find("Event Game End\n"), std::string::npos);
    EXPECT_EQ(current_room_path, game::title_room);
}

TEST_F(TitleScreen, ALanguageSwitchRelabelsTheItemsAndSwapsTheLogo)
{
    obj_title* title = enter_title();
    ASSERT_NE(title, nullptr);
    const std::string english_credit = title->credit_text.text;
    // Cursor 1 and the busy mark differ from a new menu's state, so the checks after the rebuild
    // show that both were carried over.
    pass_with(ButtonDown, forced_pressed);
    title->menu->busy = true;
    const std::int32_t old_frame = *title->menu->frame_id;

    {
        // The language is switched back at the end of the block, but the loaded strings are not,
        // which is why they are read again after it.
        const ScopedValue<std::string> german(current_language, "de");
        load_string_tables();
        title->rebuild_menu();
        // The pointer is read again from the title after the rebuild, and the frame is compared by
        // id: the new menu has its own frame while the old one is still closing.
        game::obj_modal_choice* menu = title->menu;
        EXPECT_EQ(menu->items, (std::vector<std::string>{"Neues Spiel", "Laden", "Einstellungen", "Beenden"}));
        EXPECT_EQ(menu->cursor, 1);
        EXPECT_TRUE(menu->busy);
        EXPECT_EQ(menu->x, view.width - menu->width - 32);
        EXPECT_EQ(menu->y, view.height - menu->height - 32);
        ASSERT_NE(menu->frame(), nullptr);
        EXPECT_NE(*menu->frame_id, old_frame);
        auto* old_box = dynamic_cast<game::obj_message_box*>(instance_find_by_id(old_frame));
        ASSERT_NE(old_box, nullptr);
        EXPECT_TRUE(old_box->closing);
        EXPECT_EQ(title->logo.sprite_id, 87);
        // Every text on the screen changes with the language, the credit line too.
        EXPECT_EQ(title->credit_text.text, translate("MENU_TITLE_CREDIT"));
        // The line before would also pass if the German table held the English text; this one
        // rules that out.
        EXPECT_NE(title->credit_text.text, english_credit);
    }
    load_string_tables(); // English again for the tests after this one
}
