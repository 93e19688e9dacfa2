/*
 * Exercises a creature's life in battle: how its health is set, how it picks the ability it
 * intends to use, how it plays that ability on its targets, and how it dies, leaves or is
 * resurrected. The tests build creature data in memory, queue raw random numbers in `rng->raw`,
 * and compare the resulting ability ids, logged events, recorded random calls and captured log
 * lines with exact values. An intent is chosen first, then played and cleared, so tests that play
 * a turn must start the enemy turn before it. Because recorders keep filling as a test runs, they
 * are cleared just before the step being checked.
 */
#include <gtest/gtest.h>

#include "FighterFixture.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Battle/Intent.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/LogCapture.h"

namespace FighterTest {
namespace {

using Raid::Intent;
using Res::EUsageType;

// The id that stands for no ability: the result when nothing can be chosen and the state after an
// intent is played or its creature dies.
constexpr std::uint32_t Null = Intent::NullAbility;

// Builds small creature data so that a test states only what matters to it: names, weights, streak
// limits, conditions and the number of appear abilities. Logged events land in `events` under the
// short names given in the constructor, which is what the tests compare against.
class CreatureTest : public Fixture {
protected:
    CreatureTest() { Log<Raid::CreatureIntentToggledEvent>("IntentToggled"); Log<Raid::CreatureCardUsedEvent>("CardUsed"); }

