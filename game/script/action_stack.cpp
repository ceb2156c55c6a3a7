/*
 * Interprets a script by handing the entry at index to the handler for its opcode, in a loop,
 * until a handler leaves the index where it was or the entries run out. That unchanged index is
 * the only sign of waiting, so a handler that is done must call advance and one that waits must
 * return without it. Handlers reach the world through instance ids looked up on each call, and a
 * missing object lets the script go on instead of stalling it. The message ops also share
 * queue_id, which the opening op must set before pages can be queued.
 */
#include "game/script/action_stack.h"

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/ui/hud.h"
#include "game/ui/message_queue.h"

namespace qir_tuln::game {

void VKMActionStackParserBase::add_action(const ActionStackEntry& entry)
{
    actions.push_back(entry);
}

void VKMActionStackParserBase::run()
{
    // No index equals -1, so the first entry is dispatched on every frame. The signed 64-bit type
    // holds both this start value and the full range of the unsigned index.
    std::int64_t before = -1;
    std::size_t calls = 0;
    // The size is read again on each pass, so entries appended by a called function can still run
    // this frame. A looping script of one entry stops after one call, since its index wraps from 0
    // to 0 and looks unchanged.
    while (index < actions.size() && std::int64_t{index} != before) {
        before = index;
        dispatch(current_action());
        ++calls;
        // Three instant entries in a loop make six calls, two rounds, before this ends the frame.
        // The next frame goes on from the index reached.
        if (loop && calls >= 2 * actions.size()) break;
    }
}

// The reference points into the vector and is good only until the next append, which may move the
// entries. The two fallbacks serve other callers: run checks the index before it asks.
ActionStackEntry& VKMActionStackParserBase::current_action()
{
    if (index < actions.size()) return actions[index];
    if (actions.empty()) actions.emplace_back();
    return actions.front();
}

void VKMActionStackParserBase::advance()
{
    ++index;
    // Without loop the index stays at the size, so a finished script of three entries rests at 3,
    // and a fourth appended later is picked up by the next run.
    if (index >= actions.size() && loop) index = 0;
}

obj_message_queue* VKMActionStackParserBase::message_queue() const
{
    if (queue_id < 0) return nullptr;
    // The cast also gives null when the id belongs to an object of another class.
    return dynamic_cast<obj_message_queue*>(instance_find_by_id(queue_id));
}

// The handlers are virtual, so this one switch also reaches the versions of a derived parser. A
// new opcode needs a case here, or the default skips its entries.
void VKMActionStackParserBase::dispatch(ActionStackEntry& entry)
{
    switch (entry.opcode) {
    case script_op_move: op_move(entry); break;
    case script_op_move_to: op_move_to(entry); break;
    case script_op_set_x: op_set_x(entry); break;
    case script_op_set_y: op_set_y(entry); break;
    case script_op_set_facing: op_set_facing(entry); break;
    case script_op_set_fixed_facing: op_set_fixed_facing(entry); break;
    case script_op_set_no_clip: op_set_no_clip(entry); break;
    case script_op_set_keep_animating: op_set_keep_animating(entry); break;
    case script_op_nop: op_nop(entry); break;
    case script_op_wait: op_wait(entry); break;
    case script_op_call: op_call(entry); break;
    case script_op_nop_spare: op_nop_spare(entry); break;
    case script_op_set_bool: op_set_bool(entry); break;
    case script_op_set_int: op_set_int(entry); break;
    case script_op_open_message_queue: op_open_message_queue(entry); break;
    case script_op_queue_message: op_queue_message(entry); break;
    case script_op_wait_message_queue: op_wait_message_queue(entry); break;
    case script_op_camera_follow: op_camera_follow(entry); break;
    case script_op_camera_fixed_point: op_camera_fixed_point(entry); break;
    case script_op_camera_set_override: op_camera_set_override(entry); break;
    case script_op_camera_shake: op_camera_shake(entry); break;
    case script_op_wait_camera_rest: op_wait_camera_rest(entry); break;
    case script_op_play_sound: op_play_sound(entry); break;
    case script_op_cutscene_on: op_cutscene_on(entry); break;
    case script_op_cutscene_off: op_cutscene_off(entry); break;
    case script_op_set_sprite: op_set_sprite(entry); break;
    case script_op_set_animation_speed: op_set_animation_speed(entry); break;
    case script_op_wait_animation_end: op_wait_animation_end(entry); break;
    case script_op_set_player_scripted: op_set_player_scripted(entry); break;
    default: advance(); break; // empty or unknown entries are skipped
    }
}

// The character ops: without a character they only go on.
void VKMActionStackParserBase::op_move(ActionStackEntry&)
{
    advance();
}
void VKMActionStackParserBase::op_move_to(ActionStackEntry&)
{
    advance();
}
void VKMActionStackParserBase::op_set_facing(ActionStackEntry&)
{
    advance();
}
void VKMActionStackParserBase::op_set_fixed_facing(ActionStackEntry&)
{
    advance();
}
void VKMActionStackParserBase::op_set_no_clip(ActionStackEntry&)
{
    advance();
}
void VKMActionStackParserBase::op_set_keep_animating(ActionStackEntry&)
{
    advance();
}
void VKMActionStackParserBase::op_nop(ActionStackEntry&)
{
    advance();
}
void VKMActionStackParserBase::op_nop_spare(ActionStackEntry&)
{
    advance();
}

void VKMActionStackParserBase::op_set_x(ActionStackEntry& entry)
{
    if (Object* obj = instance_find_by_id(entry.target)) obj->set_x(entry.value);
    advance();
}

void VKMActionStackParserBase::op_set_y(ActionStackEntry& entry)
{
    if (Object* obj = instance_find_by_id(entry.target)) obj->set_y(entry.y);
    advance();
}

// Each run takes one of three paths: complete a fired timer, arm a finished or paused one, or
// tick. Fired is tested first and the tick comes last, so a timer that fires in the tick releases
// the script only on the next run.
void VKMActionStackParserBase::op_wait(ActionStackEntry& entry)
{
    Timer& timer = entry.wait;
    if (timer.fired) {
        timer.paused = false;
        timer.fired = false;
        // Leaves the mark that makes the next round of a looping script arm the timer again.
        timer.finished = true;
        advance();
        return;
    }
    if (timer.finished || timer.paused) {
        // Armed again from the remembered length: a looping script's timer was counted down.
        if (entry.saved_wait_frames == -1) entry.saved_wait_frames = timer.frames;
        // Arming uses up this run without a tick, so the countdown starts on the next one.
        timer.frames = entry.saved_wait_frames;
        timer.paused = false;
        timer.finished = false;
        timer.fired = false;
        return;
    }
    timer.tick();
}

void VKMActionStackParserBase::op_call(ActionStackEntry& entry)
{
    // Read before the call: the function may append entries and move this one.
    const ScriptCall call = entry.call;
    // The index moves only after the call. If the last of three entries in a looping script
    // appends a fourth, advance then goes from 2 to 3 and runs it instead of wrapping to 0.
    if (call != nullptr) call();
    advance();
}

void VKMActionStackParserBase::op_set_bool(ActionStackEntry& entry)
{
    // Any non-zero value is stored as 1.
    if (entry.flag_target != nullptr) *entry.flag_target = entry.value != 0 ? 1 : 0;
    advance();
}

void VKMActionStackParserBase::op_set_int(ActionStackEntry& entry)
{
    if (entry.int_target != nullptr) *entry.int_target = entry.value;
    advance();
}

void VKMActionStackParserBase::op_open_message_queue(ActionStackEntry&)
{
    // A queue that is still alive is kept, so pages queued next join the ones it already has.
    if (message_queue() == nullptr) {
        Object* created = instance_create(0, 0, type_message_queue, 0);
        // If creation fails the id stays -1, and op_queue_message then drops its pages while the
        // script goes on.
        queue_id = created != nullptr ? created->instance_id : -1;
    }
    advance();
}

void VKMActionStackParserBase::op_queue_message(ActionStackEntry& entry)
{
    if (obj_message_queue* queue = message_queue()) queue->messages.push_back(entry.message);
    advance();
}

void VKMActionStackParserBase::op_wait_message_queue(ActionStackEntry&)
{
    // This asks for any queue object, not just the one in queue_id, so a queue opened by another
    // script holds this one too.
    if (instance_exists(type_message_queue)) return;
    queue_id = -1;
    advance();
}

void VKMActionStackParserBase::op_camera_follow(ActionStackEntry& entry)
{
    // Following an object also ends an override set by an earlier entry.
    set_camera_override(false);
    set_camera_target(entry.target);
    advance();
}

void VKMActionStackParserBase::op_camera_fixed_point(ActionStackEntry& entry)
{
    set_camera_fixed_point(entry.value, entry.y);
    advance();
}

void VKMActionStackParserBase::op_camera_set_override(ActionStackEntry& entry)
{
    set_camera_override(entry.override_flag != 0);
    advance();
}

void VKMActionStackParserBase::op_camera_shake(ActionStackEntry& entry)
{
    screen_shake_start(entry.speed_x, entry.speed_y);
    advance();
}

void VKMActionStackParserBase::op_wait_camera_rest(ActionStackEntry&)
{
    // The camera updates after the objects step, so these are the previous frame's flags.
    if (camera_moved && camera_smooth) return;
    advance();
}

void VKMActionStackParserBase::op_play_sound(ActionStackEntry& entry)
{
    // An id of -1 means no sound. The script does not wait for the sound to end.
    if (entry.target != -1) play_sound(entry.target);
    advance();
}

void VKMActionStackParserBase::op_cutscene_on(ActionStackEntry&)
{
    // The freeze lasts beyond this entry, so a script pairs it with op_cutscene_off, which also
    // brings the HUD back.
    set_freeze_bits(freeze_cut_scene);
    if (obj_hud* hud = first_hud()) hud->shown = false;
    advance();
}

void VKMActionStackParserBase::op_cutscene_off(ActionStackEntry&)
{
    clear_freeze_bits(freeze_cut_scene);
    if (obj_hud* hud = first_hud()) hud->shown = true;
    advance();
}

void VKMActionStackParserBase::op_set_sprite(ActionStackEntry& entry)
{
    if (Object* obj = instance_find_by_id(entry.target)) obj->set_sprite(entry.value);
    advance();
}

void VKMActionStackParserBase::op_set_animation_speed(ActionStackEntry& entry)
{
    // The speed is read from y, not from value.
    if (Object* obj = instance_find_by_id(entry.target)) obj->sprite->set_speed(entry.y);
    advance();
}

void VKMActionStackParserBase::op_wait_animation_end(ActionStackEntry& entry)
{
    Object* obj = instance_find_by_id(entry.target);
    // A looping animation has no end to wait for, so it passes at once, as does an object that is
    // gone.
    if (obj != nullptr && !obj->sprite->loop && !obj->sprite->animation_ended()) return;
    advance();
}

void VKMActionStackParserBase::op_set_player_scripted(ActionStackEntry& entry)
{
    // Only the low byte counts, so 0x100 reads as off.
    if (auto* hero = dynamic_cast<obj_player*>(instance_first(type_player)))
        hero->set_scripted((entry.target & 0xFF) != 0);
    advance();
}

ActionStackEntry walk_entry(std::int32_t target, int x, int y, std::int32_t speed_x, std::int32_t speed_y)
{
    ActionStackEntry entry;
    entry.opcode = script_op_move_to;
    entry.target = target;
    // The goal's x travels in value because the entry has a y field but no x.
    entry.value = x;
    entry.y = y;
    entry.speed_x = speed_x;
    entry.speed_y = speed_y;
    return entry;
}

} // namespace qir_tuln::game
