// The town hall's statistics and the building upgrade rules over the standard small village:
// every building starts at index 1 of 3; reaching index i costs i x 10 of the building's own
// tokens and i x 100 silver.

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using namespace Meta;
using Raid::Resources::ECreatureType;

namespace {

struct Village : MetaTest::MetaWorld {
    // Tokens are keyed by the building's Data(), so they pay for that building only, while the
    // silver is shared by all of them.
    void Give(const std::shared_ptr<Building>& building, std::int32_t tokens, std::int32_t silver)
    {
        auto& wallet = *Root().Wallet();
        wallet.Add(CurrencyEntry(ECurrency::TokenBuilding, building->Data()), tokens, "Test");
        wallet.Add(ECurrency::Silver, silver, "Test");
    }
    // The first Step() keeps the wallet changes made by Give apart from the upgrade's own events.
    // The test below relies on it when it expects the first WalletChangedEvent to say
    // "UpgradeBuilding" and not "Test".
    bool Upgrade(const std::shared_ptr<Building>& building)
    {
        Step();
        const bool answer = Send(Sys::MakeShared<UpgradeBuildingCommand>(building));
        Step();
        return answer;
    }
};

// Type is separate from the name, so several creatures can share one type, as Rat and BigRat do
// below.
std::shared_ptr<Raid::Resources::Creature> Creature(MetaTest::MetaContentBuilder& b, const std::string& name,
                                                    ECreatureType type)
{
    auto creature = b.Add<Raid::Resources::Creature>(name);
    creature->Type = type;
    return creature;
}

} // namespace

TEST(MetaTownHall, TheTownHallLeadsTheBuildings)
{
    Village village;
    auto& root = village.Root();
    const std::shared_ptr<Building> hall = root.TownHall();
    const std::shared_ptr<Building> forge = root.Forge();
    EXPECT_EQ(hall->Upgrade(), 1);
    // Reaching index 2 costs 20 tokens and 200 silver, so both buildings can pay and the forge's
    // refusal can only come from the hall's index.
    village.Give(forge, 100, 10000);
    village.Give(hall, 100, 10000);

    // The forge at the hall's index waits for the hall.
    EXPECT_TRUE(root.NeedTownhallUpgrade(*forge));
    EXPECT_FALSE(root.NeedTownhallUpgrade(*hall));
    // CanUpgrade answers with the upgrade that would be bought, or null when there is none to buy
    // now.
    EXPECT_EQ(root.CanUpgrade(*forge), nullptr);
    EXPECT_FALSE(village.Upgrade(forge));
    // Upgrades is indexed by the current index: entry 1 leads from index 1 to 2, and entry 2, met
    // below for the forge, from 2 to 3.
    EXPECT_EQ(root.CanUpgrade(*hall), hall->Data()->UpgradeConfig->Upgrades[1]);
    ASSERT_TRUE(village.Upgrade(hall));
    EXPECT_EQ(hall->Upgrade(), 2);
    const auto upgraded = village.Events<BuildingUpgradedEvent>();
    ASSERT_EQ(upgraded.size(), 1u);
    EXPECT_EQ(upgraded[0]->Target, hall);
    EXPECT_EQ(upgraded[0]->Building, hall->Data());
    // The event's Level is one above the index: 3 for a hall now at 2.
    EXPECT_EQ(upgraded[0]->Level, 3);
    EXPECT_EQ(village.Events<WalletChangedEvent>()[0]->Location, "UpgradeBuilding");
    // 100 tokens less the 20 for index 2.
    EXPECT_EQ(root.Wallet()->Item(CurrencyEntry(ECurrency::TokenBuilding, hall->Data())), 80);

    ASSERT_TRUE(village.Upgrade(forge));
    EXPECT_EQ(forge->Upgrade(), 2);
    EXPECT_FALSE(village.Upgrade(forge)); // at the hall's index again

    // At the last level nothing is offered and nothing is spent.
    ASSERT_TRUE(village.Upgrade(hall));
    EXPECT_EQ(hall->Upgrade(), 3);
    // Read after the last paid upgrade. The hall still has 80 - 30 = 50 tokens, so the refusal
    // below is not for lack of them.
    const auto silver = root.Silver();
    EXPECT_EQ(root.CanUpgrade(*hall), nullptr);
    EXPECT_FALSE(village.Upgrade(hall));
    EXPECT_EQ(root.Silver(), silver);
    EXPECT_FALSE(village.Send(Sys::MakeShared<UpgradeBuildingCommand>(nullptr)));

    // Through the item queries: the building's data asks its building.
    std::shared_ptr<Common::Resources::UpgradeInfo> info;
    // The hall is at 3 and the forge at 2, so the forge may go on, and info receives its next
    // upgrade.
    EXPECT_TRUE(root.CanUpgradeItem(forge->Data(), info));
    EXPECT_EQ(info, forge->Data()->UpgradeConfig->Upgrades[2]);
    // info still holds the forge's upgrade from the call before; a refusal has to reset it to
    // null.
    EXPECT_FALSE(root.CanUpgradeItem(hall->Data()->Item, info)); // the raid building converts
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(root.GetItemUpgrade(hall->Data()), 3);
    // Equipment data is not a valid question here and throws, whereas a card that is merely locked
    // gets a plain false.
    EXPECT_THROW(root.CanUpgradeItem(village.data.MetaRoot->AllEquipments[0], info), Sys::ArgumentException);
    EXPECT_FALSE(root.CanUpgradeItem(village.data.MetaRoot->AllCards[0], info)); // locked

    const auto all = root.GetAllBuildings();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0], hall);
    EXPECT_EQ(all[2], root.MagicTower());
}

