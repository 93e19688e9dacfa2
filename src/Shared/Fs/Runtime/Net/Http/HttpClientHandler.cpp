#include "Shared/Fs/Runtime/Net/Http/HttpClientHandler.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/Stream.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Core::Net::Http {

struct HttpClientHandler::Settings {
    std::shared_ptr<const ServerCertificateCustomValidationCallback> callback;
    SslProtocols protocols = SslProtocols::None;
    DecompressionMethods decompression = DecompressionMethods::None;
    bool allowAutoRedirect = true;
    int maxAutomaticRedirections = 50;
    int maxConnectionsPerServer = 2;
    std::string trustStorePem;
};

namespace Detail {
namespace {

using Settings = HttpClientHandler::Settings;

const Core::RefModule& Module()
{
    static const Core::RefModule module("HttpClientHandler", "Shared/Fs/Runtime/Net/Http/HttpClientHandler");
    return module;
}

void GlobalInit()
{
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

// The certificate check hooks OpenSSL's verification through the SSL context libcurl hands over,
// which only works when libcurl itself runs on OpenSSL.
using SetCertVerifyCallbackFn = decltype(&SSL_CTX_set_cert_verify_callback);

SetCertVerifyCallbackFn CertVerifyHook()
{
    static const SetCertVerifyCallbackFn hook = [] {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        if (info != nullptr && info->ssl_version != nullptr && std::strncmp(info->ssl_version, "OpenSSL", 7) == 0)
            return &SSL_CTX_set_cert_verify_callback;
        Core::Log::Write(Core::ELogLevel::Error,
                         "certificate callbacks are unavailable (TLS library: " +
                             std::string(info && info->ssl_version ? info->ssl_version : "none") +
                             "); the platform's own validation decides alone",
                         Module(), "CertVerifyHook", __LINE__);
        return static_cast<SetCertVerifyCallbackFn>(nullptr);
    }();
    return hook;
}

std::string UpperHex(const unsigned char* data, std::size_t size)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += kHex[data[i] >> 4];
        text += kHex[data[i] & 0x0F];
    }
    return text;
}

std::string NameText(const X509_NAME* name)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr)
        return {};
    const unsigned long flags =
        ((XN_FLAG_RFC2253 & ~XN_FLAG_SEP_MASK) | XN_FLAG_SEP_CPLUS_SPC) & ~static_cast<unsigned long>(ASN1_STRFLGS_ESC_MSB);
    X509_NAME_print_ex(bio, name, 0, flags);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data != nullptr && size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string());
    BIO_free(bio);
    return text;
}

X509Certificate Describe(X509* leaf)
{
    X509Certificate certificate;
    certificate.Subject = NameText(X509_get_subject_name(leaf));
    certificate.Issuer = NameText(X509_get_issuer_name(leaf));
    if (BIGNUM* serial = ASN1_INTEGER_to_BN(X509_get_serialNumber(leaf), nullptr)) {
        if (char* hex = BN_bn2hex(serial)) {
            certificate.SerialNumber = hex;
            OPENSSL_free(hex);
        }
        BN_free(serial);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(leaf, EVP_sha1(), digest, &length) == 1)
        certificate.Thumbprint = UpperHex(digest, length);
    if (X509_digest(leaf, EVP_sha256(), digest, &length) == 1)
        certificate.Sha256Thumbprint = UpperHex(digest, length);
    return certificate;
}

bool HostMatches(X509* leaf, const std::string& host)
{
    unsigned char address[16];
    if (inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1)
        return X509_check_ip_asc(leaf, host.c_str(), 0) == 1;
    return X509_check_host(leaf, host.data(), host.size(), 0, nullptr) == 1;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool IsRedirectStatus(int code) noexcept
{
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

WebExceptionStatus StatusOf(CURLcode code, bool certificateRejected) noexcept
{
    if (certificateRejected)
        return WebExceptionStatus::TrustFailure;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return WebExceptionStatus::NameResolutionFailure;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return WebExceptionStatus::ProxyNameResolutionFailure;
    case CURLE_COULDNT_CONNECT:
        return WebExceptionStatus::ConnectFailure;
    case CURLE_OPERATION_TIMEDOUT:
        return WebExceptionStatus::Timeout;
    case CURLE_SEND_ERROR:
        return WebExceptionStatus::SendFailure;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_BAD_CONTENT_ENCODING:
        return WebExceptionStatus::ReceiveFailure;
    case CURLE_GOT_NOTHING:
        return WebExceptionStatus::ConnectionClosed;
    case CURLE_PEER_FAILED_VERIFICATION:
        return WebExceptionStatus::TrustFailure;
    case CURLE_SSL_CONNECT_ERROR:
        return WebExceptionStatus::SecureChannelFailure;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_TOO_MANY_REDIRECTS:
        return WebExceptionStatus::ServerProtocolViolation;
    default:
        return WebExceptionStatus::UnknownError;
    }
}

} // namespace

