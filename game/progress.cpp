/*
 * Keeps the live record of the game and its checkpoint copy as two whole values, so that storing,
 * restoring or loading is a single assignment that carries all fields over. set_checkpoint_respawn
 * writes to the copy alone. The freeze flags are a separate global, which a reset or restore
 * leaves as it is.
 */
#include "game/progress.h"

#include <algorithm>

namespace qir_tuln::game {

// The game progress record.

GameProgress game_progress;
GameProgress checkpoint_progress;

LevelState* level_state_of(GameProgress& progress, std::uint16_t index)
{
    std::vector<LevelState>& states = progress.level_states;
    // Index 5 in a list of three grows it to six. Growing may move the entries, so a pointer
    // returned earlier must not be kept across a call with a higher index.
    if (states.size() <= index) states.resize(std::size_t{index} + 1);
    return &states[index];
}

LevelState* world_level_state(std::uint16_t index)
{
    return level_state_of(game_progress, index);
}

void reset_game_progress()
{
    game_progress = GameProgress();
    checkpoint_progress = GameProgress();
}

void restore_checkpoint_progress()
{
    game_progress = checkpoint_progress;
}

void store_checkpoint_progress()
{
    checkpoint_progress = game_progress;
}

void set_checkpoint_respawn(const std::string& room, int x, int y)
{
    checkpoint_progress.respawn_room = room;
    checkpoint_progress.respawn_x = x;
    checkpoint_progress.respawn_y = y;
}

void set_game_progress(const GameProgress& record)
{
    game_progress = record;
}

bool story_flag_set(int index)
{
    if (index < 0 || index >= story_flag_count) return false;
    return game_progress.story_flags[static_cast<std::size_t>(index)] != 0;
}

void set_story_flag(int index, bool on)
{
    if (index < 0 || index >= story_flag_count) return;
    game_progress.story_flags[static_cast<std::size_t>(index)] = on ? 1 : 0;
}

void set_story_stage(int stage)
{
    game_progress.story_stage = stage;
}

void add_shuriken(int amount)
{
    // Summed in a wider type so the clamp sees the true value: 250 + 10 gives 255, 0 - 1 gives 0.
    const long long sum = static_cast<long long>(game_progress.shuriken_count) + amount;
    game_progress.shuriken_count = static_cast<int>(std::clamp<long long>(sum, 0, max_shuriken_count));
}

// The freeze flags.

int freeze_flags = 0;

void set_freeze_bits(int bits)
{
    freeze_flags |= bits;
}

void clear_freeze_bits(int bits)
{
    freeze_flags &= ~bits;
}

void set_freeze_flags(int value)
{
    freeze_flags = value;
}

} // namespace qir_tuln::game
