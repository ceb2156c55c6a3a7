#include "engine/audio.h"

#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

namespace qir_tuln {
namespace {

std::vector<std::string> logged;

void record_log(void*, int, SDL_LogPriority, const char* message)
{
    logged.emplace_back(message);
}

// No mixer is open in this binary; the SDL log is recorded instead of printed.
class AudioClosed : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(audio_open);
        SDL_LogGetOutputFunction(&previous_, &previous_data_);
        SDL_LogSetOutputFunction(&record_log, nullptr);
        logged.clear();
    }

    void TearDown() override { SDL_LogSetOutputFunction(previous_, previous_data_); }

private:
    SDL_LogOutputFunction previous_ = nullptr;
    void* previous_data_ = nullptr;
};

TEST_F(AudioClosed, EveryCallSkipsTheMixer)
{
    // Mix_Volume(-1, ...) would divide by zero channels here.
    apply_volumes(64, 64);
    set_sound_volume(32);
    set_music_volume(32);

    play_sound(0);
    EXPECT_EQ(load_sound(16), nullptr);
    EXPECT_TRUE(sound_cache.empty());

    EXPECT_FALSE(play_music(5));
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

TEST(SoundTable, NamesMatchExactly)
{
    const struct {
        const char* name;
        int id;
    } cases[] = {
        {"SND_type", 0},   {"SND_tick", 12},   {"SND_gate", 16},  {"SND_switch2", 17},
        {"SND_switch2_s", 22}, {"snd_gate", -1}, {"SND_gate ", -1}, {"SND_", -1},
        {"", -1},          {"MUS_title", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(sound_id_from_name(c.name), c.id) << '"' << c.name << '"';
}

TEST(SoundTable, IdsAreIndexesAndNamesAreUnique)
{
    std::set<std::string> names;
    for (std::size_t i = 0; i < sound_table.size(); ++i) {
        EXPECT_EQ(sound_table[i].id, static_cast<int>(i));
        EXPECT_TRUE(names.insert(sound_table[i].name).second) << sound_table[i].name;
        EXPECT_EQ(sound_id_from_name(sound_table[i].name), static_cast<int>(i));
    }
    // Only the tick reuses a file: the typing sound's.
    std::set<std::string> files;
    for (const SoundTableEntry& entry : sound_table) files.insert(entry.file);
    EXPECT_EQ(files.size(), sound_table.size() - 1);
    EXPECT_STREQ(sound_table[12].file, sound_table[0].file);
}

TEST(MusicTable, EachTrackIsAModuleUnderBgmInItsFormat)
{
    const char* const formats[] = {".xm", ".it", ".xm", ".it", ".it", ".mod", ".it", ".it", ".it", ".it", ".s3m", ".it"};
    ASSERT_EQ(std::size(formats), music_table.size());
    std::set<std::string> files;
    for (std::size_t i = 0; i < music_table.size(); ++i) {
        const std::string file = music_table[i].file;
        EXPECT_EQ(music_table[i].id, static_cast<int>(i));
        EXPECT_EQ(file.rfind("bgm/", 0), 0u) << file;
        EXPECT_TRUE(file.ends_with(formats[i])) << file;
        EXPECT_TRUE(files.insert(file).second) << file;
    }
}

} // namespace
} // namespace qir_tuln
