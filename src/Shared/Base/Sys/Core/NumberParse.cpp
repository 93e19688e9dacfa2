/*
 * Turns text into integers, floating values and booleans by one shared route. Scanner reduces
 * numeric text to digits, a scale and a sign. Magnitude then builds an exact 64-bit integer from
 * these, while ReadDouble rewrites them as a literal for std::from_chars. Each route checks its
 * style flags before it scans, so a bad combination throws even from the TryParse forms. Failures
 * are kept apart as wrong shape or out of range until the outermost function, which either returns
 * false or picks the exception.
 */
#include "Shared/Base/Sys/Core/NumberParse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Utf.h"

namespace Sys {

namespace {

constexpr std::string_view kInvalidFormat = "Input string was not in a correct format.";
// The UTF-8 form of the currency sign takes two bytes, so it is matched as a string and not as one
// char.
constexpr std::string_view kCurrencySymbol = "\xC2\xA4";
// The ten single-flag bits, 1 to 512; a bit above them is rejected by the style checks.
constexpr std::uint32_t kDefinedStyles = 0x3FF;

// The digits of a parsed number: value = 0.DIGITS x 10^scale (x 16^scale for hexadecimal).
struct ParsedNumber {
    std::string digits; // no leading zeros; trailing zeros only for decimal parsing
    // Position of the decimal point relative to the start of the digits: "12.5" gives 125 with
    // scale 2, "0.05" gives 5 with scale -1, and "1200" gives 12 with scale 4 once its trailing
    // zeros are dropped.
    int scale = 0;
    bool sign = false;
};

bool IsParserWhite(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool IsHexLetter(char c) noexcept { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The runtime's number scanner. The text is read as if NUL-terminated: its end reads as NUL, and
// after the number only NULs may follow.
class Scanner {
public:
    Scanner(std::string_view text, NumberStyles styles) : _text(text), _styles(styles) {}

    // Appends to the digits and adjusts the scale in place, so the caller must pass a freshly
    // constructed ParsedNumber. After a false return its contents may be half filled and must not
    // be used.
    bool Scan(ParsedNumber& number, bool parseDecimal);

private:
    char At(std::size_t i) const { return i < _text.size() ? _text[i] : '\0'; }
    bool Has(NumberStyles flag) const { return HasAnyFlag(_styles, flag); }
    // The clamp keeps substr from throwing when pos lies past the end; an empty rest simply does
    // not match.
    bool Match(std::size_t pos, std::string_view s) const { return _text.substr(std::min(pos, _text.size())).starts_with(s); }
    bool OnlyNulsFrom(std::size_t pos) const
    {
        for (; pos < _text.size(); ++pos)
            if (_text[pos] != '\0')
                return false;
        return true;
    }

    std::string_view _text;
    NumberStyles _styles;
};

bool Scanner::Scan(ParsedNumber& number, bool parseDecimal)
{
    // Sign is set by a sign character and by '(' alike, so the two exclude each other and a
    // trailing sign is refused after either. Currency is set only by a leading symbol, where it
    // reopens white space after a sign.
    enum : unsigned { Sign = 1, Parens = 2, Digits = 4, NonZero = 8, Decimal = 16, Currency = 32 };
    const bool hex = Has(NumberStyles::AllowHexSpecifier);
    // Cleared by the first symbol found, before or after the digits, so a second one ends the scan
    // and fails the text.
    bool currencyPending = Has(NumberStyles::AllowCurrencySymbol);
    unsigned state = 0;
    std::size_t p = 0;
    char ch = At(p);

    // Leading white space, sign, parenthesis and currency symbol. White space may not follow a
    // sign unless a currency symbol came with it ("-¤ 1" but not "- 1").
    for (;;) {
        const bool eatWhite = IsParserWhite(ch) && Has(NumberStyles::AllowLeadingWhite) &&
                              (!(state & Sign) || (state & Currency));
        if (!eatWhite) {
            if (Has(NumberStyles::AllowLeadingSign) && !(state & Sign) && (ch == '+' || ch == '-')) {
                state |= Sign;
                number.sign = ch == '-';
            } else if (ch == '(' && Has(NumberStyles::AllowParentheses) && !(state & Sign)) {
                state |= Sign | Parens;
                number.sign = true;
            } else if (currencyPending && Match(p, kCurrencySymbol)) {
                state |= Currency;
                currencyPending = false;
                // Steps to the last byte of the symbol; the ++p at the end of the loop moves past
                // it.
                p += kCurrencySymbol.size() - 1;
            } else {
                break;
            }
        }
        ch = At(++p);
    }

    // Digits, one decimal point, and group separators anywhere after the first digit of the
    // integer part.
    std::size_t digitEnd = 0;
    for (;;) {
        if (IsDigit(ch) || (hex && IsHexLetter(ch))) {
            state |= Digits;
            // Leading zeros are not stored. Before the point they change nothing; after it each
            // one lowers the scale, so "0.05" reaches the 5 with scale -1.
            if (ch != '0' || (state & NonZero)) {
                number.digits += ch;
                // A zero moves the end only for decimal parsing. Otherwise it counts once a later
                // nonzero digit follows: "1020" keeps 102, and the scale of 4 still records the
                // last zero.
                if (ch != '0' || parseDecimal)
                    digitEnd = number.digits.size();
                if (!(state & Decimal))
                    ++number.scale;
                state |= NonZero;
            } else if (state & Decimal) {
                --number.scale;
            }
        } else if (Has(NumberStyles::AllowDecimalPoint) && !(state & Decimal) && ch == '.') {
            state |= Decimal;
        } else if (Has(NumberStyles::AllowThousands) && (state & Digits) && !(state & Decimal) && ch == ',') {
        } else {
            break;
        }
        ch = At(++p);
    }
    // Safe for value because the scale was counted separately: cutting "1200" to "12" leaves scale
    // 4.
    number.digits.resize(digitEnd);
    if (!(state & Digits))
        return false;

    if ((ch == 'E' || ch == 'e') && Has(NumberStyles::AllowExponent)) {
        const std::size_t mark = p;
        ch = At(++p);
        bool negative = false;
        if (ch == '+' || ch == '-') {
            negative = ch == '-';
            ch = At(++p);
        }
        if (IsDigit(ch)) {
            int exponent = 0;
            do {
                exponent = exponent * 10 + (ch - '0');
                ch = At(++p);
                // The test runs after each digit, so the exponent never exceeds 10009 before it is
                // capped and the int cannot overflow.
                if (exponent > 1000) {
                    // Far beyond any type's range: saturate and skip the rest.
                    exponent = 9999;
                    while (IsDigit(ch))
                        ch = At(++p);
                }
            } while (IsDigit(ch));
            number.scale += negative ? -exponent : exponent;
        } else {
            p = mark; // "1e" or "1e+" leaves the 'e' unread, and the text fails below
            ch = At(p);
        }
    }

    // Accepts white space, one sign, the closing parenthesis and the currency symbol in any order,
    // as far as the styles and the leading part allow. "(5)-" fails because the parenthesis
    // already counted as the sign.
    for (;;) {
        if (!IsParserWhite(ch) || !Has(NumberStyles::AllowTrailingWhite)) {
            if (Has(NumberStyles::AllowTrailingSign) && !(state & Sign) && (ch == '+' || ch == '-')) {
                state |= Sign;
                number.sign = ch == '-';
            } else if (ch == ')' && (state & Parens)) {
                state &= ~static_cast<unsigned>(Parens);
            } else if (currencyPending && Match(p, kCurrencySymbol)) {
                currencyPending = false;
                p += kCurrencySymbol.size() - 1;
            } else {
                break;
            }
        }
        ch = At(++p);
    }
    if (state & Parens)
        return false;
    // For a zero the scale carries no value, but "0.00" arrives with -2, which Magnitude would
    // take for a fraction, so it is reset. The sign is dropped from "-0" yet kept for "-0.0",
    // which the unsigned parsers can observe.
    if (!(state & NonZero)) {
        if (!parseDecimal)
            number.scale = 0;
        if (!(state & Decimal))
            number.sign = false;
    }
    // An embedded NUL stops the scan just as the end does, so the remainder must be checked: "5"
    // followed by NULs passes, but not if another character comes after them.
    return OnlyNulsFrom(p);
}

void ValidateIntegerStyles(NumberStyles styles)
{
    const auto bits = static_cast<std::uint32_t>(styles);
    if (bits & ~kDefinedStyles)
        throw ArgumentException("An undefined NumberStyles value is being used.", "style");
    // HexNumber is 515, the hexadecimal flag plus leading and trailing white space, so signs,
    // points, separators and exponents cannot be combined with it.
    if (HasAnyFlag(styles, NumberStyles::AllowHexSpecifier) && (bits & ~static_cast<std::uint32_t>(NumberStyles::HexNumber)))
        throw ArgumentException("With the AllowHexSpecifier bit set in the enum bit field, the only other valid "
                                "bits that can be combined into the enum value must be a subset of those in "
                                "HexNumber.");
}

void ValidateFloatingStyles(NumberStyles styles)
{
    if (static_cast<std::uint32_t>(styles) & ~kDefinedStyles)
        throw ArgumentException("An undefined NumberStyles value is being used.", "style");
    if (HasAnyFlag(styles, NumberStyles::AllowHexSpecifier))
        throw ArgumentException("The number style AllowHexSpecifier is not supported on floating point data types.");
}

// The magnitude of a scanned integer; false when it has a fraction or more than `maxDigits`
// digits or exceeds the 64 bits.
bool Magnitude(const ParsedNumber& number, bool hex, std::uint64_t& magnitude)
{
    const int maxDigits = hex ? 16 : 20;
    // The scale is the count of integer digits. "1.5" has two digits but scale 1 and is refused,
    // while "1.0" was cut to one digit and passes as 1. Checking the upper bound first also keeps
    // the loop short for large exponents.
    if (number.scale > maxDigits || number.scale < static_cast<int>(number.digits.size()))
        return false;
    const std::uint64_t base = hex ? 16 : 10;
    std::uint64_t value = 0;
    for (int i = 0; i < number.scale; ++i) {
        std::uint64_t digit = 0;
        // Positions beyond the stored digits are the trailing zeros cut by the scan: 12 with scale
        // 4 becomes 1200, and hexadecimal F with scale 2 becomes 240.
        if (i < static_cast<int>(number.digits.size())) {
            const char c = number.digits[i];
            digit = IsDigit(c) ? static_cast<std::uint64_t>(c - '0')
                               : static_cast<std::uint64_t>((c | 0x20) - 'a' + 10);
        }
        // Twenty decimal digits can still exceed 64 bits, as 18446744073709551616 does, so each
        // step is checked.
        if (__builtin_mul_overflow(value, base, &value) || __builtin_add_overflow(value, digit, &value))
            return false;
    }
    magnitude = value;
    return true;
}

std::uint64_t UnsignedMax(int bytes)
{
    // Shifting a 64-bit value by 64 is undefined, hence the separate case for eight bytes. Two
    // bytes give 65535.
    return bytes >= 8 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << (bytes * 8)) - 1;
}

enum class DoubleResult { Ok, BadFormat, Overflow };

// Writes the result only when it returns Ok, so callers initialise their own variable. Overflow
// here refers to the double range; the float functions check their narrower range themselves.
DoubleResult ReadDouble(std::string_view text, NumberStyles styles, double& result)
{
    ValidateFloatingStyles(styles);
    ParsedNumber number;
    if (!Scanner(text, styles).Scan(number, false)) {
        // The names are tried only after the scan fails, on the whole text and whatever the styles
        // allow. The sign belongs to the literal, so "+Infinity" is a format error.
        const std::string_view trimmed = Trim(text);
        if (trimmed == "Infinity")
            result = std::numeric_limits<double>::infinity();
        else if (trimmed == "-Infinity")
            result = -std::numeric_limits<double>::infinity();
        else if (trimmed == "NaN")
            result = kDoubleNaN;
        else
            return DoubleResult::BadFormat;
        return DoubleResult::Ok;
    }
    if (number.digits.empty()) {
        result = 0.0;
        return DoubleResult::Ok;
    }
    // "12.5" becomes "0.125e2". from_chars ignores the locale, so the point is read the same
    // everywhere, and the sign is applied afterwards.
    std::string literal = "0." + number.digits + "e" + std::to_string(number.scale);
    double value = 0;
    const auto parsed = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    // from_chars reports the same error for too large and too small; the scale tells them apart.
    // "1e400" has scale 401 and overflows, "1e-400" has scale -399 and becomes 0.
    if (parsed.ec == std::errc::result_out_of_range) {
        if (number.scale > 0)
            return DoubleResult::Overflow;
        result = 0.0; // too small for a double: +0 whatever the sign, as in the runtime
        return DoubleResult::Ok;
    }
    if (parsed.ec != std::errc() || std::isinf(value))
        return DoubleResult::Overflow;
    result = number.sign ? -value : value;
    return DoubleResult::Ok;
}

[[noreturn]] void ThrowFormat() { throw FormatException(std::string(kInvalidFormat)); }

// Trims char.IsWhiteSpace and NUL from both ends, as bool parsing does.
std::string_view TrimWhiteSpaceAndNul(std::string_view s)
{
    auto strip = [](char32_t c) { return c == 0 || IsWhiteSpace(c); };
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = begin;
        if (!strip(DecodeUtf8(s, next)))
            break;
        begin = next;
    }
    s.remove_prefix(begin);
    // White space and NULs can alternate at the end, so both removals repeat until neither
    // shortens the text.
    for (;;) {
        const std::string_view rest = TrimEnd(s);
        if (rest.size() != s.size()) {
            s = rest;
        } else if (!s.empty() && s.back() == '\0') {
            s.remove_suffix(1);
        } else {
            return s;
        }
    }
}

} // namespace

bool TryParseDouble(std::string_view text, double& result, NumberStyles styles)
{
    // Set before the styles are checked, so the caller sees 0 even when ReadDouble throws.
    result = 0;
    double value = 0;
    if (ReadDouble(text, styles, value) != DoubleResult::Ok)
        return false;
    result = value;
    return true;
}

double ParseDouble(std::string_view text, NumberStyles styles)
{
    double value = 0;
    switch (ReadDouble(text, styles, value)) {
    case DoubleResult::Ok:
        return value;
    case DoubleResult::BadFormat:
        ThrowFormat();
    case DoubleResult::Overflow:
        break;
    }
    throw OverflowException("Value was either too large or too small for a Double.");
}

bool TryParseSingle(std::string_view text, float& result, NumberStyles styles)
{
    result = 0;
    double value = 0;
    if (ReadDouble(text, styles, value) != DoubleResult::Ok)
        return false;
    const float narrowed = ToSingle(value);
    // An infinity produced by narrowing is a range failure, while one read from the text
    // "Infinity" is a valid result. "1e39" fits a double but exceeds the float range.
    if (std::isinf(narrowed) && !std::isinf(value))
        return false;
    result = narrowed;
    return true;
}

float ParseSingle(std::string_view text, NumberStyles styles)
{
    double value = 0;
    const DoubleResult r = ReadDouble(text, styles, value);
    if (r == DoubleResult::BadFormat)
        ThrowFormat();
    // After an overflow the value is still the initial 0, so narrowing it is harmless; the result
    // code below decides.
    const float narrowed = ToSingle(value);
    if (r == DoubleResult::Overflow || (std::isinf(narrowed) && !std::isinf(value)))
        throw OverflowException("Value was either too large or too small for a Single.");
    return narrowed;
}

bool TryParseBoolean(std::string_view text, bool& result)
{
    result = false;
    const std::string_view trimmed = TrimWhiteSpaceAndNul(text);
    if (EqualsOrdinalIgnoreCase(trimmed, "True")) {
        result = true;
        return true;
    }
    if (EqualsOrdinalIgnoreCase(trimmed, "False")) {
        result = false;
        return true;
    }
    return false;
}

bool ParseBoolean(std::string_view text)
{
    bool value = false;
    if (!TryParseBoolean(text, value))
        throw FormatException("String was not recognized as a valid Boolean.");
    return value;
}

bool IsDecimalNumber(std::string_view text, NumberStyles styles)
{
    ValidateFloatingStyles(styles);
    ParsedNumber number;
    if (!Scanner(text, styles).Scan(number, true))
        return false;
    // Zero is accepted before the scale is looked at, since decimal parsing does not reset it:
    // "0e100" arrives with scale 100. Any scale below 29 means a value under 10^28, well within
    // range.
    if (number.digits.empty() || number.scale < 29)
        return true;
    if (number.scale > 29)
        return false;
    // Exactly 29 integer digits: compare with the largest decimal, rounding at the 30th digit.
    constexpr std::string_view kMax = "79228162514264337593543950335";
    std::string integer = number.digits.substr(0, 29);
    // Padding to 29 characters, as for "1e28" with its single digit, makes the string comparison
    // agree with the numeric one.
    integer.append(29 - integer.size(), '0');
    if (integer != kMax)
        return integer < kMax;
    // With the integer part at the maximum, a fraction starting with 4 rounds down and is
    // accepted; one starting with 5 would round past it and is rejected.
    return number.digits.size() <= 29 || number.digits[29] < '5';
}

namespace Detail {

bool ParseSignedInteger(std::string_view text, NumberStyles styles, int bytes, std::int64_t& value, bool& overflow)
{
    ValidateIntegerStyles(styles);
    ParsedNumber number;
    overflow = false;
    if (!Scanner(text, styles).Scan(number, false))
        return false;
    const bool hex = HasAnyFlag(styles, NumberStyles::AllowHexSpecifier);
    std::uint64_t magnitude = 0;
    // Set ahead of the range checks so that each false return from here on reports overflow,
    // fractions such as "1.5" included. It is cleared only on success.
    overflow = true;
    if (!Magnitude(number, hex, magnitude))
        return false;
    if (hex) {
        // The bits of the type's width, read as two's complement.
        if (magnitude > UnsignedMax(bytes))
            return false;
        // Moves the top bit of the type to bit 63 and shifts back arithmetically to extend the
        // sign: FFFF in two bytes shifts by 48 and gives -1, while 7FFF stays 32767.
        const int shift = 64 - bytes * 8;
        value = static_cast<std::int64_t>(magnitude << shift) >> shift;
    } else {
        const std::uint64_t limit = std::uint64_t{1} << (bytes * 8 - 1); // |min|; max is one less
        if (number.sign) {
            if (magnitude > limit)
                return false;
            // Negating as unsigned also handles the minimum of 64 bits, whose magnitude has no
            // positive signed counterpart.
            value = static_cast<std::int64_t>(std::uint64_t{0} - magnitude);
        } else {
            if (magnitude >= limit)
                return false;
            value = static_cast<std::int64_t>(magnitude);
        }
    }
    overflow = false;
    return true;
}

bool ParseUnsignedInteger(std::string_view text, NumberStyles styles, int bytes, std::uint64_t& value, bool& overflow)
{
    if (bytes == 1) {
        // The runtime reads a byte as an Int32 and then checks the range, so "-0.0" is a byte 0
        // although it is no UInt16.
        std::int64_t wide = 0;
        if (!ParseSignedInteger(text, styles, 4, wide, overflow))
            return false;
        // The Int32 detour also decides hexadecimal input: "FFFFFFFF" reads as -1 and overflows.
        // Unlike the wider path, this one writes value even when it reports overflow, so callers
        // must test the return first.
        overflow = wide < 0 || wide > 0xFF;
        value = static_cast<std::uint64_t>(wide);
        return !overflow;
    }
    ValidateIntegerStyles(styles);
    ParsedNumber number;
    overflow = false;
    if (!Scanner(text, styles).Scan(number, false))
        return false;
    std::uint64_t magnitude = 0;
    overflow = true;
    // A kept sign is an overflow even on zero ("-0.0" with a decimal point), as in the runtime.
    if (number.sign || !Magnitude(number, HasAnyFlag(styles, NumberStyles::AllowHexSpecifier), magnitude) ||
        magnitude > UnsignedMax(bytes))
        return false;
    value = magnitude;
    overflow = false;
    return true;
}

// Call only after a failed parse, with the overflow flag that parse set; it does not return.
void ThrowIntegerParseError(bool overflow, int bytes, bool isSigned)
{
    if (!overflow)
        ThrowFormat();
    throw OverflowException(std::string(OverflowMessage(bytes, isSigned)));
}

} // namespace Detail

} // namespace Sys
