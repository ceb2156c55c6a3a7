// The story's people as their walk sheets show them: each a look (colours) and overlays (hair,
// headgear, beards, tabards) on one of the bodies.
#pragma once

#include "tools/people/figures.h"

#include <string>
#include <vector>

namespace qir_tuln::people {

Person boy();
Person girl();
Person guard();
Person king();
Person helgor();
Person evonag();
Person nisemono();
Person ghost(); // a drifting spirit, drawn in see-through colours

// The colours the spirit's sheet adds to the palette ("K r g b a").
extern const std::vector<std::string> ghost_colours;

} // namespace qir_tuln::people
