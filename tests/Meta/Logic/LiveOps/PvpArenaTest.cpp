// The PvP arena over the standard small village (user "user") with a three-step ladder: the fight
// score, the day group's placement, refreshes and days, a fight from start to result, keys and
// chests, the day reward, the pass and the root's side of the arena.

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/LiveOps/LiveOpsJson.h"
#include "Meta/Logic/LiveOps/PvpArena.h"
#include "Meta/Logic/LiveOps/PvpArenaCommands.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Root/ClientCommands.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace {

using Meta::PvpArenaState;
using Raid::ELeave;
using Raid::Resources::EDungeonKind;
using ELeague = Meta::Resources::PvpArena::ELeague;
using Promote = Meta::LiveOpsState::EPromote;
using Participants = PvpArenaState::Participants;
using ECurrency = Common::Resources::ECurrency;

// Makes a new object on each call, so records in one participant list never share state. The
// default league index 1 is the middle of the three-step ladder, where both promotion and demotion
// are possible.
std::shared_ptr<PvpArenaState::ParticipantInfoPvp> Pvp(std::uint32_t scoreGroup, std::int32_t level = 1, bool premium = false,
                                                      std::int32_t leagueIdx = 1)
{
    auto info = Sys::MakeShared<PvpArenaState::ParticipantInfoPvp>();
    info->ScoreGroup = scoreGroup;
    info->Level = level;
    info->Flags = premium ? Meta::LiveOpsState::EFlags::Premium : Meta::LiveOpsState::EFlags::None;
    info->LeagueIdx = leagueIdx;
    return info;
}

// The fixed values carry into the tests: season 3 picks the second of two seasonal levels, seed 21
// is used to recompute the dungeon seed, and league 1 is the one with day rewards. The participant
// inside is the player's own record, separate from the list that a refresh sends along.
PvpArenaState::GroupState Group(const std::string& dayUid, std::uint32_t scoreGroup = 0, std::uint32_t keysAvailable = 5)
{
    PvpArenaState::GroupState group;
    group.SeasonIdx = 3;
    group.Seed = 21;
    group.KeysAvailable = keysAvailable;
    group.Participant.DayUid = dayUid;
    group.Participant.LeagueIdx = 1;
    group.Participant.ScoreGroup = scoreGroup;
    return group;
}

// Finds the text anywhere within a captured line, but the level must match exactly. The capture is
// one instance shared by the whole process, so a check for a missing line means something only
// after a Clear.
bool Logged(Core::ELogLevel level, const std::string& text)
{
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        if (line.level == level && line.content.find(text) != std::string::npos)
            return true;
    return false;
}

// Leagues Newbie, ApprenticeOfMagic and GoblinKicker from 0, 100 and 200 points; the second pays
// silver for staying and gold for rising.
MetaTest::MetaContentBuilder ArenaVillage()
{
    auto content = MetaTest::MetaContentBuilder::Village();
    auto& arena = *content.MetaRoot->PvpArena;
    const ELeague leagues[] = {ELeague::Newbie, ELeague::ApprenticeOfMagic, ELeague::GoblinKicker};
    for (std::uint32_t i = 0; i < 3; ++i) {
        auto league = content.Add<Meta::Resources::PvpArenaLeagueData>("League" + std::to_string(i));
        league->League = leagues[i];
        league->Division = i;
        league->Chest = content.Add<Meta::Resources::ChestRewardData>("Chest" + std::to_string(i));
        // Builds an array one longer, copies the old entries and puts the new league last. The
        // thresholds become 0, 100 and 200, so a league's position, division and rank on the
        // ladder agree.
        arena.Leagues = [&] {
            auto list = arena.Leagues;
            Sys::Array<Meta::Resources::PvpArena::LeagueData> grown(list.size() + 1);
            std::copy(list.begin(), list.end(), grown.begin());
            grown[list.size()] = {i * 100, league};
            return grown;
        }();
    }
    for (const auto& [name, currency] : {std::pair{"Stay", ECurrency::Silver}, std::pair{"Up", ECurrency::Gold}}) {
        auto reward = content.Add<Common::Resources::CurrencyRewardData>(std::string(name) + "Reward");
        // The conditional picks one of two members and the assignment goes straight into it. Only
        // the league at index 1 gets rewards, so a test that expects a payment has to place the
        // player there.
        reward->Currency.Item = Common::Resources::CurrencyEntry(currency);
        (std::string(name) == "Stay" ? arena.Leagues[1].Data->StayReward : arena.Leagues[1].Data->UpReward) = reward;
    }
    arena.Dungeon = content.Add<Meta::Resources::Dungeon>("ArenaRooms");
    arena.Dungeon->EnergyType = ECurrency::EnergyPvpArena;
    for (const auto& name : {"SeasonA", "SeasonB"}) {
        auto level = content.Add<Raid::Resources::LevelGenerationOptions>(name);
        // One fight therefore takes one unit of arena energy, the difference the fight test looks
        // for.
        level->EnterCost = 1;
        arena.SeasonedLevels = [&] {
            Sys::Array<std::shared_ptr<Raid::Resources::LevelGenerationOptions>> grown(arena.SeasonedLevels.size() + 1);
            std::copy(arena.SeasonedLevels.begin(), arena.SeasonedLevels.end(), grown.begin());
            grown[arena.SeasonedLevels.size()] = level;
            return grown;
        }();
    }
    // Version 0 has to come first, because the second round puts its pass behind BattlePasses[0].
    // Position and version differ on purpose for the later pass: version 2 sits at index 1, so a
    // lookup by index would be noticed.
    for (const auto version : {0, 2}) {
        auto pass = content.Add<Meta::Resources::PvpArenaPass>("ArenaPass" + std::to_string(version));
        pass->EventVersion = version;
        Sys::Array<Meta::Resources::BaseBattlePass::Level> levels(4);
        for (std::int32_t i = 0; i < 4; ++i) {
            levels[static_cast<std::size_t>(i)].Id = i + 1;
            // The four levels open at 50, 150, 250 and 350 points.
            levels[static_cast<std::size_t>(i)].PointsForOpen = static_cast<std::uint32_t>(50 + 100 * i);
        }
        pass->Levels = levels;
        arena.BattlePasses = version == 0 ? Sys::Array<std::shared_ptr<Meta::Resources::PvpArenaPass>>{pass}
                                          : Sys::Array<std::shared_ptr<Meta::Resources::PvpArenaPass>>{arena.BattlePasses[0], pass};
    }
    arena.AttackStartingEquip = content.Add<Meta::Resources::StartingEquip>("Attack");
    arena.DefenseStartingEquip = content.Add<Meta::Resources::StartingEquip>("Defense");
    // A quota of one each way: in a group of two, the leader with points rises and the other
    // falls.
    arena.UpParticipants = 1;
    arena.DownParticipants = 1;
    arena.EnergyType = ECurrency::EnergyPvpArena;
    arena.EnergyInitial = 5;
    // A bought premium pass lifts the energy maximum from 5 to 8, the two numbers the pass and
    // purchase tests compare.
    arena.PremiumPassEnergyAdd = 3;
    return content;
}

