// Watched variables: the typed handles, and the Watched Variables screen edited by key edges and
// typed text, drawn on a recording canvas.
#include "engine/debug/debug_variables.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <initializer_list>

#include "engine/debug/debug_screen.h"
#include "engine/input/input.h"
#include "engine/object.h"
#include "tests/support/engine_state.h"
#include "tests/support/key_edges.h"
#include "tests/support/recording_canvas.h"

namespace qir_tuln {
namespace {

// Runs every handle through show, type and negate in that order, each step starting from the value
// the step before left in the variable.
TEST(WatchedVariable, EachTypeShownSetAndNegated)
{
    std::int32_t whole = 5;
    std::int32_t lowest = INT32_MIN;
    std::uint16_t narrow = 7;
    char letter = 'x';
    bool flag = true;
    float real = 0.1f;
    // Fix16 has 16 fraction bits, so 0x18000 is 98304 / 65536 = 1.5.
    Fix16 fixed{0x18000};
    std::string words = "abc";
    long long wide = 3;
    unsigned long long wide_unsigned = 3;
    std::int32_t untyped = 9;
    // Typed text follows the width of the type: 65537 wraps to 1 in 16 bits, and -1 becomes the
    // largest unsigned long long. A char takes a number as its code, so 65 shows as A, and its
    // negative, -65, is the byte BF. The lowest int has no positive counterpart and stays as it
    // is, a string ignores negation, and a Fix16 accepts a comma as its point.
    const struct {
        WatchedVariable variable;
        const char* shown;
        const char* typed;
        const char* shown_after_typing;
        const char* shown_negated;
    } cases[] = {
        {watched("int", &whole), "5", " -12abc", "-12", "12"},
        {watched("int at its lowest", &lowest), "-2147483648", "-2147483648", "-2147483648", "-2147483648"},
        {watched("unsigned short", &narrow), "7", "65537", "1", "65535"},
        {watched("char", &letter), "x", "65", "A", "\xBF"},
        {watched("bool", &flag), "True", "False", "False", "True"},
        {watched("float", &real), "0.1", "1234567", "1.23457e+06", "-1.23457e+06"},
        {watched("Fix16", &fixed), "1.50000", "3,75", "3.75000", "-3.75000"},
        {watched("string", &words), "abc", "typed", "typed", "typed"},
        {watched("long long", &wide), "3", "-1", "-1", "1"},
        {watched("unsigned long long", &wide_unsigned), "3", "-1", "18446744073709551615", "1"},
        {WatchedVariable{"other", &untyped, WatchedType::unknown, 0, false}, "?", "1", "?", "?"},
    };
    // The copy can be changed although the table is const, and it still points at the same local
    // variable, so edits reach the locals above.
    for (auto c : cases) {
        SCOPED_TRACE(c.variable.name);
        EXPECT_EQ(c.variable.to_string(), c.shown);
        c.variable.set_from_string(c.typed);
        EXPECT_EQ(c.variable.to_string(), c.shown_after_typing);
        c.variable.negate();
        EXPECT_EQ(c.variable.to_string(), c.shown_negated);
    }
    // A handle of unknown type shows a question mark and must never write through its pointer.
    EXPECT_EQ(untyped, 9);
    Fix16 overflow{fix16_overflow};
    WatchedVariable marker = watched("overflow", &overflow);
    // The overflow marker has the bit pattern of -32768, whose negative does not fit, and it has
    // to remain recognisable as overflow.
    marker.negate();
    EXPECT_EQ(overflow.raw, fix16_overflow);
}

TEST(WatchedVariable, ABoolFlipsOnEveryTextButItsTwoNames)
{
    bool flag = true;
    WatchedVariable v = watched("bool", &flag);
    // "Tru" is neither of the two names, so each call flips the flag: true to false, to true, to
    // false.
    for (bool expected : {false, true, false}) {
        v.set_from_string("Tru");
        EXPECT_EQ(flag, expected);
    }
    v.set_from_string("True");
    // The second "True" shows that a full name sets the flag; a flip would leave it false here.
    v.set_from_string("True");
    EXPECT_TRUE(flag);
}

class WatchedScreen : public ::testing::Test {
protected:
    testing::RecordingCanvas canvas;

    void SetUp() override
    {
        testing::reset_engine_state();
        allocate_input_state(SDL_NUM_SCANCODES);
        debug_menu_set_open(true);
        debug_menu_set_screen(DebugMenuScreen::watched_variables_screen);
        // "NaN" marks the text as not loaded yet: the next pass replaces it with the text of the
        // variable under the cursor.
        set_text_input("NaN");
    }
    // Also empties the watch list, whose entries still point at locals of the test body that has
    // just ended.
    void TearDown() override { testing::reset_engine_state(); }

