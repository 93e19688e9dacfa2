/*
 * Checks buffs driven by the turn cycle: those that act when their fighter's turn starts or ends,
 * and those that act on a player's hand when a side's turn comes. The fixture adds short senders
 * for these events and a player with a hand on a side object. Most tests apply one buff, send one
 * or more turn events, and compare the recorded calls, the buff's value or the fighter's state.
 * Several buffs are built with Always, since their behaviour at a value of 0 is the point and they
 * must still be there to show it.
 */
#include <gtest/gtest.h>

#include "BuffScriptFixture.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/Side.h"

namespace BuffScriptsTest {
namespace {

using Res::EStat;
using Raid::EDamageModifier;

// Adds turn events to the common fixture. Hand and SideTurn belong together: Hand stores the side
// that SideTurn then puts into its event, so Hand must run first.
class TurnBuffs : public BuffScripts {
protected:
    void EndTurn(const FighterPtr& fighter) { Send<Raid::EndTurnEvent>(fighter); }
    void StartTurn(const FighterPtr& fighter) { Send<Raid::StartTurnEvent>(fighter); }

    // A player fighter double with a hand of that many cards, alone on a side object.
    std::shared_ptr<RaidDoubles::PlayerFighter> Hand(std::size_t cards)
    {
        auto hero = scene.WithContext(scene.MakePlayerFighter(nullptr, 0));
        for (std::size_t i = 0; i < cards; ++i)
            hero->ActiveInternal().push_back(Card(Res::ECardType::Attack));
        // Replaces the side of an earlier call, so SideTurn always announces the one holding the
        // latest hand.
        side = Tidewell::MakeObject<Raid::Side>(world());
        side->AddInternal(hero);
        return hero;
    }
    void SideTurn()
    {
        auto evt = Sys::MakeShared<Raid::SideTurnToggledEvent>(battle);
        evt->Side = side;
        world().SendEvent(evt);
    }

