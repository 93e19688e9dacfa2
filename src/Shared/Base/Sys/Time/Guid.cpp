/*
 * Builds, parses, prints, orders and hashes 128-bit identifiers. Text goes through one of two
 * internal parsers: one infers the form from the characters present, the other is told the form by
 * a format string. Both trim the text, fill a plain record of fields and report malformed input as
 * an outcome code; the throwing public methods turn that code into a FormatException, the Try
 * methods into false and a zero value. Byte conversions use shifts, so their layout does not
 * depend on the machine's byte order. The signed fields are cast to unsigned before they are
 * shifted, printed or ordered.
 */
#include "Shared/Base/Sys/Time/Guid.h"

#include <random>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {

namespace {

constexpr std::string_view kBadFormatString =
    "Format String can be only 'D', 'd', 'N', 'n', 'P', 'p', 'B', 'b', 'X' or 'x'.";
constexpr std::string_view kBadDashed = "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).";
constexpr std::string_view kUnrecognized = "Unrecognized Guid format.";

// Indexed by a value from 0 to 15; the lowercase letters here are what makes printed digits
// lowercase.
constexpr char kHex[] = "0123456789abcdef";

// Returns 0 to 15, or -1 for any other character, which callers use as the end or failure of a run
// of digits.
int HexValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) noexcept
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Exactly `count` hexadecimal digits at `pos`.
bool HexRun(std::string_view s, std::size_t pos, std::size_t count, std::uint64_t& value) noexcept
{
    // The length test comes first so that the loop can index without further checks.
    if (pos + count > s.size())
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int v = HexValue(s[pos + i]);
        if (v < 0)
            return false;
        // Each digit pushes the earlier ones up by four bits, so "1f" gives 1, then 0x1f. Sixteen
        // digits would fill the value; the callers ask for at most 12.
        value = value << 4 | static_cast<std::uint64_t>(v);
    }
    return true;
}

// Writes exactly `digits` digits, highest first, with leading zeros. For 4 digits the shifts are
// 12, 8, 4 and 0, so 0x2a prints as 002a; bits above the requested width are dropped.
void AppendHex(std::string& out, std::uint64_t value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0xF];
}

// The fields of a parsed GUID, filled by the form parsers below.
struct Fields {
    std::uint32_t a = 0;
    std::uint16_t b = 0;
    std::uint16_t c = 0;
    std::uint8_t d[8] = {};
};