struct PvpArenaFixture : ::testing::Test {
    // The body runs after the members are built, so this also drops whatever was logged while the
    // village and its arena were set up.
    PvpArenaFixture() { TestSupport::LogCapture::Instance().Clear(); }

    // Sends a new command on each call and answers whether it was accepted. By default the
    // participants are changes to merge into the day group; with isFull they are the whole group
    // and replace it.
    bool Refresh(const PvpArenaState::GroupState& group, const Participants& participants = {}, bool isFull = false,
                 const std::string& groupUid = "s1", bool isFinished = false)
    {
        auto cmd = Sys::MakeShared<Meta::RefreshPvpArenaStateCommand>();
        cmd->GroupUid = groupUid;
        cmd->State = group;
        cmd->Participants = participants;
        cmd->IsFull = isFull;
        cmd->IsFinished = isFinished;
        return village.Send(cmd);
    }

    // A fight from the start command to the finish command against an opponent of that league.
    void Fight(ELeave leave, std::int32_t enemyLeagueIdx = 1)
    {
        auto start = Sys::MakeShared<Meta::StartRaidCommand>();
        start->RaidId = "raid";
        // Start and finish both carry the arena's current fingerprint, so a season group should be
        // in place before this is called, and it must not change between the two commands.
        start->RaidFingerPrint = arena->FingerPrint();
        start->Dungeon = data().Dungeon;
        start->Kind = EDungeonKind::PvpArena;
        start->EnemyInfo.RaidId = "req_rival";
        start->EnemyInfo.LeagueIdx = enemyLeagueIdx;
        ASSERT_TRUE(village.Send(start));
        auto finish = Sys::MakeShared<Meta::FinishRaidCommand>();
        finish->FingerPrint = arena->FingerPrint();
        finish->Kind = EDungeonKind::PvpArena;
        finish->Leave = leave;
        ASSERT_TRUE(village.Send(finish));
    }

    // Hands out the content for writing, and some tests do change prices, bans or thresholds
    // through it. The content is built anew for each fixture, so such a change ends with its test.
    Meta::Resources::PvpArena& data() const { return *village.data.MetaRoot->PvpArena; }

    MetaTest::MetaWorld village{1.0f, 7, ArenaVillage()};
    // Has to stay below the village: members are initialised in the order of declaration, and this
    // one reads the village's root.
    std::shared_ptr<Meta::PvpArena> arena = village.Root().PvpArena();
};

TEST(PvpArenaScore, FightScoresFollowTheLeagueDifference)
{
    auto content = ArenaVillage();
    auto& arena = *content.MetaRoot->PvpArena;
    struct Case {
        ELeave leave;
        std::int32_t player, enemy;
        bool attack;
        std::int32_t score;
    };
    // Equal leagues give 11 either way. Against an enemy two leagues higher a win gives 11 x 1.2 =
    // 13.2, so 13, and a defeat costs 11 x 0.8 = 8.8, so 9. In the last row -4 and 7 are brought
    // to the ladder's ends 0 and 2, and leaving with Half counts as a defeat, hence -9 again.
    for (const auto& c : {Case{ELeave::Full, 0, 0, true, 11}, Case{ELeave::Dead, 0, 0, true, -11},
                          Case{ELeave::Full, 0, 2, true, 13}, Case{ELeave::Dead, 0, 2, true, -9},
                          Case{ELeave::Dead, 2, 0, true, -13}, Case{ELeave::Full, 2, 0, true, 9},
                          Case{ELeave::Full, 1, 1, false, 9}, Case{ELeave::Half, -4, 7, true, -9}})
        EXPECT_EQ(Meta::PvpArena::CalculateRaidScore(c.leave, arena, c.player, c.enemy, c.attack), c.score)
            << c.player << " vs " << c.enemy << " leave " << static_cast<int>(c.leave);

    // The reduced factor stops at MinKDiff, and halves round to even.
    arena.KAttPoints = 1;
    arena.BParamPoints = 5;
    // Two leagues at 0.4 each would cut the factor to 0.2, which is below the floor, so 0.5 is
    // used. Rounding halves upwards would make 3 of 2.5 but also 4 of 3.5, so both cases are
    // needed to pin the rounding.
    arena.DiffCoefficientPoints = 0.4f;
    EXPECT_EQ(arena.CalculateRaidScore(ELeave::Full, 2, 0, true), 2); // 5 x 0.5 = 2.5
    arena.BParamPoints = 7;
    EXPECT_EQ(arena.CalculateRaidScore(ELeave::Full, 2, 0, true), 4); // 7 x 0.5 = 3.5
}

