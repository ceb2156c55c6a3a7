#include "engine/text/latin9.h"

namespace qir_tuln {

namespace {

// The eight places where ISO-8859-15 differs from ISO-8859-1.
char32_t latin9_code_point(unsigned char c)
{
    switch (c) {
    case 0xA4: return 0x20AC; // euro sign
    case 0xA6: return 0x0160;
    case 0xA8: return 0x0161;
    case 0xB4: return 0x017D;
    case 0xB8: return 0x017E;
    case 0xBC: return 0x0152;
    case 0xBD: return 0x0153;
    case 0xBE: return 0x0178;
    default: return c;
    }
}

void append_utf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::string latin9_to_utf8(const std::string& latin9)
{
    std::string out;
    out.reserve(latin9.size() * 2);
    for (unsigned char c : latin9) append_utf8(out, latin9_code_point(c));
    return out;
}

} // namespace qir_tuln
