// The logical screen (view) and how it is mapped into the window.
#pragma once

#include <cstdint>

namespace qir_tuln {

struct View {
    int width = 640;
    int height = 360;
    int x = 0; // camera position in the room
    int y = 0;
};

struct ViewportOffset {
    int x = 0;
    int y = 0;
};

extern View view;
extern std::int8_t integer_scale;
extern float zoom;
extern ViewportOffset viewport_offset;
extern int projection_mode;

// Sets the drawing viewport and projection; -1 keeps a value.
void set_viewport(int width, int height, int scale);

// Output pass: draws the finished frame scaled by zoom into the window.
void present_with_shader();

} // namespace qir_tuln
