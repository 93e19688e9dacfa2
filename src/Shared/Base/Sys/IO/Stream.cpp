/*
 * Supplies the stream defaults that a concrete stream falls back on. Unsupported operations throw,
 * while the byte, exact-read and copy helpers are built on the virtual Read and Write, so
 * overriding those two is enough to make the helpers work. The asynchronous defaults run the
 * synchronous calls and pack the outcome into a finished task. Both copy forms check their
 * arguments first, then loop through one reused buffer until a read gives no bytes.
 */
#include "Shared/Base/Sys/IO/Stream.h"

#include <algorithm>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/IoErrors.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Sys {

// These bodies need no return value because the helpers they call are [[noreturn]].
int64_t Stream::Length() const { ThrowNotSeekable(); }
int64_t Stream::Position() const { ThrowNotSeekable(); }
void Stream::SetPosition(int64_t) { ThrowNotSeekable(); }
int64_t Stream::Seek(int64_t, SeekOrigin) { ThrowNotSeekable(); }
void Stream::SetLength(int64_t) { ThrowNotSeekable(); }
int32_t Stream::Read(std::span<uint8_t>) { ThrowNotReadable(); }
void Stream::Write(std::span<const uint8_t>) { ThrowNotWritable(); }

int32_t Stream::ReadByte()
{
    uint8_t value = 0;
    // The byte widens to int32_t, so data gives 0 to 255 and a stored 0xFF (255) cannot be
    // mistaken for the -1 that marks the end.
    return Read(std::span<uint8_t>(&value, 1)) == 0 ? -1 : value;
}

void Stream::WriteByte(uint8_t value)
{
    Write(std::span<const uint8_t>(&value, 1));
}

void Stream::ReadExactly(std::span<uint8_t> buffer)
{
    // Read may deliver less than asked, so the span shrinks by what arrived: 10 wanted and 4 read
    // leaves the last 6 to fill. An empty buffer returns without calling Read.
    while (!buffer.empty()) {
        const int32_t n = Read(buffer);
        if (n <= 0)
            throw EndOfStreamException("Unable to read beyond the end of the stream.");
        buffer = buffer.subspan(static_cast<size_t>(n));
    }
}

void Stream::CopyTo(Stream& destination, int32_t bufferSize)
{
    ValidateCopyToArguments(destination, bufferSize);
    // An unreadable stream that can still be written is merely write-only; one that can do neither
    // is reported as closed.
    if (!CanRead()) {
        if (CanWrite())
            ThrowNotReadable();
        ThrowStreamClosed(TypeName());
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
    for (;;) {
        const int32_t n = Read(buffer);
        if (n <= 0)
            return;
        // Only the first n bytes are fresh; after a short read the rest of the buffer still holds
        // older data.
        destination.Write(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(n)));
    }
}

Task<int32_t> Stream::ReadAsync(std::span<uint8_t> buffer, CancellationToken token)
{
    // The token is looked at once, before the read starts; a Read already running is not
    // interrupted by it.
    if (token.IsCancellationRequested())
        return Task<int32_t>::FromCanceled();
    try {
        return Task<int32_t>::FromResult(Read(buffer));
    } catch (...) {
        // Catching everything here gives callers one place to meet errors, the task, even for a
        // stream whose Read is the unsupported default.
        return Task<int32_t>::FromException(std::current_exception());
    }
}

Task<> Stream::WriteAsync(std::span<const uint8_t> data, CancellationToken token)
{
    if (token.IsCancellationRequested())
        return Task<>::FromCanceled();
    try {
        Write(data);
        return Task<>::CompletedTask();
    } catch (...) {
        return Task<>::FromException(std::current_exception());
    }
}

Task<> Stream::FlushAsync(CancellationToken token)
{
    if (token.IsCancellationRequested())
        return Task<>::FromCanceled();
    try {
        Flush();
        return Task<>::CompletedTask();
    } catch (...) {
        return Task<>::FromException(std::current_exception());
    }
}

Task<int32_t> Stream::ReadAsync(std::span<uint8_t> buffer) { return ReadAsync(buffer, CancellationToken::None()); }
Task<> Stream::WriteAsync(std::span<const uint8_t> data) { return WriteAsync(data, CancellationToken::None()); }
Task<> Stream::FlushAsync() { return FlushAsync(CancellationToken::None()); }

