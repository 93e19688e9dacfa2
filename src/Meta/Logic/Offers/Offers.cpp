/*
 * Keeps one player's offers: the daily slots, special offers, stepped, calendar and packs offers,
 * bundles and the premium pass. Initialize hands over the host, which supplies the shop data and
 * the random generator, and the accessor for server time, wallet and shard lists, so it must run
 * before anything is drawn. RefreshOffers starts a new day and redraws the slots, while
 * PlayerRefreshOffers redraws them within the day. Unlocks add entries to maps keyed by the
 * offer's data, and CheckOffersState moves the held offers on as time passes. Changes mark the
 * object dirty, and many also raise _refreshCounter or send an event.
 */
#include "Meta/Logic/Offers/Offers.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Scripts/RandomUtils.h"
#include "Meta/Logic/Base/MetaDataAccessor.h"
#include "Meta/Logic/Offers/BundleOffers.h"
#include "Meta/Logic/Offers/Offer.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Meta/Logic/Offers/ParsersHost.h"
#include "Meta/Logic/Offers/PremiumPass.h"
#include "Meta/Logic/Offers/TimedOffers.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Rewards/RewardGenerator.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::Offers, "Vorlenmark.Meta.Offers")
{
    using O = Meta::Offers;
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    // These fields make up the serialized state. The host and the accessor are not among them, so
    // an object filled from stored fields has neither until Initialize is called.
    t.Field("_bundleOffers", &O::_bundleOffers).NonPublic().SerializeField();
    t.Field("_dailyOffers", &O::_dailyOffers).NonPublic().SerializeField();
    t.Field("_specialOffers", &O::_specialOffers).NonPublic().SerializeField();
    t.Field("_steppedOffers", &O::_steppedOffers).NonPublic().SerializeField();
    t.Field("_fortuneCalendarOffers", &O::_fortuneCalendarOffers).NonPublic().SerializeField();
    t.Field("_packsOffers", &O::_packsOffers).NonPublic().SerializeField();
    t.Field("_purchasedItems", &O::_purchasedItems).NonPublic().SerializeField();
    t.Field("_lastRefreshTime", &O::_lastRefreshTime).NonPublic().SerializeField();
    t.Field("_todayRefreshCount", &O::_todayRefreshCount).NonPublic().SerializeField();
    t.Field("_todayFreeRefreshCount", &O::_todayFreeRefreshCount).NonPublic().SerializeField();
    t.Field("_refreshCounter", &O::_refreshCounter).NonPublic().SerializeField();
    t.Field("_premiumPass", &O::_premiumPass).NonPublic().SerializeField();
}

