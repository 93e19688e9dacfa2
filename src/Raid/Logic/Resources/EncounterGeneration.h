#pragma once
// The encounter generators of a dungeon level: which creatures fight in each battle room, at which
// upgrade levels, and which of them get shared abilities. The raid's content generators call
// GenerateEnemies once per battle room with the level's seeded generator; the number and order of
// draws on it are part of the behaviour (every seed replays the same dungeon).
// Registered under "Vorlenmark.Raid.Resources", module "Raid.Logic".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Logic/Resources/Resource.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Resources/RaidResourcesFwd.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Math/AnimationCurve.h"
#include "Shared/Base/Sys/Math/VectorInt.h"

namespace Sys {
class IRandom;
}

namespace Raid::Resources {
class RewardsPack;
class TokenRewards;
} // namespace Raid::Resources

namespace Raid {

// What a battle room asks of its generator (a raid-world record: only Kinds is read here).
struct EncounterInfo {
    SYS_TYPE(EncounterInfo)

    // The battle kinds allowed for the room.
    Sys::Array<Resources::EBattleKind> Kinds;
    std::shared_ptr<Resources::TokenRewards> Tokens;
    std::shared_ptr<Resources::RewardsPack> RewardsPack;
};

} // namespace Raid

namespace Raid::Resources {

enum class ERoomGenerator : std::int32_t { Normal = 0, Linear = 1 };
SYS_TYPE_OF(ERoomGenerator);

struct CreatureInfoBrief {
    SYS_TYPE(CreatureInfoBrief)

    std::shared_ptr<Creature> Data;
    std::int32_t Upgrade = 0;
};

struct CreatureInfo {
    SYS_TYPE(CreatureInfo)

    std::shared_ptr<Creature> Data;
    std::int32_t Upgrade = 0;
    // Shared abilities given to the creature; empty when none.
    Sys::Array<std::shared_ptr<CreatureSharedAbility>> Abilities;
};

struct CreatureSharedAbilityWeightedInfo {
    SYS_TYPE(CreatureSharedAbilityWeightedInfo)

    float Weight = 0;
    // Null for a weighted "nothing".
    std::shared_ptr<CreatureSharedAbility> Ability;
};

struct EncounterCreaturesInfo {
    SYS_TYPE(EncounterCreaturesInfo)

    EBattleKind Kind = EBattleKind::Normal;
    Sys::Array<CreatureInfo> Creatures;
    // The drawn pack's rewards; null for manual rooms.
    std::shared_ptr<Raid::Resources::RewardsPack> Rewards;
};

struct CreatureSpawn {
    SYS_TYPE(CreatureSpawn)

    CreatureSpawn() = default;
    explicit CreatureSpawn(Sys::Blank) : Probability(0) {}

    float Probability = 100;
    std::shared_ptr<Raid::Resources::Creature> Creature;
};

class CreaturesPack : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(CreaturesPack)

public:
    CreaturesPack() = default;
    explicit CreaturesPack(Sys::Blank b) : Resource(b) {}
    ~CreaturesPack() override;

    // One weight per spawn: its Probability, or 0 when it has no creature.
    std::vector<float> GetCreaturesWeights() const;

    Sys::Array<CreatureSpawn> Creatures;
    // Inclusive range of the number of creatures drawn.
    std::int32_t MinAmount = 0;
    std::int32_t MaxAmount = 0;
    std::shared_ptr<RewardsPack> Rewards;
    std::string Silver;
};

// The creatures and rewards the level generator draws from a list of packs: with no packs the Error
// "Generation failed" and nothing; else one pack (among those that pass the filter, all when none
// passes) chosen with one Next(count), then its creatures: Range(MinAmount, MaxAmount + 1) of
// them by weighted choices without repeats, or every spawn's creature when that count is 0.
using CreaturesPackFilter = std::function<bool(const std::shared_ptr<CreaturesPack>&)>;
std::pair<std::vector<std::shared_ptr<Creature>>, std::shared_ptr<RewardsPack>>
GenerateEnemiesFromPacks(Sys::IRandom& random, const Sys::Array<std::shared_ptr<CreaturesPack>>& packs,
                         const CreaturesPackFilter& filter);
// The creatures of one pack, drawn as above.
std::vector<std::shared_ptr<Creature>> GenerateEnemiesFromPack(Sys::IRandom& random, const CreaturesPack& pack);

class EncounterGenerationOptions : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(EncounterGenerationOptions)

