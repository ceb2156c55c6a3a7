/*
 * Starts the engine once for the whole test run and records what it asks for. main registers an
 * environment whose SetUp prepares the process and a temporary folder, installs the factory,
 * tables and recorders, and then starts the engine. After that the callbacks append to vectors
 * shared by all tests; the take functions hand over and empty the log and audio ones, while
 * reset_world clears the factory calls.
 */
#include "tests/harness/harness.h"

#include <cstdlib>
#include <filesystem>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/support/engine_state.h"
#include "tests/support/temp_folder.h"

namespace qir_tuln::testing {

std::vector<FactoryCall> factory_calls;

namespace {

std::string folder;
std::string captured_startup;
std::vector<std::string> log_lines;
// The output function in place before record_log, kept so that recorded lines are still passed on.
SDL_LogOutputFunction default_log_output = nullptr;
void* default_log_data = nullptr;

void record_log(void* userdata, int category, SDL_LogPriority priority, const char* message)
{
    log_lines.emplace_back(message);
    if (default_log_output != nullptr) default_log_output(userdata, category, priority, message);
}

std::vector<int> sounds_asked;
std::vector<int> music_asked;

void record_audio_request(bool music, int id)
{
    (music ? music_asked : sounds_asked).push_back(id);
}

constexpr SoundTableEntry test_sounds[] = {
    {0, "SND_type", "sfx/type.wav"},     {1, "SND_tick", "sfx/type.wav"}, // one file under two ids
    {2, "SND_gate", "sfx/gate.wav"},     {3, "SND_tap", "sfx/tap.wav"},       {4, "SND_break", "sfx/break.wav"},
    {5, "SND_escape", "sfx/escape.wav"}, {6, "SND_sword1", "sfx/sword1.wav"},
};

constexpr MusicTableEntry test_music[] = {
    {0, "MUS_castle", "castle", "bgm/castle.it"},
    {1, "MUS_evil", "evil theme", "bgm/evil.mod"},
    {2, "MUS_tension", "tension theme", "bgm/tension.s3m"},
};

// Records the call before looking at the type, so a refused negative id still shows up in
// factory_calls.
Object* recording_factory(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    factory_calls.push_back({x, y, type_id, custom_int, id});
    if (type_id < 0) return nullptr;
    return new TestObject(x, y, type_id, custom_int, id);
}

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already set in the environment, while the 1 on the
        // next line overwrites.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("TULN_HEADLESS", "1", 1);
        unsetenv("TULN_QUIT_AFTER_PASSES");
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/tuln-test-XXXXXX";
        const char* made = mkdtemp(tmpl);
        ASSERT_NE(made, nullptr);
        folder = made;
        std::filesystem::current_path(folder);

        set_object_factory(&recording_factory);
        set_game_tables(test_tables());
        // Has to be read before the next line replaces it, or record_log would forward to itself
        // without end.
        SDL_LogGetOutputFunction(&default_log_output, &default_log_data);
        SDL_LogSetOutputFunction(&record_log, default_log_data);
        CoutCapture out;
        const char* argv[] = {"tuln_tests", nullptr};
        set_audio_request_observer(&record_audio_request);
        engine_startup(1, argv);
        captured_startup = out.take();
        // Start-up has filled these through the callbacks, so they are emptied for the first test
        // to begin with none.
        log_lines.clear();
        sounds_asked.clear();
        music_asked.clear();
    }

    void TearDown() override
    {
        reset_world();
        shutdown();
        std::error_code ec;
        // Leaves the folder before deleting it; the error_code overloads keep a failed clean-up
        // from throwing.
        std::filesystem::current_path("/", ec);
        std::filesystem::remove_all(folder, ec);
    }
};

} // namespace

void TestObject::step()
{
    ++steps;
    // An unset std::function throws when called, hence the check. The count goes up first, so the
    // hook sees 1 on the first step.
    if (on_step) on_step(*this);
}

void TestObject::draw()
{
    ++draws;
    if (on_draw) on_draw(*this);
}

void TestObject::on_destroy()
{
    if (on_destroying) on_destroying(*this);
}

const GameTables& test_tables()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // between tests.
    static const GameTables tables{
        .collision_groups = {{1, {1, 2}}},
        .player_type_id = 2,
        .hittable_group = 1,
        .sound_table = test_sounds,
        .music_table = test_music,
        .markup_last_sound_id = 6,
        .banner = {"Harness", "0.2.4.8", "Debug", 42},
        .class_namespace = "qir_tuln::testing::",
    };
    return tables;
}

const std::string& game_folder()
{
    return folder;
}

const std::string& startup_output()
{
    return captured_startup;
}

std::vector<int> take_sounds()
{
    std::vector<int> taken;
    // Swapping with an empty vector returns the ids and clears the record in one step.
    taken.swap(sounds_asked);
    return taken;
}

std::vector<int> take_music()
{
    std::vector<int> taken;
    taken.swap(music_asked);
    return taken;
}

std::vector<std::string> take_log()
{
    std::vector<std::string> lines;
    lines.swap(log_lines);
    return lines;
}

bool run_passes(int n)
{
    // Stops at the first pass that returns false; with n of 0 no pass runs and the result is true.
    for (int i = 0; i < n; ++i)
        if (!main_loop_pass(false)) return false;
    return true;
}

void push_key_down(int scancode)
{
    // Zeroed, so only the type and scancode carry information; the keycode in keysym.sym stays 0.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    SDL_PushEvent(&e);
}

void push_key_up(int scancode)
{
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    SDL_PushEvent(&e);
}

void reset_world()
{
    reset_engine_state();
    factory_calls.clear();
}

} // namespace qir_tuln::testing

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new qir_tuln::testing::EngineEnvironment);
    // Runs the environment's SetUp before the first test and TearDown after the last; GoogleTest
    // owns and deletes the environment.
    return RUN_ALL_TESTS();
}
