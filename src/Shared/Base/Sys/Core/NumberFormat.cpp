/*
 * Turns numbers into text under a standard specifier (one letter, up to two digits) or a custom
 * picture pattern. ParseSpecifier tells the two apart; FromDouble or FromInteger brings the value
 * into decimal digits plus a scale, and FormatNumber hands that to FormatStandard or
 * CustomFormatter. Both round the DecimalNumber in place before writing, so one instance serves
 * one formatting. Plain decimal and hexadecimal integers skip the digit form, and NaN and
 * infinities are answered before the format is applied. The round-trip and shortest forms choose a
 * digit count first and then finish through the general format.
 */
#include "Shared/Base/Sys/Core/NumberFormat.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"

namespace Sys {

namespace {

constexpr int kDoublePrecision = 15;
// 17 significant digits tell any two doubles apart and 9 do so for floats, so these counts are the
// fallback when the shorter text does not read back as the same value.
constexpr int kDoubleRoundTripPrecision = 17;
constexpr int kSinglePrecision = 7;
constexpr int kSingleRoundTripPrecision = 9;

constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kPositiveInfinity = "Infinity";
constexpr std::string_view kNegativeInfinity = "-Infinity";
constexpr std::string_view kCurrencySymbol = "\xC2\xA4"; // U+00A4, the invariant currency sign
constexpr std::string_view kPerMille = "\xE2\x80\xB0";   // U+2030
constexpr int kGroupSize = 3;

// A number as decimal digits: value = 0.DIGITS x 10^scale. Digits carry no trailing zeros and are
// empty for zero. Every format works on this form, so integers and floating values share one path.
struct DecimalNumber {
    std::string digits;
    // Position of the decimal point relative to the start of the digits: 123.45 is "12345" with
    // scale 3, and 0.0012 is "12" with scale -2.
    int scale = 0;
    // Can be set while digits is empty (-0.0 from FromDouble); RoundNumber or CustomFormatter::Run
    // clears it before anything is written.
    bool sign = false;
    int precision = 0; // significant digits the source carries (the general form's default)
};

// The scale stays as it is, because it counts from the front of the digits: "1200" and "12" with
// scale 4 are both 1200.
void StripTrailingZeros(DecimalNumber& n)
{
    while (!n.digits.empty() && n.digits.back() == '0')
        n.digits.pop_back();
}

// Reads the output of to_chars in scientific form ("d[.ddd]e[+-]XX") into digits and scale.
void ReadScientific(std::string_view text, DecimalNumber& n)
{
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9')
            n.digits += text[i];
    int exponent = 0;
    std::string_view exp = text.substr(e + 1);
    const bool negative = !exp.empty() && exp.front() == '-';
    if (!exp.empty() && (exp.front() == '-' || exp.front() == '+'))
        exp.remove_prefix(1);
    // from_chars accepts a minus but no plus, which is why the sign was taken off by hand above.
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    // The text has one digit before its point and the digit form has none, hence the extra one:
    // "1.25e+02" becomes "125" with scale 3.
    n.scale = (negative ? -exponent : exponent) + 1;
    StripTrailingZeros(n);
    if (n.digits.empty())
        n.scale = 0;
}

// Whether a P+1-digit text (to_chars scientific, P digits after the point) is the exact decimal
// value of `magnitude`: only then is the P-digit rounding a tie.
bool IsExactDecimal(double magnitude, std::string_view text, int digitCount)
{
    // magnitude = m x 2^k with m odd. For k < 0 it is m x 5^-k / 10^-k, whose last significant
    // digit sits at 10^k: the exact expansion has (decimal exponent + 1 - k) digits.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
    // The magnitude is not negative, so the shift leaves the exponent field alone, without a sign
    // bit.
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    // The mantissa is taken as a 53-bit integer, so the exponent bias of 1023 grows by the 52
    // fraction bits. Subnormals share the fixed exponent -1074 and have no implicit leading bit.
    int k = biased == 0 ? -1074 : biased - 1075;
    if (biased != 0)
        mantissa |= std::uint64_t{1} << 52;
    // Moving the trailing zero bits into k makes the mantissa odd, which the digit count below
    // relies on. The caller has excluded zero, so a set bit exists.
    const int trailing = std::countr_zero(mantissa);
    k += trailing;
    const std::size_t e = text.find('e');
    int exponent = 0;
    std::string_view exp = text.substr(e + 1);
    const bool negative = exp.front() == '-';
    exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    if (negative)
        exponent = -exponent;
    // Example: 100000000000002.5 has k = -1 and decimal exponent 14, so its exact expansion has 14
    // + 1 + 1 = 16 digits. That equals the 16 digits of the text, so the final 5 is exact and the
    // 15-digit rounding is a tie.
    if (k < 0)
        return exponent + 1 - k == digitCount;
    // An integer (rare here): print all its digits and look for any beyond the text's.
    char exact[800];
    // The largest double has 309 integer digits, so 780 places show an integer in full, and point,
    // digits and exponent still fit in 800 characters.
    const auto result = std::to_chars(exact, exact + sizeof exact, magnitude, std::chars_format::scientific, 780);
    const std::string_view full(exact, result.ptr - exact);
    const std::size_t fullE = full.find('e');
    // Both texts have the form "d.ddd", so index e in the long one is the first digit the short
    // one lacks. A nonzero digit from there on means the short text was rounded.
    for (std::size_t i = e; i < fullE; ++i)
        if (full[i] != '0')
            return false;
    return true;
}

// The value rounded to `precision` significant digits from its exact binary value, an exact half
// going away from zero as the runtime rounds (100000000000002.5 keeps 15 digits as
// 100000000000003). Finite values only.
DecimalNumber FromDouble(double value, int precision)
{
    DecimalNumber n;
    n.precision = precision;
    n.sign = std::signbit(value);
    if (value == 0)
        return n;
    const double magnitude = std::fabs(value);
    char buffer[64];
    // One digit more than wanted tells whether the value could be a tie.
    const auto longer = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, precision);
    const std::string_view text(buffer, longer.ptr - buffer);
    const std::size_t e = text.find('e');
    if (text[e - 1] == '5' && IsExactDecimal(magnitude, text, precision + 1)) {
        ReadScientific(text, n); // P+1 digits ending in 5 (trailing zeros stripped)
        n.digits.pop_back();
        int i = static_cast<int>(n.digits.size());
        // Adding one to the last kept digit carries through trailing nines, which become zeros and
        // are therefore dropped.
        while (i > 0 && n.digits[i - 1] == '9')
            --i;
        // All kept digits were nines: 0.999 x 10^s becomes 0.1 x 10^(s+1).
        if (i == 0) {
            n.digits = "1";
            ++n.scale;
        } else {
            n.digits.resize(i);
            ++n.digits[i - 1];
        }
        return n;
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, precision - 1);
    ReadScientific(std::string_view(buffer, result.ptr - buffer), n);
    return n;
}

DecimalNumber FromInteger(std::uint64_t magnitude, bool negative, int precision)
{
    DecimalNumber n;
    n.precision = precision;
    n.sign = negative;
    if (magnitude == 0)
        return n;
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    n.digits.assign(buffer, result.ptr);
    // An integer's point stands after its last digit, so the scale is the full length and must be
    // taken before the zeros are stripped: 1200 gives "12" with scale 4.
    n.scale = static_cast<int>(n.digits.size());
    StripTrailingZeros(n);
    return n;
}

// Keeps `pos` digits, rounding the decimal digits half away from zero. A number that rounds to
// zero loses its sign, so no format ever shows "-0".
void RoundNumber(DecimalNumber& n, int pos)
{
    std::string& d = n.digits;
    const int size = static_cast<int>(d.size());
    int i = 0;
    // A negative pos leaves i at 0 and fails the test below, so a number lying wholly beneath the
    // last wanted place becomes zero.
    while (i < pos && i < size)
        ++i;
    if (i == pos && i < size && d[i] >= '5') {
        while (i > 0 && d[i - 1] == '9')
            --i;
        if (i > 0) {
            ++d[i - 1];
        } else {
            // The carry ran past the first digit, or pos was 0 and the first digit rounds up. With
            // two decimals, 9.996 ("9996", scale 1, pos 3) becomes "1" with scale 2, which is 10;
            // 0.005 ("5", scale -2, pos 0) becomes "1" with scale -1, which is 0.01.
            ++n.scale;
            d[0] = '1';
            i = 1;
        }
    } else {
        // Cutting digits off can expose zeros at the end; dropping them restores the rule that
        // digits has no trailing zeros.
        while (i > 0 && d[i - 1] == '0')
            --i;
    }
    if (i == 0) {
        n.scale = 0;
        n.sign = false;
    }
    d.resize(i);
}

// The minimum width counts digits only, not the sign, and longer exponents are written whole:
// value 5 with minDigits 3 and positiveSign gives "E+005".
void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign)
{
    out += expChar;
    if (value < 0) {
        out += '-';
        value = -value;
    } else if (positiveSign) {
        out += '+';
    }
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const int length = static_cast<int>(result.ptr - buffer);
    if (length < minDigits)
        out.append(minDigits - length, '0');
    out.append(buffer, result.ptr);
}

