/*
 * Plain data holders with almost no behaviour: the predicates, display flags and conversion rates
 * are worked out from the fields on each call, so nothing is cached. Items derive from
 * PurchasableItemData and are mostly held as shared pointers to that base. The resource and entry
 * classes have two constructors: the default one applies the member defaults, while the one taking
 * Sys::Blank starts with each number at zero. PurchasingRoot ties the parts together through its
 * item lists, offer slots, generator prices and premium-pass root.
 */
#pragma once
// The shop's configuration: purchasable items with their prices, rewards and display flags, the
// specialised items (bundle offers, premium-pass options and root, random shards) and
// PurchasingRoot, which gathers the whole shop. Registered under "Vorlenmark.Common.Resources".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Rewards/RewardData.h"
#include "Platform/Logic/Resources/AssetReference.h"

namespace Common::Resources {

// Says how an item is bought, and is what the Is... predicates of PurchasableItemData test. Simple
// is zero, so a blank item starts as Simple.
enum class EPurchaseType : std::int32_t {
    Simple = 0,
    Offer = 1,
    StartingEquipSlot = 2,
    PartSteppedOffer = 3,
    BattlePassPremium = 4,
    PremiumAccount = 5,
    BundleOffer = 6,
    OfferPack = 7,
};
SYS_TYPE_OF(EPurchaseType);

// Independent of EPurchaseType, though some names occur in both with different numbers:
// BundleOffer is 6 there and 18 here, StartingEquipSlot 2 there and 10 here. Never cast one to the
// other. None is 255, so a default or blank item reads as Gold, not None.
enum class PurchasableItemType : std::int32_t {
    Gold = 0,
    Silver = 1,
    Energy = 2,
    Chest = 3,
    DailyOffer = 4,
    Shard = 5,
    RandomShard = 6,
    SpecialOffer = 7,
    EnergyDailyDungeon = 8,
    UpgradeLevel = 9,
    StartingEquipSlot = 10,
    HorrorPassPoints = 11,
    BattlePassPremium = 12,
    Combined = 13,
    DistributedShards = 14,
    PremiumPass = 15,
    FortunesCalendarTicket = 16,
    EnergyPvpArena = 17,
    BundleOffer = 18,
    OfferPack = 19,
    None = 255,
};
SYS_TYPE_OF(PurchasableItemType);

enum class EShowType : std::int32_t { Unique = 0, EarlyUnlock = 1, Progression = 2, DragonHeart = 3, Customization = 4 };
SYS_TYPE_OF(EShowType);

enum class EBundleOfferRefreshType : std::int32_t { Day = 0, Week = 1, Month = 2 };
SYS_TYPE_OF(EBundleOfferRefreshType);

// A shop price: fractional amounts exist for real money.
struct PurchasingPriceEntry {
    SYS_TYPE(PurchasingPriceEntry)

    CurrencyEntry Currency;
    // Binary floats hold sums such as 4.99 only approximately, so an exact comparison with a
    // computed amount can fail.
    float Amount = 0;
    // The remote-configuration key of a replacement amount; empty for none.
    std::string RemoteConfigKey;
};

class PurchasableItemData : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(PurchasableItemData)

public:
    PurchasableItemData() = default;
    // RewardsAmount is the one field here whose default is not zero, so it is the one reset. A new
    // field with a non-zero default needs an entry in this list too, or blank items will start
    // with that default.
    explicit PurchasableItemData(Sys::Blank b) : Resource(b), RewardsAmount(0) {}

    // Display flags; the meta world's daily-offer and special-offer items override some.
    virtual bool IsHaveTime() const { return false; }
    virtual bool HideReward() const { return false; }
    virtual bool HidePrice() const { return false; }
    virtual bool HideAmount() const { return false; }
    virtual bool HideIsDiscount() const { return false; }
    // This flag and HideNoDiscountPackage follow IsDiscount at the moment of the call: while it is
    // false both answer true, whatever OldPrice and OldPricePackage hold.
    virtual bool HideDiscountPrice() const { return !IsDiscount; }
    virtual bool HideNoDiscountPackage() const { return !IsDiscount; }
    virtual bool HideAsset() const { return false; }

    // Offered outside the plain shop list.
    bool IsSpecialContent() const noexcept;
    // These predicates look at PurchaseType and not at Type: an item whose Type is BundleOffer but
    // whose PurchaseType is Simple is no bundle offer to them. As one field decides, at most one
    // of them is true for an item.
    bool IsOffer() const noexcept { return PurchaseType == EPurchaseType::Offer; }
    bool IsStartingEquipSlot() const noexcept { return PurchaseType == EPurchaseType::StartingEquipSlot; }
    bool IsPartSteppedOffer() const noexcept { return PurchaseType == EPurchaseType::PartSteppedOffer; }
    bool IsBattlePassPremium() const noexcept { return PurchaseType == EPurchaseType::BattlePassPremium; }
    bool IsPremiumAccount() const noexcept { return PurchaseType == EPurchaseType::PremiumAccount; }
    bool IsBundleOffer() const noexcept { return PurchaseType == EPurchaseType::BundleOffer; }
    bool IsOfferPack() const noexcept { return PurchaseType == EPurchaseType::OfferPack; }
    // A zero or negative bonus counts as none.
    bool HasFirstPurchaseBonus() const noexcept { return FirstPurchaseBonus > 0; }

