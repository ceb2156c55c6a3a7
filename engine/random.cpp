/*
 * Wraps rand, time and the SDL tick counter, letting a set value replace either clock.
 */
#include "engine/random.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>

namespace qir_tuln {

namespace {
std::time_t fixed_clock = 0;
// Optional, since 0 is a valid tick count to fix; fixed_clock instead uses 0 to mean unset.
std::optional<std::uint64_t> fixed_ticks;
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

std::uint64_t ticks_ms()
{
    return fixed_ticks ? *fixed_ticks : SDL_GetTicks64();
}

void set_fixed_ticks(std::uint64_t fixed)
{
    fixed_ticks = fixed;
}

void clear_fixed_ticks()
{
    fixed_ticks.reset();
}

} // namespace qir_tuln
