// The event triggers through whole frames: where they settle, the shuriken supply, the ladder from
// the ground to the climb, the dead end, the rope and the exit, the camera glance, and the hunter's
// chicken hunt from the first talk to the checkpoint, with the room it leaves behind on re-entry.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/database.h"
#include "engine/gfx/screen.h"
#include "engine/input/bindings.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "engine/sprite.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/doors.h"
#include "game/events.h"
#include "game/factory.h"
#include "game/people.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/scenery.h"
#include "game/ui/message.h"
#include "game/ui/message_queue.h"
#include "game/ui/popup_pickup.h"
#include "tests/game/loop/scene_harness.h"

namespace qir_tuln::testing {
namespace {

using game::game_progress;
using game::obj_message_queue;
using game::obj_player;
using game::obj_simple_event;

// The forest hunter's room as the hunt expects it: the hero first, the door, the chickens, Hans as
// instance 13 and the hunt's event last.
struct HuntRoom {
    // The pointers are filled by hunt_room() and hold only as long as the objects live. Tests that
    // reset the registries for each row therefore build a new HuntRoom after the reset.
    obj_player* hero = nullptr;
    game::obj_door* door = nullptr;
    game::obj_simple_character* hans = nullptr;
    obj_simple_event* hunt = nullptr;
};

// The spot where the hunt's event is created. It is 8 pixels left of and 10 below Hans's first
// place, and the expected event positions and remark positions are counted from it.
constexpr int hunt_x = 420;
constexpr int hunt_y = 170;

// Fixture for the event triggers. It gives each test a room with an event layer and adds helpers
// to place events, read the open pages and set up the hunt. Tests with rows call
// reset_object_registries() and with_event_layers() themselves, because SetUp() runs only once for
// the whole test.
struct Events : SceneTest {
    void SetUp() override
    {
        SceneTest::SetUp();
        with_event_layers(room_size_x, room_size_y);
    }

    // A room with collision layers 0 to 4, the last for the event areas.
    static void with_event_layers(int width, int height)
    {
        make_room(width, height);
        // The layer that is returned is not needed here; the call is made so that layer 4 exists.
        get_collision_layer(4);
    }

    static obj_simple_event* event(int c, int x = 100, int y = 100)
    {
        // The custom_int chooses which event the object becomes. Flags and stage have to be set
        // before this call when a test wants the event to start from them.
        return create<obj_simple_event>(x, y, game::type_simple_event, c);
    }

    static obj_player* hero(int x, int y, int facing)
    {
        auto* h = create<obj_player>(x, y, game::type_player, 1); // unarmed: confirm never swings
        if (h != nullptr) h->facing = facing;
        return h;
    }

    // The text of every page in every open queue, in order.
    static std::vector<std::string> shown()
    {
        std::vector<std::string> texts;
        // The static cast holds because instances_of_type() was asked for queues only.
        for (Object* obj : instances_of_type(game::type_message_queue))
            for (const game::Message& page : static_cast<obj_message_queue*>(obj)->messages) texts.push_back(page.text);
        return texts;
    }

    // The texts of the keys, each of which the game's table must have (both languages have the same).
    static std::vector<std::string> texts(const std::vector<const char*>& keys)
    {
        std::vector<std::string> out;
        for (const char* key : keys) {
            // A missing text is kept as an empty string but fails the test, so two missing texts
            // cannot pass as equal.
            out.push_back(translate(key));
            EXPECT_FALSE(out.back().empty()) << "no text for " << key;
        }
        return out;
    }

    // The loop ends because a destroyed queue is no longer what instance_first() finds; the flush
    // then completes the removal.
    static void clear_queues()
    {
        while (Object* queue = instance_first(game::type_message_queue)) instance_destroy(queue);
        flush_destroy_queue();
    }

    static bool flag(int index) { return game::story_flag_set(index); }

