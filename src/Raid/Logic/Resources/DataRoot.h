#pragma once
// The root data asset of the raid's static data: the catalogues of cards, relics, potions, heroes,
// creatures, buffs and shared creature abilities, the default loot, resurrection and stall
// settings, a few numbers of the raid's rules and links to the shared shop, village and
// customization data. It answers catalogue queries and builds a raid player's creation record.
// Read-only at run time, except that the client's raid start-up may overwrite the re-roll and
// resurrection prices and the two drop modifiers from remote configuration before a raid starts.
// Registered as "Vorlenmark.Raid.Resources.DataRoot".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Raid/Logic/Resources/PlayerCreationData.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Common::Resources {
class PurchasingRoot;
class VillageRelationships;
class CustomizationData;
} // namespace Common::Resources

namespace Raid::Resources {

class LootDropOptions;

// Item asset -> upgrade level, in insertion order.
template <class T>
using KnownItems = Sys::Dictionary<std::shared_ptr<T>, std::int32_t>;

// A village character with its reputation and available dialogs, as the profile gives it.
using VillageCharacterState = std::tuple<std::shared_ptr<Common::Resources::VillageCharacter>, float, Sys::Vector2Int>;

class DataRoot : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(DataRoot)

public:
    DataRoot();
    explicit DataRoot(Sys::Blank b);
    ~DataRoot() override;

    // Every card of the game: the shared cards, each present hero's exclusive cards, the special
    // cards, then the misc cards, each list filtered. A card in two lists comes twice.
    std::vector<std::shared_ptr<Card>> AllCardsWithHeroes() const;
    // Present and not Hidden.
    template <class T>
    static bool IsListed(const std::shared_ptr<T>& item)
    {
        return Platform::Logic::Resources::IsAlive(item) && item->State != EItemState::Hidden;
    }
    // The elements that are present and not Hidden, in order.
    template <class T>
    static std::vector<std::shared_ptr<T>> FilterItems(const Sys::Array<std::shared_ptr<T>>& items)
    {
        std::vector<std::shared_ptr<T>> result;
        for (const auto& item : items)
            if (IsListed(item))
                result.push_back(item);
        return result;
    }
    // Exact asset-name matches; null when nothing matches.
    std::shared_ptr<Card> GetCardByName(std::string_view itemName) const;
    std::shared_ptr<Hero> GetHeroByName(std::string_view heroName) const;
    std::shared_ptr<Relic> GetRelicByName(const Hero& hero, std::string_view itemName) const;
    std::shared_ptr<Potion> GetPotionByName(const Hero& hero, std::string_view itemName) const;

    // The hero's exclusive items, then the shared ones, at `upgrade`.
    KnownItems<Card> GetDefaultKnownCards(const Hero& hero, std::int32_t upgrade) const;
    // The default known cards and the misc cards (the stand-alone test start, debug tools).
    KnownItems<Card> GetDebugKnownCards(const Hero& hero, std::int32_t upgrade) const;
    KnownItems<Relic> GetDefaultKnownRelics(const Hero& hero, std::int32_t upgrade) const;
    KnownItems<Potion> GetDefaultKnownPotions(const Hero& hero, std::int32_t upgrade) const;
    // The base buffs then every other buff, unfiltered.
    std::vector<std::shared_ptr<Buff>> GetDefaultKnownBuffs() const;

    // Sets result[item] = upgrade for each present, non-hidden item in order (a duplicate keeps its
    // first position).
    template <class T>
    static void GetKnownItems(const Sys::Array<std::shared_ptr<T>>& items, KnownItems<T>& result, std::int32_t upgrade)
    {
        // A raid's player set-up asks this of every item list: tested where they lie, not copied first.
        for (const auto& item : items)
            if (IsListed(item))
                result.Set(item, upgrade);
    }

    // An entry per item of `inArray` that `knownItems` holds (or every item with `passUnknown`, at
    // level 0): starting level min(MaxUpgrade, known level) (0 below MaxUpgrade 1), allowed level
    // min(MaxUpgrade, starting + 1). Empty when `knownItems` is null.
    template <class T, class Range>
    static Sys::Array<std::shared_ptr<typename PlayerItemInfoOf<T>::Type>>
    GetKnownEntries(const Range& inArray, const KnownItems<T>* knownItems, bool passUnknown)
    {
        using Entry = typename PlayerItemInfoOf<T>::Type;
        std::vector<std::shared_ptr<Entry>> entries;
        if (knownItems) {
            // The list is copied out at its exact size, so room for every item costs nothing after.
            entries.reserve(inArray.size());
            for (const std::shared_ptr<T>& item : inArray) {
                if (!item)
                    continue;
                std::int32_t level = 0;
                if (!knownItems->TryGetValue(item, level) && !passUnknown)
                    continue;
                auto entry = Sys::MakeShared<Entry>();
                entry->Item = item;
                entry->UpgradeStarting = item->MaxUpgrade < 1 ? 0 : std::min(item->MaxUpgrade, level);
                entry->UpgradeAllowed = std::min(item->MaxUpgrade, entry->UpgradeStarting + 1);
                entries.push_back(std::move(entry));
            }
        }
        return ToArray(std::move(entries));
    }
    // An entry per pair of the map, in its order: the level as given (not capped), allowed level
    // min(MaxUpgrade, level + 1). Empty for a null map.
    template <class T>
    static Sys::Array<std::shared_ptr<typename PlayerItemInfoOf<T>::Type>> GetKnownEntries(const KnownItems<T>* knownItems)
    {
        using Entry = typename PlayerItemInfoOf<T>::Type;
        std::vector<std::shared_ptr<Entry>> entries;
        if (knownItems) {
            entries.reserve(knownItems->Count());
            for (auto&& pair : *knownItems) {
                if (!pair.Key)
                    continue;
                auto entry = Sys::MakeShared<Entry>();
                entry->Item = pair.Key;
                entry->UpgradeStarting = pair.Value;
                entry->UpgradeAllowed = std::min(pair.Key->MaxUpgrade, pair.Value + 1);
                entries.push_back(std::move(entry));
            }
        }
        return ToArray(std::move(entries));
    }

