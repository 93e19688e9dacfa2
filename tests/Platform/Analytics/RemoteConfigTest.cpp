/*
 * Exercises typed remote configuration reads, rate-limited refreshes, the fetch timeout and the
 * shared holder, all over a recording SDK. Two clocks are involved: gNow replaces the UTC time
 * behind Sys::DateTime and decides when another fetch is due, while the manual clock drives the
 * timer of a fetch that is still running. Tests put raw strings into the SDK and read typed values
 * back; a value that cannot be read shows up as the caller's default plus a captured log line. The
 * log capture is shared, so it is cleared before lines are counted.
 */
#include <limits>

#include <gtest/gtest.h>

#include "Platform/Analytics/GameAnalytics/GameAnalyticsSdk.h"
#include "Platform/Analytics/RemoteConfig/RemoteConfig.h"
#include "Shared/Base/Sys/Tasks/Clock.h"
#include "Support/LogCapture.h"

namespace {

namespace PA = Platform::Analytics;
using PA::ERemoteConfigFetchResult;

// Shared by all tests of the fixture and not set back between them, so tests should move it
// forward and rely on differences rather than on the date itself.
Sys::DateTime gNow(2024, 5, 1, 0, 0, 0, Sys::DateTimeKind::Utc);

class RemoteConfig : public testing::Test {
protected:
    // Members are initialised in declaration order, so _saved comes first and the fake time is
    // already in place when config is built. Moving _saved below config would change that.
    RemoteConfig() : _saved(Sys::DateTime::SetUtcClock([] { return gNow; })), config(sdk, &clock) {}
    // Puts the previous clock back, as the replacement is global and would otherwise leak into
    // later tests of the same process.
    ~RemoteConfig() override { Sys::DateTime::SetUtcClock(_saved); }

private:
    Sys::DateTime::UtcClock _saved;

protected:
    PA::RecordingGameAnalytics sdk;
    Sys::ManualClock clock;
    // Works on sdk and clock, so it is declared after them: it is built last and destroyed first.
    PA::ByteBrewRemoteConfig config;
};

TEST_F(RemoteConfig, ReadsJsonValuesAndFallsBackToTheDefault)
{
    EXPECT_TRUE(config.Get<bool>("RecommendedDragonPower", true)); // absent
    sdk.RemoteConfig["RecommendedDragonPower"] = "false";
    EXPECT_FALSE(config.Get<bool>("RecommendedDragonPower", true));
    // An empty value counts as no value and gives the default.
    sdk.RemoteConfig["RecommendedDragonPower"] = "";
    EXPECT_TRUE(config.Get<bool>("RecommendedDragonPower", true));

    TestSupport::LogCapture::Instance().Clear();
    // Not valid JSON, so the read gives the default and logs one error that names the key. The
    // check below compares just the start of the message and leaves the parser's wording free.
    sdk.RemoteConfig["RecommendedDragonPower"] = "yes";
    EXPECT_TRUE(config.Get<bool>("RecommendedDragonPower", true));
    const auto lines = TestSupport::LogCapture::Instance().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
    EXPECT_EQ(lines[0].content.rfind("Unexpected error for key 'RecommendedDragonPower': ", 0), 0u);

    sdk.RemoteConfig["Price"] = "1.5";
    EXPECT_EQ(config.Get<float>("Price", 0.0f), 1.5f);
    sdk.RemoteConfig["Drops"] = "[1,2,3]";
    EXPECT_EQ(config.Get<std::vector<std::int32_t>>("Drops", {}), (std::vector<std::int32_t>{1, 2, 3}));
    // JSON null gives the caller's default, not an empty list.
    sdk.RemoteConfig["Drops"] = "null";
    EXPECT_EQ(config.Get<std::vector<std::int32_t>>("Drops", {9}), (std::vector<std::int32_t>{9}));
    sdk.RemoteConfig["AdPlacements"] = R"({"GameShop":false,"RestRoomPanel":true})";
    const auto placements = config.Get<Sys::Dictionary<std::string, bool>>("AdPlacements", {});
    ASSERT_EQ(placements.Count(), 2);
    EXPECT_FALSE(placements["GameShop"]);
    // Numbers outside the reader's type: an integer is refused, a float saturates.
    TestSupport::LogCapture::Instance().Clear();
    // The first four texts are out of range or not whole: each gives the default 7 and logs one
    // line. 2147483648 is one above the largest 32-bit integer, while -2147483648 is the smallest
    // and passes. That makes the four lines counted after the loop.
    const std::vector<std::pair<std::string, std::int32_t>> integers = {
        {"5.5e29", 7}, {"2147483648", 7}, {"-2147483649", 7}, {"1.5", 7}, {"-2147483648", INT32_MIN}, {"42", 42}};
    for (const auto& [text, expected] : integers) {
        sdk.RemoteConfig["Count"] = text;
        EXPECT_EQ(config.Get<std::int32_t>("Count", 7), expected) << text;
    }
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().size(), 4u);
    // One element out of range refuses the whole list: the result is {9}, not a list holding just
    // the 1.
    sdk.RemoteConfig["Drops"] = "[1, 1e40]";
    EXPECT_EQ(config.Get<std::vector<std::int32_t>>("Drops", {9}), (std::vector<std::int32_t>{9}));
    sdk.RemoteConfig["Price"] = "1e300";
    EXPECT_EQ(config.Get<float>("Price", 0.0f), std::numeric_limits<float>::infinity());
    // Strings are handed over as they are, without JSON quotes.
    sdk.RemoteConfig["Name"] = "plain text";
    EXPECT_EQ(config.Get<std::string>("Name", "none"), "plain text");
}

