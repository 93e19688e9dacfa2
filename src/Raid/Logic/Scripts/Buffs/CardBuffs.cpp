/*
 * Makes buffs respond to what happens to cards. Apart from Silence, which flags cards for as long
 * as it lasts, the buffs register handlers for played or moved cards, and those handlers deal
 * damage, raise stats, change costs, or draw, spawn and replay cards. The buff's value serves as
 * the size of the effect in some buffs and as a countdown in others. Combo and DarkSide copy their
 * settings from owner variables into buff variables in OnApply, and their handlers read those
 * copies later. Handlers capture the script and ask Ctx() for the context when they run.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Buffs/BuffKit.h"
#include "Raid/Logic/Scripts/Buffs/BuffScripts.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Buffs {

using Resources::EBuff;
using Resources::ECardType;
using Resources::EDeck;
using Resources::ETarget;

namespace {

using PlayedEvent = std::shared_ptr<CardAppliedEvent>;
using MovedEvent = std::shared_ptr<CardMovedEvent>;
using CardList = std::vector<std::shared_ptr<BattleCard>>;

// The event's Target is the fighter who played the card, while MainTarget is whoever the card was
// aimed at. Gives null when Target is empty or is not a Fighter, so check the result before using
// it.
FighterPtr Player(const PlayedEvent& evt) { return std::dynamic_pointer_cast<Raid::Fighter>(evt->Target); }

// The handler for every card the buff's own fighter plays, or for every card anyone plays.
void OnOwnPlay(IBuffContext& ctx, std::function<void(const PlayedEvent&)> handler)
{
    Kit::Listen<CardAppliedEvent>(ctx, std::move(handler), ctx.Fighter());
}
void OnAnyPlay(IBuffContext& ctx, std::function<void(const PlayedEvent&)> handler)
{
    // With no fighter passed, plays from both sides arrive here. A handler that cares who played
    // the card has to check Player(evt) itself.
    Kit::Listen<CardAppliedEvent>(ctx, std::move(handler));
}
void OnOwnMove(IBuffContext& ctx, std::function<void(const MovedEvent&)> handler)
{
    Kit::Listen<CardMovedEvent>(ctx, std::move(handler), ctx.Fighter());
}

// The played card again for the same main target; a zero cost for that use when it was queued.
bool Replay(IBuffContext& ctx, const PlayedEvent& evt)
{
    if (evt->Card == nullptr || !ctx.EnqueueCard(evt->Card, evt->MainTarget, EDeck::None, false))
        return false;
    // The zero cost is added only once the queue has accepted the card, so a refused replay leaves
    // the card's cost alone.
    evt->Card->AddEnergyCostMultiplier("0", ModifiableParam::LifetimeCardUse);
    return true;
}

// The callback runs for each drawn card before this function returns, so a caller may capture its
// locals by reference. With no callback the cards are simply drawn.
void DrawFor(IBuffContext& ctx, const FighterPtr& fighter, std::int32_t amount,
             const std::function<void(const std::shared_ptr<BattleCard>&)>& each = {})
{
    const auto drawn = ctx.DrawCards(fighter, amount, true, ECardType::None, {}, false, false);
    if (each)
        for (const auto& [who, cards] : drawn)
            for (const auto& card : cards)
                each(card);
}

} // namespace

void CarefulPrick::OnInit(IBuffContext& ctx)
{
    StatChanger::OnInit(ctx);
    OnAnyPlay(ctx, [this](const PlayedEvent& evt) {
        const auto fighter = Kit::Owner(Ctx());
        const auto player = Player(evt);
        // The side is compared, not the fighter, so attacks by allies count as well as the owner's
        // own. The null check must come before Side() is called.
        if (Kit::IsCardOfType(evt->Card, ECardType::Attack) && player != nullptr && player->Side() == fighter->Side())
            Apply(fighter);
    });
}

// Counts down the owner's plays and hits the enemies when the count reaches zero. With an amount
// of 3, plays take the value from 3 to 2 to 1 to 0, the damage is dealt and the value returns to
// 3.
void Combo::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    Kit::Listen<StartTurnEvent>(
        ctx,
        [this](const std::shared_ptr<StartTurnEvent>&) {
            // Each of the owner's turns starts with a full count, so progress left over from the
            // turn before is lost. An amount not yet stored reads as 0 and leaves the value as it
            // is.
            const std::int32_t cards = Kit::Read(Ctx(), CardsAmountVar, 0);
            if (cards > 0)
                Ctx().Value(cards);
        },
        ctx.Fighter());
    OnOwnPlay(ctx, [this](const PlayedEvent&) {
        IBuffContext& own = Ctx();
        // Both settings are read before the value is lowered, and the refill below uses the copy
        // taken here. Without a positive damage and amount the play is not counted at all.
        const std::int32_t damage = Kit::Read(own, DamageVar);
        const std::int32_t cards = Kit::Read(own, CardsAmountVar);
        if (damage < 1 || cards < 1)
            return;
        own.Value(Kit::Sub(own.Value(), 1));
        if (own.Value() > 0)
            return;
        Kit::DealToEnemies(own, damage, EDamageModifier::None);
        own.Value(cards);
    });
}

void Combo::OnApply()
{
    IBuffContext& ctx = Ctx();
    Kit::Write(ctx, DamageVar, Kit::Read(ctx, "owner.combo_damage"));
    // The value the buff is applied with becomes the length of the countdown. It has to be saved
    // because the value itself is used up by plays.
    Kit::Write(ctx, CardsAmountVar, ctx.Value());
}

void Confused::OnApply()
{
    OnOwnMove(Ctx(), [this](const MovedEvent& evt) {
        IBuffContext& own = Ctx();
        // Only cards that reach a player's hand from no particular source get a new cost.
        if (std::dynamic_pointer_cast<PlayerFighter>(Kit::Owner(own)) == nullptr || evt->Source != nullptr ||
            evt->To != EDeck::Active || evt->Card == nullptr)
            return;
        const std::int32_t lo = Kit::Int(own, MinCost);
        const std::int32_t hi = Kit::Int(own, MaxCost);
        std::int32_t cost = Platform::MathUtils::RandomExtensions::Range(*own.Random(), lo, Kit::Add(hi, 1));
        // A roll that matches the current cost is shifted. With costs from 0 to 3, a card costing
        // 1 that rolls 1 gets 2, and a card costing 3 that rolls 3 goes back to 0.
        if (cost == evt->Card->EnergyCost())
            cost = Kit::Add(cost, 1) < hi ? Kit::Add(cost, 1) : lo;
        evt->Card->SetEnergyCost(std::to_string(cost), ModifiableParam::LifetimeCardUse);
    });
}

void Curiosity::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnAnyPlay(ctx, [this](const PlayedEvent& evt) {
        // Who played the Power card does not matter, and the value is not spent, so every Power
        // gives the same amount of Strength until the value changes.
        if (Kit::IsCardOfType(evt->Card, ECardType::Power))
            Kit::ApplyBase(Ctx(), Kit::Owner(Ctx()), EBuff::Strength, Ctx().Value());
    });
}

// Each card of the owner that is exhausted draws as many cards as the buff's value, and the drawn
// cards change cost for the turn.
void DarkSide::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnMove(ctx, [this](const MovedEvent& evt) {
        if (evt->To != EDeck::Exhausted)
            return;
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        Kit::Announce(own, fighter);
        DrawFor(own, fighter, own.Value(), [&own](const std::shared_ptr<BattleCard>& card) {
            const std::int32_t change = Kit::Read(own, "buff.cards_cost_change");
            // The floor keeps a reduction from making the cost negative: a card costing 1 with a
            // change of -2 ends at 0, not -1.
            const std::int32_t cost = std::max(0, Kit::Add(card->EnergyCost(), change));
            card->SetEnergyCost(std::to_string(cost), ModifiableParam::LifetimeTurn);
        });
    });
}

void DarkSide::OnApply()
{
    Kit::Write(Ctx(), "buff.cards_cost_change", Kit::Read(Ctx(), "owner.darkside_card_cost_change"));
}

void DoubleImpact::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnPlay(ctx, [this](const PlayedEvent& evt) {
        IBuffContext& own = Ctx();
        if (!Kit::IsCardOfType(evt->Card, ECardType::Attack) || own.Value() <= 0)
            return;
        Kit::Announce(own, Kit::Owner(own));
        // Only the first queueing succeeds; each later one still uses up a point. The points are
        // counted here, not read back: a buff already gone takes no writes and would never run out.
        for (std::int32_t points = own.Value();; points = Kit::Sub(points, 1)) {
            // The point is written off before the replay is tried. A value of 3 is written as 2, 1
            // and 0, with a replay attempt after each of the first two writes.
            own.Value(Kit::Sub(points, 1));
            if (points <= 1)
                return;
            Replay(own, evt);
        }
    });
}

void Duplication::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnPlay(ctx, [this](const PlayedEvent& evt) {
        IBuffContext& own = Ctx();
        if (evt->Card == nullptr || own.Value() <= 0)
            return;
        Kit::Announce(own, Kit::Owner(own));
        // The result is ignored on purpose of the count: the point below is spent whether or not
        // the replay could be queued.
        Replay(own, evt);
        own.Value(Kit::Sub(own.Value(), 1));
    });
}

void Hex::OnApply()
{
    OnOwnPlay(Ctx(), [this](const PlayedEvent& evt) {
        // Every card except an Attack triggers this, whatever its other type. With no Card
        // configured there is nothing to spawn, so the play is ignored.
        if (evt->Card == nullptr || Kit::IsCardOfType(evt->Card, ECardType::Attack) || Card == nullptr)
            return;
        Ctx().SpawnCard(Kit::Owner(Ctx()), Card, 0, Resources::EDestination::DrawRandom, 1, false, false);
    });
}

void Ire::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnAnyPlay(ctx, [this](const PlayedEvent& evt) {
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        // Unlike CarefulPrick this excludes only the owner itself, so a Skill played by an ally
        // raises Strength just as an opponent's does.
        if (!Kit::IsCardOfType(evt->Card, ECardType::Skill) || Player(evt) == fighter)
            return;
        Kit::Announce(own, fighter);
        Kit::ApplyBase(own, fighter, EBuff::Strength, own.Value());
    });
}

void NailDefence::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnAnyPlay(ctx, [this](const PlayedEvent& evt) {
        IBuffContext& own = Ctx();
        const auto player = Player(evt);
        // Only an attack whose main target is the owner is answered. The damage goes back to the
        // fighter who played it, hence the null check on player.
        if (!Kit::IsCardOfType(evt->Card, ECardType::Attack) || evt->MainTarget != Kit::Owner(own) || player == nullptr)
            return;
        Kit::Announce(own, player);
        Kit::Deal(own, player, own.Value(), EDamageModifier::Standard);
    });
}

namespace {

// On: a zero cost for good and exhausted when played; off: the zero cost stays, the exhaust goes.
void Switch(IBuffContext& ctx, const std::shared_ptr<BattleCard>& card, bool on)
{
    Kit::Announce(ctx, Kit::Owner(ctx));
    card->AddEnergyCostMultiplier("0", ModifiableParam::LifetimeForGood);
    card->Set(Resources::Card::ExhaustVariableName, Sys::Box::From(on));
}

} // namespace

void Overload::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // Moves between decks matter only for a player's cards, so on other fighters no handler is
    // registered.
    if (std::dynamic_pointer_cast<PlayerFighter>(ctx.Fighter()) == nullptr)
        return;
    OnOwnMove(ctx, [this](const MovedEvent& evt) {
        if (!Kit::IsCardOfType(evt->Card, ECardType::Skill))
            return;
        // Leaving the hand undoes the exhaust setting, except on the way to the exhausted pile.
        // Entering the hand sets it. A move that stays within the hand, or never touches it,
        // changes nothing.
        if (evt->From == EDeck::Active && evt->To != EDeck::Active && evt->To != EDeck::Exhausted)
            Switch(Ctx(), evt->Card, false);
        else if (evt->From != EDeck::Active && evt->To == EDeck::Active)
            Switch(Ctx(), evt->Card, true);
    });
}

void Overload::OnApply()
{
    const auto player = std::dynamic_pointer_cast<PlayerFighter>(Kit::Owner(Ctx()));
    if (player == nullptr)
        return;
    // Cards already in hand caused no move event for this buff, so they are switched here. The
    // loop runs over a copy of the hand, which keeps it valid if the hand changes meanwhile.
    const auto hand = player->Active();
    for (const auto& card : hand)
        if (Kit::IsCardOfType(card, ECardType::Skill))
            Switch(Ctx(), card, true);
}

void ReflexiveSlice::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnMove(ctx, [this](const MovedEvent& evt) {
        // Only arrival in the hand counts, from whichever deck the card came. The damage is a
        // fixed setting and does not grow with the buff's value.
        if (evt->To != EDeck::Active ||
            !(Kit::IsCardOfType(evt->Card, ECardType::Status) || Kit::IsCardOfType(evt->Card, ECardType::Curse)))
            return;
        Kit::DealToEnemies(Ctx(), Kit::Int(Ctx(), Damage), EDamageModifier::Standard);
    });
}

void RoughDefense::OnInit(IBuffContext& ctx)
{
    StatChanger::OnInit(ctx);
    OnOwnMove(ctx, [this](const MovedEvent& evt) {
        // Every exhausted card of the owner applies the stat change once more, whatever the card's
        // type.
        if (evt->To == EDeck::Exhausted)
            Apply(Kit::Owner(Ctx()));
    });
}

void Silence::OnApply()
{
    IBuffContext& ctx = Ctx();
    CardList silenced;
    if (const auto player = std::dynamic_pointer_cast<PlayerFighter>(Kit::Owner(ctx)))
        for (const auto* pile : {&player->Drawable(), &player->Discarded(), &player->Exhausted()})
            for (const auto& card : *pile)
                if (Kit::IsCardOfType(card, ECardType::Skill)) {
                    card->SetFlag(EBattleCardFlag::Silenced, true);
                    silenced.push_back(card);
                }
    // The exact cards flagged are remembered with the buff, because by the time it ends they may
    // lie in other piles. OnDestroy clears the flag from this list without searching the decks.
    Kit::Self(ctx)->Set(SilencedCardsVar, Sys::Box::From(silenced));
}

void Silence::OnDestroy()
{
    Sys::Box stored;
    // The list is absent if OnApply never ran, so both its presence and its type are checked
    // before it is read.
    if (const auto self = Kit::Self(Ctx()); self && self->Get(SilencedCardsVar, stored) && stored.Is<CardList>())
        for (const auto& card : stored.Get<CardList>())
            if (card)
                card->SetFlag(EBattleCardFlag::Silenced, false);
}

void SystemReaction::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnMove(ctx, [this](const MovedEvent& evt) {
        // Only the type is tested, so a Status card triggers the draw whichever decks it moves
        // between.
        if (!Kit::IsCardOfType(evt->Card, ECardType::Status))
            return;
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        Kit::Announce(own, fighter);
        DrawFor(own, fighter, own.Value());
    });
}

void TimeWarp::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // The starting value is kept as the length of the countdown, since the value itself is lowered
    // by every card played by anyone. Starting at 3, the third card triggers the effect and the
    // count returns to 3.
    _cardsAmount = ctx.Value();
    OnAnyPlay(ctx, [this](const PlayedEvent& evt) {
        IBuffContext& own = Ctx();
        const auto self = Kit::Self(own);
        self->ChangeValue(Kit::Sub(self->Value(), 1));
        if (self->Value() >= 1)
            return;
        const auto fighter = Kit::Owner(own);
        Kit::ApplyBase(own, fighter, EBuff::Strength, Kit::Read(own, "owner.timewarpstrength", 0));
        // The count is refilled before the turn is ended, so whatever the end of the turn sets off
        // already sees a full count.
        self->ChangeValue(_cardsAmount);
        // The card's own fighter is the one whose turn ends. The event's player is used only when
        // there is no card, and without a battle no turn is ended.
        const auto player = evt->Card ? evt->Card->Fighter() : Player(evt);
        if (const auto battle = player ? player->Battle() : nullptr)
            battle->OnEndTurn(player);
    });
}

} // namespace Raid::Scripts::Buffs
