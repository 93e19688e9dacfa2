/*
 * Expands a half into the float of equal value by adding two table entries, built at compile time
 * and picked by the half's sign, exponent and mantissa bits.
 */
#include "Platform/Tidewell/Binary/HalfFloat.h"

#include <array>
#include <bit>

namespace Tidewell::Binary::HalfFloat {

namespace {

struct HalfToSingleTables {
    std::array<std::uint32_t, 2048> mantissa{};
    std::array<std::uint32_t, 64> exponent{};
    std::array<std::uint16_t, 64> offset{};
};

// A subnormal half's mantissa as a normalised float's bits.
constexpr std::uint32_t ConvertMantissa(std::uint32_t i)
{
    // Needs a nonzero i, or the loop would never end. For i = 1, ten shifts reach bit 23 and the
    // exponent becomes 0x38800000 - 10 * 0x00800000 = 0x33800000, which is 2^-24.
    std::uint32_t m = i << 13;
    std::uint32_t e = 0;
    while ((m & 0x00800000u) == 0) {
        e -= 0x00800000u;
        m <<= 1;
    }
    m &= ~0x00800000u;
    e += 0x38800000u;
    return m | e;
}

constexpr HalfToSingleTables MakeHalfToSingle()
{
    HalfToSingleTables t;
    t.mantissa[0] = 0;
    for (std::uint32_t i = 1; i < 1024; ++i)
        t.mantissa[i] = ConvertMantissa(i);
    // 0x38000000 rebases the exponent from bias 15 to 127: half 0x3C00 gives 0x38000000 + (15 <<
    // 23) = 0x3F800000, which is 1.0.
    for (std::uint32_t i = 1024; i < 2048; ++i)
        t.mantissa[i] = 0x38000000u + ((i - 1024) << 13);
    t.exponent[0] = 0;
    for (std::uint32_t i = 1; i < 31; ++i)
        t.exponent[i] = i << 23;
    t.exponent[31] = 0x47800000u;
    t.exponent[32] = 0x80000000u;
    for (std::uint32_t i = 33; i < 63; ++i)
        t.exponent[i] = 0x80000000u + ((i - 32) << 23);
    t.exponent[63] = 0xC7800000u;
    for (std::size_t i = 0; i < 64; ++i)
        t.offset[i] = (i == 0 || i == 32) ? 0 : 1024;
    return t;
}

constexpr HalfToSingleTables kToSingle = MakeHalfToSingle();

} // namespace

float ToSingle(std::uint16_t half) noexcept
{
    const std::size_t e = half >> 10;
    const std::uint32_t bits = kToSingle.mantissa[kToSingle.offset[e] + (half & 0x3FFu)] + kToSingle.exponent[e];
    return std::bit_cast<float>(bits);
}

} // namespace Tidewell::Binary::HalfFloat
