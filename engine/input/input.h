// Input state: per-frame key, mouse and gamepad arrays filled by one event pump per pass, and
// the pressed / held / released queries of the bindings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/input/bindings.h"

namespace qir_tuln {

// Keyboard, one byte per SDL scancode (allocated by start-up, freed by shutdown).
extern std::uint8_t* keys_pressed;  // 0 up, 1 went down this frame, 2 down since earlier
extern std::uint8_t* keys_held;     // 1 while down
extern std::uint8_t* keys_released; // 1 when it went up this frame
extern int key_count;
extern int last_key_pressed; // scancode that went down this frame, 0 none

// Mouse: 1..5 buttons, 6..9 the wheel (left, right, down, up).
constexpr int mouse_entry_count = 10;
constexpr int mouse_wheel_left = 6;
constexpr int mouse_wheel_right = 7;
constexpr int mouse_wheel_down = 8;
constexpr int mouse_wheel_up = 9;
extern std::uint8_t mouse_state[mouse_entry_count]; // as keys_pressed; a wheel notch stays 2 for one frame
extern std::uint8_t mouse_released[mouse_entry_count];
extern std::uint8_t last_mouse_pressed;
// Pointer in logical screen pixels; kept while the pointer is outside the game picture.
extern int mouse_x;
extern int mouse_y;
// mouse_x / mouse_y plus the view position, refreshed at the end of every pump.
extern int mouse_room_x;
extern int mouse_room_y;

// Typed text in ISO-8859-15. Only the latest text_input_limit bytes are kept.
constexpr std::size_t text_input_limit = 256;
extern std::string text_input;
extern bool text_input_active;

// One opened joystick with its per-frame state.
struct Gamepad {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID instance_id = -1;
    SDL_Haptic* haptic = nullptr; // null when the device has none
    std::string name;
    std::vector<std::uint8_t> buttons; // 0 up, 1 went down this frame, 2 down since earlier
    std::vector<std::uint8_t> buttons_released;
    std::uint8_t last_button = 255;
    // Eight entries per hat: hat * 8 + direction (0 right, 1 down, 2 left, 3 up; 4..7 stay 0).
    std::vector<std::uint8_t> hats;
    std::vector<std::uint8_t> hats_released;
    std::uint8_t last_hat = 255; // straight directions only
    std::vector<std::int16_t> axes;
    std::vector<std::int16_t> axes_previous; // at the start of this frame
    int button_count = 0;
    int hat_entry_count = 0;
    int axis_count = 0;

    // Closes the haptic device and the joystick and frees the arrays.
    void close();
};

// Opened pads in order of connection; a binding's pad index indexes this.
extern std::vector<Gamepad*> gamepads;

// Allocates the zeroed key arrays for count scancodes and zeroes the mouse arrays.
void allocate_input_state(int count);
void free_input_state();
// Closes every opened pad and empties the list (shutdown).
void close_gamepads();
// Nothing pressed, held or released on keys, mouse or pads, the pointer at (0, 0), no typed text
// and SDL's mouse buttons read again (tests; a fresh start). The key arrays keep their size, the
// pads stay open and text input stays started.
void reset_input_state();

// Turns last frame's edges into steady states; menus call it to swallow a press.
void begin_input_frame();
// Once per pass: begin_input_frame, every pending SDL event, then the room position of the mouse.
void pump_events();
// What pump_events does with one event.
void handle_event(const SDL_Event& event);

// keys_pressed[scancode] == 1; false for a scancode outside the arrays.
bool key_pressed(int scancode);
bool key_held(int scancode);
// keys_released[scancode] == 1: the key went up this frame.
bool key_released(int scancode);

// Binding queries. A forced state other than 0 decides alone; numbers beyond what the arrays or
// the pads have read as not pressed, not held and not released.
bool input_pressed(const InputBinding& binding);
bool input_held(const InputBinding& binding);
bool input_released(const InputBinding& binding);
// The same without the forced state: what the player really does.
bool input_pressed_physical(const InputBinding& binding);
bool input_held_physical(const InputBinding& binding);

// The live hat of a pad has the direction (0 right, 1 down, 2 left, 3 up) on.
bool gamepad_hat_held(int pad_index, int hat, int direction);
// The axis left the region beyond threshold this frame.
bool gamepad_axis_released(int pad_index, int axis, int threshold);
// The current value of the pad's axis; none when that pad or axis does not exist.
std::optional<int> gamepad_axis(int pad_index, int axis);

// Starts SDL text input once.
void start_text_input();
// Replaces the typed text (the debug editors start from "NaN").
void set_text_input(const std::string& text);
// Stops SDL text input when it runs.
void stop_text_input();

// The display text of a binding, from the string tables.
std::string describe_binding(const InputBinding& binding);

// Where SDL's current mouse buttons come from; tests replace it, since pushed events do not
// reach SDL's own mouse state.
extern std::uint32_t (*mouse_button_mask)();

} // namespace qir_tuln
