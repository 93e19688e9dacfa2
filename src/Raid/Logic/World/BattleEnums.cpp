/*
 * Registers the battle's enumerations with the runtime type system, each under its full name, with
 * a text name tied to each listed enumerator.
 */
#include "Raid/Logic/World/BattleEnums.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

SYS_DEFINE_TYPE_OF(EKind, "Vorlenmark.Raid.EKind")
{
    using E = EKind;
    t.Module("Raid.Logic");
    t.Member("None", E::None);
    t.Member("Rules", E::Rules);
    t.Member("Card", E::Card);
    t.Member("Buff", E::Buff);
    t.Member("Relic", E::Relic);
    t.Member("Potion", E::Potion);
    t.Member("Self", E::Self);
    t.Member("Debug", E::Debug);
}

SYS_DEFINE_TYPE_OF(EFighterFlag, "Vorlenmark.Raid.EFighterFlag")
{
    using E = EFighterFlag;
    // Flags marks the values as combinable: 9, for instance, is TurnEnded (1) together with Side0
    // (8), though no member has that number.
    t.Module("Raid.Logic").Flags();
    t.Member("None", E::None).Member("TurnEnded", E::TurnEnded).Member("Reserved", E::Reserved);
    // Sides is the union of the two side bits (8 | 16 = 24), so it works as a mask for reading the
    // side and is not a third side.
    t.Member("Side0", E::Side0).Member("Side1", E::Side1).Member("Sides", E::Sides);
    t.Member("IsLeaved", E::IsLeaved).Member("IsUndead", E::IsUndead).Member("IsInvulnerable", E::IsInvulnerable);
}

SYS_DEFINE_TYPE_OF(EResurrect, "Vorlenmark.Raid.EResurrect")
{
    using E = EResurrect;
    t.Module("Raid.Logic");
    t.Member("Free", E::Free).Member("Paid", E::Paid).Member("Forced", E::Forced);
}

SYS_DEFINE_TYPE_OF(EBattleStatus, "Vorlenmark.Raid.EBattleStatus")
{
    using E = EBattleStatus;
    t.Module("Raid.Logic");
    t.Member("None", E::None).Member("Starting", E::Starting).Member("Pending", E::Pending);
    t.Member("Stopping", E::Stopping).Member("Deciding", E::Deciding).Member("Looting", E::Looting);
    t.Member("Ended", E::Ended).Member("Finishing", E::Finishing);
}

} // namespace Raid
