#pragma once
// The service objects a raid script talks to. A script never touches the battle directly: it asks
// its context for its fighter, player and item, evaluates formulas through it, subscribes to world
// events through it and reaches the battle services (damage, stats, buffs, cards, targets) through
// it. The wrappers that bind a script to its owner are the concrete contexts.
//
// Despite the leading I these are classes with state: every context holds the raid's battle
// context, and the subscriptions made through it are filed under one key of its own so that
// UnsubscribeAll removes exactly those. A subscription's callback runs only while its context
// exists, so a dropped wrapper is never called back.
//
// The members that reach into a concrete battle object or the player (the caster of a tool, the
// families' worlds, a player's stat change) are defined beside those objects, in
// Raid/Logic/Battle/BattleContexts.cpp and Raid/Logic/Player/PlayerContexts.cpp.
//
// Registered names: "Vorlenmark.Raid.IScriptContext" and the family classes under the same prefix.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Tidewell/World/WorldPost.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"

namespace Sys {
class IRandom;
} // namespace Sys

namespace Raid::Resources {
class DataRoot;
} // namespace Raid::Resources

namespace Raid {

class BattleContext;

// The cards drawn per player fighter, in target order.
using DrawnCards = std::vector<std::pair<FighterPtr, std::vector<std::shared_ptr<BattleCard>>>>;
using CardFilter = std::function<bool(const BattleCard&)>;

class IScriptContext {
public:
    SYS_TYPE(IScriptContext)

    using DynamicValue = Platform::Expressions::DynamicValue;

    explicit IScriptContext(std::shared_ptr<BattleContext> battle);
    IScriptContext(const IScriptContext&) = delete;
    IScriptContext& operator=(const IScriptContext&) = delete;
    virtual ~IScriptContext();

    // ---- Virtual operations, in slot order ----

