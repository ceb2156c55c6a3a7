#include "engine/gfx/screen.h"

#include <GL/glew.h>

#include "engine/gfx/display.h"
#include "engine/gfx/draw.h"

namespace qir_tuln {

View view;
std::int8_t integer_scale = 1;
float zoom = 0.0f;
ViewportOffset viewport_offset;
int projection_mode = 0;

void set_viewport(int width, int height, int scale)
{
    if (width != -1) view.width = width;
    if (height != -1) view.height = height;
    if (scale != -1) integer_scale = static_cast<std::int8_t>(scale < 1 ? 1 : scale);
    const int w = view.width * integer_scale;
    const int h = view.height * integer_scale;
    // Letterbox: the picture sits centred in the window.
    viewport_offset.x = (window_width - w) / 2;
    viewport_offset.y = (window_height - h) / 2;
    if (window == nullptr) return;
    glViewport(viewport_offset.x, viewport_offset.y, w, h);
    reset_projection();
}

void present_with_shader()
{
    // The zoomed output pass comes with the picture work; with zoom 0 nothing reaches here.
}

} // namespace qir_tuln
