/*
 * Registers EKind's type name, module and member names with the type system; an enumerator added
 * to the header needs its own Member line here.
 */
#include "Raid/Logic/Scripts/Interfaces/BattleEnums.h"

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

} // namespace Raid
