// Room typing of a generated level: start and exit, camps and altars, stalls, events, treasures,
// battles with their order from the start and the buff battles; and the arena's one room.

#include "Raid/Logic/Level/ContentGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Level/LevelBuilder.h"
#include "Raid/Logic/Level/LevelGeneration.h"
#include "Raid/Logic/Level/Pathfinder.h"
#include "Raid/Logic/Level/RecordingRandom.h"
#include "Raid/Logic/Player/PlayerFixture.h"
#include "Raid/Logic/Resources/RaidAssets.h"

namespace {

namespace Res = Raid::Resources;
using LevelTest::RecordingRandom;
using Raid::ContentGeneratorFinal;
using Raid::LevelGenerator;
using Res::EBattleKind;
using Res::ELocation;
using Kinds = std::vector<ELocation>;
using Strings = std::vector<std::string>;

// Options that place nothing beyond the start and the exit.
std::shared_ptr<Res::LevelGenerationOptions> Bare()
{
    auto data = RaidTest::Asset<Res::LevelGenerationOptions>("Level");
    data->HasBuff = false;
    data->DungeonStallsCount = 0;
    data->EventsCount = 0;
    data->TreasuresPercentage = 0;
    return data;
}

std::shared_ptr<Res::EncounterGenerationOptions> Battles(EBattleKind exit, std::int32_t exitCount)
{
    auto encounters = RaidTest::Asset<Res::EncounterGenerationOptions>("Encounters");
    encounters->ExitBattle = exit;
    encounters->ExitBattlesCount = exitCount;
    return encounters;
}

Kinds KindsOf(const Raid::Location& room)
{
    Kinds kinds;
    for (const auto& obj : room.Content())
        kinds.push_back(obj->Type());
    return kinds;
}

std::size_t CountOf(const Raid::Level& level, ELocation kind)
{
    const ELocation kinds[] = {kind};
    return level.GetLocations(kinds).size();
}

std::shared_ptr<Raid::Location> ExitOf(const Raid::Level& level)
{
    const auto exits = level.GetPassageLocations(true);
    return exits.size() == 1 ? exits[0] : nullptr;
}

std::shared_ptr<Raid::Location> StartOf(const Raid::Level& level)
{
    for (const auto& room : level.Locations())
        if (room->IsStart())
            return room;
    return nullptr;
}

std::int32_t Distance(const Raid::Level& level, const Raid::Location& a, const Raid::Location& b)
{
    return level.Pathfinder()->PathLength(a, b);
}

struct ContentGeneration : PlayerTest::PlayerFixture {
    std::shared_ptr<Raid::Level> Chain(RecordingRandom& random, std::int32_t rooms)
    {
        auto level = LevelGenerator::Convert(random, world(), LevelGenerator::GenerateChainedLocations(rooms));
        random.calls.clear();
        return level;
    }
    // A hub (already holding content, so never empty) with `leaves` rooms around it.
    std::shared_ptr<Raid::Level> Star(std::size_t leaves)
    {
        RaidWorld::LevelShape shape;
        shape.rooms.push_back({ELocation::Hero});
        for (std::size_t i = 1; i <= leaves; ++i) {
            shape.rooms.emplace_back();
            shape.corridors.emplace_back(0, i);
        }
        return RaidWorld::BuildLevel(world(), shape);
    }
};

TEST_F(ContentGeneration, AOneRoomLevelIsStartAndExit)
{
    auto data = Bare();
    data->HasBuff = true;
    data->HasDebuff = true;
    data->CampsCount = 0;
    data->Encounters = Battles(EBattleKind::Elite, 2);
    RecordingRandom random(1);
    const auto level = Chain(random, 1);
    ContentGeneratorFinal::Generate(*level, world(), random, *data, 0);

    const auto& room = *level->Locations()[0];
    EXPECT_EQ(KindsOf(room), (Kinds{ELocation::PassageDown, ELocation::Encounter, ELocation::Encounter,
                                    ELocation::Start, ELocation::Buff, ELocation::Debuff}));
    EXPECT_TRUE(room.IsStart());
    std::vector<std::int32_t> before;
    for (const auto& obj : room.Content())
        if (const auto encounter = std::dynamic_pointer_cast<Raid::Encounter>(obj)) {
            before.push_back(encounter->EncountersBefore());
            EXPECT_EQ(encounter->Info().Kinds, Sys::Array<EBattleKind>{EBattleKind::Elite});
        }
    EXPECT_EQ(before, (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(random.calls.empty()); // one candidate room, nothing to shuffle, no normal battle
}

TEST_F(ContentGeneration, AChainStartsAtOneEndAndLeavesAtTheOtherWithTheDrawsInOrder)
{
    for (const std::int32_t seed : {1, 2, 3, 4}) {
        RecordingRandom random(seed);
        const auto level = Chain(random, 5);
        ContentGeneratorFinal::Generate(*level, world(), random, *Bare(), 0);
        const auto& rooms = level->Locations();
        const auto start = StartOf(*level);
        const auto exit = ExitOf(*level);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(exit, nullptr);
        EXPECT_TRUE((start == rooms[0] && exit == rooms[4]) || (start == rooms[4] && exit == rooms[0])) << seed;
        // Start (Range), exit (weighted), the shuffle of the three rooms left.
        EXPECT_EQ(random.calls, (Strings{"Next()", "Next()", "Next(3)", "Next(2)"})) << seed;
    }
}

TEST_F(ContentGeneration, CampsKeepTheirDistanceAndAltarsTakeTheCandidatesLeftThenRandomRooms)
{
    struct Case {
        std::int32_t altars;
        std::size_t altarsPlaced;
        std::size_t randomAltars; // one Range draw each
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{3, 3, 2}, Case{9, 4, 3}}) {
        auto data = Bare();
        data->CampsCount = 1;
        data->CampDistance = {2, 3};
        data->DragonAltarsCount = c.altars;
        RecordingRandom random(5);
        const auto level = Chain(random, 7);
        ContentGeneratorFinal::Generate(*level, world(), random, *data, 0);
        const auto exit = ExitOf(*level);
        ASSERT_NE(exit, nullptr);

        // The seed is the room at 2 to 3 corridors from the exit farthest from the dead ends, at 2;
        // the one other candidate lies 2 or 3 further; equal scores keep the seed first.
        const ELocation rest[] = {ELocation::Rest};
        const auto camps = level->GetLocations(rest);
        ASSERT_EQ(camps.size(), 1u);
        EXPECT_EQ(Distance(*level, *camps[0], *exit), 2);
        EXPECT_EQ(CountOf(*level, ELocation::DragonAltar), c.altarsPlaced) << c.altars;
        if (c.altars == 1) {
            const ELocation altar[] = {ELocation::DragonAltar};
            const auto altars = level->GetLocations(altar);
            EXPECT_GE(Distance(*level, *altars[0], *exit), 4);
        }
        Strings expected{"Next()", "Next()", "Next(5)", "Next(4)", "Next(3)", "Next(2)"};
        expected.insert(expected.end(), 5 + c.randomAltars, "Next()");
        EXPECT_EQ(random.calls, expected) << c.altars;
    }
}

TEST_F(ContentGeneration, CampsAndAltarsNeedCampsAndAnEmptyRoom)
{
    struct Case {
        std::int32_t rooms;
        std::int32_t camps;
        std::size_t draws;
    };
    // CampsCount 0 places no altar whatever DragonAltarsCount says and draws nothing for them; a
    // level whose rooms are all start and exit has no room for a camp and skips both.
    for (const Case c : {Case{6, 0, 5}, Case{2, 1, 2}, Case{1, 3, 0}}) {
        auto data = Bare();
        data->CampsCount = c.camps;
        data->DragonAltarsCount = 4;
        RecordingRandom random(8);
        const auto level = Chain(random, c.rooms);
        ContentGeneratorFinal::Generate(*level, world(), random, *data, 0);
        EXPECT_EQ(CountOf(*level, ELocation::Rest), 0u);
        EXPECT_EQ(CountOf(*level, ELocation::DragonAltar), 0u);
        EXPECT_EQ(random.calls.size(), c.draws) << c.rooms;
    }
}

TEST_F(ContentGeneration, TreasuresRoundHalvesToEvenAndAreNeverNeighbours)
{
    struct Case {
        std::size_t leaves;
        float percentage;
        std::size_t treasures;
    };
    // Around a hub no two leaves are neighbours; start and exit take two leaves.
    for (const Case c : {Case{7, 0.5f, 2}, Case{9, 0.5f, 4}, Case{6, 0.0f, 0}, Case{4, 1.0f, 2}}) {
        auto data = Bare();
        data->TreasuresPercentage = c.percentage;
        RecordingRandom random(4);
        const auto level = Star(c.leaves);
        ContentGeneratorFinal::Generate(*level, world(), random, *data, 0);
        EXPECT_EQ(CountOf(*level, ELocation::Treasure), c.treasures) << c.leaves << " " << c.percentage;
    }

    // Along a chain the rule passes over neighbours of a treasure.
    auto data = Bare();
    data->TreasuresPercentage = 1;
    RecordingRandom random(4);
    const auto level = Chain(random, 9);
    ContentGeneratorFinal::Generate(*level, world(), random, *data, 0);
    const ELocation treasure[] = {ELocation::Treasure};
    const auto treasures = level->GetLocations(treasure);
    EXPECT_GE(treasures.size(), 3u);
    EXPECT_LT(treasures.size(), 7u);
    for (const auto& a : treasures)
        for (const auto& b : treasures)
            EXPECT_NE(Distance(*level, *a, *b), 1);
}

TEST_F(ContentGeneration, StallsAndEventsTakeEmptyRoomsEventsOnlyWithEventData)
{
    for (const bool withEvents : {false, true}) {
        auto data = Bare();
        data->DungeonStallsCount = 2;
        data->EventsCount = 3;
        if (withEvents)
            data->Events = RaidTest::ArrayOf<std::shared_ptr<Res::Event>>({RaidTest::Asset<Res::Event>("Well")});
        RecordingRandom random(2);
        const auto level = Chain(random, 8);
        ContentGeneratorFinal::Generate(*level, world(), random, *data, 0);
        EXPECT_EQ(CountOf(*level, ELocation::DungeonStall), 2u);
        EXPECT_EQ(CountOf(*level, ELocation::Event), withEvents ? 3u : 0u);
        for (const auto& room : level->Locations())
            EXPECT_LE(room->Content().size(), 1u);
    }
}

TEST_F(ContentGeneration, BattlesFillTheEmptyRoomsAndCountTheEncountersOnTheWayFromTheStart)
{
    auto data = Bare();
    data->Encounters = Battles(EBattleKind::Boss, 1);
    data->Rewards = RaidTest::Asset<Res::TokenRewards>("Tokens");
    data->EnchantmentSelectCount = 10; // more than there are battle rooms: all of them
    RecordingRandom random(6);
    const auto level = Chain(random, 5);
    ContentGeneratorFinal::Generate(*level, world(), random, *data, 0);
    const auto start = StartOf(*level);
    const auto exit = ExitOf(*level);
    ASSERT_NE(start, nullptr);

    for (const auto& room : level->Locations()) {
        const auto encounter = room->GetContent<Raid::Encounter>();
        if (room == start) {
            EXPECT_EQ(encounter, nullptr);
            continue;
        }
        ASSERT_NE(encounter, nullptr);
        EXPECT_EQ(encounter->Info().Tokens, data->Rewards);
        EXPECT_EQ(encounter->EncountersBefore(), Distance(*level, *start, *room) - 1);
        const auto expectedKinds = room == exit ? Sys::Array<EBattleKind>{EBattleKind::Boss}
                                                : Sys::Array<EBattleKind>{EBattleKind::Normal, EBattleKind::Elite};
        EXPECT_EQ(encounter->Info().Kinds, expectedKinds);
        // The normal battles offer a buff afterwards; the boss does not.
        EXPECT_EQ(room->GetContent<Raid::TypedLocationObject>() != nullptr, room != exit);
    }
    // Start, exit, the shuffle of three empty rooms, the shuffle of three battle rooms.
    EXPECT_EQ(random.calls, (Strings{"Next()", "Next()", "Next(3)", "Next(2)", "Next(3)", "Next(2)"}));
}

TEST_F(ContentGeneration, EncountersOfSiblingBranchesAreNotCounted)
{
    // 1 joins 0, 2 and 3: the three leaves are start, exit and a battle room behind room 1.
    for (const std::int32_t seed : {1, 2, 3, 4, 5}) {
        auto data = Bare();
        data->Encounters = Battles(EBattleKind::Elite, 1);
        const auto level = RaidWorld::BuildLevel(world(), {{{}, {}, {}, {}}, {{0, 1}, {1, 2}, {1, 3}}});
        RecordingRandom random(seed);
        ContentGeneratorFinal::Generate(*level, world(), random, *data, 0);
        const auto start = StartOf(*level);
        for (const auto& room : level->Locations()) {
            if (room == start)
                continue;
            const auto encounter = room->GetContent<Raid::Encounter>();
            ASSERT_NE(encounter, nullptr);
            EXPECT_EQ(encounter->EncountersBefore(), room == level->Locations()[1] ? 0 : 1) << seed;
        }
    }
}

TEST_F(ContentGeneration, PersistedEncountersSkipTheRoomsNearestTheStart)
{
    struct Case {
        std::int32_t encounter;
        std::vector<std::int32_t> distances; // of the normal battle rooms from the start
    };
    for (const Case& c : {Case{0, {1, 2, 3, 4}}, Case{2, {3, 4}}, Case{4, {}}, Case{9, {}}}) {
        auto data = Bare();
        data->Encounters = Battles(EBattleKind::None, 0);
        data->PersistEncounters = true;
        RecordingRandom random(3);
        const auto level = Chain(random, 6);
        ContentGeneratorFinal::Generate(*level, world(), random, *data, c.encounter);
        const auto start = StartOf(*level);
        std::vector<std::int32_t> distances;
        for (const auto& room : level->Locations())
            if (room->GetContent<Raid::Encounter>())
                distances.push_back(Distance(*level, *start, *room));
        std::sort(distances.begin(), distances.end());
        EXPECT_EQ(distances, c.distances) << c.encounter;
    }
}

TEST_F(ContentGeneration, GraphsNoGeneratorMakesStillGetAStartAnExitAndFiniteWalks)
{
    auto data = Bare();
    data->Encounters = Battles(EBattleKind::Elite, 1);
    data->CampsCount = 3;
    data->CampDistance = {0, 5};
    // Two rooms no corridor joins: no dead end, the exit's weights are all 0 and the weighted
    // choice finds none, so the way down stays in the start room.
    {
        const auto level = RaidWorld::BuildLevel(world(), {{{}, {}}, {}});
        RecordingRandom random(2);
        ContentGeneratorFinal::Generate(*level, world(), random, *data, 0);
        const auto start = StartOf(*level);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(ExitOf(*level), start);
        EXPECT_EQ(random.calls, (Strings{"Next()", "Next()", "Next()"})); // start, exit, one camp draw
    }
    // A ring: every room is a candidate end; the encounter walk enters each room once. With a
    // lower camp distance of 0 the seed room could join the candidates twice; it is one camp.
    {
        const auto level = RaidWorld::BuildLevel(world(), {{{}, {}, {}, {}, {}, {}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}}});
        RecordingRandom random(2);
        ContentGeneratorFinal::Generate(*level, world(), random, *data, 0);
        for (const auto& room : level->Locations()) {
            const auto kinds = KindsOf(*room);
            EXPECT_LE(std::count(kinds.begin(), kinds.end(), ELocation::Rest), 1);
            if (const auto encounter = room->GetContent<Raid::Encounter>()) {
                EXPECT_LT(encounter->EncountersBefore(), 6);
            }
        }
        EXPECT_EQ(CountOf(*level, ELocation::Rest), 3u);
    }
}

TEST_F(ContentGeneration, RandomEnumerateDrawsFirstThenVisitsByAscendingDraw)
{
    RecordingRandom random(12);
    const auto level = Chain(random, 6);
    const ContentGeneratorFinal::Rooms rooms(level->Locations().begin(), level->Locations().end());
    std::vector<std::size_t> visited;
    ContentGeneratorFinal::RandomEnumerate(
        rooms,
        [&](const std::shared_ptr<Raid::Location>& room, std::size_t index) {
            EXPECT_EQ(random.calls.size(), 6u); // every draw made before the first visit
            EXPECT_EQ(room, rooms[index]);
            visited.push_back(index);
        },
        random);
    Sys::Random replay(12);
    for (int i = 0; i < 6; ++i)
        (void)replay.Next(); // the room seeds
    std::vector<std::pair<std::int32_t, std::size_t>> draws;
    for (std::size_t i = 0; i < 6; ++i)
        draws.emplace_back(replay.Next(), i);
    std::stable_sort(draws.begin(), draws.end());
    std::vector<std::size_t> expected;
    for (const auto& draw : draws)
        expected.push_back(draw.second);
    EXPECT_EQ(visited, expected);
}

TEST_F(ContentGeneration, TheArenaRoomHoldsStartArenaAndAnImmediateWayOut)
{
    RecordingRandom random(1);
    const auto level = Chain(random, 1);
    Raid::ContentGeneratorArena::Generate(*level, world());
    EXPECT_EQ(KindsOf(*level->Locations()[0]), (Kinds{ELocation::Unknown, ELocation::Start, ELocation::Arena}));
    EXPECT_EQ(level->Locations()[0]->GetPassage(false)->TypeRaw(), Raid::Passage::EType::Immediate);
}

} // namespace
