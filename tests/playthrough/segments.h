// The play-through in parts, each going on from where the one before left the game.
#pragma once

namespace qir_tuln::testing::play {

// The title to the world map with the road to the forest open: the intro, the tower's forecourt,
// the talk in the throne room.
void play_castle();

// From the castle's node on the map through the forest, its scenes, the chicken hunt and the climb
// over the cliff, to the tower's roof at the foot of the rope.
void play_forest();

} // namespace qir_tuln::testing::play
