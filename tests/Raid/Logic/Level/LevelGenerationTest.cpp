// Room graphs, their conversion into levels, chained content and creature packs: the shapes they
// make and the draws they make for them.

#include "Raid/Logic/Level/LevelGeneration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Level/Pathfinder.h"
#include "Raid/Logic/Level/RecordingRandom.h"
#include "Raid/Logic/Player/PlayerFixture.h"
#include "Raid/Logic/Resources/RaidAssets.h"

namespace {

using LevelTest::RecordingRandom;
using Raid::LevelData;
using Raid::LevelGenerator;
using Raid::Resources::EBattleKind;
using Raid::Resources::ELocation;
using Strings = std::vector<std::string>;

using LevelGeneration = PlayerTest::PlayerFixture;

// Each corridor of the graph as (index of its first node, index of its second).
std::vector<std::pair<std::int32_t, std::int32_t>> Edges(const LevelData& map)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> edges;
    for (const auto* corridor : map.Corridors())
        edges.emplace_back(map.IndexOf(*corridor->Nodes[0]), map.IndexOf(*corridor->Nodes[1]));
    return edges;
}

// Every room of the level reaches every other.
bool Connected(const Raid::Level& level)
{
    for (const auto& a : level.Locations())
        for (const auto& b : level.Locations())
            if (level.Pathfinder()->PathLength(*a, *b) == Raid::Pathfinder::Unreachable)
                return false;
    return true;
}

// Room index of each link's other end, room by room.
std::vector<std::vector<std::size_t>> LinkOrder(const Raid::Level& level)
{
    const auto& rooms = level.Locations();
    std::vector<std::vector<std::size_t>> order;
    for (const auto& room : rooms) {
        order.emplace_back();
        for (const auto& other : room->LinkedLocations())
            order.back().push_back(static_cast<std::size_t>(std::find(rooms.begin(), rooms.end(), other) - rooms.begin()));
    }
    return order;
}

TEST_F(LevelGeneration, RandomTreesHangEachRoomBelowAnEarlierOneWithOneDrawPerCorridor)
{
    for (const std::int32_t count : {1, 2, 7, 30}) {
        RecordingRandom random(11);
        const LevelData map = LevelGenerator::GenerateRandomLocations(random, count);
        ASSERT_EQ(map.Locations().size(), static_cast<std::size_t>(count));
        ASSERT_EQ(map.Corridors().size(), static_cast<std::size_t>(count - 1)) << count;
        Strings expected;
        for (std::int32_t i = 1; i < count; ++i)
            expected.push_back("Next(0, " + std::to_string(i) + ")");
        EXPECT_EQ(random.calls, expected) << count;
        // Each room after the first hangs below one earlier room: the corridor's first node is the
        // newer room, and corridors are listed at their first room in room order.
        std::vector<std::int32_t> below(static_cast<std::size_t>(count), 0);
        std::int32_t listedAt = 0;
        for (const auto& [newer, older] : Edges(map)) {
            EXPECT_LT(older, newer);
            EXPECT_LE(listedAt, older);
            listedAt = older;
            ++below[static_cast<std::size_t>(newer)];
        }
        for (std::int32_t i = 1; i < count; ++i)
            EXPECT_EQ(below[static_cast<std::size_t>(i)], 1) << i;
        const auto level = LevelGenerator::Convert(random, world(), map);
        EXPECT_TRUE(Connected(*level)) << count;
        EXPECT_EQ(level->Corridors().size(), static_cast<std::size_t>(count - 1));
    }
}

TEST_F(LevelGeneration, ChainsLinkEachRoomToThePreviousFirstAndNeverLackARoom)
{
    RecordingRandom random(3);
    const LevelData drawn = LevelGenerator::GenerateChainedLocations(random, {3, 5});
    EXPECT_EQ(random.calls, (Strings{"Next(3, 6)"}));
    EXPECT_GE(drawn.Locations().size(), 3u);
    EXPECT_LE(drawn.Locations().size(), 5u);

    const LevelData chain = LevelGenerator::GenerateChainedLocations(4);
    EXPECT_EQ(Edges(chain), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}, {2, 1}, {3, 2}}));
    random.calls.clear();
    const auto level = LevelGenerator::Convert(random, world(), chain);
    EXPECT_EQ(random.calls, (Strings{"Next()", "Next()", "Next()", "Next()"}));
    EXPECT_EQ(LinkOrder(*level), (std::vector<std::vector<std::size_t>>{{1}, {0, 2}, {1, 3}, {2}}));

    // A level of no rooms would have no start: the chain keeps one room.
    for (const std::int32_t count : {0, -3}) {
        const LevelData single = LevelGenerator::GenerateChainedLocations(count);
        EXPECT_EQ(single.Locations().size(), 1u) << count;
        EXPECT_TRUE(single.Corridors().empty());
    }
    RecordingRandom zero(3);
    EXPECT_EQ(LevelGenerator::GenerateChainedLocations(zero, {0, 0}).Locations().size(), 1u);
    EXPECT_EQ(LevelGenerator::GenerateRandomLocations(zero, 0).Locations().size(), 1u);
    EXPECT_EQ(zero.calls, (Strings{"Next(0, 1)"}));
}

