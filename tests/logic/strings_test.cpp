/*
 * Checks the path of a text from file to screen: escapes and lines are parsed into StringTable,
 * translate() looks keys up, placeholders are filled in, and UTF-8 and Latin-9 are converted into
 * each other. The parsing and conversion tests are plain functions over case tables. The table
 * tests write ini files or an archive, call load_string_tables() and then look keys up. They share
 * StringTable, current_language and the archive registry, so their fixture resets the engine state
 * around each one. A change of current_language shows after the next load_string_tables().
 */
#include "engine/text/latin9.h"
#include "engine/text/strings.h"

#include <gtest/gtest.h>

#include "engine/archive.h"
#include "engine/archive_writer.h"
#include "engine/settings.h"
#include "tests/support/engine_state.h"
#include "tests/support/temp_folder.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qir_tuln {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Table = std::map<std::string, std::string>;

// One byte per char with no conversion, so a Latin-9 byte such as \xA4 in a literal goes into the
// file as it stands.
Bytes bytes_of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

void write_text(const std::string& path, const std::string& text)
{
    testing::write_file(path, bytes_of(text));
}

// Each test runs in its own empty folder, English, with an empty table, no archives and captured
// standard output.
class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When this fails, GoogleTest skips the test body, so nothing is written outside the
        // test's own folder.
        ASSERT_TRUE(folder_.made());
        qir_tuln::testing::reset_engine_state();
    }

    void TearDown() override { qir_tuln::testing::reset_engine_state(); }

    std::string take_output() { return output_.take(); }

    // Both languages; German lacks some keys and some files.
    void write_both_languages()
    {
        // There is no German counterpart, so KEY_UP must still be found when the language is
        // German.
        write_text("input_names_en.ini", "KEY_UP=Up\n");
        // The doubled backslash belongs to C++: the file holds \164, a decimal code that becomes
        // the byte A4. This file uses CR LF and the others LF, so both line ends pass through the
        // loader.
        write_text("vkm_strings_main_en.ini", "[General]\r\nGAME_TITLE=Quillmarch\r\nMENU_PRICE=Price: 5 \\164\r\n"
                                              "MENU_ONLY_EN=English only\r\nSHARED=from main\r\n");
        write_text("vkm_strings_dialogs_en.ini", "TW_GREETING=Hello\\nthere\n");
        // SHARED also stands in the main file. This file is loaded later, so its text is the one
        // that counts.
        write_text("vkm_strings_comments_en.ini", "; later files win\nSHARED=from comments\n");
        write_text("vkm_strings_main_de.ini", "GAME_TITLE=Quillmarsch\nMENU_PRICE=Preis: 5 \xA4\n");
        // Mixes raw Latin-9 bytes with decimal escapes for the same kind of letters; both must end
        // as single bytes.
        write_text("vkm_strings_dialogs_de.ini", "TW_GREETING=Gr\xFC\xDF Gott\\n\\228\\246\\252\n");
    }

private:
    testing::TempFolder folder_{"tuln_strings_test_"};
    testing::CoutCapture output_;
};

// Codes are decimal and taken modulo 256, so \300 gives 44, a comma. A pair of backslashes shrinks
// to one when an escape would follow, which is how a literal \65 is written, but a pair with
// nothing to protect stays a pair.
TEST(UnescapeText, EscapesAsTheFilesWriteThem)
{
    const struct {
        const char* written;
        std::string stored;
    } cases[] = {
        {"A\\nB", "A\r\nB"},
        {"A\\\\nB", "A\\nB"},
        {"\\65\\66", "AB"},
        {"\\300", ","},
        {"\\164 \\228\\246\\252", "\xA4 \xE4\xF6\xFC"},
        {"\\\\65", "\\65"},
        {"\\1234x", "\xD2x"},               // every digit belongs to the escape: 1234 mod 256
        {"\\99999999999999999999", "\xFF"}, // 10^20 - 1 mod 256, without overflowing
        {"a\\0b\\256c\\000d", "abcd"},      // code 0 would end the C string early
        {"\\q\\c[2]", "\\q\\c[2]"},         // markup passes through
        {"end\\", "end\\"},
        {"\\\\", "\\\\"},
        {"\\\\\\n", "\\\\n"}, // the first backslash stays, the next one cancels the escape
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(unescape_text(c.written), c.stored);
    }
}

