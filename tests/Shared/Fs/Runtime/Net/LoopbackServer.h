#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the network tests, over cpp-httplib: each test starts
// its own on a port the system picks, with a handler that answers exactly as the case needs (a
// status, a body sent in parts, a body cut short, an answer held back), optionally over TLS with
// a certificate made by the test. Every connection is served on a thread of its own and kept
// alive between requests.
//
// Handlers that must hold an answer back wait on the server's gate, which the test opens (or
// Stop opens), so no test waits for time to pass.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Response;
class DataSink;
} // namespace httplib

namespace NetTest {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string target; // path and query as sent
    HeaderList headers;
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

struct ServerState;

// The part of a body a handler hands over while the response is under way.
class Body {
public:
    Body(httplib::DataSink& sink, ServerState& state) : _sink(sink), _state(state) {}
    // Sends bytes at once; false once the client is gone.
    bool Write(std::string_view bytes);
    // Waits until the server's gate opens.
    void WaitForGate();
    std::size_t Written() const noexcept { return _written; }

private:
    httplib::DataSink& _sink;
    ServerState& _state;
    std::size_t _written = 0;
};

// How a handler answers; a handler that sets nothing gets an empty 200. The reason phrase is the
// status code's own.
class Reply {
public:
    Reply(httplib::Response& response, std::shared_ptr<ServerState> state)
        : _response(response), _state(std::move(state))
    {
    }

    // A complete response; Content-Length follows from the body.
    void Send(int status, std::string body = {}, const HeaderList& headers = {});
    // Announces length bytes, then sends what write hands to its Body, part by part. When write
    // returns before length bytes went out, the connection ends there: the body is cut short.
    void SendInParts(int status, std::size_t length, std::function<void(Body&)> write);
    // A body in chunked transfer encoding, one chunk per part.
    void SendChunked(int status, std::vector<std::string> chunks);
    // Waits until the server's gate opens.
    void WaitForGate();

private:
    httplib::Response& _response;
    std::shared_ptr<ServerState> _state;
};

using Handler = std::function<void(const Request& request, Reply& reply)>;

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
    // Opens the gate, ends every connection and closes the listener, and joins the threads.
    void Stop();

private:
    std::shared_ptr<ServerState> _state;
    std::unique_ptr<httplib::Server> _server;
    int _port = 0;
    bool _tls = false;
    std::thread _listenThread;
};

// gzip of text, for encoded bodies.
std::string GzipCompress(std::string_view text);

} // namespace NetTest
