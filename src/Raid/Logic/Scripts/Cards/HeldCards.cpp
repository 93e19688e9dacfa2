/*
 * Gives cards an effect without their being played: each OnInit subscribes to battle events, and
 * the handlers act when the event comes. The cards that hurt or weaken their holder first ask
 * HeldBy whether the card is in hand at that moment, then go through HurtHolder or BuffHolder.
 * Emptiness and Limitations instead watch the card itself move between piles. Formulas are
 * evaluated inside the handlers, so they reflect the battle at the time of the event and not at
 * subscription. Several further types have no behaviour here beyond their registration.
 */
#include "Raid/Logic/Scripts/Cards/HeldCards.h"

#include <algorithm>

#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Scripts/Cards/CardRegistration.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Shared/Base/Sys/Core/Number.h"

namespace Raid::Scripts::Cards {

using Resources::EBuff;
using Resources::EDeck;

namespace {

// The owner as a player fighter that holds this card in its hand at this moment; none otherwise.
std::shared_ptr<PlayerFighter> HeldBy(ICardContext& ctx)
{
    // Whoever comes back is the card's owner and a PlayerFighter, which Penalty relies on for its
    // static cast.
    const CardSteps steps(ctx);
    const auto hero = steps.Hero();
    // A missing card is ruled out before the search, so it can never match an empty slot in the
    // hand.
    if (!hero || !steps.Card())
        return nullptr;
    const auto& hand = hero->Active();
    // Compares pointers, so another copy of the same card in hand does not count.
    return std::find(hand.begin(), hand.end(), steps.Card()) != hand.end() ? hero : nullptr;
}

// A hit on the holder, from itself, with this card as the weapon.
void HurtHolder(ICardContext& ctx, const FighterPtr& holder, std::int32_t amount, EDamageModifier modify)
{
    // CardSteps::Hit would strike the card's targets with the Standard modifier; here both the
    // victim and the modifier are chosen by the caller.
    ctx.DealDamage(holder, holder, amount, ctx.Card(), modify);
}

// The base buff on the holder, its value formula read in the holder's own context.
void BuffHolder(ICardContext& ctx, const FighterPtr& holder, EBuff buff, const std::string& value)
{
    // The number comes from the card's context. The holder's context is then the one the buff is
    // applied through, with the holder as both bearer and source.
    const std::int32_t amount = CardSteps(ctx).Int(value);
    ctx.BattleEnv()->ApplyBaseBuff(holder->Context(), {holder}, holder, buff, amount, ctx.Card());
}

// `react` with the holder whenever the card is in hand at an end of turn: every fighter's when
// `ownOnly` is false, else only the owner's.
template <class React>
void OnHeldAtEndOfTurn(ICardContext& ctx, bool ownOnly, React react)
{
    // If three fighters each end a turn while the card stays in hand, `react` runs three times
    // without the owner filter and once with it. The handler keeps a reference to the context,
    // which therefore has to live as long as the subscription.
    ctx.Subscribe<EndTurnEvent>(
        [&ctx, react](const std::shared_ptr<EndTurnEvent>&) {
            // The hand is examined when the event arrives, so a card that has been played or
            // discarded by then does nothing.
            if (const auto holder = HeldBy(ctx))
                react(holder);
        },
        ownOnly ? ctx.Fighter() : nullptr);
}

} // namespace

void Acid::OnInit(ICardContext& ctx)
{
    CardScript::OnInit(ctx);
    // Reacts only to the owner's end of turn, with modifier None. Burn is registered with Acid as
    // its base and adds no fields.
    OnHeldAtEndOfTurn(ctx, true, [this](const FighterPtr& holder) {
        HurtHolder(Ctx(), holder, CardSteps(Ctx()).Int(Damage), EDamageModifier::None);
    });
}

void Pox::OnInit(ICardContext& ctx)
{
    CardScript::OnInit(ctx);
    // Differs from Acid in two ways: the end of any fighter's turn sets it off, and the damage is
    // Standard.
    OnHeldAtEndOfTurn(ctx, false, [this](const FighterPtr& holder) {
        HurtHolder(Ctx(), holder, CardSteps(Ctx()).Int(Amount), EDamageModifier::Standard);
    });
}

void Penalty::OnInit(ICardContext& ctx)
{
    CardScript::OnInit(ctx);
    OnHeldAtEndOfTurn(ctx, false, [this](const FighterPtr& holder) {
        const std::int32_t each = CardSteps(Ctx()).Int(Amount);
        // The cast holds because HeldBy hands out only player fighters. The count includes this
        // card, so it is at least 1.
        const auto hand = static_cast<std::int32_t>(std::static_pointer_cast<PlayerFighter>(holder)->Active().size());
        // One hit for the whole hand: an Amount of 2 with 5 cards held gives a single Piercing hit
        // of 10. An overflowing product wraps.
        HurtHolder(Ctx(), holder, Sys::WrappingMul(each, hand), EDamageModifier::Piercing);
    });
}

void Failure::OnInit(ICardContext& ctx)
{
    CardScript::OnInit(ctx);
    // Buff and Amount are read at each event, so a formula whose result changes during the battle
    // gives a different value each time.
    OnHeldAtEndOfTurn(ctx, false, [this](const FighterPtr& holder) { BuffHolder(Ctx(), holder, Buff, Amount); });
}

void Guilt::OnInit(ICardContext& ctx)
{
    CardScript::OnInit(ctx);
    // The same reaction as Failure, but the value is in BuffValue. The two names are also the
    // serialized field names, so they cannot be unified without touching the assets.
    OnHeldAtEndOfTurn(ctx, false, [this](const FighterPtr& holder) { BuffHolder(Ctx(), holder, Buff, BuffValue); });
}

void Agony::OnInit(ICardContext& ctx)
{
    CardScript::OnInit(ctx);
    // The event is not inspected, so it does not matter which card was applied or by whom; only
    // this card being in hand counts.
    ctx.Subscribe<CardAppliedEvent>([this](const std::shared_ptr<CardAppliedEvent>&) {
        if (const auto holder = HeldBy(Ctx()))
            HurtHolder(Ctx(), holder, CardSteps(Ctx()).Int(Amount), EDamageModifier::Piercing);
    });
}

void Emptiness::OnInit(ICardContext& ctx)
{
    CardScript::OnInit(ctx);
    ctx.Subscribe<CardMovedEvent>(
        [this](const std::shared_ptr<CardMovedEvent>& evt) {
            const CardSteps steps(Ctx());
            // Looks at the destination alone, so each arrival in hand pays out, whether the card
            // was drawn or came from elsewhere. The null test keeps a missing card from matching
            // an event that carries none.
            if (steps.Card() && evt->Card == steps.Card() && evt->To == EDeck::Active)
                steps.AddToOwner(Resources::EStat::Mana, Energy);
        },
        ctx.Fighter());
}

void Limitations::OnInit(ICardContext& ctx)
{
    CardScript::OnInit(ctx);
    // Two subscriptions work together: this one follows the card into and out of the hand, the
    // second one follows the other cards that are applied. Both are limited to the owner's events.
    ctx.Subscribe<CardMovedEvent>(
        [this](const std::shared_ptr<CardMovedEvent>& evt) {
            const CardSteps steps(Ctx());
            // Moves of other cards end here, and the owner is known to exist for the rest of the
            // handler.
            if (!steps.Card() || evt->Card != steps.Card() || !steps.Owner())
                return;
            // Tested first and left with a return, so a move that starts and ends in the hand
            // counts as an arrival, not as a departure.
            if (evt->To == EDeck::Active) {
                // Never played yet, the card has no targets: the buff limits the owner, so the
                // owner bears it.
                std::vector<WorldObjectPtr> bearers = steps.Targets();
                if (bearers.empty())
                    bearers.push_back(steps.Owner());
                // The owner is the source even when the buff lands on targets.
                Ctx().ApplyBaseBuff(bearers, steps.Owner(), EBuff::Limitations, steps.Int(Amount), steps.Card());
                return;
            }
            std::shared_ptr<BattleBuff> held;
            // Only leaving the hand matters; a move between two other piles changes nothing. The
            // buff is looked up at this moment, as it may already be gone.
            if (evt->From == EDeck::Active && steps.Owner()->GetBuff(EBuff::Limitations, held) && held)
                steps.Owner()->ChangeBuff(held->Data(), -1);
        },
        ctx.Fighter());
    ctx.Subscribe<CardAppliedEvent>(
        [this](const std::shared_ptr<CardAppliedEvent>& evt) {
            const CardSteps steps(Ctx());
            std::shared_ptr<BattleBuff> held;
            // The card's own application is excluded, so only other cards touch the buff. The
            // condition is the buff on the owner, not this card's place in the hand.
            if (steps.Card() && steps.Owner() && evt->Card != steps.Card() &&
                steps.Owner()->GetBuff(EBuff::Limitations, held) && held)
                steps.Owner()->ChangeBuff(held->Data(), std::max(Sys::WrappingSub(held->Value(), 1), 0));
        },
        ctx.Fighter());
}

std::vector<const Sys::TypeInfo*> HeldCardScriptTypes()
{
    // The order matches the tables below, and a new held card has to be added to both.
    return {&Sys::TypeOf<Acid>(),      &Sys::TypeOf<Burn>(),       &Sys::TypeOf<Agony>(),
            &Sys::TypeOf<Emptiness>(), &Sys::TypeOf<Failure>(),    &Sys::TypeOf<Guilt>(),
            &Sys::TypeOf<Limitations>(), &Sys::TypeOf<Penalty>(),  &Sys::TypeOf<Pox>(),
            &Sys::TypeOf<Leech>(),     &Sys::TypeOf<FallensMark>(), &Sys::TypeOf<Disrupted>(),
            &Sys::TypeOf<Klutz>(),     &Sys::TypeOf<Necronomicurse>(), &Sys::TypeOf<Oozed>(),
            &Sys::TypeOf<Spasm>(),     &Sys::TypeOf<Stumble>(),    &Sys::TypeOf<Trauma>(),
            &Sys::TypeOf<Vertigo>()};
}

} // namespace Raid::Scripts::Cards

