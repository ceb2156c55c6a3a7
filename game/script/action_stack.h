// Scripts: ordered lists of entries that an owner builds in code and runs once per frame. Entries
// that complete at once chain in the same frame; an entry that must wait keeps the index and runs
// again next frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/timer.h"
#include "game/ui/message.h"

namespace qir_tuln::game {

class obj_message_queue;

// The function an op_call entry calls.
using ScriptCall = void (*)();

// Opcodes, in handler order.
enum ScriptOp : std::int32_t {
    script_op_empty = -1,
    script_op_move = 0,
    script_op_move_to = 1,
    script_op_set_x = 2,
    script_op_set_y = 3,
    script_op_set_facing = 4,
    script_op_set_fixed_facing = 5,
    script_op_set_no_clip = 6,
    script_op_set_keep_animating = 7,
    script_op_nop = 8,
    script_op_wait = 9,
    script_op_call = 10,
    script_op_nop_spare = 11,
    script_op_set_bool = 12,
    script_op_set_int = 13,
    script_op_open_message_queue = 14,
    script_op_queue_message = 15,
    script_op_wait_message_queue = 16,
    script_op_camera_follow = 17,
    script_op_camera_fixed_point = 18,
    script_op_camera_set_override = 19,
    script_op_camera_shake = 20,
    script_op_wait_camera_rest = 21,
    script_op_play_sound = 22,
    script_op_cutscene_on = 23,
    script_op_cutscene_off = 24,
    script_op_set_sprite = 25,
    script_op_set_animation_speed = 26,
    script_op_wait_animation_end = 27,
    script_op_set_player_scripted = 28,
};

// One script entry. Builders keep a template, change the fields the next opcode reads and append
// a copy, so every field has a defined value from the start.
struct ActionStackEntry {
    std::int32_t opcode = script_op_empty;
    // Instance id of the object acted on or followed, a sound id, or the scripted flag in its low byte.
    std::int32_t target = 0;
    std::int32_t value = 0;
    std::int32_t y = 0;
    std::int32_t speed_x = 0; // Fix16, or shake strength, or the directional flag in its low byte
    std::int32_t speed_y = 0; // Fix16, or shake duration in ms
    std::uint8_t override_flag = 0;
    // Addresses are kept at full width: the call of op_call, the flag of op_set_bool and the int of
    // op_set_int. What they point to must outlive the script.
    ScriptCall call = nullptr;
    std::uint8_t* flag_target = nullptr;
    std::int32_t* int_target = nullptr;
    Timer wait;
    Message message;
    std::int32_t saved_wait_frames = -1; // the wait's frame count at its first arming

    ActionStackEntry() = default;
    // Copies every field; the Message with its whole chain of pages.
    ActionStackEntry(const ActionStackEntry& other) = default;
    // Message assignment copies a single page, so an assigned entry would lose its chain.
    ActionStackEntry& operator=(const ActionStackEntry&) = delete;
    ~ActionStackEntry() = default;
};

// An op_move_to entry: the character with that instance id walks to (x, y) at the Fix16 speeds.
ActionStackEntry walk_entry(std::int32_t target, int x, int y, std::int32_t speed_x, std::int32_t speed_y);

// Runs a script for its owner. The character ops have no effect here; a derived parser that owns
// a character overrides them.
class VKMActionStackParserBase {
public:
    std::vector<ActionStackEntry> actions;
    std::uint32_t index = 0;
    bool loop = false; // wraps the index to 0 past the last entry
    // Instance id of the message queue op 14 opened, -1 when none. The queue deletes itself after
    // its last page, so it is looked up by id rather than held.
    std::int32_t queue_id = -1;

    VKMActionStackParserBase() = default;
    VKMActionStackParserBase(const VKMActionStackParserBase&) = default;
    VKMActionStackParserBase& operator=(const VKMActionStackParserBase&) = delete;
    virtual ~VKMActionStackParserBase() = default;

    // Appends a copy; safe while the script runs.
    void add_action(const ActionStackEntry& entry);
    // One frame: instant entries chain until one blocks or the script ends; a looping script stops
    // after twice its size in calls so that a script without a blocking entry cannot hold the frame.
    void run();
    // The entry at index; past the end the first entry; in an empty script a default entry appended.
    ActionStackEntry& current_action();
    // Every handler that completes calls it once; one that blocks does not.
    void advance();
    // The queue op 14 opened, null when none was opened or it has destroyed itself.
    obj_message_queue* message_queue() const;

    virtual void op_move(ActionStackEntry& entry);
    virtual void op_move_to(ActionStackEntry& entry);
    virtual void op_set_x(ActionStackEntry& entry);
    virtual void op_set_y(ActionStackEntry& entry);
    virtual void op_set_facing(ActionStackEntry& entry);
    virtual void op_set_fixed_facing(ActionStackEntry& entry);
    virtual void op_set_no_clip(ActionStackEntry& entry);
    virtual void op_set_keep_animating(ActionStackEntry& entry);
    virtual void op_nop(ActionStackEntry& entry);
    virtual void op_wait(ActionStackEntry& entry);
    virtual void op_call(ActionStackEntry& entry);
    virtual void op_nop_spare(ActionStackEntry& entry);
    virtual void op_set_bool(ActionStackEntry& entry);
    virtual void op_set_int(ActionStackEntry& entry);
    virtual void op_open_message_queue(ActionStackEntry& entry);
    virtual void op_queue_message(ActionStackEntry& entry);
    virtual void op_wait_message_queue(ActionStackEntry& entry);
    virtual void op_camera_follow(ActionStackEntry& entry);
    virtual void op_camera_fixed_point(ActionStackEntry& entry);
    virtual void op_camera_set_override(ActionStackEntry& entry);
    virtual void op_camera_shake(ActionStackEntry& entry);
    virtual void op_wait_camera_rest(ActionStackEntry& entry);
    virtual void op_play_sound(ActionStackEntry& entry);
    virtual void op_cutscene_on(ActionStackEntry& entry);
    virtual void op_cutscene_off(ActionStackEntry& entry);
    virtual void op_set_sprite(ActionStackEntry& entry);
    virtual void op_set_animation_speed(ActionStackEntry& entry);
    virtual void op_wait_animation_end(ActionStackEntry& entry);
    virtual void op_set_player_scripted(ActionStackEntry& entry);

private:
    void dispatch(ActionStackEntry& entry);
};

} // namespace qir_tuln::game