namespace Meta {

using Common::Resources::CurrencyReward;
using Common::Resources::ECurrency;
using Common::Resources::ERarity;
using Common::Resources::PurchasableItemData;
using Common::Resources::PurchasableItemType;

namespace {

// The weights of the entries, in order, for one weighted draw.
template <class List, class Weight>
std::vector<float> WeightsOf(const List& list, Weight weight)
{
    // Weight i belongs to entry i, so the index that ChooseWeighted returns can be used directly
    // on the list passed in. Filtering or sorting here would break that match.
    std::vector<float> weights;
    weights.reserve(list.size());
    for (const auto& entry : list)
        weights.push_back(weight(entry));
    return weights;
}

std::string NameOf(const Platform::Logic::Resources::Resource* resource)
{
    return resource ? resource->Name() : std::string();
}

} // namespace

Offers::Offers(Sys::Blank b) noexcept : WorldObject(b), _todayRefreshCount(0), _todayFreeRefreshCount(0), _refreshCounter(0) {}

Offers::Offers(Tidewell::IWorld& world, std::shared_ptr<ParsersHost> host, std::weak_ptr<IMetaDataAccessor> accessor)
    : WorldObject(world)
{
    Initialize(std::move(host), std::move(accessor));
}

Offers::~Offers() = default;

void Offers::Initialize(std::shared_ptr<ParsersHost> host, std::weak_ptr<IMetaDataAccessor> accessor)
{
    // Both are set before the draw below, because RefreshOffers reads the shop data and the
    // generator through the host and the clock through the accessor.
    _host = std::move(host);
    _metaDataAccessor = std::move(accessor);
    // A container that never drew its daily offers (a new profile, or one made while the data had
    // no shop) draws them now.
    if (_dailyOffers.Count() == 0 && _lastRefreshTime.Ticks() == 0)
        RefreshOffers();
}

void Offers::CheckItems(bool tutorialIsComplete)
{
    static_cast<void>(tutorialIsComplete);
    // The broken keys are gathered first and removed afterwards, since removing entries while
    // walking _specialOffers would change the map under the loop.
    std::vector<std::shared_ptr<Resources::SpecialOfferData>> broken;
    for (const auto& [data, offer] : _specialOffers)
        if (!offer)
            broken.push_back(data);
    if (!broken.empty())
        RemoveSpecialOffers(broken);
    CheckOffersState();
    CheckPremiumPass(tutorialIsComplete);
}

bool Offers::IsPremiumPassPurchased() const { return _premiumPass && _premiumPass->IsPurchased(); }

void Offers::CheckPremiumPass(bool tutorialIsComplete)
{
    // The pass is created once, as soon as the shop data has one, and is then kept even if later
    // data has none. Activation is a separate step that waits for the tutorial, and nothing here
    // switches the pass off again. When the tutorial is already complete, one call does both.
    const auto purchasing = Purchasing();
    if (purchasing && purchasing->PremiumPassData && !_premiumPass) {
        _premiumPass = Tidewell::MakeObject<Meta::PremiumPass>(*World(), purchasing->PremiumPassData, _metaDataAccessor);
        IsDirty(true);
        Core::Log::Message("Premium pass data initialized, disabled");
    }
    if (tutorialIsComplete && _premiumPass)
        _premiumPass->SetActive(true);
}

bool Offers::PurchasePremiumOffer(const std::shared_ptr<Common::Resources::PremiumPassItemData>& item)
{
    if (!_premiumPass)
        return false;
    // Only an upgrade with a positive duration earns the bonus gold. The amount is read before the
    // pass is marked purchased, so it reflects the pass as it stood before this purchase. Without
    // an accessor or a wallet the bonus is skipped, but the purchase still completes.
    if (item && item->IsUpgrade && item->Duration > 0) {
        const auto accessor = _metaDataAccessor.lock();
        if (const auto wallet = accessor ? accessor->Wallet() : nullptr)
            wallet->Add(ECurrency::Gold, _premiumPass->GetUpgradeBonusGold(), Meta::PremiumPass::UpgradeLocation);
    }
    _premiumPass->SetPurchased(true);
    _premiumPass->FinishPurchase(item);
    return true;
}

std::shared_ptr<Common::Resources::PurchasingRoot> Offers::Purchasing() const
{
    // Null before a host is set or while the host has no data, so callers test the result before
    // reading prices or slots.
    const auto& data = _host ? _host->Data() : nullptr;
    return data ? data->PurchasingRoot : nullptr;
}

std::shared_ptr<Common::Resources::PurchasingRoot> Offers::RefreshData() const
{
    // The gate for every daily redraw: it gives the shop data only if there is at least one daily
    // slot and the world can be written to. Null tells the caller to leave the current offers
    // untouched.
    auto purchasing = Purchasing();
    if (!purchasing || purchasing->DailyOfferSlots.size() == 0 || !World() || !World()->IsWritable())
        return nullptr;
    return purchasing;
}

Sys::DateTime Offers::Now() const
{
    // Server time is preferred so that offer times do not depend on the device's clock; the local
    // UTC clock stands in only when the accessor is gone.
    const auto accessor = _metaDataAccessor.lock();
    return accessor ? accessor->ServerTime() : Sys::DateTime::UtcNow();
}

void Offers::SendEvent(std::shared_ptr<MetaEvent> evt)
{
    // The target is filled in here, so the code that creates an event sets nothing but its
    // payload.
    evt->Target = SharedFromThis();
    World()->SendEvent(std::move(evt));
}

void Offers::RefreshOffers()
{
    // Leaving before _lastRefreshTime is set matters: a container that could not draw keeps a zero
    // time, and the next Initialize tries again.
    if (!RefreshData())
        return;
    const auto watch = Sys::Stopwatch::StartNew();
    // The new day starts at this moment, not at the end of the previous one, so a refresh that
    // comes three hours late also moves the next one three hours later. Both of the day's refresh
    // counts start again from zero.
    _lastRefreshTime = Now();
    IsDirty(true);
    _todayRefreshCount = 0;
    _todayFreeRefreshCount = 0;
    std::int32_t count = RefreshDailyOffers();
    // Adds the restarted offers to the count of daily ones, so the log line below reports the sum.
    // Four filled slots and one restarted offer give count=5.
    RestartOneBuckOffers(count);
    SendEvent(Sys::MakeShared<DailyOffersRefreshedEvent>());
    Core::Log::Message(Sys::Format("Refreshed daily offers (count={0} time={1}ms)", count, watch.ElapsedMilliseconds()));
    CheckOffersState();
}

std::int32_t Offers::RefreshDailyOffers()
{
    // Checked before the map is cleared, so a refresh that cannot run leaves the old offers in
    // place. Once cleared, the purchased marks of the old daily offers go with them.
    const auto purchasing = RefreshData();
    if (!purchasing)
        return 0;
    ++_refreshCounter;
    _dailyOffers.Clear();
    IsDirty(true);
    // One generator feeds every draw in this method and in the helpers it calls. Adding, removing
    // or reordering a draw changes the outcome of all later ones for the same generator state.
    auto& random = _host->Random();

    // Draw 1: the rarity whose random-shard offer gets today's extra discount (None: no discount).
    ERarity discountRarity = ERarity::None;
    const auto& probabilities = purchasing->ExtraDiscountProbability;
    const auto discountIndex = Common::RandomUtils::ChooseWeighted(
        random, WeightsOf(probabilities, [](const auto& entry) { return entry.Weight; }));
    // A negative index means nothing could be drawn; the rarity then stays None and the discount
    // pass at the end is skipped.
    if (discountIndex >= 0)
        discountRarity = probabilities[static_cast<std::size_t>(discountIndex)].Rarity;

    // Draw 2: the new item of the day, among those of another rarity than the discount's.
    std::vector<std::shared_ptr<Common::Resources::NewItemWeight>> newItems;
    // Leaving out the discount's rarity keeps the new item and the discounted offer apart. With a
    // discount on one rarity, new items of that rarity drop out and the others keep their weights.
    for (const auto& entry : purchasing->DailyOfferNewItems)
        if (entry && entry->Rarity != discountRarity)
            newItems.push_back(entry);
    std::shared_ptr<Common::Resources::NewItemWeight> newItem;
    const auto newIndex =
        Common::RandomUtils::ChooseWeighted(random, WeightsOf(newItems, [](const auto& entry) { return entry->Weight; }));
    if (newIndex >= 0)
        newItem = newItems[static_cast<std::size_t>(newIndex)];
    else
        Core::Log::Warning(Sys::Format("No new item for the daily offers (rarity={0})", Sys::EnumToString(discountRarity)));

    std::int32_t count = 0;
    const auto& slots = purchasing->DailyOfferSlots;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // A negative replaceSlotIndex puts the new item in no slot, and so does one past the last
        // slot. The sign is tested before the cast, because a negative value would turn into a
        // huge unsigned one.
        const bool replaced = newItem && newItem->replaceSlotIndex >= 0 &&
                              static_cast<std::size_t>(newItem->replaceSlotIndex) == i;
        // The new item takes the place of the slot's own draw. If its rewards cannot be drawn, the
        // slot stays empty for the day and does not fall back to its usual offers.
        auto generated = replaced ? GenerateNewItemForDailyOffer(newItem->DailyOfferData) : GenerateDailyOffer(slots[i]);
        if (!generated)
            continue;
        auto& [item, rewards] = *generated;
        // The map is keyed by item: a second offer of the same item would hide the first.
        if (_dailyOffers.ContainsKey(item)) {
            Core::Log::Warning(Sys::Format("Daily offer drawn twice (name='{0}' slot={1})", NameOf(item.get()), i));
            continue;
        }
        _dailyOffers.Add(item, Tidewell::MakeObject<Offer>(*World(), item, std::move(rewards), _metaDataAccessor));
        ++count;
    }

