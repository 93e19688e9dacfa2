#pragma once
// The wrappers that bind a script to the battle or raid object it belongs to. A wrapper is at the
// same time the script's context, and it turns the owner's life (creation, use, end of turn, start
// and end of battle, destruction) into calls of the script's hooks, guarding the hooks whose
// failure must not break the raid step.
//
// Ownership: the owner holds its wrapper (std::unique_ptr), the wrapper holds its script, the
// script keeps the wrapper as a plain pointer, which the wrapper clears when it goes away. The
// wrapper refers back to its owner weakly. The owner calls OnDestroy before it drops the wrapper,
// which removes every world-event subscription the wrapper or its script made; card-choice
// callbacks handed to the player run only while the wrapper exists.
//
// Each wrapper is defined beside the object it runs a script for: Raid/Logic/Battle
// (BattleWrappers.cpp: card, ability, buff), Raid/Logic/Player (PlayerWrappers.cpp: potion,
// relic), Raid/Logic/Events (EventWrapper.cpp); what they share is in WrapperSupport.h.
//
// Scripts exist only in the writable raid world: the Make* functions at the end build a wrapper
// for an owner the way the owners' initialisation does, and give none in a read-only replica.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Raid/Logic/Scripts/ScriptContexts.h"

namespace Raid {

class AbilityScript;
class BuffScript;
class CardScript;
class EventScript;
class PotionScript;
class RelicScript;

// One card in a battle.
class CardWrapper final : public ICardContext {
public:
    // Runs the script's OnInit; a failure is logged and the wrapper is still built.
    CardWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<CardScript> script,
                const std::shared_ptr<BattleCard>& card);
    ~CardWrapper() override;

    // ---- Called by the card ----

    // Starts an application in `context` (the card use's apply context); the number of
    // repetitions: 1 for an empty ApplyCount, else the formula evaluated as an integer.
    std::int32_t StartApply(std::shared_ptr<Common::BaseContext> context, const FighterPtr& target);
    // One repetition on these targets.
    void Apply(FighterSequence targets);
    // Ends the application; Eval and Context fall back to the card's own context.
    void FinishApply();
    void OnEndTurn();
    void OnDestroy();

    const std::shared_ptr<CardScript>& Script() const noexcept { return _script; }

    // ---- The context ----

    // The card's fighter.
    FighterPtr Fighter() const override;
    // The apply context while applying, else the card's own context.
    DynamicValue Eval(const std::string& formula) override;
    std::int32_t EvalInt(const std::string& formula) override;
    // The apply context, else the card's context, else the fighter's.
    std::shared_ptr<Common::BaseContext> Context() const override;
    // The owner of the card's fighter when that is a player's fighter, else none.
    std::shared_ptr<Raid::Player> Player() const override;
    // Through the player, with the card as source; false without a player.
    bool ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin, std::int32_t amountMax,
                        CardDialogCallback callback) override;
    void RestoreCardDialog(CardDialogCallback callback) override;
    std::shared_ptr<BattleCard> Card() const override;
    // The targets of the current repetition.
    FighterSequence Targets() const override;


private:
    std::shared_ptr<CardScript> _script;
    std::weak_ptr<BattleCard> _card;
    std::shared_ptr<Common::BaseContext> _context;
    FighterSequence _targets;
};