    // One pass: these keys went down (every other key up) and this text was typed, then the screen.
    void pass(std::initializer_list<SDL_Scancode> keys = {}, const char* typed = "")
    {
        testing::press_keys(keys);
        if (*typed != '\0') {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            // The event starts zeroed and the copy stops one byte short of the buffer, so the text
            // is terminated even when it is cut.
            std::strncpy(e.text.text, typed, sizeof e.text.text - 1);
            handle_event(e);
        }
        // Drops the calls of the pass before, so the expectations, some of which go by index, see
        // a single pass.
        canvas.calls.clear();
        debug_screen_pass(debug_menu.screen)(0, 0);
    }
};

TEST_F(WatchedScreen, AnEmptyListHasNothingToDisplayAndEscapeGoesBackToItsItem)
{
    pass();
    EXPECT_EQ(canvas.texts(), (std::vector<std::string>{"32 18 Watched Variables", "263 175 Nothing to display."}));
    pass({SDL_SCANCODE_ESCAPE});
    EXPECT_EQ(debug_menu.screen, DebugMenuScreen::main_screen);
    // Escape puts the main menu's cursor on the item that leads here, not on its first row.
    EXPECT_EQ(debug_menu.cursor, 2);
}

TEST_F(WatchedScreen, AFix16IsTypedOnPastItsPointAndTrailingZeros)
{
    Fix16 speed{0x18000};
    watch_variable(watched("speed", &speed));
    // While the text ends in the point or in a zero after it, decimal_typing is set and the value
    // is left alone: "1." keeps 0x18000 and does not become 1.0. Typing 2 then gives 1.2, where
    // 0.2 x 65536 = 13107.2 is truncated to 13107. Without this the text would be rewritten from
    // the value before the next digit could be typed.
    const struct {
        std::initializer_list<SDL_Scancode> keys;
        const char* typed;
        const char* text;
        bool decimals;
        std::int32_t raw;
    } steps[] = {
        {{}, "", "1.50000", true, 0x18000},
        {{SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE},
         "",
         "1.5",
         false,
         0x18000},
        {{SDL_SCANCODE_BACKSPACE}, "", "1.", true, 0x18000},
        {{}, "2", "1.2", false, fix16_one + 13107},
        {{}, "5", "1.25", false, 0x14000},
    };
    for (const auto& s : steps) {
        pass(s.keys, s.typed);
        EXPECT_EQ(text_input, s.text);
        EXPECT_EQ(decimal_typing, s.decimals) << s.text;
        EXPECT_EQ(speed.raw, s.raw) << s.text;
    }
    pass();
    // The row shows the text being typed with an underscore, not the "1.25000" that the value
    // itself would give. Its five characters of width 6 start at 608 - 30 = 578.
    EXPECT_EQ(canvas.texts(),
              (std::vector<std::string>{"32 18 Watched Variables", "64 36 Variable Name", "578 36 Value", "64 54 speed",
                                        "578 54 1.25_", "32 53 >", "64 346 Total: 1", "542 346 Page 1 of 1"}));
}

TEST_F(WatchedScreen, AnIntFollowsEveryKeystrokeAndReturnNegatesIt)
{
    std::int32_t lives = 9;
    std::int32_t score = 5;
    watch_variable(watched("lives", &lives));
    watch_variable(watched("score", &score));
    // Moving down loads the text of the new row in the same pass. Return negates the value but
    // leaves "NaN" in the text, so "-5" appears one pass later.
    const struct {
        std::initializer_list<SDL_Scancode> keys;
        const char* typed;
        const char* text;
        std::int32_t score;
    } steps[] = {
        {{SDL_SCANCODE_DOWN}, "", "5", 5},      {{}, "3", "53", 53}, {{SDL_SCANCODE_BACKSPACE}, "", "5", 5},
        {{SDL_SCANCODE_RETURN}, "", "NaN", -5}, {{}, "", "-5", -5},
    };
    for (const auto& s : steps) {
        pass(s.keys, s.typed);
        EXPECT_EQ(text_input, s.text);
        EXPECT_EQ(score, s.score) << s.text;
    }
    EXPECT_EQ(lives, 9);
    // Index 4 is the value column, after the title, two headings and the names. Its widest line,
    // "-5", sets the start: 608 - 2 x 6 = 596.
    EXPECT_EQ(canvas.texts()[4], "596 54 9\n-5");
}

TEST_F(WatchedScreen, AnEntryWhoseOwnerIsGoneLeavesWhenItsPageIsShown)
{
    std::int32_t a = 1, b = 2, c = 3;
    auto* kept = new ObjectNoop(0, 0, 1, 0, 10);
    auto* gone = new ObjectNoop(0, 0, 1, 0, 11);
    register_instance(kept);
    register_instance(gone);
    // The last argument is the id of the owning instance, matching the ids 10 and 11 given to the
    // objects; "free" is watched without an owner and so cannot lose one.
    watch_variable_of(watched("kept", &a), 10);
    watch_variable_of(watched("gone", &b), 11);
    watch_variable(watched("free", &c));
    instance_destroy(gone);
    // A single pass both drops the orphaned entry and draws the shorter list, so the total already
    // reads 2 and the order of the others is unchanged.
    pass();
    ASSERT_EQ(watched_variables.size(), 2u);
    EXPECT_EQ(watched_variables[0].name, "kept");
    EXPECT_EQ(watched_variables[1].name, "free");
    EXPECT_EQ(canvas.texts()[3], "64 54 kept\nfree");
    EXPECT_EQ(canvas.texts()[6], "64 346 Total: 2");
}

} // namespace
} // namespace qir_tuln
