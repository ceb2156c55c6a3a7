// The game's object factory: turns a type id into a live object.
#pragma once

#include <cstdint>

#include "engine/object.h"

namespace qir_tuln::game {

// Allocates the object of the class that belongs to type_id; null (and a log line) for an unknown id.
Object* create_object_of_type(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

} // namespace qir_tuln::game
