// The game's own tables for the engine: collision groups, sounds, music, the banner line.
#pragma once

#include "engine/game_tables.h"

namespace qir_tuln::game {

// Sound and music ids, as the tables in tables.cpp number them.
inline constexpr int snd_type = 0;
inline constexpr int snd_cursor = 1;
inline constexpr int snd_confirm = 2;
inline constexpr int snd_cancel = 3;
inline constexpr int snd_open2 = 4;
inline constexpr int snd_close1 = 5;
inline constexpr int snd_blow1 = 6;
inline constexpr int snd_blow6 = 7;
inline constexpr int snd_swing = 8;
inline constexpr int snd_throw = 9;
inline constexpr int snd_item = 10;
inline constexpr int snd_tap = 11;
inline constexpr int snd_tick = 12;
inline constexpr int snd_chicken = 13;
inline constexpr int snd_game_over = 14;
inline constexpr int snd_wind4 = 15;
inline constexpr int snd_gate = 16;
inline constexpr int snd_switch2 = 17;
inline constexpr int snd_break = 18;
inline constexpr int snd_escape = 19;
inline constexpr int snd_sword1 = 20;
inline constexpr int snd_sword3 = 21;
inline constexpr int snd_switch2_s = 22;
inline constexpr int mus_title = 0;
inline constexpr int mus_map = 1;
inline constexpr int mus_intro = 2;
inline constexpr int mus_game_over = 3;
inline constexpr int mus_castle = 4;
inline constexpr int mus_evil = 5;
inline constexpr int mus_tower_outside = 6;
inline constexpr int mus_forest = 7;
inline constexpr int mus_tower = 8;
inline constexpr int mus_flashback = 9;
inline constexpr int mus_tension = 10;
inline constexpr int mus_credits = 11;

// The room the start-up room leads to, and quitting a game returns to.
inline constexpr const char* title_room = "rooms/title.trm";

// What main installs with set_game_tables beside the object factory.
const GameTables& game_tables();

} // namespace qir_tuln::game
