/*
 * Maps the view onto the window, captures frames, and presents them scaled, with an optional
 * shader. With zoom 0 the view is drawn straight into a centred viewport at a whole-number scale.
 * With any other zoom it is drawn at the window's lower left corner at the capture factor, taken
 * into output_texture, and stretched over the window by output_quad in present_with_shader.
 * rebuild_output_target ties these together and has to run again when the view, window or zoom
 * changes. Code that alters the viewport or projection finishes with reset_projection, which
 * brings back the view's own mapping.
 */
#include "engine/gfx/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>

#include "engine/binary_io.h"
#include "engine/gfx/display.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/vbo.h"
#include "engine/int_range.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "engine/texture_pixels.h"

namespace qir_tuln {

View view;
std::int8_t integer_scale = 1;
// 0 selects whole-number scaling by integer_scale; any other value is the factor by which the
// output quad stretches the view.
float zoom = 0.0f;
ViewportOffset viewport_offset;
// 0 is the view projection, 1 the window-pixel projection used while presenting, 2 the view
// projection with a scissor clip active.
int projection_mode = 0;
std::uint32_t output_texture = 0;
gfx::VBO_Quad* output_quad = nullptr;
// Mirrors the program GL has in use, so it stays right only while programs are switched through
// use_program.
std::uint32_t current_program = 0;
TvShaderState tv_shader;
CaptureWay capture_way_override = CaptureWay::automatic;

namespace {

// The area a capture covers at the capture factor, and the power-of-two texture holding it.
struct CaptureSize {
    int width, height, texture_width, texture_height;
};

CaptureSize capture_size()
{
    // A 320x240 view at factor 2 covers 640x480 pixels and is held in a 1024x512 texture.
    const int f = capture_factor();
    const int w = f * view.width;
    const int h = f * view.height;
    return {w, h, padded_size(w), padded_size(h)};
}

// The GL's log of a shader or program, when it wrote one.
void print_info_log(std::uint32_t name, bool program)
{
    GLint length = 0;
    if (program) glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(name, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating zero in the length, so 1 means an empty log.
    if (length <= 1) return;
    std::vector<char> log(static_cast<std::size_t>(length));
    if (program) glGetProgramInfoLog(name, length, nullptr, log.data());
    else glGetShaderInfoLog(name, length, nullptr, log.data());
    std::string text(log.data());
    if (!text.empty() && text.back() != '\n') text += '\n';
    std::cout << text;
}

// Compiles the stage from the file; a file that cannot be read fails like a compile, so the
// report does not depend on how the driver takes an empty source.
bool compile_shader_file(std::uint32_t shader, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!read_file_bytes(path, bytes)) return false;
    const std::string source(bytes.begin(), bytes.end());
    const char* text = source.c_str();
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) print_info_log(shader, false);
    return compiled == GL_TRUE;
}

void set_uniform(int location, float value)
{
    // GL reports -1 for a uniform the linked program does not use. The check also keeps
    // set_tv_shader_look from calling glUniform with no program in use, since the locations are -1
    // while nothing is linked.
    if (location != -1) glUniform1f(location, value);
}

void set_uniform(int location, const float (&value)[2])
{
    if (location != -1) glUniform2f(location, value[0], value[1]);
}

void look_up_tv_shader_uniforms()
{
    const GLuint p = tv_shader.program;
    tv_shader.time_location = glGetUniformLocation(p, "time");
    tv_shader.vertex_resolution_location = glGetUniformLocation(p, "vertex_resolution");
    tv_shader.screen_resolution_location = glGetUniformLocation(p, "screen_resolution");
    tv_shader.distortion_location = glGetUniformLocation(p, "distortion");
    tv_shader.gamma_correction_location = glGetUniformLocation(p, "gamma_correction");
    tv_shader.vignette_location = glGetUniformLocation(p, "vignette");
}

void forget_tv_shader_uniforms()
{
    tv_shader.time_location = -1;
    tv_shader.vertex_resolution_location = -1;
    tv_shader.screen_resolution_location = -1;
    tv_shader.distortion_location = -1;
    tv_shader.gamma_correction_location = -1;
    tv_shader.vignette_location = -1;
}

// A new texture for frame captures; the cache's texture is bound again afterwards.
std::uint32_t create_capture_texture(int w, int h, bool with_storage)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Limiting the texture to level 0 makes it complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Storage is skipped for the copy way, because glCopyTexImage2D allocates it; the framebuffer
    // ways need it before the texture is attached.
    if (with_storage) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // The binds above bypass gfx::bind_texture, so the recorded texture is bound again to keep
    // that cache true.
    glBindTexture(GL_TEXTURE_2D, gfx::bound_texture);
    return name;
}

