/*
 * Lets formulas read battle events by name and registers the event types with the runtime. Each
 * ResolveVariable compares the whole name with those its class offers, boxes the matching value
 * and passes other names to its base class, so a class's own name hides the same name in the base.
 * The registrations further down give each type its runtime name, its base and its own fields.
 * Formula names and registered field names are separate sets, and the same word can mean different
 * things in them, so a change to one does not carry over to the other.
 */
#include "Raid/Logic/Battle/BattleEvents.h"

#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

// The card data's type as formulas read it; none without a card or data.
Sys::Box CardTypeOf(const std::shared_ptr<BattleCard>& card)
{
    // Data() returns a reference, but pairing it with nullptr makes the conditional yield a copy,
    // so `data` holds its own share while the type is read.
    const auto data = card ? card->Data() : nullptr;
    return data ? Sys::Box::From(static_cast<std::int32_t>(data->Type)) : Sys::Box{};
}

} // namespace

Sys::Box StatChangedEvent::ResolveVariable(std::string_view name) const
{
    if (name == "change")
        return Sys::Box::From(Change);
    // Boxed as the enum itself, where the card and creature events convert their enums to a 32-bit
    // integer first.
    if (name == "type")
        return Sys::Box::From(Type);
    // The dot is part of the name and nothing is split at it, so a plain "source" does not match
    // here and goes on to the base.
    if (name == "source.Id")
        return Sys::Box::From(GetId(Source.get()));
    if (name == "weapon.Id")
        return Sys::Box::From(GetId(Weapon.get()));
    return BattleEvent::ResolveVariable(name);
}

Sys::Box CardMovedEvent::ResolveVariable(std::string_view name) const
{
    if (name == "type")
        return CardTypeOf(Card);
    // Here "source" is the pile the card left, taken from From. The fields Source and
    // SourceFighter are not offered under this name.
    if (name == "source")
        return Sys::Box::From(static_cast<std::int32_t>(From));
    if (name == "dest")
        return Sys::Box::From(static_cast<std::int32_t>(To));
    return CardChangedEvent::ResolveVariable(name);
}

Sys::Box CardActionEvent::ResolveVariable(std::string_view name) const
{
    if (name == "type")
        return CardTypeOf(Card);
    // The source of a card use is the event's target, the player fighter. The field called Source
    // is a pile and is not offered to formulas here, nor is Destination.
    if (name == "source.Id")
        return Sys::Box::From(GetId(Target.get()));
    if (name == "dest.Id")
        return Sys::Box::From(GetId(MainTarget.get()));
    return BattleEvent::ResolveVariable(name);
}

// CreatureCardUsedEvent adds no names of its own and answers through this method. The id is boxed
// as the unsigned integer it is stored as, the usage type as a signed one.
Sys::Box CreatureCardEvent::ResolveVariable(std::string_view name) const
{
    if (name == "usage.Type")
        return Sys::Box::From(static_cast<std::int32_t>(Type));
    if (name == "dest.Id")
        return Sys::Box::From(GetId(MainTarget.get()));
    if (name == "ability.Id")
        return Sys::Box::From(AbilityId);
    return RaidEvent::ResolveVariable(name);
}

Sys::Box SignalSentEvent::ResolveVariable(std::string_view name) const
{
    if (name == "signal.name")
        return Sys::Box::From(Name);
    // The text is parsed at each read, not when the event is made. Empty text skips the parser and
    // gives an empty box, whereas an empty Name is still boxed as a string.
    if (name == "signal.value")
        return Value.empty() ? Sys::Box{} : Platform::Expressions::DynamicValue::Parse(Value).Value();
    return RaidEvent::ResolveVariable(name);
}

// A plain enum, not flags: an event carries one action at a time. A new value has to be added both
// to the enum and to this list.
SYS_DEFINE_TYPE_OF(EBuffAction, "Vorlenmark.Raid.EBuffAction")
{
    using E = EBuffAction;
    t.Module("Raid.Logic");
    t.Member("None", E::None).Member("Applied", E::Applied).Member("Stacked", E::Stacked).Member("Removed", E::Removed);
}

// Registered as flags because the values are single bits that combine: TurnEnded with ShowBlink is
// 1 | 4 = 5, and the three together are 7. A further flag would have to take the next free bit, 8.
SYS_DEFINE_TYPE_OF(ECardChangeFlag, "Vorlenmark.Raid.ECardChangeFlag")
{
    using E = ECardChangeFlag;
    t.Module("Raid.Logic").Flags();
    t.Member("None", E::None).Member("TurnEnded", E::TurnEnded).Member("ShowPopup", E::ShowPopup);
    t.Member("ShowBlink", E::ShowBlink);
}

} // namespace Raid

