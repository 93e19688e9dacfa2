/*
 * Fills the shop's bundle slots, replaces their bundles when a refresh time has passed, and turns
 * a bundle into concrete rewards. A slot uses its specified bundle, or else a weighted draw among
 * the bundles in its price range. An offer counts purchases against the bundle's limit and works
 * out amounts by dividing a slot's generator price by the price of the resource. Those amounts
 * feed both the previews and GenerateRewards, which also draws the random shards. Purchasing and
 * generating are separate steps: Purchase just counts. The collection's host and accessor are not
 * registered fields, so Initialize must supply them to a restored object before it draws.
 */
#include "Meta/Logic/Offers/BundleOffers.h"

#include <algorithm>

#include "Common/Logic/Scripts/RandomUtils.h"
#include "Meta/Logic/Base/MetaDataAccessor.h"
#include "Meta/Logic/Offers/Offer.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Meta/Logic/Offers/ParsersHost.h"
#include "Meta/Logic/Offers/SharedRange.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Rewards/RewardGenerator.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::BundleOffer, "Vorlenmark.Meta.BundleOffer")
{
    using B = Meta::BundleOffer;
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    t.Field("_data", &B::_data).NonPublic().SerializeField();
    t.Field("_purchasesAmount", &B::_purchasesAmount).NonPublic().SerializeField();
    t.Field("_refreshType", &B::_refreshType).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::BundleOffers, "Vorlenmark.Meta.BundleOffers")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    t.Field("_bundles", &Meta::BundleOffers::_bundles).NonPublic().SerializeField();
    t.Field("_refreshDateTime", &Meta::BundleOffers::_refreshDateTime).NonPublic().SerializeField();
}

