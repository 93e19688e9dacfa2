#pragma once
// Number rules of the managed runtime that C++ leaves undefined or does differently: rounding with
// halves to even, float-to-integer conversions that are defined for every input, the runtime's
// Convert.ToXxx conversions with their overflow errors, and 32/64-bit arithmetic that wraps or
// checks instead of being undefined on overflow.
//
// Three kinds of floating-to-integer conversion exist, and callers pick the one the rule names:
// - Convert::To<T>(x) / Convert::ToInt32(x) ...: the runtime's Convert class: round to nearest,
//   halves to even, then range check (OverflowException with the runtime's message).
// - CheckedCast<T>(x): the runtime's checked cast: truncate toward zero, then range check;
//   NaN and out-of-range values raise OverflowException "Arithmetic operation resulted in an overflow."
// - SaturatingCast<T>(x): the runtime's unchecked cast made defined: truncate toward zero; NaN
//   gives 0; values below or above T's range give T's minimum or maximum. The runtime itself leaves
//   out-of-range unchecked casts unspecified (x86 gives the "integer indefinite" value, ARM
//   saturates); saturation is the one this layer guarantees everywhere.

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Sys {

// The runtime's NaN constants carry the sign bit (the x86 default NaN of 0/0); reading "NaN"
// gives these bits, which matters wherever values are written bit for bit.
inline constexpr double kDoubleNaN = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000});
inline constexpr float kSingleNaN = std::bit_cast<float>(std::uint32_t{0xFFC00000});

// Nearest integral value, an exact half going to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). Independent of the floating-point environment's rounding mode. NaN and the
// infinities are returned unchanged; the sign of zero is kept (-0.4 -> -0).
double RoundHalfEven(double value) noexcept;
float RoundHalfEven(float value) noexcept;

// Double to single precision as the runtime converts: nearest float (ties to even), a double
// beyond the float range becoming an infinity, NaN staying NaN. Defined for every input.
float ToSingle(double value) noexcept;

namespace Detail {

template <class T>
concept RuntimeInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                         !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                         !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// The runtime's overflow message for a target type ("Value was either too large or too small for
// an Int32.").
std::string_view OverflowMessage(int bytes, bool isSigned) noexcept;
[[noreturn]] void ThrowOverflow(std::string_view message);
[[noreturn]] void ThrowArithmeticOverflow(); // "Arithmetic operation resulted in an overflow."

// 2^bits as a double: exact, and the first value beyond an unsigned range (or beyond a signed
// range for 2^(bits-1)).
constexpr double PowerOfTwo(int bits) noexcept
{
    double p = 1.0;
    for (int i = 0; i < bits; ++i)
        p *= 2.0;
    return p;
}

// Whether an integral double (NaN excluded by the caller) lies within T's range.
template <RuntimeInteger T>
constexpr bool IntegralFits(double t) noexcept
{
    constexpr int bits = std::numeric_limits<T>::digits + (std::is_signed_v<T> ? 1 : 0);
    if constexpr (std::is_signed_v<T>)
        return t >= -PowerOfTwo(bits - 1) && t < PowerOfTwo(bits - 1);
    else
        return t >= 0.0 && t < PowerOfTwo(bits); // -0.0 passes as 0
}

template <RuntimeInteger T>
[[noreturn]] void ThrowOverflowFor()
{
    ThrowOverflow(OverflowMessage(sizeof(T), std::is_signed_v<T>));
}

double Truncate(double value) noexcept;

} // namespace Detail

template <Detail::RuntimeInteger T>
T CheckedCast(double value)
{
    const double t = Detail::Truncate(value);
    if (value != value || !Detail::IntegralFits<T>(t))
        Detail::ThrowArithmeticOverflow();
    return static_cast<T>(t);
}

