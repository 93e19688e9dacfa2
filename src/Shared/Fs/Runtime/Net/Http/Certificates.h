#pragma once
// Server certificates as the HTTP layer hands them to a validation callback, and the process-wide
// defaults of the HTTP stack (the connection limit per server and the certificate callback used by
// handlers that have none of their own).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/Core/FlagEnum.h"

namespace Core::Net::Http {

class HttpRequestMessage;

// What the platform's own validation found wrong with a server certificate.
enum class SslPolicyErrors : std::int32_t {
    None = 0,
    RemoteCertificateNotAvailable = 1,
    RemoteCertificateNameMismatch = 2,
    RemoteCertificateChainErrors = 4,
};

SYS_FLAG_ENUM(SslPolicyErrors);
// The runtime's text of the flags: "None", "RemoteCertificateNameMismatch, RemoteCertificateChainErrors".
std::string ToString(SslPolicyErrors errors);

// The server's leaf certificate, as far as a validation callback needs it.
struct X509Certificate {
    // Distinguished names, most specific part first ("CN=example.org, O=Example").
    std::string Subject;
    std::string Issuer;
    // Upper-case hex, most significant byte first.
    std::string SerialNumber;
    // SHA-1 of the DER form, 40 upper-case hex digits.
    std::string Thumbprint;
    // SHA-256 of the DER form, 64 upper-case hex digits.
    std::string Sha256Thumbprint;

    static constexpr std::string_view TypeName = "X509Certificate2";
};

// The outcome of building the certificate's chain.
struct X509Chain {
    // The verifier's texts for what failed ("self-signed certificate"); empty when the chain is good.
    std::vector<std::string> ChainStatus;
};

// Whoever asked the process-wide callback: a request of an HTTP handler without a callback of
// its own (Request set), or some other part of the stack (named by its type).
struct CertificateSender {
    const HttpRequestMessage* Request = nullptr;
    std::string_view TypeName;
};

// True accepts the certificate. Called on a network thread; must not throw or block.
using ServerCertificateValidationCallback =
    std::function<bool(const CertificateSender& sender, const X509Certificate* certificate, const X509Chain* chain,
                       SslPolicyErrors errors)>;
using ServerCertificateCustomValidationCallback =
    std::function<bool(const HttpRequestMessage& request, const X509Certificate* certificate, const X509Chain* chain,
                       SslPolicyErrors errors)>;

class ServicePointManager {
public:
    ServicePointManager() = delete;

    // Connections a handler keeps to one server at most; read when a handler is created.
    static int DefaultConnectionLimit() noexcept;
    static void SetDefaultConnectionLimit(int limit);
    // Revocation lists are not consulted by this stack.
    static bool CheckCertificateRevocationList() noexcept { return false; }

    // The certificate check of handlers that have none of their own; none (null) = only
    // certificates without policy errors are accepted. Compared by identity.
    static std::shared_ptr<const Http::ServerCertificateValidationCallback> GetServerCertificateValidationCallback();
    static void SetServerCertificateValidationCallback(
        std::shared_ptr<const Http::ServerCertificateValidationCallback> callback);
};

} // namespace Core::Net::Http
