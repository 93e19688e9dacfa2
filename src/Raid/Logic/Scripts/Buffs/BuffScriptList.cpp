/*
 * Publishes the buff script classes to the type system in two ways: BuffScriptTypes returns their
 * type descriptors as one ordered list, and the definitions further down give each class its
 * registered name, module, base and fields. Every class goes through its own Describe function,
 * which the RAID_BUFF_SCRIPT macro calls by pasting the class name onto the word Describe. A class
 * therefore appears three times: in the list, as a Describe function, and as a RAID_BUFF_SCRIPT
 * line after that function. Inherited fields are described once, on the class that declares them,
 * and are tied to derived scripts through the registered base.
 */
#include "Raid/Logic/Scripts/ScriptCatalogues.h"

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Buffs/BuffScripts.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Buffs {

// Builds a new vector on every call, so a caller may change its copy freely. The elements are
// plain pointers to descriptors that the type system holds; the caller must not delete them. The
// sequence below is the registration order, so moving an entry changes that order.
std::vector<const Sys::TypeInfo*> BuffScriptTypes()
{
    // The shared bases, such as StatChanger and BuffStarter, are listed beside the classes derived
    // from them. Leaving a class out still compiles, because nothing here compares this list with
    // the definitions below; the class would simply be absent from the result.
    return {
        &Sys::TypeOf<StatChanger>(),
        &Sys::TypeOf<BuffStarter>(),
        &Sys::TypeOf<BaseBuffDown>(),
        &Sys::TypeOf<BaseBuffChanger>(),
        &Sys::TypeOf<DragonWraith>(),
        &Sys::TypeOf<Invulnerable>(),
        &Sys::TypeOf<SetVar>(),
        &Sys::TypeOf<BladeMaster>(),
        &Sys::TypeOf<BlessedStrikes>(),
        &Sys::TypeOf<BurningSigil>(),
        &Sys::TypeOf<FerociousAssault>(),
        &Sys::TypeOf<Flying>(),
        &Sys::TypeOf<Frostbite>(),
        &Sys::TypeOf<FuryOfTheBerserker>(),
        &Sys::TypeOf<GourdPumpkinBottle>(),
        &Sys::TypeOf<LifeLink>(),
        &Sys::TypeOf<MysticDefence>(),
        &Sys::TypeOf<RunicInsight>(),
        &Sys::TypeOf<ShieldMastery>(),
        &Sys::TypeOf<Slow>(),
        &Sys::TypeOf<StrikeDummy>(),
        &Sys::TypeOf<Unawakened>(),
        &Sys::TypeOf<WeakenedStrikes>(),
        &Sys::TypeOf<Weapon>(),
        &Sys::TypeOf<Adjustment>(),
        &Sys::TypeOf<Angry>(),
        &Sys::TypeOf<Berserk>(),
        &Sys::TypeOf<Defenceless>(),
        &Sys::TypeOf<DefensiveMode>(),
        &Sys::TypeOf<Enslaved>(),
        &Sys::TypeOf<Explode>(),
        &Sys::TypeOf<FairyInABottle>(),
        &Sys::TypeOf<Fission>(),
        &Sys::TypeOf<HiddenBlade>(),
        &Sys::TypeOf<IronCuddle>(),
        &Sys::TypeOf<Malleable>(),
        &Sys::TypeOf<PhaseChanger>(),
        &Sys::TypeOf<Pickpocket>(),
        &Sys::TypeOf<PlatedArmor>(),
        &Sys::TypeOf<Ratmad>(),
        &Sys::TypeOf<Reactive>(),
        &Sys::TypeOf<Rebirth>(),
        &Sys::TypeOf<SearingGuard>(),
        &Sys::TypeOf<ShieldOfFire>(),
        &Sys::TypeOf<ShieldSpikes>(),
        &Sys::TypeOf<ShieldingBloom>(),
        &Sys::TypeOf<Shifting>(),
        &Sys::TypeOf<Spikes>(),
        &Sys::TypeOf<Vampirism>(),
        &Sys::TypeOf<AngerOfRed>(),
        &Sys::TypeOf<AnxiousActivity>(),
        &Sys::TypeOf<Asleep>(),
        &Sys::TypeOf<BlessedStrikesInit>(),
        &Sys::TypeOf<BuffChecker>(),
        &Sys::TypeOf<Constricted>(),
        &Sys::TypeOf<Destruction>(),
        &Sys::TypeOf<Disappear>(),
        &Sys::TypeOf<Disarray>(),
        &Sys::TypeOf<DodgeDown>(),
        &Sys::TypeOf<Fading>(),
        &Sys::TypeOf<Ferocity>(),
        &Sys::TypeOf<Flee>(),
        &Sys::TypeOf<Freezing>(),
        &Sys::TypeOf<GuardianOfCreature>(),
        &Sys::TypeOf<Healer>(),
        &Sys::TypeOf<HeavyArmor>(),
        &Sys::TypeOf<HellShield>(),
        &Sys::TypeOf<IntangibleApplier>(),
        &Sys::TypeOf<IronSkin>(),
        &Sys::TypeOf<Poisoning>(),
        &Sys::TypeOf<RedTrade>(),
        &Sys::TypeOf<Revitalize>(),
        &Sys::TypeOf<Ritual>(),
        &Sys::TypeOf<Sadness>(),
        &Sys::TypeOf<StrengthUp>(),
        &Sys::TypeOf<Surprise>(),
        &Sys::TypeOf<ThornedVengeance>(),
        &Sys::TypeOf<Unrestraint>(),
        &Sys::TypeOf<CardStealOwner>(),
        &Sys::TypeOf<CardStealTarget>(),
        &Sys::TypeOf<CarefulPrick>(),
        &Sys::TypeOf<Combo>(),
        &Sys::TypeOf<Confused>(),
        &Sys::TypeOf<Curiosity>(),
        &Sys::TypeOf<DarkSide>(),
        &Sys::TypeOf<DoubleImpact>(),
        &Sys::TypeOf<Duplication>(),
        &Sys::TypeOf<Hex>(),
        &Sys::TypeOf<Ire>(),
        &Sys::TypeOf<NailDefence>(),
        &Sys::TypeOf<Overload>(),
        &Sys::TypeOf<ReflexiveSlice>(),
        &Sys::TypeOf<RoughDefense>(),
        &Sys::TypeOf<Silence>(),
        &Sys::TypeOf<SystemReaction>(),
        &Sys::TypeOf<TimeWarp>(),
    };
}

} // namespace Raid::Scripts::Buffs

