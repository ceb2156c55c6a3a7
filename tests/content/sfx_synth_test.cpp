/*
 * Follows a sound effect from its JSON source through read_effect and render_effect to 16-bit
 * samples, then through encode_wav to the bytes of a WAV file. Small hand-made inputs pin the
 * header and the handling of empty or extreme parameters. The game's own effects are read afresh
 * from the content folder by each test that needs them and held to limits on length, loudness and
 * fade. The last test loads one encoded effect through SDL_mixer.
 */
#include "tools/content/sfx_source.h"
#include "tools/content/sfx_synth.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace qir_tuln::content {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Drops the fraction: 3 ms at 44100 Hz is 132.3 samples and gives 132.
std::size_t samples_for_ms(double ms)
{
    return static_cast<std::size_t>(ms * sfx_sample_rate / 1000.0);
}

// The game's effects as their sources in content/sfx describe them, by the file each becomes.
std::vector<std::pair<std::string, EffectParams>> game_effects()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QM_CONTENT_DIR) + "/sfx"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // A directory is listed in no particular order, so sorting keeps the effects in the same order
    // on every run.
    std::sort(files.begin(), files.end());
    std::vector<std::pair<std::string, EffectParams>> out;
    // Only the name without its extension is kept: item.json becomes sfx/item.wav. A source that
    // cannot be read throws out of here into the calling test.
    for (const auto& file : files)
        out.emplace_back("sfx/" + file.stem().string() + ".wav", read_effect(JsonSource::load(file.string())));
    return out;
}

TEST(SfxWav, HeaderIsCanonicalByteForByte)
{
    // Three samples are 6 bytes of data, and the size after "RIFF" is 36 + 6 = 42. Numbers are
    // stored low byte first, so 0x1234 ends the file as 0x34, 0x12 and -2 as 0xfe, 0xff.
    const Bytes wav = encode_wav({1, -2, 0x1234}, 22050);
    const Bytes expected = {
        'R',  'I',  'F', 'F', 42,  0,   0,    0,    'W', 'A', 'V', 'E', 'f',  'm',  't',  ' ',  16,   0,
        0,    0,    1,   0,   1,   0,   0x22, 0x56, 0,   0, // 22050 Hz
        0x44, 0xac, 0,   0,                                 // 44100 bytes per second
        2,    0,    16,  0,   'd', 'a', 't',  'a',  6,   0,   0,   0,   0x01, 0x00, 0xfe, 0xff, 0x34, 0x12,
    };
    EXPECT_EQ(wav, expected);
}

TEST(SfxWav, EmptyInputIsAHeaderAndBadRateIsRefused)
{
    const Bytes empty = encode_wav({}, sfx_sample_rate);
    ASSERT_EQ(empty.size(), 44u);
    // The 44 header bytes less the 8 that the size field does not count.
    EXPECT_EQ(empty[4], 36);
    EXPECT_EQ(empty[40], 0);
    // A rate of 0 or below gives no bytes at all, not even a header.
    EXPECT_TRUE(encode_wav({1, 2}, 0).empty());
    EXPECT_TRUE(encode_wav({1, 2}, -44100).empty());
}

TEST(SfxRender, NoVoicesOrSilentVoicesRenderNothing)
{
    EXPECT_TRUE(render_effect(EffectParams{}).empty());
    EffectParams silent;
    Voice v;
    v.volume = 0.0f;
    silent.voices.push_back(v);
    EXPECT_TRUE(render_effect(silent).empty());
}

TEST(SfxRender, HostileParametersStayBounded)
{
    EffectParams p;
    Voice v;
    // NaN is neither below nor above any limit, so a clamp built from two comparisons lets it
    // through.
    v.start_hz = NAN;
    v.end_hz = 1e9f;
    v.envelope = Envelope{-5.0f, INFINITY, 3.0f, 1e12f, 1e12f};
    v.volume = 1e30f;
    v.delay_ms = -100.0f;
    p.voices.push_back(v);
    p.echo_delay_ms = 1e9f;
    p.echo_feedback = 5.0f;
    p.echo_mix = 5.0f;
    const auto out = render_effect(p);
    // Whatever the parameters ask for, the result stays within ten seconds; the extra sample
    // allows for rounding.
    EXPECT_LE(out.size(), samples_for_ms(10000.0) + 1);
}

