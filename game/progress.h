// What the game keeps beyond a room, and the bits that freeze gameplay.
#pragma once

namespace qir_tuln::game {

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
