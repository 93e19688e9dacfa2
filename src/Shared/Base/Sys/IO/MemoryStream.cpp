#include "Shared/Base/Sys/IO/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {
namespace {

constexpr int64_t kMaxLength = std::numeric_limits<int32_t>::max();
// The runtime's largest byte array; growth by doubling stops there.
constexpr int64_t kMaxArrayLength = 0x7FFFFFC7;
constexpr const char* kStreamLengthMessage = "Stream length must be non-negative and less than 2^31 - 1 - origin.";

int32_t ClampedCount(size_t size)
{
    return static_cast<int32_t>(std::min<size_t>(size, static_cast<size_t>(kMaxLength)));
}

[[noreturn]] void ThrowNotExpandable()
{
    throw NotSupportedException("Memory stream is not expandable.");
}

} // namespace

MemoryStream::MemoryStream() = default;

MemoryStream::MemoryStream(int32_t capacity)
{
    if (capacity < 0)
        throw ArgumentOutOfRangeException("capacity", "Capacity must be positive.");
    _own.resize(static_cast<size_t>(capacity));
    _buffer = _own.data();
    _capacity = capacity;
}

MemoryStream::MemoryStream(std::span<const uint8_t> buffer)
    // Never written through: the stream is not writable and exposes the bytes only as const.
    : MemoryStream(std::span<uint8_t>(const_cast<uint8_t*>(buffer.data()), buffer.size()), false)
{
}

MemoryStream::MemoryStream(std::span<uint8_t> buffer, bool writable)
    : _buffer(buffer.data()), _expandable(false), _writable(writable)
{
    if (buffer.size() > static_cast<size_t>(kMaxLength))
        throw ArgumentOutOfRangeException("buffer", kStreamLengthMessage);
    _capacity = static_cast<int32_t>(buffer.size());
    _length = _capacity;
}

MemoryStream::~MemoryStream() = default;

void MemoryStream::Dispose(bool)
{
    _isOpen = false;
    _writable = false;
    _expandable = false;
}

void MemoryStream::EnsureOpen() const
{
    if (!_isOpen)
        ThrowStreamClosed();
}

void MemoryStream::EnsureWritable() const
{
    if (!CanWrite())
        ThrowNotWritable();
}

int64_t MemoryStream::Length() const
{
    EnsureOpen();
    return _length;
}

int64_t MemoryStream::Position() const
{
    EnsureOpen();
    return _position;
}

void MemoryStream::SetPosition(int64_t value)
{
    if (value < 0)
        throw ArgumentOutOfRangeException("value", "Non-negative number required.");
    EnsureOpen();
    if (value > kMaxLength)
        throw ArgumentOutOfRangeException("value", kStreamLengthMessage);
    _position = static_cast<int32_t>(value);
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    EnsureOpen();
    if (offset > kMaxLength)
        throw ArgumentOutOfRangeException("offset", kStreamLengthMessage);
    int64_t base = 0;
    switch (origin) {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = _position; break;
    case SeekOrigin::End: base = _length; break;
    default: throw ArgumentException("Invalid seek origin.", "origin");
    }
    const int64_t target = base + offset;
    if (target < 0)
        throw IOException("An attempt was made to move the position before the beginning of the stream.");
    if (target > kMaxLength)
        throw ArgumentOutOfRangeException("offset", kStreamLengthMessage);
    _position = static_cast<int32_t>(target);
    return _position;
}

int32_t MemoryStream::Capacity() const
{
    EnsureOpen();
    return _capacity;
}

void MemoryStream::SetCapacity(int32_t value)
{
    if (value < _length)
        throw ArgumentOutOfRangeException("value", "capacity was less than the current size.");
    EnsureOpen();
    if (!_expandable) {
        if (value != _capacity)
            ThrowNotExpandable();
        return;
    }
    if (value == _capacity)
        return;
    // A fresh zeroed block holding the content, as the runtime allocates a new array.
    std::vector<uint8_t> storage(static_cast<size_t>(value));
    if (_length > 0)
        std::memcpy(storage.data(), _buffer, static_cast<size_t>(_length));
    _own.swap(storage);
    _buffer = _own.data();
    _capacity = value;
}