    // The order matters. The hunt's event comes last because it changes the door, the chickens and
    // Hans while it is being created, so they must already be there. Hans needs id 13, so the ids
    // before his are filled up first. The flush removes chickens that the event has destroyed.
    static HuntRoom hunt_room(int chickens)
    {
        HuntRoom room;
        room.hero = hero(300, 300, game::facing_up);
        room.door = create<game::obj_door>(100, 300, game::type_door);
        for (int i = 0; i < chickens; ++i) instance_create(40 + 40 * i, 440, game::type_enemy_chicken, 0);
        pad_to_id(13);
        room.hans = create<game::obj_simple_character>(428, 160, game::type_simple_character, 13);
        room.hunt = event(game::event_chicken_hunt, hunt_x, hunt_y);
        flush_destroy_queue();
        return room;
    }

    static void kill_chickens(int how_many)
    {
        // The chickens are removed directly instead of by blows, since the hunt goes by the number
        // that is left.
        for (int n = 0; n < how_many; ++n) instance_destroy_first(game::type_enemy_chicken);
    }
};

TEST_F(Events, AnEventSettlesOnItsStaticObjectThenOnItsArea)
{
    struct Row {
        const char* what;
        int custom_int;
        bool sign;      // a static object showing the sign (box 2, 24, 14, 32) at (96, 90)
        int area_layer; // -1: none; else a 40 x 30 shape at (90, 95) in that layer
        int x, y;       // where the event stands
        int l, t, r, b; // its hit box
    };
    const Row rows[] = {
        {"alone", 0, false, -1, 100, 100, 0, 0, 16, 16},
        {"on the sign", 2, true, -1, 96, 90, 2, 24, 14, 32},
        {"on an area", 5, false, 4, 90, 95, 0, 0, 40, 30},
        {"on the sign, then its area", 7, true, 4, 90, 95, 0, 0, 40, 30},
        {"a shape outside the event layer", 0, false, 3, 100, 100, 0, 0, 16, 16},
        {"the ladder keeps its own box", 1, true, 4, 100, 100, 0, 2, 32, 14},
    };
    for (const Row& row : rows) {
        // Each row starts from empty registries; a sign or area left from the row before would
        // catch the next event. The sign and the area come before the event, which looks for them
        // as it is created, so no pass is needed.
        reset_object_registries();
        with_event_layers(room_size_x, room_size_y);
        if (row.sign) instance_create(96, 90, game::type_static_object, 59);
        if (row.area_layer >= 0) get_collision_layer(row.area_layer).add_shape(90, 95, 40, 30, shape_rectangle);
        obj_simple_event* e = event(row.custom_int);
        ASSERT_NE(e, nullptr) << row.what;
        EXPECT_EQ(e->x, row.x) << row.what;
        EXPECT_EQ(e->y, row.y) << row.what;
        const Sprite& s = *e->sprite;
        EXPECT_EQ((std::vector<int>{s.bbox_left, s.bbox_top, s.bbox_right, s.bbox_bottom}),
                  (std::vector<int>{row.l, row.t, row.r, row.b}))
            << row.what;
    }
}

// The supply gives two only where the sum does not go above 17: 15 becomes 17, while 16 would
// become 18 and gets the remark instead.
TEST_F(Events, TheSupplyGivesTwoUpToSeventeenAndThenOnlyRemarks)
{
    struct Row {
        int shuriken;
        bool with_hero;
        int after;
        bool popup; // at the hero's head, or at the event without a hero
        std::vector<std::string> pages;
        std::vector<std::string> sounds;
    };
    const Row rows[] = {
        {15, true, 17, true, {}, {"sfx/item.wav"}},
        {0, false, 2, true, {}, {"sfx/item.wav"}},
        {16, true, 16, false, texts({"TRG_SHURIKEN"}), {}},
    };
    for (const Row& row : rows) {
        const std::string what = std::to_string(row.shuriken) + (row.with_hero ? " with the hero" : " alone");
        reset_object_registries();
        with_event_layers(room_size_x, room_size_y);
        game_progress.shuriken_count = row.shuriken;
        obj_player* h = row.with_hero ? hero(100, 90, game::facing_up) : nullptr;
        obj_simple_event* supply = event(game::event_shuriken_supply);
        ASSERT_NE(supply, nullptr) << what;
        // The hero presses Primary in front of it; without him the event is asked directly.
        if (h != nullptr) pass_with(ButtonPrimary, forced_pressed);
        else supply->interact(game::facing_up);
        EXPECT_EQ(game_progress.shuriken_count, row.after) << what;
        EXPECT_EQ(shown(), row.pages) << what;
        EXPECT_EQ(sounds(), row.sounds) << what;
        auto* popup = dynamic_cast<game::obj_popup_pickup_shuriken*>(instance_first(game::type_popup_shuriken));
        ASSERT_EQ(popup != nullptr, row.popup) << what;
        if (popup == nullptr) continue;
        // The pop-up carries the amount given. Over the hero at (100, 90) it stands at 100 + 2 - 8
        // = 94 and 90 + 20 - 24 = 86.
        EXPECT_EQ(popup->custom_int, 2) << what;
        // The hero's box starts at (2, 20).
        EXPECT_EQ(popup->x, h != nullptr ? h->x + 2 - 8 : 100) << what;
        EXPECT_EQ(popup->y, h != nullptr ? h->y + 20 - 24 : 100) << what;
    }
}

TEST_F(Events, TheLadderIsTakenPlacedAndClimbed)
{
    with_event_layers(1200, 480);
    obj_player* h = hero(1055, 136, game::facing_up);
    ASSERT_NE(h, nullptr);
    // The number of free shapes before the ladder exists. The ladder returns its shape while it is
    // created, so the number must be the same afterwards. Moving and destroying the ladder must
    // not return that shape a second time, which would make the number grow.
    const std::size_t hero_walls = first_collision_layer().free_shapes.size();

    // On the ground it blocks nobody, and forgets the wall it gave back.
    obj_simple_event* ladder = event(game::event_ladder_ground, 600, 300);
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->sprite->sprite_id, 53);
    EXPECT_EQ(ladder->shape, nullptr);
    EXPECT_EQ(ladder->depth, 0);
    EXPECT_EQ(first_collision_layer().free_shapes.size(), hero_walls);
    ladder->move();
    instance_destroy(ladder);
    flush_destroy_queue();
    EXPECT_EQ(first_collision_layer().free_shapes.size(), hero_walls);

