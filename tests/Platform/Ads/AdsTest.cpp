/*
 * Checks ad code at three levels against in-memory fakes: the ApplovinMaxMediation adapter over a
 * recorded SDK, the DummyMediator with its simulated video, and AdVideo, which silences audio and
 * reports analytics around a show. The tests play the outside world themselves: they call the
 * listener the adapter registered, advance a manual clock, drain a queue or complete a task
 * source. Asynchronous shows therefore finish inside the test body, and their results can be read
 * right after the triggering call. The AdVideo tests reach their mediator through the shared
 * AdsMediation::Instance(), which the fixture fills and empties.
 */
#include <gtest/gtest.h>

#include "Platform/Ads/AdVideo.h"
#include "Platform/Ads/ApplovinMaxMediation.h"
#include "Platform/Ads/DummyMediator.h"
#include "Platform/Analytics/AnalyticsProcessors.h"
#include "Platform/Analytics/GameAnalytics/GameAnalyticsSdk.h"
#include "Platform/Analytics/Records.h"
#include "Platform/Client/Audio/RecordingAudioMiddleware.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Clock.h"

namespace {

using namespace Platform::Ads;

// Logs setup and show calls as text in one list, so a single comparison checks both arguments and
// order. Loads are only counted, because the back-off tests care about when the next one happens.
class RecordingAdSdk final : public IAdMediationSdk {
public:
    void SetListener(IAdMediationListener* listener) override { Listener = listener; }
    void SetVerboseLogging(bool enabled) override { Calls.push_back(enabled ? "verbose on" : "verbose off"); }
    void SetUserId(const std::string& userId) override { Calls.push_back("user " + userId); }
    void SetExtraParameter(const std::string& key, const std::string& value) override
    {
        Calls.push_back("extra " + key + "=" + value);
    }
    // at(0) throws std::out_of_range on an empty list, so an Init that passes no ad unit cannot go
    // unnoticed.
    void Initialize(const std::vector<std::string>& adUnitIds) override { Calls.push_back("init " + adUnitIds.at(0)); }
    void LoadRewardedAd(const std::string&) override { ++Loads; }
    bool IsRewardedAdReady(const std::string&) override { return Ready; }
    void ShowRewardedAd(const std::string&, const std::string& placement) override
    {
        // Throws before logging, so a failed show leaves no "show" entry in Calls.
        if (ShowThrows)
            throw std::runtime_error("show failed");
        Calls.push_back("show " + placement);
    }
    // The "de" expected in Info->Country comes from here when a test shows an ad without first
    // raising OnSdkInitialized.
    std::string CountryCode() override { return "de"; }

    // Borrowed pointer to the adapter; it must not be called once the adapter is destroyed.
    IAdMediationListener* Listener = nullptr;
    bool Ready = true;
    bool ShowThrows = false;
    int Loads = 0;
    std::vector<std::string> Calls;
};

// Init has been called but the SDK has not answered yet, so a test body starts with the init task
// still pending.
class Adapter : public testing::Test {
protected:
    // Empty settings mean no main-thread hop: a listener call takes effect before it returns.
    Adapter() : mediator(sdk, {}, &clock)
    {
        mediator.SetUserId("u-1");
        init = mediator.Init("unit-1", [this](bool on) { background.push_back(on); });
    }
    // Dereferences without a check, which relies on the adapter having registered itself by the
    // end of the fixture's constructor.
    IAdMediationListener& Sdk() { return *sdk.Listener; }

