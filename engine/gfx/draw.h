// Drawing the depth-sorted draw list.
#pragma once

namespace qir_tuln {

// Sorts the draw list by depth when dirty (largest first), then draws every visible entry.
void render_draw_list();

// The default 2D projection: one unit per view pixel, origin top-left.
void reset_projection();

} // namespace qir_tuln
