/*
 * Converts text between one-byte ISO-8859-15 and UTF-8, keeping no state between calls. Outbound,
 * each byte is mapped to its code point and appended as one to three UTF-8 bytes. Inbound, a lead
 * byte gives the sequence length, the continuation bytes are folded into a code point, and that
 * becomes one byte or '?'. The string overload sizes a buffer and leaves the decoding to the
 * pointer version.
 */
#include "engine/text/latin9.h"

#include <cstdint>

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
        // Three bytes reach up to 0xFFFF, enough here as the largest code point passed in is the
        // euro sign: 0x20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool is_continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Bytes in the sequence a lead byte starts and the payload mask of the lead; 0 for a byte that
// starts nothing (a stray continuation byte, 0xFE, 0xFF).
struct LeadByte {
    std::size_t length;
    unsigned char payload;
};

LeadByte lead_byte(unsigned char c)
{
    if (c < 0x80) return {1, 0x7F};
    if (c < 0xC0) return {0, 0};
    if (c < 0xE0) return {2, 0x1F};
    if (c < 0xF0) return {3, 0x0F};
    if (c < 0xF8) return {4, 0x07};
    if (c < 0xFC) return {5, 0x03};
    // Even this longest form carries 1 + 5 * 6 = 31 bits, so the decoded value fits in 32.
    if (c < 0xFE) return {6, 0x01};
    return {0, 0};
}

} // namespace

char unicode_to_latin9(char32_t code_point)
{
    if (code_point <= 0xFF) return static_cast<char>(code_point);
    switch (code_point) {
    case 0x0152: return static_cast<char>(0xBC);
    case 0x0153: return static_cast<char>(0xBD);
    case 0x0160: return static_cast<char>(0xA6);
    case 0x0161: return static_cast<char>(0xA8);
    case 0x0178: return static_cast<char>(0xBE);
    case 0x017D: return static_cast<char>(0xB4);
    case 0x017E: return static_cast<char>(0xB8);
    case 0x20AC: return static_cast<char>(0xA4);
    default: return '?';
    }
}

std::size_t utf8_to_latin9(char* out, const char* in, std::size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < length) {
        const LeadByte lead = lead_byte(bytes[i]);
        if (lead.length == 0) {
            ++i;
            continue;
        }
        // Since i < length here, the subtraction cannot wrap, and the reads below stay inside the
        // input.
        if (lead.length > length - i) break; // cut off by the end of the input
        std::uint32_t code_point = bytes[i] & lead.payload;
        bool well_formed = true;
        for (std::size_t k = 1; k < lead.length; ++k) {
            const unsigned char c = bytes[i + k];
            if (!is_continuation(c)) well_formed = false;
            code_point = code_point << 6 | (c & 0x3Fu);
        }
        // A malformed sequence is also passed over by the full length its lead byte announced.
        i += lead.length;
        // Code 0 (a NUL byte or the overlong C0 80) would end the C string early.
        if (well_formed && code_point != 0) out[written++] = unicode_to_latin9(code_point);
    }
    out[written] = '\0';
    return written;
}

std::string utf8_to_latin9(std::string_view utf8)
{
    // Each sequence yields at most one byte, so the input size plus the NUL is always enough room;
    // resize then cuts the string to the bytes written.
    std::string out(utf8.size() + 1, '\0');
    out.resize(utf8_to_latin9(out.data(), utf8.data(), utf8.size()));
    return out;
}

std::string latin9_to_utf8(const std::string& latin9)
{
    std::string out;
    // Two bytes per character suffice for all but the euro sign, which takes three; the string
    // grows if needed.
    out.reserve(latin9.size() * 2);
    for (unsigned char c : latin9) append_utf8(out, latin9_code_point(c));
    return out;
}

} // namespace qir_tuln
