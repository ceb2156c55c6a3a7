/*
 * Turns a song's text into a Song and names and measures its notes. SongParser goes through the
 * text line by line, and its current state decides whether a line is read as a song-wide, an
 * instrument or a pattern statement. The first problem throws a SourceError with the line it
 * belongs to, so no half-read song is returned. Format, channel count and order may stand after
 * the patterns they govern, so rows are first stored as written. After the last line finish()
 * checks them against the whole song and spreads them into full grids.
 */
#include "tools/content/song.h"

#include "tools/content/source_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace qir_tuln::content {

namespace {

// What a module format can hold. Notes count semitones from C-0 = 0, so mod's 36 to 71 is C-3 to
// B-5.
struct FormatRules {
    ModuleFormat format;
    // Serves as the word after 'format', as the name in messages and as the result of
    // format_extension().
    const char* name;
    std::size_t title_length;
    int lowest_note;
    int highest_note;
};

constexpr FormatRules format_rules[] = {
    {ModuleFormat::xm, "xm", 20, 0, 95},
    {ModuleFormat::it, "it", 25, 0, 107},
    {ModuleFormat::mod, "mod", 20, 36, 71},
    {ModuleFormat::s3m, "s3m", 20, 0, 95},
};

// The reference points into a table that lives as long as the program, so it and its name may be
// kept.
const FormatRules& rules_for(ModuleFormat format)
{
    for (const FormatRules& r : format_rules)
        if (r.format == format) return r;
    return format_rules[0];
}

std::string quoted(const std::string& s)
{
    return "'" + s + "'";
}

std::string digits2(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// %g drops trailing zeros, so limits read as 0.05 and 10000 in messages, not 0.050000 and
// 10000.000000.
std::string trim_number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

struct Token {
    std::string text;
    // Lets integer() and number() refuse "5" in quotes, although its text is a plain digit.
    bool quoted = false;
};

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// A row that was written, kept as it stood until the channel count is known.
struct WrittenRow {
    int row = 0;
    int line = 0;
    // Trailing empty cells are already dropped, so the size is the column of the last cell that
    // holds something.
    std::vector<Cell> cells;
};

// A pattern as the text gave it. The rows in written rise strictly, but may leave gaps.
struct PendingPattern {
    std::string name;
    int line = 0;
    int rows = 0;
    std::vector<WrittenRow> written;
};

// Good for one parse: the song, the open block and the lines seen so far gather in the members,
// and parse() moves the song out at the end.
class SongParser {
public:
    // Keeps references, not copies: both strings must outlive the parser.
    SongParser(const std::string& text, const std::string& file) : text_(text), file_(file) {}

    Song parse()
    {
        std::size_t pos = 0;
        int number = 0;
        // A byte-order mark from an editor is not part of the first statement.
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
        // The <= lets a text that ends in a newline give one last empty line, which does nothing.
        // For "a\n" pos goes 0, 2, 3 and the loop stops. An empty text also gives one empty line,
        // and finish() then reports the missing format.
        while (pos <= text_.size()) {
            std::size_t end = text_.find('\n', pos);
            if (end == std::string::npos) end = text_.size();
            std::string line = text_.substr(pos, end - pos);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Blank and comment lines count too, so numbers match an editor's. They start at 1,
            // which leaves 0 free to mean "not given".
            ++number;
            statement(line, number);
            pos = end + 1;
        }
        // A block still open at the end is reported where it began, as the last line would not
        // show which 'end' is lacking.
        if (state_ == State::instrument)
            fail(block_line_, "instrument " + std::to_string(instrument().number) + " has no 'end'");
        if (state_ == State::pattern) fail(block_line_, "pattern " + quoted(pattern_.name) + " has no 'end'");
        finish();
        // song_ is a member, so a plain return would copy it.
        return std::move(song_);
    }

private:
    // Blocks do not nest: instrument and pattern open only from top, and their 'end' leads back to
    // top.
    enum class State { top, instrument, pattern };

    [[noreturn]] void fail(int line, const std::string& what) const { throw SourceError(file_, line, what); }

    // The text before a ';' that is not inside a quoted name.
    static std::string without_comment(const std::string& line)
    {
        // For 'title "A;B" ; draft' the first ';' lies between quotes and stays; the second cuts
        // the line. A quote left open keeps the rest of the line.
        bool in_quotes = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') in_quotes = !in_quotes;
            if (line[i] == ';' && !in_quotes) return line.substr(0, i);
        }
        return line;
    }

    // Splits at blanks. A quote counts only at the start of a token: ab"c d" becomes ab"c and d".
    // There is no escape, so a quoted name cannot hold a quote, while "" is a token with empty
    // text.
    std::vector<Token> tokens(const std::string& text, int line) const
    {
        std::vector<Token> out;
        std::size_t i = 0;
        while (i < text.size()) {
            if (is_blank(text[i])) {
                ++i;
                continue;
            }
            Token t;
            if (text[i] == '"') {
                const std::size_t close = text.find('"', i + 1);
                if (close == std::string::npos) fail(line, "the name " + text.substr(i) + " has no closing '\"'");
                t.text = text.substr(i + 1, close - i - 1);
                t.quoted = true;
                // Continues right after the closing quote, so no blank is needed before the next
                // token.
                i = close + 1;
            } else {
                const std::size_t start = i;
                while (i < text.size() && !is_blank(text[i])) ++i;
                t.text = text.substr(start, i - start);
            }
            out.push_back(std::move(t));
        }
        return out;
    }

    // The whole token must be the number: for "12x" from_chars stops at the x and p differs from
    // last. A leading '+' is refused as well, and a value too large for int comes back as an error
    // in ec and gets the same message.
    int integer(const Token& t, int line, const std::string& what, int low, int high) const
    {
        int v = 0;
        const char* first = t.text.data();
        const char* last = first + t.text.size();
        const auto [p, ec] = std::from_chars(first, last, v);
        if (t.quoted || ec != std::errc() || p != last)
            fail(line, what + " must be a whole number, not " + quoted(t.text));
        if (v < low || v > high)
            fail(line, what + " is " + std::to_string(low) + " to " + std::to_string(high) + ", not " + t.text);
        return v;
    }

    float number(const Token& t, int line, const std::string& what, double low, double high) const
    {
        double v = 0.0;
        const char* first = t.text.data();
        const char* last = first + t.text.size();
        const auto [p, ec] = std::from_chars(first, last, v);
        // from_chars also reads "inf" and "nan". NaN has to be stopped here, because both
        // comparisons of the range check below would be false for it.
        if (t.quoted || ec != std::errc() || p != last || !std::isfinite(v))
            fail(line, what + " must be a number, not " + quoted(t.text));
        if (v < low || v > high)
            fail(line, what + " is " + trim_number(low) + " to " + trim_number(high) + ", not " + t.text);
        // The range was checked in double, before this narrowing.
        return static_cast<float>(v);
    }

    // Counts the tokens after the statement word. The list must not be empty, or the subtraction
    // would wrap; statement() has already dropped blank lines.
    void count(const std::vector<Token>& t, int line, std::size_t low, std::size_t high, const std::string& usage) const
    {
        const std::size_t args = t.size() - 1;
        if (args < low || args > high) fail(line, "write " + quoted(usage));
    }

    // Remembers where a statement that may stand once was given.
    void once(int& seen, int line, const std::string& what) const
    {
        // 0 means not given yet, which works because real lines start at 1.
        if (seen != 0) fail(line, what + " is given twice (first on line " + std::to_string(seen) + ")");
        seen = line;
    }

    // Passes bytes 32 to 126. A non-ASCII character in UTF-8 consists of bytes above that, so it
    // is refused, and one byte is then one character: finish() relies on this when it measures the
    // title with size().
    std::string printable_name(const Token& t, int line, const std::string& what) const
    {
        for (unsigned char c : t.text)
            if (c < 32 || c > 126) fail(line, what + " may hold only plain ASCII letters, digits, blanks and signs");
        return t.text;
    }

    void statement(const std::string& raw, int line)
    {
        const std::string text = without_comment(raw);
        // Pattern lines go on unsplit, because '|' parts cells without needing blanks around it;
        // tokens() would make C-4|E-4 a single token.
        if (state_ == State::pattern) {
            pattern_statement(text, line);
            return;
        }
        const std::vector<Token> t = tokens(text, line);
        if (t.empty()) return;
        if (state_ == State::instrument) {
            instrument_statement(t, line);
            return;
        }
        top_statement(t, line);
    }

    // Settings may come in any order and between blocks. Only what one line can tell is checked
    // here; whatever depends on other statements waits for finish().
    void top_statement(const std::vector<Token>& t, int line)
    {
        const std::string& word = t[0].text;
        if (word == "title") {
            count(t, line, 1, 1, "title \"Song name\"");
            once(title_line_, line, "the title");
            song_.title = printable_name(t[1], line, "the title");
        } else if (word == "format") {
            count(t, line, 1, 1, "format xm|it|mod|s3m");
            once(format_line_, line, "the format");
            bool known = false;
            for (const FormatRules& r : format_rules) {
                if (t[1].text == r.name) {
                    song_.format = r.format;
                    known = true;
                }
            }
            if (!known) fail(line, quoted(t[1].text) + " is no module format (xm, it, mod or s3m)");
        } else if (word == "speed") {
            count(t, line, 1, 1, "speed <ticks per row>");
            once(speed_line_, line, "the speed");
            song_.speed = integer(t[1], line, "the speed", 1, 31);
        } else if (word == "tempo") {
            count(t, line, 1, 1, "tempo <beats per minute>");
            once(tempo_line_, line, "the tempo");
            song_.tempo = integer(t[1], line, "the tempo", 32, 255);
        } else if (word == "channels") {
            count(t, line, 1, 1, "channels <count>");
            once(channels_line_, line, "the channel count");
            song_.channels = integer(t[1], line, "the channel count", 1, 16);
        } else if (word == "restart") {
            count(t, line, 1, 1, "restart <order position>");
            once(restart_line_, line, "the restart position");
            // Only the widest range is checked now, as the order may still grow on later lines;
            // finish() compares the two.
            song_.restart = integer(t[1], line, "the restart position", 0, 255);
        } else if (word == "instrument") {
            count(t, line, 1, 2, "instrument <1 to 99> \"Name\"");
            Instrument ins;
            ins.number = integer(t[1], line, "an instrument number", 1, 99);
            ins.line = line;
            if (t.size() > 2) ins.name = printable_name(t[2], line, "an instrument name");
            // Searched before the new instrument is added, or it would find itself.
            for (const Instrument& other : song_.instruments)
                if (other.number == ins.number)
                    fail(line, "instrument " + std::to_string(ins.number) + " is defined twice (first on line " +
                                   std::to_string(other.line) + ")");
            // Added when its block opens, so instrument() can reach it as the last element while
            // the block is read.
            song_.instruments.push_back(std::move(ins));
            // Forget the lines of the block before, or once() would take this instrument's wave
            // for a second one.
            instrument_lines_ = {};
            state_ = State::instrument;
            block_line_ = line;
        } else if (word == "pattern") {
            count(t, line, 2, 2, "pattern <name> <rows>");
            // Only closed patterns are in the list, which is enough: a pattern cannot start while
            // another is open.
            for (const PendingPattern& other : patterns_)
                if (other.name == t[1].text)
                    fail(line, "pattern " + quoted(t[1].text) + " is defined twice (first on line " +
                                   std::to_string(other.line) + ")");
            // Unlike an instrument, the pattern stays outside its list until 'end'. The row count
            // is general here; mod's fixed 64 is checked in finish().
            pattern_ = PendingPattern{t[1].text, line, integer(t[2], line, "a pattern's row count", 1, 256), {}};
            state_ = State::pattern;
            block_line_ = line;
        } else if (word == "order") {
            if (t.size() < 2) fail(line, "write 'order' and the patterns' names in the order they play");
            // Several order lines add up, and a name may repeat. Names are looked up in finish(),
            // so an order may stand before its patterns, and each keeps its line for that later
            // message.
            for (std::size_t i = 1; i < t.size(); ++i) order_names_.push_back({t[i].text, line});
        } else if (word == "end") {
            fail(line, "'end' closes nothing here: no instrument or pattern is open");
        } else {
            fail(line,
                 quoted(word) +
                     " is no statement (title, format, speed, tempo, channels, restart, instrument, pattern, order)");
        }
    }

    // The instrument whose block is open. Valid only after an 'instrument' statement, and only
    // until finish() sorts the list.
    Instrument& instrument() { return song_.instruments.back(); }

    // Where each statement of the open instrument stood, 0 for none. Layers are missing here
    // because they may repeat.
    struct InstrumentLines {
        int wave = 0, envelope = 0, volume = 0, vibrato = 0, lowpass = 0, oneshot = 0, sweep = 0;
    };

    // "square 0.25" or "saw": the wave and how many tokens it took.
    std::size_t wave(const std::vector<Token>& t, std::size_t at, std::size_t numbers_after, int line, Waveform& w,
                     float& duty) const
    {
        static const std::pair<const char*, Waveform> names[] = {
            {"sine", Waveform::sine},   {"triangle", Waveform::triangle}, {"saw", Waveform::saw},
            {"noise", Waveform::noise}, {"square", Waveform::square},
        };
        if (at >= t.size()) fail(line, "name a wave: sine, triangle, saw, noise or square <duty>");
        bool known = false;
        for (const auto& [name, value] : names) {
            if (t[at].text == name) {
                w = value;
                known = true;
            }
        }
        if (!known) fail(line, quoted(t[at].text) + " is no wave (sine, triangle, saw, noise or square <duty>)");
        // A square's duty may be left out for an even square: the numbers after it tell.
        if (w == Waveform::square && t.size() - at - 1 > numbers_after) {
            // 'layer square 12 0.5' has 4 tokens with the wave at 1: 4 - 1 - 1 = 2 follow, no more
            // than the 2 the layer needs, so 12 is its semitones. 'layer square 0.25 12 0.5' has 3
            // left, so 0.25 is the duty.
            duty = number(t[at + 1], line, "a square's duty", 0.05, 0.95);
            return 2;
        }
        // Set for every wave, though only a square uses it.
        duty = 0.5f;
        return 1;
    }

    // Values go straight into the open instrument. What needs two statements, such as a sweep with
    // its oneshot, is checked at 'end', since they may come in either order.
    void instrument_statement(const std::vector<Token>& t, int line)
    {
        Instrument& ins = instrument();
        InstrumentLines& seen = instrument_lines_;
        const std::string& word = t[0].text;
        const std::string where = " in instrument " + std::to_string(ins.number);
        if (word == "wave") {
            once(seen.wave, line, "the wave" + where);
            const std::size_t used = wave(t, 1, 0, line, ins.waveform, ins.duty);
            // Refuses what wave() did not use: 'wave sine 0.3' has 3 tokens, but the word and one
            // used token make 2.
            if (t.size() != 1 + used)
                fail(line, "write 'wave sine', 'wave saw' ... or 'wave square <duty 0.05..0.95>'");
        } else if (word == "layer") {
            // Tested before the new layer is read, so a fourth is refused whatever it says.
            if (ins.layers.size() == 3) fail(line, "an instrument has at most 3 layers");
            InstrumentLayer layer;
            const std::size_t used = wave(t, 1, 2, line, layer.waveform, layer.duty);
            // Must come before the two reads below, which index past the wave. With a duty used is
            // 2, and semitones and level sit at 3 and 4; without one, at 2 and 3.
            if (t.size() != 1 + used + 2) fail(line, "write 'layer <wave> <semitones above> <level 0..1>'");
            layer.semitones = number(t[1 + used], line, "a layer's semitones", -48.0, 48.0);
            layer.level = number(t[2 + used], line, "a layer's level", 0.0, 1.0);
            ins.layers.push_back(layer);
        } else if (word == "envelope") {
            count(t, line, 4, 4, "envelope <attack ms> <decay ms> <sustain level 0..1> <release ms>");
            once(seen.envelope, line, "the envelope" + where);
            ins.envelope.attack_ms = number(t[1], line, "the attack", 0.0, 10000.0);
            ins.envelope.decay_ms = number(t[2], line, "the decay", 0.0, 10000.0);
            ins.envelope.sustain_level = number(t[3], line, "the sustain level", 0.0, 1.0);
            ins.envelope.release_ms = number(t[4], line, "the release", 0.0, 10000.0);
        } else if (word == "volume") {
            count(t, line, 1, 1, "volume <0 to 64>");
            once(seen.volume, line, "the volume" + where);
            ins.volume = integer(t[1], line, "the volume", 0, 64);
        } else if (word == "vibrato") {
            count(t, line, 2, 2, "vibrato <rate Hz> <depth semitones>");
            once(seen.vibrato, line, "the vibrato" + where);
            ins.vibrato_hz = number(t[1], line, "the vibrato rate", 0.1, 50.0);
            ins.vibrato_semitones = number(t[2], line, "the vibrato depth", 0.0, 12.0);
        } else if (word == "lowpass") {
            count(t, line, 1, 1, "lowpass <cutoff Hz>");
            once(seen.lowpass, line, "the low-pass" + where);
            ins.lowpass_hz = number(t[1], line, "the low-pass cutoff", 20.0, 20000.0);
        } else if (word == "oneshot") {
            count(t, line, 1, 1, "oneshot <ms>");
            once(seen.oneshot, line, "oneshot" + where);
            ins.oneshot_ms = number(t[1], line, "a oneshot's length", 1.0, 10000.0);
        } else if (word == "sweep") {
            count(t, line, 2, 2, "sweep <semitones> <ms>");
            once(seen.sweep, line, "the sweep" + where);
            ins.sweep_semitones = number(t[1], line, "the sweep", -96.0, 96.0);
            ins.sweep_ms = number(t[2], line, "the sweep's time", 1.0, 10000.0);
        } else if (word == "end") {
            count(t, line, 0, 0, "end");
            // Only the wave is required. Its absence is reported at the block's first line, as
            // there is no statement to point at.
            if (seen.wave == 0)
                fail(block_line_, "instrument " + std::to_string(ins.number) +
                                      " has no wave (sine, triangle, saw, noise or square <duty>)");
            if (seen.sweep != 0 && seen.oneshot == 0) fail(seen.sweep, "a sweep works only on a oneshot instrument");
            state_ = State::top;
        } else {
            std::string what =
                quoted(word) +
                " is no instrument statement (wave, layer, envelope, volume, vibrato, lowpass, oneshot, sweep, end)";
            // A statement that opens something at the top level most likely means a forgotten
            // 'end', so the message adds that hint.
            if (word == "instrument" || word == "pattern" || word == "order")
                what += "; instrument " + std::to_string(ins.number) + " needs its 'end' first";
            fail(line, what);
        }
    }

    // The inverse of note_name(): octave times 12 plus the semitone, so C#4 is 4 * 12 + 0 + 1 =
    // 49. Letters may be in either case. There are no flats, and E# and B# are refused, which
    // leaves one spelling for each pitch.
    int note(const std::string& s, int line, const std::string& where) const
    {
        if (s == "---") return note_none;
        if (s == "===") return note_off;
        // Indexed from A, but octaves start at C: hence A is 9 and C is 0, and B-3 (47) is
        // followed by C-4 (48).
        static const int semitone[] = {9, 11, 0, 2, 4, 5, 7}; // A to G
        if (s.size() == 3) {
            const char letter = static_cast<char>(s[0] >= 'a' && s[0] <= 'g' ? s[0] - 'a' + 'A' : s[0]);
            const bool sharp = s[1] == '#';
            if (letter >= 'A' && letter <= 'G' && (s[1] == '-' || sharp) && s[2] >= '0' && s[2] <= '8' &&
                !(sharp && (letter == 'E' || letter == 'B')))
                return (s[2] - '0') * 12 + semitone[letter - 'A'] + (sharp ? 1 : 0);
        }
        fail(line, where + quoted(s) + " is no note (C-4, C#4 ... B-8, --- or ===)");
    }

    // Checked before each std::stoi on a cell, which therefore cannot throw and gives 0 to 99.
    static bool two_digits(const std::string& s)
    {
        return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
    }

    // -1 for anything else; cell() tests for it before it builds the parameter.
    static int hex_digit(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }

    // Reads the text between two bars. Tokens count by position and may be left off only from the
    // end, so an effect alone is written '--- .. .. A06'. Empty text gives a default Cell. index
    // starts at 0, while messages count cells from 1.
    Cell cell(const std::string& text, int line, int row, int index) const
    {
        const std::string where = "cell " + std::to_string(index + 1) + " of row " + std::to_string(row) + ": ";
        const std::vector<Token> t = tokens(text, line);
        if (t.size() > 4) fail(line, where + "a cell is at most 4 tokens: note instrument volume effect");
        Cell c;
        if (t.size() > 0) c.note = note(t[0].text, line, where);
        if (t.size() > 1 && t[1].text != "..") {
            // 00 is refused because a cell's instrument 0 means that none was given.
            if (!two_digits(t[1].text) || t[1].text == "00")
                fail(line, where + quoted(t[1].text) + " is no instrument (01 to 99, or ..)");
            c.instrument = std::stoi(t[1].text);
        }
        if (t.size() > 2 && t[2].text != "..") {
            // Volume 00 is a real value, unlike '..', which leaves the cell's default.
            if (!two_digits(t[2].text) || std::stoi(t[2].text) > 64)
                fail(line, where + quoted(t[2].text) +
                               " is no volume (00 to 64, or ..); a cell's tokens go note, instrument, volume, effect");
            c.volume = std::stoi(t[2].text);
        }
        if (t.size() > 3 && t[3].text != "...") {
            const std::string& e = t[3].text;
            const char letter = e.empty() ? 0 : static_cast<char>(e[0] >= 'a' && e[0] <= 'z' ? e[0] - 'a' + 'A' : e[0]);
            static const std::string letters = "ABCDEFGHJT";
            // The size is tested first: a quoted "" is an empty token, and e[1] and e[2] must not
            // be read from it.
            if (e.size() != 3 || letters.find(letter) == std::string::npos || hex_digit(e[1]) < 0 ||
                hex_digit(e[2]) < 0)
                fail(line,
                     where + quoted(e) + " is no effect (a letter of A B C D E F G H J T and two hex digits, or ...)");
            c.effect = letter;
            // E2F gives 2 * 16 + 15 = 47.
            c.param = static_cast<std::uint8_t>(hex_digit(e[1]) * 16 + hex_digit(e[2]));
            // Called once both effect fields are set, because its messages print them through
            // effect_text().
            effect_range(c, line, where);
        }
        return c;
    }

    // Holds the limits that are the same in every format. Those that depend on the format or the
    // order are in check_row().
    void effect_range(const Cell& c, int line, const std::string& where) const
    {
        const int x = c.param >> 4, y = c.param & 15;
        // The same 1 to 31 as the 'speed' statement: A1F passes, A20 (32) does not.
        if (c.effect == 'A' && (c.param < 1 || c.param > 31))
            fail(line, where + effect_text(c) + ": a speed is 01 to 1F (1 to 31 ticks a row)");
        // 0x20 is 32, the lowest value of the 'tempo' statement; the byte itself ends at its
        // highest, 255.
        if (c.effect == 'T' && c.param < 0x20) fail(line, where + effect_text(c) + ": a tempo is 20 to FF");
        // D40 slides up and D04 down; D44 is refused. D00 passes, as only two non-zero digits
        // contradict each other.
        if (c.effect == 'D' && x != 0 && y != 0)
            fail(line,
                 where + effect_text(c) + ": a volume slide goes up (x0) or down (0y), so one of its digits must be 0");
    }

    // A line is a row number and its cells, or 'end'. Rows left out of the text stay empty, so
    // only those with content need writing.
    void pattern_statement(const std::string& text, int line)
    {
        std::size_t first = 0;
        while (first < text.size() && is_blank(text[first])) ++first;
        if (first == text.size()) return;
        std::size_t word_end = first;
        while (word_end < text.size() && !is_blank(text[word_end]) && text[word_end] != '|') ++word_end;
        const std::string word = text.substr(first, word_end - first);
        if (word == "end") {
            if (text.find_first_not_of(" \t", word_end) != std::string::npos)
                fail(line, "write 'end' alone on its line");
            // Leaves pattern_ moved from; it is not read again until the next 'pattern' statement
            // assigns it anew.
            patterns_.push_back(std::move(pattern_));
            state_ = State::top;
            return;
        }
        int row = 0;
        // Row numbers are decimal, leading zeros allowed. A negative one is read too and refused
        // by the range check below.
        const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), row);
        if (ec != std::errc() || p != word.data() + word.size()) {
            std::string what = quoted(word) + " is no row number";
            if (word == "pattern" || word == "instrument" || word == "order")
                what += "; pattern " + quoted(pattern_.name) + " needs its 'end' first";
            fail(line, what);
        }
        if (row < 0 || row >= pattern_.rows)
            fail(line, "pattern " + quoted(pattern_.name) + " has " + std::to_string(pattern_.rows) +
                           " rows, a row number " + std::to_string(row) + " is past its end");
        // The comparison with the last row is enough to catch repeats, because stored rows already
        // rise.
        if (!pattern_.written.empty() && row <= pattern_.written.back().row)
            fail(line, "row " + std::to_string(row) + " comes after row " +
                           std::to_string(pattern_.written.back().row) + ": rows must rise");
        WrittenRow written{row, line, {}};
        // The first cell starts right after the number, with no bar. '04 C-4 | E-4' fills cells 1
        // and 2, but '04| C-4' has an empty cell 1 and puts C-4 in cell 2.
        std::size_t at = word_end;
        int index = 0;
        // One cell more than there are bars. A bar at the very end gives one last empty part,
        // since substr() accepts a start equal to the size.
        while (true) {
            const std::size_t bar = text.find('|', at);
            const std::string part = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
            written.cells.push_back(cell(part, line, row, index++));
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        while (!written.cells.empty() && written.cells.back().empty()) written.cells.pop_back();
        // With trailing empty cells gone, a row closed by an extra '|' does not exceed the channel
        // count. Empty cells further left stay, to keep the others in their columns. A row with no
        // content at all is still stored, for its line number.
        pattern_.written.push_back(std::move(written));
    }