namespace Meta {

using Common::Resources::CurrencyEntry;
using Common::Resources::CurrencyReward;
using Common::Resources::ECurrency;
using Common::Resources::ERarity;
using RefreshType = Common::Resources::EBundleOfferRefreshType;

namespace {

// The reward keeps its amount as text in a string resource, so changing an amount later means
// building a new reward.
CurrencyReward RewardOf(const CurrencyEntry& entry, std::int32_t amount)
{
    return {entry, Sys::MakeShared<Platform::Logic::Resources::PStringData>(std::to_string(amount))};
}

// The rarity of the raid item behind a research item; None for anything else.
ERarity ResearchRarity(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource)
{
    const auto raid = BundleOffer::GetRaidItemFromMetaItem(resource);
    return raid ? raid->Rarity : ERarity::None;
}

// Filters the allowed shards by what the slot fixes. With no currency type, the rarity alone
// decides, and a slot without a rarity takes everything. With a type, the type must match and the
// rarity too, except for building and equipment tokens, where the slot's rarity is ignored. A slot
// with no type and rarity Rare thus takes shards of different types whose raid item is Rare.
std::vector<CurrencyEntry> PossibleShards(const Resources::BundleOfferRandomShardReward& slot,
                                          const std::vector<CurrencyEntry>& allowed)
{
    std::vector<CurrencyEntry> shards;
    const ECurrency kind = slot.Currency.Type;
    for (const CurrencyEntry& entry : allowed) {
        bool take = false;
        if (kind == ECurrency::None)
            take = slot.Rarity == ERarity::None || ResearchRarity(entry.Bind) == slot.Rarity;
        else if (kind == ECurrency::TokenBuilding || kind == ECurrency::TokenEquipment || slot.Rarity == ERarity::None)
            take = entry.Type == kind;
        else
            take = entry.Type == kind && ResearchRarity(entry.Bind) == slot.Rarity;
        if (take)
            shards.push_back(entry);
    }
    return shards;
}

} // namespace

// ---- BundleOffer ----

BundleOffer::BundleOffer(Sys::Blank b) noexcept
    : WorldObject(b), _purchasesAmount(0), _refreshType(Common::Resources::EBundleOfferRefreshType::Day)
{
}

BundleOffer::BundleOffer(Tidewell::IWorld& world, std::shared_ptr<Common::Resources::BundleOfferData> data,
                         std::weak_ptr<IMetaDataAccessor> accessor, Common::Resources::EBundleOfferRefreshType refreshType)
    : WorldObject(world), _data(std::move(data)), _refreshType(refreshType), _metaDataAccessor(std::move(accessor))
{
    IsDirty(true);
}

BundleOffer::~BundleOffer() = default;

// Puts a new bundle into the same offer object, so holders of the offer see the change. The
// purchase count starts over because the limit belongs to the bundle; the refresh type stays, as
// it belongs to the slot.
void BundleOffer::Refresh(std::shared_ptr<Common::Resources::BundleOfferData> data)
{
    _data = std::move(data);
    _purchasesAmount = 0;
    IsDirty(true);
}

// Null covers both missing data and a reward of another class. The methods that build rewards
// answer it with an empty result.
std::shared_ptr<Resources::BundleOfferRewardData> BundleOffer::RewardData() const
{
    return _data ? std::dynamic_pointer_cast<Resources::BundleOfferRewardData>(_data->Reward) : nullptr;
}

// Clamped so that a limit lower than the count does not go negative: 5 purchases against a limit
// of 3 leave 0. A bundle without a limit also gives 0 here, so use AvailableToPurchase to decide
// whether it can be bought.
std::int32_t BundleOffer::PurchasesRemains() const
{
    return _data ? std::max(_data->MaxPurchasesAmount - _purchasesAmount, 0) : 0;
}

// A limit of 0 means the bundle can be bought without end.
bool BundleOffer::AvailableToPurchase() const { return _data && (_data->MaxPurchasesAmount == 0 || PurchasesRemains() > 0); }

// Counts the purchase and nothing more; the rewards have to be generated and given by the caller.
// A refusal changes no state.
bool BundleOffer::Purchase()
{
    if (!AvailableToPurchase())
        return false;
    ++_purchasesAmount;
    IsDirty(true);
    return true;
}

// Counts what is configured, without asking whether a slot's amount comes out as 0. One unique
// shard, two random ones, no currencies, a gold price and no silver price make 4 slots.
std::int32_t BundleOffer::SlotsAmount() const
{
    const auto reward = RewardData();
    if (!reward)
        return 0;
    return static_cast<std::int32_t>(reward->UniqueShards.size() + reward->RandomShards.size() + reward->Currencies.size()) +
           (reward->GoldGeneratorPrice > 0 ? 1 : 0) + (reward->SilverGeneratorPrice > 0 ? 1 : 0);
}

// Tells how many units a slot's price buys: 1000 at a unit price of 300 gives 3, and 200 at the
// same price gives 0. Callers treat 0 as a slot to leave out.
std::int32_t BundleOffer::GetRewardAmount(const CurrencyEntry& currency, ERarity rarity, std::int32_t slotPrice) const
{
    const auto accessor = _metaDataAccessor.lock();
    const auto data = accessor ? accessor->Data() : nullptr;
    // A lost accessor, missing data and a missing purchasing root end up as price 0, the same as a
    // resource without a price. The check below then logs it and avoids a division by zero.
    const float price = data && data->PurchasingRoot ? data->PurchasingRoot->GetResourceGeneratorPrice(currency, rarity) : 0;
    if (price == 0) {
        Core::Log::Warning(Sys::Format("Wrong resource generator price {0} {1}", currency.ToString(), Sys::EnumToString(rarity)));
        return 0;
    }
    // Single precision, truncated toward zero.
    const float amount = static_cast<float>(slotPrice) / price;
    return Sys::SaturatingCast<std::int32_t>(static_cast<double>(amount));
}

std::vector<CurrencyReward> BundleOffer::Currencies() const
{
    std::vector<CurrencyReward> rewards;
    const auto reward = RewardData();
    if (!reward)
        return rewards;
    // Gold comes before silver in the result. A price of 0 or less means the bundle has no such
    // slot, so it is passed over without the warning a failed price lookup would log.
    for (const auto& [kind, price] : {std::pair{ECurrency::Gold, reward->GoldGeneratorPrice},
                                      std::pair{ECurrency::Silver, reward->SilverGeneratorPrice}}) {
        if (price <= 0)
            continue;
        const std::int32_t amount = GetRewardAmount(CurrencyEntry(kind), ERarity::None, price);
        if (amount == 0)
            return rewards;
        rewards.push_back(RewardOf(CurrencyEntry(kind), amount));
    }
    for (const auto& slot : reward->Currencies) {
        // Just the type is carried over; a resource bound to the slot's currency affects neither
        // the price nor the reward.
        const CurrencyEntry kind(slot.Currency.Type);
        const std::int32_t amount = GetRewardAmount(kind, ERarity::None, slot.GeneratorPrice);
        if (amount != 0)
            rewards.push_back(RewardOf(kind, amount));
    }
    return rewards;
}

// The price depends on rarity, and these slots carry none of their own, so it is read from the
// raid item behind the bound resource. A resource that is no research item is priced with rarity
// None.
std::vector<CurrencyReward> BundleOffer::UniqueShards() const
{
    std::vector<CurrencyReward> rewards;
    const auto reward = RewardData();
    if (!reward)
        return rewards;
    for (const auto& slot : reward->UniqueShards) {
        const std::int32_t amount = GetRewardAmount(slot.Currency, ResearchRarity(slot.Currency.Bind), slot.GeneratorPrice);
        if (amount != 0)
            rewards.push_back(RewardOf(slot.Currency, amount));
    }
    return rewards;
}

// A preview for slots that leave the shard type open, grouped by rarity. The entries keep currency
// type None, so they can be shown but do not say which shard will be given; GenerateUnknownShards
// settles that.
Sys::Dictionary<ERarity, std::vector<CurrencyReward>> BundleOffer::RandomShardsWithoutType() const
{
    Sys::Dictionary<ERarity, std::vector<CurrencyReward>> shards;
    const auto reward = RewardData();
    if (!reward)
        return shards;
    for (const auto& slot : reward->RandomShards) {
        if (slot.Currency.Type != ECurrency::None)
            continue;
        const std::int32_t amount = GetRewardAmount(slot.Currency, slot.Rarity, slot.GeneratorPrice);
        if (amount == 0)
            continue;
        // The list is created once a slot has an amount, so a key in the result means at least one
        // reward. GetBoundBundleOffer relies on this when it tests for the key alone.
        if (!shards.ContainsKey(slot.Rarity))
            shards.Add(slot.Rarity, {});
        shards[slot.Rarity].push_back(RewardOf(slot.Currency, amount));
    }
    return shards;
}

// The counterpart for slots that name a shard type; together the two methods split the random
// slots without overlap. Several slots of one type add separate pairs, which are not summed.
Sys::Dictionary<ECurrency, std::vector<std::pair<ERarity, std::int32_t>>> BundleOffer::RandomShardsWithType() const
{
    Sys::Dictionary<ECurrency, std::vector<std::pair<ERarity, std::int32_t>>> shards;
    const auto reward = RewardData();
    if (!reward)
        return shards;
    for (const auto& slot : reward->RandomShards) {
        const ECurrency kind = slot.Currency.Type;
        if (kind == ECurrency::None)
            continue;
        // Building tokens are listed and priced as Common and equipment tokens as Rare, whatever
        // rarity the slot holds. For other types the slot's rarity is used, and it may be None.
        const ERarity rarity = kind == ECurrency::TokenBuilding    ? ERarity::Common
                               : kind == ECurrency::TokenEquipment ? ERarity::Rare
                                                                   : slot.Rarity;
        const std::int32_t amount = GetRewardAmount(slot.Currency, rarity, slot.GeneratorPrice);
        if (amount == 0)
            continue;
        if (!shards.ContainsKey(kind))
            shards.Add(kind, {});
        shards[kind].emplace_back(rarity, amount);
    }
    return shards;
}

// Splits an amount over a random number of different shards that fit the slot. An empty result
// means the accessor is gone or nothing fits, and the caller then adds nothing for the slot.
std::vector<CurrencyReward> BundleOffer::GenerateUnknownShards(const Resources::BundleOfferRandomShardReward& slot,
                                                               std::int32_t amount) const
{
    std::vector<CurrencyReward> rewards;
    const auto accessor = _metaDataAccessor.lock();
    if (!accessor)
        return rewards;
    // The candidate list is asked for up to three times with different flags, moving on just when
    // the previous answer held nothing for this slot. The order matters: a later list must not
    // replace an earlier one that already had a match.
    auto candidates = PossibleShards(slot, accessor->GetAllowableShardsForReward(false, false, false));
    if (candidates.empty())
        candidates = PossibleShards(slot, accessor->GetAllowableShardsForReward(true, false, false));
    if (candidates.empty())
        candidates = PossibleShards(slot, accessor->GetAllowableShardsForReward(true, false, true));
    if (candidates.empty()) {
        // Nothing to draw from: the slot gives nothing rather than a shard of no item.
        Core::Log::Warning(Sys::Format("No possible shards for a bundle slot (bundle='{0}' currency={1} rarity={2})",
                                       _data ? _data->Name() : std::string(), slot.Currency.ToString(),
                                       Sys::EnumToString(slot.Rarity)));
        return rewards;
    }
    const auto count = static_cast<std::int32_t>(candidates.size());
    // Both ends are capped by the number of candidates, since a shard is drawn at most once. A
    // setting of 2 to 5 types with 3 candidates becomes 2 to 3.
    const std::int32_t n = SharedRange(std::min(slot.TypesPerReward.x, count), std::min(slot.TypesPerReward.y, count));
    // Whole shares, with the remainder kept apart: 10 over 3 shards gives 3 each and 1 left over.
    // If the draw gives 0 types, the share is 0 and the whole amount becomes the remainder.
    const std::int32_t per = n > 0 ? amount / n : 0;
    const std::int32_t rest = n > 0 ? amount % n : amount;
    // Runs at least once, so even with 0 types there is one shard to carry the remainder.
    for (std::int32_t i = 0; i < std::max(n, 1) && !candidates.empty(); ++i) {
        const auto at = static_cast<std::size_t>(SharedRange(0, static_cast<std::int32_t>(candidates.size()) - 1));
        rewards.push_back(RewardOf(candidates[at], per));
        // Taken out of the pool so that the next draw gives a different shard.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // One random shard receives the whole remainder, turning 3, 3, 3 into 3, 3, 4. The list cannot
    // be empty here, because the loop above ran with at least one candidate.
    if (rest > 0) {
        const auto at = static_cast<std::size_t>(SharedRange(0, static_cast<std::int32_t>(rewards.size()) - 1));
        const CurrencyEntry shard = rewards[at].Item;
        // The reward is replaced and not edited, since its amount is stored as text. The new one
        // goes to the end, so the order of the list changes.
        rewards.erase(rewards.begin() + static_cast<std::ptrdiff_t>(at));
        rewards.push_back(RewardOf(shard, per + rest));
    }
    return rewards;
}

// Accepts null: the cast of a null pointer gives null, and so does a resource that is no research
// item or whose raid item has no rarity.
std::shared_ptr<Raid::Resources::RarityItem>
BundleOffer::GetRaidItemFromMetaItem(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource)
{
    const auto* research = dynamic_cast<const Resources::ResearchItemBase*>(resource.get());
    return research ? std::dynamic_pointer_cast<Raid::Resources::RarityItem>(research->RaidItem()) : nullptr;
}

// Random shards are drawn anew on each call, so two calls for the same offer can differ. A caller
// that shows the rewards and then grants them must keep one result and use it for both.
std::vector<CurrencyReward> BundleOffer::GenerateRewards() const
{
    std::vector<CurrencyReward> rewards;
    const auto reward = RewardData();
    if (!reward)
        return rewards;
    for (const auto& slot : reward->RandomShards) {
        const std::int32_t amount = GetRewardAmount(slot.Currency, slot.Rarity, slot.GeneratorPrice);
        if (amount == 0)
            continue;
        auto shards = GenerateUnknownShards(slot, amount);
        rewards.insert(rewards.end(), shards.begin(), shards.end());
    }
    // Unique shards and currencies join the random ones before the list goes to CombineRewards, so
    // entries from different slots are combined together.
    for (auto list : {UniqueShards(), Currencies()})
        rewards.insert(rewards.end(), list.begin(), list.end());
    return RewardGenerator::CombineRewards(rewards);
}

// ---- BundleOffers ----

BundleOffers::BundleOffers(Sys::Blank b) noexcept : WorldObject(b) {}

// The host and the accessor are set in the initialiser list because the first draw happens in the
// body and reads both.
BundleOffers::BundleOffers(Tidewell::IWorld& world, std::weak_ptr<IMetaDataAccessor> accessor, std::shared_ptr<ParsersHost> host)
    : WorldObject(world), _host(std::move(host)), _metaDataAccessor(std::move(accessor))
{
    RecreateBundles();
}

BundleOffers::~BundleOffers() = default;

// Just binds the two services. It draws nothing and leaves the stored bundles and refresh times as
// they are.
void BundleOffers::Initialize(std::weak_ptr<IMetaDataAccessor> accessor, std::shared_ptr<ParsersHost> host)
{
    _metaDataAccessor = std::move(accessor);
    _host = std::move(host);
}

std::shared_ptr<Common::Resources::PurchasingRoot> BundleOffers::Purchasing() const
{
    const auto& data = _host ? _host->Data() : nullptr;
    return data ? data->PurchasingRoot : nullptr;
}

// Server time comes first, so that refreshes do not follow the device clock. The local UTC clock
// steps in when the accessor is gone.
Sys::DateTime BundleOffers::Now() const
{
    const auto accessor = _metaDataAccessor.lock();
    return accessor ? accessor->ServerTime() : Sys::DateTime::UtcNow();
}

// Lengths in seconds: a day is 86400, a week 7 of them and a month a fixed 30, whatever the
// calendar month. Another value gives 0, which makes a refresh time equal to now.
std::int64_t BundleOffers::Period(RefreshType type) noexcept
{
    switch (type) {
    case RefreshType::Day: return 86400;
    case RefreshType::Week: return 604800;
    case RefreshType::Month: return 2592000;
    }
    return 0;
}

// Counts from the moment of the call and not from midnight: a daily refresh done at 15:20 is next
// due at 15:20 the following day.
Sys::DateTime BundleOffers::GetRefreshTime(RefreshType type) const
{
    return Now() + Sys::TimeSpan::FromTicks(Period(type) * Sys::TimeSpan::TicksPerSecond);
}

// Gives 0 for a type without a stored time as well as for one that is due. These are the same two
// cases in which TryRefresh goes ahead.
std::int64_t BundleOffers::TimeLeft(RefreshType type) const
{
    const auto* at = _refreshDateTime.Find(type);
    const Sys::DateTime now = Now();
    return !at || *at <= now ? 0 : CeilSeconds(*at - now);
}

// Both ends of the price range belong to it, so a range of 100 to 200 admits bundles priced 100
// and 200. Items that are no bundle, or whose reward is of another class, are skipped because they
// have no generator price to compare.
std::vector<std::shared_ptr<Common::Resources::BundleOfferData>> BundleOffers::GetPossibleBundles(Sys::Vector2Int range) const
{
    std::vector<std::shared_ptr<Common::Resources::BundleOfferData>> bundles;
    const auto purchasing = Purchasing();
    if (!purchasing)
        return bundles;
    for (const auto& item : purchasing->AllBundleOffers) {
        auto bundle = std::dynamic_pointer_cast<Common::Resources::BundleOfferData>(item);
        const auto* reward = bundle ? dynamic_cast<const Resources::BundleOfferRewardData*>(bundle->Reward.get()) : nullptr;
        if (!reward)
            continue;
        const std::int64_t price = reward->GetGeneratorPrice();
        if (range.x <= price && price <= range.y)
            bundles.push_back(std::move(bundle));
    }
    return bundles;
}

// A bundle specified for the slot wins outright: neither the price range nor its weight is looked
// at. Null means the slot could not be filled, and the reason has been logged.
std::shared_ptr<Common::Resources::BundleOfferData> BundleOffers::DrawForSlot(const Common::Resources::BundleOfferSlot& slot)
{
    if (auto specified = std::dynamic_pointer_cast<Common::Resources::BundleOfferData>(slot.SpecifiedBundleData))
        return specified;
    const auto possible = GetPossibleBundles(slot.GeneratorPriceRange);
    if (possible.empty()) {
        Core::Log::Warning(Sys::Format("No possible bundles found for price range {0} - {1}", slot.GeneratorPriceRange.x,
                                       slot.GeneratorPriceRange.y));
        return nullptr;
    }
    // Filled in the same order as the possible bundles, because the drawn index is used to pick
    // from that list.
    std::vector<float> weights;
    for (const auto& bundle : possible)
        weights.push_back(bundle->Weight);
    // The host is used without a test: the possible bundles come through it, so a missing host has
    // already led to the empty list above.
    const auto index = Common::RandomUtils::ChooseWeighted(_host->Random(), weights);
    if (index < 0) {
        Core::Log::Warning(Sys::Format("No bundle with a weight to draw by for price range {0} - {1}",
                                       slot.GeneratorPriceRange.x, slot.GeneratorPriceRange.y));
        return nullptr;
    }
    return possible[static_cast<std::size_t>(index)];
}

// The index refers to the configured slots and is checked against their current number, which can
// change with new data.
std::shared_ptr<Common::Resources::BundleOfferData> BundleOffers::GenerateBundleDataForBundleOffer(std::size_t slotIndex)
{
    const auto purchasing = Purchasing();
    if (!purchasing || slotIndex >= purchasing->BundleOfferSlots.size())
        return nullptr;
    return DrawForSlot(purchasing->BundleOfferSlots[slotIndex]);
}

// One event carries the whole set of types. A full recreation therefore reaches listeners as a
// single event with three types, and TryRefresh sends one with a single type.
void BundleOffers::SendRefreshed(std::vector<RefreshType> types)
{
    auto evt = Sys::MakeShared<BundleOffersRefreshedEvent>();
    evt->Target = SharedFromThis();
    evt->Types = Sys::Array<RefreshType>(types.size());
    std::copy(types.begin(), types.end(), evt->Types.begin());
    World()->SendEvent(evt);
}

void BundleOffers::RecreateBundles()
{
    const auto watch = Sys::Stopwatch::StartNew();
    std::vector<std::shared_ptr<BundleOffer>> bundles;
    if (const auto purchasing = Purchasing())
        for (const auto& slot : purchasing->BundleOfferSlots)
            if (auto data = DrawForSlot(slot))
                bundles.push_back(Tidewell::MakeObject<BundleOffer>(*World(), std::move(data), _metaDataAccessor, slot.RefreshType));
    // The three periods start over from now, so recreating the bundles also postpones refreshes
    // that were about to fall due.
    _refreshDateTime = {};
    for (const RefreshType type : {RefreshType::Day, RefreshType::Week, RefreshType::Month})
        _refreshDateTime.Add(type, GetRefreshTime(type));
    _bundles = Sys::Array<std::shared_ptr<BundleOffer>>(bundles.size());
    std::copy(bundles.begin(), bundles.end(), _bundles.begin());
    IsDirty(true);
    // Sent after the bundles and the times are in place, so a listener that reads them back finds
    // the new ones.
    SendRefreshed({RefreshType::Day, RefreshType::Week, RefreshType::Month});
    Core::Log::Message(Sys::Format("count={0} time={1}ms", _bundles.size(), watch.ElapsedMilliseconds()));
}

void BundleOffers::RefreshBundles(std::size_t slotIndex, const std::shared_ptr<BundleOffer>& bundle)
{
    if (!bundle)
        return;
    // When nothing can be drawn, the offer keeps its old bundle together with its purchase count.
    if (auto data = GenerateBundleDataForBundleOffer(slotIndex))
        bundle->Refresh(std::move(data));
    IsDirty(true);
}

// Redraws the offers of one refresh type once their time has come. A result of 0 can mean that it
// was too early or that no offer has this type; in the second case the time still moves on and the
// event is sent.
std::uint32_t BundleOffers::TryRefresh(RefreshType type)
{
    const auto* at = _refreshDateTime.Find(type);
    // A type without a stored time counts as due, so its first call refreshes it and gives it a
    // time.
    if (at && Now() < *at)
        return 0;
    const auto watch = Sys::Stopwatch::StartNew();
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < _bundles.size(); ++i) {
        const auto& bundle = _bundles[i];
        if (!bundle || bundle->RefreshType() != type)
            continue;
        RefreshBundles(i, bundle);
        // Counts the offers handled, including one that kept its old bundle because the draw
        // failed.
        ++count;
    }
    // The old time is removed first so that Add does not meet an existing key. The next time runs
    // from now, so missed periods are not made up: after three days away there is one daily
    // refresh, and the next is due a full day later.
    _refreshDateTime.Remove(type);
    _refreshDateTime.Add(type, GetRefreshTime(type));
    IsDirty(true);
    SendRefreshed({type});
    Core::Log::Message(Sys::Format("Refreshed bundle offers (type={0} count={1} time={2}ms)", Sys::EnumToString(type), count,
                                   watch.ElapsedMilliseconds()));
    return count;
}

// The offer is found through the bundle's data. False covers both a bundle that is no longer on
// offer and one whose limit is used up.
bool BundleOffers::PurchaseBundleOffer(const std::shared_ptr<Common::Resources::PurchasableItemData>& item)
{
    const auto bundle = GetBundleOffer(item);
    return bundle && bundle->Purchase();
}

// Compares resource objects, not contents. If two slots hold the same bundle, the first is
// returned, so purchases are counted on that one.
std::shared_ptr<BundleOffer> BundleOffers::GetBundleOffer(const std::shared_ptr<Common::Resources::PurchasableItemData>& item) const
{
    for (const auto& bundle : _bundles)
        if (bundle && bundle->Data() == item)
            return bundle;
    return nullptr;
}

// Finds the first offer, in slot order, that can still be bought and may contain the wanted shard.
// Within an offer the slots with a type are tried before those without. A listed rarity of None
// matches any wanted rarity.
std::shared_ptr<BundleOffer> BundleOffers::GetBoundBundleOffer(ECurrency currency, ERarity rarity) const
{
    for (const auto& bundle : _bundles) {
        if (!bundle || !bundle->AvailableToPurchase())
            continue;
        const auto withType = bundle->RandomShardsWithType();
        if (const auto* pairs = withType.Find(currency))
            for (const auto& [at, amount] : *pairs)
                if (at == rarity || at == ERarity::None)
                    return bundle;
        // These slots leave the shard type open, so the wanted currency plays no part and the
        // rarity alone decides.
        const auto withoutType = bundle->RandomShardsWithoutType();
        if (withoutType.ContainsKey(rarity) || withoutType.ContainsKey(ERarity::None))
            return bundle;
    }
    return nullptr;
}

// Moves the stored times earlier, so 3600 brings the refreshes an hour closer and a negative value
// delays them. Nothing is redrawn here; that waits for the next TryRefresh.
void BundleOffers::DebugSetBundlesRefreshTime(std::int64_t seconds)
{
    for (auto&& [type, at] : _refreshDateTime)
        at = at - Sys::TimeSpan::FromTicks(seconds * Sys::TimeSpan::TicksPerSecond);
    IsDirty(true);
}

void BundleOffers::OnDestroy()
{
    // The offers are world objects of their own, so they are destroyed before the array lets go of
    // them.
    for (const auto& bundle : _bundles)
        if (bundle)
            bundle->Destroy();
    _bundles = {};
}

} // namespace Meta
