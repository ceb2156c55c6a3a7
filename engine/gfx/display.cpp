#include "engine/gfx/display.h"

#include <iostream>

#include <GL/glew.h>

#include "engine/engine.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/vbo.h"
#include "engine/gfx/screen.h"
#include "engine/input/config.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/text/strings.h"

namespace qir_tuln {

SDL_Window* window = nullptr;
SDL_GLContext gl_context = nullptr;
int window_width = 0;
int window_height = 0;
int display_mode = 0;
int texture_upscale = 0;
int swap_interval = 0;
bool vsync_paces = false;
std::string os_name;
bool tablet_mode = false;

namespace {

constexpr int scancode_return = 40;
constexpr int scancode_f2 = 59;
constexpr int scancode_f3 = 60;
constexpr int scancode_f4 = 61;
constexpr int scancode_lalt = 226;
constexpr int scancode_ralt = 230;

void set_swap_interval(int interval)
{
    SDL_GL_SetSwapInterval(interval);
    swap_interval = SDL_GL_GetSwapInterval();
}

void choose_swap_interval()
{
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) {
        vsync_paces = false;
    } else if (mode.refresh_rate == target_fps) {
        vsync_paces = (swap_interval == 1); // judged on the interval held before this step
    } else {
        vsync_paces = false;
        if (mode.refresh_rate < target_fps) set_swap_interval(0);
    }
    if (target_fps <= 60) set_swap_interval(1);
}

void centre_window()
{
    if (window != nullptr) SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

} // namespace

void init_window_gl(int width, int height, int bit_depth, int mode, const std::string& title)
{
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const bool depth16 = bit_depth == 16;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, depth16 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, depth16 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, depth16 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, bit_depth);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    if (mode == 1) {
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN);
    } else if (mode == 2) {
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) fatal_error(SDL_GetError());
        width = desktop.w;
        height = desktop.h;
        window = SDL_CreateWindow(title.c_str(), 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    } else {
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL);
    }
    if (window != nullptr) gl_context = SDL_GL_CreateContext(window);
    if (window == nullptr) fatal_error(std::string("Couldn't create window: ") + SDL_GetError());
    if (gl_context == nullptr) fatal_error(std::string("Couldn't create context: ") + SDL_GetError());

    glewExperimental = GL_TRUE;
    GLenum glew_result = glewInit();
    // GLEW on a GLX-less (EGL) display reports this yet has loaded the entry points.
    if (glew_result == GLEW_ERROR_NO_GLX_DISPLAY && GLEW_VERSION_1_5) glew_result = GLEW_OK;
    if (glew_result != GLEW_OK) {
        const GLenum code = glew_result > 4 ? 4 : glew_result;
        fatal_error(std::string("Error initializing GLEW: ") +
                    reinterpret_cast<const char*>(glewGetErrorString(code)));
    }
    if (!GLEW_VERSION_1_5) fatal_error("OpenGL 1.5 not supported.\n");

    window_width = width;
    window_height = height;
    texture_upscale = 0;
    gfx::reset_gl_state_caches();
    display_mode = mode;

    glEnable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_LINE_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glFrontFace(GL_CW);

    shared_shape = new gfx::VBO_Shape();

    choose_swap_interval();
    frame_start_counter = SDL_GetPerformanceCounter();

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
    tablet_mode = platform::read_tablet_mode();
}

void apply_display_settings()
{
    if (setting_fullscreen == 0) {
        SDL_DisplayMode mode;
        const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
        if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 &&
            (mode.w < setting_window_width || mode.h < setting_window_height)) {
            setting_window_width = 640;
            setting_window_height = 360;
            setting_scale = 1;
        }
    }
    if (window == nullptr) {
        const bool full = setting_fullscreen == 1;
        init_window_gl(full ? setting_screen_width : setting_window_width,
                       full ? setting_screen_height : setting_window_height, setting_bit_depth, setting_fullscreen,
                       translate("GAME_TITLE"));
    }
    set_viewport(640, 360, setting_scale == -1 ? 1 : setting_scale);
    if (setting_fullscreen == 0) centre_window();
    set_swap_interval(setting_vsync ? 1 : 0);
    frameskip_enabled = setting_frameskip;
    SDL_ShowCursor(setting_fullscreen == 0 ? SDL_ENABLE : SDL_DISABLE);
}

void set_window_size(int width, int height, int)
{
    if (width != -1) window_width = width;
    if (height != -1) window_height = height;
    if (window == nullptr) return;
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, window_width, window_height);
    if (display_mode != 0) centre_window();
    display_mode = 0;
    set_viewport(-1, -1, -1);
}

void handle_window_keys()
{
    if (key_pressed(scancode_f2)) {
        set_window_size(640, 360, texture_upscale);
        set_viewport(640, 360, 1);
    }
    if (key_pressed(scancode_f3)) {
        set_window_size(1280, 720, texture_upscale);
        set_viewport(640, 360, 2);
    }
    const bool alt = key_held(scancode_lalt) || key_held(scancode_ralt);
    if ((key_pressed(scancode_f4) && !alt) || (key_pressed(scancode_return) && alt)) {
        if (display_mode != 0) {
            set_window_size(1280, 720, texture_upscale);
            set_viewport(640, 360, 2);
        } else if (window != nullptr) {
            SDL_DisplayMode desktop;
            const int display = SDL_GetWindowDisplayIndex(window);
            if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) != 0) fatal_error(SDL_GetError());
            SDL_Rect bounds{0, 0, desktop.w, desktop.h};
            SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds);
            window_width = desktop.w;
            window_height = desktop.h;
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, window_width, window_height);
            SDL_RaiseWindow(window);
            display_mode = 2;
            set_viewport(640, 360, desktop.h / view.height);
        }
    }
}

} // namespace qir_tuln
