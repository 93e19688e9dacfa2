#pragma once
// The entry point for sending requests: a client over a handler chain, with headers added to
// every request. No overall time-out: the handlers decide how long an attempt may take.

#include <memory>
#include <string_view>

#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Fs/Runtime/Net/Http/HttpMessageHandler.h"

namespace Core::Net::Http {

enum class HttpCompletionOption : std::int32_t {
    // The send completes once the whole body has been read into memory.
    ResponseContentRead = 0,
    // The send completes at the headers; the body is read through the content's stream.
    ResponseHeadersRead = 1,
};

class HttpClient {
public:
    // With disposeHandler set, disposing the client disposes the handler.
    explicit HttpClient(std::shared_ptr<HttpMessageHandler> handler, bool disposeHandler = true);
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

    // Added to every request that does not carry a header of the same name.
    HttpHeaders& DefaultRequestHeaders() noexcept { return _defaultHeaders; }
    const HttpHeaders& DefaultRequestHeaders() const noexcept { return _defaultHeaders; }

    // A request is sent through a client once (Sys::InvalidOperationException for a second time);
    // after Dispose, Sys::ObjectDisposedException.
    Sys::Task<ResponsePtr> SendAsync(RequestPtr request, HttpCompletionOption option, Sys::CancellationToken token);
    Sys::Task<ResponsePtr> SendAsync(RequestPtr request, Sys::CancellationToken token = {});
    Sys::Task<ResponsePtr> GetAsync(std::string_view requestUri, HttpCompletionOption option,
                                   Sys::CancellationToken token = {});

    void Dispose();

private:
    std::shared_ptr<HttpMessageHandler> _handler;
    bool _disposeHandler;
    bool _disposed = false;
    HttpHeaders _defaultHeaders;
};

} // namespace Core::Net::Http
