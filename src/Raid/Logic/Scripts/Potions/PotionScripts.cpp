/*
 * Turns the use of a potion into its effects on fighters, cards and the owning player. Amounts are
 * formula strings evaluated through the potion context, which also supplies the targets, the
 * random generator and calls that change the battle. Scripts that offer a choice open a card
 * dialog in OnApply and finish in OnSelect; their OnInit hands the same handler to
 * RestoreCardDialog, so OnSelect looks everything up again and uses nothing left by OnApply. The
 * order of random draws and stat changes affects results. The registrations at the end expose the
 * types and their formula fields by name.
 */
#include "Raid/Logic/Scripts/Potions/PotionScripts.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Potions {

namespace {

using Resources::ECardType;
using Resources::EDeck;
using Resources::EStat;
using Platform::MathUtils::RandomExtensions;

constexpr std::uint32_t ForGood = 4294967295u;

// Evaluates anew at every call. A formula that reads battle state can therefore give another
// number after an earlier step of the same potion, so callers that need one steady value keep it
// in a local.
std::int32_t Int(IPotionContext& ctx, const std::string& formula) { return ctx.Eval(formula).Int32(); }

// The targets are collected as they stand now. Effects that add or remove fighters later do not
// change a list already taken.
std::vector<WorldObjectPtr> TargetList(IPotionContext& ctx)
{
    std::vector<WorldObjectPtr> targets;
    for (const FighterPtr& target : ctx.Targets())
        targets.push_back(target);
    return targets;
}

// Null outside a battle and for a fighter of another kind. The scripts that work on card piles use
// this as their test and do nothing on null.
std::shared_ptr<PlayerFighter> PlayerFighterOf(IPotionContext& ctx)
{
    return std::dynamic_pointer_cast<PlayerFighter>(ctx.Fighter());
}

// The formula is evaluated once and the whole list gets that one amount, unlike MiraclePotion,
// which evaluates its heal per target.
void ChangeTargets(IPotionContext& ctx, EStat stat, const std::string& formula)
{
    ctx.ChangeStat(TargetList(ctx), stat, Int(ctx, formula), ctx.Fighter(), ctx.Potion());
}

void ApplyToTargets(IPotionContext& ctx, const std::shared_ptr<Resources::Buff>& buff, const std::string& value)
{
    // A missing buff ends the call before the formula is evaluated, so a script with two buffs of
    // which one is unset still applies the other.
    if (buff == nullptr)
        return;
    ctx.ApplyBuff(TargetList(ctx), ctx.Fighter(), buff, Int(ctx, value), ctx.Potion());
}

// Draws from the user's pile, shuffling the discard pile in when short; no filter, nothing shown.
void Draw(IPotionContext& ctx, const FighterPtr& fighter, std::int32_t amount)
{
    ctx.DrawCards(fighter, amount, true, ECardType::None, nullptr, false, false);
}

// One entry per card of the pile, in pile order.
std::vector<CardDialogEntry> EntriesOf(const PlayerFighter::Pile& pile)
{
    // An entry carries the card's id, not the card itself. By the time the player has chosen, the
    // card may have left the pile, so each OnSelect finds it again by that id.
    std::vector<CardDialogEntry> entries;
    for (const auto& card : pile)
        entries.push_back({card->Id(), card->Data(), card->Upgrade()});
    return entries;
}

// `share` percent of `whole`, truncated toward zero, in single precision as the rule computes it.
std::int32_t Percent(std::int32_t whole, float share)
{
    // The division comes first and the fraction is cut off: 75 at 30 percent is 0.75 * 30 = 22.5,
    // giving 22. HealingPotion multiplies first and rounds instead.
    return Sys::SaturatingCast<std::int32_t>(static_cast<float>(whole) / 100.0f * share);
}

// The receivers of a percentage heal: the targets in a battle, the owner player outside one.
template <class F>
void ForEachReceiver(IPotionContext& ctx, F&& heal)
{
    // The callback receives two callables, not numbers. The maximum is read at the moment the
    // script asks for it, so a change made earlier in the same callback is taken into account.
    const auto owner = ctx.Player();
    // No fighter means the potion is used outside a battle. The player is then both receiver and
    // source, and without a player nothing happens.
    if (ctx.Fighter() == nullptr) {
        if (owner)
            heal(
                [&] { return owner->HealthMax(); },
                [&](EStat stat, std::int32_t amount) { ctx.ChangeStat(owner, stat, amount, owner, ctx.Potion()); });
        return;
    }
    // Each target is healed by a share of its own maximum. The source passed on is the player
    // here, not the player's fighter.
    for (const FighterPtr& target : ctx.Targets())
        heal([&] { return target->HealthMax(); },
             [&](EStat stat, std::int32_t amount) { ctx.ChangeStat(target, stat, amount, owner, ctx.Potion()); });
}

template <class Info>
std::vector<std::shared_ptr<Resources::Card>> CardsOf(const PlayerData::ByRarity<Info>& byRarity, ECardType type)
{
    // The pool runs rarity by rarity in the map's order. Infos that are null or have no item are
    // left out, type None accepts every card, and a card listed twice stays in twice.
    std::vector<std::shared_ptr<Resources::Card>> cards;
    for (const auto& [rarity, infos] : byRarity)
        for (const auto& info : infos)
            if (info && info->Item && (type == ECardType::None || info->Item->Type == type))
                cards.push_back(info->Item);
    return cards;
}

std::vector<std::shared_ptr<Resources::Card>> LootCards(IPotionContext& ctx, ECardType type)
{
    // Without a player or its data the pool is empty, which ChooseRandomCard turns into a dialog
    // without candidates.
    const auto player = ctx.Player();
    if (!player || !player->PData())
        return {};
    return CardsOf(player->PData()->LootCardsByRarity(), type);
}

} // namespace

