/*
 * Implements deck cards, relics and potions on top of one item record each, which holds the data
 * asset and the upgrade level. A card turns formula texts from its data into numbers and flags
 * through an evaluation context it reuses, and its cost text goes through a parameter object that
 * the card creates and destroys. Relics and potions need Initialize to run first, since it builds
 * their context and binds the script that their later calls reach through the wrapper. A potion is
 * used in two steps: StartApply fixes the targets and Apply then acts on them. The registrations
 * at the end list the fields that are serialized; contexts and wrappers are not among them, so
 * Initialize must run again after a load.
 */
#include "Raid/Logic/Player/PlayerItems.h"

#include <algorithm>

#include "Common/Logic/Scripts/ScriptVars.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Scripts/ContextSupport.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using DynamicValue = Platform::Expressions::DynamicValue;

namespace {

// Formula contexts are throwaway objects: the evaluation's context is released once it is done.
DynamicValue EvalIn(const std::shared_ptr<Common::BaseContext>& context, const std::string& formula)
{
    if (!context)
        return DynamicValue::False;
    // The result is held by value before Dispose, so the answer does not depend on the context
    // staying usable.
    DynamicValue result = context->Eval(formula);
    context->Dispose();
    return result;
}

// An object without a world counts as read-only, so Initialize binds no script to it.
bool IsWritable(const Tidewell::WorldObject& obj)
{
    const Tidewell::IWorld* world = obj.World();
    return world != nullptr && world->IsWritable();
}

// Takes the vector by value and moves its elements out. A caller that passes a named vector, as
// StartApply does, keeps its own copy intact and can go on using it.
template <class T>
Sys::Array<T> ToArray(std::vector<T> items)
{
    Sys::Array<T> result(items.size());
    std::move(items.begin(), items.end(), result.begin());
    return result;
}

} // namespace

// ---- DeckCard ----

DeckCard::DeckCard(Sys::Blank b) noexcept : EventsUser(b), _priority(Resources::ECardPriority::Innate) {}

// The cost parameter starts from the data's formula, or an empty text without data. A given
// energyCost is then laid over it by the same call that later cost changes use, so ResetEnergyCost
// can still go back to the data's formula.
DeckCard::DeckCard(Tidewell::IWorld& world, const std::shared_ptr<Resources::Card>& data, std::int32_t upgrade,
                   const std::shared_ptr<Raid::Player>& owner, const std::string& energyCost)
    : EventsUser(world, owner), _entry(Sys::MakeShared<PlayerCardEntry>(data, upgrade)),
      _energyCostParam(Tidewell::MakeObject<ModifiableParam>(world, data ? data->EnergyCost : std::string(),
                                                             ModifiableParam::BuiltNow{}))
{
    if (!energyCost.empty())
        SetEnergyCost(energyCost);
}

DeckCard::~DeckCard() = default;


std::int32_t DeckCard::Upgrade() const noexcept { return _entry ? _entry->Upgrade : 0; }

std::int32_t DeckCard::UpgradeMax() const
{
    const auto data = Data();
    return data ? data->MaxUpgrade : 0;
}

std::int32_t DeckCard::UpgradeAllowed() const
{
    // Without an owner or its PData the answer is 0, so an unforced upgrade to level 1 is refused
    // unless the card has UnlimRaidUpgrades.
    const auto owner = Player();
    return owner && owner->PData() ? owner->PData()->GetUpgradeAllowed(Data()) : 0;
}

// The flag is looked at only once a limit is exceeded. With a maximum of 3 and an allowance of 1,
// level 2 passes when forced, fails when unforced, and level 4 fails either way; UnlimRaidUpgrades
// turns each of these refusals into a yes.
bool DeckCard::CanUpgradeTo(std::int32_t value, bool forced) const
{
    if (value > UpgradeMax() || (!forced && value > UpgradeAllowed())) {
        const auto data = Data();
        return data && HasAnyFlag(data->Flags, Resources::ECardFlag::UnlimRaidUpgrades);
    }
    return true;
}

bool DeckCard::SetUpgrade(std::int32_t value, bool forced)
{
    // A refusal leaves the level, the upgraded mark and the dirty state untouched.
    if (!CanUpgradeTo(value, forced))
        return false;
    _entry->Upgrade = value;
    _isUpgraded = true;
    IsDirty(true);
    return true;
}

Resources::ECardPriority DeckCard::Priority() const
{
    // The Innate formula is evaluated at each read and the stored priority is never overwritten by
    // it, so the stored value shows again as soon as the formula stops holding.
    if (IsInnate())
        return Resources::ECardPriority::Innate;
    return _priority == Resources::ECardPriority::NotSet ? Resources::ECardPriority::Default : _priority;
}

