#include "tools/content/sfx_synth.h"

#include "engine/binary_io.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

namespace qir_tuln::content {

namespace {

constexpr float max_effect_ms = 10000.0f;
constexpr float fade_out_ms = 5.0f;
constexpr float fade_in_ms = 1.0f;
constexpr double peak_target = 0.8912509381337456; // -1 dBFS
constexpr double dc_cutoff_hz = 20.0;
// Echo repeats below this level against the dry sound are not worth the extra length.
constexpr double echo_floor = 0.01;

// Parameters come from hand-edited sources: anything odd, NaN included, lands inside the range.
float clamp_param(float v, float lo, float hi) {
    if (!std::isfinite(v)) return lo;
    return std::clamp(v, lo, hi);
}

std::size_t ms_to_samples(double ms) {
    return static_cast<std::size_t>(std::lround(ms * sfx_sample_rate / 1000.0));
}

// A small xorshift generator: each effect's noise is the same on every build, whatever the
// game's own random state is.
struct NoiseSource {
    std::uint32_t state;
    explicit NoiseSource(std::uint32_t seed) : state(seed == 0 ? 0x9e3779b9u : seed) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
};

double interpolate(double from, double to, double t, Sweep sweep) {
    if (sweep == Sweep::exponential) return from * std::pow(to / from, t);
    return from + (to - from) * t;
}

double envelope_at(const Envelope& env, double ms) {
    if (ms < env.attack_ms) return ms / env.attack_ms;
    ms -= env.attack_ms;
    if (ms < env.decay_ms) {
        double fall = 1.0 - ms / env.decay_ms;
        return env.sustain_level + (1.0 - env.sustain_level) * fall * fall;
    }
    ms -= env.decay_ms;
    if (ms < env.sustain_ms) return env.sustain_level;
    ms -= env.sustain_ms;
    if (ms < env.release_ms) {
        double fall = 1.0 - ms / env.release_ms;
        return env.sustain_level * fall * fall;
    }
    return 0.0;
}

// Smooths a waveform's jump at phase 0 over one sample each side (polyBLEP): a naive
// square or saw at a high pitch folds its harmonics back down as harsh, unrelated tones.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

Voice sanitised(const Voice& in) {
    Voice v = in;
    v.start_hz = clamp_param(v.start_hz, 1.0f, 22000.0f);
    v.end_hz = clamp_param(v.end_hz, 1.0f, 22000.0f);
    v.delay_ms = clamp_param(v.delay_ms, 0.0f, max_effect_ms);
    v.envelope.attack_ms = clamp_param(v.envelope.attack_ms, 0.0f, max_effect_ms);
    v.envelope.decay_ms = clamp_param(v.envelope.decay_ms, 0.0f, max_effect_ms);
    v.envelope.sustain_level = clamp_param(v.envelope.sustain_level, 0.0f, 1.0f);
    v.envelope.sustain_ms = clamp_param(v.envelope.sustain_ms, 0.0f, max_effect_ms);
    v.envelope.release_ms = clamp_param(v.envelope.release_ms, 0.0f, max_effect_ms);
    v.volume = clamp_param(v.volume, 0.0f, 4.0f);
    v.duty = clamp_param(v.duty, 0.01f, 0.99f);
    v.vibrato_hz = clamp_param(v.vibrato_hz, 0.0f, 1000.0f);
    v.vibrato_semitones = clamp_param(v.vibrato_semitones, 0.0f, 24.0f);
    v.lowpass_start_hz = clamp_param(v.lowpass_start_hz, 0.0f, 22000.0f);
    v.lowpass_end_hz = clamp_param(v.lowpass_end_hz, 0.0f, 22000.0f);
    return v;
}

double voice_length_ms(const Voice& v) {
    const Envelope& e = v.envelope;
    return static_cast<double>(e.attack_ms) + e.decay_ms + e.sustain_ms + e.release_ms;
}

void render_voice(const Voice& v, NoiseSource& noise, std::vector<double>& mix) {
    const std::size_t offset = ms_to_samples(v.delay_ms);
    const double length_ms = voice_length_ms(v);
    const std::size_t length = ms_to_samples(length_ms);
    if (length == 0 || offset >= mix.size()) return;
    const std::size_t count = std::min(length, mix.size() - offset);
    const double rate = sfx_sample_rate;
    const bool filtered = v.lowpass_start_hz > 0.0f || v.lowpass_end_hz > 0.0f;
    const double lp_from = v.lowpass_start_hz > 0.0f ? v.lowpass_start_hz : v.lowpass_end_hz;
    const double lp_to = v.lowpass_end_hz > 0.0f ? v.lowpass_end_hz : v.lowpass_start_hz;

    double phase = 0.0;
    double held = noise.next();
    double filter_state = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(length);
        const double ms = 1000.0 * static_cast<double>(i) / rate;
        double hz = interpolate(v.start_hz, v.end_hz, t, v.sweep);
        if (v.vibrato_hz > 0.0f && v.vibrato_semitones > 0.0f)
            hz *= std::exp2(v.vibrato_semitones / 12.0 * std::sin(2.0 * std::numbers::pi * v.vibrato_hz * ms / 1000.0));
        phase += hz / rate;
        const bool wrapped = phase >= 1.0;
        phase -= std::floor(phase);

        double s = 0.0;
        switch (v.waveform) {
        case Waveform::sine: s = std::sin(2.0 * std::numbers::pi * phase); break;
        case Waveform::square: {
            const double dt = std::min(hz / rate, 0.5);
            const double fall = phase - v.duty + (phase < v.duty ? 1.0 : 0.0);
            s = (phase < v.duty ? 1.0 : -1.0) + blep(phase, dt) - blep(fall, dt);
            break;
        }
        case Waveform::triangle: s = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; break;
        case Waveform::saw: s = 2.0 * phase - 1.0 - blep(phase, std::min(hz / rate, 0.5)); break;
        case Waveform::noise:
            // Sample and hold at the voice's frequency: low rates sound rough, high ones hiss.
            if (wrapped || hz >= rate) held = noise.next();
            s = held;
            break;
        }
        if (filtered) {
            const double cutoff = std::min(interpolate(lp_from, lp_to, t, Sweep::exponential), rate * 0.45);
            const double alpha = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate);
            filter_state += alpha * (s - filter_state);
            s = filter_state;
        }
        mix[offset + i] += s * envelope_at(v.envelope, ms) * v.volume;
    }
}

} // namespace

