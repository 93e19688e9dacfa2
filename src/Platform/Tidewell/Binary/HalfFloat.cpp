#include "Platform/Tidewell/Binary/HalfFloat.h"

#include <array>
#include <bit>

namespace Tidewell::Binary::HalfFloat {

namespace {

// Indexed by the float's sign and exponent (its top nine bits).
struct SingleToHalfTables {
    std::array<std::uint16_t, 512> base{};
    std::array<std::uint8_t, 512> shift{};
};

constexpr SingleToHalfTables MakeSingleToHalf()
{
    SingleToHalfTables t;
    for (int i = 0; i < 256; ++i) {
        const int e = i - 127;
        std::uint16_t base;
        std::uint8_t shift;
        if (e < -24) { // too small for a subnormal half: zero
            base = 0x0000;
            shift = 24;
        } else if (e < -14) { // a subnormal half
            base = static_cast<std::uint16_t>(0x0400 >> (-e - 14));
            shift = static_cast<std::uint8_t>(-e - 1);
        } else if (e <= 15) { // a normal half
            base = static_cast<std::uint16_t>((e + 15) << 10);
            shift = 13;
        } else if (e < 128) { // too large: infinity
            base = 0x7C00;
            shift = 24;
        } else { // infinity and NaN keep their mantissa's top bits
            base = 0x7C00;
            shift = 13;
        }
        t.base[static_cast<std::size_t>(i)] = base;
        t.base[static_cast<std::size_t>(i | 0x100)] = static_cast<std::uint16_t>(base | 0x8000);
        t.shift[static_cast<std::size_t>(i)] = shift;
        t.shift[static_cast<std::size_t>(i | 0x100)] = shift;
    }
    return t;
}

struct HalfToSingleTables {
    std::array<std::uint32_t, 2048> mantissa{};
    std::array<std::uint32_t, 64> exponent{};
    std::array<std::uint16_t, 64> offset{};
};

// A subnormal half's mantissa as a normalised float's bits.
constexpr std::uint32_t ConvertMantissa(std::uint32_t i)
{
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

constexpr SingleToHalfTables kToHalf = MakeSingleToHalf();
constexpr HalfToSingleTables kToSingle = MakeHalfToSingle();

} // namespace

std::uint16_t FromSingle(float value) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::size_t index = (bits >> 23) & 0x1FF;
    return static_cast<std::uint16_t>(kToHalf.base[index] + ((bits & 0x007FFFFFu) >> kToHalf.shift[index]));
}

float ToSingle(std::uint16_t half) noexcept
{
    const std::size_t e = half >> 10;
    const std::uint32_t bits = kToSingle.mantissa[kToSingle.offset[e] + (half & 0x3FFu)] + kToSingle.exponent[e];
    return std::bit_cast<float>(bits);
}

} // namespace Tidewell::Binary::HalfFloat
