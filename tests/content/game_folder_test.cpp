// The game folder the build made: every sound and track the game's tables name is there and loads
// through the game's own loaders, in the format its name promises.
#include "engine/archive.h"
#include "engine/audio.h"
#include "game/tables.h"
#include "tests/content/game_folder.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace qir_tuln;
namespace fs = std::filesystem;

namespace {

// Expects the caller to have checked the size, since operator[] does no range check. Each byte is
// widened before its shift, so a top byte of 0x80 or more cannot land in the sign bit of an int.
// Bytes 44 AC 00 00 give 44100.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// The size is tested before the comparison, so a file too short to hold the text gives false and
// nothing is read past its end. The terminating null is not compared.
bool holds(const std::vector<std::uint8_t>& b, std::size_t at, const char* text)
{
    const std::size_t n = std::strlen(text);
    return b.size() >= at + n && std::memcmp(b.data() + at, text, n) == 0;
}

class GameFolder : public qir_tuln::testing::GameFolderTest {
protected:
    // This hides the base function of the same name, so the base has to be called by hand, and
    // first: it enters the game folder and registers the archives. SDL reads the driver variable
    // when audio starts, hence setenv before open_audio.
    static void SetUpTestSuite()
    {
        GameFolderTest::SetUpTestSuite();
        set_game_tables(game::game_tables());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        open_audio(); // as the game opens it
    }

    void SetUp() override
    {
        GameFolderTest::SetUp();
        // Empty tables would pass every loop below.
        ASSERT_FALSE(sound_table.empty());
        ASSERT_FALSE(music_table.empty());
    }

    // Undoes the set-up in reverse: audio closes before SDL shuts down, and the base restores the
    // working folder last.
    static void TearDownTestSuite()
    {
        close_audio();
        SDL_Quit();
        set_game_tables({});
        GameFolderTest::TearDownTestSuite();
    }
};

} // namespace

TEST_F(GameFolder, EverySoundIsAMonoPcmWaveAt44100)
{
    for (const SoundTableEntry& entry : sound_table) {
        SCOPED_TRACE(entry.file);
        std::vector<std::uint8_t> wav;
        ASSERT_EQ(read_resource(entry.file, wav), ResourceRead::ok);
        // The fields read below end at byte 35, inside the 44 bytes of a plain PCM header.
        ASSERT_GE(wav.size(), 44u);
        EXPECT_TRUE(holds(wav, 0, "RIFF") && holds(wav, 8, "WAVE") && holds(wav, 12, "fmt "));
        EXPECT_EQ(le16(wav, 20), 1);      // PCM
        EXPECT_EQ(le16(wav, 22), 1);      // mono
        EXPECT_EQ(le32(wav, 24), 44100u); // rate
        EXPECT_EQ(le16(wav, 34), 16);     // bits
        // The RIFF size leaves out the first eight bytes: a file of 1044 bytes stores 1036.
        EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    }
}

TEST_F(GameFolder, EverySoundLoadsThroughTheMixer)
{
    if (!audio_open) GTEST_SKIP() << "no audio device";
    for (const SoundTableEntry& entry : sound_table) {
        SCOPED_TRACE(entry.file);
        const Mix_Chunk* chunk = load_sound(entry.id);
        ASSERT_NE(chunk, nullptr);
        // The bound on a sound's size is meant for hostile files: every effect stays far below it.
        EXPECT_LE(chunk->alen, max_sound_bytes / 8);
    }
}

TEST_F(GameFolder, EveryTrackIsAModuleOfItsFormatAndPlays)
{
    for (const MusicTableEntry& entry : music_table) {
        SCOPED_TRACE(entry.file);
        std::vector<std::uint8_t> module;
        ASSERT_EQ(read_resource(entry.file, module), ResourceRead::ok);
        // The extension picks which signature is looked for, and an unlisted one fails the test.
        const std::string extension = fs::path(entry.file).extension().string();
        if (extension == ".xm") {
            EXPECT_TRUE(holds(module, 0, "Extended Module: "));
            ASSERT_GE(module.size(), 60u + 20u);
            EXPECT_EQ(module[37], 0x1A);
            EXPECT_EQ(le16(module, 58), 0x0104); // version
        } else if (extension == ".it") {
            EXPECT_TRUE(holds(module, 0, "IMPM"));
        } else if (extension == ".s3m") {
            EXPECT_TRUE(holds(module, 44, "SCRM"));
            ASSERT_GE(module.size(), 30u);
            EXPECT_EQ(module[28], 0x1A);
            EXPECT_EQ(module[29], 16); // module type: S3M
        } else if (extension == ".mod") {
            // The tag follows a 20-byte title, 31 sample headers of 30 bytes, two single bytes and
            // 128 order bytes: 20 + 930 + 2 + 128 = 1080.
            EXPECT_TRUE(holds(module, 1080, "M.K."));
        } else {
            ADD_FAILURE() << "no tracker format";
        }
        // Without a device the byte checks above still count; just the playing is left out.
        if (!audio_open) continue;
        EXPECT_TRUE(play_music(entry.id));
        EXPECT_EQ(current_music_path, entry.file);
        stop_music();
    }
}
