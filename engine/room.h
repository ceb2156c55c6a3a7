// Room files (.trm) and room changes.
#pragma once

#include <string>

namespace qir_tuln {

extern std::string current_room_path;

// Replaces the current room by the room file at path.
bool load_room(const std::string& path);

} // namespace qir_tuln
