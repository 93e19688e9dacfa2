#pragma once
// The shop's rotating bundles. `BundleOffers` keeps one `BundleOffer` per bundle slot of the shop
// data; each slot holds a fixed bundle or one drawn by weight (the offers generator) among the
// bundles whose total value fits the slot's range, and is redrawn on its own period: a day, a week
// or a month. A bundle's contents are value budgets; `GenerateRewards` turns them into amounts
// over the currencies' unit generator prices, its random shards drawn with the process-wide
// generator (SharedRange.h). Registered "Vorlenmark.Meta.<Class>"; stored: the fields below.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Common/Logic/Rewards/ShopData.h"
#include "Raid/Logic/Resources/RaidResourcesFwd.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Math/VectorInt.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Meta::Resources {
class BundleOfferRewardData;
struct BundleOfferRandomShardReward;
} // namespace Meta::Resources

namespace Meta {

class IMetaDataAccessor;
class ParsersHost;

class BundleOffer final : public Tidewell::WorldObject {
    SYS_OBJECT(BundleOffer)

public:
    explicit BundleOffer(Sys::Blank b) noexcept;
    BundleOffer(Tidewell::IWorld& world, std::shared_ptr<Common::Resources::BundleOfferData> data,
                std::weak_ptr<IMetaDataAccessor> accessor, Common::Resources::EBundleOfferRefreshType refreshType);
    ~BundleOffer() override;

    void Initialize(std::weak_ptr<IMetaDataAccessor> accessor) { _metaDataAccessor = std::move(accessor); }
    // New data, no purchases yet.
    void Refresh(std::shared_ptr<Common::Resources::BundleOfferData> data);
    const std::shared_ptr<Common::Resources::BundleOfferData>& Data() const noexcept { return _data; }
    std::shared_ptr<Resources::BundleOfferRewardData> RewardData() const;
    Common::Resources::EBundleOfferRefreshType RefreshType() const noexcept { return _refreshType; }
    std::int32_t PurchasesAmount() const noexcept { return _purchasesAmount; }
    std::int32_t PurchasesRemains() const;
    // Unlimited (MaxPurchasesAmount 0) or purchases left.
    bool AvailableToPurchase() const;
    bool Purchase();
    std::int32_t SlotsAmount() const;
    // The slot's budget over the unit generator price, truncated; 0 with a Warning for a price of 0.
    std::int32_t GetRewardAmount(const Common::Resources::CurrencyEntry& currency, Common::Resources::ERarity rarity,
                                 std::int32_t slotPrice) const;
    // Gold, silver, then the currency slots; a gold or silver amount of 0 ends the list.
    std::vector<Common::Resources::CurrencyReward> Currencies() const;
    std::vector<Common::Resources::CurrencyReward> UniqueShards() const;
    // What the shop shows of the random-shard slots: those of any kind by rarity, and those of one
    // kind by kind (buildings' tokens count as Common, equipment's as Rare).
    Sys::Dictionary<Common::Resources::ERarity, std::vector<Common::Resources::CurrencyReward>> RandomShardsWithoutType() const;
    Sys::Dictionary<Common::Resources::ECurrency, std::vector<std::pair<Common::Resources::ERarity, std::int32_t>>>
    RandomShardsWithType() const;
    // The rewards of one purchase, merged by currency.
    std::vector<Common::Resources::CurrencyReward> GenerateRewards() const;
    // The raid item behind a research item (card, potion, relic, equipment, building), whose
    // rarity prices its shards; none for anything else.
    static std::shared_ptr<Raid::Resources::RarityItem>
    GetRaidItemFromMetaItem(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource);

private:
    std::vector<Common::Resources::CurrencyReward> GenerateUnknownShards(const Resources::BundleOfferRandomShardReward& slot,
                                                                         std::int32_t amount) const;

    std::shared_ptr<Common::Resources::BundleOfferData> _data;
    std::int32_t _purchasesAmount = 0;
    Common::Resources::EBundleOfferRefreshType _refreshType = Common::Resources::EBundleOfferRefreshType::Day;
    std::weak_ptr<IMetaDataAccessor> _metaDataAccessor;
};

class BundleOffers final : public Tidewell::WorldObject {
    SYS_OBJECT(BundleOffers)

public:
    using RefreshType = Common::Resources::EBundleOfferRefreshType;

    explicit BundleOffers(Sys::Blank b) noexcept;
    // Draws every slot at once.
    BundleOffers(Tidewell::IWorld& world, std::weak_ptr<IMetaDataAccessor> accessor, std::shared_ptr<ParsersHost> host);
    ~BundleOffers() override;

    void Initialize(std::weak_ptr<IMetaDataAccessor> accessor, std::shared_ptr<ParsersHost> host);
    const Sys::Array<std::shared_ptr<BundleOffer>>& Bundles() const noexcept { return _bundles; }
    const Sys::Dictionary<RefreshType, Sys::DateTime>& RefreshDateTime() const noexcept { return _refreshDateTime; }
    std::int64_t TimeLeft(RefreshType type) const;
    // Every slot drawn again, every refresh time restarted.
    void RecreateBundles();
    // When the type's time has come: its bundles redrawn; answers how many.
    std::uint32_t TryRefresh(RefreshType type);
    static std::int64_t Period(RefreshType type) noexcept;
    Sys::DateTime GetRefreshTime(RefreshType type) const;
    std::shared_ptr<Common::Resources::BundleOfferData> GenerateBundleDataForBundleOffer(std::size_t slotIndex);
    // Slot `slotIndex` drawn again into `bundle`, its purchases back to 0; a slot that finds no
    // bundle this time keeps the one it had.
    void RefreshBundles(std::size_t slotIndex, const std::shared_ptr<BundleOffer>& bundle);
    // The shop's bundles whose total value lies in the range, both ends included.
    std::vector<std::shared_ptr<Common::Resources::BundleOfferData>> GetPossibleBundles(Sys::Vector2Int range) const;
    bool PurchaseBundleOffer(const std::shared_ptr<Common::Resources::PurchasableItemData>& item);
    std::shared_ptr<BundleOffer> GetBundleOffer(const std::shared_ptr<Common::Resources::PurchasableItemData>& item) const;
    // The first bundle that may be bought and whose random shards may be of that kind and rarity.
    std::shared_ptr<BundleOffer> GetBoundBundleOffer(Common::Resources::ECurrency currency, Common::Resources::ERarity rarity) const;
    void DebugSetBundlesRefreshTime(std::int64_t seconds);

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<Common::Resources::PurchasingRoot> Purchasing() const;
    Sys::DateTime Now() const;
    // The slot's data: its fixed bundle, else a weighted draw; none with a Warning.
    std::shared_ptr<Common::Resources::BundleOfferData> DrawForSlot(const Common::Resources::BundleOfferSlot& slot);
    void SendRefreshed(std::vector<RefreshType> types);

    Sys::Array<std::shared_ptr<BundleOffer>> _bundles;
    Sys::Dictionary<RefreshType, Sys::DateTime> _refreshDateTime;

    std::shared_ptr<ParsersHost> _host;
    std::weak_ptr<IMetaDataAccessor> _metaDataAccessor;
};

} // namespace Meta
