/*
 * Loads small generated images through get_texture and compares the returned records with what GL
 * reports for the same textures. The cache goes by file name, so a test that needs a fresh load
 * uses a name not asked for before. Helpers that bind a texture directly put back the one in
 * gfx::bound_texture, since that variable has to agree with GL's real binding.
 */
#include <fstream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/archive.h"
#include "engine/archive_writer.h"
#include "engine/gfx/display.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_state.h"
#include "engine/texture.h"
#include "tests/harness/harness.h"
#include "tests/harness/pictures.h"
#include "tests/support/temp_folder.h"

using qir_tuln::testing::read_file;
using qir_tuln::testing::write_png;

using namespace qir_tuln;

namespace {

// Reads a property of mipmap level 0. It binds past the cache and then restores the texture the
// cache names; otherwise later cached binds could be skipped while the wrong texture is bound.
GLint texture_level_param(std::uint32_t name, GLenum what)
{
    GLint v = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &v);
    glBindTexture(GL_TEXTURE_2D, gfx::bound_texture);
    return v;
}

} // namespace

TEST(Texture, PaddingAndExtentsOfLoadedImages)
{
    // Sizes are padded to powers of two, with 2 as the smallest: 1 becomes 2, 33 becomes 64 and 20
    // becomes 32. The extents are the used share, so 33 / 64 is 0.515625 and 20 / 32 is 0.625.
    // Pixels are packed as 0xRRGGBBAA.
    write_png("thin.png", 1, 5, [](int, int) { return 0xFF0000FFu; });
    write_png("odd.png", 33, 20, [](int, int) { return 0x00FF00FFu; });
    const Texture* thin = get_texture("thin.png", false);
    const Texture* odd = get_texture("odd.png", true);
    EXPECT_EQ(thin->padded_width, 2);
    EXPECT_FLOAT_EQ(thin->u_max, 0.5f);
    EXPECT_EQ(odd->width, 33);
    EXPECT_EQ(odd->padded_width, 64);
    EXPECT_EQ(odd->padded_height, 32);
    EXPECT_FLOAT_EQ(odd->u_max, 0.515625f);
    EXPECT_FLOAT_EQ(odd->v_max, 0.625f);
    EXPECT_EQ(texture_level_param(odd->gl_name, GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(gfx::bound_texture, odd->gl_name); // the cache names the new texture
}

TEST(Texture, FailuresFallBackWithTheirMessages)
{
    // Drops whatever was logged before, so that the comparison below sees only this load. The
    // success line is expected even though the fallback was used.
    qir_tuln::testing::take_log();
    const Texture* missing = get_texture("gfx/nowhere.png", true);
    EXPECT_EQ(qir_tuln::testing::take_log(),
              (std::vector<std::string>{"Failed to load texture from file \"gfx/nowhere.png\"", "(File doesn't exist)",
                                        "Texture 'gfx/nowhere.png' loaded successfully"}));
    EXPECT_EQ(missing->width, 32);
    EXPECT_EQ(missing->height, 32);
    EXPECT_NE(missing->gl_name, 0u);

    std::ofstream("junk.png") << "this is not an image";
    get_texture("junk.png", false);
    const std::vector<std::string> log = qir_tuln::testing::take_log();
    ASSERT_EQ(log.size(), 3u);
    // The wording after the prefix comes from SDL_image and can differ, so only the start and the
    // closing bracket are checked. rfind with position 0 is a starts-with test.
    EXPECT_EQ(log[1].rfind("(SDL_Image: ", 0), 0u) << log[1];
    EXPECT_EQ(log[1].back(), ')');

    // Asked again: the fallback stays under that name, no retry.
    EXPECT_EQ(get_texture("gfx/nowhere.png", false), missing);
    EXPECT_TRUE(qir_tuln::testing::take_log().empty());
}

TEST(Texture, KeyedByNameAloneAndKeyedPixelsAreClear)
{
    write_png("keyed.png", 2, 1, [](int x, int) { return x == 0 ? 0xFF00FFFFu : 0x10203080u; });
    // The first load decides about the colour key: asking again with true returns the same opaque
    // texture, which GL stores without alpha.
    const Texture* opaque = get_texture("keyed.png", false);
    EXPECT_EQ(get_texture("keyed.png", true), opaque);
    EXPECT_FALSE(opaque->colour_key);
    EXPECT_EQ(texture_level_param(opaque->gl_name, GL_TEXTURE_ALPHA_SIZE), 0);

    write_png("keyed2.png", 2, 1, [](int x, int) { return x == 0 ? 0xFF00FFFFu : 0x10203080u; });
    const Texture* keyed = get_texture("keyed2.png", true);
    // The 2 x 1 image is padded to 2 x 2, so GL returns 16 bytes: 8 of picture, then 8 of padding.
    std::vector<std::uint8_t> px(2 * 2 * 4);
    glBindTexture(GL_TEXTURE_2D, keyed->gl_name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindTexture(GL_TEXTURE_2D, gfx::bound_texture);
    // The magenta pixel loses its colour as well as its alpha, while its neighbour keeps its own
    // alpha of 0x80.
    const std::vector<std::uint8_t> row0 = {0, 0, 0, 0, 0x10, 0x20, 0x30, 0x80};
    EXPECT_EQ(std::vector<std::uint8_t>(px.begin(), px.begin() + 8), row0);
    EXPECT_EQ(std::vector<std::uint8_t>(px.begin() + 8, px.end()), std::vector<std::uint8_t>(8, 0)); // padding
}

TEST(Texture, ArchiveMembersLoadAndUpscaleReloadsInPlace)
{
    write_png("tile.png", 16, 16, [](int x, int y) { return ((x + y) & 1) ? 0xFFFFFFFFu : 0x000000FFu; });
    std::string error;
    // The member is called gfx/tile.png but the file on disk is tile.png, so a 16-pixel result has
    // to come from the archive; the fallback would be 32 wide.
    ASSERT_TRUE(write_archive_file("textures.tra", {{"gfx/tile.png", read_file("tile.png")}}, &error)) << error;
    ASSERT_TRUE(register_archive("textures.tra"));
    Texture* tile = get_texture("gfx/tile.png", false);
    EXPECT_EQ(tile->width, 16);
    EXPECT_EQ(texture_level_param(tile->gl_name, GL_TEXTURE_WIDTH), 16);

    const std::uint32_t old_name = tile->gl_name;
    texture_upscale = 2;
    reload_all_textures();
    EXPECT_EQ(get_texture("gfx/tile.png", false), tile); // same record, new GL texture
    // GL may hand out a deleted name again, so old and new are sure to differ only if the new
    // texture is made before the old one is deleted.
    EXPECT_NE(tile->gl_name, old_name);
    EXPECT_FALSE(glIsTexture(old_name)); // the old one is freed
    // An upscale setting of 2 makes the GL texture four times as wide, 16 to 64. The record keeps
    // the picture's own size, so code that draws by it is unaffected.
    EXPECT_EQ(texture_level_param(tile->gl_name, GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(tile->width, 16);
    EXPECT_EQ(tile->padded_width, 16);
    EXPECT_FLOAT_EQ(tile->u_max, 1.0f);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<std::uint32_t>(bound), gfx::bound_texture);
    // The setting is global and the cached textures were rebuilt with it, so both the value and
    // the textures are put back.
    texture_upscale = 0;
    reload_all_textures();
}

TEST(Texture, TheWhiteTextureIsBuiltIn)
{
    // Stops the test before the pointer is used if the built-in texture was not set up.
    ASSERT_NE(white_texture, nullptr);
    EXPECT_EQ(white_texture->name, "embedded_white");
    EXPECT_EQ(white_texture->width, 2);
    EXPECT_EQ(texture_level_param(white_texture->gl_name, GL_TEXTURE_WIDTH), 2);
}
