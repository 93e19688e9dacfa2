#pragma once
// Draws on a seeded generator. The logic worlds replay from their seeds, so how many draws each
// operation makes, in which order, and how a draw maps to a result are all part of the game's
// behaviour and are fixed here; a change to any of them changes every generated raid.
//
// Every operation on a caller's generator is as thread-safe as that generator (not at all for
// Sys::Random). The two operations without a generator use one process-wide generator, created at
// first use from an unpredictable seed and drawn under a lock: they are for things that need not
// replay (identifiers, formula noise), never for world logic.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Random/IRandom.h"

namespace Platform::MathUtils {

namespace Detail {
[[noreturn]] void ThrowIndexOutOfRange();
} // namespace Detail

class RandomExtensions {
public:
    RandomExtensions() = delete;

    // The alphabet of RandomString.
    static constexpr const char* Chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr std::int32_t CharsCount = 62;
    // 2^-31: a draw of Next() times this lies in [0, 1], reaching 1 for the draws that round up to
    // 2^31 in single precision.
    static constexpr float DrawToUnit = 4.656613e-10f;

    // min when min equals max, without a draw; otherwise min + Next() % (max - min), the
    // difference and the sum wrapping on 32 bits. The remainder takes the dividend's sign, so it is
    // never negative, also for max below min.
    static std::int32_t Range(Sys::IRandom& rng, std::int32_t min, std::int32_t max);
    // min when equal, without a draw; otherwise Next() % (max - min as unsigned 32-bit) + min in
    // 64-bit arithmetic.
    static std::int64_t Range(Sys::IRandom& rng, std::uint32_t min, std::uint32_t max);
    // Always one Next(): (max - min) * ((float)draw * 2^-31) + min in single precision, so the
    // result lies in [min, max] (max itself is possible).
    static float Range(Sys::IRandom& rng, float min, float max);

    // A point at a random angle (one Next(): draw * 2^-31 * 360 degrees) and at distance 1 when
    // radiusMin >= radiusMax, else at Range(rng, radiusMin, radiusMax) (a second draw).
    static Sys::Vector2 Circle(Sys::IRandom& rng, float radiusMin, float radiusMax);

    // In-place Fisher-Yates from the end: for i = n - 1 down to 1, element i swaps with element
    // Next(i + 1). Fewer than two elements make no draw. Any container with size() and operator[].
    template <class List>
    static void Shuffle(Sys::IRandom& rng, List& list)
    {
        using std::swap;
        for (auto i = static_cast<std::int32_t>(std::size(list)) - 1; i >= 1; --i) {
            const std::int32_t k = rng.Next(i + 1);
            if (k != i)
                swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(k)]);
        }
    }

    // The element at Next() % count. The draw comes first: an empty list still consumes it, then
    // fails with Sys::IndexOutOfRangeException.
    template <class List>
    static decltype(auto) NextItem(Sys::IRandom& rng, List& list)
    {
        const std::int32_t draw = rng.Next();
        const auto count = static_cast<std::int64_t>(std::size(list));
        if (count == 0)
            Detail::ThrowIndexOutOfRange();
        return list[static_cast<std::size_t>(draw % count)];
    }

    // length characters of Chars, each by Next(62), first character first. A negative length
    // raises Sys::ArgumentOutOfRangeException naming "length".
    static std::string RandomString(Sys::IRandom& rng, std::int32_t length);
    // Eight bytes of NextBytes read as a little-endian 64-bit integer.
    static std::uint64_t RandomUlong(Sys::IRandom& rng);

    // The same on the process-wide generator, under its lock.
    static std::string RandomString(std::int32_t length);
    static std::int32_t Range(std::int32_t min, std::int32_t max);
};

} // namespace Platform::MathUtils
