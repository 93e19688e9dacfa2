/*
 * Reacts to battle events rather than to a turn schedule: damage landing, Block or Health
 * changing, a buff being applied, a fighter dying or leaving. The scripts subscribe through
 * Kit::Listen, mostly in OnInit after the base OnInit has run. Passing ctx.Fighter() as the last
 * argument ties a listener to the buff's own fighter; where it is left out, the handler compares
 * the event's fields itself. Handlers fetch the context anew with Ctx(), drop events that do not
 * concern them, then act through Kit helpers. The buff's value is the shared state: depending on
 * the script it is an amount, a percentage or a remaining budget, and several scripts set it to 0
 * once they have fired.
 */
#include <algorithm>

#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Buffs/BuffKit.h"
#include "Raid/Logic/Scripts/Buffs/BuffScripts.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/RaidEvents.h"

namespace Raid::Scripts::Buffs {

using Resources::EBuff;
using Resources::EStat;

namespace {

using DamageEvent = std::shared_ptr<DamageAppliedEvent>;
using StatEvent = std::shared_ptr<StatChangedEvent>;

std::int32_t Passed(const DamageEvent& evt) { return evt->Damage.Passed(); }
// Gives null both for a null object and for an object that is not a fighter, so callers need a
// single null check.
FighterPtr AsFighter(const WorldObjectPtr& object) { return std::dynamic_pointer_cast<Raid::Fighter>(object); }
// Strictly positive changes count, so losing Block or a change of 0 does not trigger the scripts
// that use this.
bool BlockWentUp(const StatEvent& evt) { return evt->Type == EStat::Block && evt->Change > 0; }
// Whether the weapon is a buff of the script's own asset.
bool IsOwnKind(IBuffContext& ctx, const WorldObjectPtr& weapon)
{
    // The comparison is by asset, not by instance, so the same kind of buff held by another
    // fighter also matches. Spikes and ShieldingBloom use this to avoid answering their own
    // effects.
    const auto buff = std::dynamic_pointer_cast<BattleBuff>(weapon);
    return buff != nullptr && buff->Data() == Kit::OwnData(ctx);
}

} // namespace

void Adjustment::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent& evt) {
            IBuffContext& own = Ctx();
            // The value is a damage budget carried from hit to hit. Starting at 10, hits of 4, 4
            // and 3 leave 6, 2 and -1, and the third one triggers the follow-up. The new value is
            // stored before the check so that the next hit continues from it.
            const std::int32_t left = Kit::Sub(own.Value(), Passed(evt));
            own.Value(left);
            if (left > 0)
                return;
            // The follow-up buff is optional, while the ability below is queued whether or not one
            // is set.
            if (Buff != nullptr)
                ApplyBuff();
            const auto fighter = Kit::Owner(own);
            Kit::Announce(own, fighter);
            Kit::EnqueueAbility(fighter, EnqueueAbility);
        },
        ctx.Fighter());
}

void Angry::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent& evt) {
            // Hits that let no damage through are ignored. The value is not used up, so with a
            // value of 2, three damaging hits apply Strength 2 three times.
            if (Passed(evt) <= 0)
                return;
            IBuffContext& own = Ctx();
            const auto fighter = Kit::Owner(own);
            Kit::Announce(own, fighter);
            Kit::ApplyBase(own, fighter, EBuff::Strength, own.Value());
        },
        ctx.Fighter());
}

void Berserk::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<StatChangedEvent>(
        ctx,
        [this](const StatEvent& evt) {
            IBuffContext& own = Ctx();
            const auto fighter = Kit::Owner(own);
            // A null weapon, or one that is neither a card nor a buff, leaves this false.
            const bool byCardOrBuff = std::dynamic_pointer_cast<BattleCard>(evt->Weapon) != nullptr ||
                                      std::dynamic_pointer_cast<BattleBuff>(evt->Weapon) != nullptr;
            // Only Health the owner takes from itself with a card or a buff counts; healing and
            // losses caused by other fighters are dropped here.
            if (evt->Type != EStat::Health || evt->Change >= 0 || !byCardOrBuff || evt->Source != fighter)
                return;
            Kit::Announce(own, fighter);
            // The amount comes from the script's Strength parameter, not from the buff's value.
            Kit::ApplyBase(own, fighter, EBuff::Strength, Kit::Int(own, Strength));
        },
        ctx.Fighter());
}

