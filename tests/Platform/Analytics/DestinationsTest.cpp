// The cloud, game-analytics and local-log processors.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Platform/Analytics/Cloud/FirebaseAnalyticsEngine.h"
#include "Platform/Analytics/GameAnalytics/ByteBrewAnalyticsEngine.h"
#include "Platform/Analytics/Local/LocalAnalyticsEngine.h"
#include "Platform/Analytics/Records.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

namespace {

using namespace Vorlenmark::Analytics;
namespace PA = Platform::Analytics;

// Holds the recording back ends and builds the engine on first use, so a test can still change a
// back end, such as turning crash collection off, before the engine's constructor sees it.
struct Cloud {
    explicit Cloud(bool ready = true) : backendReady(ready)
    {
        // Captured before the engine exists, which lets a test see whether earlier log entries are
        // replayed.
        capture.Add({PA::CapturedLogType::Log, "before", "", 1});
    }
    PA::FirebaseAnalyticsEngine& Engine()
    {
        if (!engine)
            engine = std::make_unique<PA::FirebaseAnalyticsEngine>(
                Core::AnalyticsClientInfo{"dev-9", 0, "2022.3|1.2.3", "1.0.0"}, analytics, crashes, capture,
                [this] { return backendReady; });
        return *engine;
    }

    bool backendReady;
    PA::RecordingCloudAnalytics analytics;
    PA::RecordingCrashReports crashes;
    PA::RecordingLogCapture capture;
    // Declared last and so destroyed first, while the back ends it was given still exist.
    std::unique_ptr<PA::FirebaseAnalyticsEngine> engine;
};

TEST(CloudAnalytics, EventsBecomeTypedParametersInDictionaryOrder)
{
    Cloud cloud;
    auto& engine = cloud.Engine();
    // One parameter of each kind, to pin down how each converts.
    engine.Send(std::make_shared<CustomEvent>(
        "raid_started", Core::MakeParams({{"gold", 5}, {"name", "x"}, {"when", Sys::DateTime(2024, 1, 1)},
                                          {"ok", true}, {"rate", 0.5f}, {"none", Core::AnalyticsValue()}})));
    engine.Send(std::make_shared<AppOpen>());
    engine.Send(std::make_shared<VorlenmarkEvent>("own_only", Core::MakeParams()));

    // Three events went in and two came out: the plain VorlenmarkEvent does not reach the cloud
    // service.
    ASSERT_EQ(cloud.analytics.Events.size(), 2u);
    const auto& custom = cloud.analytics.Events[0];
    EXPECT_EQ(custom.Name, "custom_game_event");
    using V = decltype(PA::CloudParameter::Value);
    // Integers, dates and booleans become 64-bit integers (true gives 1), the float becomes a
    // double, and an empty value becomes an empty string. The event goes out under a shared name,
    // so its own name follows as the last parameter, after those of the caller.
    const std::vector<std::pair<std::string, V>> expected = {
        {"gold", std::int64_t{5}},  {"name", std::string("x")},   {"when", std::int64_t{3131961357}},
        {"ok", std::int64_t{1}},    {"rate", 0.5},                {"none", std::string()},
        {"custom_event_name", std::string("raid_started")}};
    ASSERT_EQ(custom.Parameters.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(custom.Parameters[i].Name, expected[i].first);
        EXPECT_EQ(custom.Parameters[i].Value, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(cloud.analytics.Events[1].Name, "app_open");
    // An event with no parameters is logged by name alone, not with an empty list.
    EXPECT_FALSE(cloud.analytics.Events[1].WithParameters);
}

TEST(CloudAnalytics, BackendTagsCrashReportsAndFeedsTheCapturedLog)
{
    Cloud cloud;
    // Building the engine is enough: it sets the ids and keys checked below without any event
    // being sent. The crash service gets the user id with a leading '#', the analytics service
    // without.
    cloud.Engine();
    EXPECT_TRUE(cloud.analytics.CollectionEnabled);
    EXPECT_EQ(cloud.analytics.UserId, "dev-9");
    EXPECT_EQ(cloud.crashes.UserId, "#dev-9");
    EXPECT_EQ(cloud.crashes.CustomKeys, (std::vector<std::pair<std::string, std::string>>{
                                            {"build", "0"}, {"info", "2022.3|1.2.3"}, {"backend", "1.0.0"}}));
    // The last field becomes a prefix, so 7 gives "|7|". The two entries with 1 show no prefix,
    // nor does the message that already starts with a bar, although its number is 3. Warnings add
    // a label and join message and stack ("M" and "S" give "MS"), while the plain log entry leaves
    // its stack out.
    cloud.capture.Add({PA::CapturedLogType::Warning, "M", "S", 7});
    cloud.capture.Add({PA::CapturedLogType::Log, "plain", "S", 7});
    cloud.capture.Add({PA::CapturedLogType::Error, "|tagged", "", 3});
    cloud.capture.Add({PA::CapturedLogType::Exception, std::string(20000, 'x'), "", 1});
    ASSERT_EQ(cloud.crashes.Lines.size(), 5u);
    EXPECT_EQ(cloud.crashes.Lines[0], "before"); // the history comes first
    EXPECT_EQ(cloud.crashes.Lines[1], "|7|**** WARNING: MS");
    EXPECT_EQ(cloud.crashes.Lines[2], "|7|plain");
    EXPECT_EQ(cloud.crashes.Lines[3], "**** ERROR: |tagged");
    // The 16000-character limit counts the label as well: "**** EXCEPTION: " takes 16 characters,
    // so the 17 compared below end with the first x of the message.
    EXPECT_EQ(cloud.crashes.Lines[4].size(), 16000u);
    EXPECT_EQ(cloud.crashes.Lines[4].substr(0, 17), "**** EXCEPTION: x");
}

TEST(CloudAnalytics, NoCapturedLogWithoutCrashCollection)
{
    Cloud cloud;
    // Must be set before Engine() is called, since the constructor is what replays the history.
    // Not even the "before" entry gets through.
    cloud.crashes.CollectionEnabled = false;
    cloud.Engine();
    cloud.capture.Add({PA::CapturedLogType::Error, "E", "", 1});
    EXPECT_TRUE(cloud.crashes.Lines.empty());
}

TEST(CloudAnalytics, EventsWaitForTheBackendAndKeepTheirOrder)
{
    Cloud cloud(false);
    auto& engine = cloud.Engine();
    engine.Send(std::make_shared<SimpleClientEvent>("first", ""));
    engine.Send(std::make_shared<SimpleClientEvent>("second", ""));
    // Nothing is lost while the back end is not ready; the engine holds the events and counts
    // them.
    EXPECT_EQ(engine.Postponed(), 2u);
    EXPECT_TRUE(cloud.analytics.Events.empty());
    cloud.backendReady = true;
    // Changing the flag sends nothing by itself. This Send finds the back end ready, empties the
    // queue first and then sends its own event, which keeps the order first, second, third.
    engine.Send(std::make_shared<SimpleClientEvent>("third", "E1"));
    ASSERT_EQ(cloud.analytics.Events.size(), 3u);
    EXPECT_EQ(cloud.analytics.Events[0].Name, "first");
    EXPECT_EQ(cloud.analytics.Events[2].Name, "third");
    EXPECT_EQ(cloud.analytics.Events[2].Parameters[0].Name, "ErrorCode");
}

TEST(GameAnalytics, RecordsMapToTheSdkCallsByKind)
{
    PA::RecordingGameAnalytics sdk;
    PA::ByteBrewAnalyticsEngine engine(sdk);
    // Three seconds of frame time reach the readiness check, so the sends below go straight to the
    // SDK.
    engine.Update(3.0f);
    ASSERT_TRUE(engine.IsInitialized());
    // The number of parameters picks the call: a single number or text has its own form, while
    // none or several go as a dictionary. Names, keys and text are trimmed and each inner space
    // becomes an underscore, so " raid  started " with two inner spaces gives "raid__started".
    // Ads, purchases and progression steps have calls of their own.
    const std::vector<std::pair<Core::AnalyticsEventPtr, std::string>> cases = {
        {std::make_shared<CustomEvent>(" raid  started ", Core::MakeParams()), "custom raid__started {}"},
        {std::make_shared<CustomEvent>("one", Core::MakeParams({{"count", 3}})), "custom one number 3.000000"},
        {std::make_shared<CustomEvent>("one", Core::MakeParams({{"f", 1.5f}})), "custom one number 1.500000"},
        {std::make_shared<CustomEvent>("one", Core::MakeParams({{"t", "  a b "}})), "custom one text 'a_b'"},
        {std::make_shared<CustomEvent>("two", Core::MakeParams({{" a b", 1}, {"c", Core::AnalyticsValue()}})),
         "custom two {a_b=1,c=}"},
        {std::make_shared<AppOpen>(), "custom app_open"},
        {std::make_shared<Progression>("raid", "D1", Core::EProgressionEventState::Failed, std::uint32_t{4}),
         "progression 2 raid D1 '4'"},
        {std::make_shared<AdWatched>("max", Core::EAdType::Rewarded, "Shop", "id", "net", 1, ""), "ad 2 Shop id net"},
        {std::make_shared<InAppPurchase>("gp", "USD", 2, "pack", "gems", 2, "t"), "iap gp USD 2.000000 pack gems"},
    };
    for (const auto& [event, call] : cases) {
        // Cleared for each case, so the size check proves exactly one SDK call per event.
        sdk.Calls.clear();
        engine.Send(event);
        ASSERT_EQ(sdk.Calls.size(), 1u) << call;
        EXPECT_EQ(sdk.Calls[0], call);
    }
}

TEST(GameAnalytics, InvalidRecordsAreSkippedWithAWarning)
{
    PA::RecordingGameAnalytics sdk;
    PA::ByteBrewAnalyticsEngine engine(sdk);
    // Past the readiness check, so an empty call list means the event was skipped and not merely
    // queued.
    engine.Update(5.0f);
    TestSupport::LogCapture::Instance().Clear();
    // Placement, unit and network are all empty here, which makes the record invalid.
    engine.Send(std::make_shared<AdWatched>("max", Core::EAdType::Rewarded, "", "", "", 1, ""));
    EXPECT_TRUE(sdk.Calls.empty());
    const auto lines = TestSupport::LogCapture::Instance().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].content, "Invalid event, skipped (name='ad_event')");
}

TEST(GameAnalytics, EarlyEventsWaitForTheThreeSecondCheckAndGoFirst)
{
    PA::RecordingGameAnalytics sdk;
    PA::ByteBrewAnalyticsEngine engine(sdk);
    engine.Update(1.0f);
    engine.Send(std::make_shared<CustomEvent>("early", Core::MakeParams()));
    // Frame times add up: 1.0 and 1.9 give 2.9, still short of three seconds, so the event stays
    // queued. The next 0.1 reaches the limit and releases it.
    engine.Update(1.9f);
    EXPECT_TRUE(sdk.Calls.empty());
    engine.Update(0.1f);
    // Sent after the check, so it must follow the queued event and not overtake it.
    engine.Send(std::make_shared<CustomEvent>("late", Core::MakeParams()));
    EXPECT_EQ(sdk.Calls, (std::vector<std::string>{"custom early {}", "custom late {}"}));
}

TEST(GameAnalytics, ASdkNotReadyAtTheCheckKeepsQueueingUntilFlushed)
{
    PA::RecordingGameAnalytics sdk;
    sdk.Initialized = false;
    PA::ByteBrewAnalyticsEngine engine(sdk);
    // The check runs while the SDK is not ready, so the engine stays uninitialised and goes on
    // queueing.
    engine.Update(3.0f);
    EXPECT_FALSE(engine.IsInitialized());
    engine.Send(std::make_shared<AppOpen>());
    EXPECT_EQ(engine.Postponed(), 1u);
    sdk.Initialized = true;
    // The explicit flush delivers what was queued after the SDK became ready; no further Update is
    // needed.
    engine.FlushPostponed();
    EXPECT_EQ(sdk.Calls, (std::vector<std::string>{"custom app_open"}));
}

TEST(GameAnalytics, InitialisationReportsFailureAndLogsTheStatus)
{
    PA::RecordingGameAnalytics ready;
    // An SDK that already reports itself initialised counts as success even without settings, and
    // is not initialised a second time.
    EXPECT_TRUE(PA::ByteBrewFactory::InitByteBrew(ready, std::nullopt));
    EXPECT_EQ(ready.InitializeCalls, 0);

    PA::RecordingGameAnalytics fresh;
    fresh.Initialized = false;
    TestSupport::LogCapture::Instance().Clear();
    // Here initialisation really runs, and the status line is written last, with the user id the
    // SDK reports and both game ids.
    EXPECT_TRUE(PA::ByteBrewFactory::InitByteBrew(fresh, PA::GameAnalyticsSettings{"and", "ios"}));
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().back().content,
              "status=True user='sdk-user' first_time=False configs=False android_gameid='and' ios_gameid='ios'");

