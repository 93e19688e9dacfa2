/*
 * Checks how battles get their creatures, from hand-made rooms and from weighted entries, packs
 * and spawns. The semi-automatic path goes from battle number and allowed kinds to an entry, then
 * to a pack that differs from the last battle, its creatures, their upgrades and their shared
 * abilities. Randomness is scripted: queued values answer the draws, bounded ones for Next(n) and
 * raw ones for Next(), and the calls are recorded. Many tests compare that record too, so an
 * added, dropped or moved draw fails even where the creatures come out the same. Messages are read
 * from a log capture shared by the tests.
 */
#include <gtest/gtest.h>

#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "RaidFixtures.h"
#include "Support/LogCapture.h"

using namespace Raid::Resources;
using Raid::EncounterInfo;
using RaidTest::ArrayOf;
using RaidTest::Asset;
using RaidTest::RawForFraction;
using RaidTest::ScriptedRandom;
using Strings = std::vector<std::string>;

namespace {

// The default MaxUpgrade of 10 lies above the curve values used here, so the cap plays a part only
// where a test passes a lower one.
std::shared_ptr<Creature> MakeCreature(const std::string& name, std::int32_t maxUpgrade = 10)
{
    auto creature = Asset<Creature>(name);
    creature->MaxUpgrade = maxUpgrade;
    return creature;
}

// A null creature still becomes a spawn, which lets a test put a hole in a pack. Each call makes
// its own rewards object, so comparing rewards by pointer tells which pack was chosen.
std::shared_ptr<CreaturesPack> Pack(std::vector<std::shared_ptr<Creature>> creatures, std::int32_t min, std::int32_t max)
{
    auto pack = Asset<CreaturesPack>("Pack");
    std::vector<CreatureSpawn> spawns;
    for (auto& creature : creatures) {
        CreatureSpawn spawn;
        spawn.Creature = creature;
        spawns.push_back(spawn);
    }
    pack->Creatures = ArrayOf(std::move(spawns));
    pack->MinAmount = min;
    pack->MaxAmount = max;
    pack->Rewards = Asset<RewardsPack>("Rewards");
    return pack;
}

// Each pack gets a new creature, all of them named "C", so two packs count as two different
// creatures. With packs at 0 the entry exists but has an empty pack list.
std::shared_ptr<EncounterEntry> Entry(std::int32_t startsFrom, std::int32_t packs)
{
    auto entry = Sys::MakeShared<EncounterEntry>();
    entry->StartsFromBattle = startsFrom;
    std::vector<std::shared_ptr<CreaturesPack>> list;
    for (std::int32_t i = 0; i < packs; ++i)
        list.push_back(Pack({MakeCreature("C")}, 1, 1));
    entry->CreaturePacks = ArrayOf(std::move(list));
    return entry;
}

EncounterInfo Allow(std::vector<EBattleKind> kinds)
{
    EncounterInfo info;
    info.Kinds = ArrayOf(std::move(kinds));
    return info;
}

// Writes name and upgrade together, so "Z+2" is creature Z at upgrade 2.
Strings Names(const Sys::Array<CreatureInfo>& creatures)
{
    Strings names;
    for (const auto& info : creatures)
        names.push_back(info.Data->Name() + "+" + std::to_string(info.Upgrade));
    return names;
}

// Returns everything captured since the last Clear. The capture is a single shared instance, so a
// test has to clear it before the step whose messages it compares.
std::vector<std::string> LoggedTexts()
{
    std::vector<std::string> texts;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        texts.push_back(line.content);
    return texts;
}

} // namespace

