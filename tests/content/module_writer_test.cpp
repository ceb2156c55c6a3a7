/*
 * Turns short song texts into module files in memory and checks the bytes against what the xm, it,
 * s3m and mod formats lay down. Each format test goes through parse_song and write_module, then
 * reads header fields at fixed offsets and unpacks patterns and samples with small decoders kept
 * here, so a fault in the writer is not mirrored by its own reader. The layout tests stop one step
 * earlier, at module::lay_out, where patterns are padded, split or given jumps. Loop tones are
 * rendered and measured by themselves, and the last test plays one module per format through
 * SDL_mixer into a file and inspects the sound.
 */
#include "tools/content/module_writer.h"
#include "tools/content/source_error.h"

#include "engine/binary_io.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace qir_tuln::content {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One song for every format (inside mod's limits). Instrument 2 is left out on purpose.
// Row 0: A-4 with vibrato, C-4 with a volume, a note-off; row 1 a volume slide. The order
// loops back to position 1, which takes a jump in the last row.
std::string test_song(const char* format)
{
    // Pattern a names no fourth cell in row 0, which leaves mod a free effect there for the speed,
    // and row 63 of b is empty, so the restart jump fits in channel 1. T8C is hexadecimal: tempo
    // 140. The tests below hard-code these rows, so a change here means changing the expected
    // cells of four formats.
    return std::string("title \"Writer test\"\nformat ") + format +
           "\nspeed 5\ntempo 125\nchannels 4\nrestart 1\n"
           "instrument 1 \"Lead\"\n  wave sine\n  envelope 10 100 0.5 200\n  volume 48\nend\n"
           "instrument 3 \"Drum\"\n  wave noise\n  envelope 0 50 0 0\n  oneshot 100\nend\n"
           "pattern a 64\n"
           "  0 A-4 01 .. H21 | C-4 03 32 | ===\n"
           "  1 --- | --- | --- | --- .. .. D04\n"
           " 16 C#5 01\n"
           " 32 --- .. .. T8C\n"
           "end\n"
           "pattern b 64\n"
           "  0 A-4 01\n"
           "end\n"
           "order a b\n";
}

Song parsed(const std::string& text)
{
    return parse_song(text, "music/test.song");
}