    // Checks that need the whole song: the channel count, the order, the format's limits.
    void finish()
    {
        if (format_line_ == 0) fail(0, "the song names no format: write 'format xm', 'it', 'mod' or 's3m'");
        if (channels_line_ == 0) fail(0, "the song gives no channel count: write 'channels' and 1 to 16");
        const FormatRules& rules = rules_for(song_.format);
        const std::string format_name = rules.name;
        const bool mod = song_.format == ModuleFormat::mod;
        if (mod && song_.channels != 4) fail(channels_line_, "mod songs use exactly 4 channels");
        if (song_.title.size() > rules.title_length)
            fail(title_line_, "the title has " + std::to_string(song_.title.size()) + " characters; " + format_name +
                                  " holds at most " + std::to_string(rules.title_length));
        // The song lists instruments by number, whatever their order in the text. Numbers are
        // unique by now, so the result is definite.
        std::sort(song_.instruments.begin(), song_.instruments.end(),
                  [](const Instrument& a, const Instrument& b) { return a.number < b.number; });
        if (mod)
            for (const Instrument& ins : song_.instruments)
                if (ins.number > 31)
                    fail(ins.line, "mod holds 31 samples: instrument " + std::to_string(ins.number) + " is past them");

        std::map<std::string, int> by_name;
        // Gives each pattern its index. The right side of an assignment is evaluated first, so
        // size() is taken before the new key goes in: 0, 1, 2 and so on. Names are unique, so this
        // matches the positions in song_.patterns, filled below in the same order.
        for (const PendingPattern& p : patterns_) by_name[p.name] = static_cast<int>(by_name.size());
        if (order_names_.empty())
            fail(0, "the song has no order: write 'order' and the patterns' names in the order they play");
        for (const auto& [name, line] : order_names_) {
            const auto found = by_name.find(name);
            if (found == by_name.end()) fail(line, "order names " + quoted(name) + ", which is no pattern");
            song_.order.push_back(found->second);
            // Kept in step with order: entry i was written on order_lines[i].
            song_.order_lines.push_back(line);
        }
        // Entry 256 is the 257th, the first one too many. Both lists have the same length here, so
        // the index exists.
        if (song_.order.size() > 256) fail(order_names_[256].second, "the order holds at most 256 entries");
        if (song_.restart >= static_cast<int>(song_.order.size()))
            fail(restart_line_, "restart " + std::to_string(song_.restart) + " is past the order's end (it has " +
                                    std::to_string(song_.order.size()) + " entries)");

        // Comes last because check_row() needs the complete order and instrument list.
        for (PendingPattern& p : patterns_) {
            if (mod && p.rows != 64)
                fail(p.line, "mod patterns have exactly 64 rows; " + quoted(p.name) + " has " + std::to_string(p.rows));
            Pattern out;
            out.name = p.name;
            out.line = p.line;
            // The full grid of rows by channels, all default cells; written rows are copied over
            // it.
            out.rows.assign(static_cast<std::size_t>(p.rows),
                            std::vector<Cell>(static_cast<std::size_t>(song_.channels)));
            // 0 marks a row that the text did not write.
            out.row_lines.assign(static_cast<std::size_t>(p.rows), 0);
            for (WrittenRow& w : p.written) {
                // Must precede the copy, which would otherwise run past the end of the grid's row.
                if (static_cast<int>(w.cells.size()) > song_.channels)
                    fail(w.line, "row " + std::to_string(w.row) + " has " + std::to_string(w.cells.size()) +
                                     " cells, but the song has " + std::to_string(song_.channels) + " channels");
                check_row(w, rules);
                // A shorter row leaves its remaining channels at the default.
                std::copy(w.cells.begin(), w.cells.end(), out.rows[static_cast<std::size_t>(w.row)].begin());
                out.row_lines[static_cast<std::size_t>(w.row)] = w.line;
            }
            song_.patterns.push_back(std::move(out));
        }
    }

