#include "engine/audio.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive.h"
#include "engine/archive_writer.h"
#include "engine/binary_io.h"
#include "tests/harness/harness.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* test_archive = "sound_test.tra";

// A PCM WAV holding a square wave: 16-bit samples, or unsigned 8-bit ones. Its data chunk claims
// the frames' own size unless told another.
struct WavShape {
    std::uint32_t rate = 44100;
    std::uint16_t channels = 1;
    std::uint16_t bits = 16;
    std::uint32_t frames = 88200;
    std::uint32_t claimed_size = 0; // 0: the size of the frames given
};

Bytes make_wav(const WavShape& shape)
{
    const std::uint16_t frame_bytes = static_cast<std::uint16_t>(shape.channels * shape.bits / 8);
    const std::uint32_t data_size = shape.frames * frame_bytes;
    const std::uint32_t claimed = shape.claimed_size != 0 ? shape.claimed_size : data_size;
    Bytes w;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    put_u32(w, static_cast<std::uint32_t>(std::min<std::uint64_t>(36 + std::uint64_t{claimed}, 0xFFFFFFFF)));
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_u32(w, 16);
    put_u16(w, 1); // PCM
    put_u16(w, shape.channels);
    put_u32(w, shape.rate);
    put_u32(w, shape.rate * frame_bytes);
    put_u16(w, frame_bytes);
    put_u16(w, shape.bits);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put_u32(w, claimed);
    for (std::uint32_t i = 0; i < shape.frames * shape.channels; ++i) {
        const bool high = (i / 50) % 2 != 0;
        if (shape.bits == 8) put_u8(w, high ? 0xC0 : 0x40);
        else put_i16(w, high ? 8000 : -8000);
    }
    return w;
}

// 44.1 kHz 16-bit mono. Two seconds outlast any check made right after playing it.
Bytes make_wav(std::uint32_t frames = 88200)
{
    return make_wav(WavShape{.frames = frames});
}

// The RIFF size sits at byte 4, the "fmt " chunk ends at byte 36.
constexpr std::size_t wav_fmt_end = 36;

// The WAV with another chunk put before its data; its size field may claim more than it holds.
Bytes with_chunk_before_data(Bytes wav, std::uint32_t size_field, std::uint32_t bytes_held)
{
    Bytes chunk = {'L', 'I', 'S', 'T'};
    put_u32(chunk, size_field);
    chunk.insert(chunk.end(), bytes_held + (bytes_held & 1), 0x20);
    wav.insert(wav.begin() + wav_fmt_end, chunk.begin(), chunk.end());
    const std::uint32_t riff_size = static_cast<std::uint32_t>(wav.size() - 8);
    for (int i = 0; i < 4; ++i) wav[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff_size >> (8 * i));
    return wav;
}

Bytes cut_to(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// The module format stores its words big-endian.
void put_u16_be(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The smallest 4-channel module: one looped square-wave sample and one 64-row pattern that
// plays it on the first row, played orders times over (about 7.7 seconds each).
Bytes make_mod(std::uint8_t orders = 1)
{
    constexpr std::uint16_t sample_words = 32;
    Bytes m(20, 0); // title
    for (int sample = 0; sample < 31; ++sample) {
        m.insert(m.end(), 22, 0); // name
        const bool used = sample == 0;
        put_u16_be(m, used ? sample_words : 0);
        m.push_back(0);             // finetune
        m.push_back(used ? 64 : 0); // volume
        put_u16_be(m, 0);           // loop start
        put_u16_be(m, used ? sample_words : 1);
    }
    m.push_back(orders);       // song length
    m.push_back(127);          // restart
    m.insert(m.end(), 128, 0); // order table: pattern 0
    m.insert(m.end(), {'M', '.', 'K', '.'});
    const std::size_t pattern = m.size();
    m.resize(pattern + 64 * 4 * 4, 0);
    constexpr std::uint16_t period = 428;
    m[pattern + 0] = static_cast<std::uint8_t>(period >> 8); // sample 1: high nibble 0
    m[pattern + 1] = static_cast<std::uint8_t>(period);
    m[pattern + 2] = 1 << 4;
    for (int i = 0; i < sample_words * 2; ++i) m.push_back(i < sample_words ? 0x60 : 0xA0);
    return m;
}

void unregister_archive(const std::string& path)
{
    const auto it = archive_registry.find(path);
    if (it == archive_registry.end()) return;
    delete it->second;
    archive_registry.erase(it);
}

void write_loose(const std::string& path, const Bytes& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    qir_tuln::testing::write_file(path, bytes);
}

// Channels currently playing this chunk.
int channels_playing(const Mix_Chunk* chunk)
{
    int count = 0;
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) ++count;
    return count;
}

std::vector<std::string> lines(int n, const std::string& line)
{
    return std::vector<std::string>(static_cast<std::size_t>(n), line);
}

// Sound and track ids are those of the harness's tables.
class Audio : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(audio_open);
        silence();
        qir_tuln::testing::take_log();
    }

    void TearDown() override
    {
        silence();
        unregister_archive(test_archive);
        std::error_code ignored;
        fs::remove_all("sfx", ignored);
        fs::remove_all("bgm", ignored);
        fs::remove(test_archive, ignored);
    }

    // Every test starts with an empty cache and no music, whatever the last one left.
    static void silence()
    {
        Mix_HaltChannel(-1);
        for (auto& entry : sound_cache) Mix_FreeChunk(entry.second);
        sound_cache.clear();
        release_music();
        Mix_ResumeMusic();
        apply_volumes(MIX_MAX_VOLUME, MIX_MAX_VOLUME);
    }

    static void make_archive(const ArchiveMembers& members)
    {
        unregister_archive(test_archive);
        std::string error;
        ASSERT_TRUE(write_archive_file(test_archive, members, &error)) << error;
        qir_tuln::testing::CoutCapture quiet;
        ASSERT_TRUE(register_archive(test_archive));
    }

    static std::vector<std::string> log() { return qir_tuln::testing::take_log(); }
};

