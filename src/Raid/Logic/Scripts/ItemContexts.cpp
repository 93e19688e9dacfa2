// The item contexts of the script framework itself; the contexts of the battle's objects are
// defined beside them (Battle/BattleContexts.cpp), those of the player and its items beside the
// player (Player/PlayerContexts.cpp), the dungeon event's beside the event (Events/Event.cpp).

#include "Raid/Logic/Scripts/ItemContexts.h"

#include <utility>

#include "Common/Logic/Scripts/ScriptVars.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ContextSupport.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Shared/Base/Runtime/Expressions/ReflectionContext.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using Common::BaseContext;
using Common::IVariableHost;
using Common::ScriptVar;
using ContextSupport::ContextOf;
using ContextSupport::VariableOf;
using HostPtr = std::shared_ptr<IVariableHost>;

// A null fighter gives a null context instead of a dereference. The ApplyItemContext constructor
// relies on this, since it calls here for its parent before it has looked at the owner.
std::shared_ptr<BaseContext> ContextSupport::ContextOf(const FighterPtr& fighter)
{
    return fighter ? std::shared_ptr<BaseContext>(fighter->Context()) : nullptr;
}

// The host is only borrowed for the call. Null data yields no variable, so SimpleItemContext can
// pass its item's raw pointer without checking it first.
std::shared_ptr<ScriptVar> ContextSupport::VariableOf(const Resources::EffectsHost* data, std::string_view name)
{
    return data ? data->Item(name) : nullptr;
}

ContextSupport::ObjectList ContextSupport::ObjectsOf(const FighterSequence& fighters)
{
    // A fixed list (a card's or an ability's targets) is lent, without an enumeration or a copy.
    if (const auto& list = fighters.List())
        return ObjectList(list);
    // An enumerator of its own: a range-for's iterator would allocate one.
    std::vector<WorldObjectPtr> objects;
    // The enumerator stands before the first fighter until MoveNext() has returned true, so
    // Current() is read only inside the loop. The objects keep the order of the sequence.
    auto each = fighters.Enumerate();
    while (each.MoveNext())
        objects.push_back(each.Current());
    return ObjectList(std::move(objects));
}

// ---- ApplyItemContext ----

ApplyItemContext::ApplyItemContext(const FighterPtr& owner, std::span<const FighterPtr> targets)
    : BaseContext(ContextOf(owner)), _owner(owner), _count(targets.size())
{
    // front() and begin() + 1 are undefined on an empty span. Targets A, B and C end up as _first
    // = A, _rest = {B, C} and _count = 3.
    if (!targets.empty()) {
        _first = targets.front();
        _rest.assign(targets.begin() + 1, targets.end());
    }
}

// Leaves the parent context as it was, so a caller that brings in another owner has to see to the
// parent itself. A null target still counts as one: Targets() then returns a single null entry.
void ApplyItemContext::Retarget(const FighterPtr& owner, const FighterPtr& target)
{
    _owner = owner;
    _first = target;
    _rest.clear();
    _count = 1;
}

std::vector<FighterPtr> ApplyItemContext::Targets() const
{
    std::vector<FighterPtr> targets;
    targets.reserve(_count);
    // _count decides here, not _first: a weak pointer whose fighter is gone looks the same as one
    // never set, and the list must keep a null in that place.
    if (_count != 0)
        targets.push_back(_first.lock());
    for (const auto& target : _rest)
        targets.push_back(target.lock());
    return targets;
}

void ApplyItemContext::Targets(const std::vector<FighterPtr>& targets)
{
    // An empty list has no front(), so it takes the clearing path. Null entries in a filled list
    // are counted like the others.
    if (targets.empty()) {
        ClearTargets();
        return;
    }
    _count = targets.size();
    _first = targets.front();
    _rest.assign(targets.begin() + 1, targets.end());
}

// The index runs over _first and _rest as one list. With three targets, 0 reads _first, 2 reads
// _rest[1], and 3 or -1 gives null.
FighterPtr ApplyItemContext::GetTarget(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _count)
        return nullptr;
    return index == 0 ? _first.lock() : _rest[static_cast<std::size_t>(index) - 1].lock();
}

// The names known here are answered before the parent is asked and hide the same names further up.
// An owner or target that is gone gives null at once, without a second try at the parent.
HostPtr ApplyItemContext::GetVariableHost(std::string_view name)
{
    if (name == "owner" || name == "fighter")
        return Owner();
    if (name == "target")
        return GetTarget(0);
    return BaseContext::GetVariableHost(name);
}

// ---- BaseItemContext ----

BaseItemContext::BaseItemContext(std::shared_ptr<BaseContext> parent, std::string name, std::int32_t upgrade)
    : GlobalContext(nullptr, std::move(parent)), _name(std::move(name)), _upgrade(upgrade)
{
}

bool BaseItemContext::Get(std::string_view name, Sys::Box& value) const
{
    // The field is checked before the stored variables, so a variable stored as "upgrade" cannot
    // hide the real upgrade.
    if (name == "upgrade") {
        value = Sys::Box::From(_upgrade);
        return true;
    }
    if (const IVariableHost* own = OwnVariables())
        return own->Get(name, value);
    // Without variables of its own the context clears the output, so a caller does not go on with
    // an old value after a false result.
    value = Sys::Box();
    return false;
}

