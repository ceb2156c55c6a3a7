// GL textures loaded from images, kept by file name for the whole run.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qir_tuln {

struct Texture {
    std::uint32_t gl_name = 0;
    bool colour_key = false; // magenta was made transparent
    std::int32_t width = 0;  // the image's own size (the fallback's when that was used)
    std::int32_t height = 0;
    std::int32_t padded_width = 0; // power-of-two size before upscaling
    std::int32_t padded_height = 0;
    float v_max = 0.0f; // height / padded height
    float u_max = 0.0f; // width / padded width
    std::string name;
};

// Node-based: a Texture's address stays valid while entries are added.
extern std::map<std::string, Texture> texture_registry;

// The registry's texture for the name, loaded on first request. Keyed by the name alone: a
// later request with the other colour-key flag gets the first texture. Never null.
Texture* get_texture(const std::string& name, bool colour_key);

// Loads the image and (re)creates the GL texture in record; a missing or bad image becomes
// the built-in fallback under the same name.
void load_texture(const std::string& name, Texture& record, bool colour_key);

// Reloads every texture in place at the current texture_upscale (pointers stay valid).
void reload_all_textures();

// Deletes the GL texture of every record (shutdown, while the context is current); the records
// stay, holding none.
void free_all_textures();

} // namespace qir_tuln
