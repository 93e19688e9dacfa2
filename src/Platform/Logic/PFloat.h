#pragma once
// `PFloat`: the 32-bit IEEE 754 floating value of logic-world fields and commands. It behaves as
// the plain float: single-precision arithmetic rounded per operation, IEEE comparison (NaN
// compares false except not-equal), the implicit conversions from float and to float and double,
// and the explicit ones (from int, long, double, PInt, PLong: nearest float; to int and long:
// truncation).
//
// Masked in memory like PInt; every stored and transmitted form holds the plain value, bit for bit.
// Registered as "Platform.Logic.PFloat", implementing IProtected.

#include <bit>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

#include "Platform/Logic/ProtectedOps.h"
#include "Platform/Logic/RandomHelper.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Platform::Logic {

class PFloat {
public:
    SYS_TYPE(PFloat)
    using RawType = float;

    // Reads 0.0.
    constexpr PFloat() noexcept = default;
    PFloat(float value) noexcept { Store(value); }
    explicit PFloat(std::int32_t value) noexcept : PFloat(static_cast<float>(value)) {}
    explicit PFloat(std::int64_t value) noexcept : PFloat(static_cast<float>(value)) {}
    explicit PFloat(double value) noexcept;
    explicit PFloat(const PInt& value) noexcept;
    explicit PFloat(const PLong& value) noexcept;
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::same_as<T, float>)
    PFloat(T) = delete;

    float Value() const noexcept
    {
        const std::uint32_t raw = _masked ^ _mask;
        if (Detail::Check32(raw, _mask) != _check) [[unlikely]]
            Detail::ReportTampered("PFloat");
        return std::bit_cast<float>(raw);
    }
    // IProtected<float>.ValueRaw: the plain value.
    float ValueRaw() const noexcept { return Value(); }

    operator float() const noexcept { return Value(); }
    operator double() const noexcept { return Value(); }
    // Truncation toward zero (see Detail::TruncateToInteger).
    explicit operator std::int32_t() const noexcept { return Detail::TruncateToInteger<std::int32_t>(Value()); }
    explicit operator std::int64_t() const noexcept { return Detail::TruncateToInteger<std::int64_t>(Value()); }
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::same_as<T, float> && !std::same_as<T, double>)
    operator T() const = delete;

    PFloat operator+() const noexcept { return *this; }
    PFloat operator-() const noexcept { return PFloat(-Value()); }
    PFloat& operator++() noexcept { return *this = PFloat(Value() + 1.0f); }
    PFloat& operator--() noexcept { return *this = PFloat(Value() - 1.0f); }
    PFloat operator++(int) noexcept
    {
        const PFloat old = *this;
        ++*this;
        return old;
    }
    PFloat operator--(int) noexcept
    {
        const PFloat old = *this;
        --*this;
        return old;
    }

    // True only for a PFloat whose value is IEEE-equal (NaN equals nothing, +0 equals -0).
    bool Equals(const Sys::Box& other) const;
    bool Equals(const PFloat& other) const noexcept { return Value() == other.Value(); }
    // The bit pattern read as an int; both zeros give 0 and every NaN the pattern of +infinity.
    std::int32_t GetHashCode() const noexcept
    {
        const float v = Value();
        if (v == 0.0f)
            return 0;
        if (v != v)
            return 0x7F800000;
        return std::bit_cast<std::int32_t>(v);
    }
    // Diagnostics only, never parsed: "{hash}|{mask}|{masked}".
    std::string ToString() const;

private:
    void Store(float value) noexcept
    {
        const std::uint32_t raw = std::bit_cast<std::uint32_t>(value);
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
struct std::hash<Platform::Logic::PFloat> {
    std::size_t operator()(const Platform::Logic::PFloat& value) const noexcept
    {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(value.GetHashCode()));
    }
};
