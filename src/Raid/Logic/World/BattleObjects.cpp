/*
 * Implements the fighter sequences that scripts walk, the variable look-up of raid events, and the
 * runtime type registrations of both events and plain battle data. A sequence draws on either a
 * shared list or a factory that makes step functions, and the enumerator, ToVector, Steps and
 * IsEmpty each handle both sources. An event answers a variable by name through Get, which relies
 * on ResolveVariable. The registrations at the end repeat the C++ inheritance of the events, from
 * RaidEvent down to the battle and turn events.
 */
#include "Raid/Logic/World/BattleObjects.h"

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

#include <iterator>

namespace Raid {

FighterSequence FighterSequence::Of(std::vector<FighterPtr> fighters)
{
    // Moving the pointers converts each one to a world object pointer without touching its
    // reference count.
    return OfObjects(std::vector<WorldObjectPtr>(std::make_move_iterator(fighters.begin()),
                                                 std::make_move_iterator(fighters.end())));
}

FighterSequence FighterSequence::OfObjects(std::vector<WorldObjectPtr> fighters)
{
    // Made modifiable, as every list is: a card's wrapper empties the one it alone still holds and
    // fills it again at the card's next use.
    return OfObjects(std::make_shared<Enumerator::List>(std::move(fighters)));
}

// The list is shared, not copied: a later change made through the caller's pointer shows in this
// sequence too.
FighterSequence FighterSequence::OfObjects(std::shared_ptr<std::vector<WorldObjectPtr>> fighters)
{
    FighterSequence sequence;
    sequence._list = std::move(fighters);
    return sequence;
}

namespace {

// An entry of a fixed list: a fighter put in as a world object.
FighterPtr FighterAt(const WorldObjectPtr& entry) { return std::static_pointer_cast<Fighter>(entry); }

} // namespace

bool FighterSequence::Enumerator::MoveNext()
{
    if (_done)
        return false;
    if (_list != nullptr) {
        // The size is read again on each call, so entries appended during the walk are still
        // visited. With three entries, calls one to three return true and the fourth ends the
        // walk.
        if (_at < _list->size()) {
            _current = FighterAt((*_list)[_at++]);
            return true;
        }
        // The end is final, even if the list grows afterwards. Clearing the current entry keeps a
        // finished enumerator from holding a fighter alive.
        _done = true;
        _current.reset();
        return false;
    }
    // The factory runs at the first MoveNext, so its source is consulted when the walk begins, not
    // when the enumerator is made.
    if (!_started) {
        _started = true;
        if (_factory != nullptr)
            _step = (*_factory)();
    }
    // An empty step, as left by a missing factory, counts as an empty sequence. Dropping the step
    // at the end releases whatever it captured.
    if (!_step || !_step(_current)) {
        _done = true;
        _current.reset();
        _step = nullptr;
        return false;
    }
    return true;
}

void FighterSequence::Enumerator::Reset()
{
    // An enumerator goes forward once; walking again takes a new one from the sequence.
    throw Sys::NotSupportedException();
}

std::vector<FighterPtr> FighterSequence::ToVector() const
{
    std::vector<FighterPtr> result;
    if (_list != nullptr) {
        // The list's size is known, so one allocation is enough; a factory's length shows only by
        // running it to the end.
        result.reserve(_list->size());
        for (const auto& entry : *_list)
            result.push_back(FighterAt(entry));
        return result;
    }
    Enumerator e = Enumerate();
    while (e.MoveNext())
        result.push_back(e.Current());
    return result;
}

// Gives a function that writes the next fighter and returns true, or returns false at the end.
// Without a factory or a list the function itself is empty, so a caller must test it before
// calling. For a list, the step shares ownership and stays usable after the sequence is gone.
FighterSequence::Step FighterSequence::Steps() const
{
    if (_factory != nullptr)
        return (*_factory)();
    if (_list == nullptr)
        return {};
    // Copies of the step share their place in the list, as copies of a factory's step share theirs.
    return [list = _list, at = std::make_shared<std::size_t>(0)](FighterPtr& next) {
        if (*at >= list->size())
            return false;
        next = FighterAt((*list)[(*at)++]);
        return true;
    };
}

bool FighterSequence::IsEmpty() const
{
    if (_list != nullptr)
        return _list->empty();
    // A factory's sequence has to be started and its first fighter produced to learn this, so the
    // check costs a partial walk; that enumerator is then discarded.
    Enumerator e = Enumerate();
    return !e.MoveNext();
}

bool RaidEvent::Get(std::string_view name, Sys::Box& value) const
{
    // The output is overwritten even when the name is unknown: it then holds a null box and the
    // result is false.
    value = ResolveVariable(name);
    return !value.IsNull();
}

const Common::VariableMap& RaidEvent::Values() const
{
    // One static empty map serves all calls, because the function returns a reference that must
    // outlive it. Names answered by ResolveVariable are not listed here.
    static const Common::VariableMap none;
    return none;
}

Sys::Box RaidEvent::ResolveVariable(std::string_view name) const
{
    // An event without a target gives -1 here, which is a value and not null, so Get still returns
    // true. Any other name gives a null box.
    if (name == "target.Id")
        return Sys::Box::From(GetId(Target.get()));
    return {};
}

std::int32_t RaidEvent::GetId(const Tidewell::WorldObject* obj) noexcept
{
    return obj ? static_cast<std::int32_t>(obj->Id()) : -1;
}

std::shared_ptr<Raid::Battle> ToggleBattleEvent::Battle() const
{
    // Asked on every turn toggle; the cast is remembered per class.
    return Sys::CachedPointerCast<Raid::Battle>(Target);
}

SYS_DEFINE_TYPE_OF(ECardUsage, "Vorlenmark.Raid.ECardUsage")
{
    using E = ECardUsage;
    t.Module("Raid.Logic").Flags();
    t.Member("Ok", E::Ok).Member("NotActive", E::NotActive).Member("NotPlayable", E::NotPlayable);
    t.Member("NotAllowed", E::NotAllowed).Member("NotEnoughEnergy", E::NotEnoughEnergy).Member("Limit", E::Limit);
}

SYS_DEFINE_TYPE_OF(EDamageModifier, "Vorlenmark.Raid.EDamageModifier")
{
    using E = EDamageModifier;
    t.Module("Raid.Logic").Flags();
    t.Member("None", E::None);
    t.Member("Strength", E::Strength);
    t.Member("Weak", E::Weak);
    t.Member("Standard", E::Standard);
    t.Member("Piercing", E::Piercing);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::Damage, "Vorlenmark.Raid.Damage")
{
    using Raid::Damage;
    t.Module("Raid.Logic");
    t.Field("Amount", &Damage::Amount);
    t.Field("VulnerableCoeff", &Damage::VulnerableCoeff);
    t.Field("UseBlock", &Damage::UseBlock);
}

SYS_DEFINE_TYPE(Raid::CardDialogEntry, "Vorlenmark.Raid.CardDialogEntry")
{
    using Raid::CardDialogEntry;
    // Stored inline in a pending dialog, which saves and replicates with its player.
    t.Module("Raid.Logic").Serializable();
    t.Field("Id", &CardDialogEntry::Id);
    t.Field("Card", &CardDialogEntry::Card);
    t.Field("Upgrade", &CardDialogEntry::Upgrade);
}

SYS_DEFINE_TYPE(Raid::RaidEvent, "Vorlenmark.Raid.RaidEvent")
{
    // The variable host interface is declared here as well, so that the type system knows the
    // event as a source of variables.
    t.Module("Raid.Logic").Base<Tidewell::WorldEvent>().Implements<Common::IReadOnlyVariableHost>();
}
SYS_DEFINE_TYPE(Raid::IOwner, "Vorlenmark.Raid.IOwner") { t.Module("Raid.Logic"); }
SYS_DEFINE_TYPE(Raid::ToggleBattleEvent, "Vorlenmark.Raid.ToggleBattleEvent")
{
    t.Module("Raid.Logic").Base<Raid::RaidEvent>();
}
SYS_DEFINE_TYPE(Raid::StartBattleEvent, "Vorlenmark.Raid.StartBattleEvent")
{
    t.Module("Raid.Logic").Base<Raid::ToggleBattleEvent>();
}
SYS_DEFINE_TYPE(Raid::FinishBattleEvent, "Vorlenmark.Raid.FinishBattleEvent")
{
    t.Module("Raid.Logic").Base<Raid::ToggleBattleEvent>();
}
SYS_DEFINE_TYPE(Raid::EndBattleEvent, "Vorlenmark.Raid.EndBattleEvent")
{
    t.Module("Raid.Logic").Base<Raid::ToggleBattleEvent>();
}
SYS_DEFINE_TYPE(Raid::TurnToggledEvent, "Vorlenmark.Raid.TurnToggledEvent")
{
    t.Module("Raid.Logic").Base<Raid::RaidEvent>();
    // Registered on the shared base; the start and end events below add only their own fields.
    t.Field("Battle", &Raid::TurnToggledEvent::Battle);
}
SYS_DEFINE_TYPE(Raid::StartTurnEvent, "Vorlenmark.Raid.StartTurnEvent")
{
    t.Module("Raid.Logic").Base<Raid::TurnToggledEvent>();
    t.Field("Turn", &Raid::StartTurnEvent::Turn);
}
SYS_DEFINE_TYPE(Raid::EndTurnEvent, "Vorlenmark.Raid.EndTurnEvent")
{
    t.Module("Raid.Logic").Base<Raid::TurnToggledEvent>();
    t.Field("Health", &Raid::EndTurnEvent::Health);
    t.Field("Block", &Raid::EndTurnEvent::Block);
}

