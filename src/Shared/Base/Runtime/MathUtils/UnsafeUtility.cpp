#include "Shared/Base/Runtime/MathUtils/UnsafeUtility.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::MathUtils {

namespace {

constexpr std::uintptr_t kWord = 8;

std::uintptr_t Misalignment(const std::uint8_t* p) noexcept
{
    return reinterpret_cast<std::uintptr_t>(p) & (kWord - 1);
}

template <class T>
T Load(const std::uint8_t* p) noexcept
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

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
    if (a.size() != b.size())
        return false;
    if (a.empty())
        return true;
    // Spans can be longer than the int32 lengths of the comparison: walk them in chunks.
    constexpr std::size_t kChunk = std::size_t{1} << 30;
    for (std::size_t done = 0; done < a.size(); done += kChunk) {
        const auto length = static_cast<std::int32_t>(std::min(kChunk, a.size() - done));
        if (!AreBuffersEqual(a.data() + done, 0, length, b.data() + done, 0, length))
            return false;
    }
    return true;
}

bool UnsafeUtility::AreBuffersEqual(std::span<const std::uint8_t> a, std::int32_t offsetA, std::int32_t lengthA,
                                    std::span<const std::uint8_t> b, std::int32_t offsetB, std::int32_t lengthB)
{
    if (lengthA != lengthB)
        return false;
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
    const std::uint8_t* pa = a + offsetA;
    const std::uint8_t* pb = b + offsetB;
    if (Misalignment(pa) != Misalignment(pb))
        return CheckAtLowSpeed(pa, pb, lengthA);

    // Equal misalignment: bytes up to the common 8-byte boundary, then whole words.
    std::int32_t length = lengthA;
    while (length > 0 && Misalignment(pa) != 0) {
        if (*pa != *pb)
            return false;
        ++pa;
        ++pb;
        --length;
    }
    return CheckAtFullSpeed(pa, pb, length);
}

bool UnsafeUtility::CheckAtLowSpeed(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length) noexcept
{
    for (std::int32_t i = 0; i < length; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

bool UnsafeUtility::CheckAtFullSpeed(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length) noexcept
{
    while (length >= 8) {
        if (Load<std::uint64_t>(a) != Load<std::uint64_t>(b))
            return false;
        a += 8;
        b += 8;
        length -= 8;
    }
    while (length >= 4) {
        if (Load<std::uint32_t>(a) != Load<std::uint32_t>(b))
            return false;
        a += 4;
        b += 4;
        length -= 4;
    }
    return CheckAtLowSpeed(a, b, length);
}

} // namespace Platform::MathUtils
