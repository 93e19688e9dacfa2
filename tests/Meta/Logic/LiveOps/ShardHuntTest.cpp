// The shard hunt mode over the standard small village (user "user"): score gains feeding the
// season's pass, the ranking and place rewards, passes of past seasons and the raid's progress.

#include <gtest/gtest.h>

#include "Common/Logic/Rewards/RewardData.h"
#include "Meta/Logic/LiveOps/ShardHunt.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/DataRoot.h"

namespace {

using Meta::LiveOpsState;
using Meta::ShardHuntState;
using Participants = Meta::LiveOpsStateParticipants::Participants;
using RewardType = Meta::Resources::BaseBattlePass::ERewardType;

// Only the score is set and the other fields keep their defaults, so places in these tests come
// from the scores and the order of adding.
std::shared_ptr<LiveOpsState::ParticipantInfo> Scored(std::uint32_t score)
{
    auto info = Sys::MakeShared<LiveOpsState::ParticipantInfo>();
    info->Score = score;
    return info;
}

// Builds the mode by hand over two passes whose levels open at 20 and 100 points. The prizes all
// share one silver reward, so a test can tell how many were paid from the change in silver. The
// data is filled in before the mode is made, and season 1 is already active when a test body
// starts.
struct ShardHuntFixture : ::testing::Test {
    ShardHuntFixture()
    {
        silver = village.data.Add<Common::Resources::CurrencyRewardData>("Silver1");
        silver->Currency.Item = Common::Resources::CurrencyEntry(Common::Resources::ECurrency::Silver);
        data = village.data.Add<Meta::Resources::ShardHunt>("Hunt");
        // Versions 1 and 2 get a pass; the tests use 3 and 7 as seasons without one.
        for (const auto version : {1, 2}) {
            auto pass = village.data.Add<Meta::Resources::ShardHuntPass>("HuntPass" + std::to_string(version));
            pass->EventVersion = version;
            Meta::Resources::BaseBattlePass::Level first;
            first.Id = 1;
            first.PointsForOpen = 20;
            first.SimpleReward = silver;
            Meta::Resources::BaseBattlePass::Level second;
            second.Id = 2;
            second.PointsForOpen = 100;
            second.SimpleReward = silver;
            pass->Levels = {first, second};
            // Place 1 and places 2 to 3 pay, which leaves fourth place outside both ranges.
            pass->Rewards = {{Sys::Vector2Int(1, 1), silver}, {Sys::Vector2Int(2, 3), silver}};
            passes.push_back(pass);
        }
        data->Passes = {passes[0], passes[1]};
        auto& root = village.Root();
        // The mode works in the village's world with the village root as its accessor, so what it
        // pays shows up in the village's silver.
        mode = Tidewell::MakeObject<Meta::ShardHunt>(*root.World(), data, root.Environment(),
                                                     std::static_pointer_cast<Meta::IMetaDataAccessor>(village.world->Root()));
        Season(1);
        village.Step();
    }

    // The version selects the pass with the same EventVersion: 1 leads to passes[0] and 2 to
    // passes[1].
    void Season(std::int32_t version)
    {
        Meta::LiveOpsMode::SeasonInfoBrief info;
        info.State = Meta::LiveOpsMode::ESeasonState::Active;
        info.Version = version;
        mode->ToggleSeasonInfo(info);
    }
    // The rival stays at 40. Repeating a uid continues that group's state, while a new uid starts
    // another. The season index sent is 3 whatever version Season() has set; the two numbers are
    // separate.
    bool Report(std::uint32_t myScore, bool finished = false, const std::string& uid = "g1")
    {
        Participants participants;
        participants.Add("rival", Scored(40));
        participants.Add("user", Scored(myScore));
        return mode->Refresh(uid, {3}, &participants, finished);
    }

    // Declared first so that it is destroyed last, after the fixture has let go of the mode and
    // the data that were made in it.
    MetaTest::MetaWorld village;
    std::shared_ptr<Common::Resources::CurrencyRewardData> silver;
    std::shared_ptr<Meta::Resources::ShardHunt> data;
    std::vector<std::shared_ptr<Meta::Resources::ShardHuntPass>> passes;
    std::shared_ptr<Meta::ShardHunt> mode;
};

TEST_F(ShardHuntFixture, ScoreGainsFillTheSeasonsPass)
{
    EXPECT_EQ(mode->CurrencyCurrent(), Common::Resources::ECurrency::ShardHuntSoul);
    ASSERT_TRUE(Report(30));
    const auto pass = mode->ShardHuntPassCurrent();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->Data(), passes[0]);
    EXPECT_EQ(pass->CurrentPoints(), 30u);
    EXPECT_EQ(mode->State()->State().SeasonIdx, 3);

    // With premium and factor 2, a rise from 30 to 45 adds 30; an unchanged score adds nothing.
    EXPECT_TRUE(mode->BuyPremium(passes[0]));
    EXPECT_TRUE(mode->IsPremiumPurchased(passes[0]));
    EXPECT_FALSE(mode->BuyPremium(passes[1])); // not kept
    // Only the 15 gained since the last report are doubled; the 30 points earned before the
    // premium was bought stay as they were.
    ASSERT_TRUE(Report(45));
    EXPECT_EQ(pass->CurrentPoints(), 60u);
    // A refresh without participants still succeeds and leaves the points alone.
    ASSERT_TRUE(mode->Refresh("g1", {3}, nullptr, false));
    EXPECT_EQ(pass->CurrentPoints(), 60u);
}

