/*
 * Adds each card's own steps to what its family base does. Most stat changers with a step of their
 * own run the base's OnApply first and that step after it; DefensiveStance turns the order round.
 * A dialog card answers the base through hooks: GetCandidates offers entries of one pile,
 * GetAmounts bounds the choice, DoPrimary acts on the chosen entries, and DoSecondary holds steps
 * that do not depend on them. Chosen entries are looked up again in the pile they came from, so a
 * card that has left it is passed over. GuardedMove and SleightOfHand also react to events, and
 * SleightOfHand keeps its list in a card variable.
 */
#include "Raid/Logic/Scripts/Cards/StatAndDialogCards.h"

#include <algorithm>

#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Cards/CardRegistration.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/IRandom.h"

namespace Raid::Scripts::Cards {

using Resources::EAddType;
using Resources::ECardType;
using Resources::EDeck;
using Resources::EStat;

namespace {

// The formula is evaluated once for the whole call, so all targets get the same amount, with the
// owner as source.
void AddToTargets(const CardSteps& steps, EStat stat, const std::string& amount)
{
    steps.Ctx().ChangeStat(steps.Targets(), stat, steps.Int(amount), steps.Owner(), steps.Card());
}

// The owner's draw; the cards drawn.
std::vector<std::shared_ptr<BattleCard>> Draw(const CardSteps& steps, const std::string& amount, bool useDiscarded,
                                              bool showBlink)
{
    // DrawCards answers per fighter; the cards are joined into one flat list in the order
    // returned.
    std::vector<std::shared_ptr<BattleCard>> drawn;
    for (auto& [fighter, cards] : steps.Ctx().DrawCards(steps.Owner(), steps.Int(amount), useDiscarded, ECardType::None,
                                                        {}, showBlink, true))
        drawn.insert(drawn.end(), cards.begin(), cards.end());
    return drawn;
}

// Each card's cost, changed by `change`, until the end of the turn; never below 0.
void ChangeCostsForTurn(const std::vector<std::shared_ptr<BattleCard>>& cards, std::int32_t change)
{
    // Starts from the card's present cost, so repeated changes add up. Cost 2 with change -1
    // becomes 1; cost 1 with change -3 comes to -2 and is held at 0. Null cards are skipped.
    for (const auto& card : cards)
        if (card)
            card->SetEnergyCost(std::to_string(std::max(0, Sys::WrappingAdd(card->EnergyCost(), change))),
                                ModifiableParam::LifetimeTurn);
}

// A card without data is of no type at all, so the answer is false whichever type is asked for.
bool IsType(const BattleCard& card, ECardType type)
{
    const auto data = card.Data();
    return data && data->Type == type;
}

// Moves every chosen card still in `from` to `to`, with this card as the source.
void MoveChosen(const CardSteps& steps, PlayerFighter& hero, EDeck from, const std::vector<CardDialogEntry>& entries,
                EDeck to, EAddType at)
{
    // The loop runs over the looked-up cards, not over the pile itself, which MoveCard changes on
    // the way.
    for (const auto& card : DialogCard::ChosenIn(hero, from, entries))
        hero.MoveCard(card, to, at, nullptr, steps.Card());
}

// The bounds of a choice, least and most: a formula worth 3 gives {1, 3}. The upper bound is taken
// as it comes, so the formula has to give 1 or more for the pair to be a range.
std::pair<std::int32_t, std::int32_t> UpTo(ICardContext& ctx, const std::string& amount)
{
    return {1, ctx.Eval(amount).Int32()};
}

} // namespace

// Two separate changes: `AddBlock` is always block, while the base's change goes to whatever
// `Stat` names.
void DefensiveStance::OnApply()
{
    AddToTargets(CardSteps(Ctx()), EStat::Block, AddBlock);
    StatChanger::OnApply();
}

void Determination::OnApply()
{
    // Comes before the hand is looked at, so the stat change also happens for an owner without a
    // hand or with an empty one.
    StatChanger::OnApply();
    const auto hero = CardSteps(Ctx()).Hero();
    if (!hero || hero->Active().empty())
        return;
    // Needs the check above: there is no index to draw for an empty hand, and returning early also
    // leaves the generator's sequence untouched. A hand of 5 draws an index from 0 to 4.
    const auto index = Ctx().Random()->Next(static_cast<std::int32_t>(hero->Active().size()));
    hero->ExhaustCard(hero->Active()[static_cast<std::size_t>(index)]);
}

void GuardedMove::OnInit(ICardContext& ctx)
{
    StatChanger::OnInit(ctx);
    ctx.Subscribe<CardMovedEvent>(
        [this](const std::shared_ptr<CardMovedEvent>& evt) {
            const CardSteps steps(Ctx());
            // Compares the card object, so exhausting another copy with the same data gives
            // nothing. Only the pile moved to counts, not the one it came from.
            if (steps.Card() && evt->Card == steps.Card() && evt->To == EDeck::Exhausted)
                steps.AddToOwner(EStat::Mana, Energy);
        },
        ctx.Fighter());
}

void JAX::OnApply()
{
    StatChanger::OnApply();
    // The buff goes to the targets of the play, which need not include the owner.
    CardSteps(Ctx()).BaseBuffTargets(Resources::EBuff::Strength, Strength);
}

void SearingGuard::OnApply()
{
    StatChanger::OnApply();
    CardSteps(Ctx()).BuffTargets(BuffData, BuffAmount);
}

void ShieldFeint::OnApply()
{
    StatChanger::OnApply();
    Draw(CardSteps(Ctx()), DrawAmount, false, false);
}

void Trick::OnApply()
{
    StatChanger::OnApply();
    // The first flag, useDiscarded, is what sets this draw apart from ShieldFeint's.
    Draw(CardSteps(Ctx()), DrawAmount, true, false);
}

void Endurance::OnApply()
{
    CardShuffler::OnApply();
    // The block follows the base's shuffle step and goes to the targets rather than to the owner
    // as such.
    AddToTargets(CardSteps(Ctx()), EStat::Block, Block);
}

// ---- Dialog cards ----

std::vector<CardDialogEntry> AshesToAshes::GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter)
{
    // The card being played is left out by address, so another copy of it in the hand can still be
    // chosen.
    const auto self = Ctx().Card();
    return EntriesOf(pfighter->Active(), [&self](const BattleCard& card) { return &card != self.get(); });
}

