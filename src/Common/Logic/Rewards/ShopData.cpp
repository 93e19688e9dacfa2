/*
 * Tells which purchase kinds count as special content, looks up the generator price of a currency
 * entry, and registers the shop's types. The price lookup chooses among three tables in
 * GeneratorPriceSettings: the currency type and the entry's binding decide the table, and the
 * shard tables are also matched by rarity. Both queries only read the loaded data. The
 * enumerations are registered inside the namespace, the data types after it, where using
 * directives make the short names available.
 */
#include "Common/Logic/Rewards/ShopData.h"

#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Common::Resources {

// Of the registered kinds, Simple and BattlePassPremium answer false. A newly added kind also
// lands in the default branch, and because that branch exists the usual compiler warning about an
// unhandled enumerator stays silent, so a new special kind has to be added here by hand.
bool PurchasableItemData::IsSpecialContent() const noexcept
{
    switch (PurchaseType) {
    case EPurchaseType::Offer:
    case EPurchaseType::StartingEquipSlot:
    case EPurchaseType::PartSteppedOffer:
    case EPurchaseType::PremiumAccount:
    case EPurchaseType::BundleOffer:
    case EPurchaseType::OfferPack: return true;
    default: return false;
    }
}

// Returns the price of the first matching row, so the order of rows matters when two share a key.
// A result of 0 stands for no matching row and cannot be told apart from a row priced at 0.
float PurchasingRoot::GetResourceGeneratorPrice(const CurrencyEntry& currencyEntry, ERarity rarity) const noexcept
{
    const ECurrency type = currencyEntry.Type;
    // The number is needed for the range test below, which treats each kind from TokenCard to
    // TokenEquipmentContext, both included, as a token. The test relies on the numbering of
    // ECurrency: another currency numbered inside that range would be priced as a shard, and a
    // token numbered outside it would be looked up in Currencies without regard to rarity.
    const auto kind = static_cast<std::int32_t>(type);
    if (type == ECurrency::None) {
        for (const ResourceGeneratorPrice& row : GeneratorPriceSettings.RandomShards) {
            // RandomShards holds rows for particular token kinds too, read by the branch below, so
            // the row's own type must be None as well. If no row fits, control leaves the if chain
            // and goes on to the Currencies table, unlike the token branch, which ends with 0.
            if (row.Type == ECurrency::None && row.Rarity == rarity)
                return row.Price;
        }
    } else if (kind >= static_cast<std::int32_t>(ECurrency::TokenCard) &&
               kind <= static_cast<std::int32_t>(ECurrency::TokenEquipmentContext)) {
        // A token bound to a live object is priced as a known shard, any other token as a random
        // one. The same TokenCard of the same rarity can therefore cost differently: with a bind
        // it is sought in KnownShards, without one in RandomShards. A bind that is set but no
        // longer alive counts as unbound.
        const bool bound = Platform::Logic::Resources::IsAlive(currencyEntry.Bind.get());
        const auto& rows = bound ? GeneratorPriceSettings.KnownShards : GeneratorPriceSettings.RandomShards;
        for (const ResourceGeneratorPrice& row : rows) {
            // Kind and rarity must both match; there is no fallback to a neighbouring rarity or to
            // the other shard table.
            if (row.Type == type && row.Rarity == rarity)
                return row.Price;
        }
        // Returning here keeps a token without a row away from the Currencies table, where it
        // could match by type alone.
        return 0;
    }
    // Reached by the kinds outside the token range and by None when no shard row matched. Rarity
    // plays no part here: a currency has one price whichever rarity is passed in.
    for (const CurrencyGeneratorPrice& row : GeneratorPriceSettings.Currencies) {
        if (row.Type == type)
            return row.Price;
    }
    return 0;
}

// The members are listed by hand, so a new enumerator gets its registered name only through an
// entry here.
SYS_DEFINE_TYPE_OF(EPurchaseType, "Vorlenmark.Common.Resources.EPurchaseType")
{
    t.Module("Common.Logic");
    t.Member("Simple", EPurchaseType::Simple).Member("Offer", EPurchaseType::Offer);
    t.Member("StartingEquipSlot", EPurchaseType::StartingEquipSlot);
    t.Member("PartSteppedOffer", EPurchaseType::PartSteppedOffer);
    t.Member("BattlePassPremium", EPurchaseType::BattlePassPremium);
    t.Member("PremiumAccount", EPurchaseType::PremiumAccount).Member("BundleOffer", EPurchaseType::BundleOffer);
    t.Member("OfferPack", EPurchaseType::OfferPack);
}

