// Battle passes over a three-level track (0, 10 and 20 points) in the standard small village; the
// rewards are research items, which the root credits as their tokens.

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/LiveOps/BattlePass.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"

namespace {

using Meta::BaseBattlePass;
using RewardType = Meta::Resources::BaseBattlePass::ERewardType;
using Status = BaseBattlePass::ProgressStatus;

// Checks battle passes that live inside a real village world, from earned points through reached
// levels to claimed rewards. A test makes a pass over a track, changes it directly, then steps the
// village before it looks for the events, which cover the latest step only. Time comes from this
// one variable through a fake clock, so a test that moves it must move it back for the next. The
// last two tests cover the PvP pass, whose points are limited by a league cap and can also come
// from battle log entries.
std::int64_t g_now = 1'700'000'000;
Sys::DateTime FakeNow()
{
    return Sys::DateTime::FromUnixTimeSeconds(g_now);
}

struct BattlePassFixture : ::testing::Test {
    // The clock is swapped in the initializer list, before the village member is built, so the
    // world is created under the fake time. The destructor body restores it before the members are
    // destroyed.
    BattlePassFixture() : previousClock(Sys::DateTime::SetUtcClock(&FakeNow)) {}
    ~BattlePassFixture() override { Sys::DateTime::SetUtcClock(previousClock); }

    // Levels are listed from the highest threshold down, so the pass cannot rely on data order:
    // ids 10, 20 and 30 open at 0, 10 and 20 points. Id 20 alone lacks a simple reward, which the
    // reward counts and claims below depend on.
    template <class D>
    std::shared_ptr<D> Track()
    {
        auto data = Sys::MakeShared<D>();
        const auto& m = *village.data.MetaRoot;
        data->Levels = {Level(20, 30, m.AllCards[2], m.AllCards[1]), Level(10, 20, nullptr, m.AllCards[1]),
                        Level(0, 10, m.AllCards[0], m.AllCards[0])};
        return data;
    }
    static Meta::Resources::BaseBattlePass::Level Level(std::uint32_t points, std::int32_t id,
                                                        std::shared_ptr<Platform::Logic::Resources::Resource> simple,
                                                        std::shared_ptr<Platform::Logic::Resources::Resource> premium)
    {
        Meta::Resources::BaseBattlePass::Level level;
        level.Id = id;
        level.PointsForOpen = points;
        level.SimpleReward = std::move(simple);
        level.PremiumReward = std::move(premium);
        return level;
    }
    // The pass is made in the world of the village root, and that root is also handed over as the
    // data accessor. The step at the end gets the creation processed before the test starts to
    // look for its own events.
    template <class P, class D>
    std::shared_ptr<P> Make(std::shared_ptr<D> data)
    {
        auto& root = village.Root();
        const auto pass = Tidewell::MakeObject<P>(*root.World(), std::move(data), 3, root.Environment(),
                                                  std::static_pointer_cast<Meta::IMetaDataAccessor>(village.world->Root()));
        village.Step();
        return pass;
    }
    std::shared_ptr<Meta::HorrorPass> Horror() { return Make<Meta::HorrorPass>(Track<Meta::Resources::HorrorPass>()); }

