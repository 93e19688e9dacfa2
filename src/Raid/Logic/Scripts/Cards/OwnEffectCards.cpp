/*
 * Carries out what a set of cards does when applied, and registers their types and fields. Each
 * OnApply wraps its context in CardSteps, which gives the owner, targets, hero and evaluated
 * integers, and then acts through that context or the hero's piles. Amounts sit in the cards'
 * fields as expressions and are evaluated during the effect, so the place of an evaluation matters
 * once an earlier step has changed something. DragonFang and StormBlade keep a running number in a
 * context variable rather than in the script object, and RedTrade hands its amounts on the same
 * way. Steps that change a pile or a buff collection work from a copy of it.
 */
#include "Raid/Logic/Scripts/Cards/OwnEffectCards.h"

#include <algorithm>
#include <cmath>

#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/PlayerCreationData.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Cards/CardRegistration.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/IRandom.h"

namespace Raid::Scripts::Cards {

using Platform::Expressions::DynamicValue;
using Platform::MathUtils::RandomExtensions;
using Resources::EBuff;
using Resources::ECardType;
using Resources::EDeck;
using Resources::EStat;
using Resources::ETarget;

namespace {

using CardList = std::vector<std::shared_ptr<BattleCard>>;

void AddToTargets(const CardSteps& steps, EStat stat, std::int32_t amount)
{
    steps.Ctx().ChangeStat(steps.Targets(), stat, amount, steps.Owner(), steps.Card());
}

// One blow at one fighter. The returned totals cover this target alone, which is how callers tell
// whether this very fighter died (Fatal above 0).
DamageTotals HitOne(const CardSteps& steps, const FighterPtr& target, std::int32_t amount)
{
    return steps.Ctx().DealDamage(target, steps.Owner(), amount, steps.Card(), EDamageModifier::Standard);
}

void BuffOne(const CardSteps& steps, const FighterPtr& target, const std::shared_ptr<Resources::Buff>& buff,
             std::int32_t value)
{
    steps.Ctx().ApplyBuff(target, steps.Owner(), buff, value, steps.Card());
}

void DrawForOwner(const CardSteps& steps, std::int32_t amount, bool useDiscarded, bool showPopup)
{
    steps.Ctx().DrawCards(steps.Owner(), amount, useDiscarded, ECardType::None, {}, false, showPopup);
}

// A creature that counts as a kill for the cards that reward one: minions only when allowed.
bool IsCreatureKill(const FighterPtr& fighter, bool minionsCount)
{
    // The cast gives null for a null fighter and for one that is not a creature, so neither counts
    // as a kill.
    const auto creature = std::dynamic_pointer_cast<CreatureFighter>(fighter);
    return creature && (minionsCount || !creature->IsMinion());
}

// True only while the buff of `data` is on the fighter with a value above 0; a buff present at 0
// does not count. A null fighter or unset `data` gives false.
bool Burning(const FighterPtr& fighter, const std::shared_ptr<Resources::Buff>& data)
{
    std::shared_ptr<BattleBuff> buff;
    return fighter && data && fighter->GetBuff(data, buff) && buff && buff->Value() > 0;
}

// Copies the piles into one list, in the order given. Null cards are left out, so callers may
// dereference the entries, and the piles themselves may change while the result is walked.
CardList Concat(std::initializer_list<const PlayerFighter::Pile*> piles)
{
    CardList all;
    for (const auto* pile : piles)
        for (const auto& card : *pile)
            if (card)
                all.push_back(card);
    return all;
}

// A card without data is of no type, so a negated test such as the one in LastResort accepts it.
bool IsType(const BattleCard& card, ECardType type)
{
    const auto data = card.Data();
    return data && data->Type == type;
}

// Every target hit once, in order; the kills among them that `counts` accepts.
template <class Counts>
std::int32_t HitEach(const CardSteps& steps, std::int32_t amount, Counts counts)
{
    // The hit stands first in the condition, so it lands on each target whatever `counts` would
    // say; `counts` is asked only after a fatal one. With three targets, two of them killed and
    // one of those a minion, DragonFang's test gives 1 and FrozenBurst's gives 2.
    std::int32_t kills = 0;
    for (const FighterPtr& target : steps.Ctx().Targets())
        if (HitOne(steps, target, amount).Fatal > 0 && counts(target))
            ++kills;
    return kills;
}

} // namespace

// Upgrades the first `Amount` other cards, in pile order and not at random. With Amount 3, two
// other cards in Active and five in Drawable, the two in Active and the first in Drawable are
// upgraded.
void Ascension::OnApply()
{
    const CardSteps steps(Ctx());
    const auto hero = steps.Hero();
    if (!hero)
        return;
    CardList all = Concat({&hero->Active(), &hero->Drawable(), &hero->Exhausted(), &hero->Discarded()});
    // The applied card may itself lie in one of the piles; left in the list, it would use up one
    // of the upgrades.
    all.erase(std::remove(all.begin(), all.end(), steps.Card()), all.end());
    const std::int32_t amount = steps.Int(Amount);
    // The index is compared as a signed 64-bit number, so a zero or negative amount upgrades
    // nothing. An unsigned comparison would turn -1 into a huge limit.
    for (std::size_t i = 0; i < all.size() && static_cast<std::int64_t>(i) < amount; ++i)
        all[i]->AddUpgrade(false, true);
}

// The buff is given InfinityValue instead of a counted amount. It goes on first, so BonusBlock is
// evaluated and the block added with the buff already applied.
void Bastion::OnApply()
{
    const CardSteps steps(Ctx());
    Ctx().ApplyBaseBuff(steps.Targets(), steps.Owner(), Buff, BattleBuff::InfinityValue, steps.Card());
    AddToTargets(steps, EStat::Block, steps.Int(BonusBlock));
}

// Spawns random attack cards from the player's loot and colorless lists, leaving out those flagged
// Special or Exploitable. Entries are drawn without being put back, so two candidates and
// CardsToAdd 3 give two cards. An entry found in both lists is a candidate twice.
void CallOfTheVoid::OnApply()
{
    const CardSteps steps(Ctx());
    const auto player = Ctx().Player();
    if (!player)
        return;
    std::vector<std::shared_ptr<PlayerCardInfo>> candidates;
    const auto& data = player->Data();
    for (const auto* list : {&data.LootCards, &data.ColorlessCards})
        for (const auto& info : *list)
            if (info && info->Item && info->Item->Type == ECardType::Attack &&
                !HasAnyFlag(info->Item->Flags, Resources::ECardFlag::Special | Resources::ECardFlag::Exploitable))
                candidates.push_back(info);
    std::int32_t left = steps.Int(CardsToAdd);
    // Evaluated once, ahead of the spawning, so all cards spawned here get the same cost.
    const std::string cost = DynamicValue(Ctx().Eval(CardsCost).Single()).String();
    while (!candidates.empty() && left > 0) {
        const auto index =
            static_cast<std::size_t>(Ctx().Random()->Next(static_cast<std::int32_t>(candidates.size())));
        const auto& info = candidates[index];
        for (const auto& spawned : Ctx().SpawnCard(steps.Owner(), info->Item, info->UpgradeAllowed,
                                                   Resources::EDestination::Active, 1, false, true))
            if (spawned)
                spawned->SetEnergyCost(cost, ModifiableParam::LifetimeForGood);
        // `info` is a reference into this vector, so the erase has to wait until the spawn is done
        // with it. Erasing also keeps the same entry from being picked again.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
        --left;
    }
}

// Queues cards from the draw pile at no energy cost, then gives the optional buffs and stat
// change. Those last two steps do not depend on a hero being there or on any card having been
// queued.
void Catch::OnApply()
{
    const CardSteps steps(Ctx());
    if (const auto hero = steps.Hero()) {
        std::int32_t left = steps.Int(Amount);
        // The walk is over a copy, so it stays valid even if queueing takes cards out of the pile.
        for (const auto& card : CardList(hero->Drawable().begin(), hero->Drawable().end())) {
            const auto data = card ? card->Data() : nullptr;
            if (!data)
                continue;
            // Nobody chooses a target for a card queued this way, so one that needs a chosen enemy
            // gets a random one. The other target modes stay as they are.
            const ETarget mode = data->Target == ETarget::Enemy ? ETarget::RandomEnemy : data->Target;
            FighterPtr target;
            // Only the first fighter of the sequence is wanted. If there is none, `target` stays
            // null and the card is still offered to the queue.
            for (const FighterPtr& first : Ctx().EnumTargets(steps.Owner(), nullptr, mode, false)) {
                target = first;
                break;
            }
            // A refused card keeps its cost and does not count towards `Amount`: with Amount 2 and
            // the first card refused, the second and third are tried.
            if (!Ctx().EnqueueCard(card, target, EDeck::Exhausted, false))
                continue;
            // A multiplier of 0 makes the card free whatever its cost is, and the lifetime ties
            // that to this use of the card.
            card->AddEnergyCostMultiplier("0", ModifiableParam::LifetimeCardUse);
            if (--left <= 0)
                break;
        }
    }
    // Both buffs get the same value, or neither is applied when it is zero or less.
    if (const std::int32_t value = steps.Int(BuffValue); value > 0) {
        Ctx().ApplyBaseBuff(steps.Targets(), steps.Owner(), Buff, value, steps.Card());
        Ctx().ApplyBuff(steps.Targets(), steps.Owner(), BuffDown, value, steps.Card());
    }
    if (const std::int32_t change = steps.Int(StatValue); change > 0 && Stat != EStat::None)
        AddToTargets(steps, Stat, change);
}

// Strikes one target at a time, each blow weaker than the last by DamageDec, in rounds over the
// targets. With Damage 10, DamageDec 3 and two targets that stay in play, the first round deals 10
// and 7, the second 4 and 1, and the next value, -2, ends the chain.
void ChainLightning::OnApply()
{
    const CardSteps steps(Ctx());
    DynamicValue damage = Ctx().Eval(Damage);
    const DynamicValue decrement = Ctx().Eval(DamageDec);
    while (damage.Int32() > 0) {
        std::vector<FighterPtr> round;
        // The targets are read afresh for each round, so one that has left the sequence is not
        // struck again.
        for (const FighterPtr& target : Ctx().Targets())
            round.push_back(target);
        // Without this return an empty round would leave the damage as it is, and the outer loop
        // would never end.
        if (round.empty())
            return;
        // Shuffling the whole round, rather than picking at random for each blow, means that
        // everyone in it is struck once before anyone is struck again.
        RandomExtensions::Shuffle(*Ctx().Random(), round);
        for (const FighterPtr& target : round) {
            HitOne(steps, target, damage.Int32());
            DynamicValue next = damage - decrement;
            // A decrement that does not lower the damage would chain for ever.
            if (!(next < damage))
                return;
            damage = std::move(next);
            if (damage.Int32() < 1)
                return;
        }
    }
}

// Grants HealthMax once however many targets die. Unlike DragonFang, it does not look at what kind
// of fighter was killed.
void Devourer::OnApply()
{
    const CardSteps steps(Ctx());
    const auto totals =
        Ctx().DealDamage(steps.Targets(), steps.Int(Damage), steps.Owner(), steps.Card(), EDamageModifier::Standard);
    if (totals.Fatal >= 1)
        steps.AddToOwner(EStat::HealthMax, HealthMax);
}

// Exhausts the hand first and then hits for each card that really went: four cards, one of them
// refused by ExhaustCard, and Damage 5 give 15. An empty hand means no hit at all.
void DragonBreath::OnApply()
{
    const CardSteps steps(Ctx());
    const auto hero = steps.Hero();
    if (!hero || hero->Active().empty())
        return;
    std::int32_t exhausted = 0;
    // A copy is walked because exhausting takes cards out of Active, which would upset a loop over
    // the pile itself.
    for (const auto& card : CardList(hero->Active().begin(), hero->Active().end()))
        exhausted += hero->ExhaustCard(card) ? 1 : 0;
    steps.HitTargets(Sys::WrappingMul(exhausted, steps.Int(Damage)));
}

// Adds one to the stored counter if at least one creature other than a minion dies, and still only
// one if several do. The counter changes after the hits, so it cannot affect them.
void DragonFang::OnApply()
{
    const CardSteps steps(Ctx());
    if (HitEach(steps, steps.Int(Damage), [](const FighterPtr& target) { return IsCreatureKill(target, false); }) < 1)
        return;
    // A variable not set yet reads as 0, so the first success stores 1.
    const std::int32_t upgraded = DynamicValue(Ctx().Get(UpgradedVar, Sys::Box::From(std::int32_t{0}))).Int32();
    Ctx().Set(UpgradedVar, Sys::Box::From(Sys::WrappingAdd(upgraded, 1)));
}

// Strikes only the first target, even when the sequence holds more, and pays the silver only if
// that target dies and is a creature other than a minion.
void EcstasyOfSilver::OnApply()
{
    const CardSteps steps(Ctx());
    FighterPtr first;
    for (const FighterPtr& target : Ctx().Targets()) {
        first = target;
        break;
    }
    // No target: nothing to strike, nothing to earn.
    if (!first)
        return;
    if (HitOne(steps, first, steps.Int(Damage)).Fatal > 0 && IsCreatureKill(first, false))
        steps.AddToOwner(EStat::Silver, CurrencyAmount);
}

// Whether a target burns is tested before it is hit, and that picks the branch. Targets are
// handled one after another, so burning spread from an earlier one can make a later one count as
// burning.
void FirebrandSlash::OnApply()
{
    const CardSteps steps(Ctx());
    for (const FighterPtr& target : Ctx().Targets()) {
        if (std::dynamic_pointer_cast<CreatureFighter>(target) && Burning(target, BurningSigilData)) {
            // The two values are added first and converted to an integer once, after the sum.
            HitOne(steps, target, (Ctx().Eval(Damage) + Ctx().Eval(DamageBonus)).Int32());
            const std::int32_t spread = steps.Int(RandonEnemyBurningAmount);
            for (const FighterPtr& pick : Ctx().EnumTargets(steps.Owner(), nullptr, ETarget::RandomEnemy, false)) {
                BuffOne(steps, pick, BurningSigilData, spread);
                break;
            }
        } else {
            HitOne(steps, target, steps.Int(Damage));
            BuffOne(steps, target, BurningSigilData, steps.Int(TargetBurningAmount));
        }
    }
}

// Minions count here, unlike in DragonFang, but the energy is given once however many creatures
// die.
void FrozenBurst::OnApply()
{
    const CardSteps steps(Ctx());
    if (HitEach(steps, steps.Int(Damage), [](const FighterPtr& target) { return IsCreatureKill(target, true); }) >= 1)
        steps.AddToOwner(EStat::Mana, Energy);
}

// The draw is the owner's, whatever targets the card has.
void InnerReserve::OnApply()
{
    const CardSteps steps(Ctx());
    DrawForOwner(steps, steps.Int(DrawAmount), false, true);
}

// The reward is given for each burning target, so two of them bring the mana and the draw twice.
// This method leaves the buff on them. A target that is not burning gets the buff and brings no
// reward.
void KindleFuel::OnApply()
{
    const CardSteps steps(Ctx());
    for (const FighterPtr& target : Ctx().Targets()) {
        if (Burning(target, BurningSigilData)) {
            steps.AddToOwner(EStat::Mana, ManaAmount);
            DrawForOwner(steps, steps.Int(CardsAmount), true, false);
        } else {
            BuffOne(steps, target, BurningSigilData, steps.Int(BurningSigilAmount));
        }
    }
}

// Turns the cards in hand that are not attacks into block: three such cards and Block 5 give 15.
// Without any, nothing happens. The block follows the number of cards chosen, not the result of
// ExhaustCard as in DragonBreath.
void LastResort::OnApply()
{
    const CardSteps steps(Ctx());
    const auto hero = steps.Hero();
    if (!hero)
        return;
    // The cards are chosen first and exhausted in a second loop, since exhausting inside this one
    // would change the pile being walked.
    CardList chosen;
    for (const auto& card : hero->Active())
        if (card && !IsType(*card, ECardType::Attack))
            chosen.push_back(card);
    if (chosen.empty())
        return;
    for (const auto& card : chosen)
        hero->ExhaustCard(card);
    AddToTargets(steps, EStat::Block, Sys::WrappingMul(static_cast<std::int32_t>(chosen.size()), steps.Int(Block)));
}

// Works the owner's strength in by hand, multiplied by StrengthMul: BaseDamage 14, StrengthMul 3
// and strength 2 give 14 + 3 × 2 = 20. As strength is already in the amount, take care before
// swapping the Weak modifier for the Standard one used by the other hits.
void MightySwing::OnApply()
{
    const CardSteps steps(Ctx());
    const std::int32_t base = steps.Int(BaseDamage);
    const std::int32_t strength = steps.Owner() ? steps.Owner()->GetBuffValue(EBuff::Strength) : 0;
    const std::int32_t amount = Sys::WrappingAdd(base, Sys::WrappingMul(steps.Int(StrengthMul), strength));
    Ctx().DealDamage(steps.Targets(), amount, steps.Owner(), steps.Card(), EDamageModifier::Weak);
}

void Nostalgia::OnApply()
{
    const CardSteps steps(Ctx());
    const auto hero = steps.Hero();
    if (!hero)
        return;
    // Done before the draw pile is copied, so that whatever this puts into it can be picked too.
    hero->ShuffleDiscardPile();
    // The picks are made on a copy and drawn only afterwards, so no draw can shift the indices.
    // Each pick leaves the copy, so no entry is taken twice, and an Amount of 3 with two cards
    // picks two.
    CardList pile(hero->Drawable().begin(), hero->Drawable().end());
    CardList picked;
    for (std::int32_t left = steps.Int(Amount); left > 0 && !pile.empty(); --left) {
        const auto index = static_cast<std::size_t>(Ctx().Random()->Next(static_cast<std::int32_t>(pile.size())));
        picked.push_back(pile[index]);
        pile.erase(pile.begin() + static_cast<std::ptrdiff_t>(index));
    }
    for (const auto& card : picked)
        hero->DrawCard(card, false, true);
}

// Also the first half of SacrificeRed, so a change here alters both cards. Energy is evaluated
// after the health change has been made.
void RedEnergy::OnApply()
{
    const CardSteps steps(Ctx());
    AddToTargets(steps, EStat::Health, steps.Int(Health));
    AddToTargets(steps, EStat::Mana, steps.Int(Energy));
}

// The cards are drawn by the targets, not by the owner as in InnerReserve, and DrawAmount is
// evaluated after the health and mana changes.
void SacrificeRed::OnApply()
{
    RedEnergy::OnApply();
    const CardSteps steps(Ctx());
    Ctx().DrawCards(steps.Targets(), steps.Int(DrawAmount), false, ECardType::None, {}, false, true);
}

// The buff itself is applied with the value 1; the two amounts travel in owner variables. They are
// set first so that they are in place when the buff arrives, and applying the card again
// overwrites them.
void RedTrade::OnApply()
{
    const CardSteps steps(Ctx());
    Ctx().Set("owner.red_trade_health_lose", Sys::Box::From(steps.Int(Health)));
    Ctx().Set("owner.red_trade_draw", Sys::Box::From(steps.Int(Draw)));
    Ctx().ApplyBuff(steps.Targets(), steps.Owner(), Buff, 1, steps.Card());
}

// Trades each victim's debuffs for one hit of Damage times the sum of their values: Damage 4 with
// debuffs of 2 and 3 gives 20. The sums are kept apart, so one victim's debuffs do not add to
// another's hit.
void ShadowSword::OnApply()
{
    const CardSteps steps(Ctx());
    const std::int32_t damage = steps.Int(Damage);
    // From the upgrade level UpgradeAllEnemies on, the card's own targets give way to all enemies.
    // Without a card the targets stand.
    const bool all = steps.Card() && steps.Card()->Upgrade() >= steps.Int(UpgradeAllEnemies);
    const FighterSequence victims =
        all ? Ctx().EnumTargets(steps.Owner(), steps.Owner(), ETarget::AllEnemies, false) : Ctx().Targets();
    for (const FighterPtr& victim : victims) {
        if (!victim)
            continue;
        // Collected before any is changed, because ChangeBuff may alter the collection this loop
        // walks.
        std::vector<std::shared_ptr<BattleBuff>> debuffs;
        for (const auto& [data, buff] : victim->Buffs().Items())
            if (data && buff && data->Kind == Resources::EBuffKind::Debuff)
                debuffs.push_back(buff);
        std::int32_t sum = 0;
        for (const auto& buff : debuffs) {
            // The value has to be read before the next line sets the buff to 0. The hit comes
            // after this loop, so it is dealt with the debuffs already cleared.
            sum = Sys::WrappingAdd(sum, buff->Value());
            victim->ChangeBuff(buff->Data(), 0);
        }
        // With no debuffs the sum is 0 and the victim is not hit at all, rather than hit for 0.
        if (const std::int32_t amount = Sys::WrappingMul(damage, sum); amount > 0)
            HitOne(steps, victim, amount);
    }
}

namespace {

// The stat change is made before the buff's value is evaluated, so that expression can depend on
// the new stat.
void StatThenBuff(const CardSteps& steps, EStat stat, const std::string& change,
                  const std::shared_ptr<Resources::Buff>& buff, const std::string& value)
{
    AddToTargets(steps, stat, steps.Int(change));
    steps.BuffTargets(buff, value);
}

// a + trunc(a / 100 × percent), in single precision.
std::int32_t WithBonus(std::int32_t amount, std::int32_t percent)
{
    // An amount of 10 with 25 percent gives a bonus of 2.5, cut to 2, so 12; -10 gives -12, as the
    // cut is towards zero. Keep the division ahead of the multiplication: the order affects the
    // rounding, which can move a bonus across a whole number.
    const float bonus = static_cast<float>(amount) / 100.0f * static_cast<float>(percent);
    return Sys::WrappingAdd(amount, static_cast<std::int32_t>(std::trunc(bonus)));
}

} // namespace

void ShieldingBloom::OnApply() { StatThenBuff(CardSteps(Ctx()), Stat, StatValue, Buff, BuffValue); }

// The owner's block decides, not the target's as in VineChain, and it is tested once for all
// targets. Damage 10 and ShieldBonus 50 hit for 15 with any block, and for 10 without.
void SpringStrike::OnApply()
{
    const CardSteps steps(Ctx());
    const std::int32_t damage = steps.Int(Damage);
    const std::int32_t percent = steps.Int(ShieldBonus);
    const bool blocked = steps.Owner() && steps.Owner()->Block() > 0;
    steps.HitTargets(blocked ? WithBonus(damage, percent) : damage);
}

// The heal is the Passed total reported for the whole deal, not the Damage that was asked for, and
// it is skipped when nothing passed.
void StealLife::OnApply()
{
    const CardSteps steps(Ctx());
    const auto totals =
        Ctx().DealDamage(steps.Targets(), steps.Int(Damage), steps.Owner(), steps.Card(), EDamageModifier::Standard);
    if (totals.Passed > 0)
        Ctx().ChangeStat(steps.Owner(), EStat::Health, totals.Passed, steps.Owner(), steps.Card());
}

// The stored addon grows after the hit, so an increase first counts at the next application. With
// Damage 5, Increment 2 and nothing stored yet, successive hits are 5, 7 and 9.
void StormBlade::OnApply()
{
    const CardSteps steps(Ctx());
    // Reads the variable at each call, with 0 if it is not set. The second call therefore adds to
    // the value as it stands after the hit, not to one remembered from before.
    const auto addon = [this] {
        return DynamicValue(Ctx().Get(AddonVarName, Sys::Box::From(std::int32_t{0}))).Int32();
    };
    steps.HitTargets(Sys::WrappingAdd(steps.Int(Damage), addon()));
    Ctx().Set(AddonVarName, Sys::Box::From(Sys::WrappingAdd(addon(), steps.Int(Increment))));
}

void ThornedVengeance::OnApply() { StatThenBuff(CardSteps(Ctx()), Stat, StatValue, Buff, BuffValue); }

// Also the second half of KneeStrike, so a change here alters both cards.
void Tremor::OnApply()
{
    const CardSteps steps(Ctx());
    steps.BaseBuffTargets(EBuff::Weak, Weak);
    steps.BaseBuffTargets(EBuff::Vulnerable, Vulnerable);
}

// The hit comes first, so the Weak and Vulnerable given here are not yet on the target when it
// lands.
void KneeStrike::OnApply()
{
    CardSteps(Ctx()).Hit(Damage);
    Tremor::OnApply();
}

// Evaluated once and used twice: the buff gets the same number as the block, even if gaining block
// would change what the expression yields.
void UnyieldingDefense::OnApply()
{
    const CardSteps steps(Ctx());
    const std::int32_t value = steps.Int(Block);
    AddToTargets(steps, EStat::Block, value);
    Ctx().ApplyBaseBuff(steps.Targets(), steps.Owner(), Buff, value, steps.Card());
}

// Each target is judged by its own block. With Damage 10 and ShieldBonus 50, one with block takes
// 15 and gets the buff, and one without takes 10 and gets none.
void VineChain::OnApply()
{
    const CardSteps steps(Ctx());
    const std::int32_t damage = steps.Int(Damage);
    const std::int32_t percent = steps.Int(ShieldBonus);
    for (const FighterPtr& target : Ctx().Targets()) {
        // Remembered before the hit, because the hit may use up the block that the buff below
        // depends on.
        const bool blocked = target && target->Block() > 0;
        HitOne(steps, target, blocked ? WithBonus(damage, percent) : damage);
        if (blocked)
            Ctx().ApplyBaseBuff(target, steps.Owner(), Buff, 1, steps.Card());
    }
}

// Hits for Damage + DamageMult × (strikes + 1), counting strike cards in every pile but the
// exhausted one. Damage 6, DamageMult 2 and four strikes give 6 + 2 × 5 = 16; with no strikes the
// multiplier still counts once, for 8.
void WayOfTheSword::OnApply()
{
    const CardSteps steps(Ctx());
    const auto hero = steps.Hero();
    if (!hero)
        return;
    std::int32_t strikes = 0;
    for (const auto& card : Concat({&hero->Active(), &hero->Drawable(), &hero->Discarded()})) {
        const auto data = card->Data();
        strikes += data && HasAnyFlag(data->Flags, Resources::ECardFlag::IsStrike) ? 1 : 0;
    }
    const std::int32_t mult = Sys::WrappingMul(steps.Int(DamageMult), Sys::WrappingAdd(strikes, 1));
    steps.HitTargets(Sys::WrappingAdd(steps.Int(Damage), mult));
}

// RedEnergy stands ahead of SacrificeRed and Tremor ahead of KneeStrike, each base before the type
// derived from it. A card added to this file needs an entry here as well as its RAID_CARD_TYPE
// below.
std::vector<const Sys::TypeInfo*> OwnEffectCardScriptTypes()
{
    return {&Sys::TypeOf<Ascension>(),
            &Sys::TypeOf<Bastion>(),
            &Sys::TypeOf<CallOfTheVoid>(),
            &Sys::TypeOf<Catch>(),
            &Sys::TypeOf<ChainLightning>(),
            &Sys::TypeOf<Devourer>(),
            &Sys::TypeOf<DragonBreath>(),
            &Sys::TypeOf<DragonFang>(),
            &Sys::TypeOf<EcstasyOfSilver>(),
            &Sys::TypeOf<FirebrandSlash>(),
            &Sys::TypeOf<FrozenBurst>(),
            &Sys::TypeOf<InnerReserve>(),
            &Sys::TypeOf<KindleFuel>(),
            &Sys::TypeOf<LastResort>(),
            &Sys::TypeOf<MightySwing>(),
            &Sys::TypeOf<Nostalgia>(),
            &Sys::TypeOf<RedEnergy>(),
            &Sys::TypeOf<SacrificeRed>(),
            &Sys::TypeOf<RedTrade>(),
            &Sys::TypeOf<ShadowSword>(),
            &Sys::TypeOf<ShieldingBloom>(),
            &Sys::TypeOf<SpringStrike>(),
            &Sys::TypeOf<StealLife>(),
            &Sys::TypeOf<StormBlade>(),
            &Sys::TypeOf<ThornedVengeance>(),
            &Sys::TypeOf<Tremor>(),
            &Sys::TypeOf<KneeStrike>(),
            &Sys::TypeOf<UnyieldingDefense>(),
            &Sys::TypeOf<VineChain>(),
            &Sys::TypeOf<WayOfTheSword>()};
}

} // namespace Raid::Scripts::Cards

