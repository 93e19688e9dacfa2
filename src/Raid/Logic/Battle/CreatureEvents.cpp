/*
 * Registers the three creature events with the type system, giving for each its module, its base
 * and the fields it adds to that base.
 */
#include "Raid/Logic/Battle/CreatureEvents.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Raid::CreatureCardEvent, "Vorlenmark.Raid.CreatureCardEvent")
{
    using E = Raid::CreatureCardEvent;
    t.Module("Raid.Logic").Base<Raid::RaidEvent>();
    t.Field("Type", &E::Type);
    t.Field("MainTarget", &E::MainTarget);
    t.Field("AbilityId", &E::AbilityId);
    t.Field("Targets", &E::Targets);
}
SYS_DEFINE_TYPE(Raid::CreatureCardUsedEvent, "Vorlenmark.Raid.CreatureCardUsedEvent")
{
    // No field to list here: the four of CreatureCardEvent come through Base.
    t.Module("Raid.Logic").Base<Raid::CreatureCardEvent>();
}
SYS_DEFINE_TYPE(Raid::CreatureIntentToggledEvent, "Vorlenmark.Raid.CreatureIntentToggledEvent")
{
    t.Module("Raid.Logic").Base<Raid::RaidEvent>();
    t.Field("AbilityId", &Raid::CreatureIntentToggledEvent::AbilityId);
}
