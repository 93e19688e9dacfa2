// Encounter generation: the registration tables and the generation rules.

#include "Raid/Logic/Resources/EncounterGeneration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common/Logic/Scripts/RandomUtils.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Resources/TokenRewards.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using namespace Raid::Resources;
using Platform::Logic::Resources::IsAlive;
using Platform::Logic::Resources::Resource;
using Platform::MathUtils::RandomExtensions;

namespace Raid::Resources {

// Registers the encounter and level option types with the type system, then turns a battle number
// and a random generator into the creatures, upgrade levels, shared abilities and rewards of one
// battle room. GenerateEnemies is the entry: the manual options look up a fixed room, while the
// semi-automatic options pick an entry, draw a pack, draw creatures from it and roll an upgrade
// for each. Both finish with SetSharedAbilities when the room or entry asks for it. Generation
// reads the options without changing them, so the caller's generator is the one state that moves
// on between steps. The checks and the curve builder at the end take no part in generation.
SYS_DEFINE_TYPE_OF(ERoomGenerator, "Vorlenmark.Raid.Resources.ERoomGenerator")
{
    t.Module("Raid.Logic");
    t.Member("Normal", ERoomGenerator::Normal).Member("Linear", ERoomGenerator::Linear);
}

} // namespace Raid::Resources

SYS_DEFINE_TYPE(Raid::EncounterInfo, "Vorlenmark.Raid.EncounterInfo")
{
    t.Module("Raid.Logic").Serializable();
    using Raid::EncounterInfo;
    t.Field("Kinds", &EncounterInfo::Kinds);
    t.Field("Tokens", &EncounterInfo::Tokens);
    t.Field("RewardsPack", &EncounterInfo::RewardsPack);
}

SYS_DEFINE_TYPE(Raid::Resources::CreatureInfoBrief, "Vorlenmark.Raid.Resources.CreatureInfoBrief")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Data", &CreatureInfoBrief::Data);
    t.Field("Upgrade", &CreatureInfoBrief::Upgrade);
}

SYS_DEFINE_TYPE(Raid::Resources::CreatureInfo, "Vorlenmark.Raid.Resources.CreatureInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Data", &CreatureInfo::Data);
    t.Field("Upgrade", &CreatureInfo::Upgrade);
    t.Field("Abilities", &CreatureInfo::Abilities);
}

SYS_DEFINE_TYPE(Raid::Resources::CreatureSharedAbilityWeightedInfo,
               "Vorlenmark.Raid.Resources.CreatureSharedAbilityWeightedInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Weight", &CreatureSharedAbilityWeightedInfo::Weight);
    t.Field("Ability", &CreatureSharedAbilityWeightedInfo::Ability);
}

SYS_DEFINE_TYPE(Raid::Resources::EncounterCreaturesInfo, "Vorlenmark.Raid.Resources.EncounterCreaturesInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Kind", &EncounterCreaturesInfo::Kind);
    t.Field("Creatures", &EncounterCreaturesInfo::Creatures);
    t.Field("Rewards", &EncounterCreaturesInfo::Rewards);
}

SYS_DEFINE_TYPE(Raid::Resources::CreatureSpawn, "Vorlenmark.Raid.Resources.CreatureSpawn")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Probability", &CreatureSpawn::Probability);
    t.Field("Creature", &CreatureSpawn::Creature);
}

SYS_DEFINE_TYPE(Raid::Resources::CreaturesPack, "Vorlenmark.Raid.Resources.CreaturesPack")
{
    t.Module("Raid.Logic").Base<Resource>();
    t.Field("Creatures", &CreaturesPack::Creatures);
    t.Field("MinAmount", &CreaturesPack::MinAmount);
    t.Field("MaxAmount", &CreaturesPack::MaxAmount);
    t.Field("Rewards", &CreaturesPack::Rewards);
    t.Field("Silver", &CreaturesPack::Silver);
}

