// The tower's inside through whole frames: the redirect to the talk, the talk itself, both halves
// of the finale with Evonag's poses timed to the pages, the table those pages follow, and the
// black covers wherever the view stands.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/database.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "engine/text/strings.h"
#include "game/character.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/puzzle.h"
#include "game/scene_tower_inside.h"
#include "game/script/action_stack.h"
#include "game/tables.h"
#include "game/ui/hud.h"
#include "tests/game/loop/scene_harness.h"
#include "tests/harness/pictures.h"

namespace qir_tuln::testing {
namespace {

using game::FinaleSignal;
using game::FinaleSignalAction;
using game::obj_character;
using game::obj_scene_tower_inside;

// The fixture gives the first three rooms a location record each (23, 25 and 39). The ending room
// gets no record here, so its file has to stand at exactly this path.
const std::string talk_room = "talk.trm";
const std::string after_talk_room = "after_talk.trm";
const std::string flashback_room = "flashback.trm";
const std::string ending_room = "rooms/ending.trm";

// The layer-4 area of the finale room; the hero's box (2, 20, 14, 32) at (100, 236) lies inside it.
constexpr int area_x = 96;
constexpr int area_y = 256;
// With this origin the box covers 102 to 114 across and 256 to 268 down, against an area of 96 to
// 128 by 256 to 288. The box's top lies right on the area's upper edge, so a y of 235 would
// already push it out.
constexpr int in_area_x = 100;
constexpr int in_area_y = 236;

// Gives each test small empty rooms as destinations, so that a scene under test can leave its room
// and the arrival shows in current_room_path without another scene starting there.
struct TowerInside : SceneTest {
    void SetUp() override
    {
        SceneTest::SetUp();
        set_location(23, talk_room, 300, 300);
        set_location(25, after_talk_room, 120, 140);
        set_location(39, flashback_room, 0, 0);
        save_room(after_talk_room, RoomWriter().size(640, 360));
        save_room(flashback_room, RoomWriter().size(640, 360));
        // The ending room's path has a folder in it, which must exist before the file is written.
        std::filesystem::create_directories("rooms");
        save_room(ending_room, RoomWriter().size(640, 360));
    }

    // Puts a record at exactly this index, growing the table as needed. A second call for the same
    // index replaces the first, which is how the redirect test swaps location 23's room. The index
    // must not be negative, since the cast would turn it into a huge size.
    static void set_location(std::int32_t index, const std::string& room, int x, int y)
    {
        // Fillers carry id -1 and empty names. On an empty table, index 23 first adds records 0 to
        // 23, and index 25 then adds two more.
        while (location_database.size() <= static_cast<std::size_t>(index))
            location_database.push_back(LocationRecord{-1, "", "", 0, 0});
        location_database[static_cast<std::size_t>(index)] = LocationRecord{index, "tower", room, x, y};
    }

    static void set_flag(int flag, bool on) { game::game_progress.story_flags[static_cast<std::size_t>(flag)] = on; }

    // Null both when no object has the id and when the object is not a character, so callers check
    // the result before using it.
    static obj_character* character(std::int32_t id) { return dynamic_cast<obj_character*>(instance_find_by_id(id)); }

    static obj_scene_tower_inside* scene()
    {
        return dynamic_cast<obj_scene_tower_inside*>(instance_first(game::type_scene_tower_inside));
    }

    // Nisemono (7) and Evonag (8) before the scene, the player first.
    static RoomWriter talk_room_file()
    {
        RoomWriter room;
        room.size(640, 360).object(game::type_player, 60, 60, 0);
        // Ids follow the order in the file: the player takes 0 and these six fillers 1 to 6, so
        // the next two objects become 7 and 8. Adding or removing an object above them shifts the
        // ids that the tests look up.
        for (int id = 1; id < 7; ++id) room.object(game::type_static_object, 0, 0, 0);
        room.object(game::type_simple_character, 200, 233, 8)
            .object(game::type_simple_character, 360, 249, 9)
            .object(game::type_scene_tower_inside, 0, 0, 0);
        return room;
    }

