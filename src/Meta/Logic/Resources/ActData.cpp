/*
 * Registers the campaign's dungeon and act types with the type system and answers questions about
 * them from their data: the cost of moving on between levels, the stars a raid earned, the rewards
 * of a star, and which dungeon leads to another. A raid's result goes through CalculateStars,
 * whose star can then be passed to GetRewardsByStar. An act points at its entry dungeon and the
 * others are reached through Nexters, so finding a parent means walking that graph. The query
 * methods are const and leave the data as it is.
 */
#include "Meta/Logic/Resources/ActData.h"

#include <unordered_set>

#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using namespace Meta::Resources;
using Platform::Logic::Resources::ResourceAssetAttribute;
using Platform::Logic::Resources::ResourceAssetMask;

SYS_DEFINE_TYPE(Meta::Resources::Dungeon, "Vorlenmark.Meta.Resources.Dungeon")
{
    t.Module("Meta.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("Silver", &Dungeon::Silver);
    t.Field("ResurrectPriceMod", &Dungeon::ResurrectPriceMod);
    t.Field("EnchantmentRerollPriceMod", &Dungeon::EnchantmentRerollPriceMod);
    t.Field("HexRerollPriceMod", &Dungeon::HexRerollPriceMod);
    t.Field("EnergyCostMax", &Dungeon::EnergyCostMax);
    t.Field("Background", &Dungeon::Background);
    t.Field("EnergyType", &Dungeon::EnergyType);
    t.Field("EncounterCounterType", &Dungeon::EncounterCounterType);
    t.Field("Levels", &Dungeon::Levels);
    t.Field("Asset", &Dungeon::Asset).WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::MetaDungeon));
    t.Field("ConversionEvent", &Dungeon::ConversionEvent);
    t.Field("StartingEquip", &Dungeon::StartingEquip);
    t.Field("RecommendedDragonPower", &Dungeon::RecommendedDragonPower);
}

SYS_DEFINE_TYPE(Meta::Resources::ActDungeon, "Vorlenmark.Meta.Resources.ActDungeon")
{
    t.Module("Meta.Logic").Base<Dungeon>();
    t.Field("Nexters", &ActDungeon::Nexters);
    t.Field("MaxDeathForMaxStar", &ActDungeon::MaxDeathForMaxStar);
    t.Field("Stars", &ActDungeon::Stars);
}

SYS_DEFINE_TYPE(Meta::Resources::ActDungeon::StarInfo, "Vorlenmark.Meta.Resources.ActDungeon+StarInfo")
{
    t.Module("Meta.Logic").Serializable().DeclaringType<ActDungeon>();
    t.Field("Stars", &ActDungeon::StarInfo::Stars);
    t.Field("Reward", &ActDungeon::StarInfo::Reward);
}

SYS_DEFINE_TYPE(Meta::Resources::Act, "Vorlenmark.Meta.Resources.Act")
{
    t.Module("Meta.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("Entry", &Act::Entry);
    t.Field("UiData", &Act::UiData).WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::MetaAct));
    t.Field("IsEnabled", &Act::IsEnabled);
    t.Field("IsUnlockedOnStart", &Act::IsUnlockedOnStart);
    t.Field("HasTutorial", &Act::HasTutorial);
    t.Field("NextActs", &Act::NextActs);
}

