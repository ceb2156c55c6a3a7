// The root of everything the draw list can hold.
#pragma once

namespace qir_tuln::gfx {

class Drawable {
public:
    int depth = 0;       // larger is drawn first (further back)
    bool visible = true; // drawn only while set

    virtual void draw() = 0; // draws at its place minus the view position
    virtual ~Drawable() = default;
};

} // namespace qir_tuln::gfx
