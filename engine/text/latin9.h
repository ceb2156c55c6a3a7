// Conversions at the edges of the game's ISO-8859-15 text: SDL speaks UTF-8.
#pragma once

#include <string>

namespace qir_tuln {

// One ISO-8859-15 byte per character in, UTF-8 out (window titles, anything handed to SDL).
std::string latin9_to_utf8(const std::string& latin9);

} // namespace qir_tuln
