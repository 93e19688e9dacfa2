/*
 * Runs buffs on the rhythm of the battle: the start or end of a fighter's turn, or the moment a
 * side's turn is toggled. The scripts register their handlers in OnInit or OnApply, and each
 * handler reads the current state through Ctx() when it fires. Scripts that need memory between
 * turns keep it in "buff." or "owner." variables, or in the buff value, which often serves as a
 * countdown. Effects on cards in hand look for a player in the side carried by the event, not for
 * the buff's owner. Some scripts also listen for damage, deaths or stacking, which end or renew
 * the timed effect early.
 */
#include <vector>

#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Buffs/BuffKit.h"
#include "Raid/Logic/Scripts/Buffs/BuffScripts.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Buffs {

using Resources::EBuff;
using Resources::EStat;
using Resources::ETarget;

namespace {

using StartEvent = std::shared_ptr<StartTurnEvent>;
using EndEvent = std::shared_ptr<EndTurnEvent>;
using SideEvent = std::shared_ptr<SideTurnToggledEvent>;
using CardList = std::vector<std::shared_ptr<BattleCard>>;

// The handler at every start (or end) of the buff's own fighter's turn.
void OnOwnStart(IBuffContext& ctx, std::function<void()> handler)
{
    // The event itself is dropped, since handlers take what they need from Ctx(). The fighter
    // filter is what narrows this to the owner's turns.
    Kit::Listen<StartTurnEvent>(ctx, [handler = std::move(handler)](const StartEvent&) { handler(); }, ctx.Fighter());
}
void OnOwnEnd(IBuffContext& ctx, std::function<void()> handler)
{
    Kit::Listen<EndTurnEvent>(ctx, [handler = std::move(handler)](const EndEvent&) { handler(); }, ctx.Fighter());
}

// The first player fighter among the members of the side whose turn has started; none without.
std::shared_ptr<PlayerFighter> FirstPlayer(const SideEvent& evt)
{
    if (evt->Side == nullptr)
        return nullptr;
    // A side made up only of creatures gives null, which is how the hand effects skip that side's
    // turn.
    for (const auto& member : evt->Side->Members())
        if (auto player = std::dynamic_pointer_cast<PlayerFighter>(member))
            return player;
    return nullptr;
}

// At least one hand card, picked with Next(count - 1), moved to the tail of that pile.
void MoveHandCards(IBuffContext& ctx, const SideEvent& evt, const std::string& amount, Resources::EDeck to)
{
    const auto player = FirstPlayer(evt);
    if (player == nullptr)
        return;
    std::int32_t n = Kit::Int(ctx, amount);
    // The body runs before the count is tested, so an amount of 0 or less still moves one card.
    // With an amount of 3 and two cards in hand, both are moved and the empty hand ends the loop.
    do {
        // The hand is fetched again on each pass, because the previous move has changed it.
        const auto& hand = player->Active();
        if (hand.empty())
            return;
        const auto count = static_cast<std::int32_t>(hand.size());
        // The card is copied out of the hand so that it stays valid while MoveCard alters the
        // pile. The argument is the last index, 4 for a hand of five.
        const auto card = hand[static_cast<std::size_t>(ctx.Random()->Next(count - 1))];
        player->MoveCard(card, to, Resources::EAddType::Tail, player, Kit::Self(ctx));
        n = Kit::Sub(n, 1);
    } while (n > 0);
}

} // namespace

void AngerOfRed::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        Kit::Announce(own, fighter);
        // The loss is stored as a positive count and subtracted from 0, because Change expects a
        // negative amount to lower Health.
        Kit::Change(own, fighter, EStat::Health, Kit::Sub(0, Kit::Read(own, "buff.loosehealth", 0)));
        Kit::DealToEnemies(own, Kit::Int(own, Damage), EDamageModifier::Weak);
    });
}

void AngerOfRed::OnApply()
{
    // Each application raises the Health cost by 1, so after two of them a turn's end costs 2
    // Health. The damage to enemies does not grow with it.
    Kit::Write(Ctx(), "buff.loosehealth", Kit::Add(Kit::Read(Ctx(), "buff.loosehealth", 0), 1));
}

void AnxiousActivity::OnInit(IBuffContext& ctx)
{
    StatChanger::OnInit(ctx);
    OnOwnStart(ctx, [this] { Apply(Kit::Owner(Ctx())); });
}