// Uses at(), so a module that comes out too short throws and fails the test instead of yielding
// stray memory.
std::uint16_t u16_at(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
// Low half first; the high half is widened before the shift. Bytes 14 01 00 00 give 276.
std::uint32_t u32_at(const Bytes& b, std::size_t at)
{
    return u16_at(b, at) | static_cast<std::uint32_t>(u16_at(b, at + 2)) << 16;
}
// High byte first, the order mod files use: 01 AC gives 428.
std::uint16_t be16_at(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) << 8 | b.at(at + 1));
}
// Copies n bytes and cuts at the first null, so a padded field compares equal to the bare title.
// With no null, find returns npos and the full n bytes remain. The range itself is unchecked: at +
// n must not pass the end of b.
std::string text_at(const Bytes& b, std::size_t at, std::size_t n)
{
    std::string s(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
    return s.substr(0, s.find('\0'));
}

// Cycles in a loop of a pure tone: its rising zero crossings, the wrap included.
int rising_crossings(const std::vector<int>& loop)
{
    int n = 0;
    // A zero sample counts as not negative, so a crossing that touches zero is counted once: the
    // loop 0, 5, 0, -5 has one, found at the wrap from -5 to the first 0. The count equals the
    // cycles just for waves that rise through zero once per cycle.
    for (std::size_t i = 0; i < loop.size(); ++i)
        if (loop[i] < 0 && loop[(i + 1) % loop.size()] >= 0) ++n;
    return n;
}

// A hundredth of a semitone, positive when hz is too high: 441 against 440 is about 3.9.
double cents(double hz, double expected)
{
    return 1200.0 * std::log2(hz / expected);
}

// The step from the loop's end back to its start is no bigger than a step inside it.
void expect_seamless(const std::vector<int>& pcm, std::size_t start, std::size_t end)
{
    // Three samples at least, so that there are inner steps to compare with. A failed ASSERT
    // leaves this function alone; the calling test goes on.
    ASSERT_LT(start + 2, end);
    ASSERT_LE(end, pcm.size());
    int max_step = 0;
    for (std::size_t i = start + 1; i < end; ++i) max_step = std::max(max_step, std::abs(pcm[i] - pcm[i - 1]));
    // Half as much again is allowed, plus 2 for rounding in quiet loops: an inner step of 100 lets
    // the wrap step reach 152.
    EXPECT_LE(std::abs(pcm[start] - pcm[end - 1]), max_step * 3 / 2 + 2);
}

// One shape for the cells of four formats, holding raw file values, so the numbers differ between
// them. The xm decoder gives 0 for an absent field; it and s3m give -1 for an absent volume, as 0
// is a real one there; mod puts the period in note and leaves volume at 0.
struct Note {
    int note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
    bool operator==(const Note&) const = default;
};
// Lets gtest print a mismatched cell as numbers. It must stay in the namespace of Note to be
// found.
std::ostream& operator<<(std::ostream& os, const Note& n)
{
    return os << "{" << n.note << "," << n.instrument << "," << n.volume << "," << n.effect << "," << n.param << "}";
}

using Rows = std::vector<std::vector<Note>>;

// ---- xm: patterns with packed cells, instruments with delta-coded samples ----

struct XmSample {
    // Length and loop fields are in bytes, so pcm ends up with half as many entries as length.
    // Finetune counts 1/128 of a semitone and relative whole semitones.
    std::uint32_t length = 0, loop_start = 0, loop_length = 0;
    int volume = 0, finetune = 0, type = 0, relative = 0;
    std::vector<int> pcm;
};
// An instrument without samples keeps these zeros and an empty env, because its short header has
// none of the fields. Otherwise env holds twelve (time, value) pairs, of which the first
// env_points are in use.
struct XmInstrument {
    int samples = 0, env_points = 0, env_sustain = 0, env_type = 0, fadeout = 0;
    std::vector<std::pair<int, int>> env;
    XmSample sample;
};
struct Xm {
    std::vector<Rows> patterns;
    std::vector<XmInstrument> instruments;
};

// Walks the file front to back with one running offset: header, patterns, then instruments each
// followed by sample data. Any wrong size field throws the offset off, and the checks at the end
// of a pattern and of the file catch that.
Xm decode_xm(const Bytes& b, int channels)
{
    Xm x;
    // The header size at byte 60 counts from its own position: 60 + 276 = 336 is where the first
    // pattern starts.
    std::size_t at = 60 + u32_at(b, 60);
    for (int p = 0; p < u16_at(b, 70); ++p) {
        // Rows and packed size are taken before the offset moves past the pattern header, whose
        // length is its first field.
        const int rows = u16_at(b, at + 5);
        const std::size_t size = u16_at(b, at + 7);
        at += u32_at(b, at);
        const std::size_t end = at + size;
        Rows r(static_cast<std::size_t>(rows), std::vector<Note>(static_cast<std::size_t>(channels)));
        for (int row = 0; row < rows; ++row) {
            for (int ch = 0; ch < channels; ++ch) {
                int f[5] = {};
                const int first = b.at(at);
                // A set top bit marks a packed cell, whose low five bits tell which fields follow:
                // 0x83 means a note and an instrument, with the rest 0. With the bit clear this
                // byte is the note itself, so the offset is not advanced and five plain bytes are
                // read.
                if (first & 0x80) {
                    ++at;
                    for (int i = 0; i < 5; ++i)
                        if (first & (1 << i)) f[i] = b.at(at++);
                } else {
                    for (int& v : f) v = b.at(at++);
                }
                r[static_cast<std::size_t>(row)][static_cast<std::size_t>(ch)] = {f[0], f[1], f[2], f[3], f[4]};
            }
        }
        // The cells must use up exactly the packed size the header gave.
        EXPECT_EQ(at, end);
        x.patterns.push_back(std::move(r));
    }
    for (int i = 0; i < u16_at(b, 72); ++i) {
        XmInstrument ins;
        const std::size_t start = at;
        ins.samples = u16_at(b, at + 27);
        // An empty instrument has a shorter header, so reading the envelope fields there would
        // take bytes of whatever comes next.
        if (ins.samples > 0) {
            for (int k = 0; k < 12; ++k) ins.env.emplace_back(u16_at(b, at + 129 + 4 * k), u16_at(b, at + 131 + 4 * k));
            ins.env_points = b.at(at + 225);
            ins.env_sustain = b.at(at + 227);
            ins.env_type = b.at(at + 233);
            ins.fadeout = u16_at(b, at + 239);
        }
        // Skips by the instrument's stated header size, measured from its start, not by the last
        // field read.
        at = start + u32_at(b, start);
        if (ins.samples > 0) {
            // Handles a single sample per instrument: one 40-byte header with its data right
            // behind it.
            XmSample& s = ins.sample;
            s.length = u32_at(b, at);
            s.loop_start = u32_at(b, at + 4);
            s.loop_length = u32_at(b, at + 8);
            s.volume = b.at(at + 12);
            s.finetune = static_cast<std::int8_t>(b.at(at + 13));
            s.type = b.at(at + 14);
            s.relative = static_cast<std::int8_t>(b.at(at + 16));
            at += 40;
            std::int16_t v = 0;
            for (std::uint32_t k = 0; k < s.length / 2; ++k) {
                // Samples are stored as differences, and the sum wraps at 16 bits by design. A
                // step from -30000 to 30000 is stored as -5536: -35536 wraps to 30000.
                v = static_cast<std::int16_t>(v + static_cast<std::int16_t>(u16_at(b, at + 2 * k)));
                s.pcm.push_back(v);
            }
            at += s.length;
        }
        x.instruments.push_back(std::move(ins));
    }
    // Nothing may be left over after the last instrument.
    EXPECT_EQ(at, b.size());
    return x;
}

TEST(ModuleXm, HeaderCellsAndSamples)
{
    const Bytes b = write_module(parsed(test_song("xm")), "t.song");
    // 336 bytes are the fixed header with its order table, which covers the unchecked b[...] reads
    // below.
    ASSERT_GT(b.size(), 336u);
    EXPECT_EQ(text_at(b, 0, 17), "Extended Module: ");
    EXPECT_EQ(text_at(b, 17, 20), "Writer test");
    EXPECT_EQ(b[37], 0x1A);
    EXPECT_EQ(u16_at(b, 58), 0x0104);
    EXPECT_EQ(u32_at(b, 60), 276u);
    EXPECT_EQ(u16_at(b, 64), 2); // orders
    EXPECT_EQ(u16_at(b, 66), 1); // restart
    EXPECT_EQ(u16_at(b, 68), 4); // channels
    EXPECT_EQ(u16_at(b, 70), 2); // patterns
    EXPECT_EQ(u16_at(b, 72), 3); // instruments, 2 left empty
    EXPECT_EQ(u16_at(b, 74), 1); // linear frequencies
    EXPECT_EQ(u16_at(b, 76), 5); // speed
    EXPECT_EQ(u16_at(b, 78), 125);
    EXPECT_EQ(b[80], 0);
    EXPECT_EQ(b[81], 1);

    const Xm x = decode_xm(b, 4);
    ASSERT_EQ(x.patterns.size(), 2u);
    const Rows& a = x.patterns[0];
    ASSERT_EQ(a.size(), 64u);
    // Notes count from 1 with C-4 at 49, so A-4 is 49 + 9 = 58 and C#5 is 49 + 13 = 62. The song's
    // H becomes effect 4 with its parameter unchanged.
    EXPECT_EQ(a[0][0], (Note{58, 1, 0, 0x04, 0x21}));          // A-4, vibrato
    // The volume column adds 0x10 to the volume, so that 0 can mean no volume.
    EXPECT_EQ(a[0][1], (Note{49, 3, 0x10 + 32, 0, 0}));        // C-4, volume 32
    EXPECT_EQ(a[0][2], (Note{97, 0, 0, 0, 0}));                // key off
    EXPECT_EQ(a[1][3], (Note{0, 0, 0, 0x0A, 0x04}));           // volume slide
    EXPECT_EQ(a[16][0], (Note{62, 1, 0, 0, 0}));               // C#5
    EXPECT_EQ(a[32][0], (Note{0, 0, 0, 0x0F, 0x8C}));          // tempo
    // The song text has no such cell: the writer adds the jump in the last row of the last
    // pattern, matching the restart field in the header.
    EXPECT_EQ(x.patterns[1][63][0], (Note{0, 0, 0, 0x0B, 1})); // back to position 1

    ASSERT_EQ(x.instruments.size(), 3u);
    EXPECT_EQ(x.instruments[1].samples, 0);
    const XmInstrument& lead = x.instruments[0];
    ASSERT_EQ(lead.samples, 1);
    EXPECT_EQ(lead.env_type, 3); // on, sustain
    // Fatal, because the sustain point is used as an index into env just below.
    ASSERT_GT(lead.env_points, lead.env_sustain);
    EXPECT_EQ(lead.env[0], std::make_pair(0, 0));
    // Envelope values run from 0 to 64, so a level of 0.5 is stored as 32.
    EXPECT_EQ(lead.env[static_cast<std::size_t>(lead.env_sustain)].second, 32); // sustain 0.5
    EXPECT_EQ(lead.env[static_cast<std::size_t>(lead.env_points - 1)].second, 0);
    EXPECT_GT(lead.fadeout, 0);
    const XmSample& s = lead.sample;
    EXPECT_EQ(s.type, 0x11); // 16-bit, forward loop
    EXPECT_EQ(s.volume, 48);
    EXPECT_EQ(s.loop_start, 0u);
    // The whole sample is the loop: attack and release live in the envelope, not in the samples as
    // they do in s3m.
    EXPECT_EQ(s.loop_length, s.length);
    // Tuning moves in steps of 8/128, a sixteenth of a semitone; the remainder test holds for
    // negative values too.
    EXPECT_EQ(s.finetune % 8, 0);
    // A-4 plays at 440 Hz: the rate at A-4 times the loop's cycles over its length.
    const double rate_a4 = 8363.0 * std::exp2((s.relative + s.finetune / 128.0 + 9.0) / 12.0);
    // An untransposed sample plays at 8363 Hz on C-4 and at about 14065 Hz on A-4, nine semitones
    // up, so 440 Hz needs some 31.97 samples per cycle. One cent is about 0.25 Hz here.
    EXPECT_NEAR(cents(rate_a4 * rising_crossings(s.pcm) / static_cast<double>(s.pcm.size()), 440.0), 0.0, 1.0);
    expect_seamless(s.pcm, 0, s.pcm.size());

    // Index 2 is instrument 3, since the gap at instrument 2 keeps its slot.
    const XmSample& drum = x.instruments[2].sample;
    EXPECT_EQ(drum.type, 0x10);
    EXPECT_EQ(drum.loop_length, 0u);
    EXPECT_EQ(x.instruments[2].env_type, 0);
    // 100 ms at the rate of its root note, C-4.
    const double rate_c4 = 8363.0 * std::exp2((drum.relative + drum.finetune / 128.0) / 12.0);
    // At 8363 Hz that would be some 836 samples; the tolerance is one millisecond.
    EXPECT_NEAR(static_cast<double>(drum.pcm.size()) / rate_c4, 0.1, 0.001);
}

// ---- it: parapointers, mask-packed patterns ----

struct ItSample {
    // Unlike xm, length and loop points count samples, not bytes. The rate c5speed belongs to C-5,
    // an octave above C-4.
    int flags = 0, volume = 0;
    std::uint32_t length = 0, loop_begin = 0, loop_end = 0, c5speed = 0;
    std::vector<int> pcm;
};

// Starts at an 8-byte header whose size field covers just the packed data behind it. Cells without
// an event stay at the zeros of a fresh Note, while an event marks its missing note or volume with
// -1.
Rows decode_it_pattern(const Bytes& b, std::size_t at, int channels)
{
    const std::size_t size = u16_at(b, at);
    const int rows = u16_at(b, at + 2);
    at += 8;
    const std::size_t end = at + size;
    Rows r(static_cast<std::size_t>(rows), std::vector<Note>(static_cast<std::size_t>(channels)));
    // A channel's mask holds until it is replaced, across rows as well, so this must live outside
    // the row loop.
    int last_mask[64] = {};
    for (int row = 0; row < rows; ++row) {
        while (true) {
            const int var = b.at(at++);
            if (var == 0) break;
            // Channels are stored from 1 with the top bit as a flag: 0x81 is channel 0 with a new
            // mask, 0x02 is channel 1 with its old mask.
            const int ch = (var - 1) & 63;
            if (var & 0x80) last_mask[ch] = b.at(at++);
            const int mask = last_mask[ch];
            Note n;
            n.note = mask & 1 ? b.at(at++) : -1;
            if (mask & 2) n.instrument = b.at(at++);
            n.volume = mask & 4 ? b.at(at++) : -1;
            if (mask & 8) {
                n.effect = b.at(at++);
                n.param = b.at(at++);
            }
            // The upper four bits tell a player to repeat earlier values. This decoder does not
            // follow them, so their use by the writer has to fail here.
            EXPECT_EQ(mask & 0xF0, 0);
            r.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(ch)) = n;
        }
    }
    EXPECT_EQ(at, end);
    return r;
}