// A separate enumeration from EPurchaseType, although StartingEquipSlot, BattlePassPremium,
// BundleOffer and OfferPack occur in both. IsSpecialContent reads only PurchaseType, so setting
// Type to BundleOffer does not by itself make an item special.
SYS_DEFINE_TYPE_OF(PurchasableItemType, "Vorlenmark.Common.Resources.PurchasableItemType")
{
    using P = PurchasableItemType;
    t.Module("Common.Logic");
    t.Member("Gold", P::Gold).Member("Silver", P::Silver).Member("Energy", P::Energy).Member("Chest", P::Chest);
    t.Member("DailyOffer", P::DailyOffer).Member("Shard", P::Shard).Member("RandomShard", P::RandomShard);
    t.Member("SpecialOffer", P::SpecialOffer).Member("EnergyDailyDungeon", P::EnergyDailyDungeon);
    t.Member("UpgradeLevel", P::UpgradeLevel).Member("StartingEquipSlot", P::StartingEquipSlot);
    t.Member("HorrorPassPoints", P::HorrorPassPoints).Member("BattlePassPremium", P::BattlePassPremium);
    t.Member("Combined", P::Combined).Member("DistributedShards", P::DistributedShards);
    t.Member("PremiumPass", P::PremiumPass).Member("FortunesCalendarTicket", P::FortunesCalendarTicket);
    t.Member("EnergyPvpArena", P::EnergyPvpArena).Member("BundleOffer", P::BundleOffer);
    t.Member("OfferPack", P::OfferPack).Member("None", P::None);
}

SYS_DEFINE_TYPE_OF(EShowType, "Vorlenmark.Common.Resources.EShowType")
{
    t.Module("Common.Logic");
    t.Member("Unique", EShowType::Unique).Member("EarlyUnlock", EShowType::EarlyUnlock);
    t.Member("Progression", EShowType::Progression).Member("DragonHeart", EShowType::DragonHeart);
    t.Member("Customization", EShowType::Customization);
}

SYS_DEFINE_TYPE_OF(EBundleOfferRefreshType, "Vorlenmark.Common.Resources.EBundleOfferRefreshType")
{
    t.Module("Common.Logic");
    t.Member("Day", EBundleOfferRefreshType::Day).Member("Week", EBundleOfferRefreshType::Week);
    t.Member("Month", EBundleOfferRefreshType::Month);
}

} // namespace Common::Resources

using namespace Common::Resources;
using Platform::Logic::Resources::ResourceAssetAttribute;
using Platform::Logic::Resources::ResourceAssetMask;

// The macro gets the fully qualified name because this stands outside the namespace. Each field
// name is a string written separately from the member pointer, so renaming a member leaves the
// registered name as it was until the string is changed too.
SYS_DEFINE_TYPE(Common::Resources::PurchasingPriceEntry, "Vorlenmark.Common.Resources.PurchasingPriceEntry")
{
    t.Module("Common.Logic").Serializable();
    t.Field("Currency", &PurchasingPriceEntry::Currency);
    t.Field("Amount", &PurchasingPriceEntry::Amount);
    t.Field("RemoteConfigKey", &PurchasingPriceEntry::RemoteConfigKey);
}

// BundleOfferData, PremiumPassItemData, PremiumPassRootData and RandomShardData name this type as
// their base and list only their own additions, so a field common to all of them belongs here.
SYS_DEFINE_TYPE(Common::Resources::PurchasableItemData, "Vorlenmark.Common.Resources.PurchasableItemData")
{
    t.Module("Common.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("PurchaseType", &PurchasableItemData::PurchaseType);
    t.Field("Type", &PurchasableItemData::Type);
    t.Field("ShowType", &PurchasableItemData::ShowType);
    t.Field("Reward", &PurchasableItemData::Reward);
    t.Field("RewardsAmount", &PurchasableItemData::RewardsAmount);
    t.Field("Price", &PurchasableItemData::Price);
    t.Field("IsDiscount", &PurchasableItemData::IsDiscount);
    t.Field("OldPrice", &PurchasableItemData::OldPrice);
    t.Field("OldPricePackage", &PurchasableItemData::OldPricePackage);
    // The attribute is attached to a single field, not to the type. Asset and AlternativeOption
    // therefore each get an attribute object of their own with the OnDemand mask.
    t.Field("Asset", &PurchasableItemData::Asset)
        .WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::OnDemand));
    t.Field("AlternativeOption", &PurchasableItemData::AlternativeOption)
        .WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::OnDemand));
    t.Field("OffersHubAsset", &PurchasableItemData::OffersHubAsset);
    t.Field("AmountToShow", &PurchasableItemData::AmountToShow);
    t.Field("DragonPower", &PurchasableItemData::DragonPower);
    t.Field("FirstPurchaseBonus", &PurchasableItemData::FirstPurchaseBonus);
}

