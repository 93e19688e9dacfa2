// Acts and their dungeons over the standard small village: act One opens with dungeon One, whose
// win opens Two and Three; when all three are won act Two follows. Stars One, Two and Three pay 10,
// 20 and 30 silver; three stars allow one death.

#include <gtest/gtest.h>

#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/LogCapture.h"

using namespace Meta;
using EStars = Resources::ActDungeon::EStars;
using Raid::ELeave;

namespace {

Raid::Statistics RunOf(std::uint32_t rooms, std::uint32_t explored, std::uint32_t deaths)
{
    Raid::Statistics stats;
    stats.TotalRoomsInDungeon = rooms;
    stats.RoomsExplored = explored;
    stats.Deaths = deaths;
    return stats;
}

std::vector<std::string> Amounts(const std::optional<std::vector<Common::Resources::CurrencyReward>>& rewards)
{
    std::vector<std::string> amounts;
    if (rewards)
        for (const auto& reward : *rewards)
            amounts.push_back(reward.PAmount->Value());
    return amounts;
}

std::vector<std::string> Names(const std::vector<std::shared_ptr<Meta::Dungeon>>& dungeons)
{
    std::vector<std::string> names;
    for (const auto& dungeon : dungeons)
        names.push_back(dungeon->Data()->Name());
    return names;
}

} // namespace

TEST(MetaActs, StarsOfARun)
{
    MetaTest::MetaContentBuilder b;
    auto dungeon = b.ActDungeon("Cave");
    const struct {
        ELeave leave;
        Raid::Statistics stats;
        std::int32_t maxDeaths;
        EStars stars;
    } cases[] = {
        {ELeave::Dead, RunOf(5, 5, 0), 1, EStars::Zero},      {ELeave::Escaped, RunOf(5, 5, 0), 1, EStars::Zero},
        {ELeave::Full, RunOf(5, 5, 1), 1, EStars::Three},     {ELeave::Full, RunOf(5, 5, 2), 1, EStars::Two},
        {ELeave::Full, RunOf(5, 4, 0), 1, EStars::One},       {ELeave::Full, RunOf(5, 5, 0), -1, EStars::Two},
    };
    for (const auto& c : cases) {
        dungeon->MaxDeathForMaxStar = c.maxDeaths;
        EXPECT_EQ(dungeon->CalculateStars(c.leave, c.stats), c.stars)
            << static_cast<int>(c.leave) << " deaths " << c.stats.Deaths << " of " << c.maxDeaths;
    }
    EXPECT_EQ(dungeon->Depth(), 2);
    EXPECT_EQ(dungeon->EnergyCostTransfer(), 5);
}

TEST(MetaActs, EachStarPaysOnce)
{
    MetaTest::MetaWorld village;
    auto& act = *village.Root().ActCurrent();
    auto one = act.AllDungeons()[0];
    EXPECT_EQ(one->MaxStar(), EStars::Zero);

    // Left by death: nothing, but the run counts.
    one->Finish(ELeave::Dead, false);
    EXPECT_TRUE(Amounts(one->Finish(ELeave::Dead, RunOf(5, 2, 1))).empty());
    EXPECT_EQ(one->MaxStar(), EStars::Zero);
    EXPECT_EQ(one->Retries(), 1);
    EXPECT_FALSE(one->IsCleared());

    one->Finish(ELeave::Full, true);
    EXPECT_EQ(Amounts(one->Finish(ELeave::Full, RunOf(5, 5, 2))), (std::vector<std::string>{"10", "20"}));
    EXPECT_EQ(one->MaxStar(), EStars::Two);
    EXPECT_EQ(Amounts(one->Finish(ELeave::Full, RunOf(5, 5, 1))), (std::vector<std::string>{"30"}));
    EXPECT_TRUE(Amounts(one->Finish(ELeave::Full, RunOf(5, 5, 1))).empty());
    EXPECT_EQ(one->Wins(), 1);
    EXPECT_EQ(one->AutoRuns(), 1u);
    EXPECT_TRUE(one->IsStarCompleted(EStars::Three));

    // A fresh dungeon's first three stars pay One, Two, Three in order.
    auto fresh = Tidewell::MakeObject<Meta::Dungeon>(village.world->Stub(), one->Data(), village.Root().ActCurrent());
    EXPECT_EQ(Amounts(fresh->Finish(ELeave::Full, RunOf(5, 5, 0))), (std::vector<std::string>{"10", "20", "30"}));
    // No star list at all: no rewards rather than an empty list.
    auto bare = Tidewell::MakeObject<Meta::Dungeon>(village.world->Stub(), village.data.ActDungeon("Bare"), nullptr);
    bare->Data()->Stars = {};
    EXPECT_FALSE(bare->Finish(ELeave::Full, RunOf(1, 1, 0)).has_value());
}

