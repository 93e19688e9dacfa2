// Text forms of DateTime in the invariant culture: the runtime's standard and custom format
// patterns, and the parser for the date texts that data and formulas contain.

#include <algorithm>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Sys {

namespace {

// Indexed by the numeric value of DayOfWeek, so the order must stay Sunday = 0 to Saturday = 6.
// The "ddd" form is the first three letters of these names, which is why there is no separate
// table of short names.
constexpr std::string_view kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
// Indexed by month - 1. "MMM" takes the first three letters, so September gives "Sep".
constexpr std::string_view kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};

constexpr std::string_view kBadFormat = "Input string was not in a correct format.";
constexpr std::string_view kBadDate = "String was not recognized as a valid DateTime.";
constexpr std::string_view kDateOutOfRange = "The DateTime represented by the string is out of range.";
constexpr std::string_view kOffsetOutOfRange = "The time zone offset must be within plus or minus 14 hours.";

[[noreturn]] void ThrowBadFormat() { throw FormatException(std::string(kBadFormat)); }

// Appends a decimal number, padded on the left with zeros to at least minDigits. Longer numbers
// are not cut: 7 with minDigits 2 gives "07", 2024 with minDigits 3 gives "2024". The value must
// not be negative, because it is handled as unsigned.
void AppendDigits(std::string& out, std::int64_t value, std::size_t minDigits)
{
    // An unsigned 64-bit number has at most 20 decimal digits, so the buffer cannot overflow.
    char buffer[24];
    std::size_t n = 0;
    auto v = static_cast<std::uint64_t>(value);
    // The digits come out lowest first and are written back in reverse below. The body runs at
    // least once, so zero gives "0" rather than nothing.
    do {
        buffer[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (std::size_t i = n; i < minDigits; ++i)
        out += '0';
    while (n > 0)
        out += buffer[--n];
}

// Length of the run of equal characters starting at pos, which must be inside the format. The
// result is at least 1; for "yyyy-MM" at 0 it is 4.
std::size_t RepeatCount(std::string_view format, std::size_t pos)
{
    std::size_t end = pos + 1;
    while (end < format.size() && format[end] == format[pos])
        ++end;
    return end - pos;
}

// "+hh:mm"-style offset text; `length` 1 gives "+h", 2 "+hh", 3 or more "+hh:mm".
void AppendOffset(std::string& out, TimeSpan offset, std::size_t length)
{
    std::int64_t ticks = offset.Ticks();
    out += ticks < 0 ? '-' : '+';
    // The sign is already written, so hours and minutes are taken from the magnitude. A negative
    // component must not reach AppendDigits. An offset of -3 h 30 min with length 3 gives
    // "-03:30".
    if (ticks < 0)
        ticks = -ticks;
    const TimeSpan magnitude(ticks);
    AppendDigits(out, magnitude.Hours(), length <= 1 ? 1 : 2);
    if (length >= 3) {
        out += ':';
        AppendDigits(out, magnitude.Minutes(), 2);
    }
}

// Expands a custom pattern for one value. Standard single-letter formats are replaced by their
// patterns in DateTime::ToString before they get here, so a lone "d" passed to this class means
// the day number. Text is appended to the caller's string, which may hold partial output if a
// malformed pattern throws.
class Formatter {
public:
    // Year, month and day are worked out once here, since a pattern may use them several times;
    // the time-of-day parts are read from the value when a token needs them.
    explicit Formatter(DateTime value)
        : _value(value), _year(value.Year()), _month(value.Month()), _day(value.Day())
    {
    }

    void Format(std::string& out, std::string_view format) const
    {
        // Token returns how many pattern characters it used, at least 1, so the loop ends. A new
        // token must keep to that.
        std::size_t i = 0;
        while (i < format.size())
            i += Token(out, format, i);
    }

private:
    // Writes the token at `pos`; returns its length.
    std::size_t Token(std::string& out, std::string_view format, std::size_t pos) const
    {
        const char ch = format[pos];
        const std::int64_t ticks = _value.Ticks();
        std::size_t length = 1;
        switch (ch) {
        case 'g':
            length = RepeatCount(format, pos);
            out += "A.D.";
            break;
        case 'h': {
            length = RepeatCount(format, pos);
            // The 12-hour clock has no hour 0: 0 and 12 both show as 12, and 13 shows as 1. Runs
            // longer than two letters still pad to two digits.
            const int hour = _value.Hour() % 12;
            AppendDigits(out, hour == 0 ? 12 : hour, std::min<std::size_t>(length, 2));
            break;
        }
        case 'H':
            length = RepeatCount(format, pos);
            AppendDigits(out, _value.Hour(), std::min<std::size_t>(length, 2));
            break;
        case 'm':
            length = RepeatCount(format, pos);
            AppendDigits(out, _value.Minute(), std::min<std::size_t>(length, 2));
            break;
        case 's':
            length = RepeatCount(format, pos);
            AppendDigits(out, _value.Second(), std::min<std::size_t>(length, 2));
            break;
        case 'f':
        case 'F': {
            length = RepeatCount(format, pos);
            if (length > 7)
                ThrowBadFormat();
            // The fraction of the second in ticks has seven digits. Dropping 7 - length of them
            // truncates and does not round: 1,234,567 ticks with "fff" gives 123.
            std::int64_t fraction = ticks % TimeSpan::TicksPerSecond;
            for (std::size_t k = length; k < 7; ++k)
                fraction /= 10;
            if (ch == 'f') {
                AppendDigits(out, fraction, length);
            } else {
                // 'F' drops trailing zeros, and digits shrinks with them so that leading zeros
                // survive. For 500,000 ticks (0.05 s) with "FFF", fraction is 050, which becomes 5
                // with digits 2 and prints "05".
                std::size_t digits = length;
                while (digits > 0 && fraction % 10 == 0) {
                    fraction /= 10;
                    --digits;
                }
                if (digits > 0)
                    AppendDigits(out, fraction, digits);
                else if (!out.empty() && out.back() == '.')
                    out.pop_back();  // no fraction, no decimal point either
            }
            break;
        }
        case 't':
            length = RepeatCount(format, pos);
            if (length == 1)
                out += _value.Hour() < 12 ? 'A' : 'P';
            else
                out += _value.Hour() < 12 ? "AM" : "PM";
            break;
        case 'd':
            length = RepeatCount(format, pos);
            if (length <= 2)
                AppendDigits(out, _day, length);
            else if (length == 3)
                out += kDayNames[static_cast<int>(_value.DayOfWeek())].substr(0, 3);
            else
                out += kDayNames[static_cast<int>(_value.DayOfWeek())];
            break;
        case 'M':
            length = RepeatCount(format, pos);
            if (length <= 2)
                AppendDigits(out, _month, length);
            else if (length == 3)
                out += kMonthNames[_month - 1].substr(0, 3);
            else
                out += kMonthNames[_month - 1];
            break;
        case 'y':
            length = RepeatCount(format, pos);
            // One or two letters show the year within its century, so 2005 gives "5" for "y" and
            // "05" for "yy". Three or more show the whole year, padded to the run length.
            if (length <= 2)
                AppendDigits(out, _year % 100, length);
            else
                AppendDigits(out, _year, length);
            break;
        case 'z':
            length = RepeatCount(format, pos);
            // A UTC value is at offset zero; others show the device zone's offset at that time.
            AppendOffset(out, _value.Kind() == DateTimeKind::Utc ? TimeSpan::Zero : LocalTimeZone::GetUtcOffset(_value),
                         length);
            break;
        case 'K':
            // An unspecified value matches neither branch and writes nothing, so the text carries
            // no zone and parses back as unspecified under the default styles.
            if (_value.Kind() == DateTimeKind::Utc)
                out += 'Z';
            else if (_value.Kind() == DateTimeKind::Local)
                AppendOffset(out, LocalTimeZone::GetUtcOffset(_value), 3);
            break;
        case ':':
        case '/':
            out += ch;  // the invariant time and date separators
            break;
        case '\'':
        case '"':
            length = Quoted(out, format, pos);
            break;
        case '%':
            // A lone custom specifier, so "%d" is the day rather than the standard short date.
            if (pos + 1 >= format.size() || format[pos + 1] == '%')
                ThrowBadFormat();
            // The nested call sees a one-character format, so a following repeat of the letter is
            // not joined to it: "%dd" is two separate day tokens, not "dd".
            Token(out, format.substr(pos + 1, 1), 0);
            length = 2;
            break;
        case '\\':
            if (pos + 1 >= format.size())
                ThrowBadFormat();
            out += format[pos + 1];
            length = 2;
            break;
        // Other characters stand for themselves. The '.' before a fraction comes through here,
        // which is how the 'F' case can find it at the end of the output and remove it.
        default:
            out += ch;
            break;
        }
        return length;
    }

    // Copies the text between two matching quotes and returns the token length with both quotes
    // counted. The other kind of quote is plain text inside, and a backslash takes the next
    // character literally, so a quote can contain its own delimiter.
    static std::size_t Quoted(std::string& out, std::string_view format, std::size_t pos)
    {
        const char quote = format[pos];
        std::size_t i = pos + 1;
        while (i < format.size()) {
            const char c = format[i++];
            if (c == quote)
                return i - pos;
            if (c == '\\') {
                if (i >= format.size())
                    ThrowBadFormat();
                out += format[i++];
            } else {
                out += c;
            }
        }
        throw FormatException(std::string("Cannot find a matching quote character for the character '") + quote +
                              "'.");
    }

    DateTime _value;
    int _year;
    int _month;
    int _day;
};

// ---- parsing ----

bool IsSpace(char c) noexcept
{
    // A fixed ASCII set, so parsing does not depend on the C library's locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Why a parse failed. Parse turns each failure into its own message; TryParse reports them all as
// false.
enum class ParseError { None, Format, Range, Offset };

// A single-pass parser over one text. The Parse... steps move _pos forward and fill the fields,
// and Compose then checks the fields and builds the value. Position and fields are not reset, so
// an object is good for one Run. The text is viewed, not copied, and must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : _s(text) {}

    ParseError Run(DateTimeStyles styles, DateTime& result)
    {
        SkipSpace();
        if (!ParseDate())
            return ParseError::Format;
        // White space alone after the date leaves the time at midnight. If more text follows, the
        // position goes back, because ParseTime itself must see the white space that separates
        // date and time. A zone is looked for only after a time, so "2024-01-02Z" is a format
        // error.
        const std::size_t afterDate = _pos;
        SkipSpace();
        if (!AtEnd()) {
            _pos = afterDate;
            if (!ParseTime())
                return ParseError::Format;
            if (const ParseError zone = ParseZone(); zone != ParseError::None)
                return zone;
        }
        SkipSpace();
        if (!AtEnd())
            return ParseError::Format;
        return Compose(styles, result);
    }

private:
    bool AtEnd() const noexcept { return _pos >= _s.size(); }
    // Gives '\0' at the end of the text, so callers can compare the next character without a
    // bounds check of their own.
    char Peek() const noexcept { return AtEnd() ? '\0' : _s[_pos]; }

    std::size_t SkipSpace() noexcept
    {
        const std::size_t start = _pos;
        while (!AtEnd() && IsSpace(_s[_pos]))
            ++_pos;
        return _pos - start;
    }

    // Reads 1..maxDigits digits; a longer run of digits fails.
    bool Number(int maxDigits, int& value, int& digits) noexcept
    {
        value = 0;
        digits = 0;
        while (!AtEnd() && _s[_pos] >= '0' && _s[_pos] <= '9') {
            // Fails at the first digit beyond the limit instead of stopping there, so "123" is not
            // read as 12 followed by a stray 3.
            if (++digits > maxDigits)
                return false;
            value = value * 10 + (_s[_pos] - '0');
            ++_pos;
        }
        return digits > 0;
    }

    // Consumes the character only if it matches, so it also serves as a test for optional parts.
    bool Expect(char c) noexcept
    {
        if (Peek() != c)
            return false;
        ++_pos;
        return true;
    }

    bool ParseDate() noexcept
    {
        int first = 0, firstDigits = 0, digits = 0;
        // Up to five digits are read so that the count can choose the form: four followed by '-'
        // or '/' means year first, one or two followed by '/' means month first. Three or five
        // digits fit neither and fail.
        if (!Number(5, first, firstDigits))
            return false;
        if (firstDigits == 4 && (Peek() == '-' || Peek() == '/')) {
            // yyyy-M-d or yyyy/M/d
            const char sep = _s[_pos++];
            _year = first;
            _iso = sep == '-';
            // Both separators must be the same, so "2024-1/2" fails. Ranges of month and day are
            // left to Compose.
            return Number(2, _month, digits) && Expect(sep) && Number(2, _day, digits);
        }
        if (firstDigits > 2 || !Expect('/'))
            return false;
        // M/d/y
        _month = first;
        if (!Number(2, _day, digits) || !Expect('/') || !Number(5, _year, digits))
            return false;
        // The digit count decides, not the value: "29" becomes 2029 and "30" becomes 1930, while
        // "0029" stays year 29.
        if (digits <= 2)
            _year += _year <= 29 ? 2000 : 1900;  // the invariant calendar's two-digit year window
        return true;
    }

    bool ParseTime() noexcept
    {
        // The time follows after 'T' (ISO dates only) or white space.
        if (_iso && (Peek() == 'T' || Peek() == 't'))
            ++_pos;
        else if (SkipSpace() == 0)
            return false;
        int digits = 0;
        if (!Number(2, _hour, digits) || !Expect(':') || !Number(2, _minute, digits))
            return false;
        if (Expect(':')) {
            if (!Number(2, _second, digits))
                return false;
            if (Expect('.') && !ParseFraction())
                return false;
        }
        const std::size_t beforeSpace = _pos;
        SkipSpace();
        // The marker counts only if no further letter follows it, so the start of a longer word is
        // not taken for AM or PM.
        if (_pos + 1 < _s.size() && (Lower(_s[_pos]) == 'a' || Lower(_s[_pos]) == 'p') && Lower(_s[_pos + 1]) == 'm' &&
            (_pos + 2 == _s.size() || !((_s[_pos + 2] >= 'a' && _s[_pos + 2] <= 'z') || (_s[_pos + 2] >= 'A' && _s[_pos + 2] <= 'Z')))) {
            const bool pm = Lower(_s[_pos]) == 'p';
            _pos += 2;
            // "12:30 AM" becomes 0:30 and "1:30 PM" becomes 13:30. An hour that is already 12 or
            // more stays as it is with PM, so "13:00 PM" is accepted, while "13:00 AM" fails.
            if (pm && _hour < 12)
                _hour += 12;
            else if (!pm && _hour == 12)
                _hour = 0;
            else if (!pm && _hour > 12)
                return false;
        } else {
            _pos = beforeSpace;
        }
        return true;
    }

    // Seven digits are exact ticks; further digits round the last one, halves to even.
    bool ParseFraction() noexcept
    {
        const std::size_t start = _pos;
        std::int64_t ticks = 0;
        int digits = 0;
        // The first digit past the seventh decides the rounding; for the rest it is enough to know
        // whether one of them is not zero.
        int firstDropped = -1;
        bool nonzeroAfterFirstDropped = false;
        while (!AtEnd() && _s[_pos] >= '0' && _s[_pos] <= '9') {
            const int d = _s[_pos] - '0';
            if (digits < 7)
                ticks = ticks * 10 + d;
            else if (firstDropped < 0)
                firstDropped = d;
            else if (d != 0)
                nonzeroAfterFirstDropped = true;
            ++digits;
            ++_pos;
        }
        if (_pos == start)
            return false;
        for (int k = digits; k < 7; ++k)
            ticks *= 10;
        // "12345675" drops a 5 after the odd 1234567 and gives 1234568, while "12345665" stays at
        // 1234566. "99999995" gives 10,000,000, a whole second, which Compose carries into the
        // time by plain addition.
        if (firstDropped > 5 || (firstDropped == 5 && (nonzeroAfterFirstDropped || ticks % 2 != 0)))
            ++ticks;
        _fraction = ticks;
        return true;
    }

    // The zone is optional: without one the position is put back and _zone stays None, which is
    // not an error. Whatever follows a recognized zone is left for Run to reject, so "GMT+2" is a
    // format error.
    ParseError ParseZone() noexcept
    {
        const std::size_t beforeSpace = _pos;
        SkipSpace();
        const char c = Peek();
        if (c == 'Z' || c == 'z') {
            ++_pos;
            _zone = Zone::Utc;
            return ParseError::None;
        }
        if (_s.size() - _pos >= 3 && Lower(_s[_pos]) == 'g' && Lower(_s[_pos + 1]) == 'm' && Lower(_s[_pos + 2]) == 't') {
            _pos += 3;
            _zone = Zone::Utc;
            return ParseError::None;
        }
        if (c != '+' && c != '-') {
            _pos = beforeSpace;
            return ParseError::None;
        }
        ++_pos;
        int hours = 0, minutes = 0, digits = 0;
        // Up to four digits are read at once and split by their count: "+0530" is read as 530,
        // then becomes 5 hours 30 minutes. Three digits are refused as ambiguous.
        if (!Number(4, hours, digits))
            return ParseError::Format;
        if (digits == 4) {  // +hhmm
            minutes = hours % 100;
            hours /= 100;
        } else if (digits == 3) {
            return ParseError::Format;
        } else if (Expect(':')) {
            if (!Number(2, minutes, digits) || digits != 2)
                return ParseError::Format;
        }
        if (minutes > 59)
            return ParseError::Format;
        // Exactly 14 hours is allowed; "+14:01" is the separate offset error. Minutes above 59
        // were rejected before this, so "+14:75" counts as a format error.
        if (hours * 60 + minutes > 14 * 60)
            return ParseError::Offset;
        _offset = (static_cast<std::int64_t>(hours) * 60 + minutes) * TimeSpan::TicksPerMinute * (c == '-' ? -1 : 1);
        _zone = Zone::Offset;
        return ParseError::None;
    }

    ParseError Compose(DateTimeStyles styles, DateTime& result) const
    {
        // The DateTime constructor throws on fields out of range, and TryParse is noexcept, so
        // everything is checked before a value is built. The order matters too: DaysInMonth is
        // reached only with a valid year and month.
        if (_year < 1 || _year > 9999 || _month < 1 || _month > 12 || _day < 1 ||
            _day > DateTime::DaysInMonth(_year, _month) || _hour > 23 || _minute > 59 || _second > 59)
            return ParseError::Format;
        const DateTime wall(_year, _month, _day, _hour, _minute, _second);
        // 23:59:59.99999999 rounds to midnight of the next day. On 9999-12-31 that passes MaxTicks
        // and is reported as a range error.
        const std::int64_t ticks = wall.Ticks() + _fraction;  // a rounded-up fraction may reach the next day
        if (ticks > DateTime::MaxTicks)
            return ParseError::Range;

        const bool adjust = HasAnyFlag(styles, DateTimeStyles::AdjustToUniversal);
        // Set by the two branches that can reach the conversion to local time at the end. The
        // other paths return first.
        std::int64_t utc;
        if (_zone != Zone::None) {
            // The offset is how far the zone is ahead of UTC, so it is subtracted: 00:30 on
            // 2024-01-01 at +02:00 is 22:30 UTC on the day before. Near either end of the calendar
            // this can leave the valid range.
            utc = ticks - _offset;
            if (utc < DateTime::MinTicks || utc > DateTime::MaxTicks)
                return ParseError::Range;
            // RoundtripKind keeps UTC for "Z" and "GMT" only. A numeric offset, even "+00:00", is
            // Zone::Offset and still goes on to local time.
            if (adjust || (_zone == Zone::Utc && HasAnyFlag(styles, DateTimeStyles::RoundtripKind))) {
                result = DateTime(utc, DateTimeKind::Utc);
                return ParseError::None;
            }
        } else if (HasAnyFlag(styles, DateTimeStyles::AssumeUniversal)) {
            utc = ticks;
            if (adjust) {
                result = DateTime(utc, DateTimeKind::Utc);
                return ParseError::None;
            }
        } else if (HasAnyFlag(styles, DateTimeStyles::AssumeLocal)) {
            const DateTime local(ticks, DateTimeKind::Local);
            if (!adjust) {
                result = local;
                return ParseError::None;
            }
            // The device zone's offset at that wall-clock time, so the result can differ between
            // devices and between summer and winter dates.
            const std::int64_t asUtc = ticks - LocalTimeZone::GetUtcOffset(local).Ticks();
            if (asUtc < DateTime::MinTicks || asUtc > DateTime::MaxTicks)
                return ParseError::Range;
            result = DateTime(asUtc, DateTimeKind::Utc);
            return ParseError::None;
        } else {
            result = DateTime(ticks, DateTimeKind::Unspecified);
            return ParseError::None;
        }
        // A UTC instant reported in local time.
        const DateTime instant(utc, DateTimeKind::Utc);
        // ToLocalTime clamps a result beyond the range, which would silently change the parsed
        // time, so the range is tested here first. The conversion itself is still left to
        // ToLocalTime, which also marks the earlier of two equal local times.
        const std::int64_t local = utc + LocalTimeZone::GetUtcOffset(instant).Ticks();
        if (local < DateTime::MinTicks || local > DateTime::MaxTicks)
            return ParseError::Range;
        result = instant.ToLocalTime();
        return ParseError::None;
    }

    enum class Zone { None, Utc, Offset };

    std::string_view _s;
    std::size_t _pos = 0;
    bool _iso = false;
    // The time fields keep their zeros for a text with a date alone, which makes it midnight.
    int _year = 0, _month = 0, _day = 0, _hour = 0, _minute = 0, _second = 0;
    std::int64_t _fraction = 0;
    Zone _zone = Zone::None;
    // In ticks, positive when the zone is ahead of UTC. Stays 0 for "Z" and "GMT", so Compose can
    // subtract it for both kinds of zone.
    std::int64_t _offset = 0;
};

// Compose tests the flags in a fixed order, so of two conflicting ones it would quietly ignore
// one: with both assumptions set, AssumeUniversal would win.
void CheckStyles(DateTimeStyles styles)
{
    const bool local = HasAnyFlag(styles, DateTimeStyles::AssumeLocal);
    const bool universal = HasAnyFlag(styles, DateTimeStyles::AssumeUniversal);
    SYS_ASSERT(!(local && universal), "AssumeLocal and AssumeUniversal cannot be used together");
    SYS_ASSERT(!(HasAnyFlag(styles, DateTimeStyles::RoundtripKind) &&
                (local || universal || HasAnyFlag(styles, DateTimeStyles::AdjustToUniversal))),
              "RoundtripKind cannot be used with AssumeLocal, AssumeUniversal or AdjustToUniversal");
}

} // namespace

std::string DateTime::ToString() const
{
    std::string out;
    // The length of the default text, 19 characters.
    out.reserve(19);
    Formatter(*this).Format(out, "MM/dd/yyyy HH:mm:ss");
    return out;
}

std::string DateTime::ToString(std::string_view format) const
{
    DateTime value = *this;
    std::string_view pattern = format;
    if (format.empty()) {
        // A format of two or more characters skips both branches and is used as a custom pattern
        // unchanged. A single custom letter therefore needs the '%' prefix.
        pattern = "MM/dd/yyyy HH:mm:ss";
    } else if (format.size() == 1) {
        switch (format[0]) {
        case 'd': pattern = "MM/dd/yyyy"; break;
        case 'D': pattern = "dddd, dd MMMM yyyy"; break;
        case 'f': pattern = "dddd, dd MMMM yyyy HH:mm"; break;
        case 'F': pattern = "dddd, dd MMMM yyyy HH:mm:ss"; break;
        case 'g': pattern = "MM/dd/yyyy HH:mm"; break;
        case 'G': pattern = "MM/dd/yyyy HH:mm:ss"; break;
        case 'm':
        case 'M': pattern = "MMMM dd"; break;
        case 'o':
        // Separators and the 'T' are quoted so that they are copied literally. Seven fraction
        // digits keep each tick, and K adds "Z", an offset or nothing according to the kind.
        case 'O': pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK"; break;
        // Neither form converts: a local value is shown as it is, labelled GMT or Z, as the
        // runtime does.
        case 'r':
        case 'R': pattern = "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'"; break;
        case 'u': pattern = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'"; break;
        case 's': pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss"; break;
        case 't': pattern = "HH:mm"; break;
        case 'T': pattern = "HH:mm:ss"; break;
        case 'U':
            // The one standard format that converts: an unspecified value is taken as local time,
            // as ToUniversalTime does.
            value = ToUniversalTime();
            pattern = "dddd, dd MMMM yyyy HH:mm:ss";
            break;
        case 'y':
        case 'Y': pattern = "yyyy MMMM"; break;
        default: ThrowBadFormat();
        }
    }
    std::string out;
    Formatter(value).Format(out, pattern);
    return out;
}

DateTime DateTime::Parse(std::string_view text, DateTimeStyles styles)
{
    CheckStyles(styles);
    DateTime result;
    switch (Parser(text).Run(styles, result)) {
    case ParseError::None:
        return result;
    case ParseError::Range:
        throw FormatException(std::string(kDateOutOfRange));
    case ParseError::Offset:
        throw FormatException(std::string(kOffsetOutOfRange));
    case ParseError::Format:
        // Leaves the switch for the throw below, which also gives the function an ending on paths
        // the compiler cannot rule out.
        break;
    }
    throw FormatException(std::string(kBadDate));
}

bool DateTime::TryParse(std::string_view text, DateTime& result, DateTimeStyles styles) noexcept
{
    CheckStyles(styles);
    DateTime parsed;
    const bool ok = Parser(text).Run(styles, parsed) == ParseError::None;
    // On failure the result is overwritten with 0001-01-01 00:00:00, unspecified kind, so the
    // caller's earlier value is not kept.
    result = ok ? parsed : DateTime();
    return ok;
}

} // namespace Sys
