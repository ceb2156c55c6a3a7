/*
 * Builds scripts by turning chained calls into entries and appending them to one parser. Nothing
 * acts at build time: the parser runs the entries later, in the order of the calls. Each method
 * must put its arguments into the very fields that the matching handler reads, and these are not
 * always the obvious ones, so a change on one side needs the same change on the other. Pages go
 * between open_queue and wait_queue, an order that dialogue keeps for its callers.
 */
#include "game/script/script_builder.h"

#include <cstddef>

#include "engine/engine.h"
#include "engine/text/strings.h"
#include "game/progress.h"

namespace qir_tuln::game {

Message page_of(const Line& line)
{
    Message page = speaker_page(line.speaker.portrait_frame, line.speaker.name_key);
    // The key is looked up while the script is built, so the entry carries finished text and not
    // the key.
    page.set_body(translate(line.text_key));
    return page;
}

Message caption_page(const std::string& text, int x, int y)
{
    // Works on a copy, so moving the text leaves the shared full-screen style as it was.
    MessageStyle style = fullscreen_message_style;
    style.text_x = x;
    style.text_y = y;
    Message page;
    page.set_style(style);
    page.fade = false;
    page.modal = false;
    page.set_body(text);
    return page;
}

ScriptBuilder& ScriptBuilder::op(std::int32_t opcode)
{
    ActionStackEntry e;
    e.opcode = opcode;
    return entry(e);
}

// Every builder method ends here. The parser stores a copy, so callers can pass a local entry.
ScriptBuilder& ScriptBuilder::entry(const ActionStackEntry& entry)
{
    parser_.add_action(entry);
    return *this;
}

// Target is an instance id for most callers, but sound passes a sound id and hero_scripted a flag.
// Opcodes that ignore value get 0.
ScriptBuilder& ScriptBuilder::targeted(std::int32_t opcode, std::int32_t target, std::int32_t value)
{
    ActionStackEntry e;
    e.opcode = opcode;
    e.target = target;
    e.value = value;
    return entry(e);
}

// Both axes get the full speed and arrive separately. At 1.5, an unobstructed walk of 30 by 10
// pixels closes the y gap in about 7 frames and goes on along x until about frame 20.
ScriptBuilder& ScriptBuilder::walk(std::int32_t target, int x, int y, std::int32_t speed)
{
    return walk(target, x, y, speed, speed);
}

ScriptBuilder& ScriptBuilder::walk(std::int32_t target, int x, int y, std::int32_t speed_x, std::int32_t speed_y)
{
    return entry(walk_entry(target, x, y, speed_x, speed_y));
}

// The handler sets the velocity and goes on at once, so the distance covered depends on the wait
// that follows, and a later move(0, 0) is what stops the owner.
ScriptBuilder& ScriptBuilder::move(std::int32_t speed_x, std::int32_t speed_y)
{
    ActionStackEntry e;
    e.opcode = script_op_move;
    e.speed_x = speed_x;
    e.speed_y = speed_y;
    return entry(e);
}

ScriptBuilder& ScriptBuilder::set_x(std::int32_t target, int x)
{
    return targeted(script_op_set_x, target, x);
}

ScriptBuilder& ScriptBuilder::set_y(std::int32_t target, int y)
{
    ActionStackEntry e;
    e.opcode = script_op_set_y;
    e.target = target;
    // The handler reads y here, so targeted, which fills value, would not do.
    e.y = y;
    return entry(e);
}

ScriptBuilder& ScriptBuilder::face(std::int32_t target, int facing)
{
    return targeted(script_op_set_facing, target, facing);
}

// The handler shifts value right by 8 before testing it: 0x100 becomes 1, while a plain 1 would
// become 0 and read as off.
ScriptBuilder& ScriptBuilder::fixed_facing(std::int32_t target, bool on)
{
    // The flag travels in the value's second byte.
    return targeted(script_op_set_fixed_facing, target, on ? 0x100 : 0);
}

ScriptBuilder& ScriptBuilder::no_clip(std::int32_t target, bool on)
{
    return targeted(script_op_set_no_clip, target, on ? 1 : 0);
}

ScriptBuilder& ScriptBuilder::keep_animating(std::int32_t target, bool on)
{
    return targeted(script_op_set_keep_animating, target, on ? 1 : 0);
}

ScriptBuilder& ScriptBuilder::sprite(std::int32_t target, std::int32_t sprite_id, bool directional)
{
    ActionStackEntry e;
    e.opcode = script_op_set_sprite;
    e.target = target;
    e.value = sprite_id;
    // The flag borrows speed_x, which only the character parser's handler reads.
    e.speed_x = directional ? 1 : 0;
    return entry(e);
}

ScriptBuilder& ScriptBuilder::animation_speed(std::int32_t target, std::int32_t speed)
{
    ActionStackEntry e;
    e.opcode = script_op_set_animation_speed;
    e.target = target;
    // Stored in y to match op_set_animation_speed.
    e.y = speed;
    return entry(e);
}

ScriptBuilder& ScriptBuilder::wait_animation_end(std::int32_t target)
{
    return targeted(script_op_wait_animation_end, target, 0);
}

ScriptBuilder& ScriptBuilder::wait_ms(int ms)
{
    ActionStackEntry e;
    e.opcode = script_op_wait;
    e.wait.set_ms(ms);
    return entry(e);
}

ScriptBuilder& ScriptBuilder::wait_frames(int frames)
{
    ActionStackEntry e;
    e.opcode = script_op_wait;
    // Set directly as a frame count, so its length in time depends on the frame rate.
    e.wait.frames = frames;
    return entry(e);
}

// A plain function pointer carries no state, so a lambda passed here must not capture anything.
ScriptBuilder& ScriptBuilder::call(ScriptCall function)
{
    ActionStackEntry e;
    e.opcode = script_op_call;
    e.call = function;
    return entry(e);
}

ScriptBuilder& ScriptBuilder::set_bool(std::uint8_t* target, bool value)
{
    ActionStackEntry e;
    e.opcode = script_op_set_bool;
    e.flag_target = target;
    e.value = value ? 1 : 0;
    return entry(e);
}

ScriptBuilder& ScriptBuilder::set_story_flag(int flag, bool value)
{
    // The address is taken now and written when the entry runs. The flag must be a valid index:
    // the cast would turn -1 into the largest size_t.
    return set_bool(&game_progress.story_flags[static_cast<std::size_t>(flag)], value);
}

ScriptBuilder& ScriptBuilder::set_int(std::int32_t* target, std::int32_t value)
{
    ActionStackEntry e;
    e.opcode = script_op_set_int;
    e.int_target = target;
    e.value = value;
    return entry(e);
}

ScriptBuilder& ScriptBuilder::open_queue()
{
    return op(script_op_open_message_queue);
}

ScriptBuilder& ScriptBuilder::page(const Message& message)
{
    ActionStackEntry e;
    e.opcode = script_op_queue_message;
    // Assignment takes a single page without its chain, so each page needs its own call, as in
    // dialogue.
    e.message = message;
    return entry(e);
}

ScriptBuilder& ScriptBuilder::wait_queue()
{
    return op(script_op_wait_message_queue);
}

// Three lines become five entries: the opening, three pages and the wait.
ScriptBuilder& ScriptBuilder::dialogue(std::span<const Line> lines)
{
    open_queue();
    for (const Line& line : lines) page(page_of(line));
    return wait_queue();
}

ScriptBuilder& ScriptBuilder::camera_follow(std::int32_t target)
{
    return targeted(script_op_camera_follow, target, 0);
}

ScriptBuilder& ScriptBuilder::camera_point(int x, int y)
{
    ActionStackEntry e;
    e.opcode = script_op_camera_fixed_point;
    e.value = x;
    e.y = y;
    return entry(e);
}

ScriptBuilder& ScriptBuilder::camera_override(bool on)
{
    ActionStackEntry e;
    e.opcode = script_op_camera_set_override;
    e.override_flag = on ? 1 : 0;
    return entry(e);
}

ScriptBuilder& ScriptBuilder::camera_shake(int strength, int ms)
{
    ActionStackEntry e;
    e.opcode = script_op_camera_shake;
    // Strength and milliseconds are plain integers here, not Fix16 as in a walk.
    e.speed_x = strength;
    e.speed_y = ms;
    return entry(e);
}

ScriptBuilder& ScriptBuilder::wait_camera_rest()
{
    return op(script_op_wait_camera_rest);
}

ScriptBuilder& ScriptBuilder::sound(std::int32_t sound_id)
{
    return targeted(script_op_play_sound, sound_id, 0);
}

ScriptBuilder& ScriptBuilder::cutscene_on()
{
    return op(script_op_cutscene_on);
}

ScriptBuilder& ScriptBuilder::cutscene_off()
{
    return op(script_op_cutscene_off);
}

ScriptBuilder& ScriptBuilder::hero_scripted(bool on)
{
    // The on flag goes into target. No id is needed, since the handler finds the player by type.
    return targeted(script_op_set_player_scripted, on ? 1 : 0, 0);
}

} // namespace qir_tuln::game
