/*
 * Appliers and turn or damage reactions for buff scripts, built on the Kit helpers. The appliers
 * announce the buff on its targets, evaluate a formula and pass the change to the context with the
 * owning fighter as source. Effects that finish in a later call carry their state between the two,
 * in a context variable or in a member flag.
 */
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Buffs/BuffKit.h"
#include "Raid/Logic/Scripts/Buffs/BuffScripts.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/RaidEvents.h"

namespace Raid::Scripts::Buffs {

using Resources::EBuff;

void StatChanger::Apply(const std::vector<FighterPtr>& targets)
{
    IBuffContext& ctx = Ctx();
    Kit::Announce(ctx, targets);
    // Evaluated once per call, so all targets get the same amount.
    const std::int32_t amount = Kit::Int(ctx, StatValue);
    ctx.ChangeStat(std::vector<WorldObjectPtr>(targets.begin(), targets.end()), Stat, amount, Kit::Owner(ctx),
                   Kit::Self(ctx));
}

void StatChanger::Apply(const FighterPtr& target) { Apply(std::vector<FighterPtr>{target}); }

// The amount is stored under ValueVarName because CancelBuff must take back exactly what was
// given, even if the formula or the buff's value has changed since. With an empty BuffValue and a
// value of 2, this applies 2 and CancelBuff applies -2.
void BuffStarter::ApplyBuff()
{
    IBuffContext& ctx = Ctx();
    const std::int32_t amount = BuffValue.empty() ? ctx.Value() : Kit::Int(ctx, BuffValue);
    Kit::Write(ctx, ValueVarName, amount);
    Kit::Apply(ctx, Kit::Owner(ctx), Buff, amount);
}

void BuffStarter::CancelBuff()
{
    IBuffContext& ctx = Ctx();
    const std::int32_t amount = Kit::Read(ctx, ValueVarName, 0);
    Kit::Apply(ctx, Kit::Owner(ctx), Buff, Kit::Mul(amount, -1));
}

void BaseBuffDown::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<EndTurnEvent>(ctx, 
        [this](const std::shared_ptr<EndTurnEvent>&) {
            IBuffContext& own = Ctx();
            const auto fighter = Kit::Owner(own);
            Kit::Announce(own, fighter);
            Kit::ApplyBase(own, fighter, Buff, Kit::Mul(own.Value(), -1));
            // Own stacks go last, since the line above still needs the full value: at 3, Buff
            // changes by -3 and then this buff by -3.
            Kit::Apply(own, fighter, Kit::OwnData(own), Kit::Mul(own.Value(), -1));
        },
        ctx.Fighter());
}

void BaseBuffChanger::Apply(const std::vector<FighterPtr>& targets)
{
    IBuffContext& ctx = Ctx();
    Kit::Announce(ctx, targets);
    const std::int32_t amount = Kit::Int(ctx, BuffValue);
    ctx.ApplyBaseBuff(std::vector<WorldObjectPtr>(targets.begin(), targets.end()), Kit::Owner(ctx), Buff, amount,
                      Kit::Self(ctx));
}

void BaseBuffChanger::Apply(const FighterPtr& target) { Apply(std::vector<FighterPtr>{target}); }

void DragonWraith::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<StartTurnEvent>(ctx, [this](const std::shared_ptr<StartTurnEvent>&) { Apply(Kit::Owner(Ctx())); },
                                  ctx.Fighter());
}

void Invulnerable::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(ctx, 
        [this](const std::shared_ptr<DamageAppliedEvent>&) {
            if (_becomeInvulnerable)
                BecomeInvulnerable();
        },
        ctx.Fighter());
}

void Invulnerable::ModifyIncomeDamage(const WorldObjectPtr&, Damage& damage, EDamageModifier) { Guard(damage); }

// Caps a hit that would use up health and block together. With 20 health, 5 block and a
// coefficient of 1.5, a hit of 20 counts as 30 against 25, so it becomes 24 with the coefficient
// reset to 1, which keeps it from being scaled up again. Until the applied-damage event clears the
// flag, further hits become 0.
void Invulnerable::Guard(Damage& damage)
{
    if (_becomeInvulnerable) {
        damage.Amount = 0;
        return;
    }
    const auto fighter = Kit::Owner(Ctx());
    const std::int32_t cover = Kit::Add(fighter->Health(), fighter->Block());
    std::int32_t vulnerable = 0;
    const float coeff = fighter->GetBuffValue(EBuff::Vulnerable, vulnerable) && vulnerable >= 1
                            ? damage.VulnerableCoeff
                            : 1.0f;
    const float hit = coeff * static_cast<float>(damage.Amount);
    if (hit < static_cast<float>(cover))
        return;
    damage.Amount = Kit::Add(cover, -1);
    damage.VulnerableCoeff = 1.0f;
    _becomeInvulnerable = true;
}

void Invulnerable::BecomeInvulnerable()
{
    RemoveAllBuffs(Resources::EBuffKind::Debuff);
    Kit::Owner(Ctx())->IsInvulnerable(true);
    InterruptIntent();
    // Cleared last, so damage modified during the steps above is still reduced to 0.
    _becomeInvulnerable = false;
}

void Invulnerable::RemoveAllBuffs(Resources::EBuffKind kind)
{
    const auto fighter = Kit::Owner(Ctx());
    // Collected first, so that ChangeBuff does not alter the collection while it is being
    // iterated.
    std::vector<std::shared_ptr<Resources::Buff>> found;
    for (const auto& [data, buff] : fighter->Buffs().Items())
        if (data != nullptr && data->Kind == kind)
            found.push_back(data);
    for (const auto& data : found)
        fighter->ChangeBuff(data, 0);
}

void Invulnerable::InterruptIntent()
{
    IBuffContext& ctx = Ctx();
    const auto fighter = Kit::Owner(ctx);
    // Fighters that are not creatures have no ability to enqueue.
    if (Ability.empty() || std::dynamic_pointer_cast<CreatureFighter>(fighter) == nullptr)
        return;
    Kit::Announce(ctx, fighter);
    Kit::EnqueueAbility(fighter, Ability);
}

void SetVar::OnInit(IBuffContext& ctx)
{
    // Starts the variable at 0, so it can be read before the first OnApply.
    BuffScript::OnInit(ctx);
    Kit::Write(ctx, VarName, 0);
}

void SetVar::OnApply() { Ctx().Set(VarName, Ctx().Eval(VarValue).Value()); }

} // namespace Raid::Scripts::Buffs
