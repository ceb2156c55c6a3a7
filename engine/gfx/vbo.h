// Vertex-buffer objects: interleaved u, v, x, y floats drawn with fixed-function GL.
// Every live one is in VboRegistry so that shutdown can delete them all.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace qir_tuln::gfx {

constexpr std::uint32_t usage_static_draw = 35044; // GL_STATIC_DRAW
constexpr std::uint32_t usage_stream_draw = 35040; // GL_STREAM_DRAW

// The most quads one multi-quad mesh indexes with 16-bit indices.
constexpr std::uint32_t max_indexed_quads = 16384;

// One textured quad: four vertices in triangle-fan order.
class VBO_Quad {
public:
    float vertices[16] = {};
    std::uint32_t buffer = 0; // GL name, 0 until the first upload
    std::uint32_t usage = usage_static_draw;

    // An empty quad; nothing is uploaded until set or upload.
    VBO_Quad();
    VBO_Quad(const VBO_Quad&) = delete;
    VBO_Quad& operator=(const VBO_Quad&) = delete;
    virtual ~VBO_Quad();

    // A new quad holding the vertices, uploaded at once.
    static VBO_Quad* create(const float quad[16]);

    // Sends the vertex data to the buffer (orphaning old storage on a re-upload).
    virtual void upload();
    // usage := usage, the 16 floats into the inline vertices, then upload.
    virtual void set(const float quad[16], std::uint32_t usage);
    // Makes the buffer current for drawing with the client-state caches.
    virtual void bind();

protected:
    // Array-buffer upload of bytes from data, shared by every class.
    void upload_array(const void* data, std::size_t bytes);

private:
    // Its own place in VboRegistry: leaving it costs the same however many buffers there are.
    std::list<VBO_Quad*>::iterator registry_entry_;
};

// Many quads drawn with one index buffer (text meshes).
class VBO_QuadMulti : public VBO_Quad {
public:
    std::unique_ptr<float[]> data;
    std::uint32_t float_count = 0;
    std::uint32_t vertex_count = 0;
    std::uint32_t capacity = 0;
    std::uint32_t index_buffer = 0;
    std::unique_ptr<std::uint16_t[]> indices;
    std::uint32_t index_count = 0; // quads x 6, what the owner draws
    std::uint32_t index_capacity = 0;

    ~VBO_QuadMulti() override;
    // Takes the array, builds indices for float_count / 16 quads, uploads both.
    void init(std::unique_ptr<float[]> array, std::uint32_t float_count, std::uint32_t usage);
    // Takes a new array; the indices only ever grow.
    void set_data(std::unique_ptr<float[]> array, std::uint32_t float_count);
    void upload() override;
    void bind() override;
};

// A tile layer: one vertex buffer, one index buffer per chunk.
class VBO_Tileset : public VBO_Quad {
public:
    std::unique_ptr<float[]> data;
    std::uint32_t float_count = 0;
    std::uint32_t vertex_count = 0;
    std::vector<std::uint32_t> index_buffers;
    std::vector<std::vector<std::uint16_t>> index_lists;

    ~VBO_Tileset() override;
    void upload() override;

private:
    void delete_index_buffers();
};

// The immediate-mode shape buffer (rectangles, ellipses, triangles): x, y pairs.
class VBO_Shape : public VBO_Quad {
public:
    std::unique_ptr<float[]> data;
    std::uint32_t float_count = 0;
    std::uint32_t pair_count = 0;
    std::uint32_t capacity = 0;

    // Takes the array; switches to stream usage and uploads.
    void set_vertices(std::unique_ptr<float[]> array, std::uint32_t float_count);
    void upload() override;
};

// Indices of quad q: 4q, 4q+1, 4q+2, 4q, 4q+2, 4q+3.
void fill_quad_indices(std::uint16_t* out, std::uint32_t quads);

} // namespace qir_tuln::gfx

namespace qir_tuln {

// Every live buffer object in creation order; each one adds itself and takes itself out.
extern std::list<gfx::VBO_Quad*> VboRegistry;

// Deletes every live buffer object, newest first (shutdown, while the context is current).
void free_all_vbos();

} // namespace qir_tuln