void DeckCard::Priority(Resources::ECardPriority value) { WorldObject::Set(_priority, value); }

const std::string& DeckCard::EnergyCostParam() const
{
    // Initialize has to come before Value, because the text may need building again since the last
    // read.
    _energyCostParam->Initialize();
    return _energyCostParam->Value();
}

std::int32_t DeckCard::EnergyCostBase() const
{
    const auto data = Data();
    return data ? Eval(data->EnergyCost).Int32() : 0;
}

std::int32_t DeckCard::EnergyCost() const
{
    // This call comes before PlainValue because it brings the text up to date, and the number read
    // below belongs to that text.
    const std::string& formula = EnergyCostParam();
    // Read as a number when the text was built.
    std::int32_t plain = 0;
    if (_energyCostParam->PlainValue(plain))
        return plain;
    // A formula that evaluates to -2 gives a cost of 0.
    return std::max(0, Eval(formula).Int32());
}

// Compares evaluated numbers, not texts: a replacement formula that yields the same number as the
// data's formula counts as unmodified.
bool DeckCard::IsEnergyCostModified() const { return EnergyCost() != EnergyCostBase(); }

void DeckCard::SetEnergyCost(const std::string& formula)
{
    _energyCostParam->ModifyBaseValue(formula, ModifiableParam::LifetimeForGood);
}

void DeckCard::ResetEnergyCost()
{
    // Resetting installs the data's formula as a new lasting base value, the same way
    // SetEnergyCost installs a custom one.
    const auto data = Data();
    _energyCostParam->ModifyBaseValue(data ? data->EnergyCost : std::string(), ModifiableParam::LifetimeForGood);
}

// An empty text is false (Eval's answer for it), and most cards' innate and exhaust texts are
// empty: read without a value made and let go for each ask.
bool DeckCard::IsInnate() const
{
    const auto& data = Data();
    return data && !data->Innate.empty() && Eval(data->Innate).Bool();
}

bool DeckCard::IsExhaust() const
{
    const auto& data = Data();
    if (!data)
        return false;
    // Two sources can make a card exhaust: the Exhaust formula, and a script variable in the data.
    // The variable is consulted only when the formula is empty or false, so it can add exhaust but
    // never cancel it.
    if (!data->Exhaust.empty() && Eval(data->Exhaust).Bool())
        return true;
    // Asked at each card played; hardly any card's data holds the variable, so it is searched for
    // before a value is made to evaluate it into.
    if (data->Variables == nullptr || data->Variables->Find(Resources::Card::ExhaustVariableName) == nullptr)
        return false;
    DynamicValue value;
    return EvalVariable(Resources::Card::ExhaustVariableName, value) && value.Bool();
}

std::shared_ptr<DeckCardContext> DeckCard::EvalContext() const
{
    return Sys::MakeShared<DeckCardContext>(SharedFromThisAs<DeckCard>());
}

DynamicValue DeckCard::Eval(const std::string& formula) const
{
    // An empty text is false in any context (most cards' innate and exhaust texts), so no
    // context need be found or made for it.
    if (formula.empty())
        return DynamicValue::False;
    // A card's cost, innate and exhaust formulas are read several times a battle: a context made
    // for each would cost more than most of the formulas. One made before the card had its shared
    // owner (no card to name) is not kept.
    if (!_evalContext || _evalContext->Parent() != ContextSupport::ContextOf(Player()) ||
        _evalContext->Card().get() != this) {
        // Reached when no context is kept yet, when the owner's context is no longer the parent of
        // the kept one, or when the kept one names another card.
        auto fresh = EvalContext();
        // A context that does not name this card serves this one evaluation and is dropped, so the
        // next call tries again to get one that can be kept.
        if (fresh->Card().get() != this)
            return EvalIn(fresh, formula);
        _evalContext = std::move(fresh);
    }
    // A copy: an evaluation reading "cost" evaluates again, and a changed owner replaces the
    // context while the outer evaluation still uses it.
    const std::shared_ptr<Common::BaseContext> context = _evalContext;
    return EvalIn(context, formula);
}

bool DeckCard::EvalVariable(std::string_view name, DynamicValue& value) const
{
    const auto& data = Data();
    if (!data)
        return false;
    // Formula variables are evaluated through this card's own Eval, so they see the same context
    // as its cost, innate and exhaust texts.
    return EffectsHostExtensions::EvalVariableBy(
        *data, name, [this](const std::string& text) { return Eval(text); }, value);
}