    // With the dead end seen, speaking to the ladder also takes it, which the item sound and the
    // two flags below confirm.
    game::set_story_flag(game::story_flag_dead_end_seen);
    ladder = event(game::event_ladder_ground, 600, 300);
    ASSERT_NE(ladder, nullptr);
    ladder->interact(game::facing_up);
    EXPECT_EQ(shown(), texts({"FO_LADDER_GROUND_ALT"}));
    take_sounds();
    // The ladder goes only after its page has been played through, so passes are run until no
    // event is left, 300 at most.
    play_until(300, [] { return !instance_exists(game::type_simple_event); });
    EXPECT_EQ(sounds(), std::vector<std::string>{"sfx/item.wav"});
    EXPECT_TRUE(flag(game::story_flag_ladder_taken));
    EXPECT_TRUE(flag(game::story_flag_ladder_carried));
    // Taken once, it is not in the room again.
    event(game::event_ladder_ground, 600, 300);
    flush_destroy_queue();
    EXPECT_FALSE(instance_exists(game::type_simple_event));

    // The mark without the ladder: a bare 16 x 32 box that says what it is.
    game::set_story_flag(game::story_flag_ladder_carried, false);
    obj_simple_event* mark = event(game::event_ladder_mark, 1055, 104);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->sprite->sprite_id, 0);
    EXPECT_EQ(mark->sprite->bbox_right, 16);
    EXPECT_EQ(mark->sprite->bbox_bottom, 32);
    mark->interact(game::facing_up);
    EXPECT_EQ(shown(), texts({"FO_LADDER_MARK"}));
    clear_queues();

