// The test-play debug menu (F9): opening it, each pass while it is open, closing it.
#pragma once

#include "engine/debug/debug_screen.h"

namespace qir_tuln {

// What the frame keeps from the opening and from the start of the current pass.
struct DebugMenuFrame {
    bool text_input_at_opening = false;
    int view_at_opening_x = 0;
    int view_at_opening_y = 0;
    int music_volume_at_opening = 0;
    int saved_view_x = 0; // the view at the start of the pass, while the screens draw at (0, 0)
    int saved_view_y = 0;
    DebugMenuScreen screen_at_pass_start = DebugMenuScreen::main_screen;
    bool room_loaded = false; // a room was loaded through the menu since it opened
};

extern DebugMenuFrame debug_menu_frame;

// Opens the menu in the pass that saw F9: that pass's key edges are dropped, the music is turned
// down and the sound channels paused, and the debug font is made on first use.
void debug_menu_open_menu();
// One pass of the open menu, run by the main loop in place of the game frame.
void debug_menu_pass();
// Load Room tells the frame that a new room now owns the view, so closing keeps it.
void debug_menu_room_loaded();
// Frame state back to its start-up value (tests).
void reset_debug_menu_frame();

} // namespace qir_tuln