    // The figure with the hero's look (23), Nisemono (24) and Evonag (25) out of the way, a gate and
    // its lever, the player and then the scene; layers 0 to 4 with the area in the last.
    static RoomWriter finale_room_file()
    {
        RoomWriter room;
        room.size(640, 360).shapes(4, {RoomShape{0, area_x, area_y, 32, 32}});
        // Fillers take ids 0 to 22, so the three characters below get 23, 24 and 25. The player
        // comes later here and starts at (40, 300), outside the area, so the finale waits until a
        // test moves him.
        for (int id = 0; id < 23; ++id) room.object(game::type_static_object, 0, 0, 0);
        room.object(game::type_simple_character, 200, 300, 6)
            .object(game::type_simple_character, 500, 300, 8)
            .object(game::type_simple_character, 560, 300, 9)
            .object(game::type_gate, 600, 20, 0)
            .object(game::type_lever, 40, 40, 2)
            .object(game::type_player, 40, 300, 0)
            .object(game::type_scene_tower_inside, 0, 0, 2);
        return room;
    }

    // Evonag's sprite whenever it changes, and "attack" when the figure draws his sword.
    struct Poses {
        std::vector<std::string> seen;
        // No sprite has this id, so the first look records the pose Evonag already stands in; that
        // is why the first half's list opens with 42.
        int evonag = -1;
        bool attacked = false;
        // Sees just what stands at the moment of the call, so it has to run on every check of
        // play_until, or a short pose could be missed. Evonag's change goes in before "attack"
        // when both fall in one look.
        void look()
        {
            if (obj_character* e = character(25); e != nullptr && e->sprite->sprite_id != evonag) {
                evonag = e->sprite->sprite_id;
                seen.push_back(std::to_string(evonag));
            }
            // The latch keeps "attack" to a single entry, however many looks find the figure in
            // sprite 82.
            if (obj_character* f = character(23); f != nullptr && !attacked && f->sprite->sprite_id == 82) {
                attacked = true;
                seen.emplace_back("attack");
            }
        }
    };

