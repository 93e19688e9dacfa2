#pragma once
// The roots of every raid script class. A script is created from its data asset, configured by
// the asset's script variables (serialized fields of the concrete class) and bound to its owner
// by a wrapper that is also the script's context. The wrapper owns the script, and the script
// keeps its context as a plain pointer; since others may share the script, a wrapper that goes
// away clears that pointer, so a script held beyond it has no context instead of a dead one.
//
// Registered names: "Vorlenmark.Raid.BaseScript", "Vorlenmark.Raid.ApplyScript",
// "Vorlenmark.Raid.CardScript", "Vorlenmark.Raid.PotionScript", "Vorlenmark.Raid.AbilityScript",
// "Vorlenmark.Raid.BuffScript", "Vorlenmark.Raid.RelicScript", "Vorlenmark.Raid.EventScript",
// "Vorlenmark.Raid.StatChangePotion".
//
// Every script class includes this header, so it names the battle types without defining them;
// a script's .cpp includes ScriptContexts.h for the services it calls.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Types/Object.h"

namespace Tidewell {
class WorldObject;
} // namespace Tidewell

namespace Raid::Resources {
enum class EStat : std::int32_t;
} // namespace Raid::Resources

namespace Raid {

class ICardContext;
class IPotionContext;
class IAbilityContext;
class IBuffContext;
class IRelicContext;
class IEventContext;

class CardWrapper;
class PotionWrapper;
class AbilityWrapper;
class BuffWrapper;
class RelicWrapper;
class EventWrapper;

class Fighter;
class StartTurnEvent;
class EndTurnEvent;
struct Damage;
enum class EDamageModifier : std::uint32_t;
using WorldObjectPtr = std::shared_ptr<Tidewell::WorldObject>;
using FighterPtr = std::shared_ptr<Fighter>;

namespace Detail {
// A script whose OnInit failed has no context; reaching for it is an error the script's caller
// sees (Sys::InvalidOperationException), never a null dereference.
[[noreturn]] void ThrowNoContext(const Sys::Object& script);
} // namespace Detail

class BaseScript : public Sys::Object {
    SYS_OBJECT(BaseScript)

public:
    BaseScript() = default;
    ~BaseScript() override = default;

    virtual void OnApply() {}
    virtual void OnDestroy() {}
};

class ApplyScript : public BaseScript {
    SYS_OBJECT(ApplyScript)

public:
    ApplyScript() = default;

    // A formula for the number of repetitions; empty means one.
    virtual std::string ApplyCount() const { return {}; }

    // Runs OnApply; a failing script is logged and the caller carries on as if it had returned,
    // so one broken script never stops the raid step.
    void Apply();
};

class CardScript : public ApplyScript {
    SYS_OBJECT(CardScript)

public:
    CardScript() = default;
    // An override calls this first, so the context is kept.
    virtual void OnInit(ICardContext& ctx) { _ctx = &ctx; }
    ICardContext* Context() const noexcept { return _ctx; }
    // The context, or Sys::InvalidOperationException when OnInit never stored one.
    ICardContext& Ctx() const
    {
        if (_ctx == nullptr)
            Detail::ThrowNoContext(*this);
        return *_ctx;
    }

protected:
    ICardContext* _ctx = nullptr;
    // Clears _ctx when it goes away.
    friend class CardWrapper;
};

class PotionScript : public ApplyScript {
    SYS_OBJECT(PotionScript)

public:
    PotionScript() = default;
    virtual void OnInit(IPotionContext& ctx) { _ctx = &ctx; }
    IPotionContext* Context() const noexcept { return _ctx; }
    // The context, or Sys::InvalidOperationException when OnInit never stored one.
    IPotionContext& Ctx() const
    {
        if (_ctx == nullptr)
            Detail::ThrowNoContext(*this);
        return *_ctx;
    }

protected:
    IPotionContext* _ctx = nullptr;
    // Clears _ctx when it goes away.
    friend class PotionWrapper;
};

class AbilityScript : public ApplyScript {
    SYS_OBJECT(AbilityScript)

public:
    AbilityScript() = default;
    virtual void OnInit(IAbilityContext& ctx) { _ctx = &ctx; }
    virtual void OnStartApply() {}
    IAbilityContext* Context() const noexcept { return _ctx; }
    // The context, or Sys::InvalidOperationException when OnInit never stored one.
    IAbilityContext& Ctx() const
    {
        if (_ctx == nullptr)
            Detail::ThrowNoContext(*this);
        return *_ctx;
    }

protected:
    IAbilityContext* _ctx = nullptr;
    // Clears _ctx when it goes away.
    friend class AbilityWrapper;
};

class BuffScript : public BaseScript {
    SYS_OBJECT(BuffScript)

public:
    BuffScript() = default;
    virtual void OnInit(IBuffContext& ctx) { _ctx = &ctx; }
    // The damage record is changed in place.
    virtual void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                                     EDamageModifier modify);
    virtual void ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier modify);
    IBuffContext* Context() const noexcept { return _ctx; }
    // The context, or Sys::InvalidOperationException when OnInit never stored one.
    IBuffContext& Ctx() const
    {
        if (_ctx == nullptr)
            Detail::ThrowNoContext(*this);
        return *_ctx;
    }

