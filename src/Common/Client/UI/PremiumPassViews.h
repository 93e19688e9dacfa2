#pragma once
// What the common panels need of the premium-pass offer: its visual, which holds the template of
// the offer panel, and the offer panel as its opener sets it up. The offer panel itself belongs to
// the game shop.

#include <functional>
#include <memory>
#include <string>

#include "Engine/Assets/Asset.h"
#include "Platform/UI/Panels/Panel.h"

namespace Engine {
class SceneObject;
}
namespace UI {
class BasePanelContext;
}

namespace Common::Client::UI {

class PremiumPassOfferVisual final : public Engine::Asset {
    SYS_OBJECT(PremiumPassOfferVisual)

public:
    using Engine::Asset::Asset;
    std::shared_ptr<const Engine::SceneObject> PremiumPassPanel;
};

class PremiumPassPanel : public Platform::UI::Panel {
    SYS_OBJECT(PremiumPassPanel)

public:
    // `location` names the opener; `isClick` tells whether the player tapped.
    virtual void Setup(::UI::BasePanelContext* context, std::function<void()> onPurchase, const std::string& location,
                       bool isClick) = 0;

protected:
    PremiumPassPanel() = default;
};

} // namespace Common::Client::UI