TEST(ModuleIt, HeaderCellsAndSamples)
{
    const Bytes b = write_module(parsed(test_song("it")), "t.song");
    ASSERT_GT(b.size(), 192u);
    EXPECT_EQ(text_at(b, 0, 4), "IMPM");
    EXPECT_EQ(text_at(b, 4, 26), "Writer test");
    const int orders = u16_at(b, 32), instruments = u16_at(b, 34), samples = u16_at(b, 36), patterns = u16_at(b, 38);
    // The two positions plus the closing 255, which shifts the pointer table by one byte.
    EXPECT_EQ(orders, 3); // and the end marker
    EXPECT_EQ(instruments, 3);
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(patterns, 2);
    EXPECT_EQ(u16_at(b, 40), 0x0214);
    EXPECT_EQ(u16_at(b, 42), 0x0214);
    EXPECT_EQ(u16_at(b, 44), 0x0D); // stereo, instruments, linear slides
    EXPECT_EQ(b[48], 128);
    EXPECT_EQ(b[49], 48);
    EXPECT_EQ(b[50], 5);
    EXPECT_EQ(b[51], 125);
    EXPECT_LT(b[64], 128); // channel 1 on
    EXPECT_GE(b[68], 128); // channel 5 off
    EXPECT_EQ(b[192], 0);
    EXPECT_EQ(b[193], 1);
    EXPECT_EQ(b[194], 255);

    // Pointers of four bytes follow the orders without padding: instruments, then samples, then
    // patterns. With 3 orders they start at 195, and the first pattern's pointer is at 195 + 4 * 6
    // = 219.
    const std::size_t pointers = 192 + static_cast<std::size_t>(orders);
    const Rows a = decode_it_pattern(b, u32_at(b, pointers + 4 * static_cast<std::size_t>(instruments + samples)), 4);
    ASSERT_EQ(a.size(), 64u);
    // Here C-4 is 48, so A-4 is 57 and C#5 is 61. Effects are letters counted from A = 1, which
    // makes H 8.
    EXPECT_EQ(a[0][0], (Note{57, 1, -1, 'H' - 'A' + 1, 0x21}));
    EXPECT_EQ(a[0][1], (Note{48, 3, 32, 0, 0}));
    EXPECT_EQ(a[0][2], (Note{255, 0, -1, 0, 0}));
    EXPECT_EQ(a[1][3], (Note{-1, 0, -1, 'D' - 'A' + 1, 0x04}));
    EXPECT_EQ(a[16][0], (Note{61, 1, -1, 0, 0}));
    EXPECT_EQ(a[32][0], (Note{-1, 0, -1, 'T' - 'A' + 1, 0x8C}));
    const Rows last =
        decode_it_pattern(b, u32_at(b, pointers + 4 * static_cast<std::size_t>(instruments + samples + 1)), 4);
    EXPECT_EQ(last[63][0], (Note{-1, 0, -1, 'B' - 'A' + 1, 1}));

    const std::size_t lead = u32_at(b, pointers);
    EXPECT_EQ(text_at(b, lead, 4), "IMPI");
    // The note table holds two bytes per note, the note to play and then the sample, so + 1 picks
    // the sample for note 57.
    EXPECT_EQ(b.at(lead + 64 + 2 * 57 + 1), 1); // A-4 plays sample 1
    const std::size_t env = lead + 304;
    EXPECT_EQ(b.at(env), 0x05); // on, sustain loop
    const int sustain = b.at(env + 4);
    // The sustain loop starts and ends on the same point, so a held note stays at one level.
    EXPECT_EQ(b.at(env + 5), sustain);
    // Points take three bytes, the value first and then a 16-bit time; 32 of 64 is the sustain of
    // 0.5.
    EXPECT_EQ(b.at(env + 6 + 3 * static_cast<std::size_t>(sustain)), 32);
    EXPECT_EQ(b.at(env + 6 + 3 * static_cast<std::size_t>(b.at(env + 1) - 1)), 0); // released to silence
    EXPECT_EQ(text_at(b, u32_at(b, pointers + 4), 4), "IMPI");                     // the empty instrument 2

    // Takes an index from 0 and reaches the header through the sample pointers, which lie behind
    // those of the instruments.
    auto sample = [&](int i) {
        const std::size_t h = u32_at(b, pointers + 4 * static_cast<std::size_t>(instruments + i));
        EXPECT_EQ(text_at(b, h, 4), "IMPS");
        ItSample s;
        s.flags = b.at(h + 18);
        s.volume = b.at(h + 19);
        s.length = u32_at(b, h + 48);
        s.loop_begin = u32_at(b, h + 52);
        s.loop_end = u32_at(b, h + 56);
        s.c5speed = u32_at(b, h + 60);
        const std::size_t data = u32_at(b, h + 72);
        // Samples are plain signed values, not differences, so each is read by itself.
        for (std::uint32_t k = 0; k < s.length; ++k)
            s.pcm.push_back(static_cast<std::int16_t>(u16_at(b, data + 2 * k)));
        return s;
    };
    const ItSample tone = sample(0);
    EXPECT_EQ(tone.flags, 0x13); // present, 16-bit, loop
    EXPECT_EQ(tone.volume, 48);
    EXPECT_EQ(tone.loop_begin, 0u);
    EXPECT_EQ(tone.loop_end, tone.length);
    // A-4 lies three semitones below C-5, the note c5speed refers to.
    const double rate_a4 = tone.c5speed * std::exp2(-3.0 / 12.0);
    EXPECT_NEAR(cents(rate_a4 * rising_crossings(tone.pcm) / static_cast<double>(tone.length), 440.0), 0.0, 1.0);
    expect_seamless(tone.pcm, 0, tone.pcm.size());
    // The empty instrument still owns a sample header, with no sample marked as present.
    EXPECT_EQ(sample(1).flags, 0);
    const ItSample drum = sample(2);
    EXPECT_EQ(drum.flags, 0x03);
    // The drum's root C-4 is an octave below C-5, so it plays at half of c5speed.
    EXPECT_NEAR(drum.length / (drum.c5speed * std::exp2(-12.0 / 12.0)), 0.1, 0.001);
}

