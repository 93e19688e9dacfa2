// What the potion scripts do, on a small battle: a real hero with real battle cards (so costs,
// upgrades and piles are the engine's own), a real creature, and the battle and environment
// doubles recording stat changes, damage and the card queue. Dialog potions are answered through
// the player's dialog, as the player's command does.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../Battle/PlayerFighterFixture.h"
#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Scripts/Potions/PotionScripts.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"

namespace PotionEffectsTest {

using namespace FighterTest;
namespace Po = Raid::Scripts::Potions;
using Res::EDeck;
using Res::EStat;
using Pile = Raid::PlayerFighter::Pile;

// The script of the fixture's cards: none of its own.
class PlainCard final : public Raid::CardScript {
    SYS_OBJECT(PlainCard)
public:
    PlainCard() = default;
};

// Call Deal first, as it creates the player, the fighter and the battle. Then call Use with a
// script, and Pick if that script opened a dialog. Each Deal replaces those three objects, so
// table tests call it once per case, while the rat, the scene and the random source last for the
// whole test.
class PotionBench : public HeroFixture {
protected:
    PotionBench()
    {
        // Registration is process-wide, so a static local limits it to the first bench
        // constructed.
        static const bool registered = [] {
            Common::ScriptTypes::RegisterScript(Sys::TypeOf<PlainCard>());
            return true;
        }();
        (void)registered;
        // The factory is global state. The one in place before is remembered here and put back by
        // the destructor, so other suites still get their own cards.
        previousCard = Raid::BattleCard::RegisterFactory(nullptr); // the engine's own cards
        rat = Creature(nullptr, 10);
        rat->Join(1, 0);
    }
    ~PotionBench() override { Raid::BattleCard::RegisterFactory(previousCard); }

