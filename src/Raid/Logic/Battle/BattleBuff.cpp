/*
 * Moves a buff's number through its life and keeps its script and turn subscription in step with
 * it. Initialize builds the context and script and files one turn event; that event leads to
 * Update, while further applications arrive through Stack and outright changes through
 * ChangeValue. The static functions hold the rules and depend on their arguments alone, so
 * NeedCreate can judge a buff that does not exist yet. A buff that has run out is not removed
 * here: IsAlive only reports it.
 */
#include "Raid/Logic/Battle/BattleBuff.h"

#include <utility>

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

BattleBuff::BattleBuff(Sys::Blank b) noexcept : EventsUser(b) {}

BattleBuff::BattleBuff(Tidewell::IWorld& world) : EventsUser(world, nullptr) {}

BattleBuff::BattleBuff(Tidewell::IWorld& world, std::int32_t value, std::shared_ptr<Resources::Buff> data,
                       const WorldObjectPtr& source, const FighterPtr& owner, std::shared_ptr<BattleContext> bcontext)
    : EventsUser(world, owner), _valueBase(value), _value(value), _source(source), _data(std::move(data))
{
    // Called from a constructor, this runs BattleBuff's own Initialize even when a derived class
    // overrides it.
    Initialize(std::move(bcontext));
}

// Defined here because the header only forward-declares BuffWrapper, and destroying the unique_ptr
// members needs the complete type.
BattleBuff::~BattleBuff() = default;

void BattleBuff::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    _bcontext = std::move(bcontext);
    const auto self = SharedFromThisAs<BattleBuff>();
    _context = Sys::MakeShared<BuffContext>(self);
    // The earlier script is shut down before its replacement is made, so a repeated call never
    // leaves two scripts reacting for one buff.
    if (_wrapper) {
        _wrapper->OnDestroy();
        _wrapper.reset();
    }
    if (_bcontext)
        _wrapper = MakeBuffWrapper(_bcontext, self);

    Tidewell::IWorld* world = World();
    const auto owner = Owner();
    // Leaving here still keeps the context and script made above; the buff merely gets no turn
    // event and so does not count down by itself.
    if (world == nullptr || !world->CanSubscribe() || world->Post() == nullptr || owner == nullptr)
        return;
    const auto id = static_cast<std::int32_t>(Id());
    // Bound again (after a load, or by a second call) it must not count down twice per turn.
    world->Post()->UnsubscribeAll(id);
    // Only one of the two is filed, so the buff counts down once per owner turn.
    if (_data && HasAnyFlag(_data->Flags, Resources::EBuffFlag::UpdateOnStartTurn))
        world->Post()->SubscribeWeak<StartTurnEvent>(id, self, &BattleBuff::OnStartTurn, owner);
    else
        world->Post()->SubscribeWeak<EndTurnEvent>(id, self, &BattleBuff::OnEndTurn, owner);
}

Resources::EBuff BattleBuff::Type() const
{
    // The cast gives null for absent data as well as for another kind of buff, so both answer
    // Custom.
    const auto* base = dynamic_cast<const Resources::BaseBuff*>(_data.get());
    return base ? base->Type : Resources::EBuff::Custom;
}

bool BattleBuff::IsAlive() const { return _data != nullptr && CalcAlive(_data->AliveOp, _value); }

bool BattleBuff::IsInfinite() const
{
    if (_data == nullptr)
        return false;
    // Each bound counts only with its own flag. With InfinityIfVeryBig, 32767 is infinite and
    // 32766 is not; with InfinityIfNegative, -1 is infinite and 0 is not.
    return (HasAnyFlag(_data->Flags, Resources::EBuffFlag::InfinityIfNegative) && _value < 0) ||
           (HasAnyFlag(_data->Flags, Resources::EBuffFlag::InfinityIfVeryBig) && _value > InfinityValue - 1);
}

bool BattleBuff::CalcAlive(Resources::EAliveOp op, std::int32_t value) noexcept
{
    using Op = Resources::EAliveOp;
    switch (op) {
    case Op::GreaterZero: return value > 0;
    case Op::NonEqualZero: return value != 0;
    case Op::Always: return true;
    case Op::GreaterOrEqualZero: return value >= 0;
    case Op::LessOrEqualZero: return value <= 0;
    }
    // Reached only by a value outside the enumerators, which counts as not alive.
    return false;
}

std::int32_t BattleBuff::Stack(Resources::EStackOp op, std::int32_t value, std::int32_t valuePrev) noexcept
{
    // Values are 32-bit and wrap as the runtime's do.
    switch (op) {
    case Resources::EStackOp::Add: return Sys::WrappingAdd(valuePrev, value);
    case Resources::EStackOp::Mul: return Sys::WrappingMul(valuePrev, value);
    case Resources::EStackOp::None: break;
    }
    return valuePrev;
}

std::int32_t BattleBuff::Update(Resources::EUpdateOp op, std::int32_t value) noexcept
{
    switch (op) {
    case Resources::EUpdateOp::Decrement: return Sys::WrappingSub(value, 1);
    case Resources::EUpdateOp::Keep: return value;
    case Resources::EUpdateOp::Nullify: return 0;
    }
    return value;
}

