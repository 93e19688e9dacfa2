// The meta client over a profile of the standard small village: each operation runs its command in
// one step of the local runner, the replica follows, the change handlers hear of every step, and
// the debug operations reach the world only with debugging switched on.

#include "Meta/Client/Local/LocalMetaClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Meta/Logic/LiveOps/Critterclash.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/LiveOps/DragonHeart.h"
#include "Meta/Logic/LiveOps/PvpArena.h"
#include "Meta/Logic/Resources/DragonPowerData.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/MetaRegistry.h"
#include "Meta/Logic/Upgrades/ProfileUpgrader.h"
#include "Meta/Logic/MetaContentBuilder.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Utils/Storage/IStorage.h"
#include "Platform/Utils/Storage/Progress/BaseProgressStorage.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/LogCapture.h"

namespace {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Meta::Client::LocalMetaClient;
using Meta::Client::LocalMetaClientSettings;

// Start value of the fixture's clock, in Unix seconds. The tick test expects the client to report
// exactly this time and puts the clock back to it at the end.
constexpr std::int64_t Now = 1'700'000'000;

// A client with the content and profile it runs on. The members are built in the order they are
// declared, not in the order of the initializer list: the managers need the content's static root,
// the world needs the managers, and the client takes both. Moving a member would hand an unbuilt
// one to the next.
struct Client {
    // Debugging is off unless asked for, so a test that grants itself resources has to pass true.
    explicit Client(bool debug = false)
        : managers(Meta::Resources::StaticDataManagers::Create(data.StaticRoot)),
          world(LocalMetaClient::CreateProfile("user", 7, managers)),
          client(world, managers, true, Settings(debug))
    {
    }
    static LocalMetaClientSettings Settings(bool debug)
    {
        LocalMetaClientSettings settings;
        settings.Debug = debug;
        // The lambda needs no capture because the clock is static. It reads the value at each
        // call, so a test moves the time of a client that already exists by assigning to the
        // clock.
        settings.Clock = [] { return Sys::DateTime::FromUnixTimeSeconds(clock); };
        return settings;
    }
    // The replica, as the panels see it.
    Meta::Root& Replica() const { return *client.WorldMeta().Root(); }
    // A price list with a single entry, so Gold(70) stands for 70 gold and nothing else.
    Meta::Client::PriceEntries Gold(std::int32_t amount) const
    {
        return MetaTest::ArrayOf<Common::Resources::PriceEntry>({{CurrencyEntry(ECurrency::Gold), amount, {}}});
    }

    // Shared by every Client in the test program, not kept per object. A test that moves it must
    // put it back, or the next test starts at the wrong time.
    static inline std::int64_t clock = Now;
    MetaTest::MetaContentBuilder data = MetaTest::MetaContentBuilder::Village();
    Meta::Resources::StaticDataManagers managers;
    // The world the client was given. The test keeps its own pointer so that it can read the step
    // counter directly, without going through the client.
    std::shared_ptr<Tidewell::World<Meta::Root>> world;
    LocalMetaClient client;
};

// Takes the answer of an operation that must have finished by the time it returned. The check for
// completion does not stop the test. If the task faulted, GetResult rethrows the handler's error,
// so the test fails with that error instead of a plain false.
bool Answer(const Sys::Task<bool>& task)
{
    EXPECT_TRUE(task.IsCompleted());
    return task.GetResult();
}

} // namespace

