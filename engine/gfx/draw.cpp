#include "engine/gfx/draw.h"

#include <algorithm>

#include <GL/glew.h>

#include "engine/gfx/screen.h"
#include "engine/object.h"

namespace qir_tuln {

void render_draw_list()
{
    if (draw_list_dirty) {
        std::stable_sort(draw_list.begin(), draw_list.end(),
                         [](const gfx::Drawable* a, const gfx::Drawable* b) { return a->depth > b->depth; });
        draw_list_dirty = false;
    }
    // By index: a draw may not add or remove entries, but stay safe if one does.
    for (std::size_t i = 0; i < draw_list.size(); ++i) {
        gfx::Drawable* d = draw_list[i];
        if (d->visible) d->draw();
    }
}

void reset_projection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, view.width, view.height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    projection_mode = 0;
}

} // namespace qir_tuln
