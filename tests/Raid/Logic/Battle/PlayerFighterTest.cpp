/*
 * Checks how a player fighter moves cards between its piles and how energy, buffs and the player's
 * health bear on that. A test builds its fighter with Hero(count) and often copies the draw pile
 * or the hand first, so that cards can be named by their place in the deal after they have moved.
 * It then acts and compares piles, event names, recorded moves and the calls made to the random
 * generator. The logs fill from the start, setup included, so they are cleared right before the
 * act being measured.
 */
#include <gtest/gtest.h>

#include <optional>

#include "PlayerFighterFixture.h"

namespace FighterTest {
namespace {

using Res::EBuff;
using Res::EDeck;
using Res::EStat;
using Pile = Raid::PlayerFighter::Pile;

class PlayerFighterTest : public HeroFixture {};

TEST_F(PlayerFighterTest, TheDeckIsDealtOntoTheDrawPileInOrderAfterTheFighter)
{
    auto fighter = Hero(3);
    ASSERT_EQ(fighter->Drawable().size(), 3u);
    EXPECT_TRUE(fighter->Active().empty());
    // Ids show the order of creation here: the fighter, then its statistics, then the cards from
    // the top of the pile down.
    EXPECT_LT(fighter->Id(), fighter->Stats()->Id());
    EXPECT_LT(fighter->Stats()->Id(), fighter->Drawable()[0]->Id());
    EXPECT_LT(fighter->Drawable()[0]->Id(), fighter->Drawable()[2]->Id()) << "the deck's first card on top";
    // The lookup goes from the deck card to the battle card that was made for it.
    EXPECT_EQ(fighter->FindCard(*fighter->Drawable()[1]->DeckCard()), fighter->Drawable()[1]);
    EXPECT_EQ(fighter->AllowedCards(), Res::ECardTypeFlags::Any);
    EXPECT_EQ(fighter->Health(), 20);
}

TEST_F(PlayerFighterTest, AShortDrawShufflesTheDiscardPileOnTopAndDrawsTheRest)
{
    auto fighter = Hero(6);
    const Pile deal = fighter->Drawable();
    // DiscardCard also takes cards straight from the draw pile. Cards 2 to 5 go to the discard
    // pile in that order, and the draw pile keeps [0 1].
    for (std::size_t i = 2; i < 6; ++i)
        fighter->DiscardCard(deal[i]);
    // One answer for each swap: shuffling four cards takes three.
    rng->bounded = {0, 0, 0};
    rng->calls.clear();
    events.clear();

    // Two of the five cards come from the draw pile and three from the shuffled discard pile. Each
    // 0 swaps the last open place with the first: [2 3 4 5], [5 3 4 2], [4 3 5 2], [3 4 5 2].
    // Cards 3, 4 and 5 are drawn and 2 stays.
    const auto drawn = fighter->DrawCards(5, true, Res::ECardType::None, nullptr, false, false);
    // Discard [2 3 4 5] shuffled from the end with Next(4), Next(3), Next(2) all 0: [3 4 5 2].
    EXPECT_EQ(drawn, (Pile{deal[0], deal[1], deal[3], deal[4], deal[5]}));
    EXPECT_EQ(fighter->Drawable(), (Pile{deal[2]}));
    EXPECT_EQ(rng->calls, (std::vector<std::string>{"Next(4)", "Next(3)", "Next(2)"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "Shuffled"), 1);
    // A TestCard starts with `allowed` false, so true here can only have been set on the way to
    // the hand.
    EXPECT_EQ(Of(drawn[0]).allowed, true) << "a drawn card's allowance is set as it enters the hand";
}

TEST_F(PlayerFighterTest, ACardTakenFromAnyPlaceOfAPileLeavesTheOthersInTheirOrder)
{
    // Drawn from the draw pile's middle, top and bottom, then moved from the hand's middle, top and
    // bottom: each time the rest of the piles keep their cards in their order.
    auto fighter = Hero(6);
    const Pile deal = fighter->Drawable();
    // Compares addresses, so the filter accepts exactly one card although all cards of the deal
    // have equal data. The raw pointer stays valid because `deal` holds the cards.
    const auto only = [&deal](std::size_t index) {
        return [card = deal[index].get()](const Raid::BattleCard& asked) { return &asked == card; };
    };
    // The numbers are places in the original deal, not in the shrinking pile: 3 comes from the
    // middle, 0 from the top, 5 from the bottom, and 1 is on top by then.
    for (const std::size_t index : {3u, 0u, 5u, 1u})
        fighter->DrawCards(1, 10, Res::ECardType::None, only(index), false, false);
    EXPECT_EQ(fighter->Drawable(), (Pile{deal[2], deal[4]}));
    ASSERT_EQ(fighter->Active(), (Pile{deal[3], deal[0], deal[5], deal[1]}));

    // The hand is [3 0 5 1]: card 0 leaves from the middle, then 3 from the front and 1 from the
    // back. The discard pile takes them at its end, in the order they came.
    EXPECT_TRUE(fighter->DiscardCard(deal[0]));
    EXPECT_EQ(fighter->Active(), (Pile{deal[3], deal[5], deal[1]}));
    EXPECT_TRUE(fighter->DiscardCard(deal[3]));
    EXPECT_TRUE(fighter->DiscardCard(deal[1]));
    EXPECT_EQ(fighter->Active(), (Pile{deal[5]}));
    EXPECT_EQ(fighter->Discarded(), (Pile{deal[0], deal[3], deal[1]}));
    EXPECT_EQ(fighter->Drawable(), (Pile{deal[2], deal[4]}));
}

TEST_F(PlayerFighterTest, AFullHandDrawsNothingYetStillShufflesAndSendsSpawnsToTheDiscardPile)
{
    // Has to be set before any card is drawn, so that two cards fill the hand.
    hero->Turn.ActiveCardsAmountMax = 2;
    auto fighter = Hero(4);
    const Pile deal = fighter->Drawable();
    fighter->DrawCards(2, false, Res::ECardType::None, nullptr, false, false);
    // Leaves card 3 on the draw pile and card 2 on the discard pile.
    fighter->DiscardCard(deal[2]);
    events.clear();
    rng->calls.clear();
    // Card 3 would be enough for a draw of one, yet the discard pile is still shuffled in. The
    // full hand stops only the drawing.
    EXPECT_TRUE(fighter->DrawCards(1, true, Res::ECardType::None, nullptr, false, false).empty());
    EXPECT_EQ(events, (std::vector<std::string>{"Shuffled"}));
    EXPECT_TRUE(rng->calls.empty()) << "one card shuffles without a draw";
    // Shuffled cards go on top, so card 2 now lies above card 3.
    EXPECT_EQ(fighter->Drawable(), (Pile{deal[2], deal[3]}));

    moves.clear();
    // The hand is asked for but is full, so the move goes to the discard pile. Its source is None
    // because the card lay in no pile before.
    const auto spawned = fighter->SpawnCard(Data(), 1, Res::EDestination::Active, nullptr, true, false);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->To, EDeck::Discarded);
    EXPECT_EQ(moves[0]->From, EDeck::None);
    EXPECT_TRUE(moves[0]->ShowBlink());
    EXPECT_EQ(Of(spawned).upgrade, 1);
    EXPECT_EQ(spawned->DeckCard()->Player(), player);
    // Hero() gives its deck to the fighter and not to the player's own list, so a single card
    // added there would show.
    EXPECT_EQ(player->Cards().size(), 0u) << "a spawned card stays out of the run deck";

    // A random insertion into a pile of one card lands on top with one draw.
    auto lonely = Hero(0);
    // Puts one card in the pile first, so that the random insertion has a neighbour to be placed
    // against.
    lonely->SpawnCard(Data(), 0, Res::EDestination::Discard, nullptr, false, false);
    rng->raw = {12345};
    rng->calls.clear();
    const auto second = lonely->SpawnCard(Data(), 0, Res::EDestination::DiscardRandom, nullptr, false, false);
    EXPECT_EQ(lonely->Discarded().front(), second);
    EXPECT_EQ(rng->calls, (std::vector<std::string>{"Next()"}));
}

TEST_F(PlayerFighterTest, TurnStartDrawsAndGainsEnergyTurnEndDiscardsRetainsAndConserves)
{
    auto fighter = Hero(8);
    // The hero draws 5 a turn. A reduction of 3 still leaves 4, because the buff's presence counts
    // and not its amount.
    BuffsOf(*fighter).Put(EBuff::DrawReduction, 3);
    fighter->OnPreStartTurn();
    fighter->OnStartTurn();
    EXPECT_EQ(fighter->Active().size(), 4u) << "a draw reduction takes one card, whatever its value";
    EXPECT_EQ(fighter->Energy(), 3);
    // The event is posted after the turn's cards have been drawn, so it comes last in the log.
    EXPECT_EQ(events.back(), "TurnStarted");

    const Pile hand = fighter->Active();
    // Changed once the card is in the hand: the fighter reads the flag when the turn ends, not
    // when it draws.
    Of(hand[0]).data = Data(Res::ECardType::Skill, Res::ECardFlag::Ethereal);
    BuffsOf(*fighter).Put(EBuff::NoDiscard, 1);
    // Of the 3 energy gained, 2 are kept over the turn's end.
    BuffsOf(*fighter).Put(EBuff::ConserveEnergy, 2);
    moves.clear();
    fighter->EndTurn();
    // NoDiscard 1 keeps one card, the last of the four. The others are then taken from the back,
    // which gives the moves 2, 1, 0.
    EXPECT_EQ(fighter->Active(), (Pile{hand[3]})) << "the last card is retained";
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0]->Card, hand[2]);
    EXPECT_EQ(moves[1]->Card, hand[1]);
    EXPECT_EQ(moves[2]->Card, hand[0]);
    EXPECT_EQ(moves[2]->To, EDeck::Exhausted) << "ethereal";
    EXPECT_TRUE(moves[0]->IsTurnEnded());
    EXPECT_EQ(fighter->Energy(), 2);

