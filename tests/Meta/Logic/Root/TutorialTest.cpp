// The tutorial stage over the standard small village: act One (dungeon One, whose win opens Two and
// Three) is open from the start; act Two follows; the tutorial act holds Tutorial1 and Tutorial2.

#include <gtest/gtest.h>

#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/DragonPowerData.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/ClientCommands.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/MetaCommands.h"

using Meta::ETutorialStage;
using S = Meta::ETutorialStage;

TEST(MetaTutorial, TheScreensQuestionsByStage)
{
    struct Case {
        S stage;
        bool needTutorialRaid, noLocks, blocker, mainCompleted, gameShop;
    };
    const Case cases[] = {
        {S::Dungeon1, true, false, true, false, false},
        {S::Village, false, false, true, false, false},
        {S::Dungeon2, true, false, true, false, false},
        {S::Quests, false, false, true, false, true},
        {S::Reserved0, false, false, true, false, true},
        {S::FinishedRelease1, false, true, false, true, true},
        {S::DragonPower, false, false, true, true, true},
        {S::Nickname, false, false, false, true, true},
        {S::FinishedMainPart, false, true, false, true, true},
        {S::DailyDungeon, false, false, true, true, true},
        {S::DragonHeart, false, false, true, true, true},
        {S::PvpArena, false, false, true, true, true},
        {S::ThreeStars, false, false, false, true, true},
        {S::Disabled, false, true, false, true, true},
    };
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stage));
        root.SetTutorialStage(c.stage);
        EXPECT_EQ(root.TutorialStage(), c.stage);
        EXPECT_EQ(root.NeedTutorialRaid(), c.needTutorialRaid);
        EXPECT_EQ(root.NoTutorialLocks(), c.noLocks);
        EXPECT_EQ(root.HasTutorialBlocker(), c.blocker);
        EXPECT_EQ(root.IsMainTutorialCompleted(), c.mainCompleted);
        EXPECT_EQ(root.CanOpenGameShop(), c.gameShop);
    }
}

// The completion stages are never stored: each records what it completes and returns to the resting
// stage after the main part. Any other value, one outside the table too, is stored as it is.
TEST(MetaTutorial, CompletionStagesReturnToTheMainPartsEnd)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    auto& data = *village.data.MetaRoot;
    data.AllActs[1]->HasTutorial = true;
    root.UnlockAct(data.AllActs[1]);
    ASSERT_EQ(root.GetTutorialNewAct(), root.AllActs()[1]);
    EXPECT_TRUE(root.NeedShowNewActTutorial());

    for (const S stage : {S::DailyDungeonFinished, S::DragonHeartFinished, S::PvpArenaFinished}) {
        root.SetTutorialStage(stage);
        EXPECT_EQ(root.TutorialStage(), S::FinishedMainPart);
        EXPECT_FALSE(root.HasTutorialBlocker());
    }
    EXPECT_FALSE(root.ThreeStarsTutorialCompleted());
    village.Step();
    root.SetTutorialStage(S::ThreeStarsFinished);
    EXPECT_TRUE(root.ThreeStarsTutorialCompleted());
    EXPECT_TRUE(root.IsDirty());
    EXPECT_EQ(root.TutorialStage(), S::FinishedMainPart);

    root.SetTutorialStage(S::NewActFinished);
    EXPECT_EQ(root.TutorialStage(), S::FinishedMainPart);
    EXPECT_FALSE(root.AllActs()[1]->NeedShowTutorial());
    EXPECT_EQ(root.GetTutorialNewAct(), nullptr);

    root.SetTutorialStage(S::Disabled);
    EXPECT_EQ(root.TutorialStage(), S::Disabled);
    root.SetTutorialStage(static_cast<S>(1000));
    EXPECT_EQ(static_cast<int>(root.TutorialStage()), 1000);
}

TEST(MetaTutorial, TheFirstStageMakesAFreshTutorialAct)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    root.SetTutorialStage(S::Dungeon2);
    const auto before = root.ActTutorial();
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(village.Send(Sys::MakeShared<Meta::SetTutorialStageCommand>(S::Dungeon1)));
    EXPECT_EQ(root.TutorialStage(), S::Dungeon1);
    ASSERT_NE(root.ActTutorial(), nullptr);
    EXPECT_NE(root.ActTutorial(), before);
    EXPECT_TRUE(before->IsDestroyed());
}

