// The debug menu's Backgrounds list and its Edit Background screen: the room's backgrounds with
// their positions, moved, negated, typed, dragged with the mouse, previewed and deleted.
#pragma once

namespace qir_tuln {

// Every background of the room in creation order; Return edits one, Escape goes back.
void debug_menu_backgrounds();
// The background whose index the menu selected; back to the list when there is none.
void debug_menu_edit_background();

} // namespace qir_tuln
