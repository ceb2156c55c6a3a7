// Input for one pass as the event pump would leave it, fed through handle_event: the keys that
// went down, every other key up, and typed text.
#pragma once

#include <SDL.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/input/input.h"

namespace qir_tuln::testing {

inline SDL_Event key_event(std::uint32_t type, SDL_Scancode key)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = key;
    return e;
}

// A new pass in which these keys went down (and are held); every other key is up.
inline void press_keys(std::initializer_list<SDL_Scancode> keys)
{
    begin_input_frame();
    for (int i = 0; i < key_count; ++i)
        if (keys_held[i] != 0) handle_event(key_event(SDL_KEYUP, static_cast<SDL_Scancode>(i)));
    begin_input_frame();
    for (SDL_Scancode key : keys) handle_event(key_event(SDL_KEYDOWN, key));
}

// Text typed in the current pass, as the text-input event brings it.
inline void type_text(const std::string& text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
    handle_event(e);
}

} // namespace qir_tuln::testing
