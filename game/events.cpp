/*
 * Drives the room events picked by custom_int: a shuriken supply, a ladder to carry and put up, a
 * rope, an exit and the chicken hunt. on_create fits an event to the story reached so far,
 * interact answers the hero, and step carries on what outlasts a frame. Longer scenes are scripts,
 * queued in the event's own parser, which step runs, or in the player's, with the hero marked
 * scripted until the last action. The hunt is a state machine on phase: its scripts set phase
 * through a pointer, and step_hunt copies it to the story stage, from which a newly entered room
 * resumes.
 */
#include "game/events.h"

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/gfx/screen.h"
#include "engine/int_range.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/doors.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/scenery.h"
#include "game/script/script_builder.h"
#include "game/tables.h"
#include "game/ui/message.h"
#include "game/ui/message_queue.h"
#include "game/ui/popup_pickup.h"

namespace qir_tuln::game {

namespace {

constexpr int sprite_ladder_ground = 53;
constexpr int sprite_ladder_placed = 54;
constexpr int sprite_rope_fixed = 62;

// Rooms keep their event areas in this collision layer.
constexpr int event_area_layer = 4;
constexpr int event_box_size = 16;
constexpr int ladder_mark_height = 32;

constexpr int shuriken_supply_limit = 15;
constexpr int shuriken_supply_amount = 2;

constexpr std::int32_t location_rope_down = 21;
constexpr std::int32_t location_exit = 22;

// The climb runs between these two points of the ladder room.
constexpr int ladder_x = 1055;
constexpr int ladder_top_y = 88;
constexpr int ladder_bottom_y = 136;

// The forest hunter's room.
constexpr std::int32_t hunter_instance_id = 13;
constexpr int hunter_x = 428;
constexpr int hunter_talk_y = 146;
constexpr int hunter_rope_top_y = 129;
constexpr int hunter_rope_bottom_y = 178;
constexpr int hunter_after_hunt_y = 177;
constexpr int rope_x = 438;
constexpr int rope_y = 140;
constexpr int rope_max_length = 65;
constexpr int hero_rope_x = 415;
constexpr int hero_rope_y = 184;
// 16.16 fixed point, so 1 pixel per frame: from 129 down to 178 the hunter needs about 49 frames.
constexpr std::int32_t hunter_climb_speed = 0x10000;
constexpr int hunt_area_rise = 14; // the event moves up with the hunter once the hunt is over
constexpr int remark_dx = 19;
constexpr int remark_dy = -40;

constexpr Speaker hero = speaker_hero;
constexpr Speaker hans = speaker_hans;

constexpr Line hunt_greeting[] = {{hero, "FO_HANS_1"}};
constexpr Line hunt_asked[] = {{hans, "FO_HANS_2"}, {hero, "FO_HANS_3"}};
constexpr Line hunt_after[] = {{hero, "FO_HANS_5"}, {hans, "FO_HANS_6"}, {hero, "FO_HANS_7"}, {hans, "FO_HANS_8"}};
constexpr Line hunt_rope_given[] = {{hans, "FO_HANS_9"}, {hero, "FO_HANS_10"}};
constexpr Line ladder_placed[] = {{hero, "FO_LADDER_MARK_OWN"}};
constexpr Line rope_tied[] = {{hero, "TW_ROPE"}};

constexpr const char* health_remarks[] = {"FO_HANS_COMMENT_HEALTH_1", "FO_HANS_COMMENT_HEALTH_2",
                                          "FO_HANS_COMMENT_HEALTH_3"};
// The third draw says nothing.
constexpr const char* kill_remarks[] = {"FO_HANS_COMMENT_KILL_1", "FO_HANS_COMMENT_KILL_2", nullptr};

// Sprite 0 means an event without a picture, and on_create takes it as the sign to call place().
// Giving another event a sprite here therefore also stops it from being fitted to an area.
int sprite_for(int custom_int)
{
    if (custom_int == event_ladder_ground) return sprite_ladder_ground;
    if (custom_int == event_ladder_mark) return sprite_ladder_placed;
    return 0;
}

// A queue with one page.
void open_page(const Message& page)
{
    // The cast gives null when no queue was created, and the page is then dropped.
    auto* queue = dynamic_cast<obj_message_queue*>(instance_create(0, 0, type_message_queue, 0));
    if (queue != nullptr) queue->messages.push_back(page);
}

void say(const char* key)
{
    open_page(page_of({hero, key}));
}

// Null when the room has no player; callers check before they queue a script.
obj_player* first_hero()
{
    return dynamic_cast<obj_player*>(instance_first(type_player));
}

// Looks the hunter up anew on each call and may give null, so no pointer to him is kept between
// steps.
obj_character* hunter()
{
    return find_character(hunter_instance_id);
}

// Touches just the first door of the room and does nothing when there is none.
void lock_first_door(bool locked)
{
    if (auto* door = dynamic_cast<obj_door*>(instance_first(type_door))) door->locked = locked;
}

bool coin_flip()
{
    return (random_int() & 1) != 0;
}

// The array reference fixes the length at three, matching the modulus. The index relies on
// random_int not being negative, since -1 % 3 is -1 and would become a huge index.
const char* pick(const char* const (&keys)[3])
{
    return keys[static_cast<std::size_t>(random_int() % 3)];
}

// The phase a room entered at story_stage starts from: a stage saved while a script ran goes back
// to the phase that builds that script, since the script itself did not outlive the room.
int hunt_phase_on_entry(int story_stage)
{
    // Subtracting 1 needs each running stage to be numbered directly above the phase that builds
    // its script: hunt_rope_climb goes back to hunt_rope_down, hunt_rope_handed to
    // hunt_rope_pulled. A new phase must not be put between such a pair.
    switch (story_stage) {
    case hunt_first_talk_running:
    case hunt_second_talk_running:
    case hunt_rope_climb:
    case hunt_rope_handed: return story_stage - 1;
    default: return story_stage;
    }
}

} // namespace

obj_simple_event::obj_simple_event(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : obj_character(x_, y_, type_id_, custom_int_, instance_id_)
{
    // The qualified name picks Object's own set_sprite, not one declared further down the
    // hierarchy.
    Object::set_sprite(sprite_for(custom_int_));
    directional = false;
}

void obj_simple_event::draw()
{
    sprite->draw(x, y, 0);
}

// Fits an event without a sprite to its room. A 16-pixel box probes for a static object to snap
// to, then for a shape in the event area layer; a shape found there replaces both position and
// box.
void obj_simple_event::place()
{
    sprite->set_bbox_right(event_box_size);
    sprite->set_bbox_bottom(event_box_size);
    if (Object* thing = instance_place(*this, type_static_object, 0, 0)) snap_to(*thing);
    // The layer is used as an index below, so a room with four layers or fewer stops here and
    // keeps the small box.
    if (collision_layers.size() <= static_cast<std::size_t>(event_area_layer)) return;
    const CollisionLayer& areas = collision_layers[static_cast<std::size_t>(event_area_layer)];
    const CollisionShape* area = areas.get_shape_encoded(collision_layer_query(*this, event_area_layer, 0, 0, 0));
    if (area == nullptr) return;
    set_x(area->x);
    set_y(area->y);
    sprite->set_bbox_left(0);
    sprite->set_bbox_top(0);
    sprite->set_bbox_right(area->w);
    sprite->set_bbox_bottom(area->h);
}

void obj_simple_event::on_create()
{
    // This has to come before the switch below: an unplaced ladder mark also gets sprite 0 there,
    // but it keeps its own position and box.
    if (sprite->sprite_id == 0) place();
    // A fresh start for every kind of event; the hunt overwrites it from the story stage in
    // enter_hunt_room.
    phase = 0;
    obj_character::on_create();

    switch (custom_int) {
    case event_ladder_ground:
        if (story_flag_set(story_flag_ladder_taken)) instance_destroy(this);
        // The ladder lies on the ground: it blocks nobody.
        remove_wall();
        depth = 0;
        draw_list_mark_dirty();
        break;
    case event_ladder_mark:
        // Until the ladder stands, the mark shows no picture but keeps a box of 16 by 32 pixels,
        // set after the sprite is changed.
        if (!story_flag_set(story_flag_ladder_placed)) {
            Object::set_sprite(0);
            sprite->set_bbox_right(event_box_size);
            sprite->set_bbox_bottom(ladder_mark_height);
        }
        depth = 0;
        draw_list_mark_dirty();
        break;
    case event_chicken_hunt: enter_hunt_room(); break;
    case event_rope:
        // One less than the negated bottom edge: with y 100 and a box bottom of 16 the depth is
        // -117. The sum is made in 64 bits so that it cannot overflow before the clamp. It is
        // taken before the sprite changes, so a fixed rope gets the same depth.
        depth = clamp_to_int32(-(std::int64_t{y} + sprite->bbox_bottom) - 1);
        if (story_flag_set(story_flag_rope_fixed)) Object::set_sprite(sprite_rope_fixed);
        break;
    default: break;
    }
}

// The room shows how far the hunt had got when the hero last left it.
void obj_simple_event::enter_hunt_room()
{
    // The tests below use the saved stage, not phase, which may have been set back by one. A room
    // left at hunt_rope_handed thus finds the hunter already down, though phase is
    // hunt_rope_pulled.
    const int stage = game_progress.story_stage;
    phase = hunt_phase_on_entry(stage);
    saved_health = game_progress.health;
    saved_chicken_count = instance_count(type_enemy_chicken);
    remove_wall();
    if (stage > hunt_chasing) {
        // The chickens are gathered first, so destroying them does not disturb the search for
        // them.
        std::vector<Object*> chickens;
        instance_collect(type_enemy_chicken, chickens);
        for (Object* chicken : chickens) instance_destroy(chicken);
    } else {
        lock_first_door(true);
    }
    // Takes the first simple character for the hunter, so another one created before him in this
    // room would be moved in his place.
    Object* person = instance_first(type_simple_character);
    if (person != nullptr && stage >= hunt_chasing) {
        person->set_x(hunter_x);
        person->set_y(hunter_talk_y);
    }
    if (stage >= hunt_all_caught) set_y(y - hunt_area_rise);
    // Overrides the position set above for the later stages, so this test has to come second.
    if (person != nullptr && stage >= hunt_rope_handed) {
        person->set_x(hunter_x);
        person->set_y(hunter_after_hunt_y);
    }
}

void obj_simple_event::interact(int)
{
    switch (custom_int) {
    case event_shuriken_supply:
        // The limit is inclusive: a hero with 15 shuriken is still given 2, one with 16 just gets
        // the remark.
        if (game_progress.shuriken_count <= shuriken_supply_limit) {
            play_sound(snd_item);
            add_shuriken(shuriken_supply_amount);
            popup_over_hero(type_popup_shuriken, shuriken_supply_amount, *this);
        } else {
            say("TRG_SHURIKEN");
        }
        break;
    case event_ladder_ground:
        say(story_flag_set(story_flag_dead_end_seen) ? "FO_LADDER_GROUND_ALT" : "FO_LADDER_GROUND");
        // Marks the ladder as examined; step picks it up once the message is closed.
        phase = 1;
        break;
    case event_ladder_mark:
        if (story_flag_set(story_flag_ladder_placed)) climb_ladder();
        else if (story_flag_set(story_flag_ladder_carried)) place_ladder();
        else say("FO_LADDER_MARK");
        break;
    case event_chicken_hunt: talk_to_hunter(); break;
    case event_camera_glance:
        // The script runs from step, not here. The camera goes to the hunter, stays two seconds'
        // worth of frames and returns to the hero, whose id is read now, when the script is built.
        ScriptBuilder(parser)
            .cutscene_on()
            .camera_follow(hunter_instance_id)
            .wait_ms(100)
            .wait_camera_rest()
            .wait_frames(2 * target_fps)
            .camera_follow(hero_instance_id())
            .wait_ms(100)
            .wait_camera_rest()
            .cutscene_off();
        break;
    case event_rope:
        // Three states in order: a tied rope leads down, a carried one is tied by the script, and
        // otherwise the hero just remarks on the place. The script sets the fixed flag and clears
        // the carried one, so the next interaction takes the first branch.
        if (story_flag_set(story_flag_rope_fixed)) {
            go_to_location(location_rope_down, facing_up);
        } else if (story_flag_set(story_flag_rope_carried)) {
            ScriptBuilder(parser)
                .dialogue(rope_tied)
                .sound(snd_wind4)
                .set_story_flag(story_flag_rope_fixed)
                .set_story_flag(story_flag_rope_carried, false)
                .sprite(instance_id, sprite_rope_fixed, false);
        } else {
            say("TW_ROPE_COMMENT");
        }
        break;
    case event_exit: go_to_location(location_exit, facing_down); break;
    default: break;
    }
}

// Up from below facing the ladder, or down from the top: the hero turns his face to the ladder
// first and keeps it there all the way.
void obj_simple_event::climb_ladder()
{
    obj_player* player = first_hero();
    if (player == nullptr) return;
    const std::int32_t id = player->instance_id;
    // Any facing but up counts as coming from the top. From below the walk ends at y 88; from
    // above it first goes to y 88, turns, and then ends at y 136.
    const bool from_below = player->facing == facing_up;
    ScriptBuilder script(player->parser);
    script.no_clip(id, true);
    if (!from_below)
        script.walk(id, ladder_x, ladder_top_y).face(id, facing_right).wait_ms(100).face(id, facing_up).wait_ms(100);
    // The facing is fixed after the turns above, which it would otherwise hold back. Clipping,
    // facing and control are all given back at the end; an action dropped here would leave the
    // hero in that state.
    script.fixed_facing(id, true)
        .walk(id, ladder_x, from_below ? ladder_top_y : ladder_bottom_y)
        .no_clip(id, false)
        .fixed_facing(id, false)
        .hero_scripted(false);
    player->set_scripted(true);
}

void obj_simple_event::place_ladder()
{
    // Changes no sprite itself: the script sets the placed flag, and the mark's step then shows
    // the ladder.
    obj_player* player = first_hero();
    if (player == nullptr) return;
    ScriptBuilder(player->parser)
        .dialogue(ladder_placed)
        .sound(snd_blow6)
        .set_story_flag(story_flag_ladder_placed)
        .set_story_flag(story_flag_ladder_carried, false)
        .hero_scripted(false);
    player->set_scripted(true);
}

void obj_simple_event::talk_to_hunter()
{
    // Phases not listed give no answer. Setting a running phase as soon as a script is queued
    // keeps a second interaction from queueing it again.
    switch (phase) {
    case hunt_first_talk: {
        // Health and chickens are counted afresh, so what happened before the talk draws no
        // remark.
        saved_health = game_progress.health;
        std::vector<Object*> chickens;
        instance_collect(type_enemy_chicken, chickens);
        saved_chicken_count = static_cast<int>(chickens.size());
        for (Object* chicken : chickens)
            if (auto* c = dynamic_cast<obj_character*>(chicken)) c->stop();
        // Without chickens the hunter says another line and the hunt skips hunt_chasing, going
        // straight to hunt_all_caught.
        const bool chickens_left = !chickens.empty();
        ScriptBuilder(parser)
            .cutscene_on()
            .dialogue(hunt_greeting)
            .walk(hunter_instance_id, hunter_x, hunter_talk_y)
            .open_queue()
            .page(page_of(hunt_asked[0]))
            .page(page_of(hunt_asked[1]))
            .page(page_of({hans, chickens_left ? "FO_HANS_4" : "FO_HANS_4_ALT"}))
            .wait_queue()
            .set_int(&phase, chickens_left ? hunt_chasing : hunt_all_caught)
            .cutscene_off();
        phase = hunt_first_talk_running;
        break;
    }
    case hunt_chasing: open_page(page_of({hans, "FO_HANS_NOT_DEAD"})); break;
    case hunt_second_talk:
        // This turns the cutscene on but not off: it lasts through let_rope_down until the script
        // of pull_rope_down ends it.
        ScriptBuilder(parser)
            .cutscene_on()
            .dialogue(hunt_after)
            .walk(hunter_instance_id, hunter_x, hunter_rope_top_y)
            .wait_ms(2000)
            .set_int(&phase, hunt_rope_down);
        phase = hunt_second_talk_running;
        break;
    default: break;
    }
}

void obj_simple_event::step()
{
    switch (custom_int) {
    case event_ladder_ground:
        // Waits for the message opened by interact to close, so the sound and the pickup follow
        // the hero's words.
        if (phase == 1 && !instance_exists(type_message_queue)) {
            play_sound(snd_item);
            set_story_flag(story_flag_ladder_taken);
            set_story_flag(story_flag_ladder_carried);
            instance_destroy(this);
        }
        break;
    case event_dead_end:
        // The flag makes this happen once in the story, and it also changes what the hero says
        // about the ladder on the ground.
        if (!story_flag_set(story_flag_dead_end_seen)) {
            auto* player = dynamic_cast<obj_character*>(instance_place(*this, type_player, 0, 0));
            if (player == nullptr) break;
            set_story_flag(story_flag_dead_end_seen);
            player->stop();
            say("FO_DEAD_END");
        }
        break;
    case event_ladder_mark:
        // The flag is set by a script in the player's parser, at some later step than the
        // interaction, so it is watched here.
        if (story_flag_set(story_flag_ladder_placed)) Object::set_sprite(sprite_ladder_placed);
        break;
    case event_chicken_hunt: step_hunt(); break;
    case event_camera_glance:
    // An event kind that queues scripts in its own parser needs a case that runs it; the hunt does
    // so in step_hunt.
    case event_rope: parser.run(); break;
    default: break;
    }
}

void obj_simple_event::step_hunt()
{
    switch (phase) {
    case hunt_first_talk_running:
    case hunt_second_talk_running:
    case hunt_rope_climb:
    case hunt_rope_handed: parser.run(); break;
    case hunt_chasing: watch_the_hunt(); break;
    case hunt_all_caught:
        // Passed through in one step, whether the last chicken was caught or none was left at the
        // first talk; the hunter can then be spoken to again.
        lock_first_door(false);
        set_y(y - hunt_area_rise);
        phase = hunt_second_talk;
        break;
    case hunt_rope_down: let_rope_down(); break;
    case hunt_rope_pulled: pull_rope_down(); break;
    case hunt_checkpoint:
        // The phase moves on at once, so one checkpoint is created and not one per step.
        instance_create(0, 0, type_checkpoint, 63);
        phase = hunt_done;
        break;
    default: break;
    }
    // Stored after the switch, so that a phase changed in this step, also by a script, is what a
    // room left now is entered with.
    set_story_stage(phase);
}

// The hunter remarks on a blow the hero took or a chicken he caught, but never over another message.
void obj_simple_event::watch_the_hunt()
{
    const int chickens = instance_count(type_enemy_chicken);
    if (!instance_exists(type_message_queue)) {
        // One change is handled per step, a blow before a catch. The saved value is updated
        // whether or not the coin allows a remark, so a change gets a single chance. While a
        // message is open nothing is updated, and the change is noticed after it closes.
        if (game_progress.health < saved_health) {
            if (coin_flip()) remark(pick(health_remarks));
            saved_health = game_progress.health;
        } else if (chickens < saved_chicken_count) {
            if (coin_flip()) remark(pick(kill_remarks));
            saved_chicken_count = chickens;
        }
    }
    // The last catch may have opened a remark just above; it is replaced by the closing one.
    if (chickens != 0) return;
    // The queue's own destruction gives back a freeze it held.
    instance_destroy_first(type_message_queue);
    remark("FO_HANS_COMMENT_DONE");
    phase = hunt_all_caught;
}

void obj_simple_event::let_rope_down()
{
    if (auto* rope = dynamic_cast<obj_rope_animator*>(instance_create(rope_x, rope_y, type_rope_animator, 0))) {
        rope->lengthening = true;
        rope->max_length = rope_max_length;
    }
    if (obj_character* person = hunter()) person->fixed_facing = true;
    lock_first_door(true);
    // Two scripts run side by side from here: the hunter's in this event's parser, the hero's in
    // the player's. The hunter's alone moves the phase on, after its ten-second wait, and does not
    // check whether the hero has arrived.
    ScriptBuilder(parser)
        .keep_animating(hunter_instance_id, true)
        .walk(hunter_instance_id, hunter_x, hunter_rope_bottom_y, hunter_climb_speed)
        .wait_ms(10000)
        .set_int(&phase, hunt_rope_pulled);
    if (obj_player* player = first_hero()) {
        const std::int32_t id = player->instance_id;
        ScriptBuilder(player->parser)
            .wait_ms(200)
            .walk(id, hero_rope_x, hero_rope_y)
            .face(id, facing_down)
            .wait_ms(100)
            .face(id, facing_right)
            .wait_ms(100)
            .hero_scripted(false);
        player->set_scripted(true);
    }
    phase = hunt_rope_climb;
}

void obj_simple_event::pull_rope_down()
{
    // A room entered at this phase never let the rope down: there is none to pull.
    if (auto* rope = dynamic_cast<obj_rope_animator*>(instance_first(type_rope_animator))) {
        rope->lengthening = false;
        // The rope's own y plus its full length: hung at 140 with a length of 65 it stops at 205.
        rope->stop_y = clamp_to_int32(std::int64_t{rope->y} + rope->max_length);
    }
    if (obj_character* person = hunter()) person->fixed_facing = false;
    // Keeps the hunter animating for two more seconds, then lets him turn and hand over the rope.
    // The carried flag set here is what the rope event asks for.
    ScriptBuilder(parser)
        .wait_ms(2000)
        .keep_animating(hunter_instance_id, false)
        .face(hunter_instance_id, facing_left)
        .dialogue(hunt_rope_given)
        .face(hunter_instance_id, facing_down)
        .sound(snd_item)
        .set_story_flag(story_flag_rope_carried)
        .set_int(&phase, hunt_checkpoint)
        .cutscene_off();
    phase = hunt_rope_handed;
}

void obj_simple_event::remark(const char* key)
{
    // The conditional makes a temporary string, and the const reference keeps it alive to the end
    // of the function.
    const std::string& text = key != nullptr ? translate(key) : std::string();
    // Half the width centres the text 19 pixels right of the event: with x 400, view.x 300 and a
    // width of 60 the page starts at 400 - 300 + 19 - 30 = 89.
    const int width = default_font()->measure_width(text);
    // Pages are placed on the screen: the hunter's spot less the view.
    open_page(caption_page(text, clamp_to_int32(std::int64_t{x} - view.x + remark_dx - width / 2),
                           clamp_to_int32(std::int64_t{y} - view.y + remark_dy)));
}

} // namespace qir_tuln::game
