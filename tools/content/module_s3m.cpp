// The s3m writer: "SCRM", 64-row packed patterns, 16-bit unsigned samples with the
// envelope's attack and decay rendered in. Everything sits on 16-byte paragraphs, which the
// header's pointers count.
#include "tools/content/module_writer.h"

#include "engine/binary_io.h"
#include "tools/content/source_error.h"

#include <algorithm>
#include <cmath>

namespace qir_tuln::content::module {

namespace {

constexpr std::uint8_t s3m_note_cut = 254;
constexpr std::uint8_t s3m_no_note = 255;
constexpr int max_pcm_channels = 16;

PatternRules s3m_pattern_rules()
{
    PatternRules r;
    r.min_rows = 64;
    r.max_rows = 64;
    r.max_patterns = 100;
    r.max_orders = 254; // room for the end marker and the even count
    r.max_channels = max_pcm_channels;
    r.max_break_row = 63;
    return r;
}

void align(std::vector<std::uint8_t>& out)
{
    while (out.size() % 16 != 0) out.push_back(0);
}

std::uint16_t paragraph(std::size_t offset)
{
    return static_cast<std::uint16_t>(offset >> 4);
}

std::vector<std::uint8_t> packed_pattern(const Grid& grid)
{
    std::vector<std::uint8_t> out;
    put_u16(out, 0); // the length, patched below
    for (const auto& row : grid) {
        for (std::size_t ch = 0; ch < row.size(); ++ch) {
            const Cell& c = row[ch];
            std::uint8_t what = static_cast<std::uint8_t>(ch);
            const bool note = c.note != note_none || c.instrument != 0;
            if (note) what |= 0x20;
            if (c.volume >= 0) what |= 0x40;
            if (c.effect != 0) what |= 0x80;
            if (what == ch) continue;
            put_u8(out, what);
            if (note) {
                std::uint8_t n = s3m_no_note;
                if (c.note >= 0)
                    n = static_cast<std::uint8_t>(((c.note / 12) << 4) | (c.note % 12)); // octave, semitone
                if (c.note == note_off) n = s3m_note_cut;
                put_u8(out, n);
                put_u8(out, static_cast<std::uint8_t>(c.instrument));
            }
            if (c.volume >= 0) put_u8(out, static_cast<std::uint8_t>(c.volume));
            if (c.effect != 0) {
                // The song's effect letters are the format's own: A is 1. Breaks name their
                // row in two decimal digits.
                put_u8(out, static_cast<std::uint8_t>(c.effect - 'A' + 1));
                put_u8(out, static_cast<std::uint8_t>(c.effect == 'C' ? bcd(c.param) : c.param));
            }
        }
        put_u8(out, 0);
    }
    patch_u16(out, 0, static_cast<std::uint16_t>(out.size()));
    return out;
}

} // namespace

std::vector<std::uint8_t> write_s3m(const Song& song, const std::string& file)
{
    const Layout layout = lay_out(song, s3m_pattern_rules(), file);
    SampleRules rules;
    rules.bake_envelope = true;
    rules.reference_note = note_c4;
    // Players of the format round each note's period, and a lower rate keeps the periods
    // long enough to stay within a few cents; 84 samples a cycle at C-4 is still clean.
    rules.max_reference_rate = 22050.0;
    rules.max_length = 32000;
    const std::vector<Sample> samples = make_samples(song, rules);
    const std::size_t instruments = samples.size();
    std::size_t order_count = layout.order.size() + 1;
    order_count += order_count % 2; // the format keeps an even count

    std::vector<std::uint8_t> out;
    put_text(out, song.title, 28);
    put_u8(out, 0x1A);
    put_u8(out, 16); // module type
    put_u16(out, 0);
    put_u16(out, static_cast<std::uint16_t>(order_count));
    put_u16(out, static_cast<std::uint16_t>(instruments));
    put_u16(out, static_cast<std::uint16_t>(layout.patterns.size()));
    put_u16(out, 0);      // flags
    put_u16(out, 0x1320); // tracker version
    put_u16(out, 2);      // unsigned samples
    put_text(out, "SCRM", 4);
    put_u8(out, 64); // global volume
    put_u8(out, static_cast<std::uint8_t>(song.speed));
    put_u8(out, static_cast<std::uint8_t>(song.tempo));
    put_u8(out, static_cast<std::uint8_t>(0x80 | mixing_volume(layout.channels))); // stereo
    put_u8(out, 16);                                                               // click removal
    put_u8(out, 252);                                                              // the panning table follows
    out.insert(out.end(), 8, 0);
    put_u16(out, 0); // no special data
    // Channels alternate left and right; the rest are unused.
    for (int ch = 0; ch < 32; ++ch)
        put_u8(out, ch < layout.channels ? static_cast<std::uint8_t>(ch % 2 == 0 ? ch / 2 : 8 + ch / 2) : 255);
    for (std::size_t i = 0; i < order_count; ++i)
        put_u8(out, i < layout.order.size() ? static_cast<std::uint8_t>(layout.order[i]) : 255);
    const std::size_t pointers = out.size();
    out.insert(out.end(), 2 * (instruments + layout.patterns.size()), 0);
    // A gentle spread rather than hard left and right.
    for (int ch = 0; ch < 32; ++ch)
        put_u8(out, static_cast<std::uint8_t>(0x20 | (ch < layout.channels ? (ch % 2 == 0 ? 5 : 10) : 7)));

    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < instruments; ++i) {
        align(out);
        patch_u16(out, pointers + 2 * i, paragraph(out.size()));
        headers.push_back(out.size());
        const Instrument* ins = find_instrument(song, static_cast<int>(i) + 1);
        const Sample& s = samples[i];
        const bool has_sample = ins != nullptr && !s.pcm.empty();
        const bool looped = has_sample && s.loop_end > 0;
        put_u8(out, has_sample ? 1 : 0);
        put_text(out, "", 12);
        put_u8(out, 0); // data pointer, patched below
        put_u16(out, 0);
        put_u32(out, has_sample ? static_cast<std::uint32_t>(s.pcm.size()) : 0);
        put_u32(out, looped ? static_cast<std::uint32_t>(s.loop_start) : 0);
        put_u32(out, looped ? static_cast<std::uint32_t>(s.loop_end) : 0);
        put_u8(out, static_cast<std::uint8_t>(ins != nullptr ? ins->volume : 0));
        put_u8(out, 0);
        put_u8(out, 0);                                                                  // not packed
        put_u8(out, static_cast<std::uint8_t>((looped ? 1 : 0) | (has_sample ? 4 : 0))); // loop, 16-bit
        put_u32(out,
                has_sample ? static_cast<std::uint32_t>(std::clamp(std::round(s.reference_rate), 1.0, 65535.0)) : 8363);
        out.insert(out.end(), 12, 0);
        put_text(out, ins != nullptr ? ins->name : "", 28);
        put_text(out, "SCRS", 4);
    }
    for (std::size_t p = 0; p < layout.patterns.size(); ++p) {
        align(out);
        if (out.size() >= (std::size_t{1} << 20))
            throw SourceError(file, 0, "the song's patterns are too large for s3m");
        patch_u16(out, pointers + 2 * (instruments + p), paragraph(out.size()));
        const std::vector<std::uint8_t> packed = packed_pattern(layout.patterns[p]);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    // The samples come after the patterns: a player of the format skips a pattern that ends
    // within a few bytes of the file's end.
    for (std::size_t i = 0; i < instruments; ++i) {
        if (samples[i].pcm.empty()) continue;
        align(out);
        const std::size_t at = out.size() >> 4; // 24 bits: high byte, then the low word
        out[headers[i] + 13] = static_cast<std::uint8_t>((at >> 16) & 0xff);
        patch_u16(out, headers[i] + 14, static_cast<std::uint16_t>(at & 0xffff));
        for (std::int16_t v : samples[i].pcm)
            put_u16(out, static_cast<std::uint16_t>(static_cast<std::uint16_t>(v) ^ 0x8000));
    }
    align(out);
    out.insert(out.end(), 16, 0);
    return out;
}

} // namespace qir_tuln::content::module
