#include "engine/gfx/transition.h"

namespace qir_tuln {

bool transition_active = false;
TransitionCallback transition_callback = nullptr;

} // namespace qir_tuln
