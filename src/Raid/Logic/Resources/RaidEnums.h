#pragma once
// The raid's shared vocabulary: the enumerations of the raid data assets and those that the battle
// engine, the raid world, the scripts, the formulas and the client share. Values and storage
// widths are part of the save and wire formats. Registered under "Vorlenmark.Raid.Resources".

#include <cstdint>

#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Raid::Resources {

enum class EItemState : std::int32_t { Active = 0, Hidden = 1 };
SYS_TYPE_OF(EItemState);

enum class ECardType : std::uint8_t { None = 0, Attack = 1, Skill = 2, Power = 3, Status = 4, Curse = 5 };
SYS_TYPE_OF(ECardType);

enum class ECardFlag : std::uint32_t {
    None = 0,
    Ethereal = 1,
    Unplayable = 4,
    IsStrike = 32,
    Exploitable = 64,
    IsStart = 128,
    IsVariableEnergy = 256,
    Special = 512,
    Event = 1024,
    Basic = 2048,
    Unremovable = 4096,
    UnlimRaidUpgrades = 8192,
    BurningSigil = 16384,
};
SYS_TYPE_OF(ECardFlag);
SYS_FLAG_ENUM(ECardFlag);

enum class ECardColorType : std::int32_t { Colorless = 0, Dragon = 1 };
SYS_TYPE_OF(ECardColorType);

enum class ETarget : std::int32_t {
    Inherit = 0,
    Self = 1,
    Ally = 4,
    Enemy = 8,
    Reserved = 16,
    All = 32,
    Random = 64,
    AllEnemies = 40,
    AllAllies = 36,
    RandomEnemy = 72,
    RandomAlly = 68,
    AllParticipants = 45,
};
SYS_TYPE_OF(ETarget);
SYS_FLAG_ENUM(ETarget);

enum class ERelicFlag : std::uint32_t {
    None = 0,
    DungeonStall = 1,
    Event = 4,
    Boss = 8,
    Special = 16,
    DungeonBuff = 32,
    DungeonDebuff = 64,
    Equipment = 128,
    IsStart = 256,
};
SYS_TYPE_OF(ERelicFlag);
SYS_FLAG_ENUM(ERelicFlag);

enum class ELocationFilter : std::int32_t { Everything = -1, None = 0, Battle = 1, Dungeon = 4, Any = 5 };
SYS_TYPE_OF(ELocationFilter);
SYS_FLAG_ENUM(ELocationFilter);

enum class EPotionFlag : std::int32_t { None = 0, Instant = 1, IsStart = 2, Event = 4, Special = 8 };
SYS_TYPE_OF(EPotionFlag);
SYS_FLAG_ENUM(EPotionFlag);

enum class EBuffKind : std::int32_t { None = 0, Buff = 1, Debuff = 2, Curse = 3 };
SYS_TYPE_OF(EBuffKind);

enum class EStackOp : std::int32_t { Add = 0, Mul = 1, None = 2 };
SYS_TYPE_OF(EStackOp);

enum class EAliveOp : std::int32_t {
    GreaterZero = 0,
    NonEqualZero = 1,
    Always = 2,
    GreaterOrEqualZero = 3,
    LessOrEqualZero = 4,
};
SYS_TYPE_OF(EAliveOp);

enum class EUpdateOp : std::int32_t { Decrement = 0, Keep = 1, Nullify = 2 };
SYS_TYPE_OF(EUpdateOp);

enum class EBuffFlag : std::int32_t {
    None = 0,
    IsNegative = 1,
    IsHidden = 2,
    UpdateOnStartTurn = 4,
    IsEmbedded = 8,
    InfinityIfNegative = 16,
    InfinityIfVeryBig = 32,
    IsStart = 64,
};
SYS_TYPE_OF(EBuffFlag);
SYS_FLAG_ENUM(EBuffFlag);

enum class EFighterStatus : std::int32_t { None = 0, Glow = 1, Flame = 2, Resurrect = 4, Flight = 8 };
SYS_TYPE_OF(EFighterStatus);
SYS_FLAG_ENUM(EFighterStatus);

enum class EBuff : std::int32_t {
    None = 0,
    Vulnerable = 1,
    Strength = 2,
    Bastion = 3,
    Dexterity = 4,
    Frail = 5,
    Weak = 6,
    NoDraw = 7,
    Charging = 8,
    Intangible = 9,
    Artifact = 10,
    NoWeak = 11,
    NoFrail = 12,
    ConserveEnergy = 13,
    VulnerableAddon = 14,
    NoDiscard = 15,
    StrengthDown = 16,
    ShieldMastery = 17,
    HealingProficiency = 18,
    FerociousAssault = 19,
    Limitations = 20,
    DexterityDown = 21,
    MysticDefence = 22,
    AoeResist = 23,
    VineChain = 24,
    DrawReduction = 25,
    Custom = 255,
};
SYS_TYPE_OF(EBuff);

enum class ECreatureType : std::int32_t { None = 0, Goblin = 1, Rat = 2, Jelly = 3 };
SYS_TYPE_OF(ECreatureType);

enum class ECreatureFlags : std::int32_t { None = 0, IsStart = 1, IsLate = 2, DoNotLeaveOnDeath = 4 };
SYS_TYPE_OF(ECreatureFlags);
SYS_FLAG_ENUM(ECreatureFlags);

// None comes after the three kinds a room really holds.
enum class EBattleKind : std::uint8_t { Normal = 0, Elite = 1, Boss = 2, None = 3, DeadAdventurerEvent = 4 };
SYS_TYPE_OF(EBattleKind);