std::vector<std::int16_t> render_effect(const EffectParams& params) {
    std::vector<Voice> voices;
    voices.reserve(params.voices.size());
    double dry_ms = 0.0;
    for (const Voice& in : params.voices) {
        voices.push_back(sanitised(in));
        dry_ms = std::max(dry_ms, static_cast<double>(voices.back().delay_ms) + voice_length_ms(voices.back()));
    }
    const double echo_ms = clamp_param(params.echo_delay_ms, 0.0f, 2000.0f);
    const double feedback = clamp_param(params.echo_feedback, 0.0f, 0.9f);
    const double echo_mix = clamp_param(params.echo_mix, 0.0f, 1.0f);
    const bool echo = echo_ms >= 1.0 && echo_mix > 0.0;
    int repeats = 0;
    if (echo) {
        for (double level = echo_mix; level >= echo_floor && repeats < 32; level *= feedback) ++repeats;
    }
    const double total_ms = std::min(dry_ms + echo_ms * repeats, static_cast<double>(max_effect_ms));
    const std::size_t total = ms_to_samples(total_ms);
    if (total == 0) return {};

    std::vector<double> mix(total, 0.0);
    NoiseSource noise(params.noise_seed);
    for (const Voice& v : voices) render_voice(v, noise, mix);

    if (echo && repeats > 0) {
        const std::size_t delay = std::max<std::size_t>(1, ms_to_samples(echo_ms));
        std::vector<double> wet(total, 0.0);
        for (std::size_t i = delay; i < total; ++i) wet[i] = mix[i - delay] * echo_mix + wet[i - delay] * feedback;
        // The dry part was scaled into the first repeat, so later repeats keep the same ratio.
        for (std::size_t i = 0; i < total; ++i) mix[i] += wet[i];
    }

    // DC: a gentle high-pass takes out slow drift (noise held at low rates), the mean follows.
    const double r = std::exp(-2.0 * std::numbers::pi * dc_cutoff_hz / sfx_sample_rate);
    double prev_in = 0.0, prev_out = 0.0;
    for (double& s : mix) {
        const double out = r * (prev_out + s - prev_in);
        prev_in = s;
        prev_out = out;
        s = out;
    }
    // Fades at both ends keep the first and last samples at zero: no click when a sound
    // starts or stops mid-mix. The mean is taken out in the fades' shape, so it stays zero
    // even for a blip as short as the fades themselves.
    std::vector<double> window(total, 1.0);
    const std::size_t fade_in = std::min(total, ms_to_samples(fade_in_ms));
    for (std::size_t i = 0; i < fade_in; ++i) window[i] = static_cast<double>(i) / static_cast<double>(fade_in);
    const std::size_t fade_out = std::min(total, ms_to_samples(fade_out_ms));
    for (std::size_t k = 0; k < fade_out; ++k) {
        const double t = static_cast<double>(k + 1) / static_cast<double>(fade_out);
        window[total - fade_out + k] *= 0.5 * (1.0 + std::cos(std::numbers::pi * t));
    }
    double sum = 0.0, weight = 0.0;
    for (std::size_t i = 0; i < total; ++i) {
        mix[i] *= window[i];
        sum += mix[i];
        weight += window[i];
    }
    const double offset = weight > 0.0 ? sum / weight : 0.0;
    for (std::size_t i = 0; i < total; ++i) mix[i] -= offset * window[i];

    double peak = 0.0;
    for (double s : mix) peak = std::max(peak, std::fabs(s));
    if (peak < 1e-9) return {};
    const double gain = peak_target * 32767.0 / peak;

    std::vector<std::int16_t> out(total);
    for (std::size_t i = 0; i < total; ++i) {
        const long q = std::lround(mix[i] * gain);
        out[i] = static_cast<std::int16_t>(std::clamp<long>(q, -32767, 32767));
    }
    out.back() = 0;
    return out;
}

