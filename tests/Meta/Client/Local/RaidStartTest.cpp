// The meta client launches a raid: the raid world is made from the parameters and held in
// WorldRaid, the meta world records the start and takes the entry energy; a start the meta world
// refuses, or a world that cannot be made, answers StartFailed and changes nothing. While the raid
// runs, its wallet mirror reaches the meta world.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Meta/Client/Local/LocalMetaClient.h"
#include "Meta/Logic/LiveOps/Critterclash.h"
#include "Meta/Logic/LiveOps/PvpArena.h"
#include "Meta/Logic/MetaContentBuilder.h"
#include "Meta/Logic/SampleContent.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Root/MetaRaidInfo.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Root/RaidRoot.h"
#include "Raid/Logic/World/MetaProxy.h"
#include "Support/LogCapture.h"

namespace {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Meta::Client::IMetaRoot;
using Meta::Client::LocalMetaClient;
using Raid::Resources::EDungeonKind;

struct Launch {
    // `energy`: the main pool's amount when the client starts.
    explicit Launch(std::int32_t energy, const std::function<void(MetaTest::MetaContentBuilder&)>& content = {})
        : data(Content(content)), managers(Meta::Resources::StaticDataManagers::Create(data.StaticRoot)),
          world(WithEnergy(LocalMetaClient::CreateProfile("user", 7, managers), energy)),
          client(world, managers, true, Debugging())
    {
    }
    static Meta::Client::LocalMetaClientSettings Debugging()
    {
        Meta::Client::LocalMetaClientSettings settings;
        settings.Debug = true;
        settings.TickCount = [] { return 1000; };
        return settings;
    }
    static MetaTest::MetaContentBuilder Content(const std::function<void(MetaTest::MetaContentBuilder&)>& change)
    {
        auto content = MetaTest::MetaContentBuilder::Village();
        if (change)
            change(content);
        return content;
    }
    static std::shared_ptr<Tidewell::World<Meta::Root>> WithEnergy(std::shared_ptr<Tidewell::World<Meta::Root>> world,
                                                                   std::int32_t energy)
    {
        auto& root = *world->Root();
        root.ChangeEnergy(energy - root.Energy(), ECurrency::Energy);
        return world;
    }
    Meta::Root& Replica() const { return *client.WorldMeta().Root(); }
    std::shared_ptr<Meta::Resources::Dungeon> One() const { return data.MetaRoot->AllActs[0]->Entry; }
    std::shared_ptr<Raid::Resources::Card> Strike() const
    {
        return std::dynamic_pointer_cast<Raid::Resources::Card>(data.MetaRoot->AllCards[0]->Item);
    }
    Meta::CreateRaidParams Params() const
    {
        Meta::CreateRaidParams params;
        params.Seed = 4242;
        params.FingerPrint = 99;
        params.Hero = data.MetaRoot->AllHeroes[0];
        params.StartingCards = {Strike(), Strike()};
        return params;
    }
    IMetaRoot::EStartRaid Start(std::shared_ptr<Meta::Resources::Dungeon> dungeon, Meta::CreateRaidParams params)
    {
        const auto task = client.StartRaid(std::move(dungeon), std::move(params));
        EXPECT_TRUE(task.IsCompleted());
        return task.GetResult();
    }

    MetaTest::MetaContentBuilder data;
    Meta::Resources::StaticDataManagers managers;
    std::shared_ptr<Tidewell::World<Meta::Root>> world;
    LocalMetaClient client;
};

std::map<std::string, std::int32_t> AsMap(const Meta::Client::Loot& loot)
{
    std::map<std::string, std::int32_t> items;
    for (const auto& [entry, amount] : loot)
        items[entry.ToString()] = amount;
    return items;
}

} // namespace

TEST(LocalMetaClientRaid, AStartedRaidHasTheParametersSeedAndDeckAndIsRecorded)
{
    Launch launch(7);
    ASSERT_EQ(launch.Start(launch.One(), launch.Params()), IMetaRoot::EStartRaid::Ok);

    const auto raid = launch.client.WorldRaid();
    ASSERT_NE(raid, nullptr);
    const auto& root = *raid->Root();
    EXPECT_EQ(root.SeedCurrent(), 4242);
    EXPECT_EQ(root.FingerPrint(), 99u);
    ASSERT_EQ(root.PlayersAll().size(), 1u);
    const auto& cards = root.PlayersAll()[0]->Cards();
    ASSERT_EQ(cards.size(), 2u);
    for (const auto& card : cards)
        EXPECT_EQ(card->Data(), launch.Strike());

    const auto& info = *launch.Replica().RaidInfo();
    EXPECT_TRUE(info.WasRaid());
    EXPECT_EQ(info.RaidPending(), launch.One());
    EXPECT_EQ(info.RaidPendingKind(), EDungeonKind::Regular);
    EXPECT_EQ(info.RaidId(), root.RaidId());
    EXPECT_FALSE(info.RaidId().empty());
    EXPECT_EQ(info.RaidFingerPrint(), 99u);
    EXPECT_EQ(launch.Replica().Energy(), 2);
    // The raid player's mirror holds the pool as the start left it.
    EXPECT_EQ(root.PlayersAll()[0]->Energy(), 2);
}