std::pair<std::int32_t, std::int32_t> AshesToAshes::GetAmounts() { return UpTo(Ctx(), Amount); }

void AshesToAshes::DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries)
{
    MoveChosen(CardSteps(Ctx()), *pfighter, EDeck::Active, entries, EDeck::Exhausted, EAddType::Tail);
}

std::vector<CardDialogEntry> Duplicator::GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter)
{
    // Filters by type alone; a card without data matches neither type and is not offered.
    return EntriesOf(pfighter->Active(), [](const BattleCard& card) {
        return IsType(card, ECardType::Attack) || IsType(card, ECardType::Power);
    });
}

void Duplicator::DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries)
{
    const CardSteps steps(Ctx());
    // Evaluated once, so each chosen card gets the same number of copies.
    const std::int32_t copies = steps.Int(CopyAmount);
    // A card that has left the hand since it was offered is not copied. The copy is built from the
    // entry's data and upgrade level, so anything else the hand card carries, such as a changed
    // cost, is not handed on.
    for (const auto& entry : entries)
        if (pfighter->FindCard(EDeck::Active, entry.Id))
            Ctx().SpawnCard(steps.Owner(), entry.Card, entry.Upgrade, Resources::EDestination::Active, copies, false, true);
}

std::vector<CardDialogEntry> Overreach::GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter)
{
    return EntriesOf(pfighter->Active());
}

std::pair<std::int32_t, std::int32_t> Overreach::GetAmounts()
{
    // Least and most are the same, so the choice is exact: 2 gives {2, 2}, where UpTo would give
    // {1, 2}.
    const std::int32_t amount = CardSteps(Ctx()).Int(ExhaustAmount);
    return {amount, amount};
}

