/*
 * Plays a pretend rewarded video on screen and builds the mediator that shows it. MakeMediator
 * hands the mediator three functions: one puts a copy of the template on the canvas and returns
 * its panel, one switches the screen fader, one tells the time. While the copy lives, the view
 * passes the time to its panel each frame and shows the remaining text. Both sides read the time
 * since level load, so their times can be compared.
 */
#include "Common/Client/UI/Ads/DummyRewardedVideoView.h"

#include "Engine/Runtime/Time.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/UI/Transitions/ScreenFader.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Common::Client::UI {

void DummyRewardedVideoView::Awake()
{
    if (const auto image = _imgVideo.lock()) {
        // An endless shake of the picture: 0.2 s passes of strength 10, restarted, at an even pace.
        _anim = Engine::Tweens::ShakePosition(*image->transform(), 0.2f, Sys::Vector3(10.0f, 10.0f, 10.0f), 10, 180.0f, false,
                                      false);
        _anim->SetLoops(-1, Engine::LoopType::Restart).SetEase(Engine::Ease::Linear).SetLink(*sceneObject());
    }
    if (const auto skip = _skipButton.lock())
        skip->sceneObject()->SetActive(false);
    if (const auto close = _btnClose.lock()) {
        // The button keeps this listener, so a strong pointer here would hold the panel for as
        // long as the button exists. Once the panel is gone, a click does nothing.
        std::weak_ptr<Platform::Ads::DummyRewardedVideoPanel> panel = _panel;
        close->onClick.AddListener([panel] {
            if (const auto shown = panel.lock())
                shown->Close();
        });
    }
}

void DummyRewardedVideoView::Update()
{
    if (_panel->IsFinished())
        return;
    _panel->Update(Engine::Time::timeSinceLevelLoad());
    // Compared first, so the label is touched only when its text changes, not on every frame.
    if (const auto text = _txtRemaining.lock(); text && text->text() != _panel->RemainingText())
        text->SetText(_panel->RemainingText());
}

void DummyRewardedVideoView::OnDestroy()
{
    // The shake loops without end and would not finish by itself. It is null if Awake found no
    // picture.
    if (_anim)
        _anim->Kill();
    _anim = nullptr;
}

std::unique_ptr<Platform::Ads::DummyMediator> DummyRewardedVideoView::MakeMediator(
    Engine::Canvas* canvas, std::shared_ptr<Engine::SceneObject> panelTemplate, std::string userId)
{
    const Engine::Ref<Engine::Canvas> canvasRef(canvas);
    // The canvas is looked up at each call, as it may be gone by then. A null result means no
    // panel could be made: canvas, template or view is missing.
    auto createPanel = [canvasRef, panelTemplate]() -> std::shared_ptr<Platform::Ads::DummyRewardedVideoPanel> {
        Engine::Canvas* target = canvasRef.get();
        if (!target || !panelTemplate)
            return nullptr;
        Engine::SceneObject* object = Engine::Instantiate(*panelTemplate, target->transform());
        auto* view = object->GetComponentInChildren<DummyRewardedVideoView>(true);
        if (!view) {
            // Without a view no panel would ever own the copy, so it is removed here or it would
            // stay on the canvas.
            Engine::Destroy(object);
            return nullptr;
        }
        // The mediator lets go of the panel when the show is over, and the panel's object goes
        // with it.
        const Engine::Ref<Engine::SceneObject> shown(object);
        // The pointer leads to the view's panel, but its deleter does not delete that panel. It
        // holds keep, so the panel stays valid even if the view is destroyed first, and it
        // destroys the scene object unless that is already gone.
        return std::shared_ptr<Platform::Ads::DummyRewardedVideoPanel>(
            view->Panel().get(), [keep = view->Panel(), shown](Platform::Ads::DummyRewardedVideoPanel*) {
                if (Engine::SceneObject* alive = shown.get())
                    Engine::Destroy(alive);
            });
    };
    auto showFaderView = [](bool visible) {
        // With no fader instance the switch is skipped and the show goes on without it.
        if (auto* fader = Platform::UI::ScreenFader::WeakInstance())
            fader->sceneObject()->SetActive(visible);
    };
    return std::make_unique<Platform::Ads::DummyMediator>(std::move(createPanel), std::move(showFaderView),
                                                          [] { return Engine::Time::timeSinceLevelLoad(); },
                                                          std::move(userId));
}

} // namespace Common::Client::UI

SYS_DEFINE_TYPE(Common::Client::UI::DummyRewardedVideoView, "Common.Client.UI.DummyRewardedVideoView")
{
    using V = Common::Client::UI::DummyRewardedVideoView;
    t.Base<Engine::Component>().Module("Vorlenmark");
    // The names are plain strings, so renaming a member does not change the name it is registered
    // under.
    t.Field("_imgVideo", &V::_imgVideo);
    t.Field("_txtRemaining", &V::_txtRemaining);
    t.Field("_skipButton", &V::_skipButton);
    t.Field("_btnClose", &V::_btnClose);
}
