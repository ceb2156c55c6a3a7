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
float clamp_param(float v, float lo, float hi)
{
    if (!std::isfinite(v)) return lo;
    return std::clamp(v, lo, hi);
}

std::size_t ms_to_samples(double ms, double rate = sfx_sample_rate)
{
    return static_cast<std::size_t>(std::lround(ms * rate / 1000.0));
}

// A small xorshift generator: each effect's noise is the same on every build, whatever the
// game's own random state is.
struct NoiseSource {
    std::uint32_t state;
    explicit NoiseSource(std::uint32_t seed) : state(seed == 0 ? 0x9e3779b9u : seed) {}
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
};

double interpolate(double from, double to, double t, Sweep sweep)
{
    if (sweep == Sweep::exponential) return from * std::pow(to / from, t);
    return from + (to - from) * t;
}

} // namespace

double envelope_level(const Envelope& env, double ms)
{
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

namespace {

// Smooths a waveform's jump at phase 0 over one sample each side (polyBLEP): a naive
// square or saw at a high pitch folds its harmonics back down as harsh, unrelated tones.
double blep(double t, double dt)
{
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

// Scaled so the peak sits at about -1 dBFS; empty when nothing sounds.
std::vector<std::int16_t> normalised(const std::vector<double>& mix)
{
    double peak = 0.0;
    for (double s : mix) peak = std::max(peak, std::fabs(s));
    if (peak < 1e-9) return {};
    const double gain = peak_target * 32767.0 / peak;
    std::vector<std::int16_t> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const long q = std::lround(mix[i] * gain);
        out[i] = static_cast<std::int16_t>(std::clamp<long>(q, -32767, 32767));
    }
    return out;
}

// One sample of a periodic wave at phase 0..1; dt is the phase step per sample.
double oscillator(Waveform waveform, double phase, double dt, double duty)
{
    switch (waveform) {
    case Waveform::sine: return std::sin(2.0 * std::numbers::pi * phase);
    case Waveform::square: {
        dt = std::min(dt, 0.5);
        const double fall = phase - duty + (phase < duty ? 1.0 : 0.0);
        return (phase < duty ? 1.0 : -1.0) + blep(phase, dt) - blep(fall, dt);
    }
    case Waveform::triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Waveform::saw: return 2.0 * phase - 1.0 - blep(phase, std::min(dt, 0.5));
    case Waveform::noise: break;
    }
    return 0.0;
}

double one_pole_alpha(double cutoff_hz, double rate)
{
    return 1.0 - std::exp(-2.0 * std::numbers::pi * std::min(cutoff_hz, rate * 0.45) / rate);
}

Voice sanitised(const Voice& in)
{
    Voice v = in;
    v.start_hz = clamp_param(v.start_hz, 1.0f, 22000.0f);
    v.end_hz = clamp_param(v.end_hz, 1.0f, 22000.0f);
    v.sweep_ms = clamp_param(v.sweep_ms, 0.0f, max_effect_ms);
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

double voice_length_ms(const Voice& v)
{
    const Envelope& e = v.envelope;
    return static_cast<double>(e.attack_ms) + e.decay_ms + e.sustain_ms + e.release_ms;
}

void render_voice(const Voice& v, double rate, NoiseSource& noise, std::vector<double>& mix)
{
    const std::size_t offset = ms_to_samples(v.delay_ms, rate);
    const double length_ms = voice_length_ms(v);
    const std::size_t length = ms_to_samples(length_ms, rate);
    if (length == 0 || offset >= mix.size()) return;
    const std::size_t count = std::min(length, mix.size() - offset);
    const std::size_t sweep_length =
        v.sweep_ms > 0.0f ? std::max<std::size_t>(1, ms_to_samples(v.sweep_ms, rate)) : length;
    const bool filtered = v.lowpass_start_hz > 0.0f || v.lowpass_end_hz > 0.0f;
    const double lp_from = v.lowpass_start_hz > 0.0f ? v.lowpass_start_hz : v.lowpass_end_hz;
    const double lp_to = v.lowpass_end_hz > 0.0f ? v.lowpass_end_hz : v.lowpass_start_hz;

    double phase = 0.0;
    double held = noise.next();
    double filter_state = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(length);
        const double ms = 1000.0 * static_cast<double>(i) / rate;
        const double glide = std::min(1.0, static_cast<double>(i) / static_cast<double>(sweep_length));
        double hz = interpolate(v.start_hz, v.end_hz, glide, v.sweep);
        if (v.vibrato_hz > 0.0f && v.vibrato_semitones > 0.0f)
            hz *= std::exp2(v.vibrato_semitones / 12.0 * std::sin(2.0 * std::numbers::pi * v.vibrato_hz * ms / 1000.0));
        phase += hz / rate;
        const bool wrapped = phase >= 1.0;
        phase -= std::floor(phase);

        double s = 0.0;
        if (v.waveform == Waveform::noise) {
            // Sample and hold at the voice's frequency: low rates sound rough, high ones hiss.
            if (wrapped || hz >= rate) held = noise.next();
            s = held;
        } else {
            s = oscillator(v.waveform, phase, hz / rate, v.duty);
        }
        if (filtered) {
            const double alpha = one_pole_alpha(interpolate(lp_from, lp_to, t, Sweep::exponential), rate);
            filter_state += alpha * (s - filter_state);
            s = filter_state;
        }
        mix[offset + i] += s * envelope_level(v.envelope, ms) * v.volume;
    }
}

} // namespace

std::vector<std::int16_t> render_effect(const EffectParams& params)
{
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
    const double rate = std::clamp(params.sample_rate, 1000, 192000);
    double total_ms = std::min(dry_ms + echo_ms * repeats, static_cast<double>(max_effect_ms));
    if (params.length_ms > 0.0f && std::isfinite(params.length_ms))
        total_ms = std::min(total_ms, static_cast<double>(params.length_ms));
    const std::size_t total = ms_to_samples(total_ms, rate);
    if (total == 0) return {};

    std::vector<double> mix(total, 0.0);
    NoiseSource noise(params.noise_seed);
    for (const Voice& v : voices) render_voice(v, rate, noise, mix);

    if (echo && repeats > 0) {
        const std::size_t delay = std::max<std::size_t>(1, ms_to_samples(echo_ms, rate));
        std::vector<double> wet(total, 0.0);
        for (std::size_t i = delay; i < total; ++i) wet[i] = mix[i - delay] * echo_mix + wet[i - delay] * feedback;
        // The dry part was scaled into the first repeat, so later repeats keep the same ratio.
        for (std::size_t i = 0; i < total; ++i) mix[i] += wet[i];
    }

    // DC: a gentle high-pass takes out slow drift (noise held at low rates), the mean follows.
    const double r = std::exp(-2.0 * std::numbers::pi * dc_cutoff_hz / rate);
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
    const std::size_t fade_in = std::min(total, ms_to_samples(fade_in_ms, rate));
    for (std::size_t i = 0; i < fade_in; ++i) window[i] = static_cast<double>(i) / static_cast<double>(fade_in);
    const std::size_t fade_out = std::min(total, ms_to_samples(fade_out_ms, rate));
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

    std::vector<std::int16_t> out = normalised(mix);
    if (!out.empty()) out.back() = 0;
    return out;
}

namespace {

double cents_off(double ratio)
{
    return std::fabs(1200.0 * std::log2(ratio));
}

struct LoopShape {
    std::size_t length = 0;
    int cycles = 0; // of the fundamental
    int vibrato_cycles = 0;
    std::vector<int> partial_cycles;
    double error_cents = std::numeric_limits<double>::infinity();
};

// The shortest loop whose partials all fit whole cycles within a couple of cents (a fifth
// becomes just, which is no harm), and whose period, where it is fixed, is within half a
// cent; otherwise the closest the length limit allows. error_cents weighs the period 4 to 1.
LoopShape loop_shape(const LoopToneParams& p, double cycle, std::size_t max_length, const std::vector<double>& ratios,
                     double vibrato_period, double vibrato_mean)
{
    constexpr double good_enough_cents = 2.0;
    LoopShape best;
    auto consider = [&](double exact_length, int vibrato_cycles, int cycles) {
        const auto length = static_cast<std::size_t>(exact_length);
        if (length < 2 || length > max_length || (p.even_length && length % 2 != 0)) return;
        if (vibrato_cycles > 0)
            cycles = static_cast<int>(std::lround(static_cast<double>(length) * vibrato_mean / cycle));
        if (cycles < 1) return;
        LoopShape c;
        c.length = length;
        c.cycles = cycles;
        c.vibrato_cycles = vibrato_cycles;
        c.error_cents = 0.0;
        if (p.fixed_pitch) c.error_cents = 4.0 * cents_off(static_cast<double>(length) * vibrato_mean / cycles / cycle);
        for (double r : ratios) {
            const int m = std::max(1, static_cast<int>(std::lround(r * cycles)));
            c.partial_cycles.push_back(m);
            c.error_cents = std::max(c.error_cents, cents_off(m / (r * cycles)));
        }
        if (c.error_cents < best.error_cents) best = std::move(c);
    };
    const double unit = vibrato_period > 0.0 ? vibrato_period : cycle;
    for (int n = 1; n <= 1024 && best.error_cents > good_enough_cents; ++n) {
        const double exact = unit * n;
        if (exact > static_cast<double>(max_length) + 1.0) break;
        const int vibrato_cycles = vibrato_period > 0.0 ? n : 0;
        consider(std::floor(exact), vibrato_cycles, n);
        consider(std::ceil(exact), vibrato_cycles, n);
        if (p.even_length) {
            consider(std::floor(exact) - 1.0, vibrato_cycles, n);
            consider(std::ceil(exact) + 1.0, vibrato_cycles, n);
        }
    }
    return best;
}

} // namespace

LoopTone render_loop_tone(const LoopToneParams& params)
{
    LoopTone out;
    const double rate = std::clamp(params.sample_rate, 1000, 192000);
    const double cycle = std::isfinite(params.cycle_samples) ? std::clamp(params.cycle_samples, 2.0, 1.0e6) : 100.0;
    const std::size_t max_length = std::clamp<std::size_t>(params.max_length, 16, std::size_t{1} << 22);
    const double vibrato_hz = clamp_param(params.vibrato_hz, 0.0f, 100.0f);
    const double vibrato_depth = clamp_param(params.vibrato_semitones, 0.0f, 24.0f);

    std::vector<double> ratios;
    for (const LoopPartial& part : params.partials)
        if (part.waveform != Waveform::noise)
            ratios.push_back(std::exp2(clamp_param(part.semitones, -48.0f, 48.0f) / 12.0));
    const bool tonal = !ratios.empty();
    const bool vibrato = tonal && vibrato_hz > 0.0 && vibrato_depth > 0.0;
    // The mean pitch factor over a vibrato cycle: the loop's cycle count is taken at the centre pitch.
    double vibrato_mean = 1.0;
    if (vibrato) {
        double sum = 0.0;
        for (int i = 0; i < 1024; ++i)
            sum += std::exp2(vibrato_depth / 12.0 * std::sin(2.0 * std::numbers::pi * i / 1024.0));
        vibrato_mean = sum / 1024.0;
    }

    LoopShape shape;
    if (tonal) {
        shape = loop_shape(params, cycle, max_length, ratios, vibrato ? rate / vibrato_hz : 0.0, vibrato_mean);
    } else if (!params.partials.empty()) {
        // Noise alone: long enough that its repeat is not heard as a buzz.
        shape.length = std::min(max_length, static_cast<std::size_t>(rate / 2.0)) & ~std::size_t{1};
    }
    const std::size_t length = shape.length;
    if (length == 0) return out;

    // The fundamental's phase (in cycles) at each sample and its step: exact whole cycles.
    std::vector<double> phase(length), step(length);
    double centre_cycles = shape.cycles;
    if (vibrato) {
        double sum = 0.0;
        for (std::size_t i = 0; i < length; ++i) {
            step[i] = std::exp2(vibrato_depth / 12.0 *
                                std::sin(2.0 * std::numbers::pi * shape.vibrato_cycles * static_cast<double>(i) /
                                         static_cast<double>(length)));
            sum += step[i];
        }
        double at = 0.0;
        for (std::size_t i = 0; i < length; ++i) {
            step[i] *= shape.cycles / sum;
            phase[i] = at;
            at += step[i];
        }
        centre_cycles = shape.cycles * static_cast<double>(length) / sum;
    } else {
        for (std::size_t i = 0; i < length; ++i)
            step[i] = static_cast<double>(shape.cycles) / static_cast<double>(length);
    }

    NoiseSource noise(params.noise_seed);
    std::vector<double> mix(length, 0.0);
    std::size_t tonal_index = 0;
    for (const LoopPartial& part : params.partials) {
        const double level = clamp_param(part.level, 0.0f, 4.0f);
        if (part.waveform == Waveform::noise) {
            for (double& s : mix) s += level * noise.next();
            continue;
        }
        const int m = shape.partial_cycles[tonal_index++];
        const double factor = static_cast<double>(m) / shape.cycles;
        const double duty = clamp_param(part.duty, 0.01f, 0.99f);
        for (std::size_t i = 0; i < length; ++i) {
            // Without vibrato the phase is an exact fraction, so the last sample leads into the first.
            const double ph = vibrato ? phase[i] * factor - std::floor(phase[i] * factor)
                                      : static_cast<double>((static_cast<std::uint64_t>(m) * i) % length) /
                                            static_cast<double>(length);
            mix[i] += level * oscillator(part.waveform, ph, step[i] * factor, duty);
        }
    }

    const double cutoff = clamp_param(params.lowpass_hz, 0.0f, 96000.0f);
    if (cutoff > 0.0) {
        // The state the filter returns to after one loop: start there, and the loop is seamless.
        const double alpha = one_pole_alpha(cutoff, rate);
        double state = 0.0;
        for (double s : mix) state += alpha * (s - state);
        const double keep = std::pow(1.0 - alpha, static_cast<double>(length));
        state = keep < 1.0 ? state / (1.0 - keep) : 0.0;
        for (double& s : mix) {
            state += alpha * (s - state);
            s = state;
        }
    }
    double mean = 0.0;
    for (double s : mix) mean += s;
    mean /= static_cast<double>(length);
    for (double& s : mix) s -= mean;

    out.samples = normalised(mix);
    if (!out.samples.empty() && tonal) out.cycles = centre_cycles;
    return out;
}

std::vector<std::uint8_t> encode_wav(const std::vector<std::int16_t>& samples, int sample_rate)
{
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
    put_u32(out, 16); // fmt chunk size
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, rate);
    put_u32(out, rate * 2); // bytes per second
    put_u16(out, 2);        // block align
    put_u16(out, 16);       // bits per sample
    tag("data");
    put_u32(out, data_size);
    for (std::int16_t s : samples) put_i16(out, s);
    return out;
}

} // namespace qir_tuln::content
