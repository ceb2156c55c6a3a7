// The Engine Settings screen on the real window: the target rate typed key by key and the loop's
// pacing following it, the TV shader built from the game folder's files or failing without
// breaking the picture, and wireframe turning the output pass off.
#include "engine/debug/debug_engine_settings.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "engine/debug/debug_menu.h"
#include "engine/debug/debug_screen.h"
#include "engine/debug/debug_variables.h"
#include "engine/engine.h"
#include "engine/gfx/display.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/drawable.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/object.h"
#include "tests/harness/harness.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;
using qir_tuln::testing::ScopedValue;

namespace {

constexpr int row_wireframe = 5;
constexpr int row_tv_shader = 6;

// A red square at the view's top-left.
struct Square : gfx::Drawable {
    void draw() override { draw_rectangle(0, 0, 8, 8, 255, 0, 0, 255); }
};

// Pacing's clock: a microsecond passes with every read, and a sleep passes its time at once.
std::uint64_t fake_now = 0;
std::uint64_t fake_reads = 0;
std::uint64_t fake_counter()
{
    fake_now += perf_frequency / 1000000;
    ++fake_reads;
    return fake_now;
}
void fake_sleep(std::uint32_t ms)
{
    fake_now += perf_frequency / 1000 * ms;
}
void fake_sleep_us(std::uint32_t us)
{
    fake_now += perf_frequency / 1000000 * us;
}
const PacingClock fake_clock{&fake_counter, &fake_sleep, &fake_sleep_us};

struct EngineSettings : ::testing::Test {
    ScopedValue<std::uint16_t> rate{target_fps};
    std::vector<SDL_Scancode> held;

    void SetUp() override
    {
        qir_tuln::testing::reset_world();
        debug_menu_open_menu();
        debug_menu_go_to(DebugMenuScreen::engine_settings_screen, 0);
        set_text_input("NaN");
    }
    void TearDown() override
    {
        // F9 closes the menu, which gives back the text input state of its opening.
        for (SDL_Scancode key : held) qir_tuln::testing::push_key_up(key);
        qir_tuln::testing::push_key_down(SDL_SCANCODE_F9);
        EXPECT_TRUE(main_loop_pass(false));
        EXPECT_FALSE(debug_menu.open);
        qir_tuln::testing::push_key_up(SDL_SCANCODE_F9);
        tv_shader_off();
        gfx::set_wireframe(false);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        set_zoom(0.0f);
        set_viewport(640, 360, 1);
        set_pacing_clock(nullptr);
        std::filesystem::remove("shader_vertex.glsl");
        std::filesystem::remove("shader_fragment.glsl");
        qir_tuln::testing::reset_world();
    }

    // One pass of the loop with the menu open on the screen: the keys of the last pass go up,
    // these go down, the text is typed.
    void pass(std::initializer_list<SDL_Scancode> keys, const char* typed = "", bool paced = false)
    {
        for (SDL_Scancode key : held) qir_tuln::testing::push_key_up(key);
        held.assign(keys.begin(), keys.end());
        for (SDL_Scancode key : keys) qir_tuln::testing::push_key_down(key);
        if (*typed != '\0') {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            std::strncpy(e.text.text, typed, sizeof e.text.text - 1);
            SDL_PushEvent(&e);
        }
        ASSERT_TRUE(main_loop_pass(paced));
        ASSERT_TRUE(debug_menu.open);
    }

    // Return on a row flips its bool.
    void flip(int row)
    {
        debug_menu_set_cursor(row);
        pass({SDL_SCANCODE_RETURN});
    }

