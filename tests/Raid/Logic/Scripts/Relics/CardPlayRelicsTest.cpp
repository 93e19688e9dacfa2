// The card-play relics on battle doubles: what each does for the cards its owner's fighter plays
// and moves.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Scripts/Relics/CardPlayRelics.h"
#include "Raid/Logic/Scripts/Relics/RelicFixture.h"

namespace RelicsTest {
namespace {

// Plays the cards of `cards` one by one, each char one card of the hero: 'a' and 'b' attacks, 's' a
// skill, 'p' a power, 'f' a burning-sigil attack; a char names the same card each time.
struct CardPlays {
    // Borrows the fixture, so the fixture has to outlive this helper; each test declares it first.
    explicit CardPlays(Fixture& fixture) : f(fixture) {}

    // Builds the card on the first request for a char and returns the same object afterwards.
    // Relics that tell cards apart by identity depend on this: in "aasb" the two 'a' are one card
    // and 'b' is another.
    std::shared_ptr<RaidDoubles::BattleCard> Card(char kind)
    {
        // A reference into the map: a new char gets an empty slot here, and the assignment to
        // `card` further down fills that slot. A copy would leave the cache empty.
        auto& card = cards[kind];
        if (card)
            return card;
        auto data = f.scene.Item<Res::Card>(std::string("Card-") + kind);
        // Any char other than 's' and 'p' ends up as an attack, which covers 'f' and also the 'x'
        // card of the XBalm test.
        data->Type = kind == 's' ? Res::ECardType::Skill : kind == 'p' ? Res::ECardType::Power : Res::ECardType::Attack;
        if (kind == 'f')
            data->Flags = Res::ECardFlag::BurningSigil;
        card = f.scene.Make<RaidDoubles::BattleCard>();
        card->fighter = f.hero;
        card->data = data;
        return card;
    }

    // Posts one event per char and takes the trace after each, so entry i of the result belongs to
    // char i. A card that sets nothing off still leaves an empty string, which keeps the two in
    // step.
    std::vector<std::string> Play(const std::string& kinds)
    {
        std::vector<std::string> traces;
        for (const char kind : kinds) {
            auto evt = Sys::MakeShared<Raid::CardAppliedEvent>(f.hero);
            evt->Card = Card(kind);
            evt->MainTarget = f.rat;
            f.Post(evt);
            traces.push_back(f.Trace());
        }
        return traces;
    }

