// The cost of drawing and presenting on the software GL the tests use (run under xvfb-run),
// and of preparing a large texture's pixels.
#include <cstdlib>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "engine/gfx/display.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "engine/texture_pixels.h"

namespace {

// A draw list of sprite-sized quads over one texture.
struct QuadSprite : qir_tuln::gfx::Drawable {
    // Borrowed: the sprite never frees it, and copies of the sprite share the same quad. The
    // benchmark deletes it after the run.
    qir_tuln::gfx::VBO_Quad* quad = nullptr;
    std::uint32_t texture = 0;
    float x = 0, y = 0;
    void draw() override
    {
        qir_tuln::gfx::bind_texture(texture);
        glTranslatef(x, y, 0);
        quad->bind();
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        // glTranslatef multiplies into the current matrix, so without this reset each sprite's
        // offset would add to those of the sprites drawn before it.
        glLoadIdentity();
    }
};

// The caller must delete every sprite's quad.
std::vector<QuadSprite> make_sprites(int n)
{
    const qir_tuln::Texture* white = qir_tuln::white_texture;
    // Four corners, each a texture coordinate pair followed by a position, in fan order round a
    // quad 16 wide and 32 high.
    const float q[16] = {0, 0, 0, 0, 1, 0, 16, 0, 1, 1, 16, 32, 0, 1, 0, 32};
    std::vector<QuadSprite> sprites(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        sprites[i].quad = qir_tuln::gfx::VBO_Quad::create(q);
        sprites[i].texture = white ? white->gl_name : 0;
        // The moduli are 640 - 16 and 360 - 32, so the whole quad stays inside the 640 x 360 view;
        // i = 20 lands at x 116, y 76.
        sprites[i].x = static_cast<float>((i * 37) % 624);
        sprites[i].y = static_cast<float>((i * 53) % 328);
        sprites[i].depth = i % 7;
    }
    return sprites;
}

void BM_DrawListOfSpriteQuads(benchmark::State& state)
{
    if (!bench::bring_up_gl()) {
        state.SkipWithError("no display");
        return;
    }
    qir_tuln::set_zoom(0.0f);
    qir_tuln::set_viewport(640, 360, 2);
    std::vector<QuadSprite> sprites = make_sprites(static_cast<int>(state.range(0)));
    qir_tuln::reset_object_registries();
    // The list is given addresses of the vector's elements, so the vector must not grow or be
    // moved from here until the reset below.
    for (auto& s : sprites) qir_tuln::draw_list_add(&s);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        qir_tuln::render_draw_list();
        // GL may queue commands and return early; waiting here puts the drawing itself inside the
        // timed pass.
        glFinish();
    }
    // The reset comes before the quads are deleted, so that the list is done with the sprites by
    // then.
    qir_tuln::reset_object_registries();
    for (auto& s : sprites) delete s.quad;
}
BENCHMARK(BM_DrawListOfSpriteQuads)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PresentAtZoomTwo(benchmark::State& state)
{
    if (!bench::bring_up_gl()) {
        state.SkipWithError("no display");
        return;
    }
    qir_tuln::set_window_size(1280, 720, 0);
    qir_tuln::set_viewport(640, 360, 2);
    qir_tuln::set_zoom(2.0f);
    // Rebuilt only after the window size, viewport and zoom have their new values.
    qir_tuln::rebuild_output_target();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        qir_tuln::draw_rectangle(10, 10, 200, 100, 200, 40, 40, 255);
        qir_tuln::present_with_shader();
        glFinish();
    }
    qir_tuln::set_zoom(0.0f);
}
BENCHMARK(BM_PresentAtZoomTwo)->Unit(benchmark::kMillisecond);

void BM_PrepareLargeTexturePixels(benchmark::State& state)
{
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 500, 500, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<std::uint8_t*>(src->pixels);
    // Filling by pitch covers any padding at the row ends. The cast wraps modulo 256, so byte 9 is
    // 279 - 256 = 23, and colour and alpha both vary from pixel to pixel.
    for (int i = 0; i < src->pitch * src->h; ++i) px[i] = static_cast<std::uint8_t>(i * 31);
    const int factor = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SDL_Surface* out = qir_tuln::prepare_texture_pixels(src, true, factor);
        benchmark::DoNotOptimize(out);
        // Each pass gets its own result surface and frees it, while the source is reused for every
        // pass and freed once at the end.
        SDL_FreeSurface(out);
    }
    SDL_FreeSurface(src);
}
BENCHMARK(BM_PrepareLargeTexturePixels)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
