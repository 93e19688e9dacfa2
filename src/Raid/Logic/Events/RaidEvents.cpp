/*
 * Gives raid events their computed values and registers their types with the runtime type system.
 * A damage event answers named variables by reading its stored damage record, attacker and weapon,
 * and hands names it does not know to its base class. The registrations below bind each type's
 * public name, base and fields to the C++ members, so a field added to an event is visible by name
 * only once it is listed here too.
 */
#include "Raid/Logic/World/RaidEvents.h"

#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/World/Activity.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

// The part of the hit that got past the block: 12 actual with 5 blocked gives 7. It is not
// clamped, so 3 with 5 blocked gives -2, and the subtraction wraps on overflow rather than being
// undefined.
std::int32_t DamageInfo::Passed() const noexcept { return Sys::WrappingSub(Actual, Blocked); }

std::uint32_t BattleEvent::Side() const
{
    // Only fighters have a side; a target of another kind yields NoSide, so callers must be ready
    // for that value.
    const auto* fighter = Sys::CachedCast<const Fighter*>(Target.get());
    return fighter ? fighter->Side() : NoSide;
}

// Names are matched exactly, case included, so "source.id" does not find "source.Id". Values are
// read at the time of the call, and "passed" is computed anew each time.
Sys::Box DamageAppliedEvent::ResolveVariable(std::string_view name) const
{
    if (name == "initial")
        return Sys::Box::From(Damage.Initial);
    if (name == "actual")
        return Sys::Box::From(Damage.Actual);
    if (name == "blocked")
        return Sys::Box::From(Damage.Blocked);
    if (name == "passed")
        return Sys::Box::From(Damage.Passed());
    if (name == "is_fatal")
        return Sys::Box::From(Damage.IsFatal);
    if (name == "kind") {
        // The cast serves only as a test: an attacker that is not a fighter is replaced by null,
        // so the kind is then worked out from the weapon alone.
        const WorldObjectPtr source = Sys::CachedPointerCast<Fighter>(Attacker) ? Attacker : nullptr;
        // Boxed as a plain 32-bit integer, so whoever reads the variable compares it with the
        // enum's number, not with its name.
        return Sys::Box::From(static_cast<std::int32_t>(Fighter::GetKind(source, Weapon)));
    }
    // Reports the attacker whatever its type, so an attacker that "kind" leaves out still shows
    // its id here.
    if (name == "source.Id")
        return Sys::Box::From(GetId(Attacker.get()));
    if (name == "weapon.Id")
        return Sys::Box::From(GetId(Weapon.get()));
    // The victim comes from the damage record, not from the Target that Side() reads.
    if (name == "dest.Id")
        return Sys::Box::From(GetId(Damage.Victim.get()));
    // Reached only when no name above matched, so a name handled here hides the same name in the
    // base class.
    return RaidEvent::ResolveVariable(name);
}

} // namespace Raid

using namespace Raid;

