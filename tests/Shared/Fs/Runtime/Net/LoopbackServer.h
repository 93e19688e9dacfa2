#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the network tests: each test starts its own on a port
// the system picks, with a handler that answers exactly as the case needs (a status, a body sent
// in parts, a connection that never answers), optionally over TLS with a certificate made by the
// test. Connections are served on threads of their own and kept alive between requests.
//
// Handlers that must hold a response back wait on the server's gate, which the test opens (or
// Stop opens), so no test waits for time to pass.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace NetTest {

struct Request {
    std::string method;
    std::string target; // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first value of a header (names compare case-insensitively), or empty.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

// A self-signed certificate and its key for a TLS server (EC P-256, SHA-256 signature).
struct TlsIdentity {
    // subjectCn becomes the subject's CN; altNames are DNS names or IP addresses ("IP:127.0.0.1").
    TlsIdentity(std::string subjectCn, std::vector<std::string> altNames);
    ~TlsIdentity();
    TlsIdentity(const TlsIdentity&) = delete;
    TlsIdentity& operator=(const TlsIdentity&) = delete;

    std::string CertificatePem() const;
    // SHA-1 of the DER form, upper-case hex.
    std::string Sha1Thumbprint() const;

    void* certificate = nullptr; // X509*
    void* key = nullptr;         // EVP_PKEY*
};

class Connection {
public:
    virtual ~Connection() = default;
    // Sends raw bytes; false once the peer is gone.
    virtual bool Send(std::string_view bytes) = 0;
    // Ends the connection after what was sent.
    virtual void Close() = 0;

    // A complete response; Content-Length is added unless headers name it or Transfer-Encoding.
    bool SendResponse(int status, std::string_view reason, const std::vector<std::pair<std::string, std::string>>& headers,
                      std::string_view body);
    bool SendResponse(int status, std::string_view body = {});
    // Waits until the server's gate opens.
    virtual void WaitForGate() = 0;
};

using Handler = std::function<void(const Request& request, Connection& connection)>;

class LoopbackServer {
public:
    explicit LoopbackServer(Handler handler, const TlsIdentity* tls = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const noexcept { return _port; }
    // "http://127.0.0.1:<port>/" (or https).
    std::string BaseUrl() const;

    // Requests received so far, in arrival order.
    std::vector<Request> Requests() const;
    std::size_t RequestCount() const;
    // Number of TCP connections accepted so far.
    int ConnectionCount() const;
    // Blocks until at least count requests have arrived (each one wakes the waiter; no polling).
    void WaitForRequests(std::size_t count) const;

    // Lets every handler waiting on the gate go on (and later ones pass at once).
    void OpenGate();
    // Closes the listener and every connection, opens the gate and joins the threads.
    void Stop();

    struct Shared;

private:
    void AcceptLoop();

    std::shared_ptr<Shared> _shared;
    int _listenFd = -1;
    int _port = 0;
    bool _tls = false;
    std::thread _acceptThread;
};

// Raw DEFLATE (no zlib or gzip wrapper) of text, and gzip of text, for encoded bodies.
std::string GzipCompress(std::string_view text);

} // namespace NetTest
