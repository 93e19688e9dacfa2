#pragma once
// Copies, compares and stores of a few bytes: most fields and texts are short, and two
// overlapping words (or three single bytes) cost less than a library call. Inline, so that every
// loop that uses them keeps them in place; the compare and its word reads are forced in line, as a
// large reader file spends the compiler's budget before them, and a call costs more than they do.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
[[gnu::always_inline]] inline void Ends(const std::uint8_t* bytes, std::size_t n, W (&ends)[2]) noexcept
{
    std::memcpy(&ends[0], bytes, sizeof(W));
    std::memcpy(&ends[1], bytes + n - sizeof(W), sizeof(W));
}

template <class W>
[[gnu::always_inline]] inline bool SameEnds(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) noexcept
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

// `n` bytes of 4 to 16 (a record's few numbers) as two overlapping words of 32 or 64 bits.
inline void CopyWords(std::uint8_t* to, const std::uint8_t* from, std::size_t n) noexcept
{
    if (n <= 8)
        CopyEnds<std::uint32_t>(to, from, n);
    else
        CopyEnds<std::uint64_t>(to, from, n);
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

// Whether the `n` bytes at `a` and at `b` are the same, for `n` up to 16 (a scalar's, or a
// content's tail): in words, without a library call.
[[gnu::always_inline]] inline bool SameShort(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) noexcept
{
    if (n >= 8)
        return SameEnds<std::uint64_t>(a, b, n);
    if (n >= 4)
        return SameEnds<std::uint32_t>(a, b, n);
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// Whether the `n` bytes at `a` and at `b` are the same. Whole contents (an object's full form, a
// snapshot's content) are mostly a few dozen bytes: up to 64 they compare in line, as the first
// and last sixteen or thirty-two bytes, with vector compares, rather than through a library call.
[[gnu::always_inline]] inline bool SameContent(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) noexcept
{
#if defined(__SSE2__)
    const auto same16 = [](const std::uint8_t* x, const std::uint8_t* y) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
    };
    // Every size class gives a mask of equal bytes, tested once where they meet: a class that
    // answered a bool of its own got it merged into a flag the caller's branch tested again.
    constexpr int all = 0xFFFF;
    int mask;
    if (n > 64)
        mask = std::memcmp(a, b, n) == 0 ? all : 0;
    else if (n > 32) {
        const std::size_t last = n - 32;
        mask = _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(same16(a, b), same16(a + 16, b + 16)),
                                               _mm_and_si128(same16(a + last, b + last),
                                                             same16(a + last + 16, b + last + 16))));
    } else if (n >= 16)
        mask = _mm_movemask_epi8(_mm_and_si128(same16(a, b), same16(a + n - 16, b + n - 16)));
    else
        mask = SameShort(a, b, n) ? all : 0;
    return mask == all;
#else
    if (n >= 16)
        return std::memcmp(a, b, n) == 0;
    return SameShort(a, b, n);
#endif
}

// `n` bytes of a whole content, as SameContent takes them: up to 64 in line. Every load is done
// before the first store.
inline void CopyContent(std::uint8_t* to, const std::uint8_t* from, std::size_t n) noexcept
{
#if defined(__SSE2__)
    const auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const auto store = [](std::uint8_t* at, __m128i x) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), x); };
    if (n > 64) {
        std::memcpy(to, from, n);
    } else if (n > 32) {
        const std::size_t last = n - 32;
        const __m128i x0 = load(from), x1 = load(from + 16), x2 = load(from + last), x3 = load(from + last + 16);
        store(to, x0);
        store(to + 16, x1);
        store(to + last, x2);
        store(to + last + 16, x3);
    } else if (n > 16) {
        const __m128i x0 = load(from), x1 = load(from + n - 16);
        store(to, x0);
        store(to + n - 16, x1);
    } else {
        CopyShort(to, from, n);
    }
#else
    CopyShort(to, from, n);
#endif
}

} // namespace Tidewell::Binary::Detail
