// Fix16: signed 16.16 fixed point for sub-pixel positions, speeds and angles.
// Most code passes the raw int32 and calls the functions below; Fix16 itself only
// marks a value as fixed point where that must be known (the watched variables).
// Every operation returns fix16_overflow when its result cannot be represented.
#pragma once

#include <cstdint>
#include <string>

namespace qir_tuln {

// A raw 16.16 value with a name, so tools can tell it from a plain int.
struct Fix16 {
    std::int32_t raw = 0;

    constexpr Fix16() = default;
    constexpr explicit Fix16(std::int32_t raw_value) : raw(raw_value) {}

    friend constexpr bool operator==(Fix16, Fix16) = default;
};

inline constexpr std::int32_t fix16_one = 0x10000;
// 0.5 (fix16_half is the halving function).
inline constexpr std::int32_t fix16_one_half = 0x8000;
// The range, just under 32768 down to -32768.
inline constexpr std::int32_t fix16_maximum = INT32_MAX;
inline constexpr std::int32_t fix16_minimum = INT32_MIN;
// The most negative value doubles as the overflow marker.
inline constexpr std::int32_t fix16_overflow = fix16_minimum;
// Angles are radians in Fix16, each constant rounded down.
inline constexpr std::int32_t fix16_one_degree = 1143;
inline constexpr std::int32_t fix16_pi_half = 102943;
inline constexpr std::int32_t fix16_pi = 205887;
inline constexpr std::int32_t fix16_two_pi = 411774;

// Quarter-wave sine table: entry i is round(sin(i / 65536) * 65536); generated at build time.
inline constexpr std::int32_t fix16_sine_table_size = 102688;
extern const std::uint16_t fix16_sine_table[fix16_sine_table_size];

// Whole number to Fix16 (shift left 16, wrapping like the shift on the raw bits).
constexpr std::int32_t int_to_fix16(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 16);
}

// Fix16 to whole pixels, rounding toward minus infinity.
constexpr std::int32_t fix16_to_int(std::int32_t value)
{
    return value >> 16;
}

// a * b, floored; fix16_overflow when the product does not fit.
std::int32_t fix16_mul(std::int32_t a, std::int32_t b);

// a / b, truncated toward zero (for |b| > 0xFFFFF possibly one unit more);
// fix16_overflow when b is 0 or the quotient's magnitude reaches 32768.
std::int32_t fix16_div(std::int32_t a, std::int32_t b);

// a / 2 by the rules of fix16_div: magnitude halved and truncated, sign kept.
std::int32_t fix16_half(std::int32_t a);

// Sine of an angle in Fix16 radians, from the table.
std::int32_t fix16_sin(std::int32_t angle);

// Cosine, as the sine a quarter turn on (the angle wraps around in 32 bits).
std::int32_t fix16_cos(std::int32_t angle);

// Sign, whole part, '.', and exactly five decimals, truncated: 0x18000 is "1.50000", INT32_MIN
// "-32768.00000".
std::string fix16_to_string(std::int32_t value);

// Typed text to Fix16: the empty text and "-" read 0; otherwise blanks, an optional sign, 1 to 5
// whole digits (at most 32767, 32768 with '-'), optionally '.' or ',' and up to five decimals,
// then only digits (ignored) or blanks. Anything else reads fix16_overflow.
std::int32_t fix16_from_string(const std::string& text);

} // namespace qir_tuln
