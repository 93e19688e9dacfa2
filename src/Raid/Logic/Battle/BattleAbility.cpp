#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/MakerSlot.h"

#include <algorithm>
#include <utility>

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

BattleAbility::BattleAbility(Sys::Blank b) noexcept : EventsUser(b) {}

BattleAbility::BattleAbility(Tidewell::IWorld& world) : EventsUser(world, nullptr) {}

BattleAbility::BattleAbility(Tidewell::IWorld& world, const std::shared_ptr<CreatureFighter>& owner,
                             std::shared_ptr<BattleContext> bcontext, std::uint32_t abilityId)
    : EventsUser(world, owner), _abilityId(abilityId)
{
    Initialize(std::move(bcontext));
}

BattleAbility::~BattleAbility() = default;

void BattleAbility::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    _bcontext = std::move(bcontext);
    const auto self = SharedFromThisAs<BattleAbility>();
    _context = Sys::MakeShared<ApplyAbilityContext>(self);
    for (const auto& wrapper : _wrappers)
        wrapper->OnDestroy();
    _wrappers.clear();
    if (_bcontext)
        _wrappers = MakeAbilityWrappers(_bcontext, self);
}

std::shared_ptr<Resources::CreatureAbilityEntry> BattleAbility::Data() const
{
    // Read where the ability holds it: the entry is asked of the creature while it lives, without
    // an owner of it taken (its scripts are made from the entry, and its context reads it).
    const auto& owner = OwnerRef();
    return owner.expired() ? nullptr : Sys::Detail::StoredPointerOf(owner)->GetAbilityEntry(_abilityId);
}

bool BattleAbility::IsAttack() const
{
    for (const auto& wrapper : _wrappers)
        if (wrapper->IsAttack())
            return true;
    return false;
}

bool BattleAbility::IsHeldBack() const { return IsHeldBackBy(Owner().get()); }

bool BattleAbility::IsHeldBackBy(const Raid::Fighter* creature) const
{
    // Only whether the creature holds the buff: asked as its value is, without an owner of it.
    return creature != nullptr && IsAttack() && creature->HasBuff(Resources::EBuff::VineChain);
}

void BattleAbility::Apply(const FighterPtr& target)
{
    if (_wrappers.empty())
        return;
    // The creature is taken once, to ask whether it holds the attack back as IsHeldBack asks; the
    // entry is still Data()'s, which reads it without an owner of the creature.
    const auto creature = Owner();
    if (IsHeldBackBy(creature.get()))
        return;
    const auto entry = Data();
    const Resources::ETarget mode = entry ? entry->Target : Resources::ETarget::Inherit;
    for (const auto& wrapper : _wrappers) {
        // Selected anew for each script, so a later one sees the fighters as the earlier left them.
        std::vector<FighterPtr> targets = wrapper->TakeTargetList();
        if (_bcontext)
            _bcontext->CollectTargets(creature, target, mode, false, targets);
        _context->Targets(targets);
        const std::int32_t count = wrapper->StartApply(_context, targets);
        // The fighters let go of as soon as the script has them (weakly), as a list handed over was.
        wrapper->KeepTargetList(std::move(targets));
        for (std::int32_t i = 0; i < count; ++i)
            wrapper->Apply();
        wrapper->FinishApply();
    }
}

void BattleAbility::OnEndTurn()
{
    // Only scripts that hold targets have anything to forget, and whether an attack is held back
    // matters only to them: an ability not played this turn (most of a creature's) asks nothing.
    const bool holds = std::any_of(_wrappers.begin(), _wrappers.end(),
                                   [](const auto& wrapper) { return wrapper->HoldsTargets(); });
    if (holds && !IsHeldBack())
        for (const auto& wrapper : _wrappers)
            wrapper->OnEndTurn();
    if (_context)
        _context->ClearTargets();
}

Platform::Expressions::DynamicValue BattleAbility::Eval(const std::string& formula) const
{
    return _context ? _context->Eval(formula) : Platform::Expressions::DynamicValue::False;
}

void BattleAbility::OnDestroy()
{
    EventsUser::OnDestroy();
    for (const auto& wrapper : _wrappers)
        wrapper->OnDestroy();
    _wrappers.clear();
}

template <>
void EventsUser<CreatureFighter>::SysDescribe(Sys::TypeBuilder<EventsUser>& t)
{
    t.template Generic<CreatureFighter>("Vorlenmark.Raid.EventsUser`1").Module("Raid.Logic").Abstract();
    t.Base<Common::WorldVariableHost>();
    t.Field("_owner", &EventsUser::_owner).NonPublic().SerializeField();
}
template <>
const Sys::TypeInfo& EventsUser<CreatureFighter>::SysStaticType()
{
    return Sys::TemplateRegistration<EventsUser>();
}

BattleAbility::Factory BattleAbility::RegisterFactory(Factory factory) noexcept
{
    return MakerSlot<Factory>().exchange(factory);
}

std::shared_ptr<BattleAbility> BattleAbility::Create(Tidewell::IWorld& world, const std::shared_ptr<CreatureFighter>& owner,
                                                     const std::shared_ptr<BattleContext>& bcontext, std::uint32_t abilityId)
{
    if (const Factory maker = MakerSlot<Factory>().load())
        return maker(world, owner, bcontext, abilityId);
    return Tidewell::MakeObject<BattleAbility>(world, owner, bcontext, abilityId);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::AbilityId, "Vorlenmark.Raid.AbilityId")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Value", &Raid::AbilityId::Value);
}

SYS_DEFINE_TYPE(Raid::BattleAbility, "Vorlenmark.Raid.BattleAbility")
{
    using Raid::BattleAbility;
    t.Module("Raid.Logic").Base<Raid::EventsUser<Raid::CreatureFighter>>();
    t.Field("_abilityId", &BattleAbility::_abilityId).NonPublic().SerializeField();
}
