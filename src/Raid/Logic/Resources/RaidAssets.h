#pragma once
// The raid's static game content: scripted items (cards, relics, potions, raid-side buildings,
// events, buffs, creature abilities), creatures and their ability tables, heroes, the dungeon
// stall's price table and the resurrection rules. They are read-only at run time and shared by
// reference; equality is identity of the asset object. Text "expression" fields are formulas that
// the user of the asset evaluates in its own context. A link counts as missing when it is null or
// names a destroyed asset (Platform::Logic::Resources::IsAlive).
// Registered under "Vorlenmark.Raid.Resources", module "Raid.Logic".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Common {
class ScriptVar;
class ScriptVars;
} // namespace Common
namespace Common::Resources {
enum class ERarity : std::int32_t;
struct PriceEntry;
} // namespace Common::Resources

namespace Raid::Resources {

using AssetRef = std::shared_ptr<Platform::Logic::Resources::AssetReference>;

// An asset with a script and script variables.
class EffectsHost : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(EffectsHost)

public:
    EffectsHost();
    explicit EffectsHost(Sys::Blank b);
    ~EffectsHost() override;

    // The variable of that name, or null when the asset has no variables or no such variable.
    std::shared_ptr<Common::ScriptVar> Item(std::string_view varName) const;
    // The script names the editor offers for ScriptType; nothing at run time.
    std::vector<std::string> ScriptsAllowed() const { return {}; }

    // A designer's reference name; the client names its item views after it.
    std::string ReferenceName;
    // The script class; empty means the asset's resource name names it.
    std::string ScriptType;
    std::shared_ptr<Common::ScriptVars> Variables;
};

class RarityItem : public EffectsHost {
    SYS_OBJECT(RarityItem)

public:
    RarityItem() = default;
    explicit RarityItem(Sys::Blank b) : EffectsHost(b), Rarity{}, State(EItemState::Active), MaxUpgrade(0) {}

    Common::Resources::ERarity Rarity{};
    // Hidden items are left out of every list of known items, card enumerations and token rewards.
    EItemState State = EItemState::Active;
    // Below 1: the item cannot be upgraded.
    std::int32_t MaxUpgrade = 0;
};

class Card : public RarityItem {
    SYS_OBJECT(Card)

public:
    // A scripted boolean that, when true on a card in play, makes it exhaust whatever Exhaust says.
    static constexpr std::string_view ExhaustVariableName = "exhaust_internal";

    Card() = default;
    explicit Card(Sys::Blank b)
        : RarityItem(b), Type(ECardType::None), Flags(ECardFlag::None), Target(ETarget::Inherit),
          ColorType(ECardColorType::Colorless)
    {
    }

    bool IsPlayable() const noexcept { return !HasAnyFlag(Flags, ECardFlag::Unplayable); }
    bool IsVariableEnergy() const noexcept { return HasAnyFlag(Flags, ECardFlag::IsVariableEnergy); }

    ECardType Type = ECardType::None;
    ECardFlag Flags = ECardFlag::None;
    // Evaluated to an integer; negative results count as 0.
    std::string EnergyCost;
    std::string Exhaust;
    std::string Innate;
    ETarget Target = ETarget::Inherit;
    ECardColorType ColorType = ECardColorType::Dragon;
    AssetRef Asset;
    AssetRef AssetApply;
};

// Relics also serve as equipment pieces (flag Equipment).
class Relic : public RarityItem {
    SYS_OBJECT(Relic)

public:
    Relic() = default;
    explicit Relic(Sys::Blank b) : RarityItem(b), Flags(ERelicFlag::None), NotApplyIfRaidLoaded(false) {}

    ERelicFlag Flags = ERelicFlag::None;
    // A player rebuilt from a saved raid gets the relic without applying it again.
    bool NotApplyIfRaidLoaded = false;
    AssetRef Asset;
    AssetRef AssetApply;
};

class Potion : public RarityItem {
    SYS_OBJECT(Potion)

public:
    Potion() = default;
    explicit Potion(Sys::Blank b)
        : RarityItem(b), Location(ELocationFilter::None), Target(ETarget::Inherit), Flags(EPotionFlag::None)
    {
    }

    // Used the moment it is received.
    bool IsInstant() const noexcept { return HasAnyFlag(Flags, EPotionFlag::Instant); }
    // Thrown at another fighter rather than drunk.
    bool Throw() const noexcept { return !HasAnyFlag(Target, ETarget::Self); }

    ELocationFilter Location = ELocationFilter::None;
    ETarget Target = ETarget::Inherit;
    EPotionFlag Flags = EPotionFlag::None;
    AssetRef Asset;
    AssetRef AssetApply;
};

// A raid-side building: the subject of building tokens.
class Building : public RarityItem {
    SYS_OBJECT(Building)

public:
    Building() = default;
    explicit Building(Sys::Blank b) : RarityItem(b) {}

    AssetRef Asset;
};

// The condition of one choice of an event.
class EventCondition : public Sys::Object {
    SYS_OBJECT(EventCondition)

public:
    EventCondition() = default;
    explicit EventCondition(Sys::Blank b) : Object(b) {}

