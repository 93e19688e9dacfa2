// The attribution, tracker and social processors, and the shared start-up and player events.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AnalyticsTestSupport.h"
#include "Platform/Analytics/AnalyticsProcessors.h"
#include "Platform/Analytics/Attribution/AttributionProcessors.h"
#include "Platform/Analytics/Records.h"
#include "Platform/Analytics/Stats/ApplaunchProgressLogger.h"
#include "Platform/Analytics/Stats/PlayerStatsHelper.h"
#include "Support/LogCapture.h"

namespace {

using namespace Vorlenmark::Analytics;
namespace PA = Platform::Analytics;

// Only store, value and transaction vary. The second 1.99 is a separate argument and stays the
// same when a test passes another value.
std::shared_ptr<InAppPurchase> Purchase(std::string store, float value = 1.99f, std::string transaction = "t-1")
{
    return std::make_shared<InAppPurchase>(std::move(store), "USD", value, "gems_100", "gems", 1.99f,
                                           std::move(transaction));
}

TEST(Attribution, PurchasesAdsAndConversionsReachEachServiceAsItExpects)
{
    PA::RecordingMarketingSdks sdks;
    // The last argument lists stores whose purchases this processor leaves out. The mixed case is
    // deliberate input: the "amazon" purchase below must still match.
    PA::AppsFlyerAnalytics first(sdks, "dev", "app", false, true, {"AmAzOn"});
    PA::SingularAnalytics second(sdks);
    // Drops what the constructors recorded, so the list below holds only calls caused by events.
    sdks.Calls.clear();
    const std::vector<Core::AnalyticsEventPtr> events = {
        Purchase("GooglePlay"),
        Purchase("amazon"),
        std::make_shared<AdWatched>("max", Core::EAdType::Rewarded, "Shop", "unit", "net", 0.25, "de"),
        std::make_shared<AdWatched>("max", Core::EAdType::Rewarded, "Shop", "unit", "net", -1, "de"),
        std::make_shared<ConversionEvent>("conv", Core::MakeParams({{" a b", 1}})),
        std::make_shared<CustomEvent>("custom", Core::MakeParams()),
    };
    for (const auto& event : events) {
        first.Send(event);
        second.Send(event);
    }
    // Both processors get each event in turn, so the calls alternate. The Amazon purchase shows up
    // for the second service only, which gives two equal revenue lines in a row. The price is a
    // float: the first prints its short form 1.99, while the second widens it to double and prints
    // 15 significant digits, 1.99000000953674.
    EXPECT_EQ(sdks.Calls,
              (std::vector<std::string>{
                  "af event af_purchase_custom {af_currency=USD,af_revenue=1.99,af_quantity=1,af_content_id=gems_100,"
                  "af_content_type=gems}",
                  "singular revenue custom_in_app_purchase|USD|1.99000000953674|gems_100|gems_100|gems|1|1.99000000953674",
                  "singular revenue custom_in_app_purchase|USD|1.99000000953674|gems_100|gems_100|gems|1|1.99000000953674",
                  "af adrevenue net|AppLovin MAX|USD|0.25 {country=de,ad_unit=unit,ad_type=Rewarded,placement=Shop}",
                  "singular adrevenue max|USD|0.25|Rewarded|net|Shop",
                  "af event conv {a_b=1}",
                  "singular event conv 1",
              }));
    EXPECT_TRUE(first.IsRoi360Store("AMAZON"));
    TestSupport::LogCapture::Instance().Clear();
    // Plays the SDK's answer back through the callback, which must log it even when the error
    // description is empty.
    sdks.RequestResponse(200, "");
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().at(0).content,
              "AppsFlyerOnRequestResponse status code 200, error description ");
}

TEST(Attribution, TheSocialProcessorActivatesTheAppOnceInitialised)
{
    PA::RecordingMarketingSdks sdks;
    PA::FacebookAnalytics social(sdks);
    // All three calls come from the constructor: activation follows at once when initialisation
    // succeeds, with no event sent by the test.
    EXPECT_EQ(sdks.Calls, (std::vector<std::string>{"social init", "social activate", "social event fb_mobile_activate_app"}));
    PA::RecordingMarketingSdks failing;
    failing.SocialInitializes = false;
    TestSupport::LogCapture::Instance().Clear();
    PA::FacebookAnalytics notReady(failing);
    // A failed initialisation stops after the first call and leaves an error text in the log,
    // without throwing.
    EXPECT_EQ(failing.Calls, (std::vector<std::string>{"social init"}));
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().back().content, "Failed to Initialize the Facebook SDK");
}

