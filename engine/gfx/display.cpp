/*
 * Creates the game window with its OpenGL context, moves it between windowed, exclusive fullscreen
 * and borderless modes, and decides whether buffer swaps pace the frame loop.
 * apply_display_settings is the main path in: it corrects unusable sizes in the settings, creates
 * or re-modes the window, then sets viewport, zoom, swap interval, frame skip and cursor. The
 * globals window, window_width, window_height, display_mode, texture_upscale and swap_interval
 * carry the state between calls, so a mode change has to leave them matching the real window. The
 * context must exist before anything that talks to GL, and init_window_gl keeps that order.
 * Questions about display modes for menus go through a replaceable backend, while the pacing rules
 * are pure functions of refresh rate, target and interval.
 */
#include "engine/gfx/display.h"

#include <iostream>

#include <GL/glew.h>
#include <SDL_image.h>

#include "engine/builtin_images.h"
#include "engine/engine.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/settings.h"
#include "engine/texture.h"

namespace qir_tuln {

// Null until init_window_gl runs and again after destroy_window_gl; the mode and title functions
// test it to know whether there is anything to change.
SDL_Window* window = nullptr;
SDL_GLContext gl_context = nullptr;
int window_width = 0;
int window_height = 0;
int display_mode = 0;
int texture_upscale = 0;
// The interval read back from the context, which can differ from the one asked for.
int swap_interval = 0;
bool vsync_paces = false;
std::string os_name;
bool tablet_mode = false;

namespace {

// Display 0 stands in both before the window exists, when apply_display_settings already asks, and
// when SDL answers with a negative index for an error.
int window_display()
{
    const int d = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    return d < 0 ? 0 : d;
}

// Whether the swap alone paces the loop, from the window's display mode and target_fps.
void judge_swap_interval(bool on_at_60_or_less)
{
    SDL_DisplayMode current;
    const bool query_ok = SDL_GetCurrentDisplayMode(window_display(), &current) == 0;
    const int refresh = query_ok ? current.refresh_rate : 0;
    // Both rules see the interval held before this decision, so vsync_paces describes that
    // interval and not one set just below.
    const SwapDecision swap = on_at_60_or_less ? decide_swap_interval(query_ok, refresh, target_fps, swap_interval)
                                               : decide_pacing(query_ok, refresh, target_fps, swap_interval);
    vsync_paces = swap.vsync_paces;
    if (swap.interval != -1) set_swap_interval(swap.interval);
}

void centre_window()
{
    if (window != nullptr) SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// On X11 a mode change may not be granted as asked, and the window manager resizes later:
// the drawable is the truth for where the picture goes.
void take_drawable_size()
{
    // Lets SDL take in the window manager's pending resize before the size is read.
    SDL_PumpEvents();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // An empty size keeps the values already stored, so later layout has no zero dimension from
    // here.
    if (w > 0 && h > 0) {
        window_width = w;
        window_height = h;
    }
}

// Needs a current context for the GL strings, and os_name already filled in.
void print_system_report()
{
    SDL_version v;
    SDL_GetVersion(&v);
    // The version of the SDL in use decides which queries are made: 2.0.3 passes the first test
    // but not the second, 2.0.4 passes both.
    const bool has_avx = v.patch > 2 || v.minor != 0 || v.major > 2;
    const bool has_avx2 = v.patch > 3 || v.minor != 0 || v.major > 2;
    std::cout << "\n=== System Information ===\n";
    std::cout << "Platform: " << os_name << "\n";
    std::cout << "Logical CPU cores: " << SDL_GetCPUCount() << "\n";
    std::cout << "Supported extensions: ";
    if (SDL_Has3DNow()) std::cout << "3DNow!; ";
    if (has_avx && SDL_HasAVX()) std::cout << "AVX; ";
    if (has_avx2 && SDL_HasAVX2()) std::cout << "AVX2; ";
    if (SDL_HasAltiVec()) std::cout << "AltiVec; ";
    if (SDL_HasMMX()) std::cout << "MMX; ";
    if (SDL_HasSSE()) std::cout << "SSE; ";
    if (SDL_HasSSE2()) std::cout << "SSE2; ";
    if (SDL_HasSSE3()) std::cout << "SSE3; ";
    if (SDL_HasSSE41()) std::cout << "SSE4.1; ";
    if (SDL_HasSSE42()) std::cout << "SSE4.2; ";
    std::cout << "\n";
    if (v.patch >= 1 || v.minor != 0 || v.major > 2) std::cout << "Total RAM: " << SDL_GetSystemRAM() << " MB\n";
    // glGetString gives null on failure, and a null char pointer must not reach the stream, so it
    // becomes empty text.
    const auto gl_text = [](GLenum what) {
        const GLubyte* s = glGetString(what);
        return s != nullptr ? reinterpret_cast<const char*>(s) : "";
    };
    std::cout << "GPU: " << gl_text(GL_RENDERER) << "\n";
    std::cout << "GPU Vendor: " << gl_text(GL_VENDOR) << "\n";
    std::cout << "OpenGL Implementation Version: " << gl_text(GL_VERSION) << "\n";
}

void set_window_icon()
{
    SDL_RWops* rw = SDL_RWFromConstMem(builtin_icon_png, static_cast<int>(builtin_icon_png_size));
    // The 1 hands rw over to SDL_image, which closes it even when loading fails.
    SDL_Surface* icon = rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
    if (icon == nullptr) return; // a missing icon only skips it
    // RGBA32 means the bytes lie in R, G, B, A order on either endianness. The pixels passed on
    // below belong to rgba and are gone once it is freed; its pitch goes along because rows may be
    // padded.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(icon, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(icon);
    if (rgba == nullptr) return;
    platform::set_window_icon(window, static_cast<const unsigned char*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_FreeSurface(rgba);
}

void change_upscale(int upscale_level)
{
    // The new level is stored before the textures are reloaded. With zoom at 0 there is no output
    // pass, hence nothing to rebuild.
    texture_upscale = upscale_level;
    reload_all_textures();
    if (zoom != 0.0f) rebuild_output_target();
}

// Zooms the picture by factor through the output pass (0: integer scaling, no pass).
void use_zoom(float factor)
{
    set_zoom(factor);
    if (factor != 0.0f) rebuild_output_target();
}

// A fullscreen size that no mode of the display reaches would give a window of that size as it
// stands; the desktop's mode is the full screen the player knows. Without a list of modes there
// is nothing to check against.
void check_fullscreen_size()
{
    const int d = window_display();
    if (SDL_GetNumDisplayModes(d) < 1) return;
    // Zeroed format and refresh rate leave those two open, so the size alone is matched.
    SDL_DisplayMode wanted{};
    wanted.w = setting_screen_width;
    wanted.h = setting_screen_height;
    SDL_DisplayMode closest;
    // SDL returns null when the modes are all too small, not when none matches exactly. On a
    // display whose largest mode is 1920x1080, 1000x700 passes, while 4000x3000 falls through and
    // the desktop size replaces it in the settings.
    if (SDL_GetClosestDisplayMode(d, &wanted, &closest) != nullptr) return;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(d, &desktop) == 0) set_screen_size_settings(desktop.w, desktop.h);
}

// Holds no state: each query looks up the window's display afresh, so the answers follow a window
// dragged to another monitor. A failed size query gives nullopt, and a mode that cannot be read is
// left out of the list.
class SdlDisplayBackend : public DisplayBackend {
public:
    std::optional<DisplaySize> desktop_size() const override
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(window_display(), &mode) != 0) return std::nullopt;
        return DisplaySize{mode.w, mode.h};
    }
    std::optional<DisplaySize> current_size() const override
    {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(window_display(), &mode) != 0) return std::nullopt;
        return DisplaySize{mode.w, mode.h};
    }
    std::vector<DisplaySize> modes() const override
    {
        const int d = window_display();
        std::vector<DisplaySize> sizes;
        const int count = SDL_GetNumDisplayModes(d);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(d, i, &mode) == 0) sizes.push_back({mode.w, mode.h});
        }
        return sizes;
    }
};

