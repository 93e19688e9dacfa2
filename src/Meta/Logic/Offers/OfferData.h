#pragma once
// The meta game data of the offers: the daily-offer item, whose packs name the purchasable items a
// daily slot may show. Registered under "Vorlenmark.Meta.Resources".

#include <memory>

#include "Common/Logic/Rewards/ShopData.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Meta::Resources {

struct OffersPackWeight {
    SYS_TYPE(OffersPackWeight)

    float Weight = 0;
    std::shared_ptr<Common::Resources::PurchasableItemData> Item;
};

// What a daily slot draws first; the item offered is then drawn from its packs. The panels show
// none of its own reward, price, amount, discount or asset.
class DailyOfferData : public Common::Resources::PurchasableItemData {
    SYS_OBJECT(DailyOfferData)

public:
    DailyOfferData() = default;
    explicit DailyOfferData(Sys::Blank b) : PurchasableItemData(b) {}

    bool HideReward() const override { return true; }
    bool HidePrice() const override { return true; }
    bool HideAmount() const override { return true; }
    bool HideIsDiscount() const override { return true; }
    bool HideAsset() const override { return true; }

    Sys::Array<OffersPackWeight> Packs;
};

} // namespace Meta::Resources
