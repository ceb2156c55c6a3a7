/*
 * Turns a song into the bytes of a tracker module and holds the steps the format writers share. A
 * writer such as write_xm passes its limits to lay_out, which recuts patterns and rewrites jumps,
 * and to make_samples, which renders one sample per instrument number. Layouter must know where
 * each song position starts in the module before it builds a grid, because jumps are written as
 * module positions. Sample rendering goes the other way round: the notes in the song pick a root
 * for each instrument, the root picks a render rate, and the header's tuning is worked out from
 * what was rendered. Envelope, period and byte helpers complete the set.
 */
#include "tools/content/module_writer.h"

#include "tools/content/source_error.h"

#include <algorithm>
#include <cmath>

namespace qir_tuln::content {

std::vector<std::uint8_t> write_module(const Song& song, const std::string& file)
{
    switch (song.format) {
    case ModuleFormat::xm: return module::write_xm(song, file);
    case ModuleFormat::it: return module::write_it(song, file);
    case ModuleFormat::mod: return module::write_mod(song, file);
    case ModuleFormat::s3m: return module::write_s3m(song, file);
    }
    // Reached only when format holds none of the four values; the caller then gets no bytes rather
    // than an exception.
    return {};
}

std::string module_output_name(const Song& song, const std::string& stem)
{
    return "bgm/" + stem + "." + format_extension(song.format);
}

namespace module {

namespace {

std::string where(int row, std::size_t channel)
{
    // Cells are counted from 1 in messages while rows keep their numbering from 0.
    return "cell " + std::to_string(channel + 1) + " of row " + std::to_string(row) + ": ";
}

// Builds the Layout for one song in a single run(). It keeps references to the song, the rules and
// the file name, so all three must outlive it; lay_out uses it as a temporary within one
// expression.
class Layouter {
public:
    Layouter(const Song& song, const PatternRules& rules, const std::string& file)
        : song_(song), rules_(rules), file_(file), format_(format_extension(song.format))
    {}

    Layout run()
    {
        const std::size_t n = song_.order.size();
        start_.assign(n + 1, 0);
        // Running sum of chunks. Patterns of 64, 300 and 64 rows with max_rows 256 give start_ =
        // 0, 1, 3, 4, the last entry being the total.
        for (std::size_t i = 0; i < n; ++i) start_[i + 1] = start_[i] + chunks(pattern_at(i));
        total_ = start_[n];
        if (total_ > rules_.max_orders)
            fail(song_.order_lines.empty() ? 0 : song_.order_lines[0],
                 "the order needs " + std::to_string(total_) + " positions in " + format_ + ", which holds at most " +
                     std::to_string(rules_.max_orders));
        // Where a player goes by itself after the last order position: the header's restart if the
        // format has one, else the top. chunk() writes a jump only where this is not the place the
        // song wants.
        natural_restart_ = rules_.restart_field ? start_[static_cast<std::size_t>(song_.restart)] : 0;
        // One column more than the song has. Grids are built with this spare last column because a
        // later row may turn out to need it.
        width_ = song_.channels + 1;

        Layout out;
        for (std::size_t i = 0; i < n; ++i) {
            const Pattern& p = pattern_at(i);
            const int count = chunks(p);
            for (int k = 0; k < count; ++k) {
                Grid grid = chunk(i, k);
                // Grids are compared after their jumps are written, so a pattern used at two song
                // positions is shared if its effects came out the same and stored twice if they
                // differ.
                const auto found = std::find(out.patterns.begin(), out.patterns.end(), grid);
                if (found != out.patterns.end()) {
                    out.order.push_back(static_cast<int>(found - out.patterns.begin()));
                } else {
                    out.order.push_back(static_cast<int>(out.patterns.size()));
                    out.patterns.push_back(std::move(grid));
                }
            }
        }
        // Checked after duplicates are merged, so repeats in the order do not count against the
        // limit.
        if (static_cast<int>(out.patterns.size()) > rules_.max_patterns)
            fail(0, "the song needs " + std::to_string(out.patterns.size()) + " patterns in " + format_ +
                        ", which holds at most " + std::to_string(rules_.max_patterns));
        out.channels = spare_used_ ? width_ : song_.channels;
        // The spare column goes from all patterns or from none, since a module has one channel
        // count. It can be dropped only here, once every row has had its chance to use it.
        if (!spare_used_)
            for (Grid& g : out.patterns)
                for (auto& row : g) row.pop_back();
        out.restart = start_[static_cast<std::size_t>(song_.restart)];
        return out;
    }

private:
    [[noreturn]] void fail(int line, const std::string& what) const { throw SourceError(file_, line, what); }