// 32 digits, optionally with dashes after digits 8, 12, 16 and 20.
bool ParseDigits(std::string_view s, bool dashes, Fields& f) noexcept
{
    // An exact length rules out trailing text, so no check for leftovers is needed at the end.
    if (s.size() != (dashes ? 36u : 32u))
        return false;
    // With the dashes counted in, the groups start at 0, 9, 14, 19 and 24, which puts the dashes
    // at 8, 13, 18 and 23.
    if (dashes && (s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-'))
        return false;
    // Added after each group to step over its dash; zero in the undashed form, where the groups
    // touch.
    const std::size_t step = dashes ? 1 : 0;
    std::uint64_t a, b, c, d0, rest;
    std::size_t pos = 0;
    if (!HexRun(s, pos, 8, a))
        return false;
    pos += 8 + step;
    if (!HexRun(s, pos, 4, b))
        return false;
    pos += 4 + step;
    if (!HexRun(s, pos, 4, c))
        return false;
    pos += 4 + step;
    if (!HexRun(s, pos, 4, d0))
        return false;
    pos += 4 + step;
    if (!HexRun(s, pos, 12, rest))
        return false;
    // The fields are written once every group has parsed, so a failure in this function leaves `f`
    // untouched.
    f.a = static_cast<std::uint32_t>(a);
    f.b = static_cast<std::uint16_t>(b);
    f.c = static_cast<std::uint16_t>(c);
    // The fourth group is two separate bytes in reading order: 8899 becomes d[0] = 0x88 and d[1] =
    // 0x99.
    f.d[0] = static_cast<std::uint8_t>(d0 >> 8);
    f.d[1] = static_cast<std::uint8_t>(d0);
    // The last 12 digits occupy 48 bits. The shifts run 40, 32, down to 0, so the first pair of
    // digits lands in d[2] and the last in d[7].
    for (int i = 0; i < 6; ++i)
        f.d[2 + i] = static_cast<std::uint8_t>(rest >> (40 - 8 * i));
    return true;
}

// The length is 36 dashed characters plus the two wrappers. It is tested first because front and
// back require a non-empty view.
bool ParseWrapped(std::string_view s, char open, char close, Fields& f) noexcept
{
    return s.size() == 38 && s.front() == open && s.back() == close && ParseDigits(s.substr(1, 36), true, f);
}

// {0xaaaaaaaa,0xbbbb,0xcccc,{0xdd,0xdd,0xdd,0xdd,0xdd,0xdd,0xdd,0xdd}}; white space anywhere is
// ignored and each number may have fewer digits than its width.
bool ParseHexForm(std::string_view text, Fields& f) noexcept
{
    // White space is removed up front, even inside a number, so "0x1 2" reads as 0x12. The grammar
    // below then works on a compact copy.
    std::string s;
    s.reserve(text.size());
    for (const char c : text)
        if (!IsSpace(c))
            s += c;
    std::size_t pos = 0;
    // Consumes one given character, or fails without moving `pos`.
    auto expect = [&](char c) {
        if (pos >= s.size() || s[pos] != c)
            return false;
        ++pos;
        return true;
    };
    // Reads a number with a mandatory 0x or 0X prefix and 1 to `maxDigits` digits. The digit limit
    // is checked before the value grows, so the later casts to the field widths lose nothing.
    auto number = [&](std::size_t maxDigits, std::uint64_t& value) {
        if (pos + 2 > s.size() || s[pos] != '0' || (s[pos + 1] != 'x' && s[pos + 1] != 'X'))
            return false;
        pos += 2;
        std::size_t digits = 0;
        value = 0;
        while (pos < s.size() && HexValue(s[pos]) >= 0) {
            if (++digits > maxDigits)
                return false;
            value = value << 4 | static_cast<std::uint64_t>(HexValue(s[pos++]));
        }
        return digits > 0;
    };
    std::uint64_t a, b, c, d;
    if (!expect('{') || !number(8, a) || !expect(',') || !number(4, b) || !expect(',') || !number(4, c) ||
        !expect(',') || !expect('{'))
        return false;
    // These bytes go straight into `f`, so a later failure leaves it partly filled; callers use
    // the fields after success alone.
    for (int i = 0; i < 8; ++i) {
        if ((i > 0 && !expect(',')) || !number(2, d))
            return false;
        f.d[i] = static_cast<std::uint8_t>(d);
    }
    // Both closing braces must be present and must end the text.
    if (!expect('}') || !expect('}') || pos != s.size())
        return false;
    f.a = static_cast<std::uint32_t>(a);
    f.b = static_cast<std::uint16_t>(b);
    f.c = static_cast<std::uint16_t>(c);
    return true;
}

// Besides success, each value selects the message that Throw uses. Dashed also covers a failed
// form of 32 plain digits.
enum class Outcome { Ok, Dashed, Unrecognized, BadFormatString };

// Picks the form from the text itself. A dash is looked for first because the D, B and P forms
// contain dashes, while the X form has none; B and X both start with a brace, so the brace alone
// could not tell them apart.
Outcome ParseAny(std::string_view text, Fields& f) noexcept
{
    const std::string_view s = Trim(text);
    if (s.empty())
        return Outcome::Unrecognized;
    if (s.find('-') != std::string_view::npos) {
        const bool ok = s.front() == '{'   ? ParseWrapped(s, '{', '}', f)
                        : s.front() == '(' ? ParseWrapped(s, '(', ')', f)
                                           : ParseDigits(s, true, f);
        return ok ? Outcome::Ok : Outcome::Dashed;
    }
    // No dash but a brace leaves the X form as the only candidate.
    if (s.find('{') != std::string_view::npos)
        return ParseHexForm(s, f) ? Outcome::Ok : Outcome::Unrecognized;
    return ParseDigits(s, false, f) ? Outcome::Ok : Outcome::Dashed;
}

Outcome ParseForm(std::string_view text, std::string_view format, Fields& f) noexcept
{
    // The format is judged before the text, and an empty one is rejected here, although ToString
    // takes it as D.
    if (format.size() != 1)
        return Outcome::BadFormatString;
    const std::string_view s = Trim(text);
    bool ok;
    switch (format[0]) {
    case 'N': case 'n': ok = ParseDigits(s, false, f); break;
    case 'D': case 'd': ok = ParseDigits(s, true, f); break;
    case 'B': case 'b': ok = ParseWrapped(s, '{', '}', f); break;
    case 'P': case 'p': ok = ParseWrapped(s, '(', ')', f); break;
    case 'X': case 'x': return ParseHexForm(s, f) ? Outcome::Ok : Outcome::Unrecognized;
    default: return Outcome::BadFormatString;
    }
    return ok ? Outcome::Ok : Outcome::Dashed;
}

[[noreturn]] void Throw(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Dashed:
        throw FormatException(std::string(kBadDashed));
    case Outcome::BadFormatString:
        throw FormatException(std::string(kBadFormatString));
    // Callers throw on failure alone, so Ok is listed just to complete the switch.
    case Outcome::Ok:
    case Outcome::Unrecognized:
        break;
    }
    throw FormatException(std::string(kUnrecognized));
}

Guid FromFields(const Fields& f) noexcept
{
    return Guid(static_cast<std::int32_t>(f.a), static_cast<std::int16_t>(f.b), static_cast<std::int16_t>(f.c), f.d[0],
                f.d[1], f.d[2], f.d[3], f.d[4], f.d[5], f.d[6], f.d[7]);
}

} // namespace