// One potion of a player.
class PotionWrapper final : public IPotionContext {
public:
    PotionWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<PotionScript> script,
                  const std::shared_ptr<Raid::Potion>& potion, const std::shared_ptr<Raid::Player>& owner);
    ~PotionWrapper() override;

    // ---- Called by the potion ----

    // 1 for an empty ApplyCount, else the formula evaluated as an integer.
    std::int32_t ApplyCount();
    // One application; a failing script is logged.
    void OnApply();
    void OnDestroy();

    const std::shared_ptr<PotionScript>& Script() const noexcept { return _script; }

    // ---- The context ----

    // The owner's battle fighter; none outside a battle.
    FighterPtr Fighter() const override;
    // In Context(); no result without one.
    DynamicValue Eval(const std::string& formula) override;
    // The potion's context, else the owner's.
    std::shared_ptr<Common::BaseContext> Context() const override;
    std::shared_ptr<Raid::Player> Player() const override;
    bool ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin, std::int32_t amountMax,
                        CardDialogCallback callback) override;
    void RestoreCardDialog(CardDialogCallback callback) override;
    // The potion's chosen targets.
    FighterSequence Targets() const override;
    std::shared_ptr<Raid::Potion> Potion() const override;


private:
    std::shared_ptr<PotionScript> _script;
    std::weak_ptr<Raid::Player> _owner;
    std::weak_ptr<Raid::Potion> _potion;
};

// One scripted entry of a creature ability.
class AbilityWrapper final : public IAbilityContext {
public:
    AbilityWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<AbilityScript> script,
                   const std::shared_ptr<BattleAbility>& ability);
    ~AbilityWrapper() override;

    // ---- Called by the ability ----

    // Keeps the context and the targets, runs the script's OnStartApply and then gives the count
    // (1 for an empty ApplyCount, else the formula evaluated as an integer).
    std::int32_t StartApply(std::shared_ptr<Common::BaseContext> context, const std::vector<FighterPtr>& targets);
    // The list an application's targets are collected into, lent to the ability for each use and
    // given back emptied once StartApply has them: a creature's every turn refills one list.
    std::vector<FighterPtr> TakeTargetList() noexcept { return std::exchange(_targetList, {}); }
    void KeepTargetList(std::vector<FighterPtr> list) noexcept
    {
        list.clear();
        _targetList = std::move(list);
    }
    void Apply();
    // Forgets the apply context; the targets stay until the end of the fighter's turn.
    void FinishApply();
    void OnEndTurn();
    void OnDestroy();
    // Whether OnEndTurn would forget anything: most of a creature's abilities were not played in
    // the turn, so their ends need not ask whether an attack is held back.
    bool HoldsTargets() const noexcept { return !_targets.empty(); }

    const std::shared_ptr<AbilityScript>& Script() const noexcept { return _script; }

    // ---- The context ----

    // The ability's creature.
    FighterPtr Fighter() const override;
    // The apply context while applying, else the ability's own context.
    DynamicValue Eval(const std::string& formula) override;
    std::int32_t EvalInt(const std::string& formula) override;
    // With the apply context only: outside an application Sys::InvalidOperationException, since
    // the buff's value formula has nothing to be evaluated in.
    void ApplyBaseBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                       Resources::EBuff buff, std::int32_t value, const WorldObjectPtr& tool) override;
    void ApplyBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                   const std::shared_ptr<Resources::Buff>& buff, std::int32_t value,
                   const WorldObjectPtr& tool) override;
    // The apply context, else the fighter's.
    std::shared_ptr<Common::BaseContext> Context() const override;
    std::shared_ptr<BattleAbility> Ability() const override;
    // The targets given to StartApply that are still there, until the end of the fighter's turn.
    FighterSequence Targets() const override;
    // The script is a strike (Abilities.BaseStrike or Abilities.ConstantStrike, or derived).
    bool IsAttack() const override { return _isAttack; }

    using IScriptContext::ApplyBaseBuff;
    using IScriptContext::ApplyBuff;

private:
    std::shared_ptr<AbilityScript> _script;
    std::weak_ptr<BattleAbility> _ability;
    // Weak: kept across the turn, and a creature that targets itself would otherwise own itself
    // through its ability.
    std::vector<std::weak_ptr<Raid::Fighter>> _targets;
    std::shared_ptr<Common::BaseContext> _context;
    // Empty between applications: only its room is kept.
    std::vector<FighterPtr> _targetList;
    bool _isAttack = false;
};