SYS_DEFINE_TYPE(Raid::Resources::EncounterGenerationOptions, "Vorlenmark.Raid.Resources.EncounterGenerationOptions")
{
    // Abstract holds for the registered type only: the C++ class has no pure virtual methods, and
    // its GenerateEnemies and Creatures return empty results.
    t.Module("Raid.Logic").Base<Resource>().Abstract();
    t.Field("ExitBattle", &EncounterGenerationOptions::ExitBattle);
    t.Field("ExitBattlesCount", &EncounterGenerationOptions::ExitBattlesCount);
}

SYS_DEFINE_TYPE(Raid::Resources::CreaturesInfo, "Vorlenmark.Raid.Resources.CreaturesInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Creature", &CreaturesInfo::Creature);
    t.Field("Count", &CreaturesInfo::Count);
}

SYS_DEFINE_TYPE(Raid::Resources::CreatureRoomInfo, "Vorlenmark.Raid.Resources.CreatureRoomInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Creatures", &CreatureRoomInfo::Creatures);
    t.Field("CreaturesWithSharedAbilitiesCount", &CreatureRoomInfo::CreaturesWithSharedAbilitiesCount);
    t.Field("SharedAbilities", &CreatureRoomInfo::SharedAbilities);
}

SYS_DEFINE_TYPE(Raid::Resources::ManualEncounterGenerationOptions,
               "Vorlenmark.Raid.Resources.ManualEncounterGenerationOptions")
{
    // The exit battle fields are registered on the base type, so they are not listed again here;
    // the same goes for the semi-automatic options.
    t.Module("Raid.Logic").Base<EncounterGenerationOptions>();
    t.Field("Rooms", &ManualEncounterGenerationOptions::Rooms);
}

SYS_DEFINE_TYPE(Raid::Resources::EncounterEntry, "Vorlenmark.Raid.Resources.EncounterEntry")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("StartsFromBattle", &EncounterEntry::StartsFromBattle);
    t.Field("OverwriteMinUpgrade", &EncounterEntry::OverwriteMinUpgrade);
    t.Field("OverwriteMaxUpgrade", &EncounterEntry::OverwriteMaxUpgrade);
    t.Field("CreaturePacks", &EncounterEntry::CreaturePacks);
    t.Field("CreaturesWithSharedAbilitiesCount", &EncounterEntry::CreaturesWithSharedAbilitiesCount);
    t.Field("SharedAbilities", &EncounterEntry::SharedAbilities);
}

SYS_DEFINE_TYPE(Raid::Resources::SemiAutomaticEncounterGenerationOptions,
               "Vorlenmark.Raid.Resources.SemiAutomaticEncounterGenerationOptions")
{
    using S = SemiAutomaticEncounterGenerationOptions;
    t.Module("Raid.Logic").Base<EncounterGenerationOptions>();
    t.Field("EncountersNormal", &S::EncountersNormal);
    t.Field("EncountersElite", &S::EncountersElite);
    t.Field("EncountersBoss", &S::EncountersBoss);
    // Both the curves and the ranges they are built from are registered, but only the ranges and
    // CurveGenerationStep feed GetMonsterUpgrade. Changing a curve alone leaves the generated
    // upgrades as they were.
    t.Field("MinCreaturesUpgrade", &S::MinCreaturesUpgrade);
    t.Field("MaxCreaturesUpgrade", &S::MaxCreaturesUpgrade);
    t.Field("MinUpgradesCurveRange", &S::MinUpgradesCurveRange);
    t.Field("MaxUpgradesCurveRange", &S::MaxUpgradesCurveRange);
    t.Field("CurveGenerationStep", &S::CurveGenerationStep);
}