TEST(PvpArenaScore, LadderLookupsClampAndPickSeasons)
{
    auto content = ArenaVillage();
    const auto& arena = *content.MetaRoot->PvpArena;
    EXPECT_EQ(arena.GetLeague(-1).Data, arena.Leagues[0].Data);
    EXPECT_EQ(arena.GetLeague(9).Data, arena.Leagues[2].Data);
    EXPECT_EQ(arena.GetLeagueByIndex(9).first, 200u);
    EXPECT_EQ(arena.GetLeagueByIndex(-1).second, nullptr); // clamped from above only
    EXPECT_EQ(arena.GetLeaguesLimits(true), std::make_pair(0, 2));
    // The lower bound is passed through unclamped, so a league past the end yields a minimum of 3
    // above a maximum of 2. A caller must be ready for such an empty range.
    EXPECT_EQ(arena.GetLeaguesMinMax(3), std::make_pair(3, 2));
    // With two seasonal levels season 3 lands on index 1, as 3 % 2 = 1. Season -1 lands there too,
    // where a bare C++ remainder would be -1 and outside the array.
    EXPECT_EQ(arena.SelectLevel(3), arena.SeasonedLevels[1]);
    EXPECT_EQ(arena.SelectLevel(-1), arena.SeasonedLevels[1]);
    EXPECT_EQ(arena.Leagues[1].Data->GetName(), "ApprenticeOfMagic_1");
}

TEST(PvpArenaScore, RaidIdsSplitIntoExactlyTwoParts)
{
    EXPECT_EQ(PvpArenaState::EncodeRaidId("req", "user"), "req_user");
    using Decoded = std::pair<std::optional<std::string>, std::optional<std::string>>;
    // An id with one underscore gives two parts, and an empty part still counts as present. With
    // none or with two underscores both parts are missing, so a user id that contains an
    // underscore could be encoded but not decoded again.
    for (const auto& [id, decoded] : {std::pair{std::string("req_user"), Decoded{"req", "user"}},
                                      std::pair{std::string(""), Decoded{}}, std::pair{std::string("a_b_c"), Decoded{}},
                                      std::pair{std::string("nounderscore"), Decoded{}}, std::pair{std::string("_x"), Decoded{"", "x"}}})
        EXPECT_EQ(PvpArenaState::DecodeRaidId(id), decoded) << id;
}

TEST(PvpArenaJson, RecordsUseTheServersNames)
{
    using nlohmann::json;
    using Names = std::vector<std::string>;
    const auto keys = [](const json& j) {
        Names names;
        for (const auto& [key, value] : j.items())
            names.push_back(key);
        std::sort(names.begin(), names.end());
        return names;
    };
    // Has to stay in alphabetical order, because it is compared with names that the keys helper
    // has sorted. The reply list below is sorted again after its extra name is added.
    const Names pvpNames{"AttackDeckId", "BattlesGroup", "Customization", "DayUid", "DeckId", "DefensesAvailable", "Flags",
                         "LeagueIdx", "Level", "Nickname", "Score", "ScoreGroup", "TimeSpent"};
    Names replyNames = pvpNames;
    replyNames.push_back("UserUid");
    std::sort(replyNames.begin(), replyNames.end());
    struct Case {
        json record;
        Names names;
    };
    for (const auto& c : {Case{Meta::LiveOpsJson::ToJson(PvpArenaState::ParticipantInfoPvp{}), pvpNames},
                          Case{Meta::LiveOpsJson::ToJson(PvpArenaState::FindEnemyReply{}), replyNames},
                          Case{Meta::LiveOpsJson::ToJson(PvpArenaState::BattleLogItem{}), {"DeckId", "Enemy", "ScoreDelta", "Time"}},
                          Case{Meta::LiveOpsJson::ToJson(PvpArenaState::ParticipantInfoCopy{}),
                               {"DayUid", "DefensesAvailable", "LeagueIdx", "Score", "ScoreGroup"}},
                          Case{Meta::LiveOpsJson::ToJson(PvpArenaState::GroupState{}),
                               {"BattleLogItems", "DefenseBattlesCount", "DefenseWinsCount", "KeysAvailable", "Participant",
                                "SeasonIdx", "Seed"}},
                          Case{Meta::LiveOpsJson::ToJson(PvpArenaState::GroupStateTotal{}), {"DayIdx", "SeasonIdx", "Seed"}}})
        EXPECT_EQ(keys(c.record), c.names) << c.record.dump();

    auto text = Pvp(5);
    text->DayUid = "d1";
    text->DeckId = 7;
    text->AttackDeckId = 8;
    text->DefensesAvailable = 2;
    EXPECT_EQ(text->ToString(), "level=1 flags=None customization=0 time=0 score=0 league=1 group=d1 deck=7 adeck=8 score_group=5 "
                                "defences=2");

    // Holds each member the group state writes, since the comparison below needs the written
    // record to match it completely. The log items form an object keyed by battle id, not a list.
    const auto read = json::parse(R"({"SeasonIdx":2,"Seed":9,"KeysAvailable":4,"DefenseBattlesCount":3,"DefenseWinsCount":1,
        "BattleLogItems":{"b1":{"Time":50,"Enemy":{"Nickname":"Rex","Level":7,"Flags":2,"Customization":[],"TimeSpent":0,
        "Score":30,"ScoreGroup":6,"BattlesGroup":2,"DeckId":11,"AttackDeckId":12,"LeagueIdx":1,"DayUid":"d1",
        "DefensesAvailable":3},"ScoreDelta":-9,"DeckId":11}},
        "Participant":{"LeagueIdx":1,"DefensesAvailable":2,"ScoreGroup":5,"Score":40,"DayUid":"d1"}})");
    const auto group = Meta::LiveOpsJson::PvpGroupStateFromJson(read);
    EXPECT_EQ(Meta::LiveOpsJson::ToJson(group), read);
    // A missing key gives a null pointer, so this check has to come before the entry is
    // dereferenced.
    ASSERT_NE(group.BattleLogItems.GetValueOrDefault("b1"), nullptr);
    // The enemy's Flags value of 2 is what marks the arena pass as premium, the same bit the pass
    // test looks for in the user info.
    EXPECT_TRUE(group.BattleLogItems.GetValueOrDefault("b1")->Enemy->IsPvpBattlePassPremium());
    try {
        Meta::LiveOpsJson::PvpGroupStateFromJson(json::parse(R"({"BattleLogItems":[1]})"));
        ADD_FAILURE() << "a list of log items was read";
    } catch (const Sys::FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("'BattleLogItems'"), std::string::npos) << e.what();
    }
}

