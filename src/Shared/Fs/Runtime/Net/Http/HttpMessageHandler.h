#pragma once
// The chain a request travels down: a client hands it to its handler, delegating handlers add one
// concern each (retries, logging) and pass it to their inner handler, and the innermost handler
// puts it on the network. Every handler returns the response as soon as its headers have arrived;
// the body follows through the response's content.

#include <memory>
#include <string_view>

#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Fs/Runtime/Net/Http/HttpMessages.h"

namespace Core::Net::Http {

using ResponsePtr = std::shared_ptr<HttpResponseMessage>;
using RequestPtr = std::shared_ptr<HttpRequestMessage>;

class HttpMessageHandler {
public:
    HttpMessageHandler() = default;
    HttpMessageHandler(const HttpMessageHandler&) = delete;
    HttpMessageHandler& operator=(const HttpMessageHandler&) = delete;
    virtual ~HttpMessageHandler() = default;

    virtual Sys::Task<ResponsePtr> SendAsync(RequestPtr request, Sys::CancellationToken token) = 0;
    // Releases what the handler holds; requests in flight fail. Idempotent.
    virtual void Dispose() {}
    // The runtime's full type name, for log lines.
    virtual std::string_view TypeName() const noexcept = 0;
};

class DelegatingHandler : public HttpMessageHandler {
public:
    explicit DelegatingHandler(std::shared_ptr<HttpMessageHandler> innerHandler);

    const std::shared_ptr<HttpMessageHandler>& InnerHandler() const noexcept { return _inner; }
    Sys::Task<ResponsePtr> SendAsync(RequestPtr request, Sys::CancellationToken token) override;
    // Disposes the inner handler too.
    void Dispose() override;

private:
    std::shared_ptr<HttpMessageHandler> _inner;
};

} // namespace Core::Net::Http
