// A raid root constructed for a small dungeon and a seed generates typed levels through the
// ordinary content generator: a tree of rooms with a start, a way down and the rooms the options
// ask for; the same seed builds the same level, and a whole-world save keeps it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Raid/Logic/Level/FinalContentGenerator.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Level/Pathfinder.h"
#include "Raid/Logic/Level/RecordingRandom.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Raid/Logic/Resources/TokenRewards.h"
#include "Raid/Logic/Root/RaidRegistry.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Raid/Logic/Root/WorldCompare.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Support/LogCapture.h"

namespace RaidWorld {
namespace {

// A raid over two levels: a random tree of 9 to 12 rooms with one of each room kind and battles
// elsewhere, then a chain of 4 rooms that costs 3 to enter.
struct GeneratedRaid {
    explicit GeneratedRaid(std::int32_t seed) : raid(seed, false)
    {
        auto first = raid.Asset<Res::LevelGenerationOptions>("Depth0");
        first->RoomsGenType = Res::ERoomGenerator::Normal;
        first->LocationsCount = {9, 12};
        first->HasBuff = true;
        first->CampsCount = 1;
        first->CampDistance = {2, 4};
        first->DragonAltarsCount = 1;
        first->DungeonStallsCount = 1;
        first->EventsCount = 1;
        first->Events = RaidTest::ArrayOf<std::shared_ptr<Res::Event>>({raid.Asset<Res::Event>("Well")});
        first->TreasuresPercentage = 0.25f;
        first->EnchantmentSelectCount = 1;
        first->Encounters = raid.Asset<Res::EncounterGenerationOptions>("Encounters");
        first->Rewards = raid.Asset<Res::TokenRewards>("Tokens");
        second = raid.Asset<Res::LevelGenerationOptions>("Depth1");
        second->RoomsGenType = Res::ERoomGenerator::Linear;
        second->LocationsCount = {4, 4};
        second->EnterCost = 3;
        levels = {first, second};
        generator = ::Raid::ContentGeneratorFactory::Create(Res::EDungeonKind::Regular, levels);
        raid.dungeon->MaxDepth = generator->DepthMax();
        raid.root()->Construct(seed, 42, "raid", raid.manager, raid.proxies, raid.dungeon, generator);
        raid.Sync();
    }

