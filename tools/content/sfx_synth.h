// A small synthesizer for the game's sound effects: each effect is a sum of a few voices,
// rendered to 44.1 kHz 16-bit mono and written as a canonical PCM WAV.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qir_tuln::content {

inline constexpr int sfx_sample_rate = 44100;

enum class Waveform { sine, square, triangle, saw, noise };

// How the pitch travels from start_hz to end_hz over the voice's length.
enum class Sweep {
    linear,      // evenly in Hz
    exponential, // evenly in pitch (octaves), which is how a sweep is heard
};

// Attack rises linearly; decay and release fall with a quadratic shape, which sounds
// closer to a natural decay than a straight line. Times in milliseconds.
struct Envelope {
    float attack_ms = 2.0f;
    float decay_ms = 0.0f;
    float sustain_level = 1.0f; // 0..1, the level decay falls to
    float sustain_ms = 50.0f;
    float release_ms = 50.0f;
};

struct Voice {
    Waveform waveform = Waveform::sine;
    float start_hz = 440.0f;
    float end_hz = 440.0f;
    Sweep sweep = Sweep::exponential;
    float delay_ms = 0.0f; // start offset within the effect (arpeggios, two-tone blips)
    Envelope envelope;
    float volume = 1.0f;
    float duty = 0.5f; // square only: fraction of the period that is high
    // Vibrato: a sine wobble of the pitch, depth in semitones.
    float vibrato_hz = 0.0f;
    float vibrato_semitones = 0.0f;
    // One-pole low-pass cutoff, swept like the pitch; 0 is off. Meant for noise, works on all.
    float lowpass_start_hz = 0.0f;
    float lowpass_end_hz = 0.0f;
};

struct EffectParams {
    std::vector<Voice> voices;
    // A feedback echo over the whole mix; 0 delay is off.
    float echo_delay_ms = 0.0f;
    float echo_feedback = 0.0f; // 0..0.9, level of each repeat against the one before
    float echo_mix = 0.0f;      // 0..1, level of the echoes against the dry sound
    std::uint32_t noise_seed = 1; // noise is seeded per effect so builds are reproducible
};

// The effect as 44.1 kHz mono samples: DC removed, normalised to about -1 dBFS, the last
// few milliseconds faded to exact silence. Empty when there are no voices or nothing sounds.
// Lengths are clamped so no parameter set renders more than 10 seconds.
std::vector<std::int16_t> render_effect(const EffectParams& params);

// A 16-bit mono PCM WAV with the canonical 44-byte header. Empty for a sample rate that is
// not positive or for more samples than a WAV can hold.
std::vector<std::uint8_t> encode_wav(const std::vector<std::int16_t>& samples, int sample_rate);

// The game's sound effects as file names under the game folder ("sfx/type.wav", ...) with
// their parameters.
std::vector<std::pair<std::string, EffectParams>> default_effects();

} // namespace qir_tuln::content
