// The test-play debug menu (F9) and the on-screen overlay.
#pragma once

namespace qir_tuln {

extern bool debug_menu_open;

void debug_menu_open_menu();
// One pass of the open menu, run by the main loop in place of the game frame.
void debug_menu_pass();
// Drawn once per game frame after the scene.
void draw_debug_overlay();

} // namespace qir_tuln
