/*
 * Builds the strike cards on BaseStrike, whose OnApply makes the hit. Cards with a plain follow-up
 * run that hit first and then add health, block, energy, a draw or an exhaust. AvalancheSlam,
 * HealingStrike, RedBang and Thrust instead subscribe to battle events in OnInit, after the base's
 * own set-up, and use them to reprice the card, heal, or allow and forbid its play. Handlers fetch
 * the card and its owner anew on each event and do nothing when there is no card.
 */
#include "Raid/Logic/Scripts/Cards/StrikeCards.h"

#include <algorithm>

#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Cards/CardRegistration.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Core/Number.h"

namespace Raid::Scripts::Cards {

using Resources::EStat;

namespace {

// True only with a buff in `buff`, so callers may use it without a null check after a true answer.
// Null `data` counts as not carried.
bool Carries(const Fighter& fighter, const std::shared_ptr<Resources::Buff>& data, std::shared_ptr<BattleBuff>& buff)
{
    return data != nullptr && fighter.GetBuff(data, buff) && buff != nullptr;
}

} // namespace

void AvalancheSlam::OnInit(ICardContext& ctx)
{
    BaseStrike::OnInit(ctx);
    // Subscribed without a fighter, as the buffs of interest sit on enemies; the side check drops
    // creatures of the owner's own side.
    ctx.Subscribe<BuffToggledEvent>([this](const std::shared_ptr<BuffToggledEvent>& evt) {
        const auto creature = std::dynamic_pointer_cast<CreatureFighter>(evt->Target);
        const auto owner = Ctx().Fighter();
        std::shared_ptr<BattleBuff> held;
        if (creature && owner && creature->Side() != owner->Side() && Carries(*creature, BuffData, held))
            Recount();
    });
}

void AvalancheSlam::Recount()
{
    const CardSteps steps(Ctx());
    if (!steps.Card())
        return;
    // Counted afresh each time rather than adjusted by one, so the result does not depend on which
    // events came before.
    std::int32_t carrying = 0;
    for (const FighterPtr& enemy : Ctx().EnumTargets(steps.Owner(), steps.Owner(), Resources::ETarget::AllEnemies, false)) {
        std::shared_ptr<BattleBuff> held;
        // A buff that is present with a value of 0 or less does not count.
        if (enemy && Carries(*enemy, BuffData, held) && held->Value() > 0)
            ++carrying;
    }
    const std::int32_t current = steps.Card()->EnergyCost();
    const auto data = steps.Card()->Data();
    // The base is the cost formula in the card's data, not the present cost, so repeated recounts
    // do not pile one discount on another.
    const std::int32_t base = steps.Int(data ? data->EnergyCost : std::string());
    // Enemies needed per discount step, rounded down: 5 carriers at 2 per step make 2 steps. A
    // value of 0 means no discount instead of a division by zero.
    const std::int32_t per = steps.Int(EnemiesAmount);
    // A negative divisor cannot overflow here: the count is never negative.
    const std::int32_t stepsCount = per == 0 ? 0 : carrying / per;
    // With a base of 4, 2 steps and `Energy` 1 the cost is 2; it never drops below 0. The cost is
    // set only when it differs from the present one, which spares a needless change.
    const std::int32_t cost = std::max(0, Sys::WrappingSub(base, Sys::WrappingMul(stepsCount, steps.Int(Energy))));
    if (cost != current)
        steps.SetCost(cost, ModifiableParam::LifetimeForGood);
}

void Bite::OnApply()
{
    BaseStrike::OnApply();
    // The amount is the formula's own value, whatever damage the hit did, unlike HealingStrike.
    CardSteps(Ctx()).AddToOwner(EStat::Health, Health);
}

void HealingStrike::OnInit(ICardContext& ctx)
{
    BaseStrike::OnInit(ctx);
    ctx.Subscribe<TotalDamagesAppliedEvent>([this](const std::shared_ptr<TotalDamagesAppliedEvent>& evt) {
        const CardSteps steps(Ctx());
        // The subscription is not limited to a fighter, so the weapon is what picks out this very
        // card's hits; another copy's do not count.
        if (!steps.Card() || evt->Weapon.get() != steps.Card().get())
            return;
        // Adds up what passed on all targets of the hit: 4, 0 and 3 make 7, and every healed ally
        // then gets the full 7, not a share.
        std::int32_t passed = 0;
        for (const DamageInfo& damage : evt->Damages)
            passed = Sys::WrappingAdd(passed, damage.Passed());
        // Nothing passed means no heal; a sum that wrapped below 0 stops here as well.
        if (passed <= 0)
            return;
        std::vector<WorldObjectPtr> healed;
        for (const FighterPtr& ally : Ctx().EnumTargets(steps.Owner(), steps.Owner(), Resources::ETarget::AllAllies, false))
            healed.push_back(ally);
        // Makes sure the owner is healed, and only once, whether or not the enumeration already
        // lists it.
        if (steps.Owner() && std::find(healed.begin(), healed.end(), steps.Owner()) == healed.end())
            healed.push_back(steps.Owner());
        // The player is the source of this heal, whereas the other health and block steps here go
        // through AddToOwner.
        Ctx().ChangeStat(healed, EStat::Health, passed, Ctx().Player(), steps.Card());
    });
}

void OffensiveShield::OnApply()
{
    BaseStrike::OnApply();
    CardSteps(Ctx()).AddToOwner(EStat::Block, Block);
}

void Rage::OnApply()
{
    BaseStrike::OnApply();
    const auto hero = CardSteps(Ctx()).Hero();
    if (!hero)
        return;
    // A copy of the hand, since ExhaustCard takes cards out of the pile and would upset a loop
    // over it.
    const PlayerFighter::Pile hand = hero->Active();
    for (const auto& card : hand) {
        // Only a card known to be no attack is exhausted; one without data stays in the hand.
        const auto data = card ? card->Data() : nullptr;
        if (data && data->Type != Resources::ECardType::Attack)
            hero->ExhaustCard(card);
    }
}

void RedBang::OnInit(ICardContext& ctx)
{
    BaseStrike::OnInit(ctx);
    ctx.Subscribe<DamageAppliedEvent>(
        [this](const std::shared_ptr<DamageAppliedEvent>& evt) {
            const CardSteps steps(Ctx());
            // Every event with at least 1 damage passed takes exactly 1 off, however large the
            // damage. It works on the present cost, so the cuts add up: from 3, two such events
            // lead to 1.
            if (steps.Card() && evt->Damage.Passed() >= 1)
                steps.SetCost(Sys::WrappingSub(steps.Card()->EnergyCost(), 1), ModifiableParam::LifetimeForGood);
        },
        ctx.Fighter());
}

void RedSlam::OnApply()
{
    BaseStrike::OnApply();
    CardSteps(Ctx()).AddToOwner(EStat::Health, Health);
}

void ShieldBash::OnApply()
{
    // The block comes after the hit, so this hit is made without it.
    BaseStrike::OnApply();
    CardSteps(Ctx()).AddToOwner(EStat::Block, BonusShield);
}

void SuckerPunch::OnApply()
{
    BaseStrike::OnApply();
    const CardSteps steps(Ctx());
    // Only the first target is tested, and after the hit; Vulnerable on other targets gives
    // nothing.
    const auto targets = Ctx().Targets().ToVector();
    // No target, no test: the pass ends with the (empty) hit.
    if (targets.empty() || targets.front() == nullptr)
        return;
    if (targets.front()->GetBuffValue(Resources::EBuff::Vulnerable) < 1)
        return;
    // Energy first, then the draw; both depend on the same test.
    steps.AddToOwner(EStat::Mana, Energy);
    steps.DrawFromPile(DrawAmount);
}

void SwordFeint::OnApply()
{
    BaseStrike::OnApply();
    CardSteps(Ctx()).DrawFromPile(DrawAmount);
}

void Thrust::OnInit(ICardContext& ctx)
{
    BaseStrike::OnInit(ctx);
    ctx.Subscribe<CardMovedEvent>(
        [this](const std::shared_ptr<CardMovedEvent>& evt) {
            // The answer depends on the hand alone, so moves between other piles are ignored.
            if (evt->From == Resources::EDeck::Active || evt->To == Resources::EDeck::Active)
                Refresh();
        },
        ctx.Fighter());
}

void Thrust::OnApply()
{
    BaseStrike::OnApply();
    // Brings the permission up to date after the play, even if no move of a hand card has
    // triggered it.
    Refresh();
}

void Thrust::Refresh()
{
    const CardSteps steps(Ctx());
    if (!steps.Card())
        return;
    const auto hero = steps.Hero();
    // A hand card without data counts as no attack and forbids the play. An empty hand passes, as
    // all_of holds for no elements, while an owner that is no player fighter never does.
    const bool allAttacks = hero && std::all_of(hero->Active().begin(), hero->Active().end(), [](const auto& card) {
                                const auto data = card ? card->Data() : nullptr;
                                return data && data->Type == Resources::ECardType::Attack;
                            });
    steps.Card()->IsAllowed(allAttacks);
}

std::vector<const Sys::TypeInfo*> StrikeCardScriptTypes()
{
    return {&Sys::TypeOf<AvalancheSlam>(),   &Sys::TypeOf<Bite>(),          &Sys::TypeOf<BladeDance>(),
            &Sys::TypeOf<BrutalChop>(),      &Sys::TypeOf<ButcherBlade>(),  &Sys::TypeOf<DramaticEntrance>(),
            &Sys::TypeOf<FleshWounds>(),     &Sys::TypeOf<HealingStrike>(), &Sys::TypeOf<OffensiveShield>(),
            &Sys::TypeOf<PowerHack>(),       &Sys::TypeOf<QuickCuts>(),     &Sys::TypeOf<Rage>(),
            &Sys::TypeOf<RedBang>(),         &Sys::TypeOf<RedSlam>(),       &Sys::TypeOf<SharpenedEdge>(),
            &Sys::TypeOf<ShieldBash>(),      &Sys::TypeOf<Shiv>(),          &Sys::TypeOf<SuckerPunch>(),
            &Sys::TypeOf<SwiftSword>(),      &Sys::TypeOf<SwordCut>(),      &Sys::TypeOf<SwordFeint>(),
            &Sys::TypeOf<Thrust>(),          &Sys::TypeOf<TwinSwords>(),    &Sys::TypeOf<DragonRoar>(),
            &Sys::TypeOf<PenetratingSting>(), &Sys::TypeOf<PreciseCut>(),   &Sys::TypeOf<Headbutt>(),
            &Sys::TypeOf<RecklessSword>(),   &Sys::TypeOf<FencingForm>(),   &Sys::TypeOf<FlashOfSteel>()};
}

} // namespace Raid::Scripts::Cards