    EPurchaseType PurchaseType = EPurchaseType::Simple;
    PurchasableItemType Type = PurchasableItemType::Gold;
    EShowType ShowType = EShowType::Unique;
    // Null until filled, like the other shared pointers of the item, so check before
    // dereferencing.
    std::shared_ptr<BaseRewardData> Reward;
    std::int32_t RewardsAmount = 1;
    PurchasingPriceEntry Price;
    bool IsDiscount = false;
    PurchasingPriceEntry OldPrice;
    std::string OldPricePackage;
    std::shared_ptr<Platform::Logic::Resources::AssetReference> Asset;
    // An owning link to another item, which may have its own alternative. The links must not form
    // a ring: items that own each other through shared pointers are never released, and a walk
    // along them would not end.
    std::shared_ptr<PurchasableItemData> AlternativeOption;
    std::shared_ptr<Platform::Logic::Resources::AssetReference> OffersHubAsset;
    std::int32_t AmountToShow = 0;
    float DragonPower = 0;
    float FirstPurchaseBonus = 0;
};

class BundleOfferData : public PurchasableItemData {
    SYS_OBJECT(BundleOfferData)

public:
    BundleOfferData() = default;
    // Weight and MaxPurchasesAmount default to zero already, so the blank form has nothing to
    // reset.
    explicit BundleOfferData(Sys::Blank b) : PurchasableItemData(b) {}

    float Weight = 0;
    std::int32_t MaxPurchasesAmount = 0;
};

// One premium-pass option.
class PremiumPassItemData : public PurchasableItemData {
    SYS_OBJECT(PremiumPassItemData)

public:
    // 7 days * 24 hours * 3600 seconds = 604800.
    static constexpr std::int32_t OneWeekSeconds = 604800;

    PremiumPassItemData() = default;
    // Without this reset a blank option would start with a duration of one week instead of 0.
    explicit PremiumPassItemData(Sys::Blank b) : PurchasableItemData(b), Duration(0) {}

    bool IsOldPremium = false;
    bool IsAdvanced = false;
    bool IsUpgrade = false;
    // Seconds.
    std::int32_t Duration = OneWeekSeconds;
    std::int32_t DungeonTokensPerDay = 0;
};

class PremiumPassRootData : public PurchasableItemData {
    SYS_OBJECT(PremiumPassRootData)

public:
    PremiumPassRootData() = default;
    // Clears the four numbers at the end of the class whose defaults are 36, 50, 2 and 2; the
    // pointers and Options start empty anyway.
    explicit PremiumPassRootData(Sys::Blank b)
        : PurchasableItemData(b), StartShowDragonPower(0), ExtraMaxEnergy(0), EnergyReplenishBooster(0),
          SilverMultiplier(0)
    {
    }

    Sys::Array<std::shared_ptr<PremiumPassItemData>> Options;
    // The six named options are separate pointers beside Options; setting one does not add it to
    // the array, nor the other way round.
    std::shared_ptr<PremiumPassItemData> Basic30Days;
    std::shared_ptr<PremiumPassItemData> BasicLifetime;
    std::shared_ptr<PremiumPassItemData> Advanced30Days;
    std::shared_ptr<PremiumPassItemData> AdvancedLifetime;
    std::shared_ptr<PremiumPassItemData> Upgrade30Days;
    std::shared_ptr<PremiumPassItemData> UpgradeLifetime;
    std::int32_t StartShowDragonPower = 36;
    std::int32_t ExtraMaxEnergy = 50;
    std::int32_t EnergyReplenishBooster = 2;
    std::int32_t SilverMultiplier = 2;
};

class RandomShardData : public PurchasableItemData {
    SYS_OBJECT(RandomShardData)

public:
    RandomShardData() = default;
    explicit RandomShardData(Sys::Blank b) : PurchasableItemData(b) {}
};

// What a shop screen hands to the buying step.
class PurchaseEntry : public Sys::Object {
    SYS_OBJECT(PurchaseEntry)

public:
    PurchaseEntry() = default;
    explicit PurchaseEntry(Sys::Blank b) : Object(b) {}

    std::shared_ptr<PurchasableItemData> Data;
    // A price of its own beside the one in Data: changing it leaves the shared item's price as it
    // was.
    PurchasingPriceEntry Price;
    std::vector<CurrencyReward> Rewards;
};

