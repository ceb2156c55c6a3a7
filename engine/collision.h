// Collision groups: which object type ids a query by group number covers.
#pragma once

#include <map>
#include <vector>

namespace qir_tuln {

extern std::map<int, std::vector<int>> collision_groups;

// Fills collision_groups with the game's fixed table (start-up, before any room).
void register_collision_groups();

} // namespace qir_tuln