    BuffsOf(*fighter).items.clear();
    // OnStartTurn is left out, so its draw and its energy gain do not happen. The 2 energy kept
    // from before is what EndTurn has to clear.
    fighter->OnPreStartTurn();
    fighter->EndTurn();
    EXPECT_EQ(fighter->Energy(), 0) << "without ConserveEnergy the energy goes";
}

// One card use together with all it must leave behind. Events and card calls are compared in
// order, so a step that comes too early fails as surely as one that is missing.
struct UseCase {
    const char* name;
    // What StartApply returns: the number of passes, where 0 and negative counts give none.
    std::int32_t applyCount;
    Res::ECardType type;
    Res::ECardFlag flags;
    bool exhaust;
    std::vector<std::string> events;
    std::vector<std::string> cardCalls;
    std::int32_t energyAfter; // from 3, cost 2
    EDeck landsIn;
};

TEST_F(PlayerFighterTest, ACardUseSendsItsEventsPaysOnceAndMovesOnce)
{
    using F = Res::ECardFlag;
    using T = Res::ECardType;
    // Payment is 3 - 2 = 1 whether the card makes no pass, one or two. Variable energy takes all 3
    // instead of the cost, and a negative count takes nothing. With two passes the card moves
    // after the first one, and the second posts Used but no Applied. A power goes to the thrash
    // pile even when it also exhausts.
    const std::vector<UseCase> cases = {
        {"one pass", 1, T::Attack, F::None, false, {"StartUse", "Used", "Applied", "Moved", "UsedFinal"},
         {"start", "used", "apply", "finish"}, 1, EDeck::Discarded},
        {"no pass still pays and moves", 0, T::Attack, F::None, false, {"StartUse", "Moved", "UsedFinal"},
         {"start", "finish"}, 1, EDeck::Discarded},
        {"two passes", 2, T::Skill, F::None, false,
         {"StartUse", "Used", "Applied", "Moved", "Used", "UsedFinal"},
         {"start", "used", "apply", "used", "apply", "finish"}, 1, EDeck::Discarded},
        {"x cost spends it all", 1, T::Attack, F::IsVariableEnergy, false,
         {"StartUse", "Used", "Applied", "Moved", "UsedFinal"}, {"start", "used", "apply", "finish"}, 0,
         EDeck::Discarded},
        {"a power is thrashed", 1, T::Power, F::None, true, {"StartUse", "Used", "Applied", "Moved", "UsedFinal"},
         {"start", "used", "apply", "finish"}, 1, EDeck::Thrash},
        {"an exhausting card", 1, T::Skill, F::None, true, {"StartUse", "Used", "Applied", "Moved", "UsedFinal"},
         {"start", "used", "apply", "finish"}, 1, EDeck::Exhausted},
        {"a negative count lands unpaid", -1, T::Skill, F::None, false, {"StartUse", "Moved", "UsedFinal"},
         {"start", "finish"}, 3, EDeck::Discarded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fighter = Hero(1);
        // Opens the turn without OnStartTurn, so no card is drawn and the energy is exactly what
        // the next line gives.
        fighter->OnPreStartTurn();
        fighter->ChangeStat(EStat::Mana, 3, nullptr, nullptr);
        const auto card = fighter->Drawable()[0];
        fighter->DrawCard(card, false, false);
        auto& test = Of(card);
        // Set after the draw and before the use, since the fighter asks the card for its data,
        // cost and exhaust flag when it is played.
        test.data = Data(c.type, c.flags);
        test.applyCount = c.applyCount;
        test.cost = 2;
        test.exhaust = c.exhaust;
        // A refused card would post nothing at all, so the case must first be known to be
        // playable.
        ASSERT_TRUE(fighter->CanUseCard(*card, nullptr));
        // Drawing the card has already logged a move, which must not count as part of the use.
        events.clear();
        moves.clear();

        fighter->ForceUseCard(card, nullptr);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(test.calls, c.cardCalls);
        EXPECT_EQ(fighter->Energy(), c.energyAfter);
        // One move whatever the number of passes: the second pass must not move the card again.
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0]->From, EDeck::Active);
        EXPECT_EQ(moves[0]->To, c.landsIn);
        // The statistics count the use and not its passes, so the cases with no pass and with two
        // also give 1.
        EXPECT_EQ(static_cast<Stats&>(*fighter->Stats()).cardsUsed, 1);
    }
}

