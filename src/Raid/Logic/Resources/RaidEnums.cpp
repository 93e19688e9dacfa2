// Registration tables of the raid enumerations.

#include "Raid/Logic/Resources/RaidEnums.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

// Registers an enumerator under its own C++ spelling, so renaming one in the header also changes
// its registered name. Each table must declare the local alias E before using the macro.
#define RAID_MEMBER(name) t.Member(#name, E::name)

namespace Raid::Resources {

// Active is 0, so a zero-initialised state means a visible item; TokenRewards leaves out items
// whose state is Hidden.
SYS_DEFINE_TYPE_OF(EItemState, "Vorlenmark.Raid.Resources.EItemState")
{
    using E = EItemState;
    t.Module("Raid.Logic");
    RAID_MEMBER(Active); RAID_MEMBER(Hidden);
}

// Plain numbers, not bits: Power is 3, which as a mask would read as 1 | 2. Use ToFlags to get a
// member of ECardTypeFlags, where Power is 1 << 3 = 8.
SYS_DEFINE_TYPE_OF(ECardType, "Vorlenmark.Raid.Resources.ECardType")
{
    using E = ECardType;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(Attack); RAID_MEMBER(Skill); RAID_MEMBER(Power); RAID_MEMBER(Status);
    RAID_MEMBER(Curse);
}

// The bits have gaps: 2, 8 and 16 carry no name here. The values are stored, so existing members
// must keep theirs when one is added.
SYS_DEFINE_TYPE_OF(ECardFlag, "Vorlenmark.Raid.Resources.ECardFlag")
{
    using E = ECardFlag;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(None); RAID_MEMBER(Ethereal); RAID_MEMBER(Unplayable); RAID_MEMBER(IsStrike);
    RAID_MEMBER(Exploitable); RAID_MEMBER(IsStart); RAID_MEMBER(IsVariableEnergy); RAID_MEMBER(Special);
    RAID_MEMBER(Event); RAID_MEMBER(Basic); RAID_MEMBER(Unremovable); RAID_MEMBER(UnlimRaidUpgrades);
    RAID_MEMBER(BurningSigil);
}

// Colorless is 0, so there is no separate value for an unset colour. The token filter matches
// Dragon under HeroCards and Colorless under ColorlessCards.
SYS_DEFINE_TYPE_OF(ECardColorType, "Vorlenmark.Raid.Resources.ECardColorType")
{
    using E = ECardColorType;
    t.Module("Raid.Logic");
    RAID_MEMBER(Colorless); RAID_MEMBER(Dragon);
}

// The later members are combinations of the single bits: AllEnemies is 32 | 8 = 40, RandomAlly is
// 64 | 4 = 68, and AllParticipants is 32 | 8 | 4 | 1 = 45. An any-bit test against such a member
// also succeeds when just one of its bits is set.
SYS_DEFINE_TYPE_OF(ETarget, "Vorlenmark.Raid.Resources.ETarget")
{
    using E = ETarget;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(Inherit); RAID_MEMBER(Self); RAID_MEMBER(Ally); RAID_MEMBER(Enemy); RAID_MEMBER(Reserved);
    RAID_MEMBER(All); RAID_MEMBER(Random); RAID_MEMBER(AllEnemies); RAID_MEMBER(AllAllies);
    RAID_MEMBER(RandomEnemy); RAID_MEMBER(RandomAlly); RAID_MEMBER(AllParticipants);
}

// Event and Special are 4 and 16 here but 1024 and 512 in ECardFlag, so a mask built for one
// enumeration must not be tested against another.
SYS_DEFINE_TYPE_OF(ERelicFlag, "Vorlenmark.Raid.Resources.ERelicFlag")
{
    using E = ERelicFlag;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(None); RAID_MEMBER(DungeonStall); RAID_MEMBER(Event); RAID_MEMBER(Boss); RAID_MEMBER(Special);
    RAID_MEMBER(DungeonBuff); RAID_MEMBER(DungeonDebuff); RAID_MEMBER(Equipment); RAID_MEMBER(IsStart);
}

// Everything is -1, which has every bit set, while Any is only Battle | Dungeon = 1 | 4 = 5. The
// two therefore differ for any bit outside those two.
SYS_DEFINE_TYPE_OF(ELocationFilter, "Vorlenmark.Raid.Resources.ELocationFilter")
{
    using E = ELocationFilter;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(Everything); RAID_MEMBER(None); RAID_MEMBER(Battle); RAID_MEMBER(Dungeon); RAID_MEMBER(Any);
}

// IsStart is 2 here, 128 for cards, 256 for relics and 64 for buffs; the shared name does not mean
// a shared bit.
SYS_DEFINE_TYPE_OF(EPotionFlag, "Vorlenmark.Raid.Resources.EPotionFlag")
{
    using E = EPotionFlag;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(None); RAID_MEMBER(Instant); RAID_MEMBER(IsStart); RAID_MEMBER(Event); RAID_MEMBER(Special);
}

// A single choice, not a mask: Curse is 3 and does not mean Buff and Debuff together.
SYS_DEFINE_TYPE_OF(EBuffKind, "Vorlenmark.Raid.Resources.EBuffKind")
{
    using E = EBuffKind;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(Buff); RAID_MEMBER(Debuff); RAID_MEMBER(Curse);
}

// None is 2 and Add is 0, so a zero-initialised field means Add, not the absence of an operation.
SYS_DEFINE_TYPE_OF(EStackOp, "Vorlenmark.Raid.Resources.EStackOp")
{
    using E = EStackOp;
    t.Module("Raid.Logic");
    RAID_MEMBER(Add); RAID_MEMBER(Mul); RAID_MEMBER(None);
}

// The zero value is GreaterZero, a real condition; Always has to be set explicitly as 2.
SYS_DEFINE_TYPE_OF(EAliveOp, "Vorlenmark.Raid.Resources.EAliveOp")
{
    using E = EAliveOp;
    t.Module("Raid.Logic");
    RAID_MEMBER(GreaterZero); RAID_MEMBER(NonEqualZero); RAID_MEMBER(Always); RAID_MEMBER(GreaterOrEqualZero);
    RAID_MEMBER(LessOrEqualZero);
}

// A zero-initialised field means Decrement; Keep, which is 1, has to be chosen explicitly.
SYS_DEFINE_TYPE_OF(EUpdateOp, "Vorlenmark.Raid.Resources.EUpdateOp")
{
    using E = EUpdateOp;
    t.Module("Raid.Logic");
    RAID_MEMBER(Decrement); RAID_MEMBER(Keep); RAID_MEMBER(Nullify);
}

// Single bits from 1 to 64 that can be combined: IsHidden | IsEmbedded is 2 | 8 = 10.
SYS_DEFINE_TYPE_OF(EBuffFlag, "Vorlenmark.Raid.Resources.EBuffFlag")
{
    using E = EBuffFlag;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(None); RAID_MEMBER(IsNegative); RAID_MEMBER(IsHidden); RAID_MEMBER(UpdateOnStartTurn);
    RAID_MEMBER(IsEmbedded); RAID_MEMBER(InfinityIfNegative); RAID_MEMBER(InfinityIfVeryBig); RAID_MEMBER(IsStart);
}

SYS_DEFINE_TYPE_OF(EFighterStatus, "Vorlenmark.Raid.Resources.EFighterStatus")
{
    using E = EFighterStatus;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(None); RAID_MEMBER(Glow); RAID_MEMBER(Flame); RAID_MEMBER(Resurrect); RAID_MEMBER(Flight);
}

// The numbers run without a gap from 0 to 25, then jump to Custom at 255, which leaves 26 to 254
// free for new members. Do not size an array by the count of members and index it with these
// values.
SYS_DEFINE_TYPE_OF(EBuff, "Vorlenmark.Raid.Resources.EBuff")
{
    using E = EBuff;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(Vulnerable); RAID_MEMBER(Strength); RAID_MEMBER(Bastion); RAID_MEMBER(Dexterity);
    RAID_MEMBER(Frail); RAID_MEMBER(Weak); RAID_MEMBER(NoDraw); RAID_MEMBER(Charging); RAID_MEMBER(Intangible);
    RAID_MEMBER(Artifact); RAID_MEMBER(NoWeak); RAID_MEMBER(NoFrail); RAID_MEMBER(ConserveEnergy);
    RAID_MEMBER(VulnerableAddon); RAID_MEMBER(NoDiscard); RAID_MEMBER(StrengthDown); RAID_MEMBER(ShieldMastery);
    RAID_MEMBER(HealingProficiency); RAID_MEMBER(FerociousAssault); RAID_MEMBER(Limitations);
    RAID_MEMBER(DexterityDown); RAID_MEMBER(MysticDefence); RAID_MEMBER(AoeResist); RAID_MEMBER(VineChain);
    RAID_MEMBER(DrawReduction); RAID_MEMBER(Custom);
}

SYS_DEFINE_TYPE_OF(ECreatureType, "Vorlenmark.Raid.Resources.ECreatureType")
{
    using E = ECreatureType;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(Goblin); RAID_MEMBER(Rat); RAID_MEMBER(Jelly);
}

// IsStart and IsLate have the same bits, 1 and 2, as in EHeroFlags, but the enumerations are
// separate types; bit 4 exists only here.
SYS_DEFINE_TYPE_OF(ECreatureFlags, "Vorlenmark.Raid.Resources.ECreatureFlags")
{
    using E = ECreatureFlags;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(None); RAID_MEMBER(IsStart); RAID_MEMBER(IsLate); RAID_MEMBER(DoNotLeaveOnDeath);
}

// A zero-initialised kind is Normal, not None, because None is 3. Code that means "no battle" has
// to say so explicitly.
SYS_DEFINE_TYPE_OF(EBattleKind, "Vorlenmark.Raid.Resources.EBattleKind")
{
    using E = EBattleKind;
    t.Module("Raid.Logic");
    RAID_MEMBER(Normal); RAID_MEMBER(Elite); RAID_MEMBER(Boss); RAID_MEMBER(None); RAID_MEMBER(DeadAdventurerEvent);
}

// There is no None: zero is Appear, so an unset usage cannot be told from that one.
SYS_DEFINE_TYPE_OF(EUsageType, "Vorlenmark.Raid.Resources.EUsageType")
{
    using E = EUsageType;
    t.Module("Raid.Logic");
    RAID_MEMBER(Appear); RAID_MEMBER(Default); RAID_MEMBER(AppearShared); RAID_MEMBER(DefaultShared);
}

// The last six members pair a stance with an action: AggressiveDebuff is 128 | 4 = 132 and
// StrategicBuff is 512 | 8 = 520. To find the action, mask the value instead of comparing it with
// Attack or Buff.
SYS_DEFINE_TYPE_OF(EIntent, "Vorlenmark.Raid.Resources.EIntent")
{
    using E = EIntent;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(None); RAID_MEMBER(Attack); RAID_MEMBER(Defense); RAID_MEMBER(Debuff); RAID_MEMBER(Buff);
    RAID_MEMBER(Cowardly); RAID_MEMBER(Sleeping); RAID_MEMBER(Stunned); RAID_MEMBER(Aggressive);
    RAID_MEMBER(Defensive); RAID_MEMBER(Strategic); RAID_MEMBER(Unknown); RAID_MEMBER(Fly);
    RAID_MEMBER(AggressiveAttack); RAID_MEMBER(AggressiveDefense); RAID_MEMBER(AggressiveDebuff);
    RAID_MEMBER(AggressiveBuff); RAID_MEMBER(StrategicDebuff); RAID_MEMBER(StrategicBuff);
}

SYS_DEFINE_TYPE_OF(EHeroFlags, "Vorlenmark.Raid.Resources.EHeroFlags")
{
    using E = EHeroFlags;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(None); RAID_MEMBER(IsStart); RAID_MEMBER(IsLate);
}

SYS_DEFINE_TYPE_OF(EEquipment, "Vorlenmark.Raid.Resources.EEquipment")
{
    using E = EEquipment;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(Sword); RAID_MEMBER(Plate); RAID_MEMBER(Shoulders); RAID_MEMBER(Bracers);
    RAID_MEMBER(Gloves); RAID_MEMBER(Cloak); RAID_MEMBER(Boots); RAID_MEMBER(Helmet); RAID_MEMBER(Pants);
}

// Debug stage clearing recognises treasure rooms' objects by the Treasure value. Buff and Debuff,
// 13 and 14, are kinds of their own and differ from EncounterBuff, which is 7.
SYS_DEFINE_TYPE_OF(ELocation, "Vorlenmark.Raid.Resources.ELocation")
{
    using E = ELocation;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(PassageUp); RAID_MEMBER(PassageDown); RAID_MEMBER(Rest);
    RAID_MEMBER(DungeonStall); RAID_MEMBER(Treasure); RAID_MEMBER(Event); RAID_MEMBER(EncounterBuff);
    RAID_MEMBER(Encounter); RAID_MEMBER(Hero); RAID_MEMBER(Unknown); RAID_MEMBER(Start); RAID_MEMBER(DragonAltar);
    RAID_MEMBER(Buff); RAID_MEMBER(Debuff); RAID_MEMBER(Arena);
}

// A pile's number is not its flag: Exhausted is 3 here, and ToFlags turns it into 1 << 2 = 4,
// which as a pile number would mean Drawable.
SYS_DEFINE_TYPE_OF(EDeck, "Vorlenmark.Raid.Resources.EDeck")
{
    using E = EDeck;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(Discarded); RAID_MEMBER(Active); RAID_MEMBER(Exhausted); RAID_MEMBER(Drawable);
    RAID_MEMBER(Thrash); RAID_MEMBER(Stasis);
}

// The first two piles have equal values in both enumerations, so a mix-up only shows from
// Exhausted on. A set such as Active | Drawable is 2 | 8 = 10.
SYS_DEFINE_TYPE_OF(EDeckFlags, "Vorlenmark.Raid.Resources.EDeckFlags")
{
    using E = EDeckFlags;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(None); RAID_MEMBER(Discarded); RAID_MEMBER(Active); RAID_MEMBER(Exhausted); RAID_MEMBER(Drawable);
    RAID_MEMBER(Thrash); RAID_MEMBER(Stasis);
}

// Tail is 0 and is what the debug move command passes for a card it moves.
SYS_DEFINE_TYPE_OF(EAddType, "Vorlenmark.Raid.Resources.EAddType")
{
    using E = EAddType;
    t.Module("Raid.Logic");
    RAID_MEMBER(Tail); RAID_MEMBER(Head); RAID_MEMBER(Random);
}

// Finer than EDeck, since it also says where in a pile the card lands, and numbered differently:
// Active is 1 here but 2 there. Convert between them instead of casting.
SYS_DEFINE_TYPE_OF(EDestination, "Vorlenmark.Raid.Resources.EDestination")
{
    using E = EDestination;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(Active); RAID_MEMBER(DrawRandom); RAID_MEMBER(DrawTop); RAID_MEMBER(DrawBottom);
    RAID_MEMBER(Discard); RAID_MEMBER(DiscardRandom); RAID_MEMBER(Thrash); RAID_MEMBER(Exhaust); RAID_MEMBER(Stasis);
}

SYS_DEFINE_TYPE_OF(EStat, "Vorlenmark.Raid.Resources.EStat")
{
    using E = EStat;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(Health); RAID_MEMBER(HealthMax); RAID_MEMBER(StrengthBase); RAID_MEMBER(Block);
    RAID_MEMBER(Mana); RAID_MEMBER(Gold); RAID_MEMBER(Energy); RAID_MEMBER(PotionsMax); RAID_MEMBER(Silver);
}

SYS_DEFINE_TYPE_OF(ELeaveKind, "Vorlenmark.Raid.Resources.ELeaveKind")
{
    using E = ELeaveKind;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(Escape); RAID_MEMBER(Disappear); RAID_MEMBER(Death);
}

SYS_DEFINE_TYPE_OF(ECardScope, "Vorlenmark.Raid.Resources.ECardScope")
{
    using E = ECardScope;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(All); RAID_MEMBER(Random);
}

// Any is 2 | 4 | 8 | 16 | 32 = 62 and NonAttack is the same set without Attack, 62 - 2 = 60. A new
// card type would need its bit added to both by hand.
SYS_DEFINE_TYPE_OF(ECardTypeFlags, "Vorlenmark.Raid.Resources.ECardTypeFlags")
{
    using E = ECardTypeFlags;
    t.Module("Raid.Logic").Flags();
    RAID_MEMBER(None); RAID_MEMBER(Attack); RAID_MEMBER(Skill); RAID_MEMBER(Power); RAID_MEMBER(Status);
    RAID_MEMBER(Curse); RAID_MEMBER(Any); RAID_MEMBER(NonAttack);
}

SYS_DEFINE_TYPE_OF(EDungeonKind, "Vorlenmark.Raid.Resources.EDungeonKind")
{
    using E = EDungeonKind;
    t.Module("Raid.Logic");
    RAID_MEMBER(None); RAID_MEMBER(Regular); RAID_MEMBER(Tutorial1); RAID_MEMBER(Tutorial2);
    RAID_MEMBER(DailyDungeon); RAID_MEMBER(DragonHeart); RAID_MEMBER(PvpArena); RAID_MEMBER(Critterclash);
    RAID_MEMBER(ShardHunt); RAID_MEMBER(FortunesCalendar);
}

// No None here: a zero-initialised field selects Player.
SYS_DEFINE_TYPE_OF(EEncounterCounterType, "Vorlenmark.Raid.Resources.EEncounterCounterType")
{
    using E = EEncounterCounterType;
    t.Module("Raid.Logic");
    RAID_MEMBER(Player); RAID_MEMBER(Location);
}

} // namespace Raid::Resources