std::vector<std::uint8_t> encode_wav(const std::vector<std::int16_t>& samples, int sample_rate) {
    constexpr std::uint32_t header_size = 44;
    if (sample_rate <= 0) return {};
    if (samples.size() > (std::numeric_limits<std::uint32_t>::max() - header_size) / 2) return {};
    const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(sample_rate);

    std::vector<std::uint8_t> out;
    out.reserve(header_size + data_size);
    auto tag = [&out](const char* four) {
        for (int i = 0; i < 4; ++i) put_u8(out, static_cast<std::uint8_t>(four[i]));
    };
    tag("RIFF");
    put_u32(out, header_size - 8 + data_size);
    tag("WAVE");
    tag("fmt ");
    put_u32(out, 16);       // fmt chunk size
    put_u16(out, 1);        // PCM
    put_u16(out, 1);        // mono
    put_u32(out, rate);
    put_u32(out, rate * 2); // bytes per second
    put_u16(out, 2);        // block align
    put_u16(out, 16);       // bits per sample
    tag("data");
    put_u32(out, data_size);
    for (std::int16_t s : samples) put_i16(out, s);
    return out;
}

namespace {

Envelope env(float attack, float decay, float sustain_level, float sustain, float release) {
    return Envelope{attack, decay, sustain_level, sustain, release};
}

Voice tone(Waveform w, float from_hz, float to_hz, Envelope e, float volume, float delay_ms = 0.0f) {
    Voice v;
    v.waveform = w;
    v.start_hz = from_hz;
    v.end_hz = to_hz;
    v.envelope = e;
    v.volume = volume;
    v.delay_ms = delay_ms;
    return v;
}

Voice filtered(Voice v, float lp_from, float lp_to) {
    v.lowpass_start_hz = lp_from;
    v.lowpass_end_hz = lp_to;
    return v;
}

Voice with_duty(Voice v, float duty) {
    v.duty = duty;
    return v;
}

Voice with_vibrato(Voice v, float hz, float semitones) {
    v.vibrato_hz = hz;
    v.vibrato_semitones = semitones;
    return v;
}

// White noise: sample and hold at the output rate.
Voice hiss(Envelope e, float volume, float lp_from, float lp_to, float delay_ms = 0.0f) {
    return filtered(tone(Waveform::noise, 44100.0f, 44100.0f, e, volume, delay_ms), lp_from, lp_to);
}

// A struck metal bar or blade: partials at inharmonic ratios, the higher ones dying first,
// with a short bright scrape on top.
EffectParams clang(float fundamental, std::vector<std::pair<float, float>> partials, float ring_ms, std::uint32_t seed) {
    EffectParams p;
    float decay = ring_ms;
    for (const auto& [ratio, level] : partials) {
        p.voices.push_back(tone(Waveform::sine, fundamental * ratio, fundamental * ratio * 0.998f,
                                env(0.5f, decay, 0.0f, 0.0f, 0.0f), level));
        decay *= 0.7f;
    }
    p.voices.push_back(hiss(env(0.3f, 25.0f, 0.0f, 0.0f, 0.0f), 0.5f, 9000.0f, 3000.0f));
    p.noise_seed = seed;
    return p;
}

} // namespace

