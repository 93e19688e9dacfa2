#pragma once
// Standard Base64 (RFC 4648 alphabet, with padding, no line breaks) for the byte spans of the JSON
// form.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tidewell::Json::Detail {

void AppendBase64(std::string& out, std::span<const std::uint8_t> bytes);

// Strict decoding, as the runtime's Convert.FromBase64String: white space is skipped, anything
// else outside the alphabet, a wrong length or misplaced padding is an Rt::FormatException.
std::vector<std::uint8_t> DecodeBase64(std::string_view text);

} // namespace Tidewell::Json::Detail