TEST(UnescapeText, RawNulBytesAreDropped)
{
    // The explicit length is needed: built from the literal alone, the string would end at the
    // zero byte.
    EXPECT_EQ(unescape_text(std::string("a\0b", 3)), "ab");
}

TEST(ReadTranslationText, LinesIntoEntries)
{
    // The first equals sign ends the key, and blanks belong to whichever side they are on. A line
    // without one serves as both key and text. Escapes are resolved in the text but not in the
    // key, so a key must be looked up exactly as the file spells it.
    const struct {
        const char* name;
        std::string text;
        Table entries;
    } cases[] = {
        {"blanks kept", "k = v", {{"k ", " v"}}},
        {"split at the first equals", "k=y=z", {{"k", "y=z"}}},
        {"no equals", "no equals", {{"no equals", "no equals"}}},
        {"empty key", "=v", {{"", "v"}}},
        {"empty text", "k=", {{"k", ""}}},
        {"skipped lines", ";k=v\n[k=v]\n\nx=1", {{"x", "1"}}},
        {"last line wins", "k=1\nk=2\n", {{"k", "2"}}},
        {"CR LF lines", "a=1\r\nb=2\r\n\r\n;c\r\n[d]\r\n", {{"a", "1"}, {"b", "2"}}},
        {"lone CR stays", "a=1\r2\n", {{"a", "1\r2"}}},
        {"key not unescaped", "\\n=\\n", {{"\\n", "\r\n"}}},
        {"blank line is a key", " \n", {{" ", " "}}},
        {"no line end at the end", "a=1\nb=2", {{"a", "1"}, {"b", "2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case, because the reader adds to the table it is given and does not
        // empty it.
        Table table;
        read_translation_text(c.text, table);
        EXPECT_EQ(table, c.entries);
    }
}

TEST(NormalizeLineEndings, OnlyPairsBecomeLf)
{
    // A single pass: in "\r\r\n" the last two characters become LF, and the CR and LF that now
    // stand together are not joined again.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\r\nb", "a\nb"}, {"\r\n\r\n", "\n\n"}, {"\r\r\n", "\r\n"}, {"a\rb\r", "a\rb\r"}, {"\n\r", "\n\r"}, {"", ""},
    };
    for (const auto& c : cases) {
        // A copy, since the function changes its argument in place and the case table is const.
        std::string text = c.in;
        normalize_line_endings(text);
        EXPECT_EQ(text, c.out) << "from " << ::testing::PrintToString(c.in);
    }
}

TEST_F(StringTableTest, BothLanguagesWithEnglishUnderneath)
{
    write_both_languages();

    load_string_tables();
    EXPECT_EQ(translate("GAME_TITLE"), "Quillmarch");
    EXPECT_EQ(translate("MENU_PRICE"), "Price: 5 \xA4");
    EXPECT_EQ(translate("TW_GREETING"), "Hello\r\nthere");
    EXPECT_EQ(translate("SHARED"), "from comments");
    EXPECT_EQ(translate("KEY_UP"), "Up");

    current_language = "de";
    // Setting the language does not touch the table by itself; the German texts arrive with this
    // call.
    load_string_tables();
    EXPECT_EQ(translate("GAME_TITLE"), "Quillmarsch");
    EXPECT_EQ(translate("MENU_PRICE"), "Preis: 5 \xA4");
    EXPECT_EQ(translate("TW_GREETING"), "Gr\xFC\xDF Gott\r\n\xE4\xF6\xFC");
    // The German files lack this key, so the English text loaded underneath shows through.
    EXPECT_EQ(translate("MENU_ONLY_EN"), "English only");
    EXPECT_EQ(translate("KEY_UP"), "Up");

    // Anything but "de" is English.
    current_language = "fr";
    load_string_tables();
    // MENU_PRICE is a key that German had replaced, so this also proves that no German text is
    // left over.
    EXPECT_EQ(translate("MENU_PRICE"), "Price: 5 \xA4");
}

TEST_F(StringTableTest, ReloadStartsFromAnEmptyTable)
{
    write_text("vkm_strings_main_en.ini", "A=1\n");
    load_string_tables();
    // Looking up an unknown key adds it to the table, and the reload has to drop that entry too.
    translate("ASKED_FOR");
    write_text("vkm_strings_main_en.ini", "B=2\n");
    load_string_tables();
    // The whole table is compared, so neither A nor ASKED_FOR can remain unnoticed.
    EXPECT_EQ(StringTable, (Table{{"B", "2"}}));
}

TEST_F(StringTableTest, ResetEmptiesTheTableAndKeepsHandedOutTexts)
{
    write_text("vkm_strings_main_en.ini", "GAME_TITLE=Quillmarch\n");
    load_string_tables();
    // Kept as a reference, not a copy. The text must live on after the table it was looked up in
    // has been emptied.
    const std::string& title = translate("GAME_TITLE");

    reset_string_tables();
    EXPECT_TRUE(StringTable.empty());
    EXPECT_EQ(title, "Quillmarch");
    EXPECT_EQ(translate("GAME_TITLE"), "");
}

TEST_F(StringTableTest, MissingKeyGivesEmptyTextAndIsRemembered)
{
    load_string_tables();
    EXPECT_EQ(translate("NOT_THERE"), "");
    // The lookup itself leaves an entry behind, so translate() is not a read-only call on the
    // table.
    EXPECT_EQ(StringTable.count("NOT_THERE"), 1u);
}

TEST_F(StringTableTest, MissingFilesAreReportedAndTheOthersStillLoad)
{
    write_text("vkm_strings_main_en.ini", "GAME_TITLE=Quillmarch\n");
    // Drops what was captured so far, so the exact comparison below sees this load alone.
    take_output();

    load_string_tables();
    // The messages also fix the load order: input names, main, dialogs, comments. Since a later
    // file wins over an earlier one, changing that order would change texts.
    EXPECT_EQ(take_output(), "Attempting to load translation \"input_names_en.ini\"...\n"
                             "The translation does not exist.\n"
                             "Attempting to load translation \"vkm_strings_main_en.ini\"...\n"
                             "Attempting to load translation \"vkm_strings_dialogs_en.ini\"...\n"
                             "The translation does not exist.\n"
                             "Attempting to load translation \"vkm_strings_comments_en.ini\"...\n"
                             "The translation does not exist.\n");
    EXPECT_EQ(translate("GAME_TITLE"), "Quillmarch");

    EXPECT_FALSE(load_translation_file("vkm_strings_main_de.ini"));
    EXPECT_TRUE(load_translation_file("vkm_strings_main_en.ini"));
}

TEST_F(StringTableTest, LanguageChangeKeepsEarlierResultsValid)
{
    write_both_languages();
    load_string_tables();
    const std::string& title = translate("GAME_TITLE");
    // The raw pointer is checked as well: the characters themselves must not move when the
    // language changes, since callers may hold on to c_str().
    const char* title_bytes = title.c_str();
    // The same promise covers a key that was not found, although the table that remembered it is
    // rebuilt.
    const std::string& missing = translate("NOT_THERE");

    current_language = "de";
    load_string_tables();
    EXPECT_EQ(title, "Quillmarch"); // the text it had when it was taken
    EXPECT_STREQ(title_bytes, "Quillmarch");
    EXPECT_EQ(missing, "");
    EXPECT_EQ(translate("GAME_TITLE"), "Quillmarsch");

    // Switching back hands out the same strings again instead of new copies.
    current_language = "en";
    load_string_tables();
    // Addresses are compared, not texts. Changing languages back and forth must not pile up
    // another copy each time.
    EXPECT_EQ(&translate("GAME_TITLE"), &title);
}

TEST_F(StringTableTest, TablesFromArchiveMembers)
{
    std::string error;
    ASSERT_TRUE(write_archive_file(
        "data.tra",
        {{"vkm_strings_main_en.ini", bytes_of("GAME_TITLE=Quillmarch\r\nMENU_PRICE=5 \\164\r\n\r\n")},
         {"input_names_en.ini", bytes_of("KEY_UP=Up from the archive\r\n")},
         {"vkm_strings_main_de.ini", bytes_of("MENU_PRICE=5 \xA4 (de)\r\n")}},
        &error))
        << error;
    ASSERT_TRUE(register_archive("data.tra"));
    // The same member name is in the archive with another text, so the result shows which source
    // is asked first.
    write_text("input_names_en.ini", "KEY_UP=Up from the loose file\n"); // a loose file wins

    current_language = "de";
    load_string_tables();
    // Each entry has its own origin: GAME_TITLE from the English member, KEY_UP from the loose
    // file, and MENU_PRICE from the German member, which replaced the English one. The blank line
    // in the first member adds no entry.
    EXPECT_EQ(
        StringTable,
        (Table{{"GAME_TITLE", "Quillmarch"}, {"KEY_UP", "Up from the loose file"}, {"MENU_PRICE", "5 \xA4 (de)"}}));
}

TEST_F(StringTableTest, TruncatedArchiveMemberLoadsNothing)
{
    Bytes archive = build_archive({{"vkm_strings_main_en.ini", bytes_of("GAME_TITLE=Quillmarch\r\n")}});
    ASSERT_FALSE(archive.empty());
    archive.resize(archive.size() - 4); // the member now ends past the end of the file
    testing::write_file("data.tra", archive);
    // Registering still succeeds with the cut file; the damage shows when the member is read.
    ASSERT_TRUE(register_archive("data.tra"));
    take_output();

    EXPECT_FALSE(load_translation_file("vkm_strings_main_en.ini"));
    EXPECT_EQ(take_output(), "Attempting to load translation \"vkm_strings_main_en.ini\"...\n"
                             "An error occured trying to load the translation from a TRA.\n");
    EXPECT_TRUE(StringTable.empty());
}

TEST_F(StringTableTest, SubstitutionsReplaceTheFirstOccurrence)
{
    // Parsed straight into the global table, so no files are needed.
    read_translation_text("PAD=Pad %sGAMEPADID, button %sBUTTONID (%sBUTTONID)\n"
                          "SLOT=Slot %sSLOT_ID\n"
                          "EMPTY=\n",
                          StringTable);
    // A pair whose placeholder is not in the text, such as %sHATID, is passed over. %sBUTTONID
    // occurs twice, and the second one stays as written.
    EXPECT_EQ(translate_with_substitutions("PAD", {{"%sGAMEPADID", "1"}, {"%sHATID", "x"}, {"%sBUTTONID", "7"}}),
              "Pad 1, button 7 (%sBUTTONID)");
    // Pairs apply in order, so a value may hold the next placeholder.
    EXPECT_EQ(translate_with_substitutions("SLOT", {{"%sSLOT_ID", "%sBUTTONID"}, {"%sBUTTONID", "2"}}), "Slot 2");
    EXPECT_EQ(translate_with_arg("SLOT", "%sSLOT_ID", "3"), "Slot 3");
    EXPECT_EQ(translate_with_arg("EMPTY", "", "text"), "");
    EXPECT_EQ(translate_with_arg("NOT_THERE", "", "text"), "");
    // The substitutions work on a copy; otherwise the next dialogue would find its placeholders
    // already filled in.
    EXPECT_EQ(translate("PAD"), "Pad %sGAMEPADID, button %sBUTTONID (%sBUTTONID)"); // the table is untouched
}

// Raw form into exactly sized buffers, so a read or write past either end shows under ASan.
std::string convert(const std::string& utf8)
{
    // Copied into a vector because a std::string keeps a terminator behind its text, which would
    // hide a read one past the end.
    const std::vector<char> in(utf8.begin(), utf8.end());
    // One more than the input for the terminator. The fill with 'x' keeps the check for it from
    // passing on a zero that was there before.
    std::vector<char> out(in.size() + 1, 'x');
    const std::size_t length = utf8_to_latin9(out.data(), in.data(), in.size());
    // A character takes at least one byte in UTF-8 and at most one in Latin-9, so the result
    // cannot be longer than the input.
    EXPECT_LE(length, in.size());
    // EXPECT does not stop the function, so this return keeps out[length] inside the buffer after
    // a failed check.
    if (length >= out.size()) return "<length past the buffer>";
    EXPECT_EQ(out[length], '\0');
    return std::string(out.data(), length);
}

TEST(Utf8ToLatin9, Conversions)
{
    // A complete sequence without a Latin-9 byte gives one question mark, however many bytes it
    // took. A broken or cut one gives nothing. The lead byte decides how many bytes are consumed:
    // E2 takes 41 and 42 with it although they are letters, and the text goes on at c. Overlong
    // forms are decoded by value, so C0 AF is 2F, a slash.
    const struct {
        const char* name;
        std::string utf8;
        std::string latin9;
    } cases[] = {
        {"ASCII", "Hi there!", "Hi there!"},
        {"empty", "", ""},
        {"euro", "\xE2\x82\xAC", "\xA4"},
        {"umlauts and sharp s", "Gr\xC3\xBC\xC3\x9F \xC3\xA4\xC3\xB6", "Gr\xFC\xDF \xE4\xF6"},
        {"the eight above 255", "\xC5\x92\xC5\x93\xC5\xA0\xC5\xA1\xC5\xB8\xC5\xBD\xC5\xBE\xE2\x82\xAC",
         "\xBC\xBD\xA6\xA8\xBE\xB4\xB8\xA4"},
        {"U+00A4 keeps its byte", "\xC2\xA4\xC2\xBD", "\xA4\xBD"},
        {"CJK",
         "a\xE6\xBC\xA2"
         "b",
         "a?b"},
        {"4 bytes", "\xF0\x9F\x98\x80", "?"},
        {"5 bytes", "\xF8\x88\x80\x80\x80", "?"},
        {"6 bytes", "\xFC\x84\x80\x80\x80\x80", "?"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "?"},
        {"surrogate", "\xED\xA0\x80", "?"},
        {"overlong slash", "\xC0\xAF", "/"},
        {"overlong NUL dropped",
         "a\xC0\x80"
         "b",
         "ab"},
        {"NUL byte dropped", std::string("a\0b", 3), "ab"},
        {"stray continuation",
         "\x80"
         "a\xBF",
         "a"},
        {"FE and FF",
         "\xFE"
         "x\xFF",
         "x"},
        {"bad continuation consumes the sequence",
         "\xE2\x41\x42"
         "c",
         "c"},
        {"lead byte in place of a continuation", "\xC3\xC3\xA4", ""}, // C3 C3 consumed, A4 stray
        {"lone lead at the end", "a\xE2", "a"},
        {"cut after two of three", "a\xE2\x82", "a"},
        {"cut six-byte lead", "ok\xFC\x84\x80", "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(c.utf8), c.latin9);
        // Runs the same case through the string overload, which must agree with the buffer form.
        EXPECT_EQ(utf8_to_latin9(std::string_view(c.utf8)), c.latin9);
    }
}

TEST(Utf8ToLatin9, CodePointTable)
{
    // The mapping is not one to one: U+00A4 and the euro sign U+20AC share the byte A4, so that
    // byte alone does not tell which it was.
    const struct {
        char32_t code_point;
        unsigned char byte;
    } cases[] = {
        {U'A', 'A'},    {0xE4, 0xE4},  {0xA4, 0xA4},  {0x152, 0xBC}, {0x153, 0xBD},
        {0x160, 0xA6},  {0x161, 0xA8}, {0x178, 0xBE}, {0x17D, 0xB4}, {0x17E, 0xB8},
        {0x20AC, 0xA4}, {0x100, '?'},  {0x151, '?'},  {0x6F22, '?'}, {0x7FFFFFFF, '?'},
    };
    for (const auto& c : cases) {
        // char may be signed, and 0xE4 would then compare as a negative number; the cast brings it
        // back to 0 to 255.
        EXPECT_EQ(static_cast<unsigned char>(unicode_to_latin9(c.code_point)), c.byte)
            << "U+" << std::hex << static_cast<std::uint32_t>(c.code_point);
    }
}

TEST(Latin9ToUtf8, Conversions)
{
    // Bytes whose meaning differs from Latin-1 take their Latin-9 one, so A4 becomes the euro
    // sign. Others keep their number as the code point, even 80, which becomes C2 80.
    const struct {
        std::string latin9;
        std::string utf8;
    } cases[] = {
        {"Quillmarch", "Quillmarch"},         {"\xA4", "\xE2\x82\xAC"},
        {"Gr\xFC\xDF", "Gr\xC3\xBC\xC3\x9F"}, {"\xBC\xA6\xBE", "\xC5\x92\xC5\xA0\xC5\xB8"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},     {"\x80", "\xC2\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(latin9_to_utf8(c.latin9), c.utf8) << ::testing::PrintToString(c.latin9);
}

TEST(Latin9ToUtf8, EveryByteComesBack)
{
    // Starts at 1 because a zero byte is dropped on the way back and could not return.
    for (int b = 1; b < 256; ++b) {
        const std::string latin9(1, static_cast<char>(b));
        // The round trip holds in this direction: A4 becomes E2 82 AC and then A4 again. Starting
        // from UTF-8 it does not, since U+00A4 would come back as the euro sign.
        EXPECT_EQ(utf8_to_latin9(std::string_view(latin9_to_utf8(latin9))), latin9) << "byte " << b;
    }
}

} // namespace
} // namespace qir_tuln