SYS_DEFINE_TYPE(Raid::Resources::LevelGenerationOptions, "Vorlenmark.Raid.Resources.LevelGenerationOptions")
{
    using L = LevelGenerationOptions;
    t.Module("Raid.Logic").Base<Resource>();
    t.Field("HasDebuff", &L::HasDebuff);
    t.Field("Debuffs", &L::Debuffs);
    t.Field("HasBuff", &L::HasBuff);
    t.Field("Buffs", &L::Buffs);
    t.Field("RoomsGenType", &L::RoomsGenType);
    t.Field("LocationsCount", &L::LocationsCount);
    t.Field("LocationsSize", &L::LocationsSize);
    t.Field("CampDistance", &L::CampDistance);
    t.Field("EnterCost", &L::EnterCost);
    t.Field("EnterCostRoom", &L::EnterCostRoom);
    t.Field("CampsCount", &L::CampsCount);
    t.Field("DragonAltarsCount", &L::DragonAltarsCount);
    t.Field("DungeonStallsCount", &L::DungeonStallsCount);
    t.Field("DungeonStallPriceMod", &L::DungeonStallPriceMod);
    t.Field("EventsCount", &L::EventsCount);
    t.Field("EnchantmentSelectCount", &L::EnchantmentSelectCount);
    t.Field("TreasuresPercentage", &L::TreasuresPercentage);
    t.Field("ShardHuntPointsMod", &L::ShardHuntPointsMod);
    // The field holds a pointer to the base options, so a level can carry either the manual or the
    // semi-automatic generator, and the virtual GenerateEnemies picks the behaviour.
    t.Field("Encounters", &L::Encounters);
    t.Field("PersistEncounters", &L::PersistEncounters);
    t.Field("Rewards", &L::Rewards);
    t.Field("Events", &L::Events);
}

namespace Raid::Resources {

namespace {

template <class T>
Sys::Array<T> ToArray(std::vector<T>&& items)
{
    // The array is created at its full size first, because the move below assigns to existing
    // elements and does not append.
    Sys::Array<T> result(items.size());
    std::move(items.begin(), items.end(), result.begin());
    return result;
}

bool Present(const std::shared_ptr<Creature>& creature) { return IsAlive(creature); }

} // namespace

CreaturesPack::~CreaturesPack() = default;

// The result runs parallel to Creatures. A spawn without a creature keeps its place with weight 0
// instead of being dropped, because GenerateEnemiesFromPack uses the chosen index directly on
// Creatures.
std::vector<float> CreaturesPack::GetCreaturesWeights() const
{
    std::vector<float> weights;
    weights.reserve(Creatures.size());
    for (const auto& spawn : Creatures)
        weights.push_back(Present(spawn.Creature) ? spawn.Probability : 0.0f);
    return weights;
}

// Picks the pack uniformly: the number of spawns or their probabilities do not make a pack more
// likely. The rewards come from the same pack as the creatures, even when that pack yields no
// creatures.
std::pair<std::vector<std::shared_ptr<Creature>>, std::shared_ptr<RewardsPack>>
GenerateEnemiesFromPacks(Sys::IRandom& random, const Sys::Array<std::shared_ptr<CreaturesPack>>& packs,
                         const CreaturesPackFilter& filter)
{
    if (packs.empty()) {
        Core::Log::Error("Generation failed");
        return {};
    }
    std::vector<std::shared_ptr<CreaturesPack>> candidates;
    for (const auto& pack : packs)
        if (!filter || filter(pack))
            candidates.push_back(pack);
    // The filter is a preference, not a ban. If it rejects every pack, as with a single pack that
    // was just fought, the full list comes back so that the battle still gets creatures.
    if (candidates.empty())
        candidates.assign(packs.begin(), packs.end());

    const auto& pack = candidates[static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(candidates.size())))];
    // A null pack can get this far, since IsNotEqualToLastEncounter accepts null and an absent
    // filter accepts everything. It has already used up its draw, and the battle then gets neither
    // creatures nor rewards.
    if (!IsAlive(pack))
        return {};
    return {GenerateEnemiesFromPack(random, *pack), pack->Rewards};
}

