/*
 * Compares byte ranges through memcmp after settling lengths and bounds. The span overload with
 * offsets validates both ranges and hands raw addresses to the pointer overload, which checks no
 * bounds itself.
 */
#include "Shared/Base/Runtime/MathUtils/UnsafeUtility.h"

#include <cstring>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::MathUtils {

namespace {

// Expects a positive length, since a negative one would become huge in the cast. Comparing with
// the space left avoids an overflowing offset + length: for 10 bytes, offset 8 and length 3, 3
// exceeds 2 and throws. An offset equal to the size passes the first test and fails the second.
void CheckRange(std::span<const std::uint8_t> array, std::int32_t offset, std::int32_t length, const char* offsetName,
                const char* lengthName)
{
    if (offset < 0 || static_cast<std::size_t>(offset) > array.size())
        throw Sys::ArgumentOutOfRangeException(offsetName, "The offset lies outside the array.");
    if (static_cast<std::size_t>(length) > array.size() - static_cast<std::size_t>(offset))
        throw Sys::ArgumentOutOfRangeException(lengthName, "The range runs past the end of the array.");
}

} // namespace

bool UnsafeUtility::AreBuffersEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept
{
    // memcmp of zero bytes is defined only for valid addresses, which an empty span need not have.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

bool UnsafeUtility::AreBuffersEqual(std::span<const std::uint8_t> a, std::int32_t offsetA, std::int32_t lengthA,
                                    std::span<const std::uint8_t> b, std::int32_t offsetB, std::int32_t lengthB)
{
    if (lengthA != lengthB)
        return false;
    // Returns before the offsets are looked at, so an empty range with a bad offset is equal and
    // does not throw.
    if (lengthA <= 0)
        return true;
    CheckRange(a, offsetA, lengthA, "offsetA", "lengthA");
    CheckRange(b, offsetB, lengthB, "offsetB", "lengthB");
    return AreBuffersEqual(a.data(), offsetA, lengthA, b.data(), offsetB, lengthB);
}

bool UnsafeUtility::AreBuffersEqual(const std::uint8_t* a, std::int32_t offsetA, std::int32_t lengthA,
                                    const std::uint8_t* b, std::int32_t offsetB, std::int32_t lengthB) noexcept
{
    if (lengthA != lengthB)
        return false;
    if (lengthA <= 0)
        return true;
    SYS_ASSERT(a != nullptr && b != nullptr, "AreBuffersEqual of a null address");
    return std::memcmp(a + offsetA, b + offsetB, static_cast<std::size_t>(lengthA)) == 0;
}

} // namespace Platform::MathUtils
