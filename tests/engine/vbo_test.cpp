/*
 * Creates, refills and deletes vertex buffers and checks three things against each other: the
 * objects' own arrays, the cached bindings in gl_state and what GL itself reports. The cache has
 * to follow GL exactly, because a wrong entry would make a later bind look unnecessary.
 * Construction and deletion must also keep VboRegistry in step with the live objects.
 */
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/gfx/gl_state.h"
#include "engine/gfx/vbo.h"

using namespace qir_tuln;
using namespace qir_tuln::gfx;

namespace {

// Filled with its own indices; the caller owns the array and hands it over to the buffer.
std::unique_ptr<float[]> floats(std::uint32_t n)
{
    auto a = std::make_unique<float[]>(n);
    for (std::uint32_t i = 0; i < n; ++i) a[i] = static_cast<float>(i);
    return a;
}

GLint gl_int(GLenum what)
{
    // Starts at -1 so that a query that writes nothing is not mistaken for 0, which means no
    // buffer bound.
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
}

} // namespace

TEST(Vbo, MultiQuadIndicesGrowButNeverShrink)
{
    // A quad takes 16 floats, four for each corner, and 6 indices. So 64 floats give 24 indices,
    // 32 give 12 with the room for 24 kept, and 80 give 30, the last being 4 * 4 + 3 = 19.
    VBO_QuadMulti m;
    m.init(floats(64), 64, usage_static_draw);
    const std::vector<std::uint16_t> four_quads = {0, 1, 2,  0, 2,  3,  4,  5,  6,  4,  6,  7,
                                                   8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15};
    EXPECT_EQ(m.index_count, 24u);
    EXPECT_EQ(std::vector<std::uint16_t>(m.indices.get(), m.indices.get() + 24), four_quads);
    EXPECT_EQ(bound_element_buffer, 0u); // left unbound after the upload

    m.set_data(floats(32), 32);
    EXPECT_EQ(m.index_count, 12u);
    EXPECT_EQ(m.index_capacity, 24u);
    m.set_data(floats(80), 80);
    EXPECT_EQ(m.index_count, 30u);
    EXPECT_EQ(m.index_capacity, 30u);
    EXPECT_EQ(m.indices[29], 19);

    // What GL holds agrees with the arrays.
    GLint size = 0;
    // Binds past the cache, so each binding is put back by hand. The index buffer holds 30 values
    // of 2 bytes, hence 60.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.index_buffer);
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    EXPECT_EQ(size, 60);
    glBindBuffer(GL_ARRAY_BUFFER, m.buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, bound_array_buffer);
    EXPECT_EQ(size, 80 * 4);
}

TEST(Vbo, MultiQuadIndicesStopWhereSixteenBitsEnd)
{
    VBO_QuadMulti m;
    // Ten quads more than 16-bit indices can reach. The last one that fits is quad 16383, whose
    // final corner is 16383 * 4 + 3 = 65535; the extra quads get no indices.
    const std::uint32_t floats_for = (max_indexed_quads + 10) * 16;
    m.init(floats(floats_for), floats_for, usage_static_draw);
    EXPECT_EQ(m.index_count, max_indexed_quads * 6);
    EXPECT_EQ(m.indices[m.index_count - 1], 65535); // the last index fits, nothing wrapped
}

TEST(Vbo, DeletingTheCachedBufferResetsTheCache)
{
    const float quad[16] = {};
    VBO_Quad* a = VBO_Quad::create(quad);
    ASSERT_NE(a->buffer, 0u);
    EXPECT_EQ(bound_array_buffer, a->buffer);
    // GL unbinds a buffer when it is deleted. If the cache kept the old name and GL reused it for
    // b, the bind would be skipped with nothing bound.
    delete a;
    EXPECT_EQ(bound_array_buffer, 0u);
    VBO_Quad* b = VBO_Quad::create(quad); // GL may hand out the same name again
    EXPECT_EQ(bound_array_buffer, b->buffer);
    EXPECT_EQ(static_cast<std::uint32_t>(gl_int(GL_ARRAY_BUFFER_BINDING)), b->buffer);
    delete b;
}

TEST(Vbo, TilesetReuploadLeavesNoElementBuffer)
{
    VBO_Tileset t;
    t.data = floats(32);
    t.float_count = 32;
    t.index_lists = {{0, 1, 2, 0, 2, 3}, {4, 5, 6, 4, 6, 7}};
    t.upload();
    EXPECT_EQ(t.index_buffers.size(), 2u);
    // One list fewer: the second upload must drop the surplus index buffer as well as refill the
    // other.
    t.index_lists.pop_back();
    t.upload();
    EXPECT_EQ(t.index_buffers.size(), 1u);
    EXPECT_EQ(bound_element_buffer, 0u);
    EXPECT_EQ(gl_int(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
}

TEST(Vbo, RegistryHoldsExactlyTheLiveBuffersAndCachesFollowGl)
{
    const std::size_t before = VboRegistry.size();
    std::vector<VBO_Quad*> made;
    const float quad[16] = {};
    for (int i = 0; i < 12; ++i) {
        switch (i % 4) {
        case 0: made.push_back(VBO_Quad::create(quad)); break;
        case 1: made.push_back(new VBO_Shape()); break;
        case 2: made.push_back(new VBO_Tileset()); break;
        default: {
            auto* m = new VBO_QuadMulti();
            m->init(floats(16), 16, usage_static_draw);
            made.push_back(m);
        }
        }
    }
    // Delete in a scrambled order, binding survivors between deletes.
    const int order[] = {5, 0, 11, 3, 7, 1, 9, 2, 10, 4, 8, 6};
    for (int k : order) {
        delete made[k];
        made[k] = nullptr;
        for (VBO_Quad* q : made) {
            // Objects without a GL buffer yet are passed over, as they have nothing to bind.
            if (q == nullptr || q->buffer == 0) continue;
            q->bind();
            EXPECT_EQ(static_cast<std::uint32_t>(gl_int(GL_ARRAY_BUFFER_BINDING)), bound_array_buffer);
            EXPECT_EQ(static_cast<std::uint32_t>(gl_int(GL_ELEMENT_ARRAY_BUFFER_BINDING)), bound_element_buffer);
        }
        std::vector<VBO_Quad*> survivors;
        // The pointer itself is the condition, so deleted slots, which are null, are left out.
        std::copy_if(made.begin(), made.end(), std::back_inserter(survivors), [](auto* q) { return q; });
        EXPECT_EQ(VboRegistry.size(), before + survivors.size());
        // Still in creation order, so shutdown frees the newest first.
        const auto ours = std::next(VboRegistry.begin(), static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(std::vector<VBO_Quad*>(ours, VboRegistry.end()), survivors);
    }
    EXPECT_EQ(VboRegistry.size(), before);
}

TEST(Vbo, WireframeTurnsTexturingOffUntilCleared)
{
    const float quad[16] = {};
    VBO_Quad* q = VBO_Quad::create(quad);
    // The flag takes effect at the next bind, not when it is set, so each change is followed by
    // one. It is global and ends up false again.
    wireframe = true;
    q->bind();
    EXPECT_FALSE(texturing_enabled);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    wireframe = false;
    q->bind();
    EXPECT_TRUE(texturing_enabled);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    delete q;
}
