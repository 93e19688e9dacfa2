// The oldest stored profile played on: converted, carried up the upgrade chain and loaded into a
// meta world over static data that holds what it names, which then takes a command.

#include <gtest/gtest.h>

#include <fstream>


#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Resources/QuestData.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/Quests.h"
#include "Meta/Logic/Upgrades/ProfileUpgrader.h"
#include "Meta/Logic/Upgrades/ProfileVersions.h"
#include "Common/Logic/Currencies/Wallet.h"
#include "MetaOld.Converter/ProfileConverter.h"
#include "Support/LogCapture.h"
#include "Support/TestData.h"

namespace {

std::vector<std::uint8_t> StoredMajor22()
{
    std::ifstream in(TestSupport::DataPath("profiles/major-22.hex"));
    std::vector<std::uint8_t> bytes;
    std::string cell;
    while (in >> cell)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(cell, nullptr, 16)));
    return bytes;
}

// The standard small village with the GUIDs the old profile names moved onto its items: the data
// root, act one with its dungeons One and Two, a creature, the Strike card, the hero, two quests,
// a shop item and a special offer. Every other asset moves out of their way.
MetaTest::MetaContentBuilder VillageOfTheOldProfile()
{
    auto b = MetaTest::MetaContentBuilder::Village();
    for (const auto& asset : b.Content().Assets())
        asset->SetGuid(ContentTest::GuidText(
            static_cast<std::uint32_t>(std::stoul(asset->Guid().ToString("N").substr(24), nullptr, 16)) + 0x10000u));
    auto& m = *b.MetaRoot;
    auto rat = b.Add<Raid::Resources::Creature>("Rat");
    b.RaidRoot->AllCreatures = MetaTest::ArrayOf<std::shared_ptr<Raid::Resources::Creature>>({rat});
    std::vector<std::shared_ptr<Meta::Resources::Quest>> quests;
    for (const char* name : {"Active", "Done"}) {
        auto quest = b.Add<Meta::Resources::Quest>(name);
        quest->Success.ScriptType = "OnMonsterKilled";
        quest->ValueMax = "10";
        quests.push_back(quest);
    }
    m.AllQuests = MetaTest::ArrayOf(quests);
    auto daily = b.Add<Common::Resources::PurchasableItemData>("DailyItem");
    auto special = b.Add<Meta::Resources::SpecialOfferData>("Special");
    m.PurchasingRoot = b.Add<Common::Resources::PurchasingRoot>("Shop");
    m.PurchasingRoot->AllItems = MetaTest::ArrayOf<std::shared_ptr<Common::Resources::PurchasableItemData>>({daily, special});
    const auto one = m.AllActs[0]->Entry;
    const std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>> named = {
        b.MetaRoot, m.AllActs[0], one, one->Nexters[0], rat, m.AllCards[0]->Item, m.AllHeroes[0], quests[0], quests[1], daily, special};
    for (std::size_t i = 0; i < named.size(); ++i)
        named[i]->SetGuid(ContentTest::GuidText(static_cast<std::uint32_t>(i + 1)));
    return b;
}

} // namespace

// The meta client's road for the oldest major, played on: converted, upgraded, loaded, checked as
// a profile opened for play, then a raid is started in the act's open dungeon.
TEST(ConvertedProfile, TheOldestProfileLoadsAndTakesACommand)
{
    using Common::Resources::ECurrency;
    const Meta::ProfileUpgrader upgrader(nullptr);
    const auto current = Meta::UpgradeStoredProfile(22, StoredMajor22(), upgrader, &Meta::ProfileConverter::Convert);
    MetaTest::MetaWorld village(1.0f, 7, VillageOfTheOldProfile());
    const auto& m = *village.data.MetaRoot;
    TestSupport::LogCapture::Instance().Clear();
    auto loaded = Tidewell::Json::WorldSerializerHelpersJson::LoadRoot<Meta::Root>(
        Meta::Registry::Instance(), village.managers.All.get(), std::span(current.data(), current.size()),
        [&](const std::shared_ptr<Tidewell::WorldRootObject>& r) {
            auto meta = std::static_pointer_cast<Meta::Root>(r);
            meta->ConstructNoGenerate(village.data.MetaRoot);
            meta->RegisterCommands();
        },
        Meta::Registry::Options(), false);
    ASSERT_NE(loaded, nullptr);
    auto& root = *loaded->Root();
    root.CheckItems("user", "", false, false);
    loaded->DoStep(nullptr);
    // Only the GUID no static data holds is missing (in the locked cards and a token's bind); the
    // small village's arena has no decks to check.
    for (const auto& line : MetaTest::ProblemLines()) {
        if (line.find("the deck is not checked") == std::string::npos) {
            EXPECT_NE(line.find("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"), std::string::npos) << line;
        }
    }

    // What the old village held, in the current shapes.
    EXPECT_EQ(root.Nickname(), "Nick");
    EXPECT_EQ(root.Wallet()->Item(ECurrency::Silver, nullptr), 50);
    EXPECT_EQ(root.GetEnergy(ECurrency::Energy), 12);
    std::int32_t upgrade = 0;
    EXPECT_TRUE(root.MagicTower()->GetUpgrade(m.AllCards[0], upgrade));
    EXPECT_EQ(upgrade, 1);
    ASSERT_EQ(root.AllActs().size(), 1u);
    const auto& act = root.AllActs()[0];
    EXPECT_EQ(act->Data(), m.AllActs[0]);
    // One was cleared: the load check opens Three, its other nexter, after Two.
    ASSERT_EQ(act->AllDungeons().size(), 3u);
    EXPECT_EQ(act->AllDungeons()[2]->Data(), m.AllActs[0]->Entry->Nexters[1]);
    EXPECT_TRUE(act->AllDungeons()[0]->IsCleared());
    EXPECT_EQ(act->AllDungeons()[0]->Retries(), 2);
    EXPECT_FALSE(act->AllDungeons()[1]->IsCleared());
    EXPECT_TRUE(root.Quests()->Active().ContainsKey(m.AllQuests[0]));
    EXPECT_TRUE(root.Quests()->Done().ContainsKey(m.AllQuests[1]));

    auto start = Sys::MakeShared<Meta::StartRaidCommand>();
    start->Dungeon = m.AllActs[0]->Entry->Nexters[0];
    start->Kind = Raid::Resources::EDungeonKind::Regular;
    const auto cost = root.GetEnterCost(start->Dungeon, start->Kind);
    ASSERT_GT(cost, 0);
    EXPECT_TRUE(loaded->Process(0, 0, start));
    EXPECT_EQ(root.GetEnergy(ECurrency::Energy), 12 - cost);
}
