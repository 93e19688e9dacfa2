// Roman numerals both ways and clock texts.

#include <gtest/gtest.h>

#include <string>

#include "Platform/UI/Utils/TextUtils.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using Platform::Utils::RomanNumbers;
using Platform::Utils::TimeUtils;

TEST(TextUtilsTest, RomanNumeralsBothWays)
{
    const std::pair<std::int32_t, const char*> written[] = {
        {1994, "MCMXCIV"}, {4, "IV"}, {9, "IX"}, {0, ""}, {-3, ""}, {4000, "MMMM"}, {3999, "MMMCMXCIX"}};
    for (const auto& [number, text] : written) {
        EXPECT_EQ(RomanNumbers::To(number), text) << number;
        if (number > 0) {
            EXPECT_EQ(RomanNumbers::From(text), number) << text;
        }
    }
    const std::pair<const char*, std::int32_t> read[] = {{"IIII", 4}, {"IXI", 10}, {"", 0}, {"XCIX", 99}};
    for (const auto& [text, number] : read)
        EXPECT_EQ(RomanNumbers::From(text), number) << text;
    for (const char* bad : {"iv", "XIZ", "X I"}) {
        try {
            RomanNumbers::From(bad);
            ADD_FAILURE() << bad;
        } catch (const Sys::KeyNotFoundException& e) {
            EXPECT_NE(std::string(e.what()).find('\''), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(RomanNumbers::From(std::string(2200000, 'M')), Sys::OverflowException);
}

TEST(TextUtilsTest, ClockTextsShowHoursOnlyFromOneHourOn)
{
    const std::pair<std::uint32_t, const char*> cases[] = {{0, "00:00"},       {59, "00:59"},
                                                           {125, "02:05"},     {3600, "01:00:00"},
                                                           {3725, "01:02:05"}, {90000, "25:00:00"},
                                                           {4294967295u, "1193046:28:15"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeUtils::FormatTimeHHMMSS(seconds), text) << seconds;
}

} // namespace