std::vector<std::shared_ptr<Creature>> GenerateEnemiesFromPack(Sys::IRandom& random, const CreaturesPack& pack)
{
    std::vector<std::shared_ptr<Creature>> creatures;
    // Range leaves out its upper bound, so one is added to make MaxAmount reachable: amounts 2 and
    // 4 give 2, 3 or 4. WrappingAdd keeps the largest int32 from being a signed overflow, which is
    // undefined in C++.
    const std::int32_t count = RandomExtensions::Range(random, pack.MinAmount, Sys::WrappingAdd(pack.MaxAmount, 1));
    // Zero means the whole pack, not an empty battle. This applies to a drawn zero too: with
    // amounts 0 and 3, a roll of 0 brings every spawn that has a creature, whatever its
    // Probability.
    if (count == 0) {
        // A spawn without a creature cannot fight; it is left out rather than handed to the battle.
        for (const auto& spawn : pack.Creatures)
            if (Present(spawn.Creature))
                creatures.push_back(spawn.Creature);
        return creatures;
    }
    auto weights = pack.GetCreaturesWeights();
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t chosen = Common::RandomUtils::ChooseWeighted(random, weights);
        // A negative index means that nothing could be chosen, which happens once all weights have
        // been set to 0. The weights are then restored and a new round starts, so creatures repeat
        // only after a full round: with two usable spawns and a count of 5, the rounds give 2, 2
        // and 1 creatures.
        if (chosen < 0) {
            weights = pack.GetCreaturesWeights();
            chosen = Common::RandomUtils::ChooseWeighted(random, weights);
            // If even fresh weights give no choice, the pack has nothing to draw, and the loop
            // stops with the creatures gathered so far instead of trying again for each remaining
            // count.
            if (chosen < 0)
                break;
        }
        creatures.push_back(pack.Creatures[static_cast<std::size_t>(chosen)].Creature);
        // Clearing the weight takes this spawn out of the current round. Only the local copy
        // changes, so the pack itself is ready for the next battle.
        weights[static_cast<std::size_t>(chosen)] = 0;
    }
    return creatures;
}

// ---- EncounterGenerationOptions ----

EncounterCreaturesInfo EncounterGenerationOptions::GenerateEnemies(const EncounterInfo&, std::int32_t, Sys::IRandom&,
                                                                   const Sys::Array<CreatureInfo>*) const
{
    // The default result has kind Normal, no creatures and null rewards, and the generator is left
    // untouched.
    return {};
}

std::vector<std::shared_ptr<Creature>> EncounterGenerationOptions::Creatures() const { return {}; }

void EncounterGenerationOptions::SetSharedAbilities(Sys::IRandom& random, EncounterCreaturesInfo& result, std::int32_t count,
                                                    const Sys::Array<CreatureSharedAbilityWeightedInfo>& sharedAbilities)
{
    const auto n = static_cast<std::int32_t>(result.Creatures.size());
    // Without creatures the refill below would add no candidates, and the pick would then index an
    // empty list.
    if (n == 0)
        return;
    std::vector<std::int32_t> candidates;
    for (std::int32_t pick = 0; pick < count; ++pick) {
        // The list is refilled only once it is used up, which spreads the picks evenly. With 3
        // creatures and a count of 5, the first three picks cover each creature once, and the last
        // two go to two different creatures, whose abilities are drawn anew.
        if (candidates.empty())
            for (std::int32_t i = 0; i < n; ++i)
                candidates.push_back(i);
        const std::int32_t at = RandomExtensions::Range(random, 0, static_cast<std::int32_t>(candidates.size()));
        const std::int32_t position = candidates[static_cast<std::size_t>(at)];
        // Erasing keeps the remaining positions in ascending order. Swapping with the last element
        // would be quicker but would map the same later draws to other creatures and so change
        // what a seed produces.
        candidates.erase(candidates.begin() + at);
        // This is an assignment, not an addition: a creature picked a second time loses its
        // earlier ability, and ends up with none if the new draw comes out empty.
        result.Creatures[static_cast<std::size_t>(position)].Abilities = GetSharedAbilities(random, sharedAbilities);
    }
}

Sys::Array<std::shared_ptr<CreatureSharedAbility>>
EncounterGenerationOptions::GetSharedAbilities(Sys::IRandom& random,
                                               const Sys::Array<CreatureSharedAbilityWeightedInfo>& abilities)
{
    // Entries without an ability keep their weight here, so they take their share of the draws.
    // With weight 3 on a null ability and weight 1 on a real one, about one draw in four gives an
    // ability.
    std::vector<float> weights;
    weights.reserve(abilities.size());
    for (const auto& entry : abilities)
        weights.push_back(entry.Weight);
    const std::int32_t chosen = Common::RandomUtils::ChooseWeighted(random, weights);
    if (chosen < 0)
        return {};
    const auto& ability = abilities[static_cast<std::size_t>(chosen)].Ability;
    if (!IsAlive(ability))
        return {};
    return Sys::Array<std::shared_ptr<CreatureSharedAbility>>{ability};
}