    // A hero of `creation` whose draw pile holds `count` cards of cost `cost` (card 0 on top), in
    // a battle with the rat, its hand drawn to `hand` cards.
    void Deal(std::size_t count, std::size_t hand = 0, const std::string& cost = "1")
    {
        // The player is made from `creation` at this point, so a test that sets loot or slot
        // limits must do so before it calls Deal.
        player = scene.MakePlayer(creation);
        std::vector<std::shared_ptr<Raid::DeckCard>> deck;
        for (std::size_t i = 0; i < count; ++i) {
            auto data = Data();
            data->ScriptType = "PlainCard";
            data->EnergyCost = cost;
            data->Flags = Res::ECardFlag::UnlimRaidUpgrades;
            deck.push_back(Tidewell::MakeObject<Raid::DeckCard>(world(), data, 0, player, std::string()));
        }
        // The fighter takes the finished deck, so the cards must exist first; the battle is then
        // made with both fighters, which have joined sides 0 and 1.
        fighter = Tidewell::MakeObject<Raid::PlayerFighter>(world(), player, deck, scene.battle);
        made.push_back(fighter);
        fighter->Join(0, 0);
        battle = scene.MakeBattle({fighter, rat});
        battle->targets = {fighter};
        if (hand > 0)
            fighter->DrawCards(static_cast<std::int32_t>(hand), false, Res::ECardType::None, nullptr, false, false);
    }
    // One use of the script by the hero, on `targets` (the hero when none are given).
    template <class S>
    std::shared_ptr<S> Use(std::shared_ptr<S> script, std::vector<FighterPtr> targets = {})
    {
        // Set before StartApply, which takes its targets from the battle. Calling Use without a
        // list therefore aims the potion at the hero.
        battle->targets = targets.empty() ? std::vector<FighterPtr>{fighter} : std::move(targets);
        auto data = scene.Item<Res::Potion>("Flask");
        data->Location = Res::ELocationFilter::Battle;
        potion = scene.MakePotion(player, data);
        std::int32_t count = 0;
        EXPECT_TRUE(potion->StartApply(battle, fighter, count)); // fixes the targets
        // Kept in a member and not a local, so the wrapper outlives this call and is still there
        // when a dialog is answered afterwards.
        wrapper = std::make_unique<Raid::PotionWrapper>(scene.battle, script, potion, player);
        // The count is itself a formula held by the script. An empty string means a single use;
        // otherwise the evaluated number sets how often the script is applied.
        const std::string times = script->ApplyCount();
        count = times.empty() ? 1 : wrapper->Eval(times).Int32();
        for (std::int32_t i = 0; i < count; ++i)
            wrapper->OnApply();
        return script;
    }
    // Gives null both when no dialog is open and when the open one is not a card dialog, which the
    // tests use to show that a potion asked nothing.
    std::shared_ptr<Raid::CardDialog> OpenDialog() const
    {
        return std::dynamic_pointer_cast<Raid::CardDialog>(player->CurrentDialog());
    }
    // Picks the dialog's candidates at those positions.
    void Pick(std::vector<std::size_t> positions)
    {
        // Positions are turned into candidate ids, because the command is answered by id. An empty
        // list sends a command with no ids, which is how a test confirms a dialog without picking.
        const auto dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        Sys::Array<std::uint32_t> ids(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i)
            ids[i] = dialog->Candidates()[positions[i]].Id;
        EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand(ids)));
    }
    std::vector<std::string> Stats() const
    {
        // Writes each recorded call as stat, amount and number of targets, so "Health 4 x2" is one
        // call that gave 4 health to two targets. Two separate calls show up as two "x1" entries.
        std::vector<std::string> seen;
        for (const auto& call : scene.env->stats)
            seen.push_back(std::string(Sys::EnumToString(call.stat)) + " " + std::to_string(call.amount) + " x" +
                           std::to_string(call.targets.size()));
        return seen;
    }

    Raid::PlayerCreationData creation = RaidWorld::HeroCreation(hero, "uid", 20);
    std::shared_ptr<Raid::CreatureFighter> rat;
    std::shared_ptr<Raid::PlayerFighter> fighter;
    std::shared_ptr<RaidDoubles::Battle> battle;
    std::shared_ptr<Raid::Potion> potion;
    std::unique_ptr<Raid::PotionWrapper> wrapper;

private:
    Raid::BattleCard::Factory previousCard = nullptr;
};

// ---- Stat, damage and buff potions ----

TEST_F(PotionBench, StatPotionsChangeTheirStatsOnTheTargetsInOrder)
{
    // Every row is used on the hero and the rat together. AuroraEssence reaches both in one call
    // per stat, whereas MiraclePotion heals them one by one and then gives mana to a single
    // target. SmokeVial runs here against a boss, where the expected result is one heal on one
    // target.
    const struct {
        const char* name;
        // A factory and not a ready script, so each script is built and filled when its row runs.
        std::function<std::shared_ptr<Raid::PotionScript>()> make;
        Res::EBattleKind kind;
        std::vector<std::string> stats;
    } cases[] = {
        {"AuroraEssence", [] { auto s = Sys::MakeShared<Po::AuroraEssence>(); s->Heal = "4"; s->Energy = "2"; return s; },
         Res::EBattleKind::Normal, {"Health 4 x2", "Mana 2 x2"}},
        {"ElixirOfLife", [] { auto s = Sys::MakeShared<Po::ElixirOfLife>(); s->HealthValue = "3"; s->ShieldValue = "6"; return s; },
         Res::EBattleKind::Normal, {"Health 3 x2", "Block 6 x2"}},
        {"MiraclePotion", [] { auto s = Sys::MakeShared<Po::MiraclePotion>(); s->Heal = "5"; s->Energy = "1"; return s; },
         Res::EBattleKind::Normal, {"Health 5 x1", "Health 5 x1", "Mana 1 x1"}},
        {"SmokeVial", [] { auto s = Sys::MakeShared<Po::SmokeVial>(); s->TurnsBeforeEscape = "2"; s->Heal = "1"; return s; },
         Res::EBattleKind::Boss, {"Health 1 x1"}},
        {"Energy", [] { auto s = Sys::MakeShared<Po::Energy>(); s->Stat = EStat::Mana; s->Value = "3"; return s; },
         Res::EBattleKind::Normal, {"Mana 3 x2"}},
    };
    for (const auto& c : cases) {
        Deal(0);
        // Must follow Deal, which has just put a new battle in place.
        battle->kind = c.kind;
        // The recorder belongs to the scene and outlives a case, so calls from the row before
        // would otherwise be compared too.
        scene.env->stats.clear();
        Use(c.make(), {fighter, rat});
        EXPECT_EQ(Stats(), c.stats) << c.name;
    }
}