// ---- Bases ----

void BuffStarter::OnApply() { ApplyToTargets(Ctx(), Buff, Value); }

// Both buffs use the same Value formula, but it is evaluated once for each. The second evaluation
// happens after the first buff has been applied and can already see it.
void BuffAndBuffDownStarter::OnApply()
{
    BuffStarter::OnApply();
    ApplyToTargets(Ctx(), BuffDown, Value);
}

void BaseStrikePotion::OnApply()
{
    IPotionContext& ctx = Ctx();
    ctx.DealDamage(TargetList(ctx), Int(ctx, Damage), ctx.Fighter(), ctx.Potion(), EDamageModifier::Standard);
}

// The handler here is the one OnApply gives to ShowCardDialog, so a selection can arrive without
// an OnApply before it on this object. Both lambdas capture this, so the script must outlive them.
void ChooseRandomCard::OnInit(IPotionContext& ctx)
{
    PotionScript::OnInit(ctx);
    ctx.RestoreCardDialog([this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
}

void ChooseRandomCard::OnApply()
{
    IPotionContext& ctx = Ctx();
    if (!PlayerFighterOf(ctx))
        return;
    const std::int32_t amount = Int(ctx, Amount);
    const std::int32_t copies = Int(ctx, Copies);
    const std::int32_t selectFrom = Int(ctx, SelectFrom);
    const std::int32_t upgrade = Int(ctx, Upgrade);
    // Stops before any random draw or dialog. SelectFrom 2 with Amount 3 could not fill the choice
    // and does nothing. Because Amount is positive, SelectFrom is too, which keeps the casts to
    // std::size_t below valid.
    if (amount <= 0 || copies <= 0 || selectFrom < amount || upgrade < 0)
        return;

    // One key per pool entry, drawn in pool order; a stable sort keeps equal keys in pool order.
    std::vector<std::pair<std::int32_t, std::shared_ptr<Resources::Card>>> keyed;
    Sys::IRandom& random = *ctx.Random();
    // The whole pool is keyed, including the cards cut off afterwards, so the generator advances
    // by the size of the pool and not by SelectFrom.
    for (auto& card : GetCandidates(ctx))
        keyed.emplace_back(random.Next(), std::move(card));
    // Keys 40, 7 and 40 for cards A, B and C sort to B, A, C; with SelectFrom 2 the dialog offers
    // B and A.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (keyed.size() > static_cast<std::size_t>(selectFrom))
        keyed.resize(static_cast<std::size_t>(selectFrom));

    // The ids are just the positions 0, 1, 2 and so on, since these cards do not exist in the
    // battle yet. OnSelect spawns from the entry's card and upgrade and does not use the id.
    std::vector<CardDialogEntry> candidates;
    for (auto& [key, card] : keyed)
        candidates.push_back({static_cast<std::uint32_t>(candidates.size()), std::move(card), upgrade});
    ctx.ShowCardDialog(std::move(candidates), 0, amount,
                       [this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
}

void ChooseRandomCard::OnSelect(const std::vector<CardDialogEntry>& selection)
{
    // Choosing nothing is a valid answer and ends here, before any formula is evaluated.
    if (selection.empty())
        return;
    IPotionContext& ctx = Ctx();
    const std::int32_t copies = Int(ctx, Copies);
    const auto targets = TargetList(ctx);
    // The multiplier goes onto each card that SpawnCard returns, not onto the shared card data, so
    // other cards made from the same data keep their cost.
    for (const auto& entry : selection)
        for (const auto& card : ctx.SpawnCard(targets, entry.Card, entry.Upgrade, Resources::EDestination::Active,
                                              copies, false, false))
            card->AddEnergyCostMultiplier("0", 1);
}

std::vector<std::shared_ptr<Resources::Card>> Attack::GetCandidates(IPotionContext& ctx)
{
    return LootCards(ctx, ECardType::Attack);
}
std::vector<std::shared_ptr<Resources::Card>> Skill::GetCandidates(IPotionContext& ctx)
{
    return LootCards(ctx, ECardType::Skill);
}
std::vector<std::shared_ptr<Resources::Card>> Power::GetCandidates(IPotionContext& ctx)
{
    return LootCards(ctx, ECardType::Power);
}
// Draws on a pool of its own instead of the loot cards. Type None lets every card type through.
std::vector<std::shared_ptr<Resources::Card>> Colorless::GetCandidates(IPotionContext& ctx)
{
    const auto player = ctx.Player();
    if (!player || !player->PData())
        return {};
    return CardsOf(player->PData()->ColorlessCardsByRarity(), ECardType::None);
}

// ---- Scripts with an effect of their own ----

void AuroraEssence::OnApply()
{
    // Each call collects the targets again, so the mana goes to the targets as they stand after
    // the heal.
    ChangeTargets(Ctx(), EStat::Health, Heal);
    ChangeTargets(Ctx(), EStat::Mana, Energy);
}

void ElixirOfLife::OnApply()
{
    ChangeTargets(Ctx(), EStat::Health, HealthValue);
    ChangeTargets(Ctx(), EStat::Block, ShieldValue);
}

void MiraclePotion::OnApply()
{
    IPotionContext& ctx = Ctx();
    const FighterPtr fighter = ctx.Fighter();
    // The heal formula runs once per target, so a later target can get another amount if the
    // formula reads something an earlier heal has changed.
    for (const FighterPtr& target : ctx.Targets())
        ctx.ChangeStat(target, EStat::Health, Int(ctx, Heal), fighter, ctx.Potion());
    // The mana goes to the user alone, whoever the targets are, and is skipped when there is no
    // fighter.
    if (fighter)
        ctx.ChangeStat(fighter, EStat::Mana, Int(ctx, Energy), fighter, ctx.Potion());
}

void HealingPotion::OnApply()
{
    IPotionContext& ctx = Ctx();
    const FighterPtr fighter = ctx.Fighter();
    if (!fighter)
        return;
    // The percentage is taken of the user's maximum, and all targets get that same amount. With
    // Value 30, a maximum of 75 gives 2250 / 100 = 22.5, rounded to the even 22, and a maximum of
    // 85 gives 25.5, rounded to 26. The product is a 32-bit integer that wraps on overflow.
    const std::int32_t product = Sys::WrappingMul(fighter->HealthMax(), Int(ctx, Value));
    const float amount = Sys::RoundHalfEven(static_cast<float>(product) / 100.0f);
    ctx.ChangeStat(TargetList(ctx), EStat::Health, Sys::SaturatingCast<std::int32_t>(amount), fighter, ctx.Potion());
}

void Rest::OnApply()
{
    IPotionContext& ctx = Ctx();
    // The share is read as a float, so fractions count: 12.5 percent of a maximum of 200 heals 25.
    // This also works outside a battle, on the player.
    ForEachReceiver(ctx, [&](auto healthMax, auto change) {
        change(EStat::Health, Percent(healthMax(), ctx.Eval(Value).Single()));
    });
}

void SuperHeal::OnApply()
{
    IPotionContext& ctx = Ctx();
    // The maximum must rise first, because healthMax() is read again for the heal. With a maximum
    // of 100 and both values at 50, the maximum grows to 150 and the heal is 75; in the other
    // order it would be 50.
    ForEachReceiver(ctx, [&](auto healthMax, auto change) {
        change(EStat::HealthMax, Percent(healthMax(), ctx.Eval(MaxHPValue).Single()));
        change(EStat::Health, Percent(healthMax(), ctx.Eval(HealValue).Single()));
    });
}

void SmokeVial::OnApply()
{
    IPotionContext& ctx = Ctx();
    // Against a boss only the buff is left out; the heal below still happens. TurnsBeforeEscape is
    // passed as the value of the buff.
    if (ctx.BattleKind() != Resources::EBattleKind::Boss)
        ApplyToTargets(ctx, Buff, TurnsBeforeEscape);
    if (const FighterPtr fighter = ctx.Fighter())
        ctx.ChangeStat(fighter, EStat::Health, Int(ctx, Heal), fighter, ctx.Potion());
}

void QuickPotion::OnApply()
{
    IPotionContext& ctx = Ctx();
    const auto fighter = PlayerFighterOf(ctx);
    if (!fighter)
        return;
    const std::int32_t amount = Int(ctx, Amount);
    if (amount > 0)
        fighter->DrawCards(amount, true, ECardType::None, nullptr, false, false);
}

void GamblersBrew::OnInit(IPotionContext& ctx)
{
    PotionScript::OnInit(ctx);
    ctx.RestoreCardDialog([this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
}

void GamblersBrew::OnApply()
{
    IPotionContext& ctx = Ctx();
    const auto fighter = PlayerFighterOf(ctx);
    if (!fighter)
        return;
    auto candidates = EntriesOf(fighter->Active());
    // The size has to be read before the call: the vector is moved into it, and the order in which
    // arguments are evaluated is not fixed. A hand of five cards allows up to five choices.
    const auto amountMax = static_cast<std::int32_t>(candidates.size());
    ctx.ShowCardDialog(std::move(candidates), 0, amountMax,
                       [this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
}

void GamblersBrew::OnSelect(const std::vector<CardDialogEntry>& selection)
{
    IPotionContext& ctx = Ctx();
    const auto fighter = PlayerFighterOf(ctx);
    if (!fighter)
        return;
    // Only cards really discarded are counted. If three were chosen and one has since left the
    // hand, two new cards are drawn.
    std::int32_t discarded = 0;
    for (const auto& entry : selection)
        if (const auto card = fighter->FindCard(EDeck::Active, entry.Id); card && fighter->DiscardCard(card))
            ++discarded;
    // The draw waits until all discards are done, so the chosen cards are already in the discard
    // pile if that has to be shuffled in. The discards come from the user's hand, while the draw
    // is made for the potion's targets.
    if (discarded > 0)
        ctx.DrawCards(TargetList(ctx), discarded, true, ECardType::None, nullptr, false, false);
}

void PotionOfRemoval::OnInit(IPotionContext& ctx)
{
    PotionScript::OnInit(ctx);
    ctx.RestoreCardDialog([this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
}

void PotionOfRemoval::OnApply()
{
    IPotionContext& ctx = Ctx();
    const auto fighter = PlayerFighterOf(ctx);
    if (!fighter)
        return;
    ctx.ShowCardDialog(EntriesOf(fighter->Active()), 0, Int(ctx, Amount),
                       [this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
}

void PotionOfRemoval::OnSelect(const std::vector<CardDialogEntry>& selection)
{
    IPotionContext& ctx = Ctx();
    const auto fighter = PlayerFighterOf(ctx);
    if (!fighter)
        return;
    // Evaluated before any card is exhausted, so a formula about the hand sees it as it was. The
    // draw does not depend on the selection: it also takes place when nothing was chosen.
    const std::int32_t toDraw = Int(ctx, CardsToDraw);
    for (const auto& entry : selection)
        if (const auto card = fighter->FindCard(EDeck::Active, entry.Id))
            fighter->ExhaustCard(card);
    Draw(ctx, fighter, toDraw);
}

void PotionOfReturn::OnInit(IPotionContext& ctx)
{
    PotionScript::OnInit(ctx);
    ctx.RestoreCardDialog([this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
}

void PotionOfReturn::OnApply()
{
    IPotionContext& ctx = Ctx();
    const auto fighter = PlayerFighterOf(ctx);
    if (!fighter)
        return;
    const std::int32_t amount = Int(ctx, Amount);
    if (amount <= 0)
        return;
    // The choice is made from the discard pile, so the ids shown here must be looked up in that
    // same pile in OnSelect.
    ctx.ShowCardDialog(EntriesOf(fighter->Discarded()), 0, amount,
                       [this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
}

void PotionOfReturn::OnSelect(const std::vector<CardDialogEntry>& selection)
{
    IPotionContext& ctx = Ctx();
    const auto fighter = PlayerFighterOf(ctx);
    if (!fighter)
        return;
    // SetEnergyCost takes the cost as text. It is computed once, before the first move, so all
    // returned cards get the same cost.
    const std::string cost = std::to_string(Int(ctx, ReturnedEnergyCost));
    for (const auto& entry : selection) {
        // A card that has left the discard pile in the meantime is skipped and the others are
        // still returned.
        const auto card = fighter->FindCard(EDeck::Discarded, entry.Id);
        if (!card)
            continue;
        fighter->MoveCard(card, EDeck::Active, Resources::EAddType::Tail, nullptr, ctx.Potion());
        card->SetEnergyCost(cost, 0);
    }
}

void PotionOfPotence::OnApply()
{
    IPotionContext& ctx = Ctx();
    const auto fighter = PlayerFighterOf(ctx);
    if (!fighter)
        return;
    // The places count the pile sizes, so a card that cannot go up still uses its place; 64 bits
    // keep the subtraction defined for any amount.
    std::int64_t left = Int(ctx, Amount);
    // The hand is served first, then the draw pile, then the discard pile. With Amount 7 and piles
    // of 5, 4 and 6 cards, all 5 and then the first 2 are upgraded; the rest is then -2, which the
    // clamp turns into none for the last pile.
    for (const PlayerFighter::Pile* pile : {&fighter->Active(), &fighter->Drawable(), &fighter->Discarded()}) {
        // Works on a copy, so the indexes stay valid even if an upgrade changes the pile.
        const PlayerFighter::Pile cards = *pile;
        const auto take = static_cast<std::size_t>(std::clamp<std::int64_t>(left, 0, std::ssize(cards)));
        for (std::size_t i = 0; i < take; ++i)
            cards[i]->AddUpgrade(false, false);
        left -= std::ssize(cards);
    }
}

void PotionOfTopThree::OnApply()
{
    IPotionContext& ctx = Ctx();
    const auto fighter = PlayerFighterOf(ctx);
    if (!fighter)
        return;
    // The block comes before the check of Amount, so it is granted even when no card is to be
    // played.
    ChangeTargets(ctx, EStat::Block, AddBlock);
    std::int32_t left = Int(ctx, Amount);
    if (left < 1)
        return;
    // A copy, because queueing a card may take it out of the pile that would otherwise be walked
    // here.
    const PlayerFighter::Pile drawable = fighter->Drawable();
    // A card that cannot be queued does not use up a place. With Amount 3 and the second card
    // refused, the first, third and fourth are queued.
    for (const auto& card : drawable) {
        if (left <= 0)
            break;
        const auto data = card->Data();
        const auto cardTarget = data ? data->Target : Resources::ETarget::Inherit;
        // Nobody picks a target for these cards, so one that needs a chosen enemy gets a random
        // one. Other target modes stay as they are, and a card without data counts as Inherit.
        const auto mode = cardTarget == Resources::ETarget::Enemy ? Resources::ETarget::RandomEnemy : cardTarget;
        FighterPtr target;
        auto targets = ctx.EnumTargets(fighter, nullptr, mode, false).Enumerate();
        // Only the first fighter found is used. If there is none, the card is queued with a null
        // target and EnqueueCard decides.
        if (targets.MoveNext())
            target = targets.Current();
        if (ctx.EnqueueCard(card, target, EDeck::Discarded, false)) {
            card->AddEnergyCostMultiplier("0", 0);
            --left;
        }
    }
}

void WeirdPotion::OnApply()
{
    IPotionContext& ctx = Ctx();
    const auto fighter = PlayerFighterOf(ctx);
    if (!fighter)
        return;
    const std::int32_t amount = Int(ctx, Amount);
    const std::int32_t minCost = Int(ctx, MinCost);
    const std::int32_t maxCost = Int(ctx, MaxCost);
    if (amount < 1 || minCost < 0 || maxCost < minCost)
        return;
    // The draw comes before the hand is copied, so the new cards get a random cost as well.
    Draw(ctx, fighter, amount);
    Sys::IRandom& random = *ctx.Random();
    const PlayerFighter::Pile hand = fighter->Active();
    for (const auto& card : hand) {
        // The upper bound is exclusive, hence the added 1. With costs from 0 to 3, a card costing
        // 1 that rolls 1 goes to 2, and one costing 2 that rolls 2 goes back to 0, because 3 is
        // not below MaxCost. A roll of 3 stands for a card with another cost.
        std::int32_t cost = RandomExtensions::Range(random, minCost, Sys::WrappingAdd(maxCost, 1));
        // A card always changes its cost; MaxCost itself is never the replacement.
        if (cost == card->EnergyCost())
            cost = Sys::WrappingAdd(cost, 1) >= maxCost ? minCost : cost + 1;
        card->SetEnergyCost(std::to_string(cost), ForGood);
    }
}

void InfernoFlask::OnApply()
{
    IPotionContext& ctx = Ctx();
    const FighterPtr fighter = ctx.Fighter();
    // One list serves both loops, so the creatures counted and those given the buff come from the
    // same set of targets.
    const auto targets = ctx.Targets().ToVector();
    // Only creatures that burned before this potion count.
    std::int32_t threshold = Int(ctx, EnemiesThreshold);
    // The threshold counts down by one per burning creature. Starting at 2, three of them leave -1
    // and earn the bonus below, while one leaves 1 and does not.
    for (const FighterPtr& target : targets) {
        std::shared_ptr<BattleBuff> burning;
        if (BurningSigilData && std::dynamic_pointer_cast<CreatureFighter>(target) &&
            target->GetBuff(BurningSigilData, burning) && burning->Value() > 0)
            threshold = Sys::WrappingSub(threshold, 1);
    }
    if (BurningSigilData)
        for (const FighterPtr& target : targets)
            ctx.ApplyBuff(target, fighter, BurningSigilData, Int(ctx, BurningSigilAmount), ctx.Potion());
    if (threshold < 1 && fighter) {
        fighter->ChangeStat(EStat::Mana, Int(ctx, ManaAmount), fighter, ctx.Potion());
        Draw(ctx, fighter, Int(ctx, CardsAmount));
    }
    // The roll is made even when there is no potion or owner to use it, so the generator advances
    // equally in each case. With ProbabilityToKeep 25, rolls 0 to 24 keep the potion; with 0 none
    // does.
    const std::int32_t roll = ctx.Random()->Next(0, 100);
    const auto potion = ctx.Potion();
    const auto owner = ctx.Player();
    // Keeping means giving the owner a new potion of the same data and upgrade.
    if (roll < Int(ctx, ProbabilityToKeep) && potion && owner)
        owner->Give(potion->Data(), potion->Upgrade(), true);
}

void PotionOfPlenty::OnApply()
{
    IPotionContext& ctx = Ctx();
    const bool maxUpgrade = ctx.Eval(MaxUpgrade).Bool();
    const std::int32_t upgrade = Int(ctx, Upgrade);
    const auto owner = ctx.Player();
    // A negative Upgrade stops the potion even when MaxUpgrade is set and the number would not be
    // used.
    if (upgrade < 0 || !owner)
        return;
    // Signed 64-bit arithmetic lets an owner above the limit come out negative and stop at the
    // next check. A limit of 3 with 1 potion held gives 2 new ones. The used potion counts as held
    // if it is still in the list.
    const std::int64_t free = static_cast<std::int64_t>(owner->PotionsMax()) - std::ssize(owner->Potions());
    if (free < 1 || !owner->PData())
        return;
    std::vector<std::shared_ptr<Resources::Potion>> pool;
    for (const auto& [rarity, infos] : owner->PData()->LootPotionsByRarity())
        for (const auto& info : infos)
            if (info && info->Item)
                pool.push_back(info->Item);
    // An empty pool would leave no valid index for the pick below.
    if (pool.empty())
        return;
    Sys::IRandom& random = *ctx.Random();
    // Each free place makes its own draw from the full pool, so the same potion can come up more
    // than once. Rarity has no weight beyond the number of entries it adds to the pool.
    for (std::int64_t i = 0; i < free; ++i) {
        const auto& potion =
            pool[static_cast<std::size_t>(RandomExtensions::Range(random, 0, static_cast<std::int32_t>(pool.size())))];
        // With MaxUpgrade set, each potion gets the maximum of its own data; otherwise all share
        // the one upgrade computed above.
        owner->Give(potion, maxUpgrade ? potion->MaxUpgrade : upgrade, true);
    }
}

// Lists the types registered below except the abstract ChooseRandomCard, which cannot be created.
// A new script needs both an entry here and a registration below. The pointers refer to the type
// descriptions and own nothing.
std::vector<const Sys::TypeInfo*> PotionScriptTypes()
{
    return {&Sys::TypeOf<BuffStarter>(),          &Sys::TypeOf<BuffAndBuffDownStarter>(),
            &Sys::TypeOf<BaseStrikePotion>(),     &Sys::TypeOf<Attack>(),
            &Sys::TypeOf<Skill>(),                &Sys::TypeOf<Power>(),
            &Sys::TypeOf<Colorless>(),            &Sys::TypeOf<AuroraEssence>(),
            &Sys::TypeOf<ElixirOfLife>(),         &Sys::TypeOf<GamblersBrew>(),
            &Sys::TypeOf<HealingPotion>(),        &Sys::TypeOf<InfernoFlask>(),
            &Sys::TypeOf<MiraclePotion>(),        &Sys::TypeOf<PotionOfPlenty>(),
            &Sys::TypeOf<PotionOfPotence>(),      &Sys::TypeOf<PotionOfRemoval>(),
            &Sys::TypeOf<PotionOfReturn>(),       &Sys::TypeOf<PotionOfTopThree>(),
            &Sys::TypeOf<QuickPotion>(),          &Sys::TypeOf<Rest>(),
            &Sys::TypeOf<SmokeVial>(),            &Sys::TypeOf<SuperHeal>(),
            &Sys::TypeOf<WeirdPotion>(),          &Sys::TypeOf<AcidVial>(),
            &Sys::TypeOf<Grenade>(),              &Sys::TypeOf<Dexterity>(),
            &Sys::TypeOf<Duplication>(),          &Sys::TypeOf<EssenceOfSteel>(),
            &Sys::TypeOf<FairyInABottle>(),       &Sys::TypeOf<JockPotion>(),
            &Sys::TypeOf<LiquidBronze>(),         &Sys::TypeOf<PotionOfDeflection>(),
            &Sys::TypeOf<PotionOfInsecurity>(),   &Sys::TypeOf<PotionOfIronSkin>(),
            &Sys::TypeOf<PotionOfRegeneration>(), &Sys::TypeOf<Strength>(),
            &Sys::TypeOf<Weak>(),                 &Sys::TypeOf<Speed>(),
            &Sys::TypeOf<SpinachPotion>(),        &Sys::TypeOf<Energy>(),
            &Sys::TypeOf<ShieldPotion>(),         &Sys::TypeOf<VitalityPotion>()};
}

} // namespace Raid::Scripts::Potions

// The registered name is built from the class name, so renaming a class also changes the name
// under which it is found.
#define RAID_POTION_TYPE(Name) SYS_DEFINE_TYPE(Raid::Scripts::Potions::Name, "Vorlenmark.Raid.Scripts.Potions." #Name)
// Works only inside a type definition body, where the builder t is in scope. The serialized name
// is the member's own name, so renaming a member breaks data stored under the old one.
#define RAID_POTION_FIELD(Name, F) t.Field(#F, &Raid::Scripts::Potions::Name::F).SerializeField()
// A class that only names its base.
#define RAID_POTION_NAMED(Name, BaseClass)                                                                             \
    RAID_POTION_TYPE(Name) { t.Module("Raid.Logic").Base<BaseClass>(); }

RAID_POTION_TYPE(BuffStarter)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(BuffStarter, Buff);
    RAID_POTION_FIELD(BuffStarter, Value);
}
// Adds only its second buff; Buff and Value come with the registered base.
RAID_POTION_TYPE(BuffAndBuffDownStarter)
{
    t.Module("Raid.Logic").Base<Raid::Scripts::Potions::BuffStarter>();
    RAID_POTION_FIELD(BuffAndBuffDownStarter, BuffDown);
}
RAID_POTION_TYPE(BaseStrikePotion)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(BaseStrikePotion, Damage);
    RAID_POTION_FIELD(BaseStrikePotion, Count);
}
RAID_POTION_TYPE(ChooseRandomCard)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>().Abstract();
    RAID_POTION_FIELD(ChooseRandomCard, Amount);
    RAID_POTION_FIELD(ChooseRandomCard, SelectFrom);
    RAID_POTION_FIELD(ChooseRandomCard, Copies);
    RAID_POTION_FIELD(ChooseRandomCard, Upgrade);
}
RAID_POTION_TYPE(AuroraEssence)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(AuroraEssence, Heal);
    RAID_POTION_FIELD(AuroraEssence, Energy);
}
RAID_POTION_TYPE(ElixirOfLife)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(ElixirOfLife, HealthValue);
    RAID_POTION_FIELD(ElixirOfLife, ShieldValue);
}
// Has no fields to set: the number of choices is the size of the hand.
RAID_POTION_TYPE(GamblersBrew)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
}
RAID_POTION_TYPE(HealingPotion)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(HealingPotion, Value);
}
RAID_POTION_TYPE(InfernoFlask)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(InfernoFlask, BurningSigilData);
    RAID_POTION_FIELD(InfernoFlask, BurningSigilAmount);
    RAID_POTION_FIELD(InfernoFlask, EnemiesThreshold);
    RAID_POTION_FIELD(InfernoFlask, ManaAmount);
    RAID_POTION_FIELD(InfernoFlask, CardsAmount);
    RAID_POTION_FIELD(InfernoFlask, ProbabilityToKeep);
}
RAID_POTION_TYPE(MiraclePotion)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(MiraclePotion, Heal);
    RAID_POTION_FIELD(MiraclePotion, Energy);
}
RAID_POTION_TYPE(PotionOfPlenty)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(PotionOfPlenty, Upgrade);
    RAID_POTION_FIELD(PotionOfPlenty, MaxUpgrade);
}
RAID_POTION_TYPE(PotionOfPotence)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(PotionOfPotence, Amount);
}
RAID_POTION_TYPE(PotionOfRemoval)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(PotionOfRemoval, Amount);
    RAID_POTION_FIELD(PotionOfRemoval, CardsToDraw);
}
RAID_POTION_TYPE(PotionOfReturn)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(PotionOfReturn, Amount);
    RAID_POTION_FIELD(PotionOfReturn, ReturnedEnergyCost);
}
RAID_POTION_TYPE(PotionOfTopThree)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(PotionOfTopThree, Amount);
    RAID_POTION_FIELD(PotionOfTopThree, AddBlock);
}
RAID_POTION_TYPE(QuickPotion)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(QuickPotion, Amount);
}
RAID_POTION_TYPE(Rest)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(Rest, Value);
}
RAID_POTION_TYPE(SmokeVial)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(SmokeVial, Buff);
    RAID_POTION_FIELD(SmokeVial, TurnsBeforeEscape);
    RAID_POTION_FIELD(SmokeVial, Heal);
}
RAID_POTION_TYPE(SuperHeal)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(SuperHeal, HealValue);
    RAID_POTION_FIELD(SuperHeal, MaxHPValue);
}
RAID_POTION_TYPE(WeirdPotion)
{
    t.Module("Raid.Logic").Base<Raid::PotionScript>();
    RAID_POTION_FIELD(WeirdPotion, Amount);
    RAID_POTION_FIELD(WeirdPotion, MinCost);
    RAID_POTION_FIELD(WeirdPotion, MaxCost);
}
// These classes add no fields. The four card potions differ only in GetCandidates; the others take
// their effect from the base named here, the last three from Raid::StatChangePotion.
RAID_POTION_NAMED(Attack, Raid::Scripts::Potions::ChooseRandomCard)
RAID_POTION_NAMED(Skill, Raid::Scripts::Potions::ChooseRandomCard)
RAID_POTION_NAMED(Power, Raid::Scripts::Potions::ChooseRandomCard)
RAID_POTION_NAMED(Colorless, Raid::Scripts::Potions::ChooseRandomCard)
RAID_POTION_NAMED(AcidVial, Raid::Scripts::Potions::BaseStrikePotion)
RAID_POTION_NAMED(Grenade, Raid::Scripts::Potions::BaseStrikePotion)
RAID_POTION_NAMED(Dexterity, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(Duplication, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(EssenceOfSteel, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(FairyInABottle, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(JockPotion, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(LiquidBronze, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(PotionOfDeflection, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(PotionOfInsecurity, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(PotionOfIronSkin, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(PotionOfRegeneration, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(Strength, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(Weak, Raid::Scripts::Potions::BuffStarter)
RAID_POTION_NAMED(Speed, Raid::Scripts::Potions::BuffAndBuffDownStarter)
RAID_POTION_NAMED(SpinachPotion, Raid::Scripts::Potions::BuffAndBuffDownStarter)
RAID_POTION_NAMED(Energy, Raid::StatChangePotion)
RAID_POTION_NAMED(ShieldPotion, Raid::StatChangePotion)
RAID_POTION_NAMED(VitalityPotion, Raid::StatChangePotion)