// Joins a recording SDK with a real local server, because the tracker uses both: registrations and
// logins go through the SDK, revenue goes over HTTP.
class Tracker : public testing::Test {
protected:
    // Clearing the SDK's user id makes the tracker start without one, so events queue until a test
    // calls SetUserId.
    Tracker() : tracker(sdks, {server.Url(""), "tracker-key", "s2s-secret-key", "APP"}) { sdks.TrackerUserId.reset(); }
    void Drain()
    {
        tracker.Update();
        // Finished requests are taken in by Update, so waiting without calling it would never
        // bring the count to zero.
        while (tracker.RequestsInFlight() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            tracker.Update();
        }
    }

    // The order of these three matters: the tracker is built from the server's address and the
    // SDK, and is destroyed before both.
    AnalyticsTest::ScriptedServer server{{200, "{}"}};
    PA::RecordingMarketingSdks sdks;
    PA::MycomAnalyticsEngine tracker;
};

TEST_F(Tracker, EventsWaitForTheUserIdThenGoInOrder)
{
    tracker.Send(std::make_shared<InstallEvent>(Core::MakeParams({{"user id ", "u"}})));
    tracker.Send(std::make_shared<AppOpen>());
    // With no user id, this frame sends nothing and keeps both events queued.
    tracker.Update();
    EXPECT_FALSE(tracker.IsInitialized());
    tracker.SetUserId("player-1");
    tracker.Update();
    // The first recorded call is skipped, as it was made while the tracker was being built. The
    // user id is set before the queued events go out, install as registration and app open as
    // login. The key "user id " arrives trimmed and joined as "user_id".
    EXPECT_EQ(std::vector<std::string>(sdks.Calls.begin() + 1, sdks.Calls.end()),
              (std::vector<std::string>{"custom user player-1", "tracker registration player-1| {user_id=u}",
                                        "tracker login player-1| {}"}));
}

TEST_F(Tracker, RevenueGoesToTheServerWithTheKeyAsHeaderButNeverInTheLog)
{
    tracker.SetUserId("player-1");
    tracker.Update();
    TestSupport::LogCapture::Instance().Clear();
    // An empty transaction id makes the tracker create one, checked below by its length of 36, the
    // length of a GUID written with hyphens.
    tracker.Send(Purchase("GooglePlay", 2.5f, ""));
    // A negative amount is not sent, so exactly one request arrives.
    tracker.Send(Purchase("GooglePlay", -1.0f));
    Drain();

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Target, "/v1/customRevenue/?idApp=APP");
    EXPECT_EQ(requests[0].Header("Authorization"), "s2s-secret-key");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    // The ordered type keeps the keys as they were sent; the default JSON type would sort them and
    // hide a change of order.
    const auto body = nlohmann::ordered_json::parse(requests[0].Body);
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"customUserId", "idTransaction", "currency", "total", "eventTimestamp"}));
    EXPECT_EQ(body["idTransaction"].get<std::string>().size(), 36u);
    // 2.5 is exact as a float, so it can be compared directly.
    EXPECT_EQ(body["total"], 2.5);
    EXPECT_TRUE(body["eventTimestamp"].is_number_integer());

    bool success = false;
    // Every captured line is searched, not just the last, because a key could appear in any
    // message about the request. Part of the server key, "secret", is enough to catch it.
    for (const auto& line : TestSupport::LogCapture::Instance().Lines()) {
        EXPECT_EQ(line.content.find("secret"), std::string::npos) << line.content;
        EXPECT_EQ(line.content.find("tracker-key"), std::string::npos) << line.content;
        success = success || line.content == "Request successful (method='customRevenue')";
    }
    EXPECT_TRUE(success);
}

TEST_F(Tracker, AFailedRequestIsLoggedAsAWarningWithTheBody)
{
    // The purchase is the first request to reach the server, so it takes this answer before the
    // fallback applies.
    server.Script({{500, "broken"}});
    tracker.SetUserId("player-1");
    tracker.Update();
    TestSupport::LogCapture::Instance().Clear();
    tracker.Send(Purchase("GooglePlay"));
    Drain();
    const auto lines = TestSupport::LogCapture::Instance().Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, Core::ELogLevel::Warning);
    // The response body follows the status on a new line, so the server's own explanation is kept.
    EXPECT_EQ(lines.back().content, "Request failed: HTTP 500\nbroken");
}

