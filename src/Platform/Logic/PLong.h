#pragma once
// `PLong`: the 64-bit signed integer of logic-world fields and commands. It behaves as the plain
// number: wrapping arithmetic, integer comparison, the implicit conversions from and to long and
// the explicit ones (from int and PInt: sign-extended; from uint: zero-extended; from float,
// double, PFloat: truncation; to int and uint: the low 32 bits; to float and double: nearest).
//
// Masked in memory like PInt; every stored and transmitted form holds the plain value.
// Registered as "Platform.Logic.PLong", implementing IProtected.

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

#include "Platform/Logic/ProtectedOps.h"
#include "Platform/Logic/RandomHelper.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Platform::Logic {

class PLong {
public:
    SYS_TYPE(PLong)
    using RawType = std::int64_t;

    // Reads 0.
    constexpr PLong() noexcept = default;
    PLong(std::int64_t value) noexcept { Store(value); }
    explicit PLong(std::int32_t value) noexcept : PLong(static_cast<std::int64_t>(value)) {}
    explicit PLong(std::uint32_t value) noexcept : PLong(static_cast<std::int64_t>(value)) {}
    explicit PLong(float value) noexcept : PLong(Detail::TruncateToInteger<std::int64_t>(value)) {}
    explicit PLong(double value) noexcept : PLong(Detail::TruncateToInteger<std::int64_t>(value)) {}
    explicit PLong(const PInt& value) noexcept;
    explicit PLong(const PFloat& value) noexcept;
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::same_as<T, std::int64_t>)
    PLong(T) = delete;

    std::int64_t Value() const noexcept
    {
        const std::uint64_t raw = _masked ^ _mask;
        if (Detail::Check64(raw, _mask) != _check) [[unlikely]]
            Detail::ReportTampered("PLong");
        return static_cast<std::int64_t>(raw);
    }
    // IProtected<long>.ValueRaw: the plain value.
    std::int64_t ValueRaw() const noexcept { return Value(); }

    operator std::int64_t() const noexcept { return Value(); }
    // The low 32 bits.
    explicit operator std::int32_t() const noexcept { return static_cast<std::int32_t>(Value()); }
    explicit operator std::uint32_t() const noexcept { return static_cast<std::uint32_t>(Value()); }
    // The nearest representable value.
    explicit operator float() const noexcept { return static_cast<float>(Value()); }
    explicit operator double() const noexcept { return static_cast<double>(Value()); }
    // Keeps copy-initialisation of other plain types (int x = plong) from narrowing silently.
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::same_as<T, std::int64_t>)
    operator T() const = delete;

    PLong operator+() const noexcept { return *this; }
    PLong operator-() const noexcept { return PLong(Detail::Neg(Value())); }
    PLong& operator++() noexcept { return *this = PLong(Detail::Add<std::int64_t>(Value(), 1)); }
    PLong& operator--() noexcept { return *this = PLong(Detail::Sub<std::int64_t>(Value(), 1)); }
    PLong operator++(int) noexcept
    {
        const PLong old = *this;
        ++*this;
        return old;
    }
    PLong operator--(int) noexcept
    {
        const PLong old = *this;
        --*this;
        return old;
    }

    // True only for a PLong of an equal value.
    bool Equals(const Sys::Box& other) const;
    bool Equals(const PLong& other) const noexcept { return Value() == other.Value(); }
    // The low 32 bits XOR the high 32 bits.
    std::int32_t GetHashCode() const noexcept
    {
        const auto bits = static_cast<std::uint64_t>(Value());
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
    }
    // Diagnostics only, never parsed: "{hash}|{mask}|{check}".
    std::string ToString() const;

private:
    void Store(std::int64_t value) noexcept
    {
        const std::uint64_t raw = static_cast<std::uint64_t>(value);
        _mask = Detail::NextMask64();
        _masked = raw ^ _mask;
        _check = Detail::Check64(raw, _mask);
    }

    std::uint64_t _masked = 0;
    std::uint64_t _mask = 0;
    std::uint32_t _check = 0;
    // Spelled out so the value has no padding bytes: blank values are compared byte for byte.
    std::uint32_t _reserved = 0;
};

} // namespace Platform::Logic

template <>
struct std::hash<Platform::Logic::PLong> {
    std::size_t operator()(const Platform::Logic::PLong& value) const noexcept
    {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(value.GetHashCode()));
    }
};
