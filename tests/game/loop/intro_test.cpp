// The intro through whole frames: from the break room through the throne room until the player has
// the hero, later visits of both rooms, the pause presses that skip it, and its black cover.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/input/bindings.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "engine/settings.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/intro.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/ui/hud.h"
#include "tests/game/loop/scene_harness.h"
#include "tests/harness/pictures.h"

namespace qir_tuln::testing {
namespace {

using game::obj_intro;

// Plays the intro over room files that the tests write themselves, then checks its skipping,
// fades, cover and texts one at a time. An object's id is its place in the file, so pad_file and
// add_object count ids together and the people land on the ids the tests look up. Progress, story
// flags, freeze flags and the current room path are global; SetUp resets the progress and the
// freeze flags, and tests that loop over cases reset what they change.
constexpr const char* break_room = "rooms/castle/break_room.trm";
constexpr const char* throne_room = "rooms/castle/throne_room.trm";
constexpr const char* title_room = "rooms/title.trm";

// Pads a room file with blank static objects up to the object that is to get id.
void pad_file(RoomWriter& room, int& next_id, int id)
{
    // From 0 to id 3 this writes three blanks, ids 0 to 2. When next_id has already reached id it
    // writes nothing.
    for (; next_id < id; ++next_id) room.object(game::type_static_object, 0, 0, 0);
}

// Objects must be added through here and not by room.object alone, or next_id falls behind and
// later people get the wrong ids.
void add_object(RoomWriter& room, int& next_id, int type_id, int x, int y, int custom_int)
{
    room.object(static_cast<std::uint16_t>(type_id), x, y, custom_int);
    ++next_id;
}

struct Intro : SceneTest {
    void SetUp() override
    {
        SceneTest::SetUp();
        game::reset_game_progress();
        game::set_freeze_flags(0);
        std::filesystem::create_directories("rooms/castle");
        // An empty room is enough for the title: it only has to exist, since skipping the intro
        // loads it.
        save_room(title_room, RoomWriter().size(640, 360));
    }

    // Helgor (3) the first of the people, the girl (4) and the boy (5), the intro, then the hero.
    static void save_break_room()
    {
        RoomWriter room;
        // Written 480 high, while LaterVisitsSkipIt expects 360 after entry, so that check cannot
        // pass on the file's own height.
        room.size(640, 480);
        int id = 0;
        pad_file(room, id, 3);
        add_object(room, id, game::type_simple_character, 284, 150, 0);
        add_object(room, id, game::type_simple_character, 250, 230, 1);
        add_object(room, id, game::type_simple_character, 220, 230, 2);
        add_object(room, id, game::type_intro, 0, 0, 0);
        add_object(room, id, game::type_player, 400, 300, 0);
        save_room(break_room, room);
    }

    // The guard (9), Helgor (11), the messenger (13) and the spinning hero above the room (14),
    // the king, the intro, then the hero. With early_intro the intro takes id 10, so that Helgor
    // comes after it in the file.
    static void save_throne_room(bool early_intro = false)
    {
        RoomWriter room;
        room.size(640, 360);
        int id = 0;
        pad_file(room, id, 9);
        add_object(room, id, game::type_simple_character, 300, 260, 4);
        if (early_intro) add_object(room, id, game::type_intro, 0, 0, 1);
        // After the guard next_id is 10, so one blank fills the gap before 11. With early_intro
        // the intro has taken 10 and no blank is written; Helgor is 11 either way.
        pad_file(room, id, 11);
        add_object(room, id, game::type_simple_character, 316, 260, 0);
        pad_file(room, id, 13);
        add_object(room, id, game::type_simple_character, 316, 340, 7);
        // Has the x of 333 at which the playable hero must stand once the intro hands over.
        add_object(room, id, game::type_character_spin_jump, 333, -60, 0);
        add_object(room, id, game::type_simple_character, 420, 60, 3);
        if (!early_intro) add_object(room, id, game::type_intro, 0, 0, 1);
        add_object(room, id, game::type_player, 100, 300, 0);
        save_room(throne_room, room);
    }

    static obj_intro* intro() { return dynamic_cast<obj_intro*>(instance_first(game::type_intro)); }
    static game::obj_character* actor(std::int32_t id)
    {
        return dynamic_cast<game::obj_character*>(instance_find_by_id(id));
    }

