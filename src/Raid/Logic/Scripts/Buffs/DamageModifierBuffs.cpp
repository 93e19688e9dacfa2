/*
 * Changes damage as it is dealt or taken by a buff's owner, by editing the Damage object passed to
 * the Modify methods. ModifyOutcomeDamage handles what the owner deals and ModifyIncomeDamage what
 * it takes. Several buffs first store their numbers in variables during OnApply and read them back
 * with a default, so a Modify call before OnApply mostly has no effect. Others use the buff's live
 * value, and some also listen for turn, damage, card or death events to count down, build up or
 * end an effect.
 */
#include <algorithm>

#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Buffs/BuffKit.h"
#include "Raid/Logic/Scripts/Buffs/BuffScripts.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Random/IRandom.h"

namespace Raid::Scripts::Buffs {

using Resources::EBuff;
using Resources::ECardType;

namespace {
// Shared key for the attack bonus: OnApply writes it and the Modify methods read it, so both ends
// must keep using the same name.
constexpr const char* AttackBonusVar = "buff.attack_bonus";
} // namespace

void BladeMaster::OnApply()
{
    IBuffContext& ctx = Ctx();
    // The value moves into the variable and is then cleared. The order matters, because clearing
    // first would store a bonus of 0.
    Kit::Write(ctx, AttackBonusVar, ctx.Value());
    ctx.Value(0);
}

void BladeMaster::ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr&, EDamageModifier)
{
    if (Kit::IsStrikeCard(source))
        damage.Amount = Kit::Add(damage.Amount, Kit::Read(Ctx(), AttackBonusVar, 0));
}

void BlessedStrikes::OnApply()
{
    IBuffContext& ctx = Ctx();
    Kit::Write(ctx, AttackBonusVar, Kit::Read(ctx, "owner.blessed_strikes_attack_bonus"));
}

void BlessedStrikes::ModifyOutcomeDamage(const WorldObjectPtr&, Damage& damage, const FighterPtr& target,
                                         EDamageModifier)
{
    // Hits on players get no bonus. A null target also fails this cast and so goes on to the check
    // below.
    if (std::dynamic_pointer_cast<PlayerFighter>(target) != nullptr)
        return;
    // A hit of zero stays at zero; the bonus only strengthens damage that is already there.
    if (damage.Amount > 0)
        damage.Amount = Kit::Add(damage.Amount, Kit::Read(Ctx(), AttackBonusVar, 0));
}

namespace {
constexpr const char* BurningDamageVar = "buff.burningsigildamage";
} // namespace

void BurningSigil::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<EndTurnEvent>(ctx, 
        [this](const std::shared_ptr<EndTurnEvent>&) {
            IBuffContext& own = Ctx();
            const auto fighter = Kit::Owner(own);
            Kit::Announce(own, fighter);
            Kit::Deal(own, fighter, Kit::Read(own, BurningDamageVar, 0), EDamageModifier::None);
        },
        ctx.Fighter());
}

// Stores the burn for the end of each turn and sets off the explosion once the value reaches the
// threshold. With Damage 3 and a value of 4 the burn is 12.
void BurningSigil::OnApply()
{
    IBuffContext& ctx = Ctx();
    const std::int32_t burn = Kit::Mul(Kit::Int(ctx, Damage), ctx.Value());
    Kit::Write(ctx, BurningDamageVar, burn);
    if (ctx.Value() < Kit::Int(ctx, ExplodeThreshold))
        return;
    // The explosion strikes the owner's own side, the owner included, with the full stored burn.
    // The value is cleared only afterwards.
    const auto targets = Kit::Targets(ctx, Kit::SelfAndAllies);
    Kit::Announce(ctx, targets);
    Kit::Deal(ctx, targets, Kit::Read(ctx, BurningDamageVar, 0), EDamageModifier::None);
    ctx.Value(0);
}

void BurningSigil::ModifyIncomeDamage(const WorldObjectPtr& source, Raid::Damage& damage, EDamageModifier)
{
    // The bonus is added on top of the hit: 20 damage with a bonus of 50 becomes 30. Damage from
    // anything but an Attack card is unchanged.
    if (Kit::IsCardOfType(source, ECardType::Attack))
        damage.Amount = Kit::Add(damage.Amount,
                                 Kit::PercentOf(damage.Amount, static_cast<float>(Kit::Int(Ctx(), IncomeDamageBonus))));
}

void BurningSigil::ModifyOutcomeDamage(const WorldObjectPtr&, Raid::Damage& damage, const FighterPtr& target,
                                       EDamageModifier)
{
    // The percentage replaces the amount, so the setting is the share that remains: 20 damage at
    // 25 becomes 5. Hits on the owner's own side keep their full amount.
    if (Kit::IsOtherSide(Kit::Owner(Ctx()), target))
        damage.Amount = Kit::PercentOf(damage.Amount, static_cast<float>(Kit::Int(Ctx(), OutcomeDamagePenalty)));
}

