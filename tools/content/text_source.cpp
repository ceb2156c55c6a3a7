/*
 * Converts UTF-8 source text to single-byte ISO-8859-15 and checks the key=text lines of string
 * tables. Both entry points stop at the first fault by throwing SourceError with a line counted
 * from 1, and both skip a leading byte order mark. They share no state: the conversion decodes and
 * tests one character at a time, while the table check scans raw bytes and does not validate the
 * encoding.
 */
#include "tools/content/text_source.h"

#include <cstdio>
#include <map>
#include <string_view>

#include "engine/text/latin9.h"
#include "tools/content/source_error.h"

namespace qir_tuln::content {

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// Pads to at least four hex digits, so 0xE9 becomes "U+00E9"; larger values simply print longer.
std::string code_point_name(char32_t code_point)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code_point));
    return buffer;
}

std::string byte_name(unsigned char byte)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned>(byte));
    return buffer;
}

// length counts the bytes used in the source, which is how far the caller must advance.
struct Utf8Char {
    char32_t code_point;
    std::size_t length;
};

// The character starting at text[at], in strict UTF-8: the shortest form of a Unicode scalar
// value. The engine's run-time decoder takes overlong forms and skips what it cannot read; a
// source must not lean on that.
Utf8Char read_utf8_char(std::string_view text, std::size_t at, const std::string& file, int line)
{
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
    // fail the range tests below.
    const auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte_at(at);
    if (lead < 0x80) return {lead, 1};

    std::size_t length = 0;
    char32_t code_point = 0;
    // The lowest value that needs this many bytes; anything below it has a shorter encoding.
    char32_t smallest = 0;
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
        code_point = lead & 0x07u;
        smallest = 0x10000;
    } else {
        throw SourceError(file, line, "malformed UTF-8: byte " + byte_name(lead) + " does not start a character");
    }
    // Each following byte must look like 10xxxxxx and adds six bits. For C3 A9 the lead gives 3,
    // then 3 << 6 | 0x29 is 0xE9. The bounds test comes first so that a character cut off by the
    // end of the text is never read past it.
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size() || (byte_at(at + k) & 0xC0u) != 0x80u)
            throw SourceError(file, line,
                              "malformed UTF-8: the character starting with byte " + byte_name(lead) + " is cut short");
        code_point = code_point << 6 | (byte_at(at + k) & 0x3Fu);
    }
    // C0 80 decodes to 0, below 0x80, and is refused here.
    if (code_point < smallest)
        throw SourceError(file, line, "malformed UTF-8: an overlong form of " + code_point_name(code_point));
    if (code_point >= 0xD800 && code_point <= 0xDFFF)
        throw SourceError(file, line,
                          "malformed UTF-8: " + code_point_name(code_point) + " is a surrogate, not a character");
    // Four bytes can carry values up to 0x1FFFFF, so F4 90 80 80 (0x110000) gets this far.
    if (code_point > 0x10FFFF)
        throw SourceError(file, line, "malformed UTF-8: " + code_point_name(code_point) + " lies beyond Unicode");
    return {code_point, length};
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::string text_source_to_latin9(const std::string& utf8, const std::string& file)
{
    const std::string_view text = utf8;
    std::string out;
    // Each character yields one byte, so the output never outgrows the input.
    out.reserve(text.size());
    std::size_t at = text.substr(0, utf8_bom.size()) == utf8_bom ? utf8_bom.size() : 0;
    int line = 1;
    while (at < text.size()) {
        const char c = text[at];
        // Drops the CR of a CRLF pair; the LF is handled on the next turn and counts the line
        // once. A lone CR goes on as an ordinary character.
        if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            ++at;
            continue;
        }
        if (c == '\0') throw SourceError(file, line, "a NUL byte (U+0000)");
        const Utf8Char ch = read_utf8_char(text, at, file, line);
        const std::string_view written = text.substr(at, ch.length);
        const char byte = unicode_to_latin9(ch.code_point);
        // The engine maps what Latin-9 lacks to '?', and the Latin-1 signs Latin-9 replaced (¤, ½ ...)
        // to the letters that took their bytes: only a round trip shows the character survived.
        if (latin9_to_utf8(std::string(1, byte)) != written)
            throw SourceError(
                file, line, code_point_name(ch.code_point) + " (" + std::string(written) + ") has no ISO-8859-15 byte");
        out.push_back(byte);
        // Counted after the checks, so a fault is reported on the line it stands in.
        if (c == '\n') ++line;
        at += ch.length;
    }
    return out;
}

void check_string_table_source(const std::string& text, const std::string& file)
{
    std::string_view rest = text;
    if (rest.substr(0, utf8_bom.size()) == utf8_bom) rest.remove_prefix(utf8_bom.size());
    // Not cleared at a '[' line, so a key may appear only once in the whole file, even under
    // different headings.
    std::map<std::string, int, std::less<>> first_line_of;
    int line_number = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // Without a final newline, end is npos and end + 1 would wrap to 0, leaving rest unchanged
        // and the loop endless.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // Only the first byte is looked at: an indented ';' or a line of blanks is treated as an
        // entry.
        if (line.empty() || line.front() == ';' || line.front() == '[') continue;
        // The first '=' ends the key, so the text may itself contain '='.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            throw SourceError(file, line_number,
                              "no '=' in this line: the game would take the whole line as key and text");
        const std::string_view key = line.substr(0, equals);
        if (key.empty()) throw SourceError(file, line_number, "the key is empty");
        if (is_blank(key.front()) || is_blank(key.back()))
            throw SourceError(file, line_number,
                              "the key \"" + std::string(key) +
                                  "\" has blanks at an end, and they would be part of it");
        // emplace leaves an existing entry alone, so it->second is still the line of the first
        // definition.
        const auto [it, fresh] = first_line_of.emplace(std::string(key), line_number);
        if (!fresh)
            throw SourceError(file, line_number,
                              "\"" + it->first + "\" is defined twice (first on line " + std::to_string(it->second) +
                                  "); the game would keep only this text");
    }
}

} // namespace qir_tuln::content
