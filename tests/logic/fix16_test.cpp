// Fix16 arithmetic: the hand-picked edge values, then the operations against exact
// wide-integer references over many random operands, then the sine table and sine.
#include "engine/fix16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>

namespace {

// Exact products and quotients of 32-bit values with their 16 fraction bits.
__extension__ typedef unsigned __int128 wide_uint;

using qir_tuln::fix16_maximum;
using qir_tuln::fix16_minimum;
using qir_tuln::fix16_one;
using qir_tuln::fix16_one_half;
using qir_tuln::fix16_overflow;
using qir_tuln::fix16_pi;
using qir_tuln::fix16_pi_half;
using qir_tuln::fix16_two_pi;

TEST(Fix16, NamedConstantsAreTheirValuesRoundedDown)
{
    const double pi = std::acos(-1.0);
    const struct {
        const char* name;
        std::int32_t value;
        double exact;
    } cases[] = {
        {"one", fix16_one, 1.0},
        {"one half", fix16_one_half, 0.5},
        {"maximum", fix16_maximum, 32768.0 - 1.0 / 65536.0},
        {"minimum", fix16_minimum, -32768.0},
        {"overflow", fix16_overflow, -32768.0},
        {"one degree", qir_tuln::fix16_one_degree, pi / 180.0},
        {"pi half", fix16_pi_half, pi / 2.0},
        {"pi", fix16_pi, pi},
        {"two pi", fix16_two_pi, 2.0 * pi},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, std::floor(c.exact * 65536.0)) << c.name;
}

enum class Op { mul, div, half, sin, cos };

struct EdgeCase {
    Op op;
    std::int32_t a;
    std::int32_t b; // unused by half, sin and cos
    std::int32_t expected;
};

std::int32_t apply(const EdgeCase& c)
{
    switch (c.op) {
    case Op::mul: return qir_tuln::fix16_mul(c.a, c.b);
    case Op::div: return qir_tuln::fix16_div(c.a, c.b);
    case Op::half: return qir_tuln::fix16_half(c.a);
    case Op::sin: return qir_tuln::fix16_sin(c.a);
    case Op::cos: return qir_tuln::fix16_cos(c.a);
    }
    return 0;
}

TEST(Fix16, EdgeValues)
{
    const EdgeCase cases[] = {
        {Op::mul, fix16_one + fix16_one_half, 2 * fix16_one, 3 * fix16_one}, // 1.5 * 2 = 3
        {Op::mul, -1, 1, -1},                                                // floor, not toward zero
        {Op::mul, fix16_maximum, fix16_one, fix16_maximum},                  // largest product that fits
        {Op::mul, fix16_maximum, fix16_one + 1, fix16_overflow},
        {Op::mul, fix16_maximum, 2 * fix16_one, fix16_overflow},
        {Op::mul, -0x40000000, -0x20000, fix16_overflow},
        {Op::div, 0, 0, fix16_overflow},
        {Op::div, 1, 0, fix16_overflow},
        {Op::div, fix16_minimum, 0, fix16_overflow},
        {Op::div, fix16_maximum, 0, fix16_overflow},
        {Op::div, fix16_one, 3 * fix16_one, 21845}, // 1/3 truncated, not rounded
        {Op::div, -fix16_one, 3 * fix16_one, -21845},
        {Op::div, fix16_one, -3 * fix16_one, -21845},
        {Op::div, -fix16_one, -3 * fix16_one, 21845},
        {Op::div, 500, 1000, fix16_one_half}, // plain integers give their ratio
        {Op::div, 7, 2, 3 * fix16_one + fix16_one_half},
        {Op::div, fix16_maximum, fix16_one_half, fix16_overflow},
        {Op::div, 0x7FFF0000, fix16_one, 0x7FFF0000},         // largest quotient that fits
        {Op::div, fix16_minimum, -fix16_one, fix16_overflow}, // +32768 does not fit
        {Op::div, fix16_minimum, fix16_minimum, fix16_one},
        {Op::div, 130, 0x104001, 8}, // wide divisor: one over the exact 7
        {Op::div, -130, 0x104001, -8},
        {Op::half, -1, 0, 0},
        {Op::half, 3, 0, 1},
        {Op::half, -3, 0, -1},
        {Op::half, fix16_minimum, 0, -0x40000000},
        {Op::half, fix16_maximum, 0, 0x3FFFFFFF},
        {Op::sin, 0, 0, 0},
        {Op::sin, 5, 0, 5},
        {Op::sin, fix16_two_pi + 5, 0, 5},
        {Op::sin, fix16_pi_half, 0, fix16_one},
        {Op::sin, -fix16_pi_half, 0, -fix16_one},
        {Op::sin, fix16_pi, 0, 0},
        {Op::sin, -fix16_pi, 0, 0},
        {Op::cos, 0, 0, fix16_one},
        {Op::cos, fix16_pi_half + 1, 0, 0},
    };
    for (const EdgeCase& c : cases) {
        EXPECT_EQ(apply(c), c.expected) << "op " << static_cast<int>(c.op) << " a=" << c.a << " b=" << c.b;
    }
}

std::uint32_t magnitude(std::int32_t v)
{
    return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}

std::int32_t signed_result(std::uint64_t mag, bool negative)
{
    const auto m = static_cast<std::uint32_t>(mag);
    return static_cast<std::int32_t>(negative ? 0u - m : m);
}

// Operands of every size: a random bit width (so tiny and huge magnitudes are equally
// common), a random sign, and now and then one of the values where things break.
std::int32_t random_operand(std::mt19937_64& rng)
{
    static constexpr std::int32_t extremes[] = {
        0,          1,       -1,       2,         fix16_maximum, fix16_minimum, fix16_minimum + 1, fix16_one,
        -fix16_one, 0xFFFFF, 0x100000, -0x100000, 0x7FFF0000,    2 * fix16_one, fix16_one_half,
    };
    const std::uint64_t pick = rng();
    if (pick % 16 == 0) return extremes[(pick >> 8) % std::size(extremes)];
    const unsigned width = static_cast<unsigned>((pick >> 8) % 33);
    const std::uint32_t bits = width == 0 ? 0u : static_cast<std::uint32_t>(rng() >> (64 - width));
    return static_cast<std::int32_t>((pick >> 40) & 1 ? 0u - bits : bits);
}

TEST(Fix16, DivideMatchesExactQuotient)
{
    std::mt19937_64 rng(0x5EED'F1C5);
    int exact_wide = 0;
    int one_over_wide = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        std::int32_t a = random_operand(rng);
        std::int32_t b = random_operand(rng);
        if (i % 8 == 0) {
            // Right at the overflow boundary: |a| = 32768 * |b| overflows, one less does not.
            const std::uint32_t mb = 1 + static_cast<std::uint32_t>(rng() % fix16_one);
            const std::uint32_t ma = (mb << 15) - static_cast<std::uint32_t>(rng() & 1);
            a = static_cast<std::int32_t>((ma == 0x80000000u || (rng() & 1)) ? 0u - ma : ma);
            b = static_cast<std::int32_t>((rng() & 1) ? 0u - mb : mb);
        }
        if (b == 0) b = 1;

        const std::int32_t got = qir_tuln::fix16_div(a, b);
        const bool negative = (a < 0) != (b < 0);
        const wide_uint ua = magnitude(a);
        const wide_uint ub = magnitude(b);
        const wide_uint exact = (ua << 16) / ub;

        ASSERT_EQ(qir_tuln::fix16_half(a), qir_tuln::fix16_div(a, 2 * fix16_one)) << "a=" << a;

        if (ub <= 0xFFFFF) {
            if (exact >= 0x80000000u) {
                ASSERT_EQ(got, fix16_overflow) << "a=" << a << " b=" << b;
            } else {
                ASSERT_EQ(got, signed_result(static_cast<std::uint64_t>(exact), negative)) << "a=" << a << " b=" << b;
            }
            continue;
        }

        // |a| <= 2^31 and |b| >= 2^20 keep the exact quotient at most 2^27, so the one unit
        // over can never reach the overflow boundary: a wide divisor never overflows.
        ASSERT_LE(exact, static_cast<wide_uint>(1) << 27);
        const auto e = static_cast<std::uint64_t>(exact);
        ASSERT_TRUE(got == signed_result(e, negative) || got == signed_result(e + 1, negative))
            << "a=" << a << " b=" << b << " got=" << got << " exact=" << e;

        // Which of the two: the first estimate from the divisor's top bits, its product
        // floored, then the rest divided exactly.
        const std::uint64_t estimate = static_cast<std::uint64_t>(ua / ((ub >> 17) + 1));
        const wide_uint rest = ua - ((estimate * ub) >> 17);
        const wide_uint q17 = estimate + (rest << 17) / ub;
        ASSERT_EQ(got, signed_result(static_cast<std::uint64_t>(q17 >> 1), negative)) << "a=" << a << " b=" << b;
        (magnitude(got) == e ? exact_wide : one_over_wide)++;
    }
    // The sample must reach both outcomes of a wide divisor.
    EXPECT_GT(exact_wide, 100);
    EXPECT_GT(one_over_wide, 100); // rare, but the sample holds hundreds
}

TEST(Fix16, MultiplyMatchesWideProduct)
{
    std::mt19937_64 rng(0xC0FF'EE16);
    constexpr std::int64_t limit = std::int64_t{1} << 47;
    int fits = 0;
    int overflows = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const std::int32_t a = random_operand(rng);
        const std::int32_t b = random_operand(rng);
        const std::int64_t product = static_cast<std::int64_t>(a) * b;
        const std::int32_t got = qir_tuln::fix16_mul(a, b);
        if (product < -limit || product >= limit) {
            ASSERT_EQ(got, fix16_overflow) << "a=" << a << " b=" << b;
            ++overflows;
            continue;
        }
        // Floor division, written without the shift the engine uses.
        const std::int64_t floored = product >= 0 ? product / fix16_one : -((-product + fix16_one - 1) / fix16_one);
        ASSERT_EQ(got, floored) << "a=" << a << " b=" << b;
        ++fits;
    }
    EXPECT_GT(fits, 1000);
    EXPECT_GT(overflows, 1000);
}

TEST(Fix16, SineTableFollowsItsRule)
{
    using qir_tuln::fix16_sine_table;
    constexpr int size = qir_tuln::fix16_sine_table_size;
    EXPECT_EQ(fix16_sine_table[0], 0);
    EXPECT_EQ(fix16_sine_table[size - 1], 65535);
    EXPECT_EQ(fix16_sine_table[size - 2], 65535);
    // The table stops where the rounded sine would reach 65536, which the lookup returns.
    EXPECT_EQ(std::llround(std::sin(size / 65536.0) * 65536.0), 65536);

    for (int i = 0; i < size; ++i) {
        const double scaled = std::sin(i / 65536.0) * 65536.0;
        ASSERT_EQ(fix16_sine_table[i], std::llround(scaled)) << "entry " << i;
        // No entry sits so close to a half that double rounding could decide it.
        ASSERT_GT(std::fabs(scaled - std::floor(scaled) - 0.5), 1e-6) << "entry " << i;
        if (i > 0) {
            ASSERT_GE(fix16_sine_table[i], fix16_sine_table[i - 1]) << "entry " << i;
        }
    }
}

void expect_sine_symmetries(std::int32_t x)
{
    using qir_tuln::fix16_cos;
    using qir_tuln::fix16_sin;
    const std::int32_t s = fix16_sin(x);
    ASSERT_LE(s, fix16_one) << x;
    ASSERT_GE(s, -fix16_one) << x;
    ASSERT_EQ(fix16_sin(-x), -s) << x;
    ASSERT_EQ(fix16_sin(x + fix16_two_pi), s) << x;
    ASSERT_EQ(fix16_sin(x + fix16_pi), -s) << x;
    ASSERT_EQ(fix16_sin(fix16_pi - x), s) << x;
    ASSERT_EQ(fix16_cos(x), fix16_sin(x + fix16_pi_half)) << x;
}

TEST(Fix16, SineIsTheMirroredTable)
{
    using qir_tuln::fix16_sin;
    // First quarter: the table itself, then exactly 1.0 up to the quarter turn.
    for (std::int32_t x = 0; x <= fix16_pi_half; ++x) {
        const std::int32_t expected = x < qir_tuln::fix16_sine_table_size ? qir_tuln::fix16_sine_table[x] : fix16_one;
        ASSERT_EQ(fix16_sin(x), expected) << x;
    }
    // Two full turns either side of zero, every angle.
    for (std::int32_t x = -2 * fix16_two_pi; x <= 2 * fix16_two_pi; ++x) {
        expect_sine_symmetries(x);
    }
    // Angles anywhere in range, kept clear of the ends so x + 2 pi does not wrap.
    std::mt19937_64 rng(0x51'4E);
    std::uniform_int_distribution<std::int32_t> angle(fix16_minimum + fix16_two_pi, fix16_maximum - fix16_two_pi);
    for (int i = 0; i < 200'000; ++i) expect_sine_symmetries(angle(rng));

    // The extreme angles are legal, and the cosine's quarter turn wraps around in 32 bits.
    EXPECT_EQ(fix16_sin(fix16_minimum), fix16_sin(fix16_minimum + fix16_two_pi));
    EXPECT_EQ(fix16_sin(fix16_maximum), fix16_sin(fix16_maximum - fix16_two_pi));
    EXPECT_EQ(qir_tuln::fix16_cos(fix16_maximum), fix16_sin(fix16_minimum + fix16_pi_half - 1));
}

TEST(Fix16Text, TypedTextToValue)
{
    const struct {
        const char* text;
        std::int32_t raw;
    } cases[] = {
        {"", 0},
        {"-", 0},
        {" \t7  ", 7 * fix16_one},
        {"3,75", 0x3C000},
        {"+2.5", 0x28000},
        {"-0.5", -0x8000},
        {"1.", fix16_one},
        {"1.5 3", 0x18000},
        {"1.123456", fix16_one + 8090}, // five decimals read, 12345 / 100000 truncated; the sixth ignored
        {"32767.99999", INT32_MAX},
        {"-32768", INT32_MIN},
        {"32768", fix16_overflow},
        {"-32768.5", fix16_overflow},
        {"40000", fix16_overflow},
        {"123456", fix16_overflow},
        {"12ab", fix16_overflow},
        {".", fix16_overflow},
        {"+", fix16_overflow},
        {"1.-", fix16_overflow},
    };
    for (const auto& c : cases) EXPECT_EQ(qir_tuln::fix16_from_string(c.text), c.raw) << '"' << c.text << '"';
}

TEST(Fix16Text, ValueToText)
{
    const struct {
        std::int32_t raw;
        const char* text;
    } cases[] = {
        {0, "0.00000"},
        {1, "0.00001"},
        {0x18000, "1.50000"},
        {0x14000, "1.25000"},
        {-0x8000, "-0.50000"},
        {INT32_MAX, "32767.99998"},
        {INT32_MIN, "-32768.00000"},
    };
    for (const auto& c : cases) EXPECT_EQ(qir_tuln::fix16_to_string(c.raw), c.text) << c.raw;
}

} // namespace