void Defenceless::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<StatChangedEvent>(
        ctx,
        [this](const StatEvent& evt) {
            // Each Block gain triggers once whatever its size: gaining 5 and gaining 1 both deal
            // the buff's value to all enemies.
            if (!BlockWentUp(evt))
                return;
            IBuffContext& own = Ctx();
            const auto enemies = Kit::Targets(own, Resources::ETarget::AllEnemies);
            Kit::Announce(own, enemies);
            Kit::Deal(own, enemies, own.Value(), EDamageModifier::Weak);
        },
        ctx.Fighter());
}

// No event is awaited; the effect goes to the owner directly when the buff is applied.
void DefensiveMode::OnApply() { Apply(Kit::Owner(Ctx())); }

void Enslaved::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // There is no fighter filter because the death awaited is that of another creature, not of the
    // owner.
    Kit::Listen<DeathEvent>(ctx, [this](const std::shared_ptr<DeathEvent>& evt) {
        // Creatures are matched by asset, so the death of any creature sharing the Master asset
        // counts. The null check matters: without it, a target that has no creature data would
        // equal an unset Master and kill the owner.
        if (Master == nullptr || Kit::CreatureData(evt->Target) != Master)
            return;
        const auto fighter = Kit::Owner(Ctx());
        fighter->Suicide(fighter);
    });
}

void Explode::OnApply()
{
    IBuffContext& ctx = Ctx();
    // Acts only when the value is exactly 1 at the moment of applying; with 3 or 0 nothing
    // happens.
    if (ctx.Value() != 1)
        return;
    Kit::Announce(ctx, Kit::Targets(ctx, Resources::ETarget::AllEnemies));
    Kit::Deal(ctx, Kit::Targets(ctx, Resources::ETarget::AllEnemies), Kit::Read(ctx, "owner.explodedamage", 0),
              EDamageModifier::Standard);
}

void FairyInABottle::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // Listens to the event raised before death, while the owner can still be given Health back.
    Kit::Listen<PreDeathEvent>(
        ctx,
        [this](const std::shared_ptr<PreDeathEvent>&) {
            IBuffContext& own = Ctx();
            const auto fighter = Kit::Owner(own);
            Kit::Announce(own, fighter);
            // Multiplying before dividing keeps the percentage from being truncated to 0. With a
            // maximum of 80 and a value of 30 this is 2400 / 100 = 24; with a maximum of 75 it is
            // 2250 / 100, cut down to 22.
            const std::int32_t restored = Kit::Mul(fighter->HealthMax(), own.Value()) / 100;
            // Change takes a difference, so the current Health is subtracted to land on the
            // restored amount. From 0 the change is 24; from -5 it would be 29.
            Kit::Change(own, fighter, EStat::Health, Kit::Sub(restored, fighter->Health()));
            // Spends the buff, since a further rescue computed from a value of 0 would restore
            // nothing.
            own.Value(0);
        },
        ctx.Fighter());
}

void Fission::OnInit(IBuffContext& ctx)
{
    // The base here is SetVar, whose own setup has to run as well, not just that of BuffScript.
    SetVar::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent&) {
            IBuffContext& own = Ctx();
            const auto fighter = Kit::Owner(own);
            // The division is done in floating point because integers would lose the fraction.
            // Health 41 of 80 gives 51.25.
            const float share = static_cast<float>(fighter->Health()) * 100.0f / static_cast<float>(fighter->HealthMax());
            // Reaching the threshold is enough: with 50, Health 40 of 80 triggers and 41 does not.
            // Owners that are not creatures never trigger. The damage amount is not looked at,
            // only the Health that remains.
            if (share > static_cast<float>(Threshold) || std::dynamic_pointer_cast<CreatureFighter>(fighter) == nullptr)
                return;
            Kit::Announce(own, fighter);
            // The variable is written before the ability is queued, so the ability already finds
            // the new value.
            Kit::Write(own, VarName, Kit::Int(own, VarValue));
            Kit::EnqueueAbility(fighter, AbilityName);
        },
        ctx.Fighter());
}

