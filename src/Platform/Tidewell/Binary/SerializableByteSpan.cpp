/*
 * Holds a slice as a shared buffer with an offset and a size. The constructors fix the bounds, and
 * reading and comparing both go through AsSpan, which relies on those bounds.
 */
#include "Platform/Tidewell/Binary/SerializableByteSpan.h"

#include <algorithm>
#include <utility>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Tidewell::Binary::SerializableByteSpan, "Tidewell.Binary.SerializableByteSpan")
{
    t.Module("Tidewell");
}

namespace Tidewell::Binary {

SerializableByteSpan::SerializableByteSpan(Buffer buffer, std::int32_t offset, std::int32_t size)
    : _buffer(std::move(buffer)), _offset(offset), _size(size)
{
    // Reads the member, since the parameter has been moved from. A null buffer counts as length 0,
    // so it admits only offset 0 with size 0.
    const std::size_t length = _buffer ? _buffer->size() : 0;
    if (offset < 0)
        throw Sys::ArgumentOutOfRangeException("offset");
    // The sum is taken in size_t, where two large int32 values cannot overflow. With 10 bytes and
    // offset 4, size 6 passes and 7 throws.
    if (size < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > length)
        throw Sys::ArgumentOutOfRangeException("size");
}

SerializableByteSpan::SerializableByteSpan(Buffer buffer)
    : _buffer(std::move(buffer)), _size(_buffer ? static_cast<std::int32_t>(_buffer->size()) : 0)
{
}

SerializableByteSpan SerializableByteSpan::CopyOf(std::span<const std::uint8_t> bytes)
{
    return SerializableByteSpan(std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
}

std::span<const std::uint8_t> SerializableByteSpan::AsSpan() const noexcept
{
    if (!_buffer)
        return {};
    return std::span<const std::uint8_t>(*_buffer).subspan(static_cast<std::size_t>(_offset),
                                                            static_cast<std::size_t>(_size));
}

bool operator==(const SerializableByteSpan& a, const SerializableByteSpan& b) noexcept
{
    const auto x = a.AsSpan();
    const auto y = b.AsSpan();
    // Lengths count too, and empty slices are equal whatever their buffer or offset.
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

} // namespace Tidewell::Binary
