/*
 * Keeps quads, text meshes, tile layers and shapes in GL buffers. Each class holds its floats in
 * memory and sends them through the shared upload_array; the multi-quad and tileset classes add
 * index buffers through upload_elements. A buffer name of 0 means none exists yet: the first
 * upload creates it and later ones refill it. Constructing an object enters it in VboRegistry and
 * destroying it takes it out, which is how free_all_vbos empties the list. Uploading, binding and
 * deleting need a current GL context.
 */
#include "engine/gfx/vbo.h"

#include <algorithm>

#include <GL/glew.h>

#include "engine/gfx/gl_state.h"
#include "engine/log.h"

namespace qir_tuln {

// A list, because each object keeps an iterator to its own entry, and erasing other entries leaves
// that iterator valid.
std::list<gfx::VBO_Quad*> VboRegistry;

void free_all_vbos()
{
    // Each destructor takes itself out of the registry.
    while (!VboRegistry.empty()) delete VboRegistry.back();
}

} // namespace qir_tuln

namespace qir_tuln::gfx {

namespace {

// Element uploads leave no element buffer bound, so later plain draws cannot pick one up.
void unbind_element_buffer()
{
    if (bound_element_buffer != 0) bind_element_buffer(0);
}

void upload_elements(std::uint32_t& buffer, const void* data, std::size_t bytes)
{
    if (buffer == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        buffer = name;
        bind_element_buffer(buffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    } else {
        // New storage is requested before the copy, so the driver need not wait for draws still
        // reading the old contents.
        bind_element_buffer(buffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

// 16-bit indices reach 16384 quads; more would wrap and draw garbage.
std::uint32_t indexed_quads(std::uint32_t quads)
{
    // The last quad that fits, number 16383, uses vertices 65532 to 65535, the highest 16-bit
    // values.
    if (quads <= max_indexed_quads) return quads;
    static bool told = false;
    if (!told) {
        log_message("Text mesh too large: only the first 16384 quads are drawn");
        told = true;
    }
    return max_indexed_quads;
}

} // namespace

void fill_quad_indices(std::uint16_t* out, std::uint32_t quads)
{
    for (std::uint32_t q = 0; q < quads; ++q) {
        // Quad 2 starts at vertex 8 and gives 8, 9, 10, 8, 10, 11: two triangles sharing the fan's
        // diagonal.
        const auto c = static_cast<std::uint16_t>(4 * q);
        std::uint16_t* o = out + 6 * q;
        o[0] = c;
        o[1] = static_cast<std::uint16_t>(c + 1);
        o[2] = static_cast<std::uint16_t>(c + 2);
        o[3] = c;
        o[4] = static_cast<std::uint16_t>(c + 2);
        o[5] = static_cast<std::uint16_t>(c + 3);
    }
}

VBO_Quad::VBO_Quad() : registry_entry_(VboRegistry.insert(VboRegistry.end(), this)) {}

VBO_Quad::~VBO_Quad()
{
    delete_buffer(buffer);
    VboRegistry.erase(registry_entry_);
}

VBO_Quad* VBO_Quad::create(const float quad[16])
{
    auto* q = new VBO_Quad();
    std::copy(quad, quad + 16, q->vertices);
    q->upload();
    return q;
}

void VBO_Quad::upload_array(const void* data, std::size_t bytes)
{
    if (buffer != 0) {
        bind_array_buffer(buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, usage);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    } else {
        GLuint name = 0;
        glGenBuffers(1, &name);
        buffer = name;
        bind_array_buffer(buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
    }
}

void VBO_Quad::upload()
{
    upload_array(vertices, sizeof vertices);
}

void VBO_Quad::set(const float quad[16], std::uint32_t new_usage)
{
    usage = new_usage;
    std::copy(quad, quad + 16, vertices);
    upload();
}

void VBO_Quad::bind()
{
    bind_array_buffer(buffer);
    enable_vertex_array();
    set_texturing(!wireframe);
    enable_texcoord_array();
    // A vertex is 16 bytes, with u, v at offset 0 and x, y at offset 8. Both offsets refer to the
    // array buffer bound at this moment, so binding it has to come first.
    glTexCoordPointer(2, GL_FLOAT, 16, reinterpret_cast<const void*>(0));
    glVertexPointer(2, GL_FLOAT, 16, reinterpret_cast<const void*>(8));
}

VBO_QuadMulti::~VBO_QuadMulti()
{
    delete_buffer(index_buffer);
}

void VBO_QuadMulti::init(std::unique_ptr<float[]> array, std::uint32_t count, std::uint32_t new_usage)
{
    data = std::move(array);
    float_count = capacity = count;
    vertex_count = count / 4;
    usage = new_usage;
    delete_buffer(index_buffer);
    // Sixteen floats make a quad: 160 floats are 40 vertices, 10 quads and 60 indices.
    const std::uint32_t quads = indexed_quads(vertex_count / 4);
    index_count = index_capacity = quads * 6;
    indices = std::make_unique<std::uint16_t[]>(index_capacity);
    fill_quad_indices(indices.get(), quads);
    upload_elements(index_buffer, indices.get(), index_count * sizeof(std::uint16_t));
    unbind_element_buffer();
    upload();
}

void VBO_QuadMulti::set_data(std::unique_ptr<float[]> array, std::uint32_t count)
{
    data = std::move(array);
    float_count = count;
    vertex_count = count / 4;
    const std::uint32_t quads = indexed_quads(count / 16);
    index_count = quads * 6;
    // A quad's indices depend only on its number, so a smaller mesh uses the front of the existing
    // index buffer. After 10 quads, a mesh of 4 sets index_count to 24 and uploads no indices,
    // while one of 12 needs 72 and rebuilds them.
    if (index_count > index_capacity) {
        indices = std::make_unique<std::uint16_t[]>(index_count);
        fill_quad_indices(indices.get(), quads);
        index_capacity = index_count;
        upload_elements(index_buffer, indices.get(), index_count * sizeof(std::uint16_t));
        unbind_element_buffer();
    }
    // With no vertex buffer yet, the array is only kept in memory until upload is called.
    if (buffer != 0) upload();
}

void VBO_QuadMulti::upload()
{
    upload_array(data.get(), static_cast<std::size_t>(float_count) * sizeof(float));
}

void VBO_QuadMulti::bind()
{
    VBO_Quad::bind();
    bind_element_buffer(index_buffer);
}

VBO_Tileset::~VBO_Tileset()
{
    delete_index_buffers();
}

void VBO_Tileset::delete_index_buffers()
{
    for (std::uint32_t& b : index_buffers) delete_buffer(b);
    index_buffers.clear();
}

void VBO_Tileset::upload()
{
    upload_array(data.get(), static_cast<std::size_t>(float_count) * sizeof(float));
    // The old index buffers go first, so that index_buffers[i] again belongs to index_lists[i]; an
    // empty list still gets a name, which keeps the two in step.
    delete_index_buffers();
    for (const auto& list : index_lists) {
        std::uint32_t name = 0;
        upload_elements(name, list.data(), list.size() * sizeof(std::uint16_t));
        index_buffers.push_back(name);
    }
    unbind_element_buffer();
}

void VBO_Shape::set_vertices(std::unique_ptr<float[]> array, std::uint32_t count)
{
    data = std::move(array);
    float_count = capacity = count;
    pair_count = count / 2;
    usage = usage_stream_draw;
    upload();
}

void VBO_Shape::upload()
{
    upload_array(data.get(), static_cast<std::size_t>(float_count) * sizeof(float));
}

} // namespace qir_tuln::gfx
