#pragma once
// The root data asset of the meta world (the village profile): every research item, the heroes,
// the five village buildings and the live-ops mode buildings, the starting values of a new profile,
// the shop, customization and village-character data and the token conversion settings. It
// answers which items are available, which meta item stands for a raid item, and converts
// currency entries that name raid items into entries that name the meta items.
//
// Found pairs (raid item -> meta item) are cached. The caches belong to this data root, not to the
// process, and hold the raid items they are keyed by: a reload of the static data makes a new root
// with empty caches, so a lookup never answers with an item of data that is gone, and a freed raid
// item's address can never be mistaken for a live one. Safe to read from several threads.
//
// The quests and the two live-ops modes that are no buildings join the root's fields
// with their features. Registered as "Vorlenmark.Meta.Resources.DataRoot".

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Common::Resources {
class CustomizationData;
class PurchasingRoot;
class VillageRelationships;
} // namespace Common::Resources

namespace Meta::Resources {

class Act;
class ActDungeon;
class DragonPower;
class ShardHunt;
class Critterclash;
class Dungeon;
class Quest;

template <class DR, class DM>
using ItemPair = std::pair<std::shared_ptr<DR>, std::shared_ptr<DM>>;

class DataRoot final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(DataRoot)

public:
    DataRoot();
    explicit DataRoot(Sys::Blank b);
    ~DataRoot() override;

    // ---- Lists ----

    // The items that pass the availability rule (present, with a present raid item that is not
    // Hidden, and with an upgrade configuration), in data order.
    std::vector<std::shared_ptr<Card>> AvailableCards() const;
    std::vector<std::shared_ptr<Potion>> AvailablePotions() const;
    std::vector<std::shared_ptr<Relic>> AvailableRelics() const;
    std::vector<std::shared_ptr<Equipment>> AvailableEquipments() const;
    // TownHall, Laboratory, MagicTower, Forge, Merchant.
    std::vector<std::shared_ptr<Building>> AvailableBuildings() const;
    // The five village buildings, then DailyDungeon, DragonHeart, PvpArena (entries may be null).
    std::vector<std::shared_ptr<Building>> Buildings() const;
    // Upgrade 0 for every available card whose raid card is Common, playable and not a Status card.
    std::vector<MetaCardEntry> InitialCardsDefault() const;

    std::vector<ItemPair<Raid::Resources::Card, Card>> EnumerateCards() const;
    std::vector<ItemPair<Raid::Resources::Potion, Potion>> EnumeratePotions() const;
    std::vector<ItemPair<Raid::Resources::Relic, Relic>> EnumerateRelics() const;
    std::vector<ItemPair<Raid::Resources::Relic, Equipment>> EnumerateEquipment() const;
    // The non-null entries of Buildings().
    std::vector<ItemPair<Raid::Resources::Building, Building>> EnumerateBuildings() const;

    // ---- Lookups ----

    // The meta item standing for the raid item, or null. Only available items are found.
    std::shared_ptr<Card> FindCard(const std::shared_ptr<Raid::Resources::Card>& card) const;
    std::shared_ptr<Potion> FindPotion(const std::shared_ptr<Raid::Resources::Potion>& potion) const;
    std::shared_ptr<Relic> FindRelic(const std::shared_ptr<Raid::Resources::Relic>& relic) const;
    std::shared_ptr<Equipment> FindEquipment(const std::shared_ptr<Raid::Resources::Relic>& equipment) const;
    std::shared_ptr<Building> FindBuilding(const std::shared_ptr<Raid::Resources::Building>& building) const;

    // The research item for a raid card, relic (equipment when flagged Equipment), potion or
    // building; any other asset unchanged; null for null.
    std::shared_ptr<Platform::Logic::Resources::Resource> ConvertEntity(
        const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) const;
    // ConvertEntity when that is a ResearchItem<DR>, else null.
    template <class DR>
    std::shared_ptr<ResearchItem<DR>> FindEntity(const std::shared_ptr<DR>& item) const
    {
        return std::dynamic_pointer_cast<ResearchItem<DR>>(ConvertEntity(item));
    }
    // The meta items of type DM found for the raid items, in list order, without gaps.
    template <class DR, class DM, class List>
    std::vector<std::shared_ptr<DM>> ConvertItems(const List& items) const
    {
        std::vector<std::shared_ptr<DM>> result;
        for (const auto& item : items)
            if (auto found = std::dynamic_pointer_cast<DM>(FindEntity<DR>(item)))
                result.push_back(std::move(found));
        return result;
    }
    std::shared_ptr<::Meta::Resources::UpgradeConfig> GetUpgradeConfig(
        const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) const;
    std::int32_t GetItemMaxUpgrade(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) const;