void Overreach::DoSecondary()
{
    const CardSteps steps(Ctx());
    // Only a player fighter has piles to draw from, so any other owner skips the draw and the cost
    // change.
    if (!steps.Hero())
        return;
    const auto drawn = Draw(steps, DrawAmount, false, false);
    // Touches just the cards this draw brought in; a negative `CostChange` makes them cheaper.
    ChangeCostsForTurn(drawn, steps.Int(CostChange));
}

void Overreach::DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries)
{
    MoveChosen(CardSteps(Ctx()), *pfighter, EDeck::Active, entries, EDeck::Exhausted, EAddType::Head);
}

std::vector<CardDialogEntry> Overwhelm::GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter)
{
    const auto self = Ctx().Card();
    return EntriesOf(pfighter->Discarded(), [&self](const BattleCard& card) { return &card != self.get(); });
}

void Overwhelm::DoSecondary()
{
    const CardSteps steps(Ctx());
    // An empty `Count` means one hit. Otherwise its value is the number of hits: 3 hits three
    // times, 0 or less not at all.
    const std::int32_t hits = Count.empty() ? 1 : steps.Int(Count);
    for (std::int32_t i = 0; i < hits; ++i)
        steps.Hit(Damage);
}

void Overwhelm::DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries)
{
    MoveChosen(CardSteps(Ctx()), *pfighter, EDeck::Discarded, entries, EDeck::Drawable, EAddType::Head);
}

std::vector<CardDialogEntry> Preparation::GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter)
{
    // Data is checked for null before its type is read. Curses and unplayable cards are left out
    // even when they could be upgraded.
    return EntriesOf(pfighter->Active(), [](const BattleCard& card) {
        const auto data = card.Data();
        return card.CanUpgrade() && data && data->Type != ECardType::Curse && data->IsPlayable();
    });
}

// Sits in the step that takes no entries, so the amount cannot depend on which card was chosen.
void Preparation::DoSecondary() { AddToTargets(CardSteps(Ctx()), Stat, StatValue); }

void Preparation::DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries)
{
    // Upgrades the card where it lies; it stays in the hand.
    for (const auto& card : ChosenIn(*pfighter, EDeck::Active, entries))
        card->AddUpgrade(false, true);
}

std::vector<CardDialogEntry> QuickDraw::GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter)
{
    const auto self = Ctx().Card();
    // The type test also drops cards without data, so only attacks of the draw pile are offered.
    return EntriesOf(pfighter->Drawable(),
                     [&self](const BattleCard& card) { return &card != self.get() && IsType(card, ECardType::Attack); });
}

std::pair<std::int32_t, std::int32_t> QuickDraw::GetAmounts() { return UpTo(Ctx(), Amount); }

void QuickDraw::DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries)
{
    MoveChosen(CardSteps(Ctx()), *pfighter, EDeck::Drawable, entries, EDeck::Active, EAddType::Tail);
}

std::vector<CardDialogEntry> Return::GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter)
{
    const auto self = Ctx().Card();
    // Compares data, not the card object: every exhausted copy of this card is left out, so two
    // copies cannot fetch each other back.
    const auto own = self ? self->Data() : nullptr;
    return EntriesOf(pfighter->Exhausted(), [&own](const BattleCard& card) { return card.Data() != own; });
}

void Return::DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries)
{
    const CardSteps steps(Ctx());
    // Evaluated before the first move, so moving a card cannot alter the change applied to the
    // next.
    const std::int32_t change = steps.Int(CostChange);
    for (const auto& card : ChosenIn(*pfighter, EDeck::Exhausted, entries)) {
        // Moved first, then repriced: the new cost builds on what the card costs once it is in the
        // hand.
        pfighter->MoveCard(card, EDeck::Active, EAddType::Tail, nullptr, steps.Card());
        ChangeCostsForTurn({card}, change);
    }
}

