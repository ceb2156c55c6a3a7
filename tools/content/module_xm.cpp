// The xm writer: version 0104, linear frequencies, one sample per instrument with a volume
// envelope and fadeout for looping tones.
#include "tools/content/module_writer.h"

#include "engine/binary_io.h"

#include <algorithm>
#include <cmath>

namespace qir_tuln::content::module {

namespace {

constexpr std::uint16_t xm_header_size = 276; // from the size field to the end of the order table
constexpr std::uint32_t instrument_header_size = 263;
constexpr std::uint32_t sample_header_size = 40;
constexpr int xm_key_off = 97;

PatternRules xm_pattern_rules()
{
    PatternRules r;
    r.min_rows = 1;
    r.max_rows = 256;
    r.max_patterns = 256;
    r.max_orders = 256;
    r.max_channels = 32;
    r.max_break_row = 99; // the break row is written as two decimal digits
    // The header's restart position is written too, but the game's player starts a looping
    // song over from the top at its end: the jump back goes into the last pattern.
    return r;
}

struct XmCell {
    std::uint8_t note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
};

XmCell encode(const Cell& c)
{
    XmCell x;
    if (c.note >= 0) x.note = static_cast<std::uint8_t>(c.note + 1); // 1 is C-0
    if (c.note == note_off) x.note = xm_key_off;
    x.instrument = static_cast<std::uint8_t>(c.instrument);
    if (c.volume >= 0) x.volume = static_cast<std::uint8_t>(0x10 + c.volume);
    x.param = c.param;
    switch (c.effect) {
    case 'A': x.effect = 0x0F; break; // below 20 sets the speed
    case 'T': x.effect = 0x0F; break; // 20 and up sets the tempo
    case 'B': x.effect = 0x0B; break;
    case 'C':
        x.effect = 0x0D;
        x.param = static_cast<std::uint8_t>(bcd(c.param));
        break;
    case 'D': x.effect = 0x0A; break;
    case 'E': x.effect = 0x02; break;
    case 'F': x.effect = 0x01; break;
    case 'G': x.effect = 0x03; break;
    case 'H': x.effect = 0x04; break;
    case 'J': x.effect = 0x00; break;
    default:
        x.effect = 0;
        x.param = 0;
        break;
    }
    return x;
}

// Each cell packed: a flag byte naming the fields that follow, or all five bytes when every
// field is set (the flag would only add a byte).
void put_packed(std::vector<std::uint8_t>& out, const XmCell& x)
{
    const std::uint8_t fields[5] = {x.note, x.instrument, x.volume, x.effect, x.param};
    std::uint8_t flags = 0x80;
    for (int i = 0; i < 5; ++i)
        if (fields[i] != 0) flags = static_cast<std::uint8_t>(flags | (1 << i));
    if (flags == 0x9F) {
        for (std::uint8_t f : fields) put_u8(out, f);
        return;
    }
    put_u8(out, flags);
    for (int i = 0; i < 5; ++i)
        if (fields[i] != 0) put_u8(out, fields[i]);
}

void put_pattern(std::vector<std::uint8_t>& out, const Grid& grid, int channels)
{
    std::vector<std::uint8_t> packed;
    for (const auto& row : grid)
        for (int ch = 0; ch < channels; ++ch)
            put_packed(packed,
                       ch < static_cast<int>(row.size()) ? encode(row[static_cast<std::size_t>(ch)]) : XmCell{});
    put_u32(out, 9);
    put_u8(out, 0); // packing type
    put_u16(out, static_cast<std::uint16_t>(grid.size()));
    put_u16(out, static_cast<std::uint16_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
}

// Players of the format tune in sixteenths of a semitone (finetune in steps of 8).
constexpr double tuning_step = 1.0 / 16.0;

// Relative note and finetune that play C-4 at the rate; the base rate is 8363 Hz.
void tuning(double rate_c4, int& relative, int& finetune)
{
    const int steps = static_cast<int>(std::lround(12.0 * std::log2(std::max(rate_c4, 1.0) / 8363.0) / tuning_step));
    relative = std::clamp(static_cast<int>(std::floor(steps / 16.0 + 0.5)), -96, 95);
    finetune = std::clamp((steps - relative * 16) * 8, -128, 120);
}

void put_instrument(std::vector<std::uint8_t>& out, const Instrument* ins, const Sample& sample, int tempo)
{
    put_u32(out, instrument_header_size);
    put_text(out, ins != nullptr ? ins->name : "", 22);
    put_u8(out, 0); // type
    const bool has_sample = ins != nullptr && !sample.pcm.empty();
    put_u16(out, has_sample ? 1 : 0);
    const std::size_t rest = instrument_header_size - 29;
    if (!has_sample) {
        out.insert(out.end(), rest, 0);
        return;
    }
    put_u32(out, sample_header_size);
    out.insert(out.end(), 96, 0); // every note plays sample 0

    // Looping tones shape their volume here; a oneshot carries its envelope in the sample.
    const bool looped = sample.loop_end > 0;
    VolumeEnvelope env;
    if (looped) env = volume_envelope(*ins, tempo, 1);
    for (std::size_t i = 0; i < 12; ++i) {
        put_u16(out, i < env.points.size() ? static_cast<std::uint16_t>(std::min(env.points[i].tick, 65535)) : 0);
        put_u16(out, i < env.points.size() ? static_cast<std::uint16_t>(env.points[i].level) : 0);
    }
    out.insert(out.end(), 48, 0); // panning envelope
    put_u8(out, static_cast<std::uint8_t>(env.points.size()));
    put_u8(out, 0);
    put_u8(out, static_cast<std::uint8_t>(env.sustain));
    put_u8(out, 0); // volume loop start
    put_u8(out, 0); // volume loop end
    put_u8(out, 0);
    put_u8(out, 0);
    put_u8(out, 0);
    put_u8(out, looped ? 3 : 0); // envelope on, with sustain
    put_u8(out, 0);
    out.insert(out.end(), 4, 0); // no auto-vibrato: vibrato is in the sample
    // Fadeout counts down from 32768 each tick; with the envelope's release beside it the
    // fall is the synthesizer's quadratic one.
    const int release_ticks = std::max(1, ticks_for_ms(ins->envelope.release_ms, tempo));
    put_u16(out, static_cast<std::uint16_t>(std::clamp((32768 + release_ticks - 1) / release_ticks, 1, 0xFFF)));
    out.insert(out.end(), 22, 0);

    int relative = 0, finetune = 0;
    tuning(sample.reference_rate, relative, finetune);
    put_u32(out, static_cast<std::uint32_t>(sample.pcm.size() * 2));
    put_u32(out, static_cast<std::uint32_t>(sample.loop_start * 2));
    put_u32(out, static_cast<std::uint32_t>(looped ? (sample.loop_end - sample.loop_start) * 2 : 0));
    put_u8(out, static_cast<std::uint8_t>(ins->volume));
    put_u8(out, static_cast<std::uint8_t>(static_cast<std::int8_t>(finetune)));
    put_u8(out, static_cast<std::uint8_t>(0x10 | (looped ? 1 : 0))); // 16-bit, forward loop
    put_u8(out, 128);                                                // centre
    put_u8(out, static_cast<std::uint8_t>(static_cast<std::int8_t>(relative)));
    put_u8(out, 0);
    put_text(out, ins->name, 22);
    // Deltas between samples.
    std::int16_t previous = 0;
    for (std::int16_t s : sample.pcm) {
        put_u16(out, static_cast<std::uint16_t>(static_cast<std::uint16_t>(s) - static_cast<std::uint16_t>(previous)));
        previous = s;
    }
}

} // namespace

std::vector<std::uint8_t> write_xm(const Song& song, const std::string& file)
{
    const Layout layout = lay_out(song, xm_pattern_rules(), file);
    SampleRules rules;
    rules.reference_note = note_c4;
    rules.tuning_step = tuning_step;
    const std::vector<Sample> samples = make_samples(song, rules);
    // Trackers of the format keep an even channel count.
    const int channels = std::max(2, (layout.channels + 1) & ~1);

    std::vector<std::uint8_t> out;
    put_text(out, "Extended Module: ", 17);
    put_text(out, song.title, 20);
    put_u8(out, 0x1A);
    put_text(out, "Tuln content builder", 20);
    put_u16(out, 0x0104);
    put_u32(out, xm_header_size);
    put_u16(out, static_cast<std::uint16_t>(layout.order.size()));
    put_u16(out, static_cast<std::uint16_t>(layout.restart));
    put_u16(out, static_cast<std::uint16_t>(channels));
    put_u16(out, static_cast<std::uint16_t>(layout.patterns.size()));
    put_u16(out, static_cast<std::uint16_t>(samples.size()));
    put_u16(out, 1); // linear frequency table
    put_u16(out, static_cast<std::uint16_t>(song.speed));
    put_u16(out, static_cast<std::uint16_t>(song.tempo));
    for (std::size_t i = 0; i < 256; ++i)
        put_u8(out, i < layout.order.size() ? static_cast<std::uint8_t>(layout.order[i]) : 0);

    for (const Grid& grid : layout.patterns) put_pattern(out, grid, channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        put_instrument(out, find_instrument(song, static_cast<int>(i) + 1), samples[i], song.tempo);
    return out;
}

} // namespace qir_tuln::content::module