TEST_F(PotionBench, BuffAndStrikePotionsReachEveryTarget)
{
    Deal(0);
    auto speed = Sys::MakeShared<Po::Speed>();
    speed->Buff = scene.Item<Res::Buff>("Quick");
    speed->BuffDown = scene.Item<Res::Buff>("Slow");
    speed->Value = "2";
    Use(speed, {fighter});
    // One Value feeds both buffs: the gain and its later loss are each applied with 2, in this
    // order.
    const std::vector<std::pair<std::shared_ptr<Res::Buff>, std::int32_t>> both{{speed->Buff, 2}, {speed->BuffDown, 2}};
    EXPECT_EQ(BuffsOf(*fighter).applied, both);

    auto smoke = Sys::MakeShared<Po::SmokeVial>();
    smoke->Buff = scene.Item<Res::Buff>("Escape");
    smoke->TurnsBeforeEscape = "3";
    smoke->Heal = "0";
    Use(smoke, {fighter}); // not a boss: the escape buff is applied
    // The list already holds the two buffs from the first potion, so the last entry is the one to
    // check. Its amount is TurnsBeforeEscape, 3.
    EXPECT_EQ(BuffsOf(*fighter).applied.back(), std::make_pair(smoke->Buff, 3));

    auto grenade = Sys::MakeShared<Po::Grenade>();
    grenade->Damage = "5";
    grenade->Count = "3";
    Use(grenade, {rat});
    // A Count of 3 gives three hits of 5 each and not one hit of 15, so anything that reacts per
    // hit sees all three.
    ASSERT_EQ(scene.env->damages.size(), 3u);
    for (const auto& hit : scene.env->damages) {
        EXPECT_EQ(hit.amount, 5);
        EXPECT_EQ(hit.targets, (std::vector<WorldObjectPtr>{rat}));
        EXPECT_EQ(hit.attacker, fighter);
        // `potion` is replaced by each Use, so here it is the potion that carried the grenade.
        EXPECT_EQ(hit.weapon, potion);
    }
}

// ---- Card-pile potions ----