    static void copy_shader(const char* name)
    {
        std::filesystem::copy_file(std::string(QM_GAME_DIR) + "/" + name, name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The window's top-left pixel after a frame drawn through the output pass at zoom 2.
    static std::vector<unsigned char> zoomed_frame_pixels()
    {
        set_zoom(2.0f);
        set_viewport(640, 360, 2);
        rebuild_output_target();
        glClear(GL_COLOR_BUFFER_BIT);
        render_draw_list();
        present_with_shader();
        std::vector<unsigned char> pixels(4 * 4 * 4);
        glReadPixels(0, window_height - 4, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

} // namespace

TEST_F(EngineSettings, TargetFpsFollowsEveryKeystrokeKeptToOneToAThousand)
{
    const struct {
        std::initializer_list<SDL_Scancode> keys;
        const char* typed;
        const char* text;
        int fps;
    } steps[] = {
        {{}, "", "60", 60},
        {{SDL_SCANCODE_BACKSPACE}, "", "6", 6},
        {{SDL_SCANCODE_BACKSPACE}, "", "0", 1}, // an empty field reads 0
        {{}, "3", "3", 3},
        {{}, "0", "30", 30},
        {{SDL_SCANCODE_RETURN}, "", "NaN", 1}, // -30
        {{}, "", "1", 1},
        {{SDL_SCANCODE_BACKSPACE}, "65536", "65536", 1000}, // 0 in 16 bits
        {{SDL_SCANCODE_RETURN}, "", "NaN", 1},              // 65476 in 16 bits
    };
    for (const auto& s : steps) {
        pass(s.keys, s.typed);
        EXPECT_EQ(text_input, s.text);
        EXPECT_EQ(target_fps, s.fps) << s.text;
    }
}

TEST_F(EngineSettings, TheLoopPacesToTheTargetTypedIn)
{
    set_pacing_clock(&fake_clock);
    const struct {
        std::initializer_list<SDL_Scancode> keys;
        const char* typed;
        int fps;
    } steps[] = {
        {{SDL_SCANCODE_DOWN}, "", 60},
        {{SDL_SCANCODE_UP}, "", 60},
        {{SDL_SCANCODE_BACKSPACE}, "", 6},
        {{}, "", 6},
        {{}, "3", 63},
        {{SDL_SCANCODE_BACKSPACE}, "", 6},
        {{SDL_SCANCODE_BACKSPACE}, "", 1},
    };
    for (const auto& s : steps) {
        pass(s.keys, s.typed, true);
        ASSERT_EQ(target_fps, s.fps);
        // The pass that typed the rate already waits for it.
        const double seconds =
            static_cast<double>(fake_now - frame_start_counter) / static_cast<double>(perf_frequency);
        EXPECT_GE(seconds, 1.0 / s.fps) << s.fps;
        EXPECT_LT(seconds, 1.0 / s.fps + 0.0001) << s.fps;
    }
}

TEST_F(EngineSettings, ThePacedLoopSleepsAllButTheLastStretch)
{
    set_pacing_clock(&fake_clock);
    for (const int fps : {60, 30, 1}) {
        set_target_fps(fps);
        fake_reads = 0;
        pass({}, "", true);
        // A read a microsecond: the busy-wait after the sleeps lasts a fifth of a millisecond, not
        // the one or two the millisecond sleep leaves.
        EXPECT_LT(fake_reads, 250u) << fps;
        EXPECT_GT(fake_reads, 150u) << fps;
    }
}

TEST_F(EngineSettings, TheTvShaderIsBuiltFromTheFilesAndDeletedAgain)
{
    copy_shader("shader_vertex.glsl");
    copy_shader("shader_fragment.glsl");
    qir_tuln::testing::CoutCapture out;
    flip(row_tv_shader);
    EXPECT_EQ(out.take(), "");
    EXPECT_NE(tv_shader.program, 0u);
    EXPECT_TRUE(tv_shader.linked);
    for (int location :
         {tv_shader.time_location, tv_shader.vertex_resolution_location, tv_shader.screen_resolution_location,
          tv_shader.distortion_location, tv_shader.gamma_correction_location, tv_shader.vignette_location})
        EXPECT_NE(location, -1);
    EXPECT_EQ(current_program, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    flip(row_tv_shader);
    EXPECT_EQ(tv_shader.program, 0u);
    EXPECT_EQ(tv_shader.vertex_shader, 0u);
    EXPECT_EQ(tv_shader.fragment_shader, 0u);
    EXPECT_EQ(tv_shader.distortion_location, -1);
}

TEST_F(EngineSettings, AMissingFragmentFileIsReportedOnceAndThePictureStays)
{
    Square square;
    draw_list_add(&square);
    const std::vector<unsigned char> plain = zoomed_frame_pixels();
    copy_shader("shader_vertex.glsl");
    std::filesystem::remove("shader_fragment.glsl");

    qir_tuln::testing::RecordingCanvas canvas;
    qir_tuln::testing::CoutCapture out;
    flip(row_tv_shader);
    pass({});
    canvas.calls.clear();
    pass({});
    std::ostringstream expected;
    expected << "Unable to compile fragment shader " << tv_shader.fragment_shader << "!\n";
    EXPECT_EQ(out.take(), expected.str());
    EXPECT_NE(tv_shader.program, 0u);
    EXPECT_FALSE(tv_shader.linked);
    EXPECT_EQ(canvas.texts()[4], "578 54 60\nFalse\nFalse\nTrue\nTrue\nFalse\nTrue\n0.075\n0.75\nTrue");

    EXPECT_EQ(zoomed_frame_pixels(), plain);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    draw_list_remove(&square);
}

TEST_F(EngineSettings, WireframeDrawsOutlinesAndTurnsTheOutputPassOff)
{
    set_zoom(2.0f);
    flip(row_wireframe);
    EXPECT_TRUE(gfx::wireframe);
    EXPECT_EQ(zoom, 0.0f);
    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);

    flip(row_wireframe);
    EXPECT_FALSE(gfx::wireframe);
    EXPECT_EQ(zoom, 0.0f);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
}
