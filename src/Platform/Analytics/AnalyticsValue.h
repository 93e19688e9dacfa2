#pragma once
// One value of an analytics parameter dictionary: what the game's senders put there (texts,
// numbers of every width, booleans, enumeration values, dates, other objects, or nothing). Every
// destination reads the same value differently (a text form, a JSON form, a typed SDK parameter),
// so the kind of the value is kept exactly as the sender gave it.

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Core {

// An enumeration value: its member name (the text form) and its underlying number (the JSON form).
struct AnalyticsEnum {
    std::string Name;
    std::int64_t Value = 0;
};

// A value of a kind no destination understands; only its type name survives (the text form).
struct AnalyticsObject {
    std::string TypeName;
};

class AnalyticsValue {
public:
    using Storage = std::variant<std::monostate, bool, char16_t, std::int32_t, std::int64_t, std::uint32_t,
                                 std::uint64_t, float, double, std::string, AnalyticsEnum, Sys::DateTime,
                                 AnalyticsObject>;

    AnalyticsValue() = default;
    AnalyticsValue(bool value) : _value(value) {}
    AnalyticsValue(char16_t value) : _value(value) {}
    AnalyticsValue(float value) : _value(value) {}
    AnalyticsValue(double value) : _value(value) {}
    AnalyticsValue(std::string value) : _value(std::move(value)) {}
    AnalyticsValue(std::string_view value) : _value(std::string(value)) {}
    AnalyticsValue(const char* value) : _value(std::string(value)) {}
    AnalyticsValue(AnalyticsEnum value) : _value(std::move(value)) {}
    AnalyticsValue(Sys::DateTime value) : _value(value) {}
    AnalyticsValue(AnalyticsObject value) : _value(std::move(value)) {}
    // Integers keep their width class: up to 32 bits signed or unsigned, or 64 bits.
    template <class T>
        requires std::integral<T> && (!std::same_as<T, bool>) && (!std::same_as<T, char16_t>) &&
                 (!std::same_as<T, char>)
    AnalyticsValue(T value)
    {
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 4)
            _value = static_cast<std::int32_t>(value);
        else if constexpr (std::is_signed_v<T>)
            _value = static_cast<std::int64_t>(value);
        else if constexpr (sizeof(T) <= 4)
            _value = static_cast<std::uint32_t>(value);
        else
            _value = static_cast<std::uint64_t>(value);
    }

    const Storage& Get() const noexcept { return _value; }
    bool IsAbsent() const noexcept { return std::holds_alternative<std::monostate>(_value); }
    template <class T>
    const T* If() const noexcept
    {
        return std::get_if<T>(&_value);
    }

    // The runtime's text form: a text itself, numbers invariant, "True"/"False", an enumeration's
    // member name; empty for nothing.
    std::string ToText() const;
    // The JSON form of the shared writer: enumerations as numbers, floats as numbers, dates as
    // ISO 8601 texts, other objects as an empty object, nothing as null.
    void AppendJson(std::string& out) const;

    friend bool operator==(const AnalyticsValue& a, const AnalyticsValue& b);

private:
    Storage _value;
};

using ParamDict = Sys::Dictionary<std::string, AnalyticsValue>;
// Records hand out the caller's dictionary itself, never a copy, so parameters travel shared.
using Params = std::shared_ptr<ParamDict>;

inline Params MakeParams(std::initializer_list<std::pair<std::string, AnalyticsValue>> items = {})
{
    auto params = std::make_shared<ParamDict>();
    for (const auto& [key, value] : items)
        params->Set(key, value);
    return params;
}

// A name or key as the SDK destinations take it: trimmed, every space replaced by "_".
std::string PrepareSdkText(std::string_view text);

// Compact JSON of a dictionary in its order; "null" for none.
std::string ToJson(const ParamDict* params);
// A JSON string literal of a UTF-8 text (invalid bytes become U+FFFD).
void AppendJsonString(std::string& out, std::string_view text);
// The JSON number of a float the way the shared writer prints it: the shortest digits that read
// back, with ".0" on whole numbers.
void AppendJsonNumber(std::string& out, float value);
void AppendJsonNumber(std::string& out, double value);

} // namespace Core