    // An empty condition leaves the usage enabled, while "0" evaluates to false and disables it.
    // The target is set to the enemy side, so a played ability goes to the battle double's
    // targets.
    static std::shared_ptr<Res::CreatureAbilityEntry> Entry(std::string condition = {})
    {
        auto entry = Sys::MakeShared<Res::CreatureAbilityEntry>();
        entry->Condition = std::move(condition);
        entry->Target = Res::ETarget::Enemy;
        return entry;
    }
    // Weight comes before streak here because nearly all tests give a weight and few give a
    // streak.
    static Res::CreatureAbilityUsage Usage(std::string name, std::string weight, std::string streak = {},
                                           std::string condition = {})
    {
        // The resource type takes the streak before the weight, the reverse of this helper's
        // parameters. Both are strings, so swapping them would still compile and would quietly
        // turn weights into streak limits.
        return {std::move(name), std::move(streak), std::move(weight), Entry(std::move(condition))};
    }
    // The usages keep their order, and a usage's position becomes the index in its ability id.
    // `appear` is only a count, since appear abilities have no name or weight here.
    static std::shared_ptr<Res::Creature> Data(std::vector<Res::CreatureAbilityUsage> usages, std::size_t appear = 0)
    {
        auto data = Sys::MakeShared<Res::Creature>();
        data->SetName("Rat");
        data->UseByDefault = Sys::Array<Res::CreatureAbilityUsage>(usages.size());
        std::copy(usages.begin(), usages.end(), data->UseByDefault.begin());
        // A sized array of shared pointers starts out null, so the loop below must give every
        // place an entry of its own.
        data->UseBefore = Sys::Array<std::shared_ptr<Res::CreatureAbilityEntry>>(appear);
        for (auto& entry : data->UseBefore)
            entry = Entry();
        return data;
    }
    // A battle double holding the creature on side 1, whose targets are `targets`.
    std::shared_ptr<RaidDoubles::Battle> BattleOf(const std::shared_ptr<Raid::CreatureFighter>& creature,
                                                  std::vector<FighterPtr> targets = {})
    {
        // The creature joins side 1 at place 0 before the battle is made around it; the tests that
        // set `sideCurrent` to 1 rely on this side.
        creature->Join(1, 0);
        auto battle = scene.MakeBattle({creature});
        battle->targets = std::move(targets);
        return battle;
    }
    // The id of the creature's own default usage at `index`, counted from 0 in the order given to
    // Data.
    static std::uint32_t Default(std::uint32_t index) { return Intent::MakeId(EUsageType::Default, index); }
};

// With two different bounds the maximum health is min + raw % (max - min). For "6" and "9" with
// raw 2 that is 6 + 2 % 3 = 8. The given health of 9 is then not below 8, so the creature starts
// at its full 8.
TEST_F(CreatureTest, HealthIsDrawnFromItsExpressionsWithOneDrawOrNone)
{
    struct Case {
        std::string min, max;
        // The smallest 32-bit value as `given` means that no health was given. The cases write it
        // as -2147483647 - 1 because 2147483648 does not fit an int before the minus sign is
        // applied.
        std::int32_t given, raw;
        std::int32_t healthMax, health;
        std::size_t draws;
    };
    const std::vector<Case> cases = {
        {"10", "14", -2147483647 - 1, 7, 13, 13, 1},  // 10 + 7 % 4
        {"10", "14", -2147483647 - 1, 8, 10, 10, 1},  // the maximum itself is never drawn
        {"12", "12", -2147483647 - 1, 0, 12, 12, 0},  // equal bounds: no draw
        {"", "", -2147483647 - 1, 0, 1, 1, 0},        // no expressions: 1
        {"6", "", 4, 0, 6, 4, 0},                     // a given health below the maximum is kept
        {"6", "9", 9, 2, 8, 8, 1},                    // one at or above it is not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.min + ".." + c.max);
        Res::CreatureInfo info;
        info.Data = Sys::MakeShared<Res::Creature>();
        // One raw value is queued even for the cases that expect no draw; the call count below
        // shows whether it was asked for.
        rng->raw = {c.raw};
        rng->calls.clear();
        auto creature = Tidewell::MakeObject<Raid::CreatureFighter>(world(), info, scene.battle, c.min, c.max, nullptr, c.given);
        EXPECT_EQ(creature->HealthMax(), c.healthMax);
        EXPECT_EQ(creature->Health(), c.health);
        EXPECT_EQ(rng->calls.size(), c.draws);
        rng->raw.clear();
    }
}

// The chosen usage is the first whose running total is above r. A covers r below 1 and B covers 1
// up to 4, so raw 2^29 gives exactly r = 1 and falls to B, while 64 less stays just under 1 and
// gives A. If C's weight of 5 were counted, the total would be 9 and these borders would move.
TEST_F(CreatureTest, TheIntentDrawsOnceOverTheWeightsOfTheUsagesThatAreNotDisabled)
{
    // Weights 1 and 3 and a third usage whose condition fails: r = 4 * draw / 2^31.
    auto data = Data({Usage("A", "1"), Usage("B", "3"), Usage("C", "5", {}, "0")});
    struct Case {
        std::int32_t raw;
        std::uint32_t chosen;
    };
    // The largest draws round up to the total in single precision, and a draw that is not below
    // any running total chooses nothing.
    for (const auto& c : std::vector<Case>{{0, Default(0)}, {(1 << 29) - 64, Default(0)}, {1 << 29, Default(1)},
                                           {2147483000, Default(1)}, {2147483646, Null}}) {
        SCOPED_TRACE(c.raw);
        // A new creature for each case, so no streak or earlier intent from the previous one can
        // affect the choice.
        auto rat = Creature(data);
        rng->raw = {c.raw};
        rng->calls.clear();
        EXPECT_EQ(rat->ChooseAbility(), c.chosen);
        EXPECT_EQ(rng->calls, (std::vector<std::string>{"Next()"}));
    }
    // Every usage disabled: the draw still happens, and nothing is chosen.
    auto none = Creature(Data({Usage("A", "0"), Usage("B", "-2")}));
    // A zero weight and a negative one both disable a usage, without any condition. The negative
    // weight must not be taken off the total either.
    rng->raw = {5};
    rng->calls.clear();
    EXPECT_EQ(none->ChooseAbility(), Null);
    EXPECT_EQ(rng->calls.size(), 1u);
    // No usages at all: no draw.
    auto empty = Creature(Data({}));
    rng->calls.clear();
    EXPECT_EQ(empty->ChooseAbility(), Null);
    EXPECT_TRUE(rng->calls.empty());
}

// However many usages a creature has, the draw walks them all in their order: the first, one in
// the middle past a disabled one, and the last are chosen for the same parts of the total.
TEST_F(CreatureTest, TheIntentDrawsAlikeOverFewAndManyUsages)
{
    // The expected ids depend only on the count, so a size that was walked in a different way
    // would show up as a mismatch.
    for (const std::size_t count : {std::size_t{3}, std::size_t{16}, std::size_t{17}, std::size_t{40}}) {
        SCOPED_TRACE(count);
        std::vector<Res::CreatureAbilityUsage> usages;
        // Only the second usage is disabled, so the total weight is count - 1 and the ids after it
        // are one ahead of their running totals: U2 ends at 2, U3 at 3.
        for (std::size_t i = 0; i < count; ++i)
            usages.push_back(Usage("U" + std::to_string(i), "1", {}, i == 1 ? "0" : ""));
        const auto data = Data(std::move(usages));
        // r = (count - 1) * raw / 2^31 over the count - 1 usages left, each of weight 1.
        const auto rawAt = [count](double r) {
            return static_cast<std::int32_t>(r / static_cast<double>(count - 1) * 2147483648.0);
        };
        const struct {
            std::int32_t raw;
            std::uint32_t chosen;
        } cases[] = {
            {0, Default(0)},
            {rawAt(1.5), Default(2)}, // the disabled second usage is passed over
            {rawAt(static_cast<double>(count) - 1.5), Default(static_cast<std::uint32_t>(count - 1))},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.raw);
            auto rat = Creature(data);
            rng->raw = {c.raw};
            rng->calls.clear();
            EXPECT_EQ(rat->ChooseAbility(), c.chosen);
            EXPECT_EQ(rng->calls.size(), 1u);
        }
    }
}

// A has a streak limit of 2 and B has none. One use of A leaves it enabled, the second brings the
// streak up to the limit and disables it, and a use of B breaks the streak and frees A again. The
// apply counter is not reset by that: A, A, B gives 3.
TEST_F(CreatureTest, AStreakLimitDisablesAUsageUntilAnotherIsUsed)
{
    auto rat = Creature(Data({Usage("A", "1", "2"), Usage("B", "1")}));
    // A reference to the live intent, so the checks below see the changes made by the OnApply
    // calls.
    const auto& intent = *rat->Intent();
    auto& context = *rat->Context();
    EXPECT_FALSE(intent.IsEntryDisabled(context, Default(0)));
    rat->Intent()->OnApply(Default(0));
    EXPECT_FALSE(intent.IsEntryDisabled(context, Default(0)));
    rat->Intent()->OnApply(Default(0));
    EXPECT_EQ(intent.Streak(), 2);
    EXPECT_TRUE(intent.IsEntryDisabled(context, Default(0)));
    EXPECT_FALSE(intent.IsEntryDisabled(context, Default(1)));
    rat->Intent()->OnApply(Default(1));
    EXPECT_FALSE(intent.IsEntryDisabled(context, Default(0)));
    EXPECT_EQ(intent.ApplyCounter(), 3);
}

// Weights and streaks read as plain numbers choose as the same values written as formulas do.
TEST_F(CreatureTest, PlainAndFormulaWeightsAndStreaksChooseAlike)
{
    const auto plain = Data({Usage("A", "1", "2"), Usage("B", "3"), Usage("C", "10", "", "0")});
    // The same values spelled as sums, products and quotients: weights 1, 3 and 10, and a streak
    // limit of 2. C is disabled by its condition in both sets, so the total stays 4.
    const auto formulas = Data({Usage("A", "0+1", "1+1"), Usage("B", "6/2"), Usage("C", "5*2", "", "0")});
    // The raw values sit on both sides of the border between A and B and at the top of the range,
    // where a small difference in the computed weights would change the answer.
    for (const std::int32_t raw : {0, (1 << 29) - 64, 1 << 29, 2147483000, 2147483646}) {
        SCOPED_TRACE(raw);
        std::uint32_t chosen[2] = {};
        for (int i = 0; i < 2; ++i) {
            auto rat = Creature(i == 0 ? plain : formulas);
            rng->raw = {raw};
            chosen[i] = rat->ChooseAbility();
        }
        // Only agreement is checked here; which id belongs to which raw value is pinned by the
        // test of the weighted draw above.
        EXPECT_EQ(chosen[0], chosen[1]);
    }
    // Two uses of A reach its limit of 2 whichever way the limit is written, while B, which has no
    // limit, stays enabled.
    for (const auto& data : {plain, formulas}) {
        auto rat = Creature(data);
        auto& context = *rat->Context();
        rat->Intent()->OnApply(Default(0));
        rat->Intent()->OnApply(Default(0));
        EXPECT_TRUE(rat->Intent()->IsEntryDisabled(context, Default(0)));
        EXPECT_FALSE(rat->Intent()->IsEntryDisabled(context, Default(1)));
    }
}

// Forced abilities wait in a queue that ChooseAbility empties from the front, one per call, before
// it turns to the weighted draw. An unknown name is refused and leaves nothing behind, or the
// second choice would not be followed by an empty queue.
TEST_F(CreatureTest, ForcedAbilitiesComeFirstInTheOrderTheyWereForced)
{
    auto rat = Creature(Data({Usage("A", "1"), Usage("B", "1")}));
    auto battle = BattleOf(rat);
    battle->sideCurrent = 1; // the creatures' turn: nothing is re-chosen now
    EXPECT_TRUE(rat->EnqueueAbility("A"));
    EXPECT_TRUE(rat->EnqueueAbility("B"));
    EXPECT_FALSE(rat->EnqueueAbility("Z"));
    rng->calls.clear();
    EXPECT_EQ(rat->ChooseAbility(), Default(0));
    EXPECT_EQ(rat->ChooseAbility(), Default(1));
    EXPECT_TRUE(rng->calls.empty()) << "a forced ability draws nothing";

    // During the player's turn an empty name re-chooses at once.
    battle->sideCurrent = 0;
    // Raw 0 gives r = 0, which falls to the first usage. A draw is needed now because both forced
    // abilities have already been taken.
    rng->raw = {0};
    events.clear();
    // The empty name matches no usage but is still accepted: it asks for a new choice instead of
    // forcing an ability, and the changed intent is announced once.
    EXPECT_TRUE(rat->EnqueueAbility(""));
    EXPECT_EQ(rat->AbilityIdCurrent(), Default(0));
    EXPECT_EQ(events, (std::vector<std::string>{"IntentToggled"}));
}

// Follows one creature through its turns: no intent, a chosen one, one kept while charging, then
// played. The turn plays whatever intent is held at that moment, so OnStartEnemyTurn has to come
// before DoTurn.
TEST_F(CreatureTest, TurnsPlayTheShownAbilityOnEveryTargetAndChargingKeepsIt)
{
    auto rat = Creature(Data({Usage("Bite", "1")}));
    auto hero = Make();
    auto other = Make();
    BattleOf(rat, {hero, other});

    rat->DoTurn();
    EXPECT_EQ(rat->Intent()->ApplyCounter(), 0) << "no intent: nothing happens";
    rng->raw = {0};
    rat->OnStartEnemyTurn();
    ASSERT_EQ(rat->AbilityIdCurrent(), Default(0));
    // With the Charging buff in place, the next start of the enemy turn must neither replace the
    // intent nor ask for a random number.
    BuffsOf(*rat).Put(Res::EBuff::Charging, 1);
    rng->calls.clear();
    rat->OnStartEnemyTurn();
    EXPECT_EQ(rat->AbilityIdCurrent(), Default(0));
    EXPECT_TRUE(rng->calls.empty()) << "a charging creature keeps its intent";

    events.clear();
    rat->DoTurn();
    // The targets are hit in the order the battle lists them. The toggle is logged ahead of both
    // card uses, and the apply counter rises by one for the whole turn, not once per target.
    EXPECT_EQ(Ability::Played(), (std::vector<std::pair<std::uint32_t, FighterPtr>>{{Default(0), hero}, {Default(0), other}}));
    EXPECT_EQ(events, (std::vector<std::string>{"IntentToggled", "CardUsed", "CardUsed"}));
    EXPECT_EQ(rat->AbilityIdCurrent(), Null);
    EXPECT_EQ(rat->Intent()->ApplyCounter(), 1);
    // The creature has a single default usage, so index 7 names no ability and applying it throws
    // instead of being ignored.
    EXPECT_THROW(rat->ApplyAbility(Default(7), hero), Sys::InvalidOperationException);

    rat->OnPreStartTurn();
    rat->EndTurn();
    // The map hands out a general ability type; the cast holds only while the fixture fills the
    // map with its own Ability doubles, which count the turns ended.
    const auto& ability = static_cast<Ability&>(*rat->AbilitiesMap()[Default(0)]);
    EXPECT_EQ(ability.turnsEnded, 1);
}

// Appear abilities are played by OnAppear in index order. A shared ability given afterwards plays
// its own appear entry at once, while its default usage is only added to what the creature can
// choose.
TEST_F(CreatureTest, AppearAbilitiesPlayOnJoiningAndSharedOnesWhenGiven)
{
    auto data = Data({Usage("Bite", "1")}, 2);
    auto rat = Creature(data);
    auto hero = Make();
    BattleOf(rat, {hero});
    EXPECT_EQ(rat->AbilitiesMap().Count(), 3) << "the defaults, then the appear abilities";
    rat->OnAppear();
    EXPECT_EQ(Ability::Played(), (std::vector<std::pair<std::uint32_t, FighterPtr>>{
                                     {Intent::MakeId(EUsageType::Appear, 0), hero},
                                     {Intent::MakeId(EUsageType::Appear, 1), hero}}));

    // The record of played abilities is static, so the two appear plays must be dropped before the
    // shared one is checked on its own.
    Ability::Played().clear();
    auto shared = Sys::MakeShared<Res::CreatureSharedAbility>();
    shared->UseBefore = Sys::Array<std::shared_ptr<Res::CreatureAbilityEntry>>{Entry()};
    shared->UseByDefault = Sys::Array<Res::CreatureAbilityUsage>{Usage("Howl", "2")};
    EXPECT_TRUE(rat->AddSharedAbility(shared));
    // For shared usages the first index is the shared ability's place in the list and the second
    // is the usage's place inside it. The generated name follows the same order, as in
    // "AppearShared_0_0".
    const std::uint32_t appearShared = Intent::MakeId(EUsageType::AppearShared, 0, 0);
    EXPECT_EQ(Ability::Played(), (std::vector<std::pair<std::uint32_t, FighterPtr>>{{appearShared, hero}}));
    EXPECT_EQ(rat->Intent()->GetAbilityName(appearShared), "AppearShared_0_0");
    EXPECT_EQ(rat->Intent()->FindAbility("Howl"), Intent::MakeId(EUsageType::DefaultShared, 0, 0));
    EXPECT_EQ(rat->Intent()->GetAbilityName(Intent::MakeId(EUsageType::Appear, 1)), "Appear_1");
    // The earlier 3 plus one appear entry and one default usage from the shared ability make 5.
    EXPECT_EQ(rat->AbilitiesMap().Count(), 5);
}

// Each list of ids, by type and together, in the one order: the creature's defaults, the shared
// abilities' defaults (an empty place among them is passed over), its appear abilities, the shared
// ones'; an intent without data has none, shared ones included.
TEST_F(CreatureTest, TheAbilityListsNameEveryUsageInTheirOrder)
{
    // The places are left unfilled: ids come from the sizes of the arrays, so even null appear
    // entries are counted.
    const auto sharedOf = [](std::size_t before, std::size_t byDefault) {
        auto shared = Sys::MakeShared<Res::CreatureSharedAbility>();
        shared->UseBefore = Sys::Array<std::shared_ptr<Res::CreatureAbilityEntry>>(before);
        shared->UseByDefault = Sys::Array<Res::CreatureAbilityUsage>(byDefault);
        return shared;
    };
    // The null in the middle keeps its place. The third shared ability therefore has index 2 in
    // its ids, and closing the gap would make those ids point to the wrong ability.
    const Intent::Shared shared{sharedOf(1, 2), nullptr, sharedOf(2, 0)};
    const auto intent = Tidewell::MakeObject<Intent>(world(), Data({Usage("Bite", "1"), Usage("Claw", "1")}, 1), shared);
    const auto id = [](EUsageType type, std::uint32_t i, std::uint32_t j = 0) { return Intent::MakeId(type, i, j); };
    using Ids = std::vector<std::uint32_t>;
    const Ids byDefault{id(EUsageType::Default, 0), id(EUsageType::Default, 1)};
    const Ids defaultShared{id(EUsageType::DefaultShared, 0, 0), id(EUsageType::DefaultShared, 0, 1)};
    const Ids appear{id(EUsageType::Appear, 0)};
    const Ids appearShared{id(EUsageType::AppearShared, 0, 0), id(EUsageType::AppearShared, 2, 0),
                           id(EUsageType::AppearShared, 2, 1)};
    // Joins lists in the order given. It takes pointers so that the braces do not copy the lists
    // first.
    const auto joined = [](std::initializer_list<const Ids*> pieces) {
        Ids all;
        for (const Ids* piece : pieces)
            all.insert(all.end(), piece->begin(), piece->end());
        return all;
    };
    EXPECT_EQ(intent->GetAbilities(EUsageType::Default), byDefault);
    EXPECT_EQ(intent->GetAbilities(EUsageType::DefaultShared), defaultShared);
    EXPECT_EQ(intent->GetAbilities(EUsageType::Appear), appear);
    EXPECT_EQ(intent->GetAbilities(EUsageType::AppearShared), appearShared);
    EXPECT_EQ(intent->AbilitiesDefault(), joined({&byDefault, &defaultShared}));
    EXPECT_EQ(intent->AbilitiesAppear(), joined({&appear, &appearShared}));
    EXPECT_EQ(intent->AbilitiesAll(), joined({&byDefault, &defaultShared, &appear, &appearShared}));

    // The same shared abilities are passed, but without creature data they give no ids at all.
    const auto bare = Tidewell::MakeObject<Intent>(world(), nullptr, shared);
    EXPECT_TRUE(bare->AbilitiesAll().empty());
    EXPECT_TRUE(bare->GetAbilities(EUsageType::AppearShared).empty());
}

// The intent's entry is read where its data holds it: the very entry an owner is taken of, for
// every kind of id, and none for an id of nothing.
TEST_F(CreatureTest, TheIntentsEntryLookedAtInPlaceIsTheOneItGives)
{
    auto shared = Sys::MakeShared<Res::CreatureSharedAbility>();
    shared->UseBefore = Sys::Array<std::shared_ptr<Res::CreatureAbilityEntry>>{Entry()};
    shared->UseByDefault = Sys::Array<Res::CreatureAbilityUsage>{Usage("Howl", "1")};
    const auto data = Data({Usage("Bite", "1"), Usage("Claw", "1")}, 1);
    const auto intent = Tidewell::MakeObject<Intent>(world(), data, Intent::Shared{shared, nullptr});
    // The expected values are bare pointers into `data` and `shared`, which stay alive for the
    // whole test. The ids expected to give null cover a default index past the end, a place past
    // the end of a shared ability, an empty shared place, a shared index past the list, and the
    // null id.
    const std::pair<std::uint32_t, const Res::CreatureAbilityEntry*> cases[] = {
        {Default(1), data->UseByDefault[1].Usage.get()},
        {Intent::MakeId(EUsageType::Appear, 0), data->UseBefore[0].get()},
        {Intent::MakeId(EUsageType::AppearShared, 0, 0), shared->UseBefore[0].get()},
        {Intent::MakeId(EUsageType::DefaultShared, 0, 0), shared->UseByDefault[0].Usage.get()},
        {Default(2), nullptr},
        {Intent::MakeId(EUsageType::AppearShared, 0, 1), nullptr},
        {Intent::MakeId(EUsageType::AppearShared, 1, 0), nullptr},
        {Intent::MakeId(EUsageType::DefaultShared, 2, 0), nullptr},
        {Null, nullptr},
    };
    for (const auto& [id, expected] : cases) {
        // Set takes ids that lead to nothing; they come to light only as a null entry when looked
        // up.
        intent->Set(id);
        // The peek gives a bare pointer and the other call an owner. Comparing addresses rather
        // than contents proves that neither returns a copy.
        EXPECT_EQ(intent->PeekAbilityEntry(), expected) << id;
        EXPECT_EQ(intent->AbilityEntry().get(), expected) << id;
    }
}

TEST_F(CreatureTest, AChosenIntentIsLoggedWithTheCreatureItsHealthAndTheAbility)
{
    auto& capture = TestSupport::LogCapture::Instance();
    auto rat = Creature(Data({Usage("Bite", "1")}), 15);
    rng->raw = {0};
    // Cleared after the creature is made, so that only lines logged by the refresh are compared.
    capture.Clear();
    rat->RefreshIntent();
    const std::string ability = rat->Intent()->GetAbilityName(rat->AbilityIdCurrent());
    // An empty name would let the comparison below pass with nothing useful in the log line.
    ASSERT_FALSE(ability.empty());
    // Only lines at message level are kept, and the whole list is compared, so a second message
    // from one refresh would also fail.
    std::vector<std::string> lines;
    for (const auto& line : capture.Lines())
        if (line.level == Core::ELogLevel::Message)
            lines.push_back(line.content);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"creature='" + rat->ToString() + "' health=15 ability='" + ability + "'"}));
}

