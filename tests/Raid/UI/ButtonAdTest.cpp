// The ad button: an advanced premium owner gets the bonus without an ad; a switched-off placement
// leaves a button that does nothing; otherwise a click shows a rewarded ad for the placement.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Ads/AdVideo.h"
#include "Platform/Ads/Mediation.h"
#include "Platform/Analytics/AnalyticsProcessors.h"
#include "Platform/Analytics/GameAnalytics/GameAnalyticsSdk.h"
#include "Platform/Analytics/RemoteConfig/RemoteConfig.h"
#include "Platform/Client/Audio/RecordingAudioMiddleware.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Raid/UI/ButtonAd.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace {

using Platform::Ads::AdVideo;

// Stands in for the ad network. It records the placement name of each rewarded ad asked for and
// leaves the ad open until the test completes the pending source.
class Mediator final : public Platform::Ads::IMediator {
public:
    const std::string& UserId() const override { return _userId; }
    void SetUserId(std::string userId) override { _userId = std::move(userId); }
    std::string Platform() const override { return "Test"; }
    bool IsRewardedVideoAvailable() override { return true; }
    Sys::Task<Platform::Ads::RewardedVideoResult> ShowRewardedAd(const std::string& placementName) override
    {
        shown.push_back(placementName);
        // Each call hands out the task of the same source, so one result set after the loop ends
        // the ads of all the cases together.
        return pending.Task();
    }
    Sys::Task<Platform::Ads::InterstitialResult> ShowInterstitialAd(const std::string&) override
    {
        return Sys::TaskCompletionSource<Platform::Ads::InterstitialResult>().Task();
    }
    std::vector<std::string> shown;
    Sys::TaskCompletionSource<Platform::Ads::RewardedVideoResult> pending;

private:
    std::string _userId;
};

struct Premium final : Raid::UI::IPremiumPass {
    bool IsActive() const override { return active; }
    bool IsPurchasedAdvanced() const override { return advanced; }
    bool active = false;
    bool advanced = false;
};

class ButtonAdTest : public UiFrameworkTest::Fixture {
protected:
    ButtonAdTest() : remote(sdk), video(remote, audio, analytics, [] {})
    {
        // The mediation instance is shared beyond this fixture, so the destructor resets it;
        // otherwise the mediator would stay installed after the test. The member initializer has
        // already built the mediator when this body runs.
        Platform::Ads::AdsMediation::Instance() = mediator;
    }
    ~ButtonAdTest() override { Platform::Ads::AdsMediation::Instance().reset(); }

    // Declaration order matters here: members are built from top to bottom, and the remote config
    // takes the sdk while the video takes the remote config, audio and analytics. Moving the video
    // up would hand it members not yet constructed.
    Platform::Analytics::RecordingGameAnalytics sdk;
    Platform::Analytics::ByteBrewRemoteConfig remote;
    Platform::Client::Audio::RecordingAudioMiddleware audio;
    Core::AnalyticsProcessors analytics;
    std::shared_ptr<Mediator> mediator = std::make_shared<Mediator>();
    AdVideo video;
};

TEST_F(ButtonAdTest, PremiumOwnersSkipTheAdAndSwitchedOffPlacementsDoNothing)
{
    auto* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    Engine::SceneObject* object = Engine::SceneObject::CreateUI("ButtonAd", canvas->rectTransform());
    auto* ad = object->AddComponent<Raid::UI::ButtonAd>();
    auto* button = object->AddComponent<Engine::Button>();
    ad->_button = button;
    const auto part = [&](const char* name) {
        return Engine::Ref<Engine::SceneObject>(Engine::SceneObject::CreateUI(name, object->rectTransform()));
    };
    ad->_iconAd = part("IconAd");
    ad->_iconPremium = part("IconPremium");
    ad->_txtBuyPremium = part("BuyPremium");
    ad->_txtFree = part("Free");
    // Only this placement is switched off. DungeonStall is not listed, and the cases below expect
    // an unlisted placement to stay on.
    sdk.RemoteConfig["AdPlacements"] = R"({"RestRoomPanel": false})";

    struct Case {
        bool advanced;
        const char* location;
        std::optional<std::string> showLocation;
        bool isActive;
        int rewards;
        std::vector<std::string> adsShown;
        bool premiumIcon;
    };
    // The first two rows differ only in the advanced flag: with it, a click on the switched-off
    // placement still pays one reward; without it, the button is inactive and pays nothing. The
    // last row expects the ad under LootReroll, not under its location DungeonStall.
    const Case cases[] = {
        {true, "RestRoomPanel", std::nullopt, true, 1, {}, true},
        {false, "RestRoomPanel", std::nullopt, false, 0, {}, false},
        {false, "DungeonStall", std::nullopt, true, 0, {"DungeonStall"}, false},
        {false, "DungeonStall", std::string("LootReroll"), true, 0, {"LootReroll"}, false},
    };
    // The same button is set up anew for each case, so click handlers must not pile up: one left
    // from the third row would add DungeonStall to the list the fourth row expects to hold
    // LootReroll alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        Premium premium;
        premium.advanced = c.advanced;
        premium.active = true;
        int rewards = 0;
        // Starts as false, so a true seen below must have been written by Setup.
        bool isActive = false;
        mediator->shown.clear();
        ad->Setup(video, premium, [](bool) {}, [&] { ++rewards; }, c.location, isActive, c.showLocation);
        EXPECT_EQ(isActive, c.isActive);
        EXPECT_EQ(ad->_iconPremium->activeSelf(), c.premiumIcon);
        EXPECT_EQ(ad->_iconAd->activeSelf(), !c.premiumIcon);
        EXPECT_EQ(ad->_txtBuyPremium->activeSelf(), !c.premiumIcon);
        button->onClick.Invoke();
        Frame();
        // Rows that show an ad expect 0 rewards, because the ad is still open at this point.
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(mediator->shown, c.adsShown);
    }
    // The ads shown end, so nothing waits past the test.
    mediator->pending.TrySetResult(Platform::Ads::RewardedVideoResult::Closed());
    Frame();
    Engine::Destroy(object);
    Frame();
}

} // namespace
