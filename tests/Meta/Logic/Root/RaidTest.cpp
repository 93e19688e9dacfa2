// Raid start and finish over the standard small village: act One is open from the start, its entry
// dungeon "One" costs 5 energy and pays 10, 20 and 30 silver for its three stars; the main pool
// holds 25.

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaRaidInfo.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Raid/Logic/Resources/PlayerCreationData.h"
#include "Support/LogCapture.h"

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Raid::Resources::EDungeonKind;
using namespace Meta;

namespace {

// Start and Run send one command, call Step() and return the command's own answer, so a test can
// check a refusal and the state after it in the same place.
struct Village : MetaTest::MetaWorld {
    using MetaWorld::MetaWorld;

    // The const covers only the root itself. Resources reached through its shared pointers stay
    // mutable, and the tests use that to edit dungeons and relics in place.
    const Resources::DataRoot& M() const { return *data.MetaRoot; }
    std::shared_ptr<Resources::ActDungeon> One() const { return M().AllActs[0]->Entry; }
    std::shared_ptr<Resources::Card> Strike() const { return M().AllCards[0]; }
    Common::Wallet& Wallet() const { return *Root().Wallet(); }
    const MetaRaidInfo& Info() const { return *Root().RaidInfo(); }
    // ChangeEnergy takes a difference, so the wanted value is turned into one: from the full 25,
    // SetEnergy(4) passes -21.
    void SetEnergy(std::int32_t value) { Root().ChangeEnergy(value - Root().Energy(), ECurrency::Energy); }

    // RaidId and the fingerprint are fixed; 77 is the value the start test reads back from the
    // raid info. Step() runs even when the command was refused.
    bool Start(const std::shared_ptr<Resources::Dungeon>& dungeon, EDungeonKind kind = EDungeonKind::Regular, bool autoRaid = false)
    {
        auto cmd = Sys::MakeShared<StartRaidCommand>();
        cmd->RaidId = "raid";
        cmd->RaidFingerPrint = 77;
        cmd->Dungeon = dungeon;
        cmd->Kind = kind;
        cmd->IsAutoRaid = autoRaid;
        const bool answer = Send(cmd);
        Step();
        return answer;
    }
    // Only builds the command. The caller can still fill in Loot, Stats or IsAuto before Run, and
    // can keep the object to send it a second time. IsAuto is not derived from the way the raid
    // was started.
    std::shared_ptr<FinishRaidCommand> Finish(EDungeonKind kind = EDungeonKind::Regular) const
    {
        auto cmd = Sys::MakeShared<FinishRaidCommand>();
        cmd->Kind = kind;
        cmd->Leave = Raid::ELeave::Full;
        return cmd;
    }
    bool Run(const std::shared_ptr<FinishRaidCommand>& cmd)
    {
        const bool answer = Send(cmd);
        Step();
        return answer;
    }
};

} // namespace

TEST(MetaRaid, StartNeedsTheEntryEnergyAndTakesItUnlessAutomatic)
{
    // The entry costs 5. With 4 the start is refused in both modes and nothing is taken. With 5 a
    // manual start leaves 0, while an automatic one leaves all 5: it has to have the energy but
    // does not spend it.
    const struct {
        std::int32_t energy;
        bool autoRaid;
        bool started;
        std::int32_t left;
    } cases[] = {{4, false, false, 4}, {4, true, false, 4}, {5, false, true, 0}, {5, true, true, 5}};
    for (const auto& c : cases) {
        // A new village for each case keeps a started raid or spent energy from reaching the next
        // one.
        Village village;
        village.SetEnergy(c.energy);
        EXPECT_EQ(village.Start(village.One(), EDungeonKind::Regular, c.autoRaid), c.started) << c.energy << c.autoRaid;
        EXPECT_EQ(village.Root().Energy(), c.left);
        // A refused start must leave no pending raid behind, so this follows the answer exactly.
        EXPECT_EQ(village.Info().WasRaid(), c.started);
        if (c.started) {
            EXPECT_EQ(village.Info().ActPending(), village.M().AllActs[0]);
            EXPECT_EQ(village.Info().RaidFingerPrint(), 77u);
        }
    }
    Village village;
    // A null dungeon is answered with false, and the village can still start a raid afterwards.
    EXPECT_FALSE(village.Start(nullptr));
    // No pool to pay from: free whatever the pools hold.
    village.One()->EnergyType = ECurrency::None;
    // With the pool at 0 the usual price of 5 could not be paid, so the accepted start shows that
    // the price is not compared with any pool.
    village.SetEnergy(0);
    EXPECT_TRUE(village.Start(village.One()));
    EXPECT_EQ(village.Root().Energy(), 0);
    // A currency that is no pool is refused with an Error line instead of failing the lookup.
    village.One()->EnergyType = ECurrency::Gold;
    // Clearing the log first means that ProblemLines() holds only what the next start writes.
    TestSupport::LogCapture::Instance().Clear();
    EXPECT_FALSE(village.Start(village.One()));
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"Wrong energy type (dungeon='One' type=Gold)"});
    village.One()->EnergyType = ECurrency::Energy;
}

