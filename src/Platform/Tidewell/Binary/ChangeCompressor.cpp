/*
 * Keeps a packed change list as a buffer and a count. Parse replaces both from a caller's bytes
 * and returns the size it took, so the caller can go on reading behind the list.
 */
#include "Platform/Tidewell/Binary/ChangeCompressor.h"

#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Tidewell::Binary {

void ChangeCompressor::ThrowIndexOutOfRange()
{
    throw Sys::ArgumentOutOfRangeException("index",
                                          "Index was out of range. Must be non-negative and less than the size "
                                          "of the collection.");
}

// The extra 64 lets an empty buffer grow at all: 0 becomes 64, then 192, then 448.
void ChangeCompressor::Grow() { _items.resize(2 * _items.size() + 64); }

std::int32_t ChangeCompressor::Parse(std::span<const std::uint8_t> memory, std::int32_t offset, std::int32_t count)
{
    if (count < 0)
        throw Sys::ArgumentOutOfRangeException("count", "Non-negative number required.");
    const std::int32_t size = CalculateSize(count);
    // Size is compared with what remains after the offset, so no sum can overflow: with 10 bytes
    // and offset 8, a size of 3 fails against 2.
    if (offset < 0 || static_cast<std::size_t>(offset) > memory.size() ||
        static_cast<std::size_t>(size) > memory.size() - static_cast<std::size_t>(offset))
        throw Sys::ArgumentOutOfRangeException(
            "count", "The change list (count=" + std::to_string(count) + " offset=" + std::to_string(offset) +
                         ") runs past the end of the data (size=" + std::to_string(memory.size()) + ").");
    const auto packed = memory.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    _items.assign(packed.begin(), packed.end());
    _count = count;
    return size;
}

} // namespace Tidewell::Binary