// Hands out digits from front to back and then endless zeros, so the formatters can write places
// the number has no digits for. It keeps a reference, so the string must outlive the reader and
// stay unchanged.
class DigitReader {
public:
    explicit DigitReader(const std::string& digits) : _digits(digits) {}
    bool More() const { return _next < _digits.size(); }
    // The next digit, or '0' once the digits are used up.
    char NextOrZero() { return More() ? _digits[_next++] : '0'; }

private:
    const std::string& _digits;
    std::size_t _next = 0;
};

void FormatGeneral(std::string& out, const DecimalNumber& n, int digits, char expChar)
{
    int digPos = n.scale;
    bool scientific = false;
    // Scale -3 is the smallest written without an exponent: 0.0001 stays "0.0001", while 0.00001
    // (scale -4) becomes "1E-05". At the upper end, a number with more integer digits than were
    // asked for switches too.
    if (digPos > digits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    DigitReader dig(n.digits);
    if (digPos > 0) {
        do {
            out += dig.NextOrZero();
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    // A point is written only when digits remain or zeros must come between it and the first
    // digit. Zero has scale 0 and no digits, so it ends as plain "0".
    if (dig.More() || digPos < 0) {
        out += '.';
        for (; digPos < 0; ++digPos)
            out += '0';
        while (dig.More())
            out += dig.NextOrZero();
    }
    if (scientific)
        AppendExponent(out, n.scale - 1, expChar, 2, true);
}

void InsertGroupSeparators(std::string& integerPart)
{
    std::string grouped;
    const std::size_t size = integerPart.size();
    for (std::size_t i = 0; i < size; ++i) {
        // A comma goes before a digit when the number of digits from it to the end is a multiple
        // of three: "1234567" gets one with 6 and one with 3 left, giving "1,234,567".
        if (i > 0 && (size - i) % kGroupSize == 0)
            grouped += ',';
        grouped += integerPart[i];
    }
    integerPart.swap(grouped);
}

// Expects n already rounded to the wanted decimals, since digits beyond them are simply not
// written. The sign is left to the caller.
void FormatFixed(std::string& out, const DecimalNumber& n, int decimals, bool grouped)
{
    int digPos = n.scale;
    DigitReader dig(n.digits);
    if (digPos > 0) {
        std::string integerPart;
        do {
            integerPart += dig.NextOrZero();
        } while (--digPos > 0);
        if (grouped)
            InsertGroupSeparators(integerPart);
        out += integerPart;
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += '.';
        if (digPos < 0) {
            // Zeros between the point and the first digit use up decimals: 0.05 ("5", scale -1)
            // with two decimals writes one zero, then the 5.
            const int zeros = std::min(-digPos, decimals);
            out.append(zeros, '0');
            decimals -= zeros;
        }
        for (; decimals > 0; --decimals)
            out += dig.NextOrZero();
    }
}

// Here digits counts the one before the point as well, so the caller passes the requested decimals
// plus one.
void FormatScientific(std::string& out, const DecimalNumber& n, int digits, char expChar)
{
    DigitReader dig(n.digits);
    out += dig.NextOrZero();
    if (digits != 1)
        out += '.';
    while (--digits > 0)
        out += dig.NextOrZero();
    // Zero has scale 0, and scale - 1 would print an exponent of -1, so it is given exponent 0
    // explicitly.
    AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, expChar, 3, true);
}

[[noreturn]] void ThrowBadSpecifier() { throw FormatException("Format specifier was invalid."); }

// A standard format is one ASCII letter and at most two digits; returns the letter (0 for a custom
// pattern) and the digits (-1 when absent).
char ParseSpecifier(std::string_view format, int& digits)
{
    digits = -1;
    if (format.empty())
        return 'G';
    const char ch = format[0];
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')))
        return 0;
    std::size_t i = 1;
    int n = -1;
    if (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        n = format[i++] - '0';
        if (i < format.size() && format[i] >= '0' && format[i] <= '9')
            n = n * 10 + (format[i++] - '0');
    }
    // Anything left over makes the whole text a custom pattern: "F2" is a standard format, but
    // "F123" is a pattern whose characters are mostly copied as they are.
    if (i != format.size())
        return 0;
    digits = n;
    return ch;
}

// Rounds n before looking at its sign, because rounding to zero clears the sign: -0.001 with "F2"
// gives "0.00". Changes n, so the same number cannot be formatted a second time. Letters without a
// case here, such as 'D' or 'X' for a floating value, raise FormatException.
std::string FormatStandard(DecimalNumber& n, char fmt, int nMaxDigits)
{
    std::string out;
    switch (fmt) {
    case 'C':
    case 'c':
        if (nMaxDigits < 0)
            nMaxDigits = 2;
        // The scale is the number of digits before the point, so adding the decimals gives the
        // number of digits to keep. The sum may be zero or negative for small numbers, which
        // RoundNumber handles.
        RoundNumber(n, n.scale + nMaxDigits);
        if (n.sign)
            out += '(';
        out += kCurrencySymbol;
        FormatFixed(out, n, nMaxDigits, true);
        if (n.sign)
            out += ')';
        return out;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        if (nMaxDigits < 0)
            nMaxDigits = 2;
        RoundNumber(n, n.scale + nMaxDigits);
        if (n.sign)
            out += '-';
        FormatFixed(out, n, nMaxDigits, fmt == 'N' || fmt == 'n');
        return out;
    case 'E':
    case 'e':
        if (nMaxDigits < 0)
            nMaxDigits = 6;
        ++nMaxDigits;
        RoundNumber(n, nMaxDigits);
        if (n.sign)
            out += '-';
        FormatScientific(out, n, nMaxDigits, fmt);
        return out;
    case 'G':
    case 'g':
        // "G" and "G0" both mean the precision the source carries.
        if (nMaxDigits < 1)
            nMaxDigits = n.precision;
        RoundNumber(n, nMaxDigits);
        if (n.sign)
            out += '-';
        FormatGeneral(out, n, nMaxDigits, fmt == 'G' ? 'E' : 'e');
        return out;
    case 'P':
    case 'p':
        if (nMaxDigits < 0)
            nMaxDigits = 2;
        // Multiplies by 100 by moving the point. It must come before the rounding, which works on
        // the percent value and also sets a zero's scale back to 0.
        n.scale += 2;
        RoundNumber(n, n.scale + nMaxDigits);
        if (n.sign)
            out += '-';
        FormatFixed(out, n, nMaxDigits, true);
        out += " %";
        return out;
    default:
        ThrowBadSpecifier();
    }
}

// Custom patterns. Byte-wise over UTF-8: every special character is ASCII except the per-mille
// sign, and literal multi-byte characters are copied whole.
class CustomFormatter {
public:
    CustomFormatter(DecimalNumber& n, std::string_view format) : _n(n), _format(format) {}

    std::string Run();

private:
    // The pattern ends at its end or at an embedded NUL, as the runtime's NUL-terminated ones do.
    char At(std::size_t i) const { return i < _format.size() ? _format[i] : '\0'; }
    bool PerMilleAt(std::size_t i) const { return _format.substr(std::min(i, _format.size()), 3) == kPerMille; }
    std::size_t FindSection(int section) const;
    static std::size_t CodePointLength(unsigned char lead)
    {
        return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }

    DecimalNumber& _n;
    std::string_view _format;
};

// Returns where a section's text starts, counting only semicolons outside quotes and escapes.
// Section 0 is the default, 1 is for negative numbers and 2 for zero; a section that is absent or
// empty yields 0, the first one.
std::size_t CustomFormatter::FindSection(int section) const
{
    if (section == 0)
        return 0;
    std::size_t src = 0;
    for (;;) {
        const char ch = At(src++);
        switch (ch) {
        case '\'':
        case '"':
            // The second test consumes the closing quote, while an unclosed quote stops at the end
            // of the pattern without moving past it.
            while (At(src) != '\0' && At(src++) != ch) {
            }
            break;
        case '\\':
            if (At(src) != '\0')
                ++src;
            break;
        case ';':
            if (--section != 0)
                break;
            if (At(src) != '\0' && At(src) != ';')
                return src;
            return 0; // an empty section falls back to the first
        case '\0':
            return 0;
        default:
            break;
        }
    }
}

// Reads the chosen section twice: first to count places and find separators, scaling and exponent,
// then, after rounding, to write the output. Both passes must treat quotes, escapes and the
// per-mille sign alike, or the counts would not match the places written.
std::string CustomFormatter::Run()
{
    constexpr int kNone = 0x7FFFFFFF;
    std::size_t section = FindSection(_n.digits.empty() ? 2 : _n.sign ? 1 : 0);
    int digitCount, decimalPos, firstDigit, lastDigit, thousandPos, thousandCount, scaleAdjust;
    bool scientific, thousandSeps;
    // Repeats only when rounding turns a nonzero number into zero and a different section applies
    // to zero. The digits are empty by then, so the next round takes the other branch and ends.
    for (;;) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = kNone;
        lastDigit = 0;
        scientific = false;
        thousandPos = -1;
        thousandCount = 0;
        thousandSeps = false;
        scaleAdjust = 0;
        std::size_t src = section;
        char ch;
        while ((ch = At(src)) != '\0' && ch != ';') {
            ++src;
            switch (ch) {
            case '#':
                ++digitCount;
                break;
            case '0':
                if (firstDigit == kNone)
                    firstDigit = digitCount;
                ++digitCount;
                lastDigit = digitCount;
                break;
            case '.':
                if (decimalPos < 0)
                    decimalPos = digitCount;
                break;
            case ',':
                // A comma counts only after a digit place and before the point. Commas in a row at
                // the same place are counted together; an earlier comma at another place lies
                // between digits and so asks for grouping.
                if (digitCount > 0 && decimalPos < 0) {
                    if (thousandPos >= 0) {
                        if (thousandPos == digitCount) {
                            ++thousandCount;
                            break;
                        }
                        thousandSeps = true;
                    }
                    thousandPos = digitCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                scaleAdjust += 2;
                break;
            case '\xE2':
                // The character E2 also starts other UTF-8 sequences, so the whole sign is
                // compared; src is already past the first byte, hence src - 1.
                if (PerMilleAt(src - 1)) {
                    scaleAdjust += 3;
                    src += 2;
                }
                break;
            case '\'':
            case '"':
                while (At(src) != '\0' && At(src++) != ch) {
                }
                break;
            case '\\':
                // Skipping one byte is enough even before a multi-byte character: its remaining
                // bytes are not ASCII and cannot match a special character.
                if (At(src) != '\0')
                    ++src;
                break;
            case 'E':
            case 'e':
                if (At(src) == '0' || ((At(src) == '+' || At(src) == '-') && At(src + 1) == '0')) {
                    while (At(++src) == '0') {
                    }
                    scientific = true;
                }
                break;
            default:
                break;
            }
        }
        if (decimalPos < 0)
            decimalPos = digitCount;
        if (thousandPos >= 0) {
            // For "0,," the commas sit at the point, so the scale drops by 6 and 1234567 prints as
            // "1". For "#,##0" the comma is at 1 and the point at 4, so it groups.
            if (thousandPos == decimalPos)
                scaleAdjust -= thousandCount * 3; // trailing commas divide by a thousand each
            else
                thousandSeps = true;
        }
        if (!_n.digits.empty()) {
            _n.scale += scaleAdjust;
            // With an exponent each place holds a significant digit, so all places count.
            // Otherwise only the places after the point limit the digits, however many stand
            // before it.
            RoundNumber(_n, scientific ? digitCount : _n.scale + digitCount - decimalPos);
            if (_n.digits.empty()) {
                const std::size_t zeroSection = FindSection(2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            _n.sign = false; // zero never prints a sign: -0.0 with "0.00" is "0.00"
            _n.scale = 0;
        }
        break;
    }

    // From here both are positions relative to the point, 1 being the units: the leftmost and
    // rightmost '0' of the pattern. "#0.0#" gives firstDigit 1 and lastDigit -1, meaning at least
    // one integer digit and one decimal.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos, adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        // digPos is the position of the next digit to write. adjust is the number of integer
        // digits beyond the pattern's places when positive, or of leading places without a digit
        // when negative.
        digPos = _n.scale > decimalPos ? _n.scale : decimalPos;
        adjust = _n.scale - decimalPos;
    }

    // Digit positions (counted from the decimal point) after which a group separator follows;
    // the output runs forwards, so they are found up front.
    std::vector<int> separatorAt;
    if (thousandSeps) {
        // A negative adjust takes off the unfilled places, leaving the digits the number really
        // has. Mandatory zeros count as well, so 12 with "0,000" still gets its comma: "0,012".
        const int totalDigits = digPos + (adjust < 0 ? adjust : 0);
        const int numDigits = firstDigit > totalDigits ? firstDigit : totalDigits;
        for (int group = kGroupSize; numDigits > group; group += kGroupSize)
            separatorAt.push_back(group);
    }
    // The largest position is used first, because output runs from the highest digit down.
    int separatorIndex = static_cast<int>(separatorAt.size()) - 1;
    auto separatorAfterDigit = [&](std::string& out) {
        if (thousandSeps && digPos > 1 && separatorIndex >= 0 && digPos == separatorAt[separatorIndex] + 1) {
            out += ',';
            --separatorIndex;
        }
    };

    std::string out;
    // A separate negative section supplies its own marking, so the minus is added only when the
    // first section is in use.
    if (_n.sign && section == 0)
        out += '-';
    bool decimalWritten = false;
    const std::string& dig = _n.digits;
    std::size_t next = 0;
    std::size_t src = section;
    char ch;
    while ((ch = At(src)) != '\0' && ch != ';') {
        ++src;
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // More integer digits than the pattern has places: the first place takes them all.
            while (adjust > 0) {
                out += next < dig.size() ? dig[next++] : '0';
                separatorAfterDigit(out);
                --digPos;
                --adjust;
            }
        }
        switch (ch) {
        case '#':
        case '0': {
            char c;
            if (adjust < 0) {
                ++adjust;
                // A place ahead of the number's first digit shows a zero only at or below the
                // leftmost '0' of the pattern; a '#' further left shows nothing.
                c = digPos <= firstDigit ? '0' : '\0';
            } else {
                // Once the digits run out, zeros continue through the last mandatory place: 1234.5
                // with "#,##0.00" ends in "50", while with "#,##0.##" it ends in "5".
                c = next < dig.size() ? dig[next++] : digPos > lastDigit ? '0' : '\0';
            }
            if (c != '\0') {
                out += c;
                separatorAfterDigit(out);
            }
            --digPos;
            break;
        }
        case '.':
            if (digPos != 0 || decimalWritten)
                break; // repeated points are not echoed
            // The point appears only if something follows it, either a mandatory decimal or a
            // remaining digit, so 5 with "0.##" is "5".
            if (lastDigit < 0 || (decimalPos < digitCount && next < dig.size())) {
                out += '.';
                decimalWritten = true;
            }
            break;
        case '%':
            out += '%';
            break;
        case ',':
            break;
        case '\'':
        case '"':
            while (At(src) != '\0' && At(src) != ch)
                out += _format[src++];
            if (At(src) != '\0')
                ++src;
            break;
        case '\\':
            if (At(src) != '\0') {
                const std::size_t length = CodePointLength(static_cast<unsigned char>(_format[src]));
                out += _format.substr(src, length);
                src += length;
            }
            break;
        case 'E':
        case 'e': {
            // Without a valid exponent part, or after it has been written once, the letter is
            // literal, and so are a sign and zeros directly behind it.
            if (!scientific) {
                out += ch;
                if (At(src) == '+' || At(src) == '-')
                    out += _format[src++];
                while (At(src) == '0')
                    out += _format[src++];
                break;
            }
            bool positiveSign = false;
            int minDigits = 0;
            if (At(src) == '0') {
                ++minDigits;
            } else if (At(src) == '+' && At(src + 1) == '0') {
                positiveSign = true;
            } else if (!(At(src) == '-' && At(src + 1) == '0')) {
                out += ch;
                break;
            }
            // The increment comes first to step over the sign, or over the first '0', which was
            // already counted above.
            while (At(++src) == '0')
                ++minDigits;
            if (minDigits > 10)
                minDigits = 10;
            // The exponent makes up for the places before the point: 1234 with "0.0E+0" is rounded
            // to "12" with scale 4 and one integer place, which gives "1.2E+3".
            AppendExponent(out, dig.empty() ? 0 : _n.scale - decimalPos, ch, minDigits, positiveSign);
            scientific = false;
            break;
        }
        default:
            if (ch == '\xE2' && PerMilleAt(src - 1)) {
                out += kPerMille;
                src += 2;
            } else {
                out += ch;
            }
            break;
        }
    }
    return out;
}

std::string FormatNumber(DecimalNumber& n, char fmt, int digits, std::string_view format)
{
    if (fmt != 0)
        return FormatStandard(n, fmt, digits);
    return CustomFormatter(n, format).Run();
}

std::string NonFinite(double value)
{
    if (std::isnan(value))
        return std::string(kNaN);
    return std::string(value < 0 ? kNegativeInfinity : kPositiveInfinity);
}

std::string General(double value, int precision)
{
    DecimalNumber n = FromDouble(value, precision);
    return FormatStandard(n, 'G', precision);
}

// Requires successful parsing as well as equality: the largest double rounded to 15 digits lies
// beyond the double range, so from_chars reports an error and the caller goes to 17 digits.
bool ReadsBackAsDouble(const std::string& text, double value)
{
    double parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return result.ec == std::errc() && parsed == value;
}

// Prefers 15 digits and goes to 17 only when they lose the value: 0.1 stays "0.1", while the sum
// 0.1 + 0.2 needs "0.30000000000000004".
std::string RoundTrip(double value)
{
    std::string text = General(value, kDoublePrecision);
    if (ReadsBackAsDouble(text, value))
        return text;
    return General(value, kDoubleRoundTripPrecision);
}

std::string RoundTrip(float value)
{
    std::string text = General(value, kSinglePrecision);
    double parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Reading a float goes through double, as the runtime's parser does.
    if (result.ec == std::errc() && ToSingle(parsed) == value)
        return text;
    return General(value, kSingleRoundTripPrecision);
}

template <class F>
std::string Shortest(F value, int precision, int roundTripPrecision)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    DecimalNumber n;
    n.sign = std::signbit(value);
    if (value != 0) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
        ReadScientific(std::string_view(buffer, result.ptr - buffer), n);
    }
    // This count does not cut digits, since the shortest form needs at most 17 (9 for float), but
    // it decides when the exponent appears: 1e15 has one digit, uses 15 and prints "1E+15",
    // whereas 1234567890123456 uses 17 and prints in full.
    const int digits = static_cast<int>(n.digits.size()) <= precision ? precision : roundTripPrecision;
    n.precision = digits;
    return FormatStandard(n, 'G', digits);
}

