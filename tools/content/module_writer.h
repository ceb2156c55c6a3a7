// Tracker modules written from songs: xm, it, mod and s3m, each opened by the game's mixer
// and by other trackers alike.
#pragma once

#include "tools/content/song.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qir_tuln::content {

// The module file of the song, in the song's format. A song that parse_song accepted can
// still fail here when the format cannot hold it (too many patterns, no room for a jump);
// that throws SourceError(file, line, what) as the reader does.
std::vector<std::uint8_t> write_module(const Song& song, const std::string& file);

// Where the module goes in the game folder: "bgm/<stem>.<format>".
std::string module_output_name(const Song& song, const std::string& stem);

// What the four format writers share.
namespace module {

// How a format holds patterns and jumps.
struct PatternRules {
    int min_rows = 1;
    int max_rows = 256;
    int max_patterns = 256;
    int max_orders = 256;
    int max_channels = 32;
    int max_break_row = 255;        // formats that write the break row as two decimal digits stop at 99
    bool restart_field = false;     // the header says where the song loops back to
    bool speed_in_patterns = false; // no header fields for speed and tempo
    bool volume_is_effect = false;  // no volume column: volumes and note-offs take the effect column
};

// A pattern as the format holds it: rows of cells with the song's effect letters, where B
// names a module order position and C a row of the module pattern it lands in. Where the
// volume is an effect, 'V' sets it.
using Grid = std::vector<std::vector<Cell>>;

// The song in the format's patterns: patterns longer than the format holds are split,
// shorter ones padded and ended with a break, and the jumps that keep the song's own
// order (restart, breaks into split patterns) written where the format needs them.
struct Layout {
    int channels = 0; // the song's, plus one when a jump found no free effect in its row
    std::vector<Grid> patterns;
    std::vector<int> order; // indices into patterns
    int restart = 0;        // the module order position the song loops back to
};

Layout lay_out(const Song& song, const PatternRules& rules, const std::string& file);

// How a format holds samples.
struct SampleRules {
    bool bake_envelope = false;   // no volume envelopes: attack and decay go into the sample
    bool period_table = false;    // the player's fixed period table sets the rate of each note
    int reference_note = note_c4; // the note whose playback rate the sample header holds
    double max_reference_rate = 1e7;
    std::size_t max_length = std::size_t{1} << 20;
    bool even_length = false; // lengths and loops counted in 16-bit words
    // The tuning the header can hold, in semitones from 8363 Hz (0: any rate). The sample is
    // rendered to fit a step, so the pitch comes out exact all the same.
    double tuning_step = 0.0;
};

struct Sample {
    std::vector<std::int16_t> pcm; // empty: the instrument has no sample
    std::size_t loop_start = 0;
    std::size_t loop_end = 0;    // one past the loop's last sample; 0 when the sample plays once
    double reference_rate = 0.0; // the playback rate that plays reference_note in tune
};

// One sample per instrument number from 1 up to the highest the song defines; numbers left
// out get none. Each is rendered so that it sounds as designed at the note its instrument
// plays most (its root), and is tuned so every note plays its equal-tempered pitch.
std::vector<Sample> make_samples(const Song& song, const SampleRules& rules);

// A volume envelope in ticks at the song's starting tempo: attack, a decay to the sustain
// point, and a release to silence after it in release_segments steps.
struct EnvelopePoint {
    int tick = 0;
    int level = 0; // 0 to 64
};
struct VolumeEnvelope {
    std::vector<EnvelopePoint> points;
    int sustain = 0; // index of the sustain point
};
VolumeEnvelope volume_envelope(const Instrument& ins, int tempo, int release_segments);
int ticks_for_ms(double ms, int tempo);

// A row number as two decimal digits in one byte (0 to 99), as xm, mod and s3m write breaks.
int bcd(int value);

// The mixing volume for it and s3m headers: the trackers' usual 48 up to 8 channels, then
// falling with the square root of the count, so a full song keeps its headroom.
int mixing_volume(int channels);

// The Amiga period that plays a note of the mod range (C-3 to B-5), and the rate it plays at.
int mod_period(int note);
double mod_rate(int note);

// A fixed-width name field: the text cut to width and padded with NULs.
void put_text(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width);
// A little-endian field at an offset written before: pointers that are known only later.
void patch_u16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v);
void patch_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v);

std::vector<std::uint8_t> write_xm(const Song& song, const std::string& file);
std::vector<std::uint8_t> write_it(const Song& song, const std::string& file);
std::vector<std::uint8_t> write_mod(const Song& song, const std::string& file);
std::vector<std::uint8_t> write_s3m(const Song& song, const std::string& file);

} // namespace module

} // namespace qir_tuln::content