using namespace Raid::Scripts::Cards;

// Each entry names a script, its base and the fields it adds. SacrificeRed and KneeStrike name
// RedEnergy and Tremor as their base and do not repeat the fields declared there.
RAID_CARD_TYPE(Ascension, Raid::CardScript, RAID_CARD_FIELD(Ascension, Amount);)
RAID_CARD_TYPE(Bastion, Raid::CardScript, RAID_CARD_FIELD(Bastion, Buff); RAID_CARD_FIELD(Bastion, BonusBlock);)
RAID_CARD_TYPE(CallOfTheVoid, Raid::CardScript, RAID_CARD_FIELD(CallOfTheVoid, CardsToAdd);
               RAID_CARD_FIELD(CallOfTheVoid, CardsCost);)
RAID_CARD_TYPE(Catch, Raid::CardScript, RAID_CARD_FIELD(Catch, Amount); RAID_CARD_FIELD(Catch, Buff);
               RAID_CARD_FIELD(Catch, BuffDown); RAID_CARD_FIELD(Catch, BuffValue); RAID_CARD_FIELD(Catch, Stat);
               RAID_CARD_FIELD(Catch, StatValue);)
RAID_CARD_TYPE(ChainLightning, Raid::CardScript, RAID_CARD_FIELD(ChainLightning, Damage);
               RAID_CARD_FIELD(ChainLightning, DamageDec);)
