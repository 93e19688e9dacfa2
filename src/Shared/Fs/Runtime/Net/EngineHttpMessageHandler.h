#pragma once
// An innermost handler in the shape of the engine's web request: a GET without a body whose whole
// response body is collected in memory before the response is handed over. The standard chain of
// NetFit does not use it.
//
// It performs GETs only: any other method, or a GET that carries content, fails with
// Sys::NotSupportedException instead of going out as something the caller did not ask for.
// Request headers with several values are sent as one value joined by ";"; response headers the
// collections refuse are dropped.

#include <memory>

#include "Shared/Fs/Runtime/Net/Http/HttpClientHandler.h"
#include "Shared/Fs/Runtime/Net/Http/HttpMessageHandler.h"

namespace Core::Net {

class EngineHttpMessageHandler : public Http::HttpMessageHandler {
public:
    // The web requests go out through transport (a new HttpClientHandler without a certificate
    // callback of its own when null, so the process-wide check decides).
    explicit EngineHttpMessageHandler(std::shared_ptr<Http::HttpMessageHandler> transport = nullptr);

    // The token ends the wait with a cancellation and abandons the web request.
    Sys::Task<Http::ResponsePtr> SendAsync(Http::RequestPtr request, Sys::CancellationToken token) override;
    void Dispose() override;
    std::string_view TypeName() const noexcept override { return "Core.Net.EngineHttpMessageHandler"; }

private:
    std::shared_ptr<Http::HttpMessageHandler> _transport;
};

} // namespace Core::Net
