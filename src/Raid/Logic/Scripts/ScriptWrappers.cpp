#include "Raid/Logic/Scripts/ScriptWrappers.h"

#include <exception>
#include <source_location>
#include <string_view>
#include <utility>

#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Player/Player.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Raid {

namespace {

// The log names each wrapper as the rest of the system knows it, one source file per wrapper.
const Core::RefModule& CardModule()
{
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/CardWrapper");
    return module;
}
const Core::RefModule& PotionModule()
{
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/PotionWrapper");
    return module;
}
const Core::RefModule& AbilityModule()
{
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/AbilityWrapper");
    return module;
}
const Core::RefModule& BuffModule()
{
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/BuffWrapper");
    return module;
}
const Core::RefModule& RelicModule()
{
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/RelicWrapper");
    return module;
}
const Core::RefModule& EventModule()
{
    static const Core::RefModule module = Core::RefModule::FromPath("Raid/Logic/Scripts/EventWrapper");
    return module;
}

// The member name a constructor has in the system's log lines.
constexpr std::string_view kConstructor = ".ctor";

// Runs a hook whose failure must not break the raid step: the failure is logged at Error with its
// full text and the caller goes on as if the hook had returned.
template <class F>
void Guarded(const Core::RefModule& module, std::string_view member, F&& hook,
             std::source_location loc = std::source_location::current())
{
    try {
        hook();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        Core::Log::Write(Core::ELogLevel::Error, Sys::ExceptionFullText(failure), module, member,
                         static_cast<std::int32_t>(loc.line()), failure);
    }
}

// A card choice asked for an item (card, potion, relic or event): the item is the source, with its
// data and upgrade; nothing without the item or its player.
template <class TItem>
bool ShowItemDialog(const std::shared_ptr<TItem>& item, const std::shared_ptr<Raid::Player>& player,
                    std::vector<CardDialogEntry> candidates, std::int32_t amountMin, std::int32_t amountMax,
                    CardDialogCallback guarded)
{
    if (item == nullptr || player == nullptr)
        return false;
    return player->ShowCardDialog(item, item->Data(), item->Upgrade(), std::move(candidates), amountMin, amountMax,
                                  std::move(guarded));
}

template <class TItem>
void RestoreItemDialog(const std::shared_ptr<TItem>& item, const std::shared_ptr<Raid::Player>& player,
                       CardDialogCallback guarded)
{
    if (item != nullptr && player != nullptr)
        player->RestoreCardDialog(item, std::move(guarded));
}

std::int32_t ApplyCountOf(const ApplyScript& script, IScriptContext& context)
{
    const std::string count = script.ApplyCount();
    if (count.empty())
        return 1;
    return context.Eval(count).Int32();
}

[[noreturn]] void ThrowMissedContext(const std::string& formula)
{
    throw Sys::InvalidOperationException("Missed context (formula='" + formula + "')");
}

IScriptContext::DynamicValue EvalIn(const std::shared_ptr<Common::BaseContext>& context, const std::string& formula)
{
    if (context == nullptr)
        ThrowMissedContext(formula);
    return context->Eval(formula);
}

std::shared_ptr<Common::BaseContext> FighterContextOf(const FighterPtr& fighter)
{
    return fighter ? std::shared_ptr<Common::BaseContext>(fighter->Context()) : nullptr;
}

FighterPtr FighterOfPlayer(const BattleContext& battle, const std::shared_ptr<Raid::Player>& player)
{
    return player ? battle.FindFighter(*player) : nullptr;
}

bool IsStrike(const Sys::TypeInfo& type)
{
    static constexpr std::string_view strikes[] = {"Abilities.BaseStrike", "Abilities.ConstantStrike"};
    for (const Sys::TypeInfo* level = &type; level != nullptr; level = level->BaseType()) {
        const std::string& name = level->FullName();
        for (const std::string_view strike : strikes) {
            // Under whatever root namespace the class is registered.
            if (name == strike || (name.size() > strike.size() && name.ends_with(strike) &&
                                   name[name.size() - strike.size() - 1] == '.'))
                return true;
        }
    }
    return false;
}

bool IsWritable(const Tidewell::WorldObject& owner)
{
    const Tidewell::IWorld* world = owner.World();
    return world != nullptr && world->IsWritable();
}

[[noreturn]] void ThrowMissedScriptType(const BattleContext& battle, const Resources::EffectsHost* data)
{
    const std::string name = data ? battle.GetResourceName(*data) : std::string();
    throw Sys::InvalidCastException("Missed script type (name='" + name + "')");
}

} // namespace

