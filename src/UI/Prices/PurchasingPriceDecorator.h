#pragma once
// The shop's price tag as the price helpers drive it: free, advert, or an amount in its currency's
// colour, optionally as the crossed-out price before a discount. The shop's views implement it.

namespace Common::Resources {
struct PurchasingPriceEntry;
class PurchasableItemData;
} // namespace Common::Resources

namespace UI {

class BasePanelContext;

class PurchasingPriceDecorator {
public:
    virtual ~PurchasingPriceDecorator() = default;
    virtual void Setup(const Common::Resources::PurchasingPriceEntry& price,
                       const Common::Resources::PurchasableItemData& item, bool missed, bool showPriceBeforeDiscount,
                       BasePanelContext* context, bool setupColor) = 0;
    // Shows or hides the tag's object.
    virtual void SetShown(bool shown) = 0;
};

} // namespace UI