// Runs one table of operations, in order, against one client. The rows build on each other: with G
// gold at the start, the grant makes G + 70 and the spend of 20 makes G + 50, which the two
// refused amounts must leave as it is. Moving or removing a row can change what later rows expect.
TEST(LocalMetaClient, OperationsRunTheirCommandsAndTheReplicaFollows)
{
    Client c(true);
    auto& client = c.client;
    // Taken before the first row, as the base for the gold sums below.
    const auto gold = c.Replica().Gold();
    // Gives the first dragon power level a card as its reward. Index 0 here is level 1 in the
    // calls below: the row that claims level 1 expects one token of this same card.
    c.data.MetaRoot->DragonPower->Levels[0].Rewards =
        MetaTest::ArrayOf<std::shared_ptr<Platform::Logic::Resources::Resource>>({c.data.MetaRoot->AllCards[1]});
    // Building the table runs nothing. The lambdas hold references to the client and the fixture
    // and are called in the loop further down, where each row's check follows its own operation.
    const struct {
        const char* what;
        std::function<Sys::Task<bool>()> operation;
        bool answer;
        std::function<void()> check;
    } cases[] = {
        {"nickname", [&] { return client.SetNickname("Hero\n"); }, true,
         [&] {
             // The line break at the end of the given name is gone, and the replica and the user
             // info must agree on the cleaned name.
             EXPECT_EQ(c.Replica().Nickname(), "Hero");
             EXPECT_EQ(client.UserInfo().Nickname, "Hero");
         }},
        {"debug grant", [&] { return client.DebugGiveResources(c.Gold(70), "debug_console"); }, true,
         [&] { EXPECT_EQ(c.Replica().Gold(), gold + 70); }},
        {"spend", [&] { return client.SpendResource(CurrencyEntry(ECurrency::Gold), 20, "test"); }, true,
         [&] { EXPECT_EQ(c.Replica().Gold(), gold + 50); }},
        // Above the largest int32 the amount arrives negative and is refused.
        {"spend too much", [&] { return client.SpendResource(CurrencyEntry(ECurrency::Gold), 1u + INT_MAX, "test"); }, false,
         [&] { EXPECT_EQ(c.Replica().Gold(), gold + 50); }},
        {"buy too much",
         [&] { return client.BuyResources(CurrencyEntry(ECurrency::Gold), 1u + INT_MAX, c.Gold(1), "test"); }, false,
         [&] { EXPECT_EQ(c.Replica().Gold(), gold + 50); }},
        {"unlock without tokens", [&] { return client.UnlockCard(c.data.MetaRoot->AllCards[0]); }, false, [] {}},
        {"no raid to clear", [&] { return client.ClearRaid(); }, false, [] {}},
        {"season toggle",
         [&] {
             Meta::LiveOpsMode::SeasonInfoBrief season;
             season.State = Meta::LiveOpsMode::ESeasonState::Active;
             return client.DailyDungeon().Toggle(season);
         },
         true, [&] { EXPECT_EQ(c.Replica().DailyDungeon()->SeasonInfo().State, Meta::LiveOpsMode::ESeasonState::Active); }},
        {"nothing to claim", [&] { return client.ShardHunt().ClaimShardHuntReward(); }, false, [] {}},
        {"group refresh",
         [&] {
             Meta::Client::IDailyDungeonClient::Participants participants;
             // The key is the user id the profile was created with, so the group contains the
             // player.
             participants.Add("user", Sys::MakeShared<Meta::LiveOpsState::ParticipantInfo>());
             return client.DailyDungeon().RefreshState("g1", {2, 0, 11}, participants, false);
         },
         true,
         [&] {
             const auto state = c.Replica().DailyDungeon()->State();
             // An ASSERT in a lambda leaves just that lambda. A missing state therefore skips the
             // next check without a null access, and the remaining rows still run.
             ASSERT_NE(state, nullptr);
             EXPECT_EQ(state->State().SeasonIdx, 2);
         }},
        {"cross-promotion toggle",
         [&] {
             Meta::LiveOpsMode::SeasonInfoBrief season;
             season.State = Meta::LiveOpsMode::ESeasonState::Inactive;
             return client.Critterclash().Toggle(season);
         },
         true,
         [&] { EXPECT_EQ(c.Replica().Critterclash()->SeasonInfo().State, Meta::LiveOpsMode::ESeasonState::Inactive); }},
        {"raid wallet without a raid", [&] { return client.UpdateRaidWallet({}); }, true, [] {}},
        {"dragon power level not reached", [&] { return client.GiveDragonPowerReward(2); }, false,
         [&] { EXPECT_FALSE(c.Replica().DragonPower()->IsLevelCollected(2)); }},
        {"dragon power reward", [&] { return client.GiveDragonPowerReward(1); }, true,
         [&] {
             EXPECT_TRUE(c.Replica().DragonPower()->IsLevelCollected(1));
             // Card tokens are kept in the wallet per card, so the key needs the card as well as
             // the currency. One claim gives a count of 1.
             EXPECT_EQ(c.Replica().Wallet()->Item(CurrencyEntry(ECurrency::TokenCard, c.data.MetaRoot->AllCards[1])), 1);
         }},
        {"dragon heart toggle",
         [&] {
             Meta::LiveOpsMode::SeasonInfoBrief season;
             season.State = Meta::LiveOpsMode::ESeasonState::Active;
             return client.DragonHeart().Toggle(season);
         },
         true, [&] { EXPECT_EQ(c.Replica().DragonHeart()->SeasonInfo().State, Meta::LiveOpsMode::ESeasonState::Active); }},
        {"no dragon heart room to claim", [&] { return client.DragonHeart().ClaimDragonHeartReward(1, 0xFFFFFFFFu); }, false, [] {}},
        {"no previous dragon heart season", [&] { return client.DragonHeart().ClearDragonHeartPrevState(1); }, false, [] {}},
        {"arena full refresh",
         [&] {
             Meta::Client::IPvpArenaClient::Participants participants;
             // Two participants, the player and one other, which is the count expected of the
             // current day after the refresh.
             for (const char* user : {"user", "rival"})
                 participants.Add(user, Sys::MakeShared<Meta::PvpArenaState::ParticipantInfoPvp>());
             Meta::PvpArenaState::GroupState state;
             state.SeasonIdx = 3;
             // Names the day the group is on. The check below expects a current day to exist once
             // this state has been applied.
             state.Participant.DayUid = "d1";
             return client.PvpArena().RefreshState("a1", state, participants, false, true);
         },
         true,
         [&] {
             const auto state = c.Replica().PvpArena()->State();
             ASSERT_NE(state, nullptr);
             EXPECT_EQ(state->GroupUid(), "a1");
             EXPECT_EQ(state->State().SeasonIdx, 3);
             ASSERT_NE(state->DayCurrent(), nullptr);
             EXPECT_EQ(state->DayCurrent()->GetParticipants().Count(), 2);
         }},
        {"arena top of its group",
         [&] {
             // This row relies on the refresh before it, which made "a1" the current group. That
             // is why its check may use State() without a null test, and why the next row, naming
             // "other", is refused.
             Meta::Client::IPvpArenaClient::Participants top;
             top.Add("champion", Sys::MakeShared<Meta::PvpArenaState::ParticipantInfoPvp>());
             return client.PvpArena().RefreshTop("a1", top, true);
         },
         true, [&] { EXPECT_EQ(c.Replica().PvpArena()->State()->ParticipantsTotal().Count(), 1); }},
        {"arena top of another group", [&] { return client.PvpArena().RefreshTop("other", {}, true); }, false, [] {}},
        {"no arena chest key", [&] { return client.PvpArena().ClaimPvpArenaChest(0); }, false, [] {}},
        {"no arena day result", [&] { return client.PvpArena().ClaimPvpArenaDailyReward(); }, false, [] {}},
        {"arena fight result shown", [&] { return client.PvpArena().ClearPvpArenaRaidResults(); }, true,
         [&] { EXPECT_FALSE(c.Replica().PvpArena()->CurrentRaidState().HasResult); }},
    };
    // The state is checked right after its operation, since later rows change the same values.
    // EXPECT lets the loop go on after a failure, and the trace tells which row it was.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Answer(row.operation()), row.answer);
        row.check();
    }

    // The preferences writer stores a boxed int32.
    EXPECT_TRUE(client.SetInt("IsThreeDaysLeftWatched", 1).IsCompletedSuccessfully());
    // The fallback of -1 differs from the stored 1, so a value that was never written cannot pass.
    EXPECT_EQ(c.Replica().PlayerPrefs()->GetInt("IsThreeDaysLeftWatched", -1), 1);
    // A handler's error faults the task.
    const auto change = client.ChangeStartingEquip({}, {}, c.data.Add<Meta::Resources::StartingEquip>("ArenaDefense"));
    // Stops here if there is no fault, because the next line relies on GetResult throwing.
    ASSERT_TRUE(change.IsFaulted());
    EXPECT_THROW(static_cast<void>(change.GetResult()), Sys::ArgumentException);
}