void SleightOfHand::OnInit(ICardContext& ctx)
{
    DialogCard::OnInit(ctx);
    // The counterpart of DoPrimary: it takes back the lasting cost once a listed card has been
    // played. The fighter argument ties the subscription to this card's fighter.
    ctx.Subscribe<CardAppliedEvent>(
        [this](const std::shared_ptr<CardAppliedEvent>& evt) {
            if (!evt->Card || !Ctx().Card())
                return;
            CardList used = Used();
            const auto found = std::find(used.begin(), used.end(), evt->Card);
            // The event comes for other cards as well; one that is not listed keeps its cost.
            if (found == used.end())
                return;
            evt->Card->ResetEnergyCost();
            // Removes by building a list one shorter: the inner copy writes what stands before the
            // card and returns where the outer one goes on with what follows. Taking b out of [a,
            // b, c] writes a, then c. The size cannot go below 0, as a card was found.
            CardList rest(used.size() - 1);
            std::copy(found + 1, used.end(), std::copy(used.begin(), found, rest.begin()));
            // The shorter list takes effect only here; without it the card would still count as
            // changed on its next play.
            Ctx().Set(CardsVarName, Sys::Box::From(std::move(rest)));
        },
        ctx.Fighter());
}

std::vector<CardDialogEntry> SleightOfHand::GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter)
{
    return EntriesOf(pfighter->Active());
}

std::pair<std::int32_t, std::int32_t> SleightOfHand::GetAmounts() { return UpTo(Ctx(), Amount); }

void SleightOfHand::DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries)
{
    const auto self = Ctx().Card();
    for (const auto& card : ChosenIn(*pfighter, EDeck::Active, entries)) {
        pfighter->MoveCard(card, EDeck::Drawable, EAddType::Tail, nullptr, self);
        // The formula is handed over as text, not evaluated here. It is set for good, so the
        // handler in OnInit has to end it, and that handler only knows cards in the list.
        card->SetEnergyCost(EnergyCost, ModifiableParam::LifetimeForGood);
        CardList used = Used();
        // Grows by one and fills the new last place: with 2 cards listed, the size becomes 3 and
        // the card goes to index 2. The list is stored again for each card, so it is complete
        // after every pass.
        used.Resize(used.size() + 1);
        used[used.size() - 1] = card;
        Ctx().Set(CardsVarName, Sys::Box::From(std::move(used)));
    }
}

SleightOfHand::CardList SleightOfHand::Used()
{
    // Without a card there is no variable to read, so nothing is listed.
    if (!Ctx().Card())
        return {};
    const Sys::Box value = Ctx().Get(CardsVarName, Sys::Box{});
    const auto* list = value.TryGet<CardList>();
    return list ? *list : CardList{};
}

void SwiftChange::OnApply()
{
    // The dialog's own play goes first; the stat change follows here rather than in DoSecondary,
    // where Preparation has its own.
    DialogCard::OnApply();
    AddToTargets(CardSteps(Ctx()), Stat, StatValue);
}

std::vector<CardDialogEntry> SwiftChange::GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter)
{
    return EntriesOf(pfighter->Active());
}

void SwiftChange::DoSecondary()
{
    const CardSteps steps(Ctx());
    if (!steps.Hero())
        return;
    const auto drawn = Draw(steps, DrawAmount, false, true);
    // A change of 0 is skipped, since setting it would still pin each drawn card to its present
    // cost for the turn.
    if (const std::int32_t change = steps.Int(CostChange); change != 0)
        ChangeCostsForTurn(drawn, change);
}

void SwiftChange::DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries)
{
    // Puts the chosen card on top of the draw pile. Were this to run ahead of the draw in
    // DoSecondary, that draw could take the same card straight back.
    MoveChosen(CardSteps(Ctx()), *pfighter, EDeck::Active, entries, EDeck::Drawable, EAddType::Head);
}

// Names the same scripts, in the same order, as the registrations at the end; a new card needs an
// entry in both.
std::vector<const Sys::TypeInfo*> StatAndDialogCardScriptTypes()
{
    return {&Sys::TypeOf<DefensiveStance>(), &Sys::TypeOf<Determination>(),  &Sys::TypeOf<GuardedMove>(),
            &Sys::TypeOf<ImprovisedDefense>(), &Sys::TypeOf<InnerSource>(),  &Sys::TypeOf<Invincible>(),
            &Sys::TypeOf<JAX>(),             &Sys::TypeOf<MagicArmor>(),     &Sys::TypeOf<SearingGuard>(),
            &Sys::TypeOf<Shield>(),          &Sys::TypeOf<ShieldFeint>(),    &Sys::TypeOf<TraditionalMedicine>(),
            &Sys::TypeOf<Trick>(),           &Sys::TypeOf<Endurance>(),      &Sys::TypeOf<AshesToAshes>(),
            &Sys::TypeOf<Duplicator>(),      &Sys::TypeOf<Overreach>(),      &Sys::TypeOf<Overwhelm>(),
            &Sys::TypeOf<Preparation>(),     &Sys::TypeOf<QuickDraw>(),      &Sys::TypeOf<Return>(),
            &Sys::TypeOf<SleightOfHand>(),   &Sys::TypeOf<SwiftChange>()};
}

} // namespace Raid::Scripts::Cards

