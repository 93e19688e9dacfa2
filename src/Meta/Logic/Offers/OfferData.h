#pragma once
// The meta game data of the offers: the daily-offer item, whose packs name the purchasable items a
// daily slot may show; the special-offer item and the reward that unlocks it; the
// unique offers (stepped offers, the fortunes calendar, packs of by-days offers) and the reward
// that unlocks or completes them; the contents of a bundle.
// Registered under "Vorlenmark.Meta.Resources".

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Math/VectorInt.h"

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

// An offer a reward or a quest unlocks for one player; it then lives by its condition.
class SpecialOfferData : public Common::Resources::PurchasableItemData {
    SYS_OBJECT(SpecialOfferData)

public:
    enum class EConditionOfExistence : std::int32_t { Time = 0, Permanent = 1, DragonHeart = 2 };
    friend SYS_TYPE_OF(EConditionOfExistence);

    SpecialOfferData() = default;
    explicit SpecialOfferData(Sys::Blank b)
        : PurchasableItemData(b), ShowOnHomePanelTime(0), LifeTimeInSeconds(0), ExtraLifeTimeInSeconds(0),
          HasLastChance(false)
    {
    }

    bool IsShowableOnMainPanel() const noexcept { return !IsOnlyShop; }
    bool IsHaveTime() const override { return ConditionOfExistence == EConditionOfExistence::Time; }
    bool HideReward() const override { return true; }
    bool HideIsDiscount() const override { return true; }
    bool HideDiscountPrice() const override { return false; }

    std::vector<std::shared_ptr<Common::Resources::PurchasableItemData>> ExtraRewards;
    bool HideAfterPurchase = false;
    EConditionOfExistence ConditionOfExistence = EConditionOfExistence::Time;
    // Shown in the shop only, never on the home panel.
    bool IsOnlyShop = false;
    // Restarted by every daily refresh; never unlocked by a reward.
    bool IsOneBuckOffer = false;
    std::shared_ptr<ChestData> Chest;
    // Seconds after its start during which an offer that is not timed shows on the home panel.
    std::int32_t ShowOnHomePanelTime = 604800;
    std::int32_t LifeTimeInSeconds = 300;
    std::int32_t ExtraLifeTimeInSeconds = 120;
    bool HasLastChance = true;
    bool IsRepeatable = false;
    // The pause after the extra time before a repeatable offer runs again.
    std::int32_t RepeatTimeInSecond = 0;
    // Research items; the offer is inactive as soon as any of them is unlocked.
    std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>> CheckContent;
    std::int32_t SortOrder = 0;
};

// Unlocks its special offer and credits nothing else.
class SpecialOfferRewardData : public Common::Resources::BaseRewardData {
    SYS_OBJECT(SpecialOfferRewardData)

public:
    SpecialOfferRewardData() = default;
    explicit SpecialOfferRewardData(Sys::Blank b) : BaseRewardData(b) {}

    std::shared_ptr<SpecialOfferData> Offer;
};

// An offer a reward unlocks once per profile; it runs for a time, may repeat, and ends complete.
class BaseUniqueOfferData : public Common::Resources::PurchasableItemData {
    SYS_OBJECT(BaseUniqueOfferData)

public:
    BaseUniqueOfferData() = default;
    explicit BaseUniqueOfferData(Sys::Blank b) : PurchasableItemData(b), LifeTimeInSeconds(0) {}

    // One run; 0 or less: the offer never runs out.
    std::int32_t LifeTimeInSeconds = 300;
    // The pause after a run's end before the next.
    std::int32_t RepeatTimeInSecond = 0;
    // Runs at most, the first included.
    std::int32_t RepeatCount = 0;
};

// Items sold one after the other, in this order.
class SteppedOfferData : public BaseUniqueOfferData {
    SYS_OBJECT(SteppedOfferData)

public:
    SteppedOfferData() = default;
    explicit SteppedOfferData(Sys::Blank b) : BaseUniqueOfferData(b) {}

    Sys::Array<std::shared_ptr<Common::Resources::PurchasableItemData>> Steps;
};

