// The script wrapper of a dungeon event, and its making. Declared with the script framework
// (Scripts/ScriptWrappers.h), defined here beside the event it runs a script for.

#include "Raid/Logic/Scripts/ScriptWrappers.h"

#include <source_location>
#include <string_view>
#include <utility>

#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/WrapperSupport.h"
#include "Raid/Logic/World/Event.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Assert.h"

namespace Raid {

using WrapperSupport::EvalIn;
using WrapperSupport::Guarded;
using WrapperSupport::IsWritable;
using WrapperSupport::kConstructor;
using WrapperSupport::RestoreItemDialog;
using WrapperSupport::ShowItemDialog;
using WrapperSupport::ThrowMissedScriptType;

namespace {

// The log names each wrapper as the rest of the system knows it, one source file per wrapper.
const Core::RefModule& EventModule()
{
    // Built once, on the first call, and shared by the log writes and guarded calls below. The
    // path is spelled out and differs from this file's own folder, so log entries stay under the
    // Scripts name wherever the file lies.
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/EventWrapper");
    return module;
}

} // namespace

// ---- EventWrapper ----

EventWrapper::EventWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<EventScript> script,
                           const std::shared_ptr<Raid::Event>& evt)
    : IEventContext(std::move(battle)), _evt(evt), _script(std::move(script))
{
    // Checked before the first use: the line below and the destructor dereference the script
    // without a test of their own.
    SYS_ASSERT(_script != nullptr, "an event wrapper needs its script");
    // Runs last, once the event and script members are set, because OnInit receives this wrapper
    // and may call back into it at once, as a card dialog event does to attach its handler again
    // after a load.
    Guarded(EventModule(), kConstructor, [&] { _script->OnInit(*this); });
}

EventWrapper::~EventWrapper()
{
    // The script may outlive this wrapper or already be bound to another one, so its back pointer
    // is cleared only while it still points here; clearing it blindly would cut off the newer
    // wrapper.
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
}

void EventWrapper::OnStart()
{
    Guarded(EventModule(), "OnStart", [&] { _script->OnStart(); });
}

void EventWrapper::OnChoice(const std::string& codename)
{
    // True means the script handled the codename. A false answer changes nothing here and is only
    // logged.
    if (_script->OnChoiceProcess(codename))
        return;
    // The name is looked up just for the log and stays empty when the event is gone or has no
    // data.
    const auto evt = _evt.lock();
    const auto data = evt ? evt->Data() : nullptr;
    const std::string name = data ? _battle->GetResourceName(*data) : std::string();
    Core::Log::Write(Core::ELogLevel::Error, "Choice process failed (codename='" + codename + "' event='" + name + "')",
                     EventModule(), "OnChoice", static_cast<std::int32_t>(std::source_location::current().line()));
}

void EventWrapper::OnHold() { _script->OnHold(); }

void EventWrapper::OnDestroy()
{
    // An event script has no destruction hook of its own.
    UnsubscribeAll();
}

IScriptContext::DynamicValue EventWrapper::Eval(const std::string& formula)
{
    // The event is held weakly, so it may have expired; the formula then goes to EvalIn with a
    // null context. Unlike Context(), this does not fall back to the player's context.
    const auto evt = _evt.lock();
    return EvalIn(evt ? std::shared_ptr<Common::BaseContext>(evt->Context()) : nullptr, formula);
}

std::shared_ptr<Common::BaseContext> EventWrapper::Context() const
{
    // The event's own context comes first, the owner's second. The fallback serves an event that
    // is alive but has no context: once the event has expired, Player() is null too and so is the
    // result.
    if (const auto evt = _evt.lock())
        if (auto own = evt->Context())
            return own;
    const auto owner = Player();
    return owner ? std::shared_ptr<Common::BaseContext>(owner->Context()) : nullptr;
}

std::shared_ptr<Raid::Player> EventWrapper::Player() const
{
    const auto evt = _evt.lock();
    return evt ? evt->Owner() : nullptr;
}

bool EventWrapper::ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin,
                                  std::int32_t amountMax, CardDialogCallback callback)
{
    // The handler is wrapped by Guard before it is handed over, since it runs later, when the
    // player answers, outside the guarded calls above.
    return ShowItemDialog(_evt.lock(), Player(), std::move(candidates), amountMin, amountMax,
                          Guard(std::move(callback)));
}

void EventWrapper::RestoreCardDialog(CardDialogCallback callback)
{
    // Takes no cards or amounts, only the handler to attach again.
    RestoreItemDialog(_evt.lock(), Player(), Guard(std::move(callback)));
}

std::shared_ptr<Raid::Event> EventWrapper::Event() const { return _evt.lock(); }

// ---- Script creation ----

std::unique_ptr<EventWrapper> MakeEventWrapper(const std::shared_ptr<BattleContext>& battle,
                                               const std::shared_ptr<Raid::Event>& evt)
{
    SYS_ASSERT(battle != nullptr && evt != nullptr, "an event script needs the battle context and the event");
    // Tested before a script is created, so an event that is not writable gets no wrapper and
    // callers must accept null.
    if (!IsWritable(*evt))
        return nullptr;
    const auto data = evt->Data();
    // This call must not return, as the next line dereferences the data.
    if (data == nullptr)
        ThrowMissedScriptType(*battle, nullptr);
    return std::make_unique<EventWrapper>(battle, battle->CreateScript<EventScript>(*data), evt);
}

} // namespace Raid
