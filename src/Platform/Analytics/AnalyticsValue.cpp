/*
 * Gives a parameter value its text form for the SDK destinations and its JSON form for
 * destinations that take a document. Both forms visit the variant and pick a branch by the exact
 * stored type, so a new alternative in Storage has to be considered in each visitor, equality
 * included. ToJson walks a dictionary and lets each value append itself to one shared string, with
 * texts and keys going through the same escaping.
 */
#include "Platform/Analytics/AnalyticsValue.h"

#include <cmath>

#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/Utf.h"

namespace Core {

namespace {

// Stays a template so that a float is formatted as a float: widened to double first, 0.1f would
// need the digits 0.10000000149011612 to read back.
template <class F>
void AppendFloating(std::string& out, F value)
{
    if (std::isnan(value) || std::isinf(value)) {
        // The shared writer's default writes what JSON has no number for as a text.
        AppendJsonString(out, Sys::ToShortestString(value));
        return;
    }
    std::string digits = Sys::ToShortestString(value);
    out += digits;
    // Digits with neither a point nor an exponent get ".0", so "3" becomes "3.0" while "0.5" and
    // "1E+20" stay as they are. The search is for a capital E, which the formatter has to keep
    // using.
    if (digits.find_first_of(".E") == std::string::npos)
        out += ".0";
}

} // namespace

std::string AnalyticsValue::ToText() const
{
    // The last branch takes what the named ones leave, which is the four integer types. An
    // alternative added to Storage without its own branch would land there too.
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, bool>)
                return Sys::ToString(v);
            else if constexpr (std::is_same_v<T, char16_t>)
                return Sys::ToUtf8(std::u16string_view(&v, 1));
            else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                return Sys::ToString(v);
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, AnalyticsEnum>)
                return v.Name;
            else if constexpr (std::is_same_v<T, Sys::DateTime>)
                return v.ToString();
            else if constexpr (std::is_same_v<T, AnalyticsObject>)
                return v.TypeName;
            else
                return Sys::ToString(v);
        },
        _value);
}

// Appends to the caller's string and clears nothing. An enumeration with Name "Rewarded" and Value
// 2 is written as the bare number 2 here, while ToText gives Rewarded.
void AnalyticsValue::AppendJson(std::string& out) const
{
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                out += "null";
            else if constexpr (std::is_same_v<T, bool>)
                out += v ? "true" : "false";
            else if constexpr (std::is_same_v<T, char16_t>)
                AppendJsonString(out, Sys::ToUtf8(std::u16string_view(&v, 1)));
            else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                AppendFloating(out, v);
            else if constexpr (std::is_same_v<T, std::string>)
                AppendJsonString(out, v);
            else if constexpr (std::is_same_v<T, AnalyticsEnum>)
                out += std::to_string(v.Value);
            else if constexpr (std::is_same_v<T, Sys::DateTime>)
                AppendJsonString(out, v.ToString("yyyy'-'MM'-'dd'T'HH':'mm':'ss.FFFFFFFK"));
            else if constexpr (std::is_same_v<T, AnalyticsObject>)
                out += "{}";
            else
                out += std::to_string(v);
        },
        _value);
}

bool operator==(const AnalyticsValue& a, const AnalyticsValue& b)
{
    // Values of different kinds are never equal, even with the same number: an int32 5 differs
    // from an int64 5. The check also guarantees that the std::get below finds the type it asks
    // for.
    if (a._value.index() != b._value.index())
        return false;
    return std::visit(
        [&b](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            const T& w = std::get<T>(b._value);
            if constexpr (std::is_same_v<T, AnalyticsEnum>)
                return v.Name == w.Name && v.Value == w.Value;
            else if constexpr (std::is_same_v<T, AnalyticsObject>)
                return v.TypeName == w.TypeName;
            else if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else
                return v == w;
        },
        a._value);
}

std::string PrepareSdkText(std::string_view text)
{
    // Trimming has to come first, or outer spaces would turn into underscores: " ad unit " gives
    // "ad_unit". Inner spaces are replaced one by one, so two in a row give two underscores.
    std::string prepared(Sys::Trim(text));
    for (char& c : prepared)
        if (c == ' ')
            c = '_';
    return prepared;
}

std::string ToJson(const ParamDict* params)
{
    // No dictionary and an empty one stay distinct: the first gives null, the second {}.
    if (params == nullptr)
        return "null";
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : *params) {
        if (!first)
            out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
        value.AppendJson(out);
    }
    out += '}';
    return out;
}

void AppendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // The loop header has no step because each path moves i itself: DecodeUtf8 past the sequence
    // it reads, the ASCII path by one.
    for (std::size_t i = 0; i < text.size();) {
        // Plain char may be signed, and then bytes from 0x80 up would be negative and miss the
        // test below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Malformed UTF-8 becomes U+FFFD, so the document stays valid JSON.
            Sys::AppendUtf8(out, Sys::DecodeUtf8(text, i));
            continue;
        }
        ++i;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0x0F];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, float value) { AppendFloating(out, value); }
void AppendJsonNumber(std::string& out, double value) { AppendFloating(out, value); }

} // namespace Core
