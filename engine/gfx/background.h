// Backgrounds and tile layers.
#pragma once

#include <vector>

#include "engine/gfx/drawable.h"

namespace qir_tuln {

class Background : public gfx::Drawable {
public:
    void draw() override {}
    // Per-frame motion (scrolling, animated tiles); runs before the objects step.
    void step() {}
};

extern std::vector<Background*> background_list;

} // namespace qir_tuln