    // Checks one row against the format, the defined instruments and the order, so it may run only
    // after finish() has resolved the order.
    void check_row(const WrittenRow& w, const FormatRules& rules) const
    {
        int jumps = 0, breaks = 0;
        for (std::size_t i = 0; i < w.cells.size(); ++i) {
            const Cell& c = w.cells[i];
            const std::string where = "cell " + std::to_string(i + 1) + " of row " + std::to_string(w.row) + ": ";
            // Negative values are no pitches and skip the range check.
            if (c.note >= 0 && (c.note < rules.lowest_note || c.note > rules.highest_note))
                fail(w.line, where + "note " + note_name(c.note) + " is outside the range " + rules.name +
                                 " can play (" + note_name(rules.lowest_note) + " to " + note_name(rules.highest_note) +
                                 ")");
            // Holds for a cell without a note too; 0 means that none was given.
            if (c.instrument != 0 && find_instrument(song_, c.instrument) == nullptr)
                fail(w.line, where + "instrument " + digits2(c.instrument) + " is not defined");
            // Applies to it and s3m only: there E and F stop at DF, while xm and mod take them up
            // to FF.
            if ((c.effect == 'E' || c.effect == 'F') && c.param >= 0xE0 &&
                (song_.format == ModuleFormat::it || song_.format == ModuleFormat::s3m))
                fail(w.line, where + effect_text(c) + ": in " + rules.name +
                                 " E0 to FF are fine slides; a portamento goes up to DF");
            // Positions count from 0: with 4 entries B03 is the last valid jump.
            if (c.effect == 'B' && c.param >= song_.order.size())
                fail(w.line, where + effect_text(c) + " jumps to order position " + std::to_string(c.param) +
                                 ", but the order has " + std::to_string(song_.order.size()) + " entries");
            jumps += c.effect == 'B';
            // Jumps and breaks are counted apart, so one B and one C may share a row.
            breaks += c.effect == 'C';
        }
        // Trackers disagree on which of two jumps in one row wins.
        if (jumps > 1) fail(w.line, "row " + std::to_string(w.row) + " has two B jumps; keep one");
        if (breaks > 1) fail(w.line, "row " + std::to_string(w.row) + " has two C breaks; keep one");
    }

