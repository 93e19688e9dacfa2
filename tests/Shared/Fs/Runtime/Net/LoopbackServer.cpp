#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace NetTest {
namespace {

// The TLS library is loaded by libcurl; the test executable does not link it, so its server-side
// calls are looked up at run time.
struct TlsApi {
    decltype(&TLS_server_method) serverMethod = nullptr;
    decltype(&SSL_CTX_new) ctxNew = nullptr;
    decltype(&SSL_CTX_free) ctxFree = nullptr;
    decltype(&SSL_CTX_use_certificate) useCertificate = nullptr;
    decltype(&SSL_CTX_use_PrivateKey) usePrivateKey = nullptr;
    decltype(&SSL_new) sslNew = nullptr;
    decltype(&SSL_free) sslFree = nullptr;
    decltype(&SSL_set_fd) setFd = nullptr;
    decltype(&SSL_accept) accept = nullptr;
    decltype(&SSL_read) read = nullptr;
    decltype(&SSL_write) write = nullptr;
    decltype(&SSL_shutdown) shutdown = nullptr;

    static const TlsApi& Get()
    {
        static const TlsApi api = [] {
            TlsApi a;
            auto load = [](auto& fn, const char* name) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(RTLD_DEFAULT, name));
                if (fn == nullptr)
                    throw std::runtime_error(std::string("TLS library function not found: ") + name);
            };
            load(a.serverMethod, "TLS_server_method");
            load(a.ctxNew, "SSL_CTX_new");
            load(a.ctxFree, "SSL_CTX_free");
            load(a.useCertificate, "SSL_CTX_use_certificate");
            load(a.usePrivateKey, "SSL_CTX_use_PrivateKey");
            load(a.sslNew, "SSL_new");
            load(a.sslFree, "SSL_free");
            load(a.setFd, "SSL_set_fd");
            load(a.accept, "SSL_accept");
            load(a.read, "SSL_read");
            load(a.write, "SSL_write");
            load(a.shutdown, "SSL_shutdown");
            return a;
        }();
        return api;
    }
};

bool NameEquals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string Request::Header(std::string_view name) const
{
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
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 0x1234AB);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, pkey);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Loopback Test"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(subjectCn.c_str()),
                               -1, -1, 0);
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
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, pkey, EVP_sha256());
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
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

// ---- server ----

struct LoopbackServer::Shared {
    Handler handler;
    SSL_CTX* tls = nullptr;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool gateOpen = false;
    bool stopping = false;
    std::vector<Request> requests;
    std::vector<int> fds;
    std::vector<std::thread> threads;
    int connections = 0;
};

namespace {

class SocketConnection final : public Connection {
public:
    SocketConnection(std::shared_ptr<LoopbackServer::Shared> shared, int fd, SSL* ssl)
        : _shared(std::move(shared)), _fd(fd), _ssl(ssl)
    {
    }

    bool Send(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            long n;
            if (_ssl != nullptr)
                n = TlsApi::Get().write(_ssl, bytes.data(), static_cast<int>(bytes.size()));
            else
                n = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    void Close() override
    {
        _closed = true;
        ::shutdown(_fd, SHUT_RDWR);
    }

    void WaitForGate() override
    {
        std::unique_lock lock(_shared->mutex);
        _shared->changed.wait(lock, [&] { return _shared->gateOpen || _shared->stopping; });
    }

    long Receive(char* buffer, std::size_t size)
    {
        if (_ssl != nullptr)
            return TlsApi::Get().read(_ssl, buffer, static_cast<int>(size));
        return ::recv(_fd, buffer, size, 0);
    }

    // Reads one request; false when the connection ended first.
    bool ReadRequest(Request& request)
    {
        std::size_t end;
        while ((end = _pending.find("\r\n\r\n")) == std::string::npos) {
            char buffer[4096];
            const long n = Receive(buffer, sizeof buffer);
            if (n <= 0)
                return false;
            _pending.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string head = _pending.substr(0, end);
        _pending.erase(0, end + 4);
        std::size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const std::size_t s1 = requestLine.find(' ');
        const std::size_t s2 = requestLine.find(' ', s1 + 1);
        request.method = requestLine.substr(0, s1);
        request.target = requestLine.substr(s1 + 1, s2 - s1 - 1);
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers.emplace_back(line.substr(0, colon), value);
        }
        const std::string length = request.Header("Content-Length");
        const std::size_t bodySize = length.empty() ? 0 : std::stoul(length);
        while (_pending.size() < bodySize) {
            char buffer[4096];
            const long n = Receive(buffer, sizeof buffer);
            if (n <= 0)
                return false;
            _pending.append(buffer, static_cast<std::size_t>(n));
        }
        request.body = _pending.substr(0, bodySize);
        _pending.erase(0, bodySize);
        return true;
    }

    bool Closed() const noexcept { return _closed; }

private:
    std::shared_ptr<LoopbackServer::Shared> _shared;
    int _fd;
    SSL* _ssl;
    std::string _pending;
    bool _closed = false;
};

void Serve(std::shared_ptr<LoopbackServer::Shared> shared, int fd)
{
    SSL* ssl = nullptr;
    if (shared->tls != nullptr) {
        const auto& api = TlsApi::Get();
        ssl = api.sslNew(shared->tls);
        api.setFd(ssl, fd);
        if (api.accept(ssl) != 1) {
            api.sslFree(ssl);
            return; // the client refused the handshake
        }
    }
    SocketConnection connection(shared, fd, ssl);
    Request request;
    while (!connection.Closed() && connection.ReadRequest(request)) {
        {
            std::lock_guard lock(shared->mutex);
            shared->requests.push_back(request);
        }
        shared->changed.notify_all();
        shared->handler(request, connection);
        request = Request();
    }
    if (ssl != nullptr) {
        TlsApi::Get().shutdown(ssl);
        TlsApi::Get().sslFree(ssl);
    }
}

} // namespace

bool Connection::SendResponse(int status, std::string_view reason,
                              const std::vector<std::pair<std::string, std::string>>& headers, std::string_view body)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : headers) {
        hasLength = hasLength || NameEquals(name, "Content-Length") || NameEquals(name, "Transfer-Encoding");
        head += name + ": " + value + "\r\n";
    }
    if (!hasLength)
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "\r\n";
    return Send(head) && Send(body);
}

