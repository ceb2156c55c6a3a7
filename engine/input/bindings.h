// The seven input bindings and how they are kept in the settings file's section Input.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qir_tuln {

class IniFile;

// What an InputBinding listens to.
constexpr std::int32_t binding_kind_none = 0;
constexpr std::int32_t binding_kind_keyboard = 1;
constexpr std::int32_t binding_kind_mouse = 2;
constexpr std::int32_t binding_kind_pad_button = 3;
constexpr std::int32_t binding_kind_pad_hat = 4;
constexpr std::int32_t binding_kind_pad_axis = 5;
constexpr std::int32_t binding_kind_any = 6; // every field that is set counts

// Forced states: when not 0 they decide a binding's queries alone.
constexpr std::int32_t forced_none = 0;
constexpr std::int32_t forced_held = 2;
constexpr std::int32_t forced_pressed = 3;
constexpr std::int32_t forced_released = 4;

constexpr std::uint8_t binding_no_button = 255;
constexpr std::uint8_t binding_no_axis = 255;
constexpr std::uint8_t binding_no_hat_direction = 5;
constexpr std::int16_t default_axis_threshold = 29518;

// One bindable input. The member initialisers are the cleared state.
struct InputBinding {
    std::int32_t kind = binding_kind_none;
    std::int32_t scancode = 0;        // SDL scancode, 0 none
    std::int32_t second_scancode = 0; // another key of the same binding, 0 none
    std::uint8_t mouse_button = 0;    // 1..5 buttons, 6..9 wheel left, right, down, up; 0 none
    std::uint8_t pad_index = 0;       // index into gamepads
    std::uint8_t button = binding_no_button;
    std::uint8_t hat_index = 0;
    std::uint8_t axis = binding_no_axis;
    std::uint8_t hat_direction = binding_no_hat_direction; // 0 right, 1 down, 2 left, 3 up
    std::int16_t axis_threshold = default_axis_threshold;  // pushed beyond it (negative: below it)
    std::int32_t forced_state = forced_none;               // never read from or written to the file

    // Back to the cleared state above.
    void clear();
    // Same input: kinds equal (or either is "any") and every other field equal.
    bool equals(const InputBinding& other) const;
};

// The seven bindings, named after their keys in the file.
extern InputBinding ButtonPrimary; // confirm, attack
extern InputBinding ButtonSecondary;
extern InputBinding ButtonUp;
extern InputBinding ButtonDown;
extern InputBinding ButtonLeft;
extern InputBinding ButtonRight;
extern InputBinding ButtonPause;

// The seven in file order: Primary, Secondary, Up, Down, Left, Right, Pause.
constexpr int binding_count = 7;
using BindingSet = std::array<InputBinding, binding_count>;

// Dialogues confirm with whatever ButtonPrimary is bound to right now: an alias, not a copy,
// so a rebinding in the input menu reaches them at once.
extern InputBinding& message_confirm_binding;

// The pad axis shared by Up and Down (Left and Right) when both name the same pad and axis; 255 none.
extern std::uint8_t analog_axis_vertical;
extern std::uint8_t analog_axis_horizontal;

// The ten keys of a binding in section Input; values outside a field's range read as its default.
void read_binding(const IniFile& ini, InputBinding& binding, const std::string& name);
// The keys of a binding that carry something (Device always).
void write_binding(IniFile& ini, const InputBinding& binding, const std::string& name);

// Reads the seven bindings, then takes a pair on one pad axis as its analogue axis (a pair that
// is not leaves that axis as it was).
void read_bindings(const IniFile& ini);
// Writes the seven bindings.
void write_bindings(IniFile& ini);

// Copies of the seven live bindings, and all seven set back from such copies. A forced state is
// input of the moment, not part of what a binding listens to: setting them back keeps the live ones.
BindingSet current_bindings();
void set_bindings(const BindingSet& bindings);

// Reads the seven bindings from that settings file, then ensure_enter_confirms; the analogue axes
// stay as they are. False, with nothing changed, when the file cannot be read.
bool load_bindings(const std::string& path);

// Puts a captured input on the binding at index (file order): Return is taken off Primary, any
// binding already on that input is cleared so that one input never drives two actions, and then
// ensure_enter_confirms. An index outside the seven changes nothing.
void rebind(int index, const InputBinding& captured);

// Each analogue axis from its pair of bindings: the axis when both name the same pad and axis,
// else 255.
void set_analog_axes_from_bindings();

// Keeps Return usable as confirm: when no binding is the Return key, ButtonPrimary also listens
// to it (kind "any", second scancode Return).
void ensure_enter_confirms();

// The seven bindings and the analogue axes back to the first-run values.
void reset_bindings();

} // namespace qir_tuln
