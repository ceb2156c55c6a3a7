/*
 * Checks the steps that turn an SDL surface into texture pixels: rounding sizes up, clearing
 * magenta to transparent, and doubling the image once or twice with scale2x. Source surfaces are
 * built from RGBA lists, palette indices or grids of the letters A, B and C, passed through the
 * functions under test, then read back as byte strings or letters for comparison. The letter grids
 * let one picture be checked at one, two, three and four bytes per pixel. Owning pointers hold the
 * surfaces, and no test depends on another having run.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/texture_pixels.h"

using qir_tuln::padded_size;
using qir_tuln::prepare_texture_pixels;
using qir_tuln::scale2x;

namespace {

// Surfaces must go back through SDL_FreeSurface, since SDL allocates them itself and plain delete
// would not match. unique_ptr does not call this when it holds null.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr make_surface(int w, int h, Uint32 format)
{
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format));
    // ADD_FAILURE marks the test as failed without leaving the function, so after a failed
    // creation the returned pointer is null.
    if (!s) ADD_FAILURE() << SDL_GetError();
    return s;
}

std::uint8_t* pixel(SDL_Surface* s, int x, int y)
{
    // Steps rows by pitch, not by width times pixel size, because SDL may pad row ends. In an
    // RGB24 surface 7 wide with pitch 24, pixel (2, 1) starts at byte 24 + 2 * 3 = 30.
    return static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

// An RGBA image in any 32-bit format, pixels given row by row.
SurfacePtr make_rgba_image(int w, int h, Uint32 format, const std::vector<Rgba>& pixels)
{
    SurfacePtr s = make_surface(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The list must hold at least w * h entries; in a 3 wide image, pixel (1, 2) is entry
            // 2 * 3 + 1 = 7.
            const Rgba& c = pixels[std::size_t(y * w + x)];
            // SDL_MapRGBA packs the channels into an integer in the order the format wants.
            // Copying that integer whole keeps the native byte order, and the fixed 4 bytes are
            // why only 32-bit formats fit here.
            const Uint32 v = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            std::memcpy(pixel(s.get(), x, y), &v, 4);
        }
    return s;
}

// Lists a pixel's bytes in memory order, without asking SDL to decode them. RGBA32 and RGB24 store
// R first on any byte order, so the text can be compared directly with colour values, and a wrong
// channel order shows up.
std::string bytes_at(SDL_Surface* s, int x, int y)
{
    std::string out;
    for (int i = 0; i < s->format->BytesPerPixel; ++i)
        out += std::to_string(pixel(s, x, y)[i]) + (i + 1 < s->format->BytesPerPixel ? "," : "");
    return out;
}

std::string rgba_string(Rgba c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Compares only the visible bytes of each row. The padding after them, and the pitch itself, may
// differ without making the images unequal.
bool same_pixels(SDL_Surface* a, SDL_Surface* b)
{
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    const std::size_t row = std::size_t(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(pixel(a, 0, y), pixel(b, 0, y), row) != 0) return false;
    return true;
}

// Pixel values for the letters of a grid, per pixel size. Each pair differs in one byte
// only (A and B in the last), so comparing part of a pixel gives a different picture.
struct LetterFormat {
    Uint32 format;
    // Each vector must be exactly as long as one pixel of the format, because its size is used as
    // the copy and compare length.
    std::vector<std::uint8_t> a, b, c;
};

const LetterFormat letter_formats[] = {
    {SDL_PIXELFORMAT_INDEX8, {0}, {1}, {2}},
    {SDL_PIXELFORMAT_RGB565, {1, 2}, {1, 3}, {4, 2}},
    {SDL_PIXELFORMAT_RGB24, {1, 2, 3}, {1, 2, 4}, {5, 2, 3}},
    {SDL_PIXELFORMAT_RGBA32, {1, 2, 3, 4}, {1, 2, 3, 5}, {6, 2, 3, 4}},
};

// Needs at least one row, and all rows as long as the first, which sets the width. Any letter
// other than A or B is written as C.
SurfacePtr surface_from_letters(const std::vector<std::string>& rows, const LetterFormat& lf)
{
    SurfacePtr s = make_surface(int(rows[0].size()), int(rows.size()), lf.format);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const char ch = rows[std::size_t(y)][std::size_t(x)];
            const auto& v = ch == 'A' ? lf.a : ch == 'B' ? lf.b : lf.c;
            std::memcpy(pixel(s.get(), x, y), v.data(), v.size());
        }
    return s;
}

// The inverse of surface_from_letters. A pixel whose bytes equal none of the three values becomes
// '?', so a pixel mixed from two colours or only partly copied cannot pass for a letter.
std::vector<std::string> letters_from_surface(SDL_Surface* s, const LetterFormat& lf)
{
    std::vector<std::string> rows;
    for (int y = 0; y < s->h; ++y) {
        std::string row;
        for (int x = 0; x < s->w; ++x) {
            const std::uint8_t* p = pixel(s, x, y);
            const std::size_t n = lf.a.size();
            row += std::memcmp(p, lf.a.data(), n) == 0   ? 'A'
                   : std::memcmp(p, lf.b.data(), n) == 0 ? 'B'
                   : std::memcmp(p, lf.c.data(), n) == 0 ? 'C'
                                                         : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// Sizes below 1 give 1, and others go up to the next power of two, with one exception to remember:
// 1 gives 2, not 1. The tests of prepare_texture_pixels rely on this, as a 1 x 1 image comes out 2
// x 2 and a 0 x 0 image 1 x 1.
TEST(TexturePixels, PaddedSize)
{
    const struct {
        int n, padded;
    } cases[] = {
        {INT_MIN, 1},
        {-5, 1},
        {0, 1},
        {1, 2},
        {2, 2},
        {3, 4},
        {32, 32},
        {33, 64},
        {1000, 1024},
        {1 << 30, 1 << 30},
        // No int power of two covers these: a size every texture limit rejects.
        {(1 << 30) + 1, INT_MAX},
        {INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(padded_size(c.n), c.padded) << "n = " << c.n;
}

TEST(TexturePixels, UpscaleFactor)
{
    // Settings 0, 1 and 2 mean factors 1, 2 and 4. Any setting outside that range falls back to 1,
    // so the result is a factor that prepare_texture_pixels accepts.
    const int factors[][2] = {{-1, 1}, {0, 1}, {1, 2}, {2, 4}, {3, 1}, {4, 1}};
    for (const auto& f : factors) EXPECT_EQ(qir_tuln::upscale_factor(f[0]), f[1]) << "texture_upscale = " << f[0];
}

TEST(Scale2x, RoundsOffDiagonalsForEveryPixelSize)
{
    // A thin diagonal line (B) with a C edge at the right, worked by hand from the rules.
    const std::vector<std::string> source = {
        "BAAA",
        "ABAC",
        "AABC",
    };
    // Each source pixel becomes a 2 x 2 block, and a corner takes a neighbour's value when the two
    // neighbours touching it agree and the opposite ones differ. The A at (1, 0) has B to its left
    // and below but A above and to its right, so only its lower left corner turns to B: "AA" over
    // "BA". Beyond the border the edge pixel counts as its own neighbour.
    const std::vector<std::string> expected = {
        "BBAAAAAA", "BABAAAAA", "ABBBAAAC", "AABBBACC", "AAABABCC", "AAAABBCC",
    };
    for (const LetterFormat& lf : letter_formats) {
        SCOPED_TRACE(SDL_GetPixelFormatName(lf.format));
        SurfacePtr src = surface_from_letters(source, lf);
        SurfacePtr dst = make_surface(8, 6, lf.format);
        ASSERT_TRUE(scale2x(src.get(), dst.get()));
        EXPECT_EQ(letters_from_surface(dst.get(), lf), expected);
    }
}

TEST(Scale2x, BlocksHoldOnlyThePixelOrItsNeighbours)
{
    // Odd widths give rows with padding bytes at the end (RGB24 7 x 3 = 21 bytes, pitch 24).
    std::mt19937 rng(7);
    // The fixed seed makes every run use the same grids. The generator is not reset between
    // formats, so each format gets a different random grid.
    for (const LetterFormat& lf : letter_formats) {
        SCOPED_TRACE(SDL_GetPixelFormatName(lf.format));
        for (bool uniform : {true, false}) {
            std::vector<std::string> rows(5, std::string(7, 'A'));
            if (!uniform)
                for (auto& row : rows)
                    for (char& ch : row) ch = "ABC"[rng() % 3];
            SurfacePtr src = surface_from_letters(rows, lf);
            SurfacePtr dst = make_surface(14, 10, lf.format);
            ASSERT_TRUE(scale2x(src.get(), dst.get()));
            const auto out = letters_from_surface(dst.get(), lf);
            // Clamping repeats the border pixels outward, so at(-1, 2) reads column 0 and at(7, 2)
            // reads column 6, as the scaler is expected to treat its edges.
            auto at = [&](int x, int y) {
                return rows[std::size_t(std::clamp(y, 0, 4))][std::size_t(std::clamp(x, 0, 6))];
            };
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 14; ++x) {
                    const char got = out[std::size_t(y)][std::size_t(x)];
                    // Halving maps an output pixel back to its source: (13, 9) comes from (6, 4),
                    // the last pixel of the 7 x 5 grid.
                    const int sx = x / 2, sy = y / 2;
                    if (uniform) {
                        EXPECT_EQ(got, 'A') << x << "," << y;
                        continue;
                    }
                    // Diagonal neighbours are not accepted. A '?' fails too, because the source
                    // rows hold only A, B and C.
                    const bool allowed = got == at(sx, sy) || got == at(sx, sy - 1) || got == at(sx - 1, sy) ||
                                         got == at(sx + 1, sy) || got == at(sx, sy + 1);
                    EXPECT_TRUE(allowed) << "pixel " << x << "," << y << " is " << got;
                }
        }
    }
}

// A 3 x 2 source needs a 6 x 4 target of the same format. Each refused call breaks one condition,
// and the last call shows that the same source works once all of them hold.
TEST(Scale2x, RefusesMismatchedSurfaces)
{
    SurfacePtr src = make_surface(3, 2, SDL_PIXELFORMAT_RGBA32);
    SurfacePtr too_small = make_surface(5, 4, SDL_PIXELFORMAT_RGBA32);
    SurfacePtr other_format = make_surface(6, 4, SDL_PIXELFORMAT_RGB24);
    SurfacePtr good = make_surface(6, 4, SDL_PIXELFORMAT_RGBA32);
    EXPECT_FALSE(scale2x(src.get(), too_small.get()));
    EXPECT_FALSE(scale2x(src.get(), other_format.get()));
    EXPECT_FALSE(scale2x(nullptr, good.get()));
    EXPECT_FALSE(scale2x(src.get(), nullptr));
    EXPECT_TRUE(scale2x(src.get(), good.get()));
}

TEST(PrepareTexturePixels, PadsAndUpscalesToAlignedRows)
{
    // The size is padded first and multiplied afterwards: 3 x 5 becomes 4 x 8, then 16 x 32 at
    // factor 4.
    const struct {
        int w, h, factor;
        bool key;
        int out_w, out_h;
    } cases[] = {
        {33, 20, 1, true, 64, 32},  {33, 20, 1, false, 64, 32}, {1, 1, 1, false, 2, 2},   {0, 0, 1, true, 1, 1},
        {16, 16, 2, false, 32, 32}, {16, 16, 4, true, 64, 64},  {3, 5, 4, false, 16, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " factor " + std::to_string(c.factor));
        SurfacePtr src = make_surface(c.w, c.h, SDL_PIXELFORMAT_RGBA32);
        // The function returns a raw surface that the caller must free, so it is wrapped at once.
        // The source stays owned by src.
        SurfacePtr out(prepare_texture_pixels(src.get(), c.key, c.factor));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->w, c.out_w);
        EXPECT_EQ(out->h, c.out_h);
        EXPECT_EQ(out->format->format, c.key ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
        const int bpp = c.key ? 4 : 3;
        // Rounds the row up to a multiple of 4 bytes. Two RGB pixels take 6 bytes, giving (6 + 3)
        // / 4 * 4 = 8; RGBA rows are multiples of 4 already.
        EXPECT_EQ(out->pitch, (out->w * bpp + 3) / 4 * 4);
    }
}

TEST(PrepareTexturePixels, ColourKeyClearsExactMagentaOnly)
{
    // Built in ARGB order to show the output is R, G, B, A whatever the source layout.
    const std::vector<Rgba> in = {
        {255, 0, 255, 255}, {254, 0, 255, 255}, {10, 20, 30, 128}, {255, 0, 255, 77}, {255, 0, 254, 255},
        {1, 2, 3, 0},       {255, 1, 255, 255}, {0, 0, 0, 255},    {255, 0, 255, 0},
    };
    // Magenta is matched on colour alone, so alpha 77 or 0 still clears to four zeros. A channel
    // that is off by one keeps the pixel, and {1, 2, 3, 0} keeps its colour although it is
    // transparent.
    const std::vector<Rgba> expected = {
        {0, 0, 0, 0}, {254, 0, 255, 255}, {10, 20, 30, 128}, {0, 0, 0, 0}, {255, 0, 254, 255},
        {1, 2, 3, 0}, {255, 1, 255, 255}, {0, 0, 0, 255},    {0, 0, 0, 0},
    };
    SurfacePtr src = make_rgba_image(3, 3, SDL_PIXELFORMAT_ARGB8888, in);
    SurfacePtr out(prepare_texture_pixels(src.get(), true, 1));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->w, 4);
    ASSERT_EQ(out->h, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The 3 x 3 image is padded to 4 x 4. Column 3 and row 3 are padding and must be
            // transparent black, while the lookup still uses the source width of 3.
            const Rgba want = x < 3 && y < 3 ? expected[std::size_t(y * 3 + x)] : Rgba{0, 0, 0, 0};
            EXPECT_EQ(bytes_at(out.get(), x, y), rgba_string(want)) << "pixel " << x << "," << y;
        }
}

// Alpha is dropped, not blended: {10, 20, 30, 0} must come out as 10, 20, 30. Magenta is an
// ordinary colour here.
TEST(PrepareTexturePixels, WithoutKeyTheResultIsOpaqueRgb)
{
    const std::vector<Rgba> in = {
        {255, 0, 255, 255},
        {10, 20, 30, 0},
        {1, 2, 3, 128},
        {200, 100, 50, 255},
    };
    SurfacePtr src = make_rgba_image(2, 2, SDL_PIXELFORMAT_RGBA32, in);
    SurfacePtr out(prepare_texture_pixels(src.get(), false, 1));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->format->format, SDL_PIXELFORMAT_RGB24);
    EXPECT_EQ(out->pitch, 8); // 6 bytes of pixels, aligned to 4
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const Rgba& c = in[std::size_t(y * 2 + x)];
            EXPECT_EQ(bytes_at(out.get(), x, y),
                      std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        }
}

TEST(PrepareTexturePixels, PalettedAndGreyImagesKeyOnlyAnExactMagentaEntry)
{
    const struct {
        const char* name;
        std::vector<SDL_Color> palette;
        int w, h;
    } cases[] = {
        // A key mapped through the palette would hit one of these near colours.
        {"near magenta", {{254, 0, 255, 255}, {255, 0, 254, 255}, {255, 1, 255, 255}, {0, 0, 0, 255}}, 2, 2},
        {"near magenta and exact", {{254, 0, 255, 255}, {255, 0, 255, 255}, {255, 1, 255, 255}, {0, 0, 0, 255}}, 2, 2},
        {"grey ramp", {}, 16, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SDL_Color> palette = c.palette;
        // An empty palette in the table stands for 256 greys from black to white, none of which is
        // magenta.
        if (palette.empty())
            for (int i = 0; i < 256; ++i) palette.push_back({Uint8(i), Uint8(i), Uint8(i), 255});
        SurfacePtr src = make_surface(c.w, c.h, SDL_PIXELFORMAT_INDEX8);
        ASSERT_EQ(SDL_SetPaletteColors(src->format->palette, palette.data(), 0, int(palette.size())), 0);
        // Pixel i, in reading order, holds index i, so every palette entry appears once and can be
        // checked at its own position. Both sizes used are powers of two, so no padding shifts the
        // picture.
        for (int i = 0; i < c.w * c.h; ++i) *pixel(src.get(), i % c.w, i / c.w) = std::uint8_t(i);

        SurfacePtr out(prepare_texture_pixels(src.get(), true, 1));
        ASSERT_TRUE(out);
        for (int i = 0; i < c.w * c.h; ++i) {
            const SDL_Color& p = palette[std::size_t(i)];
            const bool magenta = p.r == 255 && p.g == 0 && p.b == 255;
            const Rgba want = magenta ? Rgba{0, 0, 0, 0} : Rgba{p.r, p.g, p.b, 255};
            EXPECT_EQ(bytes_at(out.get(), i % c.w, i / c.w), rgba_string(want)) << "index " << i;
        }
    }
}

TEST(PrepareTexturePixels, UpscalingIsScale2xOfThePaddedImage)
{
    const std::vector<Rgba> in = {
        {255, 0, 0, 255},   {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 255},
        {255, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 255},
    };
    SurfacePtr src = make_rgba_image(3, 3, SDL_PIXELFORMAT_RGBA32, in);
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "colour key" : "no key");
        // The factor 1 result is already keyed and padded to 4 x 4, which makes it the reference
        // input. Scaling it by hand to 8 x 8 and 16 x 16 must match factors 2 and 4 byte for byte,
        // so keying and padding have to come before scaling.
        SurfacePtr once(prepare_texture_pixels(src.get(), key, 1));
        SurfacePtr twice(prepare_texture_pixels(src.get(), key, 2));
        SurfacePtr four(prepare_texture_pixels(src.get(), key, 4));
        ASSERT_TRUE(once && twice && four);
        SurfacePtr expect2 = make_surface(8, 8, once->format->format);
        SurfacePtr expect4 = make_surface(16, 16, once->format->format);
        ASSERT_TRUE(scale2x(once.get(), expect2.get()));
        ASSERT_TRUE(scale2x(expect2.get(), expect4.get()));
        EXPECT_TRUE(same_pixels(twice.get(), expect2.get()));
        EXPECT_TRUE(same_pixels(four.get(), expect4.get()));
    }
}

TEST(PrepareTexturePixels, RefusesSizesPastTheLimitAndBadArguments)
{
    SurfacePtr small = make_surface(16, 16, SDL_PIXELFORMAT_RGBA32);
    // The last argument limits the final side length and is inclusive: 16 * 4 = 64 passes with 64
    // and fails with 63.
    SurfacePtr out(prepare_texture_pixels(small.get(), true, 4, 64));
    EXPECT_TRUE(out);
    EXPECT_EQ(prepare_texture_pixels(small.get(), true, 4, 63), nullptr);
    EXPECT_EQ(prepare_texture_pixels(small.get(), false, 3), nullptr);
    EXPECT_EQ(prepare_texture_pixels(small.get(), false, 0), nullptr);
    EXPECT_EQ(prepare_texture_pixels(nullptr, false, 1), nullptr);

    // 20000 pads to 32768, past the default limit even without upscaling.
    SurfacePtr wide = make_surface(20000, 1, SDL_PIXELFORMAT_RGBA32);
    EXPECT_EQ(prepare_texture_pixels(wide.get(), false, 1), nullptr);
    // Height is limited as well, after scaling: 5000 pads to 8192, and 8192 * 4 = 32768 is too
    // large.
    SurfacePtr tall = make_surface(1, 5000, SDL_PIXELFORMAT_RGBA32);
    EXPECT_EQ(prepare_texture_pixels(tall.get(), false, 4), nullptr);
}
