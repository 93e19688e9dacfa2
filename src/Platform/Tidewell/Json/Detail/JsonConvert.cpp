/*
 * Parses bytes into a JSON value and converts single tokens to range-checked integers. Failures
 * leave as Sys exceptions: overflow for values out of range, format errors for bad text or
 * fractions, and invalid casts for tokens of another kind. The functions hold no state.
 */
#include "Platform/Tidewell/Json/Detail/JsonConvert.h"

#include "Shared/Base/Sys/Json/JsonParse.h"

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Tidewell::Json::Detail {

namespace {

std::string_view KindName(const JsonValue& token) noexcept
{
    switch (token.type()) {
    case JsonValue::value_t::null: return "Null";
    case JsonValue::value_t::boolean: return "Boolean";
    case JsonValue::value_t::number_integer:
    case JsonValue::value_t::number_unsigned: return "Integer";
    case JsonValue::value_t::number_float: return "Float";
    case JsonValue::value_t::string: return "String";
    case JsonValue::value_t::object: return "Object";
    case JsonValue::value_t::array: return "Array";
    default: return "Undefined";
    }
}

// Picks the article by the first letter, so UInt32 reads "a UInt32" and Int32 reads "an Int32".
[[noreturn]] void ThrowOverflow(std::string_view target)
{
    throw Sys::OverflowException(Sys::Format("Value was either too large or too small for {0} {1}.",
                                           target.starts_with('U') ? "a" : "an", target));
}

} // namespace

JsonValue ParseDocument(std::span<const std::uint8_t> bytes)
{
    try {
        return Sys::ParseJson<JsonValue>(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {
        throw Sys::FormatException(std::string("The content is not a JSON document: ") + e.what());
    }
}

void ThrowConvert(const JsonValue& token, std::string_view target)
{
    throw Sys::InvalidCastException(Sys::Format("Can not convert {0} to {1}.", KindName(token), target));
}

std::int64_t AsInteger(const JsonValue& token, std::int64_t min, std::int64_t max, std::string_view target)
{
    std::int64_t value = 0;
    switch (token.type()) {
    case JsonValue::value_t::number_integer: value = token.get<std::int64_t>(); break;
    // The parser stores non-negative integers as unsigned, so a plain 5 arrives here. Values above
    // the int64 maximum must be refused before the cast, which would turn them negative.
    case JsonValue::value_t::number_unsigned: {
        const auto u = token.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            ThrowOverflow(target);
        value = static_cast<std::int64_t>(u);
        break;
    }
    case JsonValue::value_t::number_float: {
        const double d = token.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d))
            throw Sys::FormatException("Input string was not in a correct format.");
        // The upper bound is exclusive because 2^63 is a double but lies one above the int64
        // maximum; -2^63 fits exactly. Casting a double outside these bounds is undefined
        // behaviour.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            ThrowOverflow(target);
        value = static_cast<std::int64_t>(d);
        break;
    }
    case JsonValue::value_t::string: {
        bool overflow = false;
        if (!Sys::Detail::ParseSignedInteger(token.get_ref<const std::string&>(), Sys::kIntegerStyles, 8, value,
                                            overflow)) {
            // Tells a number too large for 64 bits from text that is no number.
            if (overflow)
                ThrowOverflow(target);
            throw Sys::FormatException("Input string was not in a correct format.");
        }
        break;
    }
    default: ThrowConvert(token, target);
    }
    // The range of the target comes last, for whichever kind was read: 300 with max 255 overflows
    // here.
    if (value < min || value > max)
        ThrowOverflow(target);
    return value;
}

} // namespace Tidewell::Json::Detail
