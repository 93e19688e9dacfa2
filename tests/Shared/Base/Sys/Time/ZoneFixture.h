#pragma once
// Runs a test under a fixed device time zone and restores the previous one afterwards. Zones are
// POSIX TZ rules, so no zone database is needed on the machine.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Shared/Base/Sys/Time/DateTime.h"

namespace TimeTests {

// Central European rules: +1, +2 from the last Sunday of March 02:00 to the last Sunday of
// October 03:00. In 2024 the changes fall on March 31 and October 27.
inline constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kUtc = "UTC0";

class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* previous = std::getenv("TZ")) {
            _hadZone = true;
            _previous = previous;
        }
        UseZone(kCentralEurope);
    }

    void TearDown() override
    {
        if (_hadZone)
            setenv("TZ", _previous.c_str(), 1);
        else
            unsetenv("TZ");
        Sys::LocalTimeZone::Refresh();
    }

    static void UseZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        Sys::LocalTimeZone::Refresh();
    }

private:
    bool _hadZone = false;
    std::string _previous;
};

// Replaces the clock for one scope.
class FixedClock {
public:
    explicit FixedClock(Sys::DateTime now)
    {
        s_now = now;
        _previous = Sys::DateTime::SetUtcClock([] { return s_now; });
    }
    ~FixedClock() { Sys::DateTime::SetUtcClock(_previous); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

private:
    static inline Sys::DateTime s_now;
    Sys::DateTime::UtcClock _previous = nullptr;
};

} // namespace TimeTests