TEST_F(PvpArenaFixture, DeckItemsFilterByKindWithTheLastUpgrade)
{
    const auto card = village.data.RaidRoot->AllHeroes[0]->StartingCards[0].Card;
    // The card stands twice around an empty entry. The empty entry is skipped and the later
    // upgrade 5 replaces 2, so the result holds a single card.
    const Meta::ILiveOpsMode::RaidDeck deck{{card, 2}, {nullptr, 1}, {card, 5}};
    const auto cards = Meta::PvpArena::FilterDeckItems<Raid::Resources::Card>(deck);
    ASSERT_TRUE(cards.has_value());
    EXPECT_EQ(cards->Count(), 1);
    EXPECT_EQ(cards->GetValueOrDefault(card), 5u);
    // When nothing is left the answer is no map at all, not an empty one. That holds both for a
    // kind the deck lacks and for a filter that refuses each card.
    EXPECT_FALSE(Meta::PvpArena::FilterDeckItems<Raid::Resources::Relic>(deck).has_value());
    EXPECT_FALSE(Meta::PvpArena::FilterDeckItems<Raid::Resources::Card>(deck, [](const auto&) { return false; }).has_value());
}

TEST_F(PvpArenaFixture, DayGroupPlacementOrdersTiesAndKeepsTheLadderEnds)
{
    ASSERT_TRUE(Refresh(Group("d1")));
    const auto state = arena->State();
    ASSERT_NE(state, nullptr);

    // Equal group scores: premium first, then the higher level, then the smaller user id.
    const Participants tied{{"a", Pvp(10)}, {"d", Pvp(10, 3)}, {"b", Pvp(10, 1, true)}, {"c", Pvp(10, 3)}, {"e", Pvp(12)}};
    const auto placed = state->DistributePlayersGroup(tied, 1, 1);
    std::vector<std::string> order;
    for (const auto& p : placed)
        order.push_back(p.UserId);
    EXPECT_EQ(order, (std::vector<std::string>{"e", "b", "c", "d", "a"}));
    // The tie rules settle the order completely, so players with equal scores still get places of
    // their own and the last of five is fifth.
    EXPECT_EQ(placed[4].Place, 5);
    EXPECT_EQ(placed[0].Promote, Promote::Up);
    EXPECT_EQ(placed[1].Promote, Promote::Stay);
    EXPECT_EQ(placed[4].Promote, Promote::Down);

    // A group led by a score of 0 promotes nobody.
    const auto idle = state->DistributePlayersGroup(Participants{{"a", Pvp(0)}, {"b", Pvp(0)}}, 1, 1);
    EXPECT_EQ(idle[0].Promote, Promote::Stay);
    // The leader's score of 0 blocks the rise only. The last player is still demoted.
    EXPECT_EQ(idle[1].Promote, Promote::Down);

    // Leagues run from 0 to 2 here, so falling from 0 and rising from 2 both turn into Stay, while
    // the middle league lets either change through.
    EXPECT_EQ(state->CheckPromote(Promote::Down, 0), Promote::Stay);
    EXPECT_EQ(state->CheckPromote(Promote::Up, 2), Promote::Stay);
    EXPECT_EQ(state->CheckPromote(Promote::Up, 1), Promote::Up);
    EXPECT_EQ(state->CheckPromote(Promote::Down, 1), Promote::Down);
}

TEST_F(PvpArenaFixture, RefreshesMergeParticipantsAndRollTheDay)
{
    auto group = Group("d1");
    group.DefenseBattlesCount = 4;
    group.DefenseWinsCount = 1;
    ASSERT_TRUE(Refresh(group, Participants{{"user", Pvp(5)}, {"rival", Pvp(3)}}, true));
    const auto state = arena->State();
    // The group's own dungeon, seeded with the first draw of the group seed.
    ASSERT_NE(state->Dungeon(), nullptr);
    EXPECT_EQ(state->Dungeon()->Data(), data().Dungeon);
    EXPECT_EQ(state->DungeonSeed(), Sys::Random(21).Next());
    const auto day = state->DayCurrent();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->GroupUid(), "d1");
    EXPECT_EQ(day->LeagueIdx(), 1);
    EXPECT_EQ(day->DefenseBattlesCount(), 4u);
    EXPECT_EQ(day->GetParticipants().Count(), 2);
    EXPECT_FALSE(arena->HasDayResult());
    EXPECT_TRUE(Logged(Core::ELogLevel::Message, "groupUid='s1' count=2 finished=False"));

    // A change without a participant removes that user; a full list replaces the group.
    ASSERT_TRUE(Refresh(group, Participants{{"rival", nullptr}, {"third", Pvp(1)}}));
    // Removing rival and adding third leaves two, the user and third. The day uid did not change,
    // so the handle taken earlier still sees the updated list.
    EXPECT_EQ(day->GetParticipants().Count(), 2);
    EXPECT_FALSE(day->GetParticipants().ContainsKey("rival"));
    ASSERT_TRUE(Refresh(group, Participants{{"solo", Pvp(1)}}, true));
    EXPECT_EQ(day->GetParticipants().Count(), 1);

    ASSERT_TRUE(Refresh(Group("d2"), Participants{{"user", Pvp(0)}}, true));
    // The new day uid moves the old day object to previous as it is and opens a new current day.
    EXPECT_EQ(state->DayPrevious(), day);
    ASSERT_NE(state->DayCurrent(), nullptr);
    EXPECT_EQ(state->DayCurrent()->GroupUid(), "d2");
    // The last full list of d1 held just solo, so a result is reported as soon as a finished day
    // exists, whether or not the player was in it.
    EXPECT_TRUE(arena->HasDayResult());

    // The top list goes to the state of its group only.
    auto top = Sys::MakeShared<Meta::RefreshPvpArenaTopCommand>();
    top->GroupUid = "s1";
    top->ParticipantsTop.Add("best", Pvp(0));
    top->IsFull = true;
    EXPECT_TRUE(village.Send(top));
    EXPECT_EQ(state->ParticipantsTotal().Count(), 1);
    // The same command is sent again with another group uid and is refused, so a late list cannot
    // end up in the wrong season's state.
    top->GroupUid = "other";
    EXPECT_FALSE(village.Send(top));
}