template <Detail::RuntimeInteger T>
T SaturatingCast(double value) noexcept
{
    if (value != value)
        return 0;
    const double t = Detail::Truncate(value);
    if (Detail::IntegralFits<T>(t))
        return static_cast<T>(t);
    return t < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

// Integer to integer, checked: the runtime's checked((T)value).
template <Detail::RuntimeInteger T, Detail::RuntimeInteger U>
T CheckedCast(U value)
{
    if (!std::in_range<T>(value))
        Detail::ThrowArithmeticOverflow();
    return static_cast<T>(value);
}

namespace Convert {

// Convert.ToXxx of a floating or integral value. Floating values round half to even first.
// Quirks kept from the runtime: the 8- and 16-bit targets convert a floating value through
// ToInt32 (so 3e9 reports the Int32 message), and the 64-bit targets report "Arithmetic operation
// resulted in an overflow." for floating values.
template <Detail::RuntimeInteger T, class U>
    requires std::is_arithmetic_v<U> && (!std::same_as<U, bool>)
T To(U value)
{
    if constexpr (std::is_floating_point_v<U>) {
        const double r = RoundHalfEven(static_cast<double>(value));
        if constexpr (sizeof(T) == 8) {
            if (r != r || !Detail::IntegralFits<T>(r))
                Detail::ThrowArithmeticOverflow();
            return static_cast<T>(r);
        } else if constexpr (sizeof(T) == 4) {
            if (r != r || !Detail::IntegralFits<T>(r))
                Detail::ThrowOverflowFor<T>();
            return static_cast<T>(r);
        } else {
            return To<T>(To<std::int32_t>(value));
        }
    } else {
        if (!std::in_range<T>(value))
            Detail::ThrowOverflowFor<T>();
        return static_cast<T>(value);
    }
}

template <class U> std::int8_t ToSByte(U value) { return To<std::int8_t>(value); }
template <class U> std::uint8_t ToByte(U value) { return To<std::uint8_t>(value); }
template <class U> std::int16_t ToInt16(U value) { return To<std::int16_t>(value); }
template <class U> std::uint16_t ToUInt16(U value) { return To<std::uint16_t>(value); }
template <class U> std::int32_t ToInt32(U value) { return To<std::int32_t>(value); }
template <class U> std::uint32_t ToUInt32(U value) { return To<std::uint32_t>(value); }
template <class U> std::int64_t ToInt64(U value) { return To<std::int64_t>(value); }
template <class U> std::uint64_t ToUInt64(U value) { return To<std::uint64_t>(value); }

// Convert.ToChar of an integer: the UTF-16 code unit with that number; OverflowException "Value
// was either too large or too small for a character." outside 0..65535.
template <Detail::RuntimeInteger U>
char16_t ToChar(U value)
{
    if (!std::in_range<std::uint16_t>(value))
        Detail::ThrowOverflow("Value was either too large or too small for a character.");
    return static_cast<char16_t>(value);
}

inline float ToSingle(double value) noexcept { return Sys::ToSingle(value); }

} // namespace Convert

// Two's-complement wrapping arithmetic (the runtime's unchecked integer operations).
template <Detail::RuntimeInteger T>
constexpr T WrappingAdd(T a, T b) noexcept
{
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
}
template <Detail::RuntimeInteger T>
constexpr T WrappingSub(T a, T b) noexcept
{
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
}
template <Detail::RuntimeInteger T>
constexpr T WrappingMul(T a, T b) noexcept
{
    // Promote below int so that the unsigned product cannot overflow a signed int.
    using U = std::conditional_t<(sizeof(T) < sizeof(unsigned)), unsigned, std::make_unsigned_t<T>>;
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<U>(a) * static_cast<U>(b)));
}
template <Detail::RuntimeInteger T>
constexpr T WrappingNeg(T a) noexcept
{
    return WrappingSub<T>(T{0}, a);
}

// The runtime's checked integer operations: OverflowException "Arithmetic operation resulted in an
// overflow." when the exact result does not fit.
template <Detail::RuntimeInteger T>
T CheckedAdd(T a, T b)
{
    T r;
    if (__builtin_add_overflow(a, b, &r))
        Detail::ThrowArithmeticOverflow();
    return r;
}
template <Detail::RuntimeInteger T>
T CheckedSub(T a, T b)
{
    T r;
    if (__builtin_sub_overflow(a, b, &r))
        Detail::ThrowArithmeticOverflow();
    return r;
}
template <Detail::RuntimeInteger T>
T CheckedMul(T a, T b)
{
    T r;
    if (__builtin_mul_overflow(a, b, &r))
        Detail::ThrowArithmeticOverflow();
    return r;
}

} // namespace Sys
