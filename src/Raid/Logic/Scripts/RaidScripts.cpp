/*
 * Gives the script base classes their shared behaviour and registers them with the runtime type
 * system. Apply is the guarded way into OnApply, while the damage and turn hooks do nothing until
 * a derived class overrides them. A relic script holds its context from OnInit on but its fighter
 * only for a battle, so it can subscribe either in OnInit or in OnStartBattle. Event choices pass
 * a check against the live event before they reach the script.
 */
#include "Raid/Logic/Scripts/RaidScripts.h"

#include <exception>
#include <vector>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/Event.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Raid {

// Shared by the Ctx() accessors of the script classes; the message takes its name from the
// script's GetType(), which tells the log reader which class was left unbound.
void Detail::ThrowNoContext(const Sys::Object& script)
{
    throw Sys::InvalidOperationException("Script without context (type='" + script.GetType().FullName() + "')");
}

void ApplyScript::Apply()
{
    try {
        OnApply();
    } catch (...) {
        // Also catches the exception Ctx() throws for an unbound script. std::current_exception()
        // has to be read inside the handler, as it is null once the handler has ended.
        Core::Log::Error(std::current_exception());
    }
}

void BuffScript::ModifyOutcomeDamage(const WorldObjectPtr&, Damage&, const FighterPtr&, EDamageModifier) {}
void BuffScript::ModifyIncomeDamage(const WorldObjectPtr&, Damage&, EDamageModifier) {}

void RelicScript::OnInit(IRelicContext& ctx)
{
    // Stored before anything else, because MakeBattleSubscriptions reaches the context through
    // Ctx() and would throw without it.
    _ctx = &ctx;
    _fighter = ctx.Fighter();
    // Outside a battle nothing is subscribed here; OnStartBattle does it later.
    if (ctx.IsInBattle())
        MakeBattleSubscriptions();
}

void RelicScript::ModifyIncomeDamage(const WorldObjectPtr&, Damage&, const FighterPtr&, EDamageModifier) {}
void RelicScript::ModifyOutcomeDamage(const WorldObjectPtr&, Damage&, const FighterPtr&, EDamageModifier) {}

void RelicScript::MakeBattleSubscriptions()
{
    // Through the virtual hooks, so a relic class overriding them is reached.
    IRelicContext& ctx = Ctx();
    // The handlers capture a plain `this`, so a subscription does not keep the script alive.
    // Passing _fighter ties them to that one fighter, which is why _fighter must be set before
    // this runs.
    ctx.Subscribe<StartTurnEvent>([this](const std::shared_ptr<StartTurnEvent>& evt) { OnStartTurn(*evt); },
                                  _fighter);
    ctx.Subscribe<EndTurnEvent>([this](const std::shared_ptr<EndTurnEvent>& evt) { OnEndTurn(*evt); }, _fighter);
}

void RelicScript::OnEndTurn(const EndTurnEvent&) {}
void RelicScript::OnStartTurn(const StartTurnEvent&) {}

void RelicScript::OnStartBattle()
{
    // Fetched anew for each battle, since OnEndBattle drops the previous fighter.
    _fighter = Ctx().Fighter();
    if (_fighter == nullptr) {
        Core::Log::Error("Fighter not found");
        return;
    }
    MakeBattleSubscriptions();
}

void RelicScript::OnEndBattle() { _fighter.reset(); }

bool EventScript::OnChoiceProcess(const std::string& codename)
{
    // An event that is gone allows nothing.
    const auto evt = Ctx().Event();
    // The null test comes first, so a missing event is never asked about the codename.
    if (evt == nullptr || !evt->IsChoiceAllowed(codename))
        return false;
    return OnChoice(codename);
}

StatChangePotion::StatChangePotion() : Stat(Resources::EStat::None) {}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::BaseScript, "Vorlenmark.Raid.BaseScript") { t.Module("Raid.Logic").Abstract(); }
SYS_DEFINE_TYPE(Raid::ApplyScript, "Vorlenmark.Raid.ApplyScript") { t.Module("Raid.Logic").Abstract().Base<Raid::BaseScript>(); }
SYS_DEFINE_TYPE(Raid::CardScript, "Vorlenmark.Raid.CardScript") { t.Module("Raid.Logic").Abstract().Base<Raid::ApplyScript>(); }
SYS_DEFINE_TYPE(Raid::PotionScript, "Vorlenmark.Raid.PotionScript") { t.Module("Raid.Logic").Abstract().Base<Raid::ApplyScript>(); }
SYS_DEFINE_TYPE(Raid::AbilityScript, "Vorlenmark.Raid.AbilityScript") { t.Module("Raid.Logic").Abstract().Base<Raid::ApplyScript>(); }
SYS_DEFINE_TYPE(Raid::BuffScript, "Vorlenmark.Raid.BuffScript") { t.Module("Raid.Logic").Abstract().Base<Raid::BaseScript>(); }
SYS_DEFINE_TYPE(Raid::RelicScript, "Vorlenmark.Raid.RelicScript") { t.Module("Raid.Logic").Abstract().Base<Raid::BaseScript>(); }
// Registered without a base, matching the class, which derives from Sys::Object and not from
// BaseScript.
SYS_DEFINE_TYPE(Raid::EventScript, "Vorlenmark.Raid.EventScript") { t.Module("Raid.Logic").Abstract(); }
// Registered so that potion scripts can derive from it and its parameters are script variables;
// it is not in the script list, so no asset names it.
SYS_DEFINE_TYPE(Raid::StatChangePotion, "Vorlenmark.Raid.StatChangePotion")
{
    using Raid::StatChangePotion;
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    t.Field("Stat", &StatChangePotion::Stat).SerializeField();
    t.Field("Value", &StatChangePotion::Value).SerializeField();
}
