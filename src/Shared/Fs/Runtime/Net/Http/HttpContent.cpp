#include "Shared/Fs/Runtime/Net/Http/HttpContent.h"

#include <charconv>

#include "Shared/Base/Sys/IO/MemoryStream.h"

namespace Core::Net::Http {
namespace {

// A read-only stream over a shared buffer that keeps the buffer alive.
class SharedBufferStream final : public Sys::MemoryStream {
public:
    explicit SharedBufferStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
        : Sys::MemoryStream(std::span<const std::uint8_t>(*bytes)), _bytes(std::move(bytes))
    {
    }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> _bytes;
};

} // namespace

HttpContent::~HttpContent() = default;

std::optional<std::int64_t> HttpContent::ContentLength() const
{
    const auto* values = _headers.TryGetValues("Content-Length");
    if (values == nullptr || values->size() != 1)
        return std::nullopt;
    const std::string& text = values->front();
    std::int64_t length = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (ec != std::errc() || end != text.data() + text.size() || length < 0)
        return std::nullopt;
    return length;
}

Sys::Task<std::shared_ptr<Sys::Stream>> HttpContent::ReadAsStreamAsync(Sys::CancellationToken token)
{
    if (_buffer)
        co_return std::make_shared<SharedBufferStream>(_buffer);
    co_return co_await CreateContentStreamAsync(std::move(token));
}

Sys::Task<> HttpContent::LoadIntoBufferAsync(Sys::CancellationToken token)
{
    if (_buffer)
        co_return;
    std::shared_ptr<Sys::Stream> body = co_await CreateContentStreamAsync(token);
    Sys::MemoryStream memory;
    co_await body->CopyToAsync(memory, Sys::Stream::kDefaultCopyBufferSize, token);
    body->Close();
    _buffer = std::make_shared<const std::vector<std::uint8_t>>(memory.ToArray());
}

Sys::Task<std::vector<std::uint8_t>> HttpContent::ReadAsByteArrayAsync(Sys::CancellationToken token)
{
    co_await LoadIntoBufferAsync(std::move(token));
    co_return *_buffer;
}

void HttpContent::Dispose() {}

ByteArrayContent::ByteArrayContent(std::vector<std::uint8_t> bytes)
    : _bytes(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)))
{
    Headers().Add("Content-Length", std::to_string(_bytes->size()));
    SetBuffer(_bytes);
}

Sys::Task<std::shared_ptr<Sys::Stream>> ByteArrayContent::CreateContentStreamAsync(Sys::CancellationToken)
{
    co_return std::make_shared<SharedBufferStream>(_bytes);
}

bool IsContentHeader(std::string_view name) noexcept
{
    static constexpr std::string_view kNames[] = {
        "Allow",           "Content-Disposition", "Content-Encoding", "Content-Language", "Content-Length",
        "Content-Location", "Content-MD5",        "Content-Range",    "Content-Type",     "Expires",
        "Last-Modified",
    };
    for (const auto candidate : kNames)
        if (HttpHeaders::NameEquals(candidate, name))
            return true;
    return false;
}

} // namespace Core::Net::Http
