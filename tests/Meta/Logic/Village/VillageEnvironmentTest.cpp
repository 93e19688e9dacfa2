// The village environment over the standard small village: act One opens with dungeon One, whose
// win opens Two and Three; a tutorial act with Tutorial1; every research item starts locked.

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Scripts/Contexts.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/RootContext.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Meta/Logic/Village/VillageEnvironment.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using namespace Meta;

namespace {

// Turns dungeons into their static names in list order, so one comparison checks content and order
// and a failure prints readable names. Each dungeon needs its static data, which is read without a
// check.
std::vector<std::string> Names(const std::vector<std::shared_ptr<DungeonBase>>& dungeons)
{
    std::vector<std::string> names;
    for (const auto& dungeon : dungeons)
        names.push_back(dungeon->BaseData()->Name());
    return names;
}

} // namespace

TEST(VillageEnvironment, DungeonsByActAndTheirStates)
{
    // The environment is taken once, before the win, and the same pointer is used for the checks
    // after it.
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    const auto env = root.Environment();
    ASSERT_NE(env, nullptr);
    const auto one = root.ActCurrent()->Data()->Entry;
    const auto two = one->Nexters[0];
    // The entry of the second act stands for a dungeon that stays closed through the whole test,
    // also after the win.
    const auto four = village.data.MetaRoot->AllActs[1]->Entry;

    // The tutorial act comes after the acts; live-ops dungeons need a mode state.
    EXPECT_EQ(Names(env->ActiveDungeons()), (std::vector<std::string>{"One", "Tutorial1"}));
    EXPECT_TRUE(env->ClearedDungeons().empty());
    EXPECT_TRUE(env->LiveOpsDungeons().empty());
    EXPECT_TRUE(env->IsDungeonOpened(one));
    EXPECT_FALSE(env->IsDungeonCleared(one));
    EXPECT_FALSE(env->IsDungeonOpened(four));

    // A win clears One (still opened) and opens Two and Three; the views read the root afresh.
    const auto& act = root.ActCurrent();
    const auto dungeon = act->AllDungeons()[0];
    // A win takes two calls in this order: the dungeon records its own result, then the act is
    // told and opens the dungeons that follow. The checks below hold only after both.
    dungeon->Finish(Raid::ELeave::Full, false);
    act->FinishDungeon(dungeon, [](const auto&) {});
    EXPECT_EQ(Names(env->ActiveDungeons()), (std::vector<std::string>{"Two", "Three", "Tutorial1"}));
    EXPECT_EQ(Names(env->ClearedDungeons()), (std::vector<std::string>{"One"}));
    EXPECT_TRUE(env->IsDungeonOpened(one));
    EXPECT_TRUE(env->IsDungeonCleared(one));
    EXPECT_TRUE(env->IsDungeonOpened(two));
    EXPECT_FALSE(env->IsDungeonCleared(two));
    EXPECT_FALSE(env->IsDungeonOpened(four));

    // Lookup goes from static data to the live dungeon and returns the very object the act holds.
    // Data whose dungeon is not opened and a null pointer both give null, not an error.
    EXPECT_EQ(env->FindDungeon(std::shared_ptr<Resources::Dungeon>(one)), dungeon);
    EXPECT_EQ(env->FindDungeon(std::shared_ptr<Resources::Dungeon>(four)), nullptr);
    EXPECT_EQ(env->FindDungeon(std::shared_ptr<Resources::Dungeon>()), nullptr);
}

TEST(VillageEnvironment, UnlockedItemsRelicsFirst)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    const auto env = root.Environment();
    const auto& m = *village.data.MetaRoot;
    EXPECT_TRUE(env->AllItems().empty());

    // The card is unlocked before the relics so that the order of the result below cannot come
    // from the order of unlocking.
    root.UpgradeItemToLevel({CurrencyEntry(ECurrency::TokenCard, m.AllCards[0]), 2, {}});
    root.UpgradeItemToLevel({CurrencyEntry(ECurrency::TokenRelic, m.AllRelics[0]), 1, {}});
    root.UpgradeItemToLevel({CurrencyEntry(ECurrency::TokenRelic, m.AllRelics[1]), 3, {}});

    const auto items = env->AllItems();
    ASSERT_EQ(items.size(), 3u);
    // UpgradeItemToLevel counts levels from 1, while the list reports upgrades from 0: the relics
    // raised to levels 1 and 3 appear as 0 and 2, and the card raised to level 2 appears as 1.
    const std::vector<std::pair<std::shared_ptr<Resources::ResearchItemBase>, std::int32_t>> expected{
        {m.AllRelics[0], 0}, {m.AllRelics[1], 2}, {m.AllCards[0], 1}};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(env->Cards().size(), 1u);
    EXPECT_EQ(env->Relics().size(), 2u);
    EXPECT_TRUE(env->Potions().empty());
    EXPECT_TRUE(env->Equipment().empty());
}

