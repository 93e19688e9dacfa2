#pragma once
// A small builder of meta static data made in code: research items over raid items, with upgrade
// price lists in bound tokens and silver, the five village buildings, heroes and the static data
// root over both data roots. GUIDs are handed out in creation order, so a written pack reads back
// the same. `Village()` is the standard small village the meta tests share.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Rewards/VillageData.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/DragonPowerData.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Meta/Logic/Resources/StaticDataRoot.h"
#include "Raid/Logic/Content/ContentBuilder.h"
#include "Raid/Logic/Resources/DataRoot.h"

namespace MetaTest {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Common::Resources::ERarity;
using Common::Resources::PriceEntry;
using ContentTest::ArrayOf;

inline std::shared_ptr<Common::Resources::UpgradeInfo> Price(std::vector<PriceEntry> items)
{
    auto info = Sys::MakeShared<Common::Resources::UpgradeInfo>();
    info->Items = ArrayOf(std::move(items));
    return info;
}

// Prices in an item's own tokens bind the item, so every research item owns itself through its
// prices. Static data lives as long as the program; a test frees what it made by emptying the
// price lists when it is done.
inline void CutPriceCycles(std::vector<std::shared_ptr<Meta::Resources::ResearchItemBase>> items)
{
    for (const auto& item : items) {
        if (!item)
            continue;
        if (item->UnlockInfo)
            item->UnlockInfo->Items = {};
        if (item->UpgradeConfig)
            for (const auto& step : item->UpgradeConfig->Upgrades)
                step->Items = {};
    }
}

inline void CutPriceCycles(const Meta::Resources::DataRoot& root)
{
    std::vector<std::shared_ptr<Meta::Resources::ResearchItemBase>> items;
    items.insert(items.end(), root.AllCards.begin(), root.AllCards.end());
    items.insert(items.end(), root.AllPotions.begin(), root.AllPotions.end());
    items.insert(items.end(), root.AllRelics.begin(), root.AllRelics.end());
    items.insert(items.end(), root.AllEquipments.begin(), root.AllEquipments.end());
    for (const auto& building : root.Buildings())
        items.push_back(building);
    CutPriceCycles(std::move(items));
}

// Static data read back from its documents; freed whole when it goes.
struct LoadedData {
    std::shared_ptr<StaticDataRoot> Root;

    explicit LoadedData(std::shared_ptr<StaticDataRoot> root) : Root(std::move(root)) {}
    LoadedData(const LoadedData&) = delete;
    LoadedData& operator=(const LoadedData&) = delete;
    ~LoadedData()
    {
        if (Root && Root->Meta)
            CutPriceCycles(*Root->Meta);
    }
    const Meta::Resources::DataRoot& Meta() const { return *Root->Meta; }
};

template <class T>
void Append(Sys::Array<T>& items, T item)
{
    items.Resize(items.size() + 1);
    items[items.size() - 1] = std::move(item);
}

class MetaContentBuilder {
public:
    // The static data root first (the pack's root), then both data roots.
    MetaContentBuilder()
    {
        StaticRoot = Add<StaticDataRoot>("StaticData");
        RaidRoot = Add<Raid::Resources::DataRoot>("Raid");
        MetaRoot = Add<Meta::Resources::DataRoot>("Config");
        StaticRoot->Raid = RaidRoot;
        StaticRoot->Meta = MetaRoot;
    }
    MetaContentBuilder(MetaContentBuilder&&) = default;
    MetaContentBuilder& operator=(MetaContentBuilder&&) = delete;
    ~MetaContentBuilder()
    {
        if (MetaRoot)
            CutPriceCycles(*MetaRoot);
        // Items made here but never listed in the root (a building outside the village's slots).
        CutPriceCycles(std::move(_research));
    }

    template <class T>
    std::shared_ptr<T> Add(const std::string& name)
    {
        return _content.Add<T>(name, ++_nextId);
    }