// Runs the same refresh with one target and with none. A missing target brings a single warning
// but does not take the intent away.
TEST_F(CreatureTest, AnIntentWithoutTargetsIsWarnedOfAskingForEveryVariant)
{
    auto& capture = TestSupport::LogCapture::Instance();
    const auto hero = Make();
    for (const bool targeted : {true, false}) {
        SCOPED_TRACE(targeted);
        auto rat = Creature(Data({Usage("Bite", "1")}), 15);
        auto battle = BattleOf(rat, targeted ? std::vector<FighterPtr>{hero} : std::vector<FighterPtr>{});
        rng->raw = {0};
        capture.Clear();
        rat->RefreshIntent();
        const std::string ability = rat->Intent()->GetAbilityName(rat->AbilityIdCurrent());
        std::vector<std::string> warnings;
        for (const auto& line : capture.Lines())
            if (line.level == Core::ELogLevel::Warning)
                warnings.push_back(line.content);
        const std::string expected = "Creature didn't find any targets to use on them (creature='" + rat->ToString() +
                                     "' ability='" + ability + "')";
        EXPECT_EQ(warnings, targeted ? std::vector<std::string>{} : std::vector<std::string>{expected});
        // With every variant a random target mode draws no pick for the warning.
        ASSERT_EQ(battle->enumCalls.size(), 1u);
        // Asking for all variants matters because a pick made just for this check would use up a
        // random number and shift the draws after it.
        EXPECT_TRUE(battle->enumCalls.front().allVariants);
        EXPECT_EQ(rat->AbilityIdCurrent(), Default(0)) << "the intent is shown either way";
    }
}

