#pragma once
// Arithmetic and comparison of the protected numbers with each other and with plain numbers.
//
// The runtime's rules come from which conversions are implicit: a protected number combined with
// its own type or its own plain type stays protected (PInt with int, PLong with long, PFloat with
// float); every other mix computes on the plain values by the usual arithmetic conversions and
// yields a plain number (PInt with long gives long, PLong with int gives long, PFloat with int
// gives float, PInt with PLong gives long). C++ cannot express this with implicit conversion
// operators alone (several of them make every mixed expression ambiguous), so the operators are
// spelled out here for the plain operands int32, int64, float and double. Other plain types
// (unsigned, 8- and 16-bit) must be converted first.
//
// Integer arithmetic wraps in two's complement. Integer division truncates toward zero; a zero
// divisor raises Sys::DivideByZeroException and the minimum divided by -1 raises
// Sys::OverflowException, where C++ would be undefined.

#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "Platform/Logic/ProtectedFwd.h"

namespace Platform::Logic {

namespace Detail {

template <class T>
concept PlainOperand = std::same_as<T, std::int32_t> || std::same_as<T, std::int64_t> || std::same_as<T, float> ||
                       std::same_as<T, double>;

template <class T>
concept Operand = ProtectedNumber<T> || PlainOperand<T>;

template <class A, class B>
concept MixedOperands = Operand<A> && Operand<B> && (ProtectedNumber<A> || ProtectedNumber<B>);

template <class T>
struct PlainOf {
    using Type = T;
};
template <ProtectedNumber P>
struct PlainOf<P> {
    using Type = ProtectedRaw<P>;
};
template <class T>
using PlainOfT = typename PlainOf<T>::Type;

template <class T>
constexpr auto PlainValue(const T& value) noexcept
{
    if constexpr (ProtectedNumber<T>)
        return value.Value();
    else
        return value;
}

// The type of `a op b`. Only operands of these operators have one, so that naming it for any other
// pair (iterators found by argument-dependent lookup, say) is a substitution failure and not an error.
template <class A, class B>
struct ResultOf {};
template <class A, class B>
    requires Operand<A> && Operand<B>
struct ResultOf<A, B> {
    using Plain = decltype(PlainOfT<A>{} + PlainOfT<B>{});
    using Type = std::conditional_t<
        ProtectedNumber<A> && (std::same_as<A, B> || std::same_as<B, PlainOfT<A>>), A,
        std::conditional_t<ProtectedNumber<B> && std::same_as<A, PlainOfT<B>>, B, Plain>>;
};
template <class A, class B>
using ResultOfT = typename ResultOf<A, B>::Type;

// `p op= b` is allowed when the result of `p op b` converts implicitly back to P.
template <class P, class B>
concept CompoundOperand =
    ProtectedNumber<P> && Operand<B> && (std::same_as<ResultOfT<P, B>, P> || std::same_as<ResultOfT<P, B>, ProtectedRaw<P>>);

[[noreturn]] void ThrowDivideByZero();
[[noreturn]] void ThrowDivisionOverflow();

template <class T>
constexpr T Add(T a, T b) noexcept
{
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
    } else {
        return a + b;
    }
}
template <class T>
constexpr T Sub(T a, T b) noexcept
{
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
    } else {
        return a - b;
    }
}
template <class T>
constexpr T Mul(T a, T b) noexcept
{
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(static_cast<U>(a) * static_cast<U>(b)));
    } else {
        return a * b;
    }
}
template <class T>
constexpr T Div(T a, T b)
{
    if constexpr (std::is_integral_v<T>) {
        if (b == 0)
            ThrowDivideByZero();
        if (b == -1 && a == std::numeric_limits<T>::min())
            ThrowDivisionOverflow();
        return a / b;
    } else {
        return a / b;
    }
}
template <class T>
constexpr T Neg(T a) noexcept
{
    if constexpr (std::is_integral_v<T>)
        return Sub<T>(T{0}, a);
    else
        return -a;
}

// Floating value to integer: toward zero; a finite value beyond the range gives the nearest
// bound, NaN gives 0, and either infinity gives the minimum (the reference runtime's result for
// positive infinity, kept because stored results depend on it).
template <class I>
constexpr I TruncateToInteger(double value) noexcept
{
    if (value != value)
        return 0;
    if (value == std::numeric_limits<double>::infinity() || value == -std::numeric_limits<double>::infinity())
        return std::numeric_limits<I>::min();
    constexpr double limit = -static_cast<double>(std::numeric_limits<I>::min()); // 2^31 or 2^63, exact
    if (value >= limit)
        return std::numeric_limits<I>::max();
    if (value <= -limit)
        return std::numeric_limits<I>::min();
    return static_cast<I>(value); // truncates toward zero, in range
}

// Runs `op` on the plain values in the result's plain type and wraps a protected result.
template <class A, class B, class Op>
constexpr ResultOfT<A, B> Apply(const A& a, const B& b, Op op)
{
    using R = ResultOfT<A, B>;
    using P = PlainOfT<R>;
    return R(op(static_cast<P>(PlainValue(a)), static_cast<P>(PlainValue(b))));
}

} // namespace Detail

template <class A, class B>
    requires Detail::MixedOperands<A, B>
constexpr Detail::ResultOfT<A, B> operator+(const A& a, const B& b)
{
    return Detail::Apply(a, b, [](auto x, auto y) { return Detail::Add(x, y); });
}
template <class A, class B>
    requires Detail::MixedOperands<A, B>
constexpr Detail::ResultOfT<A, B> operator-(const A& a, const B& b)
{
    return Detail::Apply(a, b, [](auto x, auto y) { return Detail::Sub(x, y); });
}
template <class A, class B>
    requires Detail::MixedOperands<A, B>
constexpr Detail::ResultOfT<A, B> operator*(const A& a, const B& b)
{
    return Detail::Apply(a, b, [](auto x, auto y) { return Detail::Mul(x, y); });
}
template <class A, class B>
    requires Detail::MixedOperands<A, B>
constexpr Detail::ResultOfT<A, B> operator/(const A& a, const B& b)
{
    return Detail::Apply(a, b, [](auto x, auto y) { return Detail::Div(x, y); });
}

// Comparisons of the plain values in their common type; for floats IEEE comparison (every
// comparison with NaN is false except not-equal).
template <class A, class B>
    requires Detail::MixedOperands<A, B>
constexpr bool operator==(const A& a, const B& b) noexcept
{
    using P = typename Detail::ResultOf<A, B>::Plain;
    return static_cast<P>(Detail::PlainValue(a)) == static_cast<P>(Detail::PlainValue(b));
}
template <class A, class B>
    requires Detail::MixedOperands<A, B>
constexpr auto operator<=>(const A& a, const B& b) noexcept
{
    using P = typename Detail::ResultOf<A, B>::Plain;
    return static_cast<P>(Detail::PlainValue(a)) <=> static_cast<P>(Detail::PlainValue(b));
}

template <class P, class B>
    requires Detail::CompoundOperand<P, B>
constexpr P& operator+=(P& a, const B& b)
{
    return a = P(a + b);
}
template <class P, class B>
    requires Detail::CompoundOperand<P, B>
constexpr P& operator-=(P& a, const B& b)
{
    return a = P(a - b);
}
template <class P, class B>
    requires Detail::CompoundOperand<P, B>
constexpr P& operator*=(P& a, const B& b)
{
    return a = P(a * b);
}
template <class P, class B>
    requires Detail::CompoundOperand<P, B>
constexpr P& operator/=(P& a, const B& b)
{
    return a = P(a / b);
}

} // namespace Platform::Logic
