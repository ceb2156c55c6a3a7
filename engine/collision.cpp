#include "engine/collision.h"

namespace qir_tuln {

std::map<int, std::vector<int>> collision_groups;

void register_collision_groups()
{
    collision_groups.clear();
    collision_groups[1] = {0, 11, 27, 33, 50};              // what the hero can interact with
    collision_groups[2] = {3, 27};                          // what doors react to
    collision_groups[3] = {3, 27, 35, 46, 52};              // what presses floor buttons
    collision_groups[4] = {22, 32, 35, 46, 51, 52, 53};     // what attacks and projectiles hit
    collision_groups[5] = {0};                              // plain characters that stop projectiles
}

} // namespace qir_tuln