class Transfer;

// One handler's network thread and connections. Curl handles are only touched on that thread;
// other threads hand it commands and wake it up.
class CurlAgent : public std::enable_shared_from_this<CurlAgent> {
public:
    explicit CurlAgent(long maxHostConnections);
    ~CurlAgent();

    void Start(std::shared_ptr<Transfer> transfer);
    void Abort(std::shared_ptr<Transfer> transfer, std::exception_ptr reason);
    void Resume(std::shared_ptr<Transfer> transfer);
    void Shutdown();

private:
    void Post(std::function<void()> command);
    void Run();
    void Finish(CURL* easy, CURLcode code);

    CURLM* _multi = nullptr;
    std::mutex _mutex;
    std::vector<std::function<void()>> _commands;
    bool _stopping = false;
    bool _running = false;
    std::thread _thread;
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> _active; // network thread only
};

// One request on the wire, from the first byte sent to the last byte of its body.
class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    Transfer(std::weak_ptr<CurlAgent> agent, RequestPtr request, std::shared_ptr<const Settings> settings,
             std::shared_ptr<const std::vector<std::uint8_t>> body);
    ~Transfer();

    // On the sending thread, before the transfer is started.
    void Setup();
    CURL* Easy() const noexcept { return _easy; }
    Sys::Task<ResponsePtr> HeadersTask() const { return _headersTcs->Task(); }

    // Network thread.
    void OnDone(CURLcode code);
    void OnAborted(std::exception_ptr reason);
    void OnResumed();

    // Any thread.
    void Abort(std::exception_ptr reason);
    Sys::Task<std::int32_t> ReadAsync(std::span<std::uint8_t> buffer, Sys::CancellationToken token);
    void CloseBody();
    bool BodyClosed() const;

private:
    struct PendingRead {
        explicit PendingRead(std::span<std::uint8_t> target)
            : tcs(Sys::TaskCreationOptions::RunContinuationsAsynchronously), buffer(target)
        {
        }
        Sys::TaskCompletionSource<std::int32_t> tcs;
        std::span<std::uint8_t> buffer;
        Sys::CancellationTokenRegistration registration;
    };

    static size_t HeaderCallback(char* data, size_t size, size_t count, void* self);
    static size_t WriteCallback(char* data, size_t size, size_t count, void* self);
    static CURLcode SslContextCallback(CURL* easy, void* context, void* self);
    static int VerifyCallback(X509_STORE_CTX* context, void* self);

    void OnHeader(std::string_view line);
    size_t OnWrite(const char* data, size_t size);
    int OnVerify(X509_STORE_CTX* context);
    void DeliverHeaders();
    void FailHeaders(std::exception_ptr error);
    void OnReadCanceled(const std::shared_ptr<PendingRead>& read);
    // Ends the body with error (null: its regular end) and completes a waiting read.
    void EndBody(std::exception_ptr error);
    std::exception_ptr TransportError(CURLcode code) const;

    static constexpr std::size_t kMaxBuffered = 1 << 20;
    static constexpr std::size_t kResumeBelow = 1 << 18;

    std::weak_ptr<CurlAgent> _agent;
    RequestPtr _request;
    std::shared_ptr<const Settings> _settings;
    std::shared_ptr<const std::vector<std::uint8_t>> _body;
    CURL* _easy = nullptr;
    curl_slist* _headerList = nullptr;
    char _errorBuffer[CURL_ERROR_SIZE] = {};
    std::string _host;
    bool _acceptEncoding = false;
    bool _useHook = false;

    // Network thread only.
    struct Block {
        int code = 0;
        std::string reason;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    std::optional<Block> _block;
    bool _blockComplete = false; // a complete block held back: it may be a redirect being followed
    bool _headersDelivered = false;
    bool _certificateRejected = false;
    std::optional<Sys::TaskCompletionSource<ResponsePtr>> _headersTcs;

    // Shared with readers, under _mutex.
    mutable std::mutex _mutex;
    std::vector<std::uint8_t> _buffer;
    std::size_t _bufferStart = 0;
    bool _paused = false;
    bool _resumeRequested = false;
    bool _done = false;
    bool _closed = false;
    std::exception_ptr _bodyError;
    std::shared_ptr<PendingRead> _pending;
};

// The body of a response that is still on the wire.
class BodyStream final : public Sys::Stream {
public:
    explicit BodyStream(std::shared_ptr<Transfer> transfer) : _transfer(std::move(transfer)) {}
    ~BodyStream() override { Close(); }