TEST(ApplaunchProgress, StepsCountTimeAndMarkTheFirstSession)
{
    AnalyticsTest::MemoryPersistence prefs;
    Core::AnalyticsProcessors registry;
    auto recorder = std::make_shared<AnalyticsTest::RecordingProcessor>("r");
    float now = 1.0f;
    // The clock is read through the lambda at each step, so changing the variable moves time for
    // the logger.
    PA::ApplaunchProgressLogger logger(prefs, [&] { return now; }, {"Pixel", 1080, 1920}, registry);
    logger.TrackProgress("Launch.Awake"); // nobody listens yet: the index is used up all the same
    registry.AddRange({recorder});
    now = 1.5f;
    logger.TrackProgress("TitlePanel.AuthDone", "reason=Failed");
    logger.TrackProgressOnce("MetaStarter.Start");
    // The same step name a second time is dropped, even at another time and with another message,
    // so two events remain.
    now = 3.5f;
    logger.TrackProgressOnce("MetaStarter.Start", "again");

    ASSERT_EQ(recorder->Events.size(), 2u);
    const auto& first = *dynamic_cast<const VorlenmarkEvent&>(*recorder->Events[0]).Parameters();
    // The index is 1 because the unheard first step took 0, and the time since the previous step
    // is 1.5 - 1.0 = 0.5, counted from that same step.
    EXPECT_EQ(Core::ToJson(&first),
              R"({"step_idx":1,"time_since_start":1.5,"time_since_prev":0.5,"step_name":"TitlePanel.AuthDone",)"
              R"("device":"Pixel","resolution":"1080x1920","is_first_session":1,"step_message":"reason=Failed"})");
    const auto& second = *dynamic_cast<const VorlenmarkEvent&>(*recorder->Events[1]).Parameters();
    // The first event had eight keys, including the message.
    EXPECT_EQ(second.Count(), 7); // no message, no key
    EXPECT_EQ(second["step_idx"].ToText(), "2");

    // A second logger on the same preferences stands for the next start of the app: the first one
    // left its mark there.
    PA::ApplaunchProgressLogger nextRun(prefs, [&] { return now; }, {"Pixel", 1, 1}, registry);
    EXPECT_FALSE(nextRun.IsFirstSession());
}

TEST(PlayerStats, OfferEventsKeepTheirKeysAsTheDestinationsKnowThem)
{
    Core::AnalyticsProcessors registry;
    auto recorder = std::make_shared<AnalyticsTest::RecordingProcessor>("r");
    registry.AddRange({recorder});
    // These numbers return in the buy event as silver 120, gold 7 and power level 3; the show
    // event carries only the power level and the user id.
    const PA::PlayerFacts player{120, 7, "Crypt", "u-1", 3};
    PA::PlayerStatsHelper::SendShowOfferStat(registry, player, "StarterPack", "com.pack", "Home", true);
    PA::PlayerStatsHelper::SendBuyOfferStat(registry, {true, "Real", 4.99f}, player, "StarterPack", "com.pack", "Home",
                                            false, "FirstTime");
    PA::PlayerStatsHelper::SendPurchaseStats(registry, {false, "Gold", 5}, false, player, "Key", "Shop");

    // Three calls but two events: the last one, with both of its flags false, sends nothing.
    ASSERT_EQ(recorder->Events.size(), 2u);
    const auto* show = dynamic_cast<const VorlenmarkEvent*>(recorder->Events[0].get());
    ASSERT_NE(show, nullptr);
    // In this event the key "iap_name " ends with a space, while the buy event uses "iap_name"
    // without one. They are different keys to a receiver, so neither can be tidied up without
    // changing what is sent.
    EXPECT_EQ(Core::ToJson(show->Parameters().get()),
              R"({"name":"StarterPack","location":"Home","is_click":true,"dragon_power_level":3,)"
              R"("iap_name ":"com.pack","user_id":"u-1"})");
    // The buy offer goes out as a CustomEvent with its name set at run time, so the cast checks
    // for that type.
    const auto* buy = dynamic_cast<const CustomEvent*>(recorder->Events[1].get());
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->Name(), "buy_offer");
    // Compared as one string, which fixes the order of the keys as well as their values.
    EXPECT_EQ(Core::ToJson(buy->Parameters().get()),
              R"({"location":"Home","item_name":"StarterPack","is_real_currency":true,"price_currency":"Real",)"
              R"("price":4.99,"silver_after":120,"gold_after":7,"dungeon_name":"Crypt","user_id":"u-1",)"
              R"("dragon_power_level":3,"occurrence":"FirstTime","is_click":false,"iap_name":"com.pack"})");
}

} // namespace
