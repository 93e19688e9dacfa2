// Conversions through the device time zone. The values around the zone changes were printed by the
// reference runtime under the same rules; reference/RuntimeValues.cs prints them again.

#include <gtest/gtest.h>

#include "Shared/Base/Sys/Time/DateTime.h"
#include "ZoneFixture.h"

using Sys::DateTime;
using Sys::DateTimeKind;
using Sys::LocalTimeZone;
using Sys::TimeSpan;

class LocalTime : public TimeTests::ZoneTest {};

TEST_F(LocalTime, RepeatedHourKeepsTheInstantItCameFrom)
{
    // 2024-10-27: 02:00-03:00 local happens twice, first at +2 then at +1.
    const DateTime first(2024, 10, 27, 0, 30, 0, DateTimeKind::Utc);
    const DateTime second(2024, 10, 27, 1, 30, 0, DateTimeKind::Utc);
    const DateTime firstLocal = first.ToLocalTime();
    const DateTime secondLocal = second.ToLocalTime();
    EXPECT_EQ(firstLocal.Ticks(), 638655930000000000);
    EXPECT_EQ(secondLocal.Ticks(), 638655930000000000);
    EXPECT_EQ(firstLocal.Kind(), DateTimeKind::Local);
    EXPECT_EQ(firstLocal, secondLocal);

    EXPECT_EQ(firstLocal.ToUniversalTime().Ticks(), 638655858000000000);
    EXPECT_EQ(secondLocal.ToUniversalTime().Ticks(), 638655894000000000);
    EXPECT_EQ(firstLocal.ToString("o"), "2024-10-27T02:30:00.0000000+02:00");
    EXPECT_EQ(secondLocal.ToString("o"), "2024-10-27T02:30:00.0000000+01:00");
    EXPECT_EQ(firstLocal.ToBinary(), -8584716178854775808);
    // The memory of the first occurrence survives arithmetic and the binary form.
    EXPECT_EQ(firstLocal.AddHours(0).ToUniversalTime(), first);
    EXPECT_EQ(DateTime::FromBinary(firstLocal.ToBinary()).ToUniversalTime(), first);

    // Built from components, the repeated time is the later, standard-time instant.
    EXPECT_EQ(DateTime(2024, 10, 27, 2, 30, 0, DateTimeKind::Local).ToUniversalTime().Ticks(), 638655894000000000);
}

TEST_F(LocalTime, SkippedHourUsesTheOffsetBeforeTheChange)
{
    // 2024-03-31 02:00-03:00 local does not exist.
    EXPECT_EQ(DateTime(2024, 3, 31, 2, 30, 0, DateTimeKind::Local).ToUniversalTime().ToString("o"),
              "2024-03-31T01:30:00.0000000Z");
    EXPECT_EQ(DateTime(2024, 3, 31, 2, 30, 0).ToUniversalTime().ToString("o"), "2024-03-31T01:30:00.0000000Z");
}

TEST_F(LocalTime, EveryInstantOfAYearRoundTrips)
{
    const DateTime start(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    const DateTime end(2025, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    for (DateTime utc = start; utc < end; utc = utc.AddMinutes(15)) {
        const DateTime local = utc.ToLocalTime();
        const TimeSpan offset = local - utc;
        ASSERT_TRUE(offset == TimeSpan(1, 0, 0) || offset == TimeSpan(2, 0, 0)) << utc.ToString("o");
        ASSERT_EQ(local.ToUniversalTime(), utc) << utc.ToString("o");
        ASSERT_EQ(DateTime::FromBinary(local.ToBinary()).ToUniversalTime(), utc) << utc.ToString("o");
        ASSERT_EQ(LocalTimeZone::GetUtcOffset(local), offset) << utc.ToString("o");
    }
}

TEST_F(LocalTime, ConversionsTreatUnspecifiedValuesByDirection)
{
    const DateTime wall(2024, 7, 1, 12, 0, 0);
    EXPECT_EQ(wall.ToUniversalTime(), DateTime(2024, 7, 1, 10, 0, 0));  // taken as local
    EXPECT_EQ(wall.ToLocalTime(), DateTime(2024, 7, 1, 14, 0, 0));      // taken as UTC
    EXPECT_EQ(DateTime::SpecifyKind(wall, DateTimeKind::Local).ToLocalTime(), wall);
    EXPECT_EQ(DateTime::SpecifyKind(wall, DateTimeKind::Utc).ToUniversalTime(), wall);
    EXPECT_EQ(DateTime(1970, 1, 1, 1, 0, 0, DateTimeKind::Local).ToUnixTimeSeconds(), 0);
    EXPECT_EQ(DateTime(1970, 1, 1, 1, 0, 0).ToUnixTimeSeconds(), 0);
    EXPECT_EQ(LocalTimeZone::GetUtcOffset(DateTime(2024, 1, 15, 0, 0, 0, DateTimeKind::Utc)), TimeSpan(1, 0, 0));
}

TEST_F(LocalTime, ConversionsClampAtTheRangeEnds)
{
    EXPECT_EQ(DateTime::SpecifyKind(DateTime::MaxValue, DateTimeKind::Utc).ToLocalTime().Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::SpecifyKind(DateTime::MinValue, DateTimeKind::Local).ToUniversalTime().Ticks(), 0);
}

TEST_F(LocalTime, BinaryFormOfLocalValuesIsTheirInstant)
{
    const DateTime local = DateTime::SpecifyKind(DateTime(2024, 5, 1, 13, 5, 9, 87).AddTicks(6543), DateTimeKind::Local);
    EXPECT_EQ(local.ToBinary(), -8584870453763899265);
    // Read back in another zone, the value shows the same instant in that zone's local time.
    UseZone(TimeTests::kUtc);
    const DateTime elsewhere = DateTime::FromBinary(-8584870453763899265);
    EXPECT_EQ(elsewhere.Kind(), DateTimeKind::Local);
    EXPECT_EQ(elsewhere, DateTime(2024, 5, 1, 11, 5, 9, 87).AddTicks(6543));
    // Instants just before the first day wrap around it, as the runtime does.
    EXPECT_EQ(DateTime::FromBinary(-1).Ticks(), 863999999999);
}

TEST_F(LocalTime, OtherZonesAndOffsetTexts)
{
    UseZone("EST5EDT,M3.2.0,M11.1.0");  // 2024-11-03 01:00-02:00 local happens twice
    const DateTime first(2024, 11, 3, 5, 30, 0, DateTimeKind::Utc);
    const DateTime second(2024, 11, 3, 6, 30, 0, DateTimeKind::Utc);
    EXPECT_EQ(first.ToLocalTime().ToString("o"), "2024-11-03T01:30:00.0000000-04:00");
    EXPECT_EQ(second.ToLocalTime().ToString("o"), "2024-11-03T01:30:00.0000000-05:00");
    EXPECT_EQ(first.ToLocalTime().ToUniversalTime(), first);
    EXPECT_EQ(second.ToLocalTime().ToUniversalTime(), second);

    const DateTime wall(2024, 1, 1, 0, 0, 0);
    UseZone("<+0530>-5:30");
    EXPECT_EQ(wall.ToString("z|zz|zzz"), "+5|+05|+05:30");
    UseZone("<-0330>3:30");
    EXPECT_EQ(wall.ToString("z|zz|zzz"), "-3|-03|-03:30");
    EXPECT_EQ(DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2023, 12, 31, 20, 30, 0));
}