void BaseItemContext::Set(std::string_view name, Sys::Box value) { SetVariableInternal(name, std::move(value)); }

void BaseItemContext::Remove(std::string_view name)
{
    RemoveVariableInternal(name);
}

const Common::VariableMap& BaseItemContext::Values() const
{
    // The method returns a reference, so it needs a map that outlives the call even when the
    // context has no variables. One shared empty map serves all such contexts.
    static const Common::VariableMap empty;
    const IVariableHost* own = OwnVariables();
    return own ? own->Values() : empty;
}

// For a context named "potion", "potion.upgrade" gets _host here. Its Get calls back into the
// context's virtual Get, so names added by a derived class are reached as well.
HostPtr BaseItemContext::GetVariableHost(std::string_view name)
{
    // The host is a part of this context, so it shares the context's owner: a caller that keeps
    // the host keeps the context. A context not owned by a std::shared_ptr (one on the stack)
    // hands it out without an owner; only the immediate use is safe then.
    if (name == _name)
        return HostPtr(weak_from_this().lock(), &_host);
    return GlobalContext::GetVariableHost(name);
}

// ---- SimpleItemContext ----

SimpleItemContext::SimpleItemContext(std::shared_ptr<BaseContext> parent, std::string name,
                                     std::shared_ptr<Resources::RarityItem> item, std::int32_t upgrade)
    : BaseItemContext(std::move(parent), std::move(name), upgrade), _item(std::move(item))
{
}

bool SimpleItemContext::Get(std::string_view name, Sys::Box& value) const
{
    // With a MaxUpgrade of 2, upgrade 1 gives false while 2 and 3 give true. Without an item the
    // name is looked up like any other variable.
    if (name == "is_max_upgrade" && _item != nullptr) {
        value = Sys::Box::From(Upgrade() >= _item->MaxUpgrade);
        return true;
    }
    return BaseItemContext::Get(name, value);
}

std::shared_ptr<ScriptVar> SimpleItemContext::GetScriptVariable(std::string_view name)
{
    return VariableOf(_item.get(), name);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::PlayerContext, "Vorlenmark.Raid.PlayerContext") { t.Module("Raid.Logic").Base<Common::BaseContext>(); }
// The two methods are registered by their C++ names, while formulas call "bdamage" and "rdamage".
SYS_DEFINE_TYPE(Raid::FighterContext, "Vorlenmark.Raid.FighterContext")
{
    using Raid::FighterContext;
    t.Module("Raid.Logic").Base<Common::BaseContext>();
    t.Method("GetBuffedDamage", &FighterContext::GetBuffedDamage);
    t.Method("GetRawDamage", &FighterContext::GetRawDamage);
}
SYS_DEFINE_TYPE(Raid::BuffContext, "Vorlenmark.Raid.BuffContext") { t.Module("Raid.Logic").Base<Common::BaseContext>(); }
SYS_DEFINE_TYPE(Raid::BattleCardContext, "Vorlenmark.Raid.BattleCardContext")
{
    t.Module("Raid.Logic").Base<Common::BaseContext>();
}
SYS_DEFINE_TYPE(Raid::DeckCardContext, "Vorlenmark.Raid.DeckCardContext")
{
    t.Module("Raid.Logic").Base<Common::BaseContext>();
}
SYS_DEFINE_TYPE(Raid::EventContext, "Vorlenmark.Raid.EventContext") { t.Module("Raid.Logic").Base<Common::BaseContext>(); }
SYS_DEFINE_TYPE(Raid::RelicContext, "Vorlenmark.Raid.RelicContext") { t.Module("Raid.Logic").Base<Common::BaseContext>(); }
SYS_DEFINE_TYPE(Raid::ApplyItemContext, "Vorlenmark.Raid.ApplyItemContext")
{
    t.Module("Raid.Logic").Base<Common::BaseContext>();
}
SYS_DEFINE_TYPE(Raid::ApplyCardContext, "Vorlenmark.Raid.ApplyCardContext")
{
    t.Module("Raid.Logic").Base<Raid::ApplyItemContext>();
}
SYS_DEFINE_TYPE(Raid::ApplyAbilityContext, "Vorlenmark.Raid.ApplyAbilityContext")
{
    t.Module("Raid.Logic").Base<Raid::ApplyItemContext>();
}
// Abstract, as is SimpleItemContext below: both have protected constructors and exist only as
// parts of a derived context.
SYS_DEFINE_TYPE(Raid::BaseItemContext, "Vorlenmark.Raid.BaseItemContext")
{
    t.Module("Raid.Logic").Abstract().Base<Common::GlobalContext>();
}
SYS_DEFINE_TYPE(Raid::SimpleItemContext, "Vorlenmark.Raid.SimpleItemContext")
{
    t.Module("Raid.Logic").Abstract().Base<Raid::BaseItemContext>();
}
SYS_DEFINE_TYPE(Raid::ApplyPotionContext, "Vorlenmark.Raid.ApplyPotionContext")
{
    t.Module("Raid.Logic").Base<Raid::SimpleItemContext>();
}
