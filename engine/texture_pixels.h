// The pixel half of texture loading: padding to powers of two, the magenta colour key and
// Scale2x upscaling, all on SDL surfaces. No GL here, so it runs without a window.
#pragma once

#include <SDL.h>

namespace qir_tuln {

// Largest GL texture edge we assume when the caller gives none (Mesa's llvmpipe limit).
constexpr int default_max_texture_size = 16384;

// Padded edge for an image edge of n pixels: 1 becomes 2 (some drivers dislike 1-texel
// textures), below 1 becomes 1, anything else the smallest power of two not below n.
// For n above 2^30 no such int exists: returns INT_MAX, which is larger than any texture
// limit, so the size check of prepare_texture_pixels rejects it.
int padded_size(int n);

// Enlargement for the texture_upscale setting: 1 gives 2, 2 gives 4, anything else 1.
int upscale_factor(int texture_upscale);

// Scale2x from src into dst: every source pixel becomes a 2 x 2 block, rounding off
// diagonal edges. Pixels are compared as whole 1, 2, 3 or 4 byte values; neighbours
// beyond the edge repeat the edge pixel. dst must be exactly twice src in each direction
// with the same pixel format; false (dst untouched) otherwise, for null surfaces, for
// formats under 8 bits per pixel and when a surface cannot be locked.
bool scale2x(SDL_Surface* src, SDL_Surface* dst);

// Builds the pixels to upload for source: (padded_size(w) x factor) by (padded_size(h) x
// factor), the image at the top left and zero beyond it, enlarged by factor (1, 2 or 4)
// with Scale2x.
// - colour_key: SDL_PIXELFORMAT_RGBA32 (bytes R, G, B, A); pixels whose colour is exactly
//   (255, 0, 255), whatever their alpha, become (0, 0, 0, 0); the rest keep their alpha.
//   Paletted and grey sources are keyed on the exact colour too, never on a nearest entry.
// - no colour key: SDL_PIXELFORMAT_RGB24 (bytes R, G, B), opaque, the source alpha dropped.
// Rows are result->pitch bytes apart, which is w x bytes per pixel rounded up to a multiple
// of 4: exactly what GL's default unpack alignment of 4 expects.
// Returns null for a null source, a factor other than 1, 2 or 4, a result edge above
// max_size (give GL_MAX_TEXTURE_SIZE), or when a surface cannot be made; the caller may
// retry with a smaller factor or fall back to another image. The source is not changed.
// The caller owns the result and frees it with SDL_FreeSurface.
SDL_Surface* prepare_texture_pixels(SDL_Surface* source, bool colour_key, int factor,
                                    int max_size = default_max_texture_size);

} // namespace qir_tuln