CaptureWay choose_capture_way(bool render_first)
{
    CaptureWay way = capture_way_override;
    if (way == CaptureWay::automatic) {
        // A blit comes first because it copies a finished frame as it stands, so it serves both
        // values of render_first.
        if (GLEW_EXT_framebuffer_blit) way = CaptureWay::blit;
        else if (GLEW_EXT_framebuffer_object) way = CaptureWay::framebuffer_object;
        else way = CaptureWay::copy;
    }
    // Drawing the draw list into a framebuffer would lose the overlay and the transition of a
    // finished frame: without a blit, a present copies what is already drawn.
    if (way == CaptureWay::framebuffer_object && !render_first) way = CaptureWay::copy;
    return way;
}

void window_pixel_projection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, window_width, window_height);
    // One unit is one window pixel, with y growing downward from the top left corner, which is the
    // space output_quad's corners are given in.
    glOrtho(0.0, window_width, window_height, 0.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The framebuffer that draws a frame into the output texture while one is being drawn there; made
// for the frame, so that no name outlives a context or a rebuilt texture.
GLuint output_frame_fbo = 0;
// True between begin_output_frame and end_output_frame. present_with_shader reads it to know that
// the frame is already in output_texture.
bool output_frame_open = false;

// Whether the output quad, as it was last built, reaches every edge of the window.
bool picture_covers_window()
{
    const float* v = output_quad->vertices; // u, v, x, y from the top-left corner, clockwise
    // Indices 2 and 3 are the top left corner, 10 and 11 the bottom right. The quad is
    // axis-aligned, so these two corners decide it.
    return v[2] <= 0.0f && v[3] <= 0.0f && v[10] >= static_cast<float>(window_width) &&
           v[11] >= static_cast<float>(window_height);
}

} // namespace

int capture_factor()
{
    // Captures are drawn in or read from the window's framebuffer, so the factor drops until the
    // scaled view fits. A 320x240 view in an 800x600 window asking for 4 goes through 1280 and 960
    // wide and settles at 2 (640x480). It stops at 1 even when the view itself is larger than the
    // window.
    int f = upscale_factor(texture_upscale);
    while (f > 1 && (f * view.width > window_width || f * view.height > window_height)) --f;
    return f;
}

