/*
 * Runs the effect that hides a room change, drawn over two captured pictures. The old picture is
 * taken first, the room is then swapped, and begin_transition takes the new picture and sets the
 * counter to 0. The effect runs once per pass: on counter 0 it fills the two quads, then it draws
 * what the counter asks for, advances it, and at the end calls finish_transition, which frees the
 * pictures. The state is in globals, so one transition can run at a time, and the quads outlive it
 * for reuse.
 */
#include "engine/gfx/transition.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <GL/glew.h>

#include "engine/engine.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace qir_tuln {

bool transition_active = false;
TransitionCallback transition_callback = nullptr;
int transition_counter = 0;
Texture* transition_old_screen = nullptr;
Texture* transition_new_screen = nullptr;
gfx::VBO_Quad* transition_old_quad = nullptr;
gfx::VBO_Quad* transition_new_quad = nullptr;
int iris_point_x = 0;
int iris_point_y = 0;
int iris_target_type = 0;

namespace {

constexpr float per_sixtieth = 0.016666668f;
constexpr float degrees_to_radians = 0.017453294f;
// A group covers 3 degrees, so 120 groups make the full circle; the other five start at angle 0
// again and close it.
constexpr int iris_groups = 125;
constexpr int iris_vertices = iris_groups * 4;
constexpr std::uint32_t iris_floats = iris_vertices * 4;

// A picture over the whole view, in screen coordinates.
void draw_screen(const Texture* screen, gfx::VBO_Quad* quad)
{
    // A quad whose buffer is still 0 was never filled, which happens when there was no old picture
    // to take the geometry from.
    if (screen == nullptr || quad == nullptr || quad->buffer == 0) return;
    glLoadIdentity();
    gfx::bind_texture(screen->gl_name);
    quad->bind();
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void make_transition_quads()
{
    if (transition_old_quad == nullptr) transition_old_quad = new gfx::VBO_Quad();
    if (transition_new_quad == nullptr) transition_new_quad = new gfx::VBO_Quad();
}

int fade(std::uint8_t shade, bool culled)
{
    if (transition_counter == 0) setup_transition_screen_quads();
    const int c = transition_counter;
    const int f = target_fps;
    if (!skip_render) {
        // The pictures change over one pass after the rectangle is fully opaque: at 60 fps,
        // counter 30 still has the old one under alpha 255, and 31 shows the new one.
        if (c <= std::max(1, f / 2)) draw_screen(transition_old_screen, transition_old_quad);
        else draw_screen(transition_new_screen, transition_new_quad);
        const auto alpha = static_cast<std::uint8_t>(fade_alpha(c, f));
        const int x2 = view.x + view.width;
        const int y2 = view.y + view.height;
        if (culled) draw_rectangle_culled(view.x, view.y, x2, y2, shade, shade, shade, alpha);
        else if (view.width > 0 && view.height > 0) draw_rectangle(view.x, view.y, x2, y2, shade, shade, shade, alpha);
    }
    // The counter moves even when drawing is skipped, so the effect takes the same number of
    // passes either way.
    transition_counter += 1;
    if (c >= f) return finish_transition();
    return 1;
}

// A point of the ellipse at a whole angle, relative to the lower-right corner of its box.
void ellipse_point(float* out, int degrees, float rx, float ry)
{
    const float t = static_cast<float>(degrees) * degrees_to_radians;
    out[0] = 0.0f;
    out[1] = 0.0f;
    // The -1 moves the origin from the centre to the box's corner: x runs from -2 rx to 0.
    out[2] = rx * (std::cos(t) - 1.0f);
    out[3] = ry * (std::sin(t) - 1.0f);
}

} // namespace

void capture_transition_old_screen()
{
    transition_active = true;
    // A second change in one frame is refused by load_room, but must not leak the first pictures.
    free_transition_screens();
    transition_old_screen = capture_frame_to_texture(true, 0);
}

void begin_transition(TransitionCallback effect)
{
    // The pointer is overwritten without freeing, so capture_transition_old_screen has to run
    // first; it empties both pointers.
    transition_new_screen = capture_frame_to_texture(true, 0);
    transition_callback = effect;
    transition_counter = 0;
    transition_active = true;
    make_transition_quads();
}

void set_iris_target(int x, int y, int type_id)
{
    iris_point_x = x;
    iris_point_y = y;
    iris_target_type = type_id;
}

int finish_transition()
{
    free_transition_screens();
    transition_active = false;
    return 0;
}

void free_transition_screens()
{
    for (Texture** screen : {&transition_old_screen, &transition_new_screen}) {
        if (*screen == nullptr) continue;
        gfx::delete_texture((*screen)->gl_name);
        delete *screen;
        *screen = nullptr;
    }
}

void reset_transition_state()
{
    free_transition_screens();
    transition_active = false;
    transition_callback = nullptr;
    transition_counter = 0;
    iris_point_x = 0;
    iris_point_y = 0;
    iris_target_type = 0;
}

int fade_alpha(int counter, int fps)
{
    // A rate of 1 would make the half 0 and the alpha 0 / 0.
    const int half = std::max(1, fps / 2);
    const float h = static_cast<float>(half);
    float alpha = 0.0f;
    // At 60 fps the half is 30: counter 15 gives 127, 30 gives 255, 45 gives 127 again and 60
    // gives 0.
    if (counter <= half) alpha = static_cast<float>(counter) / h * 255.0f;
    else alpha = (static_cast<float>(half - counter) / h + 1.0f) * 255.0f;
    // An odd rate overshoots on its last pass: at 61 fps, counter 61 comes to -8, which fade's
    // cast to 8 bits would turn into 248.
    return std::clamp(static_cast<int>(alpha), 0, 255);
}

int iris_radius(int counter, int width)
{
    // For a width of 640, counter 20 gives 426 and 60 gives 0; after the pause, 92 gives 21 and
    // 150 gives 640.
    if (counter <= 60)
        return static_cast<int>(static_cast<float>(width) -
                                static_cast<float>(width) * static_cast<float>(counter) * per_sixtieth);
    if (counter <= 90) return 0;
    return static_cast<int>(static_cast<float>(counter - 90) * static_cast<float>(width) * per_sixtieth);
}

void setup_transition_screen_quads()
{
    make_transition_quads();
    if (transition_old_screen == nullptr) return;
    const Texture& t = *transition_old_screen;
    const auto w = static_cast<float>(t.width);
    const auto h = static_cast<float>(t.height);
    // The capture is bottom-up: the picture's top row is at v max.
    const float quad[16] = {0.0f,    t.v_max, 0.0f, 0.0f, t.u_max, t.v_max, w,    0.0f,
                            t.u_max, 0.0f,    w,    h,    0.0f,    0.0f,    0.0f, h};
    transition_old_quad->set(quad, gfx::usage_static_draw);
    transition_new_quad->set(quad, gfx::usage_static_draw);
}

int transition_fade_black()
{
    return fade(0, false);
}

int transition_fade_white()
{
    return fade(255, true);
}

int transition_iris()
{
    if (transition_counter == 0) setup_transition_screen_quads();
    const int c = transition_counter;
    if (!skip_render) {
        const int r = iris_radius(c, view.width);
        if (c <= 60) {
            draw_screen(transition_old_screen, transition_old_quad);
            draw_iris_mask(view.x + iris_point_x + r, view.y + iris_point_y + r, r, r);
        } else if (c <= 90) {
            glClear(GL_COLOR_BUFFER_BIT);
        } else {
            draw_screen(transition_new_screen, transition_new_quad);
            int cx = view.x + view.width / 2;
            int cy = view.y + view.height / 2;
            // The target is looked up on each opening pass, so the hole follows it if it moves;
            // without one it opens at the view's centre.
            if (const Object* target = instance_first(iris_target_type); target != nullptr) {
                const int cw = target->sprite != nullptr ? target->sprite->cell_width : 0;
                const int ch = target->sprite != nullptr ? target->sprite->cell_height : 0;
                cx = target->x + cw / 2;
                cy = target->y + ch / 2;
            }
            draw_iris_mask(cx + r, cy + r, r, r);
        }
    }
    // Steps of 2 give 31 closing passes (0 to 60), 15 black ones (62 to 90) and 30 opening ones
    // (92 to 150).
    transition_counter += 2;
    if (transition_counter > 150) return finish_transition();
    return 1;
}

void draw_iris_mask(int right, int bottom, int rx, int ry)
{
    const int vx1 = view.x;
    const int vy1 = view.y;
    const int vx2 = view.x + view.width;
    const int vy2 = view.y + view.height;
    const int left = right - 2 * rx;
    const int top = bottom - 2 * ry;
    // A box wholly outside the view leaves no hole to show, so one rectangle is enough and the
    // ring is not built.
    if (bottom < vy1 || top >= vy2 || right < vx1 || left >= vx2) {
        draw_rectangle_culled(vx1, vy1, vx2, vy2, 0, 0, 0, 255);
        return;
    }

    const auto tx = static_cast<float>(right - vx1);
    const auto ty = static_cast<float>(bottom - vy1);
    // The view's edges, relative to the translation.
    const float edge_left = -tx;
    const float edge_right = static_cast<float>(view.width) - tx;
    const float edge_top = -ty;
    const float edge_bottom = static_cast<float>(view.height) - ty;
    const auto frx = static_cast<float>(rx);
    const auto fry = static_cast<float>(ry);
    auto array = std::make_unique<float[]>(iris_floats);
    for (int g = 0; g < iris_groups; ++g) {
        int a = g * 3;
        if (a >= 360) a = 0; // the last groups close the ring
        float* o = &array[static_cast<std::size_t>(g) * 16];
        ellipse_point(o, a, frx, fry);
        o[4] = 0.0f;
        o[5] = 0.0f;
        // Each group joins its arc to the view corner of its quarter: with y down, 0 to 90 degrees
        // takes the lower right, then come lower left, upper left and upper right. Where the
        // corner changes, a wedge between two corners stays open; the strips below cover it.
        o[6] = (a > 90 && a <= 270) ? edge_left : edge_right;
        o[7] = a <= 180 ? edge_bottom : edge_top;
        ellipse_point(o + 8, a + 1, frx, fry);
        ellipse_point(o + 12, a + 2, frx, fry);
    }
    draw_shape_in_view(std::move(array), iris_vertices, GL_TRIANGLE_STRIP, tx, ty, 0, 0, 0, 255);

    // The rest of the view outside the box: full-height strips left and right, then above and
    // below within the box's columns, so they tile without gaps.
    const int inner_left = std::max(left, vx1);
    const int inner_right = std::min(right, vx2);
    // For a hole of radius 100 in the middle of a 640 x 360 view at 0, 0, the strips take columns
    // 0 to 220 and 420 to 640, and the columns between are filled over rows 0 to 80 and 280 to
    // 360. At radius 0 the two strips meet and cover the view.
    if (left > vx1) draw_rectangle_culled(vx1, vy1, left, vy2, 0, 0, 0, 255);
    if (right < vx2) draw_rectangle_culled(right, vy1, vx2, vy2, 0, 0, 0, 255);
    if (inner_left < inner_right) {
        if (top > vy1) draw_rectangle_culled(inner_left, vy1, inner_right, top, 0, 0, 0, 255);
        if (bottom < vy2) draw_rectangle_culled(inner_left, bottom, inner_right, vy2, 0, 0, 0, 255);
    }
}

} // namespace qir_tuln
