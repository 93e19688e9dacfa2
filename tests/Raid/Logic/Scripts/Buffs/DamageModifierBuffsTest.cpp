/*
 * Runs buff scripts by name and checks what they do to hits and to their fighter's state. A test
 * builds fighters, puts on a buff with Apply, lets Hit work out a damage, and uses Damaged or Send
 * for the events that follow. Scripts draw their numbers from three places: the buff's value, the
 * variables given to Asset, and variables set on the fighter. Results are read back from the
 * returned damage, the buff values, the ability queue and the calls recorded by the doubles. A
 * reading of -1000 means that the buff or variable is absent, which keeps it apart from a stored
 * 0.
 */
#include <gtest/gtest.h>

#include "BuffScriptFixture.h"
#include "Platform/Tidewell/World/WorldPost.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"

namespace BuffScriptsTest {
namespace {

using Res::EBuff;
using Res::ECardFlag;
using Res::ECardType;
using Raid::EDamageModifier;

// Answers -1000 for a variable the fighter lacks, a number the tests here expect for nothing else,
// so a missing variable cannot pass for a stored 0.
std::int32_t VarOf(const Raid::Fighter& fighter, const char* name)
{
    // Read through DynamicValue rather than unboxed as an int32, so the tests do not depend on the
    // number type a formula leaves in the box.
    Sys::Box value;
    return fighter.Get(name, value) ? Platform::Expressions::DynamicValue(value).Int32() : -1000;
}

TEST_F(BuffScripts, TheLastHitGuardCutsTheHitThenShedsDebuffsAndForcesTheAbility)
{
    struct Case {
        std::int32_t hit;
        std::int32_t landed;
        bool guarded;
    };
    // With 10 health and 5 block, a hit of 15 is the smallest that kills. The guard cuts such hits
    // to 10 + 5 - 1 = 14, which leaves 1 health; a hit of 14 already leaves 1, so it must pass
    // untouched with its usual coefficient of 1.5.
    for (const Case c : {Case{20, 14, true}, Case{15, 14, true}, Case{14, 14, false}}) {
        SCOPED_TRACE(c.hit);
        auto rat = Creature(1, 10, 20, Rat({"Hide"}));
        battle->sideCurrent = 1;
        rat->ChangeStat(Res::EStat::Block, 5, rat, nullptr);
        // Two points of Weak give the guard a debuff to shed: 0 afterwards shows that it acted, 2
        // that it did not.
        rat->ApplyBuff(rat->Context(), (*scene.host)[EBuff::Weak], rat, Sys::Box::From(2), nullptr);
        Apply(rat, Asset("Invulnerable", {F("Ability", "Hide")}), 1);

        const Raid::Damage damage = Hit(nullptr, rat, c.hit);
        EXPECT_EQ(damage.Amount, c.landed);
        EXPECT_FLOAT_EQ(damage.VulnerableCoeff, c.guarded ? 1.0f : 1.5f);
        // The same event with 0 past block is sent in all three cases, so what follows can differ
        // only through the hit worked out before it. Keep Hit ahead of Damaged.
        Damaged(rat, 0);
        EXPECT_EQ(rat->IsInvulnerable(), c.guarded);
        EXPECT_EQ(BaseOf(rat, EBuff::Weak), c.guarded ? 0 : 2);
        EXPECT_EQ(rat->Queue().size(), c.guarded ? 1u : 0u);
    }
}

TEST_F(BuffScripts, FlyingHalvesEveryHitAndFallsWhenItsCountRunsOut)
{
    auto bat = Creature(1, 20, 20, Rat({"Fall"}));
    battle->sideCurrent = 1;
    // Always keeps the buff on the bat when its count reaches 0. Without that it could not be read
    // as 0 below, nor be refilled at the next turn start.
    const auto flying = Asset("Flying", {F("FallingAbility", "Fall")}, Res::EAliveOp::Always);
    Apply(bat, flying, 2);
    EXPECT_EQ(Hit(nullptr, bat, 7).Amount, 3);
    // The negative hit pins the rounding: -3.5 becomes -3, so halves are cut toward zero and not
    // downward.
    EXPECT_EQ(Hit(nullptr, bat, -7).Amount, -3);

    Damaged(bat, 0); // blocked hits count too
    EXPECT_EQ(ValueOf(bat, flying), 1);
    EXPECT_TRUE(bat->Queue().empty());
    // The second hit takes the count from 1 to 0, and that step queues the falling ability. The
    // hit before it left 1 and the queue empty.
    Damaged(bat, 3);
    EXPECT_EQ(ValueOf(bat, flying), 0);
    EXPECT_EQ(bat->Queue().size(), 1u);

    // The refill comes from the fighter's own "threshold", not from the value 2 the buff was
    // applied with.
    bat->Set("threshold", Sys::Box::From(4));
    Send<Raid::StartTurnEvent>(bat);
    EXPECT_EQ(ValueOf(bat, flying), 4);
}

// Each outgoing or incoming modifier on one hit of 10 (5 for strikes) from the buff's fighter on
// side 0 at a fighter of side 1 (or of its own side).
TEST_F(BuffScripts, DamageModifiersChangeTheHitsTheyAreMadeFor)
{
    // Strike is an Attack card that also carries the IsStrike flag, while None passes a null
    // weapon to Hit.
    enum class Weapon { None, Strike, Attack, Skill };
    struct Case {
        const char* script;
        Vars vars;
        std::int32_t value;
        Res::EAliveOp alive;
        Weapon weapon;
        // Swaps the roles: the other fighter attacks and the buff's fighter is hit.
        bool incoming;
        bool ownSide;
        EDamageModifier modify;
        // Block given to the buff's fighter itself, not to the one being hit; 0 leaves it without
        // any.
        std::int32_t block;
        std::int32_t amount;
        std::int32_t landed;
    };
    using A = Res::EAliveOp;
    // Rows come in pairs that differ in one condition. WeakenedStrikes takes its value off only
    // while its fighter has block and the modifier is Strength or Weak: 5 - 3 = 2, and 2 - 3 stops
    // at 0. Fractions differ by script: Frostbite's quarter off 10 leaves 7.5 and lands as 8, but
    // BurningSigil turns 5.5 into 5 and 16.5 into 16. BlessedStrikes leaves a hit of 0 at 0
    // instead of adding its bonus.
    const Case cases[] = {
        {"BladeMaster", {}, 4, A::Always, Weapon::Strike, false, false, EDamageModifier::Standard, 0, 5, 9},
        {"BladeMaster", {}, 4, A::Always, Weapon::Attack, false, false, EDamageModifier::Standard, 0, 5, 5},
        // Its own value written to 0 removes it at once under GreaterZero: no bonus.
        {"BladeMaster", {}, 4, A::GreaterZero, Weapon::Strike, false, false, EDamageModifier::Standard, 0, 5, 5},
        {"StrikeDummy", {}, 3, A::GreaterZero, Weapon::Strike, false, false, EDamageModifier::None, 0, 5, 8},
        {"StrikeDummy", {}, 3, A::GreaterZero, Weapon::Skill, false, false, EDamageModifier::None, 0, 5, 5},
        {"Weapon", {}, 2, A::GreaterZero, Weapon::Attack, false, false, EDamageModifier::None, 0, 10, 12},
        {"Weapon", {}, 2, A::GreaterZero, Weapon::Attack, false, true, EDamageModifier::None, 0, 10, 10},
        {"Weapon", {}, 2, A::GreaterZero, Weapon::Skill, false, false, EDamageModifier::None, 0, 10, 10},
        {"Frostbite", {F("DamagePercent", "25")}, 1, A::GreaterZero, Weapon::None, false, false,
         EDamageModifier::None, 0, 10, 8},
        {"Frostbite", {F("DamagePercent", "12.5")}, 1, A::GreaterZero, Weapon::None, false, false,
         EDamageModifier::None, 0, 40, 35},
        {"WeakenedStrikes", {}, 3, A::Always, Weapon::None, false, false, EDamageModifier::Strength, 4, 5, 2},
        {"WeakenedStrikes", {}, 3, A::Always, Weapon::None, false, false, EDamageModifier::Weak, 4, 2, 0},
        {"WeakenedStrikes", {}, 3, A::Always, Weapon::None, false, false, EDamageModifier::Piercing, 4, 5, 5},
        {"WeakenedStrikes", {}, 3, A::Always, Weapon::None, false, false, EDamageModifier::None, 4, 5, 5},
        {"WeakenedStrikes", {}, 3, A::Always, Weapon::None, false, false, EDamageModifier::Standard, 0, 5, 5},
        {"BlessedStrikes", {}, 1, A::GreaterZero, Weapon::None, false, false, EDamageModifier::None, 0, 5, 7},
        {"BlessedStrikes", {}, 1, A::GreaterZero, Weapon::None, false, false, EDamageModifier::None, 0, 0, 0},
        {"BurningSigil", {F("ExplodeThreshold", "99"), F("OutcomeDamagePenalty", "50")}, 1, A::GreaterZero,
         Weapon::None, false, false, EDamageModifier::None, 0, 11, 5},
        {"BurningSigil", {F("ExplodeThreshold", "99"), F("OutcomeDamagePenalty", "50")}, 1, A::GreaterZero,
         Weapon::None, false, true, EDamageModifier::None, 0, 11, 11},
        {"BurningSigil", {F("ExplodeThreshold", "99"), F("IncomeDamageBonus", "50")}, 1, A::GreaterZero,
         Weapon::Attack, true, false, EDamageModifier::None, 0, 11, 16},
        {"BurningSigil", {F("ExplodeThreshold", "99"), F("IncomeDamageBonus", "50")}, 1, A::GreaterZero,
         Weapon::Skill, true, false, EDamageModifier::None, 0, 11, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + std::to_string(c.amount));
        auto self = Creature(0);
        auto other = Creature(c.ownSide ? 0 : 1);
        // BlessedStrikes takes its bonus from this variable and not from its value: applied with
        // 1, it still turns 5 into 7.
        self->Set("blessed_strikes_attack_bonus", Sys::Box::From(2));
        if (c.block > 0)
            self->ChangeStat(Res::EStat::Block, c.block, self, nullptr);
        // Comes after the input and the block are set, so a script that looks at them on
        // application finds them in place.
        Apply(self, Asset(c.script, c.vars, c.alive), c.value);
        WorldObjectPtr weapon;
        if (c.weapon != Weapon::None)
            weapon = Card(c.weapon == Weapon::Skill ? ECardType::Skill : ECardType::Attack,
                          c.weapon == Weapon::Strike ? ECardFlag::IsStrike : ECardFlag::None);
        const auto damage = c.incoming ? Hit(other, self, c.amount, weapon, c.modify)
                                       : Hit(self, other, c.amount, weapon, c.modify);
        EXPECT_EQ(damage.Amount, c.landed);
    }
}

TEST_F(BuffScripts, APumpkinBottleSetsTheVulnerableCoefficientOfHitsTaken)
{
    auto self = Creature(0);
    // The value is a percentage on top of 1: 20 gives 1 + 20 / 100 = 1.2, in place of the 1.5 that
    // an unguarded hit shows in the first test.
    Apply(self, Asset("GourdPumpkinBottle"), 20);
    EXPECT_FLOAT_EQ(Hit(nullptr, self, 10).VulnerableCoeff, 1.2f);
}

TEST_F(BuffScripts, FuryDrawsOncePerHitAndMultipliesBelowItsProbability)
{
    for (const std::int32_t probability : {0, 100, 50}) {
        SCOPED_TRACE(probability);
        auto self = Creature(0);
        self->Set("fury_of_the_berserker_damage_mul", Sys::Box::From(3));
        self->Set("fury_of_the_berserker_probability", Sys::Box::From(probability));
        Apply(self, Asset("FuryOfTheBerserker"), 1);
        // Cleared after Apply, so that the list holds the draws of the four hits alone.
        rng->calls.clear();
        // These draws sit on the edges of the comparison, which is strict. At 50, a draw of 49
        // multiplies 4 to 12 and a draw of 50 does not; at 0 even a draw of 0 fails, and at 100
        // even 99 passes.
        rng->bounded = {49, 50, 0, 99};
        std::vector<std::int32_t> landed;
        for (int i = 0; i < 4; ++i)
            landed.push_back(Hit(self, nullptr, 4).Amount);
        // One draw per hit is expected at 0 and 100 too, where the outcome is already certain. A
        // shortcut there would shift later draws from the same generator.
        EXPECT_EQ(rng->calls, (std::vector<std::string>(4, "Next(100)")));
        if (probability == 0)
            EXPECT_EQ(landed, (std::vector<std::int32_t>{4, 4, 4, 4}));
        else if (probability == 100)
            EXPECT_EQ(landed, (std::vector<std::int32_t>{12, 12, 12, 12}));
        else
            EXPECT_EQ(landed, (std::vector<std::int32_t>{12, 4, 12, 4}));
    }
}

TEST_F(BuffScripts, ABurningSigilBurnsAtTurnEndsAndExplodesOnItsSideAtTheThreshold)
{
    auto self = Creature(1);
    auto ally = Creature(1);
    // The explosion must hit this whole list, while the burn at the turn's end must hit its own
    // fighter alone, although the ally stands here too.
    battle->targets = {self, ally};
    const auto sigil = Asset("BurningSigil", {F("Damage", "2"), F("ExplodeThreshold", "3")});
    // 2 is below the threshold of 3, so applying it does nothing yet. The end of turn then burns
    // for value times Damage, 2 x 2 = 4.
    Apply(self, sigil, 2);
    EXPECT_TRUE(scene.env->damages.empty());
    Send<Raid::EndTurnEvent>(self);
    ASSERT_EQ(scene.env->damages.size(), 1u);
    EXPECT_EQ(scene.env->damages[0].amount, 4);
    EXPECT_EQ(scene.env->damages[0].targets, (std::vector<WorldObjectPtr>{self}));

    Apply(self, sigil, 1); // 3: explodes on itself and its allies with 3 x 2
    ASSERT_EQ(scene.env->damages.size(), 2u);
    EXPECT_EQ(scene.env->damages[1].amount, 6);
    EXPECT_EQ(scene.env->damages[1].targets, (std::vector<WorldObjectPtr>{self, ally}));
    EXPECT_EQ(scene.env->damages[1].modify, EDamageModifier::None);
    EXPECT_EQ(scene.env->damages[1].attacker, self);
    EXPECT_EQ(battle->enumCalls.back().mode, static_cast<Res::ETarget>(37));
    EXPECT_EQ(ValueOf(self, sigil), -1000) << "its value went to 0";
}

TEST_F(BuffScripts, ConvertersHandTheirValueToTheBuiltInBuff)
{
    auto self = Creature(0);
    // Has to be set before Apply, because the hand-over happens on application: the built-in buff
    // gets this 3, not the 1 passed to Apply.
    self->Set("fercious_assault_attack_bonus", Sys::Box::From(3));
    self->Set("fercious_assault_damage_increase", Sys::Box::From(7));
    const auto assault = Apply(self, Asset("FerociousAssault", {}, Res::EAliveOp::Always), 1);
    EXPECT_EQ(BaseOf(self, EBuff::FerociousAssault), 3);
    Sys::Box increase;
    // The increase is kept on the buff object, copied from the fighter's variable, so it is read
    // from what Apply returned.
    ASSERT_TRUE(assault->Get("damage_increase", increase));
    EXPECT_EQ(increase.Get<std::int32_t>(), 7);

    const auto mastery = Asset("ShieldMastery");
    Apply(self, mastery, 5);
    EXPECT_EQ(BaseOf(self, EBuff::ShieldMastery), 5);
    // Once its 5 points are handed over, the converter is gone, so the two buffs do not count side
    // by side.
    EXPECT_EQ(ValueOf(self, mastery), -1000);
}

TEST_F(BuffScripts, RunicInsightSpendsOnePointPerAttackHit)
{
    auto self = Creature(0);
    self->Set("runic_insight_attack_bonus", Sys::Box::From(2));
    const auto insight = Asset("RunicInsight");
    Apply(self, insight, 2);
    const auto attack = Card(ECardType::Attack);
    // The skill goes first, so a value of 1 after both hits proves that it spent nothing and the
    // attack spent one point.
    EXPECT_EQ(Hit(self, nullptr, 5, Card(ECardType::Skill)).Amount, 5);
    EXPECT_EQ(Hit(self, nullptr, 5, attack).Amount, 7);
    EXPECT_EQ(ValueOf(self, insight), 1);
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(BuffScripts, SlowGrowsWithEveryCardPlayedAndResetsAtItsTurnEnd)
{
    auto self = Creature(1);
    const auto slow = Asset("Slow", {F("DamageInc", "10")}, Res::EAliveOp::Always);
    Apply(self, slow, 1);
    const auto attack = Card(ECardType::Attack);
    // Sent without a fighter and still counted, so the count does not depend on who played the
    // card.
    Send<Raid::CardAppliedEvent>(nullptr);
    Send<Raid::CardAppliedEvent>(nullptr);
    EXPECT_EQ(ValueOf(self, slow), 3);
    // Value times DamageInc: 1 from Apply plus two cards makes 3, and 3 x 10 = 30 percent turns a
    // hit of 10 into 13. Only the attack gets it; the skill stays at 10.
    EXPECT_EQ(VarOf(*self, "currentdamageinc"), 30);
    EXPECT_EQ(Hit(nullptr, self, 10, attack).Amount, 13);
    EXPECT_EQ(Hit(nullptr, self, 10, Card(ECardType::Skill)).Amount, 10);
    Send<Raid::EndTurnEvent>(self);
    // Reads 0 and not -1000 because Always keeps the emptied buff on the fighter.
    EXPECT_EQ(ValueOf(self, slow), 0);
    EXPECT_EQ(VarOf(*self, "currentdamageinc"), 30) << "the increase stays until the next card";
}

TEST_F(BuffScripts, SetVarWritesZeroWhenBuiltAndItsFormulaOnEveryApplication)
{
    auto self = Creature(0);
    const auto mark = Asset("SetVar", {F("VarName", "owner.mark"), F("VarValue", "buff.value * 2")});
    Apply(self, mark, 3);
    EXPECT_EQ(VarOf(*self, "mark"), 6);
    // The formula runs after stacking: 3 + 1 = 4 gives 8, where the newly added point alone would
    // give 2.
    Apply(self, mark, 1);
    EXPECT_EQ(VarOf(*self, "mark"), 8);

    Apply(self, Asset("SetVar", {F("VarName", "bare"), F("VarValue", "5")}), 1);
    EXPECT_EQ(VarOf(*self, "bare"), -1000) << "a name without a dot is stored nowhere";
}

} // namespace
} // namespace BuffScriptsTest
