#include "engine/debug/debug_menu.h"

namespace qir_tuln {

bool debug_menu_open = false;

void debug_menu_open_menu()
{
    // The menu's screens come with the debug tools; opening it now would trap the loop.
}

void debug_menu_pass()
{
    debug_menu_open = false;
}

void draw_debug_overlay() {}

} // namespace qir_tuln