    if (discountRarity != ERarity::None) {
        // The discount goes to the first matching offer in the map's order and the loop stops
        // there, so at most one offer has it. Offers priced in Ad or in no currency are passed
        // over, as is any whose reward is not a random shard of that rarity. With no match, nobody
        // gets the discount.
        for (const auto& [item, offer] : _dailyOffers) {
            const ECurrency currency = item->Price.Currency.Type;
            if (currency == ECurrency::None || currency == ECurrency::Ad)
                continue;
            const auto* shard = dynamic_cast<const Common::Resources::RandomShardRewardData*>(item->Reward.get());
            if (shard && shard->Rarity == discountRarity) {
                offer->SetExtraDiscount(purchasing->ExtraDiscountValue);
                break;
            }
        }
    }
    return count;
}

std::optional<std::pair<Offers::ItemPtr, Offers::Rewards>> Offers::GenerateDailyOffer(
    const Common::Resources::DailyOfferSlot& slot)
{
    auto& random = _host->Random();
    // First of two draws: this one picks the slot's daily offer, and the loop below picks a pack
    // within it. A failed draw and an entry that is not a DailyOfferData both end as null and
    // leave the slot empty.
    const auto index = Common::RandomUtils::ChooseWeighted(
        random, WeightsOf(slot.Offers, [](const auto& entry) { return entry.Weight; }));
    const auto daily = index >= 0
                           ? std::dynamic_pointer_cast<Resources::DailyOfferData>(slot.Offers[static_cast<std::size_t>(index)].DailyOfferData)
                           : nullptr;
    if (!daily) {
        Core::Log::Warning("Daily offer slot without a daily offer to draw");
        return std::nullopt;
    }
    // Works on a copy, because packs that were tried are erased while the shop data has to stay
    // whole for later refreshes.
    std::vector<Resources::OffersPackWeight> packs(daily->Packs.begin(), daily->Packs.end());
    ItemPtr item;
    Rewards rewards;
    while (!packs.empty()) {
        const auto pick =
            Common::RandomUtils::ChooseWeighted(random, WeightsOf(packs, [](const auto& entry) { return entry.Weight; }));
        if (pick < 0) {
            // Nothing left with a positive weight: no later draw could pick a pack either.
            Core::Log::Warning(Sys::Format("Daily offer packs without a weight to draw by (name='{0}')", daily->Name()));
            break;
        }
        item = packs[static_cast<std::size_t>(pick)].Item;
        if (TryPredefineRewards(item, rewards))
            break;
        packs.erase(packs.begin() + pick);
    }
    // A random-shard item is offered only together with its drawn shard, since the player is shown
    // that shard before buying. Items of other types go out with an empty reward list.
    if (!item || (item->Type == PurchasableItemType::RandomShard && rewards.empty()))
        return std::nullopt;
    return std::make_pair(std::move(item), std::move(rewards));
}

