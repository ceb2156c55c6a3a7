// Pictures for the GL tests: fixture images written to disk, and the drawn frame read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "tests/harness/harness.h"

namespace qir_tuln::testing {

// Writes a PNG of w x h filled by fn(x, y) -> 0xRRGGBBAA.
template <typename Fn>
void write_png(const std::string& path, int w, int h, Fn fn)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t rgba = fn(x, y);
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(rgba >> 24);
            p[1] = static_cast<std::uint8_t>(rgba >> 16);
            p[2] = static_cast<std::uint8_t>(rgba >> 8);
            p[3] = static_cast<std::uint8_t>(rgba);
        }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// A part of the picture as seen from the top-left, one char per pixel: '#' where red is lit.
inline std::vector<std::string> read_red(int x0, int y0, int w, int h)
{
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4));
    glReadPixels(x0, view.height - y0 - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4)] > 127) rows[y][x] = '#';
    return rows;
}

// How many pixels of that part of the picture have their red lit.
inline int count_red(int x0, int y0, int w, int h)
{
    int lit = 0;
    for (const std::string& row : read_red(x0, y0, w, h))
        for (const char p : row) lit += p == '#';
    return lit;
}

// Tests that draw and read back: a clean world, the view at the origin, an opaque black frame.
struct PictureTest : ::testing::Test {
    void SetUp() override
    {
        reset_world();
        zoom = 0.0f;
        set_viewport(640, 360, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        glClearColor(0, 0, 0, 0);
        reset_world();
    }
};

} // namespace qir_tuln::testing