namespace Meta::Resources {

SYS_DEFINE_TYPE_OF(ActDungeon::EStars, "Vorlenmark.Meta.Resources.ActDungeon+EStars")
{
    t.DeclaringType<ActDungeon>();
    t.Member("Zero", ActDungeon::EStars::Zero).Member("One", ActDungeon::EStars::One);
    t.Member("Two", ActDungeon::EStars::Two).Member("Three", ActDungeon::EStars::Three);
}

Dungeon::Dungeon() = default;
// Replaces in-class defaults with blank values: the three price mods and EnergyCostMax start at 0
// instead of 1, and EnergyType at None instead of Energy. A new field with a nonzero default needs
// an entry here as well, or a blank object keeps that default.
Dungeon::Dungeon(Sys::Blank b)
    : Resource(b), ResurrectPriceMod(0), EnchantmentRerollPriceMod(0), HexRerollPriceMod(0), EnergyCostMax(0),
      Background(Common::Resources::EBackground::Dungeon), EnergyType(Common::Resources::ECurrency::None),
      EncounterCounterType(Common::Resources::EEncounterCounterType::Player), RecommendedDragonPower(0)
{
}
Dungeon::~Dungeon() = default;

// Null levels add nothing, and the sum wraps on 32-bit overflow. Entry costs of 5, 3 and 4 give 7;
// a dungeon with one level or none gives 0.
std::int32_t Dungeon::EnergyCostTransfer() const noexcept
{
    std::int32_t total = 0;
    for (std::size_t i = 1; i < Levels.size(); ++i)
        if (Levels[i])
            total = Sys::WrappingAdd(total, Levels[i]->EnterCost);
    return total;
}

// The order of the tests matters: a leave other than Full gives Zero even if each room was
// explored, and deaths count only once the rooms are complete.
ActDungeon::EStars ActDungeon::CalculateStars(Raid::ELeave leaveType, const Raid::Statistics& stats) const
{
    if (leaveType != Raid::ELeave::Full)
        return EStars::Zero;
    if (stats.RoomsExplored != stats.TotalRoomsInDungeon)
        return EStars::One;
    // The limit is inclusive: with MaxDeathForMaxStar at 1, one death still gives Three and a
    // second gives Two. Both sides are widened to 64 bits so that a difference in signedness
    // cannot distort the comparison.
    return static_cast<std::int64_t>(stats.Deaths) <= static_cast<std::int64_t>(MaxDeathForMaxStar) ? EStars::Three
                                                                                                     : EStars::Two;
}

// Matches the star exactly and does not add up lower ones, so Three brings no entries marked One
// or Two. A star without entries gives an empty list.
std::vector<Common::Resources::CurrencyReward> ActDungeon::GetRewardsByStar(EStars stars) const
{
    std::vector<Common::Resources::CurrencyReward> rewards;
    for (const auto& info : Stars)
        if (info.Stars == stars)
            rewards.push_back(info.Reward);
    return rewards;
}

namespace {

// Each node is searched once; a node met again on its own path is a loop in the data.
struct ParentSearch {
    // Compared by address, so it must be the very instance the nexters point to, not an equal
    // copy.
    const ActDungeon* dungeon;
    const Act& act;
    std::unordered_set<const ActDungeon*> onPath;
    std::unordered_set<const ActDungeon*> searched;

    std::shared_ptr<ActDungeon> From(const std::shared_ptr<ActDungeon>& node)
    {
        // Testing this before onPath lets two branches share a dungeon without a warning: the
        // second visit simply ends here.
        if (!node || searched.contains(node.get()))
            return nullptr;
        // With A leading to B and B back to A, the second visit to A finds it still on the path.
        // That link is treated as a dead end, which stops the recursion, and the search goes on
        // with B's other nexters.
        if (!onPath.insert(node.get()).second) {
            Core::Log::Warning(Sys::Format("Dungeon nexters loop (act='{0}' dungeon='{1}')", act.Name(), node->Name()));
            return nullptr;
        }
        std::shared_ptr<ActDungeon> parent;
        // Direct nexters are checked before going deeper, so a node that holds the dungeon itself
        // wins over its descendants.
        for (const auto& nexter : node->Nexters)
            if (nexter.get() == dungeon)
                parent = node;
        // Stops at the first parent found, in data order. If the entry leads to A and B and both
        // lead to C, the parent of C is A, and B is not visited.
        for (std::size_t i = 0; !parent && i < node->Nexters.size(); ++i)
            parent = From(node->Nexters[i]);
        // The path must hold just the ancestors of the node being searched; a finished node left
        // in it would no longer mean a loop.
        onPath.erase(node.get());
        searched.insert(node.get());
        return parent;
    }
};

} // namespace

std::shared_ptr<ActDungeon> Act::FindDungeonParent(const ActDungeon* dungeon) const
{
    // The sets belong to one search for one dungeon, so they start empty on each call. The result
    // is null when there is no entry or no reachable dungeon holds the wanted one, as for an entry
    // that nothing leads back to.
    ParentSearch search{dungeon, *this, {}, {}};
    return search.From(Entry);
}

} // namespace Meta::Resources