TEST_F(PvpArenaFixture, AFightRecordsScorePlaceKeysAndPassPoints)
{
    // The group's own record and the user's entry in the list both carry 5 points, so the starting
    // score is the same from either source.
    ASSERT_TRUE(Refresh(Group("d1", 5), Participants{{"user", Pvp(5)}, {"rival", Pvp(3)}}, true));
    const auto energy = village.Root().GetEnergy(ECurrency::EnergyPvpArena);
    Fight(ELeave::Dead);
    village.Step();
    EXPECT_EQ(village.Root().GetEnergy(ECurrency::EnergyPvpArena), energy - 1);
    const auto& lost = arena->CurrentRaidState();
    EXPECT_TRUE(lost.HasResult);
    EXPECT_EQ(lost.BattleId, "req_rival");
    EXPECT_EQ(lost.PlayerStartScore, 5u);
    EXPECT_EQ(lost.DeltaScore, -11);
    EXPECT_EQ(lost.DeltaKeys, 0u);
    // 5 - 11 places the player with 0 behind the rival's 3: last of two, demoted.
    EXPECT_EQ(lost.PlayerPosition, 1);
    EXPECT_EQ(lost.PlayersCount, 2);
    EXPECT_EQ(lost.PlayerPromote, Promote::Down);
    EXPECT_EQ(village.Events<Meta::PvpArenaUpdatedEvent>().size(), 1u);

    // Clears the stored result, so the checks after the next fight cannot be met by what the
    // defeat left behind.
    ASSERT_TRUE(village.Send(Sys::MakeShared<Meta::ClearPvpArenaResultsCommand>()));
    EXPECT_FALSE(arena->HasRaidResults());

    Fight(ELeave::Full);
    const auto& won = arena->CurrentRaidState();
    EXPECT_EQ(won.DeltaScore, 11);
    EXPECT_EQ(won.DeltaKeys, 1u);
    // The defeat left the user at 0, so the win makes 11 against the rival's 3: first place, and
    // with it the promotion.
    EXPECT_EQ(won.PlayerPosition, 0);
    EXPECT_EQ(won.PlayerPromote, Promote::Up);
    // The key is booked under the league the player is in, index 1, not in a common pool.
    EXPECT_EQ(arena->State()->KeysByLeagueIndex().GetValueOrDefault(ELeague::ApprenticeOfMagic), 1u);
    EXPECT_EQ(arena->State()->BattlesCount(), 2u);
    EXPECT_EQ(arena->State()->WinsCount(), 1u);
    EXPECT_EQ(arena->State()->DayCurrent()->WinsCount(), 1u);
    EXPECT_EQ(arena->State()->State().KeysAvailable, 5u); // the server counts the allowance
    // The defeat gave no pass points and took none away, so the total equals the score of the one
    // win.
    EXPECT_EQ(arena->BattlePass()->CurrentPoints(), 11u);
}

TEST_F(PvpArenaFixture, AFightWithoutADayOrAGroupLeavesThePlaceAlone)
{
    // Without a season group the arena ignores the fight.
    arena->OnStartRaid({});
    arena->OnFinishRaid(ELeave::Full);
    EXPECT_FALSE(arena->HasRaidResults());
    EXPECT_TRUE(Logged(Core::ELogLevel::Warning, "without a current season group"));

    // A group without a day: the result has no place.
    ASSERT_TRUE(Refresh(Group("")));
    EXPECT_EQ(arena->State()->DayCurrent(), nullptr);
    Fight(ELeave::Full, 2);
    const auto& result = arena->CurrentRaidState();
    EXPECT_TRUE(result.HasResult);
    EXPECT_EQ(result.DeltaScore, 12); // 11 x 1.1, one league up
    EXPECT_EQ(result.PlayersCount, 0);
    // Nothing was placed, so the promotion keeps its waiting value. That differs from Stay, which
    // would be the outcome of a real placement.
    EXPECT_EQ(result.PlayerPromote, Promote::Pending);
}