TEST(EncounterGeneration, ManualRoomsRepeatTheLastRoom)
{
    ManualEncounterGenerationOptions options;
    std::vector<std::shared_ptr<CreatureRoomInfo>> rooms;
    for (const char* name : {"A", "B", "C"}) {
        auto entry = Sys::MakeShared<CreaturesInfo>();
        entry->Creature = CreatureInfoBrief{MakeCreature(name), 2};
        // Only the last room has a count above 1, so a triple in the result can come from no other
        // room.
        entry->Count = name[0] == 'C' ? 3 : 1;
        auto room = Sys::MakeShared<CreatureRoomInfo>();
        room->Creatures = ArrayOf<std::shared_ptr<CreaturesInfo>>({entry});
        rooms.push_back(room);
    }
    options.Rooms = ArrayOf(std::move(rooms));

    ScriptedRandom random;
    // Battle 5 is past the three rooms and falls back to the last, C. The requested boss kind is
    // ignored: manual rooms report a normal battle, without rewards and without any draw.
    const auto result = options.GenerateEnemies(Allow({EBattleKind::Boss}), 5, random, nullptr);
    EXPECT_EQ(result.Kind, EBattleKind::Normal);
    EXPECT_EQ(Names(result.Creatures), (Strings{"C+2", "C+2", "C+2"}));
    EXPECT_EQ(result.Rewards, nullptr);
    EXPECT_TRUE(random.calls.empty());
    // The battle number counts from 0, so 1 is the second room. The allowed kinds may be left
    // empty here.
    EXPECT_EQ(Names(options.GenerateEnemies({}, 1, random, nullptr).Creatures), (Strings{"B+2"}));

    // The list names C once although its room holds three of it.
    Strings listed;
    for (const auto& creature : options.Creatures())
        listed.push_back(creature->Name());
    EXPECT_EQ(listed, (Strings{"A", "B", "C"}));
}

TEST(EncounterGeneration, SharedAbilityPicksCycleThroughTheCreatures)
{
    const auto x = Asset<CreatureSharedAbility>("X");
    const auto y = Asset<CreatureSharedAbility>("Y");
    // Equal weights split the total of 2 in half: a fraction of 0.25 falls on X and 0.75 on Y.
    const auto shared = ArrayOf<CreatureSharedAbilityWeightedInfo>({{1, x}, {1, y}});
    EncounterCreaturesInfo result;
    result.Creatures = ArrayOf<CreatureInfo>({{MakeCreature("P"), 0, {}}, {MakeCreature("Q"), 0, {}}});

    ScriptedRandom random;
    // Pick 1: position 1 of [0,1] -> Q, ability X. Pick 2: the one candidate left (P), still a
    // draw, ability X. Pick 3: a new cycle, position 0 -> P again, ability Y replaces X.
    random.raw = {1, RawForFraction(0.25), 0, RawForFraction(0.25), 0, RawForFraction(0.75)};
    // Three picks for two creatures force a second cycle. Each pick costs two draws, one for the
    // creature and one for the ability, hence six calls.
    EncounterGenerationOptions::SetSharedAbilities(random, result, 3, shared);
    EXPECT_EQ(random.calls.size(), 6u);
    // Still one ability after two picks: the later pick overwrites the earlier one and doesn't add
    // to it.
    ASSERT_EQ(result.Creatures[0].Abilities.size(), 1u);
    EXPECT_EQ(result.Creatures[0].Abilities[0], y);
    ASSERT_EQ(result.Creatures[1].Abilities.size(), 1u);
    EXPECT_EQ(result.Creatures[1].Abilities[0], x);

    // A weighted "nothing" leaves the creature without shared abilities.
    random.raw = {RawForFraction(0.5)};
    EXPECT_EQ(EncounterGenerationOptions::GetSharedAbilities(
                  random, ArrayOf<CreatureSharedAbilityWeightedInfo>({{1, nullptr}}))
                  .size(),
              0u);
}

TEST(EncounterGeneration, EntriesByBattleNumberAndKind)
{
    SemiAutomaticEncounterGenerationOptions options;
    const auto first = Entry(1, 1);
    const auto second = Entry(4, 1);
    options.EncountersNormal = ArrayOf<std::shared_ptr<EncounterEntry>>({first, second});
    const auto elite = Entry(3, 1);
    options.EncountersElite = ArrayOf<std::shared_ptr<EncounterEntry>>({elite});

    // StartsFromBattle counts from 1 while the battle argument counts from 0. Battle 2 is the
    // third and still belongs to the first entry; battle 3 is the fourth and reaches the second,
    // which then holds for later battles too.
    const struct {
        std::int32_t battle;
        std::shared_ptr<EncounterEntry> expected;
    } cases[] = {{0, first}, {2, first}, {3, second}, {7, second}};
    for (const auto& c : cases) {
        ScriptedRandom random;
        random.bounded = {0};
        // Starts as None so that the check below proves the call wrote the kind.
        EBattleKind kind = EBattleKind::None;
        EXPECT_EQ(options.GetEncounters(Allow({EBattleKind::Normal}), c.battle, random, kind), c.expected) << c.battle;
        EXPECT_EQ(kind, EBattleKind::Normal);
        // A draw is made even when a single entry with a single pack is left, so the number of
        // draws doesn't depend on how many candidates there are.
        EXPECT_EQ(random.calls, (Strings{"Next(1)"}));
    }

    // An elite-only room before the first elite entry starts falls back to that entry.
    ScriptedRandom random;
    random.bounded = {0};
    EBattleKind kind = EBattleKind::None;
    // The entry starts from battle 3 and this is the first one, yet it is returned and not null.
    EXPECT_EQ(options.GetEncounters(Allow({EBattleKind::Elite}), 0, random, kind), elite);
    EXPECT_EQ(kind, EBattleKind::Elite);
}

