/*
 * Decodes the PNG images built into the program and checks the properties that drawing code can
 * rely on: size and format, solid white, a fallback free of the colour key, and a debug font whose
 * glyphs keep to their cells. The format checks look at the surface as decoded, while the pixel
 * checks first convert it to RGBA32. The font tests share one converted surface, made once for the
 * suite, and address it by byte value as a grid of cells.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/builtin_images.h"

namespace {

// Frees surfaces through SDL, also when an ASSERT leaves a test early.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The final 1 makes IMG_Load_RW close the stream itself, so only the surface is left to own. The
// result is null when decoding fails, so callers check it before use.
SurfacePtr decode(const unsigned char* bytes, unsigned int size)
{
    return SurfacePtr(IMG_Load_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1));
}

// The same pixels as RGBA32, so every check reads one layout.
SurfacePtr as_rgba(SDL_Surface* surface)
{
    // SDL returns a new surface here, so the source stays as it was and keeps its own owner.
    return SurfacePtr(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
}

struct Rgba {
    Uint8 r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

Rgba pixel(const SDL_Surface* rgba, int x, int y)
{
    // Rows are pitch bytes apart, which can be more than 4 times the width, so y must be scaled by
    // pitch. RGBA32 fixes the byte order in memory, so p[0] is red on any machine. The caller must
    // keep x and y inside the surface.
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

constexpr Rgba ink{255, 255, 255, 255};
constexpr Rgba outline{0, 0, 0, 255};
constexpr Rgba spacer_key{255, 0, 255, 255}; // counts as width, never shows
// The 96 by 192 font image divides into 16 columns and 16 rows of these cells, one for each byte
// value.
constexpr int cell_w = 6;
constexpr int cell_h = 12;

struct ImageCase {
    const char* name;
    const unsigned char* bytes;
    unsigned int size;
    int width, height;
    bool alpha;
};

const ImageCase image_cases[] = {
    {"debug font", qir_tuln::builtin_debug_font_png, qir_tuln::builtin_debug_font_png_size, 96, 192, true},
    {"white", qir_tuln::builtin_white_png, qir_tuln::builtin_white_png_size, 2, 2, true},
    {"fallback", qir_tuln::builtin_fallback_png, qir_tuln::builtin_fallback_png_size, 32, 32, false},
};

// Byte 65, for example, is column 65 % 16 = 1 and row 65 / 16 = 4, so its cell starts at pixel (6,
// 48).
class BuiltinFont : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SurfacePtr png = decode(qir_tuln::builtin_debug_font_png, qir_tuln::builtin_debug_font_png_size);
        ASSERT_NE(png, nullptr) << IMG_GetError();
        // release() hands the converted surface to font_, which TearDownTestSuite frees; the
        // decoded one goes away with png.
        font_ = as_rgba(png.get()).release();
        ASSERT_NE(font_, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite()
    {
        // SDL_FreeSurface accepts null, so this also works when the set-up stopped early.
        SDL_FreeSurface(font_);
        font_ = nullptr;
    }

    // Pixel (x, y) of cell k.
    static Rgba at(int k, int x, int y) { return pixel(font_, (k % 16) * cell_w + x, (k / 16) * cell_h + y); }

    // Counts only exact opaque white, so a cell holding just outline or a spacer pixel gives 0.
    static int ink_count(int k)
    {
        int count = 0;
        for (int y = 0; y < cell_h; ++y)
            for (int x = 0; x < cell_w; ++x) count += at(k, x, y) == ink;
        return count;
    }

    static SDL_Surface* font_;
};

SDL_Surface* BuiltinFont::font_ = nullptr;

} // namespace

TEST(BuiltinImages, DecodeWithTheirSizeAndFormat)
{
    for (const ImageCase& c : image_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.size, 8u);
        SurfacePtr png = decode(c.bytes, c.size);
        ASSERT_NE(png, nullptr) << IMG_GetError();
        // These read the decoded surface, because an RGBA32 copy would have alpha and four bytes
        // per pixel whatever the image held.
        EXPECT_EQ(png->w, c.width);
        EXPECT_EQ(png->h, c.height);
        EXPECT_EQ(png->format->palette, nullptr); // true colour: keying looks at real RGB values
        EXPECT_EQ(png->format->Amask != 0, c.alpha);
        EXPECT_EQ(png->format->BytesPerPixel, c.alpha ? 4 : 3);
    }
}

TEST(BuiltinImages, WhiteIsOpaqueWhiteEverywhere)
{
    SurfacePtr png = decode(qir_tuln::builtin_white_png, qir_tuln::builtin_white_png_size);
    ASSERT_NE(png, nullptr) << IMG_GetError();
    SurfacePtr rgba = as_rgba(png.get());
    ASSERT_NE(rgba, nullptr);
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) EXPECT_EQ(pixel(rgba.get(), x, y), ink) << x << ',' << y;
}

TEST(BuiltinImages, FallbackIsPurpleLetteredAndNeverMagenta)
{
    SurfacePtr png = decode(qir_tuln::builtin_fallback_png, qir_tuln::builtin_fallback_png_size);
    ASSERT_NE(png, nullptr) << IMG_GetError();
    SurfacePtr rgba = as_rgba(png.get());
    ASSERT_NE(rgba, nullptr);
    std::set<Uint32> colours;
    int purple = 0;
    for (int y = 0; y < rgba->h; ++y) {
        for (int x = 0; x < rgba->w; ++x) {
            const Rgba p = pixel(rgba.get(), x, y);
            // Magenta anywhere would turn into a hole when the fallback stands in for a keyed image.
            EXPECT_FALSE(p.r == 255 && p.g == 0 && p.b == 255) << x << ',' << y;
            EXPECT_EQ(p.a, 255);
            // Packs the three channels into one number so the set counts distinct colours; alpha
            // is left out, being 255 throughout.
            colours.insert(Uint32(p.r) << 16 | Uint32(p.g) << 8 | p.b);
            purple += p.r > p.g && p.b > p.g;
        }
    }
    // Purple here means red and blue both above green, and more than 512 of the 1024 pixels must
    // be so.
    EXPECT_GT(purple, 32 * 32 / 2);
    EXPECT_GE(colours.size(), 2u); // a field and its lettering
}

TEST_F(BuiltinFont, EveryVisibleAsciiCellHasInk)
{
    // Starts after the space, byte 32, which has to stay blank.
    for (int k = 33; k <= 126; ++k) EXPECT_GT(ink_count(k), 0) << "byte " << k;
}

TEST_F(BuiltinFont, LatinNineLettersHaveInk)
{
    // euro, A/O/U/a/o/u umlaut, sharp s, E/e acute, and the Latin-9 additions S/s caron, OE, Y umlaut
    const int bytes[] = {164, 166, 168, 188, 190, 196, 201, 214, 220, 223, 228, 233, 246, 252};
    for (int k : bytes) EXPECT_GT(ink_count(k), 0) << "byte " << k;
}

TEST_F(BuiltinFont, ControlCellsAndSpacesAreFullyTransparent)
{
    // Tab and CR are drawn as glyphs: each holds one colour-key pixel so it advances 1 and shows nothing.
    for (int k = 0; k < 256; ++k) {
        // Bytes 0 to 32 and 127 to 160: the control codes, the space and the no-break space.
        const bool blank = k <= 32 || (k >= 127 && k <= 160);
        if (!blank) continue;
        const bool spacer = k == 9 || k == 13;
        int keyed = 0;
        for (int y = 0; y < cell_h; ++y) {
            for (int x = 0; x < cell_w; ++x) {
                const Rgba p = at(k, x, y);
                // The key pixel is opaque, so it must be counted and skipped before the alpha
                // check. In any other blank cell it fails that check.
                if (spacer && p == spacer_key) {
                    ++keyed;
                    continue;
                }
                ASSERT_EQ(p.a, 0) << "byte " << k << " at " << x << ',' << y;
            }
        }
        EXPECT_EQ(keyed, spacer ? 1 : 0) << "byte " << k;
    }
}

TEST_F(BuiltinFont, InkIsWhiteOutlineBlackAndBothStayInTheCell)
{
    for (int k = 0; k < 256; ++k) {
        SCOPED_TRACE("byte " + std::to_string(k));
        for (int y = 0; y < cell_h; ++y) {
            for (int x = 0; x < cell_w; ++x) {
                const Rgba p = at(k, x, y);
                if (p.a == 0 || ((k == 9 || k == 13) && p == spacer_key)) continue;
                // The channels are cast to int because a Uint8 would print as a character.
                ASSERT_TRUE(p == ink || p == outline)
                    << x << ',' << y << " is " << int(p.r) << ' ' << int(p.g) << ' ' << int(p.b) << ' ' << int(p.a);

                // Ink keeps a pixel of room on every side for its outline, and that outline is whole.
                bool touches_ink = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // Must be known before at() is called: x = 6 would read the first column
                        // of the next cell.
                        const bool inside = nx >= 0 && nx < cell_w && ny >= 0 && ny < cell_h;
                        // Ink needs all eight neighbours inside the cell, so it can lie only at x
                        // 1 to 4 and y 1 to 10. An outline pixel may lie on the edge, and one ink
                        // neighbour is enough, diagonals included.
                        if (p == ink) {
                            ASSERT_TRUE(inside) << "ink at the cell's edge, " << x << ',' << y;
                            const Rgba n = at(k, nx, ny);
                            ASSERT_TRUE(n == ink || n == outline) << "gap in the outline at " << nx << ',' << ny;
                        } else if (inside && at(k, nx, ny) == ink) {
                            touches_ink = true;
                        }
                    }
                }
                // Outline belongs to a glyph of the same cell, never to a neighbour's.
                if (p == outline) {
                    ASSERT_TRUE(touches_ink) << "stray outline at " << x << ',' << y;
                }
            }
        }
    }
}
