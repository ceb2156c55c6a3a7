// The it writer: instrument mode, compatible with 2.14, linear slides, one 16-bit sample
// per instrument; looping tones get a volume envelope with a sustain loop.
#include "tools/content/module_writer.h"

#include "engine/binary_io.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qir_tuln::content::module {

namespace {

constexpr std::uint16_t tracker_version = 0x0214;
constexpr std::uint8_t it_note_off = 255;

PatternRules it_pattern_rules()
{
    PatternRules r;
    r.min_rows = 32; // the shortest pattern every player of the format takes
    r.max_rows = 200;
    r.max_patterns = 200;
    r.max_orders = 255; // and the end marker
    r.max_channels = 64;
    return r;
}

struct ItCell {
    std::uint8_t mask = 0; // 1 note, 2 instrument, 4 volume, 8 effect
    std::uint8_t note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
};

ItCell encode(const Cell& c)
{
    ItCell x;
    if (c.note >= 0 || c.note == note_off) {
        x.mask |= 1;
        x.note = c.note >= 0 ? static_cast<std::uint8_t>(c.note) : it_note_off; // 0 is C-0
    }
    if (c.instrument != 0) {
        x.mask |= 2;
        x.instrument = static_cast<std::uint8_t>(c.instrument);
    }
    if (c.volume >= 0) {
        x.mask |= 4;
        x.volume = static_cast<std::uint8_t>(c.volume);
    }
    if (c.effect != 0) {
        // The song's effect letters are the format's own: A is 1.
        x.mask |= 8;
        x.effect = static_cast<std::uint8_t>(c.effect - 'A' + 1);
        x.param = c.param;
    }
    return x;
}

// Rows of (channel, mask, fields); a channel whose mask repeats the one before leaves it out.
std::vector<std::uint8_t> packed_pattern(const Grid& grid)
{
    std::vector<std::uint8_t> out;
    std::array<int, 64> last_mask;
    last_mask.fill(-1);
    for (const auto& row : grid) {
        for (std::size_t ch = 0; ch < row.size() && ch < 64; ++ch) {
            const ItCell x = encode(row[ch]);
            if (x.mask == 0) continue;
            const auto channel = static_cast<std::uint8_t>(ch + 1);
            if (last_mask[ch] == x.mask) {
                put_u8(out, channel);
            } else {
                put_u8(out, static_cast<std::uint8_t>(channel | 0x80));
                put_u8(out, x.mask);
                last_mask[ch] = x.mask;
            }
            if (x.mask & 1) put_u8(out, x.note);
            if (x.mask & 2) put_u8(out, x.instrument);
            if (x.mask & 4) put_u8(out, x.volume);
            if (x.mask & 8) {
                put_u8(out, x.effect);
                put_u8(out, x.param);
            }
        }
        put_u8(out, 0);
    }
    return out;
}

// 25 nodes of (value, tick); an envelope left off keeps the format's default two nodes.
void put_envelope(std::vector<std::uint8_t>& out, const VolumeEnvelope* env, std::uint8_t off_value)
{
    if (env == nullptr) {
        put_u8(out, 0);
        put_u8(out, 2);
        out.insert(out.end(), 4, 0);
        for (int i = 0; i < 25; ++i) {
            put_u8(out, i < 2 ? off_value : 0);
            put_u16(out, i == 1 ? 100 : 0);
        }
        put_u8(out, 0);
        return;
    }
    const std::size_t count = std::min<std::size_t>(env->points.size(), 25);
    put_u8(out, 0x01 | 0x04); // on, sustain loop
    put_u8(out, static_cast<std::uint8_t>(count));
    put_u8(out, 0);
    put_u8(out, 0);
    put_u8(out, static_cast<std::uint8_t>(env->sustain));
    put_u8(out, static_cast<std::uint8_t>(env->sustain));
    for (std::size_t i = 0; i < 25; ++i) {
        put_u8(out, i < count ? static_cast<std::uint8_t>(env->points[i].level) : 0);
        put_u16(out, i < count ? static_cast<std::uint16_t>(std::min(env->points[i].tick, 9999)) : 0);
    }
    put_u8(out, 0);
}

void put_instrument(std::vector<std::uint8_t>& out, int number, const Instrument* ins, const Sample& sample, int tempo)
{
    const bool has_sample = ins != nullptr && !sample.pcm.empty();
    const bool looped = has_sample && sample.loop_end > 0;
    put_text(out, "IMPI", 4);
    put_text(out, "", 12);
    put_u8(out, 0);
    put_u8(out, 0); // new notes cut the old one, as in the other formats
    put_u8(out, 0); // duplicate check off
    put_u8(out, 0);
    // Fadeout counts down from 1024 each tick; a looping tone's envelope ends at silence first.
    const int release_ticks = std::max(1, ticks_for_ms(ins != nullptr ? ins->envelope.release_ms : 0.0, tempo));
    put_u16(out, static_cast<std::uint16_t>(std::clamp((1024 + release_ticks - 1) / release_ticks, 1, 256)));
    put_u8(out, 0);        // pitch-pan separation
    put_u8(out, 60);       // pitch-pan centre: C-5
    put_u8(out, 128);      // global volume
    put_u8(out, 32 | 128); // default pan, not used
    put_u8(out, 0);
    put_u8(out, 0);
    put_u16(out, tracker_version);
    put_u8(out, has_sample ? 1 : 0);
    put_u8(out, 0);
    put_text(out, ins != nullptr ? ins->name : "", 26);
    put_u8(out, 0);    // filter cutoff, not used
    put_u8(out, 0);    // resonance, not used
    put_u8(out, 0);    // MIDI channel
    put_u8(out, 0xFF); // MIDI program
    put_u16(out, 0xFFFF);
    for (int note = 0; note < 120; ++note) {
        put_u8(out, static_cast<std::uint8_t>(note));
        put_u8(out, has_sample ? static_cast<std::uint8_t>(number) : 0);
    }
    VolumeEnvelope env;
    if (looped) env = volume_envelope(*ins, tempo, 3);
    put_envelope(out, looped ? &env : nullptr, 64);
    put_envelope(out, nullptr, 0); // panning
    put_envelope(out, nullptr, 0); // pitch
    out.insert(out.end(), 4, 0);
}

void put_sample_header(std::vector<std::uint8_t>& out, const Instrument* ins, const Sample& sample,
                       std::uint32_t data_at = 0)
{
    const bool has_sample = ins != nullptr && !sample.pcm.empty();
    const bool looped = has_sample && sample.loop_end > 0;
    put_text(out, "IMPS", 4);
    put_text(out, "", 12);
    put_u8(out, 0);
    put_u8(out, 64); // global volume
    std::uint8_t flags = 0;
    if (has_sample) flags |= 0x01 | 0x02; // present, 16-bit
    if (looped) flags |= 0x10;
    put_u8(out, flags);
    put_u8(out, static_cast<std::uint8_t>(ins != nullptr ? ins->volume : 0));
    put_text(out, ins != nullptr ? ins->name : "", 26);
    put_u8(out, 0x01); // signed samples
    put_u8(out, 32);   // default pan, not used
    put_u32(out, has_sample ? static_cast<std::uint32_t>(sample.pcm.size()) : 0);
    put_u32(out, looped ? static_cast<std::uint32_t>(sample.loop_start) : 0);
    put_u32(out, looped ? static_cast<std::uint32_t>(sample.loop_end) : 0);
    put_u32(out, has_sample ? static_cast<std::uint32_t>(std::clamp(std::round(sample.reference_rate), 1.0, 9999999.0))
                            : 8363);
    put_u32(out, 0); // sustain loop
    put_u32(out, 0);
    put_u32(out, data_at);       // patched once the data's place is known
    out.insert(out.end(), 4, 0); // no auto-vibrato: vibrato is in the sample
}

} // namespace

