#pragma once
// Absolute HTTP(S) addresses. Parsing is libcurl's URL parser, so an address this type accepts is
// one the transfer layer reads the same way; the text form is rebuilt from the parsed parts
// (scheme and host in lower case, the port only when it is not the scheme's default).
//
// Names that come from outside (a downloaded file list) never go into an address as they stand:
// EscapeRelativeName checks them and percent-encodes every segment, so that "?", "#", "%" or a
// "../" in a name cannot change which resource is asked for.

#include <cstdint>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Core::Net::Http {

// "Invalid URI: ..." (the runtime's UriFormatException).
SYS_DECLARE_EXCEPTION(UriFormatException, Sys::FormatException, "System.UriFormatException",
                     "Invalid URI: The format of the URI could not be determined.")

class Uri {
public:
    // Throws UriFormatException for text that is not an absolute address with a host.
    explicit Uri(std::string_view text);

    const std::string& Scheme() const noexcept { return _scheme; }
    // "user:password" or empty.
    const std::string& UserInfo() const noexcept { return _userInfo; }
    // The host as written in an address: lower case, an IPv6 literal in brackets.
    const std::string& Host() const noexcept { return _host; }
    // The host without brackets, for name checks against a certificate.
    std::string_view DnsSafeHost() const noexcept;
    // The port in use: the explicit one, or the scheme's default (80, 443; -1 when unknown).
    int Port() const noexcept { return _port; }
    bool IsDefaultPort() const noexcept { return _defaultPort; }
    // The path, "/" at least, in its escaped form.
    const std::string& AbsolutePath() const noexcept { return _path; }
    // "?..." or empty.
    const std::string& Query() const noexcept { return _query; }
    std::string PathAndQuery() const { return _path + _query; }

    // "scheme://host[:port]" (the user information is left out, so the text can be logged).
    std::string SchemeAndAuthority() const;
    // The whole address (fragments are dropped).
    const std::string& ToString() const noexcept { return _text; }

    // The same address with escapedSuffix appended to the path as it stands: no separator is
    // added, so a base meant as a folder ends with "/". The suffix must already be escaped.
    Uri WithAppendedPath(std::string_view escapedSuffix) const;

    // Percent-encodes every byte outside the unreserved set (letters, digits, "-", ".", "_", "~").
    static std::string EscapeDataString(std::string_view text);
    // A relative name as an escaped path: checked with Sys::Path::UnsafeNameReason (and refused
    // when a segment is "." as well), then each "/"-separated segment escaped. Throws
    // Sys::ArgumentException for parameter "name" that quotes the name and the reason.
    static std::string EscapeRelativeName(std::string_view name);

    friend bool operator==(const Uri& a, const Uri& b) noexcept { return a._text == b._text; }

private:
    Uri() = default;
    void Compose();

    std::string _scheme;
    std::string _userInfo;
    std::string _host;
    int _port = -1;
    bool _defaultPort = true;
    std::string _path;
    std::string _query;
    std::string _text;
};

} // namespace Core::Net::Http
