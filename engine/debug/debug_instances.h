// The debug menu's Instances list and its Edit Instance screen: the room's live objects with their
// positions and CustomInt, moved, negated, typed, dragged with the mouse, followed by the camera,
// previewed and deleted.
#pragma once

namespace qir_tuln {

// Every object not destroyed, in creation order. Return edits one and centres the view on it;
// the saved view is the view position the menu put aside for the pass.
void debug_menu_instances(int saved_view_x, int saved_view_y);
// The object whose instance id the menu selected; back to the list when there is none.
void debug_menu_edit_instance(int saved_view_x, int saved_view_y);

} // namespace qir_tuln