    bool CanRead() const override { return !_transfer->BodyClosed(); }
    bool CanWrite() const override { return false; }
    bool CanSeek() const override { return false; }
    int32_t Read(std::span<uint8_t> buffer) override
    {
        return _transfer->ReadAsync(buffer, Sys::CancellationToken::None()).GetResult();
    }
    Sys::Task<int32_t> ReadAsync(std::span<uint8_t> buffer, Sys::CancellationToken token) override
    {
        return _transfer->ReadAsync(buffer, std::move(token));
    }
    void Flush() override {}
    std::string_view TypeName() const override { return "HttpResponseStream"; }

protected:
    void Dispose(bool) override { _transfer->CloseBody(); }

private:
    std::shared_ptr<Transfer> _transfer;
};

class TransferContent final : public HttpContent {
public:
    explicit TransferContent(std::shared_ptr<Transfer> transfer) : _transfer(std::move(transfer)) {}
    ~TransferContent() override { TransferContent::Dispose(); }
    void Dispose() override
    {
        if (_transfer)
            _transfer->CloseBody();
    }

protected:
    Sys::Task<std::shared_ptr<Sys::Stream>> CreateContentStreamAsync(Sys::CancellationToken) override
    {
        if (!_stream)
            _stream = std::make_shared<BodyStream>(_transfer);
        co_return _stream;
    }

private:
    std::shared_ptr<Transfer> _transfer;
    std::shared_ptr<Sys::Stream> _stream;
};

// ---- Transfer ----

Transfer::Transfer(std::weak_ptr<CurlAgent> agent, RequestPtr request, std::shared_ptr<const Settings> settings,
                   std::shared_ptr<const std::vector<std::uint8_t>> body)
    : _agent(std::move(agent)), _request(std::move(request)), _settings(std::move(settings)), _body(std::move(body)),
      _headersTcs(std::in_place, Sys::TaskCreationOptions::RunContinuationsAsynchronously)
{
}

Transfer::~Transfer()
{
    if (_easy != nullptr)
        curl_easy_cleanup(_easy);
    if (_headerList != nullptr)
        curl_slist_free_all(_headerList);
}

