/*
 * Turns SDL events into per-frame input state and answers whether a binding was pressed, is held
 * or was released. Each frame pump_events first ages the old state through begin_input_frame, then
 * passes the waiting events to handle_event, whose handlers fill the key, mouse and gamepad arrays
 * that the queries read. An entry in a pressed array is 0 when up, 1 in the frame it goes down and
 * 2 while it stays down, so a press is seen for one frame only. The key arrays exist between
 * allocate_input_state and free_input_state, and without them the key queries answer false. Typed
 * text, gamepad connections and the display names of bindings are handled here too.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cstring>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/gfx/display.h"
#include "engine/gfx/screen.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/text/latin9.h"
#include "engine/text/strings.h"

namespace qir_tuln {

// The three key arrays are indexed by scancode and have key_count entries each. They are allocated
// and freed together, so a null check on one of them holds for all three.
std::uint8_t* keys_pressed = nullptr;
std::uint8_t* keys_held = nullptr;
std::uint8_t* keys_released = nullptr;
int key_count = 0;
int last_key_pressed = 0;

// Entries 1 to 5 are buttons and 6 to 9 wheel directions. Wheel entries also pass through 1 and 2,
// but 2 lasts a single frame because no event ever ends a notch.
std::uint8_t mouse_state[mouse_entry_count] = {};
std::uint8_t mouse_released[mouse_entry_count] = {};
std::uint8_t last_mouse_pressed = 0;
int mouse_x = 0;
int mouse_y = 0;
int mouse_room_x = 0;
int mouse_room_y = 0;

// Typed characters are stored as Latin-9, one byte each, which is why removing the last byte
// removes exactly one character.
std::string text_input;
bool text_input_active = false;

// Owns its pads: on_pad_added creates them, on_pad_removed and close_gamepads delete them. A pad's
// place in the list is what a binding's pad_index refers to.
std::vector<Gamepad*> gamepads;

namespace {

std::uint32_t sdl_mouse_buttons()
{
    return SDL_GetMouseState(nullptr, nullptr);
}

} // namespace

// The source of the live button mask that mouse_held reads. It is a pointer so that another source
// can be put in; reset_input_state puts SDL's back.
std::uint32_t (*mouse_button_mask)() = &sdl_mouse_buttons;

namespace {

constexpr int scancode_backspace = 42;
// Marks "nothing this frame" in last_button and last_hat, since 0 is a real button and a real hat
// entry.
constexpr std::uint8_t no_pad_entry = 255;
// Event indexes are bytes, so no pad entry past these can ever be reached.
constexpr int most_pad_buttons = 256;
constexpr int most_pad_axes = 256;
constexpr int most_pad_hats = 256;

// Scancode 0 is SDL's "unknown" and a binding's "none".
bool valid_scancode(int sc)
{
    // The upper bound is key_count, the size of the arrays, so a scancode that passes can index
    // any of the three without another check.
    return keys_pressed != nullptr && sc > 0 && sc < key_count;
}

bool valid_mouse_entry(int b)
{
    return b >= 1 && b < mouse_entry_count;
}

Gamepad* pad_at(int index)
{
    // The index may come from a binding for a pad that is not connected, so out of range gives
    // null and callers treat that as no input.
    if (index < 0 || static_cast<std::size_t>(index) >= gamepads.size()) return nullptr;
    return gamepads[static_cast<std::size_t>(index)];
}

// SDL's joystick events name a pad by its instance id, which stays the same while it is connected,
// whereas its place in gamepads can change.
Gamepad* pad_by_instance(SDL_JoystickID id)
{
    for (Gamepad* pad : gamepads)
        if (pad->instance_id == id) return pad;
    return nullptr;
}

bool valid_button(const Gamepad& pad, int button)
{
    // 255 means "none" in a binding, so it is refused even on a pad with 256 buttons, where it
    // would otherwise be a valid index.
    return button != binding_no_button && button >= 0 && button < pad.button_count;
}

bool valid_axis(const Gamepad& pad, int axis)
{
    return axis != binding_no_axis && axis >= 0 && axis < pad.axis_count;
}

// The hat entry of a straight direction, or -1.
int hat_entry(const Gamepad& pad, int hat, int direction)
{
    // Each hat takes eight entries, of which the straight directions use the first four. Hat 1,
    // direction 2 (left) is entry 1 * 8 + 2 = 10, and a pad with one hat has 8 entries, so there
    // the result is -1.
    if (hat < 0 || direction < 0 || direction > 3) return -1;
    const int entry = hat * 8 + direction;
    return entry < pad.hat_entry_count ? entry : -1;
}

// SDL hat bits: up 1, right 2, down 4, left 8.
bool hat_direction_on(int value, int direction)
{
    // A diagonal sets two bits and turns both of its directions on: 3 is up and right, 6 right and
    // down, 12 down and left, 9 up and left.
    switch (direction) {
    case 0: return value == 2 || value == 3 || value == 6;
    case 1: return value == 4 || value == 6 || value == 12;
    case 2: return value == 8 || value == 9 || value == 12;
    case 3: return value == 1 || value == 3 || value == 9;
    default: return false;
    }
}

// The SDL value of each direction alone, in binding order: right, down, left, up.
constexpr int straight_hat_value[4] = {2, 4, 8, 1};

bool beyond(int value, int threshold)
{
    // The sign of the threshold picks the side of the axis, and reaching it exactly counts. With
    // 29518 a value of 30000 is beyond; with -29518 it takes -29518 or lower. A threshold of 0
    // belongs to the negative side.
    return threshold <= 0 ? value <= threshold : value >= threshold;
}

void on_focus_lost()
{
    pause_audio_on_focus_loss();
    set_window_inactive(true);
}

void on_focus_gained()
{
    resume_audio_on_focus_gain();
    set_window_inactive(false);
    restart_second_counters();
}

void on_key_down(int sc)
{
    if (!valid_scancode(sc)) return;
    keys_held[sc] = 1;
    // SDL repeats the down event while a key is held. The entry is then already 1 or 2, so a
    // repeat does not count as a new press and does not set last_key_pressed.
    if (keys_pressed[sc] == 0) {
        keys_pressed[sc] = 1;
        last_key_pressed = sc;
    }
    // Every repeat of Backspace removes one more character.
    if (sc == scancode_backspace && text_input_active && !text_input.empty()) text_input.pop_back();
}

void on_key_up(int sc)
{
    if (!valid_scancode(sc)) return;
    keys_held[sc] = 0;
    // Back to 0 at once, so that the next down event counts as a new press.
    keys_pressed[sc] = 0;
    keys_released[sc] = 1;
}

void on_text(const char (&text)[SDL_TEXTINPUTEVENT_TEXT_SIZE])
{
    // A paste or an input method can commit several characters in one event: convert them all.
    const void* nul = std::memchr(text, 0, sizeof text);
    // The search stops at the end of the array, so text that fills it without a terminating zero
    // is taken at its full size.
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : sizeof text;
    char latin9[SDL_TEXTINPUTEVENT_TEXT_SIZE + 1];
    const std::size_t n = utf8_to_latin9(latin9, text, length);
    text_input.append(latin9, n);
    // SDL delivers typed text from start-up on; keep only what a text field can still use.
    if (text_input.size() > text_input_limit) text_input.erase(0, text_input.size() - text_input_limit);
}

// One coordinate: the pointer inside [offset, offset + factor * size] maps to 0..size.
void map_mouse_axis(int window_pos, int offset, int size, int& out)
{
    // A zoom other than 0 takes precedence over the integer scale. In both cases a pointer outside
    // the picture leaves the last coordinate unchanged.
    if (zoom != 0.0f) {
        const float p = static_cast<float>(window_pos);
        const float o = static_cast<float>(offset);
        if (p >= o && p <= o + zoom * static_cast<float>(size)) out = static_cast<int>((p - o) / zoom);
        return;
    }
    // A scale below 1, such as the setting's -1 for fit, counts as 1, which also rules out a
    // division by zero.
    const int s = integer_scale < 1 ? 1 : integer_scale;
    // With offset 100, scale 3 and size 320, window position 250 maps to (250 - 100) / 3 = 50. The
    // far edge is included, so position 1060 gives 320, one past the last pixel.
    if (window_pos >= offset && window_pos <= offset + s * size) out = (window_pos - offset) / s;
}

void on_mouse_button_down(int b)
{
    if (b < 1 || b > 5) return; // X11 buttons past 5 would land on the wheel entries or beyond
    if (mouse_state[b] == 0) {
        mouse_state[b] = 1;
        last_mouse_pressed = static_cast<std::uint8_t>(b);
    }
}

void on_mouse_button_up(int b)
{
    if (b < 1 || b > 5) return;
    mouse_state[b] = 0;
    mouse_released[b] = 1;
}

void on_wheel(int x, int y)
{
    // Sets 1 whatever the entry held before, so a notch in the frame right after another one is a
    // new press even though the entry is already at 2.
    auto notch = [](int entry) {
        mouse_state[entry] = 1;
        last_mouse_pressed = static_cast<std::uint8_t>(entry);
    };
    // Both axes are tested separately, as one event can scroll sideways and vertically. The
    // distance is ignored: an event with y = 3 is one notch up.
    if (x < 0) notch(mouse_wheel_left);
    else if (x > 0) notch(mouse_wheel_right);
    if (y < 0) notch(mouse_wheel_down);
    else if (y > 0) notch(mouse_wheel_up);
}

void on_pad_button(SDL_JoystickID which, int b, bool down)
{
    Gamepad* pad = pad_by_instance(which);
    if (pad == nullptr || b < 0 || b >= pad->button_count) return;
    const std::size_t i = static_cast<std::size_t>(b);
    if (down) {
        // Only a button that was up counts as a new press and becomes last_button.
        if (pad->buttons[i] == 0) {
            pad->buttons[i] = 1;
            pad->last_button = static_cast<std::uint8_t>(b);
        }
    } else {
        pad->buttons[i] = 0;
        pad->buttons_released[i] = 1;
    }
}

void on_pad_hat(SDL_JoystickID which, int hat, int value)
{
    Gamepad* pad = pad_by_instance(which);
    if (pad == nullptr) return;
    // A hat event carries the hat's whole position, so all four directions are brought up to date.
    // Going from 1 (up) to 3 (up and right) leaves up as it is and newly turns right on, but
    // last_hat stays, because 3 is a diagonal.
    for (int d = 0; d < 4; ++d) {
        const int entry = hat_entry(*pad, hat, d);
        // An unknown hat fails at the first direction, before anything has been changed.
        if (entry < 0) return;
        std::uint8_t& state = pad->hats[static_cast<std::size_t>(entry)];
        if (hat_direction_on(value, d)) {
            // Like last_button: only a direction that newly goes on, and only a straight one.
            if (state == 0) {
                state = 1;
                if (value == straight_hat_value[d]) pad->last_hat = static_cast<std::uint8_t>(entry);
            }
        } else if (state != 0) {
            state = 0;
            pad->hats_released[static_cast<std::size_t>(entry)] = 1;
        }
    }
}

void on_pad_axis(SDL_JoystickID which, int axis, std::int16_t value)
{
    Gamepad* pad = pad_by_instance(which);
    if (pad == nullptr || axis < 0 || axis >= pad->axis_count) return;
    // SDL reports an axis only when it moves, so the value stays valid until the next event.
    pad->axes[static_cast<std::size_t>(axis)] = value;
}

int clamped_count(int count, int most)
{
    // SDL reports a failed count as a negative number, which becomes 0 so that the sizes made from
    // it stay valid.
    return count < 0 ? 0 : (count > most ? most : count);
}

void on_pad_added(int device_index)
{
    // Takes a device index, not the instance id that the other pad events carry. The name is
    // copied first so that the failure message below can show it too.
    const char* sdl_name = SDL_JoystickNameForIndex(device_index);
    const std::string name = sdl_name != nullptr ? sdl_name : "";
    SDL_Joystick* joystick = SDL_JoystickOpen(device_index);
    if (joystick == nullptr) {
        log_stdout("Gamepad found but failed to add: ") << name << "\n";
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    if (pad_by_instance(id) != nullptr) {
        // Already listed: SDL counted one more opening, which is given back.
        SDL_JoystickClose(joystick);
        return;
    }
    auto* pad = new Gamepad;
    pad->joystick = joystick;
    pad->instance_id = id;
    pad->name = name;
    pad->button_count = clamped_count(SDL_JoystickNumButtons(joystick), most_pad_buttons);
    pad->hat_entry_count = 8 * clamped_count(SDL_JoystickNumHats(joystick), most_pad_hats);
    pad->axis_count = clamped_count(SDL_JoystickNumAxes(joystick), most_pad_axes);
    // Each vector gets exactly the size its count states. The valid_button, valid_axis and
    // hat_entry checks compare with the counts, so the two must not drift apart.
    pad->buttons.assign(static_cast<std::size_t>(pad->button_count), 0);
    pad->buttons_released.assign(static_cast<std::size_t>(pad->button_count), 0);
    pad->hats.assign(static_cast<std::size_t>(pad->hat_entry_count), 0);
    pad->hats_released.assign(static_cast<std::size_t>(pad->hat_entry_count), 0);
    pad->axes.assign(static_cast<std::size_t>(pad->axis_count), 0);
    pad->axes_previous.assign(static_cast<std::size_t>(pad->axis_count), 0);
    pad->last_button = no_pad_entry;
    pad->last_hat = no_pad_entry;
    pad->haptic = SDL_HapticOpenFromJoystick(joystick); // most pads have none: null is fine
    if (pad->haptic != nullptr) SDL_HapticRumbleInit(pad->haptic);
    gamepads.push_back(pad);
    log_stdout("Gamepad added: ") << name << "\n";
}

void on_pad_removed(SDL_JoystickID id)
{
    for (std::size_t k = 0; k < gamepads.size(); ++k) {
        if (gamepads[k]->instance_id != id) continue;
        // Logs the place in the list, not SDL's instance id.
        log_stdout("Gamepad removed: ID ") << k << "\n";
        gamepads[k]->close();
        delete gamepads[k];
        // Later pads move down one place: after pad 0 goes, the former pad 1 answers to pad_index
        // 0. The return matters, as the loop's position no longer fits the shortened list.
        gamepads.erase(gamepads.begin() + static_cast<std::ptrdiff_t>(k));
        return;
    }
}

bool keys_test(const std::uint8_t* array, const InputBinding& b, std::uint8_t value)
{
    // Either key is enough. An unset second scancode is 0, which valid_scancode refuses, so it
    // never matches.
    return (valid_scancode(b.scancode) && array[b.scancode] == value) ||
           (valid_scancode(b.second_scancode) && array[b.second_scancode] == value);
}

bool mouse_pressed(const InputBinding& b)
{
    return valid_mouse_entry(b.mouse_button) && mouse_state[b.mouse_button] == 1;
}

bool mouse_released_edge(const InputBinding& b)
{
    if (!valid_mouse_entry(b.mouse_button)) return false;
    // A wheel notch has no up event: it reads as released in the frame after it.
    if (b.mouse_button > 5) return mouse_state[b.mouse_button] == 2;
    return mouse_released[b.mouse_button] == 1;
}

bool mouse_held(const InputBinding& b)
{
    if (!valid_mouse_entry(b.mouse_button)) return false;
    if (b.mouse_button > 5) return mouse_state[b.mouse_button] != 0;
    // Buttons are read live from the mask, not from mouse_state. SDL_BUTTON(3) is 1 << 2, so the
    // right button tests bit 4.
    return (mouse_button_mask() & SDL_BUTTON(b.mouse_button)) != 0;
}

bool pad_button_pressed(const Gamepad& pad, const InputBinding& b)
{
    return valid_button(pad, b.button) && pad.buttons[b.button] == 1;
}

bool pad_button_released(const Gamepad& pad, const InputBinding& b)
{
    return valid_button(pad, b.button) && pad.buttons_released[b.button] == 1;
}

bool pad_button_held(const Gamepad& pad, const InputBinding& b)
{
    // Asks SDL for the current state, while the pressed and released tests use the entries that
    // the events filled.
    return valid_button(pad, b.button) && pad.joystick != nullptr && SDL_JoystickGetButton(pad.joystick, b.button) != 0;
}

bool pad_hat_pressed(const Gamepad& pad, const InputBinding& b)
{
    const int entry = hat_entry(pad, b.hat_index, b.hat_direction);
    return entry >= 0 && pad.hats[static_cast<std::size_t>(entry)] == 1;
}

bool pad_hat_released(const Gamepad& pad, const InputBinding& b)
{
    const int entry = hat_entry(pad, b.hat_index, b.hat_direction);
    return entry >= 0 && pad.hats_released[static_cast<std::size_t>(entry)] == 1;
}

bool pad_axis_pressed(const Gamepad& pad, int axis, int t)
{
    if (!valid_axis(pad, axis)) return false;
    const int current = pad.axes[static_cast<std::size_t>(axis)];
    const int previous = pad.axes_previous[static_cast<std::size_t>(axis)];
    // A press is the crossing between two frames. With threshold 29518, going from 12000 to 30000
    // is a press; in the next frame the previous value is 30000 too and it no longer is.
    return beyond(current, t) && !beyond(previous, t);
}

bool pad_axis_released(const Gamepad& pad, int axis, int t)
{
    if (!valid_axis(pad, axis)) return false;
    const int current = pad.axes[static_cast<std::size_t>(axis)];
    const int previous = pad.axes_previous[static_cast<std::size_t>(axis)];
    return !beyond(current, t) && beyond(previous, t);
}

bool pad_axis_held(const Gamepad& pad, int axis, int t)
{
    return valid_axis(pad, axis) && beyond(pad.axes[static_cast<std::size_t>(axis)], t);
}

// For kind "any" one released input is enough, even while another input of the same binding is
// still down.
bool released_physical(const InputBinding& b)
{
    const Gamepad* pad = pad_at(b.pad_index);
    switch (b.kind) {
    case binding_kind_keyboard: return keys_test(keys_released, b, 1);
    case binding_kind_mouse: return mouse_released_edge(b);
    case binding_kind_pad_button: return pad != nullptr && pad_button_released(*pad, b);
    case binding_kind_pad_hat: return pad != nullptr && pad_hat_released(*pad, b);
    case binding_kind_pad_axis: return gamepad_axis_released(b.pad_index, b.axis, b.axis_threshold);
    case binding_kind_any:
        if (keys_test(keys_released, b, 1) || mouse_released_edge(b)) return true;
        return pad != nullptr && (pad_button_released(*pad, b) || pad_hat_released(*pad, b) ||
                                  pad_axis_released(*pad, b.axis, b.axis_threshold));
    default: return false;
    }
}

std::string number(int n)
{
    return std::to_string(n);
}

std::string key_text(int scancode)
{
    // The key is looked up through the current keyboard layout, so the name follows what the
    // layout puts at that position.
    const char* utf8 = SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
    const std::string name = utf8_to_latin9(std::string_view(utf8 != nullptr ? utf8 : ""));
    const std::string& translated = translate("Key" + name);
    // An empty translation means there is none for this key, and SDL's own name is shown.
    return translated.empty() ? name : translated;
}

std::string pad_button_text(const InputBinding& b, bool multi)
{
    if (!multi) return translate_with_arg("GamepadButton", "%sBUTTONID", number(b.button));
    return translate_with_substitutions("GamepadButtonMulti",
                                        {{"%sGAMEPADID", number(b.pad_index)}, {"%sBUTTONID", number(b.button)}});
}

std::string pad_hat_text(const InputBinding& b, bool multi)
{
    const std::string direction = translate("GamepadHatDir" + number(b.hat_direction));
    if (!multi)
        return translate_with_substitutions("GamepadHat", {{"%sHATID", number(b.hat_index)}, {"%sHATDIR", direction}});
    return translate_with_substitutions(
        "GamepadHatMulti",
        {{"%sGAMEPADID", number(b.pad_index)}, {"%sHATID", number(b.hat_index)}, {"%sHATDIR", direction}});
}

std::string pad_axis_text(const InputBinding& b, bool multi)
{
    // The sign shows the direction: axis 1 with threshold -29518 reads "1-".
    const std::string axis = number(b.axis) + (b.axis_threshold < 0 ? "-" : "+");
    if (!multi) return translate_with_arg("GamepadAxis", "%sAXISID", axis);
    return translate_with_substitutions("GamepadAxisMulti", {{"%sGAMEPADID", number(b.pad_index)}, {"%sAXISID", axis}});
}

bool describable_scancode(int sc)
{
    // Checked against SDL's own limit rather than key_count, so bindings can be named even when
    // the key arrays are not allocated.
    return sc > 0 && sc < SDL_NUM_SCANCODES;
}

} // namespace

void Gamepad::close()
{
    // The haptic device was opened from the joystick and has to be closed before it. Both pointers
    // are cleared afterwards, so a second call closes nothing twice.
    if (haptic != nullptr) SDL_HapticClose(haptic);
    if (joystick != nullptr) SDL_JoystickClose(joystick);
    haptic = nullptr;
    joystick = nullptr;
    name.clear();
    buttons.clear();
    buttons_released.clear();
    hats.clear();
    hats_released.clear();
    axes.clear();
    axes_previous.clear();
    // With the counts at 0 the index checks refuse every entry of the emptied vectors.
    button_count = hat_entry_count = axis_count = 0;
}

void allocate_input_state(int count)
{
    // Frees earlier arrays first, so a repeated call does not leak. It has to come before
    // key_count is set, because it resets that to 0.
    free_input_state();
    key_count = count < 0 ? 0 : count;
    // The trailing parentheses zero the memory, so no key starts out as pressed.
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

void close_gamepads()
{
    for (Gamepad* pad : gamepads) {
        pad->close();
        delete pad;
    }
    gamepads.clear();
}

// Clears what was entered but keeps the allocations, the connected pads and text_input_active.
void reset_input_state()
{
    if (keys_pressed != nullptr) {
        const auto n = static_cast<std::size_t>(key_count);
        std::memset(keys_pressed, 0, n);
        std::memset(keys_held, 0, n);
        std::memset(keys_released, 0, n);
    }
    last_key_pressed = 0;
    std::memset(mouse_state, 0, sizeof mouse_state);
    std::memset(mouse_released, 0, sizeof mouse_released);
    last_mouse_pressed = 0;
    mouse_x = mouse_y = 0;
    mouse_room_x = mouse_room_y = 0;
    text_input.clear();
    for (Gamepad* pad : gamepads) {
        for (auto* entries : {&pad->buttons, &pad->buttons_released, &pad->hats, &pad->hats_released})
            std::fill(entries->begin(), entries->end(), 0);
        std::fill(pad->axes.begin(), pad->axes.end(), 0);
        std::fill(pad->axes_previous.begin(), pad->axes_previous.end(), 0);
        pad->last_button = no_pad_entry;
        pad->last_hat = no_pad_entry;
    }
    mouse_button_mask = &sdl_mouse_buttons;
}

void begin_input_frame()
{
    // Runs before new events are read: a press from the last frame becomes 2 and stops counting as
    // new. With no arrays key_count is 0 and the loop does nothing.
    for (int i = 0; i < key_count; ++i)
        if (keys_pressed[i] == 1) keys_pressed[i] = 2;
    if (keys_released != nullptr) std::memset(keys_released, 0, static_cast<std::size_t>(key_count));
    last_key_pressed = 0;
    // Ends last frame's notches before the next loop moves 1 to 2. In the other order a notch
    // would go from 1 to 0 in one step and its release would never be seen.
    for (int i = mouse_wheel_left; i <= mouse_wheel_up; ++i)
        if (mouse_state[i] == 2) mouse_state[i] = 0;
    for (auto& m : mouse_state)
        if (m == 1) m = 2;
    std::memset(mouse_released, 0, sizeof mouse_released);
    last_mouse_pressed = 0;
    for (Gamepad* pad : gamepads) {
        for (auto& b : pad->buttons)
            if (b == 1) b = 2;
        std::fill(pad->buttons_released.begin(), pad->buttons_released.end(), 0);
        pad->last_button = no_pad_entry;
        for (auto& h : pad->hats)
            if (h == 1) h = 2;
        std::fill(pad->hats_released.begin(), pad->hats_released.end(), 0);
        pad->last_hat = no_pad_entry;
        // Keeps the last frame's values for the crossing tests. Copied after the new events, both
        // sets would be equal and no press or release could be found.
        pad->axes_previous = pad->axes;
    }
}

void handle_event(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        request_quit();
        log_stdout("Event Game End\n");
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) on_focus_lost();
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) on_focus_gained();
        break;
    case SDL_SYSWMEVENT:
        if (platform::is_interaction_mode_change(e)) toggle_tablet_mode();
        break;
    case SDL_KEYDOWN: on_key_down(e.key.keysym.scancode); break;
    case SDL_KEYUP: on_key_up(e.key.keysym.scancode); break;
    case SDL_TEXTINPUT: on_text(e.text.text); break;
    case SDL_MOUSEMOTION:
        // Each coordinate is mapped by itself, so a pointer beside the picture but level with it
        // still updates mouse_y.
        map_mouse_axis(e.motion.x, viewport_offset.x, view.width, mouse_x);
        map_mouse_axis(e.motion.y, viewport_offset.y, view.height, mouse_y);
        break;
    case SDL_MOUSEBUTTONDOWN: on_mouse_button_down(e.button.button); break;
    case SDL_MOUSEBUTTONUP: on_mouse_button_up(e.button.button); break;
    case SDL_MOUSEWHEEL: on_wheel(e.wheel.x, e.wheel.y); break;
    case SDL_JOYAXISMOTION: on_pad_axis(e.jaxis.which, e.jaxis.axis, e.jaxis.value); break;
    case SDL_JOYBUTTONDOWN: on_pad_button(e.jbutton.which, e.jbutton.button, true); break;
    case SDL_JOYBUTTONUP: on_pad_button(e.jbutton.which, e.jbutton.button, false); break;
    case SDL_JOYHATMOTION: on_pad_hat(e.jhat.which, e.jhat.hat, e.jhat.value); break;
    // The same field means two things: a device index when a pad is added, the instance id when it
    // is removed.
    case SDL_JOYDEVICEADDED: on_pad_added(e.jdevice.which); break;
    case SDL_JOYDEVICEREMOVED: on_pad_removed(e.jdevice.which); break;
    default: break; // touch among them: it arrives again as the mouse events derived from it
    }
}

void pump_events()
{
    begin_input_frame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    // Recomputed every frame, not just on motion, because the room position under a resting
    // pointer changes when the view scrolls.
    mouse_room_x = view.x + mouse_x;
    mouse_room_y = view.y + mouse_y;
}

bool key_pressed(int scancode)
{
    return valid_scancode(scancode) && keys_pressed[scancode] == 1;
}

bool key_held(int scancode)
{
    return valid_scancode(scancode) && keys_held[scancode] == 1;
}

bool key_released(int scancode)
{
    return valid_scancode(scancode) && keys_released[scancode] == 1;
}

bool input_pressed_physical(const InputBinding& b)
{
    const Gamepad* pad = pad_at(b.pad_index);
    switch (b.kind) {
    case binding_kind_keyboard: return keys_test(keys_pressed, b, 1);
    case binding_kind_mouse: return mouse_pressed(b);
    case binding_kind_pad_button: return pad != nullptr && pad_button_pressed(*pad, b);
    case binding_kind_pad_hat: return pad != nullptr && pad_hat_pressed(*pad, b);
    // An axis has no event for going down or up, so its edges come from comparing two frames.
    case binding_kind_pad_axis: return pad != nullptr && pad_axis_pressed(*pad, b.axis, b.axis_threshold);
    case binding_kind_any:
        if (keys_test(keys_pressed, b, 1) || mouse_pressed(b)) return true;
        return pad != nullptr && (pad_button_pressed(*pad, b) || pad_hat_pressed(*pad, b) ||
                                  pad_axis_pressed(*pad, b.axis, b.axis_threshold));
    default: return false;
    }
}

bool input_held_physical(const InputBinding& b)
{
    const Gamepad* pad = pad_at(b.pad_index);
    switch (b.kind) {
    case binding_kind_keyboard: return keys_test(keys_held, b, 1);
    case binding_kind_mouse: return mouse_held(b);
    case binding_kind_pad_button: return pad != nullptr && pad_button_held(*pad, b);
    case binding_kind_pad_hat: return gamepad_hat_held(b.pad_index, b.hat_index, b.hat_direction);
    case binding_kind_pad_axis: return pad != nullptr && pad_axis_held(*pad, b.axis, b.axis_threshold);
    case binding_kind_any:
        if (keys_test(keys_held, b, 1) || mouse_held(b)) return true;
        return pad != nullptr &&
               (pad_button_held(*pad, b) || gamepad_hat_held(b.pad_index, b.hat_index, b.hat_direction) ||
                pad_axis_held(*pad, b.axis, b.axis_threshold));
    default: return false;
    }
}

bool input_pressed(const InputBinding& b)
{
    // A forced state replaces the device completely: while one is set, real input on this binding
    // is ignored.
    if (b.forced_state != forced_none) return b.forced_state == forced_pressed;
    return input_pressed_physical(b);
}

bool input_held(const InputBinding& b)
{
    // A forced press also reads as held, as a real one does, but a forced hold does not read as
    // pressed.
    if (b.forced_state != forced_none) return b.forced_state == forced_held || b.forced_state == forced_pressed;
    return input_held_physical(b);
}

bool input_released(const InputBinding& b)
{
    if (b.forced_state != forced_none) return b.forced_state == forced_released;
    return released_physical(b);
}

bool gamepad_hat_held(int pad_index, int hat, int direction)
{
    const Gamepad* pad = pad_at(pad_index);
    // The entry check keeps a hat or direction the pad does not have from reaching SDL.
    if (pad == nullptr || pad->joystick == nullptr || hat_entry(*pad, hat, direction) < 0) return false;
    const int value = SDL_JoystickGetHat(pad->joystick, hat);
    return value != 0 && hat_direction_on(value, direction);
}

bool gamepad_axis_released(int pad_index, int axis, int threshold)
{
    const Gamepad* pad = pad_at(pad_index);
    return pad != nullptr && pad_axis_released(*pad, axis, threshold);
}

std::optional<int> gamepad_axis(int pad_index, int axis)
{
    const Gamepad* pad = pad_at(pad_index);
    // An empty result tells a missing pad or axis apart from one resting at 0.
    if (pad == nullptr || !valid_axis(*pad, axis)) return std::nullopt;
    return pad->axes[static_cast<std::size_t>(axis)];
}

void start_text_input()
{
    // The flag makes repeated calls harmless. Text already in text_input is kept, so a field that
    // should start empty or with a given text has to use set_text_input.
    if (text_input_active) return;
    SDL_StartTextInput();
    text_input_active = true;
}

void set_text_input(const std::string& text)
{
    text_input = text;
}

void stop_text_input()
{
    if (!text_input_active) return;
    SDL_StopTextInput();
    // From here Backspace no longer edits text_input, but its contents remain readable.
    text_input_active = false;
}

std::string describe_binding(const InputBinding& b)
{
    // The pad's number is only worth showing when more than one is connected.
    const bool multi = gamepads.size() > 1;
    switch (b.kind) {
    case binding_kind_keyboard:
        if (describable_scancode(b.scancode)) return key_text(b.scancode);
        break;
    case binding_kind_mouse:
        if (valid_mouse_entry(b.mouse_button)) return translate("MouseB" + number(b.mouse_button));
        break;
    case binding_kind_pad_button: return pad_button_text(b, multi);
    case binding_kind_pad_hat: return pad_hat_text(b, multi);
    case binding_kind_pad_axis: return pad_axis_text(b, multi);
    case binding_kind_any:
        // What the player bound, never the second key: for this kind it is the Return that
        // ensure_enter_confirms adds, which the player did not choose.
        if (describable_scancode(b.scancode)) return key_text(b.scancode);
        // The first field that is set gives the name, in the order key, mouse, button, hat, axis.
        if (valid_mouse_entry(b.mouse_button)) return translate("MouseB" + number(b.mouse_button));
        if (b.button != binding_no_button) return pad_button_text(b, multi);
        if (b.hat_direction != binding_no_hat_direction) return pad_hat_text(b, multi);
        if (b.axis != binding_no_axis) return pad_axis_text(b, multi);
        break;
    default: break;
    }
    // Reached when the binding has no kind or its fields hold nothing that can be named.
    return translate("InputNone");
}

} // namespace qir_tuln
