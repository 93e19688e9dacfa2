#pragma once
// Copies, compares and stores of a few bytes: most fields and texts are short, and two
// overlapping words (or three single bytes) cost less than a library call. Inline, so that every
// loop that uses them keeps them in place.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Tidewell::Binary::Detail {

// An unsigned number's little-endian form at `to`, which has the room: the same bytes on every
// machine, one store on a little-endian one.
template <class T>
    requires std::is_unsigned_v<T>
inline void PutLittleEndian(std::uint8_t* to, T value) noexcept
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(to, &value, sizeof(value));
    } else {
        for (std::size_t i = 0; i < sizeof(value); ++i)
            to[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The first and the last word of `n` bytes (sizeof(W) <= n <= 2 * sizeof(W)), which together
// cover every byte.
template <class W>
inline void Ends(const std::uint8_t* bytes, std::size_t n, W (&ends)[2]) noexcept
{
    std::memcpy(&ends[0], bytes, sizeof(W));
    std::memcpy(&ends[1], bytes + n - sizeof(W), sizeof(W));
}

template <class W>
inline bool SameEnds(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) noexcept
{
    W x[2], y[2];
    Ends(a, n, x);
    Ends(b, n, y);
    return x[0] == y[0] && x[1] == y[1];
}

// Both words are read before either is stored.
template <class W>
inline void CopyEnds(std::uint8_t* to, const std::uint8_t* from, std::size_t n) noexcept
{
    W x[2];
    Ends(from, n, x);
    std::memcpy(to, &x[0], sizeof(W));
    std::memcpy(to + n - sizeof(W), &x[1], sizeof(W));
}

// `n` bytes of any length; the library copy only past 16.
inline void CopyShort(std::uint8_t* to, const std::uint8_t* from, std::size_t n) noexcept
{
    if (n == 0)
        return;
    if (n < 4) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    } else if (n <= 8) {
        CopyEnds<std::uint32_t>(to, from, n);
    } else if (n <= 16) {
        CopyEnds<std::uint64_t>(to, from, n);
    } else {
        std::memcpy(to, from, n);
    }
}

} // namespace Tidewell::Binary::Detail