// A card is usable exactly when no reason holds, each reason alone refusing it: the test that
// stops at the first failing reason answers as the full usage does.
TEST_F(PlayerFighterTest, UsableExactlyWhenNoReasonHolds)
{
    using U = Raid::ECardUsage;
    struct Case {
        const char* what;
        bool inHand;
        std::int32_t cost;
        bool attacksAllowed;
        // Empty means the buff is absent. A value is the number of uses left, so 0 refuses the
        // card while 1 still allows it.
        std::optional<std::int32_t> limitations;
        Res::ECardFlag flags;
        U usage;
    };
    // No turn is started, so the fighter has 0 energy: a cost of 0 can be paid and a cost of 1
    // cannot. The last row has two reasons at once, which are joined as flags.
    const Case cases[] = {
        {"nothing holds", true, 0, true, std::nullopt, Res::ECardFlag::None, U::Ok},
        {"limitations left", true, 0, true, 1, Res::ECardFlag::None, U::Ok},
        {"not in the hand", false, 0, true, std::nullopt, Res::ECardFlag::None, U::NotActive},
        {"unplayable", true, 0, true, std::nullopt, Res::ECardFlag::Unplayable, U::NotPlayable},
        {"too dear", true, 1, true, std::nullopt, Res::ECardFlag::None, U::NotEnoughEnergy},
        {"type refused", true, 0, false, std::nullopt, Res::ECardFlag::None, U::NotAllowed},
        {"limitations spent", true, 0, true, 0, Res::ECardFlag::None, U::Limit},
        {"too dear and spent", true, 1, true, 0, Res::ECardFlag::None, U::NotEnoughEnergy | U::Limit},
    };
    for (const auto& c : cases) {
        auto fighter = Hero(2);
        const auto card = fighter->Drawable()[0];
        if (c.inHand)
            fighter->DrawCard(card, false, false);
        Of(card).cost = c.cost;
        Of(card).data = Data(Res::ECardType::Attack, c.flags);
        // Comes after the draw, so the refusal has to reach a card that is already in the hand.
        if (!c.attacksAllowed)
            fighter->ToggleCards(Res::ECardTypeFlags::Attack, false);
        if (c.limitations)
            BuffsOf(*fighter).Put(EBuff::Limitations, *c.limitations, true);
        EXPECT_EQ(fighter->GetCardUsage(*card, true), c.usage) << c.what;
        // Must agree with the full usage in every row, also where two reasons hold together.
        EXPECT_EQ(fighter->IsCardUsable(*card, true), c.usage == U::Ok) << c.what;
    }
}