// One buff on a fighter.
class BuffWrapper final : public IBuffContext {
public:
    BuffWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<BuffScript> script,
                const std::shared_ptr<BattleBuff>& buff);
    ~BuffWrapper() override;

    // ---- Called by the buff and its container ----

    // A failing script is logged.
    void OnApply();
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                             EDamageModifier modify);
    void ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier modify);
    void OnDestroy();

    const std::shared_ptr<BuffScript>& Script() const noexcept { return _script; }

    // ---- The context ----

    FighterPtr Fighter() const override;
    // In the buff's context.
    DynamicValue Eval(const std::string& formula) override;
    // With the buff's context.
    void ApplyBaseBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                       Resources::EBuff buff, std::int32_t value, const WorldObjectPtr& tool) override;
    void ApplyBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                   const std::shared_ptr<Resources::Buff>& buff, std::int32_t value,
                   const WorldObjectPtr& tool) override;
    // The buff's context, else the fighter's.
    std::shared_ptr<Common::BaseContext> Context() const override;
    std::shared_ptr<BattleBuff> Buff() const override;
    // The buff's current value; writing it changes the buff on its fighter.
    std::int32_t Value() const override;
    void Value(std::int32_t value) override;

    using IScriptContext::ApplyBaseBuff;
    using IScriptContext::ApplyBuff;

private:
    std::shared_ptr<BuffScript> _script;
    std::weak_ptr<BattleBuff> _buff;
};

// One relic of a player. It follows its owner's battles: subscriptions made while the owner is in
// a battle end with that battle, the others last until OnDestroy.
class RelicWrapper final : public IRelicContext {
public:
    // Runs the script's OnInit, then listens to the start, finish and end of every battle.
    RelicWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<RelicScript> script,
                 const std::shared_ptr<Raid::Relic>& relic);
    ~RelicWrapper() override;

    // ---- Called by the relic and its player ----

    // A failing script is logged.
    void OnApply();
    void ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& attacker,
                            EDamageModifier modify);
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                             EDamageModifier modify);
    void OnDestroy();

    const std::shared_ptr<RelicScript>& Script() const noexcept { return _script; }

    // ---- The context ----

    // The owner's battle fighter; none outside a battle.
    FighterPtr Fighter() const override;
    // Records the subscription when the owner is in a battle now, so it ends with that battle.
    std::int32_t Subscribe(const Sys::TypeInfo& type, Tidewell::EventCallback callback,
                           const WorldObjectPtr& target) override;
    using IScriptContext::Subscribe;
    // In the relic's context.
    DynamicValue Eval(const std::string& formula) override;
    // The relic's context, else the fighter's.
    std::shared_ptr<Common::BaseContext> Context() const override;
    std::shared_ptr<Raid::Player> Player() const override;
    bool ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin, std::int32_t amountMax,
                        CardDialogCallback callback) override;
    void RestoreCardDialog(CardDialogCallback callback) override;
    std::shared_ptr<Raid::Relic> Relic() const override;
    Raid::Relic* PeekRelic() const noexcept override;
    Tidewell::IWorld* World() const override;
    // The battle the owner is in now.
    std::shared_ptr<Raid::Battle> Battle() const override;

    // The subscriptions that end with the current battle.
    const std::vector<std::int32_t>& BattleSubscriptions() const noexcept { return _subscriptionsBattle; }


private:
    // As Subscribe: the battle's subscriptions recorded.
    std::int32_t SubscribeGuarded(const Sys::TypeInfo& type, Tidewell::EventCallback guarded,
                                  const WorldObjectPtr& target) override;
    // Battle() without owners taken, for the tests that only compare it: every battle toggle and
    // every subscription of a relic's script asks.
    const Raid::Battle* PeekBattle() const;
    // True when the event is about the battle the owner is in now.
    bool IsOwnBattle(const ToggleBattleEvent& evt) const;
    void OnStartBattle(const StartBattleEvent& evt);
    void OnFinishBattle(const FinishBattleEvent& evt);
    void OnEndBattle(const EndBattleEvent& evt);

    std::shared_ptr<RelicScript> _script;
    std::weak_ptr<Raid::Relic> _relic;
    std::vector<std::int32_t> _subscriptionsBattle;
};