protected:
    IBuffContext* _ctx = nullptr;
    // Clears _ctx when it goes away.
    friend class BuffWrapper;
};

class RelicScript : public BaseScript {
    SYS_OBJECT(RelicScript)

public:
    RelicScript() = default;
    // Keeps the context and the owner's battle fighter; a relic gained during a battle subscribes
    // to its fighter's turns at once.
    virtual void OnInit(IRelicContext& ctx);
    virtual void ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& attacker,
                                    EDamageModifier modify);
    virtual void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                                     EDamageModifier modify);
    // Subscribes OnStartTurn and then OnEndTurn to the turns of _fighter. Made while the owner is in
    // a battle, so the subscriptions end with that battle.
    virtual void MakeBattleSubscriptions();
    virtual void OnEndTurn(const EndTurnEvent& evt);
    virtual void OnStartTurn(const StartTurnEvent& evt);
    // Takes the owner's battle fighter and subscribes to its turns; without a fighter it logs
    // "Fighter not found" and subscribes nothing.
    virtual void OnStartBattle();
    virtual void OnFinishBattle() {}
    // Forgets the battle fighter.
    virtual void OnEndBattle();
    IRelicContext* Context() const noexcept { return _ctx; }
    // The context, or Sys::InvalidOperationException when OnInit never stored one.
    IRelicContext& Ctx() const
    {
        if (_ctx == nullptr)
            Detail::ThrowNoContext(*this);
        return *_ctx;
    }

protected:
    IRelicContext* _ctx = nullptr;
    // Clears _ctx when it goes away.
    friend class RelicWrapper;
    // The battle fighter of the relic's owner while a battle runs.
    FighterPtr _fighter;
};

class EventScript : public Sys::Object {
    SYS_OBJECT(EventScript)

public:
    EventScript() = default;
    ~EventScript() override = default;

    virtual void OnInit(IEventContext& ctx) { _ctx = &ctx; }
    virtual void OnStart() {}
    // True when the choice was handled; every event script answers it.
    virtual bool OnChoice(const std::string& codename) = 0;
    virtual void OnHold() {}
    IEventContext* Context() const noexcept { return _ctx; }

    // OnChoice when the event allows that choice now, else false without asking the script.
    bool OnChoiceProcess(const std::string& codename);
    // The context, or Sys::InvalidOperationException when OnInit never stored one.
    IEventContext& Ctx() const
    {
        if (_ctx == nullptr)
            Detail::ThrowNoContext(*this);
        return *_ctx;
    }

protected:
    IEventContext* _ctx = nullptr;
    // Clears _ctx when it goes away.
    friend class EventWrapper;
};

// Changes one stat of every target of the potion by the Value formula, with the owner's battle
// fighter as source and the potion as tool. A base of potion scripts, never named by an asset.
class StatChangePotion : public PotionScript {
    SYS_OBJECT(StatChangePotion)

public:
    StatChangePotion();
    // Defined beside the potion it applies (Raid/Logic/Player/PlayerContexts.cpp).
    void OnApply() override;

    Resources::EStat Stat;
    std::string Value;
};

} // namespace Raid
