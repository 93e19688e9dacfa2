/*
 * Runs an HTTP or HTTPS server on a free loopback port inside the test process, records requests
 * and connections, and lets handlers delay, split or cut their answers. cpp-httplib speaks the
 * protocol; each connection gets a thread, which records the request and then passes it with a
 * Reply to the test's handler. The test thread and the server's threads meet in one ServerState,
 * whose single condition variable signals listening, new requests, the opened gate and stopping.
 * The constructor returns only once the accept loop is running, and Stop wakes the waiting
 * handlers before it joins any thread.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <zlib.h>

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace NetTest {

// Shared by the server object, its connection threads and pending body callbacks. The mutex guards
// everything except handler, which is set before the server starts and then called without the
// lock, possibly by several threads at once. The three flags only ever go from false to true.
struct ServerState {
    Handler handler;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool listening = false;
    bool gateOpen = false;
    bool stopping = false;
    std::vector<Request> requests;
    // Counts accepted connections and is never lowered when one closes.
    int connections = 0;
};

namespace {

bool NameEquals(std::string_view a, std::string_view b)
{
    // The size test comes first because this form of std::equal reads as many characters from b as
    // a has. The casts matter too: tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void WaitForGateOf(ServerState& state)
{
    std::unique_lock lock(state.mutex);
    // Stopping also ends the wait, so a handler whose gate is never opened cannot block the joins
    // in Stop. The caller is not told which of the two happened.
    state.changed.wait(lock, [&] { return state.gateOpen || state.stopping; });
}

// Every connection on a thread of its own, so handlers that hold their answer back never keep
// another connection waiting, and every accepted connection counted.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(std::shared_ptr<ServerState> state) : _state(std::move(state)) {}

    void enqueue(std::function<void()> serve) override
    {
        {
            // Counted before the thread starts, so any request a test sees recorded already has
            // its connection in the count.
            std::lock_guard lock(_state->mutex);
            ++_state->connections;
        }
        _threads.emplace_back(std::move(serve));
    }
    void shutdown() override
    {
        // Threads are kept until shutdown even when their connection ended long ago; each join
        // waits for its connection's work to finish.
        for (auto& thread : _threads)
            thread.join();
        _threads.clear();
    }

private:
    std::shared_ptr<ServerState> _state;
    std::vector<std::thread> _threads;
};

// After the server stops, the library lets an idle kept-alive connection wait out its keep-alive
// time before its thread ends. The server's side of every connection to the port is shut down
// instead, so that Stop ends them at once: those are the sockets whose local port is the
// server's and that have a peer (the listener has none).
void ShutDownConnectionsTo(int port)
{
    std::error_code ignored;
    // Linux lists the process's open descriptors here, each named by its number. If the folder
    // cannot be opened, the error_code overload gives an empty range and the loop does nothing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_in local{};
        socklen_t localLength = sizeof local;
        // getsockname fails for files and pipes, which drops them. The client's ends of the
        // connections have the server's port as their peer, not as their local port, so they are
        // left alone.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 || local.sin_family != AF_INET ||
            ntohs(local.sin_port) != port)
            continue;
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        // shutdown rather than close: a blocked read on the connection wakes up, while the
        // descriptor still belongs to the library, which closes it itself.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0)
            ::shutdown(fd, SHUT_RDWR);
    }
}

} // namespace

std::string Request::Header(std::string_view name) const
{
    // Returns the first match. A missing header and an empty one both give an empty string;
    // HasHeader tells them apart.
    for (const auto& [key, value] : headers)
        if (NameEquals(key, name))
            return value;
    return {};
}

bool Request::HasHeader(std::string_view name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return NameEquals(h.first, name); });
}

// ---- certificates ----

TlsIdentity::TlsIdentity(std::string subjectCn, std::vector<std::string> altNames)
{
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows the
    // extension added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 0x1234AB);
    // Valid from an hour ago until a day from now, so a small clock difference does not make it
    // not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, pkey);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Loopback Test"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(subjectCn.c_str()),
                               -1, -1, 0);
    // Issuer and subject are the same name and the certificate is signed with its own key, so it
    // is self-signed.
    X509_set_issuer_name(cert, name);
    if (!altNames.empty()) {
        std::string san;
        for (const auto& alt : altNames) {
            if (!san.empty())
                san += ",";
            san += alt.rfind("IP:", 0) == 0 ? alt : "DNS:" + alt;
        }
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, san.c_str());
        X509_add_ext(cert, ext, -1);
        // X509_add_ext stores a copy, so this one has to be freed here.
        X509_EXTENSION_free(ext);
    }
    // Comes after every other change, because the signature covers the names, dates, key and
    // extension set above.
    X509_sign(cert, pkey, EVP_sha256());
    // From here the object owns both handles, and the destructor frees them.
    certificate = cert;
    key = pkey;
}

TlsIdentity::~TlsIdentity()
{
    X509_free(static_cast<X509*>(certificate));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key));
}

std::string TlsIdentity::CertificatePem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, static_cast<X509*>(certificate));
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data pointer refers to memory inside the BIO, so the text is copied out before the BIO
    // is freed.
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

std::string TlsIdentity::Sha1Thumbprint() const
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    X509_digest(static_cast<X509*>(certificate), EVP_sha1(), digest, &length);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, then low: the byte 0xAB becomes "AB", and a SHA-1 digest of 20 bytes
        // gives 40 characters.
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

// ---- answers ----

bool Body::Write(std::string_view bytes)
{
    if (!_sink.write(bytes.data(), bytes.size()))
        return false;
    // Only accepted bytes are counted; SendInParts compares this total with the announced length.
    _written += bytes.size();
    return true;
}

void Body::WaitForGate()
{
    WaitForGateOf(_state);
}

void Reply::Send(int status, std::string body, const HeaderList& headers)
{
    // Nothing is sent yet: the library writes the response after the handler returns. A handler
    // that waits for the gate therefore holds back the headers too.
    _response.status = status;
    for (const auto& [name, value] : headers)
        _response.set_header(name, value);
    _response.body = std::move(body);
}

void Reply::SendInParts(int status, std::size_t length, std::function<void(Body&)> write)
{
    _response.status = status;
    // The callback runs after the handler has returned, so it owns what it uses: the shared state
    // and the moved writer. For the same reason the writer must not refer to the handler's local
    // variables.
    _response.set_content_provider(
        length, "application/octet-stream",
        [state = _state, length, write = std::move(write)](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            // Called once: returning short of the announced length makes the library end the
            // connection, which is the cut the handler asked for.
            if (offset != 0)
                return false;
            Body body(sink, *state);
            write(body);
            // With 10 announced, two writes of 5 give true; with 100 announced, a single write of
            // 4 gives false and the connection is cut.
            return body.Written() == length;
        });
}

void Reply::SendChunked(int status, std::vector<std::string> chunks)
{
    _response.status = status;
    _response.set_chunked_content_provider(
        "application/octet-stream", [chunks = std::move(chunks)](std::size_t, httplib::DataSink& sink) {
            for (const auto& chunk : chunks)
                if (!sink.write(chunk.data(), chunk.size()))
                    return false;
            // With no length announced, the final chunk written here is what tells the client that
            // the body is complete.
            sink.done();
            return true;
        });
}

void Reply::WaitForGate()
{
    WaitForGateOf(*_state);
}

// ---- server ----

LoopbackServer::LoopbackServer(Handler handler, const TlsIdentity* tls) : _state(std::make_shared<ServerState>())
{
    // The TLS library writes to the socket without MSG_NOSIGNAL; a client that hung up must not
    // end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    _state->handler = std::move(handler);
    if (tls != nullptr) {
        _server = std::make_unique<httplib::SSLServer>(static_cast<X509*>(tls->certificate),
                                                       static_cast<EVP_PKEY*>(tls->key));
        _tls = true;
    } else {
        _server = std::make_unique<httplib::Server>();
    }
    if (!_server->is_valid())
        throw std::runtime_error("loopback server: the TLS identity was refused");

    const httplib::Server::Handler serve = [state = _state](const httplib::Request& in, httplib::Response& out) {
        Request request{in.method, in.target, HeaderList(in.headers.begin(), in.headers.end()), in.body};
        {
            std::lock_guard lock(state->mutex);
            // Recorded before the handler runs, so WaitForRequests can return while the answer is
            // still being held back.
            state->requests.push_back(request);
        }
        state->changed.notify_all();
        Reply reply(out, state);
        // Called without the lock: the handler may wait for the gate, which takes the same mutex.
        state->handler(request, reply);
    };
    const std::string any = ".*";
    _server->Get(any, serve).Post(any, serve).Put(any, serve).Patch(any, serve).Delete(any, serve).Options(any, serve);
    // Small pieces go out at once instead of waiting to be merged, which matters when a test
    // expects the first part of a body alone.
    _server->set_tcp_nodelay(true);
    // Tests count connections: one is reused for as many requests as its client sends.
    _server->set_keep_alive_max_count(1000000);
    // The library asks for its connection queue once its accept loop runs.
    _server->new_task_queue = [state = _state]() -> httplib::TaskQueue* {
        {
            std::lock_guard lock(state->mutex);
            state->listening = true;
        }
        state->changed.notify_all();
        // The library takes ownership of the queue and deletes it when its accept loop ends.
        return new ConnectionThreads(state);
    };

    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0)
        throw std::runtime_error("loopback server: bind/listen failed");
    // The raw pointer stays valid because Stop joins this thread before the server object is
    // destroyed.
    _listenThread = std::thread([server = _server.get()] { server->listen_after_bind(); });
    // A stop before the accept loop runs would be lost, and the loop would then never end.
    std::unique_lock lock(_state->mutex);
    _state->changed.wait(lock, [&] { return _state->listening; });
}

LoopbackServer::~LoopbackServer()
{
    Stop();
}

std::string LoopbackServer::BaseUrl() const
{
    // The trailing slash is part of the contract: callers append "a/b", not "/a/b".
    return std::string(_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + "/";
}

std::vector<Request> LoopbackServer::Requests() const
{
    std::lock_guard lock(_state->mutex);
    // Returns a copy made under the lock, so the caller can inspect it while connection threads go
    // on adding requests.
    return _state->requests;
}

std::size_t LoopbackServer::RequestCount() const
{
    std::lock_guard lock(_state->mutex);
    return _state->requests.size();
}

int LoopbackServer::ConnectionCount() const
{
    std::lock_guard lock(_state->mutex);
    return _state->connections;
}

void LoopbackServer::WaitForRequests(std::size_t count) const
{
    std::unique_lock lock(_state->mutex);
    // Stopping ends this wait as well, so on return the count may not have been reached.
    _state->changed.wait(lock, [&] { return _state->requests.size() >= count || _state->stopping; });
}

void LoopbackServer::OpenGate()
{
    {
        std::lock_guard lock(_state->mutex);
        // There is no way to close the gate again: later handlers pass straight through.
        _state->gateOpen = true;
    }
    _state->changed.notify_all();
}

void LoopbackServer::Stop()
{
    {
        std::lock_guard lock(_state->mutex);
        if (_state->stopping)
            return;
        // Set before anything is joined, since waiting handlers must wake for their threads to
        // end. A second call, such as the destructor's after an explicit Stop, returns above.
        _state->stopping = true;
    }
    _state->changed.notify_all();
    _server->stop();
    // Has to come before the join: the listening thread ends only after all connection threads
    // have, and an idle one would otherwise sit out its keep-alive time.
    ShutDownConnectionsTo(_port);
    _listenThread.join();
}

std::string GzipCompress(std::string_view text)
{
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Sized for the worst case with some room to spare, so the single Z_FINISH call can take all
    // the input without a loop.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from its worst-case size to the bytes actually produced.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace NetTest
