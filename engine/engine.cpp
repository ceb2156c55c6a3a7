#include "engine/engine.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <thread>

#include <GL/glew.h>
#include <SDL.h>

#include "engine/archive.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/database.h"
#include "engine/debug/debug_menu.h"
#include "engine/debug/debug_overlay.h"
#include "engine/gfx/background.h"
#include "engine/gfx/display.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/gfx/vbo.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/platform.h"
#include "engine/random.h"
#include "engine/room.h"
#include "engine/settings.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "engine/texture.h"

namespace qir_tuln {

bool running = true;
bool debug_mode = false;
std::string test_play_room;
std::uint16_t target_fps = 60;
bool execute_game_logic = true;
bool execute_game_rendering = true;
bool frameskip_enabled = false;
bool skip_render = false;
bool room_changed = false;
bool window_inactive = false;

std::uint64_t frame_start_counter = 0;
std::uint64_t perf_frequency = 1;
std::uint16_t logic_frames = 0;
std::uint16_t rendered_frames = 0;
std::uint16_t shown_glps = 0;
std::uint16_t shown_fps = 0;
std::uint32_t second_start_ticks = 0;
int power_state = 0;
int battery_seconds_left = -1;
int battery_percent = -1;
std::time_t program_start_time = 0;
std::string save_folder = "saves/";

std::uint64_t quit_after_passes = 0;

namespace {

GameBanner game_banner;

// Pacing wakes this long before the frame's end and busy-waits only the rest: a sleep may
// overrun by the kernel's timer slack.
constexpr double pacing_spin_seconds = 0.0002;

void sleep_microseconds(std::uint32_t us)
{
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

const PacingClock sdl_pacing_clock{&SDL_GetPerformanceCounter, &SDL_Delay, &sleep_microseconds};
const PacingClock* pacing_clock = &sdl_pacing_clock;

std::uint64_t passes_run = 0;
bool shut_down = false;

void print_banner()
{
    std::cout << game_banner.name << " Version " << game_banner.version << " " << game_banner.build_kind << ", Build "
              << game_banner.build_number << ".\nBuilt on " << __DATE__ << ", " << __TIME__ << "\n";
    std::cout << "Running with Tuln 0.1 PreAlpha\n";
    std::cout << "Started on " << std::asctime(std::localtime(&program_start_time)) << "\n";
}

std::uint64_t read_pass_limit()
{
    const char* v = std::getenv("TULN_QUIT_AFTER_PASSES");
    if (v == nullptr) return 0;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v, &end, 10);
    return (end != v && *end == '\0') ? n : 0;
}

void pace_pass()
{
    if (vsync_paces && swap_interval == 1) return; // the buffer swap waits for the display
    const float period = 1.0f / static_cast<float>(target_fps);
    // One counter read decides the sleep: a second read could see the budget already spent.
    const double elapsed =
        static_cast<double>(pacing_clock->counter() - frame_start_counter) / static_cast<double>(perf_frequency);
    if (!(period > elapsed)) return;
    const std::uint32_t sleep_ms = pacing_sleep_ms(target_fps, elapsed);
    if (sleep_ms != 0) pacing_clock->sleep(sleep_ms);
    const double tick = 1.0 / static_cast<double>(perf_frequency);
    // The millisecond sleep leaves one to two milliseconds; spinning through all of them costs
    // about as much CPU as drawing a frame on a software rasterizer.
    const double left =
        static_cast<double>(period) - static_cast<double>(pacing_clock->counter() - frame_start_counter) * tick;
    if (pacing_clock->sleep_us != nullptr && left > pacing_spin_seconds)
        pacing_clock->sleep_us(static_cast<std::uint32_t>((left - pacing_spin_seconds) * 1e6));
    while (static_cast<double>(pacing_clock->counter() - frame_start_counter) * tick < period) {
    }
}

void refresh_second_counters()
{
    if (SDL_GetTicks() - second_start_ticks > 999u) {
        shown_fps = rendered_frames;
        second_start_ticks = SDL_GetTicks();
        shown_glps = logic_frames;
        logic_frames = 0;
        rendered_frames = 0;
        power_state = SDL_GetPowerInfo(&battery_seconds_left, &battery_percent);
    }
}

// F2, F3, F4 and Alt+Return, tested in that order after a presented frame is drawn.
void handle_window_keys()
{
    if (key_pressed(SDL_SCANCODE_F2)) change_window_scale(640, 360, 1);
    if (key_pressed(SDL_SCANCODE_F3)) change_window_scale(1280, 720, 2);
    const bool alt = key_held(SDL_SCANCODE_LALT) || key_held(SDL_SCANCODE_RALT);
    if ((key_pressed(SDL_SCANCODE_F4) && !alt) || (key_pressed(SDL_SCANCODE_RETURN) && alt))
        toggle_borderless_desktop();
}

// One game frame: step, draw, destroy, present. Returns true when the pass is still to be counted
// in the frame counters.
bool game_frame()
{
    // A room loaded between passes is entered as one loaded by a step: what it replaced goes
    // before its first step, or a change asked there would be refused.
    if (room_change_awaits_flush()) flush_destroy_queue();
    room_changed = false;
    if (execute_game_logic && !transition_active) {
        for (std::size_t i = 0; i < background_list.size(); ++i) background_list[i]->step();
        if (step_objects()) camera_update();
    }
    if (transition_active || (!room_changed && !skip_render)) {
        begin_output_frame();
        glClear(GL_COLOR_BUFFER_BIT);
        if (execute_game_rendering) {
            if (transition_active) {
                if (transition_callback != nullptr) transition_callback();
            } else {
                render_draw_list();
            }
        }
    }
    flush_destroy_queue();
    if (window_inactive) {
        end_output_frame();
        return true;
    }
    draw_debug_overlay();
    if (skip_render) {
        end_output_frame();
        logic_frames += 1;
        return false;
    }
    if (room_changed) {
        end_output_frame();
        logic_frames += 1;
        rendered_frames += 1;
        return false;
    }
    if (zoom != 0.0f) present_with_shader();
    handle_window_keys();
    SDL_GL_SwapWindow(window);
    return true;
}

} // namespace

bool step_objects()
{
    // Backwards over the objects present when the walk began: objects created during the
    // walk are not stepped this pass. By index, since a step may append to the list.
    for (std::size_t i = instance_list.size(); i-- > 0;) {
        if (i >= instance_list.size()) continue;
        Object* obj = instance_list[i];
        if (!obj->destroyed) obj->step();
        if (room_changed) return false;
    }
    return true;
}

CommandLine parse_command_line(int argc, const char* const* argv)
{
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr || std::strcmp(argv[i], "-TestPlay") != 0) continue;
        cl.debug = true;
        if (i + 1 < argc && argv[i + 1] != nullptr && argv[i + 1][0] != '-') {
            cl.room = argv[i + 1];
            ++i;
        }
    }
    return cl;
}