    game::set_story_flag(game::story_flag_ladder_carried);
    mark->interact(game::facing_up);
    // Placing the ladder is a script that takes the hero over, so its end can be read from the
    // same flag.
    EXPECT_TRUE(h->scripted);
    play_until(600, [&] { return !h->scripted; });
    EXPECT_TRUE(flag(game::story_flag_ladder_placed));
    EXPECT_FALSE(flag(game::story_flag_ladder_carried));
    // One more pass lets the mark change to the sprite with the ladder after the script has ended.
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(mark->sprite->sprite_id, 54);
    EXPECT_EQ(sounds().back(), "sfx/blow6.wav");

    struct Climb {
        const char* what;
        int from_y;
        int facing;
        int to_y;
    };
    const Climb climbs[] = {{"up from below", 136, game::facing_up, 88},
                            {"down from the top", 88, game::facing_down, 136}};
    for (const Climb& c : climbs) {
        // Both climbs begin from a fixed place, so the second does not depend on where the first
        // ended. The way is 48 pixels, between y 136 and y 88, and the hero looks up at the end in
        // both directions.
        h->set_x(1055);
        h->set_y(c.from_y);
        h->facing = c.facing;
        mark->interact(c.facing);
        play_until(600, [&] { return !h->scripted; });
        EXPECT_EQ(h->x, 1055) << c.what;
        EXPECT_EQ(h->y, c.to_y) << c.what;
        EXPECT_EQ(h->facing, game::facing_up) << c.what;
        // The climb must give back normal walls and normal turning; otherwise the hero would go on
        // through walls or keep one facing.
        EXPECT_FALSE(h->no_clip) << c.what;
        EXPECT_FALSE(h->fixed_facing) << c.what;
    }
    EXPECT_EQ(game::freeze_flags, 0);
}

TEST_F(Events, TheDeadEndSpeaksOnceAndStopsTheHero)
{
    obj_simple_event* dead_end = event(game::event_dead_end, 200, 200);
    ASSERT_NE(dead_end, nullptr);
    obj_player* h = hero(200, 300, game::facing_up);
    ASSERT_NE(h, nullptr);
    // The hero's box is now at y 320 to 332, far below the event's at 200 to 216, so nothing may
    // happen yet.
    ASSERT_TRUE(run_passes(5));
    EXPECT_FALSE(flag(game::story_flag_dead_end_seen));
    EXPECT_TRUE(shown().empty());

    h->set_y(180); // his box, 20 to 32 below him, now overlaps the event's
    // This event answers to a touch and not to a button: one pass with the boxes overlapping is
    // enough.
    ASSERT_TRUE(run_passes(1));
    EXPECT_TRUE(flag(game::story_flag_dead_end_seen));
    EXPECT_EQ(shown(), texts({"FO_DEAD_END"}));
    EXPECT_EQ(h->movement_x, 0);
    EXPECT_EQ(h->movement_y, 0);
    play_until(600, [] { return !instance_exists(game::type_message_queue); });
    // The hero still stands on the event after closing the page. Thirty quiet passes show that it
    // does not speak again.
    ASSERT_TRUE(run_passes(30));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(game::freeze_flags, 0);
}

