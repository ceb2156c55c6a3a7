// The sheets the scenes swap in for a look: Evonag's and the hero's poses in the finale, the two
// people who go about their work in the castle, and the credits' sign board.
#pragma once

#include "tools/people/grid.h"

namespace qir_tuln::people {

// Evonag in the finale, 32 x 32 cells, the figure in the middle 16 columns.
Grid evonag_speak_sheet();  // 77: speaking, a hand raised; 2 frames
Grid evonag_flame_sheet();  // 78: a flame in his lifted hand; 2 frames
Grid evonag_shaken_sheet(); // 79: hands at his hood, trembling; 2 frames
Grid evonag_cast_sheet();   // 80: arms wide, a light in each hand; 4 frames
Grid evonag_fall_sheet();   // 81: struck, down on his knees, facing left; 3 frames

// 82: the hero, facing right, draws his sword and stands on guard (3 frames of 32 x 32), drawn on
// the right-facing contact frame of his own walk sheet.
Grid hero_on_guard(const Grid& hero_walk);

Grid sleeping_guard(); // 85: asleep on his feet, the z's rising; 4 frames of 32 x 32
Grid sweeping_maid();  // 86: sweeping with a broom; 4 frames of 32 x 32

// 83: the credits' sign board, 192 x 104.
Grid sign_board();

} // namespace qir_tuln::people