TEST(MetaActs, WinsOpenNextersAndClearedActsUnlockTheNext)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    ASSERT_EQ(root.AllActs().size(), 1u);
    auto act = root.ActCurrent();
    const auto& data = *village.data.MetaRoot;
    const auto one = data.AllActs[0]->Entry;
    const auto two = one->Nexters[0];
    const auto three = one->Nexters[1];
    EXPECT_EQ(Names(act->AllDungeons()), std::vector<std::string>{"One"});
    EXPECT_EQ(root.CurrentDungeonName(), "One");

    // A nexter of a dungeon never won cannot be started; nor a dungeon of another act.
    village.Step();
    EXPECT_EQ(act->StartDungeon(two), nullptr);
    EXPECT_EQ(act->StartDungeon(data.AllActs[1]->Entry), nullptr);
    EXPECT_EQ(act->StartDungeon(one), act->AllDungeons()[0]);

    std::vector<std::string> unlocked;
    const auto unlock = [&](const std::shared_ptr<Resources::Act>& next) {
        unlocked.push_back(next->Name());
        root.UnlockAct(next);
    };
    act->AllDungeons()[0]->Finish(ELeave::Full, false);
    // Starting a nexter of a won dungeon opens it.
    const auto started = act->StartDungeon(two);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->Data(), two);
    village.Step();
    const auto opened = village.Events<DungeonOpenedEvent>();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->Dungeon, two);
    EXPECT_EQ(opened[0]->Target, act);
    act->AddDungeon(two);
    village.Step();
    EXPECT_TRUE(village.Events<DungeonOpenedEvent>().empty());

    // Finishing the won entry opens Three; the act is not cleared yet.
    act->FinishDungeon(act->AllDungeons()[0], unlock);
    EXPECT_EQ(Names(act->AllDungeons()), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_TRUE(unlocked.empty());
    EXPECT_EQ(Names(act->ActiveDungeons()), (std::vector<std::string>{"Two", "Three"}));
    for (const auto& dungeon : {act->FindDungeon(two), act->FindDungeon(three)})
        dungeon->Finish(ELeave::Full, false);
    // A won dungeon without nexters unlocks nothing.
    act->FinishDungeon(act->FindDungeon(three), unlock);
    EXPECT_TRUE(unlocked.empty());
    act->FinishDungeon(act->AllDungeons()[0], unlock);
    EXPECT_EQ(unlocked, std::vector<std::string>{"ActTwo"});
    EXPECT_TRUE(act->IsCleared());
    ASSERT_EQ(root.AllActs().size(), 2u);
    EXPECT_EQ(root.ActCurrent()->Data(), data.AllActs[1]);
    // Unlocked once only, and never a disabled act.
    root.UnlockAct(data.AllActs[1]);
    auto disabled = village.data.Act("Closed", village.data.ActDungeon("Shut"));
    disabled->IsEnabled = false;
    root.UnlockAct(disabled);
    root.UnlockAct(nullptr);
    EXPECT_EQ(root.AllActs().size(), 2u);
}

TEST(MetaActs, ALoadedActCatchesUpWithItsData)
{
    MetaTest::MetaWorld village;
    auto act = village.Root().ActCurrent();
    act->AllDungeons()[0]->Finish(ELeave::Full, false);
    // As loaded: the dungeons without their owner, a won dungeon whose nexters are not open.
    act->Initialize();
    EXPECT_EQ(Names(act->AllDungeons()), (std::vector<std::string>{"One", "Two"}));
    for (const auto& dungeon : act->AllDungeons())
        EXPECT_EQ(dungeon->Owner(), act);
    act->FinishTutorial();
    EXPECT_FALSE(act->NeedShowTutorial());
    act->Destroy();
    for (const auto& dungeon : act->AllDungeons())
        EXPECT_TRUE(dungeon->IsDestroyed());
}

TEST(MetaActs, TheRootsActs)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    ASSERT_NE(root.ActTutorial(), nullptr);
    EXPECT_EQ(root.ActTutorial()->Data()->Name(), "Tutorial");
    const auto first = root.ActTutorial();
    root.StartTutorial();
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_NE(root.ActTutorial(), first);
    std::vector<std::string> possible;
    for (const auto& act : root.AllPossibleActs())
        possible.push_back(act->Name());
    EXPECT_EQ(possible, (std::vector<std::string>{"ActOne", "ActTwo"}));

    // Without a tutorial act in the data, none; without acts, no current act.
    auto content = MetaTest::MetaContentBuilder::Village();
    content.MetaRoot->Tutorials = nullptr;
    content.MetaRoot->AllActs = {};
    MetaTest::MetaWorld bare(1.0f, 7, std::move(content));
    EXPECT_EQ(bare.Root().ActTutorial(), nullptr);
    bare.Root().StartTutorial();
    EXPECT_EQ(bare.Root().ActTutorial(), nullptr);
    EXPECT_THROW(bare.Root().ActCurrent(), Sys::InvalidOperationException);
    EXPECT_EQ(bare.Root().CurrentDungeonName(), "");
}

TEST(MetaActs, ALoopInTheNextersEndsTheSearch)
{
    MetaTest::MetaContentBuilder b;
    auto c = b.ActDungeon("C");
    auto bb = b.ActDungeon("B", {c});
    auto a = b.ActDungeon("A", {bb});
    c->Nexters = MetaTest::ArrayOf<std::shared_ptr<Resources::ActDungeon>>({a}); // C leads back to A
    auto act = b.Act("Looped", a);
    auto stray = b.ActDungeon("Stray");
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    EXPECT_EQ(act->FindDungeonParent(c.get()), bb);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(act->FindDungeonParent(stray.get()), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].content, "Dungeon nexters loop (act='Looped' dungeon='A')");
    // A dungeon reached twice without a loop is no loop.
    auto d = b.ActDungeon("D");
    a->Nexters = MetaTest::ArrayOf<std::shared_ptr<Resources::ActDungeon>>({bb, d});
    c->Nexters = MetaTest::ArrayOf<std::shared_ptr<Resources::ActDungeon>>({d});
    log.Clear();
    EXPECT_EQ(act->FindDungeonParent(stray.get()), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    c->Nexters = {};
}
