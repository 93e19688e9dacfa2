/*
 * Runs one dungeon event for its owner: the choices block and the current choice are serialized
 * state, and each choice is handed to a script wrapper. The wrapper is made only when a battle
 * context is given and the world is writable; without it OnChoice and Hold do nothing. Formulas
 * are evaluated through EventContext, which resolves names against the event's data, its owner and
 * the event itself. StartBattle finishes the event before it calls the battle callback.
 */
#include "Raid/Logic/World/Event.h"

#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ContextSupport.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

Event::Event(Sys::Blank b) noexcept : EventsUser(b), _choicesBlock(0), _choicesCounter(0) {}

Event::Event(Tidewell::IWorld& world, std::shared_ptr<Resources::Event> data, const std::shared_ptr<Player>& owner,
             std::shared_ptr<BattleContext> bcontext)
    : EventsUser(world, owner), _data(std::move(data))
{
    // OnStart is called here and not in Initialize, so calling Initialize again rebuilds the
    // context and the wrapper without starting the script a second time.
    Event::Initialize(std::move(bcontext));
    if (_wrapper)
        _wrapper->OnStart();
}

Event::~Event() = default;

void Event::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    const auto self = SharedFromThisAs<Event>();
    _context = Sys::MakeShared<EventContext>(self);
    if (_wrapper) {
        _wrapper->OnDestroy();
        _wrapper.reset();
    }
    const Tidewell::IWorld* world = World();
    if (bcontext && world && world->IsWritable())
        _wrapper = MakeEventWrapper(bcontext, self);
}

void Event::ChoicesBlockId(std::int32_t value)
{
    _choicesBlock = value;
    // The counter moves even when the id stays the same, so showing one block twice in a row is
    // still visible as a change: block 2 with counter 4 becomes block 2 with counter 5.
    _choicesCounter = Sys::WrappingAdd(_choicesCounter, 1);
    IsDirty(true);
}

void Event::CurrentChoice(std::string value)
{
    _currentChoice = std::move(value);
    IsDirty(true);
}

bool Event::IsChoiceAllowed(const std::string& choice) const
{
    // The room destroys a finished event only at its next status check; a choice that arrives in
    // between must not pay or reward again.
    if (IsFinished())
        return false;
    const auto data = Data();
    const std::string* condition = data ? data->GetCondition(choice) : nullptr;
    if (condition == nullptr || condition->empty())
        return true;
    return Eval(*condition).Bool();
}

void Event::OnChoice(const std::string& codename)
{
    // The local copy keeps the wrapper alive until the call returns, even if the choice leads to
    // OnDestroy, which resets _wrapper.
    if (const std::shared_ptr<EventWrapper> running = _wrapper)
        running->OnChoice(codename);
}

void Event::Hold()
{
    if (_wrapper)
        _wrapper->OnHold();
}

void Event::Finish()
{
    if (Tidewell::IWorld* world = World())
        world->SendEvent(Sys::MakeShared<EventFinishedEvent>(SharedFromThis()));
    ChoicesBlockId(FinishedBlockId);
}

void Event::StartBattle(Resources::EBattleKind battleKind, std::vector<Resources::CreatureInfo> creatures,
                        std::shared_ptr<Resources::TokenRewards> tokens,
                        std::shared_ptr<Resources::RewardsPack> rewardsPack)
{
    // The event ends even when no callback is set; the creatures and rewards are then dropped.
    Finish();
    if (!_callbackBattle)
        return;
    EncounterInfo info;
    info.Kinds = Sys::Array<Resources::EBattleKind>{battleKind};
    info.Tokens = std::move(tokens);
    info.RewardsPack = std::move(rewardsPack);
    // A copy: the callback may finish the room, which drops this event's callback.
    const EventBattleCallback callback = _callbackBattle;
    callback(Owner(), info, std::move(creatures));
}

Event::DynamicValue Event::Eval(const std::string& formula) const
{
    const auto context = Context();
    // Without a context a formula counts as false.
    return context ? context->Eval(formula) : DynamicValue::False;
}

void Event::OnDestroy()
{
    EventsUser::OnDestroy();
    if (_wrapper) {
        // The script is told of the end before its wrapper is released.
        _wrapper->OnDestroy();
        _wrapper.reset();
    }
    _callbackBattle = nullptr;
}

// The dungeon event's script context, declared with the framework (Scripts/ItemContexts.h).

using ContextSupport::ContextOf;
using ContextSupport::VariableOf;

EventContext::EventContext(const std::shared_ptr<Raid::Event>& evt)
    : BaseContext(evt ? ContextOf(evt->Owner()) : nullptr), _evt(evt)
{
}

std::shared_ptr<Common::ScriptVar> EventContext::GetScriptVariable(std::string_view name)
{
    const auto evt = Event();
    return evt ? VariableOf(evt->Data().get(), name) : nullptr;
}

std::shared_ptr<Common::IVariableHost> EventContext::GetVariableHost(std::string_view name)
{
    if (name == "owner") {
        const auto evt = Event();
        return evt ? evt->Owner() : nullptr;
    }
    if (name == "event")
        return Event();
    // Names other than "owner" and "event" are left to the base context, which was built over the
    // owner's context.
    return BaseContext::GetVariableHost(name);
}


} // namespace Raid

SYS_DEFINE_TYPE(Raid::Event, "Vorlenmark.Raid.Event")
{
    using Raid::Event;
    t.Module("Raid.Logic").Base<Raid::EventsUser<Raid::Player>>();
    // These four fields are the registered state. The context and the wrapper are not among them
    // and come from Initialize.
    t.Field("_data", &Event::_data).NonPublic().SerializeField();
    t.Field("_choicesBlock", &Event::_choicesBlock).NonPublic().SerializeField();
    t.Field("_choicesCounter", &Event::_choicesCounter).NonPublic().SerializeField();
    t.Field("_currentChoice", &Event::_currentChoice).NonPublic().SerializeField();
}