const SdlDisplayBackend sdl_display_backend;
// Not owned; null selects sdl_display_backend.
const DisplayBackend* installed_display_backend = nullptr;

} // namespace

const DisplayBackend& display_backend()
{
    return installed_display_backend != nullptr ? *installed_display_backend : sdl_display_backend;
}

void set_display_backend(const DisplayBackend* backend)
{
    installed_display_backend = backend;
}

void set_swap_interval(int interval)
{
    SDL_GL_SetSwapInterval(interval);
    // A driver may refuse the request. If 1 is asked for and 0 comes back, decide_pacing later
    // sees 0 and does not count on the swap for timing.
    swap_interval = SDL_GL_GetSwapInterval();
}

void judge_vsync_pacing()
{
    // False leaves out the rule for 60 fps or less, so a player who turned vsync off does not get
    // it back through a change of frame rate.
    judge_swap_interval(false);
}

// Three outcomes. At 60 Hz and 60 fps the interval stays alone and the swap paces the loop if the
// interval was 1. At 60 Hz and 144 fps the interval becomes 0, since waiting for the display would
// hold the loop below its target. With a faster display or a failed query nothing changes and the
// swap does not pace.
SwapDecision decide_pacing(bool query_ok, int refresh_rate, int fps, int interval_before)
{
    SwapDecision d{false, -1};
    if (query_ok && refresh_rate == fps) {
        d.vsync_paces = interval_before == 1; // judged on the interval held before the decision
    } else if (query_ok && refresh_rate < fps) {
        d.interval = 0;
    }
    return d;
}

