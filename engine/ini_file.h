// INI files: the settings file "config.ini" and anything else kept as sections of keys.
#pragma once

#include <map>
#include <string>

namespace qir_tuln {

// An INI file: sections of keys to values, all byte strings kept exactly as read.
class IniFile {
public:
    using Section = std::map<std::string, std::string>;

    // Reads a loose file or archive member; false when it is found nowhere or cannot be read.
    bool load(const std::string& path);
    // Adds the lines of text (LF or CR LF ends) to the map.
    void parse(const std::string& text);

    // The value under section and key, or null.
    const std::string* find(const std::string& section, const std::string& key) const;
    // The leading integer of the value (0 without digits, clamped to int); fallback when the
    // entry is missing or "NAN".
    int get_int(const std::string& section, const std::string& key, int fallback) const;
    void set_int(const std::string& section, const std::string& key, int value);
    void set_string(const std::string& section, const std::string& key, const std::string& value);

    // The whole file: sections and keys in byte order, CR LF line ends, CR LF in values as "\n".
    std::string text() const;

    std::map<std::string, Section> sections;
};

// atoi's reading (blanks, a sign, the digits that follow; 0 without digits), saturating at the
// int range instead of overflowing.
int leading_int(const std::string& text);

// value when it lies in [low, high], otherwise fallback: a number read from a file that the
// game could not use counts as missing.
int in_range_or(int value, int low, int high, int fallback);

} // namespace qir_tuln
