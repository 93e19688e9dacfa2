// The fake video panel of the dummy mediator on the headless engine: a show instantiates the panel
// under the canvas, shakes its picture, counts the seconds down in its text, and ends watched when
// the time runs out or closed when the close button is pressed first; the panel goes with the show.

#include "Common/Client/UI/Ads/DummyRewardedVideoView.h"

#include <memory>

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/UI/UiFrameworkTest.h"

namespace {

using Common::Client::UI::DummyRewardedVideoView;
using Platform::Ads::RewardedAdResultType;

class DummyVideo : public UiFrameworkTest::Fixture {
protected:
    DummyVideo()
    {
        canvasObject = Engine::SceneObject::CreateUI("Canvas");
        canvas = canvasObject->AddComponent<Engine::Canvas>();
        panel = Engine::SceneObject::CreateTemplate("RewardedVideo", Engine::TransformKind::Rect);
        const auto child = [this](const char* name) {
            Engine::SceneObject* object = Engine::SceneObject::CreateUI(name);
            object->transform().SetParent(&panel->transform(), false);
            return object;
        };
        // The view sits on a child of the template's root, as a panel template may have it.
        Engine::SceneObject* body = child("Body");
        auto* view = body->AddComponent<DummyRewardedVideoView>();
        view->_imgVideo = Engine::WeakOf(child("Video")->AddComponent<Engine::Image>());
        view->_txtRemaining = Engine::WeakOf(child("Remaining")->AddComponent<Engine::Label>());
        Engine::SceneObject* skip = child("Skip");
        skip->AddComponent<Engine::Image>();
        view->_skipButton = Engine::WeakOf(skip->AddComponent<Engine::Button>());
        Engine::SceneObject* close = child("Close");
        close->AddComponent<Engine::Image>();
        view->_btnClose = Engine::WeakOf(close->AddComponent<Engine::Button>());
        mediator = DummyRewardedVideoView::MakeMediator(canvas, panel, "u-1");
    }

    DummyRewardedVideoView* Shown() const { return canvasObject->GetComponentInChildren<DummyRewardedVideoView>(); }

    Engine::SceneObject* canvasObject = nullptr;
    Engine::Canvas* canvas = nullptr;
    std::shared_ptr<Engine::SceneObject> panel;
    std::unique_ptr<Platform::Ads::DummyMediator> mediator;
};

TEST_F(DummyVideo, RunningTheTimeOutIsWatchedAndThePanelGoesWithTheShow)
{
    auto show = mediator->ShowRewardedAd("GameShop");
    DummyRewardedVideoView* view = Shown();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsShaking());
    EXPECT_FALSE(view->_skipButton.lock()->sceneObject()->activeSelf());
    Frame();
    EXPECT_EQ(view->_txtRemaining.lock()->text(), "30");
    Frames(55); // 5.5 s later
    EXPECT_EQ(view->_txtRemaining.lock()->text(), "25");
    EXPECT_FALSE(show.IsCompleted());
    Frames(250);
    ASSERT_TRUE(show.IsCompleted());
    EXPECT_EQ(show.GetResult().Type, RewardedAdResultType::Rewarded);
    Frame();
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(DummyVideo, TheCloseButtonEndsTheShowUnwatched)
{
    auto rewarded = mediator->ShowRewardedAd("RestRoomPanel");
    Frames(3);
    Shown()->_btnClose.lock()->Press();
    ASSERT_TRUE(rewarded.IsCompleted());
    EXPECT_EQ(rewarded.GetResult().Type, RewardedAdResultType::Closed);
    Frame();
    EXPECT_EQ(Shown(), nullptr);

    auto interstitial = mediator->ShowInterstitialAd("PassageRoomPanel");
    Frames(3);
    Shown()->_btnClose.lock()->Press();
    EXPECT_EQ(interstitial.GetResult().Type, Platform::Ads::InterstitialAdResultType::Failed);
}

TEST_F(DummyVideo, WithoutACanvasARewardedShowCountsAsWatchedAtOnce)
{
    const auto without = DummyRewardedVideoView::MakeMediator(nullptr, panel, "u-1");
    auto show = without->ShowRewardedAd("GameShop");
    ASSERT_TRUE(show.IsCompleted());
    EXPECT_EQ(show.GetResult().Type, RewardedAdResultType::Rewarded);
}

} // namespace
