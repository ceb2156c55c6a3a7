// The debug menu's CollisionLayers screen: the room's collision shapes, the grids' shapes and the
// objects' hit boxes over the frozen scene. The drawing also serves the overlay during play.
#pragma once

namespace qir_tuln {

struct CollisionShape;

// Bits of the menu's sub mode on this screen; a mode above 3 counts as both.
constexpr int collision_display_grid = 1;
constexpr int collision_display_hit_boxes = 2;

// Draws the selected layers' shapes (the menu's selected: 0 all, k the layer k - 1) and, by the
// sub mode, their grid shapes and every object's hit box, at room position minus (ox, oy).
void draw_collision_overlay(int ox, int oy);

// One shape at its room position minus (ox, oy), in the display's green.
void draw_collision_shape(const CollisionShape& shape, int ox, int oy);

// Screen 8. The saved view is where the frame put the view for the pass.
void debug_menu_collision_layers(int saved_view_x, int saved_view_y);

} // namespace qir_tuln