RAID_CARD_TYPE(Devourer, Raid::CardScript, RAID_CARD_FIELD(Devourer, Damage); RAID_CARD_FIELD(Devourer, HealthMax);)
RAID_CARD_TYPE(DragonBreath, Raid::CardScript, RAID_CARD_FIELD(DragonBreath, Damage);)
RAID_CARD_TYPE(DragonFang, Raid::CardScript, RAID_CARD_FIELD(DragonFang, Damage);
               RAID_CARD_FIELD(DragonFang, DamageInc);)
RAID_CARD_TYPE(EcstasyOfSilver, Raid::CardScript, RAID_CARD_FIELD(EcstasyOfSilver, Damage);
               RAID_CARD_FIELD(EcstasyOfSilver, CurrencyAmount);)
RAID_CARD_TYPE(FirebrandSlash, Raid::CardScript, RAID_CARD_FIELD(FirebrandSlash, Damage);
               RAID_CARD_FIELD(FirebrandSlash, BurningSigilData);
               RAID_CARD_FIELD(FirebrandSlash, RandonEnemyBurningAmount);
               RAID_CARD_FIELD(FirebrandSlash, TargetBurningAmount); RAID_CARD_FIELD(FirebrandSlash, DamageBonus);)
RAID_CARD_TYPE(FrozenBurst, Raid::CardScript, RAID_CARD_FIELD(FrozenBurst, Damage);
               RAID_CARD_FIELD(FrozenBurst, Energy);)