// ---- s3m: paragraph pointers, 64-row patterns, unsigned 16-bit samples ----

Rows decode_s3m_pattern(const Bytes& b, std::size_t at, int channels)
{
    // The length word counts itself, so the end is worked out before stepping over it.
    const std::size_t end = at + u16_at(b, at);
    at += 2;
    Rows r(64, std::vector<Note>(static_cast<std::size_t>(channels)));
    for (int row = 0; row < 64; ++row) {
        while (true) {
            const int what = b.at(at++);
            if (what == 0) break;
            // These values stand for fields the event does not carry: 255 for no note, -1 for no
            // volume. Channels without an event in the row keep zeros instead.
            Note n{255, 0, -1, 0, 0};
            // The flag bits say what follows and the low five bits give the channel: 0xA1 is
            // channel 1 with a note, an instrument and an effect but no volume.
            if (what & 0x20) {
                n.note = b.at(at++);
                n.instrument = b.at(at++);
            }
            if (what & 0x40) n.volume = b.at(at++);
            if (what & 0x80) {
                n.effect = b.at(at++);
                n.param = b.at(at++);
            }
            r.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(what & 31)) = n;
        }
    }
    EXPECT_EQ(at, end);
    return r;
}

TEST(ModuleS3m, HeaderCellsAndSamples)
{
    const Bytes b = write_module(parsed(test_song("s3m")), "t.song");
    ASSERT_GT(b.size(), 96u);
    EXPECT_EQ(text_at(b, 0, 28), "Writer test");
    EXPECT_EQ(b[28], 0x1A);
    EXPECT_EQ(b[29], 16);
    EXPECT_EQ(text_at(b, 44, 4), "SCRM");
    const int orders = u16_at(b, 32), instruments = u16_at(b, 34), patterns = u16_at(b, 36);
    // The order list has to have an even length, so it is filled up with 255.
    EXPECT_EQ(orders % 2, 0);
    EXPECT_EQ(instruments, 3);
    EXPECT_EQ(patterns, 2);
    EXPECT_EQ(u16_at(b, 42), 2); // unsigned samples
    EXPECT_EQ(b[48], 64);
    EXPECT_EQ(b[49], 5);
    EXPECT_EQ(b[50], 125);
    EXPECT_EQ(b[51] & 0x80, 0x80); // stereo
    EXPECT_EQ(b[53], 252);         // panning table present
    EXPECT_EQ(b[64], 0);           // channel 1 left
    EXPECT_EQ(b[65], 8);           // channel 2 right
    EXPECT_EQ(b[68], 255);         // channel 5 unused
    EXPECT_EQ(b[96], 0);
    EXPECT_EQ(b[97], 1);
    EXPECT_EQ(b[98], 255);

    const std::size_t pointers = 96 + static_cast<std::size_t>(orders);
    std::size_t last_pattern_end = 0;
    std::vector<Rows> rows;
    for (int p = 0; p < patterns; ++p) {
        // Pointers count units of 16 bytes, and those of the patterns follow those of the
        // instruments.
        const std::size_t at = 16u * u16_at(b, pointers + 2 * static_cast<std::size_t>(instruments + p));
        rows.push_back(decode_s3m_pattern(b, at, 4));
        last_pattern_end = std::max(last_pattern_end, at + u16_at(b, at));
    }
    // No pattern ends near the file's end, where a player of the format would skip it.
    EXPECT_GT(b.size(), last_pattern_end + 16);
    // A note packs the octave in the high four bits and the semitone in the low four: A-4 is 0x49,
    // C-4 is 0x40, C#5 is 0x51.
    EXPECT_EQ(rows[0][0][0], (Note{0x49, 1, -1, 'H' - 'A' + 1, 0x21}));
    EXPECT_EQ(rows[0][0][1], (Note{0x40, 3, 32, 0, 0}));
    EXPECT_EQ(rows[0][0][2], (Note{254, 0, -1, 0, 0}));
    EXPECT_EQ(rows[0][1][3], (Note{255, 0, -1, 'D' - 'A' + 1, 0x04}));
    EXPECT_EQ(rows[0][16][0], (Note{0x51, 1, -1, 0, 0}));
    EXPECT_EQ(rows[0][32][0], (Note{255, 0, -1, 'T' - 'A' + 1, 0x8C}));
    EXPECT_EQ(rows[1][63][0], (Note{255, 0, -1, 'B' - 'A' + 1, 1}));

    auto header = [&](int i) { return 16u * u16_at(b, pointers + 2 * static_cast<std::size_t>(i)); };
    const std::size_t lead = header(0);
    EXPECT_EQ(b.at(lead), 1);
    EXPECT_EQ(text_at(b, lead + 76, 4), "SCRS");
    EXPECT_EQ(b.at(lead + 28), 48);
    // Loop is 1 and 16-bit is 4.
    EXPECT_EQ(b.at(lead + 31), 5); // loop, 16-bit
    const std::uint32_t length = u32_at(b, lead + 16), loop_begin = u32_at(b, lead + 20),
                        loop_end = u32_at(b, lead + 24);
    const std::uint32_t c2spd = u32_at(b, lead + 32);
    // The data pointer has 24 bits, split into a high byte at 13 and a low word at 14, again in
    // units of 16 bytes.
    const std::size_t data = 16u * (static_cast<std::size_t>(b.at(lead + 13)) << 16 | u16_at(b, lead + 14));
    std::vector<int> pcm;
    // Samples are unsigned with silence at 32768, so that is taken off to get signed values.
    for (std::uint32_t k = 0; k < length; ++k) pcm.push_back(static_cast<int>(u16_at(b, data + 2 * k)) - 32768);
    // The attack and decay come first, over whole loops, then the loop at the sustain level.
    EXPECT_EQ(loop_end, length);
    ASSERT_GT(loop_begin, 0u);
    // With a lead-in of whole loop lengths the wave meets the loop start at the same phase.
    EXPECT_EQ(loop_begin % (loop_end - loop_begin), 0u);
    EXPECT_LE(c2spd, 22050u);
    const std::vector<int> loop(pcm.begin() + loop_begin, pcm.end());
    // The stored rate belongs to C-4, so A-4 plays 2^(9/12) times as fast. Just the loop part is
    // measured, since that is what a held note repeats.
    EXPECT_NEAR(cents(c2spd * std::exp2(9.0 / 12.0) * rising_crossings(loop) / static_cast<double>(loop.size()), 440.0),
                0.0, 1.0);
    expect_seamless(pcm, loop_begin, loop_end);
    const int peak = *std::max_element(pcm.begin(), pcm.end());
    const int sustained = *std::max_element(loop.begin(), loop.end());
    // This format has no envelope, so the level of 0.5 must show in the samples: the loop peaks at
    // half of the loudest point.
    EXPECT_NEAR(static_cast<double>(sustained) / peak, 0.5, 0.02);
    EXPECT_EQ(b.at(header(1)), 0);      // instrument 2 is empty
    EXPECT_EQ(b.at(header(2) + 31), 4); // the drum plays once
}

