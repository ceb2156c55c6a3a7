// The game's own tables for the engine: collision groups, sounds, music, the banner line.
#pragma once

#include "engine/game_tables.h"

namespace qir_tuln::game {

// What main installs with set_game_tables beside the object factory.
const GameTables& game_tables();

} // namespace qir_tuln::game