// Counts handler calls rather than successes: the refused ClearRaid is reported just like the
// accepted nickname, so two commands give two entries. Only the first is required to have updated
// objects.
TEST(LocalMetaClient, EveryCommandRaisesTheStepsChanges)
{
    Client c(true);
    auto& client = c.client;
    std::vector<std::size_t> updated;
    const auto id = client.SubscribeMetaChanges([&](const Tidewell::WorldChanges& changes, float progress) {
        EXPECT_EQ(progress, 0.0f);
        // Looks the object up by its id in the client's own world and compares pointers, so an
        // equal copy from another world would not pass.
        for (const auto& obj : changes.Updated())
            EXPECT_EQ(client.WorldMeta().Objects().Find(obj->Id())->lock(), obj) << "a replica object";
        updated.push_back(static_cast<std::size_t>(changes.Updated().Count()));
    });
    EXPECT_TRUE(Answer(client.SetNickname("Hero")));
    EXPECT_FALSE(Answer(client.ClearRaid()));
    // Has to hold before the first entry is read. With no entries, the index below would be out of
    // range.
    ASSERT_EQ(updated.size(), 2u);
    EXPECT_GT(updated[0], 0u);
    // The next command still succeeds but adds no entry, so the count stays at 2.
    client.UnsubscribeMetaChanges(id);
    EXPECT_TRUE(Answer(client.SetNickname("Other")));
    EXPECT_EQ(updated.size(), 2u);
}