SwapDecision decide_swap_interval(bool query_ok, int refresh_rate, int fps, int interval_before)
{
    SwapDecision d = decide_pacing(query_ok, refresh_rate, fps, interval_before);
    // Overrides the 0 that decide_pacing may have chosen: at 50 Hz and 60 fps the interval ends as
    // 1, with vsync_paces still false.
    if (fps <= 60) d.interval = 1;
    return d;
}

// Runs in a fixed order: framebuffer attributes, window, context, GLEW, GL state, draw resources,
// swap interval, report. Each stage relies on the ones before it, and a failure to get a window, a
// context or OpenGL 1.5 is fatal.
void init_window_gl(int width, int height, int bit_depth, int mode, const std::string& title)
{
    // The attributes must be set before SDL_CreateWindow, because the window's pixel format is
    // chosen from them. A depth of 16 is split 5, 6, 5; other depths ask for 8 bits a channel.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const bool depth16 = bit_depth == 16;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, depth16 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, depth16 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, depth16 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, bit_depth);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    const std::string clipped = clip_window_title(title);
    if (mode == 1) {
        window = SDL_CreateWindow(clipped.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN);
    } else if (mode == 2) {
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) fatal_error(SDL_GetError());
        // Replaces the caller's size, so that window_width and window_height below record the
        // desktop's.
        width = desktop.w;
        height = desktop.h;
        window = SDL_CreateWindow(clipped.c_str(), 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    } else {
        window = SDL_CreateWindow(clipped.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL);
    }
    if (window != nullptr) gl_context = SDL_GL_CreateContext(window);
    if (window == nullptr) fatal_error(std::string("Couldn't create window: ") + SDL_GetError());
    if (gl_context == nullptr) fatal_error(std::string("Couldn't create context: ") + SDL_GetError());

    // Makes GLEW look up entry points even when the driver does not advertise their extensions.
    glewExperimental = GL_TRUE;
    GLenum glew_result = glewInit();
    // GLEW built for GLX reports this on an EGL display, yet has loaded the entry points.
    if (glew_result == GLEW_ERROR_NO_GLX_DISPLAY && GLEW_VERSION_1_5) glew_result = GLEW_OK;
    if (glew_result != GLEW_OK) {
        const GLenum code = glew_result > 4 ? 4 : glew_result;
        fatal_error(std::string("Error initializing GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(code)));
    }
    // 1.5 is the version that brought vertex buffer objects into core OpenGL.
    if (!GLEW_VERSION_1_5) fatal_error("OpenGL 1.5 not supported.\n");

    window_width = width;
    window_height = height;
    texture_upscale = 0;
    // A new context starts from GL's default state, so anything cached about an earlier one no
    // longer holds.
    gfx::reset_gl_state_caches();
    display_mode = mode;
    if (mode == 1) take_drawable_size();

    glEnable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    // Ordinary alpha blending: a source alpha of 0.25 gives a quarter of the new colour and three
    // quarters of what is there.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_LINE_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glFrontFace(GL_CW);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    create_draw_resources();

    judge_swap_interval(true);
    restart_frame_clock();

    // The attributes set earlier were requests; these are the sizes the context really got.
    int buffer_size = 0, r = 0, g = 0, b = 0, a = 0;
    SDL_GL_GetAttribute(SDL_GL_BUFFER_SIZE, &buffer_size);
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &r);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &g);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &b);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &a);
    std::cout << "Bit depth wanted: " << bit_depth << "\n"
              << "Bit Depth recieved: " << buffer_size << "\nRGBA Size: " << r << " " << g << " " << b << " " << a
              << "\n";
    log_message("OpenGL init successful");

    os_name = platform::os_name();
    print_system_report();
    tablet_mode = platform::read_tablet_mode();
}

