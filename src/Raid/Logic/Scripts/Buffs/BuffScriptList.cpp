#include "Raid/Logic/Scripts/Buffs/BuffScriptList.h"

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
