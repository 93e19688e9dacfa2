// Dragon power over the standard small village: levels 1, 2, 3 at power 0, 100 and 300; every
// research item adds [10, 5, 5] by upgrade, every building 1 a level.

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/DragonPowerData.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Support/LogCapture.h"

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Common::Resources::ERarity;
using namespace Meta;
using Table = Sys::Array<Resources::DragonPower::RarityPower>;

using MetaTest::ProblemLines;

// An item's power is the sum of the table entries from the start index up to the upgrade, both
// included, cut at the table's end. With [10, 5, 5], upgrade 2 from 0 gives 20, and from 1 only 5
// + 5 = 10; upgrade 7 stops at 20. A start past the upgrade, or an upgrade below 0, leaves nothing
// to add and gives 0.
TEST(MetaDragonPower, PowerOfAnItem)
{
    const Table table = MetaTest::ArrayOf<Resources::DragonPower::RarityPower>({{ERarity::Common, MetaTest::ArrayOf<std::int32_t>({10, 5, 5})}});
    const struct {
        std::int32_t upgrade, start, power;
    } cases[] = {{0, 0, 10}, {1, 0, 15}, {2, 0, 20}, {7, 0, 20}, {2, 1, 10}, {0, 1, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Resources::DragonPower::GetPowerByRarityAndUpgrade(table, ERarity::Common, c.upgrade, c.start), c.power)
            << c.upgrade << " from " << c.start;
    // The log is one shared instance, so it is emptied here to keep earlier lines out of the
    // comparison below.
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    // A rarity without a row in the table gives power 0 and a log line, not an exception.
    EXPECT_EQ(Resources::DragonPower::GetPowerByRarityAndUpgrade(table, ERarity::Epic, 1, 0), 0);
    EXPECT_EQ(ProblemLines(), std::vector<std::string>{"Rarity not found (value=Epic)"});
}

TEST(MetaDragonPower, LevelsAndProgress)
{
    MetaTest::MetaWorld village;
    auto& power = *village.Root().DragonPower();
    // Sorted by power, ties in data order.
    auto data = village.data.Add<Resources::DragonPower>("Unsorted");
    // Neither the ids nor the powers are in order here. The two levels at 100 are listed as 5
    // before 6 and must come out that way, so the sort has to be stable: 4 (0), 5 and 6 (100), 7
    // (300).
    data->Levels = MetaTest::ArrayOf<Resources::DragonPower::Level>(
        {{7, 300, {}, false, false}, {5, 100, {}, false, false}, {6, 100, {}, false, false}, {4, 0, {}, false, false}});
    std::vector<std::int32_t> ids;
    for (const auto& level : data->LevelsSorted())
        ids.push_back(level.Id);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{4, 5, 6, 7}));

    // The first two numbers of a status are indexes into the sorted levels, the third is the
    // power. At 150 the pair is 1 and 2, the levels at 100 and 300. Past the last level the pair
    // stays the same, the power is cut to 300 and only the last number moves on to 3, while
    // GetLevel still answers 2.
    const struct {
        std::int32_t power;
        DragonPower::ProgressStatus status;
        std::int32_t level;
    } cases[] = {{50, {0, 1, 50, 1}, 1}, {150, {1, 2, 150, 2}, 2}, {400, {1, 2, 300, 3}, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(power.GetProgressStatus(c.power), c.status) << c.power;
        EXPECT_EQ(power.GetLevel(c.power), c.level) << c.power;
    }

    // Settings without levels: a neutral status and a Warning, never a read past the end.
    auto empty = village.data.Add<Resources::DragonPower>("Empty");
    auto bare = Tidewell::MakeObject<DragonPower>(village.world->Stub(), nullptr, empty);
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    // With no last level to cut at, the power 70 comes back as it was given, and -1 stands where a
    // level index would be.
    EXPECT_EQ(bare->GetProgressStatus(70), (DragonPower::ProgressStatus{-1, 0, 70, 0}));
    EXPECT_EQ(ProblemLines(), std::vector<std::string>{"Dragon power has no levels (name='Empty')"});
}

