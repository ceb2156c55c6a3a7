#include "engine/camera.h"

namespace qir_tuln {

int camera_max_step_x = 4;
int camera_max_step_y = 4;

void camera_update()
{
    // Nothing to follow until rooms and the smooth camera arrive.
}

} // namespace qir_tuln