Guid::Guid(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() != 16)
        throw ArgumentException("Byte array for GUID must be exactly 16 bytes long.", "b");
    // The length is known to be 16 by now, so the bytes move into a fixed array and the array
    // constructor does the decoding.
    std::array<std::uint8_t, 16> copy{};
    for (std::size_t i = 0; i < 16; ++i)
        copy[i] = bytes[i];
    *this = Guid(copy);
}

// The bytes of the first field are widened to unsigned before shifting, because a byte of 0x80 or
// more shifted by 24 would reach the sign bit of an int. Bytes 01 00 00 80 give 0x80000001.
Guid::Guid(const std::array<std::uint8_t, 16>& b) noexcept
    : _a(static_cast<std::int32_t>(static_cast<std::uint32_t>(b[3]) << 24 | static_cast<std::uint32_t>(b[2]) << 16 |
                                   static_cast<std::uint32_t>(b[1]) << 8 | b[0])),
      _b(static_cast<std::int16_t>(b[5] << 8 | b[4])),
      _c(static_cast<std::int16_t>(b[7] << 8 | b[6])),
      _d{b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]}
{
}

Guid::Guid(std::int32_t a, std::int16_t b, std::int16_t c, std::span<const std::uint8_t> d) : _a(a), _b(b), _c(c)
{
    if (d.size() != 8)
        throw ArgumentException("Byte array for GUID must be exactly 8 bytes long.", "d");
    for (std::size_t i = 0; i < 8; ++i)
        _d[i] = d[i];
}

Guid::Guid(std::string_view text) : Guid(Parse(text)) {}

// The inverse of the constructor from a 16-byte array: each narrowing cast keeps the low byte of
// the shifted field.
std::array<std::uint8_t, 16> Guid::ToByteArray() const noexcept
{
    const auto a = static_cast<std::uint32_t>(_a);
    const auto b = static_cast<std::uint16_t>(_b);
    const auto c = static_cast<std::uint16_t>(_c);
    return {static_cast<std::uint8_t>(a),      static_cast<std::uint8_t>(a >> 8),
            static_cast<std::uint8_t>(a >> 16), static_cast<std::uint8_t>(a >> 24),
            static_cast<std::uint8_t>(b),      static_cast<std::uint8_t>(b >> 8),
            static_cast<std::uint8_t>(c),      static_cast<std::uint8_t>(c >> 8),
            _d[0], _d[1], _d[2], _d[3], _d[4], _d[5], _d[6], _d[7]};
}

std::string Guid::ToString() const { return ToString("D"); }

std::string Guid::ToString(std::string_view format) const
{
    // Setting bit 0x20 folds an ASCII capital to lowercase, so 'X' becomes 'x'. A format longer
    // than one character becomes '?', which falls to the default case and throws.
    const char kind = format.empty() ? 'd' : format.size() == 1 ? static_cast<char>(format[0] | 0x20) : '?';
    const auto a = static_cast<std::uint32_t>(_a);
    const auto b = static_cast<std::uint16_t>(_b);
    const auto c = static_cast<std::uint16_t>(_c);
    std::string out;
    // The longest form, X, takes 68 characters: 11 for the first field with its brace, 7 for each
    // of the next two, 2 for ",{", 39 for the eight bytes and 2 for the closing braces.
    out.reserve(68);
    switch (kind) {
    case 'x':
        out += "{0x";
        AppendHex(out, a, 8);
        out += ",0x";
        AppendHex(out, b, 4);
        out += ",0x";
        AppendHex(out, c, 4);
        out += ",{";
        for (int i = 0; i < 8; ++i) {
            out += i == 0 ? "0x" : ",0x";
            AppendHex(out, _d[i], 2);
        }
        out += "}}";
        return out;
    case 'n':
    case 'd':
    case 'b':
    case 'p': {
        const bool dashes = kind != 'n';
        if (kind == 'b')
            out += '{';
        else if (kind == 'p')
            out += '(';
        AppendHex(out, a, 8);
        if (dashes)
            out += '-';
        AppendHex(out, b, 4);
        if (dashes)
            out += '-';
        AppendHex(out, c, 4);
        if (dashes)
            out += '-';
        // The fourth group is the first two single bytes; the other six follow as the 12-digit
        // group.
        AppendHex(out, _d[0], 2);
        AppendHex(out, _d[1], 2);
        if (dashes)
            out += '-';
        for (int i = 2; i < 8; ++i)
            AppendHex(out, _d[i], 2);
        if (kind == 'b')
            out += '}';
        else if (kind == 'p')
            out += ')';
        return out;
    }
    default:
        throw FormatException(std::string(kBadFormatString));
    }
}