    // `steps` upgrade entries, entry i (from 1) costing i * 10 of `token` and i * 100 silver.
    std::shared_ptr<Meta::Resources::UpgradeConfig> Upgrades(const std::string& name, ERarity rarity, std::int32_t steps,
                                                             const CurrencyEntry& token)
    {
        auto config = Add<Meta::Resources::UpgradeConfig>(name + "Upgrades");
        config->Rarity = rarity;
        std::vector<std::shared_ptr<Common::Resources::UpgradeInfo>> upgrades;
        for (std::int32_t i = 1; i <= steps; ++i)
            upgrades.push_back(Price({{token, i * 10, {}}, {CurrencyEntry(ECurrency::Silver), i * 100, {}}}));
        config->Upgrades = ArrayOf(std::move(upgrades));
        return config;
    }

    // A research item over `raid` whose prices are in its own tokens and silver: unlocking costs
    // 10 tokens + 500 silver; `steps` upgrades, or no configuration at all when steps < 0.
    template <class DM, class DR>
    std::shared_ptr<DM> Research(const std::shared_ptr<DR>& raid, std::int32_t steps)
    {
        auto item = Add<DM>("Meta" + raid->Name());
        _research.push_back(item);
        item->Item = raid;
        const CurrencyEntry token(Meta::Resources::DataRoot::GetCurrencyByResource(item.get()), item);
        item->UnlockInfo = Price({{token, 10, {}}, {CurrencyEntry(ECurrency::Silver), 500, {}}});
        if (steps >= 0)
            item->UpgradeConfig = Upgrades(raid->Name(), raid->Rarity, steps, token);
        return item;
    }

    std::shared_ptr<Raid::Resources::Card> RaidCard(const std::string& name, ERarity rarity,
                                                    Raid::Resources::ECardType type = Raid::Resources::ECardType::Attack)
    {
        auto card = Add<Raid::Resources::Card>(name);
        card->Rarity = rarity;
        card->Type = type;
        card->EnergyCost = "1";
        return card;
    }
    std::shared_ptr<Raid::Resources::Relic> RaidRelic(const std::string& name, ERarity rarity,
                                                      Raid::Resources::ERelicFlag flags = Raid::Resources::ERelicFlag::None)
    {
        auto relic = Add<Raid::Resources::Relic>(name);
        relic->Rarity = rarity;
        relic->Flags = flags;
        return relic;
    }
    std::shared_ptr<Raid::Resources::Potion> RaidPotion(const std::string& name, ERarity rarity)
    {
        auto potion = Add<Raid::Resources::Potion>(name);
        potion->Rarity = rarity;
        return potion;
    }

    // Research items added to the meta root's lists.
    std::shared_ptr<Meta::Resources::Card> Card(const std::string& name, ERarity rarity, std::int32_t steps = 3,
                                                Raid::Resources::ECardType type = Raid::Resources::ECardType::Attack)
    {
        auto card = Research<Meta::Resources::Card>(RaidCard(name, rarity, type), steps);
        Append(MetaRoot->AllCards, card);
        return card;
    }
    std::shared_ptr<Meta::Resources::Relic> Relic(const std::string& name, ERarity rarity, std::int32_t steps = 3)
    {
        auto relic = Research<Meta::Resources::Relic>(RaidRelic(name, rarity), steps);
        Append(MetaRoot->AllRelics, relic);
        return relic;
    }
    std::shared_ptr<Meta::Resources::Potion> Potion(const std::string& name, ERarity rarity, std::int32_t steps = 3)
    {
        auto potion = Research<Meta::Resources::Potion>(RaidPotion(name, rarity), steps);
        Append(MetaRoot->AllPotions, potion);
        return potion;
    }
    std::shared_ptr<Meta::Resources::Equipment> Equipment(const std::string& name, Raid::Resources::EEquipment slot,
                                                          std::int32_t steps = 3)
    {
        auto equipment = Research<Meta::Resources::Equipment>(
            RaidRelic(name, ERarity::Rare, Raid::Resources::ERelicFlag::Equipment), steps);
        equipment->EquipmentType = slot;
        Append(MetaRoot->AllEquipments, equipment);
        return equipment;
    }
    template <class DM = Meta::Resources::Building>
    std::shared_ptr<DM> Building(const std::string& name, std::int32_t steps = 3)
    {
        auto raid = Add<Raid::Resources::Building>(name);
        raid->Rarity = ERarity::Common;
        return Research<DM>(raid, steps);
    }