// ---- Manual ----

std::vector<CreatureInfoBrief> CreatureRoomInfo::Plain() const
{
    std::vector<CreatureInfoBrief> result;
    for (const auto& entry : Creatures)
        if (entry)
            for (std::int32_t i = 0; i < entry->Count; ++i)
                result.push_back(entry->Creature);
    return result;
}

std::vector<CreatureInfo> ManualEncounterGenerationOptions::GetCreatures(const CreatureRoomInfo& room)
{
    std::vector<CreatureInfo> result;
    for (const auto& entry : room.Creatures) {
        if (!entry || !Present(entry->Creature.Data))
            continue;
        // Count is a plain repeat, so zero or a negative value adds nothing. Abilities start empty
        // and are filled in later by SetSharedAbilities.
        for (std::int32_t i = 0; i < entry->Count; ++i)
            result.push_back(CreatureInfo{entry->Creature.Data, entry->Creature.Upgrade, {}});
    }
    return result;
}

EncounterCreaturesInfo ManualEncounterGenerationOptions::GenerateEnemies(const EncounterInfo&, std::int32_t encounter,
                                                                         Sys::IRandom& random,
                                                                         const Sys::Array<CreatureInfo>*) const
{
    EncounterCreaturesInfo result;
    result.Kind = EBattleKind::Normal;
    // This must come before the index is worked out, because size() - 1 on an empty array would
    // wrap around to a huge unsigned value.
    if (Rooms.empty())
        return result;
    // The battle number is clamped at both ends. With 3 rooms, battle 1 uses index 1, battle 7
    // uses index 2, and a negative number uses index 0. The negative case is handled before the
    // cast, which would otherwise turn it into a very large index.
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(std::max(encounter, 0)), Rooms.size() - 1);
    const auto& room = Rooms[index];
    if (!room)
        return result;
    result.Creatures = ToArray(GetCreatures(*room));
    if (!result.Creatures.empty() && room->HaveSharedAbilities())
        SetSharedAbilities(random, result, room->CreaturesWithSharedAbilitiesCount, room->SharedAbilities);
    return result;
}

// Gives one item per listed entry, ignoring Count. A creature listed in several entries or rooms
// appears several times, so callers that need distinct creatures must remove the duplicates.
std::vector<std::shared_ptr<Creature>> ManualEncounterGenerationOptions::Creatures() const
{
    std::vector<std::shared_ptr<Creature>> result;
    for (const auto& room : Rooms) {
        if (!room)
            continue;
        for (const auto& entry : room->Creatures)
            if (entry && Present(entry->Creature.Data))
                result.push_back(entry->Creature.Data);
    }
    return result;
}

// ---- Semi-automatic ----

SemiAutomaticEncounterGenerationOptions::SemiAutomaticEncounterGenerationOptions()
{
    const float inf = std::numeric_limits<float>::infinity();
    // Two keys of value 1 make both curves flat, in line with the default ranges of 1 to 1, and a
    // fresh object passes IsUpgradeCurvesValid.
    MinCreaturesUpgrade.keys = {Sys::Keyframe{0, 1, inf, inf}, Sys::Keyframe{1, 1, inf, inf}};
    MaxCreaturesUpgrade.keys = {Sys::Keyframe{0, 1, inf, inf}, Sys::Keyframe{1, 1, inf, inf}};
}

const Sys::Array<std::shared_ptr<EncounterEntry>>* SemiAutomaticEncounterGenerationOptions::GetEncounters(EBattleKind kind) const
{
    switch (kind) {
    case EBattleKind::Normal: return &EncountersNormal;
    case EBattleKind::Elite: return &EncountersElite;
    case EBattleKind::Boss: return &EncountersBoss;
    default: return nullptr;
    }
}