TEST(EncounterGeneration, EntriesAreWeightedByTheirPackCounts)
{
    SemiAutomaticEncounterGenerationOptions options;
    const auto normal = Entry(1, 2);
    const auto elite = Entry(1, 1);
    options.EncountersNormal = ArrayOf<std::shared_ptr<EncounterEntry>>({normal});
    options.EncountersElite = ArrayOf<std::shared_ptr<EncounterEntry>>({elite});
    // The weights are 2 packs and 1 pack, so the draw is out of 3. Values 0 and 1 fall on the
    // normal entry and 2 on the elite one, as normal entries are counted first.
    const struct {
        std::int32_t draw;
        std::shared_ptr<EncounterEntry> expected;
        EBattleKind kind;
    } cases[] = {{0, normal, EBattleKind::Normal}, {1, normal, EBattleKind::Normal}, {2, elite, EBattleKind::Elite}};
    for (const auto& c : cases) {
        ScriptedRandom random;
        random.bounded = {c.draw};
        EBattleKind kind = EBattleKind::None;
        EXPECT_EQ(options.GetEncounters(Allow({EBattleKind::Normal, EBattleKind::Elite}), 0, random, kind), c.expected);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(random.calls, (Strings{"Next(3)"}));
    }

    // Entries without packs: the weighted walk finds nothing and a second draw picks the pair.
    options.EncountersNormal = ArrayOf<std::shared_ptr<EncounterEntry>>({Entry(1, 0)});
    options.EncountersElite = ArrayOf<std::shared_ptr<EncounterEntry>>({Entry(1, 0)});
    ScriptedRandom random;
    // The 0 answers the weighted draw over a total of 0. The 1 answers the even draw over two
    // candidates and points to the second, the elite entry.
    random.bounded = {0, 1};
    EBattleKind kind = EBattleKind::None;
    EXPECT_EQ(options.GetEncounters(Allow({EBattleKind::Normal, EBattleKind::Elite}), 0, random, kind),
              options.EncountersElite[0]);
    EXPECT_EQ(random.calls, (Strings{"Next(0)", "Next(2)"}));
}

TEST(EncounterGeneration, NoEncounterGivesABattleWithoutCreatures)
{
    SemiAutomaticEncounterGenerationOptions options;
    options.EncountersNormal = ArrayOf<std::shared_ptr<EncounterEntry>>({Entry(1, 1)});
    TestSupport::LogCapture::Instance().Clear();
    ScriptedRandom random;
    // Starts as a real kind, to show that a failed search resets it to None.
    EBattleKind kind = EBattleKind::Normal;
    EXPECT_EQ(options.GetEncounters(Allow({EBattleKind::Boss}), 0, random, kind), nullptr);
    EXPECT_EQ(kind, EBattleKind::None);
    EXPECT_EQ(LoggedTexts(), (Strings{"Can't find encounter"}));

    // With no kinds allowed, the failure reaches the caller as an empty battle with null rewards.
    // The random source is the one used above, so the last check covers both calls.
    const auto result = options.GenerateEnemies(Allow({}), 0, random, nullptr);
    EXPECT_EQ(result.Creatures.size(), 0u);
    EXPECT_EQ(result.Rewards, nullptr);
    EXPECT_TRUE(random.calls.empty());
}