    // The raid hero with a starter deck of the given raid cards, and the meta hero over it.
    std::shared_ptr<Meta::Resources::Hero> Hero(const std::string& name,
                                                std::vector<std::shared_ptr<Raid::Resources::Card>> deck)
    {
        auto proto = Add<Raid::Resources::Hero>(name);
        std::vector<Raid::Resources::CardEntry> cards;
        for (auto& card : deck)
            cards.push_back({std::move(card), 1});
        proto->StartingCards = ArrayOf(std::move(cards));
        Append(RaidRoot->AllHeroes, proto);
        auto hero = Add<Meta::Resources::Hero>("Meta" + name);
        hero->Proto = proto;
        Append(MetaRoot->AllHeroes, hero);
        return hero;
    }

    // An act dungeon of two levels (entry cost 5 each) whose stars One, Two and Three pay 10, 20 and
    // 30 silver.
    std::shared_ptr<Meta::Resources::ActDungeon> ActDungeon(const std::string& name,
                                                            std::vector<std::shared_ptr<Meta::Resources::ActDungeon>> nexters = {})
    {
        using EStars = Meta::Resources::ActDungeon::EStars;
        auto dungeon = Add<Meta::Resources::ActDungeon>(name);
        std::vector<std::shared_ptr<Raid::Resources::LevelGenerationOptions>> levels;
        for (int i = 1; i <= 2; ++i) {
            auto level = Add<Raid::Resources::LevelGenerationOptions>(name + "Level" + std::to_string(i));
            level->EnterCost = 5;
            levels.push_back(level);
        }
        dungeon->Levels = ArrayOf(std::move(levels));
        dungeon->Nexters = ArrayOf(std::move(nexters));
        dungeon->MaxDeathForMaxStar = 1;
        std::vector<Meta::Resources::ActDungeon::StarInfo> stars;
        for (const auto& [star, amount] : {std::pair{EStars::One, "10"}, {EStars::Two, "20"}, {EStars::Three, "30"}})
            stars.push_back({star, {CurrencyEntry(ECurrency::Silver), Sys::MakeShared<Platform::Logic::Resources::PStringData>(amount)}});
        dungeon->Stars = ArrayOf(std::move(stars));
        return dungeon;
    }

    std::shared_ptr<Meta::Resources::Act> Act(const std::string& name, std::shared_ptr<Meta::Resources::ActDungeon> entry,
                                              bool unlockedOnStart = false)
    {
        auto act = Add<Meta::Resources::Act>(name);
        act->Entry = std::move(entry);
        act->IsEnabled = true;
        act->IsUnlockedOnStart = unlockedOnStart;
        return act;
    }

    // A village character with levels at the thresholds.
    std::shared_ptr<Common::Resources::VillageCharacter> Character(const std::string& name, std::vector<float> thresholds,
                                                                   bool negative = false)
    {
        auto character = Add<Common::Resources::VillageCharacter>(name);
        std::vector<Common::Resources::VillageCharacter::CharacterLevel> levels;
        for (const auto threshold : thresholds)
            levels.push_back({threshold, {}});
        character->CharacterLevels = ArrayOf(std::move(levels));
        character->IsNegative = negative;
        return character;
    }

