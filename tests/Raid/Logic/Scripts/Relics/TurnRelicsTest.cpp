// The turn-cycle relics on battle doubles: what each does at the starts and ends of its owner's
// turns, and the counters that carry it from turn to turn.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Scripts/Relics/RelicFixture.h"
#include "Raid/Logic/Scripts/Relics/RelicScriptList.h"
#include "Raid/Logic/Scripts/Relics/TurnRelics.h"

namespace RelicsTest {
namespace {

// Traces print the number of the stat: 1 is Health, 2 HealthMax, 4 Block and 5 Mana.
std::shared_ptr<ScriptVar> Stat(Res::EStat stat) { return I("Stat", static_cast<std::int32_t>(stat)); }
// Names a built-in buff by its type; the type has to be in the table of RootWithBaseBuffs for the
// trace to show it by name.
std::shared_ptr<ScriptVar> BaseBuff(Res::EBuff buff) { return I("Buff", static_cast<std::int32_t>(buff)); }

TEST(TurnRelics, EachFiresOnItsTurnsOfTheBattle)
{
    using K = Res::EBattleKind;
    using S = Res::EStat;
    // Steps and traces have to be equally long, because Play returns one trace for each step and
    // leaves it empty when nothing happened.
    struct Case {
        const char* script;
        Vars vars;
        K kind;
        std::vector<std::string> steps;
        std::vector<std::string> traces;
    };
    // Turn events count from 0, but the Turn variable is read differently by the scripts. With
    // Turn 2, Chrysanthemums fires at S1 and S3, Lily from S1 onwards in elite and boss battles,
    // and StoneCalendar at S2 alone. GlassTower looks at the block left: E0 pays and E3 does not.
    // StoneCalendar hits once unless Count says otherwise.
    const Case cases[] = {
        {"StoneTower", {Stat(S::Mana), F("StatValue", "1")}, K::Normal, {"S0", "S1", "S2"}, {"hero.5+1", "", ""}},
        {"Lantern", {Stat(S::Mana), F("StatValue", "1")}, K::Normal, {"S0", "S1"}, {"hero.5+1", ""}},
        {"Calipers", {Stat(S::Block), F("StatValue", "2")}, K::Normal, {"S0", "S1"}, {"hero.4+2", "hero.4+2"}},
        {"Chrysanthemums", {F("Energy", "1"), F("Turn", "2")}, K::Normal, {"S0", "S1", "S2", "S3"},
         {"", "act(hero) hero.5+1", "", "act(hero) hero.5+1"}},
        {"CoffeeDripper", {F("Energy", "2")}, K::Normal, {"S0", "E0", "S1"}, {"hero.5+2", "", "hero.5+2"}},
        {"GlassTower", {Stat(S::Mana), F("StatValue", "1")}, K::Normal, {"E0", "E3", "E0"},
         {"act(hero) hero.5+1", "", "act(hero) hero.5+1"}},
        {"Lily", {Stat(S::Health), F("StatValue", "2"), F("Turn", "2")}, K::Elite, {"S0", "S1", "S2"},
         {"", "act(hero) hero.1+2", "act(hero) hero.1+2"}},
        {"Lily", {Stat(S::Health), F("StatValue", "2"), F("Turn", "2")}, K::Boss, {"S0", "S1"},
         {"", "act(hero) hero.1+2"}},
        {"Lily", {Stat(S::Health), F("StatValue", "2"), F("Turn", "1")}, K::Normal, {"S0", "S1"}, {"", ""}},
        {"MarkOfPain", {Stat(S::HealthMax), F("StatValue", "-1"), F("DrawAmount", "2")}, K::Normal, {"S0", "S1"},
         {"hero.2+-1", "hero.2+-1"}},
        // With Turn 2 it gives the buff at the ends of turns 2 and 4; the hero holds no buff to take back.
        {"MeditationPendant", {BaseBuff(Res::EBuff::Strength), F("BuffValue", "1"), F("Turn", "2")}, K::Normal,
         {"S0", "E0", "S1", "E0", "S2", "E0", "S3", "E0"}, {"", "", "", "hero+Strength=1", "", "", "", "hero+Strength=1"}},
        {"ObsidianTower", {Stat(S::Mana), F("StatValue", "1"), F("Turn", "2")}, K::Normal, {"S0", "S1", "S2", "S3"},
         {"", "hero.5+1", "", "hero.5+1"}},
        {"SilverTower", {Stat(S::Mana), F("StatValue", "1"), F("Turn", "1")}, K::Normal, {"S0", "S1"},
         {"hero.5+1", "hero.5+1"}},
        // Turn 3: the 3rd and 4th, 7th and 8th turns.
        {"SkunkTail", {BaseBuff(Res::EBuff::Weak), F("BuffValue", "1"), F("Turn", "3")}, K::Normal,
         {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7"},
         {"", "", "rat+Weak=1", "rat+Weak=1", "", "", "rat+Weak=1", "rat+Weak=1"}},
        {"SkunkTail", {BaseBuff(Res::EBuff::Weak), F("BuffValue", "1"), F("Turn", "1")}, K::Normal, {"S0", "S1", "S2"},
         {"rat+Weak=1", "rat+Weak=1", "rat+Weak=1"}},
        {"StoneCalendar", {F("Turn", "2"), F("Damage", "5")}, K::Normal, {"S0", "S1", "S2", "S3"},
         {"", "", "hit(rat)5", ""}},
        {"StoneCalendar", {F("Turn", "0"), F("Damage", "5"), F("Count", "2")}, K::Normal, {"S0"},
         {"hit(rat)5 hit(rat)5"}},
        {"WoodenDummy", {F("StrengthOwn", "1"), F("StrengthEnemy", "-1")}, K::Normal, {"S0"},
         {"hero+Strength=1 rat+Strength=-1"}},
    };
    for (const auto& c : cases) {
        Fixture f;
        // The relic is made but its pick-up effect is not run, so what these rows show comes from
        // the battle events alone.
        f.Relic(c.script, c.vars);
        f.StartBattle(c.kind);
        f.Trace();
        EXPECT_EQ(f.Play(c.steps), c.traces) << c.script;
    }
}

TEST(TurnRelics, CountersThatRunOverTheRaidOrSetThePlayerVariablesLastAcrossBattles)
{
    Fixture f;
    auto rose = f.Relic("Rose", {F("Energy", "1"), F("Turn", "3")});
    // Fixture::Relic leaves out the pick-up effect, so it is run by hand; the penalty and the rest
    // flag checked below come from such calls.
    rose->Script()->OnApply();
    // Turn 9 lies beyond the two turns played per battle, so this relic adds nothing to the traces
    // and is here for its player variable.
    auto flowers = f.Relic("Chrysanthemums", {F("Energy", "1"), F("Turn", "9"), F("CardDropPenalty", "1")});
    flowers->Script()->OnApply();
    // An Energy of 0 is still given, so CoffeeDripper adds "hero.5+0" at every turn start. That
    // marks each start in the traces, next to which Rose's one payment stands out.
    f.Relic("CoffeeDripper", {F("Energy", "0")})->Script()->OnApply();
    Sys::Box penalty;
    ASSERT_TRUE(f.player->Get("CardDropPenalty", penalty));
    EXPECT_EQ(penalty.Get<std::int32_t>(), -1);
    EXPECT_TRUE(HasAnyFlag(f.player->Flags(), Raid::EPlayerFlags::DisableRest));

    // Rose fires at every third turn start, counted over both battles.
    std::vector<std::string> traces;
    for (std::int32_t battle = 0; battle < 2; ++battle) {
        f.StartBattle();
        f.Trace();
        for (const auto& trace : f.Play({"S0", "S1"}))
            traces.push_back(trace);
        f.EndBattle();
    }
    // Four starts in all: the third is the first turn of the second battle, so Rose pays there,
    // ahead of CoffeeDripper's entry.
    EXPECT_EQ(traces, (std::vector<std::string>{"hero.5+0", "hero.5+0", "hero.5+1 hero.5+0", "hero.5+0"}));
    // The fourth start opened a new round of three, which leaves 2 starts until the next payment.
    EXPECT_EQ(rose->Value(), 2);

    // Destroying the relic takes its variable off the player, so Get finds nothing afterwards.
    flowers->Destroy();
    EXPECT_FALSE(f.player->Get("CardDropPenalty", penalty));
}

TEST(TurnRelics, MeditationPendantTakesItsBuffBackWhileTheFighterHasIt)
{
    Fixture f;
    f.Relic("MeditationPendant", {BaseBuff(Res::EBuff::Strength), F("BuffValue", "2"), F("Turn", "1")});
    f.StartBattle();
    f.Trace();
    // With Turn 1 the buff comes at the first turn end already.
    EXPECT_EQ(f.Play({"S0", "E0"}), (std::vector<std::string>{"", "hero+Strength=2"}));
    // The hero double records an applied buff without holding it, so the test puts one in place by
    // hand. The relic then takes back its BuffValue of 2 as -2 at the next start; without this
    // line S1 would give nothing.
    f.hero->buffs[Res::EBuff::Strength] = f.scene.Make<RaidDoubles::BattleBuff>();
    EXPECT_EQ(f.Play({"S1"}), (std::vector<std::string>{"hero+Strength=-2"}));
}

TEST(TurnRelics, WintersEmbraceCountsPassedDamageAndGlowingSphereEveryHealthChange)
{
    Fixture f;
    auto winter = f.Relic("WintersEmbrace", {F("Damage", "5"), F("Energy", "1")});
    auto sphere = f.Relic("GlowingSphere", {F("Block", "2")});
    f.StartBattle();
    f.Trace();
    // Sends a hit with the damage dealt and the part of it that block absorbed; the relic counts
    // the difference.
    const auto hit = [&f](const Raid::WorldObjectPtr& target, std::int32_t actual, std::int32_t blocked) {
        Raid::DamageInfo damage;
        damage.Actual = actual;
        damage.Blocked = blocked;
        f.Post(Sys::MakeShared<Raid::DamageAppliedEvent>(target, f.rat, nullptr, damage));
    };
    const auto health = [&f](const Raid::WorldObjectPtr& target, Res::EStat stat, std::int32_t change) {
        auto evt = Sys::MakeShared<Raid::StatChangedEvent>(target);
        evt->Type = stat;
        evt->Change = change;
        f.Post(evt);
    };
    hit(f.hero, 4, 1);
    hit(f.rat, 9, 0); // not the owner's fighter
    hit(f.hero, 3, 3); // all blocked
    // The first hit passes 4 - 1 = 3, the rat's does not count, and the last passes 3 - 3 = 0.
    EXPECT_EQ(winter->Value(), 3);
    health(f.hero, Res::EStat::Health, -3);
    health(f.hero, Res::EStat::Health, 2); // a heal counts too
    health(f.hero, Res::EStat::Block, 5);
    health(f.rat, Res::EStat::Health, -1);
    // Both health changes of the hero count as one each, whatever their size or sign; the block
    // change and the rat's loss do not.
    EXPECT_EQ(sphere->Value(), 2);
    // Two changes at 2 block each make 4. WintersEmbrace stays silent, since its 3 is below the 5
    // it needs.
    EXPECT_EQ(f.Play({"S1"}), (std::vector<std::string>{"act(hero) hero.4+4"}));
    // Brings the count to 3 + 5 = 8. The next start pays 1 energy once and sets the count to 0, so
    // the surplus of 3 is lost and S3 gives nothing. The sphere was emptied at S1 and adds no
    // block either.
    hit(f.hero, 5, 0);
    EXPECT_EQ(f.Play({"S2", "S3"}), (std::vector<std::string>{"hero.5+1", ""}));
    EXPECT_EQ(winter->Value(), 0);
    // A Damage of 0 gives energy at every turn start.
    Fixture g;
    // The count of 0 already reaches a threshold of 0, so no hit is needed.
    g.Relic("WintersEmbrace", {F("Damage", "0"), F("Energy", "1")});
    g.StartBattle();
    g.Trace();
    EXPECT_EQ(g.Play({"S0", "S1"}), (std::vector<std::string>{"hero.5+1", "hero.5+1"}));
}

// A card of the hero in no deck yet; the caller puts it into the hand, the drawable cards or an
// event.
std::shared_ptr<RaidDoubles::BattleCard> HandCard(Fixture& f, const std::shared_ptr<Res::Card>& data)
{
    auto card = f.scene.Make<RaidDoubles::BattleCard>();
    card->fighter = f.hero;
    card->data = data;
    return card;
}

std::shared_ptr<Res::Card> CardData(Fixture& f, const std::string& name, Res::ECardType type)
{
    auto data = f.scene.Item<Res::Card>(name);
    data->Type = type;
    return data;
}

TEST(TurnRelics, BaldricDrawsOnlyAtTheFirstTurnAndShowsItselfWhenCardsCame)
{
    Fixture f;
    f.Relic("Baldric", {F("DrawAmount", "2"), F("CostChange", "-1")});
    f.StartBattle();
    f.Trace();
    // This is TurnStartedEvent, not the StartTurnEvent that Play sends. The draw request is
    // recorded even though the double has no card to give, so the trace shows "draw2" without an
    // activation.
    f.Send<Raid::TurnStartedEvent>(f.hero, 0); // nothing to draw: no activation
    ASSERT_EQ(f.hero->draws.size(), 1u);
    EXPECT_FALSE(f.hero->draws[0].useDiscarded);
    EXPECT_FALSE(f.hero->draws[0].hasFilter);
    EXPECT_EQ(f.Trace(), "draw2");
    // One card is enough for the activation, although two are asked for.
    f.hero->drawable = {HandCard(f, CardData(f, "Strike", Res::ECardType::Attack))};
    f.Send<Raid::TurnStartedEvent>(f.hero, 0);
    f.Send<Raid::TurnStartedEvent>(f.hero, 1);
    // A draw at turn 1 would add a second "draw2" here.
    EXPECT_EQ(f.Trace(), "act(player) draw2");
}

TEST(TurnRelics, DisruptedConnectionSwapsHandCardsButNeverTheLastOne)
{
    Fixture f;
    auto wound = CardData(f, "Wound", Res::ECardType::Status);
    f.Relic("DisruptedConnection", {R("Card", wound), F("CardsAmount", "3"), F("Turn", "1")});
    f.StartBattle();
    auto a = HandCard(f, CardData(f, "A", Res::ECardType::Attack));
    auto b = HandCard(f, CardData(f, "B", Res::ECardType::Skill));
    auto last = HandCard(f, CardData(f, "C", Res::ECardType::Skill));
    // Four cards for a CardsAmount of 3, so the amount and the rule about the last card can both
    // be met; the hand already holds one copy of the card to be swapped in.
    f.hero->ActiveInternal() = {HandCard(f, wound), a, b, last};
    // The swap is tied to the change of sides, so this event is sent in place of a turn start.
    f.Post(Sys::MakeShared<Raid::SideTurnToggledEvent>(f.battle));
    ASSERT_EQ(f.hero->moves.size(), 3u);
    for (const auto& move : f.hero->moves) {
        EXPECT_NE(move.card, last);
        EXPECT_EQ(move.to, Res::EDeck::Discarded);
        EXPECT_EQ(move.addType, Res::EAddType::Tail);
    }
    // As many copies come as cards went to the discard pile, and they go straight into the hand.
    ASSERT_EQ(f.hero->spawns.size(), 3u);
    EXPECT_EQ(f.hero->spawns[0].data, wound);
    EXPECT_EQ(f.hero->spawns[0].dest, Res::EDestination::Active);

    // A hand of copies only: nothing moves, nothing comes.
    f.hero->moves.clear();
    f.hero->spawns.clear();
    // The single card is both the last one and a copy, and the records were emptied by hand
    // because Trace does not touch them.
    f.hero->ActiveInternal() = {HandCard(f, wound)};
    f.Post(Sys::MakeShared<Raid::SideTurnToggledEvent>(f.battle));
    EXPECT_TRUE(f.hero->moves.empty());
    EXPECT_TRUE(f.hero->spawns.empty());
}

TEST(TurnRelics, DuplicatorRepeatsTheFirstAttackOfEachOfItsTurns)
{
    Fixture f;
    auto relic = f.Relic("Duplicator", {F("Turns", "2")});
    f.StartBattle();
    f.Trace();
    auto strike = HandCard(f, CardData(f, "Strike", Res::ECardType::Attack));
    auto bash = HandCard(f, CardData(f, "Bash", Res::ECardType::Attack));
    auto defend = HandCard(f, CardData(f, "Defend", Res::ECardType::Skill));
    // Reports a card as played by the hero against the rat, which is what the relic answers by
    // queueing it again.
    const auto play = [&f](const std::shared_ptr<RaidDoubles::BattleCard>& card) {
        auto evt = Sys::MakeShared<Raid::CardAppliedEvent>(f.hero);
        evt->Card = card;
        evt->MainTarget = f.rat;
        f.Post(evt);
    };
    // Reads the flag the relic keeps for the current turn: 0 while the repeat is free, 1 once it
    // is spent, and -1 if the variable does not exist.
    const auto used = [&relic]() {
        Sys::Box value;
        return relic->Get("cardused", value) ? value.Get<std::int32_t>() : -1;
    };
    EXPECT_EQ(used(), 0);
    // A card the battle refuses to queue again leaves the next attack its chance.
    f.battle->queue.push_back({f.hero, strike, f.rat, Res::EDeck::None, false});
    // A skill is no attack, and strike is already in the queue and gets refused, so neither spends
    // the repeat.
    play(defend);
    play(strike);
    EXPECT_EQ(used(), 0);
    // The first attack the queue accepts. The strike after it finds the repeat spent, so the queue
    // holds the entry put there by hand and bash.
    play(bash);
    play(strike);
    EXPECT_EQ(used(), 1);
    // One activation for the one repeat; its target is null, hence "none".
    EXPECT_EQ(f.Trace(), "act(none)");
    ASSERT_EQ(f.battle->queue.size(), 2u);
    EXPECT_EQ(f.battle->queue[1].card, bash);
    EXPECT_EQ(f.battle->queue[1].target, f.rat);

    // A turn end frees the repeat for the next turn and uses up one of the relic's two turns.
    f.Play({"E0"});
    EXPECT_EQ(used(), 0);
    EXPECT_EQ(relic->Value(), 1);
    // Emptied so that the next strike is not refused as a card already waiting.
    f.battle->queue.clear();
    play(strike);
    f.Play({"E0"});
    play(bash); // its turns are used up
    // Just the strike of the second turn is queued; the bash played after the count reached 0 adds
    // nothing.
    EXPECT_EQ(f.battle->queue.size(), 1u);
    EXPECT_EQ(relic->Value(), 0);
}

TEST(TurnRelics, MarkOfPainShufflesItsCardsInAtEveryBattleStart)
{
    Fixture f;
    auto wound = CardData(f, "Wound", Res::ECardType::Status);
    f.Relic("MarkOfPain", {R("DrawCard", wound), F("DrawAmount", "2")});
    for (std::int32_t battle = 0; battle < 2; ++battle) {
        f.StartBattle();
        f.EndBattle();
    }
    // Two cards for each of two battles. Spawns stay recorded over EndBattle, so both battles can
    // be checked together.
    ASSERT_EQ(f.hero->spawns.size(), 4u);
    for (const auto& spawn : f.hero->spawns) {
        EXPECT_EQ(spawn.data, wound);
        // The cards go to random places in the draw pile, with neither a blink nor a popup shown.
        EXPECT_EQ(spawn.dest, Res::EDestination::DrawRandom);
        EXPECT_FALSE(spawn.showBlink || spawn.showPopup);
    }
}

} // namespace
} // namespace RelicsTest