void Transfer::Setup()
{
    GlobalInit();
    _easy = curl_easy_init();
    if (_easy == nullptr)
        throw Sys::HttpRequestException("The transfer could not be created.");
    const Uri& uri = _request->RequestUri();
    _host = std::string(uri.DnsSafeHost());
    CURL* e = _easy;
    curl_easy_setopt(e, CURLOPT_URL, uri.ToString().c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, uri.Scheme() == "https" ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, _settings->allowAutoRedirect ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(_settings->maxAutomaticRedirections));
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, _errorBuffer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::HeaderCallback);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::WriteCallback);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);

    // Loopback never goes through a proxy, whatever the environment says about others.
    std::string noProxy = "localhost,127.0.0.1,::1";
    for (const char* variable : {"no_proxy", "NO_PROXY"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
            noProxy += ",";
            noProxy += value;
            break;
        }
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());

    const std::string& method = _request->Method().Method();
    if (method == "GET" && !_body)
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    else if (method == "HEAD")
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    else {
        if (method == "POST")
            curl_easy_setopt(e, CURLOPT_POST, 1L);
        else
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (_body) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body->size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, _body->empty() ? "" : reinterpret_cast<const char*>(_body->data()));
        }
    }

    // Headers: those of the request and of its content; libcurl's own Accept and Expect are
    // suppressed unless the request sets them.
    auto addHeader = [this](const std::string& name, const std::vector<std::string>& values) {
        std::string line = name;
        std::string joined;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                joined += ", ";
            joined += values[i];
        }
        // "Name;" is how libcurl sends a header with an empty value.
        line += joined.empty() ? ";" : ": " + joined;
        _headerList = curl_slist_append(_headerList, line.c_str());
    };
    bool hasAccept = false;
    bool hasExpect = false;
    for (const auto& entry : _request->Headers().Entries()) {
        hasAccept = hasAccept || HttpHeaders::NameEquals(entry.Name, "Accept");
        hasExpect = hasExpect || HttpHeaders::NameEquals(entry.Name, "Expect");
        addHeader(entry.Name, entry.Values);
    }
    if (const auto& content = _request->Content())
        for (const auto& entry : content->Headers().Entries())
            if (!HttpHeaders::NameEquals(entry.Name, "Content-Length")) // libcurl sends the body's own length
                addHeader(entry.Name, entry.Values);
    if (!hasAccept)
        _headerList = curl_slist_append(_headerList, "Accept:");
    if (!hasExpect)
        _headerList = curl_slist_append(_headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, _headerList);

    std::string encodings;
    const auto decompression = static_cast<std::int32_t>(_settings->decompression);
    for (const auto& [flag, token] : {std::pair{DecompressionMethods::GZip, "gzip"},
                                      std::pair{DecompressionMethods::Deflate, "deflate"},
                                      std::pair{DecompressionMethods::Brotli, "br"}})
        if ((decompression & static_cast<std::int32_t>(flag)) != 0) {
            if (!encodings.empty())
                encodings += ", ";
            encodings += token;
        }
    _acceptEncoding = !encodings.empty();
    if (_acceptEncoding)
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, encodings.c_str());

    // TLS versions: the lowest and highest protocol named.
    const auto protocols = static_cast<std::int32_t>(_settings->protocols);
    static constexpr std::pair<SslProtocols, long> kVersions[] = {
        {SslProtocols::Tls, CURL_SSLVERSION_TLSv1_0},
        {SslProtocols::Tls11, CURL_SSLVERSION_TLSv1_1},
        {SslProtocols::Tls12, CURL_SSLVERSION_TLSv1_2},
        {SslProtocols::Tls13, CURL_SSLVERSION_TLSv1_3},
    };
    long lowest = 0;
    long highest = 0;
    for (const auto& [flag, version] : kVersions)
        if ((protocols & static_cast<std::int32_t>(flag)) != 0) {
            if (lowest == 0)
                lowest = version;
            highest = version;
        }
    if (lowest != 0)
        curl_easy_setopt(e, CURLOPT_SSLVERSION, lowest | (highest << 16));

    // Peer verification stays on, so that libcurl refuses a handshake whose verdict was not
    // "valid"; the host name is checked by the callback below when it is available.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    _useHook = CertVerifyHook() != nullptr;
    if (_useHook) {
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &Transfer::SslContextCallback);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, this);
    } else {
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    if (!_settings->trustStorePem.empty()) {
        curl_blob blob{const_cast<char*>(_settings->trustStorePem.data()), _settings->trustStorePem.size(),
                       CURL_BLOB_COPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
}

size_t Transfer::HeaderCallback(char* data, size_t size, size_t count, void* self)
{
    try {
        static_cast<Transfer*>(self)->OnHeader(std::string_view(data, size * count));
        return size * count;
    } catch (...) {
        return 0; // nothing may unwind through the transfer library; 0 ends the transfer
    }
}

size_t Transfer::WriteCallback(char* data, size_t size, size_t count, void* self)
{
    return static_cast<Transfer*>(self)->OnWrite(data, size * count);
}

CURLcode Transfer::SslContextCallback(CURL*, void* context, void* self)
{
    CertVerifyHook()(static_cast<SSL_CTX*>(context), &Transfer::VerifyCallback, self);
    return CURLE_OK;
}

int Transfer::VerifyCallback(X509_STORE_CTX* context, void* self)
{
    try {
        return static_cast<Transfer*>(self)->OnVerify(context);
    } catch (...) {
        // A callback that fails rejects; nothing may unwind through the TLS library.
        static_cast<Transfer*>(self)->_certificateRejected = true;
        X509_STORE_CTX_set_error(context, X509_V_ERR_APPLICATION_VERIFICATION);
        return 0;
    }
}

int Transfer::OnVerify(X509_STORE_CTX* context)
{
    X509* leaf = X509_STORE_CTX_get0_cert(context);
    const bool chainValid = X509_verify_cert(context) == 1;
    const int verifyError = X509_STORE_CTX_get_error(context);
    SslPolicyErrors errors = SslPolicyErrors::None;
    std::optional<X509Certificate> certificate;
    X509Chain chain;
    if (leaf == nullptr) {
        errors = SslPolicyErrors::RemoteCertificateNotAvailable;
    } else {
        certificate = Describe(leaf);
        if (!chainValid) {
            errors = errors | SslPolicyErrors::RemoteCertificateChainErrors;
            chain.ChainStatus.emplace_back(X509_verify_cert_error_string(verifyError));
        }
        if (!HostMatches(leaf, _host))
            errors = errors | SslPolicyErrors::RemoteCertificateNameMismatch;
    }
    const X509Certificate* certificatePtr = certificate ? &*certificate : nullptr;
    bool accepted;
    if (_settings->callback) {
        accepted = (*_settings->callback)(*_request, certificatePtr, &chain, errors);
    } else if (const auto processWide = ServicePointManager::GetServerCertificateValidationCallback()) {
        accepted = (*processWide)(CertificateSender{_request.get(), "System.Net.Http.HttpClientHandler"},
                                  certificatePtr, &chain, errors);
    } else {
        accepted = errors == SslPolicyErrors::None;
    }
    if (accepted) {
        X509_STORE_CTX_set_error(context, X509_V_OK);
        return 1;
    }
    _certificateRejected = true;
    if (verifyError == X509_V_OK)
        X509_STORE_CTX_set_error(context, leaf == nullptr ? X509_V_ERR_APPLICATION_VERIFICATION
                                                          : X509_V_ERR_HOSTNAME_MISMATCH);
    return 0;
}


void Transfer::OnHeader(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.substr(0, 5) == "HTTP/") {
        // A new response; a block held back before was a redirect that is being followed.
        Block block;
        const std::size_t space = line.find(' ');
        if (space != std::string_view::npos) {
            const std::string_view rest = line.substr(space + 1);
            const std::size_t space2 = rest.find(' ');
            for (const char c : rest.substr(0, space2))
                if (c >= '0' && c <= '9' && block.code < 100000)
                    block.code = block.code * 10 + (c - '0');
            if (space2 != std::string_view::npos)
                block.reason = std::string(rest.substr(space2 + 1));
        }
        _block = std::move(block);
        _blockComplete = false;
        return;
    }
    if (!_block || _blockComplete)
        return;
    if (line.empty()) {
        if (_block->code >= 100 && _block->code < 200) {
            _block.reset(); // an interim response
            return;
        }
        _blockComplete = true;
        const bool mayBeFollowed =
            _settings->allowAutoRedirect && IsRedirectStatus(_block->code) &&
            std::any_of(_block->headers.begin(), _block->headers.end(),
                        [](const auto& header) { return HttpHeaders::NameEquals(header.first, "Location"); });
        // A redirect that libcurl follows is succeeded by the next response's headers; one it does
        // not follow shows itself by its body or by the end of the transfer.
        if (!mayBeFollowed)
            DeliverHeaders();
        return;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !_block->headers.empty()) {
        std::string_view more = line;
        while (!more.empty() && (more.front() == ' ' || more.front() == '\t'))
            more.remove_prefix(1);
        _block->headers.back().second += " ";
        _block->headers.back().second += more;
        return;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    _block->headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
}

void Transfer::DeliverHeaders()
{
    if (_headersDelivered || !_block)
        return;
    _headersDelivered = true;
    auto response = std::make_shared<HttpResponseMessage>(static_cast<HttpStatusCode>(_block->code));
    if (!_block->reason.empty())
        response->SetReasonPhrase(_block->reason);
    auto content = std::make_shared<TransferContent>(shared_from_this());
    for (const auto& [name, value] : _block->headers) {
        // Headers the collections refuse are dropped rather than failing the response.
        if (IsContentHeader(name))
            content->Headers().TryAddWithoutValidation(name, value);
        else
            response->Headers().TryAddWithoutValidation(name, value);
    }
    // A body decoded on the way in no longer has the length and encoding the server announced.
    if (_acceptEncoding) {
        if (const auto* encoding = content->Headers().TryGetValues("Content-Encoding")) {
            const bool identity = encoding->size() == 1 && LowerAscii(encoding->front()) == "identity";
            if (!identity) {
                content->Headers().Remove("Content-Encoding");
                content->Headers().Remove("Content-Length");
            }
        }
    }
    response->SetContent(std::move(content));
    response->SetRequestMessage(_request);
    _block.reset();
    auto tcs = std::move(*_headersTcs);
    _headersTcs.reset();
    tcs.TrySetResult(std::move(response));
}

void Transfer::FailHeaders(std::exception_ptr error)
{
    if (_headersDelivered || !_headersTcs)
        return;
    _headersDelivered = true;
    auto tcs = std::move(*_headersTcs);
    _headersTcs.reset();
    try {
        std::rethrow_exception(error);
    } catch (const Sys::OperationCanceledException&) {
        tcs.TrySetCanceled();
    } catch (...) {
        tcs.TrySetException(error);
    }
}

size_t Transfer::OnWrite(const char* data, size_t size)
{
    try {
        // The first byte of a body settles that the held-back headers are the final ones.
        if (!_headersDelivered && _block && _blockComplete)
            DeliverHeaders();
        std::shared_ptr<PendingRead> pending;
        std::size_t copied = 0;
        {
            std::lock_guard lock(_mutex);
            if (_closed || _done)
                return 0; // nobody reads any more: stop the transfer
            const std::size_t available = _buffer.size() - _bufferStart;
            if (_pending && available == 0) {
                copied = std::min(size, _pending->buffer.size());
                std::memcpy(_pending->buffer.data(), data, copied);
                pending = std::move(_pending);
            } else if (available >= kMaxBuffered) {
                _paused = true;
                return CURL_WRITEFUNC_PAUSE;
            }
            if (_bufferStart > 0 && _bufferStart * 2 >= _buffer.size()) {
                _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(_bufferStart));
                _bufferStart = 0;
            }
            _buffer.insert(_buffer.end(), data + copied, data + size);
        }
        if (pending)
            pending->tcs.TrySetResult(static_cast<std::int32_t>(copied));
        return size;
    } catch (...) {
        return 0;
    }
}

Sys::Task<std::int32_t> Transfer::ReadAsync(std::span<std::uint8_t> buffer, Sys::CancellationToken token)
{
    std::shared_ptr<PendingRead> pending;
    bool resume = false;
    {
        std::lock_guard lock(_mutex);
        if (_closed)
            return Sys::Task<std::int32_t>::FromException(
                std::make_exception_ptr(Sys::ObjectDisposedException("HttpResponseStream")));
        if (buffer.empty())
            return Sys::Task<std::int32_t>::FromResult(0);
        const std::size_t available = _buffer.size() - _bufferStart;
        if (available > 0) {
            const std::size_t n = std::min(available, buffer.size());
            std::memcpy(buffer.data(), _buffer.data() + _bufferStart, n);
            _bufferStart += n;
            if (_bufferStart == _buffer.size()) {
                _buffer.clear();
                _bufferStart = 0;
            }
            if (_paused && !_resumeRequested && _buffer.size() - _bufferStart < kResumeBelow) {
                _resumeRequested = true;
                resume = true;
            }
            if (resume)
                if (auto agent = _agent.lock()) {
                    // Posting only queues a command; it never calls back into this transfer.
                    agent->Resume(shared_from_this());
                }
            return Sys::Task<std::int32_t>::FromResult(static_cast<std::int32_t>(n));
        }
        if (_done) {
            if (_bodyError)
                return Sys::Task<std::int32_t>::FromException(_bodyError);
            return Sys::Task<std::int32_t>::FromResult(0);
        }
        if (token.IsCancellationRequested())
            return Sys::Task<std::int32_t>::FromCanceled();
        if (_pending)
            return Sys::Task<std::int32_t>::FromException(std::make_exception_ptr(
                Sys::InvalidOperationException("A read is already in progress on the response stream.")));
        pending = std::make_shared<PendingRead>(buffer);
        _pending = pending;
    }
    auto task = pending->tcs.Task();
    if (token.CanBeCanceled()) {
        std::weak_ptr<Transfer> weakSelf = weak_from_this();
        std::weak_ptr<PendingRead> weakRead = pending;
        // Registered outside the lock: on a token that has been cancelled meanwhile the callback
        // runs at once, and it takes the lock itself.
        auto registration = token.Register([weakSelf, weakRead] {
            auto self = weakSelf.lock();
            auto read = weakRead.lock();
            if (self && read)
                self->OnReadCanceled(read);
        });
        pending->registration = std::move(registration);
    }
    return task;
}

void Transfer::OnReadCanceled(const std::shared_ptr<PendingRead>& read)
{
    {
        std::lock_guard lock(_mutex);
        if (_pending != read)
            return; // completed meanwhile
        _pending.reset();
        // The stream cannot go on after an abandoned read: its data would arrive out of order.
        if (!_done) {
            _done = true;
            _bodyError = std::make_exception_ptr(Sys::OperationCanceledException());
        }
    }
    read->tcs.TrySetCanceled();
    Abort(std::make_exception_ptr(Sys::OperationCanceledException()));
}

void Transfer::EndBody(std::exception_ptr error)
{
    std::shared_ptr<PendingRead> pending;
    {
        std::lock_guard lock(_mutex);
        if (_done)
            return;
        _done = true;
        _bodyError = error;
        pending = std::move(_pending);
    }
    if (!pending)
        return;
    if (!error) {
        pending->tcs.TrySetResult(0);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const Sys::OperationCanceledException&) {
        pending->tcs.TrySetCanceled();
    } catch (...) {
        pending->tcs.TrySetException(error);
    }
}

void Transfer::CloseBody()
{
    std::shared_ptr<PendingRead> pending;
    bool abort = false;
    {
        std::lock_guard lock(_mutex);
        if (_closed)
            return;
        _closed = true;
        abort = !_done;
        pending = std::move(_pending);
        _buffer.clear();
        _buffer.shrink_to_fit();
        _bufferStart = 0;
    }
    if (pending)
        pending->tcs.TrySetException(std::make_exception_ptr(Sys::ObjectDisposedException("HttpResponseStream")));
    if (abort)
        Abort(std::make_exception_ptr(Sys::ObjectDisposedException("HttpResponseStream")));
}

bool Transfer::BodyClosed() const
{
    std::lock_guard lock(_mutex);
    return _closed;
}

void Transfer::Abort(std::exception_ptr reason)
{
    // Without its agent the transfer has already been ended by the agent's shutdown.
    if (auto agent = _agent.lock())
        agent->Abort(shared_from_this(), std::move(reason));
}

std::exception_ptr Transfer::TransportError(CURLcode code) const
{
    std::string message = _certificateRejected
                              ? "The remote certificate was rejected by the certificate validation."
                              : std::string(curl_easy_strerror(code));
    if (_errorBuffer[0] != '\0') {
        message += ": ";
        message += _errorBuffer;
    }
    return std::make_exception_ptr(WebException(std::move(message), StatusOf(code, _certificateRejected)));
}

void Transfer::OnDone(CURLcode code)
{
    if (code == CURLE_OK) {
        if (!_headersDelivered) {
            if (_block && _blockComplete)
                DeliverHeaders();
            else
                FailHeaders(std::make_exception_ptr(
                    Sys::HttpRequestException("The server returned an invalid or unrecognized response.")));
        }
        EndBody(nullptr);
        return;
    }
    const std::exception_ptr transport = TransportError(code);
    if (!_headersDelivered) {
        const auto status = StatusOf(code, _certificateRejected);
        const bool tls = status == WebExceptionStatus::TrustFailure || status == WebExceptionStatus::SecureChannelFailure;
        FailHeaders(std::make_exception_ptr(Sys::HttpRequestException(
            tls ? "The SSL connection could not be established, see inner exception."
                : "An error occurred while sending the request.",
            transport)));
    }
    EndBody(std::make_exception_ptr(Sys::IOException("The response ended prematurely.", transport)));
}

void Transfer::OnAborted(std::exception_ptr reason)
{
    FailHeaders(reason);
    EndBody(reason);
}

void Transfer::OnResumed()
{
    std::lock_guard lock(_mutex);
    _resumeRequested = false;
    _paused = false;
}

// ---- CurlAgent ----

CurlAgent::CurlAgent(long maxHostConnections)
{
    GlobalInit();
    _multi = curl_multi_init();
    if (_multi == nullptr)
        throw std::bad_alloc();
    curl_multi_setopt(_multi, CURLMOPT_MAX_HOST_CONNECTIONS, maxHostConnections);
}

CurlAgent::~CurlAgent()
{
    if (_thread.joinable()) {
        // The last reference may be the network thread's own, dropped as its loop ends.
        if (_thread.get_id() == std::this_thread::get_id())
            _thread.detach();
        else
            _thread.join();
    }
    curl_multi_cleanup(_multi);
}

void CurlAgent::Post(std::function<void()> command)
{
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return; // the shutdown ends every transfer itself
        _commands.push_back(std::move(command));
    }
    curl_multi_wakeup(_multi);
}