public:
    EncounterGenerationOptions() = default;
    explicit EncounterGenerationOptions(Sys::Blank b) : Resource(b), ExitBattle(EBattleKind::Normal), ExitBattlesCount(0) {}

    bool HaveBoss() const noexcept { return ExitBattle == EBattleKind::Boss; }

    // `encounter` is the 0-based battle number within the level; `lastGeneratedCreatures` the
    // creatures of the previous battle, or null.
    virtual EncounterCreaturesInfo GenerateEnemies(const EncounterInfo& info, std::int32_t encounter, Sys::IRandom& random,
                                                   const Sys::Array<CreatureInfo>* lastGeneratedCreatures) const;
    // Every creature the options can produce.
    virtual std::vector<std::shared_ptr<Creature>> Creatures() const;

    // `count` picks over the creatures of `result`: each cycle of n picks takes every creature
    // once (one Range(0, candidates) per pick), and each pick replaces the creature's abilities by
    // a fresh GetSharedAbilities draw.
    static void SetSharedAbilities(Sys::IRandom& random, EncounterCreaturesInfo& result, std::int32_t count,
                                   const Sys::Array<CreatureSharedAbilityWeightedInfo>& sharedAbilities);
    // One weighted choice over the entries' weights: the chosen ability alone, or nothing.
    static Sys::Array<std::shared_ptr<CreatureSharedAbility>>
    GetSharedAbilities(Sys::IRandom& random, const Sys::Array<CreatureSharedAbilityWeightedInfo>& abilities);

    // The kind of the battles placed in the level's exit room; None places none.
    EBattleKind ExitBattle = EBattleKind::Elite;
    std::int32_t ExitBattlesCount = 1;
};

class CreaturesInfo : public Sys::Object {
    SYS_OBJECT(CreaturesInfo)

public:
    CreaturesInfo() = default;
    explicit CreaturesInfo(Sys::Blank b) : Object(b), Count(0) {}

    CreatureInfoBrief Creature;
    std::int32_t Count = 1;
};

class CreatureRoomInfo : public Sys::Object {
    SYS_OBJECT(CreatureRoomInfo)

public:
    CreatureRoomInfo() = default;
    explicit CreatureRoomInfo(Sys::Blank b) : Object(b), CreaturesWithSharedAbilitiesCount(0) {}

    bool HaveSharedAbilities() const noexcept { return CreaturesWithSharedAbilitiesCount > 0 && !SharedAbilities.empty(); }
    // Each entry's creature repeated Count times, entry by entry.
    std::vector<CreatureInfoBrief> Plain() const;

    Sys::Array<std::shared_ptr<CreaturesInfo>> Creatures;
    std::int32_t CreaturesWithSharedAbilitiesCount = 0;
    Sys::Array<CreatureSharedAbilityWeightedInfo> SharedAbilities;
};

// Creatures listed room by room; battles past the last room repeat the last room.
class ManualEncounterGenerationOptions : public EncounterGenerationOptions {
    SYS_OBJECT(ManualEncounterGenerationOptions)

public:
    ManualEncounterGenerationOptions() = default;
    explicit ManualEncounterGenerationOptions(Sys::Blank b) : EncounterGenerationOptions(b) {}

    EncounterCreaturesInfo GenerateEnemies(const EncounterInfo& info, std::int32_t encounter, Sys::IRandom& random,
                                           const Sys::Array<CreatureInfo>* lastGeneratedCreatures) const override;
    std::vector<std::shared_ptr<Creature>> Creatures() const override;

    // Count copies of (creature, upgrade, no abilities) per entry with a creature.
    static std::vector<CreatureInfo> GetCreatures(const CreatureRoomInfo& room);

    Sys::Array<std::shared_ptr<CreatureRoomInfo>> Rooms;
};

class EncounterEntry : public Sys::Object {
    SYS_OBJECT(EncounterEntry)

public:
    EncounterEntry() = default;
    explicit EncounterEntry(Sys::Blank b)
        : Object(b), StartsFromBattle(0), OverwriteMinUpgrade(0), OverwriteMaxUpgrade(0), CreaturesWithSharedAbilitiesCount(0)
    {
    }

    bool HaveSharedAbilities() const noexcept { return CreaturesWithSharedAbilitiesCount > 0 && !SharedAbilities.empty(); }

    // 1-based number of the first battle of the level this entry serves.
    std::int32_t StartsFromBattle = 1;
    // Fixed upgrade bounds; -1 means the options' ranges are used.
    std::int32_t OverwriteMinUpgrade = -1;
    std::int32_t OverwriteMaxUpgrade = -1;
    Sys::Array<std::shared_ptr<CreaturesPack>> CreaturePacks;
    std::int32_t CreaturesWithSharedAbilitiesCount = 0;
    Sys::Array<CreatureSharedAbilityWeightedInfo> SharedAbilities;
};

// Entries chosen by battle kind and battle number; creatures drawn from the entry's packs at
// upgrade levels that grow with the battle number.
class SemiAutomaticEncounterGenerationOptions : public EncounterGenerationOptions {
    SYS_OBJECT(SemiAutomaticEncounterGenerationOptions)

public:
    SemiAutomaticEncounterGenerationOptions();
    explicit SemiAutomaticEncounterGenerationOptions(Sys::Blank b)
        : EncounterGenerationOptions(b), MinUpgradesCurveRange{0, 0}, MaxUpgradesCurveRange{0, 0}, CurveGenerationStep(0)
    {
    }

