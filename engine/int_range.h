// A wide sum narrowed back to a smaller type stops at the edge of its range instead of wrapping:
// positions and sizes from files may sit anywhere in theirs.
#pragma once

#include <algorithm>
#include <cstdint>

namespace qir_tuln {

constexpr std::int32_t clamp_to_int32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

constexpr std::int16_t clamp_to_int16(std::int64_t v)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX));
}

} // namespace qir_tuln
