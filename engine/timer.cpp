/*
 * Counts a timer in frames: a restart clears its flags, each tick steps the count, and a one-shot
 * timer finishes and fires at zero or below.
 */
#include "engine/timer.h"

#include <climits>

#include "engine/engine.h"

namespace qir_tuln {

void Timer::restart()
{
    if (finished) frames = 0;
    finished = false;
    paused = false;
    fired = false;
}

void Timer::restart_frames(int n)
{
    restart();
    frames = n;
}

void Timer::restart_ms(int ms)
{
    restart();
    set_ms(ms);
}

int frames_for_ms(int fps, int ms)
{
    // 0.001 is the single-precision constant, the product taken in extended precision.
    const long double product =
        static_cast<long double>(fps) * static_cast<long double>(0.001f) * static_cast<long double>(ms);
    // Tested before the cast, because converting a value too large for int is undefined.
    if (product >= static_cast<long double>(INT_MAX)) return INT_MAX;
    const int frames = static_cast<int>(product); // truncates toward zero
    // At 60 fps, 250 ms gives 15 frames; 10 ms gives 0.6, cut to 0 and raised to 1.
    return frames <= 0 ? 1 : frames;
}

void Timer::set_ms(int ms)
{
    frames = frames_for_ms(target_fps, ms);
}

int Timer::tick()
{
    if (finished || paused) return frames;
    if (count_up) {
        if (frames < INT_MAX) ++frames;
    } else {
        if (frames > INT_MIN) --frames;
    }
    if (frames <= 0 && one_shot) {
        finished = true;
        fired = true;
    }
    return frames;
}

} // namespace qir_tuln
