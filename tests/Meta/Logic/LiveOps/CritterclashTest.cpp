// The cross-promotion mode in the standard small village: act One opens with dungeon One, whose
// win opens Two and Three; the second act is unlocked by hand.

#include <gtest/gtest.h>

#include "Meta/Logic/LiveOps/Critterclash.h"
#include "Meta/Logic/LiveOps/LiveOpsCommands.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Root/Acts.h"

namespace {

using Raid::Resources::EDungeonKind;
using State = Meta::CritterclashState::GroupState;

struct CritterclashFixture : ::testing::Test {
    CritterclashFixture()
    {
        auto& root = village.Root();
        data = village.data.Add<Meta::Resources::Critterclash>("Critterclash");
        data->DungeonTriesByIndex = {3, 1};
        mode = Tidewell::MakeObject<Meta::Critterclash>(*root.World(), data, root.Environment(),
                                                        std::static_pointer_cast<Meta::IMetaDataAccessor>(village.world->Root()));
        Season(Meta::LiveOpsMode::ESeasonState::Active);
        mode->Refresh("g1", State{1, 0, 5, 0, 2, false}, false);
        // Win One: Two and Three open.
        const auto& act = root.ActCurrent();
        act->AllDungeons()[0]->Finish(Raid::ELeave::Full, false);
        act->FinishDungeon(act->AllDungeons()[0], [](const auto&) {});
    }
    void Season(Meta::LiveOpsMode::ESeasonState state)
    {
        Meta::LiveOpsMode::SeasonInfoBrief info;
        info.State = state;
        mode->ToggleSeasonInfo(info);
    }
    bool CanSend(std::size_t dungeon) const
    {
        return mode->CanSendEvents(village.Root(), village.Root().AllActs()[0]->AllDungeons()[dungeon], EDungeonKind::Regular);
    }

    MetaTest::MetaWorld village;
    std::shared_ptr<Meta::Resources::Critterclash> data;
    std::shared_ptr<Meta::Critterclash> mode;
};

TEST_F(CritterclashFixture, EarlyDungeonsOfTheFirstActSendForTheirFirstTriesOnly)
{
    const auto& dungeons = village.Root().AllActs()[0]->AllDungeons();
    ASSERT_EQ(dungeons.size(), 3u);
    // One has had one try: two more may send; Two one; Three is beyond the table.
    EXPECT_TRUE(CanSend(0));
    dungeons[0]->Finish(Raid::ELeave::Dead, false);
    EXPECT_TRUE(CanSend(0));
    dungeons[0]->Finish(Raid::ELeave::Dead, false);
    EXPECT_FALSE(CanSend(0));
    EXPECT_TRUE(CanSend(1));
    dungeons[1]->Finish(Raid::ELeave::Dead, false);
    EXPECT_FALSE(CanSend(1));
    for (int i = 0; i < 5; ++i)
        dungeons[2]->Finish(Raid::ELeave::Dead, false);
    EXPECT_TRUE(CanSend(2));

    // A later act always sends; so does the daily dungeon; other kinds never.
    auto& root = village.Root();
    root.UnlockAct(village.data.MetaRoot->AllActs[1]);
    const auto later = root.AllActs()[1]->AllDungeons()[0];
    for (int i = 0; i < 5; ++i)
        later->Finish(Raid::ELeave::Dead, false);
    EXPECT_TRUE(mode->CanSendEvents(root, later, EDungeonKind::Regular));
    EXPECT_TRUE(mode->CanSendEvents(root, nullptr, nullptr, EDungeonKind::DailyDungeon));
    EXPECT_FALSE(mode->CanSendEvents(root, later, EDungeonKind::PvpArena));
    EXPECT_FALSE(mode->CanSendEvents(root, std::shared_ptr<Meta::DungeonBase>(), EDungeonKind::Regular));
}

TEST_F(CritterclashFixture, TheSeasonCountersAndARefusalStopEveryRaid)
{
    const auto daily = [&] { return mode->CanSendEvents(village.Root(), nullptr, nullptr, EDungeonKind::DailyDungeon); };
    EXPECT_TRUE(daily());

    struct Case {
        const char* name;
        State state;
        bool can;
    };
    for (const auto& c : {Case{"events used up", {1, 5, 5, 0, 2, false}, false}, Case{"codes used up", {1, 0, 5, 2, 2, true}, false},
                          Case{"room left", {1, 4, 5, 1, 2, true}, true}}) {
        mode->Refresh("g1", c.state, false);
        EXPECT_EQ(daily(), c.can) << c.name;
    }

    // Testing seasons are for live-ops administrators only; this player is none.
    Season(Meta::LiveOpsMode::ESeasonState::Testing);
    EXPECT_FALSE(daily());
    Season(Meta::LiveOpsMode::ESeasonState::Active);
    EXPECT_TRUE(daily());

    auto refuse = Sys::MakeShared<Meta::RefuseCritterclashCommand>();
    // The profile's own mode takes the command; the fixture's mode refuses directly.
    EXPECT_TRUE(village.Send(refuse));
    EXPECT_TRUE(village.Root().Critterclash()->WasRefuse());
    EXPECT_TRUE(mode->OnRefuse());
    EXPECT_FALSE(daily());

    // A finished group leaves no current state: nothing may send.
    const auto group = mode->State();
    mode->Refresh("g1", State{}, true);
    EXPECT_EQ(mode->StatePrev(), group);
    EXPECT_EQ(mode->State(), nullptr);
}

TEST_F(CritterclashFixture, TheRootsModeMirrorsTheBackendsCounters)
{
    auto refresh = Sys::MakeShared<Meta::RefreshCritterclashStateCommand>();
    refresh->GroupUid = "promo";
    refresh->State = State{2, 1, 9, 0, 3, true};
    EXPECT_TRUE(village.Send(refresh));
    const auto own = village.Root().Critterclash();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->State(), nullptr);
    EXPECT_EQ(own->GroupUid(), "promo");
    EXPECT_EQ(own->State()->Value().PromoCodesTotal, 3);
    EXPECT_TRUE(own->State()->Value().HasCode);
    EXPECT_EQ(village.Root().GetMode(EDungeonKind::Critterclash), own);
}

} // namespace
