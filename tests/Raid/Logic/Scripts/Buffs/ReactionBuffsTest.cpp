/*
 * Checks buffs that answer something done to a fighter: a hit, a death, a departure or another
 * application of the same buff. Tests apply a buff, send the event, and compare the damage and
 * stat calls recorded by the scene's environment, often in order, since a transfer or a growing
 * reward shows only there. Tests that loop over cases share one scene, so they clear the records
 * they check before each case.
 */
#include <gtest/gtest.h>

#include "BuffScriptFixture.h"

namespace BuffScriptsTest {
namespace {

using Res::EStat;

// The amounts of the stat calls of that stat, in order.
std::vector<std::int32_t> Amounts(const RaidDoubles::Environment& env, EStat stat)
{
    // Keeps the order of the calls but drops their targets; a test that cares who was hit reads
    // env.stats itself.
    std::vector<std::int32_t> amounts;
    for (const auto& call : env.stats)
        if (call.stat == stat)
            amounts.push_back(call.amount);
    return amounts;
}

TEST_F(BuffScripts, AdjustmentCountsDamagePastBlockDownAndFiresAtZero)
{
    auto golem = Creature(1, 20, 20, Rat({"Adjust"}));
    battle->sideCurrent = 1;
    // Always lets the buff live on at 0 and below, which the -1 checked further down needs.
    const auto adjustment = Asset("Adjustment", {F("EnqueueAbility", "Adjust")}, Res::EAliveOp::Always);
    Apply(golem, adjustment, 10);
    Damaged(golem, 6);
    EXPECT_EQ(ValueOf(golem, adjustment), 4);
    EXPECT_TRUE(golem->Queue().empty());
    Damaged(golem, 5);
    // The count is not held at 0: 4 - 5 gives -1, and passing zero fires just as reaching it
    // would. One ability and one announcement after two hits show that the first hit did neither.
    EXPECT_EQ(ValueOf(golem, adjustment), -1);
    EXPECT_EQ(golem->Queue().size(), 1u);
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(BuffScripts, AFairySetsHealthToItsShareOfTheMaximum)
{
    struct Case {
        std::int32_t value;
        std::int32_t change;
    };
    // The value is a percentage of the maximum of 50: 30 gives 15, and 1 gives half a point, cut
    // to 0. The stat call is made even for that 0, and the buff is used up in both cases.
    for (const Case c : {Case{30, 15}, Case{1, 0}}) {
        SCOPED_TRACE(c.value);
        scene.env->stats.clear();
        // Starts at 0 health, as a fighter about to die would, so the change equals the health it
        // ends up with.
        auto hero = Creature(0, 0, 50);
        const auto fairy = Asset("FairyInABottle");
        Apply(hero, fairy, c.value);
        Send<Raid::PreDeathEvent>(hero);
        EXPECT_EQ(Amounts(*scene.env, EStat::Health), (std::vector<std::int32_t>{c.change}));
        EXPECT_EQ(ValueOf(hero, fairy), -1000) << "spent";
    }
}

TEST_F(BuffScripts, RebirthAddsACreatureWithItsShareOfHealthToTheNearest)
{
    struct Case {
        std::string share;
        std::int32_t healthMax;
        std::int32_t health;
    };
    // The share is taken from the maximum, not from the 3 health left. Both results are halves and
    // show rounding to the even neighbour: 50% of 25 is 12.5 and gives 12, while 75% of 50 is 37.5
    // and gives 38.
    for (const Case& c : {Case{"50", 25, 12}, Case{"75", 50, 38}}) {
        SCOPED_TRACE(c.share);
        battle->added.clear();
        auto egg = Creature(1, 3, c.healthMax);
        Apply(egg, Asset("Rebirth", {F("Health", c.share)}), 1);
        Raid::LeaveEvent left(egg);
        left.LeaveKind = Res::ELeaveKind::Escape;
        // A copy is sent, so changing LeaveKind below does not alter the event already delivered.
        world().SendEvent(Sys::MakeShared<Raid::LeaveEvent>(left));
        EXPECT_TRUE(battle->added.empty()) << "only a death brings it back";
        left.LeaveKind = Res::ELeaveKind::Death;
        world().SendEvent(Sys::MakeShared<Raid::LeaveEvent>(left));
        ASSERT_EQ(battle->added.size(), 1u);
        // The newcomer joins side 1, the side the egg was on.
        EXPECT_EQ(battle->added[0].first, 1u);
        const auto born = std::dynamic_pointer_cast<Raid::CreatureFighter>(battle->added[0].second);
        ASSERT_NE(born, nullptr);
        EXPECT_EQ(born->Health(), c.health);
        EXPECT_EQ(born->HealthMax(), c.healthMax);
        EXPECT_EQ(born->Data(), egg->Data());
        fighters.push_back(born);
    }
}

TEST_F(BuffScripts, VampirismHealsItsShareOfTheDamageToTheNearest)
{
    auto bat = Creature(0);
    // Made with MakeFighter, not Creature, because the buff heals only from hits on fighters that
    // are not creatures.
    auto hero = scene.MakeFighter(1);
    Apply(bat, Asset("Vampirism", {F("PercentOfHeal", "50")}), 1);
    // Half of 5, 7 and 1 is 2.5, 3.5 and 0.5, rounded to even as 2, 4 and 0. The 0 makes no stat
    // call and no announcement, hence two of each for three hits.
    for (const std::int32_t passed : {5, 7, 1})
        Damaged(hero, passed, bat);
    Damaged(Creature(1), 8, bat); // hits on creatures heal nothing
    EXPECT_EQ(Amounts(*scene.env, EStat::Health), (std::vector<std::int32_t>{2, 4}));
    EXPECT_EQ(announced.size(), 2u);
}

TEST_F(BuffScripts, APickpocketStealsFromBlockedHitsUpToTheVictimsSilver)
{
    auto thief = Creature(1);
    auto hero = scene.MakeFighter(0);
    // Less than the buff's 5, so the theft is capped at 3.
    hero->silver = 3;
    Apply(thief, Asset("Pickpocket"), 5);
    Damaged(hero, 0, thief);
    Damaged(hero, 4, nullptr); // not its hit
    // The victim's loss is recorded before the thief's gain, and both have the same size, so no
    // silver is created.
    EXPECT_EQ(Amounts(*scene.env, EStat::Silver), (std::vector<std::int32_t>{-3, 3}));
    EXPECT_EQ(scene.env->stats[0].targets, (std::vector<WorldObjectPtr>{hero}));
    EXPECT_EQ(scene.env->stats[1].targets, (std::vector<WorldObjectPtr>{thief}));
}

TEST_F(BuffScripts, ExplodeFiresOnlyOnTheApplicationThatLeavesOne)
{
    auto bomb = Creature(1);
    auto hero = Creature(0);
    battle->targets = {hero};
    bomb->Set("explodedamage", Sys::Box::From(7));
    const auto explode = Asset("Explode");
    // The first application leaves a value of 1 and sets it off. The second stacks to 2 and must
    // add no damage call.
    Apply(bomb, explode, 1);
    Apply(bomb, explode, 1);
    ASSERT_EQ(scene.env->damages.size(), 1u);
    EXPECT_EQ(scene.env->damages[0].amount, 7);
    EXPECT_EQ(scene.env->damages[0].modify, Raid::EDamageModifier::Standard);
    EXPECT_EQ(battle->enumCalls.size(), 2u) << "the enemies are taken twice";
}

TEST_F(BuffScripts, DefensiveModeChangesItsStatOnEveryApplication)
{
    auto self = Creature(0);
    const auto mode = Asset("DefensiveMode", {I("Stat", static_cast<std::int32_t>(EStat::Block)), F("StatValue", "3")});
    Apply(self, mode, 1);
    // The value is now 2, yet the stat changes by 3 again: the amount comes from StatValue and is
    // not multiplied by the stack.
    Apply(self, mode, 1);
    EXPECT_EQ(Amounts(*scene.env, EStat::Block), (std::vector<std::int32_t>{3, 3}));
}

// Reactions to one hit on the buff's fighter (side 1, buff value 2) by an enemy and one by itself,
// each with that much past block: the totals they leave.
TEST_F(BuffScripts, HitReactionsAnswerTheHitsTheyWatch)
{
    struct Case {
        const char* script;
        Vars vars;
        std::int32_t passed;
        std::size_t damages; // damage calls made, all at the enemy
        std::int32_t strength;
        std::int32_t strengthDown;
        std::vector<std::int32_t> block;
    };
    // Angry and Shifting answer both hits: 2 + 2 Strength, 4 + 4 StrengthDown. Malleable starts at
    // InitialAmount and gives one more each time, 2 then 3. ShieldOfFire and Spikes strike back
    // even when nothing passes block, but for two hits they make one call, the one at the enemy.
    const Case cases[] = {
        {"Angry", {}, 4, 0, 4, 0, {}},
        {"Angry", {}, 0, 0, 0, 0, {}},
        {"Shifting", {}, 4, 0, 0, 8, {}},
        {"IronCuddle", {}, 4, 0, 0, 0, {2}}, // its value spent on the first
        {"IronCuddle", {}, 0, 0, 0, 0, {}},
        {"Malleable", {F("InitialAmount", "2")}, 4, 0, 0, 0, {2, 3}},
        {"ShieldOfFire", {F("Damage", "3")}, 0, 1, 0, 0, {}},
        {"Spikes", {}, 0, 1, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + std::to_string(c.passed));
        scene.env->damages.clear();
        scene.env->stats.clear();
        auto self = Creature(1);
        auto enemy = Creature(0);
        Apply(self, Asset(c.script, c.vars), 2);
        Damaged(self, c.passed, enemy);
        // The fighter's hit on itself separates scripts that watch any hit from those that answer
        // enemies: striking back here would add a second damage call with the wrong target.
        Damaged(self, c.passed, self);
        EXPECT_EQ(scene.env->damages.size(), c.damages);
        for (const auto& call : scene.env->damages)
            EXPECT_EQ(call.targets, (std::vector<WorldObjectPtr>{enemy}));
        EXPECT_EQ(BaseOf(self, Res::EBuff::Strength), c.strength);
        EXPECT_EQ(BaseOf(self, Res::EBuff::StrengthDown), c.strengthDown);
        EXPECT_EQ(Amounts(*scene.env, EStat::Block), c.block);
    }
}

} // namespace
} // namespace BuffScriptsTest
