// The text sources: their conversion to ISO-8859-15, the string-table checks, and the game's own
// string tables in content/text read the way the game reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/text/strings.h"
#include "tools/content/source_error.h"
#include "tools/content/text_source.h"

#ifndef QM_CONTENT_DIR
#error "QM_CONTENT_DIR must name the content/ folder"
#endif

namespace qir_tuln::content {
namespace {

using Table = std::map<std::string, std::string>;

// A source that a step must reject, where the error must point and a word it must say.
struct Rejected {
    const char* what;
    std::string source;
    // Counts from 1, and a CR LF pair ends one line, not two.
    int line;
    const char* says;
};

// A template because the steps differ in what they return; it needs only something callable with a
// source and a file name. The result is dropped, since the error is what counts.
template <class Step>
void expect_rejected(Step step, const Rejected& c)
{
    try {
        step(c.source, "bad.ini");
        // Runs only when the step accepted the source. It does not stop the test, so the caller's
        // loop goes on to the next case.
        ADD_FAILURE() << c.what << ": no error";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.file(), "bad.ini") << c.what;
        EXPECT_EQ(e.line(), c.line) << c.what;
        // The full error text is added to the failure, so a changed wording can be read straight
        // from the test output.
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
}

TEST(TextSource, ConvertsUtf8ToLatin9)
{
    struct Case {
        const char* what;
        std::string utf8;
        // The expected text is spelled as byte escapes because this file is UTF-8 itself. A
        // literal is split after \xDF where an 'e' follows: 'e' is a hexadecimal digit and would
        // be taken into the escape.
        std::string latin9;
    } cases[] = {
        {"ASCII stays", "KEY=Text\n", "KEY=Text\n"},
        {"umlauts and sharp s", "Grüße=ÄÖÜäöü",
         "Gr\xFC\xDF"
         "e=\xC4\xD6\xDC\xE4\xF6\xFC"},
        {"euro sign", "5 €", "5 \xA4"},
        {"the letters Latin-9 put where Latin-1 had signs", "ŒœŠšŽžŸ", "\xBC\xBD\xA6\xA8\xB4\xB8\xBE"},
        {"guillemets and copyright", "»©«", "\xBB\xA9\xAB"},
        {"BOM dropped", "\xEF\xBB\xBFK=v", "K=v"},
        {"CR LF becomes LF", "a=1\r\nb=2\r\n", "a=1\nb=2\n"},
        {"a lone CR stays", "a\rb", "a\rb"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text_source_to_latin9(c.utf8, "t.ini"), c.latin9) << c.what;
}

TEST(TextSource, RejectsWhatTheGameWouldShowWrongly)
{
    // Two kinds of fault are mixed here: valid characters that ISO-8859-15 has no place for, and
    // broken UTF-8. In the second kind, C0 AF is '/' spread over two bytes, ED A0 80 is U+D800,
    // and F4 90 80 80 is 0x110000, one past the last code point. The NUL case passes its length of
    // 6, since a plain literal would end at the NUL.
    const Rejected cases[] = {
        {"a Chinese character", "A=1\nB=2\nC=漢字\n", 3, "U+6F22"},
        {"lines counted across CR LF", "A=1\r\nB=2\r\n漢", 3, "U+6F22"},
        {"the Latin-1 currency sign, whose byte is the euro now", "¤", 1, "U+00A4"},
        {"the Latin-1 one half, whose byte is oe now", "x\n½", 2, "U+00BD"},
        {"a curly quote", "„Hallo“", 1, "U+201E"},
        {"a BOM after the start", "a\n\xEF\xBB\xBF", 2, "U+FEFF"},
        {"a stray continuation byte", "a\n\x80", 2, "0x80"},
        {"a character cut short by the end", "a\xE2\x82", 1, "cut short"},
        {"a lead byte without continuation", "\xC3(x", 1, "cut short"},
        {"an overlong slash", "\xC0\xAF", 1, "overlong"},
        {"a surrogate", "\xED\xA0\x80", 1, "surrogate"},
        {"beyond Unicode", "\xF4\x90\x80\x80", 1, "beyond"},
        {"a byte that starts nothing", "\xFF", 1, "0xFF"},
        {"a NUL byte", std::string("a=b\n\0c", 6), 2, "NUL"},
    };
    for (const Rejected& c : cases) expect_rejected(text_source_to_latin9, c);
}

TEST(StringTableCheck, AcceptsWhatTheGameReadsAsMeant)
{
    // Gathers what is easily refused by mistake: a byte order mark before a comment, an empty
    // line, mixed line endings, a second '=' inside a text, a text starting with a blank, an empty
    // text, a section opened twice and escaped markup.
    const std::string source = "\xEF\xBB\xBF; comment\n[Section]\n\nA=x=y\r\nB= a text may start with a blank\nC=\n"
                               "[Section]\nD=\\>markup\\<\\n\n";
    // The check gets the UTF-8 source itself, not the converted text, so it has to cope with the
    // byte order mark on its own.
    EXPECT_NO_THROW(check_string_table_source(source, "good.ini"));
}

TEST(StringTableCheck, RejectsLinesTheGameWouldMisread)
{
    const Rejected cases[] = {
        {"a line without '='", "; c\n[S]\n\nKEY\n", 4, "no '='"},
        {"a line of blanks", "A=1\n   \n", 2, "no '='"},
        {"an indented comment", "  ; note\n", 1, "no '='"},
        {"an empty key", "=x", 1, "empty"},
        {"a blank before '='", "KEY =x", 1, "blanks"},
        {"an indented key", "\tKEY=x", 1, "blanks"},
        {"a key defined twice", "A=1\nB=2\r\nA=3\n", 3, "first on line 1"},
    };
    for (const Rejected& c : cases) expect_rejected(check_string_table_source, c);
}

// The game's string tables, each file read and converted as the builder does, then parsed as the
// game parses it.
class GameTexts : public ::testing::Test {
protected:
    // The four files the game loads per language, without the language suffix.
    static constexpr const char* files[] = {"input_names", "vkm_strings_main", "vkm_strings_dialogs",
                                            "vkm_strings_comments"};

    // Reports its own failures and still returns a table, since a fatal assertion cannot be used
    // in a function that returns a value. After an error the table is empty, so callers may report
    // missing keys as well.
    static Table load(const std::string& name)
    {
        const std::string path = std::string(QM_CONTENT_DIR) + "/text/" + name;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            ADD_FAILURE() << "cannot open " << path;
            return {};
        }
        // Stream buffer iterators copy every byte, blanks and line breaks included. The extra
        // parentheses keep the line from being read as a function declaration.
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Table table;
        try {
            // The check comes first and sees the file as written, so a faulty line is reported
            // before anything is converted. If the check or the conversion throws, the table has
            // not been touched yet.
            check_string_table_source(source, path);
            read_translation_text(text_source_to_latin9(source, path), table);
        } catch (const SourceError& e) {
            ADD_FAILURE() << e.what();
        }
        return table;
    }

    static Table load(const char* file, const char* language)
    {
        // Builds names such as input_names_de.ini. The single string argument selects the other
        // overload.
        return load(std::string(file) + "_" + language + ".ini");
    }

    // What a player sees of each language: all four files, German over English as the game does.
    static Table merged(const char* language)
    {
        Table all;
        // Reads the files of the one language asked for. A key found in two files keeps the text
        // of the file listed later.
        for (const char* file : files)
            for (auto& [key, text] : load(file, language)) all[key] = text;
        return all;
    }
};

TEST_F(GameTexts, EveryFileConvertsAndReadsCleanly)
{
    // Loading already reports files that are missing or faulty; the check for emptiness also
    // catches a file that is in order but defines nothing.
    for (const char* file : files)
        for (const char* language : {"en", "de"}) EXPECT_FALSE(load(file, language).empty()) << file << " " << language;
}

TEST_F(GameTexts, BothLanguagesDefineTheSameKeysPerFile)
{
    // Compares file by file rather than merged, so a key that sits in different files in the two
    // languages is found. Both directions are needed, as each loop sees only the keys its own
    // table has.
    for (const char* file : files) {
        const Table en = load(file, "en");
        const Table de = load(file, "de");
        for (const auto& entry : en) EXPECT_EQ(de.count(entry.first), 1u) << file << ": German lacks " << entry.first;
        for (const auto& entry : de) EXPECT_EQ(en.count(entry.first), 1u) << file << ": English lacks " << entry.first;
    }
}

TEST_F(GameTexts, EveryKeyTheMenusAndTheHudUseHasText)
{
    // The window title, the menus of the title screen, pause, game over, saving and every settings
    // screen, the level names the world-map caption shows and the speaker names of message pages.
    const char* main_keys[] = {
        "GAME_TITLE",
        "MENU_NEWGAME",
        "MENU_LOAD",
        "MENU_SETTINGS",
        "MENU_QUIT",
        "MENU_TITLE_CREDIT",
        "MENU_CONTINUE",
        "MENU_SAVE",
        "MENU_QUIT_REALLY",
        "MENU_YES",
        "MENU_NO",
        "MENU_BACK",
        "MENU_GAME_OVER_CHECKPOINT",
        "MENU_GAME_OVER_SAVEGAME",
        "MENU_GAME_OVER_QUIT",
        "MENU_SAVEGAME_SAVEGAME",
        "MENU_SAVEGAME_DATE_MASK",
        "MENU_SAVEGAME_SAVED_SUCCESS",
        "MENU_SAVEGAME_SAVED_FAILURE",
        "MENU_SETTINGS_GRAPHICS",
        "MENU_SETTINGS_AUDIO",
        "MENU_SETTINGS_INPUT",
        "MENU_SETTINGS_LANGUAGE",
        "MENU_SETTINGS_APPLY",
        "MENU_SETTINGS_CANCEL",
        "MENU_SETTINGS_ON",
        "MENU_SETTINGS_OFF",
        "MENU_SETTINGS_GRAPHICS_SCALING",
        "MENU_SETTINGS_GRAPHICS_SCALE_FIT",
        "MENU_SETTINGS_GRAPHICS_DISPLAYMODE",
        "MENU_SETTINGS_GRAPHICS_DISPLAYMODE_WINDOW",
        "MENU_SETTINGS_GRAPHICS_DISPLAYMODE_FULL",
        "MENU_SETTINGS_GRAPHICS_DISPLAYMODE_FULL_WINDOW",
        "MENU_SETTINGS_GRAPHICS_RESOLUTION",
        "MENU_SETTINGS_GRAPHICS_VSYNC",
        "MENU_SETTINGS_GRAPHICS_MODECHANGE_TEST",
        "MENU_SETTINGS_AUDIO_MUSIC_VOL",
        "MENU_SETTINGS_AUDIO_SOUND_VOL",
        "MENU_SETTINGS_AUDIO_TYPING_SFX",
        "MENU_SETTINGS_INPUT_PRIMARY",
        "MENU_SETTINGS_INPUT_SECONDARY",
        "MENU_SETTINGS_INPUT_UP",
        "MENU_SETTINGS_INPUT_DOWN",
        "MENU_SETTINGS_INPUT_LEFT",
        "MENU_SETTINGS_INPUT_RIGHT",
        "MENU_SETTINGS_INPUT_PAUSE",
        "MENU_SETTINGS_INPUT_DEFAULTS",
        "MENU_SETTINGS_INPUT_WAIT_FOR_INPUT",
        "MENU_SETTINGS_TOUCH_ENABLED",
        "MENU_SETTINGS_TOUCH_BUTTON_SIZE",
        "MENU_SETTINGS_TOUCH_SIZE_AUTO",
        "MAP_CASTLE",
        "MAP_TOWER",
        "MAP_FOREST",
        "NAME_OLVEK",
        "NAME_KING",
        "NAME_HELGOR",
        "NAME_GUARD",
        "NAME_HANS",
        "NAME_EVONAG",
        "NAME_NISEMONO",
        "NAME_BOY",
        "NAME_GIRL",
        "NAME_UNKNOWN",
    };
    // What the input settings show for a binding (the default keys among them).
    const char* input_keys[] = {
        "InputNone",   "KeyReturn",        "KeyEscape",      "KeyUp",          "KeyDown",        "KeyLeft",
        "KeyRight",    "MouseB1",          "MouseB2",        "MouseB3",        "MouseB4",        "MouseB5",
        "MouseB6",     "MouseB7",          "MouseB8",        "MouseB9",        "GamepadButton",  "GamepadButtonMulti",
        "GamepadHat",  "GamepadHatMulti",  "GamepadHatDir0", "GamepadHatDir1", "GamepadHatDir2", "GamepadHatDir3",
        "GamepadAxis", "GamepadAxisMulti",
    };
    for (const char* language : {"en", "de"}) {
        // The two lists are looked up in their own files, not in a merged table: a menu key that
        // ended up in another file counts as missing.
        const Table main = load("vkm_strings_main", language);
        const Table input = load("input_names", language);
        for (const char* key : main_keys) {
            const auto it = main.find(key);
            // A key with an empty text passes the source check, so emptiness has to be tested
            // here.
            EXPECT_TRUE(it != main.end() && !it->second.empty()) << language << ": " << key;
        }
        for (const char* key : input_keys) {
            const auto it = input.find(key);
            EXPECT_TRUE(it != input.end() && !it->second.empty()) << language << ": " << key;
        }
    }
}

TEST_F(GameTexts, PlaceholdersSurviveTranslation)
{
    // Every "%s" followed by a name in capitals, sorted.
    auto placeholders = [](const std::string& text) {
        std::vector<std::string> found;
        // The search goes on right behind the last "%s", so several placeholders in one text are
        // all found.
        for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2)) {
            std::size_t end = at + 2;
            while (end < text.size() && ((text[end] >= 'A' && text[end] <= 'Z') || text[end] == '_')) ++end;
            // A bare "%s" with no capital or underscore after it is not collected: "%sKEY or %s"
            // yields only "%sKEY". The name runs as far as capitals and underscores do, so a
            // capital letter directly behind it would become part of it.
            if (end > at + 2) found.push_back(text.substr(at, end - at));
        }
        // Sorting lets a translation put its placeholders in another order. Repeats are kept, so
        // their number must still match.
        std::sort(found.begin(), found.end());
        return found;
    };
    const Table de = merged("de");
    int with_placeholders = 0;
    for (const auto& [key, text] : merged("en")) {
        const std::vector<std::string> wanted = placeholders(text);
        // Only keys whose English text has placeholders are compared and counted.
        if (wanted.empty()) continue;
        ++with_placeholders;
        const auto it = de.find(key);
        // Fatal, because the next line reads through the iterator.
        ASSERT_NE(it, de.end()) << key;
        EXPECT_EQ(placeholders(it->second), wanted) << key;
    }
    // Guards against a pass with nothing compared, as would happen if the English texts lost their
    // placeholders too.
    EXPECT_GE(with_placeholders, 8) << "the slot, key and pad names lost their placeholders";
}

