#pragma once
// Bitwise operators for flag enumerations. An enumeration opts in with one line in its own
// namespace, right after its definition:
//
//     enum class EDoorFlags : std::uint8_t { None = 0, Open = 1, Locked = 2 };
//     SYS_FLAG_ENUM(EDoorFlags);
//
// It then has |, &, ^, ~, |=, &=, ^= and HasAnyFlag, found by argument-dependent lookup wherever
// the enumeration is used. An enumeration of plain choices never gains them by accident. Results
// stay in the enumeration's own width: ~ of an 8-bit enumeration has eight bits.

#include <concepts>
#include <type_traits>

namespace Sys {

// The opt-in mark SYS_FLAG_ENUM declares; found by argument-dependent lookup.
template <class E>
concept FlagEnum = std::is_enum_v<E> && requires(E e) {
    { SysFlagEnum(e) } -> std::same_as<std::true_type>;
};

namespace FlagOperators {

template <FlagEnum E>
constexpr std::underlying_type_t<E> Bits(E value) noexcept
{
    return static_cast<std::underlying_type_t<E>>(value);
}

template <FlagEnum E>
constexpr E FromBits(auto bits) noexcept
{
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(bits));
}

template <FlagEnum E>
constexpr E operator|(E a, E b) noexcept
{
    return FromBits<E>(Bits(a) | Bits(b));
}
template <FlagEnum E>
constexpr E operator&(E a, E b) noexcept
{
    return FromBits<E>(Bits(a) & Bits(b));
}
template <FlagEnum E>
constexpr E operator^(E a, E b) noexcept
{
    return FromBits<E>(Bits(a) ^ Bits(b));
}
template <FlagEnum E>
constexpr E operator~(E a) noexcept
{
    return FromBits<E>(~Bits(a));
}
template <FlagEnum E>
constexpr E& operator|=(E& a, E b) noexcept
{
    return a = a | b;
}
template <FlagEnum E>
constexpr E& operator&=(E& a, E b) noexcept
{
    return a = a & b;
}
template <FlagEnum E>
constexpr E& operator^=(E& a, E b) noexcept
{
    return a = a ^ b;
}

// At least one bit of `bits` is set in `value`.
template <FlagEnum E>
constexpr bool HasAnyFlag(E value, E bits) noexcept
{
    return Bits(value & bits) != 0;
}

} // namespace FlagOperators

} // namespace Sys

// Marks E as a flag enumeration and brings the operators into its namespace, so that lookup
// finds them from any other namespace. Written once per enumeration, followed by a semicolon.
#define SYS_FLAG_ENUM(E)                                                                                \
    constexpr std::true_type SysFlagEnum(E) noexcept { return {}; }                                   \
    using ::Sys::FlagOperators::operator|;                                                            \
    using ::Sys::FlagOperators::operator&;                                                            \
    using ::Sys::FlagOperators::operator^;                                                            \
    using ::Sys::FlagOperators::operator~;                                                            \
    using ::Sys::FlagOperators::operator|=;                                                           \
    using ::Sys::FlagOperators::operator&=;                                                           \
    using ::Sys::FlagOperators::operator^=;                                                           \
    using ::Sys::FlagOperators::HasAnyFlag