    Sys::DateTime::UtcClock previousClock;
    MetaTest::MetaWorld village;
};

TEST_F(BattlePassFixture, ProgressShowsTheReachedStepAndUncollectedRewards)
{
    const auto pass = Horror();
    EXPECT_EQ(pass->SortLevels()[0].Id, 10);
    // Expected values are the reached index, the next index, the shown points and the uncollected
    // rewards. At 25 points the indexes stay at 1 and 2 and the points stop at the last threshold,
    // 20. The count at 15 points with premium is one simple reward (id 10) plus two premium ones
    // (ids 10 and 20), so 3; at 25 it is two plus three, so 5.
    struct Case {
        std::uint32_t points;
        bool premium;
        Status expected;
    };
    // Level 20 has no simple reward; premium rewards count once premium is bought.
    for (const auto& c : {Case{15, false, {1, 2, 15, 1}}, Case{25, false, {1, 2, 20, 2}}, Case{0, false, {0, 1, 0, 1}},
                          Case{15, true, {1, 2, 15, 3}}, Case{25, true, {1, 2, 20, 5}}}) {
        // Premium stays bought on this shared pass, so the cases without it must come first.
        if (c.premium)
            pass->BuyPremium();
        EXPECT_EQ(pass->GetProgressStatus(c.points), c.expected) << c.points << " " << c.premium;
    }

    // A track whose first level needs 5 points shows nothing reached at 0.
    auto late = Sys::MakeShared<Meta::Resources::HorrorPass>();
    late->Levels = {Level(5, 1, village.data.MetaRoot->AllCards[0], nullptr), Level(9, 2, nullptr, nullptr)};
    EXPECT_EQ(Make<Meta::HorrorPass>(late)->GetProgressStatus(0), (Status{-1, 0, 0, 0}));
}

TEST_F(BattlePassFixture, RewardsAreGivenOnceWhenReachedAndPresent)
{
    const auto pass = Horror();
    auto& wallet = *village.Root().Wallet();
    // The reward is a card, but the wallet is credited with that card's token, so the balance is
    // read under this entry.
    const auto token = Common::Resources::CurrencyEntry(Common::Resources::ECurrency::TokenCard, village.data.MetaRoot->AllCards[0]);
    const auto before = wallet.Item(token);

    EXPECT_FALSE(pass->OnGiveReward(20, RewardType::Simple)); // level 20 is not reached
    TestSupport::LogCapture::Instance().Clear();
    EXPECT_FALSE(pass->OnGiveReward(99, RewardType::Simple)); // no such level
    EXPECT_EQ(MetaTest::ProblemLines(), (std::vector<std::string>{"Battle pass has no level (id=99 pass=)"}));
    pass->AddPoints(10, true);
    village.Step();
    EXPECT_EQ(village.Events<Meta::BattlePassUpdatedEvent>().size(), 1u);
    EXPECT_FALSE(pass->OnGiveReward(20, RewardType::Simple)); // no simple reward there
    // Without premium the premium reward is still reported (the panels decide what to offer).
    EXPECT_EQ(pass->GetIndexLastAvailableReward(RewardType::Premium), 20);
    // Points reach id 20 as well, but it has no simple reward, so the last simple one is id 10.
    EXPECT_EQ(pass->GetIndexLastAvailableReward(RewardType::Simple), 10);

    EXPECT_TRUE(pass->OnGiveReward(10, RewardType::Simple));
    village.Step();
    const auto applied = village.Events<Meta::ApplyBattlePassRewardEvent>();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0]->LevelId, 10);
    EXPECT_EQ(applied[0]->RewardType, RewardType::Simple);
    EXPECT_EQ(applied[0]->Data, pass->Data());
    EXPECT_GT(wallet.Item(token), before);
    EXPECT_TRUE(pass->IsLevelCollected(10, RewardType::Simple));
    EXPECT_FALSE(pass->OnGiveReward(10, RewardType::Simple));
    // With id 10 collected no simple reward is left within reach, which is reported as -1.
    EXPECT_EQ(pass->GetIndexLastAvailableReward(RewardType::Simple), -1);
    EXPECT_FALSE(pass->AllRewardsCollected());
}

TEST_F(BattlePassFixture, PremiumIsBoughtOnceAndRaidPointsCountDouble)
{
    const auto pass = Horror();
    pass->AddPoints(10, true);
    EXPECT_EQ(pass->CurrentPoints(), 10u);
    EXPECT_TRUE(pass->BuyPremium());
    village.Step();
    EXPECT_EQ(village.Events<Meta::BattlePassPremiumBoughtEvent>().size(), 1u);
    EXPECT_FALSE(pass->BuyPremium());
    village.Step();
    EXPECT_TRUE(village.Events<Meta::BattlePassPremiumBoughtEvent>().empty());

    // The flag doubles the points only once premium is owned, and earlier points are not raised:
    // 10 + 2 * 10 = 30, then 10 without the flag makes 40.
    pass->AddPoints(10, true);
    EXPECT_EQ(pass->CurrentPoints(), 30u);
    pass->AddPoints(10, false);
    EXPECT_EQ(pass->CurrentPoints(), 40u);

    // Everything reached is claimed, simple before premium, level by level.
    pass->ClaimAllRewards();
    village.Step();
    std::vector<std::pair<std::int32_t, RewardType>> order;
    for (const auto& evt : village.Events<Meta::ApplyBattlePassRewardEvent>())
        order.emplace_back(evt->LevelId, evt->RewardType);
    EXPECT_EQ(order, (std::vector<std::pair<std::int32_t, RewardType>>{
                         {10, RewardType::Simple}, {10, RewardType::Premium}, {20, RewardType::Premium},
                         {30, RewardType::Simple}, {30, RewardType::Premium}}));
    EXPECT_FALSE(pass->AllRewardsCollected()); // level 20 has no simple reward to collect
    EXPECT_TRUE(pass->AllAvailableRewardsCollected());
}

TEST_F(BattlePassFixture, TimeSinceCreationCountsWholeSecondsOnTheServerClock)
{
    const auto pass = Horror();
    EXPECT_EQ(pass->TimeSinceCreation(), 0);
    g_now += 90;
    EXPECT_EQ(pass->TimeSinceCreation(), 90);
    // Undone at once, since the variable is shared by the tests of this process.
    g_now -= 90;
    EXPECT_TRUE(pass->CanShowOffer());
    pass->BuyPremium();
    EXPECT_TRUE(pass->IsPurchased());
    EXPECT_FALSE(pass->CanShowOffer());
}

