// Drawing the depth-sorted draw list and the immediate primitives (room pixels, view subtracted).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/gfx/drawable.h"

namespace qir_tuln {

namespace gfx {
class VBO_Shape;
}
struct Texture;

// The one buffer every immediate primitive fills, made with the GL context.
extern gfx::VBO_Shape* shared_shape;
// The built-in white image, bound for untextured primitives.
extern Texture* white_texture;

// Makes the shared shape and takes the built-in white image from the texture cache, once the GL
// context is there.
void create_draw_resources();

// Sprites drawn while one lives are see-through by alpha; 255 leaves them as they are.
class ScopedSpriteAlpha {
public:
    explicit ScopedSpriteAlpha(std::uint8_t alpha);
    ~ScopedSpriteAlpha();
    ScopedSpriteAlpha(const ScopedSpriteAlpha&) = delete;
    ScopedSpriteAlpha& operator=(const ScopedSpriteAlpha&) = delete;

private:
    bool tinted_;
};

// Larger depth first (further back).
bool draw_order_compare(const gfx::Drawable* a, const gfx::Drawable* b);

// Sorts the draw list when dirty (stable, larger depth first), then draws every visible entry.
void render_draw_list();

// Fills the shared shape with (u, v, x, y) vertices and draws them in one colour with the white
// image, moved by (dx, dy) from the view's top-left corner; mode is the GL primitive. Draws
// nothing without the shared shape or vertices.
void draw_shape_in_view(std::unique_ptr<float[]> uvxy, std::uint32_t vertex_count, std::uint32_t mode, float dx,
                        float dy, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

void draw_rectangle(int x1, int y1, int x2, int y2, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
void draw_rectangle_culled(int x1, int y1, int x2, int y2, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                           std::uint8_t a);
void draw_rectangle_outline(int x1, int y1, int x2, int y2, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                            std::uint8_t a);
// The outline only when the rectangle meets the view.
void draw_rectangle_outline_culled(int x1, int y1, int x2, int y2, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a);
void draw_ellipse(int cx, int cy, int rx, int ry, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                  bool filled);
void debug_draw_rect(int x1, int y1, int x2, int y2, std::uint8_t red);
void debug_draw_triangle(int x1, int y1, int x2, int y2, int x3, int y3);
void debug_fill_triangle(int x1, int y1, int x2, int y2, int x3, int y3);

// Segments of an ellipse whose larger radius is r: floor(10 * sqrt(r)).
int ellipse_segments(int r);

} // namespace qir_tuln