TEST_F(PvpArenaFixture, ChestsCostKeysOfTheirLeague)
{
    ASSERT_TRUE(Refresh(Group("d1")));
    const auto state = arena->State();
    EXPECT_EQ(state->CalculateNumberAvailableChests(10), 0u);
    auto claim = Sys::MakeShared<Meta::ClaimPvpArenaChestCommand>();
    claim->LeagueIndex = 1;
    EXPECT_FALSE(village.Send(claim)); // no keys at all

    // Chests are counted league by league: 25 keys give two chests at a price of 10 and 9 keys
    // give none. Pooled together, 34 keys would wrongly give three.
    state->AddChestKey(*data().Leagues[1].Data, 25);
    state->AddChestKey(*data().Leagues[0].Data, 9);
    EXPECT_EQ(state->CalculateNumberAvailableChests(10), 2u);
    village.Step();
    EXPECT_TRUE(village.Send(claim));
    village.Step();
    // One claim opens one chest, although the keys would pay for two: 25 - 10 = 15.
    EXPECT_EQ(state->KeysByLeagueIndex().GetValueOrDefault(ELeague::ApprenticeOfMagic), 15u);
    EXPECT_EQ(village.Events<Meta::ApplyPvpArenaChestEvent>().size(), 1u);
    EXPECT_EQ(village.Events<Meta::PvpArenaUpdatedEvent>().size(), 1u);
    claim->LeagueIndex = 0;
    // The league index is checked against its own keys, so the 15 left in the other league do not
    // help here.
    EXPECT_FALSE(village.Send(claim)); // 9 of 10

    // A chest price of 0 opens nothing.
    data().KeysToOpenChest = 0;
    EXPECT_EQ(state->CalculateNumberAvailableChests(0), 0u);
    EXPECT_FALSE(village.Send(claim));
    EXPECT_EQ(state->KeysByLeagueIndex().GetValueOrDefault(ELeague::Newbie), 9u);
    EXPECT_TRUE(Logged(Core::ELogLevel::Error, "chest price is 0 keys"));
}

TEST_F(PvpArenaFixture, TheDayRewardFollowsThePlaceInTheFinishedDay)
{
    ASSERT_TRUE(Refresh(Group("d1"), Participants{{"user", Pvp(10)}, {"rival", Pvp(3)}}, true));
    // The user is missing from the new day on purpose, so the reward can come only from the place
    // held in d1.
    ASSERT_TRUE(Refresh(Group("d2"), Participants{{"rival", Pvp(0)}}, true));
    ASSERT_TRUE(arena->HasDayResult());
    const auto gold = village.Root().Wallet()->Gold();
    auto claim = Sys::MakeShared<Meta::ClaimPvpArenaDailyRewardCommand>();
    village.Step();
    EXPECT_TRUE(village.Send(claim));
    village.Step();
    EXPECT_TRUE(Logged(Core::ELogLevel::Message, "promote=Up league=1"));
    const auto events = village.Events<Meta::ApplyPvpArenaRewardEvent>();
    ASSERT_EQ(events.size(), 1u);
    // The event names the league the day was played in, not the higher one the player rises to.
    EXPECT_EQ(events[0]->League, ELeague::ApprenticeOfMagic);
    // Gold is what the league pays for rising, while staying would have paid silver, so the wallet
    // confirms the promotion too.
    EXPECT_GT(village.Root().Wallet()->Gold(), gold);
    EXPECT_FALSE(arena->HasDayResult());
    EXPECT_EQ(arena->State()->DayPrevious(), nullptr);
    EXPECT_FALSE(village.Send(claim));

    // A finished day without the player pays nothing but is let go all the same.
    ASSERT_TRUE(Refresh(Group("d3")));
    // d2 held just the rival. The command answers false, yet it still clears the previous day, so
    // a false answer here does not mean that nothing changed.
    EXPECT_FALSE(village.Send(claim));
    EXPECT_EQ(arena->State()->DayPrevious(), nullptr);
}

TEST_F(PvpArenaFixture, ThePassFollowsTheSeasonAndItsPremiumTheEnergy)
{
    ASSERT_NE(arena->BattlePass(), nullptr);
    // The pass exists before any season group has arrived, chosen for version 0.
    EXPECT_EQ(arena->BattlePass()->Data(), data().BattlePasses[0]);
    ASSERT_TRUE(Refresh(Group("d1")));
    EXPECT_EQ(arena->BattlePass()->MaxAvailablePoints(), 200); // between 150 and 250 around the next league's 200

    auto toggle = Sys::MakeShared<Meta::ToggleLiveOpsCommand>();
    toggle->Kind = EDungeonKind::PvpArena;
    // The pass is looked up by its EventVersion, so 2 means the entry at index 1. Current is the
    // season number that LastSeason answers afterwards.
    toggle->Info.Version = 2;
    toggle->Info.Current = 4;
    // Holding the old pass keeps its memory in use, so the new one cannot appear at the same
    // address and the comparison of the two pointers is reliable.
    const auto old = arena->BattlePass();
    const auto counter = village.Root().Offers()->RefreshCounter();
    ASSERT_TRUE(village.Send(toggle));
    EXPECT_EQ(arena->BattlePass()->Data(), data().BattlePasses[1]);
    EXPECT_NE(arena->BattlePass(), old);
    EXPECT_EQ(arena->LastSeason(), 4);
    EXPECT_EQ(village.Root().Offers()->RefreshCounter(), counter + 1); // the new pass is a new offer

    auto& root = village.Root();
    EXPECT_EQ(root.Environment()->UserInfo().Flags & 2, 0);
    EXPECT_TRUE(arena->BuyBattlePassPremium());
    // A second purchase of the same pass is refused, so the extra energy cannot be added twice:
    // the maximum is 5 + 3 = 8, not 11.
    EXPECT_FALSE(arena->BuyBattlePassPremium());
    EXPECT_EQ(root.GetEnergyMax(ECurrency::EnergyPvpArena), 8);
    EXPECT_EQ(root.Environment()->UserInfo().Flags & 2, 2);
    // A new season's pass drops the bought energy again.
    toggle->Info.Version = 0;
    ASSERT_TRUE(village.Send(toggle));
    // Going back to version 0 gives a pass without premium, and the energy maximum has to follow
    // it down from 8 to 5.
    EXPECT_EQ(root.GetEnergyMax(ECurrency::EnergyPvpArena), 5);

    auto debug = Sys::MakeShared<Meta::DebugSetPvpArenaPassPointsCommand>();
    debug->Amount = 40;
    arena->EnsureState();
    EXPECT_TRUE(village.Send(debug));
    EXPECT_EQ(arena->BattlePass()->CurrentPoints(), 40u);
}