// ---- mod: big-endian words, periods ----

Note mod_cell(const Bytes& b, int pattern, int row, int ch)
{
    // A pattern is 64 rows of 4 channels with 4 bytes each, 1024 in all, behind a header of 1084.
    // Pattern 1, row 63, channel 0 is at 1084 + 1024 + 1008 = 3116.
    const std::size_t at = 1084 + 1024 * static_cast<std::size_t>(pattern) + 16 * static_cast<std::size_t>(row) +
                           4 * static_cast<std::size_t>(ch);
    // The instrument number is split over the high halves of bytes 0 and 2, with the 12-bit period
    // between them. Bytes 01 AC 3C 20 are period 428, instrument 3 and effect C with 32.
    return {(b.at(at) & 0x0F) << 8 | b.at(at + 1), (b.at(at) & 0xF0) | b.at(at + 2) >> 4, 0, b.at(at + 2) & 0x0F,
            b.at(at + 3)};
}

TEST(ModuleMod, HeaderCellsAndSamples)
{
    const Bytes b = write_module(parsed(test_song("mod")), "t.song");
    EXPECT_EQ(text_at(b, 0, 20), "Writer test");
    EXPECT_EQ(text_at(b, 1080, 4), "M.K.");
    EXPECT_EQ(b[950], 2); // orders
    EXPECT_EQ(b[951], 127);
    EXPECT_EQ(b[952], 0);
    EXPECT_EQ(b[953], 1);

    // Pitches are periods, which shrink as notes rise: 428 for C-4, 254 for A-4 nine semitones
    // higher.
    EXPECT_EQ(mod_cell(b, 0, 0, 0), (Note{254, 1, 0, 0x4, 0x21}));
    EXPECT_EQ(mod_cell(b, 0, 0, 1), (Note{428, 3, 0, 0xC, 32}));   // C-4, volume as Cxx
    EXPECT_EQ(mod_cell(b, 0, 0, 2), (Note{0, 0, 0, 0xC, 0}));      // note-off as C00
    // The header has no field for the speed, so it takes an effect in the one cell of row 0 that
    // the song left free.
    EXPECT_EQ(mod_cell(b, 0, 0, 3), (Note{0, 0, 0, 0xF, 5}));      // the song's speed on the first row
    EXPECT_EQ(mod_cell(b, 0, 1, 3), (Note{0, 0, 0, 0xA, 0x04}));
    EXPECT_EQ(mod_cell(b, 0, 16, 0), (Note{202, 1, 0, 0, 0})); // C#5
    EXPECT_EQ(mod_cell(b, 0, 32, 0), (Note{0, 0, 0, 0xF, 0x8C}));
    EXPECT_EQ(mod_cell(b, 1, 0, 0), (Note{254, 1, 0, 0, 0}));
    EXPECT_EQ(mod_cell(b, 1, 63, 0), (Note{0, 0, 0, 0xB, 1}));

    const std::size_t patterns_end = 1084 + 2 * 1024;
    // Sample data lies in instrument order behind the two patterns with no pointers to it, so the
    // offset is carried along by adding up lengths.
    std::size_t data = patterns_end;
    std::vector<int> lead;
    std::size_t loop_start = 0, loop_length = 0;
    // The format has a fixed table of 31 sample headers, used or not.
    for (int i = 0; i < 31; ++i) {
        const std::size_t h = 20 + 30 * static_cast<std::size_t>(i);
        // Length and loop fields count words of two bytes, while the samples are signed bytes.
        const std::size_t words = be16_at(b, h + 22);
        if (i == 0) {
            EXPECT_EQ(text_at(b, h, 22), "Lead");
            EXPECT_EQ(b.at(h + 24), 0);  // finetune
            EXPECT_EQ(b.at(h + 25), 48); // volume
            loop_start = 2u * be16_at(b, h + 26);
            loop_length = 2u * be16_at(b, h + 28);
            for (std::size_t k = 0; k < 2 * words; ++k) lead.push_back(static_cast<std::int8_t>(b.at(data + k)));
        }
        if (i == 1) {
            EXPECT_EQ(words, 0u);
        }
        if (i == 2) {
            // A loop of one word means no loop. The first word is silent because players may keep
            // repeating it after the sound has ended.
            EXPECT_EQ(be16_at(b, h + 28), 1); // plays once
            EXPECT_EQ(b.at(data), 0);
            EXPECT_EQ(b.at(data + 1), 0);
        }
        data += 2 * words;
    }
    EXPECT_EQ(data, b.size());
    // More than one word, so this is a real loop.
    ASSERT_GT(loop_length, 2u);
    EXPECT_EQ(loop_start + loop_length, lead.size());
    EXPECT_EQ(loop_start % loop_length, 0u);
    const std::vector<int> loop(lead.begin() + static_cast<std::ptrdiff_t>(loop_start), lead.end());
    // The period table sets the rate: C-4 (period 428) is in tune.
    EXPECT_NEAR(cents(3546895.0 / 428 * rising_crossings(loop) / static_cast<double>(loop.size()), note_hz(note_c4)),
                0.0, 1.0);
    expect_seamless(lead, loop_start, lead.size());
}