TEST(EncounterGeneration, UpgradeBounds)
{
    SemiAutomaticEncounterGenerationOptions options;
    EncounterEntry entry;
    const auto creature = MakeCreature("C", 10);
    ScriptedRandom random;
    // Options left at their defaults give upgrade 1.
    EXPECT_EQ(options.GetMonsterUpgrade(*creature, 0, entry, random), 1);

    // Both bounds rise from 1 to 3 by one per battle: battle 1 gives 2, battle 2 gives 3, and
    // battle 9 stays at 3. The bounds are equal, so there is nothing to choose and no draw is
    // made.
    options.MinUpgradesCurveRange = {1, 3};
    options.MaxUpgradesCurveRange = {1, 3};
    EXPECT_EQ(options.GetMonsterUpgrade(*creature, 1, entry, random), 2);
    EXPECT_EQ(options.GetMonsterUpgrade(*creature, 2, entry, random), 3);
    EXPECT_EQ(options.GetMonsterUpgrade(*creature, 9, entry, random), 3);
    EXPECT_TRUE(random.calls.empty());

    // A step of 2 raises the bounds every second battle, so battle 3 gives 1 + 3 / 2 = 2 in whole
    // numbers. A step of 0 keeps the start of the range, 1.
    options.CurveGenerationStep = 2;
    EXPECT_EQ(options.GetMonsterUpgrade(*creature, 3, entry, random), 2);
    options.CurveGenerationStep = 0;
    EXPECT_EQ(options.GetMonsterUpgrade(*creature, 3, entry, random), 1);
    EXPECT_TRUE(random.calls.empty());

    // Bounds (2, 5) capped at MaxUpgrade 3: one draw over [2, 3), so 2.
    TestSupport::LogCapture::Instance().Clear();
    // Bounds set on the entry replace those from the curves, which would give 1 here.
    entry.OverwriteMinUpgrade = 2;
    entry.OverwriteMaxUpgrade = 5;
    random.raw = {12345};
    EXPECT_EQ(options.GetMonsterUpgrade(*MakeCreature("Small", 3), 0, entry, random), 2);
    EXPECT_EQ(random.calls, (Strings{"Next()"}));
    EXPECT_EQ(LoggedTexts(), (Strings{"OverwriteMaxUpgrade is more than creature's MaxUpgrade, taken creature's MaxUpgrade"}));

    TestSupport::LogCapture::Instance().Clear();
    // A value of -1 turns the entry's bounds off, so the curves count again. Both give 4, each is
    // cut to the creature's 3, and each cut logs its own message, the lower bound first.
    entry.OverwriteMinUpgrade = -1;
    entry.OverwriteMaxUpgrade = -1;
    options.MinUpgradesCurveRange = {4, 4};
    options.MaxUpgradesCurveRange = {4, 4};
    EXPECT_EQ(options.GetMonsterUpgrade(*MakeCreature("Small", 3), 0, entry, random), 3);
    EXPECT_EQ(LoggedTexts(), (Strings{"Min level upgrade is more than creature's MaxUpgrade, taken creature's MaxUpgrade",
                                      "Max level upgrade is more than creature's MaxUpgrade, taken creature's MaxUpgrade"}));
}

TEST(EncounterGeneration, RepeatCheckAgainstTheLastBattle)
{
    const auto x = MakeCreature("X");
    const auto y = MakeCreature("Y");
    const auto z = MakeCreature("Z");
    const auto last = ArrayOf<CreatureInfo>({{x, 0, {}}, {y, 0, {}}});
    using S = SemiAutomaticEncounterGenerationOptions;
    // The comparison goes by the creatures a pack lists, in any order, and not by its amounts:
    // these packs spawn one creature and still match a battle of two.
    EXPECT_FALSE(S::IsNotEqualToLastEncounter(Pack({x, y}, 1, 1), &last));
    EXPECT_FALSE(S::IsNotEqualToLastEncounter(Pack({y, x}, 1, 1), &last));
    EXPECT_TRUE(S::IsNotEqualToLastEncounter(Pack({x, z}, 1, 1), &last));
    // A larger pack that contains the last battle's creatures is not a repeat.
    EXPECT_TRUE(S::IsNotEqualToLastEncounter(Pack({x, y, z}, 1, 1), &last));
    // A missing pack or a missing last battle can't be a repeat, so both answer true.
    EXPECT_TRUE(S::IsNotEqualToLastEncounter(nullptr, &last));
    EXPECT_TRUE(S::IsNotEqualToLastEncounter(Pack({x, y}, 1, 1), nullptr));
}