    const std::string& text_;
    const std::string& file_;
    Song song_;
    State state_ = State::top;
    // The line that opened the current block, for messages about the block as a whole.
    int block_line_ = 0;
    int title_line_ = 0, format_line_ = 0, speed_line_ = 0, tempo_line_ = 0, channels_line_ = 0, restart_line_ = 0;
    InstrumentLines instrument_lines_;
    // The open pattern, meaningful only while state_ is pattern.
    PendingPattern pattern_;
    std::vector<PendingPattern> patterns_;
    // Pattern names with the line each stood on, until finish() turns them into indexes.
    std::vector<std::pair<std::string, int>> order_names_;
};

} // namespace

// Without a dot. The pointer is to a string literal and stays valid.
const char* format_extension(ModuleFormat format)
{
    return rules_for(format).name;
}

// Writes an effect back in the song's own spelling, always in upper case: a0f in the text comes
// out as A0F.
std::string effect_text(const Cell& cell)
{
    if (cell.effect == 0) return "...";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%c%02X", cell.effect, cell.param);
    return buf;
}

// 49 gives 49 % 12 = 1 and 49 / 12 = 4, so C#4. The two special values are tested first, ahead of
// the guard that keeps a negative number from indexing the table.
std::string note_name(int note)
{
    if (note == note_none) return "---";
    if (note == note_off) return "===";
    static const char* names[] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    if (note < 0) return "???";
    return names[note % 12] + std::to_string(note / 12);
}

// Equal temperament: 12 semitones double the frequency, so note_a4 + 12 gives 880. Expects a real
// pitch; note_none and note_off are not singled out.
double note_hz(int note)
{
    return 440.0 * std::exp2((note - note_a4) / 12.0);
}

// file only names the source in errors; nothing is opened here. Throws SourceError at the first
// problem.
Song parse_song(const std::string& text, const std::string& file)
{
    return SongParser(text, file).parse();
}

// Looks up by the instrument's own number, not its place in the list; null if it is not defined.
// The pointer goes into song.instruments and holds only while that list is unchanged.
const Instrument* find_instrument(const Song& song, int number)
{
    for (const Instrument& ins : song.instruments)
        if (ins.number == number) return &ins;
    return nullptr;
}

} // namespace qir_tuln::content
