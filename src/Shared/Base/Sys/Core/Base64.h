#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" fill, no line breaks), decoded as strictly as the
// runtime's converter: ASCII white space (space, tab, CR, LF) anywhere is skipped; the rest must
// be a whole number of 4-character groups with at most two "=" at the very end. Anything else is
// an Sys::FormatException.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Sys {

class Base64 {
public:
    Base64() = delete;

    static std::string Encode(std::span<const std::uint8_t> bytes);
    static std::vector<std::uint8_t> Decode(std::string_view text);
};

} // namespace Sys
