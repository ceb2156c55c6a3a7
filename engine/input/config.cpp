/*
 * Loads the game's settings from an ini into global variables and writes them back, and also
 * implements the ini parser and writer. Loading turns bytes into a map of sections, then checks
 * each number that the window, input or audio depends on before storing it, so a missing or
 * unusable value becomes a default or is clamped. Bindings are read before the analogue axes and
 * the Return fallback, since both are worked out from them, and volumes are applied once both are
 * known. Saving builds a new ini from the globals alone and hands its text to
 * write_file_replacing.
 */
#include "engine/input/config.h"

#include <clocale>
#include <cstdint>
#include <limits>
#include <vector>

#include <SDL_scancode.h>

#include "engine/archive.h"
#include "engine/audio.h"
#include "engine/binary_io.h"
#include "engine/log.h"

namespace qir_tuln {

namespace {

constexpr std::int32_t scancode_return = SDL_SCANCODE_RETURN;

// Sets the keyboard part only; mouse, pad and threshold fields stay as the member initialisers
// leave them.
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
    // Kind "any" makes this the same state ensure_enter_confirms produces, so calling that after a
    // reset changes nothing.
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

constexpr int default_last_save = -1;
constexpr int default_fullscreen = 0;
constexpr int default_scale = 1;
constexpr int default_width = 640;
constexpr int default_height = 360;
constexpr bool default_vsync = true;
constexpr int default_bit_depth = 24;
constexpr bool default_perfect_scaling = true;
constexpr bool default_frameskip = false;
// Equal to SDL_mixer's MIX_MAX_VOLUME, so the default is full volume.
constexpr int default_volume = 128;
constexpr bool default_typing_sfx = true;
// Upper bound for each window and screen side read from the ini; a larger number counts as missing
// and is not cut down to this.
constexpr int largest_window_side = 16384;
constexpr int largest_scale = 16;

struct NamedBinding {
    InputBinding* binding;
    const char* name;
};

// Both ends are included. The fallback is returned unchecked, so callers may pass one outside the
// range.
int in_range_or(int value, int low, int high, int fallback)
{
    return value >= low && value <= high ? value : fallback;
}

// The same characters isspace accepts in the C locale, but independent of the current locale and
// well defined for negative char values.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atoi's reading (blanks, a sign, the digits that follow), saturating instead of overflowing.
int leading_int(const std::string& text)
{
    // "  -12abc" gives -12: blanks are skipped, one sign is taken and reading stops at the first
    // non-digit. "- 5" gives 0, because a blank after the sign ends the number.
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The cap lies beyond the int range on both sides, so a capped value still saturates below,
    // and cap * 10 + 9 is far within 64 bits. Thus "99999999999" becomes the largest int however
    // many digits follow.
    constexpr std::int64_t cap = std::int64_t{1} << 32;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > cap) value = cap;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Backslash-n becomes CR LF, except after another backslash.
std::string unescape_value(const std::string& v)
{
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size();) {
        // The look-behind reads the input, not the output. Two backslashes and an n therefore pass
        // through as all three characters, and i == 0 is tested first so that v[i - 1] exists.
        if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == 'n' && (i == 0 || v[i - 1] != '\\')) {
            out += "\r\n";
            i += 2;
        } else {
            out.push_back(v[i++]);
        }
    }
    return out;
}

// Replaces the pair CR LF only; a lone CR or a lone LF is copied as it is.
std::string escape_value(const std::string& v)
{
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}

// Only "auto" causes a locale lookup; any other text is returned unchecked.
std::string resolved_language(const std::string& language)
{
    return language == "auto" ? language_for_locale(user_locale_name().c_str()) : language;
}

} // namespace

// Copied from constexpr values, so the bindings are set before any dynamic initialisation in the
// program.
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

