#include "engine/gfx/transition.h"

#include "engine/gfx/gl_state.h"
#include "engine/texture.h"

namespace qir_tuln {

bool transition_active = false;
TransitionCallback transition_callback = nullptr;
int transition_counter = 0;
Texture* transition_old_screen = nullptr;
Texture* transition_new_screen = nullptr;
gfx::VBO_Quad* transition_old_quad = nullptr;
gfx::VBO_Quad* transition_new_quad = nullptr;

void free_transition_screens()
{
    for (Texture** screen : {&transition_old_screen, &transition_new_screen}) {
        if (*screen == nullptr) continue;
        gfx::delete_texture((*screen)->gl_name);
        delete *screen;
        *screen = nullptr;
    }
}

} // namespace qir_tuln