    virtual FighterPtr Fighter() const = 0;
    virtual Tidewell::IWorld* World() const = 0;
    // Subscribes to events of exactly `type` on the world's post, only those about `target` when
    // one is given, under this context's key; the subscription id (for Unsubscribe). Without a
    // world that can send events: Sys::InvalidOperationException.
    virtual std::int32_t Subscribe(const Sys::TypeInfo& type, Tidewell::EventCallback callback,
                                   const WorldObjectPtr& target);
    virtual DynamicValue Eval(const std::string& formula) = 0;
    // What Eval(formula).Int32() gives; a context that evaluates in an apply context of its own
    // reads a plain number without the formula look-up (card and ability steps ask for many).
    virtual std::int32_t EvalInt(const std::string& formula) { return Eval(formula).Int32(); }
    // The buff's value formula is evaluated in Context(); the buff and ability contexts hand over
    // a context of their own.
    virtual void ApplyBaseBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                               Resources::EBuff buff, std::int32_t value, const WorldObjectPtr& tool);
    virtual void ApplyBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                           const std::shared_ptr<Resources::Buff>& buff, std::int32_t value,
                           const WorldObjectPtr& tool);
    virtual std::shared_ptr<Common::BaseContext> Context() const = 0;

    // The handler is held as given, with the context's guard beside it in the post's one callback:
    // no function object of its own to make nor one more to call through at each event.
    template <class TEvent, class F>
    std::int32_t Subscribe(F&& callback, const WorldObjectPtr& target = nullptr)
    {
        return SubscribeGuarded(
            Sys::TypeOf<TEvent>(),
            [alive = AliveToken(),
             callback = std::forward<F>(callback)](const std::shared_ptr<Tidewell::WorldEvent>& evt) {
                // Only whether the context is gone is asked: nothing is kept alive by the answer.
                if (!alive.expired())
                    callback(std::static_pointer_cast<TEvent>(evt));
            },
            target);
    }

    // ---- Services ----

    const std::shared_ptr<Sys::IRandom>& Random() const;
    std::shared_ptr<Resources::DataRoot> StaticData() const;
    const std::shared_ptr<BattleContext>& BattleEnv() const noexcept { return _battle; }
    // The kind of the battle Fighter is in; Normal outside a battle.
    Resources::EBattleKind BattleKind() const;

    // An id that is not a live subscription of this context is ignored, so no post slot is
    // removed twice.
    void Unsubscribe(std::int32_t id);
    // Every subscription made through this context; also done when the context is destroyed.
    void UnsubscribeAll();

    // With Fighter when that is a player fighter, else with none.
    bool EnqueueCard(const std::shared_ptr<BattleCard>& card, const FighterPtr& target, Resources::EDeck dest,
                     bool autoUse);
    // Joins the fighter to that side of the battle Fighter is in; nothing outside a battle.
    void AddFighter(std::uint32_t side, const FighterPtr& newFighter);

    void ChangeStat(const std::vector<WorldObjectPtr>& targets, Resources::EStat stat, std::int32_t amount,
                    const WorldObjectPtr& source, const WorldObjectPtr& tool);
    void ChangeStat(const std::shared_ptr<Raid::Player>& player, Resources::EStat stat, std::int32_t amount,
                    const WorldObjectPtr& source, const WorldObjectPtr& tool);
    void ChangeStat(const FighterPtr& target, Resources::EStat stat, std::int32_t amount,
                    const WorldObjectPtr& source, const WorldObjectPtr& tool);

    // The source is the attacker.
    DamageTotals DealDamage(const std::vector<WorldObjectPtr>& targets, std::int32_t amount,
                            const WorldObjectPtr& source, const WorldObjectPtr& weapon, EDamageModifier modify);
    DamageTotals DealDamage(const WorldObjectPtr& target, const WorldObjectPtr& source, std::int32_t amount,
                            const WorldObjectPtr& tool, EDamageModifier modify);

    void ApplyBaseBuff(const FighterPtr& target, const WorldObjectPtr& source, Resources::EBuff buff,
                       std::int32_t value, const WorldObjectPtr& tool);
    void ApplyBuff(const FighterPtr& target, const WorldObjectPtr& source,
                   const std::shared_ptr<Resources::Buff>& buff, std::int32_t value, const WorldObjectPtr& tool);

    // With Fighter as the source fighter.
    std::vector<std::shared_ptr<BattleCard>> SpawnCard(const std::vector<WorldObjectPtr>& targets,
                                                       const std::shared_ptr<Resources::Card>& data,
                                                       std::int32_t upgrade, Resources::EDestination dest,
                                                       std::int32_t amount, bool showBlink, bool showPopup);
    std::vector<std::shared_ptr<BattleCard>> SpawnCard(const FighterPtr& target,
                                                       const std::shared_ptr<Resources::Card>& data,
                                                       std::int32_t upgrade, Resources::EDestination dest,
                                                       std::int32_t amount, bool showBlink, bool showPopup);

    DrawnCards DrawCards(const std::vector<WorldObjectPtr>& targets, std::int32_t amount, bool useDiscarded,
                         Resources::ECardType type, const CardFilter& filter, bool showBlink, bool showPopup);
    DrawnCards DrawCards(const FighterPtr& target, std::int32_t amount, bool useDiscarded, Resources::ECardType type,
                         const CardFilter& filter, bool showBlink, bool showPopup);

    FighterSequence EnumTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                                bool allVariants);

    // The fighter itself, or the owning fighter of a buff, card or ability; none for anything else.
    static FighterPtr GetCaster(const WorldObjectPtr& source);

    // ---- Variables through Context() ----

    // "Variable not found (path='...')" when nothing is found; "Missed context (path='...')"
    // without a context.
    Sys::Box Get(const std::string& path);
    // A path whose host part names no host sets nothing.
    void Set(const std::string& path, Sys::Box value);
    // The value when found; else the default is stored and returned.
    Sys::Box Get(const std::string& path, Sys::Box valueDefault);

protected:
    // The callback, run only while this context exists: a card choice the player answers after
    // the card, potion, relic or event is gone must not reach its dropped script.
    CardDialogCallback Guard(CardDialogCallback callback) const;
    // Subscribe's work past the guard: `guarded` asks AliveToken itself and is entered in the post
    // as it is. The handlers of Subscribe<TEvent> come this way, through the override (a relic's
    // wrapper records those made in a battle); Subscribe with a callback calls this one itself.
    virtual std::int32_t SubscribeGuarded(const Sys::TypeInfo& type, Tidewell::EventCallback guarded,
                                          const WorldObjectPtr& target);

    std::shared_ptr<BattleContext> _battle;

