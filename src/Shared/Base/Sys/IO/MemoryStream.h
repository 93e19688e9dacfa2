#pragma once
// A stream over bytes in memory, in the two shapes the system relies on:
// - growable (the default constructors): owns its storage and grows as it is written, by the
//   runtime's rule (at least 256 bytes, otherwise doubling);
// - fixed-capacity over a caller's buffer: reads and overwrites that buffer in place and never
//   grows. A write that would pass the end fails with Sys::NotSupportedException "Memory stream is
//   not expandable." before anything of it is stored, so a body longer than the buffer sized for
//   it is refused rather than truncated. The caller keeps the buffer alive while the stream is
//   used.
// Positions and lengths are limited to 2^31 - 1, as the runtime's are. ToArray, View and
// GetBuffer also work after Close.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/IO/Stream.h"

namespace Sys {

class MemoryStream : public Stream {
public:
    // Growable, empty, capacity 0.
    MemoryStream();
    // Growable with an initial capacity; a negative one fails as argument-out-of-range.
    explicit MemoryStream(int32_t capacity);
    // Read-only, fixed: the caller's bytes as the stream's content (Length = buffer.size()).
    explicit MemoryStream(std::span<const uint8_t> buffer);
    // Fixed capacity over the caller's buffer, Length = buffer.size(), Position 0; writable says
    // whether writes and SetLength are allowed.
    MemoryStream(std::span<uint8_t> buffer, bool writable);
    ~MemoryStream() override;

    bool CanRead() const override { return _isOpen; }
    bool CanSeek() const override { return _isOpen; }
    bool CanWrite() const override { return _isOpen && _writable; }

    int64_t Length() const override;
    int64_t Position() const override;
    void SetPosition(int64_t value) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    // Growing zero-fills the new bytes; shrinking pulls the position back to the new end. A fixed
    // stream can be shortened (and grown again up to its capacity).
    void SetLength(int64_t value) override;

    int32_t Read(std::span<uint8_t> buffer) override;
    int32_t ReadByte() override;
    void Write(std::span<const uint8_t> data) override;
    void WriteByte(uint8_t value) override;
    void Flush() override {}
    using Stream::CopyTo;
    // Writes everything from the position on to destination in one call.
    void CopyTo(Stream& destination, int32_t bufferSize) override;

    int32_t Capacity() const;
    // Growable only; a fixed stream fails as not expandable unless the value is its capacity.
    void SetCapacity(int32_t value);
    bool IsExpandable() const noexcept { return _expandable; }

    // A copy of the content (bytes 0 .. Length).
    std::vector<uint8_t> ToArray() const;
    // The content without a copy; valid until the next write, SetLength or SetCapacity.
    std::span<const uint8_t> View() const noexcept;
    // The whole underlying buffer, unused capacity included.
    std::span<const uint8_t> GetBuffer() const noexcept;
    // Writes the whole content (regardless of the position) to destination.
    void WriteTo(Stream& destination) const;

    std::string_view TypeName() const override { return "MemoryStream"; }

protected:
    void Dispose(bool disposing) override;

private:
    void EnsureOpen() const;
    void EnsureWritable() const;
    // Grows the storage to hold value bytes; true when new (zeroed) storage was allocated.
    bool EnsureCapacity(int64_t value);

    std::vector<uint8_t> _own; // storage of a growable stream; its size is the capacity
    uint8_t* _buffer = nullptr;
    int32_t _capacity = 0;
    int32_t _length = 0;
    int32_t _position = 0;
    bool _expandable = true;
    bool _writable = true;
    bool _isOpen = true;
};

} // namespace Sys