    static void set_flag(int flag) { game::game_progress.story_flags[static_cast<std::size_t>(flag)] = 1; }
};

TEST_F(Intro, FromTheBreakRoomThroughTheThroneRoomUntilThePlayerTakesOver)
{
    save_break_room();
    save_throne_room();
    ASSERT_TRUE(enter_room(break_room));
    EXPECT_FALSE(instance_exists(game::type_player)) << "no hero during the intro";
    EXPECT_TRUE(game::game_progress.exit_a_pending);
    EXPECT_EQ(game::game_progress.location_name, translate("MAP_CASTLE"));

    // The 9000 is a limit and not a length: the wait ends as soon as the condition holds, and an
    // intro that stalls cannot hang the test.
    play_until(9000, [] { return current_room_path == throne_room; });
    ASSERT_TRUE(finish_transition());
    ASSERT_NE(intro(), nullptr);
    EXPECT_FALSE(instance_exists(game::type_player));
    play_until(9000, [] { return game::story_flag_set(game::story_flag_intro_seen); });

    EXPECT_EQ(current_room_path, throne_room);
    auto* hero = dynamic_cast<game::obj_player*>(instance_first(game::type_player));
    ASSERT_NE(hero, nullptr);
    // The throne room file has a hero of its own, so the count shows that the handover leaves one
    // hero and not two.
    EXPECT_EQ(instance_count(game::type_player), 1);
    EXPECT_EQ(hero->x, 333);
    EXPECT_EQ(hero->y, 90);
    EXPECT_EQ(hero->facing, game::facing_left);
    EXPECT_FALSE(hero->armed);
    EXPECT_EQ(camera_target_id, hero->instance_id);
    EXPECT_FALSE(instance_exists(game::type_character_spin_jump));
    game::obj_hud* hud = game::first_hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->shown);
    EXPECT_TRUE(game::game_progress.exit_a_pending);
    EXPECT_EQ(game::freeze_flags, 0);