std::uint32_t pacing_sleep_ms(std::uint16_t fps, double elapsed_seconds)
{
    if (fps == 0) fps = 1;
    const double budget_ms = 1000.0f / static_cast<float>(fps);
    const double remaining = std::trunc(budget_ms - elapsed_seconds * 1000.0);
    // The sleep ends a millisecond early and the busy-wait does the rest; never sleep a
    // negative (wrapped) or longer-than-budget time.
    if (!(remaining >= 2.0)) return 0;
    const double capped = remaining > budget_ms ? std::trunc(budget_ms) : remaining;
    return static_cast<std::uint32_t>(capped) - 1u;
}

void set_target_fps(int fps)
{
    target_fps = static_cast<std::uint16_t>(fps < target_fps_minimum   ? target_fps_minimum
                                            : fps > target_fps_maximum ? target_fps_maximum
                                                                       : fps);
}

void set_game_banner(const GameBanner& banner)
{
    game_banner = banner;
}

const GameBanner& installed_game_banner()
{
    return game_banner;
}

void restart_second_counters()
{
    second_start_ticks = SDL_GetTicks();
    logic_frames = 0;
    rendered_frames = 0;
}

void restart_frame_clock()
{
    frame_start_counter = pacing_clock->counter();
}

void set_pacing_clock(const PacingClock* clock)
{
    pacing_clock = clock != nullptr ? clock : &sdl_pacing_clock;
}

void set_frameskip(bool enabled)
{
    frameskip_enabled = enabled;
}

void set_skip_render(bool skip)
{
    skip_render = skip;
}