// With debugging off, a debug operation answers false without faulting, takes no step in the world
// and leaves one warning in the log.
TEST(LocalMetaClient, DebugOperationsNeedDebuggingSwitchedOn)
{
    // The log capture is a single shared instance. Lines left by an earlier test would be counted
    // among the refusals below.
    TestSupport::LogCapture::Instance().Clear();
    Client c;
    auto& client = c.client;
    EXPECT_FALSE(client.Settings().Debug);
    const auto gold = c.Replica().Gold();
    // The number of warnings is later compared with the size of this array, so a new debug
    // operation needs just a new row here.
    const std::function<Sys::Task<bool>()> debug[] = {
        [&] { return client.DebugGiveResources(c.Gold(70), "debug_console"); },
        [&] { return client.DebugTimeCommand(Meta::EDebugCommand::RefreshEnergy, "0:1:0:0"); },
        [&] { return client.DebugShowPremiumPass(); },
        [&] { return client.DebugOpenNextDungeon(1); },
        [&] { return client.DebugRandomVillageRelationships(); },
        [&] { return client.DebugChangeQuest(Meta::EDebugQuestCommand::Spawn, "Any"); },
        [&] { return client.DebugAddDragonPower(100); },
        [&] { return client.DebugAddHorrorPassPoints(10); },
        [&] { return client.ShardHunt().DebugAddShardHuntPassPoints(10); },
        [&] { return client.PvpArena().DebugSetPvpArenaPassPoints(10); },
    };
    // Read just before the loop. An equal value afterwards shows that the refusals came before the
    // world, unlike a refused ordinary command, which still raises a step's changes.
    const auto step = c.world->Step();
    for (const auto& operation : debug)
        EXPECT_FALSE(Answer(operation()));
    // Nothing reached the world.
    EXPECT_EQ(c.world->Step(), step);
    EXPECT_EQ(c.Replica().Gold(), gold);
    // Belongs to the DebugOpenNextDungeon row: the first act still has its one active dungeon.
    EXPECT_TRUE(c.Replica().AllActs()[0]->ActiveDungeons().size() == 1);
    std::size_t refused = 0;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        if (line.level == Core::ELogLevel::Warning && line.content.starts_with("Debug command refused"))
            ++refused;
    EXPECT_EQ(refused, std::size(debug));
    // The count above looks at the start of the message. This search wants one complete text, to
    // show that the warning names the refused command's type.
    EXPECT_NE(std::find_if(TestSupport::LogCapture::Instance().Lines().begin(), TestSupport::LogCapture::Instance().Lines().end(),
                           [](const auto& line) {
                               return line.content ==
                                      "Debug command refused: debugging is switched off (type='DebugOpenNextDungeonCommand')";
                           }),
              TestSupport::LogCapture::Instance().Lines().end());
}

