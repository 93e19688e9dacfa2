#include "Shared/Base/Sys/IO/DeflateStream.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <new>
#include <string>

#include <zlib.h>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"

namespace Sys {
namespace {

constexpr size_t kBufferSize = 8192;
// Raw DEFLATE: a negative window size tells zlib there is no header or trailer.
constexpr int kRawWindowBits = -15;
constexpr int kMemLevel = 8;

int ZLevel(CompressionLevel level)
{
    switch (level) {
    case CompressionLevel::Optimal: return Z_DEFAULT_COMPRESSION;
    case CompressionLevel::Fastest: return Z_BEST_SPEED;
    case CompressionLevel::NoCompression: return Z_NO_COMPRESSION;
    case CompressionLevel::SmallestSize: return Z_BEST_COMPRESSION;
    }
    throw ArgumentOutOfRangeException("compressionLevel", "Enum value was out of legal range.");
}

[[noreturn]] void ThrowNotSupported()
{
    throw NotSupportedException("This operation is not supported.");
}

[[noreturn]] void ThrowZlibFailure(int ret, const z_stream& z)
{
    if (ret == Z_MEM_ERROR)
        throw std::bad_alloc();
    // Only a misuse of zlib gets here; damaged data is reported as Z_DATA_ERROR.
    throw InvalidOperationException(std::string("zlib failed: ") + (z.msg ? z.msg : std::to_string(ret)));
}

uInt ChunkSize(size_t size)
{
    return static_cast<uInt>(std::min<size_t>(size, UINT_MAX));
}

} // namespace

DeflateStream::DeflateStream(Stream& stream, CompressionMode mode, bool leaveOpen)
    : DeflateStream(stream, mode, leaveOpen, kNoLimit)
{
}

DeflateStream::DeflateStream(Stream& stream, CompressionMode mode, bool leaveOpen, int64_t maxDecompressedSize)
    : _stream(&stream), _leaveOpen(leaveOpen)
{
    Init(mode, Z_DEFAULT_COMPRESSION, maxDecompressedSize);
}

DeflateStream::DeflateStream(Stream& stream, CompressionLevel level, bool leaveOpen)
    : _stream(&stream), _leaveOpen(leaveOpen)
{
    Init(CompressionMode::Compress, ZLevel(level), kNoLimit);
}

DeflateStream::DeflateStream(std::unique_ptr<Stream> stream, CompressionMode mode, int64_t maxDecompressedSize)
    : _owned(std::move(stream)), _stream(_owned.get())
{
    if (!_stream)
        throw ArgumentNullException("stream");
    Init(mode, Z_DEFAULT_COMPRESSION, maxDecompressedSize);
}

DeflateStream::DeflateStream(std::unique_ptr<Stream> stream, CompressionLevel level)
    : _owned(std::move(stream)), _stream(_owned.get())
{
    if (!_stream)
        throw ArgumentNullException("stream");
    Init(CompressionMode::Compress, ZLevel(level), kNoLimit);
}

void DeflateStream::Init(CompressionMode mode, int level, int64_t maxDecompressedSize)
{
    if (mode != CompressionMode::Decompress && mode != CompressionMode::Compress)
        throw ArgumentException("Enum value was out of legal range.", "mode");
    if (mode == CompressionMode::Decompress && !_stream->CanRead())
        throw ArgumentException("Stream does not support reading.", "stream");
    if (mode == CompressionMode::Compress && !_stream->CanWrite())
        throw ArgumentException("Stream does not support writing.", "stream");
    if (maxDecompressedSize < kNoLimit)
        throw ArgumentOutOfRangeException("maxDecompressedSize", "Non-negative number required.");

    auto z = std::make_unique<z_stream>();
    const int ret = mode == CompressionMode::Decompress
                        ? inflateInit2(z.get(), kRawWindowBits)
                        : deflateInit2(z.get(), level, Z_DEFLATED, kRawWindowBits, kMemLevel, Z_DEFAULT_STRATEGY);
    if (ret != Z_OK)
        ThrowZlibFailure(ret, *z);
    _z = std::move(z);
    _mode = mode;
    _limit = maxDecompressedSize;
    _buffer.resize(kBufferSize);
}

DeflateStream::~DeflateStream()
{
    try {
        DeflateStream::Dispose(true);
    } catch (...) {
        // A destructor cannot report; callers that need the data complete call Close.
    }
}

void DeflateStream::Dispose(bool)
{
    if (_disposed)
        return;
    _disposed = true;
    std::exception_ptr failure;
    if (_mode == CompressionMode::Compress && _wroteBytes && _z) {
        try {
            _z->next_in = nullptr;
            _z->avail_in = 0;
            RunDeflater(Z_FINISH);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (_z) {
        if (_mode == CompressionMode::Decompress)
            inflateEnd(_z.get());
        else
            deflateEnd(_z.get());
        _z.reset();
    }
    _buffer.clear();
    _buffer.shrink_to_fit();
    if (!_leaveOpen) {
        try {
            _stream->Close();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool DeflateStream::CanRead() const
{
    return !_disposed && _mode == CompressionMode::Decompress && _stream->CanRead();
}

bool DeflateStream::CanWrite() const
{
    return !_disposed && _mode == CompressionMode::Compress && _stream->CanWrite();
}

int64_t DeflateStream::Length() const { ThrowNotSupported(); }
int64_t DeflateStream::Position() const { ThrowNotSupported(); }
void DeflateStream::SetPosition(int64_t) { ThrowNotSupported(); }
int64_t DeflateStream::Seek(int64_t, SeekOrigin) { ThrowNotSupported(); }
void DeflateStream::SetLength(int64_t) { ThrowNotSupported(); }

Stream& DeflateStream::BaseStream() const
{
    return *_stream;
}

void DeflateStream::EnsureNotDisposed() const
{
    if (_disposed)
        ThrowStreamClosed("DeflateStream");
}

void DeflateStream::EnsureDecompressionMode() const
{
    if (_mode != CompressionMode::Decompress)
        throw InvalidOperationException("Reading from the compression stream is not supported.");
}

void DeflateStream::EnsureCompressionMode() const
{
    if (_mode != CompressionMode::Compress)
        throw InvalidOperationException("Writing to the compression stream is not supported.");
}

int32_t DeflateStream::Read(std::span<uint8_t> buffer)
{
    EnsureDecompressionMode();
    EnsureNotDisposed();
    if (buffer.empty() || _finished)
        return 0;
    uint8_t probe = 0;
    for (;;) {
        if (_z->avail_in == 0 && !_inputEnded) {
            const int32_t n = _stream->Read(_buffer);
            if (n <= 0) {
                _inputEnded = true;
            } else {
                _sawInput = true;
                _z->next_in = _buffer.data();
                _z->avail_in = static_cast<uInt>(n);
            }
        }
        // At the cap, one more byte of output is asked for only to learn whether the data goes on.
        size_t room = std::min<size_t>(buffer.size(), INT32_MAX);
        if (_limit >= 0)
            room = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(room), _limit - _produced));
        const bool probing = room == 0;
        _z->next_out = probing ? &probe : buffer.data();
        _z->avail_out = probing ? 1u : static_cast<uInt>(room);
        const uInt before = _z->avail_out;

        const int ret = inflate(_z.get(), Z_NO_FLUSH);
        if (ret == Z_DATA_ERROR || ret == Z_NEED_DICT)
            throw InvalidDataException();
        if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR)
            ThrowZlibFailure(ret, *_z);
        if (ret == Z_STREAM_END)
            _finished = true;

        const auto produced = static_cast<int32_t>(before - _z->avail_out);
        if (produced > 0) {
            if (probing)
                throw InvalidDataException("Decompressed data exceeds the limit of " + std::to_string(_limit) +
                                           " bytes.");
            _produced += produced;
            return produced;
        }
        if (_finished)
            return 0;
        if (_z->avail_in == 0 && _inputEnded) {
            if (!_sawInput) {
                _finished = true;
                return 0;
            }
            throw InvalidDataException("Found truncated data while decoding.");
        }
    }
}

void DeflateStream::Write(std::span<const uint8_t> data)
{
    EnsureCompressionMode();
    EnsureNotDisposed();
    if (data.empty())
        return;
    _wroteBytes = true;
    while (!data.empty()) {
        const uInt chunk = ChunkSize(data.size());
        _z->next_in = const_cast<Bytef*>(data.data()); // zlib never writes through next_in
        _z->avail_in = chunk;
        RunDeflater(Z_NO_FLUSH);
        data = data.subspan(chunk);
    }
}

void DeflateStream::Flush()
{
    EnsureNotDisposed();
    if (_mode != CompressionMode::Compress)
        return;
    if (_wroteBytes) {
        _z->avail_in = 0;
        RunDeflater(Z_SYNC_FLUSH);
    }
    _stream->Flush();
}

void DeflateStream::RunDeflater(int flush)
{
    for (;;) {
        _z->next_out = _buffer.data();
        _z->avail_out = static_cast<uInt>(_buffer.size());
        const int ret = deflate(_z.get(), flush);
        // Z_BUF_ERROR only says there was nothing to do (a repeated flush).
        if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR)
            ThrowZlibFailure(ret, *_z);
        const size_t have = _buffer.size() - _z->avail_out;
        if (have > 0)
            _stream->Write(std::span<const uint8_t>(_buffer.data(), have));
        if (flush == Z_FINISH) {
            if (ret == Z_STREAM_END)
                return;
            continue;
        }
        if (_z->avail_out != 0)
            return;
    }
}

std::vector<uint8_t> Deflate::Compress(std::span<const uint8_t> data, CompressionLevel level)
{
    MemoryStream output;
    DeflateStream deflater(output, level, true);
    deflater.Write(data);
    deflater.Close();
    return output.ToArray();
}

std::vector<uint8_t> Deflate::Decompress(std::span<const uint8_t> data, int64_t maxDecompressedSize)
{
    const int64_t cap = maxDecompressedSize >= 0 ? maxDecompressedSize : kMaxArrayLength;
    MemoryStream input(data);
    DeflateStream inflater(input, CompressionMode::Decompress, true, cap);
    // Start no larger than the input and double: memory follows the output actually produced.
    std::vector<uint8_t> output(static_cast<size_t>(
        std::max<int64_t>(1, std::min<int64_t>(cap, std::max<int64_t>(4096, static_cast<int64_t>(data.size()))))));
    size_t used = 0;
    for (;;) {
        if (used == output.size()) {
            int64_t next = std::min<int64_t>(static_cast<int64_t>(output.size()) * 2, cap);
            if (next <= static_cast<int64_t>(used))
                next = static_cast<int64_t>(used) + 1; // room to learn whether the data ends at the cap
            output.resize(static_cast<size_t>(next));
        }
        const int32_t n = inflater.Read(std::span<uint8_t>(output).subspan(used));
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
    }
    output.resize(used);
    return output;
}

} // namespace Sys
