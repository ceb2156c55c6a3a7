/*
 * Exercises the audio calls with no mixer open, using small tables installed through
 * set_game_tables. Failed loads are observed through SDL's log, which the fixture redirects into
 * the shared vector logged. Name lookup needs neither mixer nor log, so its test uses no fixture
 * and installs and clears the tables itself.
 */
#include "engine/audio.h"

#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/game_tables.h"

namespace qir_tuln {
namespace {

std::vector<std::string> logged;

// Copies the text, since SDL's message pointer is only good during the call.
void record_log(void*, int, SDL_LogPriority, const char* message)
{
    logged.emplace_back(message);
}

// A small game's tables: a name that is another's prefix, one file under two ids.
constexpr SoundTableEntry test_sounds[] = {
    {0, "SND_type", "sfx/type.wav"},       {1, "SND_tick", "sfx/type.wav"},           {2, "SND_gate", "sfx/gate.wav"},
    {3, "SND_switch2", "sfx/switch2.wav"}, {4, "SND_switch2_s", "sfx/switch2_s.wav"},
};

constexpr MusicTableEntry test_music[] = {
    {0, "MUS_title", "title screen", "bgm/title.xm"},
    {1, "MUS_evil", "evil theme", "bgm/evil.mod"},
};

// The arrays have static storage, so they stay valid for as long as the tables are installed.
void install_test_tables()
{
    set_game_tables({.sound_table = test_sounds, .music_table = test_music});
}

// No mixer is open in this binary; the SDL log is recorded instead of printed.
class AudioClosed : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(audio_open);
        install_test_tables();
        // The old output function must be fetched before it is replaced, or TearDown would have
        // nothing to restore.
        SDL_LogGetOutputFunction(&previous_, &previous_data_);
        SDL_LogSetOutputFunction(&record_log, nullptr);
        logged.clear();
    }

    void TearDown() override
    {
        SDL_LogSetOutputFunction(previous_, previous_data_);
        // Empties the tables so that later tests do not inherit these ids.
        set_game_tables({});
    }

private:
    SDL_LogOutputFunction previous_ = nullptr;
    void* previous_data_ = nullptr;
};

// Playing sound 0, loading sound 2 and playing music 1 each try their file and log one line. A
// failure leaves no cache entry, current music or path behind, and stopping or releasing with
// nothing loaded is silent.
TEST_F(AudioClosed, EveryCallSkipsTheMixer)
{
    // Mix_Volume(-1, ...) would divide by zero channels here.
    apply_volumes(64, 64);
    set_sound_volume(32);
    set_music_volume(32);

    play_sound(0);
    EXPECT_EQ(load_sound(2), nullptr);
    EXPECT_TRUE(sound_cache.empty());

    EXPECT_FALSE(play_music(1));
    EXPECT_EQ(current_music, nullptr);
    EXPECT_EQ(current_music_path, "");
    stop_music();
    release_music();
    EXPECT_EQ(current_music, nullptr);
    EXPECT_EQ(music_stream, nullptr);

    // Loads still fail visibly, once per attempt.
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "Couldn't load sound \"sfx/type.wav\"",
                          "Couldn't load sound \"sfx/gate.wav\"",
                          "Couldn't load music \"bgm/evil.mod\"",
                      }));
}

// An id outside the tables gets a placeholder name and then fails like any other load. The name
// lookup returns -1 without logging, so only three lines appear.
TEST_F(AudioClosed, WithNoTablesInstalledEveryIdIsUnknown)
{
    set_game_tables({});
    EXPECT_TRUE(sound_table.empty());
    EXPECT_TRUE(music_table.empty());
    play_sound(0);
    EXPECT_EQ(load_sound(2), nullptr);
    EXPECT_FALSE(play_music(0));
    EXPECT_EQ(sound_id_from_name("SND_type"), -1);
    EXPECT_TRUE(sound_cache.empty());
    EXPECT_EQ(current_music_path, "");
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "Couldn't load sound \"Unknown Sound\"",
                          "Couldn't load sound \"Unknown Sound\"",
                          "Couldn't load music \"Unknown Music\"",
                      }));
}

TEST(SoundTable, NamesMatchExactly)
{
    install_test_tables();
    // "SND_switch2" and "SND_switch2_s" catch prefix matching, and the bad names cover case, a
    // trailing space, a bare prefix, an empty name and a music name. Two sounds sharing a file
    // keep separate ids.
    const struct {
        const char* name;
        int id;
    } cases[] = {
        {"SND_type", 0},  {"SND_tick", 1},   {"SND_gate", 2}, {"SND_switch2", 3}, {"SND_switch2_s", 4},
        {"snd_gate", -1}, {"SND_gate ", -1}, {"SND_", -1},    {"", -1},           {"MUS_title", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(sound_id_from_name(c.name), c.id) << '"' << c.name << '"';
    set_game_tables({});
}

} // namespace
} // namespace qir_tuln
