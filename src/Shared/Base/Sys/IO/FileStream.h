#pragma once
// A stream over a file, with the runtime's open modes, access, sharing and buffering.
//
// Sharing: FileShare::None takes an exclusive lock on the open file, any other share a shared
// one (flock), so while one stream holds a file with None no other FileStream opens it, and None
// is refused while others hold it: the second open fails with Sys::IOException "The process cannot
// access the file '<path>' because it is being used by another process.". The lock is advisory:
// it binds this layer's streams and file helpers, not other programs. Create and Truncate take
// the lock before cutting the file, so a refused open never destroys the holder's content.
//
// Buffering: bufferSize 0 or 1 writes straight through to the file (a download written as it
// arrives); larger sizes buffer reads and writes in memory. Errors name the file's full path.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Base/Sys/IO/Stream.h"

namespace Sys {

enum class FileMode : int32_t {
    CreateNew = 1,    // fails when the file exists
    Create = 2,       // creates, or truncates an existing file
    Open = 3,         // fails when the file is missing
    OpenOrCreate = 4,
    Truncate = 5,     // opens an existing file and cuts it to 0
    Append = 6,       // opens or creates, positioned at the end; write-only
};

enum class FileAccess : int32_t { Read = 1, Write = 2, ReadWrite = 3 };

enum class FileShare : int32_t { None = 0, Read = 1, Write = 2, ReadWrite = 3, Delete = 4, Inheritable = 16 };

SYS_FLAG_ENUM(FileShare);

enum class FileOptions : int32_t {
    None = 0,
    Encrypted = 0x4000,            // accepted and ignored: there is no file encryption here
    DeleteOnClose = 0x04000000,
    SequentialScan = 0x08000000,
    RandomAccess = 0x10000000,
    Asynchronous = 0x40000000,     // accepted; asynchronous reads and writes arrive with the task layer
    WriteThrough = static_cast<int32_t>(0x80000000u),
};

SYS_FLAG_ENUM(FileOptions);

class FileStream : public Stream {
public:
    static constexpr int32_t kDefaultBufferSize = 4096;

    // Access defaults to Write for Append, otherwise ReadWrite.
    FileStream(std::string_view path, FileMode mode);
    FileStream(std::string_view path, FileMode mode, FileAccess access, FileShare share = FileShare::Read,
               int32_t bufferSize = kDefaultBufferSize, FileOptions options = FileOptions::None);
    // Closes the file; a failure to write the buffered rest is lost here (Close reports it).
    ~FileStream() override;

    bool CanRead() const override;
    bool CanWrite() const override;
    bool CanSeek() const override;

    int64_t Length() const override;
    int64_t Position() const override;
    void SetPosition(int64_t value) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetLength(int64_t value) override;

    int32_t Read(std::span<uint8_t> buffer) override;
    void Write(std::span<const uint8_t> data) override;
    // Writes buffered bytes to the file.
    void Flush() override;
    // The same, then, when flushToDisk, waits until the system has stored the file durably.
    void Flush(bool flushToDisk);

    // The file's full path.
    const std::string& Name() const noexcept { return _path; }

    std::string_view TypeName() const override { return "FileStream"; }

protected:
    void Dispose(bool disposing) override;

private:
    void EnsureOpen() const;
    void EnsureReadable() const;
    void EnsureWritable() const;
    void FlushWriteBuffer();
    // Forgets read-ahead bytes, moving the file position back to the logical one.
    void DiscardReadBuffer();
    int32_t ReadFile(uint8_t* data, size_t count);
    void WriteFile(const uint8_t* data, size_t count);
    void SeekTo(int64_t target);

    std::string _path;
    int _fd = -1;
    FileAccess _access = FileAccess::Read;
    bool _canSeek = false;
    bool _deleteOnClose = false;
    int64_t _appendStart = -1;   // Append mode: bytes before this may not be overwritten or cut
    int64_t _filePos = 0;        // where the next read or write of the file itself happens
    std::vector<uint8_t> _buffer;
    int32_t _bufferSize = 0;     // 0: unbuffered
    int32_t _readPos = 0;
    int32_t _readLen = 0;
    int32_t _writePos = 0;
};

} // namespace Sys