// ---- CardWrapper ----

CardWrapper::CardWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<CardScript> script,
                         const std::shared_ptr<BattleCard>& card)
    : ICardContext(std::move(battle)), _script(std::move(script)), _card(card)
{
    SYS_ASSERT(_script != nullptr, "a card wrapper needs its script");
    Guarded(CardModule(), kConstructor, [&] { _script->OnInit(*this); });
}

CardWrapper::~CardWrapper()
{
    // A script may be held beyond its wrapper (Script() hands out a shared owner); the wrapper that
    // goes away must not stay behind as its context.
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
}

std::int32_t CardWrapper::StartApply(std::shared_ptr<Common::BaseContext> context, const FighterPtr&)
{
    _context = std::move(context);
    return ApplyCountOf(*_script, *this);
}

void CardWrapper::Apply(FighterSequence targets)
{
    _targets = std::move(targets);
    _script->Apply();
}

void CardWrapper::FinishApply() { _context.reset(); }

void CardWrapper::OnEndTurn()
{
    // The card's own cost bookkeeping happens in the card; nothing the script sees changes.
}

void CardWrapper::OnDestroy()
{
    _script->OnDestroy();
    UnsubscribeAll();
}

FighterPtr CardWrapper::Fighter() const
{
    const auto card = _card.lock();
    return card ? card->Fighter() : nullptr;
}

IScriptContext::DynamicValue CardWrapper::Eval(const std::string& formula)
{
    if (_context != nullptr)
        return _context->Eval(formula);
    const auto card = _card.lock();
    return EvalIn(card ? std::shared_ptr<Common::BaseContext>(card->Context()) : nullptr, formula);
}

std::shared_ptr<Common::BaseContext> CardWrapper::Context() const
{
    if (_context != nullptr)
        return _context;
    const auto card = _card.lock();
    if (card == nullptr)
        return nullptr;
    // The card builds its own context only after its script, so OnInit sees the fighter's.
    if (auto own = card->Context())
        return own;
    return FighterContextOf(card->Fighter());
}

std::shared_ptr<Raid::Player> CardWrapper::Player() const
{
    const auto card = _card.lock();
    // A creature holding a card has no player.
    const auto fighter = card ? std::dynamic_pointer_cast<PlayerFighter>(card->Fighter()) : nullptr;
    return fighter ? fighter->Owner() : nullptr;
}

bool CardWrapper::ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin,
                                 std::int32_t amountMax, CardDialogCallback callback)
{
    return ShowItemDialog(_card.lock(), Player(), std::move(candidates), amountMin, amountMax,
                          Guard(std::move(callback)));
}

void CardWrapper::RestoreCardDialog(CardDialogCallback callback)
{
    RestoreItemDialog(_card.lock(), Player(), Guard(std::move(callback)));
}

std::shared_ptr<BattleCard> CardWrapper::Card() const { return _card.lock(); }

FighterSequence CardWrapper::Targets() const { return _targets; }

// ---- PotionWrapper ----

PotionWrapper::PotionWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<PotionScript> script,
                             const std::shared_ptr<Raid::Potion>& potion, const std::shared_ptr<Raid::Player>& owner)
    : IPotionContext(std::move(battle)), _script(std::move(script)), _owner(owner), _potion(potion)
{
    SYS_ASSERT(_script != nullptr, "a potion wrapper needs its script");
    Guarded(PotionModule(), kConstructor, [&] { _script->OnInit(*this); });
}

PotionWrapper::~PotionWrapper()
{
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
}

std::int32_t PotionWrapper::ApplyCount() { return ApplyCountOf(*_script, *this); }

void PotionWrapper::OnApply() { _script->Apply(); }

void PotionWrapper::OnDestroy()
{
    _script->OnDestroy();
    UnsubscribeAll();
}

FighterPtr PotionWrapper::Fighter() const { return FighterOfPlayer(*_battle, _owner.lock()); }

IScriptContext::DynamicValue PotionWrapper::Eval(const std::string& formula)
{
    const auto context = Context();
    return context ? context->Eval(formula) : DynamicValue::None;
}

