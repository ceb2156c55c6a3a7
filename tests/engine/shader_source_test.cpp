// The TV shader sources the game folder ships compile and link on this GL (Mesa's software
// renderer under the test display), and expose the uniforms the output pass sets.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/harness/harness.h"

namespace {

// Reads the file byte for byte, line ends included. A file that cannot be opened gives an empty
// string.
std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns 0 on failure, which glCreateShader never uses as a valid name. The log is filled in
// either case, cut to 2047 characters.
GLuint compile(GLenum kind, const std::string& source, std::string& log)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    char buffer[2048] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    log = buffer;
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

TEST(ShaderSources, TvShaderCompilesLinksAndHasItsUniforms)
{
    // Without GL 2.0 the shader entry points may be null, so the test has to stop before the first
    // call.
    ASSERT_TRUE(GLEW_VERSION_2_0) << "this GL has no shaders";
    const std::string folder = QM_GAME_DIR;
    std::string log;
    const GLuint vertex = compile(GL_VERTEX_SHADER, read_text(folder + "/shader_vertex.glsl"), log);
    ASSERT_NE(vertex, 0u) << log;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, read_text(folder + "/shader_fragment.glsl"), log);
    ASSERT_NE(fragment, 0u) << log;

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // An EXPECT, so that a failed link still reaches the deletes below.
    EXPECT_EQ(linked, GL_TRUE);
    // A location is -1 for a uniform that is declared but has no effect on the output too, so each
    // name must really be used by the linked program.
    for (const char* name :
         {"time", "vertex_resolution", "screen_resolution", "distortion", "gamma_correction", "vignette"})
        EXPECT_NE(glGetUniformLocation(program, name), -1) << name;

    // Deleting the program detaches both shaders, so their own deletes then take effect at once.
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