void set_execute_game_logic(bool on)
{
    execute_game_logic = on;
}

void set_execute_game_rendering(bool on)
{
    execute_game_rendering = on;
}

void set_window_inactive(bool inactive)
{
    window_inactive = inactive;
}

void request_quit()
{
    running = false;
}

void mark_room_changed()
{
    room_changed = true;
}

void reset_loop_state()
{
    room_changed = false;
    skip_render = false;
    execute_game_logic = true;
    execute_game_rendering = true;
}

void engine_startup(int argc, const char* const* argv)
{
    std::set_new_handler(&out_of_memory); // before anything is allocated
    perf_frequency = SDL_GetPerformanceFrequency();
    quit_after_passes = read_pass_limit();

    const CommandLine cl = parse_command_line(argc, argv);
    debug_mode = cl.debug;
    test_play_room = cl.room;

    program_start_time = wall_clock_now();
    print_banner();

    if (SDL_Init(SDL_INIT_VIDEO) != 0) fatal_error(std::string("Couldn't init SDL: ") + SDL_GetError());
    log_message("SDL init successful");

    int scancodes = 0;
    SDL_GetKeyboardState(&scancodes);
    allocate_input_state(scancodes);

    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    SDL_InitSubSystem(SDL_INIT_HAPTIC);
    platform::enable_system_window_events();

    open_audio();

    std::atexit(SDL_Quit);
    random_seed(static_cast<unsigned>(wall_clock_now()));

    register_archive("data.tra");
    register_archive("gfx.tra");
    register_archive("audio.tra");

    load_background_database("backgrounds.tdb");
    load_sprite_database("sprites.tdb");
    load_location_database("locations.tdb");

    save_folder = "saves/";
    if (!load_config("config.ini")) load_config("config_default.ini");

    load_string_tables();
    apply_display_settings(window_title());

    default_font()->line_height = 16;
    set_camera_max_step(4, 4);

    load_room("startup.trm");
    if (!test_play_room.empty()) load_room(test_play_room);
}

namespace {

// A loop that stopped: the room goes with its objects and backgrounds (deleted without on_destroy,
// as a room change drops them), then the engine.
void end_loop()
{
    clear_background_list();
    reset_object_registries();
    shutdown();
}

} // namespace

bool main_loop_pass(bool pace)
{
    if (!running) {
        end_loop();
        return false;
    }
    while (window_inactive) { // an inactive window only sleeps and pumps events
        SDL_Delay(1000u / target_fps);
        pump_events();
        if (!running) {
            end_loop();
            return false;
        }
    }
    restart_frame_clock(); // pacing measures from here
    pump_events();

    bool count = true;
    if (debug_menu.open) { // the open debug menu takes the whole pass
        debug_menu_pass();
    } else if (key_pressed(SDL_SCANCODE_F9)) { // F9 opens the debug menu in debug mode; the pass does nothing else
        if (debug_mode) debug_menu_open_menu();
    } else if (!window_inactive) { // the game frame proper
        count = game_frame();
    }
    if (count) { // count the pass
        if (!skip_render) rendered_frames += 1;
        logic_frames += 1;
    }
    if (pace) pace_pass();                                  // wait out the frame budget
    skip_render = frameskip_enabled ? !skip_render : false; // frameskip draws every other pass
    refresh_second_counters();                              // once a second: shown fps, logic rate, battery
    if (projection_mode != 0) reset_projection();           // leave the next pass the default projection

    ++passes_run;
    if (quit_after_passes != 0 && passes_run >= quit_after_passes) running = false;
    return true;
}

int engine_main(int argc, const char* const* argv)
{
    engine_startup(argc, argv);
    while (main_loop_pass(true)) {
    }
    return 0;
}

void shutdown()
{
    if (shut_down) return;
    shut_down = true;
    // Without a current context (a fatal error before the window) there is nothing of GL to free.
    const bool has_gl = window != nullptr && SDL_GL_GetCurrentContext() != nullptr;
    if (has_gl) {
        free_all_textures();
        free_all_vbos();
    }
    log_message("Textures freed");
    free_input_state();
    close_gamepads();
    close_audio();
    destroy_window_gl();
    SDL_Quit();
}

} // namespace qir_tuln
