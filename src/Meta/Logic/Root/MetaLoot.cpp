// What a raid may drop, by the village: the items the player knows, the loot lists (known items
// plus the items that are droppable already), the drop-priority lists and the village characters
// the raid launcher hands to a new raid.

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/DragonPowerData.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Root/Quests.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Meta/Logic/Root/Village.h"
#include "Raid/Logic/Resources/PlayerCreationData.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Utf.h"

namespace Meta {

namespace {

// Turns the building's unlocked items into a set keyed by their raid item, with the upgrade index
// kept as it is. Entries without a raid item are left out, and a missing building gives an empty
// set.
template <class DR, class DM>
Root::KnownItems<DR> Known(const ResearchBuilding<DR, DM>* building)
{
    Root::KnownItems<DR> known;
    if (building)
        for (const auto& [item, upgrade] : building->UnlockedItems())
            if (item && item->Item)
                known.Set(item->Item, upgrade);
    return known;
}

// Builds the loot in three layers: the known items, the locked items whose shard price is already
// met, and the rewards of the dragon power levels reached. The later layers add with TryAdd at
// upgrade 0, so an item known at upgrade 4 keeps its 4.
template <class DR, class DM>
Root::KnownItems<DR> Loot(const ResearchBuilding<DR, DM>* building, Common::Wallet* wallet,
                          const DragonPower* dragonPower)
{
    auto loot = Known(building);
    if (!building)
        return loot;
    for (const auto& item : building->LockedItems()) {
        if (!item || !item->Item || !item->UnlockInfo || !wallet)
            continue;
        const auto kind = Resources::DataRoot::GetCurrencyByResource(item.get());
        for (const auto& entry : item->UnlockInfo->Items)
            if (entry.Currency.Type == kind) {
                // A dry run, so asking for the loot takes no shards. With a price of 10 shards and
                // 10 in the wallet, the item may drop although the player has not unlocked it yet.
                if (wallet->Spend(entry, true, {}, item))
                    loot.TryAdd(item->Item, 0);
                // The first entry of the item's own token kind settles the matter, whether or not
                // it could be paid.
                break;
            }
    }
    if (dragonPower && dragonPower->Data())
        for (const auto& level : dragonPower->Data()->LevelsSorted()) {
            // A level counts as reached when its power equals the current one: at power 50 the
            // levels at 30 and 50 give their rewards and the one at 80 is skipped.
            if (level.Power > dragonPower->CurrentPower())
                continue;
            for (const auto& reward : level.Rewards)
                if (const auto item = std::dynamic_pointer_cast<DM>(reward); item && item->Item)
                    loot.TryAdd(item->Item, 0);
        }
    return loot;
}

// Collects into a vector first because the array needs its final size up front. Three items, one
// of them null, give an array of two with no gap, in the original order.
template <class T, class DM>
Sys::Array<std::shared_ptr<T>> RaidItems(const std::vector<std::shared_ptr<DM>>& items)
{
    std::vector<std::shared_ptr<T>> raid;
    for (const auto& item : items)
        if (item && item->Item)
            raid.push_back(item->Item);
    Sys::Array<std::shared_ptr<T>> result(raid.size());
    for (std::size_t i = 0; i < raid.size(); ++i)
        result[i] = raid[i];
    return result;
}

} // namespace

Root::KnownItems<Raid::Resources::Card> Root::GetKnownCards() const { return Known(_tower.get()); }
Root::KnownItems<Raid::Resources::Potion> Root::GetKnownPotions() const { return Known(_laboratory.get()); }
Root::KnownItems<Raid::Resources::Relic> Root::GetKnownRelics() const { return Known(_merchant.get()); }
// Equipment is a relic on the raid's side, so this set has the same type as GetKnownRelics and the
// compiler will not catch the two being swapped.
Root::KnownItems<Raid::Resources::Relic> Root::GetKnownEquipments() const { return Known(_forge.get()); }

Root::KnownItems<Raid::Resources::Card> Root::GetCardsLoot() const
{
    return Loot(_tower.get(), _wallet.get(), _dragonPower.get());
}
Root::KnownItems<Raid::Resources::Potion> Root::GetPotionsLoot() const
{
    return Loot(_laboratory.get(), _wallet.get(), _dragonPower.get());
}
Root::KnownItems<Raid::Resources::Relic> Root::GetRelicsLoot() const
{
    return Loot(_merchant.get(), _wallet.get(), _dragonPower.get());
}

// A missing building leaves its list at the default, and the forge contributes none.
Raid::MaxDropPriority Root::MaxDropPriority() const
{
    Raid::MaxDropPriority priority;
    if (_tower)
        priority.Cards = RaidItems<Raid::Resources::Card>(_tower->MaxDropPriority());
    if (_laboratory)
        priority.Potions = RaidItems<Raid::Resources::Potion>(_laboratory->MaxDropPriority());
    if (_merchant)
        priority.Relics = RaidItems<Raid::Resources::Relic>(_merchant->MaxDropPriority());
    return priority;
}

std::vector<std::tuple<std::shared_ptr<Common::Resources::VillageCharacter>, float, Sys::Vector2Int>>
Root::GetVillageCharacters() const
{
    if (!_villageRelationships)
        return {};
    return _villageRelationships->GetCharactersForRaid();
}

namespace {

// The first six runtime characters of an id; "null" for none.
std::string NicknamePart(const std::string& id)
{
    if (id.empty())
        return "null";
    // The length is measured in UTF-16 units, not bytes, so the cut agrees with the substring call
    // for ids beyond ASCII too.
    return Sys::Utf16Length(id) <= 6 ? id : Sys::Utf16Substring(id, 0, 6);
}

} // namespace

// Brings the root in line with the current user, store and data. The user id and the store name
// mark the root dirty only when they differ from the stored ones, and an empty user id leaves the
// stored one alone.
void Root::CheckItems(const std::string& userId, const std::string& storeName, bool resetNickname, bool isLiveOpsAdmin)
{
    EnsurePlayerPrefs();
    if (!userId.empty() && userId != _userId) {
        // Must run before _userId is overwritten, since the nickname joins the old id and the new
        // one. With no old id and the new id "abcdefgh" it becomes "null_abcdef".
        if (resetNickname)
            _nickname = NicknamePart(_userId) + "_" + NicknamePart(userId);
        _userId = userId;
        IsDirty(true);
    }
    if (storeName != _storeName) {
        _storeName = storeName;
        IsDirty(true);
    }
    // Set or cleared on every call, so the admin flag does not outlive a call that no longer
    // grants it. The other flags are kept.
    _flags = isLiveOpsAdmin ? (_flags | ERootFlags::IsLiveOpsAdmin) : (_flags & ~ERootFlags::IsLiveOpsAdmin);

    if (_merchant)
        _merchant->CheckItems();
    if (_tower)
        _tower->CheckItems();
    if (_laboratory)
        _laboratory->CheckItems();
    if (_forge)
        _forge->CheckItems();
    if (_hall)
        _hall->CheckItems();

    EnsureItems();
    EnsureDragonPower();
    EnsureLiveOps();
    EnsureRelationships();
    EnsureCustomization();
    if (_offers)
        _offers->CheckItems(static_cast<std::int32_t>(_tutorialStage) > 254);
    if (_quests)
        _quests->CheckItems();
    if (_villageRelationships)
        _villageRelationships->Ensure();
    CheckPvpArenaItems();
    EnsureInitialDungeonTokens();
}

} // namespace Meta
