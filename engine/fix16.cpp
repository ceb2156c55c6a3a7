#include "engine/fix16.h"

#include <bit>
#include <cctype>

namespace qir_tuln {

namespace {

// |value| without the int32 overflow at INT32_MIN.
constexpr std::uint32_t magnitude(std::int32_t value)
{
    return value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

constexpr std::int32_t with_sign(std::uint32_t mag, bool negative)
{
    return static_cast<std::int32_t>(negative ? 0u - mag : mag);
}

// Quarter-wave lookup; past the table's end the rounded sine is exactly 1.0.
std::int32_t sine_quarter(std::int32_t q)
{
    return q >= fix16_sine_table_size ? fix16_one : static_cast<std::int32_t>(fix16_sine_table[q]);
}

bool is_blank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::int32_t fix16_mul(std::int32_t a, std::int32_t b)
{
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Bits 63..47 must all be copies of the sign, or the result does not fit in 32 bits.
    const std::int64_t top = product >> 47;
    if (top != 0 && top != -1) return fix16_overflow;
    return static_cast<std::int32_t>(product >> 16);
}

std::int32_t fix16_div(std::int32_t a, std::int32_t b)
{
    if (b == 0) return fix16_overflow;

    std::uint32_t remainder = magnitude(a);
    std::uint32_t divider = magnitude(b);
    // Quotient of |a| << 17, halved at the end. The digits' sum can pass 32 bits.
    std::uint64_t quotient = 0;
    int bit_pos = 17;

    // A wide divisor would leave almost no room to shift the remainder: take a first
    // estimate from its top bits (it may run one unit over, which is kept).
    if (divider & 0xFFF00000u) {
        const std::uint32_t shifted_div = (divider >> 17) + 1;
        const std::uint32_t estimate = remainder / shifted_div;
        quotient = estimate;
        remainder -= static_cast<std::uint32_t>((static_cast<std::uint64_t>(estimate) * divider) >> 17);
    }

    // Trailing zero nibbles of the divisor save shifting.
    while ((divider & 0xFu) == 0 && bit_pos >= 4) {
        divider >>= 4;
        bit_pos -= 4;
    }

    while (remainder != 0 && bit_pos >= 0) {
        int shift = std::countl_zero(remainder);
        if (shift > bit_pos) shift = bit_pos;
        remainder <<= shift;
        bit_pos -= shift;

        const std::uint32_t digit = remainder / divider;
        remainder %= divider;
        if (digit & ~(0xFFFFFFFFu >> bit_pos)) return fix16_overflow;
        quotient += static_cast<std::uint64_t>(digit) << bit_pos;

        remainder <<= 1;
        --bit_pos;
    }

    const std::uint64_t result = quotient >> 1;
    if (result > static_cast<std::uint64_t>(fix16_maximum)) return fix16_overflow;
    return with_sign(static_cast<std::uint32_t>(result), (a < 0) != (b < 0));
}

std::int32_t fix16_half(std::int32_t a)
{
    // Same as fix16_div(a, 2.0), which halves the magnitude exactly.
    return with_sign(magnitude(a) >> 1, a < 0);
}

std::int32_t fix16_sin(std::int32_t angle)
{
    std::int32_t r = angle % fix16_two_pi;
    if (r < 0) r += fix16_two_pi;

    if (r < fix16_pi) {
        const std::int32_t q = r < fix16_pi_half ? r : fix16_pi - r;
        return sine_quarter(q);
    }
    const std::int32_t q = r < fix16_pi + fix16_pi_half ? r - fix16_pi : fix16_two_pi - r;
    return -sine_quarter(q);
}

std::int32_t fix16_cos(std::int32_t angle)
{
    const auto shifted = static_cast<std::uint32_t>(angle) + static_cast<std::uint32_t>(fix16_pi_half);
    return fix16_sin(static_cast<std::int32_t>(shifted));
}

std::string fix16_to_string(std::int32_t value)
{
    const std::uint32_t mag = magnitude(value);
    std::uint64_t whole = mag >> 16;
    // Truncated, so below 100000 unless the arithmetic changes; the carry keeps the text right then.
    std::uint64_t decimals = (static_cast<std::uint64_t>(mag & 0xFFFFu) * 100000u) >> 16;
    if (decimals >= 100000u) {
        whole += 1;
        decimals -= 100000u;
    }
    std::string digits = std::to_string(decimals);
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(whole);
    text += '.';
    text.append(5 - digits.size(), '0');
    text += digits;
    return text;
}

std::int32_t fix16_from_string(const std::string& text)
{
    if (text.empty() || text == "-") return 0;
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    std::uint32_t whole = 0;
    int whole_digits = 0;
    while (i < text.size() && is_digit(text[i])) {
        if (++whole_digits > 5) return fix16_overflow;
        whole = whole * 10 + static_cast<std::uint32_t>(text[i++] - '0');
    }
    if (whole_digits == 0 || whole > (negative ? 32768u : 32767u)) return fix16_overflow;

    std::uint32_t fraction = 0;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        std::int32_t decimals = 0;
        std::int32_t scale = 1;
        for (int n = 0; n < 5 && i < text.size() && is_digit(text[i]); ++n) {
            decimals = decimals * 10 + (text[i++] - '0');
            scale *= 10;
        }
        fraction = static_cast<std::uint32_t>(fix16_div(decimals, scale));
    }
    for (; i < text.size(); ++i)
        if (!is_digit(text[i]) && !is_blank(text[i])) return fix16_overflow;

    const std::uint32_t mag = (whole << 16) + fraction;
    // -32768 and a fraction would wrap to a positive value.
    if (mag > (negative ? 0x80000000u : 0x7FFFFFFFu)) return fix16_overflow;
    return with_sign(mag, negative);
}

} // namespace qir_tuln
