// The daily dungeon mode over the standard small village (user "user"): group setup draws, the
// ranking of a group, the claim of a finished group and the horror pass of the season.

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Rewards/RewardData.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace {

using Meta::DailyDungeonState;
using Meta::LiveOpsState;
using Promote = Meta::LiveOpsState::EPromote;
using Participants = Meta::LiveOpsStateParticipants::Participants;
using ELeague = Meta::Resources::DailyDungeon::ELeague;

// Checks the daily dungeon mode through the life of a group: its drawn setup, the ranking of its
// players, the reward of a finished group and the season's horror pass. Refresh feeds the mode a
// group; a finished or replaced current group moves to the previous slot, where its reward can be
// claimed. The fixture builds a mode of its own over small pools, so every draw and payment can be
// worked out by hand. Ranking is a static function over participant records and is tested without
// a village.
std::shared_ptr<LiveOpsState::ParticipantInfo> Player(std::uint32_t rooms, bool finished = false, std::uint32_t time = 0,
                                                      std::int32_t level = 1, bool premium = false)
{
    auto info = Sys::MakeShared<LiveOpsState::ParticipantInfo>();
    info->Rooms = rooms;
    info->IsFinished = finished;
    info->TimeSpent = time;
    info->Level = level;
    info->Flags = premium ? LiveOpsState::EFlags::Premium : LiveOpsState::EFlags::None;
    return info;
}

struct DailyDungeonFixture : ::testing::Test {
    DailyDungeonFixture()
    {
        const auto& m = *village.data.MetaRoot;
        data = village.data.Add<Meta::Resources::DailyDungeon>("Daily");
        data->Dungeon = village.data.Add<Meta::Resources::Dungeon>("DailyRooms");
        data->Cards = {m.AllCards[0], m.AllCards[1], m.AllCards[2], m.AllCards[3]};
        // Keyed by the second number of a group state, which also selects the league: 1 gives
        // cards 2 and 3, 0 gives card 0 alone.
        data->AdditionalCardsList = {{1, {m.AllCards[2], m.AllCards[3]}}, {0, {m.AllCards[0]}}};
        // The total for a group, additional card included: one additional card leaves two for the
        // main pool.
        data->ExtraCardsCount = 3;
        data->Potions = {m.AllPotions[0], m.AllPotions[1]};
        data->Relics = {m.AllRelics[0], m.AllRelics[1]};
        // One place rises and one falls, so in a group of three with different results the middle
        // player stays.
        data->UpParticipants = 1;
        data->DownParticipants = 1;
        silver = village.data.Add<Common::Resources::CurrencyRewardData>("Silver1");
        silver->Currency.Item = Common::Resources::CurrencyEntry(Common::Resources::ECurrency::Silver);
        Meta::Resources::DailyDungeon::LeagueData league;
        league.League = ELeague::Iron2;
        // Only the reward for staying is set, so a claim pays silver here just when the player
        // neither rose nor fell.
        league.StayReward = silver;
        data->Leagues = {Meta::Resources::DailyDungeon::LeagueData{}, league};
        // Both versions have one level at 10 points and no reward on it, so the tests can tell the
        // passes apart by their data and cannot collect anything.
        for (const auto version : {1, 2}) {
            auto pass = village.data.Add<Meta::Resources::HorrorPass>("Horror" + std::to_string(version));
            pass->EventVersion = version;
            Meta::Resources::BaseBattlePass::Level level;
            level.Id = 1;
            level.PointsForOpen = 10;
            pass->Levels = {level};
            passes.push_back(pass);
        }
        data->HorrorPasses = {passes[0], passes[1]};
        auto& root = village.Root();
        mode = Tidewell::MakeObject<Meta::DailyDungeon>(*root.World(), data, root.Environment(),
                                                        std::static_pointer_cast<Meta::IMetaDataAccessor>(village.world->Root()));
        village.Step();
    }

    MetaTest::MetaWorld village;
    std::shared_ptr<Meta::Resources::DailyDungeon> data;
    std::shared_ptr<Common::Resources::CurrencyRewardData> silver;
    std::vector<std::shared_ptr<Meta::Resources::HorrorPass>> passes;
    std::shared_ptr<Meta::DailyDungeon> mode;
};

TEST_F(DailyDungeonFixture, GroupSetupIsDrawnFromTheDungeonSeedInOrder)
{
    const DailyDungeonState::GroupState group{3, 1, 777};
    ASSERT_TRUE(mode->Refresh("g1", group, nullptr, false));
    const auto& state = *mode->State();
    EXPECT_EQ(state.State().Seed, 777);
    EXPECT_EQ(state.Dungeon()->Data(), data->Dungeon);

    // The same draws by hand: one additional card, two from the main pool, potion, relic.
    const auto& m = *village.data.MetaRoot;
    // The generator is not seeded with 777 itself but with the first number drawn from it. Each
    // later draw moves it on, so changing the order of the draws, or adding one, changes every
    // result after it.
    Sys::Random random(Sys::Random(777).Next());
    std::vector<std::shared_ptr<Meta::Resources::Card>> extra{m.AllCards[2], m.AllCards[3]};
    std::vector<std::shared_ptr<Meta::Resources::Card>> main{m.AllCards[0], m.AllCards[1], m.AllCards[2], m.AllCards[3]};
    std::vector<std::shared_ptr<Meta::Resources::Card>> expected;
    // The upper bound is exclusive: Next(0, 2) gives index 0 or 1.
    expected.push_back(extra[static_cast<std::size_t>(random.Next(0, 2))]);
    for (int i = 0; i < 2; ++i) {
        const auto at = static_cast<std::size_t>(random.Next(0, static_cast<std::int32_t>(main.size())));
        expected.push_back(main[at]);
        // A drawn card leaves the pool, so the main draws cannot repeat each other. The additional
        // card is not removed from it, so that one may come up again.
        main.erase(main.begin() + static_cast<std::ptrdiff_t>(at));
    }
    const auto potion = m.AllPotions[static_cast<std::size_t>(random.Next(0, 2))];
    const auto relic = m.AllRelics[static_cast<std::size_t>(random.Next(0, 2))];
    EXPECT_EQ(state.Cards(), expected);
    EXPECT_EQ(state.Potion(), potion);
    EXPECT_EQ(state.Relic(), relic);
    EXPECT_EQ(state.LeagueData()->League, ELeague::Iron2);
}

TEST_F(DailyDungeonFixture, BadPoolsGiveWhatTheyHoldWithErrorLines)
{
    // Group state {1, 0, 5} uses the additional pool under 0, which holds one card. That card is
    // given even though the count is 0.
    data->ExtraCardsCount = 0; // fewer than the additional pool's one card
    data->Potions = {};
    TestSupport::LogCapture::Instance().Clear();
    ASSERT_TRUE(mode->Refresh("g1", {1, 0, 5}, nullptr, false));
    const auto& state = *mode->State();
    EXPECT_EQ(state.Cards().size(), 1u);
    EXPECT_EQ(state.Potion(), nullptr);
    EXPECT_NE(state.Relic(), nullptr);
    // One line for the card count and one for the empty potion pool; the relic is still drawn
    // after the missing potion.
    EXPECT_EQ(MetaTest::ProblemLines().size(), 2u);
}

TEST(DailyDungeonRanking, PlacesPromotionsAndDemotions)
{
    // up and down are quotas counted from the two ends of the ranking. The three expected lists
    // run in ranked order, not in the order of players.
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<LiveOpsState::ParticipantInfo>> players; // user ids a, b, c ... in this order
        std::uint32_t up, down;
        std::vector<std::string> order;
        std::vector<std::int32_t> places;
        std::vector<Promote> promotes;
    };
    const auto S = Promote::Stay, U = Promote::Up, D = Promote::Down;
    // Finished players come before all others and are ordered by time, so 2 rooms in 40 beat 9
    // rooms in 80. The rest are ordered by rooms. Premium, level and id only settle the order
    // within a tie and leave the place shared. Places have no gaps: 5, 5 and 3 rooms give 1, 1, 2.
    // A quota of one lifts everybody who shares the first place, rising wins over falling, and a
    // player with no rooms falls whatever the quota.
    const std::vector<Case> cases{
        {"ties share a place", {Player(3), Player(5), Player(5)}, 0, 0, {"b", "c", "a"}, {1, 1, 2}, {S, S, S}},
        {"finished first", {Player(3), Player(5), Player(5), Player(1, true, 50)}, 0, 0, {"d", "b", "c", "a"}, {1, 2, 2, 3}, {S, S, S, S}},
        {"finished by time", {Player(9, true, 80), Player(2, true, 40)}, 0, 0, {"b", "a"}, {1, 2}, {S, S}},
        {"premium, level, then id", {Player(4, false, 0, 1), Player(4, false, 0, 2), Player(4, false, 0, 1, true), Player(4)},
         0, 0, {"c", "b", "a", "d"}, {1, 1, 1, 1}, {S, S, S, S}},
        {"a tie at the top rises together", {Player(5), Player(5), Player(2), Player(1)}, 1, 1, {"a", "b", "c", "d"},
         {1, 1, 2, 3}, {U, U, S, D}},
        {"a finished leader rises alone", {Player(7), Player(3, true, 10), Player(2)}, 1, 0, {"b", "a", "c"}, {1, 2, 3}, {U, S, S}},
        {"empty rooms fall beyond the quota", {Player(4), Player(0), Player(0), Player(0)}, 1, 1, {"a", "b", "c", "d"},
         {1, 2, 2, 2}, {U, D, D, D}},
        {"a promoted player never falls", {Player(4), Player(3)}, 2, 2, {"a", "b"}, {1, 2}, {U, U}},
        {"no rooms: no rise, a fall even without a quota", {Player(0), Player(0)}, 1, 0, {"a", "b"}, {1, 1}, {D, D}},
    };
    for (const auto& c : cases) {
        DailyDungeonState::Players players;
        for (std::size_t i = 0; i < c.players.size(); ++i)
            players.emplace_back(std::string(1, static_cast<char>('a' + i)), c.players[i]);
        // Players go in by ascending id, so any other order in the result comes from the ranking
        // itself.
        const auto placed = DailyDungeonState::DistributePlayers(players, c.up, c.down);
        std::vector<std::string> order;
        std::vector<std::int32_t> places;
        std::vector<Promote> promotes;
        for (const auto& p : placed) {
            order.push_back(p.UserId);
            places.push_back(p.Place);
            promotes.push_back(p.Promote);
        }
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_EQ(places, c.places) << c.name;
        EXPECT_EQ(promotes, c.promotes) << c.name;
    }
}