void HiddenBlade::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // Unfiltered, because the owner is the source of the debuff and the event's target is somebody
    // who receives it.
    Kit::Listen<BuffToggledEvent>(ctx, [this](const std::shared_ptr<BuffToggledEvent>& evt) {
        IBuffContext& own = Ctx();
        const auto receiver = AsFighter(evt->Target);
        // The event may carry no buff, and the null data is then rejected by the check below.
        const auto data = evt->Buff ? evt->Buff->Data() : nullptr;
        // Only a fresh application counts. Adding to a debuff that is already there is reported as
        // Stacked and deals no damage.
        if (evt->Source != Kit::Owner(own) || evt->Action != EBuffAction::Applied || data == nullptr ||
            data->Kind != Resources::EBuffKind::Debuff || receiver == nullptr)
            return;
        Kit::Announce(own, receiver);
        Kit::Deal(own, receiver, Kit::Int(own, Damage), EDamageModifier::None);
    });
}

void IronCuddle::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent& evt) {
            // A hit that is fully stopped does not use up the buff; it keeps waiting for the first
            // one that gets through.
            if (Passed(evt) <= 0)
                return;
            IBuffContext& own = Ctx();
            const auto fighter = Kit::Owner(own);
            Kit::Announce(own, fighter);
            Kit::Change(own, fighter, EStat::Block, own.Value());
            // Must come after the Block is granted, as the same value is the amount. Clearing it
            // makes this a one-time reaction.
            own.Value(0);
        },
        ctx.Fighter());
}

void Malleable::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent& evt) {
            if (Passed(evt) <= 0)
                return;
            IBuffContext& own = Ctx();
            const auto fighter = Kit::Owner(own);
            Kit::Announce(own, fighter);
            // The Block is granted before the value grows, so a starting value of 3 gives 3, 4 and
            // 5 on three successive damaging hits.
            Kit::Change(own, fighter, EStat::Block, own.Value());
            own.Value(Kit::Add(own.Value(), 1));
        },
        ctx.Fighter());
    // Undoes the growth when any fighter other than the owner starts a turn. The listener is
    // unfiltered because it needs the turns of the others.
    Kit::Listen<StartTurnEvent>(ctx, [this](const std::shared_ptr<StartTurnEvent>& evt) {
        if (evt->Target != Kit::Owner(Ctx()))
            Ctx().Value(Kit::Int(Ctx(), InitialAmount));
    });
}

void PhaseChanger::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent&) {
            IBuffContext& own = Ctx();
            const auto fighter = Kit::Owner(own);
            const float share = static_cast<float>(fighter->Health()) / static_cast<float>(fighter->HealthMax()) * 100.0f;
            // The threshold is read from the owner on each damage event, so changing that variable
            // takes effect on the next hit. A share equal to the threshold already triggers.
            if (share > static_cast<float>(Kit::Read(own, "owner.healththreshold", 0)))
                return;
            // The value is cleared only if the ability was accepted. After a refusal the buff
            // stays armed and the next hit tries again.
            if (Kit::EnqueueAbility(fighter, Ability))
                own.Value(0);
        },
        ctx.Fighter());
}

void Pickpocket::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // Unfiltered, because the owner is the attacker here and not the one being hit.
    Kit::Listen<DamageAppliedEvent>(ctx, [this](const DamageEvent& evt) {
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        const auto victim = AsFighter(evt->Target);
        // Hitting oneself steals nothing, nor does a buff without a positive value. The damage
        // that got through is not checked, so a fully blocked hit still steals.
        if (victim == nullptr || victim == fighter || evt->Attacker != fighter || own.Value() <= 0)
            return;
        Kit::Announce(own, victim);
        // Capped by what the victim holds, so the owner never gains more than is taken. With a
        // value of 10 and a victim holding 7 Silver, the changes are -7 and +7.
        const std::int32_t stolen = std::min(victim->Silver(), own.Value());
        Kit::Change(own, victim, EStat::Silver, Kit::Mul(stolen, -1));
        Kit::Change(own, fighter, EStat::Silver, stolen);
    });
}