RAID_CARD_TYPE(InnerReserve, Raid::CardScript, RAID_CARD_FIELD(InnerReserve, DrawAmount);)
RAID_CARD_TYPE(KindleFuel, Raid::CardScript, RAID_CARD_FIELD(KindleFuel, BurningSigilData);
               RAID_CARD_FIELD(KindleFuel, ManaAmount); RAID_CARD_FIELD(KindleFuel, CardsAmount);
               RAID_CARD_FIELD(KindleFuel, BurningSigilAmount);)
RAID_CARD_TYPE(LastResort, Raid::CardScript, RAID_CARD_FIELD(LastResort, Block);)
RAID_CARD_TYPE(MightySwing, Raid::CardScript, RAID_CARD_FIELD(MightySwing, BaseDamage);
               RAID_CARD_FIELD(MightySwing, StrengthMul);)
RAID_CARD_TYPE(Nostalgia, Raid::CardScript, RAID_CARD_FIELD(Nostalgia, Amount);)
RAID_CARD_TYPE(RedEnergy, Raid::CardScript, RAID_CARD_FIELD(RedEnergy, Health); RAID_CARD_FIELD(RedEnergy, Energy);)
RAID_CARD_TYPE(SacrificeRed, RedEnergy, RAID_CARD_FIELD(SacrificeRed, DrawAmount);)
RAID_CARD_TYPE(RedTrade, Raid::CardScript, RAID_CARD_FIELD(RedTrade, Buff); RAID_CARD_FIELD(RedTrade, Health);
               RAID_CARD_FIELD(RedTrade, Draw);)