TEST_F(DailyDungeonFixture, AFinishedGroupPaysItsRewardOnce)
{
    Participants participants;
    // Ranked by rooms this gives rival (5), user (3), last (1).
    participants.Add("user", Player(3));
    participants.Add("rival", Player(5));
    participants.Add("last", Player(1));
    ASSERT_TRUE(mode->Refresh("g1", {1, 1, 9}, &participants, false));
    // The same group reported as finished leaves the current slot and becomes the previous one,
    // which is where a claim looks.
    ASSERT_TRUE(mode->Refresh("g1", {1, 1, 9}, nullptr, true)); // none keeps the participants
    const auto previous = mode->StatePrev();
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->GetParticipants().Count(), 3);

    const auto silverBefore = village.Root().Silver();
    village.Step();
    EXPECT_TRUE(mode->OnClaimReward());
    village.Step();
    // The claim ranks the group again and pays the middle player's reward for staying, one silver.
    EXPECT_EQ(village.Root().Silver(), silverBefore + 1); // "user" stays (rival up, last down)
    const auto events = village.Events<Meta::ApplyDailyDungeonRewardEvent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->League, ELeague::Iron2);
    // A paid group is destroyed and its slot emptied, and that is why the second claim returns
    // false.
    EXPECT_TRUE(previous->IsDestroyed());
    EXPECT_EQ(mode->StatePrev(), nullptr);
    EXPECT_FALSE(mode->OnClaimReward());
}

