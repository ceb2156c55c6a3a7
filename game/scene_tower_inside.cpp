/*
 * Runs three scripted rooms chosen by custom int, each moved on by a phase number. A step that
 * prepares something appends commands to a script and enters a phase that runs it; the script's
 * last command writes the next phase. In the finale, dialogue pages also raise page_signal, which
 * step_finale passes to on_signal, and finale_signal picks the reaction from the phase and
 * Evonag's sprite. Story flags link the first two rooms: the redirect sets the one the talk waits
 * for, and the talk sets the one that ends the redirect.
 */
#include "game/scene_tower_inside.h"

#include <cstddef>
#include <span>

#include "engine/audio.h"
#include "engine/collision.h"
#include "engine/database.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/room.h"
#include "engine/sprite.h"
#include "engine/text/strings.h"
#include "game/character.h"
#include "game/doors.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/puzzle.h"
#include "game/script/script_builder.h"
#include "game/tables.h"
#include "game/ui/hud.h"

namespace qir_tuln::game {

namespace {

constexpr int custom_int_talk = 0;
constexpr int custom_int_redirect = 1;
constexpr int custom_int_finale = 2;

// The location records the three rooms lead to.
constexpr std::int32_t talk_location = 23;
constexpr std::int32_t after_talk_location = 25;
constexpr std::int32_t flashback_location = 39;

// The actors, by their ids in the room files.
constexpr std::int32_t nisemono_id = 7;
constexpr std::int32_t evonag_id = 8;
constexpr std::int32_t hero_figure_id = 23;
constexpr std::int32_t finale_nisemono_id = 24;
constexpr std::int32_t finale_evonag_id = 25;

constexpr int trigger_layer = 4;

// Evonag's sprites double as state: finale_signal compares the one he wears with these ids to tell
// how far the signals have got.
constexpr int evonag_walk_sprite = 42;
constexpr int evonag_speaking_sprite = 77;
constexpr int evonag_flame_sprite = 78;
constexpr int evonag_shaken_sprite = 79;
constexpr int evonag_casting_sprite = 80;
constexpr int evonag_falling_sprite = 81;
constexpr int hero_on_guard_sprite = 82;

constexpr std::int32_t entrance_walk_speed = 0x1E000; // 1.875

constexpr const char* ending_room = "rooms/ending.trm";
constexpr int caption_x = 380;
constexpr int caption_y = 290;

constexpr Speaker hero = speaker_hero;
constexpr Speaker evonag = speaker_evonag;
constexpr Speaker nisemono = speaker_nisemono;

constexpr Line arrival_talk[] = {{evonag, "TW_SCENE_F0_1"},   {nisemono, "TW_SCENE_F0_2"}, {evonag, "TW_SCENE_F0_3"},
                                 {nisemono, "TW_SCENE_F0_4"}, {evonag, "TW_SCENE_F0_5"},   {nisemono, "TW_SCENE_F0_6"},
                                 {evonag, "TW_SCENE_F0_7"}};
constexpr Line evonag_goes_ahead[] = {{evonag, "TW_SCENE_F0_8"}};
constexpr Line nisemono_keeps_watch[] = {{nisemono, "TW_SCENE_F0_9"}};

constexpr Line caught_at_the_treasure[] = {{nisemono, "TW_SCENE_F7_1"}, {hero, "TW_SCENE_F7_2"},
                                           {evonag, "TW_SCENE_F7_3"},   {hero, "TW_SCENE_F7_4"},
                                           {nisemono, "TW_SCENE_F7_5"}, {evonag, "TW_SCENE_F7_6"}};

// A page of the finale, and whether it raises the signal when it shows.
struct SignalLine {
    Line line;
    bool signal;
};

// Four signals, traced from phase 5 with Evonag in sprite 42: the first gives 77, the second 78,
// the third 77 and phase 6, the fourth 79. Adding or dropping a signal moves the poses off their
// lines.
constexpr SignalLine the_flash[] = {{{evonag, "TW_SCENE_F7_7"}, true},
                                    {{nisemono, "TW_SCENE_F7_8"}, true},
                                    {{evonag, "TW_SCENE_F7_9"}, true},
                                    {{hero, "TW_SCENE_F7_10"}, true}};

// Six signals, traced from phase 9 with sprite 77: F7_12 gives 78, F7_14 gives 77 and phase 10,
// F7_16 gives 80, F7_19 stands him in 42, F7_21 turns him away and sets phase 11, F7_22 gives 81.
constexpr SignalLine the_fight[] = {
    {{evonag, "TW_SCENE_F7_11"}, false},   {{evonag, "TW_SCENE_F7_12"}, true},    {{nisemono, "TW_SCENE_F7_13"}, false},
    {{evonag, "TW_SCENE_F7_14"}, true},    {{evonag, "TW_SCENE_F7_15"}, false},   {{evonag, "TW_SCENE_F7_16"}, true},
    {{hero, "TW_SCENE_F7_17"}, false},     {{nisemono, "TW_SCENE_F7_18"}, false}, {{evonag, "TW_SCENE_F7_19"}, true},
    {{nisemono, "TW_SCENE_F7_20"}, false}, {{hero, "TW_SCENE_F7_21"}, true},      {{evonag, "TW_SCENE_F7_22"}, true}};

void place(std::int32_t id, int x, int y, int facing)
{
    obj_character* c = find_character(id);
    if (c == nullptr) return;
    c->set_x(x);
    c->set_y(y);
    c->facing = facing;
}

// A dialogue whose signal pages point at the scene's flag. Such a page must fit on one page: the
// chain copies the pointer, and each page of it would raise the signal once more.
void add_signal_dialogue(ScriptBuilder& script, std::span<const SignalLine> lines, char* signal)
{
    // The script waits for the whole queue, so commands appended after this call play once the
    // last page is done. The flag must outlive the dialogue; callers pass a member of the scene.
    script.open_queue();
    for (const SignalLine& l : lines) {
        Message page = page_of(l.line);
        if (l.signal) page.notify_flag = signal;
        script.page(page);
    }
    script.wait_queue();
}

} // namespace

// The phase gives the part of the scene and the sprite the place within it. Pairs not listed
// return the default, which does nothing and keeps the phase.
FinaleSignal finale_signal(int phase, int sprite_id)
{
    using enum FinaleSignalAction;
    switch (phase) {
    case 5:
        if (sprite_id == evonag_speaking_sprite) return {change_sprite, evonag_flame_sprite};
        if (sprite_id == evonag_flame_sprite) return {change_sprite, evonag_speaking_sprite, -1, 6};
        if (sprite_id == evonag_walk_sprite) return {change_sprite, evonag_speaking_sprite};
        return {};
    case 6: return {change_sprite, evonag_shaken_sprite};
    case 9:
        if (sprite_id == evonag_speaking_sprite) return {change_sprite, evonag_flame_sprite};
        if (sprite_id == evonag_flame_sprite) return {change_sprite, evonag_speaking_sprite, -1, 10};
        return {};
    case 10:
        if (sprite_id == evonag_speaking_sprite) return {change_sprite, evonag_casting_sprite};
        if (sprite_id == evonag_casting_sprite) return {stand};
        // Reached in the walking sprite that the stand action put back. Without that change the
        // casting sprite would answer with stand again and phase 11 would not come.
        return {turn_away, 0, -1, 11};
    case 11: return {change_sprite, evonag_falling_sprite, snd_sword3};
    default: return {};
    }
}

void obj_scene_tower_inside::on_create()
{
    phase = 0;
    page_signal = 0;
    entrance_dialogue_queued = false;
    switch (custom_int) {
    case custom_int_talk: {
        // step_redirect sets the finished flag before it sends the hero here, so at this point the
        // flag means that the talk is due, not over. The seen flag, set by the script below, keeps
        // it from playing twice.
        if (!story_flag_set(story_flag_tower_inside_finished) || story_flag_set(story_flag_tower_inside_seen)) {
            remove_with({nisemono_id, evonag_id});
            return;
        }
        hud_hide_now();
        if (Object* player = instance_first(type_player)) instance_destroy(player);
        // One script moves both actors, so Evonag's walk and last line are over before Nisemono
        // sets off. The seen flag is set ahead of phase 1, which makes step_talk leave.
        ScriptBuilder(parser)
            .cutscene_on()
            .dialogue(arrival_talk)
            .walk(evonag_id, 312, 249)
            .walk(evonag_id, 256, 249)
            .walk(evonag_id, 256, 137)
            .face(evonag_id, facing_right)
            .dialogue(evonag_goes_ahead)
            .walk(nisemono_id, 256, 233)
            .walk(nisemono_id, 256, 161)
            .face(nisemono_id, facing_right)
            .dialogue(nisemono_keeps_watch)
            .set_story_flag(story_flag_tower_inside_seen)
            .set_int(&phase, 1)
            .cutscene_off();
        break;
    }
    case custom_int_redirect:
        if (!story_flag_set(story_flag_tower_inside_seen)) hud_hide_now();
        break;
    case custom_int_finale:
        // Back from the flashback: everyone where the flash left them.
        if (!story_flag_set(story_flag_flashback_seen)) break;
        hud_hide_now();
        place(hero_figure_id, 239, 136, facing_right);
        place(finale_nisemono_id, 316, 129, facing_left);
        place(finale_evonag_id, 284, 129, facing_down);
        // Phase 9 answers signals only from the speaking or the flame sprite. Left in his walking
        // sprite, Evonag would ignore them and phase 10 would not be reached.
        if (obj_character* c = find_character(finale_evonag_id))
            c->change_sprite_keep_box(evonag_speaking_sprite, false);
        phase = 8;
        break;
    default: break;
    }
}

void obj_scene_tower_inside::step()
{
    switch (custom_int) {
    case custom_int_talk: step_talk(); break;
    case custom_int_redirect: step_redirect(); break;
    case custom_int_finale: step_finale(); break;
    default: break;
    }
}

void obj_scene_tower_inside::step_talk()
{
    if (phase == 0) {
        parser.run();
        return;
    }
    set_story_flag(story_flag_tower_inside_finished);
    // Without the record the room stays and the change is asked again next frame.
    go_to_location(after_talk_location, pending_spawn.facing);
}

void obj_scene_tower_inside::step_redirect()
{
    // After the talk this step does nothing. Before it, the flag has to be up when the talk's room
    // is created, since on_create tests it there.
    if (story_flag_set(story_flag_tower_inside_seen)) return;
    set_story_flag(story_flag_tower_inside_finished);
    go_to_location(talk_location, pending_spawn.facing);
}

// Both conditions must hold in the same frame: the lever pulled and a player on the trigger layer.
bool obj_scene_tower_inside::finale_may_start() const
{
    const auto* lever = dynamic_cast<const obj_lever*>(instance_first(type_lever));
    if (lever == nullptr || !lever->pulled) return false;
    // A room without the trigger layer never matches.
    for (int n = 0; Object* player = instance_find(type_player, n); ++n)
        if (check_collision_layer(*player, trigger_layer, 0, 0) != -1) return true;
    return false;
}

// Phases without a case (1, 3, 5, 6, 9, 10, 11, 13 and 15) run the scene's script. A case that
// queues commands on it has to end in one of these, or they would not play.
void obj_scene_tower_inside::step_finale()
{
    switch (phase) {
    case 0:
        if (!finale_may_start()) break;
        if (obj_character* c = find_character(finale_evonag_id))
            ScriptBuilder(c->parser).wait_ms(250).sound(snd_escape);
        ScriptBuilder(parser)
            .cutscene_on()
            .set_x(hero_figure_id, 239)
            .set_y(hero_figure_id, 184)
            .no_clip(hero_figure_id, true)
            .walk(hero_figure_id, 239, 136)
            .face(hero_figure_id, facing_right)
            .set_int(&phase, 2);
        phase = 1;
        break;
    case 2: queue_entrance_walks(); break;
    case 4:
        stop_music();
        if (!entrance_dialogue_queued) queue_entrance_dialogue();
        phase = 5;
        break;
    // The phase stays 7, so the change is asked for again until the room goes. With the flashback
    // flag set on return, on_create resumes at phase 8.
    case 7: go_to_location(flashback_location, pending_spawn.facing, &transition_fade_white, false); break;
    case 8:
        queue_fight_dialogue();
        phase = 9;
        break;
    case 12:
        stop_music();
        queue_closing_caption();
        phase = 13;
        break;
    case 14:
        play_sound(snd_switch2_s);
        ScriptBuilder(parser).wait_ms(200).set_int(&phase, 16);
        phase = 15;
        break;
    // Refused while the old room's objects wait for their flush: asked again next frame.
    case 16: load_room(ending_room); break;
    default: parser.run(); break;
    }
    // Cleared here because on_signal returns early when Evonag is missing. It is a flag, not a
    // count: two pages raising it between checks make one signal.
    if (page_signal != 0) {
        on_signal();
        page_signal = 0;
    }
}

// Evonag and Nisemono come in through the far door; whoever arrives first moves the scene on.
void obj_scene_tower_inside::queue_entrance_walks()
{
    // Evonag walks on his own parser and Nisemono on the scene's, so they move together, Evonag
    // 500 ms behind. Both start at (380, 97) and stop 32 pixels apart, at x 348 and 316.
    if (obj_character* c = find_character(finale_evonag_id)) {
        ScriptBuilder(c->parser)
            .wait_ms(500)
            .set_x(finale_evonag_id, 380)
            .set_y(finale_evonag_id, 97)
            .walk(finale_evonag_id, 348, 129, entrance_walk_speed)
            .set_int(&phase, 4);
    }
    ScriptBuilder(parser)
        .set_x(finale_nisemono_id, 380)
        .set_y(finale_nisemono_id, 97)
        .walk(finale_nisemono_id, 316, 129, entrance_walk_speed)
        .set_int(&phase, 4);
    phase = 3;
}

// Appends behind whatever the scene's script still holds. If Evonag arrives first, Nisemono's walk
// and his set_int of phase 4 come before the dialogue: the phase drops back to 4 once, and
// step_finale returns it to 5 without a second copy.
void obj_scene_tower_inside::queue_entrance_dialogue()
{
    entrance_dialogue_queued = true;
    ScriptBuilder script(parser);
    script.wait_ms(2000)
        .dialogue(caught_at_the_treasure)
        .walk(finale_evonag_id, 316, 113)
        .walk(finale_evonag_id, 284, 129)
        .face(finale_evonag_id, facing_down);
    add_signal_dialogue(script, the_flash, &page_signal);
    script.set_int(&phase, 7);
}

void obj_scene_tower_inside::queue_fight_dialogue()
{
    ScriptBuilder script(parser);
    script.wait_ms(2000);
    add_signal_dialogue(script, the_fight, &page_signal);
    script.set_int(&phase, 12);
}

void obj_scene_tower_inside::queue_closing_caption()
{
    ScriptBuilder(parser)
        .open_queue()
        .page(caption_page(translate("TW_SCENE_F7_23"), caption_x, caption_y))
        .wait_queue()
        .wait_ms(600)
        .set_int(&phase, 14);
}

void obj_scene_tower_inside::on_signal()
{
    obj_character* c = find_character(finale_evonag_id);
    // The scene goes on without Evonag's poses, because the dialogue scripts set phases 7 and 12
    // themselves.
    if (c == nullptr) return;
    const FinaleSignal signal = finale_signal(phase, c->sprite->sprite_id);
    switch (signal.action) {
    case FinaleSignalAction::none: break;
    case FinaleSignalAction::change_sprite:
        if (signal.sound_id >= 0) play_sound(signal.sound_id);
        c->change_sprite_keep_box(signal.sprite_id, false);
        break;
    case FinaleSignalAction::stand:
        c->facing = facing_right;
        c->change_sprite_keep_box(evonag_walk_sprite, true);
        c->stop();
        break;
    case FinaleSignalAction::turn_away:
        // On Evonag's parser, so the 100 ms between the turns do not hold up the dialogue.
        ScriptBuilder(c->parser).face(finale_evonag_id, facing_up).wait_ms(100).face(finale_evonag_id, facing_left);
        if (obj_character* figure = find_character(hero_figure_id)) {
            play_music(mus_tension);
            play_sound(snd_sword1);
            figure->change_sprite_keep_box(hero_on_guard_sprite, false);
        }
        break;
    }
    if (signal.next_phase >= 0) phase = signal.next_phase;
}

void obj_scene_tower_inside::draw()
{
    // Black covers the redirect room until the talk has been seen, and the finale from phase 14,
    // after the caption and its 600 ms. In phase 13 the room still shows.
    const bool covered = (custom_int == custom_int_redirect && !story_flag_set(story_flag_tower_inside_seen)) ||
                         (custom_int == custom_int_finale && phase > 13);
    if (!covered) return;
    // At the view, so that the cover fills the screen wherever the view stands.
    draw_rectangle(view.x, view.y, view.x + view.width, view.y + view.height, 0, 0, 0, 255);
}

} // namespace qir_tuln::game