TEST_F(RemoteConfig, ASdkThatIsNotReadyGivesDefaultsAndFailedRefreshes)
{
    sdk.Initialized = false;
    // A value is present, yet the default is returned and the read counter stays at zero:
    // readiness is checked before the SDK is asked.
    sdk.RemoteConfig["Price"] = "1.5";
    EXPECT_EQ(config.Get<float>("Price", 2.0f), 2.0f);
    EXPECT_EQ(config.Get<std::string>("Price", "d"), "d");
    EXPECT_EQ(sdk.RemoteConfigReads, 0);
    EXPECT_EQ(config.Refresh().GetResult(), ERemoteConfigFetchResult::Failed);
    // The dummy has no SDK behind it and reports NotChanged, not Failed.
    PA::DummyRemoteConfig dummy;
    EXPECT_TRUE(dummy.Get<bool>("RecommendedDragonPower", true));
    EXPECT_EQ(dummy.Refresh().GetResult(), ERemoteConfigFetchResult::NotChanged);
}

TEST_F(RemoteConfig, RefreshFetchesAtMostEveryEightHours)
{
    EXPECT_EQ(config.Refresh().GetResult(), ERemoteConfigFetchResult::Updated);
    EXPECT_EQ(clock.PendingTimers(), 0u); // the answer withdrew the timer
    // Seven hours after the first fetch no request is sent. One more hour makes exactly eight,
    // which is already enough for the second request.
    gNow = gNow.AddHours(7);
    EXPECT_EQ(config.Refresh().GetResult(), ERemoteConfigFetchResult::NotChanged);
    EXPECT_EQ(sdk.FetchRequests, 1);
    gNow = gNow.AddHours(1);
    EXPECT_EQ(config.Refresh().GetResult(), ERemoteConfigFetchResult::Updated);
    EXPECT_EQ(sdk.FetchRequests, 2);
}

TEST_F(RemoteConfig, ASilentSdkFailsTheRefreshAfterFiveSeconds)
{
    // Keeps the fetch open until CompleteFetch, so the timer alone can end the refresh. 4999 ms
    // leave it running and one more reaches the limit.
    sdk.AnswerFetchAtOnce = false;
    TestSupport::LogCapture::Instance().Clear();
    auto refresh = config.Refresh();
    clock.Advance(std::chrono::milliseconds(4999));
    EXPECT_FALSE(refresh.IsCompleted());
    clock.Advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(refresh.IsCompleted());
    EXPECT_EQ(refresh.GetResult(), ERemoteConfigFetchResult::Failed);
    sdk.CompleteFetch(); // too late: changes nothing
    EXPECT_EQ(refresh.GetResult(), ERemoteConfigFetchResult::Failed);
    const auto lines = TestSupport::LogCapture::Instance().Lines();
    // Counted after the late answer, so this also shows that the answer logged nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].content, "Fetch start");
    EXPECT_EQ(lines[1].content, "Fetch task canceled by timeout");
    EXPECT_EQ(lines[1].level, Core::ELogLevel::Warning);
}

// The game's holder: one configuration, made on first use over the SDK held then, until a reset.
TEST(RemoteConfigHolder, MakesOneConfigurationOverTheHeldSdk)
{
    // A reference to the shared holder itself, so assigning to it below changes what
    // RemoteConfig::Instance() finds. The copy in saved lets the test put the old SDK back.
    auto& held = PA::Singleton<PA::IGameAnalyticsSdk>::Instance();
    const auto saved = held;
    held.reset();
    PA::RemoteConfig::Reset();
    PA::IRemoteConfig& without = PA::RemoteConfig::Instance();
    EXPECT_TRUE(without.Get<bool>("RecommendedDragonPower", true));
    EXPECT_EQ(without.Refresh().GetResult(), ERemoteConfigFetchResult::Failed) << "no SDK: not initialised";

    auto sdk = std::make_shared<PA::RecordingGameAnalytics>();
    sdk->Initialized = true;
    sdk->RemoteConfig["RecommendedDragonPower"] = "false";
    held = sdk;
    EXPECT_EQ(&PA::RemoteConfig::Instance(), &without) << "made once, whatever the holder holds later";
    // Without this reset Instance() would go on returning the configuration made while no SDK was
    // held.
    PA::RemoteConfig::Reset();
    PA::IRemoteConfig& with = PA::RemoteConfig::Instance();
    EXPECT_FALSE(with.Get<bool>("RecommendedDragonPower", true));
    EXPECT_EQ(&PA::RemoteConfig::Instance(), &with);

    // Drops the configuration made over this test's SDK, so that the next user builds one over the
    // restored holder.
    PA::RemoteConfig::Reset();
    held = saved;
}

} // namespace