TEST_F(Events, TheRopeIsTiedAndThenLeadsDownAndTheExitLeadsOut)
{
    // The records are found by index, so the table needs 23 entries for 21 and 22 to exist.
    location_database.resize(23);
    location_database[21] = LocationRecord{21, "roof", "roof.trm", 120, 140};
    location_database[22] = LocationRecord{22, "outside", "outside.trm", 60, 70};
    // The rooms place their own hero at (10, 10). Arriving at the place from the record instead
    // proves that the location decided it.
    for (const char* path : {"roof.trm", "outside.trm"})
        save_room(path, RoomWriter().size(640, 480).object(game::type_player, 10, 10, 0));

    obj_simple_event* rope = event(game::event_rope, 200, 200);
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->sprite->sprite_id, 0);
    // One less than the negated bottom of the event's 16 pixel box: 200 + 16 = 216 gives -217.
    EXPECT_EQ(rope->depth, -(200 + 16) - 1);
    rope->interact(game::facing_up);
    EXPECT_EQ(shown(), texts({"TW_ROPE_COMMENT"}));
    clear_queues();

    game::set_story_flag(game::story_flag_rope_carried);
    rope->interact(game::facing_up);
    // Tying the rope takes a script, so the passes run until the flag shows that it is fixed. The
    // flag for carrying it must be gone by then.
    play_until(600, [] { return game::story_flag_set(game::story_flag_rope_fixed); });
    EXPECT_FALSE(flag(game::story_flag_rope_carried));
    EXPECT_EQ(rope->sprite->sprite_id, 62);
    EXPECT_EQ(sounds().back(), "sfx/wind4.wav");
    // Tied, it shows from the start the next time.
    EXPECT_EQ(event(game::event_rope, 200, 200)->sprite->sprite_id, 62);

    struct Way {
        int custom_int;
        const char* room;
        int x, y, facing;
    };
    const Way ways[] = {{game::event_rope, "roof.trm", 120, 140, game::facing_up},
                        {game::event_exit, "outside.trm", 60, 70, game::facing_down}};
    for (const Way& way : ways) {
        // The change of room takes the old objects away, so each way begins in a newly entered
        // room with its own event.
        ASSERT_TRUE(enter_room("outside.trm"));
        obj_simple_event* e = event(way.custom_int, 300, 300);
        ASSERT_NE(e, nullptr) << way.room;
        // A name that belongs to neither way. The exit leads to the room that is already loaded,
        // so without this the check on the path would pass even if nothing had happened.
        current_room_path = "elsewhere.trm";
        e->interact(game::facing_up);
        ASSERT_TRUE(finish_transition()) << way.room;
        EXPECT_EQ(current_room_path, way.room);
        // The hero is looked up again because he belongs to the new room.
        const Object* arrived = instance_first(game::type_player);
        ASSERT_NE(arrived, nullptr) << way.room;
        EXPECT_EQ(arrived->x, way.x) << way.room;
        EXPECT_EQ(arrived->y, way.y) << way.room;
        EXPECT_EQ(static_cast<const obj_player*>(arrived)->facing, way.facing) << way.room;
    }

    // A place the database does not have leads nowhere.
    location_database.resize(21);
    obj_simple_event* exit = event(game::event_exit, 300, 300);
    ASSERT_NE(exit, nullptr);
    exit->interact(game::facing_up);
    EXPECT_FALSE(transition_active);
    EXPECT_EQ(current_room_path, "outside.trm");
}

TEST_F(Events, TheCameraGlancesAtHansAndComesBack)
{
    obj_player* h = hero(100, 100, game::facing_up);
    ASSERT_NE(h, nullptr);
    // The glance finds its target by instance id 13, so Hans has to be created with exactly that
    // id.
    pad_to_id(13);
    ASSERT_NE(create<game::obj_simple_character>(500, 400, game::type_simple_character, 13), nullptr);
    obj_simple_event* glance = event(game::event_camera_glance, 100, 100);
    ASSERT_NE(glance, nullptr);
    ASSERT_EQ(camera_target_id, h->instance_id);
    glance->interact(game::facing_up);
    bool looked = false;
    play_until(600, [&] {
        // Once true, the value stays true. The camera's target and the freeze have to be seen in
        // the same pass, and both are back to normal when the script ends.
        looked = looked || (camera_target_id == 13 && game::freeze_flags == game::freeze_cut_scene);
        return glance->parser.index == glance->parser.actions.size();
    });
    EXPECT_TRUE(looked);
    EXPECT_EQ(camera_target_id, h->instance_id);
    EXPECT_EQ(game::freeze_flags, 0);
}