SYS_DEFINE_TYPE(Raid::DamageInfo, "Vorlenmark.Raid.DamageInfo")
{
    // Marked serializable because it is a plain value carried inside events rather than an event
    // with a base of its own. Passed() is not listed, being derived from Actual and Blocked.
    t.Module("Raid.Logic").Serializable();
    t.Field("Victim", &DamageInfo::Victim);
    t.Field("IsFatal", &DamageInfo::IsFatal);
    t.Field("Initial", &DamageInfo::Initial);
    t.Field("Actual", &DamageInfo::Actual);
    t.Field("Blocked", &DamageInfo::Blocked);
    t.Field("Health", &DamageInfo::Health);
}
// A shared base for events that have a target and a side; being abstract, it is registered for its
// derived types and not to be created itself.
SYS_DEFINE_TYPE(Raid::BattleEvent, "Vorlenmark.Raid.BattleEvent") { t.Module("Raid.Logic").Base<RaidEvent>().Abstract(); }
SYS_DEFINE_TYPE(Raid::DamageAppliedEvent, "Vorlenmark.Raid.DamageAppliedEvent")
{
    t.Module("Raid.Logic").Base<BattleEvent>();
    t.Field("Attacker", &DamageAppliedEvent::Attacker);
    t.Field("Weapon", &DamageAppliedEvent::Weapon);
    // The whole record is one field, so its parts are reached through DamageInfo's own
    // registration; the short names such as "actual" exist only in ResolveVariable.
    t.Field("Damage", &DamageAppliedEvent::Damage);
}
SYS_DEFINE_TYPE(Raid::TotalDamagesAppliedEvent, "Vorlenmark.Raid.TotalDamagesAppliedEvent")
{
    // Registered directly under RaidEvent, unlike the single damage event, so code that looks for
    // a BattleEvent does not match this one.
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Attacker", &TotalDamagesAppliedEvent::Attacker);
    t.Field("Weapon", &TotalDamagesAppliedEvent::Weapon);
    t.Field("Damages", &TotalDamagesAppliedEvent::Damages);
}
SYS_DEFINE_TYPE(Raid::DeathEvent, "Vorlenmark.Raid.DeathEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Attacker", &DeathEvent::Attacker);
    t.Field("Weapon", &DeathEvent::Weapon);
}
SYS_DEFINE_TYPE(Raid::LeaveEvent, "Vorlenmark.Raid.LeaveEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("LeaveKind", &LeaveEvent::LeaveKind);
    t.Field("Reason", &LeaveEvent::Reason);
}
SYS_DEFINE_TYPE(Raid::ActivityIncomingEvent, "Vorlenmark.Raid.ActivityIncomingEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Activity", &ActivityIncomingEvent::Activity);
}
SYS_DEFINE_TYPE(Raid::ItemAppliedEvent, "Vorlenmark.Raid.ItemAppliedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Targets", &ItemAppliedEvent::Targets);
    t.Field("Owner", &ItemAppliedEvent::Owner);
}
SYS_DEFINE_TYPE(Raid::PotionUsedFinalEvent, "Vorlenmark.Raid.PotionUsedFinalEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Potion", &PotionUsedFinalEvent::Potion);
    t.Field("MainTarget", &PotionUsedFinalEvent::MainTarget);
}
SYS_DEFINE_TYPE(Raid::PlayerStatChangedEvent, "Vorlenmark.Raid.PlayerStatChangedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Owner", &PlayerStatChangedEvent::Owner);
    t.Field("Type", &PlayerStatChangedEvent::Type);
    t.Field("Change", &PlayerStatChangedEvent::Change);
}
SYS_DEFINE_TYPE(Raid::CardAddedEvent, "Vorlenmark.Raid.CardAddedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Card", &CardAddedEvent::Card);
}
SYS_DEFINE_TYPE(Raid::CardRemovedEvent, "Vorlenmark.Raid.CardRemovedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Card", &CardRemovedEvent::Card);
}
SYS_DEFINE_TYPE(Raid::CardUpgradedEvent, "Vorlenmark.Raid.CardUpgradedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Card", &CardUpgradedEvent::Card);
}
SYS_DEFINE_TYPE(Raid::RelicAddedEvent, "Vorlenmark.Raid.RelicAddedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Relic", &RelicAddedEvent::Relic);
}
SYS_DEFINE_TYPE(Raid::PotionAddedEvent, "Vorlenmark.Raid.PotionAddedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Potion", &PotionAddedEvent::Potion);
}
SYS_DEFINE_TYPE(Raid::PlayerMovedEvent, "Vorlenmark.Raid.PlayerMovedEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("PathReversed", &PlayerMovedEvent::PathReversed);
    t.Field("EnterCost", &PlayerMovedEvent::EnterCost);
}
SYS_DEFINE_TYPE(Raid::ActionExecuteEvent, "Vorlenmark.Raid.ActionExecuteEvent")
{
    t.Module("Raid.Logic").Base<RaidEvent>();
    t.Field("Action", &ActionExecuteEvent::Action);
    t.Field("Location", &ActionExecuteEvent::Location);
}
SYS_DEFINE_TYPE(Raid::EventFinishedEvent, "Vorlenmark.Raid.EventFinishedEvent")
{
    // Has no fields of its own to list: the type alone carries the message.
    t.Module("Raid.Logic").Base<RaidEvent>();
}