    Raid raid;
    std::shared_ptr<Res::LevelGenerationOptions> second;
    std::vector<std::shared_ptr<Res::LevelGenerationOptions>> levels;
    std::shared_ptr<::Raid::IContentGenerator> generator;
};

std::size_t CountOf(const ::Raid::Level& level, ELocation kind)
{
    const ELocation kinds[] = {kind};
    return level.GetLocations(kinds).size();
}

// The level's observable form: per room its seed, the rooms it links to and its content.
std::vector<std::string> Describe(const ::Raid::Level& level)
{
    const auto& rooms = level.Locations();
    std::vector<std::string> lines;
    for (const auto& room : rooms) {
        std::string line = std::to_string(room->Seed()) + " links";
        for (const auto& other : room->LinkedLocations())
            line += " " + std::to_string(std::find(rooms.begin(), rooms.end(), other) - rooms.begin());
        line += " content";
        for (const auto& obj : room->Content()) {
            line += " " + Sys::EnumToString(obj->Type());
            if (const auto encounter = std::dynamic_pointer_cast<::Raid::Encounter>(obj))
                line += "#" + std::to_string(encounter->EncountersBefore());
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

TEST(GeneratedRaid, LevelsAreTypedTreesOfTheirOptions)
{
    for (const std::int32_t seed : {1, 7, 42, 1234567}) {
        GeneratedRaid made(seed);
        TestSupport::LogCapture::Instance().Clear();
        const auto level = made.raid.root()->GenerateLevel(0, 0);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
        const auto& rooms = level->Locations();
        ASSERT_GE(rooms.size(), 9u);
        ASSERT_LE(rooms.size(), 12u);
        EXPECT_EQ(level->Corridors().size(), rooms.size() - 1) << seed;
        for (const auto& a : rooms)
            for (const auto& b : rooms)
                EXPECT_NE(level->Pathfinder()->PathLength(*a, *b), ::Raid::Pathfinder::Unreachable);

        EXPECT_EQ(level->Data(), made.levels[0]);
        EXPECT_EQ(level->Depth(), 0);
        EXPECT_EQ(level->Seed(), seed);
        EXPECT_EQ(level->LeaveCost(), 3);
        // One start (with its buff offer), one way down, one stall and one event; every room holds
        // something; at most one camp and one altar; the battles fill the rest.
        EXPECT_EQ(CountOf(*level, ELocation::Start), 1u) << seed;
        EXPECT_EQ(CountOf(*level, ELocation::Buff), 1u);
        EXPECT_EQ(CountOf(*level, ELocation::PassageDown), 1u);
        EXPECT_EQ(CountOf(*level, ELocation::DungeonStall), 1u);
        EXPECT_EQ(CountOf(*level, ELocation::Event), 1u);
        EXPECT_LE(CountOf(*level, ELocation::Rest), 1u);
        EXPECT_LE(CountOf(*level, ELocation::DragonAltar), 1u);
        EXPECT_GE(CountOf(*level, ELocation::Encounter), 2u);
        EXPECT_EQ(CountOf(*level, ELocation::EncounterBuff), 1u);
        for (const auto& room : rooms)
            EXPECT_TRUE(room->HasContent()) << seed;
        const auto exit = level->GetPassageLocations(true)[0];
        ASSERT_NE(exit->GetContent<::Raid::Encounter>(), nullptr);
        EXPECT_EQ(exit->GetContent<::Raid::Encounter>()->Info().Kinds, Sys::Array<Res::EBattleKind>{Res::EBattleKind::Elite});

        // The last level is a chain of its four rooms.
        const auto last = made.raid.root()->GenerateLevel(1, 0);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->Locations().size(), 4u);
        EXPECT_TRUE(last->IsFinal());
        EXPECT_EQ(last->Data(), made.second);
    }
}

TEST(GeneratedRaid, TheSameSeedBuildsTheSameLevelsAndOtherSeedsOthers)
{
    const auto levelsOf = [](std::int32_t seed) {
        GeneratedRaid made(seed);
        std::vector<std::string> lines = Describe(*made.raid.root()->GenerateLevel(0, 0));
        const auto next = Describe(*made.raid.root()->GenerateLevel(1, 0));
        lines.insert(lines.end(), next.begin(), next.end());
        return lines;
    };
    const auto once = levelsOf(21);
    EXPECT_EQ(levelsOf(21), once);
    for (const std::int32_t seed : {22, 23, 24})
        EXPECT_NE(levelsOf(seed), once) << seed;
}

TEST(GeneratedRaid, AJoinedRaidKeepsItsGeneratedLevelThroughABinarySave)
{
    RaidDoubles::RegisterEmptyScripts();
    GeneratedRaid made(77);
    auto& raid = made.raid;
    const auto player = raid.AddPlayer();
    ASSERT_TRUE(raid.Send(player, Raid::Join()));
    raid.Step();
    ASSERT_EQ(raid.root()->Levels().size(), 1u);
    const auto& level = raid.root()->Levels()[0];
    ASSERT_NE(player->Location(), nullptr);
    EXPECT_TRUE(player->Location()->IsStart());

    const auto& registry = ::Raid::Registry::Instance();
    const auto saved = Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(raid.world, registry, raid.manager.get(),
                                                                              &::Raid::Registry::Options());
    ASSERT_GT(saved.Length(), 0);
    TestSupport::LogCapture::Instance().Clear();
    const auto loaded = Tidewell::Binary::WorldSerializerHelpers::InstantiateRoot<::Raid::Root>(
        registry, raid.manager.get(), saved,
        [&](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
            auto raidRoot = std::dynamic_pointer_cast<::Raid::Root>(root);
            ASSERT_NE(raidRoot, nullptr);
            raidRoot->ConstructNoGenerate(raid.manager, raid.proxies, made.generator);
            raidRoot->RegisterCommands();
        },
        ::Raid::Registry::Options(), false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    ExpectSameObjects(raid.world, *loaded);
    ASSERT_EQ(loaded->Root()->Levels().size(), 1u);
    const auto& copy = loaded->Root()->Levels()[0];
    EXPECT_EQ(Describe(*copy), Describe(*level));
    // The loaded level's paths are rebuilt over its rooms.
    const auto& rooms = copy->Locations();
    ASSERT_NE(copy->Pathfinder(), nullptr);
    EXPECT_EQ(copy->Pathfinder()->PathLength(*rooms[0], *rooms[rooms.size() - 1]),
              level->Pathfinder()->PathLength(*level->Locations()[0], *level->Locations()[rooms.size() - 1]));
}

TEST(GeneratedRaid, ALevelDrawsItsRoomCountTreeSeedsAndTypingInOrder)
{
    using Strings = std::vector<std::string>;
    GeneratedRaid made(3);
    auto& options = *made.levels[0];
    options.LocationsCount = {4, 4};
    options.CampsCount = 1;
    options.CampDistance = {1, 3};
    options.DragonAltarsCount = 0;
    options.DungeonStallsCount = 0;
    options.Events = {};
    options.TreasuresPercentage = 0;
    // The room count always draws (the generator's own Next(min, max)), also for a single value.
    const Strings graph{"Next(4, 5)", "Next(0, 1)", "Next(0, 2)", "Next(0, 3)", "Next()", "Next()", "Next()", "Next()"};
    for (const std::int32_t seed : {1, 2, 3, 4, 5, 6}) {
        LevelTest::RecordingRandom random(seed);
        TestSupport::LogCapture::Instance().Clear();
        const auto level = made.generator->GenerateLevel(random, made.raid.core(), made.levels[0], 0);
        ASSERT_NE(level, nullptr);
        // Then start and exit among the dead ends (a tree of four has two or three), the shuffle of
        // the two rooms left empty, one draw per empty room for the camps; the one battle room left
        // after the camp needs no shuffle.
        Strings expected = graph;
        expected.insert(expected.end(), {"Next()", "Next()", "Next(2)", "Next()", "Next()"});
        EXPECT_EQ(random.calls, expected) << seed;
        EXPECT_EQ(CountOf(*level, ELocation::Rest), 1u);
        std::vector<std::string> logged;
        for (const auto& line : TestSupport::LogCapture::Instance().Lines())
            logged.push_back(line.content.substr(0, line.content.find('=')));
        EXPECT_EQ(logged, (Strings{"Camps generated (time", "Level generated (time"}));
    }
}

TEST(GeneratedRaid, OptionsOfNoKnownRoomGraphOrAnInvertedRoomCountAreRefused)
{
    GeneratedRaid made(5);
    made.levels[0]->RoomsGenType = static_cast<Res::ERoomGenerator>(7);
    EXPECT_THROW(
        {
            try {
                (void)made.raid.root()->GenerateLevel(0, 0);
            } catch (const Sys::Exception& e) {
                EXPECT_STREQ(e.what(), "Unknown gen type (type='7')");
                throw;
            }
        },
        Sys::InvalidOperationException);
    made.levels[0]->RoomsGenType = Res::ERoomGenerator::Linear;
    made.levels[0]->LocationsCount = {5, 4};
    try {
        (void)made.raid.root()->GenerateLevel(0, 0);
        ADD_FAILURE() << "no error";
    } catch (const Sys::Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid LocationsCount (level='Depth0' x=5 y=4)");
    }
}

} // namespace
} // namespace RaidWorld
