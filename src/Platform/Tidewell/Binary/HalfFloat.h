#pragma once
// IEEE 754 binary16 conversion by the published table-driven method. Float to half truncates the
// mantissa (never rounds): magnitudes above the half range become infinity and magnitudes below
// the smallest half subnormal become a zero of the same sign. Replicas and saves compare these
// bits, so the truncation is part of the format. Half to float is exact.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace Tidewell::Binary::HalfFloat {

namespace Detail {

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

inline constexpr SingleToHalfTables ToHalf = MakeSingleToHalf();

} // namespace Detail

// In line: the writer converts every half-precision float of every object it writes (the dirty
// check writes them all at every step), and the conversion is a few instructions.
inline std::uint16_t FromSingle(float value) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::size_t index = (bits >> 23) & 0x1FF;
    return static_cast<std::uint16_t>(Detail::ToHalf.base[index] +
                                      ((bits & 0x007FFFFFu) >> Detail::ToHalf.shift[index]));
}

float ToSingle(std::uint16_t half) noexcept;

} // namespace Tidewell::Binary::HalfFloat