    const Pattern& pattern_at(std::size_t position) const
    {
        return song_.patterns[static_cast<std::size_t>(song_.order[position])];
    }

    int chunks(const Pattern& p) const
    {
        const int rows = static_cast<int>(p.rows.size());
        // Division rounded up: 300 rows at max_rows 256 give (300 + 255) / 256 = 2 chunks, and
        // exactly 256 rows give 1.
        return (rows + rules_.max_rows - 1) / rules_.max_rows;
    }

    // Pattern rows without a line of their own report the pattern's line.
    static int line_of(const Pattern& p, int row)
    {
        const int line = p.row_lines[static_cast<std::size_t>(row)];
        return line != 0 ? line : p.line;
    }

    // The volume column as an effect: a cell cannot hold both, unless the volume only
    // repeats what a new note of the instrument starts at anyway.
    void volume_as_effect(Cell& c, int line, int row, std::size_t channel) const
    {
        // A note-off is rewritten as volume 0 and falls through to become V with parameter 0
        // below. The effect is tested first so that the message speaks of the note-off and not of
        // a volume the song never wrote.
        if (c.note == note_off) {
            if (c.effect != 0)
                fail(line, where(row, channel) + "in " + format_ +
                               " a note-off is a volume cut, which takes the effect column; move " + effect_text(c) +
                               " to another cell");
            c.note = note_none;
            c.volume = 0;
        }
        // A negative volume means the cell sets none; 0 is a real volume and goes on.
        if (c.volume < 0) return;
        if (c.effect != 0) {
            const Instrument* ins = find_instrument(song_, c.instrument);
            // The volume can be dropped only if the cell has both a note and an instrument whose
            // own volume is equal. Without a new note it would change a sounding one, and dropping
            // it would be heard.
            if (c.note >= 0 && ins != nullptr && ins->volume == c.volume) {
                c.volume = -1;
                return;
            }
            fail(line, where(row, channel) + format_ + " has one effect column, so volume " + std::to_string(c.volume) +
                           " and " + effect_text(c) + " cannot share a cell");
        }
        c.effect = 'V';
        c.param = static_cast<std::uint8_t>(c.volume);
        c.volume = -1;
    }

    // An effect the format needs in this row: in the preferred cell, else in any cell
    // whose effect is free, else in the spare channel.
    void place(std::vector<Cell>& row, char effect, int param, int preferred, int line, int song_row,
               const std::string& why)
    {
        auto set = [&](Cell& c) {
            c.effect = effect;
            c.param = static_cast<std::uint8_t>(param);
        };
        // A preferred of -1 means no cell has a claim. An occupied preferred cell is not
        // overwritten; the search moves on to the others.
        if (preferred >= 0 && row[static_cast<std::size_t>(preferred)].effect == 0)
            return set(row[static_cast<std::size_t>(preferred)]);
        for (int ch = 0; ch < song_.channels; ++ch)
            if (row[static_cast<std::size_t>(ch)].effect == 0) return set(row[static_cast<std::size_t>(ch)]);
        // The spare column counts as a channel, so it is open only while the widened pattern still
        // fits the format. Using it once makes the whole module one channel wider.
        if (width_ <= rules_.max_channels) {
            spare_used_ = true;
            return set(row.back());
        }
        fail(line, "row " + std::to_string(song_row) + " needs a free effect for " + why + " in " + format_ +
                       "; leave one cell's effect empty there");
    }

