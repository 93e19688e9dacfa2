#pragma once
// Requests and responses of the HTTP layer. A request may be sent more than once by a handler
// that retries (its body is held in memory); a response owns its content, whose body may still be
// arriving when the response is handed over.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Fs/Runtime/Net/Http/HttpContent.h"
#include "Shared/Fs/Runtime/Net/Http/HttpHeaders.h"
#include "Shared/Fs/Runtime/Net/Http/Uri.h"

namespace Core::Net::Http {

class HttpMethod {
public:
    // Throws Sys::FormatException unless method is an HTTP token.
    explicit HttpMethod(std::string method);
    static const HttpMethod& Get();
    static const HttpMethod& Head();
    static const HttpMethod& Post();
    static const HttpMethod& Put();
    static const HttpMethod& Delete();

    const std::string& Method() const noexcept { return _method; }
    friend bool operator==(const HttpMethod& a, const HttpMethod& b) noexcept { return a._method == b._method; }

private:
    std::string _method;
};

// The status codes by the names the runtime prints for them ("OK", "NotFound"); any other number
// is a valid status too.
enum class HttpStatusCode : std::int32_t {
    Continue = 100,
    SwitchingProtocols = 101,
    OK = 200,
    Created = 201,
    Accepted = 202,
    NoContent = 204,
    PartialContent = 206,
    MovedPermanently = 301,
    Found = 302,
    SeeOther = 303,
    NotModified = 304,
    TemporaryRedirect = 307,
    PermanentRedirect = 308,
    BadRequest = 400,
    Unauthorized = 401,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    RequestTimeout = 408,
    Gone = 410,
    TooManyRequests = 429,
    InternalServerError = 500,
    NotImplemented = 501,
    BadGateway = 502,
    ServiceUnavailable = 503,
    GatewayTimeout = 504,
};

// The member name of a status ("NotFound"), or its number as text when it has none.
std::string ToString(HttpStatusCode status);

class HttpRequestMessage {
public:
    HttpRequestMessage(HttpMethod method, Uri requestUri);
    HttpRequestMessage(HttpMethod method, std::string_view requestUri);

    const HttpMethod& Method() const noexcept { return _method; }
    const Uri& RequestUri() const noexcept { return _uri; }
    HttpHeaders& Headers() noexcept { return _headers; }
    const HttpHeaders& Headers() const noexcept { return _headers; }
    const std::shared_ptr<HttpContent>& Content() const noexcept { return _content; }
    void SetContent(std::shared_ptr<HttpContent> content) noexcept { _content = std::move(content); }

    // Set by the client on its first send: a request goes through a client once (handlers below
    // it may repeat it).
    bool MarkSent() noexcept;

private:
    HttpMethod _method;
    Uri _uri;
    HttpHeaders _headers;
    std::shared_ptr<HttpContent> _content;
    bool _sent = false;
};

class HttpResponseMessage {
public:
    explicit HttpResponseMessage(HttpStatusCode status = HttpStatusCode::OK);
    HttpResponseMessage(const HttpResponseMessage&) = delete;
    HttpResponseMessage& operator=(const HttpResponseMessage&) = delete;
    ~HttpResponseMessage();

    HttpStatusCode StatusCode() const noexcept { return _status; }
    void SetStatusCode(HttpStatusCode status) noexcept { _status = status; }
    const std::string& ReasonPhrase() const noexcept { return _reason; }
    void SetReasonPhrase(std::string reason) { _reason = std::move(reason); }
    HttpHeaders& Headers() noexcept { return _headers; }
    const HttpHeaders& Headers() const noexcept { return _headers; }
    // Never null: an empty content when none was set.
    const std::shared_ptr<HttpContent>& Content() const noexcept { return _content; }
    void SetContent(std::shared_ptr<HttpContent> content);
    const std::shared_ptr<HttpRequestMessage>& RequestMessage() const noexcept { return _request; }
    void SetRequestMessage(std::shared_ptr<HttpRequestMessage> request) noexcept { _request = std::move(request); }

    // 200 to 299.
    bool IsSuccessStatusCode() const noexcept;
    // Sys::HttpRequestException "Response status code does not indicate success: 404 (Not Found)."
    // unless the status is a success.
    void EnsureSuccessStatusCode() const;

    // Releases the content; a body still arriving is abandoned. Idempotent.
    void Dispose();

private:
    HttpStatusCode _status;
    std::string _reason;
    HttpHeaders _headers;
    std::shared_ptr<HttpContent> _content;
    std::shared_ptr<HttpRequestMessage> _request;
};

// What went wrong below HTTP, in the runtime's terms.
enum class WebExceptionStatus : std::int32_t {
    Success = 0,
    NameResolutionFailure = 1,
    ConnectFailure = 2,
    ReceiveFailure = 3,
    SendFailure = 4,
    PipelineFailure = 5,
    RequestCanceled = 6,
    ProtocolError = 7,
    ConnectionClosed = 8,
    TrustFailure = 9,
    SecureChannelFailure = 10,
    ServerProtocolViolation = 11,
    KeepAliveFailure = 12,
    Pending = 13,
    Timeout = 14,
    ProxyNameResolutionFailure = 15,
    UnknownError = 16,
    MessageLengthLimitExceeded = 17,
    CacheEntryNotFound = 18,
    RequestProhibitedByCachePolicy = 19,
    RequestProhibitedByProxy = 20,
};

// The member name ("ConnectFailure").
std::string_view ToString(WebExceptionStatus status) noexcept;

// A transport failure; the HTTP layer reports it as the inner error of an
// Sys::HttpRequestException (while sending) or an Sys::IOException (while reading a body).
class WebException : public Sys::InvalidOperationException {
public:
    WebException(std::string message, WebExceptionStatus status, std::exception_ptr inner = nullptr)
        : Sys::InvalidOperationException(std::move(message), std::move(inner)), _status(status)
    {
    }
    WebExceptionStatus Status() const noexcept { return _status; }
    std::string_view TypeName() const noexcept override { return "System.Net.WebException"; }

private:
    WebExceptionStatus _status;
};

} // namespace Core::Net::Http