    // The adapter is built from sdk and &clock, so both are declared before it: they are
    // constructed first and destroyed after it.
    RecordingAdSdk sdk;
    Sys::ManualClock clock;
    ApplovinMaxMediation mediator;
    Sys::Task<bool> init;
    std::vector<bool> background;
};

TEST_F(Adapter, InitialisesTheSdkAndLoadsARewardedAd)
{
    EXPECT_EQ(sdk.Calls, (std::vector<std::string>{"verbose off", "user u-1", "extra pisw=true", "init unit-1"}));
    EXPECT_FALSE(init.IsCompleted());
    // This event, not the return of Init, completes the task; the first load follows from it
    // without a further call.
    Sdk().OnSdkInitialized({true, false, "de", "GDPR"});
    ASSERT_TRUE(init.IsCompleted());
    EXPECT_TRUE(init.GetResult());
    EXPECT_EQ(sdk.Loads, 1);
}

TEST_F(Adapter, FailedLoadsBackOffUpToSixtyFourSecondsAndARewardResets)
{
    std::vector<std::int64_t> waits;
    for (int failure = 0; failure < 7; ++failure) {
        const int loads = sdk.Loads;
        Sdk().OnRewardedAdLoadFailed("no fill");
        std::int64_t waited = 0;
        // Stepping one second at a time measures the wait: the first failure takes 2 steps before
        // Loads changes, the second 4. The loop ends only when the reload happens.
        while (sdk.Loads == loads) {
            clock.Advance(std::chrono::seconds(1));
            ++waited;
        }
        waits.push_back(waited);
    }
    // The wait doubles with each failure in a row, and the seventh repeats 64 instead of reaching
    // 128.
    EXPECT_EQ(waits, (std::vector<std::int64_t>{2, 4, 8, 16, 32, 64, 64}));
    auto show = mediator.ShowRewardedAd("Shop");
    // The reward event alone clears the count; the ad has not been hidden yet.
    Sdk().OnRewardedAdReceivedReward({"net", "unit-1", "Shop", 0.02});
    EXPECT_EQ(mediator.RetryAttempt(), 0);
}

TEST_F(Adapter, ShowsCompleteFromTheSdkEvents)
{
    auto rewarded = mediator.ShowRewardedAd("Shop");
    // Both notifications have arrived by the time ShowRewardedAd returns, before the SDK reports
    // any outcome.
    EXPECT_EQ(background, (std::vector<bool>{true, false}));
    // The result depends on what came before the hidden event: a reward and then hidden gives
    // Rewarded, hidden alone gives Closed, as the next show checks.
    Sdk().OnRewardedAdReceivedReward({"net", "unit-1", "Shop", 0.02});
    Sdk().OnRewardedAdHidden({"net", "unit-1", "Shop", 0.02});
    ASSERT_TRUE(rewarded.IsCompleted());
    EXPECT_EQ(rewarded.GetResult().Type, RewardedAdResultType::Rewarded);
    EXPECT_EQ(rewarded.GetResult().Info->Country, "de");
    EXPECT_EQ(rewarded.GetResult().Info->InstanceName, "Shop");

    // Taken after the first show has ended, so the later comparison counts just the one reload
    // caused by hiding the second ad.
    const int loads = sdk.Loads;
    auto closed = mediator.ShowRewardedAd("Shop");
    Sdk().OnRewardedAdHidden({"net", "unit-1", "Shop", 0});
    EXPECT_EQ(closed.GetResult().Type, RewardedAdResultType::Closed);
    EXPECT_EQ(sdk.Loads, loads + 1);

    // Only one show can be pending: starting B cancels the task of A, so its caller is not left
    // waiting.
    auto first = mediator.ShowRewardedAd("A");
    auto second = mediator.ShowRewardedAd("B");
    EXPECT_TRUE(first.IsCanceled());
    EXPECT_FALSE(second.IsCompleted());

    // An exception from the SDK leaves the adapter directly instead of being stored in the task.
    // AdVideo is the layer that absorbs it, as AThrowingMediatorNeverReachesTheCaller checks.
    sdk.ShowThrows = true;
    EXPECT_THROW((void)mediator.ShowRewardedAd("C"), std::runtime_error);
    EXPECT_EQ(mediator.ShowInterstitialAd("X").GetResult().Type, InterstitialAdResultType::NotAvailable);
}

// SDK events and the end of a back-off wait arrive on other threads; with a main-thread hop they
// wait for it, and an adapter gone by then does nothing.
TEST(AdapterOnTheMainThread, SdkEventsAndBackOffsWaitForTheMainThread)
{
    RecordingAdSdk sdk;
    Sys::ManualClock clock;
    std::vector<std::function<void()>> queued;
    MediationSettings settings;
    // Posting only queues the action, so the test decides when the main thread runs.
    settings.MainThread = [&queued](std::function<void()> action) { queued.push_back(std::move(action)); };
    const auto drain = [&queued] {
        // The batch is moved out first because an action may queue another one, and growing the
        // vector during the loop would invalidate its iterators. Actions added meanwhile wait for
        // the next drain.
        auto actions = std::move(queued);
        queued.clear();
        for (auto& action : actions)
            action();
    };
    // Held by pointer so that the test can destroy the adapter while an SDK event is still queued.
    auto mediator = std::make_unique<ApplovinMaxMediation>(sdk, settings, &clock);
    auto init = mediator->Init("unit-1", nullptr);
    sdk.Listener->OnSdkInitialized({true, false, "de", "GDPR"});
    EXPECT_FALSE(init.IsCompleted());
    drain();
    ASSERT_TRUE(init.IsCompleted());
    EXPECT_EQ(sdk.Loads, 1);

    sdk.Listener->OnRewardedAdLoadFailed("no fill");
    drain();
    // Two hops are involved: the drain above handled the failure and began the 2-second wait, and
    // the end of that wait only queues the reload, which needs a drain of its own.
    clock.Advance(std::chrono::seconds(2));
    EXPECT_EQ(sdk.Loads, 1) << "the reload waits for the main thread";
    drain();
    EXPECT_EQ(sdk.Loads, 2);

    auto show = mediator->ShowRewardedAd("Shop");
    sdk.Listener->OnRewardedAdReceivedReward({"net", "unit-1", "Shop", 0.02});
    sdk.Listener->OnRewardedAdHidden({"net", "unit-1", "Shop", 0.02});
    EXPECT_FALSE(show.IsCompleted());
    drain();
    ASSERT_TRUE(show.IsCompleted());
    EXPECT_EQ(show.GetResult().Type, RewardedAdResultType::Rewarded);

    sdk.Listener->OnRewardedAdLoadFailed("no fill");
    mediator.reset();
    drain(); // the adapter is gone: nothing runs, nothing is scheduled
    // 100 seconds is longer than the largest back-off of 64, so a wait that had been started would
    // have ended and queued something.
    clock.Advance(std::chrono::seconds(100));
    EXPECT_TRUE(queued.empty());
}

TEST(DummyMediatorTest, TheFakeVideoRewardsOnlyAFullWatch)
{
    // The mediator reads this variable through its time callback, so assigning to it moves time;
    // the panel reacts only at the next Update.
    float now = 0;
    std::vector<bool> fader;
    DummyMediator mediator([] { return std::make_shared<DummyRewardedVideoPanel>(); },
                           [&](bool shown) { fader.push_back(shown); }, [&] { return now; }, "u");
    auto rewarded = mediator.ShowRewardedAd("Shop");
    ASSERT_TRUE(mediator.Panel());
    EXPECT_EQ(mediator.Panel()->RemainingText(), "30");
    EXPECT_TRUE(mediator.Panel()->ShakeRunning());
    now = 0.5f;
    mediator.Panel()->Update(now);
    // Part of a second still counts as a whole one: 30 - 0.5 leaves 29.5 and shows 30, while
    // exactly 1.0 elapsed shows 29.
    EXPECT_EQ(mediator.Panel()->RemainingText(), "30");
    now = 1.0f;
    mediator.Panel()->Update(now);
    EXPECT_EQ(mediator.Panel()->RemainingText(), "29");
    now = 30.0f;
    mediator.Panel()->Update(now);
    EXPECT_EQ(rewarded.GetResult().Type, RewardedAdResultType::Rewarded);
    EXPECT_FALSE(mediator.Panel());
    // The fader callback gets false when the video starts and true when it ends.
    EXPECT_EQ(fader, (std::vector<bool>{false, true}));

    // Each row gives how the video ends, after how many seconds, and the outcome for both ad
    // kinds. Closing at 10 of 30 seconds fails an interstitial but merely closes a rewarded ad;
    // for a fully watched interstitial, Closed is the normal ending.
    const std::vector<std::tuple<bool, float, InterstitialAdResultType, RewardedAdResultType>> cases = {
        {true, 10, InterstitialAdResultType::Failed, RewardedAdResultType::Closed},
        {false, 30, InterstitialAdResultType::Closed, RewardedAdResultType::Rewarded},
    };
    for (const auto& [close, at, interstitialResult, rewardedResult] : cases) {
        // close and at are copied by name because C++17 does not let a lambda capture structured
        // bindings directly.
        const auto finish = [&, close = close, at = at](float start) {
            now = start + at;
            if (close)
                mediator.Panel()->Close();
            else
                mediator.Panel()->Update(now);
        };
        // A start other than zero shows that the panel counts from its own opening: the full watch
        // ends at 100 + 30 = 130, not at 30.
        now = 100;
        auto interstitial = mediator.ShowInterstitialAd("Passage");
        finish(100);
        EXPECT_EQ(interstitial.GetResult().Type, interstitialResult);
        now = 200;
        auto video = mediator.ShowRewardedAd("Shop");
        finish(200);
        EXPECT_EQ(video.GetResult().Type, rewardedResult);
    }

    // Without a panel factory a show completes at once, with a reward for the rewarded ad and
    // Failed for the interstitial.
    DummyMediator bare(nullptr, [](bool) {}, [] { return 0.0f; }, "u");
    EXPECT_EQ(bare.ShowRewardedAd("Shop").GetResult().Type, RewardedAdResultType::Rewarded);
    EXPECT_EQ(bare.ShowInterstitialAd("Shop").GetResult().Type, InterstitialAdResultType::Failed);
}

// A mediator whose shows a test completes.
class ScriptedMediator final : public IMediator {
public:
    const std::string& UserId() const override { return _userId; }
    void SetUserId(std::string userId) override { _userId = std::move(userId); }
    std::string Platform() const override { return "Scripted"; }
    bool IsRewardedVideoAvailable() override { return Available; }
    Sys::Task<RewardedVideoResult> ShowRewardedAd(const std::string&) override
    {
        // The two methods fail differently on purpose of coverage: this one throws from the call
        // itself, while ShowInterstitialAd returns a task that already holds the exception.
        if (Throws)
            throw std::runtime_error("broken SDK");
        // A task source can be completed only once, so each show gets a new one. Before the first
        // show the optional is empty and must not be dereferenced.
        Rewarded.emplace();
        return Rewarded->Task();
    }
    Sys::Task<InterstitialResult> ShowInterstitialAd(const std::string&) override
    {
        if (Throws)
            return Sys::Task<InterstitialResult>::FromException(std::make_exception_ptr(std::runtime_error("broken")));
        Interstitial.emplace();
        return Interstitial->Task();
    }
    bool Available = true;
    bool Throws = false;
    std::optional<Sys::TaskCompletionSource<RewardedVideoResult>> Rewarded;
    std::optional<Sys::TaskCompletionSource<InterstitialResult>> Interstitial;

private:
    std::string _userId = "u-7";
};

class Recorder final : public Core::IAnalyticProcessor {
public:
    void SetUserId(const std::optional<std::string>&) override {}
    void Send(const Core::AnalyticsEventPtr& event) override
    {
        std::string line = event->Name();
        // The suffix is added only for events of this type, so a line without " result=" such as
        // "ad_event" is an event of another type. An event with no result text ends in a bare
        // "result=".
        if (const auto* own = dynamic_cast<const Vorlenmark::Analytics::VorlenmarkEvent*>(event.get()))
            line += " result=" + (*own->Parameters())["result"].ToText();
        Events.push_back(line);
    }
    void Stop() override {}
    std::vector<std::string> Events;
};

class Presentation : public testing::Test {
protected:
    Presentation() : remote(sdk), video(remote, audio, analytics, [this] { ++noAdsShown; })
    {
        analytics.AddRange({recorder});
        AdsMediation::Instance() = mediator;
    }
    // The instance outlives the fixture, so without the reset this mediator would still be
    // installed when the next test starts.
    ~Presentation() override { AdsMediation::Instance().reset(); }