    // The meta item of that kind for a raid item of the matching type, the asset itself when it
    // already is a meta item of that kind, otherwise null.
    std::shared_ptr<Card> ConvertCard(const std::shared_ptr<Platform::Logic::Resources::Resource>& bind) const;
    std::shared_ptr<Potion> ConvertPotion(const std::shared_ptr<Platform::Logic::Resources::Resource>& bind) const;
    std::shared_ptr<Relic> ConvertRelic(const std::shared_ptr<Platform::Logic::Resources::Resource>& bind) const;
    std::shared_ptr<Equipment> ConvertEquipment(const std::shared_ptr<Platform::Logic::Resources::Resource>& bind) const;
    std::shared_ptr<Building> ConvertBuilding(const std::shared_ptr<Platform::Logic::Resources::Resource>& bind) const;

    // The meta form of a raid context's currency entry: tokens of any kind (plain or contexted)
    // become plain tokens bound to the meta item (false when the bind has no counterpart); an
    // entry that needs no conversion comes back unchanged (true); any other kind logs a Warning
    // and gives the empty entry (false).
    bool TryConvertCurrencyEntry(const Common::Resources::CurrencyEntry& ce, Common::Resources::CurrencyEntry& result) const;

    // The token currency of a research item's kind; None for anything else.
    static Common::Resources::ECurrency GetCurrencyByResource(const Platform::Logic::Resources::Resource* resource) noexcept;
    // Data authoring: whether the raid relic may back a meta relic, or a meta equipment piece.
    static bool IsEligibleRelic(const Raid::Resources::Relic& relic) noexcept;
    static bool IsEligibleEquipment(const Raid::Resources::Relic& relic) noexcept;

    // ---- Data ----

    // The start-up template database the meta context loads.
    AssetRef PrefabsDb;
    Sys::Array<std::shared_ptr<Card>> AllCards;
    Sys::Array<std::shared_ptr<Potion>> AllPotions;
    Sys::Array<std::shared_ptr<Relic>> AllRelics;
    Sys::Array<std::shared_ptr<Equipment>> AllEquipments;
    Sys::Array<std::shared_ptr<Quest>> AllQuests;
    // Acts with IsUnlockedOnStart are unlocked when a profile is made.
    Sys::Array<std::shared_ptr<Act>> AllActs;
    Sys::Array<std::shared_ptr<Hero>> AllHeroes;
    // The act of the tutorial dungeons.
    std::shared_ptr<Act> Tutorials;
    // Raid seeds for the tutorial raid, one drawn at random.
    Sys::Array<std::int32_t> TutorialSeeds;
    // Its first clear makes the three-stars tutorial due.
    std::shared_ptr<ActDungeon> ThreeStarsTutorialDungeon;
    std::shared_ptr<Act> ThreeStarsTutorialAct;
    // The starting maximum of the main energy pool.
    std::int32_t EnergyInitial = 0;
    // Its full clear offers the store-review prompt.
    std::shared_ptr<Dungeon> RateUsDungeon;
    // Given to each of the five village buildings when a profile is made.
    std::int32_t BuildingsUpgradeInitial = 0;
    // Credited once to every profile.
    std::int32_t DungeonTokensInitial = 1000;
    // Multiplies a raid's reward when the player watches an advert for it.
    float RaidLootAdsMultiplier = 0;
    std::shared_ptr<::Meta::Resources::Building> TownHall;
    std::shared_ptr<::Meta::Resources::Building> Laboratory;
    std::shared_ptr<::Meta::Resources::Building> MagicTower;
    std::shared_ptr<::Meta::Resources::Building> Forge;
    std::shared_ptr<::Meta::Resources::Building> Merchant;
    std::shared_ptr<::Meta::Resources::DailyDungeon> DailyDungeon;
    std::shared_ptr<::Meta::Resources::DragonHeart> DragonHeart;
    std::shared_ptr<::Meta::Resources::PvpArena> PvpArena;
    std::shared_ptr<::Meta::Resources::Critterclash> Critterclash;
    std::shared_ptr<::Meta::Resources::ShardHunt> ShardHunt;
    std::shared_ptr<::Meta::Resources::DragonPower> DragonPower;
    std::shared_ptr<Common::Resources::VillageRelationships> VillageRelationships;
    Sys::Array<MetaCardEntry> InitialCards;
    Sys::Array<MetaPotionEntry> InitialPotions;
    Sys::Array<MetaRelicEntry> InitialRelics;
    Sys::Array<MetaEquipmentEntry> InitialEquipments;
    // The refill period of the main energy pool.
    std::int32_t EnergyReplenishPeriodsInSeconds = 0;
    std::int32_t EnergyRestorePrice = 0;
    // Authoring defaults per rarity; no rule reads them.
    Sys::Array<DefaultUpgradeConfigEntry> CardsDefaultConfigs;
    Sys::Array<DefaultUpgradeConfigEntry> RelicsDefaultConfigs;
    Sys::Array<DefaultUpgradeConfigEntry> PotionsDefaultConfigs;
    Sys::Array<DefaultUpgradeConfigEntry> EquipmentsDefaultConfigs;
    std::shared_ptr<Common::Resources::PurchasingRoot> PurchasingRoot;
    std::shared_ptr<Common::Resources::CustomizationData> Customization;
    ::Meta::Conversions Conversions;

private:
    struct Lookups;

    // Null only in an instance being destroyed; made by every constructor.
    std::unique_ptr<Lookups> _lookups;
};

} // namespace Meta::Resources