    // Builds chunk k of the pattern at a song position: copies its rows, then translates jumps and
    // breaks from song positions to module positions. It depends on the position, not just the
    // pattern, because the default next place differs. It needs start_, total_, natural_restart_
    // and width_ from run().
    Grid chunk(std::size_t position, int k)
    {
        const Pattern& p = pattern_at(position);
        const std::size_t n = song_.order.size();
        const int count = chunks(p);
        const int first = k * rules_.max_rows;
        // The last chunk takes what is left: 300 rows at max_rows 256 give 256 and then 44. Rows
        // added to reach min_rows stay empty cells.
        const int rows = std::min(rules_.max_rows, static_cast<int>(p.rows.size()) - first);
        const int grid_rows = std::max(rows, rules_.min_rows);
        const int here = start_[position] + k;
        // Where the player goes after this chunk with no jump: the next module position, or from
        // the last one the natural restart.
        const int natural = here + 1 < total_ ? here + 1 : natural_restart_;

        Grid grid(static_cast<std::size_t>(grid_rows), std::vector<Cell>(static_cast<std::size_t>(width_)));
        for (int r = 0; r < rows; ++r) {
            const int song_row = first + r;
            const int line = line_of(p, song_row);
            std::vector<Cell>& row = grid[static_cast<std::size_t>(r)];
            std::copy(p.rows[static_cast<std::size_t>(song_row)].begin(),
                      p.rows[static_cast<std::size_t>(song_row)].end(), row.begin());
            // Must come before the jumps are placed, so that cells taken by volumes are no longer
            // seen as free.
            if (rules_.volume_is_effect)
                for (int ch = 0; ch < song_.channels; ++ch)
                    volume_as_effect(row[static_cast<std::size_t>(ch)], line, song_row, static_cast<std::size_t>(ch));

            int jump = -1, brk = -1;
            for (int ch = 0; ch < song_.channels; ++ch) {
                if (row[static_cast<std::size_t>(ch)].effect == 'B') jump = ch;
                if (row[static_cast<std::size_t>(ch)].effect == 'C') brk = ch;
            }
            if (jump >= 0 || brk >= 0) {
                // A jump's parameter is a song order position; a break alone goes to the next one.
                // Either way, a destination past the end wraps to the song's restart.
                std::size_t dest = jump >= 0 ? row[static_cast<std::size_t>(jump)].param : position + 1;
                if (dest >= n) dest = static_cast<std::size_t>(song_.restart);
                const int dest_row = brk >= 0 ? row[static_cast<std::size_t>(brk)].param : 0;
                const Pattern& target_pattern = pattern_at(dest);
                const auto effect_cell = static_cast<std::size_t>(brk >= 0 ? brk : jump);
                // Checked against the song's own pattern, before splitting, so the message names
                // the row the song wrote.
                if (dest_row >= static_cast<int>(target_pattern.rows.size()))
                    fail(line, where(song_row, effect_cell) +
                                   effect_text(Cell{note_none, 0, -1, 'C', static_cast<std::uint8_t>(dest_row)}) +
                                   " breaks to row " + std::to_string(dest_row) + ", but pattern '" +
                                   target_pattern.name + "' that " + (jump >= 0 ? "the jump goes to" : "follows") +
                                   " has only " + std::to_string(target_pattern.rows.size()) + " rows");
                // The destination row picks the chunk and the row inside it. With max_rows 64, a
                // break to row 70 lands one module position after the pattern's start, on row 6.
                const int target = start_[dest] + dest_row / rules_.max_rows;
                const int target_row = dest_row % rules_.max_rows;
                if (target_row > rules_.max_break_row)
                    fail(line, where(song_row, effect_cell) + format_ + " cannot break to a row past " +
                                   std::to_string(rules_.max_break_row));
                // Both cells are emptied before anything is placed, so the translated effects can
                // reuse them.
                if (jump >= 0)
                    row[static_cast<std::size_t>(jump)].effect = 0, row[static_cast<std::size_t>(jump)].param = 0;
                if (brk >= 0)
                    row[static_cast<std::size_t>(brk)].effect = 0, row[static_cast<std::size_t>(brk)].param = 0;
                // A break alone already leads to the natural next position, so a jump is written
                // only for another target.
                const bool need_jump = target != natural;
                // A jump alone lands on row 0, so it needs a break only for a later row. With no
                // jump, the break is needed even for row 0, or the pattern would play on past this
                // row.
                const bool need_break = target_row != 0 || !need_jump;
                // The effect that had a cell of its own goes back there first.
                auto put_jump = [&] {
                    if (need_jump) place(row, 'B', target, jump, line, song_row, "a jump");
                };
                auto put_break = [&] {
                    if (need_break) place(row, 'C', target_row, brk, line, song_row, "a break");
                };
                if (jump < 0) {
                    put_break();
                    put_jump();
                } else {
                    put_jump();
                    put_break();
                }
            } else if (r == rows - 1 && k == count - 1) {
                // The pattern's end: carry on where the song does.
                const std::size_t dest = position + 1 < n ? position + 1 : static_cast<std::size_t>(song_.restart);
                const int target = start_[dest];
                // Differs only at the end of the order, when the song loops to a place the format
                // would not reach by itself. The jump also skips padding rows, so the break below
                // is needed only without it.
                if (target != natural) place(row, 'B', target, -1, line, song_row, "the jump to the restart position");
                else if (grid_rows > rows)
                    place(row, 'C', 0, -1, line, song_row, "the break that ends this short pattern");
            }
        }
        if (here == 0 && rules_.speed_in_patterns) {
            std::vector<Cell>& row = grid[0];
            const int line = line_of(p, first);
            auto has = [&](char e) {
                return std::any_of(row.begin(), row.end(), [e](const Cell& c) { return c.effect == e; });
            };
            // A speed of 6 or a tempo of 125 is left unwritten, and an A or T the song already has
            // in this row wins over the song-wide value.
            if (song_.speed != 6 && !has('A')) place(row, 'A', song_.speed, -1, line, first, "the song's speed");
            if (song_.tempo != 125 && !has('T')) place(row, 'T', song_.tempo, -1, line, first, "the song's tempo");
        }
        return grid;
    }

