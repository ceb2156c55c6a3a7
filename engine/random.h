// The one source of randomness and of wall-clock time, so tests can seed and set them.
#pragma once

#include <ctime>

namespace qir_tuln {

void random_seed(unsigned seed);
// A number in [0, RAND_MAX].
int random_int();

// time(NULL), unless a test has set the clock.
std::time_t wall_clock_now();
// Test hook: 0 returns to the real clock.
void set_wall_clock(std::time_t fixed);

} // namespace qir_tuln
