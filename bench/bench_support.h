// One window and GL context for every benchmark that draws (run them under xvfb-run).
#pragma once

#include <cstdlib>

#include <SDL.h>

#include "engine/gfx/display.h"

namespace bench {

// False when no display is there.
inline bool bring_up_gl()
{
    static const bool up = [] {
        setenv("TULN_HEADLESS", "1", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        qir_tuln::init_window_gl(1280, 720, 24, 0, "bench");
        return true;
    }();
    return up;
}

} // namespace bench
