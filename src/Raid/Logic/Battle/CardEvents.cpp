/*
 * Describes the card and turn events, and the flag enum they use, to the runtime type system,
 * giving each a registered name, its module, its base and its own fields. Each body lists just
 * what its type adds, so an event's full field set is read by following the Base links upward.
 */
#include "Raid/Logic/Battle/CardEvents.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

SYS_DEFINE_TYPE_OF(ECardChangeFlag, "Vorlenmark.Raid.ECardChangeFlag")
{
    using E = ECardChangeFlag;
    // Flags marks the members as combinable, so one event can carry TurnEnded and ShowBlink
    // together.
    t.Module("Raid.Logic").Flags();
    t.Member("None", E::None).Member("TurnEnded", E::TurnEnded).Member("ShowPopup", E::ShowPopup);
    t.Member("ShowBlink", E::ShowBlink);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::CardChangedEvent, "Vorlenmark.Raid.CardChangedEvent")
{
    t.Module("Raid.Logic").Base<Raid::RaidEvent>();
    t.Field("Flags", &Raid::CardChangedEvent::Flags);
}
SYS_DEFINE_TYPE(Raid::CardMovedEvent, "Vorlenmark.Raid.CardMovedEvent")
{
    using E = Raid::CardMovedEvent;
    // The base is CardChangedEvent, whose entry already registers Flags; hence it is not repeated
    // among the fields here.
    t.Module("Raid.Logic").Base<Raid::CardChangedEvent>();
    t.Field("SourceFighter", &E::SourceFighter);
    t.Field("Card", &E::Card);
    t.Field("From", &E::From);
    t.Field("To", &E::To);
    t.Field("Source", &E::Source);
}
SYS_DEFINE_TYPE(Raid::CardActionEvent, "Vorlenmark.Raid.CardActionEvent")
{
    using E = Raid::CardActionEvent;
    // Start, use, final and applied events all build on this entry, so a field added here concerns
    // all four.
    t.Module("Raid.Logic").Base<Raid::BattleEvent>();
    t.Field("Source", &E::Source);
    t.Field("Destination", &E::Destination);
    t.Field("Card", &E::Card);
    t.Field("MainTarget", &E::MainTarget);
}
SYS_DEFINE_TYPE(Raid::CardStartUseEvent, "Vorlenmark.Raid.CardStartUseEvent")
{
    t.Module("Raid.Logic").Base<Raid::CardActionEvent>();
}
SYS_DEFINE_TYPE(Raid::CardUsedFinalEvent, "Vorlenmark.Raid.CardUsedFinalEvent")
{
    t.Module("Raid.Logic").Base<Raid::CardActionEvent>();
    t.Field("IsAutoUse", &Raid::CardUsedFinalEvent::IsAutoUse);
}
SYS_DEFINE_TYPE(Raid::CardUsedEvent, "Vorlenmark.Raid.CardUsedEvent")
{
    t.Module("Raid.Logic").Base<Raid::CardActionEvent>();
    t.Field("Targets", &Raid::CardUsedEvent::Targets);
}
SYS_DEFINE_TYPE(Raid::CardAppliedEvent, "Vorlenmark.Raid.CardAppliedEvent")
{
    t.Module("Raid.Logic").Base<Raid::CardActionEvent>();
    // IsAutoUse is registered separately here and on CardUsedFinalEvent, because their common base
    // has no such field.
    t.Field("IsAutoUse", &Raid::CardAppliedEvent::IsAutoUse);
}
SYS_DEFINE_TYPE(Raid::TurnStartedEvent, "Vorlenmark.Raid.TurnStartedEvent")
{
    t.Module("Raid.Logic").Base<Raid::TurnToggledEvent>();
    t.Field("Turn", &Raid::TurnStartedEvent::Turn);
}
SYS_DEFINE_TYPE(Raid::DrawShuffledEvent, "Vorlenmark.Raid.DrawShuffledEvent") { t.Module("Raid.Logic").Base<Raid::RaidEvent>(); }