std::shared_ptr<Common::BaseContext> PotionWrapper::Context() const
{
    if (const auto potion = _potion.lock())
        if (auto own = potion->Context())
            return own;
    const auto owner = _owner.lock();
    return owner ? std::shared_ptr<Common::BaseContext>(owner->Context()) : nullptr;
}

std::shared_ptr<Raid::Player> PotionWrapper::Player() const { return _owner.lock(); }

bool PotionWrapper::ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin,
                                   std::int32_t amountMax, CardDialogCallback callback)
{
    return ShowItemDialog(_potion.lock(), _owner.lock(), std::move(candidates), amountMin, amountMax,
                          Guard(std::move(callback)));
}

void PotionWrapper::RestoreCardDialog(CardDialogCallback callback)
{
    RestoreItemDialog(_potion.lock(), _owner.lock(), Guard(std::move(callback)));
}

FighterSequence PotionWrapper::Targets() const
{
    const auto potion = _potion.lock();
    return potion ? potion->Targets() : FighterSequence();
}

std::shared_ptr<Raid::Potion> PotionWrapper::Potion() const { return _potion.lock(); }

// ---- AbilityWrapper ----

AbilityWrapper::AbilityWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<AbilityScript> script,
                               const std::shared_ptr<BattleAbility>& ability)
    : IAbilityContext(std::move(battle)), _script(std::move(script)), _ability(ability)
{
    SYS_ASSERT(_script != nullptr, "an ability wrapper needs its script");
    _isAttack = IsStrike(_script->GetType());
    Guarded(AbilityModule(), kConstructor, [&] { _script->OnInit(*this); });
}

AbilityWrapper::~AbilityWrapper()
{
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
}

std::int32_t AbilityWrapper::StartApply(std::shared_ptr<Common::BaseContext> context, std::vector<FighterPtr> targets)
{
    _context = std::move(context);
    _targets.assign(targets.begin(), targets.end());
    _script->OnStartApply();
    return ApplyCountOf(*_script, *this);
}

void AbilityWrapper::Apply() { _script->Apply(); }

void AbilityWrapper::FinishApply() { _context.reset(); }

void AbilityWrapper::OnEndTurn() { _targets.clear(); }

void AbilityWrapper::OnDestroy()
{
    _script->OnDestroy();
    UnsubscribeAll();
}

FighterPtr AbilityWrapper::Fighter() const
{
    const auto ability = _ability.lock();
    return ability ? ability->Fighter() : nullptr;
}

IScriptContext::DynamicValue AbilityWrapper::Eval(const std::string& formula)
{
    if (_context != nullptr)
        return _context->Eval(formula);
    const auto ability = _ability.lock();
    return EvalIn(ability ? std::shared_ptr<Common::BaseContext>(ability->Context()) : nullptr, formula);
}

void AbilityWrapper::ApplyBaseBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                                   Resources::EBuff buff, std::int32_t value, const WorldObjectPtr& tool)
{
    if (_context == nullptr)
        throw Sys::InvalidOperationException("Buff applied outside an application");
    _battle->ApplyBaseBuff(_context, targets, source, buff, value, tool);
}

void AbilityWrapper::ApplyBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                               const std::shared_ptr<Resources::Buff>& buff, std::int32_t value,
                               const WorldObjectPtr& tool)
{
    if (_context == nullptr)
        throw Sys::InvalidOperationException("Buff applied outside an application");
    _battle->ApplyBuff(_context, targets, source, buff, value, tool);
}

std::shared_ptr<Common::BaseContext> AbilityWrapper::Context() const
{
    if (_context != nullptr)
        return _context;
    return FighterContextOf(Fighter());
}

std::shared_ptr<BattleAbility> AbilityWrapper::Ability() const { return _ability.lock(); }

FighterSequence AbilityWrapper::Targets() const
{
    std::vector<FighterPtr> live;
    live.reserve(_targets.size());
    for (const auto& target : _targets)
        if (auto fighter = target.lock())
            live.push_back(std::move(fighter));
    return FighterSequence::Of(std::move(live));
}

// ---- BuffWrapper ----

