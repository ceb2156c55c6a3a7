/*
 * Draws the depth-sorted list of drawables and one-colour rectangles, outlines, triangles and
 * ellipses. The primitives build (u, v, x, y) vertices relative to an anchor point; draw_shape
 * turns that anchor from room into view coordinates, and draw_shape_in_view uploads the vertices
 * into one shared buffer and issues the GL call. Because the buffer is shared, a shape is uploaded
 * and drawn before the next one may be built. Shapes expect an identity modelview matrix on entry
 * and leave it that way, with the current colour set to opaque white. Until create_draw_resources
 * has run, they draw nothing.
 */
#include "engine/gfx/draw.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <GL/glew.h>

#include "engine/fix16.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/object.h"
#include "engine/texture.h"

namespace qir_tuln {

gfx::VBO_Shape* shared_shape = nullptr;
Texture* white_texture = nullptr;

namespace {

constexpr float line_offset = 0.375f; // lines fall on pixel centres

// Draws (u, v, x, y) vertices at (x, y) in the room, minus the view.
void draw_shape(const float* uvxy, std::uint32_t vertex_count, GLenum mode, float x, float y, std::uint8_t r,
                std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    const std::uint32_t count = vertex_count * 4;
    auto array = std::make_unique<float[]>(count);
    // The vertices are copied because draw_shape_in_view takes ownership of its array, while the
    // callers here pass a local array or a vector's storage.
    std::copy(uvxy, uvxy + count, array.get());
    draw_shape_in_view(std::move(array), vertex_count, mode, x - static_cast<float>(view.x),
                       y - static_cast<float>(view.y), r, g, b, a);
}

bool box_meets_view(int min_x, int min_y, int max_x, int max_y)
{
    // The test errs toward drawing: a box whose far edge only touches the view's near edge still
    // passes. With view.x 0 and width 320, max_x 0 is accepted but min_x 320 is not.
    return max_y >= view.y && min_y < view.y + view.height && max_x >= view.x && min_x < view.x + view.width;
}

// One pixel in from each far edge, so the outline runs through the filled rectangle's border pixels.
int outline_extent(int d)
{
    // An extent of 10 becomes 9 and -10 becomes -9, so corners given in reverse order shrink
    // toward the start as well. Equal coordinates give 1, so the loop never collapses to a point.
    return d > 0 ? d - 1 : d + 1;
}

void outline(int x1, int y1, int x2, int y2, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    const auto w = static_cast<float>(outline_extent(x2 - x1));
    const auto h = static_cast<float>(outline_extent(y2 - y1));
    // The corners go round the perimeter, as GL_LINE_LOOP needs; the strip order used in
    // draw_rectangle would draw the diagonals instead.
    const float v[16] = {0, 0, 0, 0, 1, 0, w, 0, 1, 1, w, h, 0, 1, 0, h};
    draw_shape(v, 4, GL_LINE_LOOP, static_cast<float>(x1) + line_offset, static_cast<float>(y1) + line_offset, r, g, b,
               a);
}

void triangle(int x1, int y1, int x2, int y2, int x3, int y3, bool filled)
{
    if (!box_meets_view(std::min({x1, x2, x3}), std::min({y1, y2, y3}), std::max({x1, x2, x3}), std::max({y1, y2, y3})))
        return;
    // Positions are relative to the first corner, which draw_shape adds back as the anchor. The
    // texture coordinates stay 0 because the bound image is plain white.
    const float v[12] = {0,
                         0,
                         0,
                         0,
                         0,
                         0,
                         static_cast<float>(x2 - x1),
                         static_cast<float>(y2 - y1),
                         0,
                         0,
                         static_cast<float>(x3 - x1),
                         static_cast<float>(y3 - y1)};
    // Only the line form takes the pixel-centre offset. The filled form is drawn with alpha 16
    // instead of 255, so whatever lies under it stays visible.
    const float off = filled ? 0.0f : line_offset;
    draw_shape(v, 3, filled ? GL_TRIANGLES : GL_LINE_LOOP, static_cast<float>(x1) + off, static_cast<float>(y1) + off,
               0, 255, 0, filled ? 16 : 255);
}

} // namespace

void draw_shape_in_view(std::unique_ptr<float[]> uvxy, std::uint32_t vertex_count, std::uint32_t mode, float dx,
                        float dy, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    if (shared_shape == nullptr || vertex_count == 0) return;
    gfx::bind_texture(white_texture != nullptr ? white_texture->gl_name : 0);
    // The translation multiplies into the current matrix, so it gives the right place only while
    // the modelview is current and identity; the glLoadIdentity after the draw keeps that true for
    // the next shape.
    glTranslatef(dx, dy, 0.0f);
    glColor4ub(r, g, b, a);
    const std::uint32_t count = vertex_count * 4;
    // An existing buffer that is large enough is refilled in place; otherwise set_vertices takes
    // the array. Capacity is compared in floats, not vertices.
    if (shared_shape->capacity >= count && shared_shape->buffer != 0) {
        shared_shape->data = std::move(uvxy);
        shared_shape->float_count = count;
        // A vertex is two pairs, (u, v) and (x, y): 4 vertices make 16 floats and 8 pairs.
        shared_shape->pair_count = count / 2;
        shared_shape->upload();
    } else {
        shared_shape->set_vertices(std::move(uvxy), count);
    }
    shared_shape->bind();
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertex_count));
    glLoadIdentity();
    // The colour is GL state that outlives this call, so it goes back to white or the sprites
    // drawn next would be tinted.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void create_draw_resources()
{
    shared_shape = new gfx::VBO_Shape();
    white_texture = get_texture("embedded_white", false);
}

