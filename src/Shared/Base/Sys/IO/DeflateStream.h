#pragma once
// Raw DEFLATE (RFC 1951: no zlib or gzip header, no trailer) over an inner stream, the form of
// every compressed file, archive entry, tag list and stored value of the system.
//
// Decompressing, damaged input fails with Sys::InvalidDataException; that includes a gzip file
// (bytes 1F 8B first), which is not raw DEFLATE, and input that ends before the final block.
// Completely empty input reads as empty content, as the runtime's stream does. A decompressed-size
// cap turns a hostile "bomb" into an Sys::InvalidDataException instead of unbounded output.
// Compressing, the data is complete only after Close; a stream that was never written emits
// nothing at all.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/IO/Stream.h"

struct z_stream_s;

namespace Sys {

enum class CompressionMode : int32_t { Decompress = 0, Compress = 1 };

enum class CompressionLevel : int32_t { Optimal = 0, Fastest = 1, NoCompression = 2, SmallestSize = 3 };

class DeflateStream : public Stream {
public:
    static constexpr int64_t kNoLimit = -1;

    // Closing this stream closes the inner one unless leaveOpen. The inner stream must outlive
    // this one. Compress mode uses CompressionLevel::Optimal.
    DeflateStream(Stream& stream, CompressionMode mode, bool leaveOpen = false);
    // Decompression refusing more than maxDecompressedSize bytes of output (kNoLimit: no cap).
    DeflateStream(Stream& stream, CompressionMode mode, bool leaveOpen, int64_t maxDecompressedSize);
    DeflateStream(Stream& stream, CompressionLevel level, bool leaveOpen = false);
    // Owning forms: the inner stream is closed and destroyed with this one.
    DeflateStream(std::unique_ptr<Stream> stream, CompressionMode mode, int64_t maxDecompressedSize = kNoLimit);
    DeflateStream(std::unique_ptr<Stream> stream, CompressionLevel level);
    // Completes the compressed data and closes; a failure here is lost (Close reports it).
    ~DeflateStream() override;

    bool CanRead() const override;
    bool CanWrite() const override;
    bool CanSeek() const override { return false; }

    // Length, Position, Seek and SetLength fail with "This operation is not supported.".
    int64_t Length() const override;
    int64_t Position() const override;
    void SetPosition(int64_t value) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetLength(int64_t value) override;

    int32_t Read(std::span<uint8_t> buffer) override;
    void Write(std::span<const uint8_t> data) override;
    // Compress mode: emits everything written so far (a sync flush) and flushes the inner stream.
    void Flush() override;

    Stream& BaseStream() const;

    std::string_view TypeName() const override { return "DeflateStream"; }

protected:
    // Compress mode: writes the final block. Then closes the inner stream unless left open.
    void Dispose(bool disposing) override;

private:
    void Init(CompressionMode mode, int level, int64_t maxDecompressedSize);
    void EnsureNotDisposed() const;
    void EnsureDecompressionMode() const;
    void EnsureCompressionMode() const;
    // Runs the deflater over the pending input with flush until it wants more input (or, for
    // Z_FINISH, until the end), writing its output to the inner stream.
    void RunDeflater(int flush);

    std::unique_ptr<Stream> _owned;
    Stream* _stream = nullptr;
    std::unique_ptr<z_stream_s> _z;
    std::vector<uint8_t> _buffer;
    CompressionMode _mode = CompressionMode::Decompress;
    bool _leaveOpen = false;
    bool _disposed = false;
    bool _wroteBytes = false;
    bool _finished = false;      // the final block was decoded
    bool _inputEnded = false;    // the inner stream reported its end
    bool _sawInput = false;
    int64_t _limit = kNoLimit;
    int64_t _produced = 0;
};

// One-shot raw DEFLATE over byte ranges.
class Deflate {
public:
    Deflate() = delete;

    // The runtime's largest byte array, and so the default cap of a one-shot decompression.
    static constexpr int64_t kMaxArrayLength = 0x7FFFFFC7;

    // As the compression stream writes it: empty input gives empty output.
    static std::vector<uint8_t> Compress(std::span<const uint8_t> data,
                                         CompressionLevel level = CompressionLevel::Optimal);
    // Fails with Sys::InvalidDataException on damaged input or when the content would exceed
    // maxDecompressedSize bytes; the output grows with the data, never from a size in the input.
    static std::vector<uint8_t> Decompress(std::span<const uint8_t> data,
                                           int64_t maxDecompressedSize = kMaxArrayLength);
};

} // namespace Sys