    std::string Codename;
    std::string Condition;
};

class Event : public RarityItem {
    SYS_OBJECT(Event)

public:
    Event() = default;
    explicit Event(Sys::Blank b) : RarityItem(b), IsBattle(false) {}

    // The Condition of the first entry whose Codename equals the choice (ordinal), or null. A
    // choice with no condition (or an empty one) is allowed.
    const std::string* GetCondition(std::string_view choice) const;

    bool IsBattle = false;
    Sys::Array<std::shared_ptr<EventCondition>> Conditions;
    AssetRef Asset;
};

// A creature ability effect.
class Ability : public EffectsHost {
    SYS_OBJECT(Ability)

public:
    Ability() = default;
    explicit Ability(Sys::Blank b) : EffectsHost(b) {}
};

class Buff : public EffectsHost {
    SYS_OBJECT(Buff)

public:
    Buff() = default;
    explicit Buff(Sys::Blank b)
        : EffectsHost(b), Kind(EBuffKind::None), StackOp(EStackOp::Add), AliveOp(EAliveOp::GreaterZero),
          UpdateOp(EUpdateOp::Decrement), Flags(EBuffFlag::None), Status(EFighterStatus::None)
    {
    }

    // An embedded buff has no script of its own.
    bool IsEmbedded() const noexcept { return HasAnyFlag(Flags, EBuffFlag::IsEmbedded); }

    EBuffKind Kind = EBuffKind::None;
    // Evaluated with the variable "base" bound to the value the applier passes.
    std::string Value;
    EStackOp StackOp = EStackOp::Add;
    EAliveOp AliveOp = EAliveOp::GreaterZero;
    EUpdateOp UpdateOp = EUpdateOp::Decrement;
    EBuffFlag Flags = EBuffFlag::None;
    EFighterStatus Status = EFighterStatus::None;
    AssetRef Asset;
    AssetRef AssetApply;
};

// A built-in buff: its Type names it (Custom is never indexed as built-in).
class BaseBuff : public Buff {
    SYS_OBJECT(BaseBuff)

public:
    BaseBuff() = default;
    explicit BaseBuff(Sys::Blank b) : Buff(b), Type(EBuff::None) {}

    EBuff Type = EBuff::Custom;
};

// One ability applied by a creature's use, with the entry's own variables.
class CreatureAbility : public Sys::Object {
    SYS_OBJECT(CreatureAbility)

public:
    CreatureAbility() = default;
    explicit CreatureAbility(Sys::Blank b) : Object(b) {}
    ~CreatureAbility() override;

    // The ability asset's variable of that name first; only when it has none, the entry's own.
    std::shared_ptr<Common::ScriptVar> Item(std::string_view name) const;

    std::shared_ptr<Raid::Resources::Ability> Ability;
    std::shared_ptr<Common::ScriptVars> Variables;
};

// One use of abilities by a creature.
class CreatureAbilityEntry : public Sys::Object {
    SYS_OBJECT(CreatureAbilityEntry)

public:
    CreatureAbilityEntry() = default;
    explicit CreatureAbilityEntry(Sys::Blank b) : Object(b), Target(ETarget::Inherit), Intent(EIntent::None) {}

    ETarget Target = ETarget::Inherit;
    // The intent shown while this use is announced.
    EIntent Intent = EIntent::None;
    AssetRef AssetApply;
    // Empty, or true when the use is allowed.
    std::string Condition;
    Sys::Array<std::shared_ptr<CreatureAbility>> Apply;
};

struct CreatureAbilityUsage {
    SYS_TYPE(CreatureAbilityUsage)

    std::string Name;
    // The greatest number of consecutive turns this use may be chosen; below 1 means no limit.
    std::string Streak;
    // The choice weight; 0 or less disables the use.
    std::string Weight;
    std::shared_ptr<CreatureAbilityEntry> Usage;
};

class Creature : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Creature)

public:
    Creature() = default;
    explicit Creature(Sys::Blank b)
        : Resource(b), Type(ECreatureType::None), Flags(ECreatureFlags::None), Kind(EBattleKind::Normal), MaxUpgrade(0),
          IsMinion(false), IsMinionWhenSiblingsAlive(false), MaxMinions(0), IsDisappearAfterSummon(false)
    {
    }

    // Appear: element `index` of UseBefore; Default: the Usage of element `index` of UseByDefault;
    // null for a negative or too large index and for the shared tables (the battle resolves those).
    std::shared_ptr<CreatureAbilityEntry> GetEntry(EUsageType type, std::int32_t index) const;
    // The same entry where the creature holds it (none: null), for a look that takes no owner.
    const std::shared_ptr<CreatureAbilityEntry>* EntryAt(EUsageType type, std::int32_t index) const noexcept;

    std::string ReferenceName;
    ECreatureType Type = ECreatureType::None;
    ECreatureFlags Flags = ECreatureFlags::None;
    EBattleKind Kind = EBattleKind::Normal;
    std::string HealthMin;
    std::string HealthMax;
    std::int32_t MaxUpgrade = 0;
    bool IsMinion = false;
    bool IsMinionWhenSiblingsAlive = false;
    Sys::Array<std::shared_ptr<Creature>> Minions;
    // Places added to its side's member limit for the creatures it summons.
    std::int32_t MaxMinions = 0;
    // False: the creature also takes one place of its own in its side's member limit.
    bool IsDisappearAfterSummon = false;
    Sys::Array<std::shared_ptr<CreatureAbilityEntry>> UseBefore;
    Sys::Array<CreatureAbilityUsage> UseByDefault;
    AssetRef Asset;
};