struct OfferWeight {
    SYS_TYPE(OfferWeight)

    float Weight = 0;
    std::shared_ptr<PurchasableItemData> DailyOfferData;
};

struct DailyOfferSlot {
    SYS_TYPE(DailyOfferSlot)

    Sys::Array<OfferWeight> Offers;
};

// DailyOfferNewItems holds these through shared pointers, so an element can be null, while an
// OfferWeight lies in its slot's array by value.
class NewItemWeight : public Sys::Object {
    SYS_OBJECT(NewItemWeight)

public:
    NewItemWeight() = default;
    explicit NewItemWeight(Sys::Blank b) : Object(b) {}

    float Weight = 0;
    std::shared_ptr<PurchasableItemData> DailyOfferData;
    std::int32_t replaceSlotIndex = 0;
    ERarity Rarity{};
};

// Not the same type as VillageCharacter::RarityProbability, which is nested in its class and has a
// Probability field instead of a Weight.
struct RarityProbability {
    SYS_TYPE(RarityProbability)

    float Weight = 0;
    ERarity Rarity{};
};

struct BundleOfferSlot {
    SYS_TYPE(BundleOfferSlot)

    Sys::Vector2Int GeneratorPriceRange;
    std::shared_ptr<PurchasableItemData> SpecifiedBundleData;
    EBundleOfferRefreshType RefreshType = EBundleOfferRefreshType::Day;
};

// A row is identified by currency and rarity together; CurrencyGeneratorPrice rows carry no
// rarity.
struct ResourceGeneratorPrice {
    SYS_TYPE(ResourceGeneratorPrice)

    ECurrency Type{};
    ERarity Rarity{};
    float Price = 0;
};

struct CurrencyGeneratorPrice {
    SYS_TYPE(CurrencyGeneratorPrice)

    ECurrency Type{};
    float Price = 0;
};

// Plain vectors without an index: nothing here prevents two rows with the same key, so keep the
// keys unique when filling them.
struct GeneratorPriceSettings {
    SYS_TYPE(GeneratorPriceSettings)

    std::vector<ResourceGeneratorPrice> RandomShards;
    std::vector<ResourceGeneratorPrice> KnownShards;
    std::vector<CurrencyGeneratorPrice> Currencies;
};

class PurchasingRoot : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(PurchasingRoot)

public:
    PurchasingRoot() = default;
    // Resets the six numbers with non-zero defaults. The two exchange rates must then be filled
    // before SilverToGold or RealToGold is called, as dividing by a zero rate gives no usable
    // number.
    explicit PurchasingRoot(Sys::Blank b)
        : Resource(b), DailyOffersRefreshCostStart(0), DailyOffersRefreshCostIncrement(0),
          DailyOffersRefreshFreeCount(0), GoldToSilver(0), GoldToReal(0), ExtraDiscountValue(0)
    {
    }

    // The inverse of the stored rate: with GoldToSilver at 20, one silver is worth 1 / 20 = 0.05
    // gold.
    float SilverToGold() const noexcept { return 1.0f / GoldToSilver; }
    // With GoldToReal at 0.01, one unit of real money is worth 1 / 0.01 = 100 gold.
    float RealToGold() const noexcept { return 1.0f / GoldToReal; }

    // The generator price of one unit of the currency at that rarity; 0 when the settings have no
    // row for it. Callers that divide by it must treat 0 as "cannot be generated".
    float GetResourceGeneratorPrice(const CurrencyEntry& currencyEntry, ERarity rarity) const noexcept;

    // Elements are typed as the base class, so reaching the fields of a derived item such as
    // BundleOfferData takes a cast.
    Sys::Array<std::shared_ptr<PurchasableItemData>> AllItems;
    std::int32_t DailyOffersRefreshCostStart = 50;
    std::int32_t DailyOffersRefreshCostIncrement = 50;
    std::int32_t DailyOffersRefreshFreeCount = 1;
    Sys::Array<DailyOfferSlot> DailyOfferSlots;
    Sys::Array<std::shared_ptr<PurchasableItemData>> SpecialOffers;
    Sys::Array<BundleOfferSlot> BundleOfferSlots;
    Sys::Array<std::shared_ptr<PurchasableItemData>> AllBundleOffers;
    ::Common::Resources::GeneratorPriceSettings GeneratorPriceSettings;
    std::shared_ptr<PremiumPassRootData> PremiumPassData;
    float GoldToSilver = 20;
    float GoldToReal = 0.01f;
    Sys::Array<RarityProbability> ExtraDiscountProbability;
    float ExtraDiscountValue = 0.3f;
    Sys::Array<std::shared_ptr<NewItemWeight>> DailyOfferNewItems;
};

} // namespace Common::Resources
