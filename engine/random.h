// The one source of randomness and of wall-clock time, so tests can seed and set them.
#pragma once

#include <cstdint>
#include <ctime>

namespace qir_tuln {

void random_seed(unsigned seed);
// A number in [0, RAND_MAX].
int random_int();

// time(NULL), unless a test has set the clock.
std::time_t wall_clock_now();
// Test hook: 0 returns to the real clock.
void set_wall_clock(std::time_t fixed);

// Milliseconds since start-up (the SDL clock, 64-bit so it never wraps), unless a test has set it.
std::uint64_t ticks_ms();
// Test hook: the clock reads `fixed` from now on; clear_fixed_ticks returns to the real one.
void set_fixed_ticks(std::uint64_t fixed);
void clear_fixed_ticks();

} // namespace qir_tuln