bool DeckCard::GetEmbeddedVariable(std::string_view name, Sys::Box& value) const
{
    // Built-in names are matched first, so a script variable in the data with one of these names
    // is hidden by them. The base class is asked last.
    if (name == "upgrade") {
        value = Sys::Box::From(Upgrade());
        return true;
    }
    if (name == "cost") {
        value = Sys::Box::From(EnergyCost());
        return true;
    }
    if (name == "exhaust") {
        value = Sys::Box::From(IsExhaust());
        return true;
    }
    if (name == "innate") {
        value = Sys::Box::From(IsInnate());
        return true;
    }
    if (name == "is_max_upgrade") {
        // At or above the maximum counts as max, so a card raised to 5 with a maximum of 3 still
        // answers true.
        value = Sys::Box::From(Upgrade() >= UpgradeMax());
        return true;
    }
    DynamicValue variable;
    if (EvalVariable(name, variable)) {
        value = Sys::Box::From(variable);
        return true;
    }
    return EventsUser::GetEmbeddedVariable(name, value);
}

void DeckCard::OnDestroy()
{
    EventsUser::OnDestroy();
    // The parameter is a world object that the card's constructor made, so it is destroyed along
    // with the card.
    if (_energyCostParam)
        _energyCostParam->Destroy();
}

// ---- Relic ----

Relic::Relic(Sys::Blank b) noexcept : EventsUser(b) {}

Relic::Relic(Tidewell::IWorld& world, std::int32_t value, const std::shared_ptr<Resources::Relic>& data,
             const std::shared_ptr<Raid::Player>& owner, std::shared_ptr<BattleContext> bcontext, std::int32_t upgrade,
             bool callApply)
    : EventsUser(world, owner), value_(value), entry_(Sys::MakeShared<PlayerRelicEntry>(data, upgrade))
{
    // Runs after the value and the entry are set, so the context and script are built for a relic
    // that already has its data. OnApply below is skipped when no script was bound, even if
    // callApply is true.
    Initialize(std::move(bcontext));
    if (callApply && _wrapper)
        _wrapper->OnApply();
}

Relic::~Relic() = default;

void Relic::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    const auto self = SharedFromThisAs<Relic>();
    // Made even without a battle context, so Eval works on a relic that has no script.
    _context = Sys::MakeShared<RelicContext>(self);
    // The old script gets OnDestroy before it is released, so calling Initialize again does not
    // leave two scripts bound to one relic.
    if (_wrapper) {
        _wrapper->OnDestroy();
        _wrapper.reset();
    }
    if (bcontext && IsWritable(*this))
        _wrapper = MakeRelicWrapper(bcontext, self);
}

void Relic::Value(std::int32_t value) { WorldObject::Set(value_, value); }

std::shared_ptr<Resources::Relic> Relic::Data() const { return entry_ ? entry_->Item : nullptr; }

std::int32_t Relic::Upgrade() const noexcept { return entry_ ? entry_->Upgrade : 0; }

bool Relic::SetFlag(ERelicStatusFlags flags, bool value)
{
    // Setting Depleted on 0 gives 0 | 1 = 1, and clearing it gives 1 & ~1 = 0. Setting it a second
    // time gives 1 again, which returns false without marking the relic dirty.
    const ERelicStatusFlags next = value ? _statusFlags | flags : _statusFlags & ~flags;
    if (next == _statusFlags)
        return false;
    _statusFlags = next;
    IsDirty(true);
    return true;
}

void Relic::Activate(const WorldObjectPtr& target) { Activate(std::vector<WorldObjectPtr>{target}); }

// Only sends the event; the relic's script is not called from here. Without a world nothing
// happens.
void Relic::Activate(std::vector<WorldObjectPtr> targets)
{
    Tidewell::IWorld* world = World();
    if (!world)
        return;
    auto evt = Sys::MakeShared<ItemAppliedEvent>(SharedFromThis());
    evt->Owner = Owner();
    evt->Targets = ToArray(std::move(targets));
    world->SendEvent(std::move(evt));
}

DynamicValue Relic::Eval(const std::string& formula) const
{
    // The relic's context lives as long as the relic uses it, so unlike the cards' EvalIn this
    // does not dispose of it after an evaluation.
    return _context ? _context->Eval(formula) : DynamicValue::False;
}

bool Relic::GetEmbeddedVariable(std::string_view name, Sys::Box& value) const
{
    if (name == "value") {
        value = Sys::Box::From(value_);
        return true;
    }
    if (name == "upgrade") {
        value = Sys::Box::From(Upgrade());
        return true;
    }
    if (name == "is_max_upgrade") {
        const auto data = Data();
        // Without data the maximum is taken as 0.
        value = Sys::Box::From(Upgrade() >= (data ? data->MaxUpgrade : 0));
        return true;
    }
    return EventsUser::GetEmbeddedVariable(name, value);
}

