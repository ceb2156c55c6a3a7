// Room transitions: an effect drawn over pictures of the old and the new room.
#pragma once

namespace qir_tuln {

struct Texture;
namespace gfx {
class VBO_Quad;
}

// An effect, called once per pass while a transition runs; non-zero while it is still running.
using TransitionCallback = int (*)();

extern bool transition_active;
extern TransitionCallback transition_callback;
extern int transition_counter;
extern Texture* transition_old_screen; // captured pictures, owned here
extern Texture* transition_new_screen;
extern gfx::VBO_Quad* transition_old_quad;
extern gfx::VBO_Quad* transition_new_quad;

// Frees both captured pictures (textures and records), when there are any.
void free_transition_screens();

} // namespace qir_tuln
