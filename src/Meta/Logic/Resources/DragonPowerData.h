#pragma once
// The dragon power settings: the level track and the power each research item and building adds
// by rarity and upgrade level. Read-only game data, read from any thread. Registered
// "Vorlenmark.Meta.Resources.DragonPower" (with "+Level", "+RarityPower").

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Meta::Resources {

class DragonPower final : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(DragonPower)

public:
    struct Level {
        SYS_TYPE(Level)

        // The level's identity in the profile.
        std::int32_t Id = 0;
        // The power needed.
        std::int32_t Power = 0;
        Sys::Array<std::shared_ptr<Platform::Logic::Resources::Resource>> Rewards;
        bool IsSpecial = false;
        bool IsMystery = false;
    };

    struct RarityPower {
        SYS_TYPE(RarityPower)

        Common::Resources::ERarity Rarity{};
        // Entry u: the power upgrade level u adds; entry 0 the item's power at level 0.
        Sys::Array<std::int32_t> UpgradePowers;
    };

    DragonPower();
    explicit DragonPower(Sys::Blank b);
    ~DragonPower() override;

    // Levels by power, ties in data order; computed on first use and kept.
    const std::vector<Level>& LevelsSorted() const;
    // The entries 0 to upgrade of the rarity's powers (upgrades past the table count as its last);
    // 0 with the Error "Rarity not found (value=...)" for a rarity the table lacks.
    static std::int32_t GetPowerByRarityAndUpgrade(const Sys::Array<RarityPower>& rarities,
                                                   Common::Resources::ERarity rarity, std::int32_t upgrade,
                                                   std::int32_t startUpgrade);
    std::int32_t GetCardPower(Common::Resources::ERarity rarity, std::int32_t upgrade) const;
    std::int32_t GetRelicPower(Common::Resources::ERarity rarity, std::int32_t upgrade) const;
    std::int32_t GetPotionPower(Common::Resources::ERarity rarity, std::int32_t upgrade) const;
    std::int32_t GetEquipmentPower(Common::Resources::ERarity rarity, std::int32_t upgrade) const;
    std::int32_t GetBuildingPower(Common::Resources::ERarity rarity, std::int32_t upgrade) const;
    // The power of every item at its upgrade level, by the rarity of its raid item.
    std::int32_t CalculatePower(const Sys::Dictionary<std::shared_ptr<Card>, std::int32_t>& cards,
                                const Sys::Dictionary<std::shared_ptr<Relic>, std::int32_t>& relics,
                                const Sys::Dictionary<std::shared_ptr<Potion>, std::int32_t>& potions,
                                const Sys::Dictionary<std::shared_ptr<Equipment>, std::int32_t>& equipments,
                                const std::vector<std::pair<std::shared_ptr<Raid::Resources::Building>, std::int32_t>>& buildings) const;

    // The tutorial is due once the current act has more opened dungeons than this.
    std::int32_t OpenAfterDungeon = 2;
    Sys::Array<Level> Levels;
    // Levels whose first reaching the client reports to analytics.
    Sys::Array<std::int32_t> LevelPostbacks;
    Sys::Array<RarityPower> CardsPower;
    Sys::Array<RarityPower> RelicPower;
    Sys::Array<RarityPower> PotionPower;
    Sys::Array<RarityPower> EquipmentPower;
    Sys::Array<RarityPower> BuildingPower;

private:
    mutable std::once_flag _sorted;
    mutable std::vector<Level> _levelsSorted;
};

} // namespace Meta::Resources