// Each class with its base and its script fields in declared order.
#define RAID_BUFF_SCRIPT(Name, BaseClass)                                                                              \
    SYS_DEFINE_TYPE(Raid::Scripts::Buffs::Name, "Vorlenmark.Raid.Scripts.Buffs." #Name)                                \
    {                                                                                                                  \
        t.Module("Raid.Logic").Base<BaseClass>();                                                                      \
        Describe##Name(t);                                                                                             \
    }
// Turns the member name into both the registered text and the member pointer, so the two cannot
// drift apart: RAID_BUFF_FIELD(Hex, Card) becomes t.Field("Card",
// &Raid::Scripts::Buffs::Hex::Card).SerializeField(). Renaming a member in the header therefore
// renames its registered field as well, and data stored under the former name no longer matches.
// The macro expects a builder called t in scope, and the member must be accessible from a free
// function.
#define RAID_BUFF_FIELD(Name, F) t.Field(#F, &Raid::Scripts::Buffs::Name::F).SerializeField()

namespace {

// DefensiveMode, AnxiousActivity, IronSkin, CarefulPrick and RoughDefense name this class as their
// base and have empty Describe functions, so a field added or renamed here reaches all five.
void DescribeStatChanger(Sys::TypeBuilder<Raid::Scripts::Buffs::StatChanger>& t)
{
    // An enum value, fixed in the asset, unlike the amount beside it.
    RAID_BUFF_FIELD(StatChanger, Stat);
    // Registered as text, since the amount is a formula; changing the member to a number would
    // also change the kind of data the field holds.
    RAID_BUFF_FIELD(StatChanger, StatValue);
}
// Buff is a reference to a buff asset here, whereas the field of the same name in BaseBuffDown and
// BaseBuffChanger is an EBuff value. The static ValueVarName is a variable's name and not
// per-asset data, so it has no entry.
void DescribeBuffStarter(Sys::TypeBuilder<Raid::Scripts::Buffs::BuffStarter>& t)
{
    RAID_BUFF_FIELD(BuffStarter, Buff);
    // An empty text is a meaningful setting: the script then takes the buff's own value as the
    // amount.
    RAID_BUFF_FIELD(BuffStarter, BuffValue);
}
// There is no amount field because the script takes off its own buff's value. DodgeDown and
// Sadness add nothing to this and differ from each other by type and by what their assets set.
void DescribeBaseBuffDown(Sys::TypeBuilder<Raid::Scripts::Buffs::BaseBuffDown>& t)
{
    RAID_BUFF_FIELD(BaseBuffDown, Buff);
}
// Shared by DragonWraith, Ratmad and, through DragonWraith, Ferocity. The buff is picked by enum,
// so no asset reference is involved.
void DescribeBaseBuffChanger(Sys::TypeBuilder<Raid::Scripts::Buffs::BaseBuffChanger>& t)
{
    RAID_BUFF_FIELD(BaseBuffChanger, Buff);
    RAID_BUFF_FIELD(BaseBuffChanger, BuffValue);
}
// An empty body is still required, because RAID_BUFF_SCRIPT calls the Describe function of every
// class it defines; without it the definition does not compile. The parameter is left unnamed as
// nothing uses it. Buff and BuffValue come from BaseBuffChanger and must not be repeated here.
void DescribeDragonWraith(Sys::TypeBuilder<Raid::Scripts::Buffs::DragonWraith>&) {}
// The flag _becomeInvulnerable is deliberately absent from the fields: it is run-time state
// between a guarded hit and its damage event, and it must start as false whenever the script is
// built.
void DescribeInvulnerable(Sys::TypeBuilder<Raid::Scripts::Buffs::Invulnerable>& t)
{
    RAID_BUFF_FIELD(Invulnerable, Ability);
}
// VarName holds the name of the variable to write and VarValue the formula whose result goes into
// it. Fission receives both through its base.
void DescribeSetVar(Sys::TypeBuilder<Raid::Scripts::Buffs::SetVar>& t)
{
    RAID_BUFF_FIELD(SetVar, VarName);
    RAID_BUFF_FIELD(SetVar, VarValue);
}
void DescribeBladeMaster(Sys::TypeBuilder<Raid::Scripts::Buffs::BladeMaster>&) {}
void DescribeBlessedStrikes(Sys::TypeBuilder<Raid::Scripts::Buffs::BlessedStrikes>&) {}
// All four are text, including the threshold and the penalty, so each can be a formula. Damage
// here is the script's field; inside that class it hides the Raid::Damage type, which is why its
// overrides spell the type in full.
void DescribeBurningSigil(Sys::TypeBuilder<Raid::Scripts::Buffs::BurningSigil>& t)
{
    RAID_BUFF_FIELD(BurningSigil, Damage);
    RAID_BUFF_FIELD(BurningSigil, ExplodeThreshold);
    RAID_BUFF_FIELD(BurningSigil, IncomeDamageBonus);
    RAID_BUFF_FIELD(BurningSigil, OutcomeDamagePenalty);
}
void DescribeFerociousAssault(Sys::TypeBuilder<Raid::Scripts::Buffs::FerociousAssault>&) {}
void DescribeFlying(Sys::TypeBuilder<Raid::Scripts::Buffs::Flying>& t)
{
    RAID_BUFF_FIELD(Flying, FallingAbility);
}
// The percentage is formula text and not a float, so it needs evaluating before it can be used in
// arithmetic.
void DescribeFrostbite(Sys::TypeBuilder<Raid::Scripts::Buffs::Frostbite>& t)
{
    RAID_BUFF_FIELD(Frostbite, DamagePercent);
}
void DescribeFuryOfTheBerserker(Sys::TypeBuilder<Raid::Scripts::Buffs::FuryOfTheBerserker>&) {}
void DescribeGourdPumpkinBottle(Sys::TypeBuilder<Raid::Scripts::Buffs::GourdPumpkinBottle>&) {}
// Ability, the one setting this script has, is described on Invulnerable, its registered base.
void DescribeLifeLink(Sys::TypeBuilder<Raid::Scripts::Buffs::LifeLink>&) {}
// The class has neither fields nor overrides, yet it needs its type registered so that a buff
// asset can name it as its script.
void DescribeMysticDefence(Sys::TypeBuilder<Raid::Scripts::Buffs::MysticDefence>&) {}
void DescribeRunicInsight(Sys::TypeBuilder<Raid::Scripts::Buffs::RunicInsight>&) {}
void DescribeShieldMastery(Sys::TypeBuilder<Raid::Scripts::Buffs::ShieldMastery>&) {}
void DescribeSlow(Sys::TypeBuilder<Raid::Scripts::Buffs::Slow>& t)
{
    RAID_BUFF_FIELD(Slow, DamageInc);
}
void DescribeStrikeDummy(Sys::TypeBuilder<Raid::Scripts::Buffs::StrikeDummy>&) {}
// Adds an asset reference to the Ability inherited from Invulnerable, giving the script two
// settings in all.
void DescribeUnawakened(Sys::TypeBuilder<Raid::Scripts::Buffs::Unawakened>& t)
{
    RAID_BUFF_FIELD(Unawakened, CuriosityBuff);
}
void DescribeWeakenedStrikes(Sys::TypeBuilder<Raid::Scripts::Buffs::WeakenedStrikes>&) {}
void DescribeWeapon(Sys::TypeBuilder<Raid::Scripts::Buffs::Weapon>&) {}
// Comes on top of the inherited Buff and BuffValue, so an asset of this type sets three fields.
// The field shares its name with the Kit function EnqueueAbility but holds text.
void DescribeAdjustment(Sys::TypeBuilder<Raid::Scripts::Buffs::Adjustment>& t)
{
    RAID_BUFF_FIELD(Adjustment, EnqueueAbility);
}
void DescribeAngry(Sys::TypeBuilder<Raid::Scripts::Buffs::Angry>&) {}
void DescribeBerserk(Sys::TypeBuilder<Raid::Scripts::Buffs::Berserk>& t)
{
    RAID_BUFF_FIELD(Berserk, Strength);
}
void DescribeDefenceless(Sys::TypeBuilder<Raid::Scripts::Buffs::Defenceless>&) {}
void DescribeDefensiveMode(Sys::TypeBuilder<Raid::Scripts::Buffs::DefensiveMode>&) {}
// Refers to a creature asset, not to a living fighter, so the script has to find a matching
// fighter in the battle by comparing assets.
void DescribeEnslaved(Sys::TypeBuilder<Raid::Scripts::Buffs::Enslaved>& t)
{
    RAID_BUFF_FIELD(Enslaved, Master);
}
void DescribeExplode(Sys::TypeBuilder<Raid::Scripts::Buffs::Explode>&) {}
void DescribeFairyInABottle(Sys::TypeBuilder<Raid::Scripts::Buffs::FairyInABottle>&) {}
// Together with VarName and VarValue from SetVar this makes four fields. Fission overrides OnApply
// with an empty body, so the step in which SetVar stores VarValue on application does not run for
// it.
void DescribeFission(Sys::TypeBuilder<Raid::Scripts::Buffs::Fission>& t)
{
    // A plain 32-bit integer, the one registered field in these scripts that is a number;
    // ExplodeThreshold of BurningSigil, by contrast, is a formula. A formula text cannot be put
    // here.
    RAID_BUFF_FIELD(Fission, Threshold);
    RAID_BUFF_FIELD(Fission, AbilityName);
}
void DescribeHiddenBlade(Sys::TypeBuilder<Raid::Scripts::Buffs::HiddenBlade>& t)
{
    RAID_BUFF_FIELD(HiddenBlade, Damage);
}
void DescribeIronCuddle(Sys::TypeBuilder<Raid::Scripts::Buffs::IronCuddle>&) {}
void DescribeMalleable(Sys::TypeBuilder<Raid::Scripts::Buffs::Malleable>& t)
{
    RAID_BUFF_FIELD(Malleable, InitialAmount);
}
// Declares its own Ability: the class derives straight from BuffScript, so the field of the same
// name on Invulnerable is unrelated.
void DescribePhaseChanger(Sys::TypeBuilder<Raid::Scripts::Buffs::PhaseChanger>& t)
{
    RAID_BUFF_FIELD(PhaseChanger, Ability);
}
void DescribePickpocket(Sys::TypeBuilder<Raid::Scripts::Buffs::Pickpocket>&) {}
// StunnedHandle joins the companion buff and its amount, which are described on BuffStarter.
void DescribePlatedArmor(Sys::TypeBuilder<Raid::Scripts::Buffs::PlatedArmor>& t)
{
    RAID_BUFF_FIELD(PlatedArmor, StunnedHandle);
}
void DescribeRatmad(Sys::TypeBuilder<Raid::Scripts::Buffs::Ratmad>&) {}
void DescribeReactive(Sys::TypeBuilder<Raid::Scripts::Buffs::Reactive>&) {}
void DescribeRebirth(Sys::TypeBuilder<Raid::Scripts::Buffs::Rebirth>& t)
{
    RAID_BUFF_FIELD(Rebirth, Health);
}
void DescribeSearingGuard(Sys::TypeBuilder<Raid::Scripts::Buffs::SearingGuard>& t)
{
    RAID_BUFF_FIELD(SearingGuard, BurningSigilData);
}
// Damage is registered separately here, on ShieldSpikes, HiddenBlade, AngerOfRed and others,
// because these scripts share no base that declares it; a rename in one leaves the rest untouched.
void DescribeShieldOfFire(Sys::TypeBuilder<Raid::Scripts::Buffs::ShieldOfFire>& t)
{
    RAID_BUFF_FIELD(ShieldOfFire, Damage);
}
void DescribeShieldSpikes(Sys::TypeBuilder<Raid::Scripts::Buffs::ShieldSpikes>& t)
{
    RAID_BUFF_FIELD(ShieldSpikes, Damage);
}
void DescribeShieldingBloom(Sys::TypeBuilder<Raid::Scripts::Buffs::ShieldingBloom>&) {}
void DescribeShifting(Sys::TypeBuilder<Raid::Scripts::Buffs::Shifting>&) {}
// Holds a buff asset reference, so the blocking buff is chosen by data and not by a type named in
// code.
void DescribeSpikes(Sys::TypeBuilder<Raid::Scripts::Buffs::Spikes>& t)
{
    RAID_BUFF_FIELD(Spikes, BlockedBy);
}
void DescribeVampirism(Sys::TypeBuilder<Raid::Scripts::Buffs::Vampirism>& t)
{
    RAID_BUFF_FIELD(Vampirism, PercentOfHeal);
}

void DescribeAngerOfRed(Sys::TypeBuilder<Raid::Scripts::Buffs::AngerOfRed>& t)
{
    RAID_BUFF_FIELD(AngerOfRed, Damage);
}
void DescribeAnxiousActivity(Sys::TypeBuilder<Raid::Scripts::Buffs::AnxiousActivity>&) {}
// The companion that goes with the sleep is set through the inherited Buff and BuffValue; this
// adds just the ability text.
void DescribeAsleep(Sys::TypeBuilder<Raid::Scripts::Buffs::Asleep>& t)
{
    RAID_BUFF_FIELD(Asleep, DamageAbility);
}
void DescribeBlessedStrikesInit(Sys::TypeBuilder<Raid::Scripts::Buffs::BlessedStrikesInit>&) {}
// This Buff is an asset reference of its own, declared directly on the class; BuffChecker is not a
// BuffStarter and has no BuffValue.
void DescribeBuffChecker(Sys::TypeBuilder<Raid::Scripts::Buffs::BuffChecker>& t)
{
    RAID_BUFF_FIELD(BuffChecker, Buff);
}
void DescribeConstricted(Sys::TypeBuilder<Raid::Scripts::Buffs::Constricted>&) {}
void DescribeDestruction(Sys::TypeBuilder<Raid::Scripts::Buffs::Destruction>& t)
{
    RAID_BUFF_FIELD(Destruction, CardsAmount);
}
void DescribeDisappear(Sys::TypeBuilder<Raid::Scripts::Buffs::Disappear>&) {}
void DescribeDisarray(Sys::TypeBuilder<Raid::Scripts::Buffs::Disarray>& t)
{
    RAID_BUFF_FIELD(Disarray, CardsAmount);
}
void DescribeDodgeDown(Sys::TypeBuilder<Raid::Scripts::Buffs::DodgeDown>&) {}
void DescribeFading(Sys::TypeBuilder<Raid::Scripts::Buffs::Fading>&) {}
// Its fields lie two levels up: DragonWraith describes none either, and BaseBuffChanger supplies
// Buff and BuffValue.
void DescribeFerocity(Sys::TypeBuilder<Raid::Scripts::Buffs::Ferocity>&) {}
void DescribeFlee(Sys::TypeBuilder<Raid::Scripts::Buffs::Flee>&) {}
// FrozenCardsVar is left out because it is a constant naming the variable that holds the frozen
// cards; the cards themselves are lasting state in the buff's store, not a setting.
void DescribeFreezing(Sys::TypeBuilder<Raid::Scripts::Buffs::Freezing>& t)
{
    RAID_BUFF_FIELD(Freezing, CardsAmount);
}
void DescribeGuardianOfCreature(Sys::TypeBuilder<Raid::Scripts::Buffs::GuardianOfCreature>& t)
{
    RAID_BUFF_FIELD(GuardianOfCreature, ProtectedCreature);
}
void DescribeHealer(Sys::TypeBuilder<Raid::Scripts::Buffs::Healer>&) {}
void DescribeHeavyArmor(Sys::TypeBuilder<Raid::Scripts::Buffs::HeavyArmor>&) {}
void DescribeHellShield(Sys::TypeBuilder<Raid::Scripts::Buffs::HellShield>& t)
{
    RAID_BUFF_FIELD(HellShield, Damage);
}
void DescribeIntangibleApplier(Sys::TypeBuilder<Raid::Scripts::Buffs::IntangibleApplier>& t)
{
    RAID_BUFF_FIELD(IntangibleApplier, Turn);
}
void DescribeIronSkin(Sys::TypeBuilder<Raid::Scripts::Buffs::IronSkin>&) {}
void DescribePoisoning(Sys::TypeBuilder<Raid::Scripts::Buffs::Poisoning>&) {}
void DescribeRedTrade(Sys::TypeBuilder<Raid::Scripts::Buffs::RedTrade>&) {}
void DescribeRevitalize(Sys::TypeBuilder<Raid::Scripts::Buffs::Revitalize>&) {}
void DescribeRitual(Sys::TypeBuilder<Raid::Scripts::Buffs::Ritual>&) {}
void DescribeSadness(Sys::TypeBuilder<Raid::Scripts::Buffs::Sadness>&) {}
void DescribeStrengthUp(Sys::TypeBuilder<Raid::Scripts::Buffs::StrengthUp>&) {}
void DescribeSurprise(Sys::TypeBuilder<Raid::Scripts::Buffs::Surprise>&) {}
void DescribeThornedVengeance(Sys::TypeBuilder<Raid::Scripts::Buffs::ThornedVengeance>&) {}
void DescribeUnrestraint(Sys::TypeBuilder<Raid::Scripts::Buffs::Unrestraint>&) {}
void DescribeCardStealOwner(Sys::TypeBuilder<Raid::Scripts::Buffs::CardStealOwner>&) {}
void DescribeCardStealTarget(Sys::TypeBuilder<Raid::Scripts::Buffs::CardStealTarget>&) {}
void DescribeCarefulPrick(Sys::TypeBuilder<Raid::Scripts::Buffs::CarefulPrick>&) {}
// DamageVar and CardsAmountVar are constants that name variables on the buff, so the numbers
// behind them live there and this type has no settings.
void DescribeCombo(Sys::TypeBuilder<Raid::Scripts::Buffs::Combo>&) {}
// Both limits are formula text, so their order relative to each other is known only after
// evaluation; registration does not compare them.
void DescribeConfused(Sys::TypeBuilder<Raid::Scripts::Buffs::Confused>& t)
{
    RAID_BUFF_FIELD(Confused, MinCost);
    RAID_BUFF_FIELD(Confused, MaxCost);
}
void DescribeCuriosity(Sys::TypeBuilder<Raid::Scripts::Buffs::Curiosity>&) {}
void DescribeDarkSide(Sys::TypeBuilder<Raid::Scripts::Buffs::DarkSide>&) {}
void DescribeDoubleImpact(Sys::TypeBuilder<Raid::Scripts::Buffs::DoubleImpact>&) {}
void DescribeDuplication(Sys::TypeBuilder<Raid::Scripts::Buffs::Duplication>&) {}
// Points to the card asset itself, so a different card can be given by data alone.
void DescribeHex(Sys::TypeBuilder<Raid::Scripts::Buffs::Hex>& t)
{
    RAID_BUFF_FIELD(Hex, Card);
}
void DescribeIre(Sys::TypeBuilder<Raid::Scripts::Buffs::Ire>&) {}
void DescribeNailDefence(Sys::TypeBuilder<Raid::Scripts::Buffs::NailDefence>&) {}
void DescribeOverload(Sys::TypeBuilder<Raid::Scripts::Buffs::Overload>&) {}
void DescribeReflexiveSlice(Sys::TypeBuilder<Raid::Scripts::Buffs::ReflexiveSlice>& t)
{
    RAID_BUFF_FIELD(ReflexiveSlice, Damage);
}
void DescribeRoughDefense(Sys::TypeBuilder<Raid::Scripts::Buffs::RoughDefense>&) {}
void DescribeSilence(Sys::TypeBuilder<Raid::Scripts::Buffs::Silence>&) {}
void DescribeSystemReaction(Sys::TypeBuilder<Raid::Scripts::Buffs::SystemReaction>&) {}
// The private _cardsAmount is taken from the buff's value each time the script is built, so it is
// not described as a field.
void DescribeTimeWarp(Sys::TypeBuilder<Raid::Scripts::Buffs::TimeWarp>&) {}

} // namespace

// Each line supplies a function body for SYS_DEFINE_TYPE, hence no semicolon. With Hex, the name
// prefix and "Hex" join into one literal, the base becomes Raid::BuffScript, and DescribeHex(t)
// adds Card. The second argument is written by hand and has to follow the class's direct base in
// the header: Ferocity names DragonWraith, which names BaseBuffChanger, which names BuffScript.
// Naming a more distant base would leave the classes between out of the registered chain, along
// with fields they describe. These lines must stay below the Describe functions, which have to be
// declared before they are called.
RAID_BUFF_SCRIPT(StatChanger, Raid::BuffScript)
RAID_BUFF_SCRIPT(BuffStarter, Raid::BuffScript)
RAID_BUFF_SCRIPT(BaseBuffDown, Raid::BuffScript)
RAID_BUFF_SCRIPT(BaseBuffChanger, Raid::BuffScript)
RAID_BUFF_SCRIPT(DragonWraith, Raid::Scripts::Buffs::BaseBuffChanger)
RAID_BUFF_SCRIPT(Invulnerable, Raid::BuffScript)
RAID_BUFF_SCRIPT(SetVar, Raid::BuffScript)
RAID_BUFF_SCRIPT(BladeMaster, Raid::BuffScript)
RAID_BUFF_SCRIPT(BlessedStrikes, Raid::BuffScript)
RAID_BUFF_SCRIPT(BurningSigil, Raid::BuffScript)
RAID_BUFF_SCRIPT(FerociousAssault, Raid::BuffScript)
RAID_BUFF_SCRIPT(Flying, Raid::BuffScript)
RAID_BUFF_SCRIPT(Frostbite, Raid::BuffScript)
RAID_BUFF_SCRIPT(FuryOfTheBerserker, Raid::BuffScript)
RAID_BUFF_SCRIPT(GourdPumpkinBottle, Raid::BuffScript)
RAID_BUFF_SCRIPT(LifeLink, Raid::Scripts::Buffs::Invulnerable)
RAID_BUFF_SCRIPT(MysticDefence, Raid::BuffScript)
RAID_BUFF_SCRIPT(RunicInsight, Raid::BuffScript)
RAID_BUFF_SCRIPT(ShieldMastery, Raid::BuffScript)
RAID_BUFF_SCRIPT(Slow, Raid::BuffScript)
RAID_BUFF_SCRIPT(StrikeDummy, Raid::BuffScript)
RAID_BUFF_SCRIPT(Unawakened, Raid::Scripts::Buffs::Invulnerable)
RAID_BUFF_SCRIPT(WeakenedStrikes, Raid::BuffScript)
RAID_BUFF_SCRIPT(Weapon, Raid::BuffScript)
RAID_BUFF_SCRIPT(Adjustment, Raid::Scripts::Buffs::BuffStarter)
RAID_BUFF_SCRIPT(Angry, Raid::BuffScript)
RAID_BUFF_SCRIPT(Berserk, Raid::BuffScript)
RAID_BUFF_SCRIPT(Defenceless, Raid::BuffScript)
RAID_BUFF_SCRIPT(DefensiveMode, Raid::Scripts::Buffs::StatChanger)
RAID_BUFF_SCRIPT(Enslaved, Raid::BuffScript)
RAID_BUFF_SCRIPT(Explode, Raid::BuffScript)
RAID_BUFF_SCRIPT(FairyInABottle, Raid::BuffScript)
RAID_BUFF_SCRIPT(Fission, Raid::Scripts::Buffs::SetVar)
RAID_BUFF_SCRIPT(HiddenBlade, Raid::BuffScript)
RAID_BUFF_SCRIPT(IronCuddle, Raid::BuffScript)
RAID_BUFF_SCRIPT(Malleable, Raid::BuffScript)
RAID_BUFF_SCRIPT(PhaseChanger, Raid::BuffScript)
RAID_BUFF_SCRIPT(Pickpocket, Raid::BuffScript)
RAID_BUFF_SCRIPT(PlatedArmor, Raid::Scripts::Buffs::BuffStarter)
RAID_BUFF_SCRIPT(Ratmad, Raid::Scripts::Buffs::BaseBuffChanger)
RAID_BUFF_SCRIPT(Reactive, Raid::BuffScript)
RAID_BUFF_SCRIPT(Rebirth, Raid::BuffScript)
RAID_BUFF_SCRIPT(SearingGuard, Raid::BuffScript)
RAID_BUFF_SCRIPT(ShieldOfFire, Raid::BuffScript)
RAID_BUFF_SCRIPT(ShieldSpikes, Raid::BuffScript)
RAID_BUFF_SCRIPT(ShieldingBloom, Raid::BuffScript)
RAID_BUFF_SCRIPT(Shifting, Raid::BuffScript)
RAID_BUFF_SCRIPT(Spikes, Raid::BuffScript)
RAID_BUFF_SCRIPT(Vampirism, Raid::BuffScript)
RAID_BUFF_SCRIPT(AngerOfRed, Raid::BuffScript)
RAID_BUFF_SCRIPT(AnxiousActivity, Raid::Scripts::Buffs::StatChanger)
RAID_BUFF_SCRIPT(Asleep, Raid::Scripts::Buffs::BuffStarter)
RAID_BUFF_SCRIPT(BlessedStrikesInit, Raid::Scripts::Buffs::BuffStarter)
RAID_BUFF_SCRIPT(BuffChecker, Raid::BuffScript)
RAID_BUFF_SCRIPT(Constricted, Raid::BuffScript)
RAID_BUFF_SCRIPT(Destruction, Raid::BuffScript)
RAID_BUFF_SCRIPT(Disappear, Raid::BuffScript)
RAID_BUFF_SCRIPT(Disarray, Raid::BuffScript)
RAID_BUFF_SCRIPT(DodgeDown, Raid::Scripts::Buffs::BaseBuffDown)
RAID_BUFF_SCRIPT(Fading, Raid::BuffScript)
RAID_BUFF_SCRIPT(Ferocity, Raid::Scripts::Buffs::DragonWraith)
RAID_BUFF_SCRIPT(Flee, Raid::BuffScript)
RAID_BUFF_SCRIPT(Freezing, Raid::BuffScript)
RAID_BUFF_SCRIPT(GuardianOfCreature, Raid::BuffScript)
RAID_BUFF_SCRIPT(Healer, Raid::BuffScript)
RAID_BUFF_SCRIPT(HeavyArmor, Raid::BuffScript)
RAID_BUFF_SCRIPT(HellShield, Raid::BuffScript)
RAID_BUFF_SCRIPT(IntangibleApplier, Raid::BuffScript)
RAID_BUFF_SCRIPT(IronSkin, Raid::Scripts::Buffs::StatChanger)
RAID_BUFF_SCRIPT(Poisoning, Raid::BuffScript)
RAID_BUFF_SCRIPT(RedTrade, Raid::BuffScript)
RAID_BUFF_SCRIPT(Revitalize, Raid::BuffScript)
RAID_BUFF_SCRIPT(Ritual, Raid::BuffScript)
RAID_BUFF_SCRIPT(Sadness, Raid::Scripts::Buffs::BaseBuffDown)
RAID_BUFF_SCRIPT(StrengthUp, Raid::BuffScript)
RAID_BUFF_SCRIPT(Surprise, Raid::BuffScript)
RAID_BUFF_SCRIPT(ThornedVengeance, Raid::BuffScript)
RAID_BUFF_SCRIPT(Unrestraint, Raid::BuffScript)
RAID_BUFF_SCRIPT(CardStealOwner, Raid::BuffScript)
RAID_BUFF_SCRIPT(CardStealTarget, Raid::BuffScript)
RAID_BUFF_SCRIPT(CarefulPrick, Raid::Scripts::Buffs::StatChanger)
RAID_BUFF_SCRIPT(Combo, Raid::BuffScript)
RAID_BUFF_SCRIPT(Confused, Raid::BuffScript)
RAID_BUFF_SCRIPT(Curiosity, Raid::BuffScript)
RAID_BUFF_SCRIPT(DarkSide, Raid::BuffScript)
RAID_BUFF_SCRIPT(DoubleImpact, Raid::BuffScript)
RAID_BUFF_SCRIPT(Duplication, Raid::BuffScript)
RAID_BUFF_SCRIPT(Hex, Raid::BuffScript)
RAID_BUFF_SCRIPT(Ire, Raid::BuffScript)
RAID_BUFF_SCRIPT(NailDefence, Raid::BuffScript)
RAID_BUFF_SCRIPT(Overload, Raid::BuffScript)
RAID_BUFF_SCRIPT(ReflexiveSlice, Raid::BuffScript)
RAID_BUFF_SCRIPT(RoughDefense, Raid::Scripts::Buffs::StatChanger)
RAID_BUFF_SCRIPT(Silence, Raid::BuffScript)
RAID_BUFF_SCRIPT(SystemReaction, Raid::BuffScript)
RAID_BUFF_SCRIPT(TimeWarp, Raid::BuffScript)