SYS_DEFINE_TYPE(Common::Resources::BundleOfferData, "Vorlenmark.Common.Resources.BundleOfferData")
{
    t.Module("Common.Logic").Base<PurchasableItemData>();
    t.Field("Weight", &BundleOfferData::Weight);
    t.Field("MaxPurchasesAmount", &BundleOfferData::MaxPurchasesAmount);
}

SYS_DEFINE_TYPE(Common::Resources::PremiumPassItemData, "Vorlenmark.Common.Resources.PremiumPassItemData")
{
    t.Module("Common.Logic").Base<PurchasableItemData>();
    t.Field("IsOldPremium", &PremiumPassItemData::IsOldPremium);
    t.Field("IsAdvanced", &PremiumPassItemData::IsAdvanced);
    t.Field("IsUpgrade", &PremiumPassItemData::IsUpgrade);
    t.Field("Duration", &PremiumPassItemData::Duration);
    t.Field("DungeonTokensPerDay", &PremiumPassItemData::DungeonTokensPerDay);
}

// The root is itself a purchasable item, so it has a price and a reward next to its passes.
// Options and the six named fields from Basic30Days to UpgradeLifetime are registered
// independently; nothing here keeps the two in step.
SYS_DEFINE_TYPE(Common::Resources::PremiumPassRootData, "Vorlenmark.Common.Resources.PremiumPassRootData")
{
    t.Module("Common.Logic").Base<PurchasableItemData>();
    t.Field("Options", &PremiumPassRootData::Options);
    t.Field("Basic30Days", &PremiumPassRootData::Basic30Days);
    t.Field("BasicLifetime", &PremiumPassRootData::BasicLifetime);
    t.Field("Advanced30Days", &PremiumPassRootData::Advanced30Days);
    t.Field("AdvancedLifetime", &PremiumPassRootData::AdvancedLifetime);
    t.Field("Upgrade30Days", &PremiumPassRootData::Upgrade30Days);
    t.Field("UpgradeLifetime", &PremiumPassRootData::UpgradeLifetime);
    t.Field("StartShowDragonPower", &PremiumPassRootData::StartShowDragonPower);
    t.Field("ExtraMaxEnergy", &PremiumPassRootData::ExtraMaxEnergy);
    t.Field("EnergyReplenishBooster", &PremiumPassRootData::EnergyReplenishBooster);
    t.Field("SilverMultiplier", &PremiumPassRootData::SilverMultiplier);
}

// Adds no fields; the registration gives the kind a type name distinct from its base.
SYS_DEFINE_TYPE(Common::Resources::RandomShardData, "Vorlenmark.Common.Resources.RandomShardData")
{
    t.Module("Common.Logic").Base<PurchasableItemData>();
}

SYS_DEFINE_TYPE(Common::Resources::PurchaseEntry, "Vorlenmark.Common.Resources.PurchaseEntry")
{
    t.Module("Common.Logic").Serializable();
    t.Field("Data", &PurchaseEntry::Data);
    t.Field("Price", &PurchaseEntry::Price);
    t.Field("Rewards", &PurchaseEntry::Rewards);
}

SYS_DEFINE_TYPE(Common::Resources::OfferWeight, "Vorlenmark.Common.Resources.OfferWeight")
{
    t.Module("Common.Logic").Serializable();
    t.Field("Weight", &OfferWeight::Weight);
    t.Field("DailyOfferData", &OfferWeight::DailyOfferData);
}

SYS_DEFINE_TYPE(Common::Resources::DailyOfferSlot, "Vorlenmark.Common.Resources.DailyOfferSlot")
{
    t.Module("Common.Logic").Serializable();
    t.Field("Offers", &DailyOfferSlot::Offers);
}

SYS_DEFINE_TYPE(Common::Resources::NewItemWeight, "Vorlenmark.Common.Resources.NewItemWeight")
{
    t.Module("Common.Logic").Serializable();
    t.Field("Weight", &NewItemWeight::Weight);
    t.Field("DailyOfferData", &NewItemWeight::DailyOfferData);
    // Starts with a lower-case letter like the member itself, unlike the fields around it.
    // Changing the string's case would change the registered name.
    t.Field("replaceSlotIndex", &NewItemWeight::replaceSlotIndex);
    t.Field("Rarity", &NewItemWeight::Rarity);
}

