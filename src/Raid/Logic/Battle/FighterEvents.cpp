/*
 * Registers four fighter events with the type system by name, module, base type and fields;
 * StatChangedEvent stands on BattleEvent, the other three on RaidEvent.
 */
#include "Raid/Logic/Battle/FighterEvents.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Raid::StatChangedEvent, "Vorlenmark.Raid.StatChangedEvent")
{
    using E = Raid::StatChangedEvent;
    // Base must name the class's real parent in the header, and the quoted field names are
    // separate from the members: renaming a member leaves its registered name as it was.
    t.Module("Raid.Logic").Base<Raid::BattleEvent>();
    t.Field("Type", &E::Type);
    t.Field("Value", &E::Value);
    t.Field("Change", &E::Change);
    t.Field("Source", &E::Source);
    t.Field("Weapon", &E::Weapon);
}
SYS_DEFINE_TYPE(Raid::PreDeathEvent, "Vorlenmark.Raid.PreDeathEvent")
{
    t.Module("Raid.Logic").Base<Raid::RaidEvent>();
    t.Field("Kind", &Raid::PreDeathEvent::Kind);
}
SYS_DEFINE_TYPE(Raid::ResurrectEvent, "Vorlenmark.Raid.ResurrectEvent")
{
    t.Module("Raid.Logic").Base<Raid::RaidEvent>();
    t.Field("Tool", &Raid::ResurrectEvent::Tool);
}
SYS_DEFINE_TYPE(Raid::FighterStatusChangedEvent, "Vorlenmark.Raid.FighterStatusChangedEvent")
{
    using E = Raid::FighterStatusChangedEvent;
    t.Module("Raid.Logic").Base<Raid::RaidEvent>();
    t.Field("Flag", &E::Flag);
    t.Field("ValueNew", &E::ValueNew);
}