// One reward per ticket, the reward of each step drawn among the rewards of that step's size.
class FortunesCalendarOfferData : public BaseUniqueOfferData {
    SYS_OBJECT(FortunesCalendarOfferData)

public:
    enum class ERewardType : std::int32_t { Small = 0, Medium = 1, Big = 2, VeryBig = 3 };
    friend SYS_TYPE_OF(ERewardType);

    struct FortuneReward {
        SYS_TYPE(FortuneReward)

        ERewardType Type = ERewardType::Small;
        std::shared_ptr<Common::Resources::BaseRewardData> Reward;
    };

    FortunesCalendarOfferData() = default;
    explicit FortunesCalendarOfferData(Sys::Blank b) : BaseUniqueOfferData(b) {}

    Sys::Array<FortuneReward> Rewards;
    // The size of the reward at each step.
    Sys::Array<ERewardType> Steps;
    // Their count bounds the tickets that can be bought.
    Sys::Array<std::shared_ptr<Common::Resources::PurchasableItemData>> TicketPurchasableItems;
    // The quest of the free ticket.
    std::shared_ptr<Platform::Logic::Resources::Resource> TicketQuest;
};

// A pack that pays out day by day: day i from 86400 x i seconds after the purchase.
class ByDaysOfferData : public Common::Resources::PurchasableItemData {
    SYS_OBJECT(ByDaysOfferData)

public:
    struct DayRewards {
        SYS_TYPE(DayRewards)

        // Reward assets or research items, credited together.
        Sys::Array<std::shared_ptr<Platform::Logic::Resources::Resource>> Rewards;
    };

    ByDaysOfferData() = default;
    explicit ByDaysOfferData(Sys::Blank b) : PurchasableItemData(b) {}

    Sys::Array<DayRewards> RewardsByDay;
};

class PacksOfferData : public BaseUniqueOfferData {
    SYS_OBJECT(PacksOfferData)

public:
    PacksOfferData() = default;
    explicit PacksOfferData(Sys::Blank b) : BaseUniqueOfferData(b) {}

    Sys::Array<std::shared_ptr<ByDaysOfferData>> Packs;
};

// Unlocks its unique offer, or completes it; credits nothing else.
class UniqueOfferRewardData : public Common::Resources::BaseRewardData {
    SYS_OBJECT(UniqueOfferRewardData)

public:
    UniqueOfferRewardData() = default;
    explicit UniqueOfferRewardData(Sys::Blank b) : BaseRewardData(b), Complete(false) {}

    std::shared_ptr<BaseUniqueOfferData> Offer;
    bool Complete = false;
};

// A bundle's slot of random shards: of a kind (None: any) and rarity (None: any), split into
// TypesPerReward different shards, worth GeneratorPrice.
struct BundleOfferRandomShardReward {
    SYS_TYPE(BundleOfferRandomShardReward)

    Common::Resources::CurrencyEntry Currency;
    Common::Resources::ERarity Rarity = Common::Resources::ERarity::None;
    Sys::Vector2Int TypesPerReward;
    std::int32_t GeneratorPrice = 0;
};

// A bundle's slot of one currency (a plain currency, or the shards of one named item).
struct BundleOfferCurrencyReward {
    SYS_TYPE(BundleOfferCurrencyReward)

    Common::Resources::CurrencyEntry Currency;
    std::int32_t GeneratorPrice = 0;
};

// What a bundle gives, as value budgets: each slot's amount is its budget over the currency's
// unit generator price.
class BundleOfferRewardData : public Common::Resources::BaseRewardData {
    SYS_OBJECT(BundleOfferRewardData)

public:
    BundleOfferRewardData() = default;
    explicit BundleOfferRewardData(Sys::Blank b) : BaseRewardData(b) {}

    // The sum of every slot's budget.
    std::int64_t GetGeneratorPrice() const;

    std::vector<BundleOfferRandomShardReward> RandomShards;
    std::vector<BundleOfferCurrencyReward> UniqueShards;
    std::vector<BundleOfferCurrencyReward> Currencies;
    std::int32_t GoldGeneratorPrice = 0;
    std::int32_t SilverGeneratorPrice = 0;
};

} // namespace Meta::Resources
