// The images built into the program, as PNG files in memory. The arrays are generated at build
// time by tools/make_builtin_images from the sources in data/; decode them with
// SDL_RWFromConstMem and IMG_Load_RW.
#pragma once

namespace qir_tuln {

// "embedded_debug_font": 96 x 192 RGBA, 16 x 16 cells of 6 x 12 pixels, cell k drawing byte k
// (ISO-8859-15); white glyphs with a one-pixel black outline on a transparent ground.
extern const unsigned char builtin_debug_font_png[];
extern const unsigned int builtin_debug_font_png_size;

// "embedded_white": 2 x 2 RGBA, every pixel opaque white; bound for untextured drawing.
extern const unsigned char builtin_white_png[];
extern const unsigned int builtin_white_png_size;

// The fallback shown in place of any image that cannot be loaded: 32 x 32 RGB, a purple tile
// lettered "NO IMG". It never uses the colour key magenta, so keying cannot punch holes in it.
extern const unsigned char builtin_fallback_png[];
extern const unsigned int builtin_fallback_png_size;

// The window icon: 32 x 32 RGBA, a quill on a night-blue badge.
extern const unsigned char builtin_icon_png[];
extern const unsigned int builtin_icon_png_size;

} // namespace qir_tuln