std::optional<std::pair<Offers::ItemPtr, Offers::Rewards>> Offers::GenerateNewItemForDailyOffer(const ItemPtr& item)
{
    // The new item is drawn from nothing further: it is offered as given, provided a shard can be
    // fixed for it.
    Rewards rewards;
    if (!TryPredefineRewards(item, rewards))
        return std::nullopt;
    return std::make_pair(item, std::move(rewards));
}

bool Offers::TryPredefineRewards(const ItemPtr& item, Rewards& rewards)
{
    // Emptied first, so every failure leaves an empty list. RestartOneBuckOffers and
    // TryUnlockSpecialOffer rely on this: they ignore the result and pass the list on either way.
    // On success it holds exactly one shard.
    rewards.clear();
    if (!item || item->Type != PurchasableItemType::RandomShard)
        return false;
    const auto* data = dynamic_cast<const Common::Resources::RandomShardRewardData*>(item->Reward.get());
    const auto accessor = _metaDataAccessor.lock();
    if (!data || !accessor)
        return false;
    // The draw is limited to the shards the accessor allows for this player at this moment; the
    // result is then stored in the offer, so it does not change until the offer is drawn again.
    const auto allowable = accessor->GetAllowableShardsForReward(false, true, false);
    CurrencyReward shard;
    if (!RewardGenerator::TryGenerateRandomShard(_host->Random(), *data, &allowable, shard))
        return false;
    rewards.push_back(std::move(shard));
    return true;
}

void Offers::PlayerRefreshOffers(bool free)
{
    // Paid and free refreshes are counted apart, because only paid ones raise RefreshCost and only
    // free ones use up the allowance. Taking payment and checking AvailableFreeRefresh are left to
    // the caller. _lastRefreshTime is not touched, so the countdown to the next day runs on.
    if (free)
        ++_todayFreeRefreshCount;
    else
        ++_todayRefreshCount;
    IsDirty(true);
    RefreshDailyOffers();
    SendEvent(Sys::MakeShared<OffersRefreshedEvent>());
}

std::int32_t Offers::RefreshCost() const
{
    const auto purchasing = Purchasing();
    if (!purchasing)
        return 0;
    // The price grows linearly with the paid refreshes of the day. With a start of 10 and an
    // increment of 5, the first costs 10, the second 15 and the third 20; RefreshOffers brings it
    // back to 10. The arithmetic wraps on overflow.
    return Sys::WrappingAdd(purchasing->DailyOffersRefreshCostStart,
                            Sys::WrappingMul(purchasing->DailyOffersRefreshCostIncrement, _todayRefreshCount));
}

bool Offers::AvailableFreeRefresh() const
{
    const auto purchasing = Purchasing();
    // With a free count of 2, refreshes are free while the day's count is 0 or 1. Without shop
    // data there are none.
    return purchasing && _todayFreeRefreshCount < purchasing->DailyOffersRefreshFreeCount;
}

std::int64_t Offers::TimeLeft() const
{
    // Counts from the last full refresh, so it reaches zero one day after it and turns negative if
    // RefreshOffers is not called by then.
    return CeilSeconds(_lastRefreshTime + Sys::TimeSpan::FromTicks(DaySeconds * Sys::TimeSpan::TicksPerSecond) - Now());
}

void Offers::RestartOneBuckOffers(std::int32_t& count)
{
    // Not tested for null, so this must run only after RefreshData has succeeded, as it has in
    // RefreshOffers, which has also marked the object dirty already.
    const auto purchasing = Purchasing();
    for (const auto& item : purchasing->SpecialOffers) {
        const auto data = std::dynamic_pointer_cast<Resources::SpecialOfferData>(item);
        if (!data || !data->IsOneBuckOffer)
            continue;
        // An offer already held is reused: it becomes purchasable again and its time starts over,
        // while the rewards fixed at its creation are not drawn again here.
        if (const auto* held = _specialOffers.Find(data); held && *held) {
            (*held)->SetPurchased(false);
            (*held)->StartDateTime(Now());
        } else {
            Rewards rewards;
            TryPredefineRewards(data, rewards);
            // The life time is one day with no extra time, whatever the data's own life times say,
            // so that the offer lasts until the next daily refresh.
            auto offer = CreateOffer(data, static_cast<std::int32_t>(DaySeconds), 0, std::move(rewards));
            // An entry whose offer went missing is replaced, not added twice.
            _specialOffers.Remove(data);
            _specialOffers.Add(data, std::move(offer));
        }
        SendSpecialOfferRefreshed(data);
        ++count;
    }
}

void Offers::SendSpecialOfferRefreshed(const ItemPtr& data)
{
    auto evt = Sys::MakeShared<SpecialOfferRefreshedEvent>();
    evt->Data = data;
    SendEvent(std::move(evt));
}