TEST_F(PlayerFighterTest, UsageChecksNameEveryReason)
{
    auto fighter = Hero(2);
    const auto held = fighter->Drawable()[0];
    const auto waiting = fighter->Drawable()[1];
    fighter->DrawCard(held, false, false);
    Of(held).cost = 2;
    using U = Raid::ECardUsage;
    // This card costs 1 and there is no energy, yet only its place is named: a card outside the
    // hand is not examined further.
    EXPECT_EQ(fighter->GetCardUsage(*waiting, true), U::NotActive);
    EXPECT_EQ(fighter->GetCardUsage(*held, true), U::NotEnoughEnergy);
    fighter->ToggleCards(Res::ECardTypeFlags::Attack, false);
    EXPECT_FALSE(Of(held).allowed) << "the hand's allowance follows the toggle";
    BuffsOf(*fighter).Put(EBuff::Limitations, 0, true);
    EXPECT_EQ(fighter->GetCardUsage(*held, true), U::NotEnoughEnergy | U::NotAllowed | U::Limit);
    Of(held).data = Data(Res::ECardType::Attack, Res::ECardFlag::Unplayable);
    // Cost, type and limit would still refuse the card, but an unplayable card reports that one
    // reason alone.
    EXPECT_EQ(fighter->GetCardUsage(*held, true), U::NotPlayable);
    EXPECT_FALSE(fighter->IsCardUsable(*held, true));
    EXPECT_FALSE(fighter->CanUseCard(*held, nullptr));

    // A refused use changes nothing.
    events.clear();
    // Despite its name the call checks the usage first. A refusal posts no event and leaves the
    // card in the hand.
    fighter->ForceUseCard(held, nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(fighter->Active(), (Pile{held}));
}

TEST_F(PlayerFighterTest, StatsGoToThePlayerWithHealingProficiencyRoundedHalfToEven)
{
    struct Case {
        // `change` is what is asked for, `applied` what reaches the player after the buff and the
        // rounding.
        std::int32_t change, applied;
    };
    // With 50 percent more, 5 becomes 7.5 and rounds to 8, -3 becomes -4.5 and rounds to -4, and 3
    // becomes 4.5 and rounds to 4. Rounding halves away from zero would give -5 and 5.
    for (const auto& c : std::vector<Case>{{5, 8}, {-3, -4}, {3, 4}}) {
        SCOPED_TRACE(c.change);
        auto fighter = Hero(0);
        // Lowers the health from 20 to 10, which leaves room for the largest gain of 8.
        player->ChangeStat(EStat::Health, -10, nullptr, nullptr, true);
        BuffsOf(*fighter).Put(EBuff::HealingProficiency, 50);
        EXPECT_EQ(fighter->ChangeStatInternal(EStat::Health, c.change, nullptr, nullptr), c.applied);
        EXPECT_EQ(player->Health(), 10 + c.applied);
        // A loss is not healing, so the -4 adds nothing to this sum.
        EXPECT_EQ(static_cast<Stats&>(*fighter->Stats()).healed, std::max(0, c.applied));
    }
    auto fighter = Hero(0);
    fighter->ChangeStat(EStat::Mana, 3, nullptr, nullptr);
    // The result is the change that took place: from 3 energy only 3 of the 5 can go.
    EXPECT_EQ(fighter->ChangeStat(EStat::Mana, -5, nullptr, nullptr), -3) << "energy never goes below 0";
    EXPECT_EQ(fighter->GetStat(EStat::Mana), 0);
}

TEST_F(PlayerFighterTest, OwnDeathLeavesAfterTheStepAndDestroyKeepsHeldCardsValid)
{
    auto fighter = Hero(2);
    const auto kept = fighter->Drawable()[0];
    // Tells ahead whether OnAfterStep has work to do. For a living fighter it has none, and the
    // call below changes nothing.
    EXPECT_TRUE(fighter->AfterStepIdle());
    fighter->OnAfterStep();
    EXPECT_FALSE(fighter->IsLeaved());
    // Makes the fighter dead but not yet gone. It leaves in the OnAfterStep that follows.
    fighter->Suicide(nullptr);
    ASSERT_TRUE(fighter->IsDead());
    EXPECT_FALSE(fighter->AfterStepIdle()) << "its own death makes it leave at the step's end";
    fighter->OnAfterStep();
    EXPECT_TRUE(fighter->IsLeaved());
    EXPECT_TRUE(fighter->AfterStepIdle());

    fighter->Destroy();
    EXPECT_TRUE(kept->IsDestroyed()) << "a pile's cards go with their fighter";
    EXPECT_TRUE(fighter->Drawable().empty());
    // The card refers to its fighter weakly, so this holds because the test still owns the
    // fighter.
    EXPECT_EQ(kept->Fighter(), fighter) << "a card still held elsewhere is a valid destroyed object";
    EXPECT_TRUE(fighter->Stats()->IsDestroyed());
}

TEST_F(PlayerFighterTest, ThePlayersFiguresAreReadWhileItLivesAndAreNoneOnceItIsGone)
{
    auto fighter = Hero(0);
    EXPECT_EQ(fighter->PeekOwner(), player.get());
    EXPECT_EQ(fighter->Health(), 20);
    EXPECT_EQ(fighter->ActiveCardsAmountMax(), 10);
    EXPECT_EQ(fighter->PlayerId(), player->PlayerId());
    EXPECT_EQ(fighter->GetStat(EStat::Health), 20);
    // Destroying the player is not enough. The world must sync and the fixture must drop its own
    // pointer before the last reference is gone.
    player->Destroy();
    scene.world.Sync();
    player.reset();
    ASSERT_EQ(fighter->Owner(), nullptr) << "nothing else holds the player";
    // The fighter's reference still stores where the player was: it must not be read through.
    EXPECT_EQ(fighter->PeekOwner(), nullptr);
    // With no player to ask, the figures fall back to zero instead of failing.
    EXPECT_EQ(fighter->Health(), 0);
    EXPECT_EQ(fighter->ActiveCardsAmountMax(), 0);
    EXPECT_EQ(fighter->PlayerId(), 0u);
}

TEST_F(PlayerFighterTest, NoCardIsLostOrDrawnTwice)
{
    // A card played after its fighter's turn ended still lands in a pile, unpaid and without effect.
    auto fighter = Hero(2);
    fighter->OnPreStartTurn();
    fighter->ChangeStat(EStat::Mana, 3, nullptr, nullptr);
    fighter->DrawCards(2, false, Res::ECardType::None, nullptr, false, false);
    // NoDiscard 1 retains the last card of the hand, which is the second of the two.
    const auto kept = fighter->Active()[1];
    BuffsOf(*fighter).Put(EBuff::NoDiscard, 1);
    fighter->EndTurn();
    ASSERT_EQ(fighter->Active(), (Pile{kept}));
    // Given after the turn has ended, so that a payment would show: the card costs 1 and would
    // leave 2.
    fighter->ChangeStat(EStat::Mana, 3, nullptr, nullptr);
    fighter->ForceUseCard(kept, nullptr);
    EXPECT_EQ(fighter->Discarded().back(), kept);
    EXPECT_EQ(fighter->Energy(), 3);
    // The card offers one pass, but with the turn over neither OnCardUsed nor Apply is called.
    EXPECT_EQ(Of(kept).calls, (std::vector<std::string>{"start", "finish"}));

    // A draw that NoDraw refuses stops at once instead of naming the same card again.
    auto blocked = Hero(2);
    // The buff stops drawing only. Cards can still be spawned for this fighter, as the loop below
    // does.
    BuffsOf(*blocked).Put(EBuff::NoDraw, 1);
    EXPECT_TRUE(blocked->DrawCards(2, 10, Res::ECardType::None, nullptr, false, false).empty());
    EXPECT_EQ(blocked->Drawable().size(), 2u);

    // A card spawned for a pile with no placing rule goes to the pile its destination names.
    const std::vector<std::pair<Res::EDestination, EDeck>> piles = {
        {Res::EDestination::Thrash, EDeck::Thrash}, {Res::EDestination::Exhaust, EDeck::Exhausted},
        {Res::EDestination::Stasis, EDeck::Stasis}};
    for (const auto& [dest, deck] : piles) {
        const auto card = blocked->SpawnCard(Data(), 0, dest, nullptr, false, false);
        // The pile is looked up by its deck value. A null here must end the test before the next
        // line reads through it.
        ASSERT_NE(blocked->GetPile(deck), nullptr);
        EXPECT_EQ(blocked->GetPile(deck)->back(), card);
    }
}

TEST_F(PlayerFighterTest, PowersAndTheEndOfABattleEmptyThroughTheThrashPile)
{
    auto fighter = Hero(3);
    fighter->DrawCards(3, false, Res::ECardType::None, nullptr, false, false);
    const Pile hand = fighter->Active();
    fighter->ThrashAllActiveCards();
    // The hand is emptied from its back, so the thrash pile holds the cards in reverse.
    EXPECT_EQ(fighter->Thrashed(), (Pile{hand[2], hand[1], hand[0]}));
    // The thrash pile is cleared before the next step and its cards are destroyed. `hand` still
    // holds them, so their state can be read afterwards.
    fighter->OnBeforeStep();
    EXPECT_TRUE(fighter->Thrashed().empty());
    EXPECT_TRUE(hand[0]->IsDestroyed());
}

} // namespace
} // namespace FighterTest