TEST(MetaRaid, RaidItemsAreMultipliedOnceExceptShardHuntPoints)
{
    Village village;
    // The factor 2 is accepted further down, so here it is the lack of a raid that refuses it.
    EXPECT_FALSE(village.Send(Sys::MakeShared<IncreaseRaidRewardCommand>(2.0f))); // no raid
    ASSERT_TRUE(village.Start(village.One()));
    auto wallet = Sys::MakeShared<UpdateRaidWalletCommand>();
    // Silver is the ordinary item and goes from 7 to 14; the shard hunt points are the exception
    // and stay at 3.
    wallet->Items.Set(CurrencyEntry::Silver, 7);
    wallet->Items.Set(CurrencyEntry(ECurrency::ShardHuntSoul), 3);
    EXPECT_TRUE(village.Send(wallet));
    // A factor below 1 is refused and does not use up the single multiplication, since the 2.0
    // right after it is accepted.
    EXPECT_FALSE(village.Send(Sys::MakeShared<IncreaseRaidRewardCommand>(0.5f)));
    EXPECT_TRUE(village.Send(Sys::MakeShared<IncreaseRaidRewardCommand>(2.0f)));
    // A second multiplication would have made the silver 28.
    EXPECT_FALSE(village.Send(Sys::MakeShared<IncreaseRaidRewardCommand>(2.0f)));
    const auto& items = village.Info().RaidItems();
    EXPECT_EQ(items[CurrencyEntry::Silver], 14);
    EXPECT_EQ(items[CurrencyEntry(ECurrency::ShardHuntSoul)], 3);
    EXPECT_TRUE(village.Info().IsRaidItemsExpanded());

    // The raid in progress is part of the stored profile.
    const auto reloaded = village.Reload();
    const auto& info = *reloaded->Root()->RaidInfo();
    EXPECT_TRUE(info.WasRaid());
    // This compares pointers: the reloaded profile has to resolve the dungeon to the same resource
    // object the first village uses.
    EXPECT_EQ(info.RaidPending(), village.One());
    EXPECT_EQ(info.RaidItems()[CurrencyEntry::Silver], 14);
    // The flag has to survive with the amounts, because the stored 14 silver alone does not tell
    // whether it was multiplied already.
    EXPECT_TRUE(info.IsRaidItemsExpanded());
}

TEST(MetaRaid, FinishCreditsAllowedLootAndStarsOnceAndForgetsTheRaid)
{
    Village village;
    // Eight tokens are held beforehand under the village's own card, so the credit has to add to
    // an existing balance.
    village.Wallet().Add(CurrencyEntry(ECurrency::TokenCard, village.Strike()), 8);
    const auto silver = village.Wallet().Silver();
    const auto gold = village.Wallet().Gold();
    ASSERT_TRUE(village.Start(village.One()));

    auto finish = village.Finish();
    // Loot names the raid's item, Strike()->Item, while the wallet is keyed by the card. The
    // finish has to translate one into the other, and without that the 2 tokens would not join the
    // 8.
    const CurrencyEntry raidToken(ECurrency::TokenCard, village.Strike()->Item);
    // Gold is not an allowed loot kind. Its entry is logged and dropped, and the silver and tokens
    // beside it are still credited.
    finish->Loot.Set(CurrencyEntry::Gold, 100);
    finish->Loot.Set(CurrencyEntry::Silver, 50);
    finish->Loot.Set(raidToken, 2);
    TestSupport::LogCapture::Instance().Clear();
    ASSERT_TRUE(village.Run(finish));
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"Prohibited type in loot (type=Gold amount=100)"});
    EXPECT_EQ(village.Wallet().Gold(), gold);
    // The loot brings 50 and the three stars 10 + 20 + 30, which makes 110 in all.
    EXPECT_EQ(village.Wallet().Silver(), silver + 50 + 10 + 20 + 30);
    EXPECT_EQ(village.Wallet().Item(CurrencyEntry(ECurrency::TokenCard, village.Strike())), 10);

    const auto rewards = village.Events<ApplyFinishedRaidRewardEvent>();
    // ASSERT ends the test here if the event is missing, so that rewards[0] is not read from an
    // empty list.
    ASSERT_EQ(rewards.size(), 1u);
    // The event keeps the raid's key, not the wallet's, and lists the token although the wallet
    // already held eight.
    EXPECT_EQ(rewards[0]->NewItems, std::vector{raidToken});
    EXPECT_EQ(rewards[0]->Rewards.size(), 3u);
    const auto finished = village.Events<DungeonFinishedEvent>();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]->Dungeon, village.One());
    EXPECT_EQ(village.Root().TownHall()->Total().Dungeons[village.One()].Attempts, 1u);
    EXPECT_EQ(village.Root().AllActs()[0]->FindDungeon(village.One())->Wins(), 1);

    // Finishing clears the pending raid but remembers its dungeon as the last one.
    EXPECT_FALSE(village.Info().WasRaid());
    EXPECT_EQ(village.Info().LastRaid(), village.One());
    // A retry finds no raid: nothing is credited twice.
    EXPECT_FALSE(village.Run(finish));
    EXPECT_EQ(village.Wallet().Silver(), silver + 110);
}