    // Null until Hand is called.
    std::shared_ptr<Raid::Side> side;
};

// One end of turn of the buff's fighter (a creature with value 3 of the buff, one enemy): the calls
// it makes. Health changes count as stat calls of Health.
TEST_F(TurnBuffs, EndOfTurnBuffsActOnTheirFighterOrItsEnemies)
{
    struct Case {
        const char* script;
        Vars vars;
        std::vector<std::int32_t> damages; // amounts, in order
        std::vector<EDamageModifier> modifiers;
        bool atSelf;                       // the damage goes to the fighter itself
        std::vector<std::int32_t> health;
        std::vector<std::int32_t> block;
        std::int32_t strength;
        std::size_t announced;
    };
    // Amounts come from two places: AngerOfRed and HellShield deal their Damage variable, while
    // Constricted, Poisoning, HeavyArmor, Revitalize and StrengthUp use the buff's value of 3.
    // AngerOfRed also costs its fighter 1 health and is announced twice. ThornedVengeance has no
    // input here and still makes its damage call, with 0.
    const Case cases[] = {
        {"AngerOfRed", {F("Damage", "4")}, {4}, {EDamageModifier::Weak}, false, {-1}, {}, 0, 2},
        {"Constricted", {}, {3}, {EDamageModifier::Standard}, true, {}, {}, 0, 1},
        {"HeavyArmor", {}, {}, {}, false, {}, {3}, 0, 1},
        {"HellShield", {F("Damage", "5")}, {5}, {EDamageModifier::Weak}, false, {}, {}, 0, 1},
        {"Revitalize", {}, {}, {}, false, {3}, {}, 0, 1},
        {"StrengthUp", {}, {}, {}, false, {}, {}, 3, 0},
        {"Ritual", {}, {}, {}, false, {}, {}, 0, 0}, // not after the first turn
        {"ThornedVengeance", {}, {0}, {EDamageModifier::Weak}, false, {}, {}, 0, 1},
        {"Poisoning", {}, {3}, {EDamageModifier::None}, true, {}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        scene.env->damages.clear();
        scene.env->stats.clear();
        announced.clear();
        auto self = Creature(1);
        auto enemy = Creature(0);
        battle->targets = {enemy};
        Apply(self, Asset(c.script, c.vars), 3);
        EndTurn(self);
        // A buff that reacted to any end of turn would double its calls here and fail the
        // comparisons below.
        EndTurn(enemy); // not its turn
        std::vector<std::int32_t> amounts;
        std::vector<EDamageModifier> modifiers;
        for (const auto& call : scene.env->damages) {
            amounts.push_back(call.amount);
            modifiers.push_back(call.modify);
            EXPECT_EQ(call.targets, (std::vector<WorldObjectPtr>{c.atSelf ? FighterPtr(self) : FighterPtr(enemy)}));
            EXPECT_EQ(call.attacker, self);
        }
        EXPECT_EQ(amounts, c.damages);
        EXPECT_EQ(modifiers, c.modifiers);
        std::vector<std::int32_t> health;
        std::vector<std::int32_t> block;
        // Any stat other than Health lands in the block list, so an unexpected stat call makes
        // that comparison fail instead of going unnoticed.
        for (const auto& call : scene.env->stats)
            (call.stat == EStat::Health ? health : block).push_back(call.amount);
        EXPECT_EQ(health, c.health);
        EXPECT_EQ(block, c.block);
        EXPECT_EQ(BaseOf(self, Res::EBuff::Strength), c.strength);
        EXPECT_EQ(announced.size(), c.announced);
    }
}

TEST_F(TurnBuffs, PoisoningCountsItsTurnsFromTheFightersInput)
{
    struct Case {
        std::int32_t turns; // "owner.poison_attack_turns"; -1 for none
        std::int32_t ends;
        std::int32_t left;  // "buff.turns_left" after them
        bool alive;
    };
    // The count drops by one at each end of turn, and the buff goes when it lands exactly on 0.
    // Set to 3, it is gone after three ends. Unset or 0, it starts at 0 and goes straight to -1,
    // -2 and on, so the poison has no end.
    for (const Case c : {Case{3, 3, 0, false}, Case{-1, 3, -3, true}, Case{0, 2, -2, true}, Case{3, 2, 1, true}}) {
        SCOPED_TRACE(c.turns);
        scene.env->damages.clear();
        auto self = Creature(1);
        if (c.turns >= 0)
            self->Set("poison_attack_turns", Sys::Box::From(c.turns));
        const auto poison = Asset("Poisoning");
        // The buff is held here because its turns_left is read below even in the case where it has
        // already left the fighter.
        const auto buff = Apply(self, poison, 2);
        for (std::int32_t i = 0; i < c.ends; ++i)
            EndTurn(self);
        // Damage is dealt at every end, including the one that removes the buff.
        EXPECT_EQ(scene.env->damages.size(), static_cast<std::size_t>(c.ends));
        EXPECT_EQ(ValueOf(self, poison) != -1000, c.alive);
        Sys::Box left;
        ASSERT_TRUE(buff->Get("turns_left", left));
        EXPECT_EQ(Platform::Expressions::DynamicValue(left).Int32(), c.left);
    }
}

TEST_F(TurnBuffs, AStackOfPoisonStartsItsTurnsAgain)
{
    auto self = Creature(1);
    self->Set("poison_attack_turns", Sys::Box::From(2));
    const auto poison = Asset("Poisoning");
    Apply(self, poison, 2);
    EndTurn(self);
    // Turns left go 2, 1, back to 2 here, then 1 and 0. Without the restart the next end of turn
    // would remove the poison, while the test still finds it with 2 + 1 = 3 points.
    Apply(self, poison, 1); // stacked: two turns again
    EndTurn(self);
    EXPECT_EQ(ValueOf(self, poison), 3);
    EndTurn(self);
    EXPECT_EQ(ValueOf(self, poison), -1000);
}

// Turns 1 to 4 of the buff's fighter: the turns whose end gives it the base buff.
TEST_F(TurnBuffs, TurnCountedBuffsActAtTheTurnsTheyName)
{
    struct Case {
        const char* script;
        const char* turn;
        Res::EBuff type;
        std::vector<std::int32_t> turns;
    };
    // A Turn of 2 acts at 2 and 4, so it repeats instead of naming a single turn; -1 acts at every
    // turn and 0 at none. Ritual gets an empty Turn and skips just the first one.
    const Case cases[] = {
        {"IntangibleApplier", "2", Res::EBuff::Intangible, {2, 4}},
        {"IntangibleApplier", "-1", Res::EBuff::Intangible, {1, 2, 3, 4}},
        {"IntangibleApplier", "0", Res::EBuff::Intangible, {}},
        {"IntangibleApplier", "3", Res::EBuff::Intangible, {3}},
        {"Ritual", "", Res::EBuff::Strength, {2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.turn);
        auto self = Creature(1);
        Apply(self, Asset(c.script, {F("Turn", c.turn)}), 1);
        std::vector<std::int32_t> turns;
        for (std::int32_t turn = 1; turn <= 4; ++turn) {
            // Moves the fighter on to its next turn. The end of turn alone does not do that, and
            // these buffs go by the turn number.
            self->OnPreStartTurn();
            // Taken after the turn has begun and compared after its end, so only what the end of
            // turn gives is counted. The total itself would not do, since Strength keeps adding
            // up.
            const std::int32_t before = BaseOf(self, c.type);
            EndTurn(self);
            if (BaseOf(self, c.type) != before)
                turns.push_back(turn);
        }
        EXPECT_EQ(turns, c.turns);
    }
}

TEST_F(TurnBuffs, FadingKillsOnlyAtExactlyZero)
{
    for (const std::int32_t value : {0, -1, 1}) {
        SCOPED_TRACE(value);
        auto self = Creature(1);
        const auto fading = Asset("Fading", {}, Res::EAliveOp::Always);
        Apply(self, fading, 1);
        // ChangeBuff writes the value and does not add to it, so the three cases really run at 0,
        // -1 and 1. Always keeps the buff in place at 0 and below.
        self->ChangeBuff(fading, value);
        EndTurn(self);
        EXPECT_EQ(self->IsDead(), value == 0);
    }
}

TEST_F(TurnBuffs, SurpriseHitsWhenItRunsOutAndNeedsItsInput)
{
    auto self = Creature(1);
    auto enemy = Creature(0);
    battle->targets = {enemy};
    // The damage comes from this variable; the buff's value only decides when it strikes.
    self->Set("surprise_damage", Sys::Box::From(6));
    const auto surprise = Asset("Surprise", {}, Res::EAliveOp::Always);
    Apply(self, surprise, 2);
    EndTurn(self);
    EXPECT_TRUE(scene.env->damages.empty()) << "value 2";
    // Written outright, so the strike at 1 does not depend on what the first end of turn left
    // behind.
    self->ChangeBuff(surprise, 1);
    EndTurn(self);
    ASSERT_EQ(scene.env->damages.size(), 1u);
    EXPECT_EQ(scene.env->damages[0].amount, 6);
    EXPECT_EQ(scene.env->damages[0].modify, EDamageModifier::None);
}

TEST_F(TurnBuffs, HealerLooksForAnAllyMissingEnoughHealth)
{
    struct Case {
        std::int32_t healAmount; // -1 for none
        std::int32_t streak;     // "owner.healstreak"
        std::int32_t canHeal;
    };
    // The ally lacks 20 - 15 = 5 health. An amount of 5 is still enough and 6 is not, so the limit
    // is inclusive. With no amount set the same ally counts, and a streak of 0 turns the answer to
    // 0 whatever the ally lacks.
    for (const Case c : {Case{-1, 1, 1}, Case{5, 1, 1}, Case{6, 1, 0}, Case{-1, 0, 0}}) {
        SCOPED_TRACE(c.healAmount);
        battle->enumCalls.clear();
        auto self = Creature(1, 20, 20);
        auto ally = Creature(1, 15, 20);
        battle->targets = {self, ally};
        if (c.healAmount >= 0)
            self->Set("healamount", Sys::Box::From(c.healAmount));
        self->Set("healstreak", Sys::Box::From(c.streak));
        Apply(self, Asset("Healer"), 1);
        EndTurn(self);
        Sys::Box canHeal;
        ASSERT_TRUE(self->Get("canheal", canHeal));
        EXPECT_EQ(Platform::Expressions::DynamicValue(canHeal).Int32(), c.canHeal);
        // With a streak of 0 the test makes no claim about whether the battle was asked for
        // targets.
        if (c.streak != 0) {
            ASSERT_FALSE(battle->enumCalls.empty());
            EXPECT_EQ(battle->enumCalls.back().mode, static_cast<Res::ETarget>(37)) << "itself and its allies";
        }
    }
}

// Hand picks draw Next(count - 1), so the last card is never picked while two or more remain.
TEST_F(TurnBuffs, SideTurnBuffsPickHandCardsOfTheSidesFirstPlayer)
{
    struct Case {
        const char* script;
        const char* amount;
        std::size_t hand;
        std::vector<std::string> draws;
        Res::EDeck to;
    };
    // An amount of 0 still picks one card. The bound stays at 2 over three picks because the
    // double's hand does not shrink. A single card gives Next(0) and can be picked twice; an empty
    // hand must give no draw and no move.
    const Case cases[] = {
        {"Destruction", "0", 3, {"Next(2)"}, Res::EDeck::Thrash},
        {"Destruction", "3", 3, {"Next(2)", "Next(2)", "Next(2)"}, Res::EDeck::Thrash},
        {"Disarray", "2", 1, {"Next(0)", "Next(0)"}, Res::EDeck::Drawable},
        {"Destruction", "2", 0, {}, Res::EDeck::Thrash},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.amount);
        for (const auto& fighter : fighters)
            fighter->ClearBuffs(); // every carrier hears every side's turn
        rng->calls.clear();
        auto hero = Hand(c.hand);
        // Scripts one result per expected draw, alternating 0 and 1 to stay below the bound of 2,
        // or 0 for a single card. The same index is used below to find the card that should have
        // moved.
        for (std::size_t i = 0; i < c.draws.size(); ++i)
            rng->bounded.push_back(c.hand > 1 ? static_cast<std::int32_t>(i % 2) : 0);
        // The carrier is not on the hero's side object: the buff finds its hand through the side
        // named in the event.
        auto carrier = Creature(1);
        Apply(carrier, Asset(c.script, {F("CardsAmount", c.amount)}), 1);
        SideTurn();
        EXPECT_EQ(rng->calls, c.draws);
        ASSERT_EQ(hero->moves.size(), c.draws.size()); // the double leaves the hand as it is
        for (std::size_t i = 0; i < hero->moves.size(); ++i) {
            EXPECT_EQ(hero->moves[i].to, c.to);
            EXPECT_EQ(hero->moves[i].addType, Res::EAddType::Tail);
            EXPECT_EQ(hero->moves[i].card, hero->Active()[c.hand > 1 ? i % 2 : 0]);
        }
    }
}

TEST_F(TurnBuffs, FreezingFreezesOnceAndThawsExactlyItsCards)
{
    auto hero = Hand(3);
    const auto spared = hero->Active()[2];
    auto carrier = Creature(1);
    // Each pick leaves the pool before the next, unlike the moves above: index 1 out of three
    // cards, then index 0 of the two left, with the bound falling from 2 to 1. That freezes cards
    // 1 and 0 and spares the last.
    rng->bounded = {1, 0};
    const auto freezing = Asset("Freezing", {F("CardsAmount", "2")});
    Apply(carrier, freezing, 1);
    SideTurn();
    SideTurn(); // frozen once per fighter
    EXPECT_EQ(rng->calls, (std::vector<std::string>{"Next(2)", "Next(1)"}));
    EXPECT_TRUE(hero->Active()[0]->IsFrozen());
    EXPECT_TRUE(hero->Active()[1]->IsFrozen());
    EXPECT_FALSE(spared->IsFrozen());
    spared->SetFlag(Raid::EBattleCardFlag::Frozen, true); // frozen by something else
    // Writing 0 ends the buff, which must thaw the cards it froze itself and not whatever happens
    // to be frozen in the hand.
    carrier->ChangeBuff(freezing, 0);
    EXPECT_FALSE(hero->Active()[0]->IsFrozen());
    EXPECT_FALSE(hero->Active()[1]->IsFrozen());
    EXPECT_TRUE(spared->IsFrozen());
    Sys::Box used;
    // The mark is a variable of the carrier, so it can still be read once the buff is gone, and it
    // must be back at 0 by then.
    ASSERT_TRUE(carrier->Get("frozenused", used));
    EXPECT_EQ(Platform::Expressions::DynamicValue(used).Int32(), 0);
}

TEST_F(TurnBuffs, CountdownsAndLeavesAtTurnStarts)
{
    auto sleeper = Creature(1, 20, 20, Rat({"Wake"}));
    battle->sideCurrent = 1;
    const auto asleep = Asset("Asleep", {F("DamageAbility", "Wake")}, Res::EAliveOp::Always);
    Apply(sleeper, asleep, 3);
    EndTurn(sleeper);
    EXPECT_EQ(ValueOf(sleeper, asleep), 2);
    Damaged(sleeper, 0);
    EXPECT_TRUE(sleeper->Queue().empty()) << "blocked hits do not wake it";
    // Damage past block queues the ability and drops the value from 2 straight to 0, not by one or
    // by the damage.
    Damaged(sleeper, 2);
    EXPECT_EQ(sleeper->Queue().size(), 1u);
    EXPECT_EQ(ValueOf(sleeper, asleep), 0);

    auto ghost = Creature(1);
    const auto disappear = Asset("Disappear", {}, Res::EAliveOp::Always);
    // The 4 is not kept: the value reads 0 right after application, and the next start of its turn
    // takes the ghost away.
    Apply(ghost, disappear, 4);
    EXPECT_EQ(ValueOf(ghost, disappear), 0);
    StartTurn(ghost);
    EXPECT_TRUE(ghost->IsLeaved());

    auto coward = Creature(1);
    const auto flee = Asset("Flee", {}, Res::EAliveOp::Always);
    Apply(coward, flee, 1);
    EndTurn(Creature(0)); // any fighter's end of turn
    EXPECT_FALSE(coward->IsLeaved());
    // The end of turn above found a value of 1 and left the coward in place. Only at 0 does the
    // next one make it leave, and Always is what keeps the buff there to do so.
    coward->ChangeBuff(flee, 0);
    EndTurn(Creature(0));
    EXPECT_TRUE(coward->IsLeaved());
}

} // namespace
} // namespace BuffScriptsTest
