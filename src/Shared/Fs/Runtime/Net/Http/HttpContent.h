#pragma once
// The body of a request or response with its content headers (Content-Length, Content-Type,
// Content-Encoding, ...). A response body that is still arriving is read through the stream of
// ReadAsStreamAsync; LoadIntoBufferAsync reads it whole into memory first, after which every
// read is served from the buffer.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Fs/Runtime/Net/Http/HttpHeaders.h"

namespace Sys {
class Stream;
}

namespace Core::Net::Http {

class HttpContent {
public:
    HttpContent() = default;
    HttpContent(const HttpContent&) = delete;
    HttpContent& operator=(const HttpContent&) = delete;
    virtual ~HttpContent();

    HttpHeaders& Headers() noexcept { return _headers; }
    const HttpHeaders& Headers() const noexcept { return _headers; }
    // The Content-Length header as a number; none when absent or not a valid length.
    std::optional<std::int64_t> ContentLength() const;

    // The body as a stream. A content that has been buffered gives a new memory stream over the
    // buffer on every call; otherwise the one stream of the body (a second call gives it again).
    Sys::Task<std::shared_ptr<Sys::Stream>> ReadAsStreamAsync(Sys::CancellationToken token = {});
    // The whole body (buffering it first).
    Sys::Task<std::vector<std::uint8_t>> ReadAsByteArrayAsync(Sys::CancellationToken token = {});
    // Reads the rest of the body into memory; does nothing when that has been done.
    Sys::Task<> LoadIntoBufferAsync(Sys::CancellationToken token = {});
    bool IsBuffered() const noexcept { return _buffer != nullptr; }

    // Releases the body (a transfer still running is aborted). Idempotent.
    virtual void Dispose();

protected:
    virtual Sys::Task<std::shared_ptr<Sys::Stream>> CreateContentStreamAsync(Sys::CancellationToken token) = 0;
    // Contents that start out in memory hand their bytes over here.
    void SetBuffer(std::shared_ptr<const std::vector<std::uint8_t>> bytes) noexcept { _buffer = std::move(bytes); }

private:
    HttpHeaders _headers;
    std::shared_ptr<const std::vector<std::uint8_t>> _buffer;
};

// A body held in memory; sets its Content-Length.
class ByteArrayContent final : public HttpContent {
public:
    explicit ByteArrayContent(std::vector<std::uint8_t> bytes);
    std::span<const std::uint8_t> Bytes() const noexcept { return *_bytes; }

protected:
    Sys::Task<std::shared_ptr<Sys::Stream>> CreateContentStreamAsync(Sys::CancellationToken token) override;

private:
    std::shared_ptr<const std::vector<std::uint8_t>> _bytes;
};

// Names that belong to a content's headers rather than to the message's.
bool IsContentHeader(std::string_view name) noexcept;

} // namespace Core::Net::Http