// One raid at a time: a start while a raid is held answers Pending and reaches no world; the
// finished raid is let go of and the next one starts.
TEST(LocalMetaClientRaid, ARaidStartsOnlyOnceTheHeldRaidIsFinished)
{
    Launch launch(12);
    ASSERT_EQ(launch.Start(launch.One(), launch.Params()), IMetaRoot::EStartRaid::Ok);
    const auto held = launch.client.WorldRaid();
    std::int32_t steps = 0;
    launch.client.SubscribeMetaChanges([&](const Tidewell::WorldChanges&, float) { ++steps; });
    EXPECT_EQ(launch.Start(launch.One(), launch.Params()), IMetaRoot::EStartRaid::Pending);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(launch.client.WorldRaid(), held);
    EXPECT_EQ(launch.Replica().Energy(), 7);

    ASSERT_TRUE(launch.client.ClearRaid().GetResult());
    EXPECT_EQ(launch.client.WorldRaid(), nullptr);
    EXPECT_EQ(launch.Start(launch.One(), launch.Params()), IMetaRoot::EStartRaid::Ok);
    EXPECT_NE(launch.client.WorldRaid(), held);
    EXPECT_EQ(launch.Replica().Energy(), 2);
}

TEST(LocalMetaClientRaid, AFailedStartAnswersStartFailedAndChangesNothing)
{
    const struct {
        const char* name;
        std::int32_t energy;
        bool noDungeon;
        bool noHero;
    } cases[] = {
        {"too little energy", 4, false, false},
        {"no dungeon", 7, true, false},
        {"no hero", 7, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch(c.energy);
        auto& log = TestSupport::LogCapture::Instance();
        log.Clear();
        auto params = launch.Params();
        if (c.noHero)
            params.Hero = nullptr;
        std::int32_t steps = 0;
        launch.client.SubscribeMetaChanges([&](const Tidewell::WorldChanges&, float) { ++steps; });
        EXPECT_EQ(launch.Start(c.noDungeon ? nullptr : launch.One(), params), IMetaRoot::EStartRaid::StartFailed);
        EXPECT_EQ(launch.client.WorldRaid(), nullptr);
        EXPECT_FALSE(launch.Replica().RaidInfo()->WasRaid());
        EXPECT_EQ(launch.Replica().Energy(), c.energy);
        // A world that cannot be made never reaches the meta world, and the log says why.
        const bool unmade = c.noDungeon || c.noHero;
        EXPECT_EQ(steps, unmade ? 0 : 1);
        const auto lines = log.Lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const auto& line) { return line.content.starts_with("Raid start failed: "); }),
                  unmade ? 1 : 0);
    }
}

TEST(LocalMetaClientRaid, TheRaidsWalletMirrorReachesTheMetaWorld)
{
    Launch launch(7);
    ASSERT_EQ(launch.Start(launch.One(), launch.Params()), IMetaRoot::EStartRaid::Ok);
    Meta::Client::Loot items;
    items.Add(CurrencyEntry(ECurrency::Silver), 12);
    EXPECT_TRUE(launch.client.Proxy().UpdateRaidWallet(items).GetResult());
    const auto& mirrored = launch.Replica().RaidInfo()->RaidItems();
    ASSERT_EQ(mirrored.Count(), 1);
    EXPECT_EQ(mirrored[CurrencyEntry(ECurrency::Silver)], 12);
}

TEST(LocalMetaClientRaid, TheRaidPlayerPaysFromTheMetaWorldWhileItsClientLives)
{
    auto launch = std::make_unique<Launch>(7);
    ASSERT_EQ(launch->Start(launch->One(), launch->Params()), IMetaRoot::EStartRaid::Ok);
    const auto raid = launch->client.WorldRaid();
    std::shared_ptr<Raid::IMetaProxy> proxy;
    ASSERT_TRUE(raid->Root()->PlayersAll()[0]->GetMetaProxy(proxy));
    const CurrencyEntry energy(ECurrency::Energy);
    EXPECT_TRUE(proxy->SpendResource(energy, 1, "Raid"));
    EXPECT_EQ(launch->Replica().Energy(), 1);
    EXPECT_FALSE(proxy->SpendResource(energy, 5, "Raid"));
    EXPECT_EQ(launch->Replica().Energy(), 1);
    launch.reset();
    EXPECT_FALSE(proxy->SpendResource(energy, 1, "Raid"));
}