    PA::RecordingGameAnalytics broken;
    broken.Initialized = false;
    broken.FailInitialize = true;
    // A failing SDK gives false rather than an exception to the caller; the reason ends up in the
    // last log line.
    EXPECT_FALSE(PA::ByteBrewFactory::InitByteBrew(broken, std::nullopt));
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().back().content,
              "ByteBrew wasn't initialized correctly SDK initialisation failed");
}

// Reads in binary mode so that tabs and line ends compare byte for byte on each platform. A file
// that is empty or cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LocalAnalyticsLog, WritesOneTabSeparatedLinePerEventAndAnswersByName)
{
    TestSupport::TempFolder folder;
    // Old content is put there first to show that the engine's constructor empties the file
    // instead of appending to it.
    const std::string path = folder.Write("events.tsv", "old content\n");
    // The clock is shared by the whole process. The previous one is kept and put back after the
    // last send, so later tests do not run at this fixed time.
    const auto saved = Sys::DateTime::SetUtcClock(
        [] { return Sys::DateTime(2024, 5, 1, 12, 0, 7, 250, Sys::DateTimeKind::Utc); });
    PA::LocalAnalyticsEngine engine(path);
    EXPECT_EQ(ReadAll(path), "");
    engine.Send(std::make_shared<CustomEvent>("panel_open",
                                              Core::MakeParams({{"panel_name", "Shop"}, {"source", "Home"}})));
    engine.Send(std::make_shared<AppOpen>());
    engine.Send(std::make_shared<SimpleClientEvent>("auth_failed", "E1"));
    engine.Send(std::make_shared<CustomEvent>("", Core::MakeParams({{"flag", false}})));
    engine.Send(std::make_shared<CustomEvent>("panel_open", Core::MakeParams()));
    Sys::DateTime::SetUtcClock(saved);

    // Each line is name, UTC time in whole seconds (the 250 ms are dropped) and key:value pairs
    // joined by semicolons. The second tab stays even without parameters, an event with an empty
    // name is written as "evt", and the error code of the client event is not among the pairs.
    EXPECT_EQ(ReadAll(path), "panel_open\t2024-05-01 12:00:07\tpanel_name:Shop;source:Home\n"
                             "app_open\t2024-05-01 12:00:07\t\n"
                             "auth_failed\t2024-05-01 12:00:07\t\n"
                             "evt\t2024-05-01 12:00:07\tflag:False\n"
                             "panel_open\t2024-05-01 12:00:07\t\n");
    EXPECT_EQ(engine.Enumerate().size(), 5u);
    EXPECT_EQ(engine.Enumerate("panel_open").size(), 2u);
    // Enumerate returns the time as Unix seconds: 1714521600 for midnight of 2024-05-01 plus 43207
    // for 12:00:07.
    EXPECT_EQ(engine.Enumerate("panel_open")[0].Timestamp, 1714564807);
}

TEST(LocalAnalyticsLog, AnUnwritableFileThrowsAndKeepsTheRecordInMemory)
{
    PA::LocalAnalyticsEngine memoryOnly("");
    memoryOnly.Send(std::make_shared<AppOpen>());
    EXPECT_EQ(memoryOnly.Enumerate().size(), 1u);

    TestSupport::TempFolder folder;
    PA::LocalAnalyticsEngine engine(folder / "events.tsv");
    std::filesystem::remove(folder / "events.tsv");
    // A directory under the file's name makes opening it for writing fail, whatever rights the
    // test runs with. The throw also shows that the engine opens the path again to write and does
    // not rely on a handle from its constructor.
    std::filesystem::create_directory(folder / "events.tsv");
    EXPECT_THROW(engine.Send(std::make_shared<AppOpen>()), std::runtime_error);
    // The record is stored before the file is written, so a failed write does not lose it.
    EXPECT_EQ(engine.Enumerate().size(), 1u);
}

} // namespace
