#pragma once
// `PInt`: the 32-bit signed integer of logic-world fields and commands (balances, points, scores).
// It behaves as the plain number: wrapping arithmetic, integer comparison, the runtime's implicit
// conversions (from int; to int, long, float, double) and explicit ones (from long: the low 32 bits;
// from float, double, PFloat: truncation; from PLong: the low 32 bits).
//
// In memory the value is kept masked with a per-value key and a check word, so that a memory
// editor searching for the plain number finds nothing and an edit of the masked bits is noticed.
// Every stored and transmitted form holds the plain value (`ValueRaw`), and readers build a new
// PInt from it. Registered as "Platform.Logic.PInt", implementing IProtected.

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

#include "Platform/Logic/ProtectedOps.h"
#include "Platform/Logic/RandomHelper.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Platform::Logic {

class PInt {
public:
    SYS_TYPE(PInt)
    using RawType = std::int32_t;

    // Reads 0.
    constexpr PInt() noexcept = default;
    PInt(std::int32_t value) noexcept { Store(value); }
    // The low 32 bits.
    explicit PInt(std::int64_t value) noexcept : PInt(static_cast<std::int32_t>(value)) {}
    // Truncation toward zero (see Detail::TruncateToInteger for NaN, infinities and range).
    explicit PInt(float value) noexcept : PInt(Detail::TruncateToInteger<std::int32_t>(value)) {}
    explicit PInt(double value) noexcept : PInt(Detail::TruncateToInteger<std::int32_t>(value)) {}
    explicit PInt(const PFloat& value) noexcept;
    // The low 32 bits.
    explicit PInt(const PLong& value) noexcept;
    // Any other plain number converts explicitly first: no silent narrowing into logic state.
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::same_as<T, std::int32_t>)
    PInt(T) = delete;

    std::int32_t Value() const noexcept
    {
        const std::uint32_t raw = _masked ^ _mask;
        if (Detail::Check32(raw, _mask) != _check) [[unlikely]]
            Detail::ReportTampered("PInt");
        return static_cast<std::int32_t>(raw);
    }
    // IProtected<int>.ValueRaw: the plain value.
    std::int32_t ValueRaw() const noexcept { return Value(); }

    operator std::int32_t() const noexcept { return Value(); }
    operator std::int64_t() const noexcept { return Value(); }
    // The nearest float.
    operator float() const noexcept { return static_cast<float>(Value()); }
    operator double() const noexcept { return Value(); }

    PInt operator+() const noexcept { return *this; }
    // Two's-complement negation: the minimum stays the minimum.
    PInt operator-() const noexcept { return PInt(Detail::Neg(Value())); }
    PInt& operator++() noexcept { return *this = PInt(Detail::Add(Value(), 1)); }
    PInt& operator--() noexcept { return *this = PInt(Detail::Sub(Value(), 1)); }
    PInt operator++(int) noexcept
    {
        const PInt old = *this;
        ++*this;
        return old;
    }
    PInt operator--(int) noexcept
    {
        const PInt old = *this;
        --*this;
        return old;
    }

    // True only for a PInt of an equal value (a plain number is never equal).
    bool Equals(const Sys::Box& other) const;
    bool Equals(const PInt& other) const noexcept { return Value() == other.Value(); }
    // The value itself.
    std::int32_t GetHashCode() const noexcept { return Value(); }
    // Diagnostics only, never parsed: "{hash}|{mask}|{masked}". Convert to int to show a number.
    std::string ToString() const;

private:
    void Store(std::int32_t value) noexcept
    {
        const std::uint32_t raw = static_cast<std::uint32_t>(value);
        _mask = Detail::NextMask32();
        _masked = raw ^ _mask;
        _check = Detail::Check32(raw, _mask);
    }

    std::uint32_t _masked = 0;
    std::uint32_t _mask = 0;
    std::uint32_t _check = 0;
};

} // namespace Platform::Logic

template <>
struct std::hash<Platform::Logic::PInt> {
    std::size_t operator()(const Platform::Logic::PInt& value) const noexcept
    {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(value.GetHashCode()));
    }
};