SYS_DEFINE_TYPE(Common::Resources::RarityProbability, "Vorlenmark.Common.Resources.RarityProbability")
{
    t.Module("Common.Logic").Serializable();
    t.Field("Weight", &RarityProbability::Weight);
    t.Field("Rarity", &RarityProbability::Rarity);
}

SYS_DEFINE_TYPE(Common::Resources::BundleOfferSlot, "Vorlenmark.Common.Resources.BundleOfferSlot")
{
    t.Module("Common.Logic").Serializable();
    t.Field("GeneratorPriceRange", &BundleOfferSlot::GeneratorPriceRange);
    t.Field("SpecifiedBundleData", &BundleOfferSlot::SpecifiedBundleData);
    t.Field("RefreshType", &BundleOfferSlot::RefreshType);
}

// Type and Rarity together form the key by which GetResourceGeneratorPrice finds a row, so a token
// needs one row for each rarity that is to have a price.
SYS_DEFINE_TYPE(Common::Resources::ResourceGeneratorPrice, "Vorlenmark.Common.Resources.ResourceGeneratorPrice")
{
    t.Module("Common.Logic").Serializable();
    t.Field("Type", &ResourceGeneratorPrice::Type);
    t.Field("Rarity", &ResourceGeneratorPrice::Rarity);
    t.Field("Price", &ResourceGeneratorPrice::Price);
}

// Has no rarity, so a second row for the same currency would never be reached.
SYS_DEFINE_TYPE(Common::Resources::CurrencyGeneratorPrice, "Vorlenmark.Common.Resources.CurrencyGeneratorPrice")
{
    t.Module("Common.Logic").Serializable();
    t.Field("Type", &CurrencyGeneratorPrice::Type);
    t.Field("Price", &CurrencyGeneratorPrice::Price);
}

// RandomShards serves two cases, entries of type None and tokens without a live bind. KnownShards
// serves bound tokens only, and Currencies the rest.
SYS_DEFINE_TYPE(Common::Resources::GeneratorPriceSettings, "Vorlenmark.Common.Resources.GeneratorPriceSettings")
{
    t.Module("Common.Logic").Serializable();
    t.Field("RandomShards", &GeneratorPriceSettings::RandomShards);
    t.Field("KnownShards", &GeneratorPriceSettings::KnownShards);
    t.Field("Currencies", &GeneratorPriceSettings::Currencies);
}

// Holds the tables that GetResourceGeneratorPrice searches, so they must be filled before prices
// are asked for; with empty tables each lookup gives 0.
SYS_DEFINE_TYPE(Common::Resources::PurchasingRoot, "Vorlenmark.Common.Resources.PurchasingRoot")
{
    t.Module("Common.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("AllItems", &PurchasingRoot::AllItems);
    t.Field("DailyOffersRefreshCostStart", &PurchasingRoot::DailyOffersRefreshCostStart);
    t.Field("DailyOffersRefreshCostIncrement", &PurchasingRoot::DailyOffersRefreshCostIncrement);
    t.Field("DailyOffersRefreshFreeCount", &PurchasingRoot::DailyOffersRefreshFreeCount);
    t.Field("DailyOfferSlots", &PurchasingRoot::DailyOfferSlots);
    t.Field("SpecialOffers", &PurchasingRoot::SpecialOffers);
    t.Field("BundleOfferSlots", &PurchasingRoot::BundleOfferSlots);
    t.Field("AllBundleOffers", &PurchasingRoot::AllBundleOffers);
    // The field has the same name as its type, so within PurchasingRoot's methods the bare name
    // means the field, as in the price lookup above.
    t.Field("GeneratorPriceSettings", &PurchasingRoot::GeneratorPriceSettings);
    t.Field("PremiumPassData", &PurchasingRoot::PremiumPassData);
    t.Field("GoldToSilver", &PurchasingRoot::GoldToSilver);
    t.Field("GoldToReal", &PurchasingRoot::GoldToReal);
    t.Field("ExtraDiscountProbability", &PurchasingRoot::ExtraDiscountProbability);
    t.Field("ExtraDiscountValue", &PurchasingRoot::ExtraDiscountValue);
    t.Field("DailyOfferNewItems", &PurchasingRoot::DailyOfferNewItems);
}
