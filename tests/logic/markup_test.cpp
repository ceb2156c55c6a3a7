/*
 * Checks how markup text becomes a list of TextElement runs and how those runs are placed, paged,
 * animated and copied. parse_markup_runs() splits the text at its backslash codes: colour, speed,
 * effect and font codes style the text that follows, while pauses, sounds and icons take a run of
 * their own. Layout reads the global font_cache, which the fixture fills with made-up fonts, so
 * positions can be worked out by hand. Later tests call the page, offset and draw functions
 * directly on runs they build themselves.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/fix16.h"
#include "engine/game_tables.h"
#include "engine/random.h"
#include "engine/text/font.h"
#include "engine/text/markup.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;

namespace {

// Fixed metrics: every glyph 6 px, blank 3 px, 16 px lines; font 1 has 24 px lines.
Font metric_font(int id, int line_height)
{
    // Without letter spacing widths simply add up: "aaaa bbbb" is 24 + 3 + 24 = 51 px. Every glyph
    // gets the width, control characters included, which is why a CR counts 6 px.
    Font f;
    f.id = id;
    for (Glyph& g : f.glyphs) g.width = 6.0f;
    f.space_width = 3;
    f.line_height = line_height;
    f.letter_spacing = 0;
    return f;
}

class Markup : public ::testing::Test {
protected:
    void SetUp() override
    {
        font_cache.clear();
        font_cache.push_back(metric_font(0, 16));
        font_cache.push_back(metric_font(1, 24));
        text_wave_counter = 0;
    }

    // The default box is far larger than the texts given here, so nothing wraps unless a test
    // passes its own rect.
    static std::vector<TextElement> parse(const std::string& text, TextRect rect = {0, 0, 10000, 10000}, int sound = 0)
    {
        std::vector<TextElement> runs;
        parse_markup_runs(runs, text, rect, sound);
        return runs;
    }

    // The run whose text starts with the byte, for checking a style.
    static const TextElement& run_starting(const std::vector<TextElement>& runs, char c)
    {
        for (const TextElement& r : runs)
            if (!r.text.empty() && r.text[0] == c) return r;
        // Only records the failure and goes on, so the list must not be empty. The returned
        // reference points into the caller's vector, which has to outlive it.
        ADD_FAILURE() << "no run starting with " << c;
        return runs.front();
    }

    // Adds nothing between runs, so the result shows exactly which characters the parser kept.
    static std::string joined(const std::vector<TextElement>& runs)
    {
        std::string s;
        for (const TextElement& r : runs) s += r.text;
        return s;
    }

private:
    // As a member it is built before SetUp() clears the cache and lives until the fixture is
    // destroyed.
    qir_tuln::testing::ScopedValue<std::deque<Font>> fonts_{font_cache};
};

TEST_F(Markup, ColourCodes)
{
    // Short codes double each digit: F80 stands for FF8800, so 8 becomes 88 hex, or 136. A fourth
    // pair is the alpha, 80 hex being 128. Codes of another length and unknown names give the
    // default colour, and names must match in case.
    const TextColour orange{255, 136, 0, 255};
    struct Case {
        const char* text;
        TextColour expected;
    } cases[] = {
        {"\\c[#F80]x", orange},
        {"\\c[#ff8800]x", orange},
        {"\\c[#FF880080]x", {255, 136, 0, 128}},
        {"\\c[#F8]x", default_text_colour},
        {"\\c[nope]x", default_text_colour},
        {"\\c[]x", default_text_colour},
        {"\\c[red]x", {255, 30, 70, 255}},
        {"\\c[purple]x", {145, 85, 214, 255}},
        {"\\c[red]\\c[default]x", default_text_colour},
        {"\\c[RED]x", default_text_colour},
    };
    for (const Case& c : cases) EXPECT_EQ(run_starting(parse(c.text), 'x').colour, c.expected) << c.text;
}

TEST_F(Markup, SpeedEffectAndInstantCodes)
{
    struct Case {
        const char* text;
        std::int32_t speed;
        int effect;
        bool instant;
    } cases[] = {
        {"\\s[9]x", 45874, 0, false},
        {"\\s[9]\\s[5]x", 22937, 0, false},
        {"\\s[1]x", fix16_mul(22937, fix16_one / 8), 0, false},
        {"\\s[3]\\s[0]x", fix16_mul(22937, fix16_one_half), 0, false},
        {"\\s[10]x", 22937, 0, false},
        {"\\s[]x", 22937, 0, false},
        {"\\a[wave]x", 22937, 2, false},
        {"\\a[shake]x", 22937, 1, false},
        {"\\a[shake]\\a[]x", 22937, 0, false},
        {"\\>x", 22937, 0, true},
        {"\\>\\<x", 22937, 0, false},
    };
    for (const Case& c : cases) {
        // Kept in a variable because r refers to an element of it.
        const auto runs = parse(c.text);
        const TextElement& r = run_starting(runs, 'x');
        EXPECT_EQ(r.typing_speed.raw, c.speed) << c.text;
        EXPECT_EQ(r.effect, c.effect) << c.text;
        EXPECT_EQ(r.instant, c.instant) << c.text;
    }
}

TEST_F(Markup, SpecialRunsAndTheirKinds)
{
    struct Case {
        const char* code;
        int kind;
        int units;
    } cases[] = {{"\\!", 3, 0}, {"\\.", 1, 1}, {"\\|", 1, 2}, {"\\^", 2, 0}};
    for (const Case& c : cases) {
        const auto runs = parse(std::string("a") + c.code + "b");
        // The special run is empty and sits between the two texts, so each code splits "ab" into
        // three.
        ASSERT_EQ(runs.size(), 3u) << c.code;
        EXPECT_EQ(runs[0].text, "a");
        EXPECT_EQ(runs[1].text, "");
        EXPECT_EQ(runs[1].kind, c.kind) << c.code;
        EXPECT_EQ(runs[1].pause_units, c.units) << c.code;
        // The parser ends the text with a blank of its own, which is why the last run reads "b "
        // here and in the tests below.
        EXPECT_EQ(runs[2].text, "b ");
        EXPECT_EQ(runs[2].kind, 0) << "the kind goes back after " << c.code;
        EXPECT_EQ(runs[1].x, 6) << "a special run stands after the text";
    }
    // A pause run starts its timer at its length.
    const auto runs = parse("\\|");
    // The pause is at index 1 even with no text before it, as an empty run comes first.
    EXPECT_FALSE(runs[1].pause_timer.paused);
    Timer half_second;
    half_second.set_ms(500);
    // Two pause units last 500 ms; the expected frames come from a Timer rather than a written
    // number.
    EXPECT_EQ(runs[1].pause_timer.frames, half_second.frames);
}

TEST_F(Markup, TextThatIsNotACode)
{
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"\\q", "q "}, {"Hello\\c[red", "Hello"}, {"abc\\", "abc "}, {"a\\\\b", "a\\b "}, {"\\c red]x", "x "}, {"", ""},
    };
    // An unknown code loses only its backslash, and so does a backslash at the end. A tag that is
    // never closed swallows the rest, even the closing blank, while one without its opening
    // bracket is skipped up to the closing one.
    for (const Case& c : cases) EXPECT_EQ(joined(parse(c.text)), c.shown) << c.text;
    EXPECT_TRUE(parse("").empty());
}

// A small game's sounds, of which markup may play 1 to 4.
constexpr SoundTableEntry markup_sounds[] = {
    {0, "SND_type", "sfx/type.wav"}, {1, "SND_cursor", "sfx/cursor.wav"}, {2, "SND_confirm", "sfx/confirm.wav"},
    {3, "SND_gate", "sfx/gate.wav"}, {4, "SND_item", "sfx/item.wav"},     {5, "SND_tail", "sfx/tail.wav"},
};

TEST_F(Markup, SoundRuns)
{
    // Limits markup to ids up to 4 although the table goes on to 5, so the cases can tell a sound
    // that is absent from one that is not allowed. Both fall back to the page sound.
    set_game_tables({.sound_table = markup_sounds, .markup_last_sound_id = 4});
    struct Case {
        const char* text;
        int page_sound;
        int expected;
    } cases[] = {
        {"\\p[SND_gate]", 0, 3},
        {"\\p[2]", -1, 2},
        {"\\p[4]", 0, 4},
        {"\\p[0]", 0, 0},
        {"\\p[99]", -1, -1},
        {"\\p[SND_type]", 0, 0},
        {"\\p[nothing]", -1, -1},
        {"\\p[SND_item]", -1, 4},
        // In the table, but past the last sound markup may play.
        {"\\p[5]", -1, -1},
        {"\\p[SND_tail]", 0, 0},
    };
    for (const Case& c : cases) {
        // The page sound varies between 0 and -1 so that a refused sound can be seen to take over
        // the page's value.
        const auto runs = parse(std::string(c.text) + "x", {0, 0, 10000, 10000}, c.page_sound);
        ASSERT_EQ(runs.size(), 3u) << c.text;
        EXPECT_EQ(runs[1].kind, 4) << c.text;
        EXPECT_EQ(runs[1].sound_id, c.expected) << c.text;
        EXPECT_EQ(runs[2].kind, 0);
        EXPECT_EQ(runs[2].sound_id, c.page_sound) << "typing sound again after " << c.text;
    }
    // Empties the tables again, so later tests do not find these sounds.
    set_game_tables({});
}

TEST_F(Markup, WithNoTablesInstalledASoundRunPlaysNothingOfItsOwn)
{
    set_game_tables({});
    for (const char* text : {"\\p[1]x", "\\p[22]x", "\\p[SND_type]x"}) {
        // A page sound of -1 matches no id asked for here, so a played sound would show at once.
        const auto runs = parse(text, {0, 0, 10000, 10000}, -1);
        ASSERT_EQ(runs.size(), 3u) << text;
        EXPECT_EQ(runs[1].kind, text_kind_sound) << text;
        EXPECT_EQ(runs[1].sound_id, -1) << text;
    }
}

TEST_F(Markup, MissingIconGivesAnEmptyRun)
{
    const auto runs = parse("a\\g[missing]b");
    // The run stays in the list even without an icon, taking no room on the line.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "");
    EXPECT_EQ(runs[1].icon.sprite_id, 0);
    EXPECT_EQ(runs[1].width, 0);
}

TEST_F(Markup, FontCodeSharesTheLineBottom)
{
    font_cache.push_back(metric_font(2, 0)); // as a font whose image failed to load
    const auto runs = parse("a\\f[1]b\\f[FNT_font]c\\f[nope]d\\f[2]e", {10, 100, 10000, 10000});
    const TextElement& b = run_starting(runs, 'b');
    EXPECT_EQ(b.font_id, 1);
    // Text in a taller font moves up so that the bottoms meet: 92 + 24 is 116, the same as 100 +
    // 16 for font 0.
    EXPECT_EQ(b.y, 100 + 16 - 24);
    EXPECT_EQ(b.x, 16);
    const TextElement& c = run_starting(runs, 'c');
    EXPECT_EQ(c.font_id, 0);
    EXPECT_EQ(c.y, 100);
    EXPECT_EQ(c.height, 16);
    // An unknown font name and a font with no line height both leave the text in font 0.
    for (const char unchanged : {'d', 'e'}) {
        EXPECT_EQ(run_starting(runs, unchanged).font_id, 0) << unchanged;
        EXPECT_EQ(run_starting(runs, unchanged).y, 100) << unchanged;
    }
}

TEST_F(Markup, ReadBracketTag)
{
    struct Case {
        const char* text; // from the code letter
        const char* arg;
        std::size_t consumed;
    } cases[] = {
        {"c[red]rest", "red", 6}, {"c[a[b]x", "ab", 6}, {"c red]x", "", 6}, {"c[red", "", 5}, {"c[]", "", 3},
    };
    for (const Case& c : cases) {
        const std::string s = c.text;
        const char* cursor = s.data();
        // The cursor is moved past the whole tag, counted from the code letter: "c[red]" is 6
        // characters. A second opening bracket is dropped from the argument. With no opening
        // bracket the text is still consumed up to the closing one, and with no closing bracket
        // all of it is, both giving an empty argument.
        EXPECT_EQ(read_bracket_tag(cursor, s.data() + s.size()), c.arg) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(cursor - s.data()), c.consumed) << c.text;
    }
}

TEST_F(Markup, MeasureCountsLinesAndIcons)
{
    TextElement r;
    r.text = "ab \r\ncd";
    r.measure();
    // The widest line counts: 6 + 6 for "ab", 3 for the blank and 6 for the CR make 21, against 12
    // for "cd".
    EXPECT_EQ(r.width, 21);
    EXPECT_EQ(r.height, 32);
    // Holds only what the lines after the first add to the height.
    EXPECT_EQ(r.extra_height, 16);
    r.text.clear();
    r.icon.sprite_id = 9; // an icon without a record: only its cell counts
    r.icon.cell_width = 8;
    r.measure();
    EXPECT_EQ(r.width, 8);
    EXPECT_EQ(r.height, 16);
    EXPECT_EQ(r.extra_height, 0);
}

// The text and top left corner expected of one run that has text.
struct Placed {
    std::string text;
    int x;
    int y;
};

TEST_F(Markup, WrapAndLineBreaks)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<Placed> expected;
    } cases[] = {
        {"plain wrap", "aaaa bbbb cccc", {{"aaaa bbbb", 0, 0}, {"cccc ", 0, 16}}},
        {"long word passes the edge", "aaaaaaaaaaaa bb", {{"aaaaaaaaaaaa", 0, 0}, {"bb ", 0, 16}}},
        {"one byte before the break keeps the rest", "a bbbbbbbbbb", {{"a", 0, 0}, {"bbbbbbbbbb ", 0, 16}}},
        {"CR LF ends the line in blank and CR", "ab\r\ncd", {{"ab \r", 0, 0}, {"cd ", 0, 16}}},
        {"LF then VT", "ab\n\vcd", {{"ab", 0, 0}, {"cd ", 0, 16}}},
        {"colour change keeps the line",
         "aaaa \\c[red]bbbb cccc",
         {{"aaaa ", 0, 0}, {"bbbb", 27, 0}, {"cccc ", 0, 16}}},
        {"break in an earlier run", "aaaa bbb\\c[red]cccc", {{"aaaa", 0, 0}, {"bbb", 0, 16}, {"cccc ", 18, 16}}},
        {"lone line feed run is removed", "ab\\c[red]\n\\c[red]cd", {{"ab", 0, 0}, {"cd ", 12, 16}}},
    };
    for (const Case& c : cases) {
        const auto runs = parse(c.text, {0, 0, 60, 1000});
        std::vector<Placed> got;
        // Codes leave runs without text behind, which are left out of the comparison.
        for (const TextElement& r : runs)
            if (!r.text.empty()) got.push_back({r.text, r.x, r.y});
        // Must stop on a mismatch, as the loop below indexes both lists by the same count.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.expected[i].text) << c.name << " run " << i;
            EXPECT_EQ(got[i].x, c.expected[i].x) << c.name << " run " << i;
            EXPECT_EQ(got[i].y, c.expected[i].y) << c.name << " run " << i;
        }
    }
    // The CR is measured as a glyph.
    EXPECT_EQ(parse("ab\r\ncd", {0, 0, 60, 1000})[0].width, 21);
}

TEST_F(Markup, BodyContinuesAfterEarlierRuns)
{
    std::vector<TextElement> runs;
    const TextRect rect{190, 270, 437, 83};
    parse_markup_runs(runs, "\\>Olvek\\<\r\n", rect, 0);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[2].text, " \r");
    EXPECT_EQ(runs[3].text, "");
    // The line feed leaves an empty last run at the start of the next line, 270 + 16. The second
    // call takes its position from there, which is how a body follows a name in the same list.
    EXPECT_EQ(runs[3].y, 286);
    parse_markup_runs(runs, "Hi", rect, 0);
    EXPECT_EQ(runs.back().text, "Hi ");
    EXPECT_EQ(runs.back().x, 190);
    EXPECT_EQ(runs.back().y, 286);
}

// A long dialogue with every code: the layout ends, keeps every word once and in order, and
// no line but a single long word passes the right edge.
TEST_F(Markup, LongDialogueLaysOutWithoutLosingWords)
{
    const std::string pieces[] = {"\\c[red]", "\\s[3]",    "\\.",        "\\|",          "\\!",           "\\^", "\\>",
                                  "\\<",      "\\a[wave]", "\\a[shake]", "\\c[#FF8800]", "\\p[SND_item]", "\r\n"};
    // A fixed seed, so a failure can be repeated.
    random_seed(7);
    std::string text;
    std::vector<std::string> words;
    while (text.size() < 2000) {
        std::string w(static_cast<std::size_t>(1 + random_int() % 9), static_cast<char>('a' + random_int() % 26));
        words.push_back(w);
        text += w;
        // About one word in four is followed by a code or a line break. The 13 is the number of
        // pieces and must change with the array.
        text += (random_int() % 4 == 0) ? pieces[random_int() % 13] : "";
        text += ' ';
    }
    const TextRect rect{0, 0, 120, 100000};
    std::vector<TextElement> runs;
    parse_markup_runs(runs, text, rect, 0);
    std::string all;
    for (const TextElement& r : runs) {
        all += r.text;
        // Wrapping removes the blank at a break, so one is put back between runs to keep
        // neighbouring words apart in the search below.
        all += ' ';
        const std::size_t last = r.text.find_last_not_of(" \r");
        // A run of only blanks and CR has no words that could pass the edge.
        if (last == std::string::npos) continue;
        // Trailing blanks and the CR may pass the edge; words only when one stands alone.
        const std::string inked = r.text.substr(0, last + 1);
        const bool one_word = inked.find(' ') == std::string::npos;
        EXPECT_TRUE(r.x + font_cache[0].measure_width(inked) <= rect.x + rect.width || one_word)
            << '"' << r.text << "\" at " << r.x << ", " << r.y;
    }
    std::size_t pos = 0;
    for (const std::string& w : words) {
        const std::size_t at = all.find(w, pos);
        ASSERT_NE(at, std::string::npos) << "lost word " << w;
        // The next search starts behind this word, so a word that is out of order or missing is
        // not matched by an earlier one.
        pos = at + w.size();
    }
}

TEST_F(Markup, PageOverflowAndInstantRuns)
{
    std::vector<TextElement> runs(4);
    const int ys[] = {0, 16, 32, 48};
    for (int i = 0; i < 4; ++i) {
        runs[static_cast<std::size_t>(i)].y = ys[i];
        runs[static_cast<std::size_t>(i)].text = "ab";
        runs[static_cast<std::size_t>(i)].instant = true;
    }
    const TextRect rect{0, 0, 100, 48};
    // The result is the index of the first run that does not fit, here the one at y 32, or the
    // size of the list when all fit.
    EXPECT_EQ(find_page_overflow(runs, rect), 2u);
    // Runs are completed once their successor fits: the run before the overflow is not.
    EXPECT_TRUE(runs[0].done);
    EXPECT_EQ(runs[0].shown_text, "ab");
    // A completed run's progress ends one past its text: 2 characters give 3.
    EXPECT_EQ(runs[0].progress.raw, 3 * fix16_one);
    EXPECT_FALSE(runs[1].done);
    EXPECT_FALSE(runs[2].done);
    // The kept line fits whatever its height; the next one does not.
    EXPECT_EQ(find_page_overflow(runs, {0, 0, 100, 10}, 1), 2u);
    EXPECT_EQ(find_page_overflow(runs, {0, 0, 100, 1000}), 4u);
    // The last run has no successor and is completed when the whole list fits.
    EXPECT_TRUE(runs[3].done);
    // The first run is never tested.
    std::vector<TextElement> one(1);
    one[0].y = 500;
    EXPECT_EQ(find_page_overflow(one, {0, 0, 100, 10}), 1u);
}

TEST_F(Markup, WaveOffsetsPerFrame)
{
    struct Case {
        int frame;
        int k;
        int dy; // floor(3 sin(0.25 frame + k))
    } cases[] = {{0, 0, 0}, {0, 1, 2}, {4, 0, 2}, {1, 0, 0}, {6, 0, 2}, {0, 4, -3}, {2, 3, -2}, {20, 0, -3}};
    for (const Case& c : cases) {
        EXPECT_EQ(wave_offset(c.frame, c.k), (TextOffset{0, c.dy})) << c.frame << ", " << c.k;
    }
}

TEST_F(Markup, ShakeOffsetsAreZeroOrMinusOne)
{
    random_seed(3);
    std::set<int> xs;
    std::set<int> ys;
    // Enough draws for both values to turn up on each axis; comparing whole sets also rules out
    // any other offset.
    for (int i = 0; i < 2000; ++i) {
        const TextOffset o = shake_offset();
        xs.insert(o.x);
        ys.insert(o.y);
    }
    EXPECT_EQ(xs, (std::set<int>{-1, 0}));
    EXPECT_EQ(ys, (std::set<int>{-1, 0}));
}

TEST_F(Markup, WaveCounterCountsGlyphsAndShownIcons)
{
    struct Case {
        int effect;
        bool icon;
        std::int32_t progress;
        int counted;
    } cases[] = {
        {2, false, 0, 3}, {2, true, 0, 4}, {2, true, -fix16_one, 3}, {1, true, 0, 0}, {0, true, 0, 0},
    };
    for (const Case& c : cases) {
        TextElement r;
        r.effect = c.effect;
        r.text = "abc";
        r.shown_text = "abc";
        r.progress = Fix16(c.progress);
        if (c.icon) {
            r.icon.sprite_id = 9; // no texture: counted, not drawn
            r.icon.cell_width = 8;
        }
        // A start other than zero shows that draw() adds to the counter instead of setting it.
        text_wave_counter = 5;
        r.draw(0, 0);
        EXPECT_EQ(text_wave_counter, 5 + c.counted) << c.effect << " " << c.icon << " " << c.progress;
    }
}

TEST_F(Markup, CopiesOwnTheirStrings)
{
    std::vector<TextElement> from = parse("ab\\c[red]cd");
    std::vector<TextElement> to;
    copy_text_elements(from, to);
    ASSERT_EQ(to.size(), from.size());
    // Destroys the source's strings before the copy is read, so the copy must hold its own.
    from.clear();
    EXPECT_EQ(to.back().text, "cd ");
}

} // namespace
