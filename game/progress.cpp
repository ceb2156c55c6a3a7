#include "game/progress.h"

namespace qir_tuln::game {

// The game progress record.

GameProgress game_progress;
GameProgress checkpoint_progress;

LevelState* world_level_state(std::uint16_t index)
{
    std::vector<LevelState>& states = game_progress.level_states;
    if (states.size() <= index) states.resize(std::size_t{index} + 1);
    return &states[index];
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

bool story_flag_set(int index)
{
    if (index < 0 || index >= story_flag_count) return false;
    return game_progress.story_flags[static_cast<std::size_t>(index)] != 0;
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