bool MemoryStream::EnsureCapacity(int64_t value)
{
    if (value > kMaxLength)
        throw IOException("Stream was too long.");
    if (value <= _capacity)
        return false;
    int64_t newCapacity = std::max<int64_t>(value, 256);
    if (newCapacity < int64_t{_capacity} * 2)
        newCapacity = int64_t{_capacity} * 2;
    if (int64_t{_capacity} * 2 > kMaxArrayLength)
        newCapacity = std::max<int64_t>(value, kMaxArrayLength);
    SetCapacity(static_cast<int32_t>(newCapacity));
    return true;
}

void MemoryStream::SetLength(int64_t value)
{
    if (value < 0 || value > kMaxLength)
        throw ArgumentOutOfRangeException("value", kStreamLengthMessage);
    EnsureOpen();
    EnsureWritable();
    const bool allocated = EnsureCapacity(value);
    const auto newLength = static_cast<int32_t>(value);
    if (!allocated && newLength > _length)
        std::memset(_buffer + _length, 0, static_cast<size_t>(newLength - _length));
    _length = newLength;
    if (_position > newLength)
        _position = newLength;
}

int32_t MemoryStream::Read(std::span<uint8_t> buffer)
{
    EnsureOpen();
    const int32_t available = _length - _position;
    const int32_t n = std::min(available, ClampedCount(buffer.size()));
    if (n <= 0)
        return 0;
    std::memcpy(buffer.data(), _buffer + _position, static_cast<size_t>(n));
    _position += n;
    return n;
}

int32_t MemoryStream::ReadByte()
{
    EnsureOpen();
    if (_position >= _length)
        return -1;
    return _buffer[_position++];
}

void MemoryStream::Write(std::span<const uint8_t> data)
{
    EnsureOpen();
    EnsureWritable();
    const int64_t end = int64_t{_position} + static_cast<int64_t>(data.size());
    if (end > kMaxLength)
        throw IOException("Stream was too long.");
    if (end > _length) {
        // Bytes between the old end and a position set past it read as zeros.
        bool mustZero = _position > _length;
        if (end > _capacity && EnsureCapacity(end))
            mustZero = false;
        if (mustZero)
            std::memset(_buffer + _length, 0, static_cast<size_t>(_position - _length));
        _length = static_cast<int32_t>(end);
    }
    if (!data.empty())
        std::memcpy(_buffer + _position, data.data(), data.size());
    _position = static_cast<int32_t>(end);
}

void MemoryStream::WriteByte(uint8_t value)
{
    Write(std::span<const uint8_t>(&value, 1));
}

void MemoryStream::CopyTo(Stream& destination, int32_t bufferSize)
{
    ValidateCopyToArguments(destination, bufferSize);
    EnsureOpen();
    const int32_t from = _position;
    const int32_t remaining = std::max(0, _length - from);
    // The position moves first, as the runtime's does: a refused write still consumes the source.
    _position = std::max(_position, _length);
    if (remaining > 0)
        destination.Write(std::span<const uint8_t>(_buffer + from, static_cast<size_t>(remaining)));
}

std::vector<uint8_t> MemoryStream::ToArray() const
{
    return std::vector<uint8_t>(_buffer, _buffer + _length);
}

std::span<const uint8_t> MemoryStream::View() const noexcept
{
    return {_buffer, static_cast<size_t>(_length)};
}

std::span<const uint8_t> MemoryStream::GetBuffer() const noexcept
{
    return {_buffer, static_cast<size_t>(_capacity)};
}

void MemoryStream::WriteTo(Stream& destination) const
{
    EnsureOpen();
    destination.Write(View());
}

} // namespace Sys