TEST(MetaDragonPower, ProgressRaisesPowerAfterTheMainTutorial)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    auto& power = *root.DragonPower();
    const auto strike = village.data.MetaRoot->AllCards[0];
    // During the main tutorial progress is not counted.
    root.MagicTower()->UnlockItemNoCheck(strike, 0);
    EXPECT_EQ(power.CurrentPower(), 0);

    // Reaching the dragon power stage counts what the tutorial held back.
    root.SetTutorialStage(ETutorialStage::DragonPower);
    village.Step();
    // The strike at upgrade 0 gives 10 and the five buildings at index 1 give 2 each: 10 + 5 x 2 =
    // 20.
    EXPECT_EQ(power.CurrentPower(), 20);
    std::int32_t upgrade = 0;
    root.MagicTower()->UpgradeItemNoCheck(strike, upgrade); // reports progress
    village.Step();
    // The card at upgrade 1 (15) and five buildings at index 1 (2 each).
    EXPECT_EQ(power.CurrentPower(), 25);
    EXPECT_EQ(power.CurrentLevel(), 1);
    // The list holds the last step's event only: the earlier rise from 0 to 20 is not in it, which
    // is why exactly one is expected.
    const auto updated = village.Events<DragonPowerUpdatedEvent>();
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(updated[0]->Current, 25);
    EXPECT_EQ(updated[0]->Previous, 20);

    // A recalculation that gives less changes nothing.
    root.MagicTower()->EnsureItem(strike, true, 0, 0);
    // The line above caps the strike at index 0, so a fresh count gives 10 + 10 = 20. That is
    // below the 25 reached before, and the stored power must not fall.
    power.Recalculate();
    village.Step();
    EXPECT_EQ(power.CurrentPower(), 25);
    EXPECT_TRUE(village.Events<DragonPowerUpdatedEvent>().empty());

    // The result is 120, not 125: the 100 comes on top of the 20 that a fresh count gives now, not
    // on top of the kept 25. It lies between 100 and 300, hence level 2.
    EXPECT_TRUE(power.DebugAddPower(100));
    EXPECT_EQ(power.CurrentPower(), 120);
    EXPECT_EQ(power.CurrentLevel(), 2);
    Sys::Box level;
    ASSERT_TRUE(power.GetEmbeddedVariable("level", level));
    EXPECT_EQ(level.Get<std::int32_t>(), 2);
    EXPECT_FALSE(power.IsLevelCollected(1));
    // 0 is also the index of a level's first reward, so this answer alone does not tell whether
    // the level was collected; IsLevelCollected has to be asked first.
    EXPECT_EQ(power.GetLevelRewardId(1), 0);
    EXPECT_TRUE(power.IsLevelComplete(100));
}

TEST(MetaDragonPower, ALostItemRewardComesBackAsAToken)
{
    MetaTest::MetaWorld village;
    const auto bash = village.data.MetaRoot->AllCards[1];
    auto& levels = village.data.MetaRoot->DragonPower->Levels;
    // The order matters: the profile text below stores level id 1 with reward index 1, and index 1
    // in this list is the Bash card.
    levels[0].Rewards = MetaTest::ArrayOf<std::shared_ptr<Platform::Logic::Resources::Resource>>(
        {village.data.MetaRoot->AllCards[2], bash});
    // A profile that collected level 1's second reward, the Bash card, and lost it.
    const auto loaded =
        village.Reload([](std::string& text) { MetaTest::FillList(text, "_collectedLevelsWithRewardId", "[1,1]"); });
    ASSERT_NE(loaded, nullptr);
    auto& root = *loaded->Root();
    root.EnsureDragonPower();
    // Called twice on purpose: the token given by the first call must keep the second from adding
    // another, so the count stays 1.
    root.EnsureDragonPower();
    EXPECT_EQ(root.Wallet()->Item(CurrencyEntry(ECurrency::TokenCard, bash)), 1);
    // The reward that was not drawn is not owed to the player.
    EXPECT_EQ(root.Wallet()->Item(CurrencyEntry(ECurrency::TokenCard, village.data.MetaRoot->AllCards[2])), 0);
    // Once unlocked, nothing comes back.
    root.MagicTower()->UnlockItemNoCheck(bash, 0);
    // The token is taken away again so that only the unlocked card can be the reason why none is
    // given.
    root.Wallet()->Set(CurrencyEntry(ECurrency::TokenCard, bash), 0);
    root.EnsureDragonPower();
    EXPECT_EQ(root.Wallet()->Item(CurrencyEntry(ECurrency::TokenCard, bash)), 0);
}