BuffWrapper::BuffWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<BuffScript> script,
                         const std::shared_ptr<BattleBuff>& buff)
    : IBuffContext(std::move(battle)), _script(std::move(script)), _buff(buff)
{
    SYS_ASSERT(_script != nullptr, "a buff wrapper needs its script");
    Guarded(BuffModule(), kConstructor, [&] { _script->OnInit(*this); });
}

BuffWrapper::~BuffWrapper()
{
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
}

void BuffWrapper::OnApply()
{
    Guarded(BuffModule(), "OnApply", [&] { _script->OnApply(); });
}

void BuffWrapper::ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                                      EDamageModifier modify)
{
    _script->ModifyOutcomeDamage(source, damage, target, modify);
}

void BuffWrapper::ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier modify)
{
    _script->ModifyIncomeDamage(source, damage, modify);
}

void BuffWrapper::OnDestroy()
{
    _script->OnDestroy();
    UnsubscribeAll();
}

FighterPtr BuffWrapper::Fighter() const
{
    const auto buff = _buff.lock();
    return buff ? buff->Fighter() : nullptr;
}

namespace {
std::shared_ptr<Common::BaseContext> OwnContextOf(const std::weak_ptr<BattleBuff>& buff)
{
    const auto locked = buff.lock();
    return locked ? std::shared_ptr<Common::BaseContext>(locked->Context()) : nullptr;
}
} // namespace

IScriptContext::DynamicValue BuffWrapper::Eval(const std::string& formula)
{
    return EvalIn(OwnContextOf(_buff), formula);
}

void BuffWrapper::ApplyBaseBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                                Resources::EBuff buff, std::int32_t value, const WorldObjectPtr& tool)
{
    _battle->ApplyBaseBuff(OwnContextOf(_buff), targets, source, buff, value, tool);
}

void BuffWrapper::ApplyBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                            const std::shared_ptr<Resources::Buff>& buff, std::int32_t value,
                            const WorldObjectPtr& tool)
{
    _battle->ApplyBuff(OwnContextOf(_buff), targets, source, buff, value, tool);
}

std::shared_ptr<Common::BaseContext> BuffWrapper::Context() const
{
    if (auto own = OwnContextOf(_buff))
        return own;
    return FighterContextOf(Fighter());
}

std::shared_ptr<BattleBuff> BuffWrapper::Buff() const { return _buff.lock(); }

std::int32_t BuffWrapper::Value() const
{
    const auto buff = _buff.lock();
    return buff ? buff->Value() : 0;
}

void BuffWrapper::Value(std::int32_t value)
{
    const auto buff = _buff.lock();
    if (buff == nullptr)
        return;
    if (const auto fighter = buff->Fighter())
        fighter->ChangeBuff(buff->Data(), value);
}

// ---- RelicWrapper ----

RelicWrapper::RelicWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<RelicScript> script,
                           const std::shared_ptr<Raid::Relic>& relic)
    : IRelicContext(std::move(battle)), _script(std::move(script)), _relic(relic)
{
    SYS_ASSERT(_script != nullptr, "a relic wrapper needs its script");
    Guarded(RelicModule(), kConstructor, [&] { _script->OnInit(*this); });
    const Tidewell::IWorld* world = World();
    if (world == nullptr || !world->CanSubscribe() || world->Post() == nullptr)
        return;
    // These last for the relic's whole life, so they bypass the battle record (a qualified call
    // is not dispatched to the override).
    using Evt = std::shared_ptr<Tidewell::WorldEvent>;
    IScriptContext::Subscribe(
        Sys::TypeOf<StartBattleEvent>(),
        [this](const Evt& evt) { OnStartBattle(static_cast<const StartBattleEvent&>(*evt)); }, nullptr);
    IScriptContext::Subscribe(
        Sys::TypeOf<FinishBattleEvent>(),
        [this](const Evt& evt) { OnFinishBattle(static_cast<const FinishBattleEvent&>(*evt)); }, nullptr);
    IScriptContext::Subscribe(
        Sys::TypeOf<EndBattleEvent>(), [this](const Evt& evt) { OnEndBattle(static_cast<const EndBattleEvent&>(*evt)); },
        nullptr);
}

RelicWrapper::~RelicWrapper()
{
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
}

void RelicWrapper::OnApply()
{
    Guarded(RelicModule(), "OnApply", [&] { _script->OnApply(); });
}

