#include "engine/random.h"

#include <cstdlib>

namespace qir_tuln {

namespace {
std::time_t fixed_clock = 0;
} // namespace

void random_seed(unsigned seed)
{
    std::srand(seed);
}

int random_int()
{
    return std::rand();
}

std::time_t wall_clock_now()
{
    return fixed_clock != 0 ? fixed_clock : std::time(nullptr);
}

void set_wall_clock(std::time_t fixed)
{
    fixed_clock = fixed;
}

} // namespace qir_tuln