// A dead creature leaves in two steps: death clears the intent at once, but the creature stays
// until OnAfterStep. AfterStepIdle returns false only in between, while that leaving is still to
// be done.
TEST_F(CreatureTest, DeathClearsTheIntentLeavingFollowsAndResurrectionTakesAShare)
{
    auto data = Data({Usage("Bite", "1")});
    auto rat = Creature(data, 15);
    rng->raw = {0};
    rat->RefreshIntent();
    EXPECT_TRUE(rat->AfterStepIdle());
    rat->Suicide(nullptr);
    EXPECT_EQ(rat->AbilityIdCurrent(), Null);
    EXPECT_FALSE(rat->AfterStepIdle()) << "a dead creature still present leaves at the step's end";
    rat->OnAfterStep();
    EXPECT_TRUE(rat->IsLeaved());
    EXPECT_TRUE(rat->AfterStepIdle());

    // Set only after the first creature has left, since it shares this data. From here on a dead
    // creature stays in the battle and can be resurrected.
    data->Flags = Res::ECreatureFlags::DoNotLeaveOnDeath;
    struct Case {
        float coeff;
        std::int32_t health;
    };
    // The health after resurrection is the share of the maximum of 15 with the fraction dropped,
    // but at least 1: 0.5 gives 7.5 and so 7, while 0.05 gives 0.75, which would be 0 and is
    // raised to 1.
    for (const auto& c : std::vector<Case>{{0.5f, 7}, {0.05f, 1}, {1.0f, 15}}) {
        SCOPED_TRACE(c.coeff);
        auto stubborn = Creature(data, 15);
        stubborn->Suicide(nullptr);
        stubborn->OnAfterStep();
        EXPECT_FALSE(stubborn->IsLeaved());
        EXPECT_TRUE(stubborn->Resurrect(c.coeff, Raid::EResurrect::Free, nullptr));
        EXPECT_EQ(stubborn->Health(), c.health);
    }
}

