// Caches of GL binding and enable state: every bind goes through them, so repeated binds are free.
#pragma once

#include <cstdint>

namespace qir_tuln::gfx {

// The value that forces the next bind to call GL.
constexpr std::uint32_t unknown_binding = 0xFFFFFFFFu;

extern std::uint32_t bound_array_buffer;
extern std::uint32_t bound_element_buffer;
extern std::uint32_t bound_texture;
extern bool vertex_array_enabled;
extern bool texcoord_array_enabled;
extern bool texturing_enabled;

// Debug setting: draw outlines without textures.
extern bool wireframe;

// Only the flag: the polygon mode is the caller's (the engine-settings screen sets both).
void set_wireframe(bool on);

// The state right after context creation: nothing bound, texturing on, both arrays off.
void reset_gl_state_caches();

void bind_array_buffer(std::uint32_t buffer);
void bind_element_buffer(std::uint32_t buffer);
// glBindTexture(GL_TEXTURE_2D) unless the cache already names the texture.
void bind_texture(std::uint32_t texture);

// Deletes GL objects, clearing any cache that names them (GL reverts such a binding to 0).
void delete_buffer(std::uint32_t& buffer);
void delete_texture(std::uint32_t& texture);

void enable_vertex_array();
void enable_texcoord_array();
void set_texturing(bool on);

} // namespace qir_tuln::gfx
