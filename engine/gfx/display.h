// The game window, its OpenGL context and the display modes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

namespace qir_tuln {

extern SDL_Window* window;
extern SDL_GLContext gl_context;
extern int window_width; // drawable size, as last set here
extern int window_height;
extern int display_mode;    // 0 windowed, 1 exclusive fullscreen, 2 borderless desktop
extern int texture_upscale; // 0 x1, 1 x2, 2 x4
extern int swap_interval;
extern bool vsync_paces;
extern std::string os_name;
extern bool tablet_mode;

// Creates the window, titled title (UTF-8), and its context (once). Fatal on failure.
void init_window_gl(int width, int height, int bit_depth, int mode, const std::string& title);
// Deletes the context and destroys the window, when there are any (shutdown).
void destroy_window_gl();

// The system switched between tablet and desktop interaction.
void toggle_tablet_mode();

// Creates the window on first use, titled title (UTF-8), otherwise re-modes it and leaves its
// title alone; then scale, position, swap interval, frame skip and cursor from the settings.
void apply_display_settings(const std::string& title);

// Retitles the window (UTF-8), cut as clip_window_title does; nothing while there is no window.
void set_window_title(const std::string& title);

// The longest window title kept, in bytes: X refuses a window whose title exceeds one request,
// and Xlib then ends the process.
constexpr std::size_t max_window_title_bytes = 256;
// title, or its first characters when it is longer than max_window_title_bytes: cut before the
// UTF-8 character that would cross the limit.
std::string clip_window_title(const std::string& title);

// Re-modes the existing window; -1 keeps a value.
void set_display_mode(int width, int height, int bit_depth, int upscale_level, int mode);

// Makes the window a bordered window of the given size (-1 keeps a dimension).
void set_window_size(int width, int height, int upscale_level);

// The actions of the window keys, which the loop reads. A bordered width x height window that
// shows the view zoomed by scale.
void change_window_scale(int width, int height, int scale);
// From a window, borderless over the whole desktop; from either full-screen mode, back to a
// 1280 x 720 window at x2.
void toggle_borderless_desktop();

// The size of a display mode.
struct DisplaySize {
    int width = 0;
    int height = 0;
    bool operator==(const DisplaySize&) const = default;
};

// What the settings menus read of the window's display (a negative display index counts as
// display 0), behind one interface so that tests can stand in a display of their own.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual std::optional<DisplaySize> desktop_size() const = 0;
    virtual std::optional<DisplaySize> current_size() const = 0;
    // Every mode of the display, in SDL's order.
    virtual std::vector<DisplaySize> modes() const = 0;
};
// SDL's display, or the one installed with set_display_backend.
const DisplayBackend& display_backend();
// Test hook: backend answers from now on (it must outlive its use); null brings SDL's back.
void set_display_backend(const DisplayBackend* backend);

// The swap-interval decision at context creation, as a pure function of what the display says.
struct SwapDecision {
    bool vsync_paces;
    int interval; // -1: leave the interval alone
};
SwapDecision decide_swap_interval(bool query_ok, int refresh_rate, int fps, int interval_before);
// The same without the rule that turns the interval on at 60 fps or less.
SwapDecision decide_pacing(bool query_ok, int refresh_rate, int fps, int interval_before);

// Sets the swap interval and reads back into swap_interval what the context granted.
void set_swap_interval(int interval);
// After a change of target_fps: vsync_paces judged again from the window's display, and the
// interval turned off when the display is slower than the target.
void judge_vsync_pacing();

} // namespace qir_tuln