// Compares each answer of the environment with the root's own, by pointer for the buildings, so it
// must hand out the root's objects and not copies.
TEST(VillageEnvironment, ActionsReachTheRoot)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    const auto env = root.Environment();

    EXPECT_EQ(env->Hall(), root.TownHall());
    EXPECT_EQ(env->Tower(), root.MagicTower());
    EXPECT_EQ(env->Forge(), root.Forge());
    EXPECT_EQ(env->Laboratory(), root.Laboratory());
    EXPECT_EQ(env->Merchant(), root.Merchant());
    EXPECT_EQ(env->VillageRelationships(), root.VillageRelationships());
    // Checked first, because two null pointers would also compare equal on the next line.
    ASSERT_NE(root.Offers(), nullptr);
    EXPECT_EQ(env->Offers(), root.Offers());
    EXPECT_EQ(env->DailyDungeon(), root.DailyDungeon());
    EXPECT_FALSE(env->TryUnlockSpecialOffer(nullptr)) << "the container refuses an offer without data";
    EXPECT_EQ(env->Data(), village.data.MetaRoot);
    EXPECT_EQ(env->UserId(), "user");
    EXPECT_FALSE(env->IsLiveOpsAdmin());
    const auto info = env->UserInfo();
    EXPECT_EQ(info.Nickname, root.Nickname());
    EXPECT_EQ(info.Level, root.DragonPower()->CurrentLevel());
    EXPECT_EQ(info.Flags, 0);

    EXPECT_EQ(env->GetEnergyMax(ECurrency::Energy), 25);
    // Adding is relative and setting is absolute: 25 + 5 gives 30, then 40 replaces it. The 30 is
    // read from the root to show that the change was written through.
    EXPECT_TRUE(env->AddEnergyMax(ECurrency::Energy, 5));
    EXPECT_EQ(root.EnergyMax(), 30);
    EXPECT_TRUE(env->SetEnergyMax(ECurrency::Energy, 40));
    EXPECT_EQ(env->GetEnergyMax(ECurrency::Energy), 40);
    // Gold has no energy pool, so the call reports false and does not throw.
    EXPECT_FALSE(env->AddEnergyMax(ECurrency::Gold, 5));

    auto reward = village.data.Add<Common::Resources::CurrenciesRewardData>("Reward");
    reward->Items = MetaTest::ArrayOf<Common::Resources::CurrencyReward>(
        {{CurrencyEntry(ECurrency::Silver), Sys::MakeShared<Platform::Logic::Resources::PStringData>("15")}});
    // The silver is read before the reward, so the check holds whatever amount the village starts
    // with. The reward's amount is given as the text "15" and must arrive as the number 15.
    const auto silver = root.Silver();
    EXPECT_TRUE(env->ApplyReward(reward, "Test"));
    EXPECT_EQ(root.Silver(), silver + 15);
    // A null reward counts as applied: there is nothing to give, and the caller sees success.
    EXPECT_TRUE(env->ApplyReward(std::shared_ptr<Common::Resources::BaseRewardData>(), "Test"));

    EXPECT_FALSE(env->IsItemUpgradedOnMax(village.data.MetaRoot->AllCards[0]));
}

TEST(VillageEnvironment, RootContextNamesTheBuildings)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    const auto context = root.Environment()->RootContext();
    ASSERT_NE(context, nullptr);
    // The environment returns the root's own context object, so script variables are shared
    // between the two.
    EXPECT_EQ(context, std::static_pointer_cast<Common::BaseContext>(root.Context()));
    for (const char* name : {"townhall", "forge", "laboratory", "magictower", "merchant", "dragonpower"})
        EXPECT_NE(context->GetVariableHost(name), nullptr) << name;
    EXPECT_EQ(context->GetVariableHost("townhall"), std::static_pointer_cast<Common::IVariableHost>(root.TownHall()));
    // Only the registered names resolve: "hall" is unknown though the environment has a Hall(). A
    // building is a host and not a variable, so asking for "townhall" as a variable gives null as
    // well.
    EXPECT_EQ(context->GetVariableHost("hall"), nullptr);
    EXPECT_EQ(context->GetScriptVariable("townhall"), nullptr);
    // Runs a whole expression, so the name lookup, the host's "level" and the arithmetic are
    // tested together.
    EXPECT_EQ(context->Eval("townhall.level + 1").Int32(), root.TownHall()->Level() + 1);
}

TEST(VillageEnvironment, RebuiltAfterLoadAndGoneWithItsRoot)
{
    MetaTest::MetaWorld village;
    // Declared outside the block so that it outlives the reloaded world, which is destroyed at the
    // closing brace.
    std::shared_ptr<IVillageEnvironment> env;
    {
        auto loaded = village.Reload();
        auto& root = *loaded->Root();
        env = root.Environment();
        ASSERT_NE(env, nullptr);
        // The loaded root builds an environment of its own; one shared with the first village
        // would answer for the wrong root.
        EXPECT_NE(env, village.Root().Environment());
        EXPECT_EQ(env->Hall(), root.TownHall());
        EXPECT_EQ(Names(env->ActiveDungeons()), (std::vector<std::string>{"One", "Tutorial1"}));
    }
    // Holding the environment does not keep its root alive. Once the root is gone a call throws,
    // so a caller that stores the pointer must expect this.
    EXPECT_THROW(env->Hall(), Sys::InvalidOperationException);
}