// The arena imposes its attack deck over the parameters' cards and records the opponent the start
// names.
TEST(LocalMetaClientRaid, AnArenaFightPlaysTheArenasDeckAndRecordsTheOpponent)
{
    Launch launch(7, [](MetaTest::MetaContentBuilder& content) {
        auto& arena = *content.MetaRoot->PvpArena;
        arena.Dungeon = content.Add<Meta::Resources::Dungeon>("ArenaRooms");
        arena.Dungeon->EnergyType = ECurrency::EnergyPvpArena;
        auto level = content.Add<Raid::Resources::LevelGenerationOptions>("ArenaLevel");
        level->EnterCost = 1;
        arena.SeasonedLevels = MetaTest::ArrayOf<std::shared_ptr<Raid::Resources::LevelGenerationOptions>>({level});
        arena.AttackStartingEquip = content.Add<Meta::Resources::StartingEquip>("Attack");
        arena.DefenseStartingEquip = content.Add<Meta::Resources::StartingEquip>("Defense");
        arena.EnergyType = ECurrency::EnergyPvpArena;
        arena.EnergyInitial = 5;
    });
    // The arena's deck holds researched items only: Strike is unlocked and made the attack deck.
    const auto strike = launch.data.MetaRoot->AllCards[0];
    const CurrencyEntry tokens(Meta::Resources::DataRoot::GetCurrencyByResource(strike.get()), strike);
    ASSERT_TRUE(launch.client
                    .DebugGiveResources(MetaTest::ArrayOf<Common::Resources::PriceEntry>(
                                            {{tokens, 10, {}}, {CurrencyEntry(ECurrency::Silver), 500, {}}}),
                                        "test")
                    .GetResult());
    ASSERT_TRUE(launch.client.UnlockCard(strike).GetResult());
    ASSERT_TRUE(launch.client
                    .ChangeStartingEquip({launch.Strike()}, {0}, launch.data.MetaRoot->PvpArena->AttackStartingEquip)
                    .GetResult());
    Meta::PvpArenaState::GroupState group;
    group.Participant.DayUid = "d1";
    ASSERT_TRUE(launch.client.PvpArena().RefreshState("s1", group, {}, false).GetResult());
    const auto& arena = *launch.Replica().PvpArena();
    ASSERT_FALSE(arena.Deck().empty());

    auto params = launch.Params();
    params.DungeonKind = EDungeonKind::PvpArena;
    params.StartingCards = {launch.Strike(), launch.Strike(), launch.Strike()};
    Meta::EnemyInfo rival;
    rival.RaidId = "rival";
    rival.LeagueIdx = 1;
    const auto dungeon = launch.data.MetaRoot->PvpArena->Dungeon;
    ASSERT_EQ(launch.client.PvpArena().StartRaid(dungeon, params, rival).GetResult(), IMetaRoot::EStartRaid::Ok);

    EXPECT_EQ(arena.CurrentRaidState().EnemyInfo.RaidId, "rival");
    EXPECT_EQ(launch.Replica().RaidInfo()->RaidPendingKind(), EDungeonKind::PvpArena);
    const auto& cards = launch.client.WorldRaid()->Root()->PlayersAll()[0]->Cards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->Data(), launch.Strike());
}

// The raid's questions to the meta world: cross-promotion events only from a raid in progress that
// the running mode lets send; the shard-hunt pass only where there is one.
TEST(LocalMetaClientRaid, TheRaidAsksTheMetaWorldAboutCrossPromotionAndShardHunt)
{
    Launch launch(7, [](MetaTest::MetaContentBuilder& content) {
        content.MetaRoot->Critterclash = content.Add<Meta::Resources::Critterclash>("Critterclash");
        content.MetaRoot->Critterclash->DungeonTriesByIndex = {3, 1};
    });
    auto& proxy = launch.client.Proxy();
    Meta::LiveOpsMode::SeasonInfoBrief season;
    season.State = Meta::LiveOpsMode::ESeasonState::Active;
    ASSERT_TRUE(launch.client.Critterclash().Toggle(season).GetResult());
    ASSERT_TRUE(launch.client.Critterclash().RefreshState("g1", {1, 0, 5, 0, 2, false}, {}, false).GetResult());
    EXPECT_FALSE(proxy.CanSendEvents());
    ASSERT_EQ(launch.Start(launch.One(), launch.Params()), IMetaRoot::EStartRaid::Ok);
    EXPECT_TRUE(proxy.CanSendEvents());
    ASSERT_TRUE(launch.client.ClearRaid().GetResult());
    EXPECT_FALSE(proxy.CanSendEvents());

    Meta::ShardHunt::RaidInfo info{1, 2, 3};
    EXPECT_FALSE(proxy.GetShardHuntInfoForRaid(10, info));
    EXPECT_EQ(info, Meta::ShardHunt::RaidInfo{});
}