// ChangeStat returns the change that was really made, not the one asked for. Health goes from 10
// to 6, then a maximum raised by 5 to 15 lifts it by the same 5 to 11.
TEST_F(CreatureTest, StatsClampAndAMaximumRiseLiftsTheHealth)
{
    auto rat = Creature(nullptr, 10);
    rat->ChangeStat(Res::EStat::Health, -4, nullptr, nullptr);
    EXPECT_EQ(rat->ChangeStat(Res::EStat::HealthMax, 5, nullptr, nullptr), 5);
    EXPECT_EQ(rat->Health(), 11);
    EXPECT_EQ(rat->HealthMax(), 15);
    // 15 - 20 would be -5, but the maximum stops at 1, so the change is -14. Health is pulled down
    // from 11 to 1 to stay within it.
    EXPECT_EQ(rat->ChangeStat(Res::EStat::HealthMax, -20, nullptr, nullptr), -14);
    EXPECT_EQ(rat->Health(), 1);
    // Silver does not change on a creature, so the call reports 0 instead of failing.
    EXPECT_EQ(rat->ChangeStat(Res::EStat::Silver, -3, nullptr, nullptr), 0);
    Sys::Box value;
    // Values can also be read by name through a box. "upgrade" is found even though this creature
    // was made without data, and reads as 0.
    ASSERT_TRUE(rat->Get("upgrade", value));
    EXPECT_EQ(value.Get<std::int32_t>(), 0);
    ASSERT_TRUE(rat->Get("health_max", value));
    EXPECT_EQ(value.Get<std::int32_t>(), 1);
}

} // namespace
} // namespace FighterTest
