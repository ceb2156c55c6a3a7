// The settings file "config.ini" and the settings it holds; its section Input is the bindings'
// (engine/input/bindings.h).
#pragma once

#include <string>

namespace qir_tuln {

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

// "de" when a locale name looks German ("de-", "de_", "German"), otherwise (null too) "en".
std::string language_for_locale(const char* locale_name);
// The user's default character-type locale name; the program's locale is left as it was.
std::string user_locale_name();

// Reads every setting and binding from an INI file; false, with nothing changed, when it
// cannot be read.
bool load_config(const std::string& path);
// Rewrites the file whole with every setting (through a temporary file); false, with one line
// on standard output, when it could not be written.
[[nodiscard]] bool save_config_to(const std::string& path);
[[nodiscard]] bool save_config();

// Every setting and binding back to the first-run values.
void reset_settings();

// The window size and scale back to the first-run values (640 x 360 at scale 1), for a display
// too small for the window the settings ask for.
void reset_window_settings();
// The audio settings as the audio menu applies them (volumes 0..128); the mixer is left alone.
void set_audio_settings(int volume_music, int volume_sound, bool typing_sfx);
// The fullscreen size, in place of one the display has no mode for.
void set_screen_size_settings(int width, int height);
// The save slot the save menu offers first next time (-1 none).
void set_last_save_setting(int slot);

// The settings a change of the display touches, read and put back whole, so that a change the
// player did not keep leaves nothing of itself behind.
struct DisplaySettings {
    int fullscreen = 0;
    int scale = 1;
    int window_width = 0;
    int window_height = 0;
    int screen_width = 0;
    int screen_height = 0;
    bool vsync = true;
    bool operator==(const DisplaySettings&) const = default;
};
DisplaySettings display_settings();
// The window takes them only through apply_display_settings.
void set_display_settings(const DisplaySettings& settings);
// The language the string tables load next ("en" or "de"); the tables are not reloaded here.
void set_current_language(const std::string& language);

} // namespace qir_tuln