void destroy_window_gl()
{
    // The context goes before the window it was made for. Clearing both pointers makes a second
    // call harmless and lets apply_display_settings create the window anew.
    if (gl_context != nullptr) {
        SDL_GL_DeleteContext(gl_context);
        gl_context = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

void toggle_tablet_mode()
{
    tablet_mode = !tablet_mode;
}

void apply_display_settings(const std::string& title)
{
    if (setting_fullscreen == 0) {
        SDL_DisplayMode mode;
        // Compared on each axis before the window is made or resized: on a 1366x768 display
        // 1280x720 stays, while 1360x800 is too tall and resets the window settings.
        if (SDL_GetCurrentDisplayMode(window_display(), &mode) == 0 &&
            (mode.w < setting_window_width || mode.h < setting_window_height))
            reset_window_settings();
    } else if (setting_fullscreen == 1) {
        // May rewrite setting_screen_width and setting_screen_height, so it has to come before
        // they are read below.
        check_fullscreen_size();
    }
    if (window != nullptr) {
        if (setting_fullscreen == 1)
            set_display_mode(setting_screen_width, setting_screen_height, setting_bit_depth, 0, 1);
        else set_display_mode(setting_window_width, setting_window_height, setting_bit_depth, 0, setting_fullscreen);
    } else {
        const bool full = setting_fullscreen == 1;
        init_window_gl(full ? setting_screen_width : setting_window_width,
                       full ? setting_screen_height : setting_window_height, setting_bit_depth, setting_fullscreen,
                       title);
        set_window_icon();
    }

    if (setting_scale == -1) {
        // The viewport comes first because fit_zoom reads view.width and view.height.
        set_viewport(640, 360, 1);
        const bool full = setting_fullscreen == 1;
        use_zoom(fit_zoom(full ? setting_screen_width : setting_window_width,
                          full ? setting_screen_height : setting_window_height, view.width, view.height));
    } else if (setting_perfect_scaling) {
        set_viewport(640, 360, setting_scale);
        use_zoom(static_cast<float>(setting_scale));
    } else {
        // Integer scaling draws straight into the window: a zoom left from before would
        // keep the output pass at the old factor.
        set_zoom(0.0f);
        set_viewport(640, 360, setting_scale);
    }
    if (setting_fullscreen == 0) centre_window();
    // Comes after window creation, so the player's setting replaces the interval that
    // init_window_gl chose.
    set_swap_interval(setting_vsync ? 1 : 0);
    set_frameskip(setting_frameskip);
    SDL_ShowCursor(setting_fullscreen == 0 ? SDL_ENABLE : SDL_DISABLE);
}

void set_window_title(const std::string& title)
{
    if (window != nullptr) SDL_SetWindowTitle(window, clip_window_title(title).c_str());
}

std::string clip_window_title(const std::string& title)
{
    if (title.size() <= max_window_title_bytes) return title;
    // title[end] is the first byte to be dropped. If a two-byte character occupies bytes 255 and
    // 256, end steps back to 255 and the character goes whole; if byte 256 starts a character, all
    // 256 bytes before it stay.
    std::size_t end = max_window_title_bytes;
    // Back over continuation bytes (10xxxxxx) to the start of the character that crosses.
    while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0u) == 0x80u) --end;
    return title.substr(0, end);
}