TEST_F(GameTexts, MarkupTheLayoutNeeds)
{
    for (const char* language : {"en", "de"}) {
        const Table all = merged(language);
        for (const auto& [key, text] : all) {
            const std::string at = std::string(language) + ": " + key;
            // Names appear at once, and the closing line break puts the body below them.
            if (key.rfind("NAME_", 0) == 0) {
                // Searching backwards from position 0 can match only at the very start, so this
                // asks whether the text begins with the markup.
                EXPECT_EQ(text.rfind("\\>", 0), 0u) << at;
                // Expects, for example, \>King\< followed by CR LF. The table holds the line break
                // as two real characters, so the ending is four long. The size is tested first
                // because size() - 4 would wrap around on a shorter text.
                EXPECT_TRUE(text.size() > 4 && text.compare(text.size() - 4, 4, "\\<\r\n") == 0) << at;
            }
            // Menus, level names and credits are drawn as they stand: a backslash would show.
            if (key.rfind("MENU_", 0) == 0 || key.rfind("MAP_", 0) == 0 || key.rfind("CREDITS_", 0) == 0) {
                // One backslash is a single character in the text; the source doubles it only for
                // the literal.
                EXPECT_EQ(text.find('\\'), std::string::npos) << at;
            }
        }
        // Captions and remarks leave the screen the moment they are typed out: they end in a pause.
        const char* lingering[] = {"INTRO_1",
                                   "INTRO_2",
                                   "INTRO_3",
                                   "INTRO_4",
                                   "INTRO_5",
                                   "TW_SCENE_F7_23",
                                   "END_SCENE_1",
                                   "END_SCENE_2",
                                   "END_SCENE_3",
                                   "END_SCENE_4",
                                   "FO_HANS_COMMENT_HEALTH_1",
                                   "FO_HANS_COMMENT_HEALTH_2",
                                   "FO_HANS_COMMENT_HEALTH_3",
                                   "FO_HANS_COMMENT_KILL_1",
                                   "FO_HANS_COMMENT_KILL_2",
                                   "FO_HANS_COMMENT_DONE"};
        for (const char* key : lingering) {
            const auto it = all.find(key);
            // Fatal for the same reason as above: a missing key leaves no text to look at.
            ASSERT_NE(it, all.end()) << language << ": " << key;
            const std::string& text = it->second;
            // Either of two endings will do, \| or \. as the last two characters. The size must
            // exceed 2, so a text made of the pause alone fails, and the subtraction cannot wrap
            // around.
            EXPECT_TRUE(text.size() > 2 &&
                        (text.compare(text.size() - 2, 2, "\\|") == 0 || text.compare(text.size() - 2, 2, "\\.") == 0))
                << language << ": " << key;
        }
    }
}

} // namespace
} // namespace qir_tuln::content
