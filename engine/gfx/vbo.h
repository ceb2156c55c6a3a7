// Vertex-buffer objects. Every live one is in VboRegistry so that shutdown can delete them all.
#pragma once

#include <cstdint>
#include <vector>

namespace qir_tuln::gfx {

class VBO_Quad {
public:
    float vertices[16] = {};     // four vertices u, v, x, y
    std::uint32_t buffer = 0;    // GL buffer name, 0 while none exists
    std::uint32_t usage = 35044; // GL_STATIC_DRAW

    VBO_Quad();
    VBO_Quad(const VBO_Quad&) = delete;
    VBO_Quad& operator=(const VBO_Quad&) = delete;
    virtual ~VBO_Quad();
};

} // namespace qir_tuln::gfx

namespace qir_tuln {

extern std::vector<gfx::VBO_Quad*> VboRegistry;

} // namespace qir_tuln
