#include "engine/gfx/vbo.h"

#include <algorithm>

#include <GL/glew.h>

namespace qir_tuln {

std::vector<gfx::VBO_Quad*> VboRegistry;

} // namespace qir_tuln

namespace qir_tuln::gfx {

VBO_Quad::VBO_Quad()
{
    VboRegistry.push_back(this);
}

VBO_Quad::~VBO_Quad()
{
    if (buffer != 0) glDeleteBuffers(1, &buffer);
    auto it = std::find(VboRegistry.begin(), VboRegistry.end(), this);
    if (it != VboRegistry.end()) VboRegistry.erase(it);
}

} // namespace qir_tuln::gfx
