// The sprite, background and location databases (.tdb).
#pragma once

#include <string>

namespace qir_tuln {

bool load_background_database(const std::string& path);
bool load_sprite_database(const std::string& path);
bool load_location_database(const std::string& path);

} // namespace qir_tuln
