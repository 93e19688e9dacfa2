#pragma once
// The roots of every raid script class. A script is created from its data asset, configured by
// the asset's script variables (serialized fields of the concrete class) and bound to its owner
// by a wrapper that is also the script's context. The wrapper owns the script, so the context a
// script keeps is a plain pointer that can never outlive it.
//
// Registered names: "Vorlenmark.Raid.BaseScript", "Vorlenmark.Raid.ApplyScript",
// "Vorlenmark.Raid.CardScript", "Vorlenmark.Raid.PotionScript", "Vorlenmark.Raid.AbilityScript",
// "Vorlenmark.Raid.BuffScript", "Vorlenmark.Raid.RelicScript", "Vorlenmark.Raid.EventScript".

#include <string>
#include <string_view>

#include "Shared/Base/Rt/Types/Object.h"

namespace Raid {

class ICardContext;
class IPotionContext;
class IAbilityContext;
class IBuffContext;
class IRelicContext;
class IEventContext;

class BaseScript : public Rt::Object {
    RT_OBJECT(BaseScript)

public:
    BaseScript() = default;
    ~BaseScript() override = default;

    virtual void OnApply() {}
    virtual void OnDestroy() {}
};

class ApplyScript : public BaseScript {
    RT_OBJECT(ApplyScript)

public:
    ApplyScript() = default;

    // A formula for the number of repetitions; empty means one.
    virtual std::string ApplyCount() const { return {}; }

    // Runs OnApply; a failing script is logged and the caller carries on as if it had returned,
    // so one broken script never stops the raid step.
    void Apply();
};

class CardScript : public ApplyScript {
    RT_OBJECT(CardScript)

public:
    CardScript() = default;
    // An override calls this first, so the context is kept.
    virtual void OnInit(ICardContext& ctx) { _ctx = &ctx; }
    ICardContext* Context() const noexcept { return _ctx; }

protected:
    ICardContext* _ctx = nullptr;
};

class PotionScript : public ApplyScript {
    RT_OBJECT(PotionScript)

public:
    PotionScript() = default;
    virtual void OnInit(IPotionContext& ctx) { _ctx = &ctx; }
    IPotionContext* Context() const noexcept { return _ctx; }

protected:
    IPotionContext* _ctx = nullptr;
};

class AbilityScript : public ApplyScript {
    RT_OBJECT(AbilityScript)

public:
    AbilityScript() = default;
    virtual void OnInit(IAbilityContext& ctx) { _ctx = &ctx; }
    virtual void OnStartApply() {}
    IAbilityContext* Context() const noexcept { return _ctx; }

protected:
    IAbilityContext* _ctx = nullptr;
};

class BuffScript : public BaseScript {
    RT_OBJECT(BuffScript)

public:
    BuffScript() = default;
    virtual void OnInit(IBuffContext& ctx) { _ctx = &ctx; }
    IBuffContext* Context() const noexcept { return _ctx; }

protected:
    IBuffContext* _ctx = nullptr;
};

class RelicScript : public BaseScript {
    RT_OBJECT(RelicScript)

public:
    RelicScript() = default;
    virtual void OnInit(IRelicContext& ctx) { _ctx = &ctx; }
    virtual void OnFinishBattle() {}
    IRelicContext* Context() const noexcept { return _ctx; }

protected:
    IRelicContext* _ctx = nullptr;
};

class EventScript : public Rt::Object {
    RT_OBJECT(EventScript)

public:
    EventScript() = default;
    ~EventScript() override = default;

    virtual void OnInit(IEventContext& ctx) { _ctx = &ctx; }
    virtual void OnStart() {}
    // True when the choice was handled; every event script answers it.
    virtual bool OnChoice(const std::string& codename) = 0;
    virtual void OnHold() {}
    IEventContext* Context() const noexcept { return _ctx; }

protected:
    IEventContext* _ctx = nullptr;
};

} // namespace Raid
