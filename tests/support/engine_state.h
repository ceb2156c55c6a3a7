// Every engine service back to the state of a fresh start, for test fixtures to call in SetUp and
// TearDown. Needs no window: what only exists with GL (transition pictures, backgrounds) is freed
// only when there is some.
#pragma once

namespace qir_tuln::testing {

// The debug menu, transitions, backgrounds, objects, collision layers, the room, the camera, input, the loop's
// per-pass flags, the databases, the archive registry, the settings with the bindings and the
// string tables, in that order: what holds objects goes before the objects, and the objects before
// the shapes they may still hold. The installed object factory, the collision groups and the
// texture cache are kept.
void reset_engine_state();

} // namespace qir_tuln::testing