TEST_F(Events, TheHuntRoomComesBackAsTheHuntLeftIt)
{
    struct Row {
        int stage;
        bool locked;
        bool chickens_gone;
        int hans_x, hans_y;
        int event_y;
        int phase; // a stage saved in the middle of a script starts that script's part again
    };
    const Row rows[] = {
        {0, true, false, 428, 160, hunt_y, 0},      {1, true, false, 428, 160, hunt_y, 0},
        {2, true, false, 428, 146, hunt_y, 2},      {3, false, true, 428, 146, hunt_y - 14, 3},
        {5, false, true, 428, 146, hunt_y - 14, 4}, {7, false, true, 428, 146, hunt_y - 14, 6},
        {9, false, true, 428, 177, hunt_y - 14, 8}, {11, false, true, 428, 177, hunt_y - 14, 11},
    };
    for (const Row& row : rows) {
        const std::string what = "stage " + std::to_string(row.stage);
        reset_object_registries();
        with_event_layers(room_size_x, room_size_y);
        // The stage is set before the room is built, because the event reads it as it is created.
        // No pass runs before the checks, so they show the room as the hero would find it on
        // entry.
        game_progress.story_stage = row.stage;
        const HuntRoom room = hunt_room(3);
        ASSERT_NE(room.hunt, nullptr) << what;
        EXPECT_EQ(room.door->locked, row.locked) << what;
        EXPECT_EQ(instance_count(game::type_enemy_chicken), row.chickens_gone ? 0 : 3) << what;
        EXPECT_EQ(room.hans->x, row.hans_x) << what;
        EXPECT_EQ(room.hans->y, row.hans_y) << what;
        EXPECT_EQ(room.hunt->y, row.event_y) << what;
        // Stages that belong to a running script go back to its start: 1 to 0, 5 to 4, 7 to 6 and
        // 9 to 8. The stages 0, 2, 3 and 11 are kept as they are.
        EXPECT_EQ(room.hunt->phase, row.phase) << what;
        EXPECT_EQ(room.hunt->shape, nullptr) << what;
    }
}

TEST_F(Events, AHuntEnteredWhileTheRopeWasHandedOverFinishesIt)
{
    game_progress.story_stage = game::hunt_rope_handed;
    const HuntRoom room = hunt_room(0);
    ASSERT_NE(room.hunt, nullptr);
    // Nobody speaks to Hans here: the rest of the script has to start by itself, or a hero who
    // left during the handover would never get the rope.
    play_until(1500, [&] { return room.hunt->phase == game::hunt_done; });
    // The saved stage may follow the phase by one pass, so it is read after another pass.
    ASSERT_TRUE(run_passes(1));
    EXPECT_TRUE(flag(game::story_flag_rope_carried));
    EXPECT_EQ(game_progress.completion_percent, 63);
    EXPECT_EQ(game_progress.story_stage, game::hunt_done);
    EXPECT_EQ(game::freeze_flags, 0);
}