TEST(ModuleWriter, OutputNameIsUnderBgmWithTheFormat)
{
    EXPECT_EQ(module_output_name(parsed(test_song("it")), "castle"), "bgm/castle.it");
    EXPECT_EQ(module_output_name(parsed(test_song("mod")), "evil"), "bgm/evil.mod");
}

// ---- the layout: what each format's pattern limits make of the song's order ----

module::PatternRules fixed_64_rows()
{
    // Equal limits make the layout both pad shorter patterns and split longer ones to 64 rows.
    module::PatternRules r;
    r.min_rows = r.max_rows = 64;
    r.max_channels = 4;
    return r;
}

TEST(ModuleLayout, ShortPatternsEndWithABreak)
{
    const Song s = parsed("format s3m\nchannels 2\npattern p 16\n 0 C-4\nend\norder p p\n");
    const module::Layout l = module::lay_out(s, fixed_64_rows(), "t");
    ASSERT_EQ(l.patterns.size(), 1u);
    // Both order positions use the same stored pattern, since the padding and the break are alike
    // for each.
    EXPECT_EQ(l.order, (std::vector<int>{0, 0}));
    ASSERT_EQ(l.patterns[0].size(), 64u);
    // The break sits in row 15, the last of the 16 written rows, so the padding rows behind it are
    // never reached.
    EXPECT_EQ(l.patterns[0][15][0], (Cell{note_none, 0, -1, 'C', 0}));
    EXPECT_TRUE(l.patterns[0][16][0].empty());
}

