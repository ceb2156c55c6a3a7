// The game's object factory: turns a type id into a live object.
#pragma once

#include <cstdint>

#include "engine/object.h"

namespace qir_tuln::game {

// The type ids of the classes built so far, as rooms and scripts name them.
inline constexpr int type_message_queue = 1;
inline constexpr int type_modal_choice = 2;
inline constexpr int type_message_box = 4;
inline constexpr int type_hud = 20;
inline constexpr int type_healthbar_enemy = 21;
inline constexpr int type_popup_shuriken = 34;
inline constexpr int type_popup_health = 39;

// Allocates the object of the class that belongs to type_id; null (and a log line) for an unknown id.
Object* create_object_of_type(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

} // namespace qir_tuln::game
