#pragma once
// Creation of the HTTP clients that content downloads use, the process-wide HTTP defaults, and
// the decision whether a server certificate is accepted.
//
// The standard chain: client -> NetHandler (a new DefaultRetryPolicy per request) ->
// HttpClientHandler (certificate check HandlerCheck, TLS 1.2 or newer, automatic gzip and
// deflate decoding) -> network. The process-wide defaults are applied once, on first use: at most
// 4 connections per server, and ServiceCheck as the certificate check of handlers without one.
//
// Certificates: one that the platform validates (chain and host name) is accepted. One with chain
// errors only is accepted when its SHA-1 thumbprint equals the trusted-thumbprint setting, which
// ships empty, so by default nothing but a valid certificate passes; a host-name mismatch or a
// missing certificate is never accepted.

#include <memory>
#include <string>
#include <string_view>

#include "Shared/Fs/Runtime/Net/Http/Certificates.h"
#include "Shared/Fs/Runtime/Net/Http/HttpClient.h"
#include "Shared/Fs/Runtime/Net/Http/HttpClientHandler.h"
#include "Shared/Fs/Runtime/Net/NetHandler.h"
#include "Shared/Fs/Runtime/Net/NetPolicy.h"

namespace Core::Net {

class NetFit {
public:
    NetFit() = delete;

    // The protocols of the handlers NetFit creates.
    static constexpr Http::SslProtocols kSslProtocols = Http::SslProtocols::Tls12 | Http::SslProtocols::Tls13;
    static constexpr int kConnectionLimit = 4;

    // A client over handler (NetFit's standard chain when null) that disposes the handler with
    // itself. Logs "service callback is changed" at Error when the process-wide certificate check
    // is no longer ServiceCheck (and leaves it).
    static std::shared_ptr<Http::HttpClient> CreateHttpClient(std::shared_ptr<Http::HttpMessageHandler> handler = nullptr);
    static std::shared_ptr<NetHandler> CreateNetHandler();
    static std::shared_ptr<Http::HttpClientHandler> CreateHttpClientHandler();

    // The process-wide check: tag "srv" and the request's scheme and authority when the sender
    // is a request, otherwise tag "unk" and the sender's type name.
    static bool ServiceCheck(const Http::CertificateSender& sender, const Http::X509Certificate* certificate,
                             const Http::X509Chain* chain, Http::SslPolicyErrors errors);
    // The check of NetFit's handlers: tag "hdl" and the request's scheme and authority.
    static bool HandlerCheck(const Http::HttpRequestMessage& request, const Http::X509Certificate* certificate,
                             const Http::X509Chain* chain, Http::SslPolicyErrors errors);
    // Decides and logs "[tag] <errors> target <X509Certificate2>"subject" ("issuer") SN=… SHA1=…",
    // at Message when accepted and at Error when not.
    static bool Check(std::string_view caller, std::string_view target, const Http::X509Certificate* certificate,
                      const Http::X509Chain* chain, Http::SslPolicyErrors errors);

    static const std::shared_ptr<const Http::ServerCertificateValidationCallback>& DefaultServiceCallback();
    static const Http::ServerCertificateCustomValidationCallback& DefaultHandlerCallback();
    // Returns a new DefaultRetryPolicy on every call.
    static const INetPolicy::Factory& PolicyFactory();

    // The build setting naming the one server certificate accepted despite chain errors: its SHA-1
    // thumbprint as 40 upper-case hex digits. Empty (the shipped value): none.
    static std::string TrustedThumbprint();
    static void SetTrustedThumbprint(std::string thumbprint);

private:
    static void EnsureStarted();
};

} // namespace Core::Net