TEST(EncounterGeneration, SemiAutomaticDrawOrder)
{
    const auto x = MakeCreature("X");
    const auto y = MakeCreature("Y");
    const auto z = MakeCreature("Z");
    // Lists the same creatures as the last battle below, so the repeat check removes it and only
    // the other pack can be drawn.
    const auto repeated = Pack({x, y}, 2, 2);
    const auto fresh = Pack({y, z}, 2, 2);
    auto entry = Sys::MakeShared<EncounterEntry>();
    entry->CreaturePacks = ArrayOf<std::shared_ptr<CreaturesPack>>({repeated, fresh});
    entry->CreaturesWithSharedAbilitiesCount = 1;
    const auto ability = Asset<CreatureSharedAbility>("Shared");
    entry->SharedAbilities = ArrayOf<CreatureSharedAbilityWeightedInfo>({{1, ability}});
    SemiAutomaticEncounterGenerationOptions options;
    options.EncountersElite = ArrayOf<std::shared_ptr<EncounterEntry>>({entry});
    // Flat curves, so the battle number has no effect. The upper bound is exclusive, which leaves
    // upgrades 1 and 2.
    options.MinUpgradesCurveRange = {1, 1};
    options.MaxUpgradesCurveRange = {3, 3};

    ScriptedRandom random;
    // Entry (Next(2) over 2 packs); the pack among the one left by the repeat check (Next(1));
    // the amount Range(2, 3); two weighted spawn choices (Z, then Y, the only weight left); one
    // upgrade draw per creature over [1, 3); the shared pick and its ability.
    random.bounded = {1, 0};
    // In order: 7 for the amount, where only 2 is possible; 0.9 of the equal spawn weights falls
    // on Z, and the next 0.9 on Y; 1 and 0 raise the upgrades to 1 + 1 = 2 and 1 + 0 = 1; the last
    // 1 picks the second creature, Y, and 0.5 its only ability.
    random.raw = {7, RawForFraction(0.9), RawForFraction(0.9), 1, 0, 1, RawForFraction(0.5)};
    const auto last = ArrayOf<CreatureInfo>({{x, 0, {}}, {y, 0, {}}});
    const auto result = options.GenerateEnemies(Allow({EBattleKind::Elite}), 0, random, &last);
    EXPECT_EQ(result.Kind, EBattleKind::Elite);
    EXPECT_EQ(Names(result.Creatures), (Strings{"Z+2", "Y+1"}));
    EXPECT_EQ(result.Rewards, fresh->Rewards);
    // The sequence matters as much as the count: moving one draw would hand its value to another
    // decision and change the battle.
    EXPECT_EQ(random.calls, (Strings{"Next(2)", "Next(1)", "Next()", "Next()", "Next()", "Next()", "Next()", "Next()",
                                     "Next()"}));
    EXPECT_EQ(result.Creatures[0].Abilities.size(), 0u);
    ASSERT_EQ(result.Creatures[1].Abilities.size(), 1u);
    EXPECT_EQ(result.Creatures[1].Abilities[0], ability);
}

TEST(EncounterGeneration, PacksWithoutCreatureCountOrWithNoPacks)
{
    const auto x = MakeCreature("X");
    const auto y = MakeCreature("Y");
    ScriptedRandom random;
    random.bounded = {0};
    random.raw = {0};
    // Amounts of 0 to 0 stand for no set count, so all listed creatures come, each once and in
    // order. The null spawn is skipped and weighs 0, which keeps the weights aligned with the
    // spawns.
    auto pack = Pack({x, nullptr, y}, 0, 0);
    const auto [all, rewards] = GenerateEnemiesFromPacks(random, ArrayOf<std::shared_ptr<CreaturesPack>>({pack}), {});
    EXPECT_EQ(all, (std::vector<std::shared_ptr<Creature>>{x, y}));
    EXPECT_EQ(rewards, pack->Rewards);
    EXPECT_EQ(pack->GetCreaturesWeights(), (std::vector<float>{100, 0, 100}));

    TestSupport::LogCapture::Instance().Clear();
    // An empty pack list is reported in the log and gives no creatures and null rewards instead of
    // throwing.
    const auto [none, noRewards] = GenerateEnemiesFromPacks(random, {}, {});
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(noRewards, nullptr);
    EXPECT_EQ(LoggedTexts(), (Strings{"Generation failed"}));
}