using namespace Raid::Scripts::Cards;

// FencingForm and FlashOfSteel at the end name another card as their base, so their lines stand
// after RecklessSword's and SwordFeint's; the field FlashOfSteel draws by is listed with
// SwordFeint.
RAID_CARD_TYPE(AvalancheSlam, BaseStrike, RAID_CARD_FIELD(AvalancheSlam, BuffData); RAID_CARD_FIELD(AvalancheSlam, Energy);
               RAID_CARD_FIELD(AvalancheSlam, EnemiesAmount);)
RAID_CARD_TYPE(Bite, BaseStrike, RAID_CARD_FIELD(Bite, Health);)
RAID_CARD_TYPE(BladeDance, BaseStrike)
RAID_CARD_TYPE(BrutalChop, BaseStrike)
RAID_CARD_TYPE(ButcherBlade, BaseStrike)
RAID_CARD_TYPE(DramaticEntrance, BaseStrike)
RAID_CARD_TYPE(FleshWounds, BaseStrike)
RAID_CARD_TYPE(HealingStrike, BaseStrike)
RAID_CARD_TYPE(OffensiveShield, BaseStrike, RAID_CARD_FIELD(OffensiveShield, Block);)
RAID_CARD_TYPE(PowerHack, BaseStrike)
RAID_CARD_TYPE(QuickCuts, BaseStrike)
RAID_CARD_TYPE(Rage, BaseStrike)
RAID_CARD_TYPE(RedBang, BaseStrike)
RAID_CARD_TYPE(RedSlam, BaseStrike, RAID_CARD_FIELD(RedSlam, Health);)
RAID_CARD_TYPE(SharpenedEdge, BaseStrike)
RAID_CARD_TYPE(ShieldBash, BaseStrike, RAID_CARD_FIELD(ShieldBash, BonusShield);)
RAID_CARD_TYPE(Shiv, BaseStrike)
RAID_CARD_TYPE(SuckerPunch, BaseStrike, RAID_CARD_FIELD(SuckerPunch, Energy); RAID_CARD_FIELD(SuckerPunch, DrawAmount);)
RAID_CARD_TYPE(SwiftSword, BaseStrike)
RAID_CARD_TYPE(SwordCut, BaseStrike)
RAID_CARD_TYPE(SwordFeint, BaseStrike, RAID_CARD_FIELD(SwordFeint, DrawAmount);)
RAID_CARD_TYPE(Thrust, BaseStrike)
RAID_CARD_TYPE(TwinSwords, BaseStrike)
RAID_CARD_TYPE(DragonRoar, BaseStrikeAndBaseBuff)
RAID_CARD_TYPE(PenetratingSting, BaseStrikeAndBaseBuff)
RAID_CARD_TYPE(PreciseCut, BaseStrikeAndBaseBuff)
RAID_CARD_TYPE(Headbutt, BaseStrikeAndShuffle)
RAID_CARD_TYPE(RecklessSword, BaseStrikeAndShuffle)
RAID_CARD_TYPE(FencingForm, RecklessSword)
RAID_CARD_TYPE(FlashOfSteel, SwordFeint)
