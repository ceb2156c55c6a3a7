// The play-through in parts, each going on from where the one before left the game.
#pragma once

namespace qir_tuln::testing::play {

// The title to the world map with the road to the forest open: the intro, the tower's forecourt,
// the talk in the throne room.
void play_castle();

// From the castle's node on the map through the forest, its scenes, the chicken hunt and the climb
// over the cliff, to the tower's roof at the foot of the rope.
void play_forest();

// The tower roof to its top: the talk the first hall leads to, the seven puzzle halls, one death
// and the restart from the checkpoint.
void play_tower();

// The tower's top, reached from the seventh hall, to the title again: the lever, the finale, the
// flashback, the ending and the credits.
void play_finale();

} // namespace qir_tuln::testing::play