private:
    // The post of the world this context subscribes in; none once that world is gone.
    Tidewell::WorldPost* LivePost() const;

    // What a callback holds to know this context still exists: made on the first ask, alive
    // exactly as long as this context from then on.
    std::weak_ptr<int> AliveToken() const;

    // Alive exactly as long as this context once made; subscriptions and guarded choices hold it
    // weakly.
    mutable std::shared_ptr<int> _alive;
    // This context's key in the world's post (0 until the first subscription).
    std::int32_t _key = 0;
    // The world of the key, held weakly: a context may outlive its world.
    std::weak_ptr<Tidewell::IWorld> _world;
    // The live subscriptions made through this context. Removing a post slot twice would free a
    // slot that may already serve another subscriber, so every removal goes through this list.
    std::vector<std::int32_t> _subscriptions;
};

class IPlayerContext : public IScriptContext {
public:
    SYS_TYPE(IPlayerContext)
    using IScriptContext::IScriptContext;

    virtual std::shared_ptr<Raid::Player> Player() const = 0;
    virtual bool ShowCardDialog(std::vector<CardDialogEntry> candidates, std::int32_t amountMin,
                                std::int32_t amountMax, CardDialogCallback callback) = 0;
    virtual void RestoreCardDialog(CardDialogCallback callback) = 0;
};

class ICardContext : public IPlayerContext {
public:
    SYS_TYPE(ICardContext)
    using IPlayerContext::IPlayerContext;

    // The card's world; none without a card.
    Tidewell::IWorld* World() const override;
    virtual std::shared_ptr<BattleCard> Card() const = 0;
    virtual FighterSequence Targets() const = 0;
};

class IPotionContext : public IPlayerContext {
public:
    SYS_TYPE(IPotionContext)
    using IPlayerContext::IPlayerContext;

    // The potion's world; none without a potion.
    Tidewell::IWorld* World() const override;
    virtual FighterSequence Targets() const = 0;
    virtual std::shared_ptr<Raid::Potion> Potion() const = 0;
};

class IRelicContext : public IPlayerContext {
public:
    SYS_TYPE(IRelicContext)
    using IPlayerContext::IPlayerContext;

    Tidewell::IWorld* World() const override;
    virtual std::shared_ptr<Raid::Relic> Relic() const = 0;
    // The relic while it lives, for a read or a plain write of its own members (its counter, which
    // a relic's script reads at every event it hears): no owner of it is taken and let go.
    virtual Raid::Relic* PeekRelic() const noexcept = 0;
    // The battle the relic's owner is in now; none outside.
    virtual std::shared_ptr<Raid::Battle> Battle() const = 0;
    bool IsInBattle() const { return Battle() != nullptr; }
};

class IAbilityContext : public IScriptContext {
public:
    SYS_TYPE(IAbilityContext)
    using IScriptContext::IScriptContext;

    Tidewell::IWorld* World() const override;
    virtual std::shared_ptr<BattleAbility> Ability() const = 0;
    virtual FighterSequence Targets() const = 0;
    virtual bool IsAttack() const = 0;
};

class IBuffContext : public IScriptContext {
public:
    SYS_TYPE(IBuffContext)
    using IScriptContext::IScriptContext;

    // The buff's world; none without a buff.
    Tidewell::IWorld* World() const override;
    virtual std::shared_ptr<BattleBuff> Buff() const = 0;
    virtual std::int32_t Value() const = 0;
    virtual void Value(std::int32_t value) = 0;
};

// The context of a dungeon event's script.
class IEventContext : public IPlayerContext {
public:
    SYS_TYPE(IEventContext)
    using IPlayerContext::IPlayerContext;

    // The event's world; none without an event.
    Tidewell::IWorld* World() const override;
    virtual std::shared_ptr<Raid::Event> Event() const = 0;
    // Raid::Event::Finish of the event.
    void Finish();
    // Raid::Event::StartBattle of the event.
    void StartBattle(Resources::EBattleKind battleKind, std::vector<Resources::CreatureInfo> creatures,
                     std::shared_ptr<Resources::TokenRewards> tokens,
                     std::shared_ptr<Resources::RewardsPack> rewardsPack);
};

} // namespace Raid