// The text is days, hours, minutes and seconds, with exactly four parts. "1:2:3:4" gives 86400 +
// 7200 + 180 + 4 = 93784. Three or five parts, an empty part or a letter raise a FormatException.
TEST(LocalMetaClient, DebugTimeText)
{
    const struct {
        const char* text;
        std::int64_t seconds;  // -1: refused
    } cases[] = {
        {"1:2:3:4", 93784}, {"0:0:0:30", 30}, {"0:1:0:0", 3600}, {"1:2:3", -1}, {"1:2:3:4:5", -1},
        {"a:0:0:0", -1},    {"", -1},         {"0::0:0", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.seconds < 0)
            EXPECT_THROW(LocalMetaClient::ParseDebugTime(c.text), Sys::FormatException);
        else
            EXPECT_EQ(LocalMetaClient::ParseDebugTime(c.text), c.seconds);
    }
    Client client(true);
    // The parser throws when called directly, but through the client the same kind of error
    // arrives as a faulted task. The call itself does not throw.
    EXPECT_TRUE(client.client.DebugTimeCommand(Meta::EDebugCommand::RefreshEnergy, "1:2").IsFaulted());
    EXPECT_TRUE(Answer(client.client.DebugTimeCommand(Meta::EDebugCommand::RefreshEnergy, "0:1:0:0")));
}

// Update runs a step once the clock has reached the replica's tick time, and that moment itself
// counts as reached: at due - 1 it answers false with no step, at due it answers true with one.
TEST(LocalMetaClient, TheClockDrivesTheTick)
{
    Client c;
    auto& client = c.client;
    EXPECT_EQ(client.CurrentTime(), Now);
    EXPECT_EQ(client.ServerTime(), Sys::DateTime::FromUnixTimeSeconds(Now));
    std::size_t steps = 0;
    client.SubscribeMetaChanges([&](const Tidewell::WorldChanges&, float) { ++steps; });
    // Copied before the clock moves, so both comparisons use the same moment even if the step sets
    // a new tick time.
    const auto due = c.Replica().TickTm();
    Client::clock = due - 1;
    EXPECT_FALSE(client.Update());
    EXPECT_EQ(steps, 0u);
    Client::clock = due;
    EXPECT_TRUE(client.Update());
    EXPECT_EQ(steps, 1u);
    // The clock outlives this test, so it goes back to the value the other tests start from.
    Client::clock = Now;
}

