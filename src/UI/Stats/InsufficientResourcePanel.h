#pragma once
// The panel that offers the player what is missing of a currency, as the stats and shop views
// open it; the offers screens complete it with their own flow. Its template is the game shop's
// "BuyItem" panel, which the shop names for the views once its templates are known.

#include <string>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Platform/UI/Addressables/AssetReference.h"
#include "Platform/UI/Panels/Panel.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace UI {

class InsufficientResourcePanel : public Platform::UI::Panel {
    SYS_OBJECT(InsufficientResourcePanel)

public:
    static constexpr std::int32_t Layer = 400;
    static constexpr std::int32_t Slot = 99;

    // Shows what is missing and the best offer for it; completes from the panel's own flow.
    virtual Sys::Task<bool> Setup(const Common::Resources::PriceEntry& resourceToBuy, const std::string& callerName,
                                  bool toGameShop) = 0;

protected:
    InsufficientResourcePanel() = default;
};

// The game shop's panel templates that other views open.
class GameShopPanels {
public:
    GameShopPanels() = delete;
    static const Platform::Addressables::AssetReferencePtr& BuyItem() noexcept;
    static void SetBuyItem(Platform::Addressables::AssetReferencePtr reference);
};

} // namespace UI