    Platform::Analytics::RecordingGameAnalytics sdk;
    Platform::Analytics::ByteBrewRemoteConfig remote;
    Platform::Client::Audio::RecordingAudioMiddleware audio;
    Core::AnalyticsProcessors analytics;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<ScriptedMediator> mediator = std::make_shared<ScriptedMediator>();
    int noAdsShown = 0;
    // Declared last because it is constructed from the remote configuration, audio and analytics
    // members above.
    AdVideo video;
};

TEST_F(Presentation, PlacementsSwitchedOffInTheRemoteConfigurationShowNoAds)
{
    EXPECT_TRUE(video.CanShowAd("GameShop"));
    // Set after AdVideo was constructed, so the configuration must be read at the time of the
    // question. Only a placement listed as false is off; one that is not listed stays on.
    sdk.RemoteConfig["AdPlacements"] = R"({"GameShop": false})";
    EXPECT_FALSE(video.CanShowAd("GameShop"));
    EXPECT_TRUE(video.CanShowAd("RestRoomPanel"));

    bool called = false;
    auto show = video.ShowRewardedAd([&](bool) { called = true; }, "GameShop");
    EXPECT_TRUE(show.IsCompleted());
    // A placement that is switched off does not call back at all, unlike a failed show, which
    // reports false.
    EXPECT_FALSE(called);
    EXPECT_EQ(noAdsShown, 1);
    EXPECT_EQ(recorder->Events, (std::vector<std::string>{"ads_unavailable"}));
}

TEST_F(Presentation, RewardedOutcomesReachTheCallerAndTheAnalytics)
{
    // One way for a show to end, with the value passed to the callback and the analytics lines
    // expected in order.
    struct Case {
        std::optional<RewardedAdResultType> result; // nothing: the show is cancelled
        bool rewarded;
        std::vector<std::string> events;
    };
    // "ad_event" appears only when the ad ended as Rewarded or Closed. A cancelled show is
    // reported exactly like a failed one.
    const std::vector<Case> cases = {
        {RewardedAdResultType::Rewarded, true, {"ad_started result=", "ad_event", "ad_watched result=Rewarded"}},
        {RewardedAdResultType::Closed, false, {"ad_started result=", "ad_event", "ad_watched result=Closed"}},
        {RewardedAdResultType::Failed, false, {"ad_started result=", "ad_watched result=Failed"}},
        {std::nullopt, false, {"ad_started result=", "ad_watched result=Failed"}},
    };
    for (const auto& c : cases) {
        recorder->Events.clear();
        audio.Calls.clear();
        // Optional, so that a callback that was never called differs from one called with false.
        std::optional<bool> earned;
        auto show = video.ShowRewardedAd([&](bool ok) { earned = ok; }, "LoseBattlePanel");
        // Checked while the show is still pending: the audio must be silent before the ad ends,
        // not just at some point.
        EXPECT_TRUE(audio.Paused);
        EXPECT_TRUE(audio.Muted);
        if (c.result)
            mediator->Rewarded->SetResult({*c.result, AdInfo{}});
        else
            mediator->Rewarded->SetCanceled();
        ASSERT_TRUE(show.IsCompleted());
        EXPECT_EQ(earned, c.rewarded);
        EXPECT_EQ(recorder->Events, c.events);
        EXPECT_EQ(audio.Calls, (std::vector<std::string>{"pause", "mute", "resume", "unmute"}));
    }
}

TEST_F(Presentation, AThrowingMediatorNeverReachesTheCaller)
{
    mediator->Throws = true;
    std::optional<bool> earned;
    auto rewarded = video.ShowRewardedAd([&](bool ok) { earned = ok; }, "Shop");
    // The exception becomes an ordinary outcome: the task succeeds and the callback receives
    // false.
    EXPECT_TRUE(rewarded.IsCompletedSuccessfully());
    EXPECT_EQ(earned, false);
    EXPECT_FALSE(audio.Paused);

    recorder->Events.clear();
    auto interstitial = video.ShowInterstitial("PassageRoomPanel");
    ASSERT_TRUE(interstitial.IsCompletedSuccessfully());
    EXPECT_EQ(interstitial.GetResult().Type, InterstitialAdResultType::NotAvailable);
    // Here the failure leaves only the start event, whereas a failed rewarded show also records
    // "ad_watched result=Failed".
    EXPECT_EQ(recorder->Events, (std::vector<std::string>{"ad_started result="}));
    EXPECT_FALSE(audio.Muted);
}

TEST_F(Presentation, AClosedInterstitialCountsAsWatched)
{
    auto show = video.ShowInterstitial("RaidResultsPanel");
    mediator->Interstitial->SetResult({InterstitialAdResultType::Closed, AdInfo{}});
    EXPECT_EQ(show.GetResult().Type, InterstitialAdResultType::Closed);
    EXPECT_EQ(recorder->Events,
              (std::vector<std::string>{"ad_started result=", "ad_event", "ad_watched result=Closed"}));
}

// The flag is static and shared by the whole process; the test leaves it off.
TEST(AdBannerTest, KeepsOnlyTheFlag)
{
    AdBanner::SetEnabled(true);
    EXPECT_TRUE(AdBanner::Enabled());
    AdBanner::SetEnabled(false);
    EXPECT_FALSE(AdBanner::Enabled());
}

} // namespace