TEST(MetaRaid, FinishSkipsABadStarAmountAndStillCompletes)
{
    Village village;
    // The second star, normally worth 20, gets an amount that is no number. Only that star is
    // lost: the first and third still pay 10 + 30 = 40.
    village.One()->Stars[1].Reward.PAmount = Sys::MakeShared<Platform::Logic::Resources::PStringData>("twenty");
    const auto silver = village.Wallet().Silver();
    ASSERT_TRUE(village.Start(village.One()));
    TestSupport::LogCapture::Instance().Clear();
    EXPECT_TRUE(village.Run(village.Finish()));
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"Wrong star reward amount (dungeon='One' amount='twenty')"});
    EXPECT_EQ(village.Wallet().Silver(), silver + 10 + 30);
    EXPECT_FALSE(village.Info().WasRaid());
    // This is a newly built command, so the refusal comes from the raid being gone and not from
    // sending the same object twice.
    EXPECT_FALSE(village.Run(village.Finish()));
    EXPECT_EQ(village.Wallet().Silver(), silver + 40);
}

TEST(MetaRaid, TutorialAutomaticAndActlessFinishes)
{
    {
        // The first tutorial raid moves the stage on and counts only the attempt.
        Village village;
        const auto tutorial = village.M().Tutorials->Entry;
        ASSERT_TRUE(village.Start(tutorial, EDungeonKind::Tutorial1));
        EXPECT_TRUE(village.Run(village.Finish(EDungeonKind::Tutorial1)));
        EXPECT_EQ(village.Root().TutorialStage(), ETutorialStage::Village);
        const auto& total = village.Root().TownHall()->Total();
        EXPECT_EQ(total.Dungeons[tutorial].Attempts, 1u);
        EXPECT_EQ(total.WinsTotal(), 0u);
    }
    {
        // An automatic finish leaves the town hall alone but counts the run and pays the stars.
        Village village;
        const auto silver = village.Wallet().Silver();
        ASSERT_TRUE(village.Start(village.One(), EDungeonKind::Regular, true));
        auto finish = village.Finish();
        finish->IsAuto = true;
        EXPECT_TRUE(village.Run(finish));
        // Not even an attempt is entered for the dungeon; the run shows up in the act's AutoRuns()
        // instead.
        EXPECT_EQ(village.Root().TownHall()->Total().Dungeons.Count(), 0);
        EXPECT_EQ(village.Root().AllActs()[0]->FindDungeon(village.One())->AutoRuns(), 1u);
        EXPECT_EQ(village.Wallet().Silver(), silver + 60);
    }
    {
        // A dungeon no act holds yet starts without an act and earns no stars.
        Village village;
        // Act Two exists in the data but has not been unlocked in this village, which is why no
        // act can be found for its entry dungeon.
        const auto four = village.M().AllActs[1]->Entry;
        const auto silver = village.Wallet().Silver();
        ASSERT_TRUE(village.Start(four));
        EXPECT_EQ(village.Info().ActPending(), nullptr);
        EXPECT_TRUE(village.Run(village.Finish()));
        EXPECT_EQ(village.Wallet().Silver(), silver);
        EXPECT_TRUE(village.Events<ApplyFinishedRaidRewardEvent>().empty());
        EXPECT_EQ(village.Info().LastRaid(), four);
    }
}

TEST(MetaRaid, LootKindsAllowedFromRaids)
{
    // The check needs no village. The cast prints the number of the failing kind.
    for (const auto type : {ECurrency::Silver, ECurrency::HorrorPassPoints, ECurrency::ShardHuntSoul, ECurrency::TokenCard,
                            ECurrency::TokenBuilding, ECurrency::TokenEquipment})
        EXPECT_TRUE(Root::IsLootAllowed(type)) << static_cast<int>(type);
    for (const auto type : {ECurrency::Gold, ECurrency::Energy, ECurrency::DungeonToken, ECurrency::TokenCardContext,
                            ECurrency::CardSlot, ECurrency::None})
        EXPECT_FALSE(Root::IsLootAllowed(type)) << static_cast<int>(type);
}

