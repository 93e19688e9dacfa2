/*
 * Shows short messages through one shared toast object. Start registers the object and hides it;
 * Show then hands each text to it, or does nothing when there is none. A message plays as one
 * sequence of 0.5 seconds fading in, 2 seconds waiting and 0.5 seconds fading out, after which the
 * object is hidden again.
 */
#include "Utils/UI/Toast.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/CanvasGroup.h"
#include "Platform/Localization/StaticKeys.h"
#include "Platform/Localization/UI/LText.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Utils::UI {

const Platform::Localization::LKeyPtr& SimpleUiNotification::AdsNotAvailable()
{
    // Built on the first call and kept until the program ends, so the raw pointer given to the
    // registry stays valid.
    static const Platform::Localization::LKeyPtr key =
        Platform::Localization::LKey::FromPlaceholder("Advertising is not available!");
    return key;
}

void SimpleUiNotification::RegisterStaticKeys()
{
    Platform::Localization::StaticKeyRegistry::Add([] {
        Platform::Localization::StaticKeyClass t{"Utils.UI", "", "SimpleUiNotification", std::nullopt, false, {}};
        t.Fields = {{"AdsNotAvailable", AdsNotAvailable().get()}};
        return t;
    });
}

void SimpleUiNotification::Start()
{
    // A toast that starts later takes the place of the earlier one.
    _instance = this;
    sceneObject()->SetActive(false);
}

void SimpleUiNotification::Show(const Platform::Localization::LStringPtr& text)
{
    if (SimpleUiNotification* toast = _instance.get())
        toast->ShowInternal(text);
}

void SimpleUiNotification::ShowInternal(const Platform::Localization::LStringPtr& text)
{
    // Left running, the older sequence would fade out and hide the object under the new message.
    if (_sequence)
        _sequence->Kill();
    if (auto* label = Engine::Live(_text))
        label->Value(text);
    Engine::CanvasGroup* group = Engine::Live(_canvasGroup);
    // Set before activation, so the toast does not flash at its previous alpha.
    if (group)
        group->SetAlpha(0.0f);
    sceneObject()->SetActive(true);
    _sequence = Engine::Tweens::NewSequence();
    _sequence->SetLink(*this);
    // Without a canvas group the text simply appears for two seconds.
    if (group)
        _sequence->Append(Engine::Tweens::Fade(*group, 1.0f, FadeDuration));
    _sequence->AppendInterval(ShowDuration);
    if (group)
        _sequence->Append(Engine::Tweens::Fade(*group, 0.0f, FadeDuration));
    Engine::Ref<SimpleUiNotification> self(this);
    _sequence->AppendCallback([self] {
        if (self)
            self->sceneObject()->SetActive(false);
    });
}

void SimpleUiNotification::OnDestroy()
{
    if (_sequence)
        _sequence->Kill();
}

} // namespace Utils::UI

SYS_DEFINE_TYPE(Utils::UI::SimpleUiNotification, "Utils.UI.SimpleUiNotification")
{
    using N = Utils::UI::SimpleUiNotification;
    t.Base<Engine::Component>().Module("Utils");
    t.Field("_text", &N::_text);
    t.Field("_canvasGroup", &N::_canvasGroup);
}