std::vector<std::pair<std::string, EffectParams>> default_effects() {
    using W = Waveform;
    std::vector<std::pair<std::string, EffectParams>> fx;
    auto add = [&fx](const char* name, EffectParams p) { fx.emplace_back(name, std::move(p)); };

    {   // A soft key tick: a dull click and a quiet high ping, 20 ms.
        EffectParams p;
        p.voices.push_back(hiss(env(0.3f, 12.0f, 0.0f, 0.0f, 0.0f), 0.8f, 4500.0f, 2500.0f));
        p.voices.push_back(tone(W::sine, 1800.0f, 1600.0f, env(0.3f, 15.0f, 0.0f, 0.0f, 0.0f), 0.35f));
        p.noise_seed = 11;
        add("sfx/type.wav", p);
    }
    {   // Menu cursor: one short thin square blip.
        EffectParams p;
        p.voices.push_back(filtered(with_duty(tone(W::square, 880.0f, 880.0f, env(1.0f, 0.0f, 1.0f, 30.0f, 25.0f), 0.6f), 0.25f), 5000.0f, 5000.0f));
        p.voices.push_back(tone(W::sine, 1760.0f, 1760.0f, env(1.0f, 20.0f, 0.0f, 0.0f, 0.0f), 0.3f));
        add("sfx/cursor.wav", p);
    }
    {   // Confirm: E5 then B5, a rising fifth, square over a soft triangle octave.
        EffectParams p;
        const float notes[] = {659.3f, 987.8f};
        for (int i = 0; i < 2; ++i) {
            const float d = 70.0f * static_cast<float>(i);
            const float release = i == 0 ? 20.0f : 90.0f;
            p.voices.push_back(filtered(with_duty(tone(W::square, notes[i], notes[i], env(1.0f, 10.0f, 0.8f, 50.0f, release), 0.45f, d), 0.5f), 4500.0f, 4500.0f));
            p.voices.push_back(tone(W::triangle, notes[i] / 2, notes[i] / 2, env(1.0f, 10.0f, 0.8f, 50.0f, release), 0.5f, d));
        }
        add("sfx/confirm.wav", p);
    }
    {   // Cancel: a falling octave.
        EffectParams p;
        p.voices.push_back(filtered(tone(W::square, 523.3f, 261.6f, env(2.0f, 20.0f, 0.8f, 100.0f, 60.0f), 0.45f), 3000.0f, 1500.0f));
        p.voices.push_back(tone(W::triangle, 523.3f, 261.6f, env(2.0f, 20.0f, 0.8f, 100.0f, 60.0f), 0.6f));
        add("sfx/cancel.wav", p);
    }
    {   // Door opening: air swelling up as the filter opens, with a low wooden groan.
        EffectParams p;
        p.voices.push_back(hiss(env(90.0f, 0.0f, 1.0f, 110.0f, 200.0f), 1.0f, 300.0f, 2500.0f));
        p.voices.push_back(with_vibrato(tone(W::triangle, 110.0f, 140.0f, env(60.0f, 0.0f, 1.0f, 120.0f, 150.0f), 0.25f), 9.0f, 0.4f));
        p.noise_seed = 21;
        add("sfx/open2.wav", p);
    }
    {   // Door closing: air rushing down, ending in a thud.
        EffectParams p;
        p.voices.push_back(hiss(env(30.0f, 0.0f, 1.0f, 120.0f, 60.0f), 0.9f, 2500.0f, 350.0f));
        p.voices.push_back(tone(W::sine, 90.0f, 45.0f, env(1.0f, 140.0f, 0.0f, 0.0f, 0.0f), 1.0f, 190.0f));
        p.voices.push_back(hiss(env(0.5f, 40.0f, 0.0f, 0.0f, 0.0f), 0.6f, 1200.0f, 400.0f, 190.0f));
        p.noise_seed = 22;
        add("sfx/close1.wav", p);
    }
    {   // Hit: a short noise smack on a falling low thump.
        EffectParams p;
        p.voices.push_back(hiss(env(0.5f, 90.0f, 0.0f, 0.0f, 0.0f), 0.9f, 3500.0f, 600.0f));
        p.voices.push_back(tone(W::sine, 160.0f, 50.0f, env(0.5f, 130.0f, 0.0f, 0.0f, 0.0f), 1.0f));
        p.noise_seed = 31;
        add("sfx/blow1.wav", p);
    }
    {   // Death blow: heavier and longer, a growl under it and a short room echo.
        EffectParams p;
        p.voices.push_back(hiss(env(0.5f, 240.0f, 0.0f, 0.0f, 0.0f), 0.9f, 2800.0f, 300.0f));
        p.voices.push_back(tone(W::sine, 130.0f, 35.0f, env(0.5f, 300.0f, 0.0f, 0.0f, 0.0f), 1.0f));
        p.voices.push_back(filtered(tone(W::square, 70.0f, 40.0f, env(1.0f, 200.0f, 0.0f, 0.0f, 0.0f), 0.35f), 500.0f, 200.0f));
        p.echo_delay_ms = 55.0f;
        p.echo_feedback = 0.25f;
        p.echo_mix = 0.3f;
        p.noise_seed = 36;
        add("sfx/blow6.wav", p);
    }
    {   // Sword swing: a swish, the filter opening fast then the air dying away.
        EffectParams p;
        p.voices.push_back(hiss(env(55.0f, 0.0f, 1.0f, 0.0f, 95.0f), 1.0f, 700.0f, 5500.0f));
        p.noise_seed = 41;
        add("sfx/swing.wav", p);
    }
    {   // Shuriken throw: a quick rising whistle with a little air.
        EffectParams p;
        p.voices.push_back(tone(W::sine, 1400.0f, 2600.0f, env(15.0f, 0.0f, 1.0f, 60.0f, 80.0f), 0.8f));
        p.voices.push_back(hiss(env(10.0f, 0.0f, 1.0f, 40.0f, 60.0f), 0.3f, 2500.0f, 5000.0f));
        p.noise_seed = 42;
        add("sfx/throw.wav", p);
    }
    {   // Pick-up: a bright C major arpeggio up to the octave, with a small echo.
        EffectParams p;
        const float notes[] = {1046.5f, 1318.5f, 1568.0f, 2093.0f};
        for (int i = 0; i < 4; ++i) {
            const float d = 50.0f * static_cast<float>(i);
            p.voices.push_back(filtered(with_duty(tone(W::square, notes[i], notes[i], env(1.0f, 0.0f, 1.0f, 35.0f, 80.0f), 0.35f, d), 0.25f), 7000.0f, 7000.0f));
            p.voices.push_back(tone(W::triangle, notes[i] / 2, notes[i] / 2, env(1.0f, 0.0f, 1.0f, 35.0f, 80.0f), 0.4f, d));
        }
        p.echo_delay_ms = 65.0f;
        p.echo_feedback = 0.3f;
        p.echo_mix = 0.22f;
        add("sfx/item.wav", p);
    }
    {   // Intro tap: a tiny bright click.
        EffectParams p;
        p.voices.push_back(tone(W::sine, 2500.0f, 2200.0f, env(0.2f, 7.0f, 0.0f, 0.0f, 0.0f), 0.8f));
        p.voices.push_back(hiss(env(0.2f, 4.0f, 0.0f, 0.0f, 0.0f), 0.5f, 8000.0f, 8000.0f));
        p.noise_seed = 51;
        add("sfx/tap.wav", p);
    }
    {   // Chicken: a two-part squawk, a nasal pulse wave with a fast wobble and some rasp.
        EffectParams p;
        p.voices.push_back(filtered(with_vibrato(with_duty(tone(W::square, 650.0f, 980.0f, env(5.0f, 20.0f, 0.8f, 55.0f, 20.0f), 0.6f), 0.3f), 35.0f, 1.5f), 3500.0f, 3500.0f));
        p.voices.push_back(filtered(with_vibrato(with_duty(tone(W::square, 950.0f, 560.0f, env(5.0f, 30.0f, 0.7f, 90.0f, 50.0f), 0.6f, 110.0f), 0.3f), 40.0f, 2.0f), 3500.0f, 2500.0f));
        p.voices.push_back(tone(W::noise, 2500.0f, 1500.0f, env(5.0f, 60.0f, 0.3f, 120.0f, 60.0f), 0.2f));
        p.noise_seed = 61;
        add("sfx/chicken.wav", p);
    }
    {   // Game over: G4, F#4, F4 and a long drooping E4 with vibrato.
        EffectParams p;
        const float notes[] = {392.0f, 370.0f, 349.2f};
        for (int i = 0; i < 3; ++i) {
            const float d = 380.0f * static_cast<float>(i);
            const Envelope e = env(15.0f, 60.0f, 0.7f, 230.0f, 60.0f);
            p.voices.push_back(tone(W::triangle, notes[i], notes[i], e, 0.7f, d));
            p.voices.push_back(filtered(tone(W::square, notes[i], notes[i], e, 0.25f, d), 1500.0f, 1200.0f));
        }
        const Envelope last = env(15.0f, 100.0f, 0.7f, 500.0f, 350.0f);
        p.voices.push_back(with_vibrato(tone(W::triangle, 329.6f, 311.1f, last, 0.7f, 1140.0f), 5.0f, 0.3f));
        p.voices.push_back(filtered(with_vibrato(tone(W::square, 329.6f, 311.1f, last, 0.25f, 1140.0f), 5.0f, 0.3f), 1400.0f, 700.0f));
        add("sfx/go_die.wav", p);
    }
    {   // Rope: a soft swell of filtered wind.
        EffectParams p;
        p.voices.push_back(hiss(env(500.0f, 0.0f, 1.0f, 300.0f, 700.0f), 1.0f, 400.0f, 900.0f));
        p.voices.push_back(hiss(env(700.0f, 0.0f, 1.0f, 200.0f, 500.0f), 0.3f, 1500.0f, 700.0f));
        p.noise_seed = 71;
        add("sfx/wind4.wav", p);
    }
    {   // Gate: a low rough rumble of grinding stone and chain.
        EffectParams p;
        p.voices.push_back(filtered(tone(W::noise, 600.0f, 300.0f, env(40.0f, 0.0f, 1.0f, 250.0f, 200.0f), 1.0f), 300.0f, 220.0f));
        p.voices.push_back(filtered(with_vibrato(tone(W::square, 55.0f, 45.0f, env(40.0f, 0.0f, 1.0f, 250.0f, 200.0f), 0.5f), 14.0f, 0.5f), 220.0f, 180.0f));
        p.noise_seed = 81;
        add("sfx/gate.wav", p);
    }
    {   // Switch: a lever's two-stage click.
        EffectParams p;
        for (float d : {0.0f, 35.0f}) {
            p.voices.push_back(hiss(env(0.2f, 5.0f, 0.0f, 0.0f, 0.0f), 0.7f, 6000.0f, 6000.0f, d));
            p.voices.push_back(tone(W::sine, 1200.0f, 1000.0f, env(0.2f, 14.0f, 0.0f, 0.0f, 0.0f), 0.5f, d));
        }
        p.voices.push_back(filtered(tone(W::square, 400.0f, 300.0f, env(0.3f, 10.0f, 0.0f, 0.0f, 0.0f), 0.4f, 35.0f), 1500.0f, 1500.0f));
        p.noise_seed = 91;
        add("sfx/switch2.wav", p);
    }
    {   // Finale switch: heavier and lower, the mechanism landing with a thunk.
        EffectParams p;
        for (float d : {0.0f, 50.0f}) {
            p.voices.push_back(hiss(env(0.2f, 7.0f, 0.0f, 0.0f, 0.0f), 0.7f, 4000.0f, 3000.0f, d));
            p.voices.push_back(tone(W::sine, 700.0f, 600.0f, env(0.2f, 20.0f, 0.0f, 0.0f, 0.0f), 0.5f, d));
        }
        p.voices.push_back(filtered(tone(W::square, 180.0f, 110.0f, env(0.3f, 40.0f, 0.0f, 0.0f, 0.0f), 0.6f, 50.0f), 900.0f, 600.0f));
        p.noise_seed = 92;
        add("sfx/switch2_s.wav", p);
    }
    {   // Vase break: a gritty crunch, shards scattering after it, a short low knock.
        EffectParams p;
        p.voices.push_back(tone(W::noise, 3000.0f, 1200.0f, env(0.5f, 200.0f, 0.0f, 0.0f, 0.0f), 0.8f));
        p.voices.push_back(hiss(env(0.5f, 120.0f, 0.0f, 0.0f, 0.0f), 0.6f, 8000.0f, 2000.0f));
        for (float d : {45.0f, 95.0f, 160.0f, 230.0f})
            p.voices.push_back(hiss(env(0.3f, 25.0f, 0.0f, 0.0f, 0.0f), 0.4f, 9000.0f, 5000.0f, d));
        p.voices.push_back(tone(W::sine, 220.0f, 80.0f, env(0.5f, 80.0f, 0.0f, 0.0f, 0.0f), 0.8f));
        p.noise_seed = 101;
        add("sfx/break.wav", p);
    }
    {   // Escape: a quick rising sweep over three octaves with a shimmer and an echo.
        EffectParams p;
        p.voices.push_back(filtered(with_vibrato(tone(W::square, 200.0f, 1600.0f, env(5.0f, 0.0f, 1.0f, 180.0f, 90.0f), 0.45f), 12.0f, 0.5f), 4000.0f, 6000.0f));
        p.voices.push_back(with_vibrato(tone(W::triangle, 400.0f, 3200.0f, env(5.0f, 0.0f, 1.0f, 180.0f, 90.0f), 0.4f), 12.0f, 0.5f));
        p.echo_delay_ms = 60.0f;
        p.echo_feedback = 0.3f;
        p.echo_mix = 0.25f;
        add("sfx/escape.wav", p);
    }
    // Sword clashes: a free bar's mode ratios, and a plate-like set with a beating pair.
    add("sfx/sword1.wav", clang(1180.0f, {{1.0f, 1.0f}, {2.756f, 0.6f}, {5.404f, 0.4f}, {8.933f, 0.25f}}, 450.0f, 111));
    add("sfx/sword3.wav", clang(860.0f, {{1.0f, 1.0f}, {1.007f, 0.7f}, {1.594f, 0.6f}, {2.136f, 0.45f}, {2.653f, 0.35f}, {3.501f, 0.2f}}, 520.0f, 113));
    return fx;
}

} // namespace qir_tuln::content
