#pragma once
// A slice of a byte buffer carried inside commands (a world snapshot, a packet of changes). It
// shares its buffer: copies name the same bytes. A span read from a stream owns a fresh buffer of
// exactly its length at offset 0.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Tidewell::Binary {

class SerializableByteSpan {
public:
    SYS_TYPE(SerializableByteSpan)

    using Buffer = std::shared_ptr<const std::vector<std::uint8_t>>;

    SerializableByteSpan() noexcept = default;
    // The slice [offset, offset + size) of `buffer`; a slice outside the buffer is an
    // Sys::ArgumentOutOfRangeException.
    SerializableByteSpan(Buffer buffer, std::int32_t offset, std::int32_t size);
    // The whole buffer.
    explicit SerializableByteSpan(Buffer buffer);
    // A copy of the bytes, in a buffer of its own.
    static SerializableByteSpan CopyOf(std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t> AsSpan() const noexcept;
    std::int32_t Length() const noexcept { return _size; }
    const Buffer& Memory() const noexcept { return _buffer; }
    std::int32_t Offset() const noexcept { return _offset; }

    // Equal bytes (not the same buffer).
    friend bool operator==(const SerializableByteSpan& a, const SerializableByteSpan& b) noexcept;

private:
    Buffer _buffer;
    std::int32_t _offset = 0;
    std::int32_t _size = 0;
};

} // namespace Tidewell::Binary