TEST_F(DailyDungeonFixture, AClaimWithoutThePlayerFailsAndKeepsTheGroup)
{
    Participants participants;
    // The village's player is "user", so this group holds no place for him to be paid for.
    participants.Add("someone", Player(3));
    ASSERT_TRUE(mode->Refresh("g1", {1, 1, 9}, &participants, true));
    // A finished group reported while none was current becomes current, not previous.
    EXPECT_EQ(mode->StatePrev(), nullptr);
    // A new group id pushes g1 out of the current slot, even though this refresh does not report a
    // finished group.
    ASSERT_TRUE(mode->Refresh("g2", {1, 1, 9}, &participants, false));
    const auto previous = mode->StatePrev();
    ASSERT_NE(previous, nullptr);
    EXPECT_FALSE(mode->OnClaimReward());
    // A failed claim must not use up the group, or the reward could not be claimed later.
    EXPECT_EQ(mode->StatePrev(), previous);
    EXPECT_EQ(previous->GroupUid(), "");
}

TEST_F(DailyDungeonFixture, RaidsCountOnTheCurrentGroupsDungeonOnly)
{
    mode->OnFinishRaid(Raid::ELeave::Full); // no group: ignored
    ASSERT_TRUE(mode->Refresh("g1", {1, 1, 9}, nullptr, false));
    EXPECT_EQ(mode->FingerPrint(), mode->State()->FingerPrint());
    mode->OnFinishRaid(Raid::ELeave::Full);
    mode->OnFinishRaid(Raid::ELeave::Dead);
    // Both raids count as tries, but only the one left with Full counts as a win.
    EXPECT_EQ(mode->State()->Dungeon()->Retries(), 2);
    EXPECT_EQ(mode->State()->Dungeon()->Wins(), 1);
    // This mode gives no raid score, even for a full clear.
    EXPECT_EQ(mode->CalculateRaidScore(1, Raid::ELeave::Full, {}, {}, {}, {}), 0u);
    EXPECT_TRUE(mode->Deck().empty());
}

