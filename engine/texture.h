// GL textures loaded from images, kept by file name for the whole run.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qir_tuln {

struct Texture {
    std::uint32_t gl_name = 0;
    bool colour_key = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t padded_width = 0;
    std::int32_t padded_height = 0;
    float v_max = 0.0f;
    float u_max = 0.0f;
    std::string name;
};

// Node-based: a Texture's address stays valid while entries are added.
extern std::map<std::string, Texture> texture_registry;

} // namespace qir_tuln
