/*
 * Reads INI text into sections, nested by section name and key, and turns it back into text. load
 * fetches the bytes and parse splits them into lines; get_int looks values up through find, and
 * the setters write into sections directly. A line break inside a value is a real CR LF in memory
 * and a backslash-n in the text, converted by parse on the way in and by text on the way out.
 */
#include "engine/ini_file.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/archive.h"

namespace qir_tuln {

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Backslash-n becomes CR LF, except after another backslash.
std::string unescape_value(const std::string& v)
{
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size();) {
        // The text a\nb gets a real line break, while a\\nb keeps both backslashes and the n.
        if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == 'n' && (i == 0 || v[i - 1] != '\\')) {
            out += "\r\n";
            i += 2;
        } else {
            out.push_back(v[i++]);
        }
    }
    return out;
}

std::string escape_value(const std::string& v)
{
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}

} // namespace

// Text with no leading number gives 0, and whatever follows the digits is ignored: "12px" is 12.
int leading_int(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The cap lies beyond both int limits, so a long number still ends at the right limit, and
    // value * 10 cannot overflow 64 bits: 99999999999 returns 2147483647.
    constexpr std::int64_t cap = std::int64_t{1} << 32;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > cap) value = cap;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int in_range_or(int value, int low, int high, int fallback)
{
    // An outside value is replaced, not clamped: for 1 to 8 with fallback 4, 9 gives 4.
    return value >= low && value <= high ? value : fallback;
}

bool IniFile::load(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (read_resource(path, bytes) != ResourceRead::ok) return false;
    parse(std::string(bytes.begin(), bytes.end()));
    return true;
}

void IniFile::parse(const std::string& text)
{
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool has_lf = end != std::string::npos;
        if (!has_lf) end = text.size();
        std::size_t length = end - start;
        // Files written on any system end their lines in CR LF; the CR is not part of the line.
        if (has_lf && length > 0 && text[end - 1] == '\r') --length;
        const std::string line = text.substr(start, length);
        start = has_lf ? end + 1 : text.size();

        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const std::size_t close = line.rfind(']');
            // The last bracket counts, so [a]b] names the section a]b; when none closes, the rest
            // of the line is the name.
            section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            continue;
        }
        const std::size_t eq = line.find('=');
        // Only the first = splits: a=b=c is key a with value b=c. A line without one is stored as
        // both key and value. Spaces are kept, and a repeated key takes the later value.
        const std::string key = eq == std::string::npos ? line : line.substr(0, eq);
        const std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
        sections[section][key] = unescape_value(value);
    }
}

const std::string* IniFile::find(const std::string& section, const std::string& key) const
{
    const auto s = sections.find(section);
    if (s == sections.end()) return nullptr;
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

int IniFile::get_int(const std::string& section, const std::string& key, int fallback) const
{
    const std::string* value = find(section, key);
    // The match is exact: other text without a leading number goes on to leading_int and gives 0,
    // not the fallback.
    if (value == nullptr || *value == "NAN") return fallback;
    return leading_int(*value);
}

void IniFile::set_int(const std::string& section, const std::string& key, int value)
{
    sections[section][key] = std::to_string(value);
}

void IniFile::set_string(const std::string& section, const std::string& key, const std::string& value)
{
    sections[section][key] = value;
}

std::string IniFile::text() const
{
    std::string out;
    for (const auto& [name, keys] : sections) {
        out += "[" + name + "]\r\n";
        // Escaping keeps a value with CR LF in it on one line, which parse needs to read it back
        // whole.
        for (const auto& [key, value] : keys) out += key + "=" + escape_value(value) + "\r\n";
    }
    return out;
}

} // namespace qir_tuln