std::shared_ptr<EncounterEntry> SemiAutomaticEncounterGenerationOptions::GetEncounters(const EncounterInfo& info,
                                                                                      std::int32_t encounter,
                                                                                      Sys::IRandom& random,
                                                                                      EBattleKind& selectedBattleKind) const
{
    // The candidates follow this fixed order and not the order of info.Kinds, so reordering or
    // repeating kinds in the room's record changes neither the odds nor the result of a seed. The
    // list must stay within the kinds that GetEncounters(kind) handles, since its pointer is
    // dereferenced unchecked below.
    constexpr EBattleKind kinds[] = {EBattleKind::Normal, EBattleKind::Elite, EBattleKind::Boss};
    const auto allowed = [&](EBattleKind kind) {
        return std::find(info.Kinds.begin(), info.Kinds.end(), kind) != info.Kinds.end();
    };
    std::vector<std::pair<std::shared_ptr<EncounterEntry>, EBattleKind>> pairs;
    for (const auto kind : kinds) {
        if (!allowed(kind))
            continue;
        std::shared_ptr<EncounterEntry> started;
        for (const auto& entry : *GetEncounters(kind))
            if (entry && entry->StartsFromBattle <= encounter + 1)
                started = entry;
        if (started)
            pairs.emplace_back(std::move(started), kind);
    }
    // The fallback runs only when no allowed kind has a started entry. If Normal has started and
    // Elite has not, Elite is simply left out of the draw.
    if (pairs.empty()) {
        for (const auto kind : kinds) {
            const auto& list = *GetEncounters(kind);
            if (allowed(kind) && !list.empty() && list[0])
                pairs.emplace_back(list[0], kind);
        }
    }
    if (pairs.empty()) {
        // Nothing to choose from: the battle gets no creatures, as when generation fails.
        Core::Log::Error("Can't find encounter");
        selectedBattleKind = EBattleKind::None;
        return nullptr;
    }

    std::int32_t total = 0;
    for (const auto& [entry, kind] : pairs)
        total += static_cast<std::int32_t>(entry->CreaturePacks.size());
    // Each kind weighs as much as its entry has packs. With 3 Normal packs and 1 Elite pack the
    // total is 4: draws 0 to 2 fall under the running sum 3 and give Normal, and 3 gives Elite.
    const std::int32_t r = random.Next(total);
    std::int32_t sum = 0;
    for (const auto& [entry, kind] : pairs) {
        sum += static_cast<std::int32_t>(entry->CreaturePacks.size());
        if (r < sum) {
            selectedBattleKind = kind;
            return entry;
        }
    }
    // Reached when none of the entries has a pack, since the running sum then stays at 0. The kind
    // is still chosen, but GenerateEnemiesFromPacks will log its error and return no creatures.
    const auto& chosen = pairs[static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(pairs.size())))];
    selectedBattleKind = chosen.second;
    return chosen.first;
}

std::int32_t SemiAutomaticEncounterGenerationOptions::GetMonsterUpgrade(const Creature& creature, std::int32_t encounter,
                                                                        const EncounterEntry& encounterEntry,
                                                                        Sys::IRandom& random) const
{
    // Integer division makes the level rise in stairs: with a step of 2, encounters 0 and 1 give
    // 0, and 2 and 3 give 1. A step of 0, as in an object built from Sys::Blank, would divide by
    // zero and therefore counts as no growth.
    const std::int32_t step = CurveGenerationStep == 0 ? 0 : encounter / CurveGenerationStep;

    std::int32_t lower;
    // Only -1 means not set. An override of 0, which the Sys::Blank constructor of EncounterEntry
    // leaves behind, is a real bound and switches the range off. The two bounds are tested
    // separately, so one can be fixed while the other still grows.
    if (encounterEntry.OverwriteMinUpgrade != -1) {
        lower = encounterEntry.OverwriteMinUpgrade;
        if (creature.MaxUpgrade < lower) {
            Core::Log::Warning("OverwriteMinUpgrade is more than creature's MaxUpgrade, taken creature's MaxUpgrade");
            lower = creature.MaxUpgrade;
        }
    } else {
        // With a range of 1 to 5 and a step value of 2 the bound is 3; with a step value of 10 it
        // would be 11 and is held at 5.
        lower = std::min(step + MinUpgradesCurveRange.x, MinUpgradesCurveRange.y);
        if (creature.MaxUpgrade < lower) {
            Core::Log::Warning("Min level upgrade is more than creature's MaxUpgrade, taken creature's MaxUpgrade");
            lower = creature.MaxUpgrade;
        }
    }

    std::int32_t upper;
    if (encounterEntry.OverwriteMaxUpgrade != -1) {
        upper = encounterEntry.OverwriteMaxUpgrade;
        if (creature.MaxUpgrade < upper) {
            Core::Log::Warning("OverwriteMaxUpgrade is more than creature's MaxUpgrade, taken creature's MaxUpgrade");
            upper = creature.MaxUpgrade;
        }
    } else {
        upper = std::min(step + MaxUpgradesCurveRange.x, MaxUpgradesCurveRange.y);
        if (creature.MaxUpgrade < upper) {
            Core::Log::Warning("Max level upgrade is more than creature's MaxUpgrade, taken creature's MaxUpgrade");
            upper = creature.MaxUpgrade;
        }
    }
    // Range leaves out the upper bound when the two differ, so bounds 2 and 4 give 2 or 3. Capping
    // both at MaxUpgrade makes them equal, and the creature then gets exactly its MaxUpgrade.
    return RandomExtensions::Range(random, lower, upper);
}

