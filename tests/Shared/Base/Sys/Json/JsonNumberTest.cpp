#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Shared/Base/Sys/Json/JsonNumber.h"

namespace {

template <class I>
std::optional<I> Read(const std::string& text)
{
    return Sys::JsonWholeNumber<I>(nlohmann::json::parse(text));
}

} // namespace

// Only integers within the type read; the library's own conversion would cut, wrap or, for a float
// beyond the type's range, convert with undefined behaviour.
TEST(JsonWholeNumber, ReadsOnlyIntegersWithinTheType)
{
    EXPECT_EQ(Read<std::int32_t>("-2147483648"), INT32_MIN);
    EXPECT_EQ(Read<std::int32_t>("2147483647"), INT32_MAX);
    EXPECT_EQ(Read<std::uint32_t>("4294967295"), UINT32_MAX);
    EXPECT_EQ(Read<std::int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(Read<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(Read<std::uint32_t>("0"), 0u);
    for (const char* text : {"2147483648", "-2147483649", "18446744073709551615", "1.5", "5.0", "6.0e49",
                             "-6.0e49", "\"5\"", "true", "null", "[5]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Read<std::int32_t>(text), std::nullopt);
    }
    EXPECT_EQ(Read<std::uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(Read<std::uint32_t>("4294967296"), std::nullopt);
    EXPECT_EQ(Read<std::int64_t>("9223372036854775808"), std::nullopt);
    EXPECT_EQ(Read<std::uint64_t>("-1"), std::nullopt);
}