    // The standard small village: three research cards (Common, Rare, Epic) and a hidden one, two
    // potions (one needing laboratory level 1), two relics (the second after the first), one
    // equipment piece, the five buildings and the three mode buildings, a hero whose deck is the
    // hidden card, two acts and a tutorial act, three village characters, and token conversions for every rarity.
    static MetaContentBuilder Village()
    {
        MetaContentBuilder b;
        auto& m = *b.MetaRoot;
        auto strike = b.Card("Strike", ERarity::Common);
        b.Card("Bash", ERarity::Rare);
        b.Card("Inferno", ERarity::Epic);
        auto secret = b.Card("Secret", ERarity::Common);
        secret->Item->State = Raid::Resources::EItemState::Hidden;
        b.Potion("Healing", ERarity::Common);
        b.Potion("Fire", ERarity::Rare)->LaboratoryLevel = 1;
        auto amulet = b.Relic("Amulet", ERarity::Common);
        b.Relic("Crown", ERarity::Rare)->PreviousRelic = amulet;
        b.Equipment("Sword", Raid::Resources::EEquipment::Sword);
        m.TownHall = b.Building("TownHall");
        m.Laboratory = b.Building("Laboratory");
        m.MagicTower = b.Building("MagicTower");
        m.Forge = b.Building("Forge");
        m.Merchant = b.Building("Merchant");
        m.DailyDungeon = b.Building<Meta::Resources::DailyDungeon>("DailyDungeon");
        m.DragonHeart = b.Building<Meta::Resources::DragonHeart>("DragonHeart");
        m.PvpArena = b.Building<Meta::Resources::PvpArena>("PvpArena");
        // The hero starts with the hidden card only, and no item is initial: every research item
        // of a new profile is locked.
        b.Hero("Knight", {secret->Item});
        // Act One: One opens Two and Three; once all are won, act Two follows. A tutorial act.
        auto one = b.Act("ActOne", b.ActDungeon("One", {b.ActDungeon("Two"), b.ActDungeon("Three")}), true);
        auto two = b.Act("ActTwo", b.ActDungeon("Four"));
        one->NextActs = ArrayOf<std::shared_ptr<Meta::Resources::Act>>({two});
        m.AllActs = ArrayOf<std::shared_ptr<Meta::Resources::Act>>({one, two});
        m.Tutorials = b.Act("Tutorial", b.ActDungeon("Tutorial1", {b.ActDungeon("Tutorial2")}));
        // Dragon power levels 1, 2, 3 at 0, 100, 300; every item [10, 5, 5] by upgrade, buildings 1 a level.
        m.DragonPower = b.Add<Meta::Resources::DragonPower>("DragonPower");
        m.DragonPower->Levels = ArrayOf<Meta::Resources::DragonPower::Level>({{1, 0, {}, false, false},
                                                                              {2, 100, {}, false, false},
                                                                              {3, 300, {}, true, false}});
        std::vector<Meta::Resources::DragonPower::RarityPower> powers;
        for (const auto rarity : {ERarity::Common, ERarity::Rare, ERarity::Epic})
            powers.push_back({rarity, ArrayOf<std::int32_t>({10, 5, 5})});
        for (auto* table : {&m.DragonPower->CardsPower, &m.DragonPower->RelicPower, &m.DragonPower->PotionPower,
                            &m.DragonPower->EquipmentPower})
            *table = ArrayOf(powers);
        m.DragonPower->BuildingPower =
            ArrayOf<Meta::Resources::DragonPower::RarityPower>({{ERarity::Common, ArrayOf<std::int32_t>({1, 1, 1, 1})}});
        // Two characters and a negative one, with levels at 0, 50 and 120.
        m.VillageRelationships = b.Add<Common::Resources::VillageRelationships>("Villagers");
        m.VillageRelationships->Characters = ArrayOf<std::shared_ptr<Common::Resources::VillageCharacter>>(
            {b.Character("Smith", {0, 50, 120}), b.Character("Witch", {0, 50, 120}, true), b.Character("Baker", {0, 50, 120})});
        m.EnergyInitial = 25;
        m.BuildingsUpgradeInitial = 1;
        m.EnergyReplenishPeriodsInSeconds = 300;
        m.Conversions._tokensByRarity = ArrayOf<Meta::Conversions::TokensByRarity>(
            {{ERarity::Common, 5}, {ERarity::Uncommon, 4}, {ERarity::Rare, 3}, {ERarity::Epic, 2}});
        m.Conversions.GoldForMaxLevel = 10;
        return b;
    }

    const ContentTest::ContentBuilder& Content() const noexcept { return _content; }

    // The assets as a loader sees them (written and read back): a fresh graph.
    std::unique_ptr<LoadedData> RoundTrip() const
    {
        return std::make_unique<LoadedData>(
            std::dynamic_pointer_cast<StaticDataRoot>(_content.RoundTrip("village.asset").front()));
    }

    std::shared_ptr<StaticDataRoot> StaticRoot;
    std::shared_ptr<Raid::Resources::DataRoot> RaidRoot;
    std::shared_ptr<Meta::Resources::DataRoot> MetaRoot;

private:
    ContentTest::ContentBuilder _content;
    std::uint32_t _nextId = 0;
    std::vector<std::shared_ptr<Meta::Resources::ResearchItemBase>> _research;
};

} // namespace MetaTest