    // The creation record of a raid player. Null pointers stand for the arguments the profile does
    // not give.
    Raid::PlayerCreationData CreatePlayerData(
        std::string playerUid, const std::shared_ptr<Hero>& hero, std::string nickname,
        const Sys::Dictionary<Common::Resources::ECustomizationType, std::shared_ptr<Common::Resources::CustomizationItemData>>*
            customization,
        const KnownItems<Card>* cardsKnown, const KnownItems<Card>* cardsLoot, const KnownItems<Potion>* potionsKnown,
        const KnownItems<Potion>* potionsLoot, const KnownItems<Relic>* relicsKnown, const KnownItems<Relic>* relicsLoot,
        const KnownItems<Relic>* equipmentsKnown, std::int32_t energyMax, std::int32_t silverMultiplier,
        const std::vector<Common::Resources::CurrencyEntry>* allowableTokens,
        const std::vector<VillageCharacterState>* villageCharacters, const std::vector<std::shared_ptr<Card>>* startingCards,
        const std::vector<std::shared_ptr<Relic>>* extraRelics, const std::vector<std::shared_ptr<Potion>>* extraPotions,
        const std::vector<std::shared_ptr<Relic>>* extraEquipments, const Raid::MaxDropPriority& maxDropPriority,
        Raid::EPlayerCreationFlag flags) const;

    AssetRef PrefabsDbStart;
    Sys::Array<std::shared_ptr<Card>> MiscCards;
    Sys::Array<std::shared_ptr<Card>> SpecialCards;
    Sys::Array<std::shared_ptr<Card>> SharedCards;
    Sys::Array<std::shared_ptr<Relic>> SharedRelics;
    Sys::Array<std::shared_ptr<Potion>> SharedPotions;
    Sys::Array<std::shared_ptr<Hero>> AllHeroes;
    Sys::Array<std::shared_ptr<Creature>> AllCreatures;
    std::shared_ptr<Potion> RestPotion;
    std::shared_ptr<Potion> RestPotionFull;
    // Relics a dungeon buff room offers each player.
    std::int32_t StartingRelicsCount = 0;
    Sys::Array<std::shared_ptr<Relic>> StartingRandomRelics;
    Sys::Array<std::shared_ptr<Relic>> StartingDebuffRelics;
    // Price of the first, second, ... re-roll of a raid; the last entry holds beyond.
    Sys::Array<Common::Resources::PriceEntry> ReRollPrices;
    // The enchantment choice shown locked for players without the premium pass.
    std::int32_t EnchantmentLockIndex = 0;
    Sys::Array<std::shared_ptr<BaseBuff>> BaseBuffs;
    Sys::Array<std::shared_ptr<Buff>> AllBuffs;
    std::string RaidTokenDropModifierConfig;
    float RaidTokenDropModifier = 1.0f;
    std::string RaidSilverDropModifierConfig;
    float RaidSilverDropModifier = 1.0f;
    Sys::Array<std::shared_ptr<CreatureSharedAbility>> AllSharedAbilities;
    std::shared_ptr<LootDropOptions> DropDefault;
    std::shared_ptr<ResurrectOptions> ResurrectDefault;
    std::shared_ptr<Raid::Resources::DungeonStall> DungeonStall;
    std::int32_t UpgradesPerCamp = 0;
    std::int32_t UpgradesPerDragonAltar = 0;
    AssetRef EntitiesDatabase;
    AssetRef PanelsDatabase;
    AssetRef PrefabsDbGameShop;
    std::shared_ptr<Common::Resources::PurchasingRoot> PurchasingRoot;
    std::shared_ptr<Common::Resources::VillageRelationships> VillageRelationships;
    std::shared_ptr<Common::Resources::CustomizationData> CustomizationData;

private:
    template <class T>
    static Sys::Array<T> ToArray(std::vector<T>&& items)
    {
        Sys::Array<T> result(items.size());
        std::move(items.begin(), items.end(), result.begin());
        return result;
    }
};

} // namespace Raid::Resources