TEST(MetaDragonPower, EnsureItemsKnowsInitialAndStartingItems)
{
    auto content = MetaTest::MetaContentBuilder::Village();
    auto& m = *content.MetaRoot;
    // The number in an initial card's entry is its upgrade index, so the first card starts at 2.
    // The 2 in the hero's starting card below is not read that way: that card is unlocked at index
    // 0.
    m.InitialCards = MetaTest::ArrayOf<Resources::MetaCardEntry>({{m.AllCards[0], 2}});
    m.AllHeroes[0]->Proto->StartingCards = MetaTest::ArrayOf<Raid::Resources::CardEntry>({{m.AllCards[1]->Item, 2}});
    m.InitialRelics = MetaTest::ArrayOf<Resources::MetaRelicEntry>({{m.AllRelics[1], 1}});
    // The data has to be complete before the world is built, because the new profile takes its
    // items from it. The reference m points at the data root itself, not at the builder, so it can
    // still be used after the move.
    MetaTest::MetaWorld village(1.0f, 7, std::move(content));
    auto& root = village.Root();
    const auto& tower = *root.MagicTower();
    std::int32_t upgrade = -1;
    ASSERT_TRUE(tower.GetUpgrade(m.AllCards[0], upgrade));
    EXPECT_EQ(upgrade, 2);
    ASSERT_TRUE(tower.GetUpgrade(m.AllCards[1], upgrade));
    EXPECT_EQ(upgrade, 0);
    EXPECT_EQ(tower.LockedItems(), (std::vector<std::shared_ptr<Resources::Card>>{m.AllCards[2]}));
    EXPECT_TRUE(root.Merchant()->IsItemUnlocked(m.AllRelics[1]));
    EXPECT_EQ(root.Merchant()->LockedItems(), (std::vector<std::shared_ptr<Resources::Relic>>{m.AllRelics[0]}));
    EXPECT_EQ(root.Laboratory()->LockedItems().size(), 2u);
    EXPECT_EQ(root.Forge()->LockedItems().size(), 1u);

    // The data lost an upgrade of the strike: the stored index comes down at the next check.
    m.AllCards[0]->UpgradeConfig->Upgrades.Resize(1);
    root.EnsureItems();
    ASSERT_TRUE(tower.GetUpgrade(m.AllCards[0], upgrade));
    EXPECT_EQ(upgrade, 1);
}

TEST(MetaDragonPower, ALevelRewardIsCollectedOnceWhenReached)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    const auto& cards = village.data.MetaRoot->AllCards;
    auto& levels = village.data.MetaRoot->DragonPower->Levels;
    // Level 1 offers two cards (one is drawn), level 2 one card; the power reaches level 1 only.
    levels[0].Rewards = MetaTest::ArrayOf<std::shared_ptr<Platform::Logic::Resources::Resource>>({cards[1], cards[2]});
    levels[1].Rewards = MetaTest::ArrayOf<std::shared_ptr<Platform::Logic::Resources::Resource>>({cards[2]});
    ASSERT_TRUE(root.DragonPower()->DebugAddPower(50));
    village.Step();
    const auto give = [&](std::int32_t id) { return village.Send(Sys::MakeShared<GiveDragonPowerRewardCommand>(id)); };
    const auto wallet = [&](std::size_t card) { return root.Wallet()->Item(CurrencyEntry(ECurrency::TokenCard, cards[card])); };

    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    // Both claims fail, but only the unknown id is logged; a level that is not reached yet is an
    // ordinary refusal.
    EXPECT_FALSE(give(2)); // not reached
    EXPECT_FALSE(give(9)); // no such level
    EXPECT_EQ(ProblemLines(), std::vector<std::string>{"Dragon power has no level (id=9 name='DragonPower')"});
    village.Step();
    EXPECT_TRUE(village.Events<ApplyRewardEvent>().empty());
    EXPECT_EQ(wallet(2), 0);
    EXPECT_FALSE(root.DragonPower()->IsLevelCollected(2));

    ASSERT_TRUE(give(1));
    village.Step();
    ASSERT_TRUE(root.DragonPower()->IsLevelCollected(1));
    const auto index = root.DragonPower()->GetLevelRewardId(1);
    ASSERT_TRUE(index == 0 || index == 1) << index;
    // Either reward may be drawn, so the test follows the stored index. Reward 0 is cards[1] and
    // reward 1 is cards[2], hence the + 1; the other card must have no token.
    const auto granted = static_cast<std::size_t>(index) + 1;
    EXPECT_EQ(wallet(granted), 1);
    EXPECT_EQ(wallet(granted == 1 ? 2 : 1), 0);
    const auto events = village.Events<ApplyDragonPowerRewardEvent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->LevelId, 1);
    ASSERT_EQ(events[0]->Rewards.size(), 1u);
    EXPECT_EQ(events[0]->Rewards[0].Item, CurrencyEntry(ECurrency::TokenCard, cards[granted]));
    const auto changed = village.Events<WalletChangedEvent>();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0]->Location, "DragonPowerReward");

    // Once collected, a second claim changes nothing.
    EXPECT_FALSE(give(1));
    village.Step();
    EXPECT_EQ(wallet(granted), 1);
    EXPECT_TRUE(village.Events<ApplyRewardEvent>().empty());
}