    const Song& song_;
    const PatternRules& rules_;
    const std::string& file_;
    std::string format_;
    std::vector<int> start_; // module order position of each song order position
    int total_ = 0;
    int natural_restart_ = 0;
    int width_ = 0;
    // Set by place() and read once by run() after the last grid is built.
    bool spare_used_ = false;
};

// The note each instrument plays at the middle of its range, counted over the order as it
// plays; a note without an instrument number belongs to the channel's last instrument.
std::vector<int> root_notes(const Song& song, int count)
{
    // Indexed by instrument number, so entry 0 stays empty. A pattern that the order repeats adds
    // its notes each time and so weighs more.
    std::vector<std::vector<int>> notes(static_cast<std::size_t>(count) + 1);
    std::vector<int> current(static_cast<std::size_t>(song.channels), 0);
    for (int index : song.order) {
        for (const auto& row : song.patterns[static_cast<std::size_t>(index)].rows) {
            for (std::size_t ch = 0; ch < row.size(); ++ch) {
                // Kept across pattern borders, as the channel's instrument carries on into the
                // next pattern.
                if (row[ch].instrument != 0) current[ch] = row[ch].instrument;
                if (row[ch].note >= 0 && current[ch] != 0)
                    notes[static_cast<std::size_t>(current[ch])].push_back(row[ch].note);
            }
        }
    }
    // An instrument that plays no note in the order gets C-4 as its root.
    std::vector<int> roots(static_cast<std::size_t>(count) + 1, note_c4);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (notes[i].empty()) continue;
        std::vector<int>& v = notes[i];
        // Only the middle element has to be in place, so a full sort is not needed. With an even
        // count it is the upper of the two middle notes: 60 and 64 give 64.
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        roots[i] = v[v.size() / 2];
    }
    return roots;
}

std::int16_t scaled(std::int16_t s, double gain)
{
    // Clamped before the cast, since a value outside 16 bits would not survive it; the limits are
    // symmetric, so -32768 comes out as -32767.
    return static_cast<std::int16_t>(std::clamp(std::round(s * gain), -32767.0, 32767.0));
}

struct Part {
    Waveform waveform;
    float duty;
    float semitones;
    float level;
};

std::vector<Part> parts_of(const Instrument& ins)
{
    // The instrument's own waveform comes first, untransposed and at full level, so callers treat
    // it and the layers alike.
    std::vector<Part> parts{{ins.waveform, ins.duty, 0.0f, 1.0f}};
    for (const InstrumentLayer& l : ins.layers) parts.push_back({l.waveform, l.duty, l.semitones, l.level});
    return parts;
}

// Renders the whole sound, envelope included, at the root's pitch. The result has loop_end 0 and
// so plays once.
Sample oneshot_sample(const Instrument& ins, int root, double rate, const SampleRules& rules)
{
    EffectParams fx;
    fx.sample_rate = static_cast<int>(std::lround(rate));
    fx.length_ms = ins.oneshot_ms;
    // The seed depends only on the instrument number, so two instruments get different seeds and
    // one keeps its seed between builds.
    fx.noise_seed = 7919u * static_cast<std::uint32_t>(ins.number);
    const Envelope& e = ins.envelope;
    for (const Part& part : parts_of(ins)) {
        Voice v;
        v.waveform = part.waveform;
        v.duty = part.duty;
        // Noise is white at the render rate; its pitch comes from the playback rate alone.
        v.start_hz = part.waveform == Waveform::noise
                         ? static_cast<float>(rate)
                         : static_cast<float>(note_hz(root) * std::exp2(part.semitones / 12.0));
        v.end_hz = v.start_hz * static_cast<float>(std::exp2(ins.sweep_semitones / 12.0));
        v.sweep_ms = ins.sweep_ms;
        v.envelope = e;
        // Sustain fills what the other stages leave of the oneshot: 300 ms with 5 attack, 50 decay
        // and 100 release leaves 145. It is 0 when they already take up the full length.
        v.envelope.sustain_ms = std::max(0.0f, ins.oneshot_ms - e.attack_ms - e.decay_ms - e.release_ms);
        v.volume = part.level;
        v.vibrato_hz = ins.vibrato_hz;
        v.vibrato_semitones = ins.vibrato_semitones;
        v.lowpass_start_hz = v.lowpass_end_hz = ins.lowpass_hz;
        fx.voices.push_back(v);
    }
    Sample s;
    s.pcm = render_effect(fx);
    if (s.pcm.size() > rules.max_length) s.pcm.resize(rules.max_length);
    // Played at its own sample rate the result sounds the root, so the reference note needs that
    // rate moved by the interval between them: twice the rate if the root is an octave below. The
    // rounded rate is used because that is what was rendered.
    s.reference_rate = fx.sample_rate * std::exp2((rules.reference_note - root) / 12.0);
    return s;
}

// The rate nearest to this one that plays the root in a tuning the header can hold.
double on_step(double rate, int root, const SampleRules& rules)
{
    if (rules.tuning_step <= 0.0) return rate;
    const double to_reference = std::exp2((rules.reference_note - root) / 12.0);
    // Rounding is done on the reference note's rate, which is what the header stores, and then
    // taken back to the root. With a step of 1/16 semitone, 8400 Hz is 1.22 steps above 8363, so
    // it becomes 1 step, about 8393 Hz.
    const double steps = std::round(12.0 * std::log2(rate * to_reference / 8363.0) / rules.tuning_step);
    return 8363.0 * std::exp2(steps * rules.tuning_step / 12.0) / to_reference;
}

// Renders a loop of the instrument's tone at the root. If the format has no envelopes, attack and
// decay are put in front as scaled copies of the loop, and the loop itself is held at the sustain
// level.
Sample loop_sample(const Instrument& ins, int root, double rate, const SampleRules& rules)
{
    const Envelope& e = ins.envelope;
    const double attack_decay_ms = rules.bake_envelope ? static_cast<double>(e.attack_ms) + e.decay_ms : 0.0;
    // A few tries at lower rates when the baked attack and decay do not fit the length limit.
    for (int attempt = 0;; ++attempt) {
        LoopToneParams lp;
        for (const Part& part : parts_of(ins))
            lp.partials.push_back({part.waveform, part.duty, part.semitones, part.level});
        lp.sample_rate = static_cast<int>(std::floor(rate));
        // With a period table the playback rate of each note is fixed, so the cycle length is
        // taken from C-4 and does not depend on the root.
        lp.cycle_samples = rules.period_table ? mod_rate(note_c4) / note_hz(note_c4) : rate / note_hz(root);
        lp.fixed_pitch = rules.period_table || rules.tuning_step > 0.0;
        lp.vibrato_hz = ins.vibrato_hz;
        lp.vibrato_semitones = ins.vibrato_semitones;
        lp.lowpass_hz = ins.lowpass_hz;
        lp.even_length = rules.even_length;
        lp.max_length = rules.max_length;
        lp.noise_seed = 7919u * static_cast<std::uint32_t>(ins.number);
        const LoopTone tone = render_loop_tone(lp);
        Sample s;
        // A Sample without pcm tells the writers that the instrument has none.
        if (tone.samples.empty()) return s;
        const std::size_t length = tone.samples.size();
        // The rate at which the loop plays the root in tune; noise has no pitch of its own.
        const double root_rate =
            tone.cycles > 0.0 ? note_hz(root) * static_cast<double>(length) / tone.cycles : lp.sample_rate;
        // Taken from the finished loop and not from the rate asked for: 200 samples holding 2
        // cycles of a 440 Hz root must play at 44000 Hz.
        s.reference_rate = root_rate * std::exp2((rules.reference_note - root) / 12.0);
        if (!rules.bake_envelope) {
            s.pcm = tone.samples;
            s.loop_end = length;
            return s;
        }
        // Attack and decay over whole loops, so the loop starts on the phase it ends on.
        std::size_t prefix = static_cast<std::size_t>(
                                 std::ceil(attack_decay_ms * lp.sample_rate / 1000.0 / static_cast<double>(length))) *
                             length;
        // With a sustain level of 0 there is nothing to hold: no loop is added, loop_end stays 0
        // and the sample plays once.
        const bool sustains = e.sustain_level > 0.0f;
        const std::size_t total = prefix + (sustains ? length : 0);
        if (total > rules.max_length) {
            if (!rules.period_table && attempt < 8) {
                // The rate falls in proportion to the excess, with 5% to spare but by no more than
                // half per try: a total of 80000 against a limit of 64000 gives a factor of 0.76.
                // The result goes through on_step again so the header can still hold the tuning.
                rate = on_step(
                    rate * std::max(0.5, 0.95 * static_cast<double>(rules.max_length) / static_cast<double>(total)),
                    root, rules);
                continue;
            }
            // Last resort, also the only one with a period table, whose rate cannot move: cut the
            // prefix to the whole loops that fit, less one for the sustain. A limit of 1000 and a
            // loop of 300 leave 2 loops, 600 samples. This needs a loop no longer than max_length.
            prefix = (rules.max_length / length - (sustains ? 1 : 0)) * length;
        }
        Envelope held = e;
        // So long a sustain keeps envelope_level from reaching the release while the prefix is
        // written.
        held.sustain_ms = 1e9f;
        for (std::size_t i = 0; i < prefix; ++i)
            s.pcm.push_back(scaled(tone.samples[i % length],
                                   envelope_level(held, 1000.0 * static_cast<double>(i) / lp.sample_rate)));
        if (sustains) {
            s.loop_start = prefix;
            for (std::size_t i = 0; i < length; ++i) s.pcm.push_back(scaled(tone.samples[i], e.sustain_level));
            s.loop_end = s.pcm.size();
        }
        return s;
    }
}

} // namespace

Layout lay_out(const Song& song, const PatternRules& rules, const std::string& file)
{
    return Layouter(song, rules, file).run();
}

std::vector<Sample> make_samples(const Song& song, const SampleRules& rules)
{
    // Takes the last instrument's number as the highest, so the list must be sorted by number.
    const int count = song.instruments.empty() ? 0 : song.instruments.back().number;
    std::vector<Sample> out(static_cast<std::size_t>(count));
    const std::vector<int> roots = root_notes(song, count);
    for (const Instrument& ins : song.instruments) {
        const int root = roots[static_cast<std::size_t>(ins.number)];
        double rate = sfx_sample_rate;
        if (rules.period_table) {
            // Clamped to the 36 notes that mod_period has periods for.
            rate = mod_rate(std::clamp(root, 36, 71));
        } else {
            // The header's rate field has a ceiling: low roots render at a lower rate.
            rate = std::min(rate, rules.max_reference_rate * std::exp2((root - rules.reference_note) / 12.0));
            if (ins.oneshot_ms > 0.0f)
                rate = std::min(rate, static_cast<double>(rules.max_length) * 1000.0 / ins.oneshot_ms * 0.99);
            // Comes after the ceilings, as changing the rate later would take it off the tuning
            // step.
            rate = on_step(rate, root, rules);
        }
        // Slot number - 1 keeps gaps in the numbering as empty samples, so the writers can go by
        // index.
        out[static_cast<std::size_t>(ins.number - 1)] =
            ins.oneshot_ms > 0.0f ? oneshot_sample(ins, root, rate, rules) : loop_sample(ins, root, rate, rules);
    }
    return out;
}

int ticks_for_ms(double ms, int tempo)
{
    // A tick lasts 2.5 / tempo seconds.
    return static_cast<int>(std::lround(ms * tempo / 2500.0));
}

VolumeEnvelope volume_envelope(const Instrument& ins, int tempo, int release_segments)
{
    const Envelope& e = ins.envelope;
    VolumeEnvelope env;
    auto add = [&env](int tick, double level) {
        // Ticks must rise from point to point. Stages too short for a tick of their own are pushed
        // one tick on, so the envelope can run slightly longer than designed.
        if (!env.points.empty()) tick = std::max(tick, env.points.back().tick + 1);
        env.points.push_back({tick, static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * 64.0))});
    };
    const int attack = ticks_for_ms(e.attack_ms, tempo);
    const int decay = ticks_for_ms(e.decay_ms, tempo);
    const int release = std::max(1, ticks_for_ms(e.release_ms, tempo));
    const double sustain = e.sustain_level;
    // An attack that rounds to 0 ticks starts at full level, with no ramp.
    add(0, attack > 0 ? 0.0 : 1.0);
    if (attack > 0) add(attack, 1.0);
    // The synthesizer's quadratic decay and release, in a few straight steps.
    if (decay > 0) {
        for (int s = 1; s <= 3; ++s) {
            // The distance to the sustain level falls as 4/9, 1/9 and 0 of the start. A sustain of
            // 0.5 gives levels 46, 36 and 32.
            const double fall = 1.0 - s / 3.0;
            add(attack + static_cast<int>(std::lround(decay * s / 3.0)), sustain + (1.0 - sustain) * fall * fall);
        }
    } else if (sustain < 1.0) {
        add(attack + 1, sustain);
    }
    // The last point so far is the sustain point, so this must be read before the release points
    // are added.
    env.sustain = static_cast<int>(env.points.size()) - 1;
    const int held = env.points.back().tick;
    const int segments = std::max(1, release_segments);
    for (int s = 1; s <= segments; ++s) {
        // Reaches 0 in the last step, so the envelope ends in silence. One segment falls in a
        // straight line, which the xm writer pairs with its fadeout; more segments follow the
        // square, for four 9/16, 1/4, 1/16 and 0 of the sustain.
        const double fall = 1.0 - static_cast<double>(s) / segments;
        add(held + static_cast<int>(std::lround(static_cast<double>(release) * s / segments)),
            segments > 1 ? sustain * fall * fall : sustain * fall);
    }
    return env;
}

