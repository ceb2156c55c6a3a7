/*
 * Runs each menu pass on a local snapshot of the engine's settings. The snapshot's fields are
 * exposed as watched variables, the shared list code draws them and reads the keys, and a reported
 * edit sends the whole snapshot back through the engine's setters. Because the snapshot is rebuilt
 * every pass, a value that a setter limits shows up on the next pass as the engine holds it.
 */
#include "engine/debug/debug_engine_settings.h"

#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>

#include "engine/debug/debug_screen.h"
#include "engine/debug/debug_variables.h"
#include "engine/engine.h"
#include "engine/gfx/display.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"

namespace qir_tuln {

namespace {

// The main screen's item that leads here.
constexpr int engine_settings_item = 7;

// Each handle gets the address of a field of s, so s must outlive the returned vector. The order
// here is the order of the rows.
std::vector<WatchedVariable> handles_on(EngineSettingsCopies& s)
{
    return {
        watched("Target FPS", &s.target_fps),
        watched("VSync", &s.vsync),
        watched("Frameskip", &s.frameskip),
        watched("Execute Game Logic", &s.execute_game_logic),
        watched("Execute Game Rendering", &s.execute_game_rendering),
        watched("Wireframe", &s.wireframe),
        watched("TV Shader Active", &s.tv_shader_active),
        watched("TV Shader Distortion", &s.tv_shader_distortion),
        watched("TV Shader Gamma Correction", &s.tv_shader_gamma_correction),
        watched("TV Shader Vignette", &s.tv_shader_vignette),
    };
}

} // namespace

EngineSettingsCopies engine_settings_now()
{
    EngineSettingsCopies s;
    s.target_fps = target_fps;
    // Any non-zero interval counts as on.
    s.vsync = swap_interval != 0;
    s.frameskip = frameskip_enabled;
    s.execute_game_logic = execute_game_logic;
    s.execute_game_rendering = execute_game_rendering;
    s.wireframe = gfx::wireframe;
    // A program whose build failed still counts as on, so it is not built again every pass.
    s.tv_shader_active = tv_shader.program != 0;
    s.tv_shader_distortion = tv_shader.distortion;
    s.tv_shader_gamma_correction = tv_shader.gamma_correction;
    s.tv_shader_vignette = tv_shader.vignette;
    return s;
}

void apply_engine_settings(const EngineSettingsCopies& s)
{
    set_frameskip(s.frameskip);
    set_execute_game_logic(s.execute_game_logic);
    set_execute_game_rendering(s.execute_game_rendering);
    gfx::set_wireframe(s.wireframe);

    if (!frameskip_enabled) set_skip_render(false);
    const std::uint16_t fps_before = target_fps;
    set_target_fps(s.target_fps);
    // Compares the stored rates, not the typed one: with 1000 stored and 2000 typed, the setter
    // keeps 1000 and nothing is judged again.
    if (target_fps != fps_before) judge_vsync_pacing();
    const int interval = s.vsync ? 1 : 0;
    // An edit to any row applies all of them, so the interval is only touched when it really
    // differs.
    if (swap_interval != interval) set_swap_interval(interval);
    glPolygonMode(GL_FRONT_AND_BACK, gfx::wireframe ? GL_LINE : GL_FILL);
    if (gfx::wireframe) set_zoom(0.0f);
    if (s.tv_shader_active != (tv_shader.program != 0)) {
        if (s.tv_shader_active) tv_shader_on();
        else tv_shader_off();
    }
    set_tv_shader_look(s.tv_shader_distortion, s.tv_shader_gamma_correction, s.tv_shader_vignette);
}

void debug_menu_engine_settings(int, int)
{
    EngineSettingsCopies settings = engine_settings_now();
    std::vector<WatchedVariable> handles = handles_on(settings);

    debug_draw_title("Engine Settings");
    const DebugPage page = debug_menu_page(static_cast<int>(handles.size()));
    debug_draw_variables("Setting", handles, page, false);

    // The handles point into settings, so an edit is already in the copy when this returns true.
    if (debug_variable_list_keys(page, handles, engine_settings_item, DebugEditStyle::settings))
        apply_engine_settings(settings);
}

} // namespace qir_tuln