TEST_F(PotionBench, PotionOfPotenceUpgradesTheHandThenTheDrawPileThenTheDiscardPile)
{
    Deal(6, 5);
    // Hand of 3, draw pile of 1, discard pile of 2.
    fighter->DiscardCard(fighter->Active()[3]);
    // The same index is right twice: after the first discard the fifth card has moved down to
    // position 3.
    fighter->DiscardCard(fighter->Active()[3]);
    ASSERT_EQ(fighter->Active().size(), 3u);
    ASSERT_EQ(fighter->Drawable().size(), 1u);
    auto potence = Sys::MakeShared<Po::PotionOfPotence>();
    // Five upgrades are spread over six cards: three go to the hand, one to the draw pile, and the
    // last to the first card of the discard pile. The second discarded card stays at 0, which
    // proves the order of the piles.
    potence->Amount = "5";
    Use(potence);
    const auto upgrades = [](const Pile& pile) {
        std::vector<std::int32_t> seen;
        for (const auto& card : pile)
            seen.push_back(card->Upgrade());
        return seen;
    };
    EXPECT_EQ(upgrades(fighter->Active()), (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(upgrades(fighter->Drawable()), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(upgrades(fighter->Discarded()), (std::vector<std::int32_t>{1, 0}));
}

// The amount counts cards newly queued, and a card already in the queue does not use it up.
TEST_F(PotionBench, PotionOfTopThreeQueuesTheTopCardsForFreeAndSkipsOnesAlreadyQueued)
{
    Deal(4);
    const Pile top = fighter->Drawable();
    top[1]->Data()->Target = Res::ETarget::Enemy;
    // The top card is queued by hand with its normal cost, so the potion must pass over it and
    // leave that cost alone.
    battle->EnqueueCard(fighter, top[0], nullptr, EDeck::Discarded, false); // queued before
    auto three = Sys::MakeShared<Po::PotionOfTopThree>();
    three->Amount = "2";
    three->AddBlock = "4";
    Use(three);
    EXPECT_EQ(Stats(), (std::vector<std::string>{"Block 4 x1"}));
    // One entry from before plus two from the potion. Had the queued card counted towards Amount
    // 2, top[2] would be missing.
    ASSERT_EQ(battle->queue.size(), 3u);
    EXPECT_EQ(battle->queue[1].card, top[1]);
    EXPECT_EQ(battle->queue[2].card, top[2]);
    EXPECT_EQ(battle->queue[1].dest, EDeck::Discarded);
    EXPECT_FALSE(battle->queue[1].autoUse);
    // A plain Enemy card looks for a random enemy.
    ASSERT_GE(battle->enumCalls.size(), 2u);
    // The potion queued two cards, so the last but one lookup belongs to top[1], the card whose
    // target was set to Enemy above.
    EXPECT_EQ(battle->enumCalls[battle->enumCalls.size() - 2].mode, Res::ETarget::RandomEnemy);
    EXPECT_EQ(top[1]->EnergyCost(), 0);
    EXPECT_EQ(top[2]->EnergyCost(), 0);
    // The card queued earlier and the one below the potion's reach both keep their cost of 1, so
    // the free cost is given to just the cards the potion queued.
    EXPECT_EQ(top[0]->EnergyCost(), 1);
    EXPECT_EQ(top[3]->EnergyCost(), 1);
}

// The hand starts empty and Amount 1 draws the single card into it before the new cost shows.
TEST_F(PotionBench, WeirdPotionGivesEveryCardOfTheHandANewCostAndNeverMaxCostAsTheReplacement)
{
    // A roll that differs from the card's cost is taken as it is: cost 0 with roll 3 gives 3. A
    // roll equal to the cost must be replaced: cost 1 with roll 1 becomes 2, but cost 2 with roll
    // 2 becomes 0, since the next value up would be MaxCost 3.
    const struct {
        std::string cost;
        std::int32_t draw; // offset above MinCost 0
        std::int32_t expected;
    } cases[] = {{"2", 2, 0}, {"1", 1, 2}, {"0", 3, 3}, {"3", 0, 0}};
    for (const auto& c : cases) {
        Deal(1, 0, c.cost);
        rng->raw = {c.draw};
        // Cleared after Deal, so the list holds just what the potion itself asks for.
        rng->calls.clear();
        auto weird = Sys::MakeShared<Po::WeirdPotion>();
        weird->Amount = "1";
        weird->MinCost = "0";
        weird->MaxCost = "3";
        Use(weird);
        ASSERT_EQ(fighter->Active().size(), 1u);
        EXPECT_EQ(fighter->Active()[0]->EnergyCost(), c.expected) << "cost " << c.cost << " draw " << c.draw;
        // A single random call in every row, including the two where the roll matched the old
        // cost. The replacement is therefore derived and not rolled again.
        EXPECT_EQ(rng->calls, (std::vector<std::string>{"Next()"}));
    }
}

TEST_F(PotionBench, QuickPotionDrawsItsAmountFromThePile)
{
    Deal(5);
    auto quick = Sys::MakeShared<Po::QuickPotion>();
    quick->Amount = "2";
    Use(quick);
    // The hand was empty before, so its two cards are the ones the potion drew, and 5 - 2 = 3
    // remain.
    EXPECT_EQ(fighter->Active().size(), 2u);
    EXPECT_EQ(fighter->Drawable().size(), 3u);
}

// ---- Dialog potions ----

TEST_F(PotionBench, GamblersBrewDiscardsThePickedCardsAndDrawsAsMany)
{
    // Three cards are in hand and three in the draw pile. Picking two discards two and draws two,
    // so the hand is back at 3 and the pile at 3 - 2 = 1. Picking none is a valid answer and
    // changes nothing.
    const struct {
        std::vector<std::size_t> picks;
        std::size_t discarded;
    } cases[] = {{{0, 2}, 2}, {{}, 0}};
    for (const auto& c : cases) {
        Deal(6, 3);
        const Pile hand = fighter->Active();
        Use(Sys::MakeShared<Po::GamblersBrew>());
        const auto dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Candidates().size(), 3u);
        EXPECT_EQ(dialog->AmountMin(), 0);
        // The upper limit is the size of the hand, and the lower limit of 0 is what makes an empty
        // pick acceptable.
        EXPECT_EQ(dialog->AmountMax(), 3);
        EXPECT_EQ(dialog->Candidates()[1].Id, hand[1]->Id());
        Pick(c.picks);
        EXPECT_EQ(fighter->Discarded().size(), c.discarded);
        EXPECT_EQ(fighter->Active().size(), 3u);
        EXPECT_EQ(fighter->Drawable().size(), 3u - c.discarded);
    }
}

TEST_F(PotionBench, RemovalExhaustsThePicksAndReturnBringsDiscardsBackAtTheirNewCost)
{
    Deal(6, 3);
    auto removal = Sys::MakeShared<Po::PotionOfRemoval>();
    removal->Amount = "2";
    removal->CardsToDraw = "1";
    Use(removal);
    ASSERT_NE(OpenDialog(), nullptr);
    // Amount is the most that may be picked, not a required number: one pick is accepted below.
    EXPECT_EQ(OpenDialog()->AmountMax(), 2);
    // Read before the pick, because afterwards the card has left the hand and position 1 holds
    // another one.
    const auto gone = fighter->Active()[1];
    Pick({1});
    EXPECT_EQ(fighter->Exhausted(), Pile{gone});
    // Three cards dealt, one drawn by the potion and one exhausted: 3 + 1 - 1 = 3.
    EXPECT_EQ(fighter->Active().size(), 3u);

    const auto back = fighter->Active()[0];
    fighter->DiscardCard(back);
    auto ret = Sys::MakeShared<Po::PotionOfReturn>();
    ret->Amount = "1";
    ret->ReturnedEnergyCost = "0";
    Use(ret);
    ASSERT_NE(OpenDialog(), nullptr);
    // The card discarded just above is the whole discard pile. The exhausted card is not offered.
    EXPECT_EQ(OpenDialog()->Candidates().size(), 1u);
    Pick({0});
    // The card returns at the end of the hand, and its cost is 0 in place of the 1 it was dealt
    // with.
    EXPECT_EQ(fighter->Active().back(), back);
    EXPECT_EQ(back->EnergyCost(), 0);
}

TEST_F(PotionBench, ChooseRandomCardOffersUpToSelectFromOfThePoolInRandomOrder)
{
    // Each attack gets one random key and the lowest keys are offered first. Keys 30, 10, 20 with
    // SelectFrom 2 offer attack 1 and then attack 2. A pool of two cannot fill a SelectFrom of 4,
    // so both are offered. With SelectFrom below Amount there is no dialog and no random call.
    const struct {
        const char* name;
        std::size_t pool; // loot cards: attacks, with a skill among them that is never offered
        std::string amount, selectFrom;
        std::vector<std::int32_t> keys; // one per attack, in pool order
        std::vector<std::size_t> offered; // attack indices, in offer order
    } cases[] = {
        {"SelectFrom equal to Amount", 3, "2", "2", {30, 10, 20}, {1, 2}},
        {"pool smaller than SelectFrom", 2, "1", "4", {5, 2}, {1, 0}},
        {"SelectFrom below Amount", 3, "2", "1", {}, {}},
    };
    for (const auto& c : cases) {
        const std::string prefix = c.name;
        std::vector<std::shared_ptr<Res::Card>> attacks;
        // One slot more than the number of attacks, for the skill placed at index 1. The attacks
        // sit at loot positions 0, 2, 3, so `attacks` has its own numbering, which `offered`
        // refers to.
        creation.LootCards = Sys::Array<std::shared_ptr<Raid::PlayerCardInfo>>(c.pool + 1);
        for (std::size_t i = 0; i <= c.pool; ++i) {
            auto info = Sys::MakeShared<Raid::PlayerCardInfo>();
            info->Item = scene.Item<Res::Card>(prefix + std::to_string(i));
            info->Item->Type = i == 1 ? Res::ECardType::Skill : Res::ECardType::Attack;
            info->Item->ScriptType = "PlainCard";
            if (i != 1)
                attacks.push_back(info->Item);
            creation.LootCards[i] = info;
        }
        // Comes after the loot is filled in, since the player is created from it. The empty deck
        // also means that the cards found in hand later came from the potion.
        Deal(0);
        rng->raw.assign(c.keys.begin(), c.keys.end());
        rng->calls.clear();
        auto choose = Sys::MakeShared<Po::Attack>();
        choose->Amount = c.amount;
        choose->SelectFrom = c.selectFrom;
        choose->Copies = "2";
        choose->Upgrade = "1";
        Use(choose);
        // One key per attack and none for the skill, so the skill is filtered out before the
        // random order is made.
        EXPECT_EQ(rng->calls.size(), c.keys.size()) << c.name;
        const auto dialog = OpenDialog();
        if (c.offered.empty()) {
            EXPECT_EQ(dialog, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(dialog, nullptr) << c.name;
        ASSERT_EQ(dialog->Candidates().size(), c.offered.size()) << c.name;
        for (std::size_t i = 0; i < c.offered.size(); ++i) {
            EXPECT_EQ(dialog->Candidates()[i].Card, attacks[c.offered[i]]) << c.name;
            // Ids here are positions in the offer, as the candidates are not battle cards yet. For
            // cards already in hand the dialog uses the card's own id.
            EXPECT_EQ(dialog->Candidates()[i].Id, i);
            EXPECT_EQ(dialog->Candidates()[i].Upgrade, 1);
        }
        Pick({0});
        // One pick with Copies 2 gives two cards of the same data.
        ASSERT_EQ(fighter->Active().size(), 2u) << c.name; // Copies 2, into the hand, free this turn
        for (const auto& card : fighter->Active()) {
            EXPECT_EQ(card->Data(), attacks[c.offered[0]]);
            EXPECT_EQ(card->EnergyCost(), 0);
        }
    }
}

// ---- Potions that reward or fill slots ----

TEST_F(PotionBench, InfernoFlaskCountsOnlyCreaturesThatBurnedBeforeAndMayComeBack)
{
    const auto sigil = scene.Item<Res::Buff>("Sigil");
    // In the first row the rat already burns, which meets the threshold of 1: two cards are drawn,
    // and the roll of 50 against 100 brings the potion back. In the second row the flask's own
    // burn does not count, so no card is drawn, and a chance of 0 loses the potion.
    const struct {
        bool ratBurning;
        std::string keep;
        std::size_t drawn;
        std::size_t potionsAfter;
    } cases[] = {{true, "100", 2, 1}, {false, "0", 0, 0}};
    for (const auto& c : cases) {
        Deal(4);
        // The rat is made once per test and keeps its buffs across rows, so it has to be reset by
        // hand.
        BuffsOf(*rat).items.clear();
        if (c.ratBurning) {
            BuffsOf(*rat).Put(Res::EBuff::None, 2);
            // The buff is stored under None and recognised through its data, which must be the
            // same asset as BurningSigilData.
            BuffsOf(*rat).items[Res::EBuff::None]->data = sigil;
        }
        BuffsOf(*rat).applied.clear();
        rng->ranged = {50};
        rng->calls.clear();
        auto flask = Sys::MakeShared<Po::InfernoFlask>();
        flask->BurningSigilData = sigil;
        flask->BurningSigilAmount = "3";
        flask->EnemiesThreshold = "1";
        flask->ManaAmount = "1";
        flask->CardsAmount = "2";
        flask->ProbabilityToKeep = c.keep;
        Use(flask, {rat});
        using Applied = std::vector<std::pair<std::shared_ptr<Res::Buff>, std::int32_t>>;
        EXPECT_EQ(BuffsOf(*rat).applied, (Applied{{sigil, 3}})); // its own burn is not counted
        EXPECT_EQ(fighter->Active().size(), c.drawn);
        EXPECT_EQ(player->Potions().size(), c.potionsAfter);
        // The chance to keep the potion is rolled exactly once in both rows, whether or not the
        // threshold was met.
        EXPECT_EQ(rng->calls, (std::vector<std::string>{"Next(0, 100)"}));
    }
}

TEST_F(PotionBench, PotionOfPlentyFillsTheFreeSlotsAndDrawsNothingWhenFull)
{
    auto info = Sys::MakeShared<Raid::PlayerPotionInfo>();
    info->Item = scene.Item<Res::Potion>("Tonic");
    info->Item->MaxUpgrade = 2;
    // The pool holds a single potion, so whichever random value is used the result is Tonic, and
    // the rows can concentrate on the number of draws and the upgrade.
    creation.LootPotions = Sys::Array<std::shared_ptr<Raid::PlayerPotionInfo>>{info};
    creation.PotionsMaxCount = 2;
    // Two slots in total, so the draws equal 2 minus the potions held. With MaxUpgrade "true" the
    // new potions get the item's own limit, 2, and with "false" they get the Upgrade formula, 1.
    const struct {
        std::size_t held;
        std::string maxUpgrade;
        std::size_t draws;
        std::int32_t upgrade;
    } cases[] = {{0, "true", 2, 2}, {1, "false", 1, 1}, {2, "false", 0, 0}};
    for (const auto& c : cases) {
        Deal(0);
        for (std::size_t i = 0; i < c.held; ++i)
            player->Give(info->Item, 0, false);
        // Two values are enough for the largest case, in which both slots are free.
        rng->raw = {7, 9};
        rng->calls.clear();
        auto plenty = Sys::MakeShared<Po::PotionOfPlenty>();
        plenty->MaxUpgrade = c.maxUpgrade;
        plenty->Upgrade = "1";
        Use(plenty);
        EXPECT_EQ(rng->calls.size(), c.draws);
        // The slots end up full in each row, whether the potion filled two, one or none.
        ASSERT_EQ(player->Potions().size(), 2u);
        // The last potion is the newest. When the slots were full from the start, it is one of
        // those given above with upgrade 0, so it must be unchanged.
        EXPECT_EQ(player->Potions().back()->Upgrade(), c.held == 2 ? 0 : c.upgrade);
    }
}

} // namespace PotionEffectsTest

// Gives the type its registered name and base. The bench's cards refer to it by the short form
// "PlainCard" in their ScriptType, so the two names have to stay in step.
RAID_DOUBLE_TYPE(PotionEffectsTest::PlainCard, "PotionEffectsTest.PlainCard", Raid::CardScript)