TEST(ModuleLayout, LongPatternsSplitAndBreaksFindTheirRow)
{
    // Row 70 of p is row 6 of its second part, one order position further on.
    const Song s =
        parsed("format s3m\nchannels 2\npattern a 64\n 0 --- .. .. C46\nend\npattern p 100\n 70 C-4\nend\norder a p\n");
    const module::Layout l = module::lay_out(s, fixed_64_rows(), "t");
    EXPECT_EQ(l.order, (std::vector<int>{0, 1, 2}));
    // C46 is hexadecimal for row 70. Pattern p is stored as rows 0 to 63 and 64 to 99, so the
    // break becomes row 70 - 64 = 6, and a jump to position 2 is added in the free channel. The
    // break by itself would go to position 1.
    EXPECT_EQ(l.patterns[0][0][0], (Cell{note_none, 0, -1, 'C', 6}));
    EXPECT_EQ(l.patterns[0][0][1], (Cell{note_none, 0, -1, 'B', 2}));
    EXPECT_EQ(l.patterns[2][6][0].note, note_c4);
    // The second part has 36 rows, 0 to 35.
    EXPECT_EQ(l.patterns[2][35][0].effect, 'C'); // the rest of the 100 rows, then on
}

TEST(ModuleLayout, RestartJumpTakesTheSpareChannelWhenTheRowIsFull)
{
    const Song s = parsed("format it\nchannels 1\nrestart 1\npattern p 64\n 63 --- .. .. D04\nend\norder p p\n");
    module::PatternRules r;
    const module::Layout l = module::lay_out(s, r, "t");
    EXPECT_EQ(l.channels, 2);
    // The two plays of p need separate patterns, because the jump belongs in the last one only;
    // shared, the first play would jump too.
    EXPECT_EQ(l.order, (std::vector<int>{0, 1}));
    EXPECT_TRUE(l.patterns[0][63][1].empty());
    EXPECT_EQ(l.patterns[1][63][1], (Cell{note_none, 0, -1, 'B', 1}));
    EXPECT_EQ(l.restart, 1);
}

