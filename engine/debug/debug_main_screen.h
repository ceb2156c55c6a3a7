// The debug menu's own screens: the main screen (its list of the other screens) and the game's
// placeholder screen.
#pragma once

#include <string>
#include <vector>

namespace qir_tuln {

// The main screen's items, cursor rows 0 to 8; the game's extras are named after the game.
std::vector<std::string> debug_main_items();

// Screen 0: Up / Down (wrapping), Return acts on the item under the cursor, Escape closes.
void debug_menu_main_screen();

// Screen 9: only its title; Escape goes back to the main screen.
void debug_menu_game_extras();

} // namespace qir_tuln