int bcd(int value)
{
    // 37 becomes 3 * 16 + 7 = 55, which is 0x37.
    return (value / 10) * 16 + value % 10;
}

int mixing_volume(int channels)
{
    const double scale = channels > 8 ? std::sqrt(8.0 / channels) : 1.0;
    // 16 channels give 48 * sqrt(0.5), rounded to 34. The floor of 16 takes hold above 72
    // channels.
    return std::max(16, static_cast<int>(std::lround(48.0 * scale)));
}

int mod_period(int note)
{
    // The finetune-0 periods from C-3 (the format's lowest octave) to B-5.
    static const int periods[36] = {
        856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
        302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
    };
    // Notes outside the range take the period at the nearer end, so the index stays inside the
    // table.
    return periods[std::clamp(note - 36, 0, 35)];
}

double mod_rate(int note)
{
    // The PAL Amiga's clock, as the game's player and most others time mod periods.
    constexpr double amiga_clock = 3546895.0;
    // C-4 has period 428, which gives about 8287 Hz.
    return amiga_clock / mod_period(note);
}

void put_text(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width)
{
    // Text that fills the width gets no NUL after it.
    for (std::size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

void patch_u16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v)
{
    // Overwrites bytes already in the buffer and does not grow it, so the writer must have put a
    // placeholder of this size at the offset first.
    out[at] = static_cast<std::uint8_t>(v & 0xff);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void patch_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xff);
}

} // namespace module

} // namespace qir_tuln::content
