#include "engine/input/input.h"

#include <cstring>
#include <iostream>

#include <SDL_mixer.h>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace qir_tuln {

std::uint8_t* keys_pressed = nullptr;
std::uint8_t* keys_held = nullptr;
std::uint8_t* keys_released = nullptr;
int key_count = 0;
int last_key_pressed = 0;

std::uint8_t mouse_state[mouse_entry_count] = {};
std::uint8_t mouse_released[mouse_entry_count] = {};
std::uint8_t last_mouse_pressed = 0;

std::vector<Gamepad*> gamepads;

namespace {

// Whether the music was paused before the window lost focus; only the first loss of a run
// of losses records it, so a second loss cannot make the music stay paused for good.
bool music_paused_before_focus_loss = false;
bool focus_lost = false;

bool valid_scancode(int sc)
{
    return keys_pressed != nullptr && sc >= 0 && sc < key_count;
}

void on_focus_lost()
{
    if (!focus_lost && audio_open) {
        music_paused_before_focus_loss = Mix_PausedMusic() != 0;
        Mix_PauseMusic();
        Mix_Pause(-1);
    }
    focus_lost = true;
    window_inactive = true;
}

void on_focus_gained()
{
    if (focus_lost && audio_open) {
        if (!music_paused_before_focus_loss) Mix_ResumeMusic();
        Mix_Resume(-1);
    }
    focus_lost = false;
    window_inactive = false;
    second_start_ticks = SDL_GetTicks();
    logic_frames = 0;
    rendered_frames = 0;
}

} // namespace

void Gamepad::close()
{
    if (haptic != nullptr) SDL_HapticClose(haptic);
    if (joystick != nullptr) SDL_JoystickClose(joystick);
    haptic = nullptr;
    joystick = nullptr;
}

void allocate_input_state(int count)
{
    free_input_state();
    key_count = count < 0 ? 0 : count;
    keys_pressed = new std::uint8_t[key_count]();
    keys_held = new std::uint8_t[key_count]();
    keys_released = new std::uint8_t[key_count]();
    std::memset(mouse_state, 0, sizeof mouse_state);
    std::memset(mouse_released, 0, sizeof mouse_released);
}

void free_input_state()
{
    delete[] keys_pressed;
    delete[] keys_held;
    delete[] keys_released;
    keys_pressed = keys_held = keys_released = nullptr;
    key_count = 0;
}

void begin_input_frame()
{
    for (int i = 0; i < key_count; ++i)
        if (keys_pressed[i] == 1) keys_pressed[i] = 2;
    if (keys_released != nullptr) std::memset(keys_released, 0, static_cast<std::size_t>(key_count));
    last_key_pressed = 0;
    for (int i = 6; i <= 9; ++i)
        if (mouse_state[i] == 2) mouse_state[i] = 0;
    for (auto& m : mouse_state)
        if (m == 1) m = 2;
    std::memset(mouse_released, 0, sizeof mouse_released);
    last_mouse_pressed = 0;
}

void pump_events()
{
    begin_input_frame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            running = false;
            log_stdout("Event Game End\n");
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) on_focus_lost();
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) on_focus_gained();
            break;
        case SDL_KEYDOWN: {
            const int sc = e.key.keysym.scancode;
            if (!valid_scancode(sc)) break;
            keys_held[sc] = 1;
            if (keys_pressed[sc] == 0) {
                keys_pressed[sc] = 1;
                last_key_pressed = sc;
            }
            break;
        }
        case SDL_KEYUP: {
            const int sc = e.key.keysym.scancode;
            if (!valid_scancode(sc)) break;
            keys_held[sc] = 0;
            keys_pressed[sc] = 0;
            keys_released[sc] = 1;
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            const int b = e.button.button;
            if (b < 1 || b > 5) break; // X11 buttons past 5 would land on the wheel entries
            if (mouse_state[b] == 0) {
                mouse_state[b] = 1;
                last_mouse_pressed = static_cast<std::uint8_t>(b);
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            const int b = e.button.button;
            if (b < 1 || b > 5) break;
            mouse_state[b] = 0;
            mouse_released[b] = 1;
            break;
        }
        default:
            break;
        }
    }
}

bool key_pressed(int scancode)
{
    return valid_scancode(scancode) && keys_pressed[scancode] == 1;
}

bool key_held(int scancode)
{
    return valid_scancode(scancode) && keys_held[scancode] == 1;
}

} // namespace qir_tuln
