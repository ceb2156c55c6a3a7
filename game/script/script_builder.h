// Building scripts in code: one call per entry, each entry filled with only what its opcode reads,
// and the speakers and lines of the dialogues.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "game/script/action_stack.h"
#include "game/ui/message.h"

namespace qir_tuln::game {

// Who speaks a page: the bust of the portrait sheet and the name's key.
struct Speaker {
    int portrait_frame;
    const char* name_key;
};

inline constexpr Speaker speaker_unknown{1, "NAME_UNKNOWN"};
inline constexpr Speaker speaker_king{2, "NAME_KING"};
inline constexpr Speaker speaker_hero{portrait_hero, "NAME_OLVEK"};
inline constexpr Speaker speaker_evonag{4, "NAME_EVONAG"};
inline constexpr Speaker speaker_hans{5, "NAME_HANS"};
inline constexpr Speaker speaker_helgor{6, "NAME_HELGOR"};
inline constexpr Speaker speaker_guard{7, "NAME_GUARD"};
inline constexpr Speaker speaker_girl{8, "NAME_GIRL"};
inline constexpr Speaker speaker_boy{9, "NAME_BOY"};
inline constexpr Speaker speaker_nisemono{10, "NAME_NISEMONO"};

struct Line {
    Speaker speaker;
    const char* text_key;
};

// A modal page of a dialogue: the speaker's bust and name and the translated text.
Message page_of(const Line& line);

// A caption: the full-screen style with the text at (x, y), no fade, not modal. Captions vanish the
// frame they finish typing, so their texts end in pause codes.
Message caption_page(const std::string& text, int x, int y);

// Fix16 pixels per frame: the pace of most scripted walks, and of running.
inline constexpr std::int32_t script_walk_speed = 0x18000; // 1.5
inline constexpr std::int32_t script_run_speed = 0x30000;  // 3.0

// Appends to one parser. Entries are fresh each time, so no field leaks from one to the next.
class ScriptBuilder {
public:
    explicit ScriptBuilder(VKMActionStackParserBase& parser) : parser_(parser) {}

    // An entry of that opcode and nothing else set.
    ScriptBuilder& op(std::int32_t opcode);
    ScriptBuilder& entry(const ActionStackEntry& entry);

    ScriptBuilder& walk(std::int32_t target, int x, int y, std::int32_t speed = script_walk_speed);
    ScriptBuilder& walk(std::int32_t target, int x, int y, std::int32_t speed_x, std::int32_t speed_y);
    ScriptBuilder& move(std::int32_t speed_x, std::int32_t speed_y); // the owner's own velocity
    ScriptBuilder& set_x(std::int32_t target, int x);
    ScriptBuilder& set_y(std::int32_t target, int y);
    ScriptBuilder& face(std::int32_t target, int facing);
    ScriptBuilder& fixed_facing(std::int32_t target, bool on);
    ScriptBuilder& no_clip(std::int32_t target, bool on);
    ScriptBuilder& keep_animating(std::int32_t target, bool on);
    ScriptBuilder& sprite(std::int32_t target, std::int32_t sprite_id, bool directional);
    ScriptBuilder& animation_speed(std::int32_t target, std::int32_t speed);
    ScriptBuilder& wait_animation_end(std::int32_t target);

    ScriptBuilder& wait_ms(int ms);
    ScriptBuilder& wait_frames(int frames);
    ScriptBuilder& call(ScriptCall function);
    ScriptBuilder& set_bool(std::uint8_t* target, bool value);
    ScriptBuilder& set_story_flag(int flag, bool value = true);
    ScriptBuilder& set_int(std::int32_t* target, std::int32_t value);

    ScriptBuilder& open_queue();
    ScriptBuilder& page(const Message& message);
    ScriptBuilder& wait_queue();
    // Opens a queue, queues a page per line and waits until the queue has gone.
    ScriptBuilder& dialogue(std::span<const Line> lines);

    ScriptBuilder& camera_follow(std::int32_t target);
    ScriptBuilder& camera_point(int x, int y);
    ScriptBuilder& camera_override(bool on);
    ScriptBuilder& camera_shake(int strength, int ms);
    ScriptBuilder& wait_camera_rest();

    ScriptBuilder& sound(std::int32_t sound_id);
    ScriptBuilder& cutscene_on();
    ScriptBuilder& cutscene_off();
    ScriptBuilder& hero_scripted(bool on);

private:
    VKMActionStackParserBase& parser_;
    ScriptBuilder& targeted(std::int32_t opcode, std::int32_t target, std::int32_t value);
};

} // namespace qir_tuln::game