bool draw_order_compare(const gfx::Drawable* a, const gfx::Drawable* b)
{
    // The comparison must stay strict. Equal depths then count as equivalent, and the stable sort
    // keeps them in list order, so they do not swap places between frames.
    return a->depth > b->depth;
}

void render_draw_list()
{
    // The flag is never cleared: once set, the list is re-sorted before every frame.
    if (draw_list_dirty) std::stable_sort(draw_list.begin(), draw_list.end(), draw_order_compare);
    // Indexing with a fresh size on each pass keeps the loop valid if a draw() appends to the
    // list; such an entry is drawn in the same frame, at the end, whatever its depth.
    for (std::size_t i = 0; i < draw_list.size(); ++i) {
        gfx::Drawable* d = draw_list[i];
        if (d->visible) d->draw();
    }
}

void draw_rectangle(int x1, int y1, int x2, int y2, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    const auto w = static_cast<float>(x2 - x1);
    const auto h = static_cast<float>(y2 - y1);
    // Zigzag corner order for a triangle strip: top left, bottom left, top right, bottom right.
    // The extent is x2 - x1 with nothing added, so x1 10 and x2 20 fill ten pixels, 10 to 19.
    const float v[16] = {0, 0, 0, 0, 0, 1, 0, h, 1, 0, w, 0, 1, 1, w, h};
    draw_shape(v, 4, GL_TRIANGLE_STRIP, static_cast<float>(x1), static_cast<float>(y1), r, g, b, a);
}

void draw_rectangle_culled(int x1, int y1, int x2, int y2, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                           std::uint8_t a)
{
    // The corners may come in either order, so they are sorted for the test only; the drawing gets
    // them as given.
    if (box_meets_view(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)))
        draw_rectangle(x1, y1, x2, y2, r, g, b, a);
}

void draw_rectangle_outline(int x1, int y1, int x2, int y2, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                            std::uint8_t a)
{
    outline(x1, y1, x2, y2, r, g, b, a);
}

void draw_rectangle_outline_culled(int x1, int y1, int x2, int y2, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a)
{
    if (box_meets_view(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)))
        outline(x1, y1, x2, y2, r, g, b, a);
}

void debug_draw_rect(int x1, int y1, int x2, int y2, std::uint8_t red)
{
    draw_rectangle_outline_culled(x1, y1, x2, y2, red, 255, 0, 255);
}

