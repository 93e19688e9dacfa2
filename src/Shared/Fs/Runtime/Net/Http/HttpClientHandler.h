#pragma once
// The innermost handler: puts requests on the network with libcurl. Each handler keeps its own
// connections (at most MaxConnectionsPerServer to one server; further requests wait for one) and
// one network thread, started by the first request. Responses are handed over at their headers;
// the body streams in afterwards, held back while the reader does not keep up.
//
// Server certificates: the platform validates chain and host name, then the handler's callback
// (or, without one, the process-wide callback of ServicePointManager) decides with the errors it
// found; with neither, only a certificate without errors passes. The handler follows redirects
// (never from https to http) and decodes the content encodings it asked for.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Fs/Runtime/Net/Http/Certificates.h"
#include "Shared/Fs/Runtime/Net/Http/HttpMessageHandler.h"

namespace Core::Net::Http {

// Flag values as the runtime defines them.
enum class SslProtocols : std::int32_t {
    None = 0,
    Tls = 192,
    Tls11 = 768,
    Tls12 = 3072,
    Tls13 = 12288,
};
SYS_FLAG_ENUM(SslProtocols);

enum class DecompressionMethods : std::int32_t { None = 0, GZip = 1, Deflate = 2, Brotli = 4 };
SYS_FLAG_ENUM(DecompressionMethods);

namespace Detail {
class CurlAgent;
}

class HttpClientHandler : public HttpMessageHandler {
public:
    HttpClientHandler();
    ~HttpClientHandler() override;

    // Settings; each request takes the values current when it is sent.
    void SetServerCertificateCustomValidationCallback(ServerCertificateCustomValidationCallback callback);
    // None lets the TLS library choose; otherwise the handshake stays within the lowest and the
    // highest protocol named.
    SslProtocols GetSslProtocols() const;
    void SetSslProtocols(SslProtocols protocols);
    DecompressionMethods AutomaticDecompression() const;
    void SetAutomaticDecompression(DecompressionMethods methods);
    void SetAllowAutoRedirect(bool allow);
    void SetMaxAutomaticRedirections(int count);
    // Read when the handler starts its network thread; the default is
    // ServicePointManager::DefaultConnectionLimit at construction.
    int MaxConnectionsPerServer() const;
    void SetMaxConnectionsPerServer(int count);
    // PEM certificates trusted instead of the system's store (a private deployment, tests).
    void SetCustomTrustStorePem(std::string pem);

    // Fails with Sys::NotSupportedException for schemes other than http and https; transport
    // failures are Sys::HttpRequestException with a WebException inside; a cancelled token ends
    // the send with a cancellation.
    Sys::Task<ResponsePtr> SendAsync(RequestPtr request, Sys::CancellationToken token) override;
    // Fails every request in flight and stops the network thread; later sends fail with
    // Sys::ObjectDisposedException.
    void Dispose() override;
    std::string_view TypeName() const noexcept override { return "System.Net.Http.HttpClientHandler"; }

    struct Settings;

private:
    std::shared_ptr<Detail::CurlAgent> Agent();

    mutable std::mutex _mutex;
    std::shared_ptr<Settings> _settings; // copied on write, so a request keeps the values it started with
    std::shared_ptr<Detail::CurlAgent> _agent;
    bool _disposed = false;
};

} // namespace Core::Net::Http
