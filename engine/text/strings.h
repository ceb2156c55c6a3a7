// String tables: every text the game shows, looked up by key. Texts are ISO-8859-15 bytes, one
// byte per character, exactly as the string-table files store them; a line break is CR LF.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qir_tuln {

// Key to text, ordered byte-wise. translate() also adds every missing key it was asked for.
extern std::map<std::string, std::string> StringTable;

// Empties StringTable, loads the four English files, then the four German ones when
// current_language (engine/settings.h) is "de", and retitles the window when it exists.
// Any other language loads English only. Missing or unreadable files are reported on standard
// output and skipped.
void load_string_tables();

// Empties StringTable, as before the first load. The texts translate() handed out stay valid.
void reset_string_tables();

// The game's title from the tables (GAME_TITLE), in the UTF-8 the window wants.
std::string window_title();

// Reads one string-table file (a loose file or an archive member) into StringTable. False when
// it does not exist or could not be read.
bool load_translation_file(const std::string& name);

// Adds the entries of string-table text (LF or CR LF lines) to table; a later entry of the same
// key replaces the earlier one.
void read_translation_text(std::string text, std::map<std::string, std::string>& table);

// A text as written in a file, escapes resolved: "\n" is CR LF, "\<digits>" one byte (the number
// mod 256; code 0 is dropped), a backslash before either escape cancels it, any other backslash
// stays. Raw NUL bytes are dropped too, so c_str() never cuts a text short.
std::string unescape_text(std::string_view written);

// The text stored under key; a missing key is added with an empty text and "" is returned.
// The reference stays valid for the whole run, also across load_string_tables(), and keeps the
// text it had when it was taken.
const std::string& translate(const std::string& key);

// One placeholder and the text that replaces its first occurrence.
struct TextSubstitution {
    std::string placeholder;
    std::string value;
};

// A copy of translate(key) with, pair by pair, the first occurrence of each placeholder
// replaced; an absent placeholder is skipped. An empty text stays empty.
std::string translate_with_substitutions(const std::string& key, const std::vector<TextSubstitution>& substitutions);

// The same for a single placeholder.
std::string translate_with_arg(const std::string& key, const std::string& placeholder, const std::string& value);

// Replaces every CR LF pair by LF in place, left to right; a lone CR stays.
void normalize_line_endings(std::string& text);

} // namespace qir_tuln
