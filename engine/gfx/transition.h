// Room transitions: an effect drawn over pictures of the old and the new room.
#pragma once

namespace qir_tuln {

using TransitionCallback = void (*)();

extern bool transition_active;
extern TransitionCallback transition_callback;

} // namespace qir_tuln
