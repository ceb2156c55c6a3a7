// Key edges for logic tests that call a screen or a handler directly, without the loop.
#pragma once

#include <SDL.h>

#include <cstring>
#include <initializer_list>
#include <string>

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

// Text typed in the current frame, as the text-input event brings it.
inline void type_text(const std::string& text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
    handle_event(e);
}

} // namespace qir_tuln::testing