void Relic::OnDestroy()
{
    EventsUser::OnDestroy();
    if (_wrapper) {
        _wrapper->OnDestroy();
        _wrapper.reset();
    }
}

// ---- Potion ----

Potion::Potion(Sys::Blank b) noexcept : WorldObject(b) {}

Potion::Potion(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& owner,
               const std::shared_ptr<Resources::Potion>& data, std::int32_t upgrade,
               std::shared_ptr<BattleContext> bcontext)
    : WorldObject(world), _entry(Sys::MakeShared<PlayerPotionEntry>(data, upgrade)), _owner(owner)
{
    Initialize(std::move(bcontext));
}

Potion::~Potion() = default;

void Potion::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    _bcontext = std::move(bcontext);
    // Without a battle context no new context or script is made, and Fighter finds nobody.
    if (!_bcontext)
        return;
    const auto self = SharedFromThisAs<Potion>();
    _context = Sys::MakeShared<ApplyPotionContext>(_bcontext, self);
    // The targets are a serialized field, so after a load this hands the new context those chosen
    // before the save.
    _context->RefreshTargets(std::vector<FighterPtr>(_targets.begin(), _targets.end()));
    if (_wrapper) {
        _wrapper->OnDestroy();
        _wrapper.reset();
    }
    if (IsWritable(*this))
        _wrapper = MakePotionWrapper(_bcontext, self);
}

std::shared_ptr<Resources::Potion> Potion::Data() const { return _entry ? _entry->Item : nullptr; }

std::int32_t Potion::Upgrade() const noexcept { return _entry ? _entry->Upgrade : 0; }

FighterSequence Potion::Targets() const
{
    return FighterSequence::OfObjects(std::vector<WorldObjectPtr>(_targets.begin(), _targets.end()));
}

FighterPtr Potion::Fighter() const
{
    // The owner is held weakly, so it may already be gone; that reads the same as having no
    // battle.
    const auto owner = Owner();
    return owner && _bcontext ? _bcontext->FindFighter(*owner) : nullptr;
}

bool Potion::CanStartApply(const std::shared_ptr<Raid::Battle>& battle, const FighterPtr& target) const
{
    using Resources::ELocationFilter;
    const auto data = Data();
    if (!data)
        return false;
    if (!target)
        return HasAnyFlag(data->Location, ELocationFilter::Dungeon) || HasAnyFlag(data->Target, Resources::ETarget::Self);
    // The battle is checked before use, so a target given without a battle is a refusal.
    return battle && HasAnyFlag(data->Location, ELocationFilter::Battle) && battle->HaveFighter(*target);
}

bool Potion::StartApply(const std::shared_ptr<Raid::Battle>& battle, const FighterPtr& target, std::int32_t& count)
{
    // Cleared first, so a refused call reports 0 applications.
    count = 0;
    if (!CanStartApply(battle, target))
        return false;
    const auto data = Data();
    std::vector<FighterPtr> targets;
    // With no fighter or no battle the target list stays empty and the call still succeeds, which
    // is the case for a potion used in the dungeon.
    if (const FighterPtr fighter = Fighter(); fighter && battle)
        targets = battle->CollectTargets(fighter, target, data->Target, false);
    _targets = ToArray(targets);
    IsDirty(true);
    // The context must hold the new targets before the script is asked for its count below.
    if (_context)
        _context->RefreshTargets(targets);
    // Without a script, as in a read-only world, the count is 0 although the call returns true.
    count = _wrapper ? _wrapper->ApplyCount() : 0;
    return true;
}

// Works on the targets left by the last StartApply, so that call has to come first. The event goes
// out before the script's OnApply, so it is sent ahead of the effects that call brings about.
void Potion::Apply()
{
    if (Tidewell::IWorld* world = World()) {
        auto evt = Sys::MakeShared<ItemAppliedEvent>(SharedFromThis());
        evt->Owner = Fighter();
        // The event wants world objects while the potion stores fighters, so each pointer is
        // converted as it is copied into an array already sized for it.
        evt->Targets = Sys::Array<WorldObjectPtr>(_targets.size());
        std::copy(_targets.begin(), _targets.end(), evt->Targets.begin());
        world->SendEvent(std::move(evt));
    }
    if (_wrapper)
        _wrapper->OnApply();
}

void Potion::OnDestroy()
{
    WorldObject::OnDestroy();
    if (_wrapper) {
        _wrapper->OnDestroy();
        _wrapper.reset();
    }
}

