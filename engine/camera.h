// The camera: moves the view toward the followed object.
#pragma once

namespace qir_tuln {

extern int camera_max_step_x;
extern int camera_max_step_y;

// One frame of camera motion.
void camera_update();

} // namespace qir_tuln
