/*
 * Tests the song text parser with sources that must fail, checked by file, line and wording, and
 * with one sound source whose parsed structure is compared field by field. Many failing sources
 * put their rows behind a shared eight-line start, so the expected line numbers hold only while
 * that start keeps its length. A small playback walk then follows a parsed song through its order,
 * row by row, adding up time. It is tried on two songs of known length before it measures the song
 * files in the content folder.
 */
#include "tools/content/song.h"
#include "tools/content/source_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace qir_tuln::content {
namespace {

// Lines 1 to 8: a header, an instrument and the start of a pattern, so each fault below
// sits at a known line.
const char* const head = "title \"Test\"\n"        // 1
                         "format it\n"             // 2
                         "channels 2\n"            // 3
                         "instrument 1 \"Lead\"\n" // 4
                         "  wave sine\n"           // 5
                         "end\n"                   // 6
                         "pattern p 64\n"          // 7
                         "  0 C-4 01\n";           // 8

struct BadSource {
    const char* what;
    std::string text;
    // Lines count from 1; 0 stands for a fault of the song as a whole, such as a missing format,
    // which no single line can be blamed for.
    int line;
    // Only a part of the error text, so the wording around it may change without breaking the
    // case.
    const char* message;
};

std::string song(const std::string& rows, const std::string& tail = "order p\n")
{
    return head + rows + "end\n" + tail;
}

TEST(SongParse, FaultsNameTheirLineAndWhatIsWrong)
{
    const BadSource cases[] = {
        {"no such note", song("  4 H-4 01\n"), 9, "cell 1 of row 4: 'H-4' is no note"},
        {"no E sharp", song("  4 --- | E#4\n"), 9, "cell 2 of row 4: 'E#4' is no note"},
        {"row past the end", song("  70 C-4\n"), 9, "pattern 'p' has 64 rows, a row number 70 is past its end"},
        {"rows must rise", song("  8 C-4\n  4 C-4\n"), 10, "row 4 comes after row 8: rows must rise"},
        {"order names no pattern", song("", "order p chorus\n"), 10, "order names 'chorus', which is no pattern"},
        {"too many cells", song("  1 C-4 | D-4 | E-4\n"), 9, "row 1 has 3 cells, but the song has 2 channels"},
        {"undefined instrument", song("  1 C-4 05\n"), 9, "cell 1 of row 1: instrument 05 is not defined"},
        {"volume past 64", song("  1 C-4 01 65\n"), 9, "'65' is no volume"},
        {"effect as volume", song("  1 C-4 01 A06\n"), 9, "'A06' is no volume"},
        {"unknown effect", song("  1 C-4 01 .. K01\n"), 9, "'K01' is no effect"},
        {"slide both ways", song("  1 --- .. .. D35\n"), 9, "one of its digits must be 0"},
        {"speed zero", song("  1 --- .. .. A00\n"), 9, "a speed is 01 to 1F"},
        {"fine slide in it", song("  1 --- .. .. EF0\n"), 9, "E0 to FF are fine slides"},
        {"jump past the order", song("  1 --- .. .. B05\n"), 9,
         "jumps to order position 5, but the order has 1 entries"},
        {"two breaks", song("  1 --- .. .. C00 | --- .. .. C10\n"), 9, "two C breaks"},
        {"pattern left open", head + std::string("order p\n"), 9,
         "'order' is no row number; pattern 'p' needs its 'end' first"},
        {"instrument left open", "format it\nchannels 1\ninstrument 2\n  wave saw\n", 3, "instrument 2 has no 'end'"},
        {"no wave", "format it\nchannels 1\ninstrument 2\nend\n", 3, "instrument 2 has no wave"},
        {"sweep without oneshot", "format it\nchannels 1\ninstrument 2\n wave sine\n sweep -12 50\nend\n", 5,
         "a sweep works only on a oneshot"},
        {"fourth layer",
         "format it\nchannels 1\ninstrument 2\n wave sine\n layer saw 12 1\n layer saw 7 1\n layer saw 5 1\n layer "
         "sine 3 1\n",
         8, "at most 3 layers"},
        {"duty out of range", "format it\nchannels 1\ninstrument 2\n wave square 1.5\n", 4,
         "a square's duty is 0.05 to 0.95, not 1.5"},
        {"speed out of range", "speed 40\n", 1, "the speed is 1 to 31, not 40"},
        {"typo", "tmepo 120\n", 1, "'tmepo' is no statement"},
        {"given twice", "format it\nspeed 6\nspeed 5\n", 3, "the speed is given twice (first on line 2)"},
        {"open quote", "title \"Castle\n", 1, "has no closing '\"'"},
        {"non-ASCII title", "title \"Ch\xC3\xA2teau\"\n", 1, "plain ASCII"},
        {"no format", "channels 2\n", 0, "the song names no format"},
        {"no order", "format it\nchannels 2\n", 0, "the song has no order"},
        {"restart past the order", std::string("restart 3\n") + song(""), 1,
         "restart 3 is past the order's end (it has 1 entries)"},
        {"xm title too long", "title \"A title of 21 chars!!\"\nformat xm\nchannels 2\norder p\npattern p 1\nend\n", 1,
         "the title has 21 characters; xm holds at most 20"},
        {"mod channels", "format mod\nchannels 3\n", 2, "mod songs use exactly 4 channels"},
        {"mod note range",
         "format mod\nchannels 4\ninstrument 1\n wave saw\nend\npattern p 64\n 0 C-2 01\nend\norder p\n", 7,
         "cell 1 of row 0: note C-2 is outside the range mod can play (C-3 to B-5)"},
        {"mod rows", "format mod\nchannels 4\npattern p 32\nend\norder p\n", 3,
         "mod patterns have exactly 64 rows; 'p' has 32"},
        {"xm high note", "format xm\nchannels 1\npattern p 4\n 0 C-8\nend\norder p\n", 4,
         "outside the range xm can play (C-0 to B-7)"},
    };
    for (const BadSource& c : cases) {
        // Puts the case's name on each failure below, since all cases share the same few checks.
        SCOPED_TRACE(c.what);
        try {
            parse_song(c.text, "music/test.song");
            // Reached only when the parser returns instead of throwing. The failure is not fatal,
            // so the remaining cases still run.
            ADD_FAILURE() << "no fault reported";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.file(), "music/test.song");
            EXPECT_EQ(e.line(), c.line);
            // The whole error text is printed on a mismatch, because the search alone would show
            // only two positions.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(SongParse, SmallSongGivesItsStructure)
{
    const std::string text = "\xEF\xBB\xBF; a comment line\r\n"
                             "title \"Halls; at night\"   ; the ';' in the name stays\r\n"
                             "format s3m\n"
                             "speed 4\n"
                             "tempo 140\n"
                             "channels 3\n"
                             "restart 1\n"
                             "instrument 7 \"Pad\"\n"
                             "  wave square 0.25\n"
                             "  layer saw 12 0.3\n"
                             "  layer square -12 0.5\n"
                             "  layer square 0.75 7 0.2\n"
                             "  envelope 5 200 0.6 300\n"
                             "  volume 48\n"
                             "  vibrato 5 0.1\n"
                             "  lowpass 3000\n"
                             "end\n"
                             "instrument 2 \"Kick\"\n"
                             "  wave sine\n"
                             "  oneshot 300\n"
                             "  sweep -24 60\n"
                             "end\n"
                             "pattern intro 16\n"
                             "  0  C-4 07 .. ... | E-3 02 40 ... | --- .. .. a06\n"
                             "  4  c#4\n"
                             "  8  === | | --- .. .. T8C\n"
                             "end\n"
                             "pattern verse 2\n"
                             "end\n"
                             "order intro verse\n"
                             "order intro\n";
    const Song s = parse_song(text, "s.song");
    EXPECT_EQ(s.title, "Halls; at night");
    EXPECT_EQ(s.format, ModuleFormat::s3m);
    EXPECT_EQ(s.speed, 4);
    EXPECT_EQ(s.tempo, 140);
    EXPECT_EQ(s.channels, 3);
    EXPECT_EQ(s.restart, 1);

    ASSERT_EQ(s.instruments.size(), 2u);
    const Instrument& kick = s.instruments[0]; // sorted by number
    EXPECT_EQ(kick.number, 2);
    EXPECT_EQ(kick.oneshot_ms, 300.0f);
    EXPECT_EQ(kick.sweep_semitones, -24.0f);
    EXPECT_EQ(kick.sweep_ms, 60.0f);
    // The kick has no volume line, so this is the default.
    EXPECT_EQ(kick.volume, 64);
    const Instrument& pad = s.instruments[1];
    EXPECT_EQ(pad.number, 7);
    EXPECT_EQ(pad.name, "Pad");
    EXPECT_EQ(pad.line, 8);
    EXPECT_EQ(pad.waveform, Waveform::square);
    EXPECT_FLOAT_EQ(pad.duty, 0.25f);
    ASSERT_EQ(pad.layers.size(), 3u);
    EXPECT_EQ(pad.layers[0].waveform, Waveform::saw);
    EXPECT_FLOAT_EQ(pad.layers[0].semitones, 12.0f);
    EXPECT_FLOAT_EQ(pad.layers[0].level, 0.3f);
    // After 'layer square' two numbers mean semitones and level, and three put the duty first. In
    // 'layer square -12 0.5' the 0.5 is therefore the level, and the 0.5 expected here is the
    // default duty.
    EXPECT_FLOAT_EQ(pad.layers[1].duty, 0.5f); // a square's duty may be left out
    EXPECT_FLOAT_EQ(pad.layers[1].semitones, -12.0f);
    EXPECT_FLOAT_EQ(pad.layers[2].duty, 0.75f);
    EXPECT_FLOAT_EQ(pad.layers[2].semitones, 7.0f);
    EXPECT_FLOAT_EQ(pad.envelope.attack_ms, 5.0f);
    EXPECT_FLOAT_EQ(pad.envelope.decay_ms, 200.0f);
    EXPECT_FLOAT_EQ(pad.envelope.sustain_level, 0.6f);
    EXPECT_FLOAT_EQ(pad.envelope.release_ms, 300.0f);
    EXPECT_EQ(pad.volume, 48);
    EXPECT_FLOAT_EQ(pad.vibrato_hz, 5.0f);
    EXPECT_FLOAT_EQ(pad.vibrato_semitones, 0.1f);
    EXPECT_FLOAT_EQ(pad.lowpass_hz, 3000.0f);
    // Zero marks an instrument that has no oneshot line.
    EXPECT_EQ(pad.oneshot_ms, 0.0f);

    ASSERT_EQ(s.patterns.size(), 2u);
    const Pattern& intro = s.patterns[0];
    EXPECT_EQ(intro.name, "intro");
    ASSERT_EQ(intro.rows.size(), 16u);
    EXPECT_EQ(intro.row_lines[0], 24);
    // Row 1 is not written in the source, so it has no line, which 0 stands for.
    EXPECT_EQ(intro.row_lines[1], 0);
    // A cell holds note, instrument, volume, effect letter and effect parameter. A volume of -1
    // means none was given, since 0 is itself a volume.
    EXPECT_EQ(intro.rows[0][0], (Cell{note_c4, 7, -1, 0, 0}));
    // Notes count semitones from C-0, so E-3 is 3 * 12 + 4 = 40. The volume 40 is read as decimal;
    // as hexadecimal it would be 64.
    EXPECT_EQ(intro.rows[0][1], (Cell{40, 2, 40, 0, 0}));
    // The source writes a06 in lower case; the stored letter is upper case.
    EXPECT_EQ(intro.rows[0][2], (Cell{note_none, 0, -1, 'A', 0x06}));
    EXPECT_EQ(intro.rows[4][0], (Cell{49, 0, -1, 0, 0}));
    // Row 4 names only its first cell, and the channels left out get empty cells.
    EXPECT_TRUE(intro.rows[4][1].empty());
    EXPECT_EQ(intro.rows[8][0].note, note_off);
    EXPECT_TRUE(intro.rows[8][1].empty());
    // Effect parameters are hexadecimal: T8C carries 0x8C, which is 140.
    EXPECT_EQ(intro.rows[8][2], (Cell{note_none, 0, -1, 'T', 0x8C}));
    // The pattern's stated length decides how many rows exist, so unwritten rows are there and
    // empty.
    EXPECT_TRUE(intro.rows[15][2].empty());
    EXPECT_EQ(s.patterns[1].rows.size(), 2u);

    // A second order statement adds to the first, and each name becomes an index into the
    // patterns.
    EXPECT_EQ(s.order, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(s.order_lines, (std::vector<int>{30, 30, 31}));
}

TEST(SongNotes, NamesAndPitches)
{
    EXPECT_EQ(note_name(note_c4), "C-4");
    EXPECT_EQ(note_name(note_a4 + 1), "A#4");
    // B-8 is 8 * 12 + 11 = 107.
    EXPECT_EQ(note_name(107), "B-8");
    EXPECT_EQ(note_name(note_off), "===");
    EXPECT_DOUBLE_EQ(note_hz(note_a4), 440.0);
    // C-4 lies nine semitones below A-4: 440 * 2^(-9/12) is about 261.6256.
    EXPECT_NEAR(note_hz(note_c4), 261.6256, 1e-4);
}

// Seconds from the start until the song first comes back to a row it has played: its length
// before it loops. Speed and tempo changes, breaks and jumps are followed as a player does.
double seconds_before_loop(const Song& s)
{
    int speed = s.speed, tempo = s.tempo;
    std::size_t position = 0;
    int row = 0;
    double seconds = 0.0;
    // Keyed by order position and row, not by pattern, so a pattern listed twice in the order
    // counts twice.
    std::set<std::pair<std::size_t, int>> played;
    // The insert fails on a row already played, which ends a song that jumps back. Running off the
    // end of the order ends the walk too; the song's restart position is not consulted.
    while (position < s.order.size() && played.insert({position, row}).second) {
        const Pattern& p = s.patterns.at(static_cast<std::size_t>(s.order[position]));
        // -1 means no jump or break, because 0 is a real target: C00 breaks to row 0.
        int jump = -1, brk = -1;
        // All cells are read before the row is timed, so a speed or tempo change already counts
        // for its own row. When two channels set the same thing, the later channel wins.
        for (const Cell& c : p.rows.at(static_cast<std::size_t>(row))) {
            if (c.effect == 'A') speed = c.param;
            if (c.effect == 'T') tempo = c.param;
            if (c.effect == 'B') jump = c.param;
            if (c.effect == 'C') brk = c.param;
        }
        // A tick lasts 2.5 / tempo seconds and a row lasts speed ticks: 6 * 2.5 / 125 = 0.12 s, so
        // 64 rows take 7.68 s.
        seconds += speed * 2.5 / tempo;
        if (jump >= 0 || brk >= 0) {
            // With both effects on one row, the jump picks the order position and the break picks
            // the row there.
            position = jump >= 0 ? static_cast<std::size_t>(jump) : position + 1;
            row = brk >= 0 ? brk : 0;
        } else if (++row == static_cast<int>(p.rows.size())) {
            ++position;
            row = 0;
        }
    }
    return seconds;
}

TEST(SongLength, EveryTrackPlaysHalfAMinuteBeforeItLoops)
{
    // The walk itself, on songs of known length: 64 rows at speed 6 and 125 bpm last 7.68 s;
    // a break after row 31 of the first pass halves it, then the restart ends the walk.
    const std::string plain = "format it\nchannels 1\npattern p 64\nend\norder p\n";
    EXPECT_NEAR(seconds_before_loop(parse_song(plain, "t")), 7.68, 1e-9);
    const std::string broken = "format it\nchannels 1\nspeed 3\npattern p 64\n 31 --- .. .. C00\nend\norder p p\n";
    // Each pass plays rows 0 to 31, so 32 rows of 3 ticks at 0.02 s give 1.92 s, and the two
    // passes 3.84 s.
    EXPECT_NEAR(seconds_before_loop(parse_song(broken, "t")), 2 * 32 * 3 * 0.02, 1e-9);

    int songs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QM_CONTENT_DIR) + "/music")) {
        if (entry.path().extension() != ".song") continue;
        SCOPED_TRACE(entry.path().filename().string());
        // Binary mode hands the parser the file's bytes as they are, line endings included.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const Song s = parse_song(text.str(), entry.path().string());
        EXPECT_GE(seconds_before_loop(s), 30.0);
        ++songs;
    }
    // An exact count, so a folder without songs cannot pass unnoticed. Adding or removing a song
    // means changing this number.
    EXPECT_EQ(songs, 12);
}

} // namespace
} // namespace qir_tuln::content
