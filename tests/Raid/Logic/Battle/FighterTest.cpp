/*
 * Checks how a fighter takes hits, heals, dies, runs its turns and leaves, and how it classifies
 * tools and itself. Most tests make a fighter through the fixture, prepare it with Put and
 * ChangeStat, act on it once or twice, then compare its state with the logged events. The logs
 * gather everything since the fixture was built, so a test that asserts on exact contents clears
 * them after its preparation. The last test stands outside the fixture, because it needs the buff
 * factory to be unset.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "FighterFixture.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace FighterTest {
namespace {

using Res::EBuff;
using Res::EStat;

class FighterDamage : public Fixture {};

// One hit on a fresh fighter (health 10) under the given buffs and block, with a weapon of the
// given kind; what the defence made of it.
struct HitCase {
    const char* name;
    std::vector<std::pair<EBuff, std::int32_t>> buffs;
    bool invulnerable;
    std::int32_t block;
    const char* weapon; // "attack", "skill", "ability" or "none"
    std::int32_t amount;
    bool useBlock;
    // The damage after the defence but before the block is taken off: 8 against a block of 5 gives
    // actual 8, blocked 5, and a health loss of 3.
    std::int32_t actual;
    std::int32_t blocked;
    std::int32_t blockAfter;
    std::int32_t healthAfter;
};

TEST_F(FighterDamage, TheVictimsDefenceAndBlockShapeEachHit)
{
    // The expected numbers fit this arithmetic: vulnerable turns 7 into 10 (10.5 without its
    // fraction) and 2 into 3, using the 1.5 passed with the hit; a mystic defence of 30 takes 2 of
    // 7, leaving 5; a ferocious assault of 5 adds 2 to 3. With dexterity or frail a hit of 5 is
    // still blocked in full, but only 3 of the 10 block is used up, leaving 7; with no weapon the
    // whole 5 goes.
    const std::vector<HitCase> cases = {
        {"block absorbs first", {}, false, 5, "attack", 8, true, 8, 5, 0, 7},
        {"a piercing hit leaves the block", {}, false, 5, "attack", 8, false, 8, 0, 5, 2},
        {"vulnerable to an attack card", {{EBuff::Vulnerable, 1}}, false, 0, "attack", 7, true, 10, 0, 0, 0},
        {"vulnerable to an ability", {{EBuff::Vulnerable, 1}}, false, 0, "ability", 2, true, 3, 0, 0, 7},
        {"vulnerable but a skill", {{EBuff::Vulnerable, 1}}, false, 0, "skill", 7, true, 7, 0, 0, 3},
        {"mystic defence against an attack", {{EBuff::MysticDefence, 30}}, false, 0, "attack", 7, true, 5, 0, 0, 5},
        {"mystic defence ignores a skill", {{EBuff::MysticDefence, 30}}, false, 0, "skill", 7, true, 7, 0, 0, 3},
        {"ferocious assault adds half", {{EBuff::FerociousAssault, 5}}, false, 0, "none", 3, true, 5, 0, 0, 5},
        {"invulnerable takes nothing", {}, true, 0, "attack", 9, true, 0, 0, 0, 10},
        {"invulnerable takes nothing of 1", {}, true, 0, "attack", 1, true, 0, 0, 0, 10},
        {"intangible takes 1", {{EBuff::Intangible, 1}}, false, 0, "attack", 9, true, 1, 0, 0, 9},
        {"intangible takes 1 of 1", {{EBuff::Intangible, 1}}, false, 0, "attack", 1, true, 1, 0, 0, 9},
        {"dexterity corrects the block a card takes", {{EBuff::Dexterity, 2}}, false, 10, "attack", 5, true, 5, 5, 7, 10},
        {"frail corrects it after", {{EBuff::Frail, 1}}, false, 10, "attack", 5, true, 5, 5, 7, 10},
        {"no weapon: no block buffs", {{EBuff::Dexterity, 2}}, false, 10, "none", 5, true, 5, 5, 5, 10},
        {"a heal skips defence and block", {{EBuff::Intangible, 1}}, false, 5, "attack", -4, true, -4, 0, 5, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto victim = Make();
        // A heal starts from 6 so that 4 points end exactly at the maximum of 10 and none is cut
        // off.
        victim->health = c.amount < 0 ? 6 : 10;
        for (const auto& [type, value] : c.buffs)
            victim->Held().Put(type, value);
        victim->IsInvulnerable(c.invulnerable);
        if (c.block > 0)
            victim->ChangeStat(EStat::Block, c.block, nullptr, nullptr);
        WorldObjectPtr weapon;
        // Compared as std::string, because == on two char pointers would compare addresses. "none"
        // matches no branch and leaves the weapon null.
        if (std::string(c.weapon) == "attack")
            weapon = Card(Res::ECardType::Attack);
        else if (std::string(c.weapon) == "skill")
            weapon = Card(Res::ECardType::Skill);
        else if (std::string(c.weapon) == "ability")
            weapon = scene.Make<RaidDoubles::BattleAbility>();
        // The cases share one fixture, so the log must hold this case's hit alone.
        damages.clear();

        // No attacker is given, so only the victim's buffs and block can shape the number.
        const auto result = victim->DealDamage(Raid::Damage(c.amount, c.useBlock, 1.5f), nullptr, weapon);
        EXPECT_EQ(result.Initial, c.amount);
        EXPECT_EQ(result.Actual, c.actual);
        EXPECT_EQ(result.Blocked, c.blocked);
        EXPECT_EQ(victim->Block(), c.blockAfter);
        EXPECT_EQ(victim->Health(), c.healthAfter);
        // A hit counts even when invulnerability brings it down to 0; only the incoming amount has
        // to be other than 0.
        EXPECT_EQ(victim->HitsTotal(), 1);
        ASSERT_EQ(damages.size(), 1u);
        EXPECT_EQ(damages[0].Initial, c.amount);
        EXPECT_EQ(damages[0].Actual, c.actual);
        EXPECT_EQ(damages[0].Blocked, c.blocked);
        EXPECT_EQ(damages[0].Health, c.healthAfter);
    }
}

TEST_F(FighterDamage, AHitReportsItsStatChangesThenTheDamageThenTheDeath)
{
    auto victim = Make();
    auto attacker = Make();
    auto weapon = Card(Res::ECardType::Attack);
    // Starts the turn, without which no EndTurn would be expected in the event list. It comes
    // before the block is given, since starting a turn cuts block that no bastion keeps.
    victim->OnPreStartTurn();
    victim->ChangeStat(EStat::Block, 2, nullptr, nullptr);
    // Drops the events of the preparation, such as the one for gaining block.
    events.clear();
    statChanges.clear();

    // 12 less the block of 2 is 10, exactly the victim's health, so the hit is fatal with nothing
    // left over.
    const auto result = victim->DealDamage(Raid::Damage(12, true, 1.5f), attacker, weapon);
    EXPECT_TRUE(result.Fatal);
    EXPECT_EQ(result.Health, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"StatChanged", "StatChanged", "DamageApplied", "PreDeath", "EndTurn",
                                                "Death"}))
        << "the block, the health, the hit, then the death check (a fighter whose turn runs ends it)";
    ASSERT_EQ(statChanges.size(), 2u);
    EXPECT_EQ(statChanges[0]->Type, EStat::Block);
    EXPECT_EQ(statChanges[0]->Change, -2);
    EXPECT_EQ(statChanges[1]->Type, EStat::Health);
    EXPECT_EQ(statChanges[1]->Change, -10);
    EXPECT_EQ(statChanges[1]->Value, 0);
    EXPECT_EQ(statChanges[1]->Source, attacker);
    EXPECT_EQ(statChanges[1]->Weapon, weapon);
    EXPECT_TRUE(victim->IsDead());
    EXPECT_EQ(victim->DeathKind(), Raid::EKind::Card);

    // The dead take nothing: no hit counted, no event.
    events.clear();
    const auto again = victim->DealDamage(Raid::Damage(3, true, 1.5f), attacker, weapon);
    EXPECT_TRUE(again.Fatal);
    EXPECT_EQ(again.Initial, 0);
    EXPECT_EQ(victim->HitsTotal(), 1);
    EXPECT_TRUE(events.empty());
    // Block is refused as well: the change reported for a dead fighter is 0.
    EXPECT_EQ(victim->ChangeStat(EStat::Block, 5, nullptr, nullptr), 0);
}

TEST_F(FighterDamage, AZeroHitCountsNothingButIsReported)
{
    auto victim = Make();
    const auto result = victim->DealDamage(Raid::Damage(0, true, 1.5f), nullptr, nullptr);
    EXPECT_EQ(result.Actual, 0);
    EXPECT_EQ(victim->HitsTotal(), 0);
    // Neither block nor health moved, so there is no StatChanged.
    EXPECT_EQ(events, (std::vector<std::string>{"DamageApplied"}));
}

TEST_F(FighterDamage, AHealThroughChangeStatIsANegativeHit)
{
    auto fighter = Make();
    fighter->health = 4;
    fighter->Held().Put(EBuff::Intangible, 1);
    // The two calls use opposite signs: a health change of +4 becomes a hit of -4, and the hit's
    // number is what comes back. Intangible, which would cut a real hit to 1, leaves it alone.
    EXPECT_EQ(fighter->ChangeStat(EStat::Health, 4, nullptr, nullptr), -4);
    EXPECT_EQ(fighter->Health(), 8);
    EXPECT_EQ(fighter->HitsTotal(), 1);
    ASSERT_EQ(damages.size(), 1u);
    EXPECT_EQ(damages[0].Initial, -4);
    EXPECT_EQ(damages[0].Actual, -4);
    EXPECT_EQ(events, (std::vector<std::string>{"StatChanged", "DamageApplied"})) << "one signed health event";
    EXPECT_EQ(statChanges[0]->Change, 4);
}

TEST_F(FighterDamage, DeathChecksHonourPreDeathUndeadAndTheSelfKind)
{
    // A pre-death subscriber that heals cancels the death; the hit was still fatal.
    auto saved = Make();
    // The hook refers to the local fighter and runs between the health reaching 0 and the decision
    // on death.
    onPreDeath = [&] { saved->health = 1; };
    const auto hit = saved->DealDamage(Raid::Damage(15, true, 1.5f), nullptr, nullptr);
    EXPECT_FALSE(saved->IsDead());
    ASSERT_FALSE(damages.empty());
    // DamageApplied is sent before the pre-death event, so the logged hit is fatal, while the
    // returned result is settled after the heal and is not.
    EXPECT_TRUE(damages.back().IsFatal);
    EXPECT_FALSE(hit.Fatal);
    // Taken off so that the deaths below do not reach back to this fighter.
    onPreDeath = nullptr;

    // An undead fighter at 0 stays; a further hit at 0 changes nothing and checks nothing.
    auto undead = Make();
    undead->IsUndead(true);
    undead->DealDamage(Raid::Damage(10, true, 1.5f), nullptr, nullptr);
    EXPECT_EQ(undead->Health(), 0);
    EXPECT_FALSE(undead->IsDead());
    // Cleared before the flag is taken away, so the empty list shows that neither losing the
    // undead state nor the hit after it starts a death check. That check needs a health change,
    // and health is already at 0.
    preDeathKinds.clear();
    undead->IsUndead(false);
    undead->DealDamage(Raid::Damage(3, true, 1.5f), nullptr, nullptr);
    EXPECT_TRUE(preDeathKinds.empty());
    EXPECT_FALSE(undead->IsDead());

    // Suicide is the fighter's own doing, through the defence: an intangible fighter loses 1.
    auto brave = Make();
    brave->Held().Put(EBuff::Intangible, 1);
    brave->Suicide(nullptr);
    EXPECT_EQ(brave->Health(), 9);
    // With intangible gone the same call takes the remaining 9 and kills.
    brave->Held().items.clear();
    preDeathKinds.clear();
    brave->Suicide(nullptr);
    EXPECT_TRUE(brave->IsDead());
    EXPECT_EQ(preDeathKinds, (std::vector<Raid::EKind>{Raid::EKind::Self}));
    EXPECT_EQ(brave->DeathKind(), Raid::EKind::Self);

    // Resurrection clears the death once.
    EXPECT_TRUE(brave->Resurrect(0.5f, Raid::EResurrect::Free, nullptr));
    EXPECT_FALSE(brave->IsDead());
    // The first call already ended the death, so there is nothing left to resurrect from.
    EXPECT_FALSE(brave->Resurrect(0.5f, Raid::EResurrect::Free, nullptr));
}

class FighterTurns : public Fixture {};

TEST_F(FighterTurns, BastionKeepsBlockAtTurnStartAndFollowsItDown)
{
    struct Case {
        std::int32_t block, bastion, blockAfter;
    };
    // The block kept is the smaller of block and bastion: 10 with 4 keeps 4, 3 with 4 keeps 3.
    // With no bastion, or a negative one, nothing is kept.
    for (const auto& c : std::vector<Case>{{10, 4, 4}, {3, 4, 3}, {10, 0, 0}, {10, -2, 0}}) {
        SCOPED_TRACE(c.block * 100 + c.bastion);
        auto fighter = Make();
        fighter->ChangeStat(EStat::Block, c.block, nullptr, nullptr);
        // A bastion of 0 means no buff at all. The negative one is made infinite, because
        // CheckBuffs would drop an ordinary buff at -2.
        if (c.bastion != 0)
            fighter->Held().Put(EBuff::Bastion, c.bastion, c.bastion < 0);
        EXPECT_TRUE(fighter->IsTurnEnded()) << "a new fighter waits for its first turn";
        fighter->OnPreStartTurn();
        EXPECT_EQ(fighter->Block(), c.blockAfter);
        EXPECT_FALSE(fighter->IsTurnEnded());
        EXPECT_EQ(fighter->Turn(), 1);
    }
    // A block that falls below the bastion's value pulls the value down with it.
    auto fighter = Make();
    fighter->ChangeStat(EStat::Block, 6, nullptr, nullptr);
    fighter->Held().Put(EBuff::Bastion, 5);
    // The block goes from 6 to 2, below the bastion's 5, so the bastion drops to 2. While the
    // block stays at or above it, as it was at 6, the value is left alone.
    fighter->DealDamage(Raid::Damage(4, true, 1.5f), nullptr, nullptr);
    EXPECT_EQ(fighter->Block(), 2);
    EXPECT_EQ(fighter->GetBuffValue(EBuff::Bastion), 2);
}

TEST_F(FighterTurns, EndTurnLeaveAndTheFlagsTheyLeave)
{
    auto fighter = Make();
    fighter->Join(1, 3);
    EXPECT_EQ(fighter->Side(), 1u);
    EXPECT_EQ(fighter->Index(), 3);
    fighter->OnPreStartTurn();
    fighter->EndTurn();
    EXPECT_TRUE(fighter->IsTurnEnded());
    // Starting the turn ran no expiry check; ending it ran one.
    EXPECT_EQ(fighter->Held().checks, 1);

    fighter->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
    // The second call must do nothing: one Leave event, and the buffs cleared once.
    fighter->Leave(Res::ELeaveKind::Escape, Raid::EKind::Rules);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Leave"), 1);
    EXPECT_TRUE(fighter->IsLeaved());
    EXPECT_TRUE(fighter->IsDormant());
    EXPECT_EQ(fighter->Held().clears, 1);
    EXPECT_EQ(fighter->ChangeStat(EStat::Health, -3, nullptr, nullptr), 0) << "the gone are not changed";

    auto unsided = Make();
    // The largest 32-bit unsigned number, which is -1 converted, marks a fighter that has not
    // joined a side.
    EXPECT_EQ(unsided->Side(), 4294967295u);
    unsided->IsInvulnerable(true);
    unsided->IsInvulnerable(true);
    // Setting a flag to the value it already has sends nothing. The log was not cleared, so this
    // also shows that the first fighter sent no status change.
    EXPECT_EQ(std::count(events.begin(), events.end(), "StatusChanged"), 1);
}

TEST_F(FighterTurns, VariablesAndStatsThatAFighterDoesNotKeep)
{
    auto fighter = Make();
    fighter->Held().Put(EBuff::Strength, 3);
    fighter->Held().Put(EBuff::Weak, 2);
    fighter->ChangeStat(EStat::Block, 4, nullptr, nullptr);
    fighter->Join(0, 5);
    Sys::Box value;
    // Names are matched as spelled here, with "Index" capitalised. Buffs that are not held, such
    // as dexterity, read as 0 and still count as known names.
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"health", 10}, {"health_max", 10}, {"energy", 0}, {"block", 4}, {"hits", 0},  {"turn", 0},
        {"Index", 5},   {"strength", 3},    {"dexterity", 0}, {"weak", 2}, {"vulnerable", 0}, {"potions_max", 0},
    };
    for (const auto& [name, number] : expected) {
        ASSERT_TRUE(fighter->Get(name, value)) << name;
        EXPECT_EQ(value.Get<std::int32_t>(), number) << name;
    }
    try {
        // WithHealth passes this stat on to the production class, which refuses it with the stat's
        // name as the message.
        fighter->ChangeStat(EStat::StrengthBase, 2, nullptr, nullptr);
        FAIL() << "a stat the fighter does not keep";
    } catch (const Sys::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "StrengthBase");
    }
    EXPECT_EQ(Raid::Fighter::GetKind(fighter, fighter), Raid::EKind::Self);
    EXPECT_EQ(fighter->GetKind(fighter), Raid::EKind::Self);
    EXPECT_EQ(fighter->GetKind(Card(Res::ECardType::Skill)), Raid::EKind::Card);
    EXPECT_EQ(fighter->GetKind(nullptr), Raid::EKind::Rules);
}

// A tool's kind is remembered by its class: tools of every kind asked in turn, again and again,
// each still answers its own class's kind, whatever was asked before it.
TEST_F(FighterTurns, AToolsKindIsItsClassesWhateverWasAskedBefore)
{
    const auto relic = Tidewell::MakeObject<Raid::Relic>(world(), 0, Sys::MakeShared<Res::Relic>(), nullptr, nullptr, 0,
                                                         false);
    const auto side = Tidewell::MakeObject<Raid::Side>(world());
    // Keep the number of tools odd. The last round steps by two modulo the count, which for 7
    // gives 0, 2, 4, 6, 1, 3, 5; with an even count it would visit half of them twice and miss the
    // rest.
    const std::pair<Raid::WorldObjectPtr, Raid::EKind> tools[] = {
        {scene.Make<RaidDoubles::BattleBuff>(), Raid::EKind::Buff},
        {Card(Res::ECardType::Attack), Raid::EKind::Card},
        {relic, Raid::EKind::Relic},
        {scene.Make<RaidDoubles::BattleAbility>(), Raid::EKind::Card},
        {side, Raid::EKind::Rules},
        {Make(), Raid::EKind::Rules},
        {nullptr, Raid::EKind::Rules},
    };
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < std::size(tools); ++i) {
            // Forwards, then backwards, then every other one first.
            const std::size_t at = round == 1 ? std::size(tools) - 1 - i : round == 2 ? (2 * i) % std::size(tools) : i;
            EXPECT_EQ(Raid::Fighter::GetKindStatic(tools[at].first.get()), tools[at].second) << round << " " << at;
        }
}

TEST_F(FighterTurns, DestroyingAFighterDestroysItsBuffsAndEndsItsSubscriptions)
{
    auto fighter = Make();
    const auto buffs = fighter->BuffsPtr();
    ASSERT_NE(buffs, nullptr);
    EXPECT_LT(fighter->Id(), buffs->Id()) << "the fighter is made before its buffs";
    EXPECT_EQ(static_cast<Buffs&>(*buffs).initialized, 1);
    // The post files a fighter's subscriptions under its id, taken here as a signed number. It is
    // read before Destroy so that the same key can be looked up afterwards.
    const auto id = static_cast<std::int32_t>(fighter->Id());
    EXPECT_TRUE(world().Post()->Users().ContainsKey(id));
    fighter->Destroy();
    EXPECT_TRUE(buffs->IsDestroyed());
    world().SendEvent(Sys::MakeShared<Raid::StartBattleEvent>(nullptr)); // the post drops slots when it next runs
    EXPECT_FALSE(world().Post()->Users().ContainsKey(id));
}

class FighterClasses : public Fixture {};

// The battle sorts its fighters by the class each one's constructors name, not by a cast: every
// constructor of either class, one run for a subclass (as a test double's is), answers what the
// cast does, and a fighter of neither class is neither.
TEST_F(FighterClasses, EveryWayOfMakingAFighterAnswersWhatACastWould)
{
    // Local subclasses run the production constructors as a base, where the class named by the
    // constructor and the object's full type differ.
    struct CreatureDouble final : WithHealth<Raid::CreatureFighter> {
        using WithHealth::WithHealth;
    };
    struct PlayerDouble final : WithHealth<Raid::PlayerFighter> {
        using WithHealth::WithHealth;
    };
    Res::CreatureInfo info;
    info.Data = Sys::MakeShared<Res::Creature>();
    // The order matters: the checks after the loop pick a creature at index 0 and a player at
    // index 3.
    const std::vector<std::pair<const char*, std::shared_ptr<Raid::Fighter>>> fighters = {
        {"creature by health", Creature(nullptr)},
        {"creature by drawn health",
         Tidewell::MakeObject<Raid::CreatureFighter>(world(), info, scene.battle, "3", "3", nullptr)},
        {"creature subclass", Make<CreatureDouble>()},
        {"player subclass", Make<PlayerDouble>()},
        {"neither", Make<Fighter>()},
        {"blank creature", std::make_shared<Raid::CreatureFighter>(Sys::Blank())},
        {"blank player", std::make_shared<Raid::PlayerFighter>(Sys::Blank())},
    };
    for (const auto& [name, fighter] : fighters) {
        EXPECT_EQ(fighter->AsPlayerFighter(), dynamic_cast<const Raid::PlayerFighter*>(fighter.get())) << name;
        EXPECT_EQ(fighter->AsCreatureFighter(), dynamic_cast<const Raid::CreatureFighter*>(fighter.get())) << name;
    }
    // The loop would also pass if both sides were null throughout, so one known creature and one
    // known player must give real pointers.
    EXPECT_NE(fighters[0].second->AsCreatureFighter(), nullptr);
    EXPECT_NE(fighters[3].second->AsPlayerFighter(), nullptr);
}

// With no double put in place a fighter makes the concrete collection itself: it never goes
// without its buffs, and nothing has to be registered first.
TEST(FighterBuffs, AFighterWithoutASubstituteMakesTheConcreteCollection)
{
    // A plain TEST is used because the fixture would register its buff double. The previous
    // factory is put back at the end for the tests that follow.
    const auto previous = Raid::Buffs::RegisterFactory(nullptr);
    RaidDoubles::Scene scene;
    // Unlike WithHealth, this fighter passes no buff factory to its base, so the choice of
    // collection is left to the production code.
    struct Bare final : Raid::Fighter {
        using Fighter::Fighter;
        std::int32_t Health() const override { return 0; }
        std::int32_t HealthMax() const override { return 1; }
        std::int32_t Silver() const override { return 0; }
        std::int32_t PotionsMax() const override { return 0; }
        void OnAfterStep() override {}
    };
    const auto fighter = Tidewell::MakeObject<Bare>(scene.world.Stub(), nullptr, scene.battle);
    const auto buffs = fighter->BuffsPtr();
    ASSERT_NE(buffs, nullptr);
    // On a reference to a class with virtual methods typeid gives the object's real type, so a
    // collection of a derived class would fail here.
    const Raid::Buffs& made = *buffs;
    EXPECT_EQ(typeid(made), typeid(Raid::Buffs));
    EXPECT_EQ(fighter->BuffsPtr()->Items().Count(), 0);
    Raid::Buffs::RegisterFactory(previous);
}

} // namespace
} // namespace FighterTest
