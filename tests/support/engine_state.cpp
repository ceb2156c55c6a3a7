/*
 * Brings the engine back to a fresh start by calling each service's own reset in one fixed
 * sequence. It keeps no state and returns nothing, so a new service is covered only once its reset
 * is added here.
 */
#include "tests/support/engine_state.h"

#include "engine/archive.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/database.h"
#include "engine/debug/debug_load_room.h"
#include "engine/debug/debug_menu.h"
#include "engine/debug/debug_overlay.h"
#include "engine/debug/debug_screen.h"
#include "engine/debug/debug_variables.h"
#include "engine/engine.h"
#include "engine/gfx/background.h"
#include "engine/gfx/transition.h"
#include "engine/input/input.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/room.h"
#include "engine/settings.h"
#include "engine/text/strings.h"

namespace qir_tuln::testing {

void reset_engine_state()
{
    // These first five calls together are what the header sums up as the debug menu.
    reset_debug_menu_state();
    reset_debug_menu_frame();
    reset_debug_overlay_flags();
    reset_room_browser();
    reset_watched_variables();
    reset_transition_state();
    clear_background_list();
    // The dividing point for additions: a reset that drops object pointers goes above, one that
    // frees shapes objects use goes below.
    reset_object_registries();
    reset_collision_state();
    reset_room_state();
    reset_camera_state();
    reset_input_state();
    reset_loop_state();
    reset_databases();
    reset_archive_registry();
    reset_settings();
    reset_string_tables();
    // Goes beyond the header's list: ticks fixed by one test would otherwise carry over into the
    // next.
    clear_fixed_ticks();
}

} // namespace qir_tuln::testing
