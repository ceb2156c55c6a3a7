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

// The iris closes on this point (relative to the view) and opens on the first object of the type.
extern int iris_point_x;
extern int iris_point_y;
extern int iris_target_type;

// The next iris closes on (x, y), relative to the view, and opens on the first object of type_id.
void set_iris_target(int x, int y, int type_id);

// A room change behind an effect, in two halves around the load and the camera's snap: the first
// marks a transition as running and takes the picture of the old room (freeing any pictures a
// refused second change in the same frame left), the second takes the new room's picture and
// starts the effect from its first pass.
void capture_transition_old_screen();
void begin_transition(TransitionCallback effect);

// Ends the running transition and frees both pictures; returns 0, what an effect returns once done.
int finish_transition();

// Frees both captured pictures (textures and records), when there are any.
void free_transition_screens();

// No transition running: no effect, pictures, counter, iris point or iris target. The two quads
// are kept for the next transition to refill.
void reset_transition_state();

// Fills both quads with the old picture's geometry, upright, over the whole view.
void setup_transition_screen_quads();

// The effects: through black, through white (target_fps + 1 passes), and the iris (76 passes).
int transition_fade_black();
int transition_fade_white();
int transition_iris();

// Blacks out the view except an elliptic hole; (right, bottom) is the lower-right corner of the
// ellipse's bounding box in room pixels.
void draw_iris_mask(int right, int bottom, int rx, int ry);

// The fade rectangle's alpha at a counter, for a rate of fps passes per second.
int fade_alpha(int counter, int fps);
// The iris radius at a counter for a view width: closing up to 60, 0 up to 90, then opening.
int iris_radius(int counter, int width);

} // namespace qir_tuln