void Offers::CheckOffersState()
{
    // A true CheckState means the offer has changed, so each such offer raises the counter and
    // sends its own event. Unique offers below raise the counter without sending one.
    for (const auto& [data, offer] : _specialOffers) {
        if (!offer || !offer->CheckState())
            continue;
        ++_refreshCounter;
        IsDirty(true);
        SendSpecialOfferRefreshed(offer->ItemData());
    }
    // For unique offers a true CheckState leads to a fresh start of their time; the offer itself
    // decides through CheckState whether another run is due.
    const auto repeat = [this](BaseUniqueOffer& offer) {
        if (!offer.CheckState())
            return;
        offer.ResetTime();
        ++_refreshCounter;
        IsDirty(true);
    };
    for (const auto& [data, offer] : _steppedOffers)
        if (offer)
            repeat(*offer);
    for (const auto& [data, offer] : _packsOffers)
        if (offer)
            repeat(*offer);
    for (const auto& [data, offer] : _fortuneCalendarOffers)
        if (offer) {
            // The time is reset before UpdateActive, so the calendar judges its activity by the
            // new run and not by the one that just ended.
            repeat(*offer);
            offer->UpdateActive();
        }
    if (_bundleOffers) {
        const auto purchasing = Purchasing();
        const std::size_t slots = purchasing ? purchasing->BundleOfferSlots.size() : 0;
        // New shop data with another slot list, or a slot that found no bundle: draw all again.
        if (_bundleOffers->Bundles().size() != slots) {
            _bundleOffers->RecreateBundles();
        } else {
            // All three periods are tried on each check, as a day, a week and a month can end
            // together. If two of the calls report 1 each, the counter rises by 2.
            std::uint32_t refreshed = 0;
            for (const auto type : {Common::Resources::EBundleOfferRefreshType::Day, Common::Resources::EBundleOfferRefreshType::Week,
                                    Common::Resources::EBundleOfferRefreshType::Month})
                refreshed += _bundleOffers->TryRefresh(type);
            _refreshCounter += refreshed;
        }
        IsDirty(true);
    }
}

void Offers::CreateBundleOffers()
{
    // Calling this again has no effect. Until the first call there are no bundles, and
    // CheckOffersState passes over them.
    if (_bundleOffers)
        return;
    _bundleOffers = Tidewell::MakeObject<Meta::BundleOffers>(*World(), _metaDataAccessor, _host);
    IsDirty(true);
}

std::shared_ptr<BundleOffer> Offers::GetBundleOffer(const ItemPtr& item) const
{
    return _bundleOffers ? _bundleOffers->GetBundleOffer(item) : nullptr;
}

bool Offers::PurchaseBundleOffer(const ItemPtr& item) { return _bundleOffers && _bundleOffers->PurchaseBundleOffer(item); }

float Offers::GetResourceGeneratorPrice(const Common::Resources::CurrencyEntry& currency, ERarity rarity) const
{
    const auto purchasing = Purchasing();
    // Zero means that no shop data is loaded. Since bundle amounts are a budget divided by this
    // price, a caller has to rule out zero before dividing.
    return purchasing ? purchasing->GetResourceGeneratorPrice(currency, rarity) : 0;
}

namespace {

template <class O, class Map>
std::vector<std::shared_ptr<O>> ValuesOf(const Map& map, bool activeOnly)
{
    // Returns its own list of shared pointers, so the caller may unlock or remove offers while
    // walking it. Empty entries are left out in both modes.
    std::vector<std::shared_ptr<O>> offers;
    for (const auto& [data, offer] : map)
        if (offer && (!activeOnly || offer->IsActive()))
            offers.push_back(offer);
    return offers;
}

// A new offer of kind O under its data, unless the map holds it already.
template <class O, class D, class Map>
bool AddUnique(Map& map, const std::shared_ptr<D>& data, Tidewell::IWorld& world, const std::weak_ptr<IMetaDataAccessor>& accessor)
{
    // The test is on the key alone, so an offer that has run out but is still in the map is not
    // created a second time.
    if (map.ContainsKey(data))
        return false;
    map.Add(data, Tidewell::MakeObject<O>(world, data, accessor));
    return true;
}

} // namespace

std::vector<std::shared_ptr<SteppedOffer>> Offers::SteppedOffers() const { return ValuesOf<SteppedOffer>(_steppedOffers, true); }
std::vector<std::shared_ptr<SteppedOffer>> Offers::AllSteppedOffers() const { return ValuesOf<SteppedOffer>(_steppedOffers, false); }
std::vector<std::shared_ptr<FortunesCalendarOffer>> Offers::FortuneCalendarOffers() const
{
    return ValuesOf<FortunesCalendarOffer>(_fortuneCalendarOffers, true);
}
std::vector<std::shared_ptr<FortunesCalendarOffer>> Offers::AllFortuneCalendarOffers() const
{
    return ValuesOf<FortunesCalendarOffer>(_fortuneCalendarOffers, false);
}
std::vector<std::shared_ptr<PacksOffer>> Offers::PacksOffers() const { return ValuesOf<PacksOffer>(_packsOffers, true); }
std::vector<std::shared_ptr<PacksOffer>> Offers::AllPacksOffers() const { return ValuesOf<PacksOffer>(_packsOffers, false); }