TEST_F(PvpArenaFixture, TheRootHoldsTheArenaAcrossALoad)
{
    auto& root = village.Root();
    EXPECT_EQ(root.GetMode(EDungeonKind::PvpArena), arena);
    EXPECT_EQ(arena->Data(), village.data.MetaRoot->PvpArena);
    // The decks start from the hero's starting cards.
    const auto starting = arena->AttackStartingEquip()->CurrentItems();
    ASSERT_FALSE(starting.empty());
    EXPECT_EQ(arena->DefenseStartingEquip()->CurrentItems(), starting);
    EXPECT_EQ(arena->LevelCurrent(), nullptr);

    ASSERT_TRUE(Refresh(Group("d1"), Participants{{"user", Pvp(5)}}, true));
    EXPECT_EQ(arena->LevelCurrent(), data().SeasonedLevels[1]);
    const auto dungeons = root.LiveOpsDungeons();
    EXPECT_NE(std::find(dungeons.begin(), dungeons.end(), arena->State()->Dungeon()), dungeons.end());
    const auto user = arena->CurrentUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->LeagueIdx, 1);
    // The list entry says 5 and the group's own participant says 0. The current user is built from
    // the latter.
    EXPECT_EQ(user->ScoreGroup, 0u);
    // Three keys go to league 2 and the win below adds one to league 1, so the loaded state must
    // keep the leagues apart and not just their sum.
    arena->State()->AddChestKey(*data().Leagues[2].Data, 3);
    Fight(ELeave::Full);
    village.Step();

    // A banned item leaves both decks at the load check.
    data().BannedItems = {starting[0]};
    const auto loaded = village.Reload();
    ASSERT_NE(loaded, nullptr);
    // A reference into the loaded world, so that handle has to stay in scope for the rest of the
    // test.
    auto& reloaded = *loaded->Root();
    const auto mode = reloaded.PvpArena();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->Data(), village.data.MetaRoot->PvpArena);
    ASSERT_NE(mode->State(), nullptr);
    ASSERT_NE(mode->State()->DayCurrent(), nullptr);
    EXPECT_EQ(mode->State()->DayCurrent()->GetParticipants().Count(), 1);
    EXPECT_EQ(mode->State()->KeysByLeagueIndex().GetValueOrDefault(ELeague::GoblinKicker), 3u);
    EXPECT_EQ(mode->State()->KeysByLeagueIndex().GetValueOrDefault(ELeague::ApprenticeOfMagic), 1u);
    EXPECT_TRUE(mode->HasRaidResults());
    EXPECT_EQ(mode->CurrentRaidState().DeltaScore, 11);
    EXPECT_EQ(mode->CurrentRaidState().BattleId, "req_rival");
    ASSERT_NE(mode->BattlePass(), nullptr);
    // All four levels are there in the sorted view after the load as well.
    EXPECT_EQ(mode->BattlePass()->SortLevels().size(), 4u);
    reloaded.CheckItems("user", "", false, false);
    for (const auto& equip : {mode->AttackStartingEquip(), mode->DefenseStartingEquip()}) {
        EXPECT_EQ(equip->CurrentItems().size(), starting.size() - 1);
        EXPECT_EQ(std::find(equip->CurrentItems().begin(), equip->CurrentItems().end(), starting[0]), equip->CurrentItems().end());
    }
}

TEST_F(PvpArenaFixture, RewardsAndPurchasesReachTheArena)
{
    auto& root = village.Root();
    // Pays one reward of the given currency and amount straight through the root. The bound
    // resource says whom it is for: a league for keys, an equipment set for slots.
    const auto reward = [&](ECurrency type, const std::shared_ptr<Platform::Logic::Resources::Resource>& bind,
                            const std::string& amount) {
        auto data = village.data.Add<Common::Resources::CurrencyRewardData>("Reward" + amount);
        data->Currency = {Common::Resources::CurrencyEntry(type, bind), Sys::MakeShared<Platform::Logic::Resources::PStringData>(amount)};
        Meta::ApplyRewardEvent evt;
        root.ApplyReward(data, evt, "Test");
    };
    const auto league = data().Leagues[1].Data;
    reward(ECurrency::PvpArenaKeys, league, "4"); // no season group yet: the wallet only
    ASSERT_TRUE(Refresh(Group("d1")));
    reward(ECurrency::PvpArenaKeys, league, "6");
    // The 4 keys paid before the group arrived are not added later, so this is 6 and not 10.
    EXPECT_EQ(arena->State()->KeysByLeagueIndex().GetValueOrDefault(ELeague::ApprenticeOfMagic), 6u);

    // A slot currency finds the arena's set of its configuration; a foreign one has no owner.
    TestSupport::LogCapture::Instance().Clear();
    reward(ECurrency::RelicSlot, data().DefenseStartingEquip, "1");
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, "Starting Equip not found"));
    reward(ECurrency::RelicSlot, village.data.Add<Meta::Resources::StartingEquip>("Foreign"), "1");
    EXPECT_TRUE(Logged(Core::ELogLevel::Error, "Starting Equip not found Foreign"));
    TestSupport::LogCapture::Instance().Clear();

    // Buying the arena pass's premium through a purchase raises the arena's energy maximum too.
    const Common::Resources::PriceEntry other{Common::Resources::CurrencyEntry(ECurrency::BattlePassPremium, data().BattlePasses[1]), 1, {}};
    EXPECT_TRUE(root.ApplyPurchases(std::span(&other, 1), "Shop", nullptr, true));
    EXPECT_FALSE(arena->BattlePass()->IsPremiumPurchased());
    const Common::Resources::PriceEntry premium{Common::Resources::CurrencyEntry(ECurrency::BattlePassPremium, data().BattlePasses[0]), 1, {}};
    EXPECT_TRUE(root.ApplyPurchases(std::span(&premium, 1), "Shop", nullptr, true));
    EXPECT_TRUE(arena->BattlePass()->IsPremiumPurchased());
    EXPECT_EQ(root.GetEnergyMax(ECurrency::EnergyPvpArena), 8);
}