void Asleep::OnInit(IBuffContext& ctx)
{
    BuffStarter::OnInit(ctx);
    // Sleep runs down by one at the end of each of the owner's turns.
    OnOwnEnd(ctx, [this] { Ctx().Value(Kit::Sub(Ctx().Value(), 1)); });
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const std::shared_ptr<DamageAppliedEvent>& evt) {
            IBuffContext& own = Ctx();
            const auto fighter = Kit::Owner(own);
            // Only damage that gets through wakes the owner early, and only if it has creature
            // data and a DamageAbility is set. Otherwise the countdown simply goes on.
            if (evt->Damage.Passed() <= 0 || Kit::CreatureData(fighter) == nullptr || DamageAbility.empty())
                return;
            Kit::Announce(own, fighter);
            Kit::EnqueueAbility(fighter, DamageAbility);
            // Takes back the companion buff given in OnApply, so it does not remain after waking.
            if (Buff != nullptr)
                CancelBuff();
            own.Value(0);
        },
        ctx.Fighter());
}

void Asleep::OnApply()
{
    if (Buff != nullptr)
        ApplyBuff();
}

void BlessedStrikesInit::OnInit(IBuffContext& ctx)
{
    BuffStarter::OnInit(ctx);
    // No filter is passed here, so the handler itself picks out the owner's turn.
    Kit::Listen<StartTurnEvent>(ctx, [this](const StartEvent& evt) {
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        if (evt->Target != fighter)
            return;
        // Turns the stored value into the real buff at the owner's turn start: a value of 3
        // applies Buff with 3. The value must be read before it is cleared, and clearing it
        // prevents a second conversion.
        Kit::Apply(own, fighter, Buff, own.Value());
        own.Value(0);
    });
}

void BuffChecker::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        IBuffContext& own = Ctx();
        // Written first so that the answer is 0 even when there are no enemies and the loop does
        // not run.
        Kit::Write(own, "owner.buffonenemy", 0);
        for (const auto& enemy : Kit::Targets(own, ETarget::AllEnemies)) {
            std::shared_ptr<BattleBuff> held;
            // One enemy holding the buff with a value of at least 1 settles the answer and ends
            // the search; a held buff at 0 does not count.
            if (Buff != nullptr && enemy->GetBuff(Buff, held) && held->Value() >= 1) {
                Kit::Write(own, "owner.buffonenemy", 1);
                return;
            }
            Kit::Write(own, "owner.buffonenemy", 0);
        }
    });
}

void Constricted::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        Kit::Announce(own, fighter);
        // The owner is hurt by its own buff. The value is left as it is, so a value of 3 deals 3
        // at each turn end until something else changes it.
        Kit::Deal(own, fighter, own.Value(), EDamageModifier::Standard);
    });
}

void Destruction::OnApply()
{
    // The affected player comes from the side in the event, so the buff's owner need not be that
    // player.
    Kit::Listen<SideTurnToggledEvent>(Ctx(), [this](const SideEvent& evt) {
        MoveHandCards(Ctx(), evt, CardsAmount, Resources::EDeck::Thrash);
    });
}

// Resets the owner's flag together with the buff, so that it does not stay set without one.
void Destruction::OnDestroy() { Kit::Write(Ctx(), "owner.hasdestruction", 0); }

void Disappear::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // Leaves as Disappear and not as Death, so a listener that reacts only to deaths, such as the
    // one in Rebirth, does not fire.
    OnOwnStart(ctx, [this] { Kit::Owner(Ctx())->Leave(Resources::ELeaveKind::Disappear, EKind::Rules); });
}

void Disappear::OnApply()
{
    IBuffContext& ctx = Ctx();
    const auto fighter = Kit::Owner(ctx);
    Kit::Announce(ctx, fighter);
    Kit::Change(ctx, fighter, EStat::Block, ctx.Value());
    // The value has just been turned into Block, so it is cleared to keep it from being granted
    // twice.
    ctx.Value(0);
}

void Disarray::OnApply()
{
    Kit::Listen<SideTurnToggledEvent>(Ctx(), [this](const SideEvent& evt) {
        // Works like Destruction, except that the cards go to the Drawable pile instead of Thrash.
        MoveHandCards(Ctx(), evt, CardsAmount, Resources::EDeck::Drawable);
    });
}

void Disarray::OnDestroy() { Kit::Write(Ctx(), "owner.hasdisarray", 0); }

