// Input state: per-frame key, mouse and gamepad arrays filled by one event pump per pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

namespace qir_tuln {

// Keyboard, one byte per SDL scancode (allocated by start-up, freed by shutdown).
extern std::uint8_t* keys_pressed;  // 0 up, 1 went down this frame, 2 down since earlier
extern std::uint8_t* keys_held;     // 1 while down
extern std::uint8_t* keys_released; // 1 when it went up this frame
extern int key_count;
extern int last_key_pressed;

// Mouse: 1..5 buttons, 6..9 the wheel (left, right, down, up).
constexpr int mouse_entry_count = 10;
extern std::uint8_t mouse_state[mouse_entry_count];
extern std::uint8_t mouse_released[mouse_entry_count];
extern std::uint8_t last_mouse_pressed;

struct Gamepad {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID instance_id = -1;
    SDL_Haptic* haptic = nullptr;
    std::string name;
    void close();
};

extern std::vector<Gamepad*> gamepads;

// Allocates the zeroed key arrays for count scancodes and zeroes the mouse arrays.
void allocate_input_state(int count);
void free_input_state();

// Turns last frame's edges into steady states; menus call it to swallow a press.
void begin_input_frame();
// Once per pass: begin_input_frame, then every pending SDL event.
void pump_events();
// keys_pressed[scancode] == 1; false for a scancode outside the arrays.
bool key_pressed(int scancode);
bool key_held(int scancode);

} // namespace qir_tuln