using namespace Raid;

// Lists just the field this class adds; those of TurnToggledEvent belong to that type's own
// registration.
SYS_DEFINE_TYPE(Raid::TurnStartedEvent, "Vorlenmark.Raid.TurnStartedEvent")
{
    t.Module("Raid.Logic").Base<TurnToggledEvent>();
    t.Field("Turn", &TurnStartedEvent::Turn);
}
// The fields stand in the order the class declares them, which the header states as a rule for
// these events, so a new field goes into the same place in both.
SYS_DEFINE_TYPE(Raid::StatChangedEvent, "Vorlenmark.Raid.StatChangedEvent")
{
    t.Module("Raid.Logic").Base<BattleEvent>();
    t.Field("Type", &StatChangedEvent::Type);
    t.Field("Value", &StatChangedEvent::Value);
    t.Field("Change", &StatChangedEvent::Change);
    t.Field("Source", &StatChangedEvent::Source);
    t.Field("Weapon", &StatChangedEvent::Weapon);
}
SYS_DEFINE_TYPE(Raid::JoinBattleEvent, "Vorlenmark.Raid.JoinBattleEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Battle", &JoinBattleEvent::Battle);
}
// Has no fields of its own: the type says what happened and the event's target says to whom.
SYS_DEFINE_TYPE(Raid::DrawShuffledEvent, "Vorlenmark.Raid.DrawShuffledEvent") { t.Module("Raid.Logic").Base<RaidEvent>(); }
SYS_DEFINE_TYPE(Raid::DrawFighterIdEvent, "Vorlenmark.Raid.DrawFighterIdEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Fighter", &DrawFighterIdEvent::Fighter);
}
// Carries both the old and the new status, so a subscriber need not remember the previous one to
// recognise a particular transition.
SYS_DEFINE_TYPE(Raid::BattleStatusChangedEvent, "Vorlenmark.Raid.BattleStatusChangedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("From", &BattleStatusChangedEvent::From);
    t.Field("To", &BattleStatusChangedEvent::To);
}
SYS_DEFINE_TYPE(Raid::PreDeathEvent, "Vorlenmark.Raid.PreDeathEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Kind", &PreDeathEvent::Kind);
}
SYS_DEFINE_TYPE(Raid::ResurrectEvent, "Vorlenmark.Raid.ResurrectEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Tool", &ResurrectEvent::Tool);
}
SYS_DEFINE_TYPE(Raid::BuffRemovedEvent, "Vorlenmark.Raid.BuffRemovedEvent") { t.Module("Raid.Logic").Base<RaidEvent>(); }
SYS_DEFINE_TYPE(Raid::BuffToggledEvent, "Vorlenmark.Raid.BuffToggledEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Buff", &BuffToggledEvent::Buff);
    t.Field("Action", &BuffToggledEvent::Action);
    t.Field("Source", &BuffToggledEvent::Source);
    t.Field("Tool", &BuffToggledEvent::Tool);
}
SYS_DEFINE_TYPE(Raid::BuffDeflectedEvent, "Vorlenmark.Raid.BuffDeflectedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    // Holds the buff's resource, where BuffToggledEvent holds a BattleBuff, because here no buff
    // was put on the fighter.
    t.Field("Buff", &BuffDeflectedEvent::Buff);
    t.Field("Source", &BuffDeflectedEvent::Source);
}
// Marked abstract as the shared base of the updated and moved events; Flags is registered once
// here for both.
SYS_DEFINE_TYPE(Raid::CardChangedEvent, "Vorlenmark.Raid.CardChangedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>().Abstract();
    t.Field("Flags", &CardChangedEvent::Flags);
}
SYS_DEFINE_TYPE(Raid::CardUpdatedEvent, "Vorlenmark.Raid.CardUpdatedEvent") { t.Module("Raid.Logic").Base<CardChangedEvent>(); }
SYS_DEFINE_TYPE(Raid::CardMovedEvent, "Vorlenmark.Raid.CardMovedEvent")
{
    t.Module("Raid.Logic").Base<CardChangedEvent>();
    t.Field("SourceFighter", &CardMovedEvent::SourceFighter);
    t.Field("Card", &CardMovedEvent::Card);
    t.Field("From", &CardMovedEvent::From);
    t.Field("To", &CardMovedEvent::To);
    // The world object behind the move. It shares its name, apart from case, with the formula
    // variable "source", which answers the From pile instead.
    t.Field("Source", &CardMovedEvent::Source);
}
// Shared base of the four events of a card use that follow. Source and Destination are piles here,
// unlike the Source of CardMovedEvent, which is a world object.
SYS_DEFINE_TYPE(Raid::CardActionEvent, "Vorlenmark.Raid.CardActionEvent")
{
    t.Module("Raid.Logic").Base<BattleEvent>().Abstract();
    t.Field("Source", &CardActionEvent::Source);
    t.Field("Destination", &CardActionEvent::Destination);
    t.Field("Card", &CardActionEvent::Card);
    t.Field("MainTarget", &CardActionEvent::MainTarget);
}
SYS_DEFINE_TYPE(Raid::CardStartUseEvent, "Vorlenmark.Raid.CardStartUseEvent") { t.Module("Raid.Logic").Base<CardActionEvent>(); }
// IsAutoUse is registered here and again on CardAppliedEvent, not on the base, because the
// start-use and used events do not have it.
SYS_DEFINE_TYPE(Raid::CardUsedFinalEvent, "Vorlenmark.Raid.CardUsedFinalEvent")
{
    t.Module("Raid.Logic").Base<CardActionEvent>();
    t.Field("IsAutoUse", &CardUsedFinalEvent::IsAutoUse);
}
SYS_DEFINE_TYPE(Raid::CardUsedEvent, "Vorlenmark.Raid.CardUsedEvent")
{
    t.Module("Raid.Logic").Base<CardActionEvent>();
    t.Field("Targets", &CardUsedEvent::Targets);
}
SYS_DEFINE_TYPE(Raid::CardAppliedEvent, "Vorlenmark.Raid.CardAppliedEvent")
{
    t.Module("Raid.Logic").Base<CardActionEvent>();
    t.Field("IsAutoUse", &CardAppliedEvent::IsAutoUse);
}
// Targets is registered for replication and subscribers but has no formula name, so formulas reach
// a target through "dest.Id", which reads MainTarget.
SYS_DEFINE_TYPE(Raid::CreatureCardEvent, "Vorlenmark.Raid.CreatureCardEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>().Abstract();
    t.Field("Type", &CreatureCardEvent::Type);
    t.Field("MainTarget", &CreatureCardEvent::MainTarget);
    t.Field("AbilityId", &CreatureCardEvent::AbilityId);
    t.Field("Targets", &CreatureCardEvent::Targets);
}
SYS_DEFINE_TYPE(Raid::CreatureCardUsedEvent, "Vorlenmark.Raid.CreatureCardUsedEvent")
{
    t.Module("Raid.Logic").Base<CreatureCardEvent>();
}
// Derives from RaidEvent and not from CreatureCardEvent, so the "ability.Id" name defined above
// does not apply to it although it has an AbilityId field.
SYS_DEFINE_TYPE(Raid::CreatureIntentToggledEvent, "Vorlenmark.Raid.CreatureIntentToggledEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("AbilityId", &CreatureIntentToggledEvent::AbilityId);
}
SYS_DEFINE_TYPE(Raid::SignalSentEvent, "Vorlenmark.Raid.SignalSentEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Name", &SignalSentEvent::Name);
    // Registered as the raw text; turning it into a typed value is left to ResolveVariable.
    t.Field("Value", &SignalSentEvent::Value);
}
SYS_DEFINE_TYPE(Raid::FighterToggledEvent, "Vorlenmark.Raid.FighterToggledEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Who", &FighterToggledEvent::Who);
    t.Field("IsJoined", &FighterToggledEvent::IsJoined);
}
SYS_DEFINE_TYPE(Raid::FighterStatusChangedEvent, "Vorlenmark.Raid.FighterStatusChangedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Flag", &FighterStatusChangedEvent::Flag);
    t.Field("ValueNew", &FighterStatusChangedEvent::ValueNew);
}
// Holds the fields for both side turn events below, which differ in type alone. That type tells a
// subscriber whether the side's fighters have yet to start their turns or have already done so.
SYS_DEFINE_TYPE(Raid::SideTurnEvent, "Vorlenmark.Raid.SideTurnEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Battle", &SideTurnEvent::Battle);
    t.Field("Side", &SideTurnEvent::Side);
    t.Field("IsStarted", &SideTurnEvent::IsStarted);
}
SYS_DEFINE_TYPE(Raid::SideTurnPreToggledEvent, "Vorlenmark.Raid.SideTurnPreToggledEvent")
{
    t.Module("Raid.Logic").Base<SideTurnEvent>();
}
// Delivery goes by exact type, so a subscriber to this event does not receive the earlier
// SideTurnPreToggledEvent and has to subscribe to each one it needs.
SYS_DEFINE_TYPE(Raid::SideTurnToggledEvent, "Vorlenmark.Raid.SideTurnToggledEvent")
{
    t.Module("Raid.Logic").Base<SideTurnEvent>();
}
