/*
 * Runs the buff scripts that react to cards, by sending card and turn events into the battle world
 * and reading what the doubles recorded. Creatures get their buffs through Apply and their own
 * collections, while player heroes get them through OnHero, which builds the buff by hand. The
 * results are read from the environment's damage and stat calls, the battle's queue and ended
 * turns, and the hero's draws, spawns and written values. These records pile up in shared objects,
 * so tests that loop over cases clear them or take a new hero before each case.
 */
#include <gtest/gtest.h>

#include "BuffScriptFixture.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"

namespace BuffScriptsTest {
namespace {

using Res::ECardType;
using Res::EDeck;
using Res::EStat;

// Play and Move only announce: they pay no cost, shift no card between piles and run no card
// effect, so what the doubles record afterwards comes from the buffs. The tests read the results
// directly after the call, which relies on the handlers having run by the time SendEvent returns.
class CardBuffs : public BuffScripts {
protected:
    // A play of the card by the fighter at the main target.
    void Play(const FighterPtr& player, const std::shared_ptr<Raid::BattleCard>& card, const FighterPtr& target = nullptr)
    {
        auto evt = Sys::MakeShared<Raid::CardAppliedEvent>(player);
        evt->Card = card;
        evt->MainTarget = target;
        world().SendEvent(evt);
    }
    // Leaving out the source stands for a card that moves on its own, as in a normal draw. The
    // Confused test relies on that difference.
    void Move(const FighterPtr& owner, const std::shared_ptr<Raid::BattleCard>& card, EDeck from, EDeck to,
              const WorldObjectPtr& source = nullptr)
    {
        auto evt = Sys::MakeShared<Raid::CardMovedEvent>(owner);
        evt->Card = card;
        evt->From = from;
        evt->To = to;
        evt->Source = source;
        world().SendEvent(evt);
    }
    // A buff of the asset built straight on a player fighter double (whose own buff collection
    // builds no scripts), applied once.
    std::shared_ptr<Raid::BattleBuff> OnHero(const FighterPtr& hero, const std::shared_ptr<Res::Buff>& data,
                                             std::int32_t value)
    {
        auto buff = Tidewell::MakeObject<Raid::BattleBuff>(world(), value, data, hero, hero, scene.battle);
        heroBuffs.push_back(buff);
        // The hero's collection takes no part in this, so the apply step that a creature's
        // collection would trigger has to be called by hand.
        buff->OnApply();
        return buff;
    }
    // The hero stands on side 0, so its enemies are made with Creature(1). It is not added to the
    // fixture's list of fighters, and the clean-up there does not reach its buffs. Each call puts
    // a further hero into the battle.
    std::shared_ptr<RaidDoubles::PlayerFighter> Hero()
    {
        auto hero = scene.WithContext(scene.MakePlayerFighter(nullptr, 0));
        battle->AddFighter(0, hero);
        return hero;
    }
    // Runs before the fixture's own destructor and before its scene is torn down, so the buffs end
    // while their world still exists. The Silence test has already destroyed its buff by then, so
    // Destroy must bear a second call.
    ~CardBuffs() override
    {
        for (const auto& buff : heroBuffs)
            buff->Destroy();
    }