TEST(ModuleLayout, FaultsTheFormatCannotHold)
{
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* message;
    };
    const std::string mod_head = "format mod\nchannels 4\ninstrument 1\n wave saw\n volume 40\nend\n"; // lines 1 to 6
    const Case cases[] = {
        {"no room for the jump",
         mod_head + "restart 1\npattern p 64\n 63 --- .. .. A04 | --- .. .. A04 | --- .. .. A04 | --- .. .. "
                    "A04\nend\norder p p\n",
         9, "row 63 needs a free effect for the jump to the restart position in mod"},
        {"volume and effect", mod_head + "pattern p 64\n 0 C-4 01 20 H01\nend\norder p\n", 8,
         "mod has one effect column, so volume 20 and H01 cannot share a cell"},
        {"break past the rows", "format it\nchannels 1\npattern p 64\n 0 --- .. .. C50\nend\norder p\n", 4,
         "C50 breaks to row 80, but pattern 'p' that follows has only 64 rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed outside the try block, so a fault in the text itself is not mistaken for one the
        // writer found.
        const Song s = parsed(c.text);
        try {
            write_module(s, "music/test.song");
            ADD_FAILURE() << "no fault reported";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.line(), c.line);
            // Looks for the message as a part of the text, which leaves room for a file name or
            // line in front.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A volume that only repeats the instrument's own gives way to the effect.
    EXPECT_NO_THROW(write_module(parsed(mod_head + "pattern p 64\n 0 C-4 01 40 H01\nend\norder p\n"), "t"));
}

// ---- looping tones ----

TEST(LoopTone, LoopsCloseOnWholeCycles)
{
    struct Case {
        const char* what;
        LoopToneParams p;
    };
    auto params = [](std::vector<LoopPartial> partials, double cycle) {
        LoopToneParams p;
        p.partials = std::move(partials);
        p.cycle_samples = cycle;
        return p;
    };
    // None of these cycle lengths is a whole number, so a single cycle cannot close by itself: ten
    // cycles of 100.3 fill 1003 samples.
    std::vector<Case> cases = {
        {"sine", params({{Waveform::sine}}, 100.3)},
        {"square with a fifth", params({{Waveform::square, 0.25f}, {Waveform::sine, 0.5f, 7.0f, 0.5f}}, 168.6)},
        {"detuned saws", params({{Waveform::saw}, {Waveform::saw, 0.5f, 0.1f, 1.0f}}, 168.6)},
    };
    Case vibrato{"vibrato", params({{Waveform::triangle}}, 84.3)};
    vibrato.p.vibrato_hz = 5.0f;
    vibrato.p.vibrato_semitones = 0.5f;
    cases.push_back(vibrato);
    Case filtered{"low-pass", params({{Waveform::square}}, 200.0)};
    filtered.p.lowpass_hz = 300.0f;
    cases.push_back(filtered);
    // Here the pitch may not be bent to make the loop fit. An exact even length takes 80 cycles,
    // 2534 samples, as 40 cycles give an odd 1267; the half cent allowed below also admits shorter
    // loops.
    Case fixed{"fixed pitch, even length", params({{Waveform::sine}}, 31.675)};
    fixed.p.fixed_pitch = true;
    fixed.p.even_length = true;
    cases.push_back(fixed);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoopTone t = render_loop_tone(c.p);
        ASSERT_GT(t.samples.size(), 2u);
        std::vector<int> pcm(t.samples.begin(), t.samples.end());
        expect_seamless(pcm, 0, pcm.size());
        const int peak = *std::max_element(pcm.begin(), pcm.end());
        // Loud, yet with room below the 16-bit limit of 32767.
        EXPECT_GT(peak, 28000);
        EXPECT_LT(peak, 30000);
        double sum = 0.0;
        for (int v : pcm) sum += v;
        EXPECT_LT(std::fabs(sum / static_cast<double>(pcm.size())), 30.0); // no DC
        EXPECT_GE(t.cycles, 1.0);
        if (c.p.vibrato_hz > 0.0f) {
            // The vibrato has to come round at the wrap too, or the pitch would jump there. At a
            // rate of 44100, 5 Hz takes 8820 samples, and the loop must hold a whole number of
            // such spans.
            const double period = static_cast<float>(c.p.sample_rate) / c.p.vibrato_hz;
            const double vibrato_cycles = static_cast<double>(pcm.size()) / period;
            EXPECT_NEAR(vibrato_cycles, std::round(vibrato_cycles), 0.01);
        }
        if (c.p.even_length) {
            EXPECT_EQ(pcm.size() % 2, 0u);
        }
        if (c.p.fixed_pitch) {
            // Compares lengths per cycle instead of frequencies; the ratio in cents has the same
            // size.
            EXPECT_NEAR(cents(static_cast<double>(pcm.size()) / t.cycles, c.p.cycle_samples), 0.0, 0.5);
        }
        // Limited to a plain sine, which is sure to rise through zero once per cycle. Mixed
        // partials could add crossings.
        if (c.p.partials.size() == 1 && c.p.partials[0].waveform == Waveform::sine && c.p.vibrato_hz == 0.0f) {
            EXPECT_EQ(rising_crossings(pcm), static_cast<int>(std::lround(t.cycles)));
        }
    }
    // Noise has no pitch to fit: it reports zero cycles and gets a fixed half second.
    LoopToneParams noise;
    noise.partials = {{Waveform::noise}};
    const LoopTone n = render_loop_tone(noise);
    EXPECT_EQ(n.cycles, 0.0);
    EXPECT_EQ(n.samples.size(), static_cast<std::size_t>(sfx_sample_rate / 2));
}

// ---- through the game's mixer ----

class ModuleMixer : public ::testing::TestWithParam<const char*> {};

TEST_P(ModuleMixer, LoadsFromMemoryAndPlaysCleanly)
{
    const Bytes module = write_module(parsed(test_song(GetParam())), "t.song");
    // Process number and format in the name keep runs at the same time from writing to one file.
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("qm_module_mixer_" + std::to_string(::getpid()) + "_" + GetParam() + ".raw");
    // A file left from an earlier run would make the size test below pass too early.
    std::filesystem::remove(out);
    // Both variables must be set before SDL_Init, which picks the driver. The disk driver writes
    // raw samples to the named file and needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no audio: " << SDL_GetError();
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) {
        SDL_Quit();
        GTEST_SKIP() << "no audio device: " << Mix_GetError();
    }
    // The stream reads straight from module without copying it, so module must outlive the music.
    // The final 1 hands the stream over to be closed by the mixer.
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(module.data(), static_cast<int>(module.size())), 1);
    ASSERT_NE(music, nullptr) << Mix_GetError();
    // Every tracker format reports as MUS_MOD since SDL_mixer 2.6 (the old modplug type is retired).
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MOD);
    // Looping without end, so the song cannot run out during the wait.
    ASSERT_EQ(Mix_PlayMusic(music, -1), 0) << Mix_GetError();
    // The driver writes what the mixer makes as it goes: wait for a few buffers of it.
    for (int i = 0; i < 40; ++i) {
        SDL_Delay(50);
        std::error_code ec;
        // Waits 350 ms at least and 2 seconds at most, ending early at four buffers: 4 * 2048
        // frames of 4 bytes are 32768 bytes.
        if (i >= 6 && std::filesystem::file_size(out, ec) >= 4 * 2048 * 4) break;
    }
    // The music is freed while the mixer is still open, and the device is closed before the file
    // is read, so that no more is being written to it.
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_Quit();

    std::ifstream in(out, std::ios::binary);
    const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    ASSERT_GE(raw.size(), 2048u * 4);
    int peak = 0, run = 0, longest_run = 0;
    // Joins two bytes into a little-endian sample; an odd byte at the end is left out. Left and
    // right alternate, so the run below counts across both channels.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const int v =
            static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[i]) | static_cast<std::uint8_t>(raw[i + 1]) << 8);
        peak = std::max(peak, std::abs(v));
        // Single peaks may touch full scale, but three such samples in a row mean the mix is
        // clipped flat.
        run = std::abs(v) >= 32767 ? run + 1 : 0;
        longest_run = std::max(longest_run, run);
    }
    // Guards against a module that loads and plays but stays silent.
    EXPECT_GT(peak, 1000);
    EXPECT_LT(longest_run, 3);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ModuleMixer, ::testing::Values("xm", "it", "mod", "s3m"));

} // namespace
} // namespace qir_tuln::content
