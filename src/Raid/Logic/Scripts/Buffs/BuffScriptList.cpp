#include "Raid/Logic/Scripts/ScriptCatalogues.h"

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Buffs/BuffScripts.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Buffs {

std::vector<const Sys::TypeInfo*> BuffScriptTypes()
{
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
#define RAID_BUFF_FIELD(Name, F) t.Field(#F, &Raid::Scripts::Buffs::Name::F).SerializeField()

namespace {

void DescribeStatChanger(Sys::TypeBuilder<Raid::Scripts::Buffs::StatChanger>& t)
{
    RAID_BUFF_FIELD(StatChanger, Stat);
    RAID_BUFF_FIELD(StatChanger, StatValue);
}
void DescribeBuffStarter(Sys::TypeBuilder<Raid::Scripts::Buffs::BuffStarter>& t)
{
    RAID_BUFF_FIELD(BuffStarter, Buff);
    RAID_BUFF_FIELD(BuffStarter, BuffValue);
}
void DescribeBaseBuffDown(Sys::TypeBuilder<Raid::Scripts::Buffs::BaseBuffDown>& t)
{
    RAID_BUFF_FIELD(BaseBuffDown, Buff);
}
void DescribeBaseBuffChanger(Sys::TypeBuilder<Raid::Scripts::Buffs::BaseBuffChanger>& t)
{
    RAID_BUFF_FIELD(BaseBuffChanger, Buff);
    RAID_BUFF_FIELD(BaseBuffChanger, BuffValue);
}
void DescribeDragonWraith(Sys::TypeBuilder<Raid::Scripts::Buffs::DragonWraith>&) {}
void DescribeInvulnerable(Sys::TypeBuilder<Raid::Scripts::Buffs::Invulnerable>& t)
{
    RAID_BUFF_FIELD(Invulnerable, Ability);
}
void DescribeSetVar(Sys::TypeBuilder<Raid::Scripts::Buffs::SetVar>& t)
{
    RAID_BUFF_FIELD(SetVar, VarName);
    RAID_BUFF_FIELD(SetVar, VarValue);
}
void DescribeBladeMaster(Sys::TypeBuilder<Raid::Scripts::Buffs::BladeMaster>&) {}
void DescribeBlessedStrikes(Sys::TypeBuilder<Raid::Scripts::Buffs::BlessedStrikes>&) {}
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
void DescribeFrostbite(Sys::TypeBuilder<Raid::Scripts::Buffs::Frostbite>& t)
{
    RAID_BUFF_FIELD(Frostbite, DamagePercent);
}
void DescribeFuryOfTheBerserker(Sys::TypeBuilder<Raid::Scripts::Buffs::FuryOfTheBerserker>&) {}
void DescribeGourdPumpkinBottle(Sys::TypeBuilder<Raid::Scripts::Buffs::GourdPumpkinBottle>&) {}
void DescribeLifeLink(Sys::TypeBuilder<Raid::Scripts::Buffs::LifeLink>&) {}
void DescribeMysticDefence(Sys::TypeBuilder<Raid::Scripts::Buffs::MysticDefence>&) {}
void DescribeRunicInsight(Sys::TypeBuilder<Raid::Scripts::Buffs::RunicInsight>&) {}
void DescribeShieldMastery(Sys::TypeBuilder<Raid::Scripts::Buffs::ShieldMastery>&) {}
void DescribeSlow(Sys::TypeBuilder<Raid::Scripts::Buffs::Slow>& t)
{
    RAID_BUFF_FIELD(Slow, DamageInc);
}
void DescribeStrikeDummy(Sys::TypeBuilder<Raid::Scripts::Buffs::StrikeDummy>&) {}
void DescribeUnawakened(Sys::TypeBuilder<Raid::Scripts::Buffs::Unawakened>& t)
{
    RAID_BUFF_FIELD(Unawakened, CuriosityBuff);
}
void DescribeWeakenedStrikes(Sys::TypeBuilder<Raid::Scripts::Buffs::WeakenedStrikes>&) {}
void DescribeWeapon(Sys::TypeBuilder<Raid::Scripts::Buffs::Weapon>&) {}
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
void DescribeEnslaved(Sys::TypeBuilder<Raid::Scripts::Buffs::Enslaved>& t)
{
    RAID_BUFF_FIELD(Enslaved, Master);
}
void DescribeExplode(Sys::TypeBuilder<Raid::Scripts::Buffs::Explode>&) {}
void DescribeFairyInABottle(Sys::TypeBuilder<Raid::Scripts::Buffs::FairyInABottle>&) {}
void DescribeFission(Sys::TypeBuilder<Raid::Scripts::Buffs::Fission>& t)
{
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
void DescribePhaseChanger(Sys::TypeBuilder<Raid::Scripts::Buffs::PhaseChanger>& t)
{
    RAID_BUFF_FIELD(PhaseChanger, Ability);
}
void DescribePickpocket(Sys::TypeBuilder<Raid::Scripts::Buffs::Pickpocket>&) {}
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
void DescribeSpikes(Sys::TypeBuilder<Raid::Scripts::Buffs::Spikes>& t)
{
    RAID_BUFF_FIELD(Spikes, BlockedBy);
}
void DescribeVampirism(Sys::TypeBuilder<Raid::Scripts::Buffs::Vampirism>& t)
{
    RAID_BUFF_FIELD(Vampirism, PercentOfHeal);
}

} // namespace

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