TEST_F(BattlePassFixture, PvpPassEarnsUpToItsCap)
{
    using Step = Meta::PvpArenaPass::LadderStep;
    auto data = Track<Meta::Resources::PvpArenaPass>();
    // Data order: 20, 10, 0; the ladder's league 3 starts at 12 points (and again at 15).
    const auto pass = Make<Meta::PvpArenaPass>(data);
    // The steps are not in order: league 3 is listed at 15 before 12, and its lowest start, 12, is
    // the one that counts.
    const std::vector<Step> ladder{{0, 1}, {5, 2}, {15, 3}, {12, 3}};
    pass->AddPoints(5);
    EXPECT_EQ(pass->CurrentPoints(), 0u); // no cap yet

    // League 2: the first level in data order at 12 points or more is the first of the data, which
    // has no level before it: its own points are the cap.
    pass->UpdateCurrentLeague(2, ladder);
    EXPECT_EQ(pass->MaxLeague(), 2);
    EXPECT_EQ(pass->MaxAvailablePoints(), 20);

    // The cap for league 2 comes from where league 3 starts, here 120. The first level at or above
    // that is 200 and the one before it is 100, so the cap is their midpoint, 150.
    data->Levels = {Level(0, 1, nullptr, nullptr), Level(100, 2, nullptr, nullptr), Level(200, 3, nullptr, nullptr),
                    Level(300, 4, nullptr, nullptr)};
    const auto wide = Make<Meta::PvpArenaPass>(data);
    wide->UpdateCurrentLeague(2, std::vector<Step>{{0, 1}, {150, 3}, {120, 3}});
    EXPECT_EQ(wide->MaxAvailablePoints(), 150); // (200 + 100) / 2
    wide->UpdateCurrentLeague(1, std::vector<Step>{}); // a lower league changes nothing
    EXPECT_EQ(wide->MaxAvailablePoints(), 150);

    wide->AddPoints(140);
    EXPECT_EQ(wide->CurrentPoints(), 140u);
    // 140 + 30 would be 170, so only the part up to the cap of 150 is taken.
    wide->AddPoints(30);
    EXPECT_EQ(wide->CurrentPoints(), 150u);
    // Stepping clears the dirty mark left by the earlier points. The check below then proves that
    // adding at the cap, or adding a negative amount, does not touch the pass at all.
    village.Step();
    wide->AddPoints(30);
    wide->AddPoints(-5);
    EXPECT_FALSE(wide->IsDirty());
    EXPECT_EQ(wide->CurrentPoints(), 150u);

    // The last league has no next one to look up, so an empty ladder is enough and the cap becomes
    // the last level's 300 points. Forced points obey the cap too.
    wide->UpdateCurrentLeague(Meta::PvpArenaPass::LastLeague, std::vector<Step>{});
    EXPECT_EQ(wide->MaxAvailablePoints(), 300);
    wide->ForceSetPoints(1000);
    EXPECT_EQ(wide->CurrentPoints(), 300u);
}

TEST_F(BattlePassFixture, PvpPassEarnsFromBattleLogEntriesNewerThanItsStart)
{
    using Entry = Meta::PvpArenaPass::LogEntry;
    auto data = Track<Meta::Resources::PvpArenaPass>();
    data->Levels = {Level(0, 1, nullptr, nullptr), Level(30, 2, nullptr, nullptr)};
    const auto pass = Make<Meta::PvpArenaPass>(data);
    // Without a cap the pass would earn nothing, so the league is set before any log entry is
    // read.
    pass->UpdateCurrentLeague(Meta::PvpArenaPass::LastLeague, std::vector<Meta::PvpArenaPass::LadderStep>{});
    ASSERT_EQ(pass->MaxAvailablePoints(), 30); // the last level in data order

    // Entries present at set-up earn nothing; a later call does not move the start.
    pass->EnsureState(std::vector<Entry>{{100, 5}, {300, 7}});
    pass->EnsureState(std::vector<Entry>{{900, 5}});
    // The start is 300, the newest entry at set-up. Entries at 100 and 300 are not newer, the
    // negative one at 350 takes nothing away, and 400 and 500 add 3 + 2 = 5.
    pass->UpdateBattleLog(std::vector<Entry>{{100, 5}, {300, 7}, {400, 3}, {350, -4}, {500, 2}});
    EXPECT_EQ(pass->CurrentPoints(), 5u);
    // The mark has moved to 500, so a repeated entry pays nothing, and neither does the one at
    // 450, although it was not in the earlier list.
    pass->UpdateBattleLog(std::vector<Entry>{{500, 2}, {450, 9}});
    EXPECT_EQ(pass->CurrentPoints(), 5u);

    const auto empty = Make<Meta::PvpArenaPass>(data);
    empty->UpdateCurrentLeague(Meta::PvpArenaPass::LastLeague, std::vector<Meta::PvpArenaPass::LadderStep>{});
    empty->EnsureState({}); // an empty log starts before every entry
    empty->UpdateBattleLog(std::vector<Entry>{{1, 4}});
    EXPECT_EQ(empty->CurrentPoints(), 4u);
}

} // namespace