// These start at the same values reset_settings restores; a default changed in one place must be
// changed in the other where it is written out, as "en" is.
std::string current_language = "en";
int setting_last_save = default_last_save;
int setting_fullscreen = default_fullscreen;
int setting_scale = default_scale;
int setting_window_width = default_width;
int setting_window_height = default_height;
int setting_screen_width = default_width;
int setting_screen_height = default_height;
bool setting_vsync = default_vsync;
int setting_bit_depth = default_bit_depth;
bool setting_perfect_scaling = default_perfect_scaling;
bool setting_frameskip = default_frameskip;
int setting_volume_music = default_volume;
int setting_volume_sound = default_volume;
bool setting_typing_sfx = default_typing_sfx;

namespace {

// In the order the file is read and written: Primary, Secondary, Up, Down, Left, Right, Pause.
const NamedBinding* named_bindings()
{
    // Index i here must mean the same binding as index i of default_bindings, which reset_settings
    // relies on.
    static const NamedBinding table[7] = {
        {&ButtonPrimary, "ButtonPrimary"}, {&ButtonSecondary, "ButtonSecondary"}, {&ButtonUp, "ButtonUp"},
        {&ButtonDown, "ButtonDown"},       {&ButtonLeft, "ButtonLeft"},           {&ButtonRight, "ButtonRight"},
        {&ButtonPause, "ButtonPause"},
    };
    return table;
}

} // namespace

void InputBinding::clear()
{
    *this = InputBinding{};
}

bool InputBinding::equals(const InputBinding& other) const
{
    // A kind of "any" on either side skips the kind test alone. Threshold and forced state count
    // as well, so two bindings on one axis with different thresholds are not equal.
    return (kind == other.kind || kind == binding_kind_any || other.kind == binding_kind_any) &&
           scancode == other.scancode && second_scancode == other.second_scancode &&
           mouse_button == other.mouse_button && pad_index == other.pad_index && button == other.button &&
           hat_index == other.hat_index && axis == other.axis && hat_direction == other.hat_direction &&
           axis_threshold == other.axis_threshold && forced_state == other.forced_state;
}

bool IniFile::load(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    // A failed read leaves the sections as they were.
    if (read_resource(path, bytes) != ResourceRead::ok) return false;
    parse(std::string(bytes.begin(), bytes.end()));
    return true;
}

// Adds to what is already in the map, and a repeated key takes the later value. Keys before the
// first header go into the section with the empty name.
void IniFile::parse(const std::string& text)
{
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool has_lf = end != std::string::npos;
        // The last line may lack an LF; it then runs to the end of the text and keeps a trailing
        // CR if it has one.
        if (!has_lf) end = text.size();
        std::size_t length = end - start;
        // Files written on any system end their lines in CR LF; the CR is not part of the line.
        if (has_lf && length > 0 && text[end - 1] == '\r') --length;
        const std::string line = text.substr(start, length);
        start = has_lf ? end + 1 : text.size();

        // Only the first character is tested, so an indented semicolon starts an ordinary key, not
        // a comment.
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // The last bracket closes the name: "[a]b]" gives "a]b", and text after it is dropped.
            // For "[Input]" close is 6 and the length 5. Without a closing bracket the rest of the
            // line is the name.
            const std::size_t close = line.rfind(']');
            section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            continue;
        }
        // Splitting at the first '=' lets values contain more of them: "a=b=c" gives key "a" and
        // value "b=c". Nothing is trimmed, and a line with no '=' serves as both key and value.
        const std::size_t eq = line.find('=');
        const std::string key = eq == std::string::npos ? line : line.substr(0, eq);
        const std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
        // The section comes into being here, so a header with no keys under it leaves no trace in
        // the map.
        sections[section][key] = unescape_value(value);
    }
}