// Which ability table of a creature (or of a shared ability) an ability id refers to.
enum class EUsageType : std::int32_t { Appear = 0, Default = 1, AppearShared = 2, DefaultShared = 3 };
SYS_TYPE_OF(EUsageType);

enum class EIntent : std::int32_t {
    None = 0,
    Attack = 1,
    Defense = 2,
    Debuff = 4,
    Buff = 8,
    Cowardly = 16,
    Sleeping = 32,
    Stunned = 64,
    Aggressive = 128,
    Defensive = 256,
    Strategic = 512,
    Unknown = 1024,
    Fly = 2048,
    AggressiveAttack = 129,
    AggressiveDefense = 130,
    AggressiveDebuff = 132,
    AggressiveBuff = 136,
    StrategicDebuff = 516,
    StrategicBuff = 520,
};
SYS_TYPE_OF(EIntent);
SYS_FLAG_ENUM(EIntent);

enum class EHeroFlags : std::int32_t { None = 0, IsStart = 1, IsLate = 2 };
SYS_TYPE_OF(EHeroFlags);
SYS_FLAG_ENUM(EHeroFlags);

enum class EEquipment : std::int32_t {
    None = 0,
    Sword = 1,
    Plate = 2,
    Shoulders = 3,
    Bracers = 4,
    Gloves = 5,
    Cloak = 6,
    Boots = 7,
    Helmet = 8,
    Pants = 9,
};
SYS_TYPE_OF(EEquipment);

// The kind of a room or map object.
enum class ELocation : std::int32_t {
    None = 0,
    PassageUp = 1,
    PassageDown = 2,
    Rest = 3,
    DungeonStall = 4,
    Treasure = 5,
    Event = 6,
    EncounterBuff = 7,
    Encounter = 8,
    Hero = 9,
    Unknown = 10,
    Start = 11,
    DragonAltar = 12,
    Buff = 13,
    Debuff = 14,
    Arena = 15,
};
SYS_TYPE_OF(ELocation);

// A card pile of a fighter in battle; Active is the hand, Drawable the draw pile.
enum class EDeck : std::int32_t { None = 0, Discarded = 1, Active = 2, Exhausted = 3, Drawable = 4, Thrash = 5, Stasis = 6 };
SYS_TYPE_OF(EDeck);

// Sets of piles: each flag is 1 << (pile - 1), so the values differ from EDeck's.
enum class EDeckFlags : std::int32_t { None = 0, Discarded = 1, Active = 2, Exhausted = 4, Drawable = 8, Thrash = 16, Stasis = 32 };
SYS_TYPE_OF(EDeckFlags);
SYS_FLAG_ENUM(EDeckFlags);

// Where a card enters a pile.
enum class EAddType : std::int32_t { Tail = 0, Head = 1, Random = 2 };
SYS_TYPE_OF(EAddType);

// Where a card is sent.
enum class EDestination : std::int32_t {
    None = 0,
    Active = 1,
    DrawRandom = 2,
    DrawTop = 3,
    DrawBottom = 4,
    Discard = 5,
    DiscardRandom = 6,
    Thrash = 7,
    Exhaust = 8,
    Stasis = 9,
};
SYS_TYPE_OF(EDestination);

enum class EStat : std::int32_t {
    None = 0,
    Health = 1,
    HealthMax = 2,
    StrengthBase = 3,
    Block = 4,
    Mana = 5,
    Gold = 6,
    Energy = 7,
    PotionsMax = 8,
    Silver = 9,
};
SYS_TYPE_OF(EStat);

enum class ELeaveKind : std::int32_t { None = 0, Escape = 1, Disappear = 2, Death = 3 };
SYS_TYPE_OF(ELeaveKind);

enum class ECardScope : std::uint8_t { None = 0, All = 1, Random = 2 };
SYS_TYPE_OF(ECardScope);

// Sets of card types: each flag is 1 << type, so bit 0 is never used.
enum class ECardTypeFlags : std::uint8_t {
    None = 0,
    Attack = 2,
    Skill = 4,
    Power = 8,
    Status = 16,
    Curse = 32,
    Any = 62,
    NonAttack = 60,
};
SYS_TYPE_OF(ECardTypeFlags);
SYS_FLAG_ENUM(ECardTypeFlags);

enum class EDungeonKind : std::int32_t {
    None = 0,
    Regular = 1,
    Tutorial1 = 2,
    Tutorial2 = 3,
    DailyDungeon = 4,
    DragonHeart = 5,
    PvpArena = 6,
    Critterclash = 7,
    ShardHunt = 8,
    FortunesCalendar = 9,
};
SYS_TYPE_OF(EDungeonKind);

// Whose encounter count sets a battle's difficulty: the player's, or the encounter's own.
enum class EEncounterCounterType : std::int32_t { Player = 0, Location = 1 };
SYS_TYPE_OF(EEncounterCounterType);

// The pile's flag (None for None and for values outside the piles).
constexpr EDeckFlags ToFlags(EDeck deck) noexcept
{
    const auto v = static_cast<std::int32_t>(deck);
    return v >= 1 && v <= 6 ? static_cast<EDeckFlags>(1 << (v - 1)) : EDeckFlags::None;
}

// The card type's flag (None for None and for values outside the types).
constexpr ECardTypeFlags ToFlags(ECardType type) noexcept
{
    const auto v = static_cast<std::int32_t>(type);
    return v >= 1 && v <= 5 ? static_cast<ECardTypeFlags>(1 << v) : ECardTypeFlags::None;
}

} // namespace Raid::Resources