RAID_CARD_TYPE(ShadowSword, Raid::CardScript, RAID_CARD_FIELD(ShadowSword, Damage);
               RAID_CARD_FIELD(ShadowSword, UpgradeAllEnemies);)
RAID_CARD_TYPE(ShieldingBloom, Raid::CardScript, RAID_CARD_FIELD(ShieldingBloom, Stat);
               RAID_CARD_FIELD(ShieldingBloom, StatValue); RAID_CARD_FIELD(ShieldingBloom, Buff);
               RAID_CARD_FIELD(ShieldingBloom, BuffValue);)
RAID_CARD_TYPE(SpringStrike, Raid::CardScript, RAID_CARD_FIELD(SpringStrike, Damage);
               RAID_CARD_FIELD(SpringStrike, ShieldBonus);)
RAID_CARD_TYPE(StealLife, Raid::CardScript, RAID_CARD_FIELD(StealLife, Damage);)
RAID_CARD_TYPE(StormBlade, Raid::CardScript, RAID_CARD_FIELD(StormBlade, Increment);
               RAID_CARD_FIELD(StormBlade, Damage);)
RAID_CARD_TYPE(ThornedVengeance, Raid::CardScript, RAID_CARD_FIELD(ThornedVengeance, Stat);
               RAID_CARD_FIELD(ThornedVengeance, StatValue); RAID_CARD_FIELD(ThornedVengeance, Buff);
               RAID_CARD_FIELD(ThornedVengeance, BuffValue);)
RAID_CARD_TYPE(Tremor, Raid::CardScript, RAID_CARD_FIELD(Tremor, Weak); RAID_CARD_FIELD(Tremor, Vulnerable);)
RAID_CARD_TYPE(KneeStrike, Tremor, RAID_CARD_FIELD(KneeStrike, Damage);)
RAID_CARD_TYPE(UnyieldingDefense, Raid::CardScript, RAID_CARD_FIELD(UnyieldingDefense, Block);
               RAID_CARD_FIELD(UnyieldingDefense, Buff);)
RAID_CARD_TYPE(VineChain, Raid::CardScript, RAID_CARD_FIELD(VineChain, Damage);
               RAID_CARD_FIELD(VineChain, ShieldBonus); RAID_CARD_FIELD(VineChain, Buff);)
RAID_CARD_TYPE(WayOfTheSword, Raid::CardScript, RAID_CARD_FIELD(WayOfTheSword, Damage);
               RAID_CARD_FIELD(WayOfTheSword, DamageMult);)