std::shared_ptr<BaseUniqueOffer> Offers::GetUniqueOffer(const ItemPtr& item) const
{
    // Data of another kind casts to null, and TryUnlockUniqueOffer never adds a null key to these
    // maps. Stepped offers are not searched here; they are reached through SteppedOffers and
    // AllSteppedOffers.
    if (const auto* found = _fortuneCalendarOffers.Find(std::dynamic_pointer_cast<Resources::FortunesCalendarOfferData>(item)))
        return *found;
    if (const auto* found = _packsOffers.Find(std::dynamic_pointer_cast<Resources::PacksOfferData>(item)))
        return *found;
    return nullptr;
}

bool Offers::TryUnlockUniqueOffer(const std::shared_ptr<Resources::BaseUniqueOfferData>& data)
{
    if (!data)
        return false;
    // Each kind has its own map, so the data's type selects where the offer goes. If it is already
    // held, the method returns before anything is marked dirty or logged, which is how a second
    // unlock by the same reward does nothing.
    if (auto stepped = std::dynamic_pointer_cast<Resources::SteppedOfferData>(data)) {
        if (!AddUnique<SteppedOffer>(_steppedOffers, stepped, *World(), _metaDataAccessor))
            return false;
    } else if (auto calendar = std::dynamic_pointer_cast<Resources::FortunesCalendarOfferData>(data)) {
        if (!AddUnique<FortunesCalendarOffer>(_fortuneCalendarOffers, calendar, *World(), _metaDataAccessor))
            return false;
    } else if (auto packs = std::dynamic_pointer_cast<Resources::PacksOfferData>(data)) {
        if (!AddUnique<PacksOffer>(_packsOffers, packs, *World(), _metaDataAccessor))
            return false;
    }
    IsDirty(true);
    Core::Log::Message(data->Name());
    return true;
}

bool Offers::TryCompleteUniqueOffer(const std::shared_ptr<Resources::BaseUniqueOfferData>& data)
{
    if (!data)
        return false;
    if (auto packs = std::dynamic_pointer_cast<Resources::PacksOfferData>(data)) {
        // A packs offer must have been unlocked before it can be completed; otherwise the call
        // fails and changes nothing.
        const auto* found = _packsOffers.Find(packs);
        if (!found || !*found)
            return false;
        (*found)->ForceComplete();
    }
    IsDirty(true);
    Core::Log::Message(data->Name());
    return true;
}

bool Offers::AddFortunesCalendarTickets(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource,
                                        std::int32_t amount, bool throughPurchase)
{
    // Tickets go only to a calendar that is held and active. In any other case false tells the
    // caller that nothing was credited.
    const auto* found = _fortuneCalendarOffers.Find(std::dynamic_pointer_cast<Resources::FortunesCalendarOfferData>(resource));
    if (!found || !*found || !(*found)->IsActive())
        return false;
    (*found)->AddTickets(amount, throughPurchase);
    return true;
}

bool Offers::GiveFortunesCalendarReward(const std::shared_ptr<Resources::FortunesCalendarOfferData>& data,
                                        const FortunesCalendarOffer::Applier& applyReward)
{
    const auto* found = _fortuneCalendarOffers.Find(data);
    return found && *found && (*found)->IsActive() && (*found)->GiveNextReward(applyReward);
}

bool Offers::PurchasePartSteppedOffer(const ItemPtr& item)
{
    // Only active offers are searched, and the first one that lists the item settles the result,
    // even when OnRewardPurchased returns false. An item shared by two stepped offers therefore
    // never reaches the second.
    for (const auto& offer : SteppedOffers()) {
        const auto data = offer->SteppedData();
        if (data && std::find(data->Steps.begin(), data->Steps.end(), item) != data->Steps.end())
            return offer->OnRewardPurchased(item);
    }
    return false;
}

bool Offers::PurchaseOfferPack(const ItemPtr& item)
{
    const auto pack = std::dynamic_pointer_cast<Resources::ByDaysOfferData>(item);
    // Inactive offers are searched as well, unlike in PurchasePartSteppedOffer; whether the pack
    // can still be unlocked is up to UnlockPack.
    for (const auto& [data, offer] : _packsOffers)
        if (offer && std::find(data->Packs.begin(), data->Packs.end(), pack) != data->Packs.end())
            return offer->UnlockPack(pack);
    return false;
}

bool Offers::ClaimPackOfferRewarderPack(const std::shared_ptr<Resources::ByDaysOfferData>& pack, std::int32_t day,
                                        const ByDaysOffer::Applier& applyReward)
{
    // Activity is not tested, since the days of a pack can outlast the run that sold it: day 3
    // opens 3 x 86400 = 259200 seconds after the purchase. Each offer is asked in turn until one
    // accepts the claim.
    for (const auto& [data, offer] : _packsOffers)
        if (offer && offer->ClaimPackOfferRewarderPack(pack, day, applyReward))
            return true;
    return false;
}

void Offers::ForceRefreshCounter()
{
    ++_refreshCounter;
    IsDirty(true);
}

std::shared_ptr<Offer> Offers::GetOffer(const ItemPtr& item) const
{
    // Daily offers come first, so an item held in both maps resolves to its daily offer. The key
    // there is the item drawn from the packs, not the DailyOfferData of the slot.
    if (const auto* found = _dailyOffers.Find(item))
        return *found;
    if (const auto* found = _specialOffers.Find(std::dynamic_pointer_cast<Resources::SpecialOfferData>(item)))
        return *found;
    return nullptr;
}