    EncounterCreaturesInfo GenerateEnemies(const EncounterInfo& info, std::int32_t encounter, Sys::IRandom& random,
                                           const Sys::Array<CreatureInfo>* lastGeneratedCreatures) const override;
    std::vector<std::shared_ptr<Creature>> Creatures() const override;

    // The entry list of Normal, Elite or Boss; null for other kinds.
    const Sys::Array<std::shared_ptr<EncounterEntry>>* GetEncounters(EBattleKind kind) const;
    // The entry for the battle and its kind: per allowed kind the last entry that has started, or
    // (when none has) the first entry of each kind; then one Next(total packs) weighted by pack
    // counts (a second Next(pairs) when every weight is 0). No entry at all: the Error "Can't find
    // encounter", null, and kind None.
    std::shared_ptr<EncounterEntry> GetEncounters(const EncounterInfo& info, std::int32_t encounter, Sys::IRandom& random,
                                                  EBattleKind& selectedBattleKind) const;
    // Range(lower, upper) between the entry's or the curve's bounds, each capped at the creature's
    // MaxUpgrade with a Warning; no draw when the bounds are equal.
    std::int32_t GetMonsterUpgrade(const Creature& creature, std::int32_t encounter, const EncounterEntry& encounterEntry,
                                   Sys::IRandom& random) const;
    // False only when the pack has as many spawns as the last battle had creatures and every spawn's
    // creature fought in it.
    static bool IsNotEqualToLastEncounter(const std::shared_ptr<CreaturesPack>& pack,
                                          const Sys::Array<CreatureInfo>* lastGeneratedCreatures);

    // Authoring checks and tools.
    static bool IsEncountersValid(const Sys::Array<std::shared_ptr<EncounterEntry>>& entries);
    static bool IsBossLevelOverwritten(const Sys::Array<std::shared_ptr<EncounterEntry>>& entries);
    bool IsUpgradeCurvesValid() const;
    // Rewrites both curves from the ranges; a step below 1 leaves them as they are.
    void GenerateCurves();

    Sys::Array<std::shared_ptr<EncounterEntry>> EncountersNormal;
    Sys::Array<std::shared_ptr<EncounterEntry>> EncountersElite;
    Sys::Array<std::shared_ptr<EncounterEntry>> EncountersBoss;
    // The upgrade bounds as the editor shows them; generation never evaluates them.
    Sys::AnimationCurve MinCreaturesUpgrade;
    Sys::AnimationCurve MaxCreaturesUpgrade;
    // Lower bound: starts at x, grows by one per step, never above y.
    Sys::Vector2Int MinUpgradesCurveRange{1, 1};
    Sys::Vector2Int MaxUpgradesCurveRange{1, 1};
    // Battles per upgrade step.
    std::int32_t CurveGenerationStep = 1;
};

class LevelGenerationOptions : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(LevelGenerationOptions)

public:
    LevelGenerationOptions() = default;
    explicit LevelGenerationOptions(Sys::Blank b)
        : Resource(b), HasDebuff(false), HasBuff(false), RoomsGenType(ERoomGenerator::Normal), LocationsCount{0, 0},
          LocationsSize{0, 0}, CampDistance{0, 0}, EnterCost(0), EnterCostRoom(0), CampsCount(0), DragonAltarsCount(0),
          DungeonStallsCount(0), DungeonStallPriceMod(0), EventsCount(0), EnchantmentSelectCount(0),
          TreasuresPercentage(0), ShardHuntPointsMod(0), PersistEncounters(false)
    {
    }

    bool HasDebuff = false;
    Sys::Array<std::shared_ptr<Relic>> Debuffs;
    bool HasBuff = true;
    Sys::Array<std::shared_ptr<Relic>> Buffs;
    ERoomGenerator RoomsGenType = ERoomGenerator::Normal;
    // Inclusive range of the number of rooms.
    Sys::Vector2Int LocationsCount{15, 15};
    Sys::Vector2Int LocationsSize{6, 6};
    // Inclusive range of the path lengths (in rooms) at which camps are placed.
    Sys::Vector2Int CampDistance{5, 10};
    std::int32_t EnterCost = 0;
    std::int32_t EnterCostRoom = 0;
    std::int32_t CampsCount = 0;
    std::int32_t DragonAltarsCount = 0;
    std::int32_t DungeonStallsCount = 1;
    float DungeonStallPriceMod = 1.0f;
    std::int32_t EventsCount = 1;
    std::int32_t EnchantmentSelectCount = 0;
    float TreasuresPercentage = 0.1f;
    float ShardHuntPointsMod = 1.0f;
    std::shared_ptr<EncounterGenerationOptions> Encounters;
    // On entering the level every room without content is marked visited for the player.
    bool PersistEncounters = false;
    std::shared_ptr<TokenRewards> Rewards;
    Sys::Array<std::shared_ptr<Raid::Resources::Event>> Events;
};

} // namespace Raid::Resources