void Fading::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        // Only a value of exactly 0 kills the owner. The check does not lower the value itself.
        if (Ctx().Value() == 0)
            Kit::Owner(Ctx())->Suicide(Kit::Self(Ctx()));
    });
}

void Flee::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // Unfiltered, so the end of any fighter's turn can trigger the escape, not just the owner's.
    Kit::Listen<EndTurnEvent>(ctx, [this](const EndEvent&) {
        IBuffContext& own = Ctx();
        // The value holds the owner in battle: it stays while at least 1 is left and leaves at the
        // first turn end that finds less.
        if (own.Value() >= 1)
            return;
        const auto fighter = Kit::Owner(own);
        Kit::Announce(own, fighter);
        fighter->Leave(Resources::ELeaveKind::Escape, EKind::Rules);
    });
}

void Freezing::OnApply()
{
    // Starts with an empty list stored on the buff, which later records exactly which cards this
    // buff froze.
    Kit::Self(Ctx())->Set(FrozenCardsVar, Sys::Box::From(CardList{}));
    Kit::Listen<SideTurnToggledEvent>(Ctx(), [this](const SideEvent& evt) {
        IBuffContext& own = Ctx();
        // Allows one round of freezing until the flag is reset in OnDestroy.
        if (Kit::Read(own, "owner.frozenused", 0) == 1)
            return;
        const auto player = FirstPlayer(evt);
        if (player == nullptr)
            return;
        // Set only after a player was found, so the turn of a side without players does not use up
        // the freeze.
        Kit::Write(own, "owner.frozenused", 1);
        const auto self = Kit::Self(own);
        Sys::Box stored;
        CardList frozen;
        // The type is tested before reading, so a missing or foreign value leaves the list empty.
        if (self->Get(FrozenCardsVar, stored) && stored.Is<CardList>())
            frozen = stored.Get<CardList>();
        std::int32_t n = Kit::Int(own, CardsAmount);
        // As with moving cards, at least one is frozen even for an amount of 0. With an amount of
        // 2 and a single unfrozen card, that card is frozen and the loop stops.
        do {
            // Rebuilt on every pass so that a card frozen a moment ago cannot be chosen again.
            CardList candidates;
            for (const auto& card : player->Active())
                if (!card->IsFrozen())
                    candidates.push_back(card);
            // Leaves the loop rather than the handler, because the cards frozen so far must still
            // be saved below. Without that, OnDestroy could not release them.
            if (candidates.empty())
                break;
            const auto count = static_cast<std::int32_t>(candidates.size());
            const auto card = candidates[static_cast<std::size_t>(own.Random()->Next(count - 1))];
            card->SetFlag(EBattleCardFlag::Frozen, true);
            frozen.push_back(card);
            n = Kit::Sub(n, 1);
        } while (n > 0);
        self->Set(FrozenCardsVar, Sys::Box::From(frozen));
    });
}

void Freezing::OnDestroy()
{
    IBuffContext& ctx = Ctx();
    Sys::Box stored;
    // Thaws the recorded cards and not the current hand, so a card that has since moved to another
    // pile is released, while cards frozen by other means are left alone.
    if (const auto self = Kit::Self(ctx); self && self->Get(FrozenCardsVar, stored) && stored.Is<CardList>())
        for (const auto& card : stored.Get<CardList>())
            if (card)
                card->SetFlag(EBattleCardFlag::Frozen, false);
    // Opens the way for the next Freezing to act.
    Kit::Write(ctx, "owner.frozenused", 0);
}

void GuardianOfCreature::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnStart(ctx, [this] {
        IBuffContext& own = Ctx();
        // Shared by two paths: the protected creature is already absent at turn start, or it dies
        // later. The death listener takes a copy, since this local is gone by the time it fires.
        const auto furyMode = [this] {
            Kit::Write(Ctx(), "owner.furymode", 1);
            Ctx().Value(0);
        };
        for (const auto& ally : Kit::Targets(own, ETarget::Ally)) {
            // Allies are matched by asset, so any ally of the protected kind will do. Without a
            // ProtectedCreature none matches, and fury starts at the owner's first turn.
            if (ProtectedCreature == nullptr || Kit::CreatureData(ally) != ProtectedCreature)
                continue;
            Kit::Write(own, "owner.furymode", 0);
            // While the ally lives fury is off, and this listener switches it on at the moment of
            // death instead of waiting for the next turn start.
            Kit::Listen<DeathEvent>(own, [this, furyMode](const std::shared_ptr<DeathEvent>& evt) {
                if (ProtectedCreature != nullptr && Kit::CreatureData(evt->Target) == ProtectedCreature)
                    furyMode();
            });
            return;
        }
        furyMode();
    });
}