int ellipse_segments(int r)
{
    if (r <= 0) return 0;
    // floor(sqrt(100 r)) by the digit-by-digit integer root; the same as 10 * sqrt(r) in
    // 16.16 for every radius that fits, and still right beyond.
    const std::uint64_t n = 100ull * static_cast<std::uint64_t>(r);
    std::uint64_t s = 0;
    std::uint64_t rem = n;
    // Starts at the largest power of four in 64 bits and works down. For r = 1, n is 100: bit 64
    // leaves rem 36 and s 64, bit 16 fails and s becomes 32, bit 4 takes the remaining 36 and s
    // becomes 20, bit 1 fails and s ends as 10.
    for (std::uint64_t bit = 1ull << 62; bit != 0; bit >>= 2) {
        if (rem >= s + bit) {
            rem -= s + bit;
            s = (s >> 1) + bit;
        } else {
            s >>= 1;
        }
    }
    return static_cast<int>(s);
}

void draw_ellipse(int cx, int cy, int rx, int ry, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                  bool filled)
{
    const int arx = std::abs(rx);
    const int ary = std::abs(ry);
    // The same half-open test as box_meets_view, on the bounding box. It uses absolute radii,
    // since a negative radius only mirrors the points.
    if (cy + ary < view.y || cy - ary >= view.y + view.height || cx + arx < view.x || cx - arx >= view.x + view.width)
        return;
    const int n = ellipse_segments(std::max(arx, ary));
    if (n == 0) return; // a zero radius has no shape (and no angle step)
    // Rounded up to whole degrees so that n steps get round the circle. Radius 1 gives 10 points
    // 37 degrees apart, the last at 333. Radius 16 gives 40 points 10 degrees apart, which reach
    // 360 at k = 36; the clamp below holds the remaining ones there.
    const int step = 360 / n + 1;
    std::vector<float> v(static_cast<std::size_t>(n) * 4);
    for (int k = 0; k < n; ++k) {
        const int degrees = std::min(k * step, 360);
        const std::int32_t angle = degrees * fix16_one_degree;
        const std::int32_t x = fix16_mul(int_to_fix16(rx), fix16_cos(angle));
        const std::int32_t y = fix16_mul(int_to_fix16(ry), fix16_sin(angle));
        float* o = &v[static_cast<std::size_t>(k) * 4];
        o[0] = 0;
        o[1] = 0;
        // Back from 16.16 to pixels as a float, which keeps the fraction so small ellipses stay
        // round.
        o[2] = static_cast<float>(x) / static_cast<float>(fix16_one);
        o[3] = static_cast<float>(y) / static_cast<float>(fix16_one);
    }
    // The fan starts from a point on the rim, not from the centre; that fills the shape correctly
    // because an ellipse is convex.
    draw_shape(v.data(), static_cast<std::uint32_t>(n), filled ? GL_TRIANGLE_FAN : GL_LINE_LOOP,
               static_cast<float>(cx) + line_offset, static_cast<float>(cy) + line_offset, r, g, b, a);
}

void debug_draw_triangle(int x1, int y1, int x2, int y2, int x3, int y3)
{
    triangle(x1, y1, x2, y2, x3, y3, false);
}

void debug_fill_triangle(int x1, int y1, int x2, int y2, int x3, int y3)
{
    triangle(x1, y1, x2, y2, x3, y3, true);
}

ScopedSpriteAlpha::ScopedSpriteAlpha(std::uint8_t alpha) : tinted_(alpha != 255)
{
    // Sets the current colour rather than anything per sprite, so a shape drawn through
    // draw_shape_in_view inside the scope ends the tint early by resetting the colour to white.
    if (tinted_) glColor4ub(255, 255, 255, alpha);
}

ScopedSpriteAlpha::~ScopedSpriteAlpha()
{
    // Restores opaque white, not the colour found on entry, so a nested tinting scope also ends
    // the outer one's tint.
    if (tinted_) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace qir_tuln
