// Conversions at the edges of the game's ISO-8859-15 text: SDL speaks UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qir_tuln {

// One ISO-8859-15 byte per character in, UTF-8 out (window titles, anything handed to SDL).
std::string latin9_to_utf8(const std::string& latin9);

// The Latin-9 byte for a code point: 0 to 255 stay as they are, the eight Latin-9 letters and
// signs above 255 get their byte, everything else is '?'.
char unicode_to_latin9(char32_t code_point);

// Converts length bytes of UTF-8 to one Latin-9 byte per character, ends the output with a NUL
// and returns the number of bytes before it. out must hold length + 1 bytes. A malformed
// sequence writes nothing, a sequence cut off by the end of the input ends the output, and a
// decoded code 0 is dropped so the output is a whole C string. Never reads past length.
std::size_t utf8_to_latin9(char* out, const char* in, std::size_t length);

// The same into a string.
std::string utf8_to_latin9(std::string_view utf8);

} // namespace qir_tuln
