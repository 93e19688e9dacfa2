#pragma once
// The toast: a short message that fades in, stays two seconds and fades out. One toast view is
// live at a time; messages sent while none has started are dropped.

#include <memory>

#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Tween.h"
#include "Platform/Localization/LString.h"

namespace Engine {
class CanvasGroup;
}

namespace Platform::Localization::UI {
class LText;
}

namespace Utils::UI {

class SimpleUiNotification final : public Engine::Component {
    SYS_OBJECT(SimpleUiNotification)

public:
    static constexpr float FadeDuration = 0.5f;
    static constexpr float ShowDuration = 2.0f;

    SimpleUiNotification() { SkipPerFrameCallbacks(); }

    static const Platform::Localization::LKeyPtr& AdsNotAvailable();
    // Adds the toast's key to the static keys named at start-up.
    static void RegisterStaticKeys();
    // A new message while one shows restarts the sequence with the new text.
    static void Show(const Platform::Localization::LStringPtr& text);
    static void ShowNoAds() { Show(AdsNotAvailable()); }
    static SimpleUiNotification* Instance() noexcept { return _instance.get(); }

    std::weak_ptr<Platform::Localization::UI::LText> _text;
    std::weak_ptr<Engine::CanvasGroup> _canvasGroup;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowInternal(const Platform::Localization::LStringPtr& text);

    static inline Engine::Ref<SimpleUiNotification> _instance;
    Engine::SequencePtr _sequence;
};

} // namespace Utils::UI