    std::vector<std::shared_ptr<Raid::BattleBuff>> heroBuffs;
};

// Plays by the buff's fighter (side 1, value 2), an ally and an enemy: what the buff does to the
// buff's fighter and the calls it makes.
TEST_F(CardBuffs, PlayReactionsWatchTheCardTypeAndThePlayer)
{
    struct Case {
        const char* script;
        Vars vars;
        ECardType type;
        std::int32_t strength;
        std::vector<std::int32_t> block;
        std::size_t damages; // at the enemy
    };
    // The buff's value is 2 and three plays are sent per case. Curiosity's 6 is what three plays
    // give at 2 each, and Ire's 4 is what two of them give. CarefulPrick's block is 3 at a time,
    // which is its StatValue and not the buff's value.
    const Case cases[] = {
        {"CarefulPrick", {I("Stat", static_cast<std::int32_t>(EStat::Block)), F("StatValue", "3")}, ECardType::Attack, 0, {3, 3}, 0},
        {"CarefulPrick", {I("Stat", static_cast<std::int32_t>(EStat::Block)), F("StatValue", "3")}, ECardType::Skill, 0, {}, 0},
        {"Curiosity", {}, ECardType::Power, 6, {}, 0},
        {"Curiosity", {}, ECardType::Attack, 0, {}, 0},
        {"Ire", {}, ECardType::Skill, 4, {}, 0},
        {"NailDefence", {}, ECardType::Attack, 0, {}, 1}, // only the enemy's card aims at it
        {"NailDefence", {}, ECardType::Skill, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + std::to_string(static_cast<int>(c.type)));
        for (const auto& fighter : fighters)
            fighter->ClearBuffs(); // every earlier buff hears every play
        scene.env->damages.clear();
        scene.env->stats.clear();
        auto self = Creature(1);
        auto ally = Creature(1);
        auto enemy = Creature(0);
        Apply(self, Asset(c.script, c.vars), 2);
        Play(self, Card(c.type), enemy);
        Play(ally, Card(c.type), enemy);
        Play(enemy, Card(c.type), self);
        EXPECT_EQ(BaseOf(self, Res::EBuff::Strength), c.strength);
        std::vector<std::int32_t> block;
        // Other stat calls are passed over here, so the expected list holds block gains alone, in
        // the order they were made.
        for (const auto& call : scene.env->stats)
            if (call.stat == EStat::Block)
                block.push_back(call.amount);
        EXPECT_EQ(block, c.block);
        ASSERT_EQ(scene.env->damages.size(), c.damages);
        for (const auto& call : scene.env->damages) {
            EXPECT_EQ(call.targets, (std::vector<WorldObjectPtr>{enemy}));
            EXPECT_EQ(call.amount, 2);
        }
    }
}

// A play by the hero carrying the buff; the hero's buffs double records the values written.
TEST_F(CardBuffs, ReplaysQueueThePlayedCardAgain)
{
    struct Case {
        const char* script;
        std::int32_t value;
        ECardType type;
        std::size_t queued;
        std::vector<std::int32_t> written;
    };
    // The written values show the points being spent. DoubleImpact at 3 counts down 2, 1, 0 but
    // leaves one card in the queue, and at 1 it spends its point without queueing anything.
    // Duplication at 0 neither queues nor writes.
    const Case cases[] = {
        {"DoubleImpact", 1, ECardType::Attack, 0, {0}},
        {"DoubleImpact", 3, ECardType::Attack, 1, {2, 1, 0}}, // later queueings refused, points still spent
        {"DoubleImpact", 2, ECardType::Skill, 0, {}},
        {"Duplication", 2, ECardType::Skill, 1, {1}},
        {"Duplication", 0, ECardType::Skill, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + std::to_string(c.value));
        battle->queue.clear();
        // A new hero starts with an empty list of changes. Buffs from earlier cases are still
        // alive in heroBuffs, so the counts also depend on a buff ignoring plays by somebody else.
        auto hero = Hero();
        auto enemy = Creature(1);
        OnHero(hero, Asset(c.script), c.value);
        const auto card = Card(c.type);
        Play(hero, card, enemy);
        ASSERT_EQ(battle->queue.size(), c.queued);
        for (const auto& call : battle->queue) {
            EXPECT_EQ(call.card, card);
            EXPECT_EQ(call.target, enemy);
            EXPECT_EQ(call.player, hero);
            EXPECT_FALSE(call.autoUse);
        }
        std::vector<std::int32_t> written;
        for (const auto& [data, value] : hero->changed)
            written.push_back(value);
        EXPECT_EQ(written, c.written);
    }
}

TEST_F(CardBuffs, ComboFiresAtEveryNthPlayAndRefills)
{
    auto self = Creature(1);
    auto enemy = Creature(0);
    battle->targets = {enemy};
    // The damage of 5 comes from this variable on the fighter, not from the asset's variables or
    // the buff's value of 3.
    self->Set("combo_damage", Sys::Box::From(5));
    const auto combo = Asset("Combo", {}, Res::EAliveOp::Always);
    Apply(self, combo, 3);
    // Starting at 3, the third and the sixth play fire the combo and refill it, and the seventh
    // leaves 2. That gives two hits, and the start of the turn then brings the value back to 3.
    for (int i = 0; i < 7; ++i)
        Play(self, Card(ECardType::Skill));
    ASSERT_EQ(scene.env->damages.size(), 2u);
    EXPECT_EQ(scene.env->damages[0].amount, 5);
    EXPECT_EQ(ValueOf(self, combo), 2);
    Send<Raid::StartTurnEvent>(self);
    EXPECT_EQ(ValueOf(self, combo), 3);
    EXPECT_EQ(battle->enumCalls.size(), 2u) << "the enemies are taken once per combo";
}

TEST_F(CardBuffs, TimeWarpEndsTheTurnOfTheTwelfthPlayer)
{
    auto self = Creature(1);
    auto enemy = Creature(0);
    self->Set("timewarpstrength", Sys::Box::From(2));
    const auto warp = Asset("TimeWarp");
    Apply(self, warp, 12);
    // Even steps are the enemy's and odd ones the fighter's own, so six plays and five plays
    // together take the count from 12 to 1: both sides count.
    for (int i = 0; i < 11; ++i)
        Play(i % 2 ? FighterPtr(self) : FighterPtr(enemy), Card(ECardType::Skill));
    EXPECT_TRUE(battle->turnsEnded.empty());
    EXPECT_EQ(ValueOf(self, warp), 1);
    const auto last = Card(ECardType::Attack);
    last->fighter = enemy;
    Play(enemy, last);
    EXPECT_EQ(battle->turnsEnded, (std::vector<FighterPtr>{enemy}));
    EXPECT_EQ(BaseOf(self, Res::EBuff::Strength), 2);
    EXPECT_EQ(ValueOf(self, warp), 12) << "the count starts again";
}

// One move of each card type into the hand, into the exhaust pile and from draw to discard, to
// the buff's fighter (value 2): what the buff did.
TEST_F(CardBuffs, MoveReactionsWatchThePilesAndTheCardType)
{
    struct Case {
        const char* script;
        Vars vars;
        std::size_t damages; // at all enemies
        std::vector<std::int32_t> block;
        std::vector<std::int32_t> draws;
    };
    // Fifteen moves are sent per case, five card types by three routes. Block comes once per type,
    // since each type is exhausted once, and it is the StatValue of 1. The draws are the buff's
    // value of 2, once for each of the three Status moves.
    const Case cases[] = {
        // Status and Curse into the hand.
        {"ReflexiveSlice", {F("Damage", "4")}, 2, {}, {}},
        // Every move into the exhaust pile.
        {"RoughDefense", {I("Stat", static_cast<std::int32_t>(EStat::Block)), F("StatValue", "1")}, 0, {1, 1, 1, 1, 1}, {}},
        // Every move of a Status card, also from pile to pile.
        {"SystemReaction", {}, 0, {}, {2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        scene.env->damages.clear();
        scene.env->stats.clear();
        auto hero = Hero();
        auto enemy = Creature(1);
        battle->targets = {enemy};
        OnHero(hero, Asset(c.script, c.vars), 2);
        for (const auto type : {ECardType::Attack, ECardType::Skill, ECardType::Power, ECardType::Status, ECardType::Curse}) {
            // Active is the hand and Drawable the draw pile. The card is a new one for each move.
            Move(hero, Card(type), EDeck::Drawable, EDeck::Active);
            Move(hero, Card(type), EDeck::Active, EDeck::Exhausted);
            Move(hero, Card(type), EDeck::Drawable, EDeck::Discarded);
        }
        EXPECT_EQ(scene.env->damages.size(), c.damages);
        std::vector<std::int32_t> block;
        for (const auto& call : scene.env->stats)
            block.push_back(call.amount);
        EXPECT_EQ(block, c.block);
        std::vector<std::int32_t> draws;
        for (const auto& call : hero->draws) {
            draws.push_back(call.amount);
            EXPECT_TRUE(call.useDiscarded);
        }
        EXPECT_EQ(draws, c.draws);
    }
}

TEST_F(CardBuffs, SilenceMarksSkillsOutsideTheHandAndTakesTheMarksBack)
{
    auto hero = Hero();
    const auto skill = Card(ECardType::Skill);
    const auto inHand = Card(ECardType::Skill);
    const auto attack = Card(ECardType::Attack);
    // The cards lie in their piles before the buff exists, so the marks must come from applying it
    // and not from a move event.
    hero->AddCardInternal(skill, EDeck::Discarded, Res::EAddType::Tail);
    hero->AddCardInternal(attack, EDeck::Drawable, Res::EAddType::Tail);
    hero->ActiveInternal().push_back(inHand);
    const auto buff = OnHero(hero, Asset("Silence"), 1);
    EXPECT_TRUE(skill->IsSilenced());
    EXPECT_FALSE(inHand->IsSilenced());
    EXPECT_FALSE(attack->IsSilenced());
    buff->Destroy();
    EXPECT_FALSE(skill->IsSilenced());
}

TEST_F(CardBuffs, HexAddsItsCardForEveryPlayButAttacks)
{
    auto hero = Hero();
    const auto curse = Sys::MakeShared<Res::Card>();
    OnHero(hero, Asset("Hex", {R("Card", curse)}), 1);
    // The attack adds nothing, so the two spawns below belong to the skill and the power.
    Play(hero, Card(ECardType::Attack));
    Play(hero, Card(ECardType::Skill));
    Play(hero, Card(ECardType::Power));
    ASSERT_EQ(hero->spawns.size(), 2u);
    EXPECT_EQ(hero->spawns[0].data, curse);
    EXPECT_EQ(hero->spawns[0].dest, Res::EDestination::DrawRandom);
    EXPECT_FALSE(hero->spawns[0].showBlink);
    EXPECT_FALSE(hero->spawns[0].showPopup);
}

TEST_F(CardBuffs, OverloadSwitchesSkillsAsTheyEnterAndLeaveTheHand)
{
    auto hero = Hero();
    const auto skill = Card(ECardType::Skill);
    const auto attack = Card(ECardType::Attack);
    hero->ActiveInternal().push_back(skill);
    hero->ActiveInternal().push_back(attack);
    OnHero(hero, Asset("Overload"), 1);
    // A card without the variable counts as unmarked, the same as one that holds false. The type
    // is tested before the value is read as a bool.
    const auto exhaustMark = [](const std::shared_ptr<Raid::BattleCard>& card) {
        Sys::Box mark;
        return card->Get(Res::Card::ExhaustVariableName, mark) && mark.Is<bool>() && mark.Get<bool>();
    };
    EXPECT_TRUE(exhaustMark(skill));
    EXPECT_FALSE(exhaustMark(attack));
    // The skill stays in the hero's hand list throughout, as Move only sends the event. The mark
    // has to follow the piles named in the event.
    Move(hero, skill, EDeck::Active, EDeck::Discarded);
    EXPECT_FALSE(exhaustMark(skill));
    Move(hero, skill, EDeck::Discarded, EDeck::Active);
    EXPECT_TRUE(exhaustMark(skill));
    Move(hero, skill, EDeck::Active, EDeck::Exhausted);
    EXPECT_TRUE(exhaustMark(skill)) << "exhausting leaves it as it is";
}

TEST_F(CardBuffs, UnrestraintPlaysTheCardsItDrawsForFree)
{
    auto hero = Hero();
    auto enemy = Creature(1);
    battle->targets = {enemy};
    // The order matters, as the target lookups below are checked by index: the card aimed at an
    // enemy is played at a random one, and the card aimed at its player keeps Self.
    for (const auto target : {Res::ETarget::Enemy, Res::ETarget::Self}) {
        auto card = Card(ECardType::Attack);
        card->data->Target = target;
        hero->drawable.push_back(card);
    }
    // Built without OnApply, unlike in OnHero, so the draw at the start of the turn must work
    // without that step.
    const auto buff = Tidewell::MakeObject<Raid::BattleBuff>(world(), 2, Asset("Unrestraint"), hero, hero, scene.battle);
    heroBuffs.push_back(buff);
    Send<Raid::StartTurnEvent>(hero);
    ASSERT_EQ(hero->draws.size(), 1u);
    EXPECT_EQ(hero->draws[0].amount, 2);
    ASSERT_EQ(battle->queue.size(), 2u);
    EXPECT_TRUE(battle->queue[0].autoUse);
    ASSERT_EQ(battle->enumCalls.size(), 2u);
    EXPECT_EQ(battle->enumCalls[0].mode, Res::ETarget::RandomEnemy);
    EXPECT_EQ(battle->enumCalls[1].mode, Res::ETarget::Self);

    // The hero's buff is still alive here, so the empty queue also shows that it ignores another
    // fighter's turn.
    battle->queue.clear();
    auto rat = Creature(1);
    Apply(rat, Asset("Unrestraint"), 2);
    Send<Raid::StartTurnEvent>(rat);
    EXPECT_TRUE(battle->queue.empty()) << "a creature draws nothing";
}

} // namespace
} // namespace BuffScriptsTest

namespace BuffScriptsTest {
namespace {

// A card of cost 2 or 1 entering the hand on its own draws a cost from 0 to 3, stepping off its
// current cost: up while that stays below the maximum, else to the minimum.
TEST_F(CardBuffs, ConfusedRecostsCardsDrawnIntoTheHand)
{
    struct Case {
        const char* cost;
        std::int32_t drawn;
        std::int32_t result;
    };
    auto hero = Hero();
    OnHero(hero, Asset("Confused", {F("MinCost", "0"), F("MaxCost", "3")}), 1);
    // A drawn 2 on a card of cost 2 steps up to 3, which is not below the maximum, so it falls to
    // 0. A drawn 1 on cost 1 becomes 2. A drawn 3 on cost 2 differs from the current cost and
    // stands, so the maximum itself can be drawn.
    for (const Case c : {Case{"2", 2, 0}, Case{"1", 1, 2}, Case{"2", 3, 3}, Case{"0", 0, 1}}) {
        SCOPED_TRACE(std::string(c.cost) + " " + std::to_string(c.drawn));
        auto data = Sys::MakeShared<Res::Card>();
        data->SetName("Jab");
        data->SetGuid(Sys::Guid::NewGuid());
        data->ScriptType = "Headbutt";
        data->EnergyCost = c.cost;
        data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<ScriptVar>>(0));
        auto card = Tidewell::MakeObject<Raid::BattleCard>(world(), nullptr, data, hero, scene.battle);
        // One number is supplied for three moves. If either of the first two drew a cost, it would
        // be used up before the real draw, and the empty list at the end shows that the last move
        // took it.
        rng->raw = {c.drawn};
        Move(hero, card, EDeck::Discarded, EDeck::Active, card); // moved by something: no change
        Move(hero, card, EDeck::Active, EDeck::Discarded);       // not into the hand
        EXPECT_EQ(card->EnergyCost(), std::stoi(c.cost));
        Move(hero, card, EDeck::Drawable, EDeck::Active);
        EXPECT_EQ(card->EnergyCost(), c.result);
        EXPECT_TRUE(rng->raw.empty());
        card->Destroy();
    }
}

} // namespace
} // namespace BuffScriptsTest