TEST_F(LevelGeneration, CorridorsAreMadeOncePerPairAndListedAtTheirFirstRoom)
{
    LevelData map;
    map.GenerateLocations(3);
    auto& rooms = map.Locations();
    auto& first = map.AddCorridor(*rooms[0], *rooms[2]);
    EXPECT_EQ(&map.AddCorridor(*rooms[0], *rooms[2]), &first);
    EXPECT_EQ(&map.AddCorridor(*rooms[2], *rooms[0]), &first);
    EXPECT_EQ(first.Nodes[0], rooms[2].get());
    EXPECT_EQ(first.Nodes[1], rooms[0].get());
    map.AddCorridor(*rooms[1], *rooms[2]);
    map.Finish();
    map.Finish();
    EXPECT_EQ(Edges(map), (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 0}, {2, 1}}));
    EXPECT_EQ(rooms[2]->Corridors.size(), 2u);
    EXPECT_EQ(rooms[0]->GetCorridor(*rooms[1]), nullptr);

    // A corridor to another graph's room has no room of this level to join.
    LevelData other;
    other.GenerateLocations(1);
    map.AddCorridor(*rooms[1], *other.Locations()[0]);
    map.Finish();
    RecordingRandom random(3);
    EXPECT_THROW((void)LevelGenerator::Convert(random, world(), map), std::out_of_range);
}

TEST_F(LevelGeneration, TheSameGeneratorStateBuildsTheSameLevel)
{
    const auto build = [this](std::int32_t seed) {
        RecordingRandom random(seed);
        const auto level = LevelGenerator::Convert(random, world(), LevelGenerator::GenerateRandomLocations(random, 12));
        std::vector<std::int32_t> seeds;
        for (const auto& room : level->Locations())
            seeds.push_back(room->Seed());
        return std::make_pair(seeds, LinkOrder(*level));
    };
    const auto once = build(5);
    EXPECT_EQ(build(5), once);
    EXPECT_NE(build(6), once);
    // Room seeds are the generator's draws, room by room, after the tree's.
    Sys::Random replay(5);
    for (int i = 1; i < 12; ++i)
        (void)replay.Next(0, i);
    for (const std::int32_t seed : once.first)
        EXPECT_EQ(seed, replay.Next());
}

TEST_F(LevelGeneration, ChainedContentPlacesEncountersFromTheMiddleOutwards)
{
    struct Case {
        std::int32_t rooms;
        std::int32_t encounters;
        std::vector<std::size_t> withEncounter; // ascending
    };
    const std::vector<Case> cases = {
        {10, 7, {2, 3, 4, 5, 6, 7, 8}},
        {10, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, // stops after 9: index 10 reaches the end
        {3, 1, {1}},
        {3, 5, {0, 1, 2}},
        {4, 0, {}},
        {1, 3, {0}},
    };
    for (const Case& c : cases) {
        RecordingRandom random(1);
        const auto level = LevelGenerator::GenerateChain(random, world(), c.rooms, c.encounters, EBattleKind::Elite);
        EXPECT_EQ(random.calls.size(), static_cast<std::size_t>(c.rooms)) << "only the room seeds are drawn";
        const auto& rooms = level->Locations();
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < rooms.size(); ++i)
            if (const auto encounter = rooms[i]->GetContent<Raid::Encounter>()) {
                found.push_back(i);
                EXPECT_EQ(encounter->Info().Kinds, Sys::Array<EBattleKind>{EBattleKind::Elite});
                EXPECT_EQ(encounter->Info().Tokens, nullptr);
            }
        EXPECT_EQ(found, c.withEncounter) << c.rooms << "/" << c.encounters;
        EXPECT_TRUE(rooms[0]->IsStart());
        EXPECT_NE(rooms[rooms.size() - 1]->GetPassage(true), nullptr);
    }
}

TEST_F(LevelGeneration, PacksYieldDistinctSpawnsAndStartOverWhenUsedUp)
{
    const auto bat = RaidTest::Asset<Raid::Resources::Creature>("Bat");
    const auto rat = RaidTest::Asset<Raid::Resources::Creature>("Rat");
    const auto pack = [](std::vector<std::shared_ptr<Raid::Resources::Creature>> creatures, std::int32_t min,
                         std::int32_t max) {
        Raid::Resources::CreaturesPack made;
        std::vector<Raid::Resources::CreatureSpawn> spawns(creatures.size());
        for (std::size_t i = 0; i < creatures.size(); ++i)
            spawns[i].Creature = creatures[i];
        made.Creatures = RaidTest::ArrayOf(std::move(spawns));
        made.MinAmount = min;
        made.MaxAmount = max;
        return made;
    };
    using Creatures = std::vector<std::shared_ptr<Raid::Resources::Creature>>;

    RecordingRandom random(9);
    // An amount of 0 to 0 (one Range(0, 1) draw) is the whole pack.
    EXPECT_EQ(LevelGenerator::GenerateEnemies(random, pack({bat, rat}, 0, 0)), (Creatures{bat, rat}));
    EXPECT_EQ(random.calls, (Strings{"Next()"}));
    random.calls.clear();
    // One spawn, three creatures: the weights are refilled each time (amount, then a choice, and a
    // failed choice and a fresh one per refill).
    EXPECT_EQ(LevelGenerator::GenerateEnemies(random, pack({bat}, 3, 3)), (Creatures{bat, bat, bat}));
    EXPECT_EQ(random.calls.size(), 6u);
    // Two spawns, two creatures: both, once each.
    const auto both = LevelGenerator::GenerateEnemies(random, pack({bat, rat}, 2, 2));
    EXPECT_EQ(std::set(both.begin(), both.end()), (std::set<std::shared_ptr<Raid::Resources::Creature>>{bat, rat}));
    // Only empty spawns: the redraw finds nothing either and the loop ends.
    EXPECT_TRUE(LevelGenerator::GenerateEnemies(random, pack({nullptr, nullptr}, 4, 4)).empty());
}

} // namespace
