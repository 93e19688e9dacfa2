// The root's reward application: crediting price entries as they are (purchases, quests), applying
// reward assets into a reward event (raid loot, chests, modes, passes), the one-of-several draw,
// and the lists of shards that rewards may hold.
//
// Nothing here throws half-way through a reward: an entry whose effect cannot happen is logged at
// Error and the others are still credited, so a payer never stops with part of a reward given.

#include <algorithm>
#include <exception>
#include <string>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Rewards/Customization.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Meta/Logic/Rewards/RewardGenerator.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/Customization.h"
#include "Meta/Logic/Root/ItemDispatch.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Root/Village.h"
#include "Meta/Logic/StartingEquip/StartingEquip.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/IRandom.h"

namespace Meta {

using Common::Resources::CurrencyEntry;
using Common::Resources::CurrencyReward;
using Common::Resources::ECurrency;
using Common::Resources::PriceEntry;
using Platform::Logic::Resources::Resource;

namespace {

bool IsEnergy(ECurrency type) noexcept
{
    return type == ECurrency::Energy || type == ECurrency::EnergyDailyDungeon || type == ECurrency::EnergyPvpArena;
}

// A range test, so it relies on the slot currencies being declared next to each other in
// `ECurrency`, from `CardSlot` to `EquipmentSlot`.
bool IsSlot(ECurrency type) noexcept { return type >= ECurrency::CardSlot && type <= ECurrency::EquipmentSlot; }

// Also depends on declaration order. Only types in this range are checked for newly unlockable
// items when a reward is recorded.
bool IsPlainToken(ECurrency type) noexcept { return type >= ECurrency::TokenCard && type <= ECurrency::TokenEquipment; }

// Uses just the first of the parsed amounts; a reward that parses to none counts as 0 instead of
// failing.
std::int32_t FirstAmount(const CurrencyReward& reward)
{
    const auto amounts = reward.ParseAmounts();
    return amounts.empty() ? 0 : amounts.front();
}

// The tokens an owned item that can still be upgraded turns into. The data is expected to list
// every rarity; one it lacks gives no tokens and an Error line rather than a failed reward.
std::int32_t TokensByRarity(const Conversions& conversions, Common::Resources::ERarity rarity)
{
    for (const auto& entry : conversions._tokensByRarity)
        if (entry.Rarity == rarity)
            return entry.Tokens;
    Core::Log::Error("No token conversion for rarity (rarity=" + std::to_string(static_cast<std::int32_t>(rarity)) + ")");
    return 0;
}

} // namespace

// Works in two passes: the first converts the entries and drops those that cannot be converted,
// the second sends each remaining entry to the part of the root that owns its currency. With three
// entries of which one fails to convert, the other two are still credited and the result is false.
// Only failed conversions, failed level upgrades and slots without a set count as failures.
bool Root::ApplyPurchases(std::span<const PriceEntry> entries, std::string_view location,
                          const std::shared_ptr<Common::Resources::PurchasableItemData>& data, bool throughPurchase)
{
    std::int32_t failures = 0;
    std::vector<PriceEntry> kept;
    for (const PriceEntry& entry : entries) {
        // Energy and level upgrades skip the conversion and keep their entry whole, whereas
        // converted entries are rebuilt from the new currency and the amount alone, with the third
        // member left empty.
        if (IsEnergy(entry.Currency.Type) || entry.Currency.Type == ECurrency::UpgradeLevel) {
            kept.push_back(entry);
            continue;
        }
        CurrencyEntry converted;
        // Without `_mdata` nothing can be converted, so each entry that reaches this test is
        // logged and counted as a failure.
        if (_mdata && _mdata->TryConvertCurrencyEntry(entry.Currency, converted)) {
            kept.push_back({converted, entry.Amount, {}});
        } else {
            Core::Log::Error(entry.Currency.ToString());
            ++failures;
        }
    }
    for (const PriceEntry& entry : kept) {
        const ECurrency type = entry.Currency.Type;
        // The wallet is the last branch of this chain, so a currency with its own branch is
        // handled there and is not added to the wallet by this method. A new currency that needs
        // special handling must be tested before that final branch.
        if (IsEnergy(type)) {
            ChangeEnergy(entry.Amount, type);
        } else if (type == ECurrency::Reputation) {
            if (_villageRelationships)
                _villageRelationships->AddReputation(entry.Currency, entry.Amount);
        } else if (type == ECurrency::UpgradeLevel) {
            // An upgrade may throw; catching it here keeps the entries after it from being lost
            // and turns the exception into a counted failure with the location in the log.
            try {
                UpgradeItemToLevel(entry);
            } catch (const std::exception& e) {
                Core::Log::Error(std::string(e.what()) + " (location='" + std::string(location) + "')");
                ++failures;
            }
        } else if (IsSlot(type)) {
            // The callee has already logged the reason, so the failure is only counted.
            if (!UnlockStartingEquipSlot(entry.Currency, entry.Amount))
                ++failures;
        } else if (type == ECurrency::HorrorPassPoints) {
            AddHorrorPassPoints(entry.Amount, false);
        } else if (type == ECurrency::FortunesCalendarTicket) {
            if (_offers)
                _offers->AddFortunesCalendarTickets(entry.Currency.Bind, entry.Amount, throughPurchase);
        } else if (type == ECurrency::BattlePassPremium) {
            BuyBattlePassPremium(entry.Currency.Bind, true);
        } else if (type == ECurrency::Customization) {
            if (_customization) {
                // The compensation callback needs an event to write into. This one is local and is
                // not sent from here: the compensation is credited through `ApplyReward`, and its
                // record is dropped at the end of the block.
                ApplyRewardEvent compensation;
                _customization->UnlockItem(
                    std::dynamic_pointer_cast<Common::Resources::CustomizationItemData>(entry.Currency.Bind),
                    [&](const std::shared_ptr<Common::Resources::CurrencyRewardData>& reward, const std::string& at) {
                        ApplyReward(reward, compensation, at);
                    });
            }
        } else if (_wallet) {
            // Stays 0 unless this is a real purchase and the offers exist. If the check sets it to
            // 50 for an amount of 100, the wallet receives 150. `WrappingAdd` makes a sum past the
            // 32-bit limit wrap around instead of being undefined behaviour.
            std::int32_t bonus = 0;
            if (throughPurchase && _offers)
                _offers->CheckFirstPurchaseBonus(data, entry.Amount, bonus);
            _wallet->Add(entry.Currency, Sys::WrappingAdd(entry.Amount, bonus), location);
        }
    }
    return failures == 0;
}

// Credits a reward without building an event, by turning its flat rewards into price entries for
// `ApplyPurchases`, whose conversion and routing then apply. The purchase flag is passed as false,
// so no first-purchase bonus is looked up. A null reward counts as success.
bool Root::ApplyReward(const std::shared_ptr<Common::Resources::BaseRewardData>& rewardData, std::string_view location)
{
    if (!rewardData)
        return true;
    // Offer rewards act on the offers and return at once, so they must be recognised before the
    // flat rewards are read.
    if (const auto* special = dynamic_cast<const Resources::SpecialOfferRewardData*>(rewardData.get())) {
        if (special->Offer && _offers)
            _offers->TryUnlockSpecialOffer(special->Offer);
        return true;
    }
    if (const auto* unique = dynamic_cast<const Resources::UniqueOfferRewardData*>(rewardData.get())) {
        if (unique->Offer && _offers) {
            if (unique->Complete)
                _offers->TryCompleteUniqueOffer(unique->Offer);
            else
                _offers->TryUnlockUniqueOffer(unique->Offer);
        }
        return true;
    }
    std::vector<PriceEntry> entries;
    for (const CurrencyReward& reward : rewardData->FlatRewards())
        entries.push_back({reward.Item, FirstAmount(reward), {}});
    return ApplyPurchases(entries, location, nullptr, false);
}

void Root::ApplyReward(const std::shared_ptr<Resource>& rewardResource, const ApplyRewardEventFactory& createApplyRewardEvent,
                       std::string_view location)
{
    // Checked before the factory is called, so a missing or destroyed reward produces no event at
    // all.
    if (!rewardResource || rewardResource->IsDestroyed() || !createApplyRewardEvent)
        return;
    auto evt = createApplyRewardEvent();
    ApplyReward(rewardResource, *evt, location);
    // Sent only after the reward has been applied, so listeners receive the filled event and see
    // the wallet already credited.
    World()->SendEvent(evt);
}

// Collects all the resources into one event, unlike calling the single-reward overload for each,
// which would send one event apiece. A null resource adds nothing. With a factory, an empty list
// still sends its event; without one, an empty list is ignored quietly.
void Root::ApplyAllRewards(std::span<const std::shared_ptr<Resource>> resources,
                           const ApplyRewardEventFactory& createApplyRewardEvent, std::string_view location)
{
    if (!createApplyRewardEvent) {
        if (!resources.empty())
            Core::Log::Error("Rewards without an event (location='" + std::string(location) + "')");
        return;
    }
    auto evt = createApplyRewardEvent();
    for (const auto& resource : resources)
        ApplyReward(resource, *evt, location);
    World()->SendEvent(evt);
}

bool Root::IsNewItemForPlayer(const std::shared_ptr<Resource>& item) const
{
    // Remains false when the dispatch does not recognise the item's type, so such a resource is
    // not treated as new.
    bool fresh = false;
    const auto test = [&](const auto& building, const auto& research) {
        const CurrencyEntry token(Resources::DataRoot::GetCurrencyByResource(research.get()), research);
        // New means neither unlocked in its building nor represented by a token in the wallet;
        // holding a single token is enough to make it not new. A missing wallet counts as holding
        // none.
        fresh = !building.IsItemUnlocked(research) && (!_wallet || _wallet->Item(token) == 0);
    };
    return META_DISPATCH_ITEM(item, test) && fresh;
}

// Picks one resource at random, applies it and returns its index in `resources`, or -1 for an
// empty list. The caller can use the index to show which one was drawn.
std::int32_t Root::ApplyRewards(std::span<const std::shared_ptr<Resource>> resources,
                                const ApplyRewardEventFactory& createApplyRewardEvent, std::string_view location)
{
    if (resources.empty()) {
        Core::Log::Error("No reward to choose from (location='" + std::string(location) + "')");
        return -1;
    }
    std::size_t chosen = 0;
    // A single resource needs no draw, and skipping it also leaves the state of `_random`
    // untouched.
    if (resources.size() > 1) {
        // Each resource is in the draw once, and reward assets and items new to the player are
        // added a second time, which doubles their weight. For an owned item A and a new item B
        // the draw is A, B, B, so B is picked two times out of three.
        std::vector<std::shared_ptr<Resource>> draw(resources.begin(), resources.end());
        for (const auto& resource : resources)
            if (std::dynamic_pointer_cast<Common::Resources::BaseRewardData>(resource) || IsNewItemForPlayer(resource))
                draw.push_back(resource);
        const auto& picked = draw[static_cast<std::size_t>(_random->Next(0, static_cast<std::int32_t>(draw.size())))];
        // The pick came from the extended list, so it is looked up by pointer in the original one.
        // If the same resource is listed twice, the first position is returned.
        chosen = static_cast<std::size_t>(std::find(resources.begin(), resources.end(), picked) - resources.begin());
    }
    ApplyReward(resources[chosen], createApplyRewardEvent, location);
    return static_cast<std::int32_t>(chosen);
}

// Decides what an item given as a reward turns into, without crediting it: one token when the item
// is new to the player, tokens by rarity while it can still be upgraded, and gold when neither
// applies. An item the dispatch does not recognise keeps the initial `None` entry with amount 0.
std::pair<CurrencyEntry, std::int32_t> Root::ResearchItemReward(const std::shared_ptr<Resources::ResearchItemBase>& item) const
{
    std::pair<CurrencyEntry, std::int32_t> result{CurrencyEntry(ECurrency::None), 0};
    const auto turn = [&](const auto& building, const auto& research) {
        const CurrencyEntry token(Resources::DataRoot::GetCurrencyByResource(research.get()), research);
        std::shared_ptr<Common::Resources::UpgradeInfo> info;
        std::int32_t next = 0;
        // The same condition as in `IsNewItemForPlayer`; the two must agree, or the draw would
        // favour items that are then paid out as duplicates.
        if (!building.IsItemUnlocked(research) && (!_wallet || _wallet->Item(token) == 0)) {
            result = {token, 1};
        } else if (building.IsItemHasNextUpgrade(research, info, next)) {
            const auto raid = std::dynamic_pointer_cast<Raid::Resources::RarityItem>(research->RaidItem());
            // An item whose raid counterpart carries no rarity is looked up as `ERarity::None`. If
            // the table gives 5 tokens for the rarity found, the result is the item's token with
            // amount 5.
            result = {token, _mdata ? TokensByRarity(_mdata->Conversions, raid ? raid->Rarity : Common::Resources::ERarity::None) : 0};
        } else {
            result = {CurrencyEntry::Gold, _mdata ? _mdata->Conversions.GoldForMaxLevel : 0};
        }
    };
    META_DISPATCH_ITEM(item, turn);
    return result;
}

// Applies one resource and appends the outcome to `evt`, which the caller owns and sends. It can
// be entered again for the same event when a customization item pays compensation, so nothing here
// may clear what the event already holds.
void Root::ApplyReward(const std::shared_ptr<Resource>& rewardResource, ApplyRewardEvent& evt, std::string_view location)
{
    std::vector<CurrencyEntry> newItems;
    // Records one credited entry, listing it as new when this credit made its item unlockable.
    const auto record = [&](const CurrencyReward& reward, std::int32_t amount, bool credit) {
        const bool token = IsPlainToken(reward.Item.Type);
        // Must be read before the wallet is credited. If an item needs 10 tokens and the player
        // holds 8, a reward of 3 makes this false before and true after, so the item is listed as
        // new; with 10 already held it would not be.
        const bool enoughBefore = token && IsEnoughShardsToUnlock(reward.Item);
        if (credit && _wallet)
            _wallet->Add(reward.Item, amount, location);
        evt.Rewards.push_back(reward);
        if (token && !enoughBefore && IsEnoughShardsToUnlock(reward.Item))
            newItems.push_back(reward.Item);
    };

    if (auto reward = std::dynamic_pointer_cast<Common::Resources::BaseRewardData>(rewardResource)) {
        // Limits shards to items already unlocked, their raid counterparts, buildings, and
        // whatever the wallet holds. Locked items with no shards held are left out.
        const auto allowed = GetAllowableShardsForReward(false, true, false);
        const auto flat = RewardGenerator::FlatRewards(
            reward, 1, allowed, [this](const CurrencyEntry& entry, Common::Resources::EFilterShards filter) {
                return FilterShards(entry, filter);
            });
        for (const CurrencyReward& flatReward : flat) {
            const std::int32_t amount = FirstAmount(flatReward);
            const ECurrency type = flatReward.Item.Type;
            if (IsSlot(type)) {
                UnlockStartingEquipSlot(flatReward.Item, amount);
            } else if (type == ECurrency::Customization) {
                // An item that needs no unlock, or is owned and paid its compensation into this
                // event, is not credited itself; the rest of the reward still is.
                const auto item = std::dynamic_pointer_cast<Common::Resources::CustomizationItemData>(flatReward.Item.Bind);
                const bool unlocked =
                    _customization &&
                    _customization->UnlockItem(item, [&](const std::shared_ptr<Common::Resources::CurrencyRewardData>& comp,
                                                         const std::string& at) { ApplyReward(comp, evt, at); });
                if (!unlocked)
                    continue;
            } else if (IsEnergy(type)) {
                ChangeEnergy(amount, type);
            } else if (type == ECurrency::PvpArenaKeys) {
                AddPvpArenaChestKeys(flatReward.Item, amount);
            } else if (type == ECurrency::HorrorPassPoints) {
                AddHorrorPassPoints(amount, false);
            } else if (type == ECurrency::FortunesCalendarTicket && _offers) {
                _offers->AddFortunesCalendarTickets(flatReward.Item.Bind, amount, false);
            }
            // Horror-pass points, calendar tickets and arena keys also feed their modes, when the
            // profile has them; the wallet records them either way.
            record(flatReward, amount, true);
        }
        std::shared_ptr<Resources::ChestRewardData> chest = std::dynamic_pointer_cast<Resources::ChestRewardData>(reward);
        // A combined reward is searched one level deep and the first chest found is used. If it
        // has none, `chest` ends up null and the event's chest fields stay as they were.
        if (const auto* combined = dynamic_cast<const Common::Resources::CombinedRewardData*>(reward.get()))
            for (const auto& info : combined->Rewards)
                if ((chest = std::dynamic_pointer_cast<Resources::ChestRewardData>(info.Reward)))
                    break;
        if (chest) {
            evt.Chest = chest;
            // Takes the whole flat list, so for a combined reward it also includes what the parts
            // other than the chest gave. Both fields are assigned, not appended, so in a batch the
            // last chest remains.
            evt.ChestRewards = flat;
        }
    } else if (auto research = std::dynamic_pointer_cast<Resources::ResearchItemBase>(rewardResource)) {
        const auto [entry, count] = ResearchItemReward(research);
        // A currency reward carries its amount as text, so the count is converted to a string for
        // the event, while the wallet is credited with the number itself.
        CurrencyReward given{entry, Sys::MakeShared<Platform::Logic::Resources::PStringData>(std::to_string(count))};
        // A `None` entry is still added to the event's rewards but is not credited to the wallet.
        record(given, count, entry.Type != ECurrency::None);
    }
    // Appended, because earlier resources of a batch or a nested compensation may already have
    // listed items in the same event.
    evt.NewItems.insert(evt.NewItems.end(), newItems.begin(), newItems.end());
}

bool Root::UnlockStartingEquipSlot(const CurrencyEntry& currencyEntry, std::int32_t amount)
{
    // A slot whose set has no owner is logged instead of thrown, so that the rest of the reward is
    // still credited.
    const auto config = std::dynamic_pointer_cast<Resources::StartingEquip>(currencyEntry.Bind);
    const auto set = FindStartingEquip(config);
    if (!set) {
        Core::Log::Error("Starting Equip not found " + (currencyEntry.Bind ? currencyEntry.Bind->Name() : std::string()));
        return false;
    }
    using SlotType = Resources::StartingEquip::SlotType;
    const auto kind = static_cast<std::int32_t>(currencyEntry.Type);
    // The slot type is the distance from `CardSlot`, so the slot currencies and `SlotType` must
    // keep the same order: the currency one place after `CardSlot` becomes slot type 1. `CardSlot`
    // itself, like any type outside the range, takes the `Card` fallback.
    const auto slotType = currencyEntry.Type >= ECurrency::RelicSlot && currencyEntry.Type <= ECurrency::EquipmentSlot
                              ? static_cast<SlotType>(kind - static_cast<std::int32_t>(ECurrency::CardSlot))
                              : SlotType::Card;
    set->UnlockSlots(*config, slotType, amount);
    return true;
}

// Lists the shards a reward may hold, building by building, then adds what the wallet already has.
// The live-ops flag matters only together with `includeLockedItems`, since unlocked items are
// added whatever their source.
std::vector<CurrencyEntry> Root::GetAllowableShardsForReward(bool includeLockedItems, bool includeRaidShards,
                                                             bool includeLiveOpsItems) const
{
    std::vector<CurrencyEntry> result;
    const auto add = [&](ECurrency type, const auto& research) {
        result.emplace_back(type, research);
        // With raid shards included, each item yields two entries of the same currency, one bound
        // to the research item and one to its raid counterpart.
        if (includeRaidShards)
            result.emplace_back(type, research->RaidItem());
    };
    const auto items = [&](const auto& building, ECurrency type) {
        // A profile may lack a building, in which case its items are skipped.
        if (!building)
            return;
        for (const auto& [item, upgrade] : building->UnlockedItems())
            add(type, item);
        if (!includeLockedItems)
            return;
        for (const auto& item : building->LockedItems()) {
            const auto source = item->Source;
            const bool liveOps = source == Raid::Resources::EDungeonKind::DailyDungeon ||
                                 source == Raid::Resources::EDungeonKind::DragonHeart ||
                                 source == Raid::Resources::EDungeonKind::PvpArena ||
                                 source == Raid::Resources::EDungeonKind::ShardHunt;
            if (includeLiveOpsItems || !liveOps)
                add(type, item);
        }
    };
    items(_laboratory, ECurrency::TokenPotion);
    items(_tower, ECurrency::TokenCard);
    items(_merchant, ECurrency::TokenRelic);
    items(_forge, ECurrency::TokenEquipment);
    for (const auto& building : GetAllBuildings())
        if (building && building->Data())
            add(ECurrency::TokenBuilding, building->Data());
    // Held entries are added whatever the flags say, so a locked item whose shards the player
    // already owns is allowed even when locked items are excluded. Entries with no positive
    // balance are skipped, and the search keeps those already listed from appearing twice.
    if (_wallet)
        for (const auto& [entry, balance] : _wallet->Items())
            if (balance.Value() > 0 && std::find(result.begin(), result.end(), entry) == result.end())
                result.push_back(entry);
    return result;
}

bool Root::FilterShards(const CurrencyEntry& currencyEntry, Common::Resources::EFilterShards filterShards) const
{
    // The daily dungeon's filter narrows shards to its current state's items; without the mode
    // there is no state, and everything is allowed.
    static_cast<void>(currencyEntry);
    static_cast<void>(filterShards);
    return true;
}

std::int32_t Root::GetCurrencyEntryAmount(const CurrencyEntry& currencyEntry) const
{
    // A missing wallet reads as a balance of 0, the same as an entry that is not held.
    return _wallet ? _wallet->Item(currencyEntry) : 0;
}

} // namespace Meta
