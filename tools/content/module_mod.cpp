// The mod writer: 4 channels, 31 samples, "M.K.", 64-row patterns, big-endian word counts,
// 8-bit samples with the envelope's attack and decay rendered in.
#include "tools/content/module_writer.h"

#include "engine/binary_io.h"

#include <algorithm>
#include <cmath>

namespace qir_tuln::content::module {

namespace {

// Builds a whole module in memory and returns its bytes in file order: title, sample headers,
// order table, tag, patterns, sample data. The song is first laid out under this format's limits
// and its samples rendered. Each sample is cut to 8 bits while its header is written, then held
// until the patterns are out. The file holds no offsets, so a reader finds each part by the sizes
// and counts before it, and the order of writes must not change.
constexpr std::size_t sample_slots = 31;
constexpr std::size_t order_slots = 128;

PatternRules mod_pattern_rules()
{
    PatternRules r;
    r.min_rows = 64;
    r.max_rows = 64;
    r.max_patterns = 64;
    r.max_orders = 128;
    r.max_channels = 4;
    r.max_break_row = 63;
    // The header has no field for speed or tempo, so only pattern effects can carry them.
    r.speed_in_patterns = true;
    r.volume_is_effect = true;
    return r;
}

void put_u16_be(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    put_u8(out, static_cast<std::uint8_t>(v >> 8));
    put_u8(out, static_cast<std::uint8_t>(v & 0xff));
}

// Packs a cell into four bytes, with the instrument number split around the period. Instrument 18
// (0x12) with period 428 (0x1AC) and effect 0x0C gives 0x11, 0xAC, 0x2C, then the parameter.
void put_cell(std::vector<std::uint8_t>& out, const Cell& c)
{
    const int period = c.note >= 0 ? mod_period(c.note) : 0;
    int effect = 0, param = c.param;
    switch (c.effect) {
    case 'A': effect = 0x0F; break; // below 20 sets the speed
    case 'T': effect = 0x0F; break; // 20 and up sets the tempo
    case 'B': effect = 0x0B; break;
    case 'C':
        effect = 0x0D;
        param = bcd(c.param);
        break;
    case 'D': effect = 0x0A; break;
    case 'E': effect = 0x02; break;
    case 'F': effect = 0x01; break;
    case 'G': effect = 0x03; break;
    case 'H': effect = 0x04; break;
    case 'J': effect = 0x00; break;
    case 'V': effect = 0x0C; break;
    // Effect 0 with a parameter is an arpeggio, so an unmapped or absent effect must clear it.
    default: param = 0; break;
    }
    const int sample = c.instrument;
    put_u8(out, static_cast<std::uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F)));
    put_u8(out, static_cast<std::uint8_t>(period & 0xFF));
    put_u8(out, static_cast<std::uint8_t>(((sample & 0x0F) << 4) | effect));
    put_u8(out, static_cast<std::uint8_t>(param));
}

std::vector<std::int8_t> eight_bit(const Sample& s)
{
    std::vector<std::int8_t> out;
    out.reserve(s.pcm.size() + 2);
    // The clamp matters at the top: 32767 / 256 rounds to 128, which would wrap to -128.
    for (std::int16_t v : s.pcm)
        out.push_back(static_cast<std::int8_t>(std::clamp(static_cast<int>(std::lround(v / 256.0)), -128, 127)));
    if (s.loop_end == 0 && !out.empty()) {
        // A sample that plays once leaves the player looping its first word: keep it silent.
        out[0] = 0;
        if (out.size() > 1) out[1] = 0;
    }
    // Headers count two-byte words, so an odd byte would shift every later sample.
    if (out.size() % 2 != 0) out.push_back(0);
    return out;
}

} // namespace

std::vector<std::uint8_t> write_mod(const Song& song, const std::string& file)
{
    const Layout layout = lay_out(song, mod_pattern_rules(), file);
    SampleRules rules;
    rules.bake_envelope = true;
    rules.period_table = true;
    rules.even_length = true;
    // The largest length whose word count fits 16 bits.
    rules.max_length = 2 * 65535;
    const std::vector<Sample> samples = make_samples(song, rules);

    std::vector<std::vector<std::int8_t>> data(sample_slots);
    std::vector<std::uint8_t> out;
    put_text(out, song.title, 20);
    for (std::size_t i = 0; i < sample_slots; ++i) {
        const Instrument* ins = find_instrument(song, static_cast<int>(i) + 1);
        // A slot left null keeps empty data, so its header says length 0 and nothing is written
        // for it later.
        const Sample* s = i < samples.size() && ins != nullptr ? &samples[i] : nullptr;
        if (s != nullptr) data[i] = eight_bit(*s);
        put_text(out, ins != nullptr ? ins->name : "", 22);
        put_u16_be(out, static_cast<std::uint16_t>(data[i].size() / 2));
        put_u8(out, 0); // finetune
        put_u8(out, static_cast<std::uint8_t>(ins != nullptr ? ins->volume : 0));
        const bool looped = s != nullptr && s->loop_end > 0 && !data[i].empty();
        // One sample is now one byte, so halving gives words: a loop from 64 to 192 becomes start
        // 32, length 64.
        put_u16_be(out, static_cast<std::uint16_t>(looped ? s->loop_start / 2 : 0));
        put_u16_be(out, static_cast<std::uint16_t>(looped ? (s->loop_end - s->loop_start) / 2 : 1));
    }
    put_u8(out, static_cast<std::uint8_t>(layout.order.size()));
    put_u8(out, 127); // the restart byte as trackers of the format write it; the jump is in the patterns
    for (std::size_t i = 0; i < order_slots; ++i)
        put_u8(out, i < layout.order.size() ? static_cast<std::uint8_t>(layout.order[i]) : 0);
    put_text(out, "M.K.", 4);
    // Short rows are filled with empty cells, since a row is always 16 bytes.
    for (const Grid& grid : layout.patterns)
        for (const auto& row : grid)
            for (int ch = 0; ch < 4; ++ch)
                put_cell(out, ch < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(ch)] : Cell{});
    // Same slot order as the headers.
    for (const auto& d : data)
        for (std::int8_t v : d) put_u8(out, static_cast<std::uint8_t>(v));
    return out;
}

} // namespace qir_tuln::content::module
