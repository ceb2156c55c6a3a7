/*
 * Keeps the game's settings in plain globals and moves them between those and an INI file.
 * load_config brings most of what it reads into range, takes the key bindings from the same file
 * and hands the volumes to the audio code; save_config_to builds the whole file anew from the
 * globals. The setters in between only assign: they do not check ranges, save, or touch the window
 * or the mixer, which is left to their callers.
 */
#include "engine/settings.h"

#include <clocale>
#include <cstdint>
#include <vector>

#include "engine/audio.h"
#include "engine/binary_io.h"
#include "engine/ini_file.h"
#include "engine/input/bindings.h"
#include "engine/log.h"

namespace qir_tuln {

namespace {

// These defaults serve three times: as the first values of the globals, as the fallback for
// entries the file lacks, and as what the resets restore. Changing one here changes all three
// together.
constexpr int default_last_save = -1;
constexpr int default_fullscreen = 0;
constexpr int default_scale = 1;
constexpr int default_width = 640;
constexpr int default_height = 360;
constexpr bool default_vsync = true;
constexpr int default_bit_depth = 24;
constexpr bool default_perfect_scaling = true;
constexpr bool default_frameskip = false;
constexpr int default_volume = 128;
constexpr bool default_typing_sfx = true;
constexpr int largest_window_side = 16384;
constexpr int largest_scale = 16;

// Turns "auto" into a real language by way of the user's locale. Any other text passes unchecked,
// so "fr" would come back as "fr".
std::string resolved_language(const std::string& language)
{
    return language == "auto" ? language_for_locale(user_locale_name().c_str()) : language;
}

} // namespace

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

std::string language_for_locale(const char* locale_name)
{
    if (locale_name == nullptr) return "en";
    const std::string name = locale_name;
    // The marks are looked for anywhere in the name, and case counts: "de_DE.UTF-8" and
    // "German_Germany.1252" give "de", while "en_US" and "C" hold none of them and fall through to
    // "en".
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
    // Asking for the user's locale also switched the whole process to it, so the earlier one is
    // put back before returning. Without an earlier name there is nothing to restore.
    if (current != nullptr) std::setlocale(LC_CTYPE, previous.c_str());
    return name;
}

bool load_config(const std::string& path)
{
    IniFile ini;
    if (!ini.load(path)) {
        ensure_enter_confirms(); // a no-op unless the bindings lost their confirm key somewhere
        return false;
    }

    const std::string* language = ini.find("General", "Language");
    // A file without a Language entry is treated like one that says "auto" and follows the user's
    // locale.
    current_language = resolved_language(language != nullptr ? *language : "auto");

    setting_last_save = ini.get_int("General", "LastSave", default_last_save);
    // Values the window could not be made with read as missing.
    setting_fullscreen =
        in_range_or(ini.get_int("Graphics", "Fullscreen", default_fullscreen), 0, 2, default_fullscreen);
    const int scale = ini.get_int("Graphics", "Scale", default_scale);
    // -1 is let through ahead of the range test because it means fit, not a factor. Otherwise 1 to
    // 16 is kept, and 0 or 20, for example, becomes 1.
    setting_scale = scale == -1 ? -1 : in_range_or(scale, 1, largest_scale, default_scale);
    // The fallback serves both for a missing key and for a side outside 1 to 16384: WindowWidth=0
    // gives 640.
    auto side = [&](const char* key, int fallback) {
        return in_range_or(ini.get_int("Graphics", key, fallback), 1, largest_window_side, fallback);
    };
    setting_window_width = side("WindowWidth", default_width);
    setting_window_height = side("WindowHeight", default_height);
    setting_screen_width = side("ScreenWidth", default_width);
    setting_screen_height = side("ScreenHeight", default_height);
    // For the on/off entries only the number 1 means on; a 2 reads as off, not as the default.
    setting_vsync = ini.get_int("Graphics", "VSync", default_vsync ? 1 : 0) == 1;
    const int depth = ini.get_int("Graphics", "BitDepth", default_bit_depth);
    setting_bit_depth =
        (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32) ? depth : default_bit_depth;
    setting_perfect_scaling = ini.get_int("Graphics", "PerfectScaling", default_perfect_scaling ? 1 : 0) == 1;
    setting_frameskip = ini.get_int("Graphics", "Frameskip", default_frameskip ? 1 : 0) == 1;

    read_bindings(ini);
    // Has to follow read_bindings, because the bindings just read may lack the confirm key.
    ensure_enter_confirms();

    // Unlike the sides above, a volume out of range goes to the nearer end instead of the default:
    // -5 gives 0 and 200 gives 128.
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
    // Starts empty and not from the old file, so a new setting must be added here as well as in
    // load_config or it is lost at the next save.
    IniFile ini;
    // An "auto" is written as the language it stands for right now, so later loads no longer
    // follow the locale.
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
    write_bindings(ini);
    ini.set_int("Audio", "VolumeMusic", setting_volume_music);
    ini.set_int("Audio", "VolumeSound", setting_volume_sound);
    ini.set_int("Audio", "TypingSFX", setting_typing_sfx ? 1 : 0);

    const std::string text = ini.text();
    std::string error;
    if (write_file_replacing(path, std::vector<std::uint8_t>(text.begin(), text.end()), &error)) return true;
    // The menus tell the player the change was applied: say so when it was not kept.
    log_stdout("Settings could not be saved to ") << path << ": " << error << "\n";
    return false;
}

bool save_config()
{
    // The name is relative, so the file lands in the directory the process is working in.
    return save_config_to("config.ini");
}

void set_screen_size_settings(int width, int height)
{
    setting_screen_width = width;
    setting_screen_height = height;
}

void set_audio_settings(int volume_music, int volume_sound, bool typing_sfx)
{
    setting_volume_music = volume_music;
    setting_volume_sound = volume_sound;
    setting_typing_sfx = typing_sfx;
}

DisplaySettings display_settings()
{
    // The values fill DisplaySettings by position, so their order must match its members. Two
    // swapped ints would still compile and quietly exchange, say, the window and screen sizes.
    return {setting_fullscreen,   setting_scale,         setting_window_width, setting_window_height,
            setting_screen_width, setting_screen_height, setting_vsync};
}

void set_display_settings(const DisplaySettings& settings)
{
    setting_fullscreen = settings.fullscreen;
    setting_scale = settings.scale;
    setting_window_width = settings.window_width;
    setting_window_height = settings.window_height;
    setting_screen_width = settings.screen_width;
    setting_screen_height = settings.screen_height;
    setting_vsync = settings.vsync;
}

void set_last_save_setting(int slot)
{
    setting_last_save = slot;
}

void set_current_language(const std::string& language)
{
    current_language = language;
}

void reset_settings()
{
    reset_bindings();
    // A reset gives "en" outright and does not ask for the user's locale.
    current_language = "en";
    setting_last_save = default_last_save;
    setting_fullscreen = default_fullscreen;
    reset_window_settings();
    setting_screen_width = default_width;
    setting_screen_height = default_height;
    setting_vsync = default_vsync;
    setting_bit_depth = default_bit_depth;
    setting_perfect_scaling = default_perfect_scaling;
    setting_frameskip = default_frameskip;
    // The volumes are only stored here; unlike load_config, this does not call apply_volumes.
    setting_volume_music = default_volume;
    setting_volume_sound = default_volume;
    setting_typing_sfx = default_typing_sfx;
}

void reset_window_settings()
{
    setting_window_width = default_width;
    setting_window_height = default_height;
    setting_scale = default_scale;
}

} // namespace qir_tuln