bool Connection::SendResponse(int status, std::string_view body)
{
    return SendResponse(status, status == 200 ? "OK" : "Status", {}, body);
}

LoopbackServer::LoopbackServer(Handler handler, const TlsIdentity* tls) : _shared(std::make_shared<Shared>())
{
    // The TLS library writes to the socket without MSG_NOSIGNAL; a client that hung up must not
    // end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    _shared->handler = std::move(handler);
    if (tls != nullptr) {
        const auto& api = TlsApi::Get();
        _shared->tls = api.ctxNew(api.serverMethod());
        api.useCertificate(_shared->tls, static_cast<X509*>(tls->certificate));
        api.usePrivateKey(_shared->tls, static_cast<EVP_PKEY*>(tls->key));
        _tls = true;
    }
    _listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listenFd, 64) != 0)
        throw std::runtime_error("loopback server: bind/listen failed");
    socklen_t length = sizeof address;
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _acceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    Stop();
    if (_shared->tls != nullptr)
        TlsApi::Get().ctxFree(_shared->tls);
}

std::string LoopbackServer::BaseUrl() const
{
    return std::string(_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + "/";
}

void LoopbackServer::AcceptLoop()
{
    for (;;) {
        const int fd = ::accept(_listenFd, nullptr, nullptr);
        if (fd < 0)
            return;
        std::lock_guard lock(_shared->mutex);
        if (_shared->stopping) {
            ::close(fd);
            return;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ++_shared->connections;
        _shared->fds.push_back(fd);
        _shared->threads.emplace_back([shared = _shared, fd] { Serve(shared, fd); });
    }
}

std::vector<Request> LoopbackServer::Requests() const
{
    std::lock_guard lock(_shared->mutex);
    return _shared->requests;
}

std::size_t LoopbackServer::RequestCount() const
{
    std::lock_guard lock(_shared->mutex);
    return _shared->requests.size();
}

int LoopbackServer::ConnectionCount() const
{
    std::lock_guard lock(_shared->mutex);
    return _shared->connections;
}

void LoopbackServer::WaitForRequests(std::size_t count) const
{
    std::unique_lock lock(_shared->mutex);
    _shared->changed.wait(lock, [&] { return _shared->requests.size() >= count || _shared->stopping; });
}

void LoopbackServer::OpenGate()
{
    {
        std::lock_guard lock(_shared->mutex);
        _shared->gateOpen = true;
    }
    _shared->changed.notify_all();
}

void LoopbackServer::Stop()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_shared->mutex);
        if (_shared->stopping)
            return;
        _shared->stopping = true;
        for (const int fd : _shared->fds)
            ::shutdown(fd, SHUT_RDWR);
    }
    _shared->changed.notify_all();
    ::shutdown(_listenFd, SHUT_RDWR);
    ::close(_listenFd);
    if (_acceptThread.joinable())
        _acceptThread.join();
    {
        std::lock_guard lock(_shared->mutex);
        threads = std::move(_shared->threads);
    }
    for (auto& thread : threads)
        thread.join();
    std::lock_guard lock(_shared->mutex);
    for (const int fd : _shared->fds)
        ::close(fd);
    _shared->fds.clear();
}

std::string GzipCompress(std::string_view text)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace NetTest
