/*
 * Turns address text into normalised parts and back into text. The constructor lets libcurl parse,
 * copies the parts out and ends in Compose, which rebuilds the text that ToString and operator==
 * use. A method that changes a part must run Compose again, as WithAppendedPath does. The escaping
 * functions work on raw names, before these are appended to an address.
 */
#include "Shared/Fs/Runtime/Net/Http/Uri.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "Shared/Base/Sys/IO/Path.h"

namespace Core::Net::Http {
namespace {

// Lets unique_ptr free the parser handle on the constructor's throwing paths as well.
struct UrlDeleter {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};

std::string ToLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One part of a parsed address; empty when the address has none.
std::string GetPart(CURLU* url, CURLUPart part, unsigned flags = 0)
{
    // libcurl allocates the string, so it is copied and then released with curl_free. A missing
    // part and a failed read both come back empty.
    char* value = nullptr;
    if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr)
        return {};
    std::string text(value);
    curl_free(value);
    return text;
}

int DefaultPort(std::string_view scheme) noexcept
{
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    return -1;
}

bool IsUnreserved(unsigned char c) noexcept
{
    return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

Uri::Uri(std::string_view text)
{
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url)
        throw std::bad_alloc();
    const std::string input(text);
    // The parser reads c_str() only up to the first NUL and would judge a shortened address, so
    // this test has to come before the parse.
    if (input.find('\0') != std::string::npos)
        throw UriFormatException("Invalid URI: The URI contains a NUL character.");
    const CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, input.c_str(), 0);
    if (rc != CURLUE_OK)
        throw UriFormatException(std::string("Invalid URI: ") + curl_url_strerror(rc) + ": '" + input + "'");
    // Lower case is needed before the call of DefaultPort, whose comparison is exact.
    _scheme = ToLower(GetPart(url.get(), CURLUPART_SCHEME));
    _host = ToLower(GetPart(url.get(), CURLUPART_HOST));
    if (_host.empty())
        throw UriFormatException("Invalid URI: The hostname could not be parsed: '" + input + "'");
    const std::string user = GetPart(url.get(), CURLUPART_USER);
    const std::string password = GetPart(url.get(), CURLUPART_PASSWORD);
    _userInfo = password.empty() ? user : user + ":" + password;
    const std::string port = GetPart(url.get(), CURLUPART_PORT);
    const int defaultPort = DefaultPort(_scheme);
    _port = port.empty() ? defaultPort : std::stoi(port);
    _defaultPort = _port == defaultPort;
    _path = GetPart(url.get(), CURLUPART_PATH);
    if (_path.empty())
        _path = "/";
    const std::string query = GetPart(url.get(), CURLUPART_QUERY);
    if (!query.empty())
        _query = "?" + query;
    Compose();
}

void Uri::Compose()
{
    _text = _scheme + "://";
    if (!_userInfo.empty())
        _text += _userInfo + "@";
    _text += _host;
    if (!_defaultPort)
        _text += ":" + std::to_string(_port);
    _text += _path;
    _text += _query;
}

std::string_view Uri::DnsSafeHost() const noexcept
{
    std::string_view host = _host;
    // "[::1]" becomes "::1". The result is a view into _host, so it must not outlive this Uri.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return host;
}

std::string Uri::SchemeAndAuthority() const
{
    std::string text = _scheme + "://" + _host;
    if (!_defaultPort)
        text += ":" + std::to_string(_port);
    return text;
}

Uri Uri::WithAppendedPath(std::string_view escapedSuffix) const
{
    Uri result = *this;
    result._path += escapedSuffix;
    result.Compose();
    return result;
}

std::string Uri::EscapeDataString(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            // A space becomes "%20" and "%" becomes "%25", so escaping twice alters the text. "/"
            // is escaped as well, which is why EscapeRelativeName splits the name first.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string Uri::EscapeRelativeName(std::string_view name)
{
    // An empty reason means that the name is acceptable. Otherwise the loop is skipped and control
    // falls to the throw at the end, as it does after the break. "a b/c#1" returns "a%20b/c%231".
    std::string_view reason = Sys::Path::UnsafeNameReason(name);
    std::string out;
    out.reserve(name.size() + 8);
    std::size_t start = 0;
    while (reason.empty()) {
        const std::size_t slash = name.find('/', start);
        const std::string_view segment =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // A "." segment would be folded away by the address parser and name another resource.
        if (segment == ".") {
            reason = "it has a '.' segment";
            break;
        }
        out += EscapeDataString(segment);
        if (slash == std::string_view::npos)
            return out;
        out += '/';
        start = slash + 1;
    }
    // Control characters become "?" in the quoted name, so a line break in it cannot split the
    // message.
    std::string printable(name);
    for (char& c : printable)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    throw Sys::ArgumentException("The name '" + printable + "' cannot be used in an address: " + std::string(reason) +
                                    ".",
                                "name");
}

} // namespace Core::Net::Http