TEST_F(ShardHuntFixture, PlacesFollowScoresAndPayTheirRange)
{
    Participants participants;
    participants.Add("first", Scored(50));
    participants.Add("user", Scored(20));
    // Equal scores keep the order of adding, so "user" comes second and "tied" third.
    participants.Add("tied", Scored(20));
    participants.Add("later", Scored(5));
    ASSERT_TRUE(mode->Refresh("g1", {3}, &participants, true));
    // The move to another group id is what turns the finished "g1" into the previous state that
    // can be claimed.
    ASSERT_TRUE(mode->Refresh("g2", {3}, nullptr, false));
    const auto previous = mode->StatePrev();
    ASSERT_NE(previous, nullptr);
    std::vector<std::pair<std::string, std::int32_t>> places;
    for (const auto& p : previous->DistributePlayers())
        places.emplace_back(p.UserId, p.Place);
    EXPECT_EQ(places, (std::vector<std::pair<std::string, std::int32_t>>{{"first", 1}, {"user", 2}, {"tied", 3}, {"later", 4}}));

    const auto silverBefore = village.Root().Silver();
    village.Step();
    EXPECT_TRUE(mode->OnClaimReward());
    village.Step();
    EXPECT_EQ(village.Root().Silver(), silverBefore + 1);
    EXPECT_EQ(village.Events<Meta::ApplyShardHuntRewardEvent>().size(), 1u);
    // Paying destroys the previous state, which leaves the second claim with nothing to take.
    EXPECT_TRUE(previous->IsDestroyed());
    EXPECT_FALSE(mode->OnClaimReward());
}

TEST_F(ShardHuntFixture, APlaceOutsideEveryRangeClaimsNothing)
{
    Participants participants;
    for (const auto* id : {"a", "b", "c"})
        participants.Add(id, Scored(90));
    participants.Add("user", Scored(1));
    ASSERT_TRUE(mode->Refresh("g1", {3}, &participants, true));
    ASSERT_TRUE(mode->Refresh("g2", {3}, nullptr, false));
    village.Step();
    // The claim is accepted because a previous state exists; fourth place merely yields no reward
    // event.
    EXPECT_TRUE(mode->OnClaimReward());
    village.Step();
    EXPECT_TRUE(village.Events<Meta::ApplyShardHuntRewardEvent>().empty());
}

TEST_F(ShardHuntFixture, PastSeasonsPassesGiveWhatWasReachedThenGo)
{
    ASSERT_TRUE(Report(30)); // level 1 reached, level 2 out of reach
    // Holding the pointer keeps the pass readable after the mode has dropped it.
    const auto reached = mode->ShardHuntPassCurrent();
    const auto silverBefore = village.Root().Silver();
    Season(2);
    EXPECT_TRUE(reached->IsLevelCollected(1, RewardType::Simple));
    // 30 points pass the level at 20 but not the one at 100, so one silver is paid, with no Step()
    // needed after the season change.
    EXPECT_EQ(village.Root().Silver(), silverBefore + 1);
    EXPECT_TRUE(reached->IsDestroyed());
    EXPECT_FALSE(mode->AllPasses().ContainsKey(passes[0]));

    // A pass whose rewards are all out of reach goes at the next change without giving anything.
    ASSERT_TRUE(Report(10, false, "g2"));
    const auto unreached = mode->ShardHuntPassCurrent();
    ASSERT_NE(unreached, nullptr);
    EXPECT_EQ(unreached->Data(), passes[1]);
    // The new group counts from zero: a score of 10 gives 10 points although the last group had
    // reported 30.
    EXPECT_EQ(unreached->CurrentPoints(), 10u);
    Season(3);
    EXPECT_EQ(village.Root().Silver(), silverBefore + 1);
    EXPECT_TRUE(unreached->IsDestroyed());
    EXPECT_EQ(mode->AllPasses().Count(), 0);
}

TEST_F(ShardHuntFixture, TheRaidSeesThePassProgress)
{
    using Info = Meta::ShardHunt::RaidInfo;
    Info info;
    // No state yet: the season's pass data tells the first level.
    EXPECT_TRUE(mode->GetShardHuntInfoForRaid(5, info));
    EXPECT_EQ(info, (Info{0, 20, 0}));

    ASSERT_TRUE(Report(0));
    EXPECT_TRUE(mode->GetShardHuntInfoForRaid(5, info));
    EXPECT_EQ(info, (Info{5, 20, 0xFFFFFFFFu})); // before the first level
    EXPECT_TRUE(mode->GetShardHuntInfoForRaid(30, info));
    // 30 is 10 past the level at 20, out of the 80 between it and the level at 100. The third
    // value is the index of the level reached, which wraps to 0xFFFFFFFF before the first.
    EXPECT_EQ(info, (Info{10, 80, 0}));

    // A mode without data has nothing to show.
    const auto bare = Tidewell::MakeObject<Meta::ShardHunt>(*village.Root().World(), nullptr, village.Root().Environment(),
                                                            std::weak_ptr<Meta::IMetaDataAccessor>());
    EXPECT_FALSE(bare->GetShardHuntInfoForRaid(5, info));
    // The failed call also clears what the caller passed in, which still held {10, 80, 0}.
    EXPECT_EQ(info, Info{});
}

TEST_F(ShardHuntFixture, ASeasonWithoutPassDataMakesNoState)
{
    Season(7);
    // The refresh reports success even though no state comes of it.
    ASSERT_TRUE(Report(10));
    EXPECT_EQ(mode->State(), nullptr);
    EXPECT_FALSE(mode->HaveCurrentPassData());
}

} // namespace
