/*
 * Converts durations, held as one signed 64-bit tick count, to and from components, floating-point
 * units and text. Constructors and factories add up or scale in a coarser unit, check the range
 * there and multiply into ticks last, so the multiplication cannot overflow. Parsing splits the
 * text into numbers and separators, matches the separators against a fixed set of shapes and then
 * checks ranges; Parse maps the resulting status to an exception, TryParse to false. Formatting
 * takes the day and the time of day apart and prints their magnitudes behind a single sign.
 */
#include "Shared/Base/Sys/Time/TimeSpan.h"

#include <cmath>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {

namespace {

// Division truncates toward zero, so any whole number of seconds or milliseconds within these
// limits can be multiplied back into ticks without overflow.
constexpr std::int64_t kMaxSeconds = INT64_MAX / TimeSpan::TicksPerSecond;
constexpr std::int64_t kMinSeconds = INT64_MIN / TimeSpan::TicksPerSecond;
constexpr std::int64_t kMaxMilliseconds = INT64_MAX / TimeSpan::TicksPerMillisecond;
constexpr std::int64_t kMinMilliseconds = INT64_MIN / TimeSpan::TicksPerMillisecond;

// Reciprocals as the runtime defines them: totals are ticks times these, not ticks divided by the
// unit, and the two differ in the last bit for many values.
constexpr double kMillisecondsPerTick = 1.0 / TimeSpan::TicksPerMillisecond;
constexpr double kSecondsPerTick = 1.0 / TimeSpan::TicksPerSecond;
constexpr double kMinutesPerTick = 1.0 / TimeSpan::TicksPerMinute;
constexpr double kHoursPerTick = 1.0 / TimeSpan::TicksPerHour;
constexpr double kDaysPerTick = 1.0 / TimeSpan::TicksPerDay;

constexpr std::string_view kTooLong = "TimeSpan overflowed because the duration is too long.";
constexpr std::string_view kBadText = "String was not recognized as a valid TimeSpan.";
constexpr std::string_view kComponentRange =
    "The TimeSpan could not be parsed because at least one of the numeric components is out of "
    "range or contains too many digits.";

// Used by the component constructors; the floating-point factories and the arithmetic report the
// same message as an OverflowException.
[[noreturn]] void ThrowTooLongArgument()
{
    throw ArgumentOutOfRangeException(std::string(), std::string(kTooLong));
}

// Shared by the From methods: `scale` is the number of milliseconds in one unit of `value`. The
// result is a whole number of milliseconds, so finer parts of the input are lost.
TimeSpan Interval(double value, int scale)
{
    // A NaN would pass the range test below, since comparisons with it are false, and then reach
    // the integer cast.
    if (std::isnan(value))
        throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
    // Adding half away from zero before the truncating cast rounds to nearest: 1.5 ms becomes 2.0
    // and gives 2, and -1.5 ms becomes -2.0 and gives -2.
    const double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
    // Tested while still a double, because casting an out-of-range double to an integer is
    // undefined. Infinities are caught here as well.
    if (millis > static_cast<double>(kMaxMilliseconds) || millis < static_cast<double>(kMinMilliseconds))
        throw OverflowException(std::string(kTooLong));
    return TimeSpan(static_cast<std::int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

// Appends the decimal digits, padded with zeros to at least `minDigits`; a longer number is
// written in full.
void AppendDigits(std::string& out, std::uint64_t value, int minDigits)
{
    // The largest 64-bit value has 20 digits, so the buffer holds any input.
    char buffer[24];
    int n = 0;
    // Digits come out lowest first and are copied back in reverse. The body runs once even for
    // zero, which therefore prints as one digit.
    do {
        buffer[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = n; i < minDigits; ++i)
        out += '0';
    while (n > 0)
        out += buffer[--n];
}

// The seven fraction digits with trailing zeros removed; nothing for a zero fraction.
void AppendTrimmedFraction(std::string& out, std::int64_t fraction)
{
    if (fraction == 0)
        return;
    int digits = 7;
    // Each zero removed also lowers the width, which keeps the leading zeros: 0050000 shrinks to 5
    // with width 3 and prints as .005. The zero fraction has to be gone by now, or this loop would
    // not end.
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    out += '.';
    AppendDigits(out, static_cast<std::uint64_t>(fraction), digits);
}

// Format means the text has no accepted shape; Overflow means the shape is right but a number is
// too large or has too many digits.
enum class ParseStatus { Ok, Format, Overflow };

bool IsSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Works in three stages: cut the text into numbers, assign them to units by their separators, then
// check ranges and combine. `ticks` is written on success alone.
ParseStatus ParseSpan(std::string_view text, std::int64_t& ticks) noexcept
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);

    bool negative = false;
    // A single leading minus covers the whole span. White space after it is not skipped, so "- 1"
    // fails as a missing number.
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }

    // Up to five numbers with the separator that follows each one.
    struct Part {
        std::uint64_t value = 0;
        int digits = 0;
        char next = 0;
    };
    Part parts[5];
    int count = 0;
    std::size_t i = 0;
    bool tooManyDigits = false;
    while (true) {
        // Reached with five parts when the fifth was followed by another separator, which no shape
        // allows.
        if (count == 5)
            return ParseStatus::Format;
        Part& part = parts[count++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Eighteen digits stay below 10^18 and fit the accumulator. Further digits are counted
            // but not added, and leading zeros count too; the flag turns into Overflow once the
            // shape is known to be valid.
            if (part.digits < 18)
                part.value = part.value * 10 + static_cast<std::uint64_t>(text[i] - '0');
            else
                tooManyDigits = true;
            ++part.digits;
            ++i;
        }
        // Catches empty text, a lone sign, doubled separators and a separator at the end.
        if (part.digits == 0)
            return ParseStatus::Format;
        if (i == text.size())
            break;
        // The separator is stored with the number before it, so the last part keeps a zero here.
        part.next = text[i++];
        if (part.next != '.' && part.next != ':')
            return ParseStatus::Format;
    }

    // Shapes: d | d.h:m | d.h:m:s | d.h:m:s.f | h:m | h:m:s | h:m:s.f | d:h:m:s | d:h:m:s.f
    std::uint64_t days = 0, hours = 0, minutes = 0, seconds = 0;
    const Part* fraction = nullptr;
    // True when the separators between the parts are exactly `expected`. For "1.02:03:04" there
    // are four parts and the separators are ".::", which means days, hours, minutes and seconds.
    auto seps = [&](std::string_view expected) {
        if (static_cast<int>(expected.size()) != count - 1)
            return false;
        for (int k = 0; k + 1 < count; ++k)
            if (parts[k].next != expected[static_cast<std::size_t>(k)])
                return false;
        return true;
    };
    // A lone number is a count of days, so "5" is five days and not five seconds.
    if (count == 1) {
        days = parts[0].value;
    } else if (seps(".:")) {
        days = parts[0].value, hours = parts[1].value, minutes = parts[2].value;
    } else if (seps(".::")) {
        days = parts[0].value, hours = parts[1].value, minutes = parts[2].value, seconds = parts[3].value;
    } else if (seps(".::.")) {
        days = parts[0].value, hours = parts[1].value, minutes = parts[2].value, seconds = parts[3].value;
        fraction = &parts[4];
    } else if (seps(":")) {
        hours = parts[0].value, minutes = parts[1].value;
    } else if (seps("::")) {
        hours = parts[0].value, minutes = parts[1].value, seconds = parts[2].value;
    } else if (seps("::.")) {
        hours = parts[0].value, minutes = parts[1].value, seconds = parts[2].value;
        fraction = &parts[3];
    } else if (seps(":::")) {
        days = parts[0].value, hours = parts[1].value, minutes = parts[2].value, seconds = parts[3].value;
    } else if (seps(":::.")) {
        days = parts[0].value, hours = parts[1].value, minutes = parts[2].value, seconds = parts[3].value;
        fraction = &parts[4];
    } else {
        return ParseStatus::Format;
    }

    // Runs after the shape match, so malformed text reports Format even when a number is also too
    // large. The day limit keeps the unsigned sum below from wrapping. Hours stop at 23: "24:00"
    // is an overflow, not one day.
    if (tooManyDigits || hours > 23 || minutes > 59 || seconds > 59 ||
        days > static_cast<std::uint64_t>(INT64_MAX / TimeSpan::TicksPerDay) ||
        (fraction && fraction->digits > 7))
        return ParseStatus::Overflow;
    std::uint64_t fractionTicks = 0;
    if (fraction) {
        fractionTicks = fraction->value;
        // Scales the fraction to seven digits: "5" has one digit and is multiplied by ten six
        // times to 5000000, while "05" gives 500000.
        for (int d = fraction->digits; d < 7; ++d)
            fractionTicks *= 10;
    }
    // The magnitude fits an unsigned 64-bit value even when it exceeds the signed range.
    const std::uint64_t magnitude = days * static_cast<std::uint64_t>(TimeSpan::TicksPerDay) +
                                    hours * static_cast<std::uint64_t>(TimeSpan::TicksPerHour) +
                                    minutes * static_cast<std::uint64_t>(TimeSpan::TicksPerMinute) +
                                    seconds * static_cast<std::uint64_t>(TimeSpan::TicksPerSecond) +
                                    fractionTicks;
    // The negative range reaches one tick further, so the text of the minimum value can be read
    // back.
    const std::uint64_t limit = negative ? (static_cast<std::uint64_t>(INT64_MAX) + 1) : INT64_MAX;
    if (magnitude > limit)
        return ParseStatus::Overflow;
    // Negating in unsigned arithmetic also covers a magnitude of 2^63, which has no positive
    // signed counterpart.
    ticks = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return ParseStatus::Ok;
}

} // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
{
    // Widened before multiplying, because an int of hours times 3600 can exceed 32 bits. The parts
    // may be negative or beyond their usual range: 1 hour and -30 minutes is 1800 seconds.
    const std::int64_t total = static_cast<std::int64_t>(hours) * 3600 + static_cast<std::int64_t>(minutes) * 60 + seconds;
    if (total > kMaxSeconds || total < kMinSeconds)
        ThrowTooLongArgument();
    _ticks = total * TicksPerSecond;
}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds) : TimeSpan(days, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
{
    // Summed in 64 bits, where even the extreme int arguments fit, so the range test sees the true
    // total.
    const std::int64_t total = (static_cast<std::int64_t>(days) * 3600 * 24 + static_cast<std::int64_t>(hours) * 3600 +
                                static_cast<std::int64_t>(minutes) * 60 + seconds) * 1000 +
                               milliseconds;
    if (total > kMaxMilliseconds || total < kMinMilliseconds)
        ThrowTooLongArgument();
    _ticks = total * TicksPerMillisecond;
}

TimeSpan TimeSpan::FromDays(double value) { return Interval(value, 86'400'000); }
TimeSpan TimeSpan::FromHours(double value) { return Interval(value, 3'600'000); }
TimeSpan TimeSpan::FromMinutes(double value) { return Interval(value, 60'000); }
TimeSpan TimeSpan::FromSeconds(double value) { return Interval(value, 1000); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return Interval(value, 1); }

double TimeSpan::TotalDays() const noexcept { return static_cast<double>(_ticks) * kDaysPerTick; }
double TimeSpan::TotalHours() const noexcept { return static_cast<double>(_ticks) * kHoursPerTick; }
double TimeSpan::TotalMinutes() const noexcept { return static_cast<double>(_ticks) * kMinutesPerTick; }
double TimeSpan::TotalSeconds() const noexcept { return static_cast<double>(_ticks) * kSecondsPerTick; }

double TimeSpan::TotalMilliseconds() const noexcept
{
    // The product is a rounded double and may land just past the millisecond limits near the ends
    // of the range; the two tests pin it to them.
    const double value = static_cast<double>(_ticks) * kMillisecondsPerTick;
    if (value > static_cast<double>(kMaxMilliseconds))
        return static_cast<double>(kMaxMilliseconds);
    if (value < static_cast<double>(kMinMilliseconds))
        return static_cast<double>(kMinMilliseconds);
    return value;
}

TimeSpan TimeSpan::Add(TimeSpan other) const
{
    std::int64_t result;
    // The builtin reports overflow of the signed sum instead of leaving it undefined; Subtract
    // does the same for the difference.
    if (__builtin_add_overflow(_ticks, other._ticks, &result))
        throw OverflowException(std::string(kTooLong));
    return TimeSpan(result);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const
{
    std::int64_t result;
    if (__builtin_sub_overflow(_ticks, other._ticks, &result))
        throw OverflowException(std::string(kTooLong));
    return TimeSpan(result);
}

TimeSpan TimeSpan::Negate() const
{
    // The minimum value has no positive counterpart in 64 bits, so negating it would overflow.
    // Duration refuses it for the same reason.
    if (_ticks == INT64_MIN)
        throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return TimeSpan(-_ticks);
}

TimeSpan TimeSpan::Duration() const
{
    if (_ticks == INT64_MIN)
        throw OverflowException("The duration cannot be returned for TimeSpan.MinValue because the absolute "
                                "value of TimeSpan.MinValue exceeds the value of TimeSpan.MaxValue.");
    return TimeSpan(_ticks < 0 ? -_ticks : _ticks);
}

std::string TimeSpan::ToString() const { return ToString("c"); }

std::string TimeSpan::ToString(std::string_view format) const
{
    // 'c', 't', 'T' and the empty format all print the same form through the default case. Case
    // matters for the other two: 'g' is the short form and 'G' the full one.
    char kind = 'c';
    if (format.size() == 1 && (format[0] == 'g' || format[0] == 'G' || format[0] == 'c' || format[0] == 't' ||
                               format[0] == 'T'))
        kind = format[0];
    else if (!format.empty())
        throw FormatException("Input string was not in a correct format.");

    // Day count and time of day are taken apart before the sign is dropped, so MinValue needs no
    // negation of the whole value.
    std::int64_t day = _ticks / TicksPerDay;
    // The remainder takes the sign of the dividend, so both parts are zero or negative for a
    // negative span. Minus 36 hours gives day -1 and time -12 hours, printed as -1.12:00:00.
    std::int64_t time = _ticks % TicksPerDay;
    if (_ticks < 0) {
        day = -day;
        time = -time;
    }
    const auto hours = static_cast<std::uint64_t>(time / TicksPerHour % 24);
    const auto minutes = static_cast<std::uint64_t>(time / TicksPerMinute % 60);
    const auto seconds = static_cast<std::uint64_t>(time / TicksPerSecond % 60);
    const std::int64_t fraction = time % TicksPerSecond;

    std::string out;
    if (_ticks < 0)
        out += '-';
    switch (kind) {
    case 'g':
        // The short form leaves out a zero day count, writes the hour without padding and trims
        // the fraction; 'G' keeps the days and all seven fraction digits.
        if (day != 0) {
            AppendDigits(out, static_cast<std::uint64_t>(day), 1);
            out += ':';
        }
        AppendDigits(out, hours, 1);
        out += ':';
        AppendDigits(out, minutes, 2);
        out += ':';
        AppendDigits(out, seconds, 2);
        AppendTrimmedFraction(out, fraction);
        break;
    case 'G':
        AppendDigits(out, static_cast<std::uint64_t>(day), 1);
        out += ':';
        AppendDigits(out, hours, 2);
        out += ':';
        AppendDigits(out, minutes, 2);
        out += ':';
        AppendDigits(out, seconds, 2);
        out += '.';
        AppendDigits(out, static_cast<std::uint64_t>(fraction), 7);
        break;
    default:
        if (day != 0) {
            AppendDigits(out, static_cast<std::uint64_t>(day), 1);
            out += '.';
        }
        AppendDigits(out, hours, 2);
        out += ':';
        AppendDigits(out, minutes, 2);
        out += ':';
        AppendDigits(out, seconds, 2);
        // Unlike 'g', this form prints seven digits or none: half a second is .5000000.
        if (fraction != 0) {
            out += '.';
            AppendDigits(out, static_cast<std::uint64_t>(fraction), 7);
        }
        break;
    }
    return out;
}

TimeSpan TimeSpan::Parse(std::string_view text)
{
    std::int64_t ticks = 0;
    // Ok returns from inside the switch; Format breaks out to the throw at the end.
    switch (ParseSpan(text, ticks)) {
    case ParseStatus::Ok:
        return TimeSpan(ticks);
    case ParseStatus::Overflow:
        throw OverflowException(std::string(kComponentRange));
    case ParseStatus::Format:
        break;
    }
    throw FormatException(std::string(kBadText));
}

bool TimeSpan::TryParse(std::string_view text, TimeSpan& result) noexcept
{
    std::int64_t ticks = 0;
    const bool ok = ParseSpan(text, ticks) == ParseStatus::Ok;
    // A failed parse sets the result to zero, replacing whatever the caller had there.
    result = TimeSpan(ok ? ticks : 0);
    return ok;
}

} // namespace Sys
