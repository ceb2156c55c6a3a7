/*
 * Skips GL bind and enable calls whose result is already recorded in a set of globals. The record
 * holds only while code that calls GL directly for these targets puts the recorded binding back
 * afterwards, and reset_gl_state_caches must run for a new context, whose state the old record no
 * longer describes.
 */
#include "engine/gfx/gl_state.h"

#include <GL/glew.h>

namespace qir_tuln::gfx {

std::uint32_t bound_array_buffer = 0;
std::uint32_t bound_element_buffer = 0;
std::uint32_t bound_texture = 0;
bool vertex_array_enabled = false;
bool texcoord_array_enabled = false;
bool texturing_enabled = true;
bool wireframe = false;

void set_wireframe(bool on)
{
    wireframe = on;
}

void reset_gl_state_caches()
{
    // Makes no GL calls, so GL_TEXTURE_2D must really be enabled by then: with the flag already
    // true, set_texturing(true) does nothing. The wireframe setting is left alone.
    bound_array_buffer = 0;
    bound_element_buffer = 0;
    bound_texture = 0;
    vertex_array_enabled = false;
    texcoord_array_enabled = false;
    texturing_enabled = true;
}

void bind_array_buffer(std::uint32_t buffer)
{
    if (bound_array_buffer == buffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    bound_array_buffer = buffer;
}

void bind_element_buffer(std::uint32_t buffer)
{
    if (bound_element_buffer == buffer) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    bound_element_buffer = buffer;
}

void bind_texture(std::uint32_t texture)
{
    if (bound_texture == texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_texture = texture;
}

void delete_buffer(std::uint32_t& buffer)
{
    if (buffer == 0) return;
    // GL may hand a deleted name out again. A cache still holding it would then skip the bind of
    // the new object.
    if (bound_array_buffer == buffer) bound_array_buffer = 0;
    if (bound_element_buffer == buffer) bound_element_buffer = 0;
    const GLuint name = buffer;
    glDeleteBuffers(1, &name);
    // Zeroing the caller's variable makes a second delete a no-op.
    buffer = 0;
}

void delete_texture(std::uint32_t& texture)
{
    if (texture == 0) return;
    if (bound_texture == texture) bound_texture = 0;
    const GLuint name = texture;
    glDeleteTextures(1, &name);
    texture = 0;
}

void enable_vertex_array()
{
    if (vertex_array_enabled) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    vertex_array_enabled = true;
}

void enable_texcoord_array()
{
    if (texcoord_array_enabled) return;
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    texcoord_array_enabled = true;
}

void set_texturing(bool on)
{
    if (texturing_enabled == on) return;
    if (on) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
    texturing_enabled = on;
}

} // namespace qir_tuln::gfx
