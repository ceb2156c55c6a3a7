/*
 * Checks how INI text becomes sections, keys and values, how integers are read out of it and how
 * it is written back. Each case fills a fresh IniFile through parse() or the setters and reads it
 * through find(), get_int(), text() or the sections map, so nothing carries over between cases. A
 * CR LF at a line's end is dropped on reading and put back on writing, while one inside a value is
 * stored in the text as a backslash and an n. The last test covers in_range_or(), which needs no
 * file.
 */
#include "engine/ini_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace qir_tuln {
namespace {

struct ParseCase {
    const char* what;
    std::string text;
    std::string section;
    std::string key;
    std::optional<std::string> value; // nullopt: the key is absent
};

TEST(IniFileParse, LinesBecomeSectionsKeysAndValues)
{
    // C++ escaping halves the backslashes: the text a\\nb in the source holds one, which reads as
    // CR LF, and the case with four holds two, which both stay in the value.
    const ParseCase cases[] = {
        {"blanks around '=' stay", "[G]\nScale = 2\n", "G", "Scale ", " 2"},
        {"so the plain key is absent", "[G]\nScale = 2\n", "G", "Scale", std::nullopt},
        {"no '=': key and value are the line", "[G]\nlonely\n", "G", "lonely", "lonely"},
        {"comment lines are skipped", "[G]\n;k=v\n", "G", ";k", std::nullopt},
        {"a section without ']' runs to the line end", "[Sect\nk=v\n", "Sect", "k", "v"},
        {"the last ']' ends the name", "[a]b]\nk=v\n", "a]b", "k", "v"},
        {"keys before any section", "k=v\n[G]\n", "", "k", "v"},
        {"a later key wins", "[G]\nk=1\nk=2\n", "G", "k", "2"},
        {"only the first '=' splits", "[G]\nk=a=b\n", "G", "k", "a=b"},
        {"backslash-n is CR LF", "[G]\nk=a\\nb\n", "G", "k", "a\r\nb"},
        {"a doubled backslash keeps it", "[G]\nk=a\\\\nb\n", "G", "k", "a\\\\nb"},
        {"CR LF lines lose their CR", "[G]\r\nk=v\r\n", "G", "k", "v"},
        {"the last line needs no line end", "[G]\nk=v", "G", "k", "v"},
        {"empty lines are skipped", "[G]\n\n\nk=v\n", "G", "k", "v"},
    };
    for (const ParseCase& c : cases) {
        IniFile ini;
        ini.parse(c.text);
        const std::string* got = ini.find(c.section, c.key);
        if (c.value) {
            // Stops the test here, because the next line dereferences the pointer.
            ASSERT_NE(got, nullptr) << c.what;
            EXPECT_EQ(*got, *c.value) << c.what;
        } else {
            EXPECT_EQ(got, nullptr) << c.what;
        }
    }
}

TEST(IniFileParse, ACrLfFileLeavesNoCrAnywhere)
{
    IniFile ini;
    ini.parse("[A]\r\nx=1\r\ny\r\n[B]\r\nz=a\\nb\r\n");
    for (const auto& [section, keys] : ini.sections) {
        EXPECT_EQ(section.find('\r'), std::string::npos);
        for (const auto& [key, value] : keys) {
            EXPECT_EQ(key.find('\r'), std::string::npos) << key;
            // z is the exception, since its escaped line break decodes to a real CR LF.
            if (key != "z") {
                EXPECT_EQ(value.find('\r'), std::string::npos) << key;
            }
        }
    }
    EXPECT_EQ(*ini.find("B", "z"), "a\r\nb");
}

TEST(IniFileGetInt, ReadsTheLeadingNumberLikeAtoiWithoutOverflow)
{
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"  12x", 12},
        {"abc", 0},
        {"", 0},
        {"NAN", 99}, // reads as missing
        {"nan", 0},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases) {
        IniFile ini;
        ini.set_string("S", "k", c.text);
        // No text holds 99, so that result can only be the fallback; "abc" and "" count as present
        // and give 0.
        EXPECT_EQ(ini.get_int("S", "k", 99), c.expected) << '"' << c.text << '"';
    }
    IniFile empty;
    EXPECT_EQ(empty.get_int("S", "missing", -3), -3);
    EXPECT_TRUE(empty.sections.empty()); // asking inserts nothing
}

TEST(IniFileText, WritesSortedCrLfLinesWithLineBreaksEscaped)
{
    IniFile ini;
    // Sections and keys go in out of order, so the sorted text cannot come from insertion order.
    ini.set_string("b", "z", "two\r\nlines");
    ini.set_string("b", "a", "x\\\\ny");
    ini.set_int("a", "n", -1);
    EXPECT_EQ(ini.text(), "[a]\r\nn=-1\r\n[b]\r\na=x\\\\ny\r\nz=two\\nlines\r\n");
    IniFile back;
    back.parse(ini.text());
    EXPECT_EQ(back.sections, ini.sections);
}

TEST(InRangeOr, KeepsWhatLiesInTheRangeEdgesIncluded)
{
    // A value outside is replaced, not clamped: 10 in 1 to 9 gives the fallback 7, not 9. The
    // fallback itself may lie outside the range, as -1 does.
    const struct {
        int value, low, high, fallback, expected;
    } cases[] = {
        {5, 1, 9, 0, 5}, {1, 1, 9, 0, 1}, {9, 1, 9, 0, 9}, {0, 1, 9, 7, 7}, {10, 1, 9, 7, 7}, {INT_MIN, 1, 9, -1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(in_range_or(c.value, c.low, c.high, c.fallback), c.expected) << c.value;
}

} // namespace
} // namespace qir_tuln
