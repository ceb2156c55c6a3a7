// Start-up, the main loop and shutdown: the engine's spine.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace qir_tuln {

// Loop and mode state.
extern bool running;
extern bool debug_mode;
extern std::string test_play_room;
extern std::uint16_t target_fps;
extern bool execute_game_logic;
extern bool execute_game_rendering;
extern bool frameskip_enabled;
extern bool skip_render;
extern bool room_changed;
extern bool window_inactive;

// Pacing and the per-second counters.
extern std::uint64_t frame_start_counter;
extern std::uint64_t perf_frequency;
extern std::uint16_t logic_frames;
extern std::uint16_t rendered_frames;
extern std::uint16_t shown_glps;
extern std::uint16_t shown_fps;
extern std::uint32_t second_start_ticks;
extern int power_state;
extern int battery_seconds_left;
extern int battery_percent;
extern std::time_t program_start_time;
extern std::string save_folder;

// The game's line of the start-up banner: "<name> Version <version> <build kind>, Build <number>.".
struct GameBanner {
    std::string name;
    std::string version;
    std::string build_kind;
    int build_number = 0;
};

// Installs the game's banner line (start-up, before engine_startup prints it).
void set_game_banner(const GameBanner& banner);
// The banner installed, empty before.
const GameBanner& installed_game_banner();

struct CommandLine {
    bool debug = false;
    std::string room;
};

// Reads "-TestPlay" [room]; every other argument is ignored.
CommandLine parse_command_line(int argc, const char* const* argv);

// Milliseconds to sleep before the final busy-wait of a pass that has run for
// elapsed_seconds; 0 when the pass is too close to (or past) its budget to sleep safely.
std::uint32_t pacing_sleep_ms(std::uint16_t fps, double elapsed_seconds);

// Sets the target rate, kept to target_fps_minimum .. target_fps_maximum: every duration divides
// by it, and a 16-bit store of a larger number could wrap to 0.
void set_target_fps(int fps);
inline constexpr int target_fps_minimum = 1;
inline constexpr int target_fps_maximum = 1000;

// Starts a new second for the per-second counters from now, both counts at 0; the shown rates stay.
void restart_second_counters();

// Frame pacing measures the current frame from now.
void restart_frame_clock();

// Where pacing reads the time (in perf_frequency ticks a second) and sleeps, in milliseconds and
// for the last stretch in microseconds.
struct PacingClock {
    std::uint64_t (*counter)();
    void (*sleep)(std::uint32_t ms);
    void (*sleep_us)(std::uint32_t us);
};
// Test hook: pacing reads clock from now on (it must outlive its use); null brings SDL's back.
void set_pacing_clock(const PacingClock* clock);

// With frame skip on, every other pass is not drawn.
void set_frameskip(bool enabled);
// Whether the next pass skips drawing (turning frame skip off clears it).
void set_skip_render(bool skip);
void set_execute_game_logic(bool on);
void set_execute_game_rendering(bool on);

// While the window is inactive a pass only sleeps and pumps events.
void set_window_inactive(bool inactive);

// Ends the loop: the next pass shuts the engine down.
void request_quit();

// A room was loaded in this pass: the step walk stops after the current step and nothing is presented.
void mark_room_changed();

// The per-pass flags a run starts with: no room change and no skipped drawing pending, game logic
// and drawing on. The rate, frame skip, focus and the counters are left as they are.
void reset_loop_state();

// Steps every live object from the last created to the first, stopping right after a step
// that changed the room. True when the walk ran to the end.
bool step_objects();

// Brings the engine up in its fixed order, up to (not into) the loop.
void engine_startup(int argc, const char* const* argv);

// One pass of the loop. Returns false once the loop has ended: its room released, shutdown run.
// Tests and tools pass pace = false to run passes back to back.
bool main_loop_pass(bool pace);

// Start-up, then paced passes until the loop ends. Returns the process exit status.
int engine_main(int argc, const char* const* argv);

// Releases the engine's resources in order. Safe to call once only; later calls do nothing.
void shutdown();

// Test hook: stop after this many passes (0: never). Read from TULN_QUIT_AFTER_PASSES at start-up.
extern std::uint64_t quit_after_passes;

} // namespace qir_tuln