using namespace Raid::Scripts::Cards;

// Most of the later types register no fields, which means their assets bring no script variables
// beyond those of the base. FallensMark takes Stat and StatValue from Leech in this way.
RAID_CARD_TYPE(Acid, Raid::CardScript, RAID_CARD_FIELD(Acid, Damage);)
RAID_CARD_TYPE(Burn, Acid)
RAID_CARD_TYPE(Agony, Raid::CardScript, RAID_CARD_FIELD(Agony, Amount);)
RAID_CARD_TYPE(Emptiness, Raid::CardScript, RAID_CARD_FIELD(Emptiness, Energy);)
RAID_CARD_TYPE(Failure, Raid::CardScript, RAID_CARD_FIELD(Failure, Buff); RAID_CARD_FIELD(Failure, Amount);)
RAID_CARD_TYPE(Guilt, Raid::CardScript, RAID_CARD_FIELD(Guilt, Buff); RAID_CARD_FIELD(Guilt, BuffValue);)
RAID_CARD_TYPE(Limitations, Raid::CardScript, RAID_CARD_FIELD(Limitations, Amount);)
RAID_CARD_TYPE(Penalty, Raid::CardScript, RAID_CARD_FIELD(Penalty, Amount);)
RAID_CARD_TYPE(Pox, Raid::CardScript, RAID_CARD_FIELD(Pox, Amount);)
RAID_CARD_TYPE(Leech, Raid::CardScript, RAID_CARD_FIELD(Leech, Stat); RAID_CARD_FIELD(Leech, StatValue);)
RAID_CARD_TYPE(FallensMark, Leech)
RAID_CARD_TYPE(Disrupted, Raid::CardScript)
RAID_CARD_TYPE(Klutz, Raid::CardScript)
RAID_CARD_TYPE(Necronomicurse, Raid::CardScript)
RAID_CARD_TYPE(Oozed, Raid::CardScript)
RAID_CARD_TYPE(Spasm, Raid::CardScript)
RAID_CARD_TYPE(Stumble, Raid::CardScript)
RAID_CARD_TYPE(Trauma, Raid::CardScript)
RAID_CARD_TYPE(Vertigo, Raid::CardScript)