void CurlAgent::Start(std::shared_ptr<Transfer> transfer)
{
    {
        std::lock_guard lock(_mutex);
        if (!_stopping) {
            if (!_running) {
                _running = true;
                // The loop keeps its agent alive until it has ended every transfer.
                _thread = std::thread([self = shared_from_this()] { self->Run(); });
            }
            _commands.push_back([this, transfer] {
                if (curl_multi_add_handle(_multi, transfer->Easy()) != CURLM_OK) {
                    transfer->OnAborted(
                        std::make_exception_ptr(Sys::HttpRequestException("The transfer could not be started.")));
                    return;
                }
                _active.emplace(transfer->Easy(), transfer);
            });
            transfer.reset();
        }
    }
    if (transfer) {
        // Never handed to the network thread, so it may be ended here.
        transfer->OnAborted(std::make_exception_ptr(Sys::ObjectDisposedException("System.Net.Http.HttpClientHandler")));
        return;
    }
    curl_multi_wakeup(_multi);
}

void CurlAgent::Abort(std::shared_ptr<Transfer> transfer, std::exception_ptr reason)
{
    Post([this, transfer = std::move(transfer), reason = std::move(reason)] {
        const auto it = _active.find(transfer->Easy());
        if (it == _active.end())
            return;
        curl_multi_remove_handle(_multi, transfer->Easy());
        _active.erase(it);
        transfer->OnAborted(reason);
    });
}