void PlatedArmor::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // The companion buff measures how long the armor holds. It is applied before the listener is
    // set up, so the handler can look it up on the first hit.
    ApplyBuff();
    const auto fighter = Kit::Owner(ctx);
    Kit::Change(ctx, fighter, EStat::Block, Kit::Int(ctx, BuffValue));
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent&) {
            IBuffContext& own = Ctx();
            const auto owner = Kit::Owner(own);
            std::shared_ptr<BattleBuff> plate;
            // The armor holds while the companion buff is present with a positive value; this
            // handler only reads that value and does not lower it. With no companion configured,
            // the first damage event breaks the armor.
            if (Buff != nullptr && owner->GetBuff(Buff, plate) && plate->Value() > 0)
                return;
            own.Value(0);
            // Removes the companion too, so that it does not outlive the armor, before the stun
            // ability is queued.
            CancelBuff();
            Kit::EnqueueAbility(owner, StunnedHandle);
        },
        fighter);
}

void Ratmad::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // The fighter filter limits this to the owner's own death, which then spreads the effect to
    // all its enemies.
    Kit::Listen<DeathEvent>(
        ctx, [this](const std::shared_ptr<DeathEvent>&) { Apply(Kit::Targets(Ctx(), Resources::ETarget::AllEnemies)); },
        ctx.Fighter());
}

void Reactive::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent& evt) {
            IBuffContext& own = Ctx();
            const auto fighter = Kit::Owner(own);
            const auto creature = std::dynamic_pointer_cast<CreatureFighter>(fighter);
            // Skips blocked hits, damage the owner did to itself, and owners that are not
            // creatures, since the intent is refreshed on the creature type.
            if (Passed(evt) < 1 || evt->Attacker == fighter || creature == nullptr)
                return;
            Kit::Announce(own, fighter);
            creature->RefreshIntent();
        },
        ctx.Fighter());
}

void Rebirth::OnApply()
{
    IBuffContext& ctx = Ctx();
    Kit::Listen<LeaveEvent>(
        ctx,
        [this](const std::shared_ptr<LeaveEvent>& evt) {
            IBuffContext& own = Ctx();
            const auto creature = std::dynamic_pointer_cast<CreatureFighter>(Kit::Owner(own));
            // Only death brings the creature back; leaving by Escape or Disappear does not. The
            // world is needed because the new fighter is created in it.
            if (creature == nullptr || evt->LeaveKind != Resources::ELeaveKind::Death || creature->World() == nullptr)
                return;
            // Only the starting Health is reduced. With a maximum of 50 and a Health parameter of
            // 50 percent, the newborn has 25 of 50.
            const std::int32_t health = Kit::PercentOfNearest(creature->HealthMax(), Kit::Number(own, Health));
            Resources::CreatureInfo info;
            info.Data = creature->Data();
            info.Upgrade = creature->Upgrade();
            // A new object is built rather than the old one revived. It receives the same asset,
            // upgrade, battle context and maximum Health; nothing else is copied from the old
            // creature here.
            auto born = Tidewell::MakeObject<CreatureFighter>(*creature->World(), info, creature->BContext(), health,
                                                              creature->HealthMax());
            own.AddFighter(creature->Side(), born);
        },
        ctx.Fighter());
}

void SearingGuard::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent& evt) {
            IBuffContext& own = Ctx();
            const auto attacker = AsFighter(evt->Attacker);
            // Attackers on the owner's own side are spared, and so is damage without a fighter
            // behind it. The damage that got through is not checked, so a blocked attack is
            // answered as well.
            if (attacker != nullptr && Kit::IsOtherSide(Kit::Owner(own), attacker))
                Kit::Apply(own, attacker, BurningSigilData, own.Value());
        },
        ctx.Fighter());
}