// The bit depth is ignored, as the pixel format was fixed with the window. The size is recorded
// even without a window. Afterwards window_width and window_height hold what the mode gave, which
// in modes 1 and 2 need not be the size asked for.
void set_display_mode(int width, int height, int, int upscale_level, int mode)
{
    if (width != -1) window_width = width;
    if (height != -1) window_height = height;
    if (window == nullptr) return;
    if (mode == 1) {
        // SDL picks the fullscreen mode closest to the window's size, so the size is set before
        // the switch.
        SDL_SetWindowSize(window, window_width, window_height);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
        SDL_DisplayMode current;
        if (SDL_GetCurrentDisplayMode(window_display(), &current) != 0) fatal_error(SDL_GetError());
        // The display mode's size is a first answer; take_drawable_size replaces it when it gets a
        // usable drawable size.
        window_width = current.w;
        window_height = current.h;
        take_drawable_size();
        display_mode = 1;
    } else if (mode == 2) {
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(window_display(), &desktop) != 0) fatal_error(SDL_GetError());
        window_width = desktop.w;
        window_height = desktop.h;
        // Starts at the origin in case the bounds query fails. On a second monitor to the right of
        // a 1920-wide one, bounds.x is 1920 and the window lands there instead of on the first.
        SDL_Rect bounds{0, 0, desktop.w, desktop.h};
        SDL_GetDisplayBounds(window_display(), &bounds);
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, window_width, window_height);
        SDL_RaiseWindow(window);
        display_mode = 2;
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, window_width, window_height);
        // Centres on a change of mode alone, so resizing a plain window leaves it where the player
        // put it. The test needs the old display_mode, hence the assignment after it.
        if (display_mode != mode) centre_window();
        display_mode = mode;
    }
    if (upscale_level != texture_upscale) change_upscale(upscale_level);
    set_viewport(-1, -1, -1);
}

// Leaves either fullscreen mode as well: fullscreen is dropped and the border restored before
// resizing. display_mode is cleared after the centring test, which needs the old value.
void set_window_size(int width, int height, int upscale_level)
{
    if (width != -1) window_width = width;
    if (height != -1) window_height = height;
    if (window == nullptr) return;
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, window_width, window_height);
    if (display_mode != 0) centre_window();
    display_mode = 0;
    if (upscale_level != texture_upscale) change_upscale(upscale_level);
    set_viewport(-1, -1, -1);
}

void change_window_scale(int width, int height, int scale)
{
    // Passing the current texture_upscale keeps the textures from being reloaded for a mere change
    // of scale.
    set_window_size(width, height, texture_upscale);
    set_viewport(640, 360, scale);
    use_zoom(static_cast<float>(scale));
}

void toggle_borderless_desktop()
{
    if (display_mode != 0) {
        // Scale 2 fills the window exactly: 640 x 2 is 1280 and 360 x 2 is 720.
        change_window_scale(1280, 720, 2);
        return;
    }
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(window_display(), &desktop) == 0) {
        // On both axes: a desktop that is not 16:9 shows the whole picture between bars.
        const int scale = fit_scale(desktop.w, desktop.h, view.width, view.height);
        set_display_mode(desktop.w, desktop.h, -1, texture_upscale, 2);
        set_viewport(640, 360, scale);
        use_zoom(static_cast<float>(scale));
    } else {
        set_display_mode(-1, -1, -1, texture_upscale, 2);
        set_viewport(640, 360, 3);
        use_zoom(3.0f);
    }
}

} // namespace qir_tuln
