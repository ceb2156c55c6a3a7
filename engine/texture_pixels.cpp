// Pixel work for textures: padding, the magenta key and Scale2x on SDL surfaces.
#include "engine/texture_pixels.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace qir_tuln {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Locks a surface for direct pixel access when SDL needs it (RLE surfaces).
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* s) : surface_(s)
    {
        if (SDL_MUSTLOCK(surface_)) locked_ = ok_ = SDL_LockSurface(surface_) == 0;
    }
    ~SurfaceLock()
    {
        if (locked_) SDL_UnlockSurface(surface_);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    bool ok() const { return ok_; }

private:
    SDL_Surface* surface_;
    bool locked_ = false;
    bool ok_ = true;
};

// Pixels as plain integers: the same bytes give the same value, and storing the value
// back writes those bytes again, whatever the machine's byte order.
template <int Bpp>
std::uint32_t load_pixel(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, Bpp);
    return v;
}

template <int Bpp>
void store_pixel(std::uint8_t* p, std::uint32_t v)
{
    std::memcpy(p, &v, Bpp);
}

template <int Bpp>
void scale2x_pixels(const std::uint8_t* src, std::ptrdiff_t src_pitch, int w, int h, std::uint8_t* dst,
                    std::ptrdiff_t dst_pitch)
{
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = src + y * src_pitch;
        const std::uint8_t* above = y > 0 ? row - src_pitch : row;
        const std::uint8_t* below = y + 1 < h ? row + src_pitch : row;
        std::uint8_t* out0 = dst + 2 * y * dst_pitch;
        std::uint8_t* out1 = out0 + dst_pitch;
        for (int x = 0; x < w; ++x) {
            const std::ptrdiff_t at = std::ptrdiff_t(x) * Bpp;
            const std::ptrdiff_t left = x > 0 ? at - Bpp : at;
            const std::ptrdiff_t right = x + 1 < w ? at + Bpp : at;
            const std::uint32_t b = load_pixel<Bpp>(above + at);
            const std::uint32_t d = load_pixel<Bpp>(row + left);
            const std::uint32_t e = load_pixel<Bpp>(row + at);
            const std::uint32_t f = load_pixel<Bpp>(row + right);
            const std::uint32_t hh = load_pixel<Bpp>(below + at);
            const std::uint32_t e0 = (d == b && b != f && d != hh) ? d : e;
            const std::uint32_t e1 = (b == f && b != d && f != hh) ? f : e;
            const std::uint32_t e2 = (d == hh && d != b && hh != f) ? d : e;
            const std::uint32_t e3 = (hh == f && d != hh && b != f) ? f : e;
            store_pixel<Bpp>(out0 + 2 * at, e0);
            store_pixel<Bpp>(out0 + 2 * at + Bpp, e1);
            store_pixel<Bpp>(out1 + 2 * at, e2);
            store_pixel<Bpp>(out1 + 2 * at + Bpp, e3);
        }
    }
}

// A zero-filled surface whose rows are 4-byte aligned and packed no wider than that,
// so it can be uploaded with GL's default unpack alignment.
SurfacePtr make_upload_surface(int w, int h, Uint32 format)
{
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format));
    if (!s) return nullptr;
    const std::int64_t row_bytes = std::int64_t(w) * SDL_BYTESPERPIXEL(format);
    if (s->pitch != (row_bytes + 3) / 4 * 4) return nullptr;
    std::memset(s->pixels, 0, std::size_t(s->pitch) * std::size_t(h));
    return s;
}

// Copies an RGBA32 image to the top left of dst (RGBA32 keyed, else RGB24), without blending.
bool copy_image(SDL_Surface* rgba, SDL_Surface* dst, bool colour_key)
{
    SurfaceLock src_lock(rgba);
    SurfaceLock dst_lock(dst);
    if (!src_lock.ok() || !dst_lock.ok()) return false;
    const int out_bpp = colour_key ? 4 : 3;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* in = static_cast<const std::uint8_t*>(rgba->pixels) + std::ptrdiff_t(y) * rgba->pitch;
        auto* out = static_cast<std::uint8_t*>(dst->pixels) + std::ptrdiff_t(y) * dst->pitch;
        for (int x = 0; x < rgba->w; ++x, in += 4, out += out_bpp) {
            // The key is the colour alone, as a colour-keyed blit compares it.
            if (colour_key && in[0] == 255 && in[1] == 0 && in[2] == 255) continue; // stays (0, 0, 0, 0)
            std::memcpy(out, in, std::size_t(out_bpp));
        }
    }
    return true;
}

} // namespace

int padded_size(int n)
{
    if (n < 1) return 1;
    if (n == 1) return 2;
    if (n > (1 << 30)) return INT_MAX;
    int p = 2;
    while (p < n) p *= 2;
    return p;
}

int upscale_factor(int texture_upscale)
{
    switch (texture_upscale) {
    case 1: return 2;
    case 2: return 4;
    default: return 1;
    }
}

bool scale2x(SDL_Surface* src, SDL_Surface* dst)
{
    if (!src || !dst || src == dst || !src->format || !dst->format) return false;
    const SDL_PixelFormat& fmt = *src->format;
    if (fmt.format != dst->format->format || fmt.BitsPerPixel < 8 || fmt.BytesPerPixel < 1 || fmt.BytesPerPixel > 4)
        return false;
    if (std::int64_t(dst->w) != 2 * std::int64_t(src->w) || std::int64_t(dst->h) != 2 * std::int64_t(src->h))
        return false;
    if (src->w == 0 || src->h == 0) return true;

    SurfaceLock src_lock(src);
    SurfaceLock dst_lock(dst);
    if (!src_lock.ok() || !dst_lock.ok()) return false;
    const auto* in = static_cast<const std::uint8_t*>(src->pixels);
    auto* out = static_cast<std::uint8_t*>(dst->pixels);
    switch (fmt.BytesPerPixel) {
    case 1: scale2x_pixels<1>(in, src->pitch, src->w, src->h, out, dst->pitch); break;
    case 2: scale2x_pixels<2>(in, src->pitch, src->w, src->h, out, dst->pitch); break;
    case 3: scale2x_pixels<3>(in, src->pitch, src->w, src->h, out, dst->pitch); break;
    default: scale2x_pixels<4>(in, src->pitch, src->w, src->h, out, dst->pitch); break;
    }
    return true;
}

SDL_Surface* prepare_texture_pixels(SDL_Surface* source, bool colour_key, int factor, int max_size)
{
    if (!source || (factor != 1 && factor != 2 && factor != 4)) return nullptr;
    const int padded_w = padded_size(source->w);
    const int padded_h = padded_size(source->h);
    if (std::int64_t(padded_w) * factor > max_size || std::int64_t(padded_h) * factor > max_size) return nullptr;

    const Uint32 format = colour_key ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    SurfacePtr image = make_upload_surface(padded_w, padded_h, format);
    if (!image) return nullptr;
    if (source->w > 0 && source->h > 0) {
        // Converting first lets paletted and grey images be keyed on exact colours; a
        // colour key set on them would pick the nearest palette entry instead.
        SurfacePtr rgba(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0));
        if (!rgba || !copy_image(rgba.get(), image.get(), colour_key)) return nullptr;
    }
    for (int scale = factor; scale > 1; scale /= 2) {
        SurfacePtr bigger = make_upload_surface(image->w * 2, image->h * 2, format);
        if (!bigger || !scale2x(image.get(), bigger.get())) return nullptr;
        image = std::move(bigger);
    }
    return image.release();
}

} // namespace qir_tuln