void ShieldOfFire::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent& evt) {
            IBuffContext& own = Ctx();
            const auto attacker = AsFighter(evt->Attacker);
            // Only the owner itself is exempt, so unlike SearingGuard this also answers an
            // attacker from its own side.
            if (attacker == nullptr || attacker == Kit::Owner(own))
                return;
            Kit::Announce(own, attacker);
            Kit::Deal(own, attacker, Kit::Int(own, Damage), EDamageModifier::Standard);
        },
        ctx.Fighter());
}

void ShieldSpikes::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<StatChangedEvent>(
        ctx,
        [this](const StatEvent& evt) {
            if (!BlockWentUp(evt))
                return;
            IBuffContext& own = Ctx();
            // The random pick is made once and kept. Asking again for the damage could choose a
            // different enemy from the one announced.
            const auto picked = Kit::Targets(own, Resources::ETarget::RandomEnemy);
            // With no enemy to pick, calling front() on the empty list would be undefined
            // behaviour.
            if (picked.empty())
                return;
            Kit::Announce(own, picked.front());
            Kit::Deal(own, picked.front(), Kit::Int(own, Damage), EDamageModifier::Standard);
        },
        ctx.Fighter());
}

void ShieldingBloom::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<StatChangedEvent>(
        ctx,
        [this](const StatEvent& evt) {
            IBuffContext& own = Ctx();
            // Block granted by this same kind of buff is skipped. Otherwise the bonus below could
            // set off this handler again before the value is cleared.
            if (!BlockWentUp(evt) || IsOwnKind(own, evt->Weapon))
                return;
            const auto fighter = Kit::Owner(own);
            Kit::Announce(own, fighter);
            // The value is a percentage of the gain that triggered it: gaining 8 Block with a
            // value of 50 adds 4 more.
            Kit::Change(own, fighter, EStat::Block, Kit::PercentOf(evt->Change, static_cast<float>(own.Value())));
            own.Value(0);
        },
        ctx.Fighter());
}

void Shifting::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent& evt) {
            // The amount follows the damage, not the buff's value: 7 damage let through applies
            // StrengthDown 7.
            if (Passed(evt) > 0)
                Kit::ApplyBase(Ctx(), Kit::Owner(Ctx()), EBuff::StrengthDown, Passed(evt));
        },
        ctx.Fighter());
}

void Spikes::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const DamageEvent& evt) {
            IBuffContext& own = Ctx();
            const auto attacker = AsFighter(evt->Attacker);
            // Damage dealt by another buff of this kind is not returned. Without this, two
            // fighters holding it would strike each other back and forth.
            if (attacker == nullptr || attacker == Kit::Owner(own) || IsOwnKind(own, evt->Weapon))
                return;
            std::shared_ptr<BattleBuff> shield;
            // The BlockedBy buff protects only attackers that are creatures; any other fighter
            // holding it is still hurt.
            if (std::dynamic_pointer_cast<CreatureFighter>(attacker) != nullptr && BlockedBy != nullptr &&
                attacker->GetBuff(BlockedBy, shield))
                return;
            Kit::Announce(own, attacker);
            Kit::Deal(own, attacker, own.Value(), EDamageModifier::Standard);
        },
        ctx.Fighter());
}

void Vampirism::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<DamageAppliedEvent>(ctx, [this](const DamageEvent& evt) {
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        // Heals only from damage the owner deals to targets that are not creatures. The Health
        // check keeps an owner already at 0 from being healed back up.
        if (std::dynamic_pointer_cast<CreatureFighter>(evt->Target) != nullptr || evt->Attacker != fighter ||
            Passed(evt) <= 0 || fighter->Health() <= 0)
            return;
        // With 20 damage let through and 25 percent, the heal is 5. A tiny hit can round to 0, and
        // the check below then skips the announcement too.
        const std::int32_t heal = Kit::PercentOfNearest(Passed(evt), Kit::Number(own, PercentOfHeal));
        if (heal <= 0)
            return;
        Kit::Announce(own, fighter);
        Kit::Change(own, fighter, EStat::Health, heal);
    });
}

// Clears the owner's flag when the buff goes, so that it does not claim a buff that has ended.
void Vampirism::OnDestroy() { Kit::Write(Ctx(), "owner.hasvampirism", 0); }

} // namespace Raid::Scripts::Buffs
