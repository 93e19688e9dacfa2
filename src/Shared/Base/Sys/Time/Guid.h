#pragma once
// A 128-bit identifier in the managed runtime's layout: a 32-bit, two 16-bit and eight 8-bit
// fields. The 16-byte form (ToByteArray, the replication format) holds the first three fields
// little-endian and the last eight bytes in order, so 00112233-4455-6677-8899-aabbccddeeff is
// 33 22 11 00 55 44 77 66 88 99 aa bb cc dd ee ff. Ordering follows the fields, unsigned, as the
// runtime compares, which is not the order of the byte form.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Time/TimeFwd.h"

namespace Sys {

class Guid {
public:
    static const Guid Empty;

    constexpr Guid() noexcept = default;
    // From the 16-byte form; another length is an ArgumentException naming "b".
    explicit Guid(std::span<const std::uint8_t> bytes);
    explicit Guid(const std::array<std::uint8_t, 16>& bytes) noexcept;
    // From the fields; `d` must hold 8 bytes (else an ArgumentException naming "d").
    Guid(std::int32_t a, std::int16_t b, std::int16_t c, std::span<const std::uint8_t> d);
    constexpr Guid(std::int32_t a, std::int16_t b, std::int16_t c, std::uint8_t d, std::uint8_t e, std::uint8_t f,
                   std::uint8_t g, std::uint8_t h, std::uint8_t i, std::uint8_t j, std::uint8_t k) noexcept
        : _a(a), _b(b), _c(c), _d{d, e, f, g, h, i, j, k}
    {
    }
    // Parses like Parse.
    explicit Guid(std::string_view text);

    std::array<std::uint8_t, 16> ToByteArray() const noexcept;

    // "D" text: 8-4-4-4-12 lowercase hexadecimal digits.
    std::string ToString() const;
    // "N" (32 digits), "D", "B" ({D}), "P" ((D)) or "X" ({0x00112233,0x4455,0x6677,{0x88,...}}),
    // either case; the empty format is "D". Digits are always lowercase. Anything else is a
    // FormatException.
    std::string ToString(std::string_view format) const;

    // Accepts the N, D, B, P and X forms, hexadecimal digits in either case, surrounding white
    // space allowed. Anything else is a FormatException.
    static Guid Parse(std::string_view text);
    static bool TryParse(std::string_view text, Guid& result) noexcept;
    // Only the form the format names ("N", "D", "B", "P" or "X").
    static Guid ParseExact(std::string_view text, std::string_view format);
    static bool TryParseExact(std::string_view text, std::string_view format, Guid& result) noexcept;

    // A random (version 4) GUID from the operating system's entropy source.
    static Guid NewGuid();

    int CompareTo(const Guid& other) const noexcept;
    friend constexpr bool operator==(const Guid&, const Guid&) noexcept = default;
    friend std::strong_ordering operator<=>(const Guid& x, const Guid& y) noexcept
    {
        return x.CompareTo(y) <=> 0;
    }

    // The runtime's hash of the value.
    int GetHashCode() const noexcept;

private:
    std::int32_t _a = 0;
    std::int16_t _b = 0;
    std::int16_t _c = 0;
    std::uint8_t _d[8] = {};
};

inline constexpr Guid Guid::Empty{};

} // namespace Sys

template <>
struct std::hash<Sys::Guid> {
    std::size_t operator()(const Sys::Guid& value) const noexcept
    {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(value.GetHashCode()));
    }
};