// Centres the picture, which gives negative offsets when it is larger than the window. For a
// window 1000 wide and a view 320 wide, zoom 2.5 gives 500 - 400 = 100, and zoom 0 with scale 3
// gives 500 - 480 = 20.
ViewportOffset picture_offset(int window_w, int window_h, int view_w, int view_h, float zoom_factor, int scale)
{
    if (zoom_factor != 0.0f) {
        // Truncated toward zero: a picture a hair wider than the window still sits at 0.
        const float x = static_cast<float>(window_w / 2) - static_cast<float>(view_w) * zoom_factor * 0.5f;
        const float y = static_cast<float>(window_h / 2) - static_cast<float>(view_h) * zoom_factor * 0.5f;
        return {static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
    }
    return {window_w / 2 - scale * view_w / 2, window_h / 2 - scale * view_h / 2};
}

float fit_zoom(int width, int height, int view_w, int view_h)
{
    // An empty view gives 0, which as a zoom means whole-number scaling.
    if (view_w <= 0 || view_h <= 0) return 0.0f;
    const float by_width = static_cast<float>(width) * (1.0f / static_cast<float>(view_w));
    const float by_height = static_cast<float>(height) * (1.0f / static_cast<float>(view_h));
    // The smaller factor keeps the picture inside on both axes: 320x240 in 1920x1080 gives 6.0 and
    // 4.5, so 4.5.
    return by_width < by_height ? by_width : by_height;
}

int fit_scale(int width, int height, int view_w, int view_h)
{
    if (view_w <= 0 || view_h <= 0) return 0;
    const int by_width = width / view_w;
    const int by_height = height / view_h;
    // Whole scales only, so the same 1920x1080 case gives 6 and 4, hence 4. A window smaller than
    // the view gives 0, which set_viewport raises to 1.
    return by_width < by_height ? by_width : by_height;
}

void set_zoom(float factor)
{
    // Only stores the factor. The offset and the output quad keep their old values until
    // set_viewport or rebuild_output_target runs.
    zoom = factor;
}

void set_viewport(int width, int height, int scale)
{
    // -1 leaves a value as it is, so set_viewport(-1, -1, -1) just recomputes the offset for the
    // current window and zoom.
    if (width != -1) view.width = width;
    if (height != -1) view.height = height;
    // integer_scale is 8 bits wide; without the cap a larger scale would wrap, possibly to a
    // negative number.
    if (scale != -1) integer_scale = static_cast<std::int8_t>(scale > 127 ? 127 : scale);
    if (integer_scale <= 0) integer_scale = 1;
    viewport_offset = picture_offset(window_width, window_height, view.width, view.height, zoom, integer_scale);
    // Without a window the sizes and the offset are still updated, but GL is left alone.
    if (window == nullptr) return;

    reset_projection(); // with the new offsets
    // Clears on both sides of the swap so that neither the shown nor the next buffer keeps old
    // picture around the new viewport.
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glClear(GL_COLOR_BUFFER_BIT);
    // Line width is in window pixels, so it follows the scale to keep outlines one view pixel
    // thick.
    glLineWidth(static_cast<float>(integer_scale));
}

void reset_projection()
{
    // Ends a clip that is still active; otherwise the scissor would go on cutting what is drawn
    // after the reset.
    if (projection_mode == 2) glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const int w = integer_scale * view.width;
    const int h = integer_scale * view.height;
    // With a zoom the frame goes to the corner at (0, 0), where the captures read it; the offset
    // is applied later through output_quad.
    if (zoom != 0.0f) glViewport(0, 0, w, h);
    else glViewport(viewport_offset.x, viewport_offset.y, w, h);
    // y grows downward here, matching room coordinates, while GL's own window space grows upward.
    glOrtho(0.0, view.width, view.height, 0.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    projection_mode = 0;
}

void begin_screen_clip(int x, int y, int w, int h)
{
    GLint vp[4] = {0, 0, 0, 0};
    // The viewport is asked from GL rather than computed, because a capture runs the draw list
    // under its own viewport and a clip must fit that scale too.
    glGetIntegerv(GL_VIEWPORT, vp);
    // The viewport shows the view at a whole scale; GL counts y from the bottom. Summed in 64
    // bits: the rectangle may lie anywhere off the screen.
    const std::int64_t scale = view.width > 0 ? std::max<std::int64_t>(1, vp[2] / view.width) : 1;
    // With a viewport 960 wide for a 320x240 view the scale is 3. A clip at y 10 with height 20
    // then has its bottom edge (240 - 10 - 20) * 3 = 630 pixels above the viewport's.
    const std::int64_t left = vp[0] + std::int64_t{x} * scale;
    const std::int64_t bottom = vp[1] + (std::int64_t{view.height} - y - h) * scale;
    // Negative sizes become 0, an empty clip, since glScissor rejects them with an error and would
    // keep the previous rectangle.
    glScissor(clamp_to_int32(left), clamp_to_int32(bottom), clamp_to_int32(std::max(0, w) * scale),
              clamp_to_int32(std::max(0, h) * scale));
    glEnable(GL_SCISSOR_TEST);
    projection_mode = 2;
}

void end_screen_clip()
{
    // Does nothing unless a clip is active, so it may follow a reset_projection that has already
    // ended it. The view projection was never replaced, so mode 0 is right again.
    if (projection_mode != 2) return;
    glDisable(GL_SCISSOR_TEST);
    projection_mode = 0;
}

void set_view_position(int x, int y)
{
    view.x = x;
    view.y = y;
}

void use_program(std::uint32_t program)
{
    if (program == current_program) return;
    glUseProgram(program);
    current_program = program;
}

void rebuild_output_target()
{
    // Has to come first: it draws the view at the same factor the capture reads, and computes the
    // viewport_offset that the quad below starts from.
    set_viewport(-1, -1, capture_factor());
    const CaptureSize size = capture_size();
    const int captured_w = size.width;
    const int captured_h = size.height;
    const int tex_w = size.texture_width;
    const int tex_h = size.texture_height;
    // The old texture was sized for the previous view and factor. delete_texture also clears the
    // binding cache if it names it.
    gfx::delete_texture(output_texture);
    output_texture = create_capture_texture(tex_w, tex_h, true);

    if (output_quad == nullptr) output_quad = new gfx::VBO_Quad();
    const auto x0 = static_cast<float>(viewport_offset.x);
    const auto y0 = static_cast<float>(viewport_offset.y);
    // For a 320x240 view at zoom 4.5 in a 1920x1080 window, x0 is 960 - 720 = 240 and x1 is 240 +
    // 1440 = 1680.
    const float x1 = x0 + static_cast<float>(view.width) * zoom;
    const float y1 = y0 + static_cast<float>(view.height) * zoom;
    // The capture fills only part of its padded texture: 640 of 1024 columns gives u = 0.625.
    const float u = static_cast<float>(captured_w) / static_cast<float>(tex_w);
    const float v = static_cast<float>(captured_h) / static_cast<float>(tex_h);
    // The capture is bottom-up: the top of the window picture takes the capture's top row.
    const float quad[16] = {0, v, x0, y0, u, v, x1, y0, u, 0, x1, y1, 0, 0, x0, y1};
    output_quad->set(quad, gfx::usage_static_draw);

    // With a picture 1440 wide and 640 of 1024 columns captured, vertex_resolution[0] is 1440 *
    // 1024 / 640 = 2304, and 1440 / 2304 gives back the 0.625 used as u.
    const float zw = static_cast<float>(view.width) * zoom;
    const float zh = static_cast<float>(view.height) * zoom;
    // The capture's texture at the picture's scale: the shader finds the part of the texture the
    // capture fills as screen over vertex resolution, whatever the capture factor.
    tv_shader.vertex_resolution[0] = zw * static_cast<float>(tex_w) / static_cast<float>(captured_w);
    tv_shader.vertex_resolution[1] = zh * static_cast<float>(tex_h) / static_cast<float>(captured_h);
    tv_shader.screen_resolution[0] = zw;
    tv_shader.screen_resolution[1] = zh;
    // Uniforms can only be set on the program in use, hence the switch there and back. While
    // nothing is linked the values just stay in tv_shader, and tv_shader_on sends them later.
    if (tv_shader.linked) {
        use_program(tv_shader.program);
        if (tv_shader.vertex_resolution_location != -1)
            glUniform2f(tv_shader.vertex_resolution_location, tv_shader.vertex_resolution[0],
                        tv_shader.vertex_resolution[1]);
        if (tv_shader.screen_resolution_location != -1)
            glUniform2f(tv_shader.screen_resolution_location, tv_shader.screen_resolution[0],
                        tv_shader.screen_resolution[1]);
        use_program(0);
    }
}

// Fills the given texture, or a new one when it is 0, and returns a new record describing it that
// the caller must delete. With render_first the draw list is drawn for the capture; without it,
// what is already in the framebuffer is taken.
Texture* capture_frame_to_texture(bool render_first, std::uint32_t texture)
{
    const CaptureSize size = capture_size();
    const int fw = size.width;
    const int fh = size.height;
    const int tex_w = size.texture_width;
    const int tex_h = size.texture_height;
    // The captured area starts at the framebuffer's corner, whatever offset the view normally has,
    // because the copies below read from (0, 0).
    glViewport(0, 0, fw, fh);

    const CaptureWay way = choose_capture_way(render_first);
    // The framebuffer way draws the list further down, once its own target is bound; the other two
    // draw into the window and copy from there.
    if (render_first && way != CaptureWay::framebuffer_object) {
        glClear(GL_COLOR_BUFFER_BIT);
        render_draw_list();
    }
    if (way == CaptureWay::copy) {
        if (texture != 0) glBindTexture(GL_TEXTURE_2D, texture);
        else {
            texture = create_capture_texture(tex_w, tex_h, false);
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        // Copies the padded size, not just the frame, and so defines the texture's storage anew.
        // The surplus beyond fw x fh is kept out of use by u_max and v_max.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, tex_w, tex_h, 0);
        glBindTexture(GL_TEXTURE_2D, gfx::bound_texture);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        GLuint fbo = 0;
        glGenFramebuffersEXT(1, &fbo);
        if (texture == 0) texture = create_capture_texture(tex_w, tex_h, true);
        if (way == CaptureWay::blit) {
            // Reads from the window's framebuffer and writes to the texture's. Both rectangles
            // have the same size, so the pixels are copied one to one.
            glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
            glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, fbo);
            glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
            glBlitFramebufferEXT(0, 0, fw, fh, 0, 0, fw, fh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else {
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            render_draw_list();
        }
        // Binding GL_FRAMEBUFFER_EXT resets the read and the draw target together, so this undoes
        // either branch.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glDeleteFramebuffersEXT(1, &fbo);
        glBindTexture(GL_TEXTURE_2D, gfx::bound_texture);
    }

    auto* record = new Texture();
    record->gl_name = texture;
    record->colour_key = false;
    // The size is that of the view, not of the captured pixels, so the record measures the same at
    // any capture factor.
    record->width = view.width;
    record->height = view.height;
    record->padded_width = padded_size(view.width);
    record->padded_height = padded_size(view.height);
    // Captured size over texture size: right for every capture factor.
    record->u_max = static_cast<float>(fw) / static_cast<float>(tex_w);
    record->v_max = static_cast<float>(fh) / static_cast<float>(tex_h);
    // Undoes the capture viewport set at the top.
    reset_projection();
    return record;
}

void capture_frame_to_memory(CaptureBuffer& buffer)
{
    const CaptureSize size = capture_size();
    const int fw = size.width;
    const int fh = size.height;
    const int tex_w = size.texture_width;
    const int tex_h = size.texture_height;
    glViewport(0, 0, fw, fh);
    glClear(GL_COLOR_BUFFER_BIT);
    render_draw_list();
    // The product is formed in size_t from the first factor on; a 1024x512 capture takes 1572864
    // bytes.
    auto pixels = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(tex_w) * tex_h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1); // rows of 3-byte pixels are not 4-byte aligned
    // Reads the whole padded area, lowest row first; only the first width columns and height rows
    // hold the frame.
    glReadPixels(0, 0, tex_w, tex_h, GL_RGB, GL_UNSIGNED_BYTE, pixels.get());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glClear(GL_COLOR_BUFFER_BIT);
    reset_projection();
    buffer.pixels = std::move(pixels);
    // Format 0 means 3 bytes per pixel; capture_buffer_swap_and_copy counts 4 only for format 1.
    buffer.format = 0;
    buffer.pow2_width = tex_w;
    buffer.pow2_height = tex_h;
    buffer.width = fw;
    buffer.height = fh;
}

void capture_buffer_swap_and_copy(CaptureBuffer& a, CaptureBuffer& b, CaptureBuffer& copy)
{
    // After the swap a holds what b held, and that is what copy receives as its own separate
    // pixels.
    std::swap(a, b);
    // Needed because resetting copy.pixels below would otherwise free the very pixels about to be
    // copied.
    if (&copy == &a) return;
    const std::size_t bytes = static_cast<std::size_t>(a.pow2_width) * a.pow2_height * (a.format == 1 ? 4 : 3);
    copy.format = a.format;
    copy.pow2_width = a.pow2_width;
    copy.pow2_height = a.pow2_height;
    copy.width = a.width;
    copy.height = a.height;
    copy.pixels.reset();
    // An empty source leaves copy without pixels but with the source's sizes and format.
    if (a.pixels) {
        copy.pixels = std::make_unique<std::uint8_t[]>(bytes);
        std::memcpy(copy.pixels.get(), a.pixels.get(), bytes);
    }
}

bool begin_output_frame()
{
    // Needs a zoom because only then does the view's viewport sit at (0, 0), where the quad
    // expects the frame in the texture. On false nothing has changed, and present_with_shader
    // captures the finished frame instead.
    if (zoom == 0.0f || output_quad == nullptr || output_texture == 0 || output_frame_open) return false;
    if (choose_capture_way(false) != CaptureWay::blit) return false;
    glGenFramebuffersEXT(1, &output_frame_fbo);
    // From here on drawing lands in output_texture instead of the window, until end_output_frame
    // binds framebuffer 0 again.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, output_frame_fbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, output_texture, 0);
    output_frame_open = true;
    return true;
}

void end_output_frame()
{
    // Harmless when no frame is open, so present_with_shader can call it on its early exit without
    // checking.
    if (!output_frame_open) return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &output_frame_fbo);
    output_frame_fbo = 0;
    output_frame_open = false;
}

void present_with_shader()
{
    if (output_quad == nullptr) { // no output target was built for this zoom
        end_output_frame();
        return;
    }
    // A frame drawn into the output texture is there already; the copy is what it saves.
    Texture* record = nullptr;
    // Closing the frame also makes the window the drawing target again, which the quad below
    // depends on. The capture way overwrites output_texture with what the window holds.
    if (output_frame_open) end_output_frame();
    else record = capture_frame_to_texture(false, output_texture);
    // A clip may still be active after a frame drawn directly into the texture, since that path
    // skips the capture's reset_projection; it would cut the quad.
    if (projection_mode == 2) glDisable(GL_SCISSOR_TEST);
    window_pixel_projection();
    projection_mode = 1;
    const std::uint32_t program = tv_shader.linked ? tv_shader.program : 0;
    // The capture has no alpha, so without a shader a picture over the whole window paints every
    // pixel of it: clearing first would cost a window's worth of writes for nothing.
    if (program != 0 || gfx::wireframe || !picture_covers_window()) glClear(GL_COLOR_BUFFER_BIT);
    gfx::bind_texture(output_texture);
    use_program(program);
    if (program != 0 && tv_shader.time_location != -1)
        glUniform1f(tv_shader.time_location, static_cast<float>(SDL_GetTicks()));
    output_quad->bind();
    // Without a shader every texel of the capture is opaque, so blending would give the same
    // pixels at the cost of reading the whole window back first.
    const bool opaque = program == 0 && !gfx::wireframe;
    if (opaque) glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // Blending is switched back on without asking for its earlier state, so it is expected to be
    // on whenever this is called.
    if (opaque) glEnable(GL_BLEND);
    if (program != 0) use_program(0);
    // The record is null when the frame was drawn straight into the texture, and deleting null
    // does nothing.
    delete record;
    reset_projection();
}

void tv_shader_on()
{
    // glCreateProgram and the calls after it belong to OpenGL 2.0, so the version is checked
    // before any of them.
    if (!GLEW_VERSION_2_0) fatal_error("Can't load shader: OpenGL 2.0 not supported.\n");
    forget_tv_shader_uniforms();
    // Stays false on each early return below, and the presenting code then draws without a shader.
    // Objects created up to that point keep their names in tv_shader, where tv_shader_off finds
    // and deletes them.
    tv_shader.linked = false;
    tv_shader.program = glCreateProgram();
    tv_shader.vertex_shader = glCreateShader(GL_VERTEX_SHADER);
    if (!compile_shader_file(tv_shader.vertex_shader, "shader_vertex.glsl")) {
        std::cout << "Unable to compile vertex shader " << tv_shader.vertex_shader << "!\n";
        return;
    }
    glAttachShader(tv_shader.program, tv_shader.vertex_shader);
    tv_shader.fragment_shader = glCreateShader(GL_FRAGMENT_SHADER);
    if (!compile_shader_file(tv_shader.fragment_shader, "shader_fragment.glsl")) {
        std::cout << "Unable to compile fragment shader " << tv_shader.fragment_shader << "!\n";
        return;
    }
    glAttachShader(tv_shader.program, tv_shader.fragment_shader);
    glLinkProgram(tv_shader.program);
    GLint linked = GL_FALSE;
    glGetProgramiv(tv_shader.program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::cout << "Error linking program " << tv_shader.program << "!\n";
        print_info_log(tv_shader.program, true);
        return;
    }
    tv_shader.linked = true;
    // Locations exist only after a successful link, and values can be sent only while the program
    // is in use. The stored ones are sent now, which covers changes made while no shader was
    // linked.
    use_program(tv_shader.program);
    look_up_tv_shader_uniforms();
    set_uniform(tv_shader.vertex_resolution_location, tv_shader.vertex_resolution);
    set_uniform(tv_shader.screen_resolution_location, tv_shader.screen_resolution);
    set_uniform(tv_shader.distortion_location, tv_shader.distortion);
    set_uniform(tv_shader.gamma_correction_location, tv_shader.gamma_correction);
    set_uniform(tv_shader.vignette_location, tv_shader.vignette ? 1.0f : 0.0f);
    use_program(0);
}

void tv_shader_off()
{
    // GL puts off deleting a program that is in use, so it is released first; this also keeps
    // current_program from naming a deleted program.
    if (current_program == tv_shader.program) use_program(0);
    if (tv_shader.program != 0) glDeleteProgram(tv_shader.program);
    if (tv_shader.vertex_shader != 0) glDeleteShader(tv_shader.vertex_shader);
    if (tv_shader.fragment_shader != 0) glDeleteShader(tv_shader.fragment_shader);
    tv_shader.program = 0;
    tv_shader.vertex_shader = 0;
    tv_shader.fragment_shader = 0;
    tv_shader.linked = false;
    // The look and resolution values stay stored, so switching the shader on again brings back the
    // same picture.
    forget_tv_shader_uniforms();
}

void set_tv_shader_look(float distortion, float gamma_correction, bool vignette)
{
    // An unlinked program is never made current: GL refuses it.
    const std::uint32_t program = tv_shader.linked ? tv_shader.program : 0;
    // Only a changed value reaches GL, but it is stored even with no shader linked, for
    // tv_shader_on to send. Repeated use_program calls with the same program cost nothing.
    if (distortion != tv_shader.distortion) {
        use_program(program);
        tv_shader.distortion = distortion;
        set_uniform(tv_shader.distortion_location, distortion);
    }
    if (gamma_correction != tv_shader.gamma_correction) {
        use_program(program);
        tv_shader.gamma_correction = gamma_correction;
        set_uniform(tv_shader.gamma_correction_location, gamma_correction);
    }
    if (vignette != tv_shader.vignette) {
        use_program(program);
        tv_shader.vignette = vignette;
        set_uniform(tv_shader.vignette_location, vignette ? 1.0f : 0.0f);
    }
    // Leaves no program in use, so later drawing goes through the fixed pipeline.
    if (current_program != 0) use_program(0);
}

} // namespace qir_tuln
