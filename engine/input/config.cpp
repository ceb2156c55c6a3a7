#include "engine/input/config.h"

#include "engine/archive.h"

namespace qir_tuln {

int setting_fullscreen = 0;
int setting_scale = 1;
int setting_window_width = 640;
int setting_window_height = 360;
int setting_screen_width = 640;
int setting_screen_height = 360;
bool setting_vsync = true;
int setting_bit_depth = 24;
bool setting_perfect_scaling = true;
bool setting_frameskip = false;

bool load_config(const std::string&)
{
    // The INI reader comes with the settings screens; until then the defaults stand.
    return false;
}

} // namespace qir_tuln
