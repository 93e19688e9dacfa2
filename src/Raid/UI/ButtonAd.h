#pragma once
// The button that grants a bonus by a rewarded ad, or directly for an owner of the advanced
// premium pass.

#include <functional>
#include <optional>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"

namespace Engine {
class Button;
}
namespace Platform::Ads {
class AdVideo;
}

namespace Raid::UI {

// The premium-pass offer as the ad button reads it.
class IPremiumPass {
public:
    virtual ~IPremiumPass() = default;
    // The offer is on sale.
    virtual bool IsActive() const = 0;
    virtual bool IsPurchasedAdvanced() const = 0;
};

class ButtonAd final : public Engine::Component {
    SYS_OBJECT(ButtonAd)

public:
    ButtonAd() { SkipPerFrameCallbacks(); }

    // `isActive` learns whether the button can act; `showLocation`, when given, names the
    // placement the ad is shown for.
    void Setup(Platform::Ads::AdVideo& ads, const IPremiumPass& premium, std::function<void(bool)> onCompleteAdVideo,
               std::function<void()> onGivePremiumReward, const std::string& location, bool& isActive,
               const std::optional<std::string>& showLocation = std::nullopt);
    void SetInteractable(bool interactable);

    // Parts of the view template.
    Engine::Ref<Engine::SceneObject> _iconAd;
    Engine::Ref<Engine::SceneObject> _iconPremium;
    Engine::Ref<Engine::SceneObject> _txtBuyPremium;
    Engine::Ref<Engine::SceneObject> _txtFree;
    Engine::Ref<Engine::Button> _button;
};

} // namespace Raid::UI