void Healer::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        IBuffContext& own = Ctx();
        // Cleared before either early exit, so the answer from the previous turn cannot linger.
        Kit::Write(own, "owner.canheal", 0);
        // Once the streak reaches its limit, healing is refused for one turn and the count starts
        // over. The streak is only compared and reset here, not raised.
        if (Kit::Read(own, "owner.currenthealstreak", 0) == Kit::Read(own, "owner.healstreak", 0)) {
            Kit::Write(own, "owner.currenthealstreak", 0);
            return;
        }
        const std::int32_t needed = Kit::Read(own, "owner.healamount", 0);
        // It is enough that one fighter, the owner included, is missing the full heal amount. With
        // 12 needed and a maximum of 50, Health 38 qualifies and 39 does not.
        for (const auto& fighter : Kit::Targets(own, Kit::SelfAndAllies))
            if (Kit::Sub(fighter->HealthMax(), fighter->Health()) >= needed) {
                Kit::Write(own, "owner.canheal", 1);
                return;
            }
    });
}

void HeavyArmor::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        Kit::Announce(own, fighter);
        // Block is granted from the current value, so every damaging hit taken before makes the
        // next grant smaller.
        Kit::Change(own, fighter, EStat::Block, own.Value());
    });
    Kit::Listen<DamageAppliedEvent>(
        ctx,
        [this](const std::shared_ptr<DamageAppliedEvent>& evt) {
            // One point is lost per damaging hit whatever its size, and the value never drops
            // below 0: from 4, hits of 1 and 20 leave 2.
            if (evt->Damage.Passed() > 0)
                Ctx().Value(std::max(0, Kit::Sub(Ctx().Value(), 1)));
        },
        ctx.Fighter());
}

void HellShield::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] { Kit::DealToEnemies(Ctx(), Kit::Int(Ctx(), Damage), EDamageModifier::Weak); });
}

void HellShield::OnDestroy() { Kit::Write(Ctx(), "owner.hashellshield", 0); }

void IntangibleApplier::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        const std::int32_t t = fighter->Turn();
        // The parameter sets the period: 3 acts on turns 3, 6 and 9, -1 acts on every turn, and 0
        // acts only on turn 0. The test for 0 also keeps the remainder from dividing by zero.
        const std::int32_t k = Kit::Int(own, Turn);
        // k = -1 is taken first, so the remainder never divides the smallest integer by -1.
        if (k == -1 || (k == 0 && t == 0) || (k != 0 && t % k == 0))
            Kit::ApplyBase(own, fighter, EBuff::Intangible, 1);
    });
}

void IronSkin::OnInit(IBuffContext& ctx)
{
    StatChanger::OnInit(ctx);
    // The counterpart of AnxiousActivity, which applies its effect at the start of the turn
    // instead.
    OnOwnEnd(ctx, [this] { Apply(Kit::Owner(Ctx())); });
}

void Poisoning::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        IBuffContext& own = Ctx();
        // Damage comes before the countdown, so the last turn still hurts.
        Kit::Deal(own, Kit::Owner(own), own.Value(), EDamageModifier::None);
        const std::int32_t left = Kit::Read(own, "buff.turns_left", 0);
        Kit::Write(own, "buff.turns_left", Kit::Sub(left, 1));
        // Compares the count from before the decrement. Starting at 3, damage falls at three turn
        // ends, and the third finds 1 and ends the poison.
        if (left == 1)
            own.Value(0);
    });
    // Stacking renews the duration: OnApply is called again and sets the counter back to full. The
    // checks on buff and target keep other poisons from renewing this one.
    Kit::Listen<BuffToggledEvent>(ctx, [this](const std::shared_ptr<BuffToggledEvent>& evt) {
        IBuffContext& own = Ctx();
        if (evt->Action == EBuffAction::Stacked && evt->Buff == Kit::Self(own) && evt->Target == Kit::Owner(own))
            OnApply();
    });
}

void Poisoning::OnApply()
{
    Kit::Write(Ctx(), "buff.turns_left", Kit::Read(Ctx(), "owner.poison_attack_turns", 0));
}