std::string HexText(std::uint64_t bits, bool lower, int digits)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
    std::string out;
    const int length = static_cast<int>(result.ptr - buffer);
    if (digits > length)
        out.append(digits - length, '0');
    for (const char* p = buffer; p != result.ptr; ++p)
        out += lower ? *p : static_cast<char>(*p >= 'a' ? *p - 'a' + 'A' : *p);
    return out;
}

// The minimum digit count leaves out the sign, so -5 with "D3" is "-005".
std::string DecimalText(std::uint64_t magnitude, bool negative, int digits)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    std::string out;
    if (negative)
        out += '-';
    const int length = static_cast<int>(result.ptr - buffer);
    if (digits > length)
        out.append(digits - length, '0');
    out.append(buffer, result.ptr);
    return out;
}

// Integers format through the same number form except for the decimal ("D", plain "G") and
// hexadecimal forms, which are exact and take a minimum digit count.
std::string FormatInteger(std::uint64_t magnitude, bool negative, std::uint64_t bits, int precision,
                          std::string_view format)
{
    int digits;
    const char fmt = ParseSpecifier(format, digits);
    // Clearing this bit folds ASCII lower case onto upper case; the 0 that marks a custom pattern
    // stays 0 and reaches the default branch.
    switch (fmt & 0xDF) {
    case 'G':
        if (digits > 0)
            break;
        [[fallthrough]];
    case 'D':
        return DecimalText(magnitude, negative, digits);
    case 'X':
        return HexText(bits, fmt == 'x', digits);
    default:
        break;
    }
    DecimalNumber n = FromInteger(magnitude, negative, precision);
    return FormatNumber(n, fmt, digits, format);
}