void FerociousAssault::OnApply()
{
    IBuffContext& ctx = Ctx();
    Kit::Write(ctx, AttackBonusVar, Kit::Read(ctx, "owner.fercious_assault_attack_bonus"));
    Kit::Write(ctx, "buff.damage_increase", Kit::Read(ctx, "owner.fercious_assault_damage_increase"));
    // The bonus is read back from the buff variable, so the writes above have to come first.
    Kit::ApplyBase(ctx, Kit::Owner(ctx), EBuff::FerociousAssault, Kit::Read(ctx, AttackBonusVar, 0));
}

// The value counts the hits left this turn. With a threshold of 3, the third damage event brings
// it to 0 and queues FallingAbility; the start of the owner's turn refills it. The size of a hit
// plays no part.
void Flying::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<StartTurnEvent>(ctx, 
        [this](const std::shared_ptr<StartTurnEvent>&) { Ctx().Value(Kit::Read(Ctx(), "owner.threshold", 0)); },
        ctx.Fighter());
    Kit::Listen<DamageAppliedEvent>(ctx, 
        [this](const std::shared_ptr<DamageAppliedEvent>&) {
            IBuffContext& own = Ctx();
            const std::int32_t left = Kit::Add(own.Value(), -1);
            own.Value(left);
            if (left <= 0)
                Kit::EnqueueAbility(Kit::Owner(own), FallingAbility);
        },
        ctx.Fighter());
}

// Integer division drops the remainder, so 7 becomes 3 and a hit of 1 becomes 0.
void Flying::ModifyIncomeDamage(const WorldObjectPtr&, Damage& damage, EDamageModifier) { damage.Amount /= 2; }

void Frostbite::ModifyOutcomeDamage(const WorldObjectPtr&, Damage& damage, const FighterPtr&, EDamageModifier)
{
    // The percentage is taken off the hit: 20 damage at 25 becomes 15.
    damage.Amount = Kit::Sub(damage.Amount, Kit::PercentOf(damage.Amount, Kit::Number(Ctx(), DamagePercent)));
}

void FuryOfTheBerserker::OnApply()
{
    IBuffContext& ctx = Ctx();
    Kit::Write(ctx, "buff.damage_mul", Kit::Read(ctx, "owner.fury_of_the_berserker_damage_mul"));
    Kit::Write(ctx, "buff.probability", Kit::Read(ctx, "owner.fury_of_the_berserker_probability"));
}

void FuryOfTheBerserker::ModifyOutcomeDamage(const WorldObjectPtr&, Damage& damage, const FighterPtr&, EDamageModifier)
{
    IBuffContext& ctx = Ctx();
    // Every call takes a roll, even when the damage stays the same, so an extra call shifts all
    // later results from this generator. The comparison is strict: a probability of 30 accepts
    // rolls 0 to 29.
    const std::int32_t roll = ctx.Random()->Next(100);
    if (roll < Kit::Read(ctx, "buff.probability", 0))
        damage.Amount = Kit::Mul(damage.Amount, Kit::Read(ctx, "buff.damage_mul", 1));
}

void GourdPumpkinBottle::ModifyIncomeDamage(const WorldObjectPtr&, Damage& damage, EDamageModifier)
{
    // Sets the coefficient outright, replacing any earlier one, and leaves Amount alone. A value
    // of 50 gives 1.5.
    damage.VulnerableCoeff = 1.0f + static_cast<float>(Ctx().Value()) * 0.01f;
}

void LifeLink::OnInit(IBuffContext& ctx)
{
    Invulnerable::OnInit(ctx);
    // Listens to every death, then keeps only those of creatures sharing the owner's data. An
    // owner already dead is skipped, so it is not killed a second time.
    Kit::Listen<DeathEvent>(ctx, [this](const std::shared_ptr<DeathEvent>& evt) {
        const auto creature = std::dynamic_pointer_cast<CreatureFighter>(Kit::Owner(Ctx()));
        const auto dead = Kit::CreatureData(evt->Target);
        if (creature == nullptr || creature->IsDead() || dead == nullptr || dead != creature->Data())
            return;
        if (!creature->AliveSiblings().empty())
            return;
        // Reached once no sibling is left alive. Invulnerability is lifted first so the creature
        // is no longer marked with it when it dies.
        creature->IsInvulnerable(false);
        creature->Suicide(creature);
    });
}

void LifeLink::ModifyIncomeDamage(const WorldObjectPtr&, Damage& damage, EDamageModifier)
{
    const auto creature = std::dynamic_pointer_cast<CreatureFighter>(Kit::Owner(Ctx()));
    // Guard applies only while a sibling lives; the last one standing takes its damage unchanged
    // here.
    if (creature != nullptr && !creature->AliveSiblings().empty())
        Guard(damage);
}