void RedTrade::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    // Both amounts are copied from the owner when the buff is set up, so later changes to the
    // owner's variables do not affect a running buff.
    Kit::Write(ctx, "buff.health", Kit::Read(ctx, "owner.red_trade_health_lose"));
    Kit::Write(ctx, "buff.draw", Kit::Read(ctx, "owner.red_trade_draw"));
    OnOwnStart(ctx, [this] {
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        Kit::Announce(own, fighter);
        // Passed on without a change of sign, unlike in AngerOfRed, so the variable must hold the
        // change itself: -3 costs 3 Health.
        Kit::Change(own, fighter, EStat::Health, Kit::Read(own, "buff.health"));
        own.DrawCards(fighter, Kit::Read(own, "buff.draw"), false, Resources::ECardType::None, {}, false, false);
        // The value counts the remaining uses, one per turn start of the owner.
        own.Value(Kit::Sub(own.Value(), 1));
    });
}

void Revitalize::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        IBuffContext& own = Ctx();
        const auto fighter = Kit::Owner(own);
        Kit::Announce(own, fighter);
        // Heals by the current value and does not lower it here.
        Kit::Change(own, fighter, EStat::Health, own.Value());
    });
}

void Ritual::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        const auto fighter = Kit::Owner(Ctx());
        // The owner's first turn is skipped. With a value of 2, the end of turn 1 gives nothing,
        // and from turn 2 on each end adds Strength 2.
        if (fighter->Turn() > 1)
            Kit::ApplyBase(Ctx(), fighter, EBuff::Strength, Ctx().Value());
    });
}

void StrengthUp::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        IBuffContext& own = Ctx();
        const auto self = Kit::Self(own);
        own.ApplyBaseBuff(Kit::Owner(own), self, EBuff::Strength, own.Value(), self);
    });
}

void Surprise::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        IBuffContext& own = Ctx();
        const std::int32_t damage = Kit::Read(own, "buff.damage");
        // Fires when the value is down to 1 or less, so a larger value delays the blow. This
        // handler does not count it down.
        if (own.Value() <= 1 && damage > 0)
            Kit::DealToEnemies(own, damage, EDamageModifier::None);
    });
}

// The damage is fixed at application time; a later change of the owner's variable does not alter a
// surprise already set.
void Surprise::OnApply() { Kit::Write(Ctx(), "buff.damage", Kit::Read(Ctx(), "owner.surprise_damage")); }

void ThornedVengeance::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnEnd(ctx, [this] {
        IBuffContext& own = Ctx();
        // Uses the Block the owner holds at the end of its turn, with the value as a percentage:
        // 12 Block and a value of 50 deal 6. The Block itself is not spent.
        const std::int32_t block = Kit::Owner(own)->Block();
        Kit::DealToEnemies(own, Kit::PercentOf(block, static_cast<float>(own.Value())), EDamageModifier::Weak);
    });
}

void Unrestraint::OnInit(IBuffContext& ctx)
{
    BuffScript::OnInit(ctx);
    OnOwnStart(ctx, [this] {
        IBuffContext& own = Ctx();
        const auto player = std::dynamic_pointer_cast<PlayerFighter>(Kit::Owner(own));
        // Only a player can draw, and a value below 1 would draw nothing, so both end here before
        // anything is announced.
        if (player == nullptr || own.Value() < 1)
            return;
        Kit::Announce(own, player);
        const auto drawn = own.DrawCards(player, own.Value(), true, Resources::ECardType::None, {}, false, false);
        for (const auto& [fighter, cards] : drawn)
            for (const auto& card : cards) {
                const auto data = card->Data();
                auto mode = data ? data->Target : ETarget::Inherit;
                // A card that normally aims at one chosen enemy is given a random one, since
                // nobody selects a target for cards played this way.
                if (mode == ETarget::Enemy)
                    mode = ETarget::RandomEnemy;
                // The first candidate is taken. With none the target stays null and the card is
                // still offered to the queue.
                FighterPtr target;
                for (const auto& candidate : own.EnumTargets(player, nullptr, mode, false)) {
                    target = candidate;
                    break;
                }
                // Only a card that was accepted gets the zero cost multiplier, with a lifetime of
                // one card use. A refused card keeps its normal cost.
                if (own.EnqueueCard(card, target, Resources::EDeck::None, true))
                    card->AddEnergyCostMultiplier("0", ModifiableParam::LifetimeCardUse);
            }
    });
}

} // namespace Raid::Scripts::Buffs