bool BattleBuff::NeedCreate(const Resources::Buff& data, std::int32_t value) noexcept
{
    switch (data.StackOp) {
    case Resources::EStackOp::None: return true;
    // A buff not held counts as 0, and 0 times anything stays 0, so the applied value is
    // irrelevant: GreaterOrEqualZero creates the buff, GreaterZero does not.
    case Resources::EStackOp::Mul: return CalcAlive(data.AliveOp, 0);
    case Resources::EStackOp::Add: break;
    }
    // Adding to an absent buff gives the value itself: -2 creates one under NonEqualZero but none
    // under GreaterZero.
    return CalcAlive(data.AliveOp, value);
}

bool BattleBuff::Stack(const Resources::Buff& dataNew, std::int32_t value)
{
    if (dataNew.StackOp == Resources::EStackOp::None || IsInfinite())
        return false;
    // The new application's data picks the operation, not the data this buff holds. Holding 2 and
    // receiving 3, Add gives 5 and Mul gives 6. True means the application was taken, even if the
    // number came out the same, as when adding 0.
    _value = Stack(dataNew.StackOp, value, _value);
    IsDirty(true);
    return true;
}

void BattleBuff::Update()
{
    if (_data == nullptr)
        return;
    const std::int32_t next = Update(_data->UpdateOp, _value);
    // A step that changes nothing, such as Keep or Nullify at 0, does not mark the buff dirty.
    if (next == _value)
        return;
    _value = next;
    IsDirty(true);
}

bool BattleBuff::ChangeValue(std::int32_t value)
{
    if (_value == value)
        return false;
    _value = value;
    IsDirty(true);
    return true;
}

void BattleBuff::OnApply()
{
    // Embedded buffs are skipped even if a wrapper exists.
    if (_data && !_data->IsEmbedded() && _wrapper)
        _wrapper->OnApply();
}

void BattleBuff::Activate(const WorldObjectPtr& target) { Activate(std::vector<WorldObjectPtr>{target}); }

void BattleBuff::Activate(std::vector<WorldObjectPtr> targets)
{
    Tidewell::IWorld* world = World();
    if (world == nullptr)
        return;
    auto evt = Sys::MakeShared<ItemAppliedEvent>(SharedFromThis());
    evt->Owner = Owner();
    // The array is sized first because the move below assigns into existing slots; an empty list
    // still sends the event, with no targets.
    evt->Targets = Sys::Array<WorldObjectPtr>(targets.size());
    std::move(targets.begin(), targets.end(), evt->Targets.begin());
    world->SendEvent(std::move(evt));
}

bool BattleBuff::GetEmbeddedVariable(std::string_view name, Sys::Box& value) const
{
    // These names are matched before the base class is asked, so a stored variable called "value"
    // cannot hide the live number.
    if (name == "value") {
        value = Sys::Box::From(_value);
        return true;
    }
    if (name == "base") {
        value = Sys::Box::From(_valueBase);
        return true;
    }
    if (name == "is_infinite") {
        value = Sys::Box::From(IsInfinite());
        return true;
    }
    return EventsUser::GetEmbeddedVariable(name, value);
}

void BattleBuff::OnDestroy()
{
    EventsUser::OnDestroy();
    // The buff has no script from here on, but the wrapper, its subscriptions dropped, lives as
    // long as the buff: a script whose own value write removed its buff is still running inside
    // that wrapper and goes on to the end of its step.
    if (_wrapper) {
        _wrapper->OnDestroy();
        // The move leaves _wrapper null, so Script() gives none, OnApply does nothing, and a
        // second OnDestroy cannot overwrite the retired wrapper.
        _retired = std::move(_wrapper);
    }
}

void BattleBuff::OnStartTurn(const StartTurnEvent&) { Update(); }

void BattleBuff::OnEndTurn(const EndTurnEvent&) { Update(); }

template <>
void EventsUser<Raid::Fighter>::SysDescribe(Sys::TypeBuilder<EventsUser>& t)
{
    t.template Generic<Raid::Fighter>("Vorlenmark.Raid.EventsUser`1").Module("Raid.Logic").Abstract();
    t.Base<Common::WorldVariableHost>();
    t.Field("_owner", &EventsUser::_owner).NonPublic().SerializeField();
}
template <>
const Sys::TypeInfo& EventsUser<Raid::Fighter>::SysStaticType()
{
    return Sys::TemplateRegistration<EventsUser>();
}

} // namespace Raid

// The context, script and raid services are not among the registered fields, which is why
// Initialize has to run again after a load.
SYS_DEFINE_TYPE(Raid::BattleBuff, "Vorlenmark.Raid.BattleBuff")
{
    using Raid::BattleBuff;
    t.Module("Raid.Logic").Base<Raid::EventsUser<Raid::Fighter>>();
    t.Field("_valueBase", &BattleBuff::_valueBase).NonPublic().SerializeField();
    t.Field("_value", &BattleBuff::_value).NonPublic().SerializeField();
    t.Field("_source", &BattleBuff::_source).NonPublic().SerializeField();
    t.Field("_data", &BattleBuff::_data).NonPublic().SerializeField();
}