using namespace Raid::Scripts::Cards;

// Each line names the script, its base and the fields it declares itself. Fields of the base, such
// as `StatValue` of the stat changers, are not repeated.
RAID_CARD_TYPE(DefensiveStance, StatChanger, RAID_CARD_FIELD(DefensiveStance, AddBlock);)
RAID_CARD_TYPE(Determination, StatChanger)
RAID_CARD_TYPE(GuardedMove, StatChanger, RAID_CARD_FIELD(GuardedMove, Energy);)
RAID_CARD_TYPE(ImprovisedDefense, StatChanger)
RAID_CARD_TYPE(InnerSource, StatChanger)
RAID_CARD_TYPE(Invincible, StatChanger)
RAID_CARD_TYPE(JAX, StatChanger, RAID_CARD_FIELD(JAX, Strength);)
RAID_CARD_TYPE(MagicArmor, StatChanger)
RAID_CARD_TYPE(SearingGuard, StatChanger, RAID_CARD_FIELD(SearingGuard, BuffData); RAID_CARD_FIELD(SearingGuard, BuffAmount);)
RAID_CARD_TYPE(Shield, StatChanger)
RAID_CARD_TYPE(ShieldFeint, StatChanger, RAID_CARD_FIELD(ShieldFeint, DrawAmount);)
RAID_CARD_TYPE(TraditionalMedicine, StatChanger)
RAID_CARD_TYPE(Trick, StatChanger, RAID_CARD_FIELD(Trick, DrawAmount);)
RAID_CARD_TYPE(Endurance, CardShuffler, RAID_CARD_FIELD(Endurance, Block);)
RAID_CARD_TYPE(AshesToAshes, DialogCard, RAID_CARD_FIELD(AshesToAshes, Amount);)
RAID_CARD_TYPE(Duplicator, DialogCard, RAID_CARD_FIELD(Duplicator, CopyAmount);)
RAID_CARD_TYPE(Overreach, DialogCard, RAID_CARD_FIELD(Overreach, DrawAmount); RAID_CARD_FIELD(Overreach, ExhaustAmount);
               RAID_CARD_FIELD(Overreach, CostChange);)
RAID_CARD_TYPE(Overwhelm, DialogCard, RAID_CARD_FIELD(Overwhelm, Damage); RAID_CARD_FIELD(Overwhelm, Count);)
RAID_CARD_TYPE(Preparation, DialogCard, RAID_CARD_FIELD(Preparation, Stat); RAID_CARD_FIELD(Preparation, StatValue);)
RAID_CARD_TYPE(QuickDraw, DialogCard, RAID_CARD_FIELD(QuickDraw, Amount);)
RAID_CARD_TYPE(Return, DialogCard, RAID_CARD_FIELD(Return, CostChange);)
// The list kept in "card.used" is named here so that a reader finds its type in a process where no
// card has made one yet (a raid loaded straight after start-up).
RAID_CARD_TYPE(SleightOfHand, DialogCard, RAID_CARD_FIELD(SleightOfHand, Amount); RAID_CARD_FIELD(SleightOfHand, EnergyCost);
               t.RegisterImplicitTypes<SleightOfHand::CardList>();)
RAID_CARD_TYPE(SwiftChange, DialogCard, RAID_CARD_FIELD(SwiftChange, DrawAmount); RAID_CARD_FIELD(SwiftChange, CostChange);
               RAID_CARD_FIELD(SwiftChange, Stat); RAID_CARD_FIELD(SwiftChange, StatValue);)