// Automatic raids play on worlds the client never holds: the meta world records one start and
// takes no entry energy, every level is swept down to the last, the raids' wallets summed are the
// loot, and the tokens and the dungeon's energy are paid at "AutoRaid" afterwards.
TEST(LocalMetaClientRaid, AutomaticRaidsAreSimulatedAndTheirWalletsSummed)
{
    const auto simulate = [](Launch& launch, std::int32_t count) {
        auto params = launch.Params();
        params.IsAutoRaid = true;
        TestSupport::LogCapture::Instance().Clear();
        const auto task = launch.client.SimulateAutoRaid(launch.One(), params, count);
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_EQ(params.Seed, count > 0 ? 1000 + count - 1 : 4242);
        return task.GetResult();
    };
    for (const std::int32_t count : {0, 2}) {
        SCOPED_TRACE(count);
        Launch launch(7);
        const auto loot = simulate(launch, count);
        ASSERT_TRUE(loot.has_value());
        EXPECT_EQ(launch.client.WorldRaid(), nullptr);
        const auto& info = *launch.Replica().RaidInfo();
        EXPECT_TRUE(info.WasRaid());
        EXPECT_EQ(info.RaidPending(), launch.One());
        EXPECT_EQ(AsMap(info.RaidItems()), AsMap(*loot));
        // The dungeon's most energy per raid, paid once the raids are over.
        EXPECT_EQ(launch.Replica().Energy(), 7 - launch.One()->EnergyCostMax * count);
        for (const auto& line : TestSupport::LogCapture::Instance().Lines())
            EXPECT_GT(line.level, Core::ELogLevel::Warning) << line.content;
        if (count == 0) {
            EXPECT_EQ(loot->Count(), 0);
        }
    }

    Launch poor(4);
    EXPECT_FALSE(simulate(poor, 1).has_value());
    EXPECT_EQ(poor.Replica().Energy(), 4);
    EXPECT_FALSE(poor.Replica().RaidInfo()->WasRaid());

    auto params = poor.Params();
    EXPECT_TRUE(poor.client.SimulateAutoRaid(poor.One(), params, -1).IsFaulted());
}

// Over the sample content pack the sweep meets real rooms: the raids bring loot home, the same
// first seed plays the same raids, and the finish of the automatic raid credits the loot to the
// village.
TEST(LocalMetaClientRaid, AutomaticRaidsOfTheSampleContentBringTheirLootHome)
{
    const auto loaded = MetaTest::LoadSampleContent();
    ASSERT_NE(loaded.Root, nullptr);
    const auto managers = Meta::Resources::StaticDataManagers::Create(loaded.Root);
    const auto& meta = *managers.Meta->Root();
    ASSERT_FALSE(meta.AllActs.empty());
    const auto dungeon = meta.AllActs[0]->Entry;
    const auto newClient = [&] {
        auto world = LocalMetaClient::CreateProfile("user", 7, managers);
        Launch::WithEnergy(world, 50);
        return std::make_unique<LocalMetaClient>(world, managers, true, Launch::Debugging());
    };
    const auto simulate = [&](LocalMetaClient& client) {
        Meta::CreateRaidParams params;
        params.Hero = meta.AllHeroes[0];
        params.IsAutoRaid = true;
        return client.SimulateAutoRaid(dungeon, params, 3).GetResult();
    };

    const auto client = newClient();
    TestSupport::LogCapture::Instance().Clear();
    const auto loot = simulate(*client);
    ASSERT_TRUE(loot.has_value());
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        EXPECT_GT(line.level, Core::ELogLevel::Warning) << line.content;
    std::int32_t silver = 0;
    ASSERT_TRUE(loot->TryGetValue(CurrencyEntry(ECurrency::Silver), silver)) << ::testing::PrintToString(AsMap(*loot));
    EXPECT_GT(silver, 0);
    const auto replay = simulate(*newClient());
    ASSERT_TRUE(replay.has_value());
    EXPECT_EQ(AsMap(*replay), AsMap(*loot));

    const auto& root = *client->WorldMeta().Root();
    const std::int32_t before = root.Silver();
    ASSERT_TRUE(client->FinishAutoRaid(EDungeonKind::Regular, root.RaidInfo()->RaidId(), 0, *loot).GetResult());
    // A finished automatic raid is a full run: the act dungeon's stars pay on top of the loot.
    EXPECT_GT(root.Silver(), before + silver);
    EXPECT_EQ(client->WorldRaid(), nullptr);
}