std::shared_ptr<Offer> Offers::GetBoundDailyOffer(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) const
{
    for (const auto& [item, offer] : _dailyOffers) {
        if (offer->IsPurchased())
            continue;
        // Only rewards fixed in advance can match, which for daily offers means random shards.
        // Purchased offers are skipped, so the result can still be bought.
        for (const CurrencyReward& reward : offer->PredefinedRewards())
            if (reward.Item.Bind == resource)
                return offer;
    }
    return nullptr;
}

bool Offers::PurchaseOffer(Offer& offer)
{
    offer.SetPurchased(true);
    return true;
}

std::vector<Offers::ItemPtr> Offers::GetAvailableLoseRaidOffers(Raid::Resources::EDungeonKind kind) const
{
    const auto accessor = _metaDataAccessor.lock();
    // Sources are appended in a fixed order: raid passes, special offers, bundles, the premium
    // pass, calendars, then packs. Nothing removes duplicates, so an item from two sources is
    // listed twice.
    std::vector<ItemPtr> items = accessor ? accessor->LoseRaidPassOffers(kind) : std::vector<ItemPtr>{};
    for (const auto& [data, offer] : _specialOffers)
        if (offer && offer->IsActive() && !offer->IsPurchased() && data->ShowType != Common::Resources::EShowType::Customization)
            items.push_back(data);
    if (_bundleOffers)
        for (const auto& bundle : _bundleOffers->Bundles())
            if (bundle && bundle->AvailableToPurchase())
                items.push_back(bundle->Data());
    if (_premiumPass && _premiumPass->IsActive() && !_premiumPass->IsPurchased())
        items.push_back(_premiumPass->ItemData());
    for (const auto& offer : FortuneCalendarOffers())
        items.push_back(offer->Data());
    for (const auto& offer : PacksOffers())
        items.push_back(offer->Data());
    return items;
}

std::vector<std::shared_ptr<SpecialOffer>> Offers::SpecialOffers() const
{
    std::vector<std::shared_ptr<SpecialOffer>> offers;
    for (const auto& [data, offer] : _specialOffers)
        if (offer && offer->IsActive())
            offers.push_back(offer);
    return offers;
}

std::vector<std::shared_ptr<SpecialOffer>> Offers::AllSpecialOffers() const
{
    std::vector<std::shared_ptr<SpecialOffer>> offers;
    for (const auto& [data, offer] : _specialOffers)
        if (offer)
            offers.push_back(offer);
    return offers;
}

std::vector<std::shared_ptr<Offer>> Offers::SpecialOffersShowable() const
{
    const Sys::DateTime now = Now();
    std::vector<std::shared_ptr<Offer>> offers;
    for (const auto& offer : SpecialOffers()) {
        const auto data = offer->SpecialOfferData();
        if (!data || !data->IsShowableOnMainPanel() || offer->IsPurchased())
            continue;
        // A timed offer shows for as long as it is active. Any other has a window counted from its
        // start: with the default 604800 it shows through the seventh day, second 604800 included,
        // and then remains active without being shown here.
        if (data->ConditionOfExistence == Resources::SpecialOfferData::EConditionOfExistence::Time ||
            CeilSeconds(now - offer->StartDateTime()) <= data->ShowOnHomePanelTime)
            offers.push_back(offer);
    }
    return offers;
}

std::vector<std::shared_ptr<Offer>> Offers::OffersInVillage() const
{
    auto offers = SpecialOffersShowable();
    if (_premiumPass && _premiumPass->IsActive() && _premiumPass->CanShowInVillage() && _premiumPass->CanShowOffer())
        offers.push_back(_premiumPass);
    return offers;
}

std::int64_t Offers::TickTmSpecialOffers() const
{
    // The largest value stands for no running offer. Callers must test for it before adding to the
    // result, as any addition would overflow.
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (const auto& [data, offer] : _specialOffers)
        if (offer && offer->TimeLeft() > 0)
            earliest = std::min(earliest, offer->EndTime());
    return earliest;
}

bool Offers::TryUnlockSpecialOffer(const std::shared_ptr<Resources::SpecialOfferData>& data)
{
    // One-buck offers are refused because RestartOneBuckOffers alone creates and restarts them. An
    // offer still in the map, purchased or run out, also blocks a second unlock.
    if (!data || data->IsOneBuckOffer || _specialOffers.ContainsKey(data))
        return false;
    Rewards rewards;
    TryPredefineRewards(data, rewards);
    // The offer is created even if no shard could be drawn; its reward list is then empty. With
    // the data's default values it gets 300 seconds and 120 extra.
    _specialOffers.Add(data, CreateOffer(data, data->LifeTimeInSeconds, data->ExtraLifeTimeInSeconds, std::move(rewards)));
    IsDirty(true);
    SendSpecialOfferRefreshed(data);
    Core::Log::Message(data->Name());
    return true;
}

