/*
 * Holds the seven live input bindings as globals and moves them between memory and the Input
 * section of an IniFile. One static table pairs each global with its key prefix, and the loops
 * that read, write, copy and rebind go through it, so its order decides what an index means.
 * load_bindings and rebind end with ensure_enter_confirms, which has to come last because it
 * judges the bindings as they finally stand. The analogue axes are derived from pairs of direction
 * bindings and are not written to the ini.
 */
#include "engine/input/bindings.h"

#include <cstdint>
#include <limits>

#include <SDL_scancode.h>

#include "engine/ini_file.h"

namespace qir_tuln {

namespace {

constexpr std::int32_t scancode_return = SDL_SCANCODE_RETURN;

// Fields not set here keep their cleared values, so a binding made this way carries no mouse or
// pad input.
constexpr InputBinding keyboard_binding(std::int32_t scancode, std::int32_t second_scancode)
{
    InputBinding b;
    b.kind = binding_kind_keyboard;
    b.scancode = scancode;
    b.second_scancode = second_scancode;
    return b;
}

// Z confirms, and Return with it: the binding ensure_enter_confirms makes from Z alone.
constexpr InputBinding default_primary()
{
    InputBinding b = keyboard_binding(SDL_SCANCODE_Z, scancode_return);
    b.kind = binding_kind_any;
    return b;
}

// The first-run bindings: Z / X, the arrows with WASD, Escape.
constexpr InputBinding default_bindings[7] = {
    default_primary(),
    keyboard_binding(SDL_SCANCODE_X, 0),
    keyboard_binding(SDL_SCANCODE_UP, SDL_SCANCODE_W),
    keyboard_binding(SDL_SCANCODE_DOWN, SDL_SCANCODE_S),
    keyboard_binding(SDL_SCANCODE_LEFT, SDL_SCANCODE_A),
    keyboard_binding(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D),
    keyboard_binding(SDL_SCANCODE_ESCAPE, 0),
};

// Ties a live global to the prefix of its ini keys. The pointer is to a non-const binding, so
// readers can fill the globals through a const table.
struct NamedBinding {
    InputBinding* binding;
    const char* name;
};

} // namespace

// default_bindings is constexpr, so these copies are constant-initialised and hold their values
// before any dynamic initialiser runs.
InputBinding ButtonPrimary = default_bindings[0];
InputBinding ButtonSecondary = default_bindings[1];
InputBinding ButtonUp = default_bindings[2];
InputBinding ButtonDown = default_bindings[3];
InputBinding ButtonLeft = default_bindings[4];
InputBinding ButtonRight = default_bindings[5];
InputBinding ButtonPause = default_bindings[6];

InputBinding& message_confirm_binding = ButtonPrimary;

std::uint8_t analog_axis_vertical = binding_no_axis;
std::uint8_t analog_axis_horizontal = binding_no_axis;

namespace {

// In the order the file is read and written: Primary, Secondary, Up, Down, Left, Right, Pause.
const NamedBinding* named_bindings()
{
    // The order must also match default_bindings, because reset_bindings pairs the two by index.
    static const NamedBinding table[7] = {
        {&ButtonPrimary, "ButtonPrimary"}, {&ButtonSecondary, "ButtonSecondary"}, {&ButtonUp, "ButtonUp"},
        {&ButtonDown, "ButtonDown"},       {&ButtonLeft, "ButtonLeft"},           {&ButtonRight, "ButtonRight"},
        {&ButtonPause, "ButtonPause"},
    };
    return table;
}

// An entry the ini lacks reads as the cleared state, not as the first-run binding. Without an
// Input section all seven end up cleared, and Primary regains only Return once
// ensure_enter_confirms runs.
void read_seven_bindings(const IniFile& ini)
{
    const NamedBinding* bindings = named_bindings();
    for (int i = 0; i < binding_count; ++i) read_binding(ini, *bindings[i].binding, bindings[i].name);
}

} // namespace

void InputBinding::clear()
{
    *this = InputBinding{};
}

bool InputBinding::equals(const InputBinding& other) const
{
    // Kind "any" matches every kind, but the other fields must still agree: Z as "any" with Return
    // second does not equal plain keyboard Z until the second scancode is 0.
    return (kind == other.kind || kind == binding_kind_any || other.kind == binding_kind_any) &&
           scancode == other.scancode && second_scancode == other.second_scancode &&
           mouse_button == other.mouse_button && pad_index == other.pad_index && button == other.button &&
           hat_index == other.hat_index && axis == other.axis && hat_direction == other.hat_direction &&
           axis_threshold == other.axis_threshold && forced_state == other.forced_state;
}

// Overwrites every field except forced_state, which keeps its live value.
void read_binding(const IniFile& ini, InputBinding& b, const std::string& name)
{
    const InputBinding cleared;
    auto get = [&](const char* suffix, int fallback) { return ini.get_int("Input", name + suffix, fallback); };
    // The range is checked as an int, before narrowing: 256 would otherwise wrap to 0 and name a
    // real button, whereas here it becomes the fallback 255, no button.
    auto byte = [&](const char* suffix, std::uint8_t fallback) {
        return static_cast<std::uint8_t>(in_range_or(get(suffix, fallback), 0, 255, fallback));
    };
    b.kind = in_range_or(get("Device", cleared.kind), binding_kind_none, binding_kind_any, cleared.kind);
    // Numbers the input arrays are indexed by: out of range reads as "none".
    b.scancode = in_range_or(get("KeyboardScancode", 0), 0, SDL_NUM_SCANCODES - 1, 0);
    b.second_scancode = in_range_or(get("KeyboardScancode2", 0), 0, SDL_NUM_SCANCODES - 1, 0);
    b.mouse_button = static_cast<std::uint8_t>(in_range_or(get("MouseButton", 0), 0, 9, 0));
    b.pad_index = byte("GamepadPadID", cleared.pad_index);
    b.button = byte("GamepadButton", cleared.button);
    b.hat_index = byte("GamepadHatID", cleared.hat_index);
    b.axis = byte("GamepadAxisID", cleared.axis);
    // The "none" value 5 lies outside 0..3, so a missing key and a bad one such as 4 both end as
    // 5.
    const int dir = get("GamepadHatDir", cleared.hat_direction);
    b.hat_direction = static_cast<std::uint8_t>((dir >= 0 && dir <= 3) ? dir : cleared.hat_direction);
    b.axis_threshold = static_cast<std::int16_t>(
        in_range_or(get("GamepadAxisThreshold", cleared.axis_threshold), std::numeric_limits<std::int16_t>::min(),
                    std::numeric_limits<std::int16_t>::max(), cleared.axis_threshold));
}

// Fields left out are those that read_binding would restore by itself. Their keys are not erased,
// so an ini that already holds them keeps the old values.
void write_binding(IniFile& ini, const InputBinding& b, const std::string& name)
{
    const std::string section = "Input";
    ini.set_int(section, name + "Device", b.kind);
    if (b.scancode != 0) ini.set_int(section, name + "KeyboardScancode", b.scancode);
    if (b.second_scancode != 0) ini.set_int(section, name + "KeyboardScancode2", b.second_scancode);
    if (b.mouse_button != 0) ini.set_int(section, name + "MouseButton", b.mouse_button);
    const bool has_button = b.button != binding_no_button;
    const bool has_axis = b.axis != binding_no_axis;
    const bool has_hat = b.hat_direction != binding_no_hat_direction;
    // Pad 0 is a real pad, so the index cannot mark its own absence; it is written when a button,
    // axis or hat needs it.
    if (has_button || has_axis || has_hat) ini.set_int(section, name + "GamepadPadID", b.pad_index);
    if (has_button) ini.set_int(section, name + "GamepadButton", b.button);
    if (has_hat) {
        ini.set_int(section, name + "GamepadHatID", b.hat_index);
        ini.set_int(section, name + "GamepadHatDir", b.hat_direction);
    }
    if (has_axis) {
        ini.set_int(section, name + "GamepadAxisID", b.axis);
        ini.set_int(section, name + "GamepadAxisThreshold", b.axis_threshold);
    }
}

void read_bindings(const IniFile& ini)
{
    read_seven_bindings(ini);

    // Two directions without an axis also match, 255 with 255, if their pad indices agree; the
    // analogue axis then becomes none.
    if (ButtonLeft.axis == ButtonRight.axis && ButtonLeft.pad_index == ButtonRight.pad_index)
        analog_axis_horizontal = ButtonLeft.axis;
    if (ButtonUp.axis == ButtonDown.axis && ButtonUp.pad_index == ButtonDown.pad_index)
        analog_axis_vertical = ButtonUp.axis;
}

void write_bindings(IniFile& ini)
{
    const NamedBinding* bindings = named_bindings();
    for (int i = 0; i < 7; ++i) write_binding(ini, *bindings[i].binding, bindings[i].name);
}

BindingSet current_bindings()
{
    const NamedBinding* bindings = named_bindings();
    BindingSet copies;
    for (int i = 0; i < binding_count; ++i) copies[static_cast<std::size_t>(i)] = *bindings[i].binding;
    return copies;
}

void set_bindings(const BindingSet& values)
{
    const NamedBinding* bindings = named_bindings();
    for (int i = 0; i < binding_count; ++i) {
        InputBinding& live = *bindings[i].binding;
        // Whole-struct assignment would overwrite the forced state too, so it is saved first and
        // put back.
        const std::int32_t forced = live.forced_state;
        live = values[static_cast<std::size_t>(i)];
        live.forced_state = forced;
    }
}

bool load_bindings(const std::string& path)
{
    // Loading into a local ini means a failed read returns before any live binding is touched.
    IniFile ini;
    if (!ini.load(path)) return false;
    read_seven_bindings(ini);
    ensure_enter_confirms();
    return true;
}

// captured must not refer to a live binding: the loop could clear it before it is copied.
void rebind(int index, const InputBinding& captured)
{
    if (index < 0 || index >= binding_count) return;
    const NamedBinding* bindings = named_bindings();
    // Without this, Primary as Z plus Return would not equal a captured plain Z and would keep it.
    // With it, putting Z on Secondary clears Primary, and ensure_enter_confirms then leaves
    // Primary with Return alone.
    ButtonPrimary.second_scancode = 0;
    for (int i = 0; i < binding_count; ++i)
        if (bindings[i].binding->equals(captured)) bindings[i].binding->clear();
    *bindings[index].binding = captured;
    ensure_enter_confirms();
}

void set_analog_axes_from_bindings()
{
    // Left on pad 0 axis 0 and Right on pad 1 axis 0 give 255. Unlike read_bindings, a pair that
    // does not match resets the axis.
    auto shared_axis = [](const InputBinding& a, const InputBinding& b) {
        return a.axis == b.axis && a.pad_index == b.pad_index ? a.axis : binding_no_axis;
    };
    analog_axis_horizontal = shared_axis(ButtonLeft, ButtonRight);
    analog_axis_vertical = shared_axis(ButtonUp, ButtonDown);
}

void ensure_enter_confirms()
{
    const NamedBinding* bindings = named_bindings();
    for (int i = 0; i < 7; ++i) {
        const InputBinding& b = *bindings[i].binding;
        // Return as the main key of any of the seven stops the change, even on Pause, so one press
        // does not also confirm.
        if (b.kind == binding_kind_keyboard && b.scancode == scancode_return) return;
    }
    // Kind "any" keeps Primary's earlier input working, a pad button for example, while adding the
    // key. Running this again changes nothing.
    ButtonPrimary.kind = binding_kind_any;
    ButtonPrimary.second_scancode = scancode_return;
}

void reset_bindings()
{
    const NamedBinding* bindings = named_bindings();
    // Copies whole bindings, so forced states are cleared here, unlike in set_bindings.
    for (int i = 0; i < 7; ++i) *bindings[i].binding = default_bindings[i];
    analog_axis_vertical = binding_no_axis;
    analog_axis_horizontal = binding_no_axis;
}

} // namespace qir_tuln