std::uint64_t WidthMask(int bytes)
{
    // Shifting a 64-bit value by 64 is undefined, so the full width is handled apart.
    return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (bytes * 8)) - 1;
}

} // namespace

// Non-finite values return before any specifier is rejected, so NaN with "D" gives "NaN" and not
// an exception.
std::string ToString(double value, std::string_view format)
{
    int digits;
    const char fmt = ParseSpecifier(format, digits);
    const char upper = static_cast<char>(fmt & 0xDF);
    if (!std::isfinite(value))
        return NonFinite(value);
    if (upper == 'R')
        return RoundTrip(value);
    int precision = kDoublePrecision;
    // "E" prints one digit more than its number says, so E14 still fits in 15 digits. Other
    // formats stay at 15, with two effects: "F20" fills up with zeros, and 2.675, stored slightly
    // below that, is first restored to 2.675 and so gives "2.68" with "F2".
    if ((upper == 'E' && digits > 14) || (upper == 'G' && digits > 15))
        precision = kDoubleRoundTripPrecision;
    DecimalNumber n = FromDouble(value, precision);
    return FormatNumber(n, fmt, digits, format);
}

std::string ToString(float value, std::string_view format)
{
    int digits;
    const char fmt = ParseSpecifier(format, digits);
    const char upper = static_cast<char>(fmt & 0xDF);
    if (!std::isfinite(value))
        return NonFinite(value);
    if (upper == 'R')
        return RoundTrip(value);
    int precision = kSinglePrecision;
    // The same limits as for double, at 7 digits: "E6" already prints seven.
    if ((upper == 'E' && digits > 6) || (upper == 'G' && digits > 7))
        precision = kSingleRoundTripPrecision;
    DecimalNumber n = FromDouble(value, precision);
    return FormatNumber(n, fmt, digits, format);
}

std::string ToString(bool value) { return value ? "True" : "False"; }

std::string ToShortestString(double value)
{
    return Shortest(value, kDoublePrecision, kDoubleRoundTripPrecision);
}

std::string ToShortestString(float value)
{
    return Shortest(value, kSinglePrecision, kSingleRoundTripPrecision);
}

namespace Detail {

std::string FormatSigned(std::int64_t value, int bytes, std::string_view format)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic is defined for the minimum too, whose magnitude 2^63 does
    // not fit in a signed 64-bit integer.
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The mask removes the sign extension from the hexadecimal form: -1 held in one byte prints as
    // "FF", not as sixteen F digits.
    return FormatInteger(magnitude, negative, static_cast<std::uint64_t>(value) & WidthMask(bytes),
                         bytes == 8 ? 19 : 10, format);
}

std::string FormatUnsigned(std::uint64_t value, int bytes, std::string_view format)
{
    // An unsigned value is both its own magnitude and its own bit pattern, so nothing is negated
    // or masked.
    return FormatInteger(value, false, value, bytes == 8 ? 20 : 10, format);
}

} // namespace Detail

} // namespace Sys
