/*
 * Keeps a chosen item set as two parallel vectors, items and their slots, next to a map of bought
 * slot indices by type. Setters and purchases change that state and mark the object dirty.
 * CheckItems reconciles it with the configuration: bought indices move onto locked slots, banned
 * items go, and places are dealt out again if no slot list is left. An empty slot list beside a
 * non-empty item list is the signal for that last step.
 */
#include "Meta/Logic/StartingEquip/StartingEquip.h"

#include <algorithm>

#include "Meta/Logic/Resources/ResearchItems.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::StartingEquip, "Vorlenmark.Meta.StartingEquip")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    // The profile upgrader edits "_purchasedSlots" by this registered name, so renaming a field
    // here also means changing the steps that look it up.
    t.Field("_flags", &Meta::StartingEquip::_flags).NonPublic().SerializeField();
    t.Field("_purchasedSlots", &Meta::StartingEquip::_purchasedSlots).NonPublic().SerializeField();
    t.Field("_currentItems", &Meta::StartingEquip::_currentItems).NonPublic().SerializeField();
    t.Field("_currentSlots", &Meta::StartingEquip::_currentSlots).NonPublic().SerializeField();
}


namespace Meta {

SYS_DEFINE_TYPE_OF(StartingEquip::EFlag, "Vorlenmark.Meta.StartingEquip+EFlag")
{
    t.DeclaringType<StartingEquip>().Flags();
    t.Member("None", StartingEquip::EFlag::None).Member("Upgrade0", StartingEquip::EFlag::Upgrade0);
}

StartingEquip::StartingEquip(Sys::Blank b) noexcept : WorldObject(b), _flags(EFlag::None) {}
StartingEquip::StartingEquip(Tidewell::IWorld& world) : WorldObject(world) {}
StartingEquip::~StartingEquip() = default;

// The lengths are not compared here; CheckItems drops the slots when they differ from the items.
void StartingEquip::ChangeCurrentItemsAmdSlots(std::vector<ItemPtr> items, std::vector<std::int32_t> slots)
{
    _currentItems = std::move(items);
    _currentSlots = std::move(slots);
    IsDirty(true);
}

void StartingEquip::SimplePrepare(const Resources::Hero& hero)
{
    std::vector<ItemPtr> items;
    std::vector<std::int32_t> slots;
    // Without a prototype both lists stay empty, so the call clears the previous choice.
    if (hero.Proto)
        for (const auto& entry : hero.Proto->StartingCards) {
            slots.push_back(static_cast<std::int32_t>(items.size()));
            items.push_back(entry.Card);
        }
    ChangeCurrentItemsAmdSlots(std::move(items), std::move(slots));
}

bool StartingEquip::BuySlot(SlotType slotType, std::int32_t slotIndex)
{
    auto* bought = _purchasedSlots.Find(slotType);
    if (!bought) {
        _purchasedSlots.Add(slotType, {});
        // Looked up again because the earlier result was null; the new list is then filled in
        // place.
        bought = _purchasedSlots.Find(slotType);
    }
    if (std::find(bought->begin(), bought->end(), slotIndex) != bought->end())
        return false;
    bought->push_back(slotIndex);
    IsDirty(true);
    return true;
}

void StartingEquip::UnlockSlots(const Resources::StartingEquip& data, SlotType slotType, std::int32_t count)
{
    // With slots 2, 3 and 4 locked, 4 already bought and a count of 2, this buys 3 and then 2.
    // Bought slots do not use up the count, and the loop ends early when no locked slot remains.
    if (const auto* slots = data.GetSlots(slotType))
        for (auto i = static_cast<std::int32_t>(slots->size()); i-- > 0 && count > 0;) {
            const auto* bought = _purchasedSlots.Find(slotType);
            const bool isBought = bought && std::find(bought->begin(), bought->end(), i) != bought->end();
            if ((*slots)[static_cast<std::size_t>(i)].isLocked && !isBought) {
                BuySlot(slotType, i);
                --count;
            }
        }
    IsDirty(true);
}

StartingEquip::SlotType StartingEquip::GetSlotType(const Raid::Resources::RarityItem* item) noexcept
{
    using Raid::Resources::ERelicFlag;
    // A null item fails every cast and so ends as Unknown.
    if (dynamic_cast<const Raid::Resources::Card*>(item))
        return SlotType::Card;
    if (dynamic_cast<const Raid::Resources::Potion*>(item))
        return SlotType::Potion;
    if (const auto* relic = dynamic_cast<const Raid::Resources::Relic*>(item)) {
        if (HasAnyFlag(relic->Flags, ERelicFlag::DungeonBuff))
            return SlotType::Enchantment;
        return HasAnyFlag(relic->Flags, ERelicFlag::Equipment) ? SlotType::Equipment : SlotType::Relic;
    }
    return SlotType::Unknown;
}

bool StartingEquip::MatchPurchasedSlots(const SlotMap& availableForPurchase) const
{
    for (const auto& [type, bought] : _purchasedSlots) {
        // A type with an empty list has nothing to match, even if the configuration lacks that
        // type.
        if (bought.empty())
            continue;
        const auto* locked = availableForPurchase.Find(type);
        if (!locked || locked->empty())
            return false;
        for (const auto index : bought)
            if (std::find(locked->begin(), locked->end(), index) == locked->end())
                return false;
    }
    return true;
}

void StartingEquip::CheckItems(const Resources::StartingEquip& data, const Sys::HashSet<ItemPtr>* bannedItems)
{
    // Runs once per object, since the flag is set below whether or not anything had to be
    // remapped.
    if (!HasAnyFlag(_flags, EFlag::Upgrade0)) {
        const auto locked = data.GetSlots(true);
        if (!MatchPurchasedSlots(locked)) {
            SlotMap remapped;
            for (const auto& [type, bought] : _purchasedSlots) {
                if (bought.empty())
                    continue;
                const auto* available = locked.Find(type);
                // Purchases keep their number, not their indices: bought {5, 7, 9} against locked
                // {2, 3} gives min(3, 2) = 2 and becomes {2, 3}. A type without locked slots gets
                // an empty list.
                const auto keep = available ? std::min(bought.size(), available->size()) : std::size_t{0};
                remapped.Add(type, available ? std::vector<std::int32_t>(available->begin(), available->begin() +
                                                                          static_cast<std::ptrdiff_t>(keep))
                                             : std::vector<std::int32_t>{});
            }
            _purchasedSlots = std::move(remapped);
            // The old slots may refer to indices that are no longer bought, so they are all
            // reassigned below.
            _currentSlots.clear();
            IsDirty(true);
        }
        _flags = _flags | EFlag::Upgrade0;
        IsDirty(true);
    }

    // Items and slots are paired by position, so lists of different length cannot be matched up.
    if (_currentSlots.size() != _currentItems.size())
        _currentSlots.clear();
    // Walks backwards so that an erase does not shift entries still to be visited. Null items are
    // removed here too, but only when a ban list is given.
    if (bannedItems)
        for (auto i = _currentItems.size(); i-- > 0;) {
            const auto& item = _currentItems[i];
            if (item && !bannedItems->Contains(item))
                continue;
            _currentItems.erase(_currentItems.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < _currentSlots.size())
                _currentSlots.erase(_currentSlots.begin() + static_cast<std::ptrdiff_t>(i));
            IsDirty(true);
        }
    // Stored slots that still match the items are kept as they are.
    if (!_currentSlots.empty() || _currentItems.empty())
        return;

    // Free places per type: the bought indices, then the configuration's unlocked slots (highest
    // first); each item takes the last free place of its type.
    SlotMap free = data.GetSlots(false);
    // Bought indices go in front because places are taken from the back: unlocked {0, 1} with
    // bought {4, 3} gives {4, 3, 0, 1}, handed out as 1, 0, 3, 4.
    for (const auto& [type, bought] : _purchasedSlots) {
        auto* places = free.Find(type);
        if (!places) {
            free.Add(type, {});
            places = free.Find(type);
        }
        places->insert(places->begin(), bought.begin(), bought.end());
    }
    _currentSlots.clear();
    for (const auto& item : _currentItems) {
        auto* places = free.Find(GetSlotType(item.get()));
        if (!places || places->empty()) {
            // The marker keeps both lists aligned until the loop below removes the items that
            // found no place.
            _currentSlots.push_back(-1);
            continue;
        }
        _currentSlots.push_back(places->back());
        places->pop_back();
    }
    for (auto i = _currentItems.size(); i-- > 0;)
        if (_currentSlots[i] == -1) {
            _currentItems.erase(_currentItems.begin() + static_cast<std::ptrdiff_t>(i));
            _currentSlots.erase(_currentSlots.begin() + static_cast<std::ptrdiff_t>(i));
        }
    IsDirty(true);
}

} // namespace Meta