bool SemiAutomaticEncounterGenerationOptions::IsNotEqualToLastEncounter(const std::shared_ptr<CreaturesPack>& pack,
                                                                        const Sys::Array<CreatureInfo>* last)
{
    // Whenever there is nothing to compare, or the sizes differ, the pack counts as new. The size
    // is the number of spawns and not the number drawn, so a pack of 5 spawns that fielded 2
    // creatures is not recognised as a repeat.
    if (!last || last->empty() || !pack || pack->Creatures.empty() || pack->Creatures.size() != last->size())
        return true;
    for (const auto& spawn : pack->Creatures) {
        // Compares creatures by pointer and ignores order, upgrades and how often each occurs. A
        // pack of wolf, wolf and rat therefore matches a last battle of wolf, rat and rat.
        const bool fought = std::any_of(last->begin(), last->end(),
                                        [&](const CreatureInfo& info) { return info.Data == spawn.Creature; });
        if (!fought)
            return true;
    }
    return false;
}

EncounterCreaturesInfo SemiAutomaticEncounterGenerationOptions::GenerateEnemies(
    const EncounterInfo& info, std::int32_t encounter, Sys::IRandom& random,
    const Sys::Array<CreatureInfo>* lastGeneratedCreatures) const
{
    EncounterCreaturesInfo result;
    EBattleKind kind = EBattleKind::None;
    const auto entry = GetEncounters(info, encounter, random, kind);
    // Set before the null check so that a failed pick reports kind None; otherwise the result
    // would keep its default of Normal.
    result.Kind = kind;
    if (!entry)
        return result;

    // Left empty when there is no previous battle, which GenerateEnemiesFromPacks takes as every
    // pack being acceptable.
    CreaturesPackFilter filter;
    if (lastGeneratedCreatures)
        filter = [lastGeneratedCreatures](const std::shared_ptr<CreaturesPack>& pack) {
            return IsNotEqualToLastEncounter(pack, lastGeneratedCreatures);
        };
    auto [creatures, rewards] = GenerateEnemiesFromPacks(random, entry->CreaturePacks, filter);

    std::vector<CreatureInfo> infos;
    infos.reserve(creatures.size());
    for (auto& creature : creatures) {
        // The upgrade must be worked out before the pointer is moved into the result on the next
        // step, because a moved-from shared_ptr is null. Each creature rolls separately, so two of
        // the same kind can differ in level.
        const std::int32_t upgrade = GetMonsterUpgrade(*creature, encounter, *entry, random);
        infos.push_back(CreatureInfo{std::move(creature), upgrade, {}});
    }
    result.Creatures = ToArray(std::move(infos));
    if (!result.Creatures.empty() && entry->HaveSharedAbilities())
        SetSharedAbilities(random, result, entry->CreaturesWithSharedAbilitiesCount, entry->SharedAbilities);
    result.Rewards = std::move(rewards);
    return result;
}