// Reset deletes the raid progress first and touches the meta progress only when that has worked.
// The fake storage's list of keys shows both the order and the point where it stopped.
TEST(LocalMetaClient, ResetDeletesTheStoredRaidThenMetaProgress)
{
    using Platform::Utils::Storage::EStorageType;
    using Platform::Utils::Storage::RevisionedBytes;
    // Records the deletes; a delete of "fails" fails.
    class Storage final : public Platform::Utils::Storage::IStorage {
    public:
        Sys::Task<RevisionedBytes> Retrieve(const std::string&, EStorageType) override
        {
            return Sys::Task<RevisionedBytes>::FromResult({});
        }
        Sys::Task<std::int32_t> Store(const std::string&, std::int32_t, std::uint32_t, std::span<const std::uint8_t>, bool,
                                     EStorageType) override
        {
            return Sys::Task<std::int32_t>::FromResult(0);
        }
        Sys::Task<> Delete(const std::string& key) override
        {
            // Recorded before the failure is decided, so a delete that fails is in the list too.
            deletes.push_back(key);
            if (key == "fails")
                return Sys::Task<>::FromException(std::make_exception_ptr(std::runtime_error("storage gone")));
            return Sys::Task<>::CompletedTask();
        }
        void Flush() override {}
        std::vector<std::string> deletes;
    };
    const auto storage = std::make_shared<Storage>();
    // Both progress storages sit on the same fake storage and differ by key, so the recorded keys
    // tell which of them was deleted.
    const auto progress = [&](const char* key) {
        return std::make_shared<Platform::Meta::BaseProgressStorage>(storage, key, 1);
    };
    const auto data = MetaTest::MetaContentBuilder::Village();
    const auto managers = Meta::Resources::StaticDataManagers::Create(data.StaticRoot);
    // Makes a new profile and client for each run. The settings are taken by value, so the caller
    // can change one field of its own copy and run again.
    const auto run = [&](LocalMetaClientSettings settings) {
        LocalMetaClient client(LocalMetaClient::CreateProfile("user", 7, managers), managers, true, std::move(settings));
        return client.Reset();
    };

    // Nothing stored anywhere: nothing to delete.
    EXPECT_TRUE(run({}).IsCompletedSuccessfully());
    EXPECT_TRUE(storage->deletes.empty());

    LocalMetaClientSettings both;
    both.MetaProgress = progress("meta");
    both.RaidProgress = progress("raid");
    EXPECT_TRUE(run(both).IsCompletedSuccessfully());
    // Comparing whole vectors checks the order as well as the contents: raid before meta.
    EXPECT_EQ(storage->deletes, (std::vector<std::string>{"raid", "meta"}));

    // A failed delete faults the task and the meta progress stays.
    storage->deletes.clear();
    // The meta progress is still set from the run before. Its key is missing from the list below
    // because Reset stopped at the failed delete, not because there was nothing to delete.
    both.RaidProgress = progress("fails");
    const auto failed = run(both);
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_EQ(storage->deletes, std::vector<std::string>{"fails"});
}

// Writes a new profile to bytes and loads it back, then tries bytes that cannot be read and a
// version that is too old. The same stored bytes serve the first and the last case, so the last
// one can fail only because of the version.
TEST(LocalMetaClient, AStoredProfileIsUpgradedLoadedAndChecked)
{
    const auto data = MetaTest::MetaContentBuilder::Village();
    const auto managers = Meta::Resources::StaticDataManagers::Create(data.StaticRoot);
    const Meta::ProfileUpgrader upgrader(managers.Meta);
    const auto made = LocalMetaClient::CreateProfile("user", 7, managers);
    const auto stored = Tidewell::Json::WorldSerializerHelpersJson::SerializeRoot(*made, Meta::Registry::Instance(),
                                                                                 managers.All.get(), nullptr);
    // The profile is stored at the current major version, so source and target are equal in the
    // successful load and in the error checked below.
    constexpr std::int32_t current = Meta::Root::Version.Major;

    const auto loaded = LocalMetaClient::LoadProfile(current, stored, managers, upgrader, {});
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Root()->UserId(), "user");
    EXPECT_EQ(loaded->Root()->Gold(), made->Root()->Gold());
    EXPECT_NE(loaded->Root()->DragonPower(), nullptr);
    // The loaded world runs commands.
    LocalMetaClient client(loaded, managers, false, {});
    EXPECT_TRUE(client.SetNickname("Other").GetResult());

    // What cannot be read names the step, with the versions and the failure.
    const std::string garbage = "not a profile";
    // Written as try and catch because the fields of the exception are checked. An exception of
    // another type is not caught here and fails the test.
    try {
        LocalMetaClient::LoadProfile(current, std::span(reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size()),
                                     managers, upgrader, {});
        ADD_FAILURE() << "loaded";
    } catch (const Meta::MetaLoadException& e) {
        EXPECT_EQ(e.Message(), "Meta load");
        EXPECT_EQ(e.MajorSource, current);
        EXPECT_EQ(e.MajorTarget, current);
        // The original read error is kept inside the load exception, so the cause is not lost.
        EXPECT_NE(e.InnerException(), nullptr);
    }
    // A major older than any upgrade is refused before anything is read.
    EXPECT_THROW(LocalMetaClient::LoadProfile(10, stored, managers, upgrader, {}), Meta::MetaUpgradeException);
}

