/*
 * Builds the one list through which the registry learns of the relic and equipment script types.
 * The equipment and battle start classes are written out by hand, while the other families come
 * from list macros that are handed the same entry macro and apply it to their names. The order of
 * the entries is the order of registration, so moving a line or a family moves its types in the
 * list.
 */
#include "Raid/Logic/Scripts/Relics/RelicScriptList.h"

#include "Raid/Logic/Scripts/Relics/CardPlayRelics.h"
#include "Raid/Logic/Scripts/Relics/DamageRelics.h"
#include "Raid/Logic/Scripts/Relics/EquipmentRelics.h"
#include "Raid/Logic/Scripts/Relics/PlainRelics.h"
#include "Raid/Logic/Scripts/Relics/RunRelics.h"
#include "Raid/Logic/Scripts/Relics/TurnRelics.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Raid::Scripts::Relics {

std::vector<const Sys::TypeInfo*> RelicScriptTypes()
{
// The comma belongs to the entry, so names A and B side by side become &Sys::TypeOf<A>(),
// &Sys::TypeOf<B>(), without a separator between them. A family macro can therefore expand to a
// run of entries, and the comma after the last one is allowed in a braced list.
#define RAID_RELIC_TYPE(Name) &Sys::TypeOf<Name>(),
    return {
        // Equipment and battle start.
        RAID_RELIC_TYPE(Boots) RAID_RELIC_TYPE(Cloak) RAID_RELIC_TYPE(Gloves) RAID_RELIC_TYPE(Bracers)
        RAID_RELIC_TYPE(Plate) RAID_RELIC_TYPE(Shoulders) RAID_RELIC_TYPE(Sword) RAID_RELIC_TYPE(Helmet)
        RAID_RELIC_TYPE(Pants) RAID_RELIC_TYPE(BladeMaster) RAID_RELIC_TYPE(BowlOfSoup) RAID_RELIC_TYPE(Turnip)
        RAID_RELIC_TYPE(ClockworkSouvenir) RAID_RELIC_TYPE(CrystalDragon) RAID_RELIC_TYPE(EmpoweredCommons)
        RAID_RELIC_TYPE(FerociousAssault) RAID_RELIC_TYPE(FuryOfTheBerserker) RAID_RELIC_TYPE(GourdPumpkinBottle)
        RAID_RELIC_TYPE(GremlinVisage) RAID_RELIC_TYPE(OddlySmoothStone) RAID_RELIC_TYPE(Kettlebell)
        RAID_RELIC_TYPE(SnakeCirclet) RAID_RELIC_TYPE(GreenBook) RAID_RELIC_TYPE(Hibiscus)
        RAID_RELIC_TYPE(MercuryHourglass) RAID_RELIC_TYPE(MutagenicStrength) RAID_RELIC_TYPE(NeowsLament)
        RAID_RELIC_TYPE(ShieldMastery) RAID_RELIC_TYPE(Spike) RAID_RELIC_TYPE(StrikeDummy)
        RAID_RELIC_TYPE(ThreadAndNeedle) RAID_RELIC_TYPE(TigerTooth) RAID_RELIC_TYPE(WeakenedStrikes)
        // Turn cycle.
        RAID_TURN_RELICS(RAID_RELIC_TYPE)
        // Card play.
        RAID_CARD_PLAY_RELICS(RAID_RELIC_TYPE)
        // Damage, buff and death.
        RAID_DAMAGE_RELICS(RAID_RELIC_TYPE)
        // Deck, dialog, loot and run.
        RAID_RUN_RELICS(RAID_RELIC_TYPE)
        // No behaviour of their own.
        RAID_PLAIN_RELICS(RAID_RELIC_TYPE)
    };
#undef RAID_RELIC_TYPE
}

} // namespace Raid::Scripts::Relics