// One player's instance of a dungeon event.
class EventWrapper final : public IEventContext {
public:
    EventWrapper(std::shared_ptr<BattleContext> battle, std::shared_ptr<EventScript> script,
                 const std::shared_ptr<Raid::Event>& evt);
    ~EventWrapper() override;

    // ---- Called by the event ----

    // A failing script is logged.
    void OnStart();
    // A choice the event does not allow now, or that the script does not handle, is logged as
    // "Choice process failed (codename='...' event='...')" and changes nothing.
    void OnChoice(const std::string& codename);
    void OnHold();
    void OnDestroy();

    const std::shared_ptr<EventScript>& Script() const noexcept { return _script; }

    // ---- The context ----

    // An event has no fighter.
    FighterPtr Fighter() const override { return nullptr; }
    // In the event's context.
    DynamicValue Eval(const std::string& formula) override;
    // The event's context, else the owner's.
    std::shared_ptr<Common::BaseContext> Context() const override;
    std::shared_ptr<Raid::Player> Player() const override;
    bool ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin, std::int32_t amountMax,
                        CardDialogCallback callback) override;
    void RestoreCardDialog(CardDialogCallback callback) override;
    std::shared_ptr<Raid::Event> Event() const override;


private:
    std::weak_ptr<Raid::Event> _evt;
    std::shared_ptr<EventScript> _script;
};

// ---- Script creation for the owners ----
//
// Each builds the owner's wrapper the way its initialisation does: none when the owner's world is
// not writable; else the script class the data asset names (its ScriptType, or its resource name)
// in the asset's family, made with the asset's variables, and the wrapper around it. A class that
// is not found is an Sys::InvalidCastException "Missed script type (name='<resource name>')".
// The owner builds its expression context first (a card builds it after), and keeps what it gets.

// None also for a card without a fighter (logged "No owner"). The class is named by the deck
// card's data when the card was dealt from one.
std::unique_ptr<CardWrapper> MakeCardWrapper(const std::shared_ptr<BattleContext>& battle,
                                             const std::shared_ptr<BattleCard>& card);
// The same for a card known to have its fighter, dealt from `deckCard` (or from none): a card in
// its constructor, whose own reads would answer these.
std::unique_ptr<CardWrapper> MakeCardWrapper(const std::shared_ptr<BattleContext>& battle,
                                             const std::shared_ptr<BattleCard>& card,
                                             const std::shared_ptr<DeckCard>& deckCard);
std::unique_ptr<PotionWrapper> MakePotionWrapper(const std::shared_ptr<BattleContext>& battle,
                                                 const std::shared_ptr<Raid::Potion>& potion);
// One wrapper per entry of the ability's Apply list that has an Ability asset, in list order; the
// entry's variables override the asset's.
std::vector<std::unique_ptr<AbilityWrapper>> MakeAbilityWrappers(const std::shared_ptr<BattleContext>& battle,
                                                                 const std::shared_ptr<BattleAbility>& ability);
// None also for a buff without data or with embedded data.
std::unique_ptr<BuffWrapper> MakeBuffWrapper(const std::shared_ptr<BattleContext>& battle,
                                             const std::shared_ptr<BattleBuff>& buff);
std::unique_ptr<RelicWrapper> MakeRelicWrapper(const std::shared_ptr<BattleContext>& battle,
                                               const std::shared_ptr<Raid::Relic>& relic);
std::unique_ptr<EventWrapper> MakeEventWrapper(const std::shared_ptr<BattleContext>& battle,
                                               const std::shared_ptr<Raid::Event>& evt);

} // namespace Raid
