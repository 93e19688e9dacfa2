// The debug commands over the standard small village: dungeons finished in bulk, timers shifted,
// resources and points granted, and the reputation draw behind its seedable generator.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/LiveOps/BattlePass.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/ClientCommands.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/Village.h"

namespace {

using Common::Resources::ECurrency;
using Meta::EDebugCommand;
using S = Meta::ETutorialStage;

template <class C, class... A>
bool SendNew(MetaTest::MetaWorld& village, A&&... args)
{
    return village.Send(Sys::MakeShared<C>(std::forward<A>(args)...));
}

} // namespace

TEST(MetaDebug, OpenNextDungeonFinishesTheLastActiveDungeonUntilTheCountOrTheActRunsOut)
{
    // Act One: One opens Two and Three (a dungeon without nexters unlocks no next act).
    struct Case {
        const char* what;
        // Act Two, whose tutorial waits, unlocked first: it is the current act.
        bool actTwo;
        // A first command of this count, before the one checked.
        std::int32_t before;
        std::int32_t count;
        bool answer;
        std::vector<std::string> finished;
        S stage;
    };
    const Case cases[] = {
        // The last active dungeon goes first; then index 3 lies past the act's three dungeons.
        {"past the act's dungeons", false, 0, 4, false, {"One", "Three", "Two"}, S::Dungeon1},
        {"by the count", false, 0, 2, true, {"One", "Three"}, S::Dungeon1},
        {"count 0", false, 0, 0, true, {}, S::Dungeon1},
        {"nothing left active", false, 3, 1, true, {}, S::Dungeon1},
        {"a new act's tutorial waits", true, 0, 1, true, {"Four"}, S::NewAct},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MetaTest::MetaWorld village;
        auto& root = village.Root();
        if (c.actTwo) {
            village.data.MetaRoot->AllActs[1]->HasTutorial = true;
            root.UnlockAct(village.data.MetaRoot->AllActs[1]);
        }
        if (c.before > 0) {
            EXPECT_TRUE(SendNew<Meta::DebugOpenNextDungeonCommand>(village, c.before));
        }
        const auto silver = root.Silver();
        village.Step();
        EXPECT_EQ(SendNew<Meta::DebugOpenNextDungeonCommand>(village, c.count), c.answer);
        village.Step();
        std::vector<std::string> finished;
        for (const auto& evt : village.Events<Meta::DungeonFinishedEvent>()) {
            EXPECT_EQ(evt->Kind, Raid::Resources::EDungeonKind::Regular);
            EXPECT_EQ(evt->Leave, Raid::ELeave::Full);
            const auto dungeon = std::dynamic_pointer_cast<Meta::DungeonBase>(evt->Target);
            ASSERT_NE(dungeon, nullptr);
            EXPECT_TRUE(dungeon->IsCleared());
            finished.push_back(evt->Dungeon->Name());
        }
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(root.TutorialStage(), c.stage);
        // No stars are settled and nothing is credited.
        EXPECT_EQ(root.Silver(), silver);
        EXPECT_TRUE(village.Events<Meta::WalletChangedEvent>().empty());
    }
}

TEST(MetaDebug, TimeShiftsTheTimers)
{
    auto content = MetaTest::MetaContentBuilder::Village();
    content.MetaRoot->EnergyInitial = 10;
    MetaTest::MetaWorld village(1.0f, 7, std::move(content));
    auto& root = village.Root();
    const auto energy = [&] { return root.EnergyPools()[ECurrency::Energy]; };

    // The pool's next point falls due one second after t; the daily offers refresh two minutes after.
    const std::int64_t t = 100299;
    EXPECT_TRUE(SendNew<Meta::DebugTimeCommand>(village, EDebugCommand::TestGameNotifications, t));
    EXPECT_EQ(energy().Value, 8);
    EXPECT_EQ(energy().TickTmLast, 100000);
    EXPECT_EQ(root.TickTmEnergy(ECurrency::Energy), t + 1);
    EXPECT_EQ(root.TickTmOffers(), t + 120);

    EXPECT_TRUE(SendNew<Meta::DebugTimeCommand>(village, EDebugCommand::RefreshEnergy, 3600));
    EXPECT_EQ(energy().TickTmLast, 96400);
    EXPECT_TRUE(SendNew<Meta::DebugTimeCommand>(village, EDebugCommand::RefreshDailyOffers, 5000));
    EXPECT_EQ(root.TickTmOffers(), 5000);

    // Every offers row answers true, whatever the profile's offers hold.
    for (const auto command : {EDebugCommand::RefreshSpecialOffers, EDebugCommand::RefreshSteppedOffers,
                               EDebugCommand::RefreshPremiumPass, EDebugCommand::RefreshPacksOffers,
                               EDebugCommand::RefreshBundleOffers})
        EXPECT_TRUE(SendNew<Meta::DebugTimeCommand>(village, command, 60)) << static_cast<int>(command);

    village.Step();
    EXPECT_FALSE(SendNew<Meta::DebugTimeCommand>(village, static_cast<EDebugCommand>(8), 60));
    EXPECT_TRUE(root.IsDirty());
}