    Fixture& f;
    std::map<char, std::shared_ptr<RaidDoubles::BattleCard>> cards;
};

TEST(CardPlayRelics, EachCountsTheCardsItsFighterPlays)
{
    // `vars` is a function because some variables refer to a buff made in the fixture, and each
    // case gets its own fixture only when the loop runs.
    struct Case {
        const char* script;
        std::function<Vars(Fixture&)> vars;
        std::string cards;
        std::vector<std::string> traces;
    };
    // In the Beads row the attacks stand at indexes 0, 2, 4, 5, 6, 7 and so on, so the 3rd, 6th
    // and 9th fall on indexes 4, 7 and 10. In the Knuckle row the repeated 'a' and the skill add
    // nothing, so 'b' is the second distinct attack and gives the strength.
    const Case cases[] = {
        // The 3rd, 6th and 9th attack card; skills and powers do not count.
        {"Beads", [](Fixture&) { return Vars{F("PlayAmount", "3"), F("Energy", "1")}; }, "asapaaaaaaa",
         {"", "", "", "", "hero.5+1", "", "", "hero.5+1", "", "", "hero.5+1"}},
        {"InkBottle", [](Fixture&) { return Vars{F("PlayAmount", "2"), F("DrawAmount", "1")}; }, "asp",
         {"", "draw1", ""}},
        // Every card, those costing 0 as well.
        {"FrozenCrown", [](Fixture&) { return Vars{F("EnergyCost", "0"), F("BlockAmount", "2")}; }, "as",
         {"act(hero) hero.4+2", "act(hero) hero.4+2"}},
        {"FrozenCrown", [](Fixture&) { return Vars{F("EnergyCost", "1"), F("BlockAmount", "2")}; }, "a", {""}},
        {"TurquoiseStone", [](Fixture&) { return Vars{I("Stat", 2), F("StatValue", "3")}; }, "ap",
         {"", "player.2+3"}},
        // The same card counts once per turn.
        {"Knuckle", [](Fixture&) { return Vars{F("PlayAmount", "2"), F("Strength", "1")}; }, "aasb",
         {"", "", "", "act(hero) hero+Strength=1"}},
        {"FlamekeepersSigil",
         [](Fixture&) { return Vars{F("CardsPlayed", "2"), F("HealthAmount", "3"), F("CardsAmount", "1")}; }, "fafa",
         {"", "", "act(none) hero.1+3 draw1", ""}},
        // CardsPlayed 0: every plain card until the first burning-sigil card, then never again.
        {"FlamekeepersSigil",
         [](Fixture&) { return Vars{F("CardsPlayed", "0"), F("HealthAmount", "3"), F("CardsAmount", "1")}; }, "afa",
         {"act(none) hero.1+3 draw1", "", ""}},
        {"BlessedStrikes",
         [](Fixture& f) { return Vars{R("Buff", f.Buff("Holy")), F("BuffValue", "2"), F("Probability", "100")}; },
         "as", {"hero+Holy=2", ""}},
        {"BlessedStrikes",
         [](Fixture& f) { return Vars{R("Buff", f.Buff("Holy")), F("BuffValue", "2"), F("Probability", "0")}; }, "a",
         {""}},
        {"RunicInsight", [](Fixture& f) { return Vars{R("Buff", f.Buff("Insight")), F("Amount", "3")}; }, "sa",
         {"hero+Insight=1", ""}},
        {"DragonScepter",
         [](Fixture&) { return Vars{F("PlayAmount", "2"), F("Amount", "1"), F("EnergyCostThreshold", "0")}; }, "ppap",
         {"", "act(hero)", "", ""}},
    };
    for (const auto& c : cases) {
        Fixture f;
        // The relic is in place before the battle starts, so that the start reaches it and can set
        // up its counters.
        f.Relic(c.script, c.vars(f));
        f.StartBattle();
        // Drops what the battle start recorded; otherwise it would show up in the trace of the
        // first card.
        f.Trace();
        CardPlays plays(f);
        EXPECT_EQ(plays.Play(c.cards), c.traces) << c.script;
    }
}

TEST(CardPlayRelics, BuffRelicsLeaveTheirBonusOnTheFighterUntilAnAttackHits)
{
    Fixture f;
    f.Relic("RunicInsight", {R("Buff", f.Buff("Insight")), F("Amount", "3")});
    f.Relic("BlessedStrikes", {R("Buff", f.Buff("Holy")), F("BuffValue", "2"), F("Probability", "100")});
    f.StartBattle();
    CardPlays plays(f);
    plays.Play("s");
    // Gives -1 when the fighter has no such variable, which keeps "never set" apart from a bonus
    // that was reset to 0.
    const auto bonus = [&f](const char* name) {
        Sys::Box value;
        return f.hero->Get(name, value) ? value.Get<std::int32_t>() : -1;
    };
    // The skill stores the relic's Amount, 3, as the bonus, while the buff it gives has a value of
    // 1.
    EXPECT_EQ(bonus("runic_insight_attack_bonus"), 3);
    Raid::DamageInfo damage;
    f.Post(Sys::MakeShared<Raid::DamageAppliedEvent>(f.hero, f.rat, plays.Card('a'), damage)); // own side
    f.Post(Sys::MakeShared<Raid::DamageAppliedEvent>(f.rat, f.hero, plays.Card('s'), damage)); // no attack
    EXPECT_EQ(bonus("runic_insight_attack_bonus"), 3);
    f.Post(Sys::MakeShared<Raid::DamageAppliedEvent>(f.rat, f.hero, plays.Card('a'), damage));
    // The hit on the rat by the hero's attack card uses the bonus up. The variable stays on the
    // fighter with 0; had it been removed, this would read -1.
    EXPECT_EQ(bonus("runic_insight_attack_bonus"), 0);
    plays.Play("a");
    EXPECT_EQ(bonus("blessed_strikes_attack_bonus"), 2);
}

// Both relics judge a turn by the cards played since the previous turn start, so cards have to be
// played between the `Play` steps of the fixture, not after them.
TEST(CardPlayRelics, GreenLeafAndWoodenFoxLookBackAtTheLastTurnsCards)
{
    Fixture f;
    f.Relic("GreenLeaf", {F("PlayAmount", "1"), I("Stat", 4), F("StatValue", "2"),
                          I("Buff", static_cast<std::int32_t>(Res::EBuff::Strength)), R("BuffDown", f.Buff("Down")),
                          F("BuffValue", "1")});
    f.StartBattle();
    f.Trace();
    CardPlays plays(f);
    // Never at the first turn; the counter starts at PlayAmount, so not at the second either.
    EXPECT_EQ(f.Play({"S0", "S1", "S2"}),
              (std::vector<std::string>{"", "", "act(hero) hero+Strength=1 hero+Down=1 hero.4+2"}));
    // A skill does not count for GreenLeaf, so S3 still gives the bonus. The attack played next
    // silences S4, and S5 acts again because no attack came between S4 and S5.
    plays.Play("s");
    EXPECT_EQ(f.Play({"S3"}), (std::vector<std::string>{"act(hero) hero+Strength=1 hero+Down=1 hero.4+2"}));
    plays.Play("a");
    EXPECT_EQ(f.Play({"S4", "S5"}),
              (std::vector<std::string>{"", "act(hero) hero+Strength=1 hero+Down=1 hero.4+2"}));

    Fixture g;
    auto fox = g.Relic("WoodenFox", {F("PlayCount", "1"), F("DrawAmount", "2")});
    g.StartBattle();
    g.Trace();
    CardPlays cards(g);
    cards.Play("aa");
    // No card is played between S0 and S1, which is within the PlayCount of 1, so the fox draws 2
    // at S1.
    EXPECT_EQ(g.Play({"S0", "S1"}), (std::vector<std::string>{"", "act(hero) draw2"}));
    cards.Play("aa");
    // The value is 2 and not 4, so the two cards played ahead of S0 are no longer counted. Playing
    // the same card twice counts twice here, and 2 is over the limit, so S2 draws nothing.
    EXPECT_EQ(fox->Value(), 2);
    EXPECT_EQ(g.Play({"S2"}), (std::vector<std::string>{""}));
}

TEST(CardPlayRelics, DruidsRingGivesTheNextAttackOnAnEnemyItsBonusAfterEnoughBlockCards)
{
    Fixture f;
    auto ring = f.Relic("DruidsRing", {F("CardsCount", "2"), F("DamageBonus", "50")});
    f.StartBattle();
    CardPlays plays(f);
    // Fills in `Value`, the block after the change, and leaves `Change` alone; the relic tells
    // emptied block from gained block by it.
    const auto block = [&f](const Raid::WorldObjectPtr& target, std::int32_t value,
                            const Raid::WorldObjectPtr& weapon) {
        auto evt = Sys::MakeShared<Raid::StatChangedEvent>(target);
        evt->Type = Res::EStat::Block;
        evt->Value = value;
        evt->Weapon = weapon;
        f.Post(evt);
    };
    // Calls the script's damage hook directly instead of posting an event. The hook changes
    // `damage` in place, so the amount read afterwards is the result.
    const auto hit = [&](const Raid::WorldObjectPtr& source, const Raid::FighterPtr& target, std::int32_t amount) {
        Raid::Damage damage(amount, true, 1.5f);
        ring->Script()->ModifyOutcomeDamage(source, damage, target, Raid::EDamageModifier::Standard);
        return damage.Amount;
    };
    block(f.hero, 5, plays.Card('s'));
    block(f.hero, 0, plays.Card('s')); // emptied: no count
    block(f.hero, 5, nullptr);         // not from a card
    // Only the first of the three changes counted, one short of CardsCount 2, so the hit stays at
    // 7.
    EXPECT_EQ(hit(plays.Card('a'), f.rat, 7), 7);
    block(f.rat, 3, plays.Card('a')); // any fighter's block
    // The value counts down: it is 0 once two block cards are in and the bonus is ready, and back
    // at CardsCount 2 after the bonus is spent.
    EXPECT_EQ(ring->Value(), 0);
    EXPECT_EQ(hit(plays.Card('s'), f.rat, 7), 7);  // not an attack card
    EXPECT_EQ(hit(plays.Card('a'), f.hero, 7), 7); // not an enemy
    f.Trace();
    EXPECT_EQ(hit(plays.Card('a'), f.rat, 7), 10); // 7 / 100 * 50, truncated
    EXPECT_EQ(f.Trace(), "act(none)");
    EXPECT_EQ(hit(plays.Card('a'), f.rat, 7), 7); // the second target of the same card gets nothing
    EXPECT_EQ(ring->Value(), 2);
    f.EndBattle();
    EXPECT_EQ(ring->Value(), 0);
}

TEST(CardPlayRelics, MovedAndShuffledCardsReachTheirRelics)
{
    Fixture f;
    f.Relic("CharonsAshes", {F("Damage", "4")});
    f.Relic("WoodenTower", {I("Stat", 5), F("StatValue", "1")});
    f.Relic("YellowBook", {F("DrawAmount", "3")});
    f.StartBattle();
    f.Trace();
    CardPlays plays(f);
    // Only posts the event and puts no card into a deck, so the hero's hand stays empty throughout
    // the test.
    const auto move = [&](Res::EDeck from, Res::EDeck to) {
        auto evt = Sys::MakeShared<Raid::CardMovedEvent>(f.hero);
        evt->Card = plays.Card('a');
        evt->From = from;
        evt->To = to;
        f.Post(evt);
        return f.Trace();
    };
    // The hand is empty, so a card leaving it during the turn leaves nothing playable.
    f.hero->IsTurnEnded(false);
    // Two relics answer the one move: the exhausted card brings the 4 damage, and the empty hand
    // brings the 3 cards.
    EXPECT_EQ(move(Res::EDeck::Active, Res::EDeck::Exhausted), "act(hero) hit(rat)4 draw3");
    EXPECT_EQ(move(Res::EDeck::Drawable, Res::EDeck::Discarded), "");
    f.hero->IsTurnEnded(true);
    // The hand is just as empty as before, but the turn has ended, so YellowBook draws nothing.
    EXPECT_EQ(move(Res::EDeck::Active, Res::EDeck::Discarded), "");
    f.Post(Sys::MakeShared<Raid::DrawShuffledEvent>(f.hero));
    EXPECT_EQ(f.Trace(), "act(hero) hero.5+1");
}

TEST(CardPlayRelics, XBalmGivesVariableCostCardsTheirBonusWhileInTheHand)
{
    Fixture f;
    f.StartBattle();
    CardPlays plays(f);
    auto x = plays.Card('x');
    x->data->Flags = Res::ECardFlag::IsVariableEnergy;
    auto plain = plays.Card('a');
    // Puts the cards into the hand without a move event, so the relic can find them only by
    // looking through the hand when it is applied.
    f.hero->ActiveInternal() = {x, plain};
    // Gained in the battle: the hand's cards get it at once.
    auto balm = f.Relic("XBalm", {F("Value", "2")});
    balm->Script()->OnApply();
    EXPECT_EQ(x->XCardBonus(), 2);
    EXPECT_EQ(plain->XCardBonus(), 0);
    const auto move = [&](Res::EDeck to) {
        auto evt = Sys::MakeShared<Raid::CardMovedEvent>(f.hero);
        evt->Card = x;
        evt->To = to;
        f.Post(evt);
        return x->XCardBonus();
    };
    // A discarded card keeps its bonus and loses it in the draw pile. Back in the hand it reads 2
    // again, so the bonus does not add up over several moves.
    EXPECT_EQ(move(Res::EDeck::Discarded), 2);
    EXPECT_EQ(move(Res::EDeck::Drawable), 0);
    EXPECT_EQ(move(Res::EDeck::Active), 2);
    // Destroying the relic has to take the bonus off a card still in the hand, as no later move of
    // that card would be seen.
    balm->Destroy();
    EXPECT_EQ(x->XCardBonus(), 0);
}

} // namespace
} // namespace RelicsTest