// Looks up without creating entries, which operator[] would do. The pointer leads into the map: it
// stays valid while the entry exists, and a later set shows through it.
const std::string* IniFile::find(const std::string& section, const std::string& key) const
{
    const auto s = sections.find(section);
    if (s == sections.end()) return nullptr;
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

int IniFile::get_int(const std::string& section, const std::string& key, int fallback) const
{
    const std::string* value = find(section, key);
    // An entry that is present but has no digits gives 0, not the fallback; only a missing entry
    // or exactly "NAN" uses it.
    if (value == nullptr || *value == "NAN") return fallback;
    return leading_int(*value);
}

void IniFile::set_int(const std::string& section, const std::string& key, int value)
{
    sections[section][key] = std::to_string(value);
}

void IniFile::set_string(const std::string& section, const std::string& key, const std::string& value)
{
    sections[section][key] = value;
}

// Each key is the binding's name plus a suffix, such as "ButtonUpDevice". The forced state is left
// alone, and any absent key puts its field back to the cleared value.
void IniFile::read_binding(InputBinding& b, const std::string& name) const
{
    const InputBinding cleared;
    auto get = [&](const char* suffix, int fallback) { return get_int("Input", name + suffix, fallback); };
    // Checking before the cast matters: 300 cast directly would be 44, a plausible index, but here
    // it gives the fallback.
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
    const int dir = get("GamepadHatDir", cleared.hat_direction);
    b.hat_direction = static_cast<std::uint8_t>((dir >= 0 && dir <= 3) ? dir : cleared.hat_direction);
    // A threshold of 40000 does not fit 16 bits and becomes 29518 instead of wrapping to a
    // negative one, which would reverse the direction.
    b.axis_threshold = static_cast<std::int16_t>(in_range_or(get("GamepadAxisThreshold", cleared.axis_threshold),
                                                             std::numeric_limits<std::int16_t>::min(),
                                                             std::numeric_limits<std::int16_t>::max(),
                                                             cleared.axis_threshold));
}

// Writes into whatever the ini already holds and removes nothing, so it suits a fresh ini like the
// one save_config_to makes.
void IniFile::write_binding(const InputBinding& b, const std::string& name)
{
    const std::string section = "Input";
    set_int(section, name + "Device", b.kind);
    if (b.scancode != 0) set_int(section, name + "KeyboardScancode", b.scancode);
    if (b.second_scancode != 0) set_int(section, name + "KeyboardScancode2", b.second_scancode);
    if (b.mouse_button != 0) set_int(section, name + "MouseButton", b.mouse_button);
    const bool has_button = b.button != binding_no_button;
    const bool has_axis = b.axis != binding_no_axis;
    const bool has_hat = b.hat_direction != binding_no_hat_direction;
    if (has_button || has_axis || has_hat) set_int(section, name + "GamepadPadID", b.pad_index);
    if (has_button) set_int(section, name + "GamepadButton", b.button);
    if (has_hat) {
        set_int(section, name + "GamepadHatID", b.hat_index);
        set_int(section, name + "GamepadHatDir", b.hat_direction);
    }
    // The threshold travels with its axis; for a binding without one it reads back as the default.
    if (has_axis) {
        set_int(section, name + "GamepadAxisID", b.axis);
        set_int(section, name + "GamepadAxisThreshold", b.axis_threshold);
    }
}

// Built from the map alone, so comment lines and the original order do not survive a load followed
// by a write.
std::string IniFile::text() const
{
    std::string out;
    for (const auto& [name, keys] : sections) {
        out += "[" + name + "]\r\n";
        // A raw CR LF inside a value would end the line early, hence the escaping, which parse
        // undoes.
        for (const auto& [key, value] : keys) out += key + "=" + escape_value(value) + "\r\n";
    }
    return out;
}

std::string language_for_locale(const char* locale_name)
{
    if (locale_name == nullptr) return "en";
    const std::string name = locale_name;
    // Matches anywhere in the name and with case: "de_DE.UTF-8" and "German_Germany.1252" both
    // give "de". A name without any of the marks gives "en".
    for (const char* german : {"de-", "de_", "German"})
        if (name.find(german) != std::string::npos) return "de";
    return "en";
}

std::string user_locale_name()
{
    // setlocale's results live in static storage that the next call overwrites: copy them.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current != nullptr ? current : "";
    const char* user = std::setlocale(LC_CTYPE, "");
    const std::string name = user != nullptr ? user : "";
    // The locale belongs to the whole process, so the earlier one is put back. The name is copied
    // before this call, which may overwrite it.
    if (current != nullptr) std::setlocale(LC_CTYPE, previous.c_str());
    return name;
}

bool load_config(const std::string& path)
{
    IniFile ini;
    // On failure the settings keep their present values, and nothing is applied to the audio.
    if (!ini.load(path)) {
        ensure_enter_confirms(); // a no-op unless the bindings lost their confirm key somewhere
        return false;
    }

    const std::string* language = ini.find("General", "Language");
    // A missing Language entry is treated like "auto" and follows the user's locale, so
    // current_language does not keep the word "auto".
    current_language = resolved_language(language != nullptr ? *language : "auto");

    setting_last_save = ini.get_int("General", "LastSave", default_last_save);
    // Values the window could not be made with read as missing.
    setting_fullscreen = in_range_or(ini.get_int("Graphics", "Fullscreen", default_fullscreen), 0, 2, default_fullscreen);
    const int scale = ini.get_int("Graphics", "Scale", default_scale);
    // -1 is accepted as a special value outside the normal range; 0, -2 and 17 all become 1.
    setting_scale = scale == -1 ? -1 : in_range_or(scale, 1, largest_scale, default_scale);
    auto side = [&](const char* key, int fallback) {
        return in_range_or(ini.get_int("Graphics", key, fallback), 1, largest_window_side, fallback);
    };
    setting_window_width = side("WindowWidth", default_width);
    setting_window_height = side("WindowHeight", default_height);
    setting_screen_width = side("ScreenWidth", default_width);
    setting_screen_height = side("ScreenHeight", default_height);
    // For these switches only the number 1 means on: "2" and "yes", which reads as 0, turn it off,
    // while a missing entry takes the default.
    setting_vsync = ini.get_int("Graphics", "VSync", default_vsync ? 1 : 0) == 1;
    const int depth = ini.get_int("Graphics", "BitDepth", default_bit_depth);
    setting_bit_depth = (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32) ? depth : default_bit_depth;
    setting_perfect_scaling = ini.get_int("Graphics", "PerfectScaling", default_perfect_scaling ? 1 : 0) == 1;
    setting_frameskip = ini.get_int("Graphics", "Frameskip", default_frameskip ? 1 : 0) == 1;

    const NamedBinding* bindings = named_bindings();
    // The bindings are overwritten even where the ini says nothing about them, which clears them
    // instead of keeping the first-run keys.
    for (int i = 0; i < 7; ++i) ini.read_binding(*bindings[i].binding, bindings[i].name);

    // Needs both directions already read. A pair without any axis, 255 each on equal pads, sets
    // the analogue axis to none; a pair that differs leaves the previous value.
    if (ButtonLeft.axis == ButtonRight.axis && ButtonLeft.pad_index == ButtonRight.pad_index)
        analog_axis_horizontal = ButtonLeft.axis;
    if (ButtonUp.axis == ButtonDown.axis && ButtonUp.pad_index == ButtonDown.pad_index)
        analog_axis_vertical = ButtonUp.axis;

    // Must follow the reading loop, which would otherwise overwrite the Return key added to
    // Primary.
    ensure_enter_confirms();

    // Volumes are clamped, not replaced by the default: 200 becomes 128 and -5 becomes 0.
    auto volume = [&](const char* key) {
        const int v = ini.get_int("Audio", key, default_volume);
        return v < 0 ? 0 : (v > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : v);
    };
    setting_volume_music = volume("VolumeMusic");
    setting_volume_sound = volume("VolumeSound");
    setting_typing_sfx = ini.get_int("Audio", "TypingSFX", default_typing_sfx ? 1 : 0) == 1;
    apply_volumes(setting_volume_music, setting_volume_sound);

    log_stdout("Settings load end ") << path << "\n";
    return true;
}

bool save_config_to(const std::string& path)
{
    // Starting empty means that entries of an earlier file which are not set below are dropped
    // from the saved one.
    IniFile ini;
    // Saves the language actually chosen, so a later load no longer depends on the locale.
    ini.set_string("General", "Language", resolved_language(current_language));
    ini.set_int("General", "LastSave", setting_last_save);
    ini.set_int("Graphics", "Fullscreen", setting_fullscreen);
    ini.set_int("Graphics", "Scale", setting_scale);
    ini.set_int("Graphics", "WindowWidth", setting_window_width);
    ini.set_int("Graphics", "WindowHeight", setting_window_height);
    ini.set_int("Graphics", "ScreenWidth", setting_screen_width);
    ini.set_int("Graphics", "ScreenHeight", setting_screen_height);
    ini.set_int("Graphics", "VSync", setting_vsync ? 1 : 0);
    ini.set_int("Graphics", "BitDepth", setting_bit_depth);
    ini.set_int("Graphics", "PerfectScaling", setting_perfect_scaling ? 1 : 0);
    ini.set_int("Graphics", "Frameskip", setting_frameskip ? 1 : 0);
    const NamedBinding* bindings = named_bindings();
    for (int i = 0; i < 7; ++i) ini.write_binding(*bindings[i].binding, bindings[i].name);
    ini.set_int("Audio", "VolumeMusic", setting_volume_music);
    ini.set_int("Audio", "VolumeSound", setting_volume_sound);
    ini.set_int("Audio", "TypingSFX", setting_typing_sfx ? 1 : 0);

    // The analogue axes are not saved, as load_config works them out from the bindings.
    const std::string text = ini.text();
    std::string error;
    if (write_file_replacing(path, std::vector<std::uint8_t>(text.begin(), text.end()), &error)) return true;
    // The menus tell the player the change was applied: say so when it was not kept.
    log_stdout("Settings could not be saved to ") << path << ": " << error << "\n";
    return false;
}

bool save_config()
{
    // A relative path, so what it refers to depends on how write_file_replacing resolves it.
    return save_config_to("config.ini");
}

void ensure_enter_confirms()
{
    const NamedBinding* bindings = named_bindings();
    for (int i = 0; i < 7; ++i) {
        const InputBinding& b = *bindings[i].binding;
        // Looks at the main key of plain keyboard bindings only. Primary's own Return as second
        // key does not count, so a repeated call simply sets the same two fields again.
        if (b.kind == binding_kind_keyboard && b.scancode == scancode_return) return;
    }
    // Primary's other fields stay, and kind "any" lets them keep working beside Return.
    ButtonPrimary.kind = binding_kind_any;
    ButtonPrimary.second_scancode = scancode_return;
}

// Changes the variables only: it writes no file and does not call apply_volumes. Forced states are
// cleared too, because whole bindings are copied.
void reset_settings()
{
    const NamedBinding* bindings = named_bindings();
    for (int i = 0; i < 7; ++i) *bindings[i].binding = default_bindings[i];
    analog_axis_vertical = binding_no_axis;
    analog_axis_horizontal = binding_no_axis;
    current_language = "en";
    setting_last_save = default_last_save;
    setting_fullscreen = default_fullscreen;
    setting_scale = default_scale;
    setting_window_width = default_width;
    setting_window_height = default_height;
    setting_screen_width = default_width;
    setting_screen_height = default_height;
    setting_vsync = default_vsync;
    setting_bit_depth = default_bit_depth;
    setting_perfect_scaling = default_perfect_scaling;
    setting_frameskip = default_frameskip;
    setting_volume_music = default_volume;
    setting_volume_sound = default_volume;
    setting_typing_sfx = default_typing_sfx;
}

} // namespace qir_tuln