void CurlAgent::Resume(std::shared_ptr<Transfer> transfer)
{
    Post([this, transfer = std::move(transfer)] {
        if (_active.count(transfer->Easy()) == 0)
            return;
        transfer->OnResumed();
        curl_easy_pause(transfer->Easy(), CURLPAUSE_CONT);
    });
}

void CurlAgent::Shutdown()
{
    bool join = false;
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        _stopping = true;
        join = _running && _thread.get_id() != std::this_thread::get_id();
    }
    curl_multi_wakeup(_multi);
    if (join)
        _thread.join();
}

void CurlAgent::Finish(CURL* easy, CURLcode code)
{
    const auto it = _active.find(easy);
    if (it == _active.end())
        return;
    auto transfer = it->second;
    curl_multi_remove_handle(_multi, easy);
    _active.erase(it);
    transfer->OnDone(code);
}

void CurlAgent::Run()
{
    for (;;) {
        std::vector<std::function<void()>> commands;
        bool stopping = false;
        {
            std::lock_guard lock(_mutex);
            commands.swap(_commands);
            stopping = _stopping;
        }
        for (auto& command : commands)
            command();
        if (stopping)
            break;
        int running = 0;
        curl_multi_perform(_multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &left))
            if (message->msg == CURLMSG_DONE)
                Finish(message->easy_handle, message->data.result);
        curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
    }
    const auto reason = std::make_exception_ptr(Sys::ObjectDisposedException("System.Net.Http.HttpClientHandler"));
    auto active = std::move(_active);
    for (auto& [easy, transfer] : active) {
        curl_multi_remove_handle(_multi, easy);
        transfer->OnAborted(reason);
    }
}

} // namespace Detail

