// The settings file "config.ini", the settings it holds and the seven input bindings.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qir_tuln {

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

// Dialogues confirm with whatever ButtonPrimary is bound to right now: an alias, not a copy,
// so a rebinding in the input menu reaches them at once.
extern InputBinding& message_confirm_binding;

// The pad axis shared by Up and Down (Left and Right) when both name the same pad and axis; 255 none.
extern std::uint8_t analog_axis_vertical;
extern std::uint8_t analog_axis_horizontal;

// Settings, initialised to the values a first run without any settings file uses.
extern std::string current_language; // "en" or "de"
extern int setting_last_save;        // -1 none
extern int setting_fullscreen;       // 0 window, 1 fullscreen, 2 borderless desktop
extern int setting_scale;            // integer scale, -1 fit
extern int setting_window_width;
extern int setting_window_height;
extern int setting_screen_width; // fullscreen size
extern int setting_screen_height;
extern bool setting_vsync;
extern int setting_bit_depth;
extern bool setting_perfect_scaling;
extern bool setting_frameskip;
extern int setting_volume_music; // 0..128
extern int setting_volume_sound; // 0..128
extern bool setting_typing_sfx;

// An INI file: sections of keys to values, all byte strings kept exactly as read.
class IniFile {
public:
    using Section = std::map<std::string, std::string>;

    // Reads a loose file or archive member; false when it is found nowhere or cannot be read.
    bool load(const std::string& path);
    // Adds the lines of text (LF or CR LF ends) to the map.
    void parse(const std::string& text);

    // The value under section and key, or null.
    const std::string* find(const std::string& section, const std::string& key) const;
    // The leading integer of the value (0 without digits, clamped to int); fallback when the
    // entry is missing or "NAN".
    int get_int(const std::string& section, const std::string& key, int fallback) const;
    void set_int(const std::string& section, const std::string& key, int value);
    void set_string(const std::string& section, const std::string& key, const std::string& value);

    // The ten keys of a binding in section Input; values outside a field's range read as its default.
    void read_binding(InputBinding& binding, const std::string& name) const;
    // The keys of a binding that carry something (Device always).
    void write_binding(const InputBinding& binding, const std::string& name);

    // The whole file: sections and keys in byte order, CR LF line ends, CR LF in values as "\n".
    std::string text() const;

    std::map<std::string, Section> sections;
};

// "de" when a locale name looks German ("de-", "de_", "German"), otherwise (null too) "en".
std::string language_for_locale(const char* locale_name);
// The user's default character-type locale name; the program's locale is left as it was.
std::string user_locale_name();

// Reads every setting and binding from an INI file; false, with nothing changed, when it
// cannot be read.
bool load_config(const std::string& path);
// Rewrites the file whole with every setting (through a temporary file); false, with one line
// on standard output, when it could not be written.
bool save_config_to(const std::string& path);
bool save_config();

// Keeps Return usable as confirm: when no binding is the Return key, ButtonPrimary also listens
// to it (kind "any", second scancode Return).
void ensure_enter_confirms();

// Every setting and binding back to the first-run values.
void reset_settings();

} // namespace qir_tuln
