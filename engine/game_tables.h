// The game's own data that the engine works with but does not define: the collision groups, the
// player and hittable types, the sound and music tables, the sounds markup may play, the banner
// line and the namespace of the game's classes. The game installs them at start-up beside its
// object factory, before engine_startup; tests install their own. Until then every table is empty.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"

namespace qir_tuln {

// Every member starts empty, so a test names only the ones it needs.
struct GameTables {
    // Group number -> its object types, in query order.
    std::map<int, std::vector<int>> collision_groups{};
    // The type player_within_radius finds and the group instance_collect_hittable gathers.
    std::optional<int> player_type_id{};
    std::optional<int> hittable_group{};
    // Ids equal to positions. Only views are kept: the arrays must outlive their use.
    std::span<const SoundTableEntry> sound_table{};
    std::span<const MusicTableEntry> music_table{};
    // The highest sound id a markup sound run may play.
    int markup_last_sound_id = 0;
    GameBanner banner{};
    // With its trailing "::"; object_type_name leaves it out.
    std::string class_namespace{};
};

// Hands each table to the service that owns it, replacing what was installed before.
void set_game_tables(const GameTables& tables);

} // namespace qir_tuln