// ---- HttpClientHandler ----

HttpClientHandler::HttpClientHandler() : _settings(std::make_shared<Settings>())
{
    _settings->maxConnectionsPerServer = ServicePointManager::DefaultConnectionLimit();
}

HttpClientHandler::~HttpClientHandler()
{
    HttpClientHandler::Dispose();
}

#define VM_UPDATE_SETTINGS(statement)                                                                                  \
    do {                                                                                                               \
        std::lock_guard lock(_mutex);                                                                                  \
        auto settings = std::make_shared<Settings>(*_settings);                                                        \
        statement;                                                                                                     \
        _settings = std::move(settings);                                                                               \
    } while (false)

void HttpClientHandler::SetServerCertificateCustomValidationCallback(ServerCertificateCustomValidationCallback callback)
{
    auto shared = callback ? std::make_shared<const ServerCertificateCustomValidationCallback>(std::move(callback))
                           : nullptr;
    VM_UPDATE_SETTINGS(settings->callback = std::move(shared));
}

SslProtocols HttpClientHandler::GetSslProtocols() const
{
    std::lock_guard lock(_mutex);
    return _settings->protocols;
}

void HttpClientHandler::SetSslProtocols(SslProtocols protocols)
{
    VM_UPDATE_SETTINGS(settings->protocols = protocols);
}

