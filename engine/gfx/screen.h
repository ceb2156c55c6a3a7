// The logical screen (view) and how it is mapped into the window: integer scaling, or the
// output pass that captures the frame and draws it zoomed, optionally through the TV shader.
#pragma once

#include <cstdint>
#include <memory>

namespace qir_tuln {

struct Texture;
namespace gfx {
class VBO_Quad;
}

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

// The TV-shader program and its uniforms (built by the engine-settings screen).
struct TvShaderState {
    std::uint32_t program = 0;
    std::uint32_t vertex_shader = 0;
    std::uint32_t fragment_shader = 0;
    int time_location = -1;
    int vertex_resolution_location = -1;
    int screen_resolution_location = -1;
    int distortion_location = -1;
    int gamma_correction_location = -1;
    int vignette_location = -1;
    float vertex_resolution[2] = {1.0f, 1.0f};
    float screen_resolution[2] = {1.0f, 1.0f};
    float distortion = 0.075f;
    float gamma_correction = 0.75f;
    bool vignette = true;
    // A program whose build failed keeps its name but is never drawn with.
    bool linked = false;
};

// Pixels read back into memory: RGB (format 0, 3 bytes a pixel) or RGBA (format 1, 4 bytes).
struct CaptureBuffer {
    std::unique_ptr<std::uint8_t[]> pixels;
    int format = 0;
    int pow2_width = 0;
    int pow2_height = 0;
    int width = 0;
    int height = 0;
};

extern View view;
extern std::int8_t integer_scale; // never below 1; also the GL line width
extern float zoom;                // 0: integer scaling; else the output pass's factor
extern ViewportOffset viewport_offset;
extern int projection_mode; // 0 normal, 1 window pixels after the output pass, 2 scissor on
extern std::uint32_t output_texture;
extern gfx::VBO_Quad* output_quad;
extern std::uint32_t current_program;
extern TvShaderState tv_shader;

// How a capture copies the frame; tests force a way, the game always chooses by extension.
enum class CaptureWay { automatic, blit, framebuffer_object, copy };
extern CaptureWay capture_way_override;

// The upscale factor lowered until factor x view fits the window, never below 1.
int capture_factor();
// Where the picture's top-left lands in the window for a zoom (or 0) and a scale.
ViewportOffset picture_offset(int window_w, int window_h, int view_w, int view_h, float zoom_factor, int scale);
// The largest zoom at which the whole view fits into width x height: the smaller of the two axes'
// factors, each the size times the reciprocal of the view's (1/640 as a float for the width).
float fit_zoom(int width, int height, int view_w, int view_h);
// The largest whole scale at which the whole view fits into width x height; 0 when even scale 1
// does not.
int fit_scale(int width, int height, int view_w, int view_h);

// The output pass's factor; 0 draws straight into the window at the integer scale. The output
// target is not rebuilt here (rebuild_output_target).
void set_zoom(float factor);
// Sets the drawing viewport and projection; -1 keeps a value, a scale of 0 or less becomes 1.
void set_viewport(int width, int height, int scale);
// The normal 2D state: one unit per view pixel, y down, scissor off.
void reset_projection();
// Until end_screen_clip, drawing lands only inside the rectangle (x, y, w, h) of the logical
// screen, wherever and at whatever scale the current viewport shows the screen (the window, the
// output pass's frame, a capture). A second clip replaces the first.
void begin_screen_clip(int x, int y, int w, int h);
// Turns the clip off again and leaves the viewport and the projection as they are.
void end_screen_clip();
// Puts the view's top-left corner at (x, y) in the room; the camera moves it.
void set_view_position(int x, int y);

// For as long as it lives the view sits at the room's origin, so what is drawn at (x, y) lands at
// screen pixel (x, y) whatever the camera does (boxes, menus, the HUD); then the view goes back.
class ScreenSpaceDrawing {
public:
    ScreenSpaceDrawing() : x_(view.x), y_(view.y) { set_view_position(0, 0); }
    ~ScreenSpaceDrawing() { set_view_position(x_, y_); }
    ScreenSpaceDrawing(const ScreenSpaceDrawing&) = delete;
    ScreenSpaceDrawing& operator=(const ScreenSpaceDrawing&) = delete;

private:
    int x_;
    int y_;
};
// Recreates the output texture and quad for the current zoom and window size.
void rebuild_output_target();
// Captures the frame into a texture (0: a new one). The caller deletes the record, not the GL texture.
Texture* capture_frame_to_texture(bool render_first, std::uint32_t texture);
// Draws the scene anew and reads it back.
void capture_frame_to_memory(CaptureBuffer& buffer);
// Swaps a and b, then makes copy a deep copy of a.
void capture_buffer_swap_and_copy(CaptureBuffer& a, CaptureBuffer& b, CaptureBuffer& copy);
// While the output pass is on and would copy the frame by a blit, the frame is drawn straight into
// the output texture instead, from here until the pass or end_output_frame; false when not.
bool begin_output_frame();
// Draws into the window again; nothing when begin_output_frame did not redirect the drawing.
void end_output_frame();
// Output pass: the finished frame, scaled by zoom, into the window.
void present_with_shader();
// glUseProgram only when the program changes.
void use_program(std::uint32_t program);

// Builds the TV shader from "shader_vertex.glsl" and "shader_fragment.glsl" in the working folder
// (never from the archives) and sets its uniforms. A stage that cannot be read or compiled, or a
// failed link, is reported with the GL's log; the program keeps its name, unlinked, so it is not
// built again until switched off. Fatal without OpenGL 2.0.
void tv_shader_on();
// Deletes the program and its shaders; the stored uniform values stay for the next build.
void tv_shader_off();
// Stores the look and sets the uniforms of the values that changed.
void set_tv_shader_look(float distortion, float gamma_correction, bool vignette);

} // namespace qir_tuln