void RelicWrapper::ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& attacker,
                                      EDamageModifier modify)
{
    _script->ModifyIncomeDamage(source, damage, attacker, modify);
}

void RelicWrapper::ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                                       EDamageModifier modify)
{
    _script->ModifyOutcomeDamage(source, damage, target, modify);
}

void RelicWrapper::OnDestroy()
{
    _script->OnDestroy();
    UnsubscribeAll();
    _subscriptionsBattle.clear();
}

FighterPtr RelicWrapper::Fighter() const { return FighterOfPlayer(*_battle, Player()); }

std::int32_t RelicWrapper::Subscribe(const Sys::TypeInfo& type, Tidewell::EventCallback callback,
                                     const WorldObjectPtr& target)
{
    const std::int32_t id = IScriptContext::Subscribe(type, std::move(callback), target);
    if (IsInBattle())
        _subscriptionsBattle.push_back(id);
    return id;
}

IScriptContext::DynamicValue RelicWrapper::Eval(const std::string& formula)
{
    const auto relic = _relic.lock();
    return EvalIn(relic ? std::shared_ptr<Common::BaseContext>(relic->Context()) : nullptr, formula);
}

std::shared_ptr<Common::BaseContext> RelicWrapper::Context() const
{
    if (const auto relic = _relic.lock())
        if (auto own = relic->Context())
            return own;
    return FighterContextOf(Fighter());
}

std::shared_ptr<Raid::Player> RelicWrapper::Player() const
{
    const auto relic = _relic.lock();
    return relic ? relic->Owner() : nullptr;
}

bool RelicWrapper::ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin,
                                  std::int32_t amountMax, CardDialogCallback callback)
{
    return ShowItemDialog(_relic.lock(), Player(), std::move(candidates), amountMin, amountMax,
                          Guard(std::move(callback)));
}

void RelicWrapper::RestoreCardDialog(CardDialogCallback callback)
{
    RestoreItemDialog(_relic.lock(), Player(), Guard(std::move(callback)));
}

std::shared_ptr<Raid::Relic> RelicWrapper::Relic() const { return _relic.lock(); }

std::shared_ptr<Raid::Battle> RelicWrapper::Battle() const
{
    const auto owner = Player();
    const auto env = _battle->Env();
    return owner && env ? env->FindBattleByPlayer(*owner) : nullptr;
}

bool RelicWrapper::IsOwnBattle(const ToggleBattleEvent& evt) const
{
    const auto current = Battle();
    return current != nullptr && evt.Battle() == current;
}

void RelicWrapper::OnStartBattle(const StartBattleEvent& evt)
{
    if (IsOwnBattle(evt))
        _script->OnStartBattle();
}

void RelicWrapper::OnFinishBattle(const FinishBattleEvent& evt)
{
    if (IsOwnBattle(evt))
        _script->OnFinishBattle();
}

void RelicWrapper::OnEndBattle(const EndBattleEvent& evt)
{
    if (!IsOwnBattle(evt))
        return;
    _script->OnEndBattle();
    const auto ids = std::exchange(_subscriptionsBattle, {});
    for (const std::int32_t id : ids)
        Unsubscribe(id);
}

// ---- EventWrapper ----

EventWrapper::EventWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<EventScript> script,
                           const std::shared_ptr<Raid::Event>& evt)
    : IEventContext(std::move(battle)), _evt(evt), _script(std::move(script))
{
    SYS_ASSERT(_script != nullptr, "an event wrapper needs its script");
    Guarded(EventModule(), kConstructor, [&] { _script->OnInit(*this); });
}

EventWrapper::~EventWrapper()
{
    if (_script->_ctx == this)
        _script->_ctx = nullptr;
}

void EventWrapper::OnStart()
{
    Guarded(EventModule(), "OnStart", [&] { _script->OnStart(); });
}

void EventWrapper::OnChoice(const std::string& codename)
{
    if (_script->OnChoiceProcess(codename))
        return;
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
    const auto evt = _evt.lock();
    return EvalIn(evt ? std::shared_ptr<Common::BaseContext>(evt->Context()) : nullptr, formula);
}

std::shared_ptr<Common::BaseContext> EventWrapper::Context() const
{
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
    return ShowItemDialog(_evt.lock(), Player(), std::move(candidates), amountMin, amountMax,
                          Guard(std::move(callback)));
}

