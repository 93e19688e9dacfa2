/*
 * Works out a player's dragon power from the upgrades of cards, relics, potions, equipment and
 * buildings, and supplies the power levels in ascending order. Each kind has its own table with
 * one row per rarity, and an item's power is the sum of the row's steps up to its upgrade. The
 * per-kind getters and the grand total all use that one row calculation, so capping and missing
 * rarities behave alike everywhere. The sorted levels are a copy made on first use and kept with
 * the object.
 */
#include "Meta/Logic/Resources/DragonPowerData.h"

#include <algorithm>

#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

using Meta::Resources::DragonPower;

SYS_DEFINE_TYPE(Meta::Resources::DragonPower, "Vorlenmark.Meta.Resources.DragonPower")
{
    t.Module("Meta.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("OpenAfterDungeon", &DragonPower::OpenAfterDungeon);
    t.Field("Levels", &DragonPower::Levels);
    t.Field("LevelPostbacks", &DragonPower::LevelPostbacks);
    t.Field("CardsPower", &DragonPower::CardsPower);
    t.Field("RelicPower", &DragonPower::RelicPower);
    t.Field("PotionPower", &DragonPower::PotionPower);
    t.Field("EquipmentPower", &DragonPower::EquipmentPower);
    t.Field("BuildingPower", &DragonPower::BuildingPower);
}

// A nested type: its registered name joins the outer and inner names with a plus sign, and
// DeclaringType links it to DragonPower.
SYS_DEFINE_TYPE(Meta::Resources::DragonPower::Level, "Vorlenmark.Meta.Resources.DragonPower+Level")
{
    t.Module("Meta.Logic").Serializable().DeclaringType<DragonPower>();
    t.Field("Id", &DragonPower::Level::Id);
    t.Field("Power", &DragonPower::Level::Power);
    t.Field("Rewards", &DragonPower::Level::Rewards);
    t.Field("IsSpecial", &DragonPower::Level::IsSpecial);
    t.Field("IsMystery", &DragonPower::Level::IsMystery);
}

SYS_DEFINE_TYPE(Meta::Resources::DragonPower::RarityPower, "Vorlenmark.Meta.Resources.DragonPower+RarityPower")
{
    t.Module("Meta.Logic").Serializable().DeclaringType<DragonPower>();
    t.Field("Rarity", &DragonPower::RarityPower::Rarity);
    // Indexed by upgrade. Each entry is the amount added by that upgrade, not the running total.
    t.Field("UpgradePowers", &DragonPower::RarityPower::UpgradePowers);
}

namespace Meta::Resources {

DragonPower::DragonPower() = default;
DragonPower::DragonPower(Sys::Blank b) : Resource(b), OpenAfterDungeon(0) {}
DragonPower::~DragonPower() = default;

// call_once makes simultaneous first callers wait for a single sort, after which the same vector
// is returned each time. Levels must be filled before the first call, since later changes to it do
// not reach the copy.
const std::vector<DragonPower::Level>& DragonPower::LevelsSorted() const
{
    std::call_once(_sorted, [this] {
        _levelsSorted.assign(Levels.begin(), Levels.end());
        // The stable sort keeps levels of equal Power in authored order: powers 30, 10, 10 become
        // 10, 10, 30 with the two tens in their original sequence.
        std::stable_sort(_levelsSorted.begin(), _levelsSorted.end(),
                         [](const Level& a, const Level& b) { return a.Power < b.Power; });
    });
    return _levelsSorted;
}

// Sums the steps from startUpgrade to upgrade, both included. With steps 10, 5, 5, upgrade 1 from
// 0 gives 15, upgrade 7 is capped at index 2 and gives 20, and upgrade 2 from 2 gives 5, the gain
// of that last step alone.
std::int32_t DragonPower::GetPowerByRarityAndUpgrade(const Sys::Array<RarityPower>& rarities,
                                                     Common::Resources::ERarity rarity, std::int32_t upgrade,
                                                     std::int32_t startUpgrade)
{
    // The first row for the rarity is used; a second row with the same rarity would be ignored.
    const auto found = std::find_if(rarities.begin(), rarities.end(),
                                    [rarity](const RarityPower& entry) { return entry.Rarity == rarity; });
    if (found == rarities.end()) {
        Core::Log::Error(Sys::Format("Rarity not found (value={0})", Sys::EnumToString(rarity)));
        return 0;
    }
    // The size is made signed before 1 is subtracted, so an empty row yields -1 and the loop does
    // not run. A negative upgrade gives 0 in the same way.
    const auto capped = std::min<std::int64_t>(upgrade, static_cast<std::int64_t>(found->UpgradePowers.size()) - 1);
    std::int32_t power = 0;
    for (std::int64_t i = std::max(0, startUpgrade); i <= capped; ++i)
        power = Sys::WrappingAdd(power, found->UpgradePowers[static_cast<std::size_t>(i)]);
    return power;
}

// Starting from 0 means an item at upgrade 0 already earns the first step of its row.
std::int32_t DragonPower::GetCardPower(Common::Resources::ERarity rarity, std::int32_t upgrade) const
{
    return GetPowerByRarityAndUpgrade(CardsPower, rarity, upgrade, 0);
}
std::int32_t DragonPower::GetRelicPower(Common::Resources::ERarity rarity, std::int32_t upgrade) const
{
    return GetPowerByRarityAndUpgrade(RelicPower, rarity, upgrade, 0);
}
std::int32_t DragonPower::GetPotionPower(Common::Resources::ERarity rarity, std::int32_t upgrade) const
{
    return GetPowerByRarityAndUpgrade(PotionPower, rarity, upgrade, 0);
}
std::int32_t DragonPower::GetEquipmentPower(Common::Resources::ERarity rarity, std::int32_t upgrade) const
{
    return GetPowerByRarityAndUpgrade(EquipmentPower, rarity, upgrade, 0);
}
std::int32_t DragonPower::GetBuildingPower(Common::Resources::ERarity rarity, std::int32_t upgrade) const
{
    return GetPowerByRarityAndUpgrade(BuildingPower, rarity, upgrade, 0);
}

namespace {

// Rarity is read from the raid item behind the meta item, so entries lacking either are skipped
// and add nothing.
template <class DM>
std::int32_t Sum(const Sys::Dictionary<std::shared_ptr<DM>, std::int32_t>& items, const Sys::Array<DragonPower::RarityPower>& table)
{
    std::int32_t power = 0;
    for (const auto& [item, upgrade] : items)
        if (item && item->Item)
            power = Sys::WrappingAdd(power, DragonPower::GetPowerByRarityAndUpgrade(table, item->Item->Rarity, upgrade, 0));
    return power;
}

} // namespace

// Adds the five partial sums with no weighting between kinds: cards worth 15 and one building
// worth 10 give 25. The additions wrap on overflow, like those inside each partial sum.
std::int32_t DragonPower::CalculatePower(
    const Sys::Dictionary<std::shared_ptr<Card>, std::int32_t>& cards,
    const Sys::Dictionary<std::shared_ptr<Relic>, std::int32_t>& relics,
    const Sys::Dictionary<std::shared_ptr<Potion>, std::int32_t>& potions,
    const Sys::Dictionary<std::shared_ptr<Equipment>, std::int32_t>& equipments,
    const std::vector<std::pair<std::shared_ptr<Raid::Resources::Building>, std::int32_t>>& buildings) const
{
    std::int32_t power = Sum(cards, CardsPower);
    power = Sys::WrappingAdd(power, Sum(relics, RelicPower));
    power = Sys::WrappingAdd(power, Sum(potions, PotionPower));
    power = Sys::WrappingAdd(power, Sum(equipments, EquipmentPower));
    // Buildings arrive as raid buildings in a list of pairs, so rarity is read directly, and a
    // building listed twice is counted twice.
    for (const auto& [building, upgrade] : buildings)
        if (building)
            power = Sys::WrappingAdd(power, GetBuildingPower(building->Rarity, upgrade));
    return power;
}

} // namespace Meta::Resources
