/*
 * Tests per-type operation tallies, which an exchange hands over and resets, and the log line that
 * names the fields set in a bit mask. Sample serves only the second test, as a registered type
 * with three fields.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/OperationalStats.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Support/LogCapture.h"

namespace OperationalStatsTest {

class Sample : public Sys::Object {
    SYS_OBJECT(Sample)

public:
    Sample() = default;
    explicit Sample(Sys::Blank b) : Object(b) {}
    std::int32_t A = 0;
    std::int32_t B = 0;
    std::int32_t C = 0;
};

} // namespace OperationalStatsTest

SYS_DEFINE_TYPE(OperationalStatsTest::Sample, "OperationalStatsTest.Sample")
{
    t.Module("OperationalStatsTest");
    // Registration order gives the mask bits: A is bit 0, B bit 1, C bit 2. Reordering these lines
    // changes the expected log text.
    t.Field("A", &Sample::A);
    t.Field("B", &Sample::B);
    t.Field("C", &Sample::C);
}

namespace OperationalStatsTest {
namespace {

using Tidewell::OperationalStats;
using Entries = std::vector<OperationalStats::Entry>;

TEST(OperationalStats, CountsPerTypeAndExchangeEmpties)
{
    const Sys::TypeInfo& i32 = Sys::TypeOf<std::int32_t>();
    const Sys::TypeInfo& text = Sys::TypeOf<std::string>();
    OperationalStats stats;
    // The two text amounts must merge into one entry, count 2 and sum 10 + 6 = 16, although i32 is
    // counted between them.
    stats.OnAdd(text, 10);
    stats.OnAdd(i32, 4);
    stats.OnAdd(text, 6);
    stats.OnUpdate(i32, 2);
    stats.OnEvent(text, 1);

    Entries add, update, events;
    EXPECT_TRUE(stats.ExchangeStats(add, update, events));
    EXPECT_EQ(add, (Entries{{&text, {2, 16}}, {&i32, {1, 4}}})); // first-counted type first
    EXPECT_EQ(update, (Entries{{&i32, {1, 2}}}));
    EXPECT_EQ(events, (Entries{{&text, {1, 1}}}));

    // The vectors go in still filled, so this shows that old entries are dropped as well as the
    // totals, and that an exchange with nothing counted still returns true.
    EXPECT_TRUE(stats.ExchangeStats(add, update, events));
    EXPECT_TRUE(add.empty());
    EXPECT_TRUE(update.empty());
    EXPECT_TRUE(events.empty());
}

TEST(OperationalStats, ChangedFieldsLineNamesTheMaskedFields)
{
    auto registry = Tidewell::Binary::TypeRegistry::Create();
    const auto* info = registry->RegisterSimpleType(Sys::TypeOf<Sample>());
    ASSERT_NE(info, nullptr);
    auto& log = TestSupport::LogCapture::Instance();
    // The capture is shared, so it is cleared after registration to leave just the two lines under
    // test.
    log.Clear();
    // 0b101 has bits 0 and 2 set, which names A and C and skips B.
    OperationalStats::OutputChangedFields(*info, 2, 0b101u);
    // An empty mask still logs its line, with the prefix alone.
    OperationalStats::OutputChangedFields(*info, 0, 0u);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Message);
    EXPECT_EQ(lines[0].content, "Sample 2: A C ");
    EXPECT_EQ(lines[1].content, "Sample 0: ");
}

} // namespace
} // namespace OperationalStatsTest
