// Key edges for logic tests that call a screen or a handler directly, without the loop.
#pragma once

#include <SDL.h>

#include <initializer_list>

#include "engine/input/input.h"

namespace qir_tuln::testing {

// The key arrays must exist (allocate_input_state). After this, the keys went down in this frame
// and every other key is up.
inline void press_keys(std::initializer_list<SDL_Scancode> keys)
{
    const auto event = [](std::uint32_t type, SDL_Scancode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = key;
        return e;
    };
    begin_input_frame();
    for (int i = 0; i < key_count; ++i)
        if (keys_held[i] != 0) handle_event(event(SDL_KEYUP, static_cast<SDL_Scancode>(i)));
    begin_input_frame();
    for (SDL_Scancode key : keys) handle_event(event(SDL_KEYDOWN, key));
}

} // namespace qir_tuln::testing
