#pragma once
// Equality of byte ranges: the world serializer compares each object's encoded contents with its
// previous snapshot on every step, so this runs over most of a world's bytes per step. The
// comparison itself is the C library's memcmp, which is word-wise and vectorised already.

#include <cstdint>
#include <span>

namespace Platform::MathUtils {

class UnsafeUtility {
public:
    UnsafeUtility() = delete;

    // Different lengths are unequal without reading a byte; lengths of 0 or less are equal.
    static bool AreBuffersEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept;
    // The ranges [offset, offset + length) of two arrays. A range that does not lie inside its array
    // raises Sys::ArgumentOutOfRangeException (naming "offsetA"/"lengthA"/"offsetB"/"lengthB")
    // instead of reading past it; the length comparison comes first.
    static bool AreBuffersEqual(std::span<const std::uint8_t> a, std::int32_t offsetA, std::int32_t lengthA,
                                std::span<const std::uint8_t> b, std::int32_t offsetB, std::int32_t lengthB);
    // Raw addresses: the caller vouches for both ranges.
    static bool AreBuffersEqual(const std::uint8_t* a, std::int32_t offsetA, std::int32_t lengthA,
                                const std::uint8_t* b, std::int32_t offsetB, std::int32_t lengthB) noexcept;
};

} // namespace Platform::MathUtils
