// The songs' source format (content/music/README.md): a header, instruments made by the
// synthesizer, patterns of cells per channel, and the order they play in.
#pragma once

#include "tools/content/sfx_synth.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qir_tuln::content {

enum class ModuleFormat { xm, it, mod, s3m };

// "xm", "it", "mod", "s3m": the format's name in the source and the output's extension.
const char* format_extension(ModuleFormat format);

// Notes count semitones from C-0: C-4 is 48, A-4 (440 Hz) is 57, B-8 is 107.
inline constexpr int note_none = -1;
inline constexpr int note_off = -2;
inline constexpr int note_c4 = 48;
inline constexpr int note_a4 = 57;

// "C#4" for 49, "---" and "===" for none and note-off.
std::string note_name(int note);
// The equal-tempered pitch, A-4 = 440 Hz.
double note_hz(int note);

struct Cell {
    int note = note_none;
    int instrument = 0; // 1 to 99; 0 for none
    int volume = -1;    // 0 to 64; -1 for none (the instrument's default on a new note)
    char effect = 0;    // 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'J', 'T'; 0 for none
    std::uint8_t param = 0;

    bool operator==(const Cell&) const = default;
    bool empty() const { return note == note_none && instrument == 0 && volume < 0 && effect == 0; }
};

// The cell's effect as the source writes it: "A06", or "..." for none.
std::string effect_text(const Cell& cell);

struct Pattern {
    std::string name;
    int line = 0;
    // rows[row][channel], every row and channel present; row_lines[row] is the source line
    // that wrote the row, 0 for rows left empty.
    std::vector<std::vector<Cell>> rows;
    std::vector<int> row_lines;
};

struct InstrumentLayer {
    Waveform waveform = Waveform::sine;
    float duty = 0.5f; // square only
    float semitones = 0.0f;
    float level = 1.0f;
};

struct Instrument {
    int number = 0;
    std::string name;
    int line = 0;
    Waveform waveform = Waveform::sine;
    float duty = 0.5f;
    std::vector<InstrumentLayer> layers; // up to 3
    Envelope envelope;                   // sustain_ms is not used: a tone sustains until note-off
    int volume = 64;
    float vibrato_hz = 0.0f;
    float vibrato_semitones = 0.0f;
    float lowpass_hz = 0.0f; // 0: no filter
    float oneshot_ms = 0.0f; // 0: a looping tone
    float sweep_semitones = 0.0f;
    float sweep_ms = 0.0f;
};

struct Song {
    std::string title;
    ModuleFormat format = ModuleFormat::it;
    int speed = 6;
    int tempo = 125;
    int channels = 0;
    int restart = 0;
    std::vector<Instrument> instruments; // by rising number
    std::vector<Pattern> patterns;
    std::vector<int> order;       // indices into patterns
    std::vector<int> order_lines; // the source line of each order entry
};

// Reads a song. Every fault in the source throws SourceError(file, line, what) at the line
// of the fault, in words a composer can act on; what parse_song returns can be written in
// its format.
Song parse_song(const std::string& text, const std::string& file);

// The instrument with this number, or null.
const Instrument* find_instrument(const Song& song, int number);

} // namespace qir_tuln::content