TEST(MetaTutorial, IntroductionsThatAreDue)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    auto& data = *village.data.MetaRoot;
    data.DragonPower->OpenAfterDungeon = 3;
    const auto act = root.ActCurrent();
    for (const char* name : {"Extra1", "Extra2"})
        act->AddDungeon(village.data.ActDungeon(name));
    ASSERT_EQ(act->AllDungeons().size(), 3u);

    // Dragon power: from the end of the main tutorial, with more than OpenAfterDungeon dungeons.
    root.SetTutorialStage(S::FinishedRelease1);
    EXPECT_FALSE(root.NeedShowDragonPowerTutorial());
    act->AddDungeon(village.data.ActDungeon("Extra3"));
    EXPECT_TRUE(root.NeedShowDragonPowerTutorial());
    root.SetTutorialStage(S::Reserved0);
    EXPECT_TRUE(root.NeedShowDragonPowerTutorial());
    root.SetTutorialStage(S::FinishedMainPart);
    EXPECT_FALSE(root.NeedShowDragonPowerTutorial());

    // The main tutorial is skipped once the current act is past its first dungeon.
    EXPECT_FALSE(root.NeedSkipMainTutorial());
    root.SetTutorialStage(S::Quests);
    EXPECT_TRUE(root.NeedSkipMainTutorial());

    // Three stars: only once its dungeon has been won.
    root.SetTutorialStage(S::FinishedMainPart);
    data.ThreeStarsTutorialDungeon = data.AllActs[0]->Entry;
    EXPECT_FALSE(root.NeedShowThreeStarsTutorial());
    act->FindDungeon(data.AllActs[0]->Entry)->Finish(Raid::ELeave::Full, false);
    EXPECT_TRUE(root.NeedShowThreeStarsTutorial());
    root.SetTutorialStage(S::ThreeStarsFinished);
    EXPECT_FALSE(root.NeedShowThreeStarsTutorial());
}

namespace {

// A village whose daily dungeon opens at dragon power level 2 (100 power), with its season as
// given; the dragon power and the season are set directly, so no check runs before the test's own.
struct DailyIntroVillage : MetaTest::MetaWorld {
    explicit DailyIntroVillage(Meta::LiveOpsMode::ESeasonState state = Meta::LiveOpsMode::ESeasonState::Active,
                               bool admin = false)
        : MetaWorld(1.0f, 7, Content())
    {
        auto& root = Root();
        root.CheckItems(root.UserId(), root.StoreName(), false, admin);
        Meta::LiveOpsMode::SeasonInfoBrief season;
        season.State = state;
        root.DailyDungeon()->ToggleSeasonInfo(season);
    }
    static MetaTest::MetaContentBuilder Content()
    {
        auto content = MetaTest::MetaContentBuilder::Village();
        content.MetaRoot->DailyDungeon->DragonPowerLevelForOpen = 2;
        return content;
    }
    void Power(std::int32_t amount) { Root().DragonPower()->DebugAddPower(amount); }
};

} // namespace

TEST(MetaTutorial, TheDailyDungeonIntroductionIsDueWhenEveryConditionHolds)
{
    using State = Meta::LiveOpsMode::ESeasonState;
    const struct {
        const char* what;
        S stage;
        State season;
        bool admin;
        std::int32_t power;
        bool shown;
        bool due;
    } cases[] = {
        {"every condition", S::FinishedMainPart, State::Active, false, 100, false, true},
        {"another stage", S::Nickname, State::Active, false, 100, false, false},
        {"below the level", S::FinishedMainPart, State::Active, false, 0, false, false},
        {"shown before", S::FinishedMainPart, State::Active, false, 100, true, false},
        {"season inactive", S::FinishedMainPart, State::Inactive, false, 100, false, false},
        {"testing season, player", S::FinishedMainPart, State::Testing, false, 100, false, false},
        {"testing season, administrator", S::FinishedMainPart, State::Testing, true, 100, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DailyIntroVillage village(State::Disabled, c.admin);
        auto& root = village.Root();
        root.SetTutorialStage(c.stage);
        ASSERT_EQ(root.TutorialStage(), c.stage);
        Meta::LiveOpsMode::SeasonInfoBrief season;
        season.State = c.season;
        root.DailyDungeon()->ToggleSeasonInfo(season);
        village.Power(c.power);
        if (c.shown)
            root.DailyDungeon()->SetTutorialShowed();
        EXPECT_EQ(root.NeedShowDailyDungeonTutorial(), c.due);
        // Every progress report runs the check.
        root.OnUpdateProgress();
        EXPECT_EQ(root.TutorialStage(), c.due ? S::DailyDungeon : c.stage);
    }
}

TEST(MetaTutorial, TheStageSetterAndDebugPowerRunTheIntroductionCheck)
{
    {
        // Reaching the resting stage while the introduction is due starts it at once.
        DailyIntroVillage village;
        village.Power(100);
        village.Root().SetTutorialStage(S::FinishedMainPart);
        EXPECT_EQ(village.Root().TutorialStage(), S::DailyDungeon);
        // Its completion is recorded in the mode and does not start it again.
        village.Root().SetTutorialStage(S::DailyDungeonFinished);
        EXPECT_TRUE(village.Root().DailyDungeon()->TutorialShowed());
        EXPECT_EQ(village.Root().TutorialStage(), S::FinishedMainPart);
    }
    {
        DailyIntroVillage village;
        village.Root().SetTutorialStage(S::FinishedMainPart);
        EXPECT_TRUE(village.Send(Sys::MakeShared<Meta::DebugAddDragonPowerCommand>(100)));
        EXPECT_EQ(village.Root().TutorialStage(), S::DailyDungeon);
    }
    {
        // Switching the tutorial off marks the introductions shown.
        DailyIntroVillage village;
        village.Root().SetTutorialStage(S::Disabled);
        EXPECT_TRUE(village.Root().DailyDungeon()->TutorialShowed());
        EXPECT_EQ(village.Root().TutorialStage(), S::Disabled);
    }
}
