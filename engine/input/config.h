// The settings file "config.ini" and the settings it holds.
#pragma once

#include <string>

namespace qir_tuln {

// Graphics settings, with the values a first run without any settings file uses.
extern int setting_fullscreen;
extern int setting_scale;
extern int setting_window_width;
extern int setting_window_height;
extern int setting_screen_width;
extern int setting_screen_height;
extern bool setting_vsync;
extern int setting_bit_depth;
extern bool setting_perfect_scaling;
extern bool setting_frameskip;

// Reads every setting from an INI file; false, with nothing changed, when it cannot be read.
bool load_config(const std::string& path);

} // namespace qir_tuln
