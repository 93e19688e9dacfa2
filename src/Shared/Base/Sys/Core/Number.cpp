#include "Shared/Base/Sys/Core/Number.h"

#include <cmath>
#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {

namespace {

template <class F>
F RoundHalfEvenImpl(F value, F noFractionAbove) noexcept
{
    // Beyond 2^52 (2^23 for float) every value is integral; NaN and infinities pass through.
    const F magnitude = std::fabs(value);
    if (!(magnitude < noFractionAbove))
        return value;
    // On the magnitude the fraction is exact (below 1 it is the value itself; from 1 on the value's
    // ulp divides 1), so the comparison with one half is exact too.
    const F lower = std::floor(magnitude);
    const F fraction = magnitude - lower;
    F r = lower;
    if (fraction > F(0.5) || (fraction == F(0.5) && std::fmod(lower, F(2)) != F(0)))
        r = lower + F(1);
    return std::copysign(r, value);
}

} // namespace

double RoundHalfEven(double value) noexcept { return RoundHalfEvenImpl(value, 4503599627370496.0); }

float RoundHalfEven(float value) noexcept { return RoundHalfEvenImpl(value, 8388608.0f); }

float ToSingle(double value) noexcept
{
    constexpr double kMax = std::numeric_limits<float>::max();
    // Half an ulp above the largest float: from there on, round-to-nearest gives infinity (the
    // largest float's mantissa is odd, so the tie itself rounds away too).
    constexpr double kOverflow = kMax + 10141204801825835211973625643008.0; // 2^103
    if (value != value)
        return static_cast<float>(value); // IEEE conversion keeps the sign and the top payload bits
    const double magnitude = std::fabs(value);
    if (magnitude <= kMax)
        return static_cast<float>(value);
    const float r = magnitude < kOverflow ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
    return value < 0 ? -r : r;
}

namespace Detail {

std::string_view OverflowMessage(int bytes, bool isSigned) noexcept
{
    switch (bytes) {
    case 1:
        return isSigned ? "Value was either too large or too small for a signed byte."
                        : "Value was either too large or too small for an unsigned byte.";
    case 2:
        return isSigned ? "Value was either too large or too small for an Int16."
                        : "Value was either too large or too small for a UInt16.";
    case 4:
        return isSigned ? "Value was either too large or too small for an Int32."
                        : "Value was either too large or too small for a UInt32.";
    default:
        return isSigned ? "Value was either too large or too small for an Int64."
                        : "Value was either too large or too small for a UInt64.";
    }
}

void ThrowOverflow(std::string_view message) { throw OverflowException(std::string(message)); }

void ThrowArithmeticOverflow() { throw OverflowException(); }

double Truncate(double value) noexcept { return std::trunc(value); }

} // namespace Detail

} // namespace Sys