Guid Guid::Parse(std::string_view text)
{
    Fields f;
    const Outcome outcome = ParseAny(text, f);
    if (outcome != Outcome::Ok)
        Throw(outcome);
    return FromFields(f);
}

bool Guid::TryParse(std::string_view text, Guid& result) noexcept
{
    Fields f;
    const bool ok = ParseAny(text, f) == Outcome::Ok;
    // The result is overwritten on failure too, so a caller's earlier value does not survive a
    // failed parse.
    result = ok ? FromFields(f) : Guid();
    return ok;
}

Guid Guid::ParseExact(std::string_view text, std::string_view format)
{
    Fields f;
    const Outcome outcome = ParseForm(text, format, f);
    if (outcome != Outcome::Ok)
        Throw(outcome);
    return FromFields(f);
}

bool Guid::TryParseExact(std::string_view text, std::string_view format, Guid& result) noexcept
{
    Fields f;
    const bool ok = ParseForm(text, format, f) == Outcome::Ok;
    result = ok ? FromFields(f) : Guid();
    return ok;
}

Guid Guid::NewGuid()
{
    // One device per thread: opening the entropy source is far dearer than drawing from it.
    thread_local std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    // Four draws of 32 bits each fill four bytes, lowest byte first.
    for (std::size_t i = 0; i < 16; i += 4) {
        const std::uint32_t draw = device();
        for (std::size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(draw >> (8 * k));
    }
    // In the byte form the third field is little-endian, so its high byte is byte 7 and the digit
    // 4 opens the third printed group. Both masks must follow the filling loop, which would
    // overwrite them; they fix 6 bits and leave 122 random.
    bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4: random
    // Keeps the low six bits and sets the top two to 10, so the fourth printed group starts with
    // 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // the standard variant
    return Guid(bytes);
}

int Guid::CompareTo(const Guid& other) const noexcept
{
    // Called for unequal values only, hence no zero case.
    auto order = [](auto x, auto y) { return x < y ? -1 : 1; };
    // Compared unsigned, 0x80000000 sorts after 0x7fffffff; as the stored signed integers they
    // would sort the other way.
    if (_a != other._a)
        return order(static_cast<std::uint32_t>(_a), static_cast<std::uint32_t>(other._a));
    if (_b != other._b)
        return order(static_cast<std::uint16_t>(_b), static_cast<std::uint16_t>(other._b));
    if (_c != other._c)
        return order(static_cast<std::uint16_t>(_c), static_cast<std::uint16_t>(other._c));
    for (int i = 0; i < 8; ++i)
        if (_d[i] != other._d[i])
            return order(_d[i], other._d[i]);
    return 0;
}

int Guid::GetHashCode() const noexcept
{
    // The XOR of the value's four 32-bit words in memory order (those of ToByteArray), taken from
    // the fields: asset look-ups hash a GUID each.
    const auto word = [this](std::size_t i) {
        return static_cast<std::uint32_t>(_d[i]) | static_cast<std::uint32_t>(_d[i + 1]) << 8 |
               static_cast<std::uint32_t>(_d[i + 2]) << 16 | static_cast<std::uint32_t>(_d[i + 3]) << 24;
    };
    // The step through 16 bits unsigned stops sign extension: a second field of -1 would otherwise
    // become 0xffffffff and swamp the third field in the upper half.
    const std::uint32_t bc = static_cast<std::uint32_t>(static_cast<std::uint16_t>(_b)) |
                             static_cast<std::uint32_t>(static_cast<std::uint16_t>(_c)) << 16;
    return static_cast<int>(static_cast<std::uint32_t>(_a) ^ bc ^ word(0) ^ word(4));
}

} // namespace Sys