TEST_F(DailyDungeonFixture, TheSeasonVersionSelectsTheHorrorPass)
{
    Meta::LiveOpsMode::SeasonInfoBrief season;
    season.Version = 1;
    mode->ToggleSeasonInfo(season);
    const auto first = mode->HorrorPass();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Data(), passes[0]);
    // 12 is above the only threshold, 10, and is kept whole: the horror pass does not cut points
    // at its last level.
    first->AddPoints(12, false);

    // The same version keeps the pass and its points; EnsureHorrorPass agrees.
    season.State = Meta::LiveOpsMode::ESeasonState::Active;
    mode->ToggleSeasonInfo(season);
    mode->EnsureHorrorPass();
    EXPECT_EQ(mode->HorrorPass(), first);
    EXPECT_EQ(first->CurrentPoints(), 12u);
    // The level is reached with 12 points, so the refusal comes from the missing reward.
    EXPECT_FALSE(mode->OnGiveReward(passes[0], 1, Meta::Resources::BaseBattlePass::ERewardType::Simple)); // no reward there

    // An unknown version takes the last pass; the old one is destroyed.
    season.Version = 9;
    mode->ToggleSeasonInfo(season);
    ASSERT_NE(mode->HorrorPass(), first);
    EXPECT_EQ(mode->HorrorPass()->Data(), passes[1]);
    // The pass carries the season's version, 9, and not the 2 of the data it fell back to.
    EXPECT_EQ(mode->HorrorPass()->EventVersion(), 9);
    EXPECT_EQ(mode->HorrorPass()->CurrentPoints(), 0u);
    // The local pointer keeps the old pass in memory, so its destroyed mark can still be read
    // after the mode has replaced it.
    EXPECT_TRUE(first->IsDestroyed());
}

} // namespace