SYS_DEFINE_TYPE_OF(ERelicStatusFlags, "Vorlenmark.Raid.ERelicStatusFlags")
{
    t.Module("Raid.Logic").Flags();
    t.Member("None", ERelicStatusFlags::None).Member("Depleted", ERelicStatusFlags::Depleted);
}

namespace {

// Shared body for the three entry types, so their registered fields cannot drift apart.
template <class T>
void DescribeEntry(Sys::TypeBuilder<PlayerItemEntry<T>>& t)
{
    t.template Generic<T>("Vorlenmark.Raid.PlayerItemEntry`1").Module("Raid.Logic").Serializable();
    t.Field("Item", &PlayerItemEntry<T>::Item);
    t.Field("Upgrade", &PlayerItemEntry<T>::Upgrade);
}

} // namespace

// Defines the two static members that the type system needs for one entry type. The header
// declares the SysStaticType specializations, so a new item kind needs a line in both places.
#define VM_PLAYER_ITEM_ENTRY(T)                                                                      \
    template <>                                                                                      \
    void PlayerItemEntry<T>::SysDescribe(Sys::TypeBuilder<PlayerItemEntry>& t)                         \
    {                                                                                                \
        DescribeEntry<T>(t);                                                                         \
    }                                                                                                \
    template <>                                                                                      \
    const Sys::TypeInfo& PlayerItemEntry<T>::SysStaticType()                                           \
    {                                                                                                \
        return Sys::TemplateRegistration<PlayerItemEntry>();                                          \
    }
VM_PLAYER_ITEM_ENTRY(Resources::Card)
VM_PLAYER_ITEM_ENTRY(Resources::Relic)
VM_PLAYER_ITEM_ENTRY(Resources::Potion)
#undef VM_PLAYER_ITEM_ENTRY

template <>
void EventsUser<Player>::SysDescribe(Sys::TypeBuilder<EventsUser>& t)
{
    t.template Generic<Player>("Vorlenmark.Raid.EventsUser`1").Module("Raid.Logic").Abstract();
    t.Base<Common::WorldVariableHost>();
    // The owner is registered here once for both cards and relics, which name this type as their
    // base; Potion has another base and registers its own.
    t.Field("_owner", &EventsUser::_owner).NonPublic().SerializeField();
}
template <>
const Sys::TypeInfo& EventsUser<Player>::SysStaticType()
{
    return Sys::TemplateRegistration<EventsUser>();
}

} // namespace Raid

using namespace Raid;

SYS_DEFINE_TYPE(Raid::PlayerCardEntry, "Vorlenmark.Raid.PlayerCardEntry")
{
    t.Module("Raid.Logic").Base<PlayerItemEntry<Resources::Card>>().Serializable();
}
SYS_DEFINE_TYPE(Raid::PlayerRelicEntry, "Vorlenmark.Raid.PlayerRelicEntry")
{
    t.Module("Raid.Logic").Base<PlayerItemEntry<Resources::Relic>>().Serializable();
}
SYS_DEFINE_TYPE(Raid::PlayerPotionEntry, "Vorlenmark.Raid.PlayerPotionEntry")
{
    t.Module("Raid.Logic").Base<PlayerItemEntry<Resources::Potion>>().Serializable();
}
SYS_DEFINE_TYPE(Raid::DeckCard, "Vorlenmark.Raid.DeckCard")
{
    t.Module("Raid.Logic").Base<EventsUser<Raid::Player>>();
    // The reused evaluation context is left out of this list because Eval can make it again at any
    // time.
    t.Field("_entry", &DeckCard::_entry).NonPublic().SerializeField();
    t.Field("_priority", &DeckCard::_priority).NonPublic().SerializeField();
    t.Field("_energyCostParam", &DeckCard::_energyCostParam).NonPublic().SerializeField();
    t.Field("_isUpgraded", &DeckCard::_isUpgraded).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::Relic, "Vorlenmark.Raid.Relic")
{
    t.Module("Raid.Logic").Base<EventsUser<Raid::Player>>();
    t.Field("value_", &Relic::value_).NonPublic().SerializeField();
    t.Field("entry_", &Relic::entry_).NonPublic().SerializeField();
    t.Field("_statusFlags", &Relic::_statusFlags).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::Potion, "Vorlenmark.Raid.Potion")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_entry", &Potion::_entry).NonPublic().SerializeField();
    t.Field("_owner", &Potion::_owner).NonPublic().SerializeField();
    // Saved so that a potion whose targets are already fixed can still be applied after a load,
    // once Initialize has run.
    t.Field("_targets", &Potion::_targets).NonPublic().SerializeField();
}