TEST_F(Events, HansRemarksOnBlowsAndCatchesAtRandom)
{
    struct Row {
        const char* what;
        int health_lost;
        int caught;
        // A null entry stands for a draw for which the table has no text. The remark is still
        // opened then, with an empty page.
        std::vector<const char*> keys; // by the second draw, when the first is odd
    };
    const Row rows[] = {
        {"a blow", 10, 0, {"FO_HANS_COMMENT_HEALTH_1", "FO_HANS_COMMENT_HEALTH_2", "FO_HANS_COMMENT_HEALTH_3"}},
        {"a catch", 0, 1, {"FO_HANS_COMMENT_KILL_1", "FO_HANS_COMMENT_KILL_2", nullptr}},
        {"a blow goes before a catch",
         10,
         1,
         {"FO_HANS_COMMENT_HEALTH_1", "FO_HANS_COMMENT_HEALTH_2", "FO_HANS_COMMENT_HEALTH_3"}},
    };
    for (const Row& row : rows) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            const std::string what = std::string(row.what) + ", seed " + std::to_string(seed);
            reset_object_registries();
            with_event_layers(room_size_x, room_size_y);
            // The reset has to come before the stage is set, as it would wipe it. It also brings
            // the health back to full for each seed.
            game::reset_game_progress();
            game_progress.story_stage = game::hunt_chasing;
            const HuntRoom room = hunt_room(3);
            ASSERT_NE(room.hunt, nullptr) << what;
            // The hunt has already noted full health and three chickens when it was created. Only
            // changes made after that count as a blow or a catch.
            game_progress.health -= row.health_lost;
            kill_chickens(row.caught);
            random_seed(seed);
            const bool remarks = (random_int() & 1) != 0;
            // The second number is drawn even when the first is even, since it only predicts the
            // text. Seeding again below lets the hunt draw the same two numbers from the start.
            const char* key = row.keys[static_cast<std::size_t>(random_int() % 3)];
            random_seed(seed);
            // The remark floats over the hunter's spot on the screen, wherever the view stands.
            set_view_position(static_cast<int>(seed) * 8, static_cast<int>(seed) * 4);
            // Only the hunt is stepped and not the whole room, so no other object can draw random
            // numbers in between.
            room.hunt->step();
            std::vector<std::string> expected;
            if (remarks) expected = key != nullptr ? texts({key}) : std::vector<std::string>{""};
            EXPECT_EQ(shown(), expected) << what;
            EXPECT_EQ(room.hunt->saved_health, game_progress.health) << what;
            // After a blow the number of chickens is left for a later step: with 10 health lost
            // and one chicken caught, the hunt still holds 3. So the catch is not forgotten, only
            // put off.
            EXPECT_EQ(room.hunt->saved_chicken_count, row.health_lost != 0 ? 3 : 3 - row.caught) << what;
            if (!remarks) continue;
            const auto* queue = static_cast<obj_message_queue*>(instance_first(game::type_message_queue));
            const game::Message& page = queue->messages.front();
            EXPECT_FALSE(page.modal) << what;
            EXPECT_FALSE(page.fade) << what;
            // The text is centred on x 420 + 19 = 439 in the room and stands at y 170 - 40 = 130.
            // With the view at (8, 4) that is 431 and 126 on the screen.
            EXPECT_EQ(page.style.text_x, hunt_x - view.x + 19 - default_font()->measure_width(page.text) / 2) << what;
            EXPECT_EQ(page.style.text_y, hunt_y - view.y - 40) << what;
        }
    }
}

TEST_F(Events, HansWaitsForTheMessageAndTheLastCatchEndsItsFreeze)
{
    game_progress.story_stage = game::hunt_chasing;
    const HuntRoom room = hunt_room(2);
    ASSERT_NE(room.hunt, nullptr);
    room.hunt->interact(game::facing_up);
    const std::vector<std::string> not_dead = texts({"FO_HANS_NOT_DEAD"});
    EXPECT_EQ(shown(), not_dead);

    // Hurt and one chicken down under the modal page: no remark over it, nothing taken in yet.
    game_progress.health -= 10;
    kill_chickens(1);
    // As long as the modal page is open, the hunt neither remarks nor updates what it has noted,
    // so 100 health and 2 chickens stay on record although both have changed.
    ASSERT_TRUE(run_passes(20));
    EXPECT_EQ(shown(), not_dead);
    EXPECT_EQ(game::freeze_flags, game::freeze_modal_message);
    EXPECT_EQ(room.hunt->saved_health, 100);
    EXPECT_EQ(room.hunt->saved_chicken_count, 2);

    // The last one goes while the page still waits: the page goes with its freeze.
    kill_chickens(1);
    // In this pass the hunt closes the waiting page and lifts its freeze. If only the page went,
    // the game would stay frozen with nothing left to confirm.
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(shown(), texts({"FO_HANS_COMMENT_DONE"}));
    EXPECT_EQ(game::freeze_flags, 0);
    // The phase, the door and the event's place are checked one pass after the last remark has
    // appeared.
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(room.hunt->phase, game::hunt_second_talk);
    EXPECT_FALSE(room.door->locked);
    EXPECT_EQ(room.hunt->y, hunt_y - 14);
}