TEST(SfxRender, SameParametersGiveTheSameSamples)
{
    const auto effects = game_effects();
    // Rendering twice in a row also shows that nothing, such as the state of a noise source,
    // carries over from one call to the next.
    for (const auto& [name, params] : effects) EXPECT_EQ(render_effect(params), render_effect(params)) << name;
}

struct Limit {
    const char* name;
    double max_ms;
};

TEST(SfxGameEffects, TwentyTwoDistinctFilesUnderSfx)
{
    const auto effects = game_effects();
    std::set<std::string> names;
    for (const auto& [name, params] : effects) {
        EXPECT_EQ(name.rfind("sfx/", 0), 0u) << name;
        EXPECT_TRUE(name.ends_with(".wav")) << name;
        names.insert(name);
    }
    EXPECT_EQ(effects.size(), 22u);
    // A set drops repeated names, so equal sizes mean that no two effects share a file.
    EXPECT_EQ(names.size(), effects.size());
}

TEST(SfxGameEffects, EveryEffectIsCleanAndShort)
{
    // Most effects are short; the tick shorter still, wind and game over may ring out.
    const Limit limits[] = {{"sfx/type.wav", 60.0}, {"sfx/wind4.wav", 2500.0}, {"sfx/go_die.wav", 2500.0}};
    const double full_scale = 32767.0;
    for (const auto& [name, params] : game_effects()) {
        SCOPED_TRACE(name);
        // Holds for each effect not named in the table above.
        double max_ms = 600.0;
        for (const Limit& l : limits)
            if (name == l.name) max_ms = l.max_ms;
        const auto samples = render_effect(params);
        ASSERT_FALSE(samples.empty());
        EXPECT_LT(samples.size(), samples_for_ms(max_ms));

        int peak = 0;
        // A double, because 2500 ms of samples near full scale can add up to about 3.6 billion,
        // too much for a 32-bit int.
        double sum = 0.0;
        for (std::int16_t s : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            sum += s;
        }
        // Normalised near -1 dBFS: well clear of clipping and far above silence.
        EXPECT_LT(peak, 0.95 * full_scale);
        // Between them the two limits keep the peak from about 26214 to 31128.
        EXPECT_GT(peak, 0.8 * full_scale);
        // The average must stay within about 16 steps of zero, so the wave is centred.
        EXPECT_LT(std::fabs(sum / static_cast<double>(samples.size())), 0.0005 * full_scale);

        // Starting and ending on 0 avoids a click where the sound meets silence.
        EXPECT_EQ(samples.back(), 0);
        EXPECT_EQ(samples.front(), 0);
        // The last 3 ms are inside the fade: quiet against the peak.
        const std::size_t tail = samples_for_ms(3.0);
        // The smaller of the two lengths is taken off, since the subtraction is unsigned and would
        // wrap round for an effect shorter than 3 ms.
        for (std::size_t i = samples.size() - std::min(tail, samples.size()); i < samples.size(); ++i)
            ASSERT_LT(std::abs(static_cast<int>(samples[i])), peak / 4) << "sample " << i;
    }
}

TEST(SfxMixer, EncodedEffectLoadsThroughTheMixer)
{
    // Must come before SDL_Init, which picks the driver; the 1 overrides a value already set.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no audio: " << SDL_GetError();
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) {
        SDL_Quit();
        GTEST_SKIP() << "no audio device: " << Mix_GetError();
    }
    const auto effects = game_effects();
    const auto it =
        std::find_if(effects.begin(), effects.end(), [](const auto& e) { return e.first == "sfx/item.wav"; });
    ASSERT_NE(it, effects.end());
    const auto samples = render_effect(it->second);
    const Bytes wav = encode_wav(samples, sfx_sample_rate);
    // The memory reader does not copy wav, so it has to outlive this call; the final 1 has the
    // mixer close the reader.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    // Opened as 16-bit stereo at the same rate: four bytes per source sample.
    EXPECT_EQ(chunk->alen, samples.size() * 4);
    // Undone in reverse order: the chunk while the mixer is still open, then the mixer, then SDL.
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_Quit();
}

} // namespace
} // namespace qir_tuln::content
