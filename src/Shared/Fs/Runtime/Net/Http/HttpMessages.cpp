/*
 * Gives requests, responses and status values their behaviour. One table of status codes serves
 * ToString, which takes the member name, and the response constructor and EnsureSuccessStatusCode,
 * which take the reason phrase. A response holds a content object from construction on, so callers
 * need no null check before reading a body, and its destructor ends in the same Dispose that
 * callers may run earlier.
 */
#include "Shared/Fs/Runtime/Net/Http/HttpMessages.h"

#include <string>

namespace Core::Net::Http {
namespace {

// The two texts are not interchangeable: 505 is "HttpVersionNotSupported" by name but "HTTP
// Version Not Supported" by phrase. Both views point at string literals, so they stay valid for
// the whole run.
struct StatusInfo {
    int code;
    std::string_view name;
    std::string_view phrase;
};

// Covers more codes than HttpStatusCode has members: 422 prints as "UnprocessableEntity" though
// the enum lacks it. The scan is linear, so the order is free, but a repeated code would be hidden
// by its first row.
constexpr StatusInfo kStatuses[] = {
    {100, "Continue", "Continue"},
    {101, "SwitchingProtocols", "Switching Protocols"},
    {102, "Processing", "Processing"},
    {103, "EarlyHints", "Early Hints"},
    {200, "OK", "OK"},
    {201, "Created", "Created"},
    {202, "Accepted", "Accepted"},
    {203, "NonAuthoritativeInformation", "Non-Authoritative Information"},
    {204, "NoContent", "No Content"},
    {205, "ResetContent", "Reset Content"},
    {206, "PartialContent", "Partial Content"},
    {207, "MultiStatus", "Multi-Status"},
    {208, "AlreadyReported", "Already Reported"},
    {226, "IMUsed", "IM Used"},
    {300, "MultipleChoices", "Multiple Choices"},
    {301, "MovedPermanently", "Moved Permanently"},
    {302, "Found", "Found"},
    {303, "SeeOther", "See Other"},
    {304, "NotModified", "Not Modified"},
    {305, "UseProxy", "Use Proxy"},
    {306, "Unused", "Unused"},
    {307, "TemporaryRedirect", "Temporary Redirect"},
    {308, "PermanentRedirect", "Permanent Redirect"},
    {400, "BadRequest", "Bad Request"},
    {401, "Unauthorized", "Unauthorized"},
    {402, "PaymentRequired", "Payment Required"},
    {403, "Forbidden", "Forbidden"},
    {404, "NotFound", "Not Found"},
    {405, "MethodNotAllowed", "Method Not Allowed"},
    {406, "NotAcceptable", "Not Acceptable"},
    {407, "ProxyAuthenticationRequired", "Proxy Authentication Required"},
    {408, "RequestTimeout", "Request Timeout"},
    {409, "Conflict", "Conflict"},
    {410, "Gone", "Gone"},
    {411, "LengthRequired", "Length Required"},
    {412, "PreconditionFailed", "Precondition Failed"},
    {413, "RequestEntityTooLarge", "Request Entity Too Large"},
    {414, "RequestUriTooLong", "Request-URI Too Long"},
    {415, "UnsupportedMediaType", "Unsupported Media Type"},
    {416, "RequestedRangeNotSatisfiable", "Requested Range Not Satisfiable"},
    {417, "ExpectationFailed", "Expectation Failed"},
    {421, "MisdirectedRequest", "Misdirected Request"},
    {422, "UnprocessableEntity", "Unprocessable Entity"},
    {423, "Locked", "Locked"},
    {424, "FailedDependency", "Failed Dependency"},
    {426, "UpgradeRequired", "Upgrade Required"},
    {428, "PreconditionRequired", "Precondition Required"},
    {429, "TooManyRequests", "Too Many Requests"},
    {431, "RequestHeaderFieldsTooLarge", "Request Header Fields Too Large"},
    {451, "UnavailableForLegalReasons", "Unavailable For Legal Reasons"},
    {500, "InternalServerError", "Internal Server Error"},
    {501, "NotImplemented", "Not Implemented"},
    {502, "BadGateway", "Bad Gateway"},
    {503, "ServiceUnavailable", "Service Unavailable"},
    {504, "GatewayTimeout", "Gateway Timeout"},
    {505, "HttpVersionNotSupported", "HTTP Version Not Supported"},
    {506, "VariantAlsoNegotiates", "Variant Also Negotiates"},
    {507, "InsufficientStorage", "Insufficient Storage"},
    {508, "LoopDetected", "Loop Detected"},
    {510, "NotExtended", "Not Extended"},
    {511, "NetworkAuthenticationRequired", "Network Authentication Required"},
};

// Null means that the number is unlisted, not that it is invalid, so callers must test for it.
const StatusInfo* FindStatus(int code) noexcept
{
    for (const auto& info : kStatuses)
        if (info.code == code)
            return &info;
    return nullptr;
}

// The content of a response that has none.
class EmptyContent final : public HttpContent {
public:
    // The zero-length buffer is what keeps CreateContentStreamAsync from being needed, so it is
    // set before anyone can read the content.
    EmptyContent() { SetBuffer(std::make_shared<const std::vector<std::uint8_t>>()); }

protected:
    Sys::Task<std::shared_ptr<Sys::Stream>> CreateContentStreamAsync(Sys::CancellationToken) override
    {
        // Never reached: the content starts out buffered.
        co_return nullptr;
    }
};

} // namespace

HttpMethod::HttpMethod(std::string method) : _method(std::move(method))
{
    // Checks the member because the parameter has already been moved from. Case is kept, so "get"
    // would differ from "GET" in operator==.
    if (!HttpHeaders::IsValidName(_method))
        throw Sys::FormatException("The format of the HTTP method '" + _method + "' is invalid.");
}

const HttpMethod& HttpMethod::Get()
{
    // Built on the first call, with initialisation that the language makes thread-safe, and shared
    // by reference afterwards. The four methods below work the same way.
    static const HttpMethod method("GET");
    return method;
}
const HttpMethod& HttpMethod::Head()
{
    static const HttpMethod method("HEAD");
    return method;
}
const HttpMethod& HttpMethod::Post()
{
    static const HttpMethod method("POST");
    return method;
}
const HttpMethod& HttpMethod::Put()
{
    static const HttpMethod method("PUT");
    return method;
}
const HttpMethod& HttpMethod::Delete()
{
    static const HttpMethod method("DELETE");
    return method;
}

std::string ToString(HttpStatusCode status)
{
    // 404 gives "NotFound", while the unlisted 299 gives "299".
    const StatusInfo* info = FindStatus(static_cast<int>(status));
    return info ? std::string(info->name) : std::to_string(static_cast<int>(status));
}

HttpRequestMessage::HttpRequestMessage(HttpMethod method, Uri requestUri)
    : _method(std::move(method)), _uri(std::move(requestUri))
{
}

HttpRequestMessage::HttpRequestMessage(HttpMethod method, std::string_view requestUri)
    : HttpRequestMessage(std::move(method), Uri(requestUri))
{
}

bool HttpRequestMessage::MarkSent() noexcept
{
    // True for the first call and false from then on, which lets the caller refuse a request
    // object that comes back.
    const bool first = !_sent;
    _sent = true;
    return first;
}

HttpResponseMessage::HttpResponseMessage(HttpStatusCode status)
    : _status(status), _content(std::make_shared<EmptyContent>())
{
    // An unlisted code leaves the phrase empty. SetStatusCode does not touch the phrase, so code
    // that changes the status sets the phrase itself.
    if (const StatusInfo* info = FindStatus(static_cast<int>(status)))
        _reason = info->phrase;
}

HttpResponseMessage::~HttpResponseMessage()
{
    // Runs even after an explicit Dispose, so the content's Dispose must bear a second call.
    Dispose();
}

void HttpResponseMessage::SetContent(std::shared_ptr<HttpContent> content)
{
    // The previous content only loses this reference and is not disposed, so another holder can go
    // on using it.
    _content = content ? std::move(content) : std::make_shared<EmptyContent>();
}

bool HttpResponseMessage::IsSuccessStatusCode() const noexcept
{
    // Tests the range and not the table, so an unlisted 299 counts as success and 304 does not.
    const int code = static_cast<int>(_status);
    return code >= 200 && code <= 299;
}

void HttpResponseMessage::EnsureSuccessStatusCode() const
{
    if (IsSuccessStatusCode())
        return;
    // A stored phrase wins over the table's. With neither, status 599 yields "599 ()." in the
    // message.
    std::string reason = _reason;
    if (reason.empty())
        if (const StatusInfo* info = FindStatus(static_cast<int>(_status)))
            reason = info->phrase;
    throw Sys::HttpRequestException("Response status code does not indicate success: " +
                                   std::to_string(static_cast<int>(_status)) + " (" + reason + ").");
}

void HttpResponseMessage::Dispose()
{
    // The pointer is kept, so Content() still returns the disposed object. As the content is
    // shared, the disposal reaches its other holders too.
    if (_content)
        _content->Dispose();
}

std::string_view ToString(WebExceptionStatus status) noexcept
{
    // Indexed by the enum's numeric value, so the order must match WebExceptionStatus:
    // ConnectFailure is 2 and its name sits at index 2.
    static constexpr std::string_view kNames[] = {
        "Success",
        "NameResolutionFailure",
        "ConnectFailure",
        "ReceiveFailure",
        "SendFailure",
        "PipelineFailure",
        "RequestCanceled",
        "ProtocolError",
        "ConnectionClosed",
        "TrustFailure",
        "SecureChannelFailure",
        "ServerProtocolViolation",
        "KeepAliveFailure",
        "Pending",
        "Timeout",
        "ProxyNameResolutionFailure",
        "UnknownError",
        "MessageLengthLimitExceeded",
        "CacheEntryNotFound",
        "RequestProhibitedByCachePolicy",
        "RequestProhibitedByProxy",
    };
    // The unsigned cast turns a negative value into a huge index, so one upper-bound test is
    // enough: -1 and 21 both give "UnknownError".
    const auto index = static_cast<std::size_t>(status);
    return index < std::size(kNames) ? kNames[index] : std::string_view("UnknownError");
}

} // namespace Core::Net::Http
