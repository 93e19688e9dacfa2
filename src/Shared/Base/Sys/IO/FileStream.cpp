/*
 * Implements a file stream over POSIX descriptors, with one buffer serving as read-ahead or as
 * pending output. For a seekable file, _filePos is the offset of the next pread or pwrite, and the
 * caller's position is derived from it and the buffer counters. There, Read flushes pending output
 * and Write drops the read-ahead, so the two never hold data together. Public operations check
 * state and access first, then settle the buffer, then reach ReadFile or WriteFile. The
 * constructor locks before it truncates, and Dispose releases descriptor and lock even when the
 * last flush fails.
 */
#include "Shared/Base/Sys/IO/FileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/IoErrors.h"
#include "Shared/Base/Sys/IO/Path.h"

namespace Sys {
namespace {

// Union of the accepted flags; a value with a bit outside it is rejected. A new flag must be added
// here as well or the constructor will refuse it.
constexpr int32_t kValidShareBits = static_cast<int32_t>(FileShare::ReadWrite) |
                                    static_cast<int32_t>(FileShare::Delete) |
                                    static_cast<int32_t>(FileShare::Inheritable);
constexpr uint32_t kValidOptionBits =
    static_cast<uint32_t>(FileOptions::Encrypted) | static_cast<uint32_t>(FileOptions::DeleteOnClose) |
    static_cast<uint32_t>(FileOptions::SequentialScan) | static_cast<uint32_t>(FileOptions::RandomAccess) |
    static_cast<uint32_t>(FileOptions::Asynchronous) | static_cast<uint32_t>(FileOptions::WriteThrough);

// Used for exception text only; "?" covers values that are no enumerator.
const char* ModeName(FileMode mode)
{
    switch (mode) {
    case FileMode::CreateNew: return "CreateNew";
    case FileMode::Create: return "Create";
    case FileMode::Open: return "Open";
    case FileMode::OpenOrCreate: return "OpenOrCreate";
    case FileMode::Truncate: return "Truncate";
    case FileMode::Append: return "Append";
    }
    return "?";
}

const char* AccessName(FileAccess access)
{
    switch (access) {
    case FileAccess::Read: return "Read";
    case FileAccess::Write: return "Write";
    case FileAccess::ReadWrite: return "ReadWrite";
    }
    return "?";
}

bool HasOption(FileOptions options, FileOptions flag)
{
    return (static_cast<uint32_t>(options) & static_cast<uint32_t>(flag)) != 0;
}

// Access is treated as two bits, 1 for reading and 2 for writing, so ReadWrite satisfies both
// tests.
bool Reads(FileAccess access) { return (static_cast<int32_t>(access) & 1) != 0; }
bool Writes(FileAccess access) { return (static_cast<int32_t>(access) & 2) != 0; }

// Runs before the file system is touched, so an invalid combination cannot create or truncate
// anything. Range checks come first because the later tests and messages assume valid enumerators.
void ValidateArguments(FileMode mode, FileAccess access, FileShare share, int32_t bufferSize, FileOptions options)
{
    if (mode < FileMode::CreateNew || mode > FileMode::Append)
        throw ArgumentOutOfRangeException("mode", "Enum value was out of legal range.");
    if (access < FileAccess::Read || access > FileAccess::ReadWrite)
        throw ArgumentOutOfRangeException("access", "Enum value was out of legal range.");
    if ((static_cast<int32_t>(share) & ~kValidShareBits) != 0)
        throw ArgumentOutOfRangeException("share", "Enum value was out of legal range.");
    if ((static_cast<uint32_t>(options) & ~kValidOptionBits) != 0)
        throw ArgumentOutOfRangeException("options", "Enum value was out of legal range.");
    if (bufferSize < 0)
        throw ArgumentOutOfRangeException("bufferSize", "Non-negative number required.");
    // Read-only access leaves just Open and OpenOrCreate, as the other modes create, empty or
    // extend a file.
    if (!Writes(access) && (mode == FileMode::Truncate || mode == FileMode::CreateNew ||
                            mode == FileMode::Create || mode == FileMode::Append))
        throw ArgumentException(std::string("Combining FileMode: ") + ModeName(mode) +
                                    " with FileAccess: " + AccessName(access) + " is invalid.",
                                "access");
    if (Reads(access) && mode == FileMode::Append)
        throw ArgumentException("Append access can be requested only in write-only mode.", "access");
}

} // namespace

// Append needs its own default, since the combination with read access is rejected by the
// validation.
FileStream::FileStream(std::string_view path, FileMode mode)
    : FileStream(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite)
{
}

FileStream::FileStream(std::string_view path, FileMode mode, FileAccess access, FileShare share,
                       int32_t bufferSize, FileOptions options)
    : _access(access)
{
    Detail::CheckPathArgument(path, "path");
    ValidateArguments(mode, access, share, bufferSize, options);
    _path = Path::GetFullPath(path);

    int flags = O_CLOEXEC;
    flags |= access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
    switch (mode) {
    case FileMode::CreateNew: flags |= O_CREAT | O_EXCL; break;
    // O_TRUNC is left out because it would empty the file before the lock is tested. O_APPEND is
    // left out too: on Linux it makes pwrite ignore its offset, whereas this class tracks the
    // position itself.
    case FileMode::Create:
    case FileMode::OpenOrCreate:
    case FileMode::Append: flags |= O_CREAT; break;
    case FileMode::Open:
    case FileMode::Truncate: break;
    }
    if (HasOption(options, FileOptions::WriteThrough))
        flags |= O_SYNC;

    int fd;
    // A signal can interrupt open, for instance on a slow device; that is no failure, so the call
    // is repeated. The mode 0666 is still reduced by the process umask.
    do {
        fd = ::open(_path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Detail::ThrowIoError(errno, _path);

    // The destructor does not run when a constructor throws, so the descriptor has to be closed
    // here. The error is passed by value, so close cannot overwrite it.
    const auto fail = [&](int err) {
        ::close(fd);
        Detail::ThrowIoError(err, _path);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail(errno);
    if (S_ISDIR(st.st_mode))
        fail(EACCES); // the runtime refuses a folder opened as a file

    // Lock before truncating: a refused open must leave the holder's content alone.
    const int lockOp = (share == FileShare::None ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(fd, lockOp) != 0) {
        const int err = errno;
        // File systems without locks (some network mounts) still open; only a held lock refuses.
        if (err == EWOULDBLOCK)
            fail(err);
    }
    // The size test avoids a pointless ftruncate, which would also fail on pipes and many devices,
    // as those report size 0.
    if ((mode == FileMode::Create || mode == FileMode::Truncate) && st.st_size != 0) {
        if (::ftruncate(fd, 0) != 0)
            fail(errno);
        st.st_size = 0;
    }

    _fd = fd;
    // Pipes and terminals refuse lseek. They then use plain read and write and have no Length or
    // Position.
    _canSeek = ::lseek(fd, 0, SEEK_CUR) >= 0;
    _deleteOnClose = HasOption(options, FileOptions::DeleteOnClose);
    // Writing starts at the old end, and _appendStart marks the boundary that Seek and SetLength
    // refuse to go below.
    if (mode == FileMode::Append && _canSeek) {
        _appendStart = st.st_size;
        _filePos = st.st_size;
    }
    if (HasOption(options, FileOptions::SequentialScan))
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    else if (HasOption(options, FileOptions::RandomAccess))
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    // Sizes 0 and 1 both mean unbuffered, stored as 0 so that later code has one value to test.
    _bufferSize = bufferSize > 1 ? bufferSize : 0;
}

FileStream::~FileStream()
{
    try {
        FileStream::Dispose(true);
    } catch (...) {
        // A destructor cannot report; callers that care call Close and see the failure.
    }
}

// A repeated call finds _fd at -1 and does nothing, so Close followed by destruction is fine.
void FileStream::Dispose(bool)
{
    if (_fd < 0)
        return;
    // The guard's destructor runs after the flush below whether or not it throws, so a full disk
    // still reports its error without leaking the descriptor or the lock. The file is unlinked
    // while the lock is still held.
    struct Release {
        FileStream& self;
        ~Release()
        {
            if (self._deleteOnClose)
                ::unlink(self._path.c_str());
            ::close(self._fd); // also drops the lock
            self._fd = -1;
            self._buffer.clear();
            self._buffer.shrink_to_fit();
        }
    } release{*this};
    FlushWriteBuffer();
}

// These answer false on a closed stream and never throw.
bool FileStream::CanRead() const { return _fd >= 0 && Reads(_access); }
bool FileStream::CanWrite() const { return _fd >= 0 && Writes(_access); }
bool FileStream::CanSeek() const { return _fd >= 0 && _canSeek; }

void FileStream::EnsureOpen() const
{
    if (_fd < 0)
        Detail::ThrowClosed({}, "Cannot access a closed file.");
}

void FileStream::EnsureReadable() const
{
    // The open check comes first, so a closed stream is reported as closed and not as lacking
    // access.
    EnsureOpen();
    if (!Reads(_access))
        ThrowNotReadable();
}

void FileStream::EnsureWritable() const
{
    EnsureOpen();
    if (!Writes(_access))
        ThrowNotWritable();
}

int64_t FileStream::Length() const
{
    EnsureOpen();
    if (!_canSeek)
        ThrowNotSeekable();
    struct stat st {};
    // Example: with 100 bytes on disk, _filePos 95 and 10 pending bytes, the length is 105. After
    // a mere seek to 500 it remains 100.
    if (::fstat(_fd, &st) != 0)
        Detail::ThrowIoError(errno, _path);
    // Buffered bytes past the end already count; a position past the end does not.
    return _writePos > 0 ? std::max<int64_t>(st.st_size, _filePos + _writePos) : int64_t{st.st_size};
}

int64_t FileStream::Position() const
{
    EnsureOpen();
    if (!_canSeek)
        ThrowNotSeekable();
    // After reading 100 bytes through a 4096-byte buffer, _filePos is 4096 with 3996 bytes unread,
    // which gives 100. With _filePos 100 and 10 pending bytes it gives 110.
    return _filePos - (_readLen - _readPos) + _writePos;
}

void FileStream::SetPosition(int64_t value)
{
    if (value < 0)
        throw ArgumentOutOfRangeException("value", "Non-negative number required.");
    Seek(value, SeekOrigin::Begin);
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin)
{
    EnsureOpen();
    if (!_canSeek)
        ThrowNotSeekable();
    int64_t base = 0;
    switch (origin) {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = Position(); break;
    case SeekOrigin::End: base = Length(); break;
    default: throw ArgumentException("Invalid seek origin.", "origin");
    }
    // The overflow test comes first so that base + offset is computed only when it fits. A
    // negative offset cannot overflow because base is never negative. Base 10 with offset -20
    // gives -10 and is refused.
    if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) || base + offset < 0)
        throw IOException("An attempt was made to move the position before the beginning of the stream.");
    const int64_t target = base + offset;
    if (_appendStart >= 0 && target < _appendStart)
        throw IOException("Unable seek backward to overwrite data that previously existed in a file opened "
                          "in Append mode.");
    SeekTo(target);
    return target;
}

void FileStream::SeekTo(int64_t target)
{
    // Pending bytes belong at the old position and must be written before _filePos changes.
    FlushWriteBuffer();
    // A target inside the read-ahead keeps the buffered bytes.
    const int64_t bufferStart = _filePos - _readLen;
    // With _filePos 4096 and _readLen 4096 the buffer covers 0 to 4096, so a seek to 50 just sets
    // _readPos to 50. The upper bound is included: it means the buffer is used up and the next
    // read continues at _filePos.
    if (_readLen > 0 && target >= bufferStart && target <= _filePos) {
        _readPos = static_cast<int32_t>(target - bufferStart);
        return;
    }
    _readPos = _readLen = 0;
    _filePos = target;
}

void FileStream::SetLength(int64_t value)
{
    if (value < 0)
        throw ArgumentOutOfRangeException("value", "Non-negative number required.");
    EnsureOpen();
    if (!_canSeek)
        ThrowNotSeekable();
    if (!Writes(_access))
        ThrowNotWritable();
    if (_appendStart >= 0 && value < _appendStart)
        throw IOException("Unable to truncate data that previously existed in a file opened in Append mode.");
    // Settling the buffer first makes _filePos the caller's real position, which the clamp below
    // needs. It also keeps old pending bytes from being written after the cut and stale ones from
    // being read.
    FlushWriteBuffer();
    DiscardReadBuffer();
    // Growing the file fills the new range with zeros and leaves the position where it was.
    if (::ftruncate(_fd, value) != 0)
        Detail::ThrowIoError(errno, _path);
    if (_filePos > value)
        _filePos = value;
}

void FileStream::DiscardReadBuffer()
{
    // With nothing unread, _filePos already equals the caller's position and needs no correction.
    if (_readPos == _readLen) {
        _readPos = _readLen = 0;
        return;
    }
    if (!_canSeek)
        throw NotSupportedException(
            "Cannot write to a BufferedStream while the read buffer is not empty if the underlying stream is "
            "not seekable. Ensure that the stream underlying this BufferedStream can seek or avoid "
            "interleaving read and write operations on this BufferedStream.");
    // Moves back over bytes fetched but not consumed: 4096 less 3996 unread gives 100, where the
    // next write must land.
    _filePos -= _readLen - _readPos;
    _readPos = _readLen = 0;
}

// Makes one successful system call and returns its count, which may be short; 0 means the end. The
// count is capped so that the result fits int32_t.
int32_t FileStream::ReadFile(uint8_t* data, size_t count)
{
    count = std::min<size_t>(count, static_cast<size_t>(std::numeric_limits<int32_t>::max()));
    ssize_t n;
    do {
        // pread leaves the descriptor's own offset alone, so _filePos is the sole record of the
        // position. Streams that cannot seek rely on the kernel's order and leave _filePos
        // unchanged.
        n = _canSeek ? ::pread(_fd, data, count, _filePos) : ::read(_fd, data, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        Detail::ThrowIoError(errno, _path);
    if (_canSeek)
        _filePos += n;
    return static_cast<int32_t>(n);
}

// Loops because a single call may accept only part of the data. If a later part fails, _filePos
// has already advanced past what was written.
void FileStream::WriteFile(const uint8_t* data, size_t count)
{
    while (count > 0) {
        const ssize_t n = _canSeek ? ::pwrite(_fd, data, count, _filePos) : ::write(_fd, data, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Detail::ThrowIoError(errno, _path);
        }
        if (_canSeek)
            _filePos += n;
        data += n;
        count -= static_cast<size_t>(n);
    }
}

void FileStream::FlushWriteBuffer()
{
    if (_writePos == 0)
        return;
    const int32_t pending = _writePos;
    // Cleared first: a failed write is reported once, not retried by every later operation.
    _writePos = 0;
    WriteFile(_buffer.data(), static_cast<size_t>(pending));
}

int32_t FileStream::Read(std::span<uint8_t> buffer)
{
    EnsureReadable();
    if (buffer.empty())
        return 0;
    // Pending output must reach the file first, or the read would miss it and start at the wrong
    // offset.
    if (_canSeek)
        FlushWriteBuffer();
    // Buffered bytes are returned even when fewer than requested: with 10 left and 50 wanted, the
    // result is 10. Callers needing an exact amount must loop.
    if (_readPos < _readLen) {
        const auto n = static_cast<int32_t>(std::min<size_t>(buffer.size(), static_cast<size_t>(_readLen - _readPos)));
        std::memcpy(buffer.data(), _buffer.data() + _readPos, static_cast<size_t>(n));
        _readPos += n;
        return n;
    }
    // Reset before the system call, because the old contents stop matching _filePos once it moves.
    // If the call throws, no stale bytes are left to serve.
    _readPos = _readLen = 0;
    // A request at least as large as the buffer goes straight to the caller's memory, saving a
    // copy.
    if (_bufferSize == 0 || buffer.size() >= static_cast<size_t>(_bufferSize))
        return ReadFile(buffer.data(), buffer.size());
    _buffer.resize(static_cast<size_t>(_bufferSize));
    _readLen = ReadFile(_buffer.data(), _buffer.size());
    const auto n = static_cast<int32_t>(std::min<size_t>(buffer.size(), static_cast<size_t>(_readLen)));
    std::memcpy(buffer.data(), _buffer.data(), static_cast<size_t>(n));
    _readPos = n;
    return n;
}

void FileStream::Write(std::span<const uint8_t> data)
{
    EnsureWritable();
    if (_canSeek)
        DiscardReadBuffer();
    if (data.empty())
        return;
    if (_bufferSize == 0) {
        WriteFile(data.data(), data.size());
        return;
    }
    const auto capacity = static_cast<size_t>(_bufferSize);
    // Older bytes go out first to keep the order. With capacity 4096, 4000 pending and 200 new
    // bytes, the 4000 are written and the 200 then start an empty buffer.
    if (_writePos > 0 && static_cast<size_t>(_writePos) + data.size() > capacity)
        FlushWriteBuffer();
    // Nothing is pending at this point, since data this large with pending bytes would have forced
    // the flush above.
    if (data.size() >= capacity) {
        WriteFile(data.data(), data.size());
        return;
    }
    _buffer.resize(capacity);
    std::memcpy(_buffer.data() + _writePos, data.data(), data.size());
    _writePos += static_cast<int32_t>(data.size());
    // Writing a full buffer at once keeps _writePos below capacity between successful calls.
    if (static_cast<size_t>(_writePos) == capacity)
        FlushWriteBuffer();
}

void FileStream::Flush()
{
    // Hands the data to the operating system, which may still hold it in memory; Flush(true) is
    // needed for it to survive a power loss.
    Flush(false);
}

void FileStream::Flush(bool flushToDisk)
{
    EnsureOpen();
    FlushWriteBuffer();
    // The pending bytes must be written before fsync, which covers only what the kernel has
    // received. A read-only stream has nothing of its own to sync.
    if (flushToDisk && Writes(_access) && ::fsync(_fd) != 0)
        Detail::ThrowIoError(errno, _path);
}

} // namespace Sys
