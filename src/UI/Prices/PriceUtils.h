#pragma once
// Amounts on price tags and reward counts: thousands grouped with a comma in every language, and
// large amounts shortened to K, M, B and T; real-money price texts of shop items from the installed
// store (PurchasingStore), with the crossed-out price before a discount. Also the colour tag around
// a text.

#include <cstdint>
#include <string>

#include "Platform/Localization/LParamString.h"
#include "Platform/Localization/StaticKeys.h"

namespace Sys {
struct Color;
}
namespace Common::Resources {
struct PurchasingPriceEntry;
class PurchasableItemData;
} // namespace Common::Resources

namespace UI {

class BasePanelContext;
class PurchasingPriceDecorator;

class PriceUtils {
public:
    using LKeyValue = Platform::Localization::LKeyWithPtr<std::string>;
    static inline const LKeyValue Value = Platform::Localization::LKeyWith<std::string>::FromPlaceholder("[value]");
    static inline const LKeyValue K = Platform::Localization::LKeyWith<std::string>::FromPlaceholder("[value]K");
    static inline const LKeyValue M = Platform::Localization::LKeyWith<std::string>::FromPlaceholder("[value]M");
    static inline const LKeyValue B = Platform::Localization::LKeyWith<std::string>::FromPlaceholder("[value]B");
    static inline const LKeyValue T = Platform::Localization::LKeyWith<std::string>::FromPlaceholder("[value]T");

    PriceUtils() = delete;
    static Platform::Localization::LStringPtr PreparePrice(std::int64_t amount);
    // The amount's digits grouped by three with commas; negative amounts as they are.
    static std::string GroupDigits(std::int64_t amount);

    // The store's text of the item's product (of OldPricePackage for the price before the
    // discount); when the store has no text or no positive price, the entry's amount with at most
    // two decimals and the store's currency code. Without a store, the amount followed by "$".
    static std::string PrepareRealPrice(const Common::Resources::PurchasableItemData& item,
                                        const Common::Resources::PurchasingPriceEntry& price,
                                        bool showPriceBeforeDiscount);
    // The store's price of an item sold for real money, else the amount of its price.
    static float GetRealPrice(const Common::Resources::PurchasableItemData& item);
    // A discounted item not yet bought whose old product the store prices above the new one.
    static bool CanShowDiscount(const Common::Resources::PurchasableItemData& item, bool isPurchased);
    // Sets up the price tag and, when the discount shows, the old price tag; gives whether it shows.
    static bool PreparePrices(const Common::Resources::PurchasableItemData& item, PurchasingPriceDecorator& price,
                              PurchasingPriceDecorator* oldPrice, bool isPurchased, BasePanelContext* context,
                              bool setupColor);

    static Platform::Localization::StaticKeyClass StaticKeys();
    // Adds the keys to the key registry (before its naming runs).
    static void RegisterStaticKeys();
};

class TextUtils {
public:
    TextUtils() = delete;
    // "<color=#RRGGBB>text</color>": alpha is not written.
    static std::string ToColorText(const std::string& text, const Sys::Color& color);
    static std::string ToColorText(const Platform::Localization::LStringPtr& text, const Sys::Color& color);
};

} // namespace UI