TEST_F(PvpArenaFixture, TheTutorialWaitsForAJoinableSeason)
{
    auto& root = village.Root();
    // A threshold of 0 takes dragon power out of the question, so that the season and the admin
    // flag decide the outcome.
    data().DragonPowerLevelForOpen = 0;
    root.SetTutorialStage(Meta::ETutorialStage::FinishedMainPart);
    using State = Meta::LiveOpsMode::ESeasonState;
    struct Case {
        State season;
        bool admin;
        bool shown;
    };
    // The rows follow the rule for joining: Active suits a normal user, Testing needs an admin and
    // Inactive stays closed even to one.
    for (const auto& c : {Case{State::Active, false, true}, Case{State::Testing, false, false}, Case{State::Testing, true, true},
                          Case{State::Inactive, true, false}}) {
        Meta::LiveOpsMode::SeasonInfoBrief info;
        info.State = c.season;
        arena->ToggleSeasonInfo(info);
        // The admin flag reaches the root through this call, so it has to come after the season
        // change and before the question.
        root.CheckItems("user", "", false, c.admin);
        EXPECT_EQ(root.NeedShowPvpArenaTutorial(), c.shown) << static_cast<int>(c.season) << " admin " << c.admin;
    }
    arena->SetTutorialShowed();
    EXPECT_FALSE(root.NeedShowPvpArenaTutorial());
}


TEST_F(PvpArenaFixture, TheClientOperationsReachTheArena)
{
    auto& root = village.Root();
    using State = Meta::LiveOpsMode::ESeasonState;
    // Sets the state alone and leaves the other fields at their defaults, among them the version.
    const auto season = [&](State state) {
        Meta::LiveOpsMode::SeasonInfoBrief info;
        info.State = state;
        arena->ToggleSeasonInfo(info);
    };

    // The arena pass's premium sells only while its season can be joined, and only once.
    auto item = village.data.Add<Common::Resources::PurchasableItemData>("ArenaPremium");
    item->PurchaseType = Common::Resources::EPurchaseType::BattlePassPremium;
    auto reward = village.data.Add<Common::Resources::CurrencyRewardData>("ArenaPremiumReward");
    reward->Currency.Item = Common::Resources::CurrencyEntry(ECurrency::BattlePassPremium, arena->BattlePass()->Data());
    item->Reward = reward;
    season(State::Testing);
    root.CheckItems("user", "", false, true);
    // The root was told that the user is an admin, who may join a season in testing, yet the sale
    // is still refused. Only the active season below opens it.
    EXPECT_FALSE(root.CanApplyPurchase(item));
    season(State::Active);
    EXPECT_TRUE(root.CanApplyPurchase(item));
    // The arena's pass is sold in the arena, never after a lost raid (a plain item stands for its
    // premium: the priced one binds the pass, which would make the static data own itself).
    const auto premium = village.data.Add<Common::Resources::PurchasableItemData>("ArenaPremiumListed");
    arena->BattlePass()->Data()->PremiumPurchasableItem = premium;
    for (const auto kind : {EDungeonKind::PvpArena, EDungeonKind::Regular}) {
        const auto lose = root.Offers()->GetAvailableLoseRaidOffers(kind);
        EXPECT_EQ(std::find(lose.begin(), lose.end(), premium), lose.end()) << static_cast<int>(kind);
    }
    EXPECT_TRUE(arena->BuyBattlePassPremium());
    EXPECT_FALSE(root.CanApplyPurchase(item));

    // A starting-equipment change finds the arena's defense set by its data.
    auto change = Sys::MakeShared<Meta::ChangeStartingEquip>();
    change->StartingEquip = data().DefenseStartingEquip;
    const auto attackBefore = arena->AttackStartingEquip()->CurrentItems();
    // Items and slots belong together by position: this one item goes into slot 0 and the rest of
    // the set is emptied.
    change->Items = {attackBefore.front()};
    change->Slots = {0};
    EXPECT_TRUE(village.Send(change));
    EXPECT_EQ(arena->DefenseStartingEquip()->CurrentItems().size(), 1u);
    // Both sets began with the same items, so an unchanged attack set shows that the command
    // picked its target by the data object and not by content.
    EXPECT_EQ(arena->AttackStartingEquip()->CurrentItems(), attackBefore);

    // The introduction check starts the arena's once it is due.
    data().DragonPowerLevelForOpen = 0;
    root.SetTutorialStage(Meta::ETutorialStage::FinishedMainPart);
    // Setting the stage runs the check at once, so the stage read back is already the arena's. The
    // threshold had to be lowered first, and the season is still active from above.
    EXPECT_EQ(root.TutorialStage(), Meta::ETutorialStage::PvpArena);
    root.SetTutorialStage(Meta::ETutorialStage::PvpArenaFinished);
    // Finishing marks the introduction as shown before the stage returns to FinishedMainPart.
    // Without that mark the return would meet the same conditions as before and start it again.
    EXPECT_TRUE(arena->TutorialShowed());
    EXPECT_EQ(root.TutorialStage(), Meta::ETutorialStage::FinishedMainPart);
}

} // namespace