std::vector<std::uint8_t> write_it(const Song& song, const std::string& file)
{
    const Layout layout = lay_out(song, it_pattern_rules(), file);
    SampleRules rules;
    rules.reference_note = 60; // C-5
    rules.max_reference_rate = 9999999.0;
    const std::vector<Sample> samples = make_samples(song, rules);
    const std::size_t instruments = samples.size();
    const std::size_t order_count = layout.order.size() + 1;

    std::vector<std::uint8_t> out;
    put_text(out, "IMPM", 4);
    put_text(out, song.title, 26);
    put_u8(out, 4);  // rows a beat
    put_u8(out, 16); // rows a bar
    put_u16(out, static_cast<std::uint16_t>(order_count));
    put_u16(out, static_cast<std::uint16_t>(instruments));
    put_u16(out, static_cast<std::uint16_t>(instruments));
    put_u16(out, static_cast<std::uint16_t>(layout.patterns.size()));
    put_u16(out, tracker_version);
    put_u16(out, tracker_version);
    put_u16(out, 0x01 | 0x04 | 0x08); // stereo, instruments, linear slides
    put_u16(out, 0);
    put_u8(out, 128); // global volume
    put_u8(out, static_cast<std::uint8_t>(mixing_volume(layout.channels)));
    put_u8(out, static_cast<std::uint8_t>(song.speed));
    put_u8(out, static_cast<std::uint8_t>(song.tempo));
    put_u8(out, 128); // stereo separation
    put_u8(out, 0);
    put_u16(out, 0); // no message
    put_u32(out, 0);
    put_u32(out, 0);
    // A gentle spread, odd channels left of centre and even ones right; the rest switched off.
    for (int ch = 0; ch < 64; ++ch) put_u8(out, ch < layout.channels ? (ch % 2 == 0 ? 20 : 44) : 32 | 128);
    for (int ch = 0; ch < 64; ++ch) put_u8(out, 64);
    for (int index : layout.order) put_u8(out, static_cast<std::uint8_t>(index));
    put_u8(out, 255);

    const std::size_t pointers = out.size();
    out.insert(out.end(), 4 * (2 * instruments + layout.patterns.size()), 0);
    for (std::size_t i = 0; i < instruments; ++i) {
        patch_u32(out, pointers + 4 * i, static_cast<std::uint32_t>(out.size()));
        put_instrument(out, static_cast<int>(i) + 1, find_instrument(song, static_cast<int>(i) + 1), samples[i],
                       song.tempo);
    }
    std::vector<std::size_t> sample_headers;
    for (std::size_t i = 0; i < instruments; ++i) {
        patch_u32(out, pointers + 4 * (instruments + i), static_cast<std::uint32_t>(out.size()));
        sample_headers.push_back(out.size());
        put_sample_header(out, find_instrument(song, static_cast<int>(i) + 1), samples[i]);
    }
    for (std::size_t p = 0; p < layout.patterns.size(); ++p) {
        patch_u32(out, pointers + 4 * (2 * instruments + p), static_cast<std::uint32_t>(out.size()));
        const std::vector<std::uint8_t> packed = packed_pattern(layout.patterns[p]);
        put_u16(out, static_cast<std::uint16_t>(packed.size()));
        put_u16(out, static_cast<std::uint16_t>(layout.patterns[p].size()));
        put_u32(out, 0);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    for (std::size_t i = 0; i < instruments; ++i) {
        if (samples[i].pcm.empty()) continue;
        patch_u32(out, sample_headers[i] + 72, static_cast<std::uint32_t>(out.size()));
        for (std::int16_t s : samples[i].pcm) put_i16(out, s);
    }
    return out;
}

} // namespace qir_tuln::content::module
