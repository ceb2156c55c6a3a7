/*
 * Reads one effect's JSON into an EffectParams, checking as it goes. The root object comes first,
 * then the optional echo, then the voices in array order, each voice object found by the path that
 * array() gave for it. Numbers pass through field(), which hands their range and fallback to
 * JsonObject. Most fallbacks are the defaults of Voice and Envelope, but some depend on a value
 * read just before, so those reads must keep their order.
 */
#include "tools/content/sfx_source.h"

namespace qir_tuln::content {

namespace {

float field(const JsonObject& o, const char* key, double low, double high, float fallback)
{
    return static_cast<float>(o.number(key, low, high, fallback));
}

// Names match exactly, in lower case; a voice without "wave" is a sine.
Waveform waveform(const JsonObject& o)
{
    const std::string name = o.string("wave", "sine");
    if (name == "sine") return Waveform::sine;
    if (name == "square") return Waveform::square;
    if (name == "triangle") return Waveform::triangle;
    if (name == "saw") return Waveform::saw;
    if (name == "noise") return Waveform::noise;
    o.fail("wave", "\"" + name + "\" is no waveform (sine, square, triangle, saw, noise)");
}

} // namespace

EffectParams read_effect(const JsonSource& source)
{
    const JsonObject o(source, "");
    o.only({"comment", "voices", "echo", "noise_seed"});
    EffectParams p;
    p.noise_seed = static_cast<std::uint32_t>(o.integer("noise_seed", 0, UINT32_MAX, p.noise_seed));
    if (o.has("echo")) {
        const JsonObject e(source, "/echo");
        e.only({"delay_ms", "feedback", "mix"});
        p.echo_delay_ms = field(e, "delay_ms", 0.0, 2000.0, 0.0f);
        p.echo_feedback = field(e, "feedback", 0.0, 0.9, 0.0f);
        p.echo_mix = field(e, "mix", 0.0, 1.0, 0.0f);
    }
    const auto voices = o.array("voices");
    if (voices.empty()) o.fail("voices", "an effect needs at least one voice");
    for (const std::string& at : voices) {
        const JsonObject v(source, at);
        // sweep_ms is not among the keys, so it stays 0 and the glide spans the whole voice.
        v.only({"wave", "start_hz", "end_hz", "sweep", "delay_ms", "envelope", "volume", "duty", "vibrato_hz",
                "vibrato_semitones", "lowpass_start_hz", "lowpass_end_hz"});
        Voice voice;
        voice.waveform = waveform(v);
        voice.start_hz = field(v, "start_hz", 1.0, 44100.0, voice.start_hz);
        // Falls back to the start_hz just read, not to Voice's 440: a voice with only start_hz 880
        // holds 880 instead of gliding down.
        voice.end_hz = field(v, "end_hz", 1.0, 44100.0, voice.start_hz);
        const std::string sweep = v.string("sweep", "exponential");
        if (sweep == "linear") voice.sweep = Sweep::linear;
        else if (sweep != "exponential") v.fail("sweep", "is \"linear\" or \"exponential\"");
        voice.delay_ms = field(v, "delay_ms", 0.0, 10000.0, 0.0f);
        voice.volume = field(v, "volume", 0.0, 4.0, voice.volume);
        voice.duty = field(v, "duty", 0.01, 0.99, voice.duty);
        voice.vibrato_hz = field(v, "vibrato_hz", 0.0, 100.0, 0.0f);
        voice.vibrato_semitones = field(v, "vibrato_semitones", 0.0, 24.0, 0.0f);
        voice.lowpass_start_hz = field(v, "lowpass_start_hz", 0.0, 22050.0, 0.0f);
        // Falls back to the start cutoff, so one value alone gives a steady filter.
        voice.lowpass_end_hz = field(v, "lowpass_end_hz", 0.0, 22050.0, voice.lowpass_start_hz);
        if (v.has("envelope")) {
            const JsonObject e(source, at + "/envelope");
            // Keys left out keep their defaults: giving only attack_ms still leaves 50 ms of
            // sustain and 50 ms of release.
            e.only({"attack_ms", "decay_ms", "sustain_level", "sustain_ms", "release_ms"});
            Envelope& env = voice.envelope;
            env.attack_ms = field(e, "attack_ms", 0.0, 10000.0, env.attack_ms);
            env.decay_ms = field(e, "decay_ms", 0.0, 10000.0, env.decay_ms);
            env.sustain_level = field(e, "sustain_level", 0.0, 1.0, env.sustain_level);
            env.sustain_ms = field(e, "sustain_ms", 0.0, 10000.0, env.sustain_ms);
            env.release_ms = field(e, "release_ms", 0.0, 10000.0, env.release_ms);
        }
        p.voices.push_back(voice);
    }
    return p;
}

} // namespace qir_tuln::content