std::shared_ptr<SpecialOffer> Offers::CreateOffer(const std::shared_ptr<Resources::SpecialOfferData>& data, std::int32_t lifeTime,
                                                  std::int32_t extraLifeTime, Rewards predefinedRewards)
{
    return Tidewell::MakeObject<SpecialOffer>(*World(), data, lifeTime, extraLifeTime, std::move(predefinedRewards),
                                              _metaDataAccessor);
}

void Offers::RemoveSpecialOffers(const std::vector<std::shared_ptr<Resources::SpecialOfferData>>& keys)
{
    std::int32_t removed = 0;
    for (const auto& key : keys) {
        const auto* entry = _specialOffers.Find(key);
        if (!entry)
            continue;
        // The offer is destroyed before its entry goes, because the pointer leads into the map and
        // is not valid after Remove. Entries without an offer, which CheckItems passes in, are
        // just removed.
        if (*entry)
            (*entry)->Destroy();
        _specialOffers.Remove(key);
        SendSpecialOfferRefreshed(key);
        ++removed;
    }
    if (removed > 0)
        IsDirty(true);
}

bool Offers::OnSkipSpecialOffer(const std::shared_ptr<Resources::SpecialOfferData>& data)
{
    std::shared_ptr<SpecialOffer> found;
    for (const auto& offer : SpecialOffers())
        if (offer->ItemData() == data) {
            found = offer;
            break;
        }
    // Skipping applies to one situation only: a timed, unpurchased offer whose time is over but
    // which is still active because its last chance is left. In any other state the call changes
    // nothing.
    if (!found || found->IsPurchased() || !found->HaveLastChance() || !found->IsActive() || !found->TimeIsOver() ||
        data->ConditionOfExistence != Resources::SpecialOfferData::EConditionOfExistence::Time)
        return false;
    // Giving up the last chance comes first, so that the check right after it already sees the
    // offer without one and can settle its state at once.
    found->HaveLastChance(false);
    CheckOffersState();
    IsDirty(true);
    return true;
}

namespace {

// The chest may give a shard bound to the resource at that rarity.
bool ChestGives(const Common::Resources::PurchasableItemData* chest, const Platform::Logic::Resources::Resource* resource,
                ERarity rarity)
{
    // The cast gives null for a reward that is not a chest reward, which counts as no match. The
    // rarity must be equal, so a chest of a higher rarity does not match either.
    const auto* reward = chest ? dynamic_cast<const Resources::ChestRewardData*>(chest->Reward.get()) : nullptr;
    if (!reward || reward->Rarity != rarity)
        return false;
    for (const auto& shard : reward->ShardsData.ShardsReward.PossibleShards)
        if (shard.Bind.get() == resource)
            return true;
    return false;
}

} // namespace

std::shared_ptr<SpecialOffer> Offers::GetBoundSpecialOffer(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource,
                                                           ERarity rarity) const
{
    for (const auto& [data, offer] : _specialOffers) {
        if (!offer || offer->IsPurchased())
            continue;
        // An offer with its own chest is judged by that chest alone; its extra rewards are looked
        // at only when it has none. Activity is not tested, so the offer returned may be inactive.
        if (data->Chest) {
            if (ChestGives(data->Chest.get(), resource.get(), rarity))
                return offer;
            continue;
        }
        for (const auto& extra : data->ExtraRewards)
            if (extra && extra->Type == PurchasableItemType::Chest && ChestGives(extra.get(), resource.get(), rarity))
                return offer;
    }
    return nullptr;
}

void Offers::CheckFirstPurchaseBonus(const ItemPtr& item, std::int32_t amount, std::int32_t& added)
{
    if (!item || !item->HasFirstPurchaseBonus())
        return;
    // An entry in _purchasedItems marks the bonus as used, so later purchases only raise the
    // count. Items without a bonus are never recorded.
    if (auto* count = _purchasedItems.Find(item)) {
        *count = Sys::WrappingAdd(*count, 1);
    } else {
        // Single precision, then truncated toward zero.
        const float bonus = item->FirstPurchaseBonus * static_cast<float>(amount);
        // Added on top of what the caller already has in added. A bonus of 0.5 on an amount of 25
        // gives 12.5, so 12 is added. The entry is made even when the result truncates to 0, and
        // the bonus is then used up.
        added = Sys::WrappingAdd(added, Sys::SaturatingCast<std::int32_t>(static_cast<double>(bonus)));
        _purchasedItems.Add(item, 1);
    }
    IsDirty(true);
}

bool Offers::PurchasableItemHasFirstPurchaseBonus(const ItemPtr& item) const
{
    // Must be asked before CheckFirstPurchaseBonus runs for the purchase, since that call records
    // the item and turns the answer to false.
    return item && item->HasFirstPurchaseBonus() && !_purchasedItems.ContainsKey(item);
}

std::int64_t Offers::DebugSetOffersRefreshTime(std::int64_t t)
{
    // Sets the last refresh one day before t, so that TimeLeft counts down to t itself. The return
    // value is that earlier time, not t.
    const std::int64_t last = t - DaySeconds;
    _lastRefreshTime = Sys::DateTime::FromUnixTimeSeconds(last);
    IsDirty(true);
    return last;
}

} // namespace Meta
