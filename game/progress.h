// What outlives a room: the record of the game being played and its copy at the last checkpoint,
// and the bits that freeze gameplay.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qir_tuln::game {

// The game progress record.

// One world-map level.
struct LevelState {
    std::uint8_t unlocked = 0;
    std::uint8_t cleared = 0;
};

constexpr int story_flag_count = 18;

// Indexes into GameProgress::story_flags. The two items (ladder, rope) are cleared again when used;
// every other flag is only ever set.
constexpr int story_flag_intro_seen = 0;
constexpr int story_flag_throne_talk_held = 1;
constexpr int story_flag_tower_outside_seen = 2;
constexpr int story_flag_king_talk_held = 3;
constexpr int story_flag_castle_talk_held = 4;
constexpr int story_flag_forest_arrival_seen = 5;
constexpr int story_flag_forest_talk_seen = 6;
constexpr int story_flag_ladder_taken = 7;
constexpr int story_flag_ladder_carried = 8;
constexpr int story_flag_dead_end_seen = 9;
constexpr int story_flag_forest_walk_away_seen = 10;
constexpr int story_flag_ladder_placed = 11;
constexpr int story_flag_rope_carried = 12;
constexpr int story_flag_rope_fixed = 13;
constexpr int story_flag_tower_button_pressed = 14;
constexpr int story_flag_tower_inside_finished = 15;
constexpr int story_flag_tower_inside_seen = 16;
constexpr int story_flag_flashback_seen = 17;

// A freshly constructed record is a new game.
struct GameProgress {
    std::vector<LevelState> level_states; // world-map level i at index i
    std::string save_path;
    int header_value = 0;
    std::int64_t saved_at = 0; // calendar seconds of the last save; 64 bits, as the file keeps it
    std::string location_name;
    int save_slot = -1; // 1..10, -1 for none
    int completion_percent = 0;
    std::string respawn_room;
    int respawn_x = 0;
    int respawn_y = 0;
    int saved_value = 0;
    bool exit_a_pending = false; // the level just played was left by its first way on
    bool exit_b_pending = false; // ... or by its second
    int health = 100;
    int shuriken_count = 12;
    int story_stage = 0;
    int tower_progress = 0; // 0..7
    std::array<std::uint8_t, story_flag_count> story_flags{};
};

// The game being played, and the copy taken at the last checkpoint.
extern GameProgress game_progress;
extern GameProgress checkpoint_progress;

// The entry of level index in progress, the list first grown with zero entries up to it.
LevelState* level_state_of(GameProgress& progress, std::uint16_t index);
// The same in game_progress.
LevelState* world_level_state(std::uint16_t index);

// Both records back to a new game (the title screen, and tests between cases).
void reset_game_progress();

// game_progress becomes a copy of checkpoint_progress: the game goes on from the last checkpoint.
void restore_checkpoint_progress();

// checkpoint_progress becomes a copy of game_progress: a checkpoint reached, or a save just loaded.
void store_checkpoint_progress();
// Where the game goes on from the checkpoint: the room and the hero's position there.
void set_checkpoint_respawn(const std::string& room, int x, int y);

// game_progress becomes a copy of record: a save that was read whole, or the game it replaced when
// its room would not load.
void set_game_progress(const GameProgress& record);

// True while the story flag is set in game_progress; false for an index outside the flags.
bool story_flag_set(int index);
// Sets or clears the story flag in game_progress; an index outside the flags changes nothing.
void set_story_flag(int index, bool on = true);
// Where the forest's chicken hunt has got to, kept in game_progress for the saves.
void set_story_stage(int stage);

// A save holds the shuriken count in one byte: more than that are not kept.
inline constexpr int max_shuriken_count = 255;
// Adds to the shuriken count (negative takes away), kept within 0..max_shuriken_count.
void add_shuriken(int amount);

// The freeze flags.

// Bits of freeze_flags. While any is set, gameplay objects skip their steps (each says which bits
// it honours); the interface keeps running.
inline constexpr int freeze_pause_menu = 1;
inline constexpr int freeze_cut_scene = 2;
inline constexpr int freeze_modal_message = 4;
inline constexpr int freeze_hero_dead = 16;

extern int freeze_flags;

void set_freeze_bits(int bits);
void clear_freeze_bits(int bits);
// An assignment: every bit not in value is cleared.
void set_freeze_flags(int value);

} // namespace qir_tuln::game