// Ability tables given to creatures of an encounter on top of their own.
class CreatureSharedAbility : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(CreatureSharedAbility)

public:
    CreatureSharedAbility() = default;
    explicit CreatureSharedAbility(Sys::Blank b) : Resource(b) {}

    Sys::Array<std::shared_ptr<CreatureAbilityEntry>> UseBefore;
    Sys::Array<CreatureAbilityUsage> UseByDefault;
};

struct TurnOptions {
    SYS_TYPE(TurnOptions)

    std::int32_t DrawCardsAmount = 0;
    std::int32_t EnergyGain = 0;
    std::int32_t ActiveCardsAmountMax = 0;
};

struct CardEntry {
    SYS_TYPE(CardEntry)

    std::shared_ptr<Raid::Resources::Card> Card;
    std::int32_t Count = 0;
};

struct EquipmentInfo {
    SYS_TYPE(EquipmentInfo)

    EEquipment Type = EEquipment::None;
    // A relic with flag Equipment.
    std::shared_ptr<Relic> Item;
};

// One row of the wallet shrink when the player leaves instead of going deeper.
struct LootWhenEscapeRate {
    SYS_TYPE(LootWhenEscapeRate)

    std::int32_t PercentPassed = 0;
    std::int32_t LootRate = 0;

    // The LootRate of the first row whose PercentPassed is not below the progress; past the last
    // row the last row's rate; no rows give 0.
    static std::int32_t GetRate(const Sys::Array<LootWhenEscapeRate>& rows, std::int32_t progressPercent) noexcept;
};

class Hero : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Hero)

public:
    Hero() = default;
    explicit Hero(Sys::Blank b)
        : Resource(b), Health(0), AlternativeHealth(0), RelicsMaxCount(0), PotionsMaxCount(0), Flags(EHeroFlags::None),
          PercentLootDefeated(0)
    {
    }

    // The Item of the first Equipment entry of that slot, or null.
    std::shared_ptr<Relic> FindEquipment(EEquipment type) const;

    std::string ReferenceName;
    TurnOptions Turn;
    std::int32_t Health = 0;
    std::int32_t AlternativeHealth = 0;
    std::int32_t RelicsMaxCount = 0;
    std::int32_t PotionsMaxCount = 0;
    EHeroFlags Flags = EHeroFlags::None;
    // Percentage by which the run's wallet shrinks when the hero dies or escapes.
    std::int32_t PercentLootDefeated = 0;
    Sys::Array<LootWhenEscapeRate> LootWhenRefuseGoDeeper;
    Sys::Array<CardEntry> StartingCards;
    Sys::Array<std::shared_ptr<Card>> ExclusiveCards;
    Sys::Array<std::shared_ptr<Card>> DungeonStallCards;
    Sys::Array<std::shared_ptr<Relic>> StartingRelics;
    Sys::Array<std::shared_ptr<Relic>> ExclusiveRelics;
    Sys::Array<std::shared_ptr<Potion>> StartingPotions;
    Sys::Array<std::shared_ptr<Potion>> ExclusivePotions;
    Sys::Array<EquipmentInfo> Equipment;
    AssetRef Asset;
    AssetRef AlternativeAsset;
};

struct DungeonStallItemPrice {
    SYS_TYPE(DungeonStallItemPrice)

    Common::Resources::ERarity Rarity{};
    // Lowest and highest base price.
    Sys::Vector2 Price;
};

class DungeonStall : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(DungeonStall)

public:
    DungeonStall() = default;
    explicit DungeonStall(Sys::Blank b) : Resource(b), CardRemovePriceInitial(0), CardRemovePriceAddon(0), UpgradeAddon(0) {}

    std::int32_t CardRemovePriceInitial = 0;
    std::int32_t CardRemovePriceAddon = 0;
    // Price increase per upgrade level, as a fraction of the base price.
    float UpgradeAddon = 0;
    Sys::Array<DungeonStallItemPrice> PricesCardsColored;
    Sys::Array<DungeonStallItemPrice> PricesCardsColorless;
    Sys::Array<DungeonStallItemPrice> PricesRelics;
    Sys::Array<DungeonStallItemPrice> PricesPotions;
};

class ResurrectOptions : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(ResurrectOptions)

public:
    ResurrectOptions();
    explicit ResurrectOptions(Sys::Blank b);
    ~ResurrectOptions() override;

    // The price of the first, second, ... paid resurrection; the last entry holds beyond.
    Sys::Array<Common::Resources::PriceEntry> ResurrectPrice;
    // Free resurrections per raid before prices apply.
    std::int32_t MaxFreeResurrects = 1;
};

} // namespace Raid::Resources