void EventWrapper::RestoreCardDialog(CardDialogCallback callback)
{
    RestoreItemDialog(_evt.lock(), Player(), Guard(std::move(callback)));
}

std::shared_ptr<Raid::Event> EventWrapper::Event() const { return _evt.lock(); }

// ---- Script creation ----

std::unique_ptr<CardWrapper> MakeCardWrapper(const std::shared_ptr<BattleContext>& battle,
                                             const std::shared_ptr<BattleCard>& card)
{
    SYS_ASSERT(battle != nullptr && card != nullptr, "a card script needs the battle context and the card");
    if (card->Fighter() == nullptr) {
        Core::Log::Error("No owner");
        return nullptr;
    }
    if (!IsWritable(*card))
        return nullptr;
    const auto deckCard = card->DeckCard();
    const auto data = deckCard && deckCard->Data() ? deckCard->Data() : card->Data();
    if (data == nullptr)
        ThrowMissedScriptType(*battle, nullptr);
    return std::make_unique<CardWrapper>(battle, battle->CreateScript<CardScript>(*data), card);
}

std::unique_ptr<PotionWrapper> MakePotionWrapper(const std::shared_ptr<BattleContext>& battle,
                                                 const std::shared_ptr<Raid::Potion>& potion)
{
    SYS_ASSERT(battle != nullptr && potion != nullptr, "a potion script needs the battle context and the potion");
    if (!IsWritable(*potion))
        return nullptr;
    const auto data = potion->Data();
    if (data == nullptr)
        ThrowMissedScriptType(*battle, nullptr);
    return std::make_unique<PotionWrapper>(battle, battle->CreateScript<PotionScript>(*data), potion,
                                           potion->Owner());
}

std::vector<std::unique_ptr<AbilityWrapper>> MakeAbilityWrappers(const std::shared_ptr<BattleContext>& battle,
                                                                 const std::shared_ptr<BattleAbility>& ability)
{
    SYS_ASSERT(battle != nullptr && ability != nullptr, "an ability script needs the battle context and the ability");
    std::vector<std::unique_ptr<AbilityWrapper>> wrappers;
    const auto entry = ability->Data();
    if (!IsWritable(*ability) || entry == nullptr)
        return wrappers;
    for (const auto& apply : entry->Apply) {
        if (apply == nullptr || apply->Ability == nullptr)
            continue;
        auto script = battle->CreateScript<AbilityScript>(*apply->Ability, apply->Variables.get());
        wrappers.push_back(std::make_unique<AbilityWrapper>(battle, std::move(script), ability));
    }
    return wrappers;
}

std::unique_ptr<BuffWrapper> MakeBuffWrapper(const std::shared_ptr<BattleContext>& battle,
                                             const std::shared_ptr<BattleBuff>& buff)
{
    SYS_ASSERT(battle != nullptr && buff != nullptr, "a buff script needs the battle context and the buff");
    const auto data = buff->Data();
    if (!IsWritable(*buff) || data == nullptr || data->IsEmbedded())
        return nullptr;
    return std::make_unique<BuffWrapper>(battle, battle->CreateScript<BuffScript>(*data), buff);
}

std::unique_ptr<RelicWrapper> MakeRelicWrapper(const std::shared_ptr<BattleContext>& battle,
                                               const std::shared_ptr<Raid::Relic>& relic)
{
    SYS_ASSERT(battle != nullptr && relic != nullptr, "a relic script needs the battle context and the relic");
    if (!IsWritable(*relic))
        return nullptr;
    const auto data = relic->Data();
    if (data == nullptr)
        ThrowMissedScriptType(*battle, nullptr);
    return std::make_unique<RelicWrapper>(battle, battle->CreateScript<RelicScript>(*data), relic);
}

std::unique_ptr<EventWrapper> MakeEventWrapper(const std::shared_ptr<BattleContext>& battle,
                                               const std::shared_ptr<Raid::Event>& evt)
{
    SYS_ASSERT(battle != nullptr && evt != nullptr, "an event script needs the battle context and the event");
    if (!IsWritable(*evt))
        return nullptr;
    const auto data = evt->Data();
    if (data == nullptr)
        ThrowMissedScriptType(*battle, nullptr);
    return std::make_unique<EventWrapper>(battle, battle->CreateScript<EventScript>(*data), evt);
}

} // namespace Raid
