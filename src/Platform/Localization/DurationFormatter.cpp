/*
 * Turns a time span into text by taking the largest unit as a whole total and the smaller ones as
 * remainders, then padding them into a clock form or handing them to a localized template.
 * FormatTimeSmart only chooses a format by size and passes it to ToString.
 */
#include "Platform/Localization/DurationFormatter.h"

#include <cmath>
#include <limits>

#include "Shared/Base/Sys/Core/NumberFormat.h"

namespace Platform::Localization {

namespace {

// Toward zero, kept within 32 bits.
std::int32_t Whole(double total)
{
    const double t = std::trunc(total);
    // Written as a negated comparison so that NaN, which fails every comparison, also lands here
    // instead of reaching the cast, where it would be undefined.
    if (!(t > std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (t >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(t);
}

} // namespace

// The leading unit is not wrapped: 3725 seconds give "62:05" as MmSs and "1:02:05" as HhMmSs.
std::string DurationFormatter::ToString(Sys::TimeSpan d, DurationFormat format)
{
    switch (format) {
    case DurationFormat::Ss:
        return std::to_string(Whole(d.TotalSeconds()));
    case DurationFormat::MmSs:
        return Sys::ToString(Whole(d.TotalMinutes()), "00") + ":" + Sys::ToString(d.Seconds(), "00");
    case DurationFormat::HhMmSs:
        return std::to_string(Whole(d.TotalHours())) + ":" + Sys::ToString(d.Minutes(), "00") + ":" +
               Sys::ToString(d.Seconds(), "00");
    case DurationFormat::MinutesSeconds:
        return (*TimeMS)(Whole(d.TotalMinutes()), d.Seconds())->ToString();
    case DurationFormat::HoursMinutes:
        return (*TimeHM)(Whole(d.TotalHours()), d.Minutes())->ToString();
    case DurationFormat::DaysHours:
        return (*TimeDH)(Whole(d.TotalDays()), d.Hours())->ToString();
    case DurationFormat::HoursMinutesSeconds:
        return (*TimeHMS)(Whole(d.TotalHours()), d.Minutes(), d.Seconds())->ToString();
    case DurationFormat::DaysHoursMinutes:
        return (*TimeDHM)(Whole(d.TotalDays()), d.Hours(), d.Minutes())->ToString();
    case DurationFormat::Minutes:
    // Values outside the enum are shown as whole minutes.
    default:
        return (*TimeM)(Whole(d.TotalMinutes()))->ToString();
    }
}

// 90000 seconds are 1 day and 1 hour, 86399 give 23 hours and 59 minutes, and 0 gives zero minutes
// and seconds.
std::string DurationFormatter::FormatTimeSmart(std::uint32_t seconds)
{
    const Sys::TimeSpan d = Sys::TimeSpan::FromSeconds(static_cast<double>(seconds));
    if (Whole(d.TotalDays()) >= 1)
        return ToString(d, DurationFormat::DaysHours);
    if (Whole(d.TotalHours()) >= 1)
        return ToString(d, DurationFormat::HoursMinutes);
    return ToString(d, DurationFormat::MinutesSeconds);
}

StaticKeyClass DurationFormatter::StaticKeys()
{
    // The table holds raw pointers; the class's static shared pointers own the keys.
    StaticKeyClass type{"Platform.Localization", "", "DurationFormatter", std::nullopt, false, {}};
    type.Fields = {{"TimeMS", TimeMS.get()}, {"TimeHM", TimeHM.get()},   {"TimeDH", TimeDH.get()},
                   {"TimeDHM", TimeDHM.get()}, {"TimeHMS", TimeHMS.get()}, {"TimeM", TimeM.get()}};
    return type;
}

} // namespace Platform::Localization