// Collects the creatures of every pack in list order, without removing duplicates. The boss lists
// count only when the level's exit battle is a boss.
std::vector<std::shared_ptr<Creature>> SemiAutomaticEncounterGenerationOptions::Creatures() const
{
    std::vector<std::shared_ptr<Creature>> result;
    const auto add = [&](const Sys::Array<std::shared_ptr<EncounterEntry>>& entries) {
        for (const auto& entry : entries) {
            if (!entry)
                continue;
            for (const auto& pack : entry->CreaturePacks)
                if (pack)
                    for (const auto& spawn : pack->Creatures)
                        result.push_back(spawn.Creature);
        }
    };
    add(EncountersNormal);
    add(EncountersElite);
    if (ExitBattle == EBattleKind::Boss)
        add(EncountersBoss);
    return result;
}

// Checks what GetEncounters relies on: the first entry covers battle 1 and the starts never go
// down. Starts 1, 4, 4 and 8 pass; 1, 5 and 3 fail, because from battle 5 on the entry starting at
// 3 would win as the last match. An empty list passes.
bool SemiAutomaticEncounterGenerationOptions::IsEncountersValid(const Sys::Array<std::shared_ptr<EncounterEntry>>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (!entry)
            return false;
        if (i == 0 && entry->StartsFromBattle > 1)
            return false;
        if (i > 0 && entries[i - 1] && entry->StartsFromBattle < entries[i - 1]->StartsFromBattle)
            return false;
        for (const auto& pack : entry->CreaturePacks)
            if (!IsAlive(pack))
                return false;
    }
    return true;
}

// Requires both bounds of each entry to be 0 or more, so no entry falls back on the ranges, and
// then applies the ordinary list checks. An empty list passes here too.
bool SemiAutomaticEncounterGenerationOptions::IsBossLevelOverwritten(const Sys::Array<std::shared_ptr<EncounterEntry>>& entries)
{
    for (const auto& entry : entries)
        if (!entry || entry->OverwriteMinUpgrade < 0 || entry->OverwriteMaxUpgrade < 0)
            return false;
    return IsEncountersValid(entries);
}

bool SemiAutomaticEncounterGenerationOptions::IsUpgradeCurvesValid() const
{
    for (const auto& low : MinCreaturesUpgrade.keys)
        for (const auto& high : MaxCreaturesUpgrade.keys)
            if (high.time >= low.time && low.value > high.value)
                return false;
    return true;
}

void SemiAutomaticEncounterGenerationOptions::GenerateCurves()
{
    const std::int32_t step = CurveGenerationStep;
    // A step below 1 would never advance the key times.
    if (step < 1)
        return;
    // The lower range alone sets the length, and the upper curve is stretched over the same key
    // times. The result is a multiple of step and at least one step, so the loop lands exactly on
    // n + 1 and each curve ends at its range's y.
    const std::int32_t n = std::max(step * (MinUpgradesCurveRange.y - MinUpgradesCurveRange.x), step);
    const float inf = std::numeric_limits<float>::infinity();
    const auto valueAt = [](const Sys::Vector2Int& range, float c) {
        return std::floor(static_cast<float>(range.x) + c * static_cast<float>(range.y - range.x));
    };
    std::vector<Sys::Keyframe> lows;
    std::vector<Sys::Keyframe> highs;
    for (std::int32_t t = 1; t <= n + 1; t += step) {
        // With step 2 and a lower range of 1 to 4, n is 6 and the keys fall at 1, 3, 5 and 7.
        // Dividing by 7 and rounding down gives the values 1, 2, 3 and 4.
        const float c = std::clamp(static_cast<float>(t) / static_cast<float>(n + 1), 0.0f, 1.0f);
        lows.push_back(Sys::Keyframe{static_cast<float>(t), valueAt(MinUpgradesCurveRange, c), inf, inf});
        highs.push_back(Sys::Keyframe{static_cast<float>(t), valueAt(MaxUpgradesCurveRange, c), inf, inf});
    }
    MinCreaturesUpgrade.keys = ToArray(std::move(lows));
    MaxCreaturesUpgrade.keys = ToArray(std::move(highs));
}

} // namespace Raid::Resources