namespace {

// The loop is a coroutine of its own so that CopyToAsync stays a plain function and its checks
// throw at the call. The token is taken by value and the buffer is a local, so both live in the
// coroutine's frame across suspensions; the streams are only references.
Task<> CopyChunks(Stream& source, Stream& destination, int32_t bufferSize, CancellationToken token)
{
    std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
    for (;;) {
        // Checked here as well as passed on, so cancellation between chunks ends the copy even if
        // an overriding ReadAsync ignores its token.
        token.ThrowIfCancellationRequested();
        const int32_t n = co_await source.ReadAsync(buffer, token);
        if (n <= 0)
            co_return;
        co_await destination.WriteAsync(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(n)), token);
    }
}

} // namespace

Task<> Stream::CopyToAsync(Stream& destination, int32_t bufferSize, CancellationToken token)
{
    ValidateCopyToArguments(destination, bufferSize);
    if (!CanRead()) {
        if (CanWrite())
            ThrowNotReadable();
        ThrowStreamClosed(TypeName());
    }
    return CopyChunks(*this, destination, bufferSize, std::move(token));
}

Task<> Stream::CopyToAsync(Stream& destination, CancellationToken token)
{
    return CopyToAsync(destination, GetCopyBufferSize(), std::move(token));
}

Task<> Stream::CopyToAsync(Stream& destination) { return CopyToAsync(destination, CancellationToken::None()); }

int32_t Stream::GetCopyBufferSize() const
{
    int32_t bufferSize = kDefaultCopyBufferSize;
    if (CanSeek()) {
        // A seekable source with 100 bytes, standing at 40, gets a 60-byte buffer. When nothing is
        // left the size is 1, not 0, since ValidateCopyToArguments refuses a size that is not
        // positive. The minimum is taken in 64 bits, so the narrowing cast sees at most 81920.
        const int64_t length = Length();
        const int64_t position = Position();
        if (length <= position)
            bufferSize = 1; // the copy will only see the end of the stream
        else
            bufferSize = static_cast<int32_t>(std::min<int64_t>(bufferSize, length - position));
    }
    return bufferSize;
}

Stream& Stream::Null()
{
    // A function-local static is built once, on first use, so every call returns the same address
    // and comparing by address works.
    static NullStream instance;
    return instance;
}

void Stream::ValidateBufferArguments(int64_t bufferLength, int64_t offset, int64_t count)
{
    if (offset < 0)
        throw ArgumentOutOfRangeException("offset", "Non-negative number required.");
    // Subtracting instead of adding offset and count keeps a huge count from overflowing. With
    // length 10 and offset 8, a count of 2 passes and 3 fails; an offset past the end leaves a
    // negative remainder, which even a count of 0 exceeds.
    if (count < 0 || count > bufferLength - offset)
        throw ArgumentOutOfRangeException(
            "count", "Offset and length were out of bounds for the array or count is greater than the "
                     "number of elements from index to the end of the source collection.");
}

void Stream::ValidateCopyToArguments(const Stream& destination, int32_t bufferSize)
{
    if (bufferSize <= 0)
        throw ArgumentOutOfRangeException("bufferSize", "Positive number required.");
    // The same reading of the flags as for the source: readable but not writable means
    // unsupported, neither means closed.
    if (!destination.CanWrite()) {
        if (destination.CanRead())
            ThrowNotWritable();
        ThrowStreamClosed(destination.TypeName());
    }
}

void Stream::ThrowNotReadable() { throw NotSupportedException("Stream does not support reading."); }
void Stream::ThrowNotWritable() { throw NotSupportedException("Stream does not support writing."); }
void Stream::ThrowNotSeekable() { throw NotSupportedException("Stream does not support seeking."); }

void Stream::ThrowStreamClosed(std::string_view objectName)
{
    Detail::ThrowClosed(objectName, "Cannot access a closed Stream.");
}

// There is nothing to copy, but bad arguments still fail just as they would with any other source.
void NullStream::CopyTo(Stream& destination, int32_t bufferSize)
{
    ValidateCopyToArguments(destination, bufferSize);
}

Task<> NullStream::CopyToAsync(Stream& destination, int32_t bufferSize, CancellationToken token)
{
    ValidateCopyToArguments(destination, bufferSize);
    // No chunk loop runs here, so the token is honoured by this single check.
    return token.IsCancellationRequested() ? Task<>::FromCanceled() : Task<>::CompletedTask();
}

} // namespace Sys