    // Helgor goes back beside the throne, and the intro is done with its script.
    game::obj_character* helgor = actor(11);
    ASSERT_NE(helgor, nullptr);
    // The player already has control while the script runs on, so Helgor's place is checked only
    // when the parser's index has passed the last action.
    play_until(600, [] { return intro()->parser.index >= intro()->parser.actions.size(); });
    EXPECT_EQ(intro()->phase, 15);
    EXPECT_EQ(helgor->x, 300);
    EXPECT_EQ(helgor->y, 81);
    EXPECT_EQ(helgor->facing, game::facing_right);
    EXPECT_EQ(game::freeze_flags, 0);
}

TEST_F(Intro, LaterVisitsSkipIt)
{
    struct Case {
        const char* what;
        int flag;
        bool throne;
        bool early_intro;
        bool helgor_there;      // instance 11 in the throne room, 3 in the break room
        int helgor_x, helgor_y; // only checked in the throne room
        int room_height;
    };
    // The two flags work in opposite ways: with the intro seen Helgor stands in the throne room
    // and is gone from the break room, and with the tower seen it is the reverse. In the
    // early_intro case he is id 11 after the intro at 10, so his place must not depend on the
    // order in the file.
    const Case cases[] = {
        {"throne room, intro seen", game::story_flag_intro_seen, true, false, true, 300, 81, 360},
        {"Helgor after the intro in the file", game::story_flag_intro_seen, true, true, true, 300, 81, 360},
        {"throne room, tower seen", game::story_flag_tower_outside_seen, true, false, false, 0, 0, 360},
        {"break room, intro seen", game::story_flag_intro_seen, false, false, false, 0, 0, 360},
        {"break room, tower seen", game::story_flag_tower_outside_seen, false, false, true, 0, 0, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the flag of the case before; with both set, a case would not show which one
        // decided.
        game::reset_game_progress();
        set_flag(c.flag);
        if (c.throne) save_throne_room(c.early_intro);
        else save_break_room();
        ASSERT_TRUE(enter_room(c.throne ? throne_room : break_room));
        EXPECT_FALSE(instance_exists(game::type_intro));
        EXPECT_TRUE(instance_exists(game::type_player));
        EXPECT_FALSE(game::game_progress.exit_a_pending);
        EXPECT_EQ(room_height, c.room_height);
        game::obj_character* helgor = actor(c.throne ? 11 : 3);
        ASSERT_EQ(helgor != nullptr, c.helgor_there);
        if (helgor == nullptr) continue;
        EXPECT_EQ(helgor->sprite->sprite_id, 29);
        EXPECT_NE(helgor->shape, nullptr);
        if (!c.throne) continue;
        EXPECT_EQ(helgor->x, c.helgor_x);
        EXPECT_EQ(helgor->y, c.helgor_y);
        EXPECT_EQ(helgor->facing, game::facing_right);
        // Two more passes show that he stays there and was not merely placed there on entry.
        ASSERT_TRUE(run_passes(2));
        EXPECT_EQ(helgor->x, c.helgor_x);
        EXPECT_EQ(helgor->y, c.helgor_y);
    }
}

TEST_F(Intro, ThreePausesSkipItToTheTitleOnlyWhileItPlays)
{
    struct Case {
        int phase;
        bool to_title;
    };
    // Phases 13 and 14 mark the border: up to 13 three presses lead to the title, from 14 on they
    // change neither the room nor the freeze flags.
    const Case cases[] = {{0, true}, {9, true}, {13, true}, {14, false}, {15, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        make_room(640, 360);
        current_room_path = throne_room;
        // Custom int 2 plays nothing: only the phase and the pause count matter.
        auto* skip = create<obj_intro>(0, 0, game::type_intro, 2);
        ASSERT_NE(skip, nullptr);
        skip->phase = c.phase;
        for (int press = 0; press < 3; ++press) {
            game::set_freeze_flags(game::freeze_pause_menu);
            pass_with(ButtonPause, forced_pressed);
            // Passes without the button let it go up again, so the next round counts as a new
            // press.
            ASSERT_TRUE(run_passes(2));
        }
        EXPECT_EQ(current_room_path, c.to_title ? title_room : throne_room);
        EXPECT_EQ(game::freeze_flags, c.to_title ? 0 : game::freeze_pause_menu);
        ASSERT_TRUE(finish_transition());
        // Phases 14 and 15 leave the pause flag set, so it is cleared here, and the registries are
        // emptied of this case's intro before the next one.
        game::set_freeze_flags(0);
        reset_object_registries();
    }
}

TEST_F(Intro, TheCoverFadesInSteps)
{
    // Phase 6 ends by entering the throne room, so its file must exist before the fade runs.
    save_room(throne_room, RoomWriter().size(640, 360));
    current_room_path = break_room;
    auto* fade = create<obj_intro>(0, 0, game::type_intro, 2);
    ASSERT_NE(fade, nullptr);

    fade->phase = 3;
    fade->overlay_alpha = 255;
    std::vector<int> seen{fade->overlay_alpha};
    std::vector<int> expected;
    // 26 values, 255 down to 5. The step that moves on to phase 4 leaves the alpha at 5, and as
    // seen is filled only during phase 3, that step adds no value.
    for (int a = 255; a >= 5; a -= 10) expected.push_back(a);
    while (fade->phase == 3 && seen.size() < 100) {
        fade->step();
        if (fade->phase == 3) seen.push_back(fade->overlay_alpha);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(fade->phase, 4);
    EXPECT_EQ(fade->overlay_alpha, 5);

    fade->phase = 6;
    fade->overlay_alpha = 0;
    seen = {0};
    expected.clear();
    // 85 values, 0 to 252 in threes, which stays under the cap of 100 in the loop below. The step
    // that reaches 252 also changes the room, so 255 is never seen.
    for (int a = 0; a <= 252; a += 3) expected.push_back(a);
    while (current_room_path == break_room && seen.size() < 100) {
        fade->step();
        seen.push_back(fade->overlay_alpha);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(current_room_path, throne_room);
    EXPECT_EQ(transition_callback, &transition_fade_black);
    flush_destroy_queue();
    ASSERT_TRUE(finish_transition());
}

TEST_F(Intro, TheCoverFillsTheScreenWhereverTheViewStands)
{
    zoom = 0.0f;
    set_viewport(640, 360, 1);
    make_room(1600, 1200);
    auto* cover = create<obj_intro>(0, 0, game::type_intro, 2);
    ASSERT_NE(cover, nullptr);
    cover->overlay_alpha = 255;
    // White has full red, so count_red finds the pixels the black cover missed: 0 when it fills
    // the screen, 640 * 360 when nothing is drawn.
    glClearColor(1, 1, 1, 1);
    // The last position is the far corner of the room: 960 + 640 = 1600 and 840 + 360 = 1200.
    for (const auto& [vx, vy] : {std::pair{0, 0}, std::pair{400, 300}, std::pair{960, 840}}) {
        // The alpha stays at 255 throughout, so phases 4 and 15 show that the phase alone can keep
        // the cover from being drawn.
        for (const int phase : {0, 3, 4, 6, 15}) {
            SCOPED_TRACE(std::to_string(vx) + ", " + std::to_string(vy) + " phase " + std::to_string(phase));
            cover->phase = phase;
            set_view_position(vx, vy);
            reset_projection();
            glClear(GL_COLOR_BUFFER_BIT);
            cover->draw();
            EXPECT_EQ(count_red(0, 0, 640, 360), phase <= 3 || phase == 6 ? 0 : 640 * 360);
        }
    }
    glClearColor(0, 0, 0, 0);
    set_view_position(0, 0);
}

TEST_F(Intro, ItsTextsExistAndTheSideCaptionsStayOnScreen)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        // Holds the language for one turn of the loop. The tables do not follow it by themselves,
        // so they are loaded after the change, and once more after the loop when the old language
        // is back.
        const ScopedValue<std::string> lang(current_language, language);
        load_string_tables();
        for (int k = 1; k <= 36; ++k) {
            const std::string key = "INTRO_" + std::to_string(k);
            EXPECT_EQ(StringTable.count(key), 1u) << key;
            EXPECT_FALSE(translate(key).empty()) << key;
        }
        // They wrap at 640 past their left edge, which is off the screen; the pause codes at
        // their ends show nothing.
        const auto shown_width = [](const char* key) {
            // Measures up to the first backslash, where the codes begin; with none in the text,
            // find returns npos and substr keeps the whole string.
            const std::string& text = translate(key);
            return default_font()->measure_width(text.substr(0, text.find('\\')));
        };
        EXPECT_LT(shown_width("INTRO_4"), 330);
        EXPECT_LT(shown_width("INTRO_5"), 180);
    }
    load_string_tables();
}

} // namespace
} // namespace qir_tuln::testing
