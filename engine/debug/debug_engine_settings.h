// Screen 10, Engine Settings: the frame rate, VSync, frame skip, game logic and drawing,
// wireframe and the TV shader, edited as watched variables and applied in the same pass.
#pragma once

#include <cstdint>

namespace qir_tuln {

// What the screen edits, copied from the engine at the start of every pass; nothing of it is kept
// between passes.
struct EngineSettingsCopies {
    std::int32_t target_fps = 60;
    bool vsync = false;
    bool frameskip = false;
    bool execute_game_logic = true;
    bool execute_game_rendering = true;
    bool wireframe = false;
    bool tv_shader_active = false;
    float tv_shader_distortion = 0.0f;
    float tv_shader_gamma_correction = 0.0f;
    bool tv_shader_vignette = false;
};

// The engine's settings as they are now.
EngineSettingsCopies engine_settings_now();

// Hands the copies to their owners, in order: frame skip (off clears a pending skipped drawing),
// the target rate (kept to 1 .. 1000; a change judges the VSync pacing again), the swap interval,
// the polygon mode (wireframe forces zoom 0), the TV shader built or deleted, then its look.
void apply_engine_settings(const EngineSettingsCopies& settings);

// One pass of screen 10.
void debug_menu_engine_settings(int saved_view_x, int saved_view_y);

} // namespace qir_tuln