TEST_F(Audio, SoundsPlayByIdFromALooseFileAndFromAnArchiveMember)
{
    write_loose("sfx/type.wav", make_wav());
    // The loose file wins over the member of the same name.
    make_archive({{"sfx/gate.wav", make_wav()}, {"sfx/type.wav", Bytes(64, 0xEE)}});

    play_sound(0);
    play_sound(1);
    play_sound(2);
    EXPECT_EQ(log(), std::vector<std::string>{});
    ASSERT_EQ(sound_cache.size(), 3u);
    for (const int id : {0, 1, 2}) {
        ASSERT_TRUE(sound_cache.contains(id)) << id;
        ASSERT_NE(sound_cache[id], nullptr) << id;
        EXPECT_EQ(channels_playing(sound_cache[id]), 1) << id;
    }
    // The same file under two ids is two chunks.
    EXPECT_NE(sound_cache[0], sound_cache[1]);

    // A second play is a cache hit on another channel.
    Mix_Chunk* const gate = sound_cache[2];
    play_sound(2);
    EXPECT_EQ(sound_cache[2], gate);
    EXPECT_EQ(channels_playing(gate), 2);
    // Loading again keeps the cached chunk.
    EXPECT_EQ(load_sound(2), gate);
    EXPECT_EQ(sound_cache.size(), 3u);
}

TEST_F(Audio, WithEveryChannelBusyASoundIsDroppedQuietly)
{
    make_archive({{"sfx/gate.wav", make_wav()}});
    for (int i = 0; i < 17; ++i) play_sound(2);
    ASSERT_EQ(Mix_AllocateChannels(-1), 16);
    EXPECT_EQ(channels_playing(sound_cache[2]), 16);
    EXPECT_EQ(log(), std::vector<std::string>{});
}

TEST_F(Audio, EveryRequestIsReportedWhetherOrNotItPlays)
{
    make_archive({{"sfx/gate.wav", make_wav()}});
    qir_tuln::testing::take_sounds();
    qir_tuln::testing::take_music();
    play_sound(2);  // plays
    play_sound(3);  // no such file
    play_sound(99); // no such id
    play_music(1);
    play_sound(2);
    EXPECT_EQ(qir_tuln::testing::take_sounds(), (std::vector<int>{2, 3, 99, 2}));
    EXPECT_EQ(qir_tuln::testing::take_music(), std::vector<int>{1});
    EXPECT_EQ(qir_tuln::testing::take_sounds(), std::vector<int>{});
}