void RunicInsight::OnApply()
{
    IBuffContext& ctx = Ctx();
    Kit::Write(ctx, AttackBonusVar, Kit::Read(ctx, "owner.runic_insight_attack_bonus"));
}

void RunicInsight::ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr&, EDamageModifier)
{
    if (!Kit::IsCardOfType(source, ECardType::Attack))
        return;
    IBuffContext& ctx = Ctx();
    damage.Amount = Kit::Add(damage.Amount, Kit::Read(ctx, AttackBonusVar));
    Kit::Announce(ctx, Kit::Owner(ctx));
    // Each attack that gets the bonus costs one point, so this method changes the buff and must
    // not be called just to preview damage.
    ctx.Value(Kit::Add(ctx.Value(), -1));
}

void ShieldMastery::OnApply()
{
    IBuffContext& ctx = Ctx();
    Kit::Write(ctx, "buff.shield_bonus", ctx.Value());
    ctx.Value(0);
    // The value is already cleared by now, so the bonus passed on comes from the variable saved
    // above.
    Kit::ApplyBase(ctx, Kit::Owner(ctx), EBuff::ShieldMastery, Kit::Read(ctx, "buff.shield_bonus", 0));
}

namespace {
constexpr const char* CurrentDamageIncVar = "owner.currentdamageinc";
} // namespace

void Slow::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // No fighter is passed, so cards played by anyone add a stack to the owner.
    Kit::Listen<CardAppliedEvent>(ctx, [this](const std::shared_ptr<CardAppliedEvent>&) {
        IBuffContext& own = Ctx();
        Kit::Apply(own, Kit::Owner(own), Kit::OwnData(own), 1);
        // Computed after the new stack is applied, from the buff's value at that point. With
        // DamageInc 10 and a value of 3 this stores 30, and an attack for 20 then deals 26.
        Kit::Write(own, CurrentDamageIncVar, Kit::Mul(Kit::Int(own, DamageInc), own.Value()));
    });
    Kit::Listen<EndTurnEvent>(ctx, [this](const std::shared_ptr<EndTurnEvent>&) { Ctx().Value(0); }, ctx.Fighter());
}

void Slow::ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier)
{
    if (!Kit::IsCardOfType(source, ECardType::Attack))
        return;
    const auto percent = static_cast<float>(Kit::Read(Ctx(), CurrentDamageIncVar, 0));
    damage.Amount = Kit::Add(damage.Amount, Kit::PercentOf(damage.Amount, percent));
    Core::Log::Message(Sys::Format("{0}", damage.Amount));
}

void StrikeDummy::ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr&, EDamageModifier)
{
    // The live value is the bonus and is not spent, so every strike card gains the same amount.
    if (Kit::IsStrikeCard(source))
        damage.Amount = Kit::Add(damage.Amount, Ctx().Value());
}

void Unawakened::BecomeInvulnerable()
{
    // The Curiosity buff, if one is configured, is set to 0 before the base class takes over.
    if (CuriosityBuff != nullptr)
        Kit::Owner(Ctx())->ChangeBuff(CuriosityBuff, 0);
    Invulnerable::BecomeInvulnerable();
}

void WeakenedStrikes::OnApply()
{
    IBuffContext& ctx = Ctx();
    Kit::Write(ctx, "buff.damage_value", ctx.Value());
    ctx.Value(0);
}

void WeakenedStrikes::ModifyOutcomeDamage(const WorldObjectPtr&, Damage& damage, const FighterPtr&,
                                          EDamageModifier modify)
{
    const auto flags = static_cast<std::uint32_t>(modify) &
                       (static_cast<std::uint32_t>(EDamageModifier::Strength) |
                        static_cast<std::uint32_t>(EDamageModifier::Weak));
    // Either the Strength or the Weak flag is enough, but the owner must also have Block. Damage
    // sent with neither flag passes through unchanged.
    if (flags == 0 || Kit::Owner(Ctx())->Block() <= 0)
        return;
    // The floor stops a large reduction from turning the hit negative: 4 damage less 6 gives 0.
    damage.Amount = std::max(0, Kit::Sub(damage.Amount, Kit::Read(Ctx(), "buff.damage_value", 0)));
}

void Weapon::ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                                 EDamageModifier)
{
    // Both conditions must hold: an Attack card, and a target on the other side from the owner.
    if (Kit::IsOtherSide(Kit::Owner(Ctx()), target) && Kit::IsCardOfType(source, ECardType::Attack))
        damage.Amount = Kit::Add(damage.Amount, Ctx().Value());
}

} // namespace Raid::Scripts::Buffs
