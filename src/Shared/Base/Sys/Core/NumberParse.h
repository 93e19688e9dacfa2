#pragma once
// Text to number in the runtime's invariant culture, with the runtime's acceptance rules and
// errors. Invariant symbols: '+', '-', '.', ',' (group separator, accepted anywhere after the
// first digit of the integer part: "1,,2,3" is 123), currency "¤", and for floating values
// "Infinity", "-Infinity" and "NaN" (exact case, surrounding Unicode white space allowed).
//
// White space here is the parser's own set (space and U+0009-U+000D), narrower than IsWhiteSpace,
// and NUL characters may trail the text. A sign may not be followed by white space ("- 5" fails).
//
// Errors: text of the wrong shape raises FormatException "Input string was not in a correct
// format."; a well-formed number outside the type raises OverflowException with the type's message
// ("Value was either too large or too small for an Int32."); the shape is checked first. Floating
// values are correctly rounded (for subnormal results the reference runtime can be one unit in the
// last place lower); a value beyond the type's range overflows, and one too small for it reads as
// 0 (a zero always reads as +0). A float is read as a double first, then narrowed, as the runtime
// does. "NaN" reads as kDoubleNaN / kSingleNaN (Number.h).

#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "Shared/Base/Sys/Core/FlagEnum.h"

namespace Sys {

// The runtime's NumberStyles flags, with its values.
enum class NumberStyles : std::uint32_t {
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowLeadingSign = 4,
    AllowTrailingSign = 8,
    AllowParentheses = 16,
    AllowDecimalPoint = 32,
    AllowThousands = 64,
    AllowExponent = 128,
    AllowCurrencySymbol = 256,
    AllowHexSpecifier = 512,
    Integer = 7,
    HexNumber = 515,
    Number = 111,
    Float = 167,
    Currency = 383,
    Any = 511,
};

SYS_FLAG_ENUM(NumberStyles);

// The defaults of the runtime's double.Parse and int.Parse.
inline constexpr NumberStyles kFloatStyles = NumberStyles::Float | NumberStyles::AllowThousands;
inline constexpr NumberStyles kIntegerStyles = NumberStyles::Integer;

// Invalid style combinations are programmer errors and raise ArgumentException: hexadecimal with
// other flags than HexNumber's, hexadecimal for floating values, undefined bits.

// The TryParse forms leave 0 (false) in the result when they fail, as the runtime's do.
double ParseDouble(std::string_view text, NumberStyles styles = kFloatStyles);
float ParseSingle(std::string_view text, NumberStyles styles = kFloatStyles);
bool TryParseDouble(std::string_view text, double& result, NumberStyles styles = kFloatStyles);
bool TryParseSingle(std::string_view text, float& result, NumberStyles styles = kFloatStyles);

// bool.Parse: "True" or "False" in any letter case, surrounding white space and NULs allowed;
// FormatException "String was not recognized as a valid Boolean." otherwise.
bool ParseBoolean(std::string_view text);
bool TryParseBoolean(std::string_view text, bool& result);

// Whether decimal.TryParse accepts the text: the runtime's 96-bit decimal, so at most
// 79228162514264337593543950335 in magnitude; more fractional digits than it keeps are rounded,
// not rejected. No exponent unless the styles allow it ("1e5" is not a number by default).
bool IsDecimalNumber(std::string_view text,
                     NumberStyles styles = NumberStyles::Number | NumberStyles::AllowCurrencySymbol);

namespace Detail {
// Parse into a 64-bit value with the range check of the target width; false with *overflow set
// (or not, for a shape error) on failure. Hexadecimal text of a signed type reads as the
// two's-complement bits of its width.
bool ParseSignedInteger(std::string_view text, NumberStyles styles, int bytes, std::int64_t& value, bool& overflow);
bool ParseUnsignedInteger(std::string_view text, NumberStyles styles, int bytes, std::uint64_t& value, bool& overflow);
[[noreturn]] void ThrowIntegerParseError(bool overflow, int bytes, bool isSigned);

template <class T>
concept ParsableInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                          !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                          !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;
} // namespace Detail

template <Detail::ParsableInteger T>
bool TryParse(std::string_view text, T& result, NumberStyles styles = kIntegerStyles)
{
    result = 0;
    bool overflow = false;
    if constexpr (std::is_signed_v<T>) {
        std::int64_t v = 0;
        if (!Detail::ParseSignedInteger(text, styles, sizeof(T), v, overflow))
            return false;
        result = static_cast<T>(v);
    } else {
        std::uint64_t v = 0;
        if (!Detail::ParseUnsignedInteger(text, styles, sizeof(T), v, overflow))
            return false;
        result = static_cast<T>(v);
    }
    return true;
}

template <Detail::ParsableInteger T>
T Parse(std::string_view text, NumberStyles styles = kIntegerStyles)
{
    bool overflow = false;
    if constexpr (std::is_signed_v<T>) {
        std::int64_t v = 0;
        if (!Detail::ParseSignedInteger(text, styles, sizeof(T), v, overflow))
            Detail::ThrowIntegerParseError(overflow, sizeof(T), true);
        return static_cast<T>(v);
    } else {
        std::uint64_t v = 0;
        if (!Detail::ParseUnsignedInteger(text, styles, sizeof(T), v, overflow))
            Detail::ThrowIntegerParseError(overflow, sizeof(T), false);
        return static_cast<T>(v);
    }
}

inline bool TryParse(std::string_view text, double& result, NumberStyles styles = kFloatStyles)
{
    return TryParseDouble(text, result, styles);
}
inline bool TryParse(std::string_view text, float& result, NumberStyles styles = kFloatStyles)
{
    return TryParseSingle(text, result, styles);
}
inline bool TryParse(std::string_view text, bool& result) { return TryParseBoolean(text, result); }

inline std::int32_t ParseInt32(std::string_view text, NumberStyles styles = kIntegerStyles)
{
    return Parse<std::int32_t>(text, styles);
}
inline std::int64_t ParseInt64(std::string_view text, NumberStyles styles = kIntegerStyles)
{
    return Parse<std::int64_t>(text, styles);
}
inline std::uint32_t ParseUInt32(std::string_view text, NumberStyles styles = kIntegerStyles)
{
    return Parse<std::uint32_t>(text, styles);
}
inline std::uint64_t ParseUInt64(std::string_view text, NumberStyles styles = kIntegerStyles)
{
    return Parse<std::uint64_t>(text, styles);
}

} // namespace Sys
