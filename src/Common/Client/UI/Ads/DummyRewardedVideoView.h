#pragma once
// The fake video of builds without the ad SDK, as a panel: a picture that shakes while the seconds
// count down in a text, a skip button that stays hidden and an optional close button. The countdown
// and the show's result are the DummyRewardedVideoPanel's; the view steps it every frame with the
// time since the scene was loaded and shows what it says.

#include <memory>
#include <string>

#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Tween.h"
#include "Platform/Ads/DummyMediator.h"

namespace Engine {
class Button;
class Canvas;
class Image;
class Label;
class SceneObject;
} // namespace Engine

namespace Common::Client::UI {

class DummyRewardedVideoView final : public Engine::Component {
    SYS_OBJECT(DummyRewardedVideoView)

public:
    // Settings of the view template.
    std::weak_ptr<Engine::Image> _imgVideo;
    std::weak_ptr<Engine::Label> _txtRemaining;
    std::weak_ptr<Engine::Button> _skipButton;
    std::weak_ptr<Engine::Button> _btnClose;

    const std::shared_ptr<Platform::Ads::DummyRewardedVideoPanel>& Panel() const noexcept { return _panel; }
    bool IsShaking() const noexcept { return _anim != nullptr; }

    // The dummy mediator over the canvas and the panel template: each show instantiates the
    // template under the canvas as its last child, hides the screen fader's view while it runs and
    // destroys the panel when the show is over. Without a canvas or a template a rewarded show ends
    // at once as watched (the mediator's rule).
    static std::unique_ptr<Platform::Ads::DummyMediator> MakeMediator(Engine::Canvas* canvas,
                                                                      std::shared_ptr<Engine::SceneObject> panelTemplate,
                                                                      std::string userId);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Platform::Ads::DummyRewardedVideoPanel> _panel =
        std::make_shared<Platform::Ads::DummyRewardedVideoPanel>();
    Engine::TweenPtr _anim;
};

} // namespace Common::Client::UI