DecompressionMethods HttpClientHandler::AutomaticDecompression() const
{
    std::lock_guard lock(_mutex);
    return _settings->decompression;
}

void HttpClientHandler::SetAutomaticDecompression(DecompressionMethods methods)
{
    VM_UPDATE_SETTINGS(settings->decompression = methods);
}

void HttpClientHandler::SetAllowAutoRedirect(bool allow)
{
    VM_UPDATE_SETTINGS(settings->allowAutoRedirect = allow);
}

void HttpClientHandler::SetMaxAutomaticRedirections(int count)
{
    if (count <= 0)
        throw Sys::ArgumentOutOfRangeException("value", "The redirection limit must be greater than zero.");
    VM_UPDATE_SETTINGS(settings->maxAutomaticRedirections = count);
}

int HttpClientHandler::MaxConnectionsPerServer() const
{
    std::lock_guard lock(_mutex);
    return _settings->maxConnectionsPerServer;
}

void HttpClientHandler::SetMaxConnectionsPerServer(int count)
{
    if (count <= 0)
        throw Sys::ArgumentOutOfRangeException("value", "The connection limit must be greater than zero.");
    VM_UPDATE_SETTINGS(settings->maxConnectionsPerServer = count);
}

void HttpClientHandler::SetCustomTrustStorePem(std::string pem)
{
    VM_UPDATE_SETTINGS(settings->trustStorePem = std::move(pem));
}

#undef VM_UPDATE_SETTINGS

std::shared_ptr<Detail::CurlAgent> HttpClientHandler::Agent()
{
    std::lock_guard lock(_mutex);
    if (_disposed)
        throw Sys::ObjectDisposedException("System.Net.Http.HttpClientHandler");
    if (!_agent)
        _agent = std::make_shared<Detail::CurlAgent>(static_cast<long>(_settings->maxConnectionsPerServer));
    return _agent;
}

void HttpClientHandler::Dispose()
{
    std::shared_ptr<Detail::CurlAgent> agent;
    {
        std::lock_guard lock(_mutex);
        if (_disposed)
            return;
        _disposed = true;
        agent = std::move(_agent);
    }
    if (agent)
        agent->Shutdown();
}

Sys::Task<ResponsePtr> HttpClientHandler::SendAsync(RequestPtr request, Sys::CancellationToken token)
{
    if (!request)
        throw Sys::ArgumentNullException("request");
    token.ThrowIfCancellationRequested();
    const std::string& scheme = request->RequestUri().Scheme();
    if (scheme != "http" && scheme != "https")
        throw Sys::NotSupportedException("The '" + scheme + "' scheme is not supported.");
    std::shared_ptr<const std::vector<std::uint8_t>> body;
    if (const auto& content = request->Content())
        body = std::make_shared<const std::vector<std::uint8_t>>(co_await content->ReadAsByteArrayAsync(token));
    std::shared_ptr<const Settings> settings;
    {
        std::lock_guard lock(_mutex);
        settings = _settings;
    }
    auto agent = Agent();
    auto transfer = std::make_shared<Detail::Transfer>(agent, request, std::move(settings), std::move(body));
    transfer->Setup();
    const Sys::Task<ResponsePtr> headers = transfer->HeadersTask();
    agent->Start(transfer);
    std::weak_ptr<Detail::Transfer> weakTransfer = transfer;
    transfer.reset();
    agent.reset();
    // Until the headers are in, the token aborts the transfer; afterwards the body's readers
    // bring their own tokens.
    const auto registration = token.Register([weakTransfer] {
        if (auto t = weakTransfer.lock())
            t->Abort(std::make_exception_ptr(Sys::TaskCanceledException()));
    });
    co_return co_await headers;
}

} // namespace Core::Net::Http
