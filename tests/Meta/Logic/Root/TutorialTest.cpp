// The tutorial stage over the standard small village: act One (dungeon One, whose win opens Two and
// Three) is open from the start; act Two follows; the tutorial act holds Tutorial1 and Tutorial2.

#include <gtest/gtest.h>

#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/DragonPowerData.h"
#include "Meta/Logic/Root/Acts.h"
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
