#pragma once
// The byte stream every subsystem reads and writes through: memory, files, compression, hashing
// and forwarding streams all share this contract, so a reader written against Stream works over
// any of them.
//
// Operations a stream does not support fail with Sys::NotSupportedException carrying the runtime's
// texts ("Stream does not support reading." and so on); a closed stream fails with
// Sys::ObjectDisposedException. Closing is idempotent. A stream serves one user at a time.
//
// The asynchronous forms (ReadAsync, WriteAsync, FlushAsync, CopyToAsync) are virtuals whose
// defaults run the synchronous forms on the calling thread, so a stream that has nothing to wait
// for (memory, hashing) needs no code of its own for them; a stream over a network transfer
// overrides ReadAsync so that a copy waits for data without holding a thread. Callers include
// Tasks/Task.h and Tasks/Cancellation.h to use them; this header only names the types.

#include <cstdint>
#include <span>
#include <string_view>

#include "Shared/Base/Sys/Tasks/TasksFwd.h"

namespace Sys {

enum class SeekOrigin : int32_t { Begin = 0, Current = 1, End = 2 };

class Stream {
public:
    // The copy chunk when no size is given: large enough to amortise calls, below the large-object
    // threshold of the runtime this layer mirrors.
    static constexpr int32_t kDefaultCopyBufferSize = 81920;

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    // A derived stream releases its own resources in its own destructor: the base cannot reach
    // the derived Close while it is being destroyed.
    virtual ~Stream() = default;

    // False once the stream is closed.
    virtual bool CanRead() const = 0;
    virtual bool CanWrite() const = 0;
    virtual bool CanSeek() const = 0;

    // The defaults below fail as an unsupported operation, so a stream overrides what it offers.
    virtual int64_t Length() const;
    virtual int64_t Position() const;
    virtual void SetPosition(int64_t value);
    virtual int64_t Seek(int64_t offset, SeekOrigin origin);
    virtual void SetLength(int64_t value);

    // Reads up to buffer.size() bytes; returns how many arrived, 0 only at the end of the stream
    // (or for an empty buffer).
    virtual int32_t Read(std::span<uint8_t> buffer);
    // The next byte, or -1 at the end of the stream.
    virtual int32_t ReadByte();
    // Writes all of data or fails.
    virtual void Write(std::span<const uint8_t> data);
    virtual void WriteByte(uint8_t value);
    virtual void Flush() = 0;

    // Reads exactly buffer.size() bytes; fewer fail with Sys::EndOfStreamException.
    void ReadExactly(std::span<uint8_t> buffer);

    // Copies from the current position to the end into destination, bufferSize bytes at a time.
    // A class that overrides the two-argument form brings the one-argument form back into its
    // scope with `using Stream::CopyTo;`.
    virtual void CopyTo(Stream& destination, int32_t bufferSize);
    // The same with the runtime's chunk choice: 81920, or less when a seekable source has less
    // left.
    void CopyTo(Stream& destination) { CopyTo(destination, GetCopyBufferSize()); }

    // Asynchronous forms. An already cancelled token gives an already cancelled task (nothing is
    // read or written); otherwise the defaults run Read, Write and Flush synchronously and return
    // completed tasks (an error of theirs is in the task, not thrown). The buffer must stay alive
    // until the task has completed.
    virtual Task<int32_t> ReadAsync(std::span<uint8_t> buffer, CancellationToken token);
    virtual Task<> WriteAsync(std::span<const uint8_t> data, CancellationToken token);
    virtual Task<> FlushAsync(CancellationToken token);
    Task<int32_t> ReadAsync(std::span<uint8_t> buffer);
    Task<> WriteAsync(std::span<const uint8_t> data);
    Task<> FlushAsync();

    // Copies from the current position to the end into destination with ReadAsync and WriteAsync,
    // bufferSize bytes at a time, checking the token before every chunk. The arguments are checked
    // at once (a bad one throws, like CopyTo). Both streams must outlive the task.
    virtual Task<> CopyToAsync(Stream& destination, int32_t bufferSize, CancellationToken token);
    Task<> CopyToAsync(Stream& destination, CancellationToken token);
    Task<> CopyToAsync(Stream& destination);

    // Releases the stream. Idempotent; afterwards most operations fail as closed.
    virtual void Close() { Dispose(true); }
    void Dispose() { Close(); }

    // The runtime's simple type name of the concrete stream ("MemoryStream"), used in messages.
    virtual std::string_view TypeName() const { return "Stream"; }

    // The shared stream that accepts every write and reads nothing. It is also a sentinel: a
    // forwarding stream that is this one means "forward nothing", so compare by address.
    static Stream& Null();

    // Argument checks of the runtime's array-range forms, for streams that offer such forms:
    // offset or count negative, or the range beyond the buffer, fail as argument-out-of-range.
    static void ValidateBufferArguments(int64_t bufferLength, int64_t offset, int64_t count);
    // bufferSize must be positive and the destination writable (a closed one fails as closed).
    static void ValidateCopyToArguments(const Stream& destination, int32_t bufferSize);

protected:
    // Releases resources; called by Close. Must tolerate being called more than once.
    virtual void Dispose(bool disposing) { (void)disposing; }

    int32_t GetCopyBufferSize() const;

    [[noreturn]] static void ThrowNotReadable();
    [[noreturn]] static void ThrowNotWritable();
    [[noreturn]] static void ThrowNotSeekable();
    // "Cannot access a closed Stream.", with "Object name: '<name>'." when a name is given.
    [[noreturn]] static void ThrowStreamClosed(std::string_view objectName = {});
};

// Stream::Null's type. Its Close does nothing, so the shared instance is never spent.
class NullStream : public Stream {
public:
    bool CanRead() const override { return true; }
    bool CanWrite() const override { return true; }
    bool CanSeek() const override { return true; }
    int64_t Length() const override { return 0; }
    int64_t Position() const override { return 0; }
    void SetPosition(int64_t) override {}
    int64_t Seek(int64_t, SeekOrigin) override { return 0; }
    void SetLength(int64_t) override {}
    int32_t Read(std::span<uint8_t>) override { return 0; }
    int32_t ReadByte() override { return -1; }
    void Write(std::span<const uint8_t>) override {}
    void WriteByte(uint8_t) override {}
    void Flush() override {}
    using Stream::CopyTo;
    void CopyTo(Stream& destination, int32_t bufferSize) override;
    using Stream::CopyToAsync;
    Task<> CopyToAsync(Stream& destination, int32_t bufferSize, CancellationToken token) override;
    std::string_view TypeName() const override { return "NullStream"; }
};

} // namespace Sys
