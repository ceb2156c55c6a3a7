#include "engine/debug/debug_menu.h"

#include <GL/glew.h>
#include <SDL.h>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/gfx/display.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/text/font.h"

namespace qir_tuln {

DebugMenuFrame debug_menu_frame;

namespace {

void close_menu()
{
    set_music_volume(debug_menu_frame.music_volume_at_opening);
    resume_sound_channels();
    if (debug_menu_frame.text_input_at_opening) start_text_input();
    else stop_text_input();
    // A room loaded in the menu set its own view; the old room's would be wrong there.
    if (!debug_menu_frame.room_loaded)
        set_view_position(debug_menu_frame.view_at_opening_x, debug_menu_frame.view_at_opening_y);
    if (camera_smooth) camera_center();
    else camera_update();
}

} // namespace

void debug_menu_open_menu()
{
    begin_input_frame();
    // Kept whole rather than doubled back at closing, so an odd volume comes back unchanged.
    debug_menu_frame.music_volume_at_opening = music_volume();
    set_music_volume(debug_menu_frame.music_volume_at_opening / 2);
    pause_sound_channels();
    create_debug_font();
    debug_menu_set_open(true);
    debug_menu_frame.text_input_at_opening = text_input_active;
    debug_menu_frame.view_at_opening_x = view.x;
    debug_menu_frame.view_at_opening_y = view.y;
    debug_menu_frame.screen_at_pass_start = debug_menu.screen;
    debug_menu_frame.room_loaded = false;
}

void debug_menu_pass()
{
    reset_projection();
    glClear(GL_COLOR_BUFFER_BIT);
    // The menu still finishes this pass.
    if (key_pressed(SDL_SCANCODE_F9) || !running) debug_menu_set_open(false);
    if (execute_game_rendering) render_draw_list();

    debug_menu_frame.saved_view_x = view.x;
    debug_menu_frame.saved_view_y = view.y;
    set_view_position(0, 0);
    if (view.width > 0 && view.height > 0)
        debug_canvas().rectangle(0, 0, view.width, view.height, DebugColour{0, 0, 0, 128}, DebugShapeStyle::fill);

    const bool loaded_before = debug_menu_frame.room_loaded;
    debug_menu_frame.screen_at_pass_start = debug_menu.screen;
    if (DebugScreenPass pass = debug_screen_pass(debug_menu.screen))
        pass(debug_menu_frame.saved_view_x, debug_menu_frame.saved_view_y);

    // A pass that switches screens, or closes the menu, shows nothing: the last picture stays.
    if (debug_menu.screen == debug_menu_frame.screen_at_pass_start && debug_menu.open) {
        if (zoom != 0.0f) present_with_shader();
        SDL_GL_SwapWindow(window);
    }
    // Scrolling done by the screen stays; a room loaded in this pass set a view of its own.
    if (debug_menu_frame.room_loaded == loaded_before)
        set_view_position(view.x + debug_menu_frame.saved_view_x, view.y + debug_menu_frame.saved_view_y);
    if (!debug_menu.open) close_menu();
}

void debug_menu_room_loaded()
{
    debug_menu_frame.room_loaded = true;
}

void reset_debug_menu_frame()
{
    debug_menu_frame = DebugMenuFrame{};
}

} // namespace qir_tuln
