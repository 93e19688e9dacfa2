/*
 * Checks how a processor registry passes events and user ids to the processors added to it, and
 * how a send-once call combines that registry with stored preferences. Recording processors take
 * the place of real destinations: each keeps what it received, and a journal shared by two of them
 * shows the order across both. Every test builds its own registry, so no processor carries over,
 * but the log capture is one shared instance and is cleared just before the send whose lines are
 * counted.
 */
#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "Platform/Analytics/AnalyticsProcessors.h"
#include "Platform/Analytics/Records.h"
#include "Support/LogCapture.h"

namespace {

using namespace Vorlenmark::Analytics;
using AnalyticsTest::RecordingProcessor;

TEST(AnalyticsProcessors, RoutesInRegistrationOrderAndIsolatesAThrowingProcessor)
{
    Core::AnalyticsProcessors registry;
    std::vector<std::string> journal;
    auto first = std::make_shared<RecordingProcessor>("first", &journal);
    auto second = std::make_shared<RecordingProcessor>("second", &journal);
    auto early = std::make_shared<AppOpen>();
    registry.Send(early); // before registration: reaches nobody, and nothing queues it

    registry.AddRange({first, second});
    // Switched on only after AddRange, so the first processor still takes its initial user id and
    // fails on the event alone.
    first->Throws = true;
    TestSupport::LogCapture::Instance().Clear();
    registry.Send(std::make_shared<CustomEvent>("raid_started", Core::MakeParams()));

    // Adding a processor hands it the current user id even when none is set. The first one throws
    // before it writes to the journal, so only the second shows the event.
    EXPECT_EQ(journal, (std::vector<std::string>{"first user <none>", "second user <none>", "second raid_started"}));
    const auto lines = TestSupport::LogCapture::Instance().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
    EXPECT_NE(lines[0].content.find("raid_started: "), std::string::npos);
}

TEST(AnalyticsProcessors, UserIdReachesEachProcessorOnceAndLateProcessorsOnAdding)
{
    Core::AnalyticsProcessors registry;
    auto early = std::make_shared<RecordingProcessor>("early");
    registry.AddRange({early});
    registry.SetUserId("u1");
    // A repeated value is not passed on, so the early processor records none, u1, none.
    registry.SetUserId("u1");
    auto late = std::make_shared<RecordingProcessor>("late");
    registry.AddRange({late});
    registry.SetUserId(std::nullopt);

    EXPECT_EQ(early->UserIds, (std::vector<std::optional<std::string>>{std::nullopt, "u1", std::nullopt}));
    EXPECT_EQ(late->UserIds, (std::vector<std::optional<std::string>>{"u1", std::nullopt}));
}

TEST(ClientAnalytics, SendOnceSendsAtMostOncePerInstallAndRetriesAfterAnEmptyBuild)
{
    Core::AnalyticsProcessors registry;
    auto processor = std::make_shared<RecordingProcessor>("p");
    registry.AddRange({processor});
    AnalyticsTest::MemoryPersistence prefs;
    int builds = 0;

    Platform::Analytics::ClientAnalytics::SendOnce<ConversionEvent>(
        prefs, [&] { ++builds; return std::shared_ptr<ConversionEvent>(); }, registry);
    // A null build stores nothing, which leaves the next call free to try again.
    EXPECT_TRUE(prefs.Texts.empty());

    const auto build = [&] { ++builds; return std::make_shared<ConversionEvent>("conv", Core::MakeParams()); };
    Platform::Analytics::ClientAnalytics::SendOnce<ConversionEvent>(prefs, build, registry);
    Platform::Analytics::ClientAnalytics::SendOnce<ConversionEvent>(prefs, build, registry);

    // Three calls give two builds: the null one and the first real one. The third call finds the
    // stored key and does not run the builder.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(processor->Events.size(), 1u);
    ASSERT_EQ(prefs.Texts.count("$CA$ConversionEvent"), 1u);
    EXPECT_EQ(prefs.Texts["$CA$ConversionEvent"].size(), 28u); // "o": 2024-05-01T12:00:07.0000000Z
    EXPECT_EQ(prefs.Flushes, 1);
}

} // namespace