TEST(MetaTownHall, StatisticsOfRaids)
{
    Village village;
    auto& hall = *village.Root().TownHall();
    EXPECT_EQ(hall.Total().DeathsTotal(), 0u);
    auto& b = village.data;
    const auto rat = Creature(b, "Rat", ECreatureType::Rat);
    const auto bigRat = Creature(b, "BigRat", ECreatureType::Rat);
    const auto goblin = Creature(b, "Goblin", ECreatureType::Goblin);
    const auto dungeon = b.ActDungeon("Cave");

    // The kill counters and the Kills table are separate: TotalKilled() gives 5 + 1 = 6, while
    // Kills lists only 3 + 2 = 5 creatures.
    Raid::Statistics raid;
    raid.LevelMaxReached = 2;
    raid.EnemiesNormalKilled = 5;
    raid.EnemiesEliteKilled = 1;
    raid.Wins = 1;
    raid.Deaths = 2;
    raid.Kills.Add(rat, 3);
    raid.Kills.Add(bigRat, 2);
    raid.SilverSpent(40);
    // The last argument says whether the dungeon was completed; each apply counts an attempt
    // either way.
    hall.Apply(dungeon, raid, true);
    // Kills are summed by creature type, so the two kinds of rat give 3 + 2. A type never killed
    // gives 0.
    EXPECT_EQ(hall.GetKills(ECreatureType::Rat), 5);
    EXPECT_EQ(hall.GetKills(ECreatureType::Jelly), 0);
    // A reference, so the later checks see each new apply without fetching it again.
    const auto& total = hall.Total();
    EXPECT_EQ(total.TotalKilled(), 6u);
    EXPECT_EQ(total.SilverSpent, 40u);
    EXPECT_EQ(total.Dungeons[dungeon].Attempts, 1u);
    EXPECT_EQ(total.Dungeons[dungeon].Completions, 1u);

    // Only the attempt; the cache is rebuilt after the next full apply.
    hall.ApplyKillDeath(dungeon, raid, false);
    EXPECT_EQ(total.TotalKilled(), 6u);
    EXPECT_EQ(total.Dungeons[dungeon].Attempts, 2u);
    EXPECT_EQ(total.Dungeons[dungeon].Completions, 1u);
    // Deaths and wins do grow with this call, 2 + 2 and 1 + 1, while the kill total stays at 6.
    EXPECT_EQ(total.DeathsTotal(), 4u);
    EXPECT_EQ(total.WinsTotal(), 2u);
    // Only the table is replaced. The other counters keep their values and are added again by the
    // next apply.
    raid.Kills.Clear();
    raid.Kills.Add(goblin, 4);
    raid.Kills.Add(rat, 1);
    raid.LevelMaxReached = 1;
    hall.Apply(dungeon, raid, false);
    // 5 + 1: the rats passed to ApplyKillDeath were not added, or this would be 11.
    EXPECT_EQ(hall.GetKills(ECreatureType::Rat), 6);
    EXPECT_EQ(hall.GetKills(ECreatureType::Goblin), 4);
    // This is a maximum, so the later raid's 1 does not lower it.
    EXPECT_EQ(total.LevelMaxReached, 2u);

    // What scripts read.
    Sys::Box value;
    ASSERT_TRUE(hall.GetEmbeddedVariable("silver_spent", value));
    // Two full applies of 40; ApplyKillDeath added no silver. The kill total below is 6 + 6 in the
    // same way.
    EXPECT_EQ(value.Get<std::uint32_t>(), 80u);
    ASSERT_TRUE(hall.GetEmbeddedVariable("total_killed", value));
    EXPECT_EQ(value.Get<std::uint32_t>(), 12u);
    ASSERT_TRUE(hall.GetEmbeddedVariable("level", value));
    EXPECT_EQ(value.Get<std::int32_t>(), 2);
    const auto getkills = hall.GetFunction("getkills");
    ASSERT_TRUE(getkills);
    // Scripts pass the creature type as a plain number. The answer 6 is the rats' count, not the
    // goblins' 4.
    const Platform::Expressions::DynamicValue args[] = {Platform::Expressions::DynamicValue(std::int32_t{2})};
    EXPECT_EQ(getkills(args).Int32(), 6);
    // Function names have to match in full; a mere prefix yields an empty function.
    EXPECT_FALSE(hall.GetFunction("getkill"));
}

TEST(MetaTownHall, FirstLaunchIsSetOnce)
{
    Village village;
    auto& hall = *village.Root().TownHall();
    // SetUtcClock hands back the clock it replaces, which is kept for the last line.
    const auto previous = Sys::DateTime::SetUtcClock([] { return Sys::DateTime::FromUnixTimeSeconds(5000); });
    hall.CheckItems();
    EXPECT_EQ(hall.Total().FirstLaunchTimeInSecondsUtc, 5000);
    Sys::DateTime::SetUtcClock([] { return Sys::DateTime::FromUnixTimeSeconds(7000); });
    hall.CheckItems();
    EXPECT_EQ(hall.Total().FirstLaunchTimeInSecondsUtc, 5000);
    // 7000 - 5000, which has to be read while the second clock is still set.
    EXPECT_EQ(hall.SecondsFromFirstLaunch(), 2000);
    // The clock is static, so leaving it replaced would carry over into later tests. The checks
    // above are EXPECT, which continue after a failure, so a failed one does not skip this line.
    Sys::DateTime::SetUtcClock(previous);
}