// The mode's backend hears of a finished raid according to the dungeon kind passed in, whatever
// the meta world answers. In turn, a failing backend does not change that answer.
TEST(LocalMetaClient, ALiveOpsRaidIsReportedToItsModesBackend)
{
    // Hears the finished raids; answers with a failure when told to.
    class Backend final : public Meta::LiveOps::IDailyDungeonBackend {
    public:
        Sys::Task<bool> Join() override { return Sys::Task<bool>::FromResult(true); }
        Sys::Task<bool> FinishRaid(Raid::ELeave leave, std::string raidId, Raid::Statistics, std::uint32_t,
                                   Meta::ILiveOpsMode::RaidDeck, Loot loot) override
        {
            // One line of text per report. Count gives the number of loot entries, not the amount,
            // so 5 silver reads as "loot 1".
            raids.push_back(raidId + (leave == Raid::ELeave::Escaped ? " escaped" : " other") + " loot " +
                            std::to_string(loot.Count()));
            // Comes after the report is recorded, so a failing call still adds to the list.
            if (fails)
                return Sys::Task<bool>::FromException(std::make_exception_ptr(std::runtime_error("backend offline")));
            return Sys::Task<bool>::FromResult(true);
        }
        void Dispose() override {}
        std::vector<std::string> raids;
        bool fails = false;
    };
    Client c;
    auto& client = c.client;
    const auto backend = std::make_shared<Backend>();
    // Attached after the client was built. The test keeps its own pointer to read the reports and
    // to switch on the failure.
    client.Events().DailyDungeon = backend;
    Meta::Client::Loot loot;
    loot.Add(CurrencyEntry(ECurrency::Silver), 5);
    // Fixes everything except the dungeon kind and the raid id, the two values that differ between
    // the calls.
    const auto finish = [&](Raid::Resources::EDungeonKind kind, const char* raidId) {
        return client.FinishRaid(kind, Raid::ELeave::Escaped, 10, 0, raidId, {}, loot, {}, {}, {});
    };

    // No raid is in progress, so the world refuses; the backend hears of it all the same.
    EXPECT_FALSE(Answer(finish(Raid::Resources::EDungeonKind::DailyDungeon, "r1")));
    EXPECT_FALSE(Answer(finish(Raid::Resources::EDungeonKind::Regular, "r2")));
    // "r2" was a regular dungeon and is missing, so the kind decides who is told.
    EXPECT_EQ(backend->raids, std::vector<std::string>{"r1 escaped loot 1"});

    // A backend that fails is logged; the meta world's answer stands.
    backend->fails = true;
    TestSupport::LogCapture::Instance().Clear();
    // The false comes from the world having no raid to finish, as before. Answer also shows that
    // the backend's exception did not fault the task.
    EXPECT_FALSE(Answer(finish(Raid::Resources::EDungeonKind::DailyDungeon, "r3")));
    // The two reports are "r1" and "r3". The second was received even though the backend then
    // failed.
    EXPECT_EQ(backend->raids.size(), 2u);
    std::size_t errors = 0;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        if (line.level == Core::ELogLevel::Error && line.content.find("backend offline") != std::string::npos)
            ++errors;
    // The backend's error text appears in exactly one error line, so the failure is neither lost
    // nor logged twice.
    EXPECT_EQ(errors, 1u);
}