TEST_F(Events, TheChickenHuntRunsFromTheFirstTalkToTheCheckpoint)
{
    const HuntRoom room = hunt_room(2);
    ASSERT_NE(room.hunt, nullptr);
    obj_simple_event& hunt = *room.hunt;
    EXPECT_TRUE(room.door->locked);

    // Every page shown, in order, each once.
    std::vector<std::string> seen;
    // Called in each pass from the conditions of play_until(). A page stays in front for many
    // passes, so it is added only when its text differs from the last one noted.
    const auto note_pages = [&seen] {
        for (Object* obj : instances_of_type(game::type_message_queue)) {
            const auto& pages = static_cast<obj_message_queue*>(obj)->messages;
            if (!pages.empty() && (seen.empty() || seen.back() != pages.front().text))
                seen.push_back(pages.front().text);
        }
    };

    // The hero speaks to the hunt's event; the chickens wait for the talk to end.
    hunt.interact(game::facing_up);
    // The phase changes within the call itself, before any pass has run.
    EXPECT_EQ(hunt.phase, game::hunt_first_talk_running);
    play_until(3000, [&] {
        note_pages();
        return hunt.phase == game::hunt_chasing;
    });
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(game_progress.story_stage, game::hunt_chasing);
    EXPECT_EQ(room.hans->x, 428);
    EXPECT_EQ(room.hans->y, 146);
    EXPECT_EQ(game::freeze_flags, 0);

    // Both chickens go between two passes, so the hunt finds none left and makes its last remark.
    // No random remark can get into the list of pages.
    kill_chickens(2);
    play_until(60, [&] {
        note_pages();
        return hunt.phase == game::hunt_second_talk;
    });
    EXPECT_FALSE(room.door->locked);
    const auto no_queue = [] { return !instance_exists(game::type_message_queue); };
    play_until(600, no_queue, false);

    // The second talk starts only when the hero speaks again, so the last remark is left to go
    // first.
    hunt.interact(game::facing_up);
    play_until(4000, [&] {
        note_pages();
        return hunt.phase == game::hunt_done;
    });
    play_until(600, no_queue);
    ASSERT_TRUE(run_passes(1));
    // The order covers the whole hunt: four pages of the first talk, the remark after the last
    // catch, and six pages of the second talk.
    EXPECT_EQ(seen, texts({"FO_HANS_1", "FO_HANS_2", "FO_HANS_3", "FO_HANS_4", "FO_HANS_COMMENT_DONE", "FO_HANS_5",
                           "FO_HANS_6", "FO_HANS_7", "FO_HANS_8", "FO_HANS_9", "FO_HANS_10"}));
    EXPECT_EQ(game_progress.story_stage, game::hunt_done);
    EXPECT_TRUE(flag(game::story_flag_rope_carried));
    EXPECT_EQ(game_progress.completion_percent, 63);
    // The checkpoint has to hold the same progress as the running game, which shows that it was
    // saved after the percentage had been raised.
    EXPECT_EQ(game::checkpoint_progress.completion_percent, 63);
    EXPECT_EQ(room.hans->x, 428);
    EXPECT_EQ(room.hans->y, 178);
    EXPECT_EQ(room.hans->facing, game::facing_down);
    EXPECT_EQ(room.hero->x, 415);
    EXPECT_EQ(room.hero->y, 184);
    EXPECT_EQ(room.hero->facing, game::facing_right);
    // With the script over and no freeze bits left, the hero is free to move again.
    EXPECT_FALSE(room.hero->scripted);
    auto* rope = dynamic_cast<game::obj_rope_animator*>(instance_first(game::type_rope_animator));
    ASSERT_NE(rope, nullptr);
    // The rope has finished growing: it is no longer lengthening, and its end is set at 140 + 65 =
    // 205.
    EXPECT_FALSE(rope->lengthening);
    EXPECT_EQ(rope->stop_y, 140 + 65);
    EXPECT_TRUE(room.door->locked);
    EXPECT_EQ(game::freeze_flags, 0);
}

} // namespace
} // namespace qir_tuln::testing
