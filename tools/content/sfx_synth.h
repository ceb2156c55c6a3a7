// A small synthesizer for the game's sound effects: each effect is a sum of a few voices,
// rendered to 44.1 kHz 16-bit mono and written as a canonical PCM WAV. The music's
// instruments use the same voices, as one-shot samples and as tones made to loop.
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
    float sweep_ms = 0.0f; // the glide takes this long, then end_hz holds; 0: the whole voice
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
    float echo_feedback = 0.0f;        // 0..0.9, level of each repeat against the one before
    float echo_mix = 0.0f;             // 0..1, level of the echoes against the dry sound
    std::uint32_t noise_seed = 1;      // noise is seeded per effect so builds are reproducible
    int sample_rate = sfx_sample_rate; // 1000 to 192000
    float length_ms = 0.0f;            // above 0: cut to this length, the end still faded
};

// The effect as mono samples at its sample rate: DC removed, normalised to about -1 dBFS, the last
// few milliseconds faded to exact silence. Empty when there are no voices or nothing sounds.
// Lengths are clamped so no parameter set renders more than 10 seconds.
std::vector<std::int16_t> render_effect(const EffectParams& params);

// The envelope's level (0..1) at a time since its start.
double envelope_level(const Envelope& env, double ms);

// One wave of a looping tone, at a pitch against the fundamental.
struct LoopPartial {
    Waveform waveform = Waveform::sine;
    float duty = 0.5f;      // square only
    float semitones = 0.0f; // above the fundamental (below when negative)
    float level = 1.0f;
};

struct LoopToneParams {
    std::vector<LoopPartial> partials;
    double cycle_samples = 100.0;      // the fundamental's period in samples
    int sample_rate = sfx_sample_rate; // what the vibrato rate and the cutoff are measured against
    float vibrato_hz = 0.0f;
    float vibrato_semitones = 0.0f;
    float lowpass_hz = 0.0f; // one-pole; 0 is off
    // The player cannot retune the sample (fixed period tables): the loop's period must itself
    // be close to cycle_samples, not just any length that closes the loop.
    bool fixed_pitch = false;
    bool even_length = false; // formats that count loops in 16-bit words
    std::size_t max_length = 65536;
    std::uint32_t noise_seed = 1;
};

// A tone that loops without a click: the loop holds whole cycles of every partial and whole
// vibrato cycles, starts and ends on matching phase, and the filter is in its steady state.
// Partials a little off a whole number of cycles are nudged, by a few cents at most when the
// length allows. DC removed, normalised to about -1 dBFS.
struct LoopTone {
    std::vector<std::int16_t> samples;
    // Fundamental cycles in the loop at the vibrato's centre pitch: the tone sounds at
    // rate * cycles / samples.size(). 0 for a loop of noise alone, which has no pitch.
    double cycles = 0.0;
};
LoopTone render_loop_tone(const LoopToneParams& params);

// A 16-bit mono PCM WAV with the canonical 44-byte header. Empty for a sample rate that is
// not positive or for more samples than a WAV can hold.
std::vector<std::uint8_t> encode_wav(const std::vector<std::int16_t>& samples, int sample_rate);

} // namespace qir_tuln::content