    // Drops sounds other than these four but keeps order and repeats, so comparing the result with
    // a list also catches a sound played twice or too early.
    static std::vector<int> wanted_sounds(const std::vector<int>& all)
    {
        std::vector<int> kept;
        for (const int id : all)
            if (id == game::snd_escape || id == game::snd_sword1 || id == game::snd_sword3 || id == game::snd_switch2_s)
                kept.push_back(id);
        return kept;
    }
};

TEST_F(TowerInside, TheRedirectSendsTheHeroToTheTalkOnlyWhileItIsAhead)
{
    struct Case {
        const char* what;
        bool talk_held;
        const char* room_23; // location 23's room
        std::string ends_in;
        bool finished;
    };
    // The last case ends with the finished flag set although the hero never left: the flag tells
    // that the redirect ran, not that the talk's room was reached.
    const Case cases[] = {
        {"ahead: on to the talk", false, "talk.trm", talk_room, true},
        {"held: the room stays", true, "talk.trm", "redirect.trm", false},
        // The room that does not load: fade after fade, and nothing breaks.
        {"location 23 missing its room", false, "missing.trm", "redirect.trm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::reset_game_progress();
        set_flag(game::story_flag_tower_inside_seen, c.talk_held);
        set_location(23, c.room_23, 300, 300);
        // The talk's room is saved without a scene or player here, so the flags and the freeze
        // checked below come from the redirect alone.
        save_room(talk_room, RoomWriter().size(640, 360));
        save_room("redirect.trm", RoomWriter()
                                      .size(640, 360)
                                      .object(game::type_player, 60, 60, 0)
                                      .object(game::type_scene_tower_inside, 0, 0, 1));
        ASSERT_TRUE(enter_room("redirect.trm"));
        ASSERT_NE(game::first_hud(), nullptr);
        EXPECT_EQ(game::first_hud()->shown, c.talk_held);
        // Stops at the first pass that changes the room. The two cases that stay run all 200
        // passes, which gives the missing room time for repeated fades.
        for (int frame = 0; frame < 200 && current_room_path == "redirect.trm"; ++frame) ASSERT_TRUE(run_passes(1));
        ASSERT_TRUE(finish_transition());
        EXPECT_EQ(current_room_path, c.ends_in);
        EXPECT_EQ(game::story_flag_set(game::story_flag_tower_inside_finished), c.finished);
        if (c.ends_in == talk_room) {
            EXPECT_EQ(pending_spawn.x, 300);
            EXPECT_EQ(pending_spawn.y, 300);
        }
        EXPECT_EQ(game::freeze_flags, 0);
        reset_room_state();
    }
}

TEST_F(TowerInside, TheTalkTakesItsPlacesAndLeadsOn)
{
    // The talk is due when the redirect has finished and the talk itself has not been seen; the
    // test after this one covers a case that fails each half of that.
    set_flag(game::story_flag_tower_inside_finished, true);
    save_room(talk_room, talk_room_file());
    ASSERT_TRUE(enter_room(talk_room));
    obj_scene_tower_inside* s = scene();
    ASSERT_NE(s, nullptr);
    // The room file does hold a player, so the scene must have removed him by the time the room is
    // entered.
    EXPECT_FALSE(instance_exists(game::type_player));
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(game::freeze_flags, game::freeze_cut_scene);

    play_until(3000, [&] { return s->phase == 1; });
    EXPECT_TRUE(game::story_flag_set(game::story_flag_tower_inside_seen));
    EXPECT_EQ(game::freeze_flags, 0);
    // Indexed by id - 7. The scene has moved both from where the file put them: Nisemono from
    // (200, 233) and Evonag from (360, 249).
    const std::pair<int, int> places[] = {{256, 161}, {256, 137}};
    for (std::int32_t id : {7, 8}) {
        SCOPED_TRACE(id);
        obj_character* c = character(id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->x, places[id - 7].first);
        EXPECT_EQ(c->y, places[id - 7].second);
        EXPECT_EQ(c->facing, game::facing_right);
    }
    play_until(10, [] { return current_room_path != talk_room; });
    EXPECT_EQ(current_room_path, after_talk_room);
    EXPECT_EQ(transition_callback, &transition_fade_black);
    EXPECT_EQ(pending_spawn.x, 120);
    EXPECT_EQ(pending_spawn.y, 140);
}

TEST_F(TowerInside, TheTalkHeldOrNotYetDueLeavesNobodyBehind)
{
    struct Case {
        const char* what;
        bool finished;
        bool seen;
    };
    const Case cases[] = {{"held already", true, true}, {"not due yet", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::reset_game_progress();
        set_flag(game::story_flag_tower_inside_finished, c.finished);
        set_flag(game::story_flag_tower_inside_seen, c.seen);
        save_room(talk_room, talk_room_file());
        ASSERT_TRUE(enter_room(talk_room));
        EXPECT_EQ(instance_find_by_id(7), nullptr);
        EXPECT_EQ(instance_find_by_id(8), nullptr);
        EXPECT_EQ(scene(), nullptr);
        EXPECT_TRUE(instance_exists(game::type_player));
        EXPECT_EQ(game::freeze_flags, 0);
        reset_room_state();
    }
}

// Runs all four combinations of the two conditions, since either one alone must leave the scene in
// phase 0.
TEST_F(TowerInside, TheFinaleStartsWithTheLeverPulledAndTheHeroInTheArea)
{
    struct Case {
        const char* what;
        bool pulled;
        bool in_area;
        int phase;
    };
    const Case cases[] = {
        {"neither", false, false, 0},
        {"only the lever", true, false, 0},
        {"only the hero in the area", false, true, 0},
        {"both", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save_room("finale.trm", finale_room_file());
        ASSERT_TRUE(enter_room("finale.trm"));
        obj_scene_tower_inside* s = scene();
        ASSERT_NE(s, nullptr);
        // Sets the state directly instead of working the lever, so no lever movement has to play
        // out before the check.
        static_cast<game::obj_lever*>(instance_first(game::type_lever))->pulled = c.pulled;
        if (c.in_area) {
            instance_first(game::type_player)->set_x(in_area_x);
            instance_first(game::type_player)->set_y(in_area_y);
        }
        ASSERT_TRUE(run_passes(3));
        EXPECT_EQ(s->phase, c.phase);
        reset_room_state();
    }
}

TEST_F(TowerInside, TheFinaleFlashesEvonagsPosesAndFadesToTheFlashback)
{
    save_room("finale.trm", finale_room_file());
    ASSERT_TRUE(enter_room("finale.trm"));
    obj_scene_tower_inside* s = scene();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(run_passes(2));
    ASSERT_EQ(s->phase, 0);
    static_cast<game::obj_lever*>(instance_first(game::type_lever))->pulled = true;
    instance_first(game::type_player)->set_x(in_area_x);
    instance_first(game::type_player)->set_y(in_area_y);
    // Empties the record, so that the sounds compared at the end come from the finale.
    take_sounds();

    Poses poses;
    // Starts as true so that the check below also fails if phase 7 is never seen.
    bool signal_left = true;
    play_until(4000, [&] {
        // Has to come first: once the room has changed, s belongs to the room left behind and must
        // not be read.
        if (current_room_path != "finale.trm") return true;
        poses.look();
        if (s->phase == 7) signal_left = s->page_signal != 0;
        return false;
    });
    EXPECT_EQ(current_room_path, flashback_room);
    EXPECT_EQ(transition_callback, &transition_fade_white);
    // Standing in 42, phase 5 gives 77, 78 and 77 again, and that last change moves on to phase 6,
    // which gives 79. Four changes match the four signal pages of this half.
    EXPECT_EQ(poses.seen, (std::vector<std::string>{"42", "77", "78", "77", "79"}));
    EXPECT_FALSE(signal_left);
    EXPECT_EQ(wanted_sounds(take_sounds()), std::vector<int>{game::snd_escape});
    // The cut-scene bit stays: it holds the hero through the flashback and the ending.
    EXPECT_EQ(game::freeze_flags, game::freeze_cut_scene);
}

TEST_F(TowerInside, BackFromTheFlashbackTheFightEndsInTheEndingRoom)
{
    // This flag makes the same room file open in phase 8 instead of waiting for the lever and the
    // area.
    set_flag(game::story_flag_flashback_seen, true);
    // As the first half left it.
    game::set_freeze_flags(game::freeze_cut_scene);
    save_room("finale.trm", finale_room_file());
    ASSERT_TRUE(enter_room("finale.trm"));
    obj_scene_tower_inside* s = scene();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->phase, 8);
    EXPECT_FALSE(game::first_hud()->shown);
    struct Place {
        std::int32_t id;
        int x, y, facing;
    };
    // The file places all three at y 300, so these positions and facings show that the scene sets
    // them itself on entry.
    for (const Place& p : {Place{23, 239, 136, game::facing_right}, Place{24, 316, 129, game::facing_left},
                           Place{25, 284, 129, game::facing_down}}) {
        SCOPED_TRACE(p.id);
        obj_character* c = character(p.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->x, p.x);
        EXPECT_EQ(c->y, p.y);
        EXPECT_EQ(c->facing, p.facing);
    }
    take_sounds();
    take_music();

    Poses poses;
    bool covered_before_the_end = false;
    play_until(4000, [&] {
        if (current_room_path != "finale.trm") return true;
        poses.look();
        // Phase 14 is the first in which the finale's draw covers the screen, as the cover test
        // checks; the caption in phase 13 is still uncovered.
        if (s->phase >= 14) covered_before_the_end = true;
        return false;
    });
    EXPECT_EQ(current_room_path, ending_room);
    EXPECT_TRUE(covered_before_the_end);
    // Phase 9 turns 77 to 78 and back, moving on to phase 10; that gives 80, then standing in 42,
    // then the turn away into phase 11. The figure's attack falls before the last signal, which
    // brings 81 together with snd_sword3.
    EXPECT_EQ(poses.seen, (std::vector<std::string>{"77", "78", "77", "80", "42", "attack", "81"}));
    EXPECT_EQ(wanted_sounds(take_sounds()),
              (std::vector<int>{game::snd_sword1, game::snd_sword3, game::snd_switch2_s}));
    EXPECT_EQ(take_music(), std::vector<int>{game::mus_tension});
    EXPECT_EQ(game::freeze_flags, game::freeze_cut_scene);
}

TEST_F(TowerInside, SignalPagesFitOnOnePageAndTheDialogueIsQueuedOnce)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        // Holds the language for this round of the loop and puts the old one back at its end. The
        // string tables are loaded after it, so that they follow the new language.
        const ScopedValue<std::string> chosen{current_language, language};
        load_string_tables();
        reset_object_registries();
        auto* s = create<obj_scene_tower_inside>(0, 0, game::type_scene_tower_inside, 2);
        ASSERT_NE(s, nullptr);
        // Both walks of the entrance reach phase 4; then the fight.
        for (const int phase : {4, 4, 8}) {
            s->phase = phase;
            s->step();
        }
        int pages = 0;
        int signal_pages = 0;
        for (const game::ActionStackEntry& e : s->parser.actions) {
            if (e.opcode != game::script_op_queue_message) continue;
            ++pages;
            if (e.message.notify_flag == nullptr) continue;
            ++signal_pages;
            EXPECT_EQ(e.message.notify_flag, &s->page_signal);
            // A signal page has to fit whole: a next page would mean its text ran over, and the
            // pose would no longer match a single page. Both languages are tried because their
            // texts differ in length.
            EXPECT_EQ(e.message.next_page, nullptr) << e.message.text;
        }
        EXPECT_EQ(pages, 10 + 12);
        EXPECT_EQ(signal_pages, 4 + 6);
    }
}

TEST_F(TowerInside, TheCoversFillTheScreenWhereverTheViewStands)
{
    zoom = 0.0f;
    set_viewport(640, 360, 1);
    // Larger than the view, so that the view can move: the last position tried, (960, 840), plus
    // 640 by 360 reaches exactly the room's far corner at (1600, 1200).
    make_room(1600, 1200);
    auto* redirect = create<obj_scene_tower_inside>(0, 0, game::type_scene_tower_inside, 1);
    auto* finale = create<obj_scene_tower_inside>(0, 0, game::type_scene_tower_inside, 2);
    ASSERT_NE(redirect, nullptr);
    ASSERT_NE(finale, nullptr);
    struct Case {
        const char* what;
        obj_scene_tower_inside* scene;
        bool talk_held;
        int phase;
        bool covered;
    };
    // The redirect's cover depends on the talk's flag and the finale's on its phase, so each pair
    // changes just the value that decides.
    const Case cases[] = {
        {"the redirect ahead of the talk", redirect, false, 0, true},
        {"the redirect after the talk", redirect, true, 0, false},
        {"the finale's caption", finale, false, 13, false},
        {"the finale's end", finale, false, 14, true},
    };
    // White pixels count as red and black ones do not, so a full cover leaves 0 and no cover
    // leaves 640 * 360 = 230400. A cover drawn at room coordinates instead of the view's would
    // leave a count in between or the full one.
    glClearColor(1, 1, 1, 1);
    for (const Case& c : cases) {
        for (const auto& [vx, vy] : {std::pair{0, 0}, std::pair{400, 300}, std::pair{960, 840}}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(vx) + ", " + std::to_string(vy));
            set_flag(game::story_flag_tower_inside_seen, c.talk_held);
            c.scene->phase = c.phase;
            set_view_position(vx, vy);
            reset_projection();
            glClear(GL_COLOR_BUFFER_BIT);
            c.scene->draw();
            EXPECT_EQ(count_red(0, 0, 640, 360), c.covered ? 0 : 640 * 360);
        }
    }
    // The clear colour and the view are shared state, so both are put back for the tests that
    // follow.
    glClearColor(0, 0, 0, 0);
    set_view_position(0, 0);
}

// Needs no room or fixture, since the table's answer is asked for with just a phase and a sprite
// id.
TEST(FinaleSignals, EachPhaseAndPoseGivesItsAction)
{
    using enum FinaleSignalAction;
    struct Case {
        int phase;
        int sprite;
        FinaleSignal wanted;
    };
    // The values are action, sprite, sound and next phase, and {} expects no action. The phase
    // matters as much as the pose: sprite 42 gives 77 in phase 5, 79 in phase 6, nothing in phase
    // 9, a turn away in phase 10 and 81 in phase 11.
    const Case cases[] = {
        {5, 42, {change_sprite, 77}},
        {5, 77, {change_sprite, 78}},
        {5, 78, {change_sprite, 77, -1, 6}},
        {5, 79, {}},
        {6, 77, {change_sprite, 79}},
        {6, 42, {change_sprite, 79}},
        {9, 77, {change_sprite, 78}},
        {9, 78, {change_sprite, 77, -1, 10}},
        {9, 42, {}},
        {10, 77, {change_sprite, 80}},
        {10, 80, {stand}},
        {10, 42, {turn_away, 0, -1, 11}},
        {11, 42, {change_sprite, 81, game::snd_sword3}},
        {0, 42, {}},
        {7, 78, {}},
        {13, 77, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("phase " + std::to_string(c.phase) + " sprite " + std::to_string(c.sprite));
        const FinaleSignal got = game::finale_signal(c.phase, c.sprite);
        EXPECT_EQ(got.action, c.wanted.action);
        EXPECT_EQ(got.sprite_id, c.wanted.sprite_id);
        EXPECT_EQ(got.sound_id, c.wanted.sound_id);
        EXPECT_EQ(got.next_phase, c.wanted.next_phase);
    }
}

} // namespace
} // namespace qir_tuln::testing