TEST(MetaRaid, LootListsHoldKnownItemsAndWhatIsDroppableAlready)
{
    // The first dragon-power level (power 0, reached) gives Bash, the third (300) Inferno.
    auto content = MetaTest::MetaContentBuilder::Village();
    // The cards are fetched before content is moved into the village; the shared pointers go on
    // naming the same objects afterwards.
    const auto bash = content.MetaRoot->AllCards[1];
    const auto inferno = content.MetaRoot->AllCards[2];
    using Rewards = std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>>;
    content.MetaRoot->DragonPower->Levels[0].Rewards = MetaTest::ArrayOf(Rewards{bash});
    content.MetaRoot->DragonPower->Levels[2].Rewards = MetaTest::ArrayOf(Rewards{inferno});
    Village village(1.0f, 7, std::move(content));
    auto& root = village.Root();
    // Loot lists are keyed by the raid's item, not by the card or relic that owns it.
    EXPECT_TRUE(root.GetCardsLoot().ContainsKey(bash->Item));
    EXPECT_FALSE(root.GetCardsLoot().ContainsKey(inferno->Item));

    const auto amulet = village.M().AllRelics[0];
    // Unlocking now takes 5 tokens. With 4 the amulet is not droppable; the fifth puts it in the
    // loot list at index 0.
    amulet->UnlockInfo->Items[0].Amount = 5;
    village.Wallet().Add(CurrencyEntry(ECurrency::TokenRelic, amulet), 4);
    EXPECT_FALSE(root.GetRelicsLoot().ContainsKey(amulet->Item));
    village.Wallet().Add(CurrencyEntry(ECurrency::TokenRelic, amulet), 1);
    ASSERT_TRUE(root.GetRelicsLoot().ContainsKey(amulet->Item));
    EXPECT_EQ(root.GetRelicsLoot()[amulet->Item], 0);
    // Holding enough tokens makes the relic droppable but does not unlock it, so it is not yet
    // known.
    EXPECT_EQ(root.GetKnownRelics().Count(), 0);

    // Known items keep their index; an upgraded card is dropped first until a raid drops it.
    root.MagicTower()->UnlockItemNoCheck(village.Strike(), 1);
    std::int32_t upgrade = 0;
    root.MagicTower()->UpgradeItemNoCheck(village.Strike(), upgrade);
    // Unlocked at index 1 and upgraded once, the card stands at 2 in both lists.
    EXPECT_EQ(root.GetKnownCards()[village.Strike()->Item], 2);
    EXPECT_EQ(root.GetCardsLoot()[village.Strike()->Item], 2);
    ASSERT_EQ(root.MaxDropPriority().Cards.size(), 1u);
    ASSERT_TRUE(village.Start(village.One()));
    auto finish = village.Finish();
    // Dropped cards are reported by raid item too, and this report takes the card off the priority
    // list.
    finish->Stats.CardsDropped = {village.Strike()->Item};
    ASSERT_TRUE(village.Run(finish));
    EXPECT_EQ(root.MaxDropPriority().Cards.size(), 0u);
}

// A regular raid's finish starts the first introduction that is due: dragon power, then three
// stars, then a new act.
TEST(MetaRaid, ARegularFinishStartsTheIntroductionThatIsDue)
{
    struct Case {
        const char* name;
        ETutorialStage stage;
        bool threeStars;
        bool newAct;
        ETutorialStage expected;
    };
    // Each row removes one reason from the row before: first the stage that allows dragon power,
    // then the three stars dungeon, then the new act. The expected stage therefore shows the order
    // of precedence.
    const Case cases[] = {
        {"dragon power", ETutorialStage::FinishedRelease1, true, true, ETutorialStage::DragonPower},
        {"three stars", ETutorialStage::FinishedMainPart, true, true, ETutorialStage::ThreeStars},
        {"new act", ETutorialStage::FinishedMainPart, false, true, ETutorialStage::NewAct},
        {"nothing due", ETutorialStage::FinishedMainPart, false, false, ETutorialStage::FinishedMainPart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Village village;
        auto& data = *village.data.MetaRoot;
        // The dungeon count has to exceed this number, so 0 lets the act's single dungeon satisfy
        // it and leaves the decision to the stage.
        data.DragonPower->OpenAfterDungeon = 0;
        // This introduction also needs the dungeon to be won, so the finish has to record the win
        // before it looks for what is due.
        if (c.threeStars)
            data.ThreeStarsTutorialDungeon = village.One();
        if (c.newAct) {
            data.AllActs[1]->HasTutorial = true;
            village.Root().UnlockAct(data.AllActs[1]);
        }
        village.Root().SetTutorialStage(c.stage);
        ASSERT_TRUE(village.Start(village.One()));
        EXPECT_TRUE(village.Run(village.Finish()));
        EXPECT_EQ(village.Root().TutorialStage(), c.expected);
    }
}