TEST(EncounterGeneration, CreatureListLeavesOutBossesUnlessTheExitIsABoss)
{
    SemiAutomaticEncounterGenerationOptions options;
    options.EncountersNormal = ArrayOf<std::shared_ptr<EncounterEntry>>({Entry(1, 1)});
    options.EncountersBoss = ArrayOf<std::shared_ptr<EncounterEntry>>({Entry(1, 2)});
    // Elite is the default exit, so the two boss creatures are left out and 1 remains. With a boss
    // exit the list holds 1 + 2 = 3.
    EXPECT_EQ(options.ExitBattle, EBattleKind::Elite);
    EXPECT_EQ(options.Creatures().size(), 1u);
    options.ExitBattle = EBattleKind::Boss;
    EXPECT_TRUE(options.HaveBoss());
    EXPECT_EQ(options.Creatures().size(), 3u);
}

TEST(EncounterGeneration, AuthoringChecksAndCurves)
{
    using S = SemiAutomaticEncounterGenerationOptions;
    // An empty list is valid. Otherwise the first entry has to start from battle 1, and later ones
    // have to follow in rising order.
    EXPECT_TRUE(S::IsEncountersValid({}));
    EXPECT_TRUE(S::IsEncountersValid(ArrayOf<std::shared_ptr<EncounterEntry>>({Entry(1, 1), Entry(4, 1)})));
    EXPECT_FALSE(S::IsEncountersValid(ArrayOf<std::shared_ptr<EncounterEntry>>({Entry(4, 1), Entry(1, 1)})));
    EXPECT_FALSE(S::IsEncountersValid(ArrayOf<std::shared_ptr<EncounterEntry>>({Entry(2, 1)})));
    auto holed = Entry(1, 1);
    // A null pack makes the whole list invalid, even with a correct start.
    holed->CreaturePacks = ArrayOf<std::shared_ptr<CreaturesPack>>({nullptr});
    EXPECT_FALSE(S::IsEncountersValid(ArrayOf<std::shared_ptr<EncounterEntry>>({holed})));
    auto fixed = Entry(1, 1);
    EXPECT_FALSE(S::IsBossLevelOverwritten(ArrayOf<std::shared_ptr<EncounterEntry>>({fixed})));
    // A bound of 0 counts as set, unlike the entry's default.
    fixed->OverwriteMinUpgrade = 0;
    fixed->OverwriteMaxUpgrade = 2;
    EXPECT_TRUE(S::IsBossLevelOverwritten(ArrayOf<std::shared_ptr<EncounterEntry>>({fixed})));

    S options;
    EXPECT_TRUE(options.IsUpgradeCurvesValid());
    options.MinUpgradesCurveRange = {1, 3};
    options.MaxUpgradesCurveRange = {2, 5};
    // Keys start at time 1, one per battle. Both curves get three keys here and end at the upper
    // value of their range, 3 and 5.
    options.GenerateCurves();
    std::vector<std::pair<float, float>> lows;
    std::vector<std::pair<float, float>> highs;
    for (const auto& key : options.MinCreaturesUpgrade.keys)
        lows.emplace_back(key.time, key.value);
    for (const auto& key : options.MaxCreaturesUpgrade.keys)
        highs.emplace_back(key.time, key.value);
    EXPECT_EQ(lows, (std::vector<std::pair<float, float>>{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(highs, (std::vector<std::pair<float, float>>{{1, 3}, {2, 4}, {3, 5}}));
    EXPECT_TRUE(options.IsUpgradeCurvesValid());
    // The lower curve now has 4 at time 1, above the upper curve's 3 at the same time, and crossed
    // bounds are invalid.
    options.MinCreaturesUpgrade.keys[0].value = 4;
    EXPECT_FALSE(options.IsUpgradeCurvesValid());
}