TEST_F(Audio, AFailedSoundIsLoggedAtEveryPlayAndNeverCached)
{
    write_loose("sfx/break.wav", Bytes(200, 0x41)); // not a sound
    // The last member loses its final byte, so it runs past the end of the archive.
    make_archive({{"sfx/escape.wav", {}}, {"sfx/sword1.wav", make_wav(100)}});
    unregister_archive(test_archive);
    fs::resize_file(test_archive, fs::file_size(test_archive) - 1);
    {
        qir_tuln::testing::CoutCapture quiet;
        ASSERT_TRUE(register_archive(test_archive));
    }

    const struct {
        int id;
        const char* path;
    } cases[] = {
        {3, "sfx/tap.wav"},                          // nowhere
        {4, "sfx/break.wav"},                        // undecodable
        {5, "sfx/escape.wav"},                       // an empty member
        {6, "sfx/sword1.wav"},                       // a member past the end of its archive
        {-1, "Unknown Sound"}, {7, "Unknown Sound"}, // one past the table
    };
    for (const auto& c : cases) {
        play_sound(c.id);
        play_sound(c.id);
        EXPECT_EQ(load_sound(c.id), nullptr) << c.id;
        EXPECT_EQ(log(), lines(3, std::string("Couldn't load sound \"") + c.path + "\"")) << c.id;
        EXPECT_FALSE(sound_cache.contains(c.id)) << c.id;
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// A few hostile bytes must not become gigabytes held for the run: a sound that would pass
// max_sound_bytes, or whose header cannot say, fails as one that cannot be decoded. Each case
// runs from a loose file and from an archive member.
TEST_F(Audio, ASoundThatWouldDecodePastTheBoundIsRefused)
{
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(format, AUDIO_S16LSB);
    // At 10 Hz one 8-bit mono frame becomes 4410 stereo frames of 4 bytes.
    const std::uint32_t fitting_at_10_hz = max_sound_bytes / (4410 * 4);
    Bytes without_riff = make_wav(1000);
    without_riff.erase(without_riff.begin(), without_riff.begin() + 8);
    Bytes no_channels = make_wav(1000);
    no_channels[22] = 0;

    constexpr std::uint32_t refused = 0;
    constexpr std::uint32_t within_bound = 1; // loaded, its length left to the resampler
    const struct {
        const char* what;
        Bytes bytes;
        std::uint32_t decoded; // bytes of the chunk, or one of the two above
    } cases[] = {
        {"10 Hz, 400 seconds", make_wav({.rate = 10, .bits = 8, .frames = 4000}), refused},
        {"10 Hz, as long as fits", make_wav({.rate = 10, .bits = 8, .frames = fitting_at_10_hz}), within_bound},
        {"10 Hz, a frame longer", make_wav({.rate = 10, .bits = 8, .frames = fitting_at_10_hz + 1}), refused},
        {"data claims 4 GB", make_wav({.frames = 500, .claimed_size = 0xFFFFFFF0}), refused},
        {"data claims the bound, stereo", make_wav({.channels = 2, .frames = 250, .claimed_size = max_sound_bytes}),
         1000},
        {"data claims past the bound, stereo",
         make_wav({.channels = 2, .frames = 250, .claimed_size = max_sound_bytes + 4}), refused},
        {"data cut short of its claim", make_wav({.frames = 500, .claimed_size = 4000}), 2000},
        {"header cut inside fmt", cut_to(make_wav(1000), 30), refused},
        {"header cut before data", cut_to(make_wav(1000), wav_fmt_end), refused},
        {"no channels", no_channels, refused},
        {"a chunk before the data that runs past the end", with_chunk_before_data(make_wav(1000), 0x7FFFFFFF, 10),
         refused},
        {"an odd-sized chunk before the data", with_chunk_before_data(make_wav(1000), 3, 3), 4000},
        {"no RIFF header", without_riff, 4000},
        {"a short module", make_mod(), within_bound},
        {"a module of two minutes", make_mod(16), refused},
    };
    for (const auto& c : cases) {
        for (const bool loose : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (loose ? ", loose" : ", in an archive"));
            silence();
            std::error_code ignored;
            fs::remove_all("sfx", ignored);
            unregister_archive(test_archive);
            if (loose) write_loose("sfx/gate.wav", c.bytes);
            else make_archive({{"sfx/gate.wav", c.bytes}});
            const Mix_Chunk* chunk = load_sound(2);
            if (c.decoded == refused) {
                EXPECT_EQ(chunk, nullptr);
                EXPECT_EQ(log(), lines(1, "Couldn't load sound \"sfx/gate.wav\""));
                EXPECT_FALSE(sound_cache.contains(2));
                continue;
            }
            ASSERT_NE(chunk, nullptr);
            EXPECT_EQ(log(), std::vector<std::string>{});
            if (c.decoded == within_bound) EXPECT_LE(chunk->alen, max_sound_bytes);
            else EXPECT_EQ(chunk->alen, c.decoded);
        }
    }
}

TEST_F(Audio, ATrackerModulePlaysByIdFromAnArchiveMember)
{
    const Bytes module = make_mod();
    make_archive({{music_table[1].file, module}});

    ASSERT_TRUE(play_music(1));
    EXPECT_EQ(log(), std::vector<std::string>{});
    ASSERT_NE(current_music, nullptr);
    EXPECT_EQ(Mix_GetMusicType(current_music), MUS_MOD);
    EXPECT_EQ(current_music_path, "bgm/evil.mod");
    EXPECT_NE(music_stream, nullptr);
    EXPECT_EQ(music_buffer, module);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(Audio, TheRunningTrackIsNeitherReloadedNorResumed)
{
    make_archive({{"bgm/evil.mod", make_mod()}});
    ASSERT_TRUE(play_music(1));
    Mix_Music* const playing = current_music;
    // With the member gone a reload would fail: the call must not reach it.
    unregister_archive(test_archive);

    EXPECT_TRUE(play_music(1));
    EXPECT_EQ(current_music, playing);
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    Mix_PauseMusic();
    EXPECT_TRUE(play_music(1));
    EXPECT_EQ(current_music, playing);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(log(), std::vector<std::string>{});
}

TEST_F(Audio, StopThenPlayStartsTheTrackAgainEvenWhenItWasPaused)
{
    make_archive({{"bgm/evil.mod", make_mod()}});
    ASSERT_TRUE(play_music(1));
    Mix_PauseMusic();
    stop_music();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(current_music_path, "bgm/evil.mod");

    // Now only a loose copy exists, so a fresh load shows as music read from disk.
    unregister_archive(test_archive);
    write_loose("bgm/evil.mod", make_mod());
    ASSERT_TRUE(play_music(1));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(music_stream, nullptr);
    EXPECT_TRUE(music_buffer.empty());
    EXPECT_EQ(current_music_path, "bgm/evil.mod");
    EXPECT_EQ(log(), std::vector<std::string>{});
}

TEST_F(Audio, MusicThatCannotLoadIsLoggedAndStopsTheCurrentTrack)
{
    make_archive({{"bgm/evil.mod", make_mod()}, {"bgm/tension.s3m", Bytes(300, 0x11)}});
    const struct {
        int id;
        const char* path;
    } cases[] = {
        {3, "Unknown Music"}, // one past the table
        {-1, "Unknown Music"},
        {0, "bgm/castle.it"},   // nowhere
        {2, "bgm/tension.s3m"}, // not a module
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(play_music(1));
        EXPECT_FALSE(play_music(c.id)) << c.id;
        EXPECT_EQ(log(), lines(1, std::string("Couldn't load music \"") + c.path + "\"")) << c.id;
        EXPECT_EQ(current_music_path, "") << c.id;
        EXPECT_EQ(current_music, nullptr) << c.id;
        EXPECT_EQ(music_stream, nullptr) << c.id;
        EXPECT_TRUE(music_buffer.empty()) << c.id;
        EXPECT_EQ(Mix_PlayingMusic(), 0) << c.id;
    }
}

// Freeing music that is fading out waits for the fade to end: with a ten-minute fade, replacing
// or releasing the track would stall here past the test runner's time limit.
TEST_F(Audio, AFadeOutDoesNotHoldUpChangingOrReleasingTheTrack)
{
    constexpr int ten_minutes = 600 * 1000;
    make_archive({{"bgm/evil.mod", make_mod()}});
    ASSERT_TRUE(play_music(1));
    ASSERT_EQ(Mix_FadeOutMusic(ten_minutes), 1);
    ASSERT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
    EXPECT_FALSE(play_music(3));
    EXPECT_EQ(Mix_FadingMusic(), MIX_NO_FADING);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    log();

    ASSERT_TRUE(play_music(1));
    ASSERT_EQ(Mix_FadeOutMusic(ten_minutes), 1);
    release_music();
    EXPECT_EQ(current_music, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(Audio, ReleaseMusicLeavesNoMusic)
{
    make_archive({{"bgm/evil.mod", make_mod()}});
    ASSERT_TRUE(play_music(1));
    release_music();
    EXPECT_EQ(current_music, nullptr);
    EXPECT_EQ(music_stream, nullptr);
    EXPECT_TRUE(music_buffer.empty());
    EXPECT_EQ(current_music_path, "");
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    release_music(); // nothing left to free

    EXPECT_TRUE(play_music(1));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(Audio, VolumesReachTheMixerClampedToItsRange)
{
    const struct {
        int music, sound;
        int heard_music, heard_sound;
    } cases[] = {
        {64, 32, 64, 32},
        {0, 128, 0, 128},
        {200, -5, 128, 0},
        {-1, 129, 0, 128},
    };
    for (const auto& c : cases) {
        apply_volumes(c.music, c.sound);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.heard_music) << c.music;
        for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
            EXPECT_EQ(Mix_Volume(channel, -1), c.heard_sound) << c.sound << " channel " << channel;
    }
    set_music_volume(10);
    set_sound_volume(20);
    EXPECT_EQ(Mix_VolumeMusic(-1), 10);
    EXPECT_EQ(Mix_Volume(-1, -1), 20);
}

} // namespace
