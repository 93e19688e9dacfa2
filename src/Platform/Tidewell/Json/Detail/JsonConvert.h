#pragma once
// Conversions of JSON tokens shared by the JSON reader and the JSON world form.

#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Tidewell::Json::Detail {

using JsonValue = nlohmann::ordered_json;

// The UTF-8 bytes as one JSON value; Sys::FormatException with the parser's message when they are
// not JSON (bad UTF-8 included).
JsonValue ParseDocument(std::span<const std::uint8_t> bytes);

// The token as an integer within [min, max]: JSON integers, fractions without a fractional part
// and decimal texts convert. Sys::OverflowException outside the range ("Value was either too large
// or too small for an Int32."), Sys::FormatException for fractions and malformed texts,
// Sys::InvalidCastException for other kinds of token. `target` names the type in messages.
std::int64_t AsInteger(const JsonValue& token, std::int64_t min, std::int64_t max, std::string_view target);

// "Can not convert Null to Int32." as an Sys::InvalidCastException.
[[noreturn]] void ThrowConvert(const JsonValue& token, std::string_view target);

} // namespace Tidewell::Json::Detail