TEST(MetaDebug, GrantsGoThroughTheirOwners)
{
    auto content = MetaTest::MetaContentBuilder::Village();
    content.MetaRoot->DailyDungeon->HorrorPasses = {content.Add<Meta::Resources::HorrorPass>("Horror")};
    MetaTest::MetaWorld village(1.0f, 7, std::move(content));
    auto& root = village.Root();

    auto give = Sys::MakeShared<Meta::DebugGiveResourcesCommand>();
    give->Location = "debug_console";
    give->Items = MetaTest::ArrayOf<MetaTest::PriceEntry>({{MetaTest::CurrencyEntry(ECurrency::Gold), 70, {}}});
    const auto gold = root.Gold();
    village.Step();
    EXPECT_TRUE(village.Send(give));
    village.Step();
    EXPECT_EQ(root.Gold(), gold + 70);
    const auto wallet = village.Events<Meta::WalletChangedEvent>();
    ASSERT_EQ(wallet.size(), 1u);
    EXPECT_EQ(wallet[0]->Location, "debug_console");

    root.DragonPower()->Recalculate();
    const auto power = root.DragonPower()->CurrentPower();
    EXPECT_TRUE(SendNew<Meta::DebugAddDragonPowerCommand>(village, 100));
    EXPECT_EQ(root.DragonPower()->CurrentPower(), power + 100);

    const auto& horror = root.DailyDungeon()->HorrorPass();
    ASSERT_NE(horror, nullptr);
    EXPECT_TRUE(SendNew<Meta::DebugAddHorrorPassPoints>(village, 40));
    EXPECT_EQ(horror->CurrentPoints(), 40u);
    // A negative amount would wrap into billions of points.
    EXPECT_FALSE(SendNew<Meta::DebugAddHorrorPassPoints>(village, -1));
    EXPECT_EQ(horror->CurrentPoints(), 40u);
    // The shard hunt has no current pass without a group.
    EXPECT_FALSE(SendNew<Meta::DebugAddShardHuntPassPointsCommand>(village, 40));

    EXPECT_FALSE(SendNew<Meta::DebugChangeQuestCommand>(village, Meta::EDebugQuestCommand::Spawn, "NoSuchQuest"));

    // The premium pass is shown; without a pass the command still marks the root.
    village.Step();
    EXPECT_TRUE(SendNew<Meta::DebugShowPremiumPassCommand>(village));
    EXPECT_TRUE(root.IsDirty());
}

TEST(MetaDebug, RandomReputationsComeFromTheSeedableGenerator)
{
    const auto draw = [](std::optional<std::int32_t> seed) {
        MetaTest::MetaWorld village;
        Meta::Root::SetDebugRandomSeed(seed);
        EXPECT_TRUE(SendNew<Meta::DebugRandomVillageRelationshipsCommand>(village));
        Meta::Root::SetDebugRandomSeed(std::nullopt);
        std::vector<float> reputations;
        for (const auto& character : village.Root().VillageRelationships()->Characters())
            reputations.push_back(character->Reputation());
        return reputations;
    };
    const auto first = draw(11);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(draw(11), first);
    EXPECT_NE(draw(12), first);
}
