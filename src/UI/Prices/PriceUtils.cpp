/*
 * Turns amounts into price texts and decides whether a shop item shows its old price. PreparePrice
 * picks a scale, divides the amount and puts the digits from GroupDigits into a localization key.
 * The real-money methods ask the store installed at the moment of the call and fall back to the
 * item's own data when there is none. PreparePrices combines these decisions by driving one or two
 * price tags, with CanShowDiscount choosing whether the second appears.
 */
#include "UI/Prices/PriceUtils.h"

#include <cstdio>

#include "Common/Logic/Rewards/ShopData.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "UI/Prices/PurchasingPriceDecorator.h"
#include "UI/Prices/PurchasingStore.h"

namespace UI {

namespace {

// One shortening step: amounts strictly greater than `above` are divided by `divisor` and written
// with `key`.
struct Scale {
    std::int64_t above;
    std::int64_t divisor;
    const PriceUtils::LKeyValue* key;
};

} // namespace

std::string PriceUtils::GroupDigits(std::int64_t amount)
{
    std::string suffix;
    // Groups are cut from the right: 1234567 gives ",567", then ",234,567", and the remaining 1 is
    // put in front for "1,234,567". A negative amount never enters the loop.
    while (amount > 999) {
        // Five characters hold the comma, three digits and the terminating zero. Zero padding
        // keeps 1005 as "1,005".
        char group[5];
        std::snprintf(group, sizeof group, ",%03d", static_cast<int>(amount % 1000));
        suffix = group + suffix;
        amount /= 1000;
    }
    return std::to_string(amount) + suffix;
}

Platform::Localization::LStringPtr PriceUtils::PreparePrice(std::int64_t amount)
{
    // The largest scale comes first, since the first match ends the search. Each limit keeps up to
    // five digits before the next scale starts: 99999 stays "99,999", 100000 becomes "100K",
    // 99999999 is "99,999K" and 100000000 is "100M".
    static const Scale scales[] = {
        {99999999999999, 1000000000000, &T},
        {99999999999, 1000000000, &B},
        {99999999, 1000000, &M},
        {99999, 1000, &K},
    };
    const LKeyValue* key = &Value;
    for (const Scale& scale : scales) {
        if (amount > scale.above) {
            key = scale.key;
            // Integer division drops the remainder, so 123999 reads "123K" and is not rounded up.
            amount /= scale.divisor;
            break;
        }
    }
    return (**key)(GroupDigits(amount));
}

std::string PriceUtils::PrepareRealPrice(const Common::Resources::PurchasableItemData& item,
                                         const Common::Resources::PurchasingPriceEntry& price,
                                         bool showPriceBeforeDiscount)
{
    const std::shared_ptr<IPurchasingStore> store = PurchasingStore::Current();
    if (!store)
        return Sys::ToString(showPriceBeforeDiscount ? item.OldPrice.Amount : price.Amount) + "$";
    const std::string itemProduct = store->ProductId(item);
    const std::string& product = showPriceBeforeDiscount ? item.OldPricePackage : itemProduct;
    std::string text = store->LocalizedPriceText(product);
    if (text.empty() || store->Price(product) <= 0)
        text = Sys::ToString(price.Amount, "0.##") + " " + store->CurrencyCode(itemProduct);
    return text;
}

float PriceUtils::GetRealPrice(const Common::Resources::PurchasableItemData& item)
{
    const std::shared_ptr<IPurchasingStore> store = PurchasingStore::Current();
    // Only items priced in real money are looked up; other currencies return their own amount even
    // with a store installed.
    if (store && item.Price.Currency.IsRealMoney())
        return static_cast<float>(store->Price(store->ProductId(item)));
    return item.Price.Amount;
}

bool PriceUtils::CanShowDiscount(const Common::Resources::PurchasableItemData& item, bool isPurchased)
{
    if (!item.IsDiscount)
        return false;
    if (const std::shared_ptr<IPurchasingStore> store = PurchasingStore::Current()) {
        const double oldPrice = store->Price(item.OldPricePackage);
        // An unknown old product reports price 0 and so hides the discount, as does an old price
        // equal to the new one. With 9.99 before and 4.99 now, the check passes.
        if (oldPrice <= 0.01 || oldPrice <= store->Price(store->ProductId(item)))
            return false;
    }
    // Without a store the item's discount flag and the purchase state decide alone.
    return !isPurchased;
}

bool PriceUtils::PreparePrices(const Common::Resources::PurchasableItemData& item, PurchasingPriceDecorator& price,
                               PurchasingPriceDecorator* oldPrice, bool isPurchased, BasePanelContext* context,
                               bool setupColor)
{
    // The main tag is set up in every case, before the early returns, so callers without an old
    // price tag still get a complete price.
    price.Setup(item.Price, item, false, false, context, setupColor);
    if (!oldPrice)
        return false;
    if (!CanShowDiscount(item, isPurchased)) {
        oldPrice->SetShown(false);
        return false;
    }
    oldPrice->SetShown(true);
    // Both tags receive the same price entry; the flag before the context tells this one to
    // present the price before the discount. Its colour is always set, whatever `setupColor` says.
    oldPrice->Setup(item.Price, item, false, true, context, true);
    return true;
}

Platform::Localization::StaticKeyClass PriceUtils::StaticKeys()
{
    Platform::Localization::StaticKeyClass type{"UI", "", "PriceUtils", std::nullopt, false, {}};
    // The descriptor stores raw pointers to the keys, which is sound because they are static
    // members that live as long as the program.
    type.Fields = {{"Value", Value.get()}, {"K", K.get()}, {"M", M.get()}, {"B", B.get()}, {"T", T.get()}};
    return type;
}

void PriceUtils::RegisterStaticKeys()
{
    // The function is registered, not its result, so the key list is built when the registry calls
    // it.
    Platform::Localization::StaticKeyRegistry::Add(&StaticKeys);
}

std::string TextUtils::ToColorText(const std::string& text, const Sys::Color& color)
{
    const auto style = Platform::Localization::LocalizationStyles::Color(color, false);
    return style.selectionStart + text + style.selectionEnd;
}

std::string TextUtils::ToColorText(const Platform::Localization::LStringPtr& text, const Sys::Color& color)
{
    // A null text is treated as empty and yields the colour tags with nothing between them.
    return ToColorText(text ? text->ToString() : std::string(), color);
}

} // namespace UI
