// The quest trigger scripts over the standard small village: each is a quest's success script
// with a target of 100, so one event shows what it counts without finishing the quest.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/LiveOps/LiveOpsCommands.h"
#include "Meta/Logic/Quests/QuestScript.h"
#include "Meta/Logic/Quests/QuestsFixture.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Meta/Logic/Scripts/QuestTriggers.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

using namespace Meta;
using Common::ScriptVar;
using Common::Resources::ECurrency;
using MetaQuestTest::Script;
using Raid::ELeave;
using Raid::Resources::EDungeonKind;

namespace {

// Holds the content objects that the rows of the case table refer to. The table exists before any
// content does, so its lambdas receive this struct later, filled anew for each row.
struct Targets {
    std::shared_ptr<Raid::Resources::Creature> rat, bat;
    std::shared_ptr<Raid::Resources::Buff> poison, burn;
    std::shared_ptr<Raid::Resources::Card> slash, block;
};

} // namespace

TEST(MetaQuestTriggers, EveryScriptIsRegisteredUnderItsName)
{
    // In registration order.
    const std::vector<std::string> names{
        "OnDungeonFinished", "OnBuildingUpgrade", "OnItemUpgrade",   "OnQuestFinished",  "OnDungeonOpened",
        "OnDungeonTried",    "OnItemUnlock",      "OnPotionUsed",    "OnRelicFound",     "OnDailyDungeonRank",
        "OnSpend",           "OnMonsterKilled",   "OnHealed",          "OnRaidCardUpgraded", "OnCardUsed",    "OnBuffApplied",
        "OnActFirstFail",    "OnDragonPowerLevel", "OnBossesKilled", "OnVillageCharacterLevelUp", "OnDungeonAutoRuns"};
    ScriptTypes::Instantiate();
    std::vector<std::string> registered;
    for (const auto* type : ScriptTypes::AllTypes())
        registered.push_back(type->Name());
    EXPECT_EQ(registered, names);
    // Scripts are grouped by the data type they serve. The count shows that the quest group holds
    // these scripts and no extra ones.
    const auto* family = Common::ScriptTypes::GetScriptsByDataType(Sys::TypeOf<Resources::Quest>());
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->Count(), static_cast<std::int32_t>(names.size()));
    for (const auto& name : names) {
        const auto* type = Common::ScriptTypes::GetScriptTypeGeneric<Resources::Quest>(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->Type().FullName(), "Vorlenmark.Meta." + name);
        // A type must be able to create its script without any variables, hence the null argument.
        EXPECT_TRUE(type->Instantiate<QuestScript>(nullptr) != nullptr) << name;
    }
    EXPECT_EQ(Common::ScriptTypes::GetScriptTypeGeneric<Resources::Quest>("None"), nullptr);
    Resources::QuestScriptInfo info;
    info.ScriptType = "OnSpend";
    EXPECT_EQ(ScriptTypes::GetScriptType(info), Common::ScriptTypes::GetScriptTypeGeneric<Resources::Quest>("OnSpend"));
    // Needed beside the comparison above, because two failed lookups would both give null and
    // compare equal.
    EXPECT_NE(ScriptTypes::GetScriptType(info), nullptr);
    EXPECT_EQ(ScriptTypes::GetScriptType("OnNothing", nullptr), nullptr);

    // Every name offered to data authors but "None" is registered.
    std::vector<std::string> offered;
    for (const auto name : Resources::QuestScriptInfo::SupportedScriptTypes)
        if (name != "None")
            offered.emplace_back(name);
    // The offered names may come in another order than the registered ones, so both sides are
    // sorted. The copy leaves the registration order in names intact, and a name that is missing
    // or listed twice on either side still shows.
    auto sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, sorted);
}

TEST(MetaQuestTriggers, RaidCountersCountWhatTheirListNames)
{
    using Stats = Raid::Statistics;
    // Each row sets up one quest and one raid. The script variables and the quest's lists narrow
    // what is counted, the statistics say what happened in the raid, and the value is the progress
    // expected afterwards.
    const struct Case {
        const char* name;
        const char* script;
        // May be empty: the loop tests it before the call and then gives the script no variables.
        std::function<std::vector<std::shared_ptr<ScriptVar>>(const Targets&)> vars;
        std::function<void(Resources::Quest&, const Targets&)> lists;
        // Called without a test for empty, unlike the two above. A row with nothing to record must
        // still pass a lambda that does nothing, since calling an empty std::function throws.
        std::function<void(Stats&, const Targets&)> stats;
        EDungeonKind kind;
        ELeave leave;
        // Progress is stored as text, so the expected count is a string too.
        const char* value;
    } cases[] = {
        {"all kills without a list", "OnMonsterKilled", {}, {},
         [](Stats& s, const Targets&) { s.EnemiesNormalKilled = 2, s.EnemiesEliteKilled = 1, s.EnemiesBossKilled = 1; },
         EDungeonKind::Regular, ELeave::Full, "4"},
        {"kills of the listed creature", "OnMonsterKilled", {},
         [](Resources::Quest& q, const Targets& t) { q.Creatures = MetaTest::ArrayOf(std::vector{t.rat}); },
         [](Stats& s, const Targets& t) {
             // Three rats and one bat die, but the quest lists only the rat, so 3 of the 4 kills
             // count.
             for (int i = 0; i < 3; ++i)
                 s.AddKill(t.rat);
             s.AddKill(t.bat);
         },
         EDungeonKind::Regular, ELeave::Full, "3"},
        {"bosses", "OnBossesKilled", {}, {}, [](Stats& s, const Targets&) { s.EnemiesBossKilled = 2; },
         EDungeonKind::Regular, ELeave::Dead, "2"},
        {"a daily-dungeon counter ignores a regular raid", "OnBossesKilled",
         [](const Targets&) { return std::vector{ScriptVar::MakeInt("Kind", 4)}; }, {},
         [](Stats& s, const Targets&) { s.EnemiesBossKilled = 2; }, EDungeonKind::Regular, ELeave::Full, "0"},
        {"a daily-dungeon counter counts a daily raid", "OnBossesKilled",
         [](const Targets&) { return std::vector{ScriptVar::MakeInt("Kind", 4)}; }, {},
         [](Stats& s, const Targets&) { s.EnemiesBossKilled = 2; }, EDungeonKind::DailyDungeon, ELeave::Full, "2"},
        {"the listed buff on enemies", "OnBuffApplied",
         [](const Targets&) { return std::vector{ScriptVar::MakeInt("Target", 8)}; },
         [](Resources::Quest& q, const Targets& t) { q.Buffs = MetaTest::ArrayOf(std::vector{t.poison}); },
         [](Stats& s, const Targets& t) {
             // The flag tells a buff put on an enemy (true) from one on oneself (false). Of the
             // three enemy buffs two are the listed poison, and the burn is left out.
             s.AddBuffApplied(t.poison, true), s.AddBuffApplied(t.poison, true), s.AddBuffApplied(t.burn, true);
             // Poison again, but on oneself: counting it would give 3 instead of 2.
             s.AddBuffApplied(t.poison, false);
         },
         EDungeonKind::Regular, ELeave::Full, "2"},
        {"every buff on oneself", "OnBuffApplied",
         [](const Targets&) { return std::vector{ScriptVar::MakeInt("Target", 1)}; }, {},
         [](Stats& s, const Targets& t) { s.AddBuffApplied(t.poison, false), s.AddBuffApplied(t.burn, true); },
         EDungeonKind::Regular, ELeave::Full, "1"},
        {"every card played", "OnCardUsed", {}, {},
         [](Stats& s, const Targets& t) { s.AddCardUsed(t.slash), s.AddCardUsed(t.slash), s.AddCardUsed(t.block); },
         EDungeonKind::Regular, ELeave::Full, "3"},
        {"upgrades of the listed card", "OnRaidCardUpgraded", {},
         [](Resources::Quest& q, const Targets& t) { q.Cards = MetaTest::ArrayOf(std::vector{t.block}); },
         [](Stats& s, const Targets& t) { s.AddCardUpgraded(t.slash), s.AddCardUpgraded(t.block); },
         EDungeonKind::Regular, ELeave::Full, "1"},
        {"healing by items", "OnHealed", {}, {},
         [](Stats& s, const Targets& t) { s.AddHeal(t.slash, 6), s.AddHeal(t.block, 4); }, EDungeonKind::Regular,
         ELeave::Full, "10"},
        {"silver spent", "OnSpend",
         [](const Targets&) { return std::vector{ScriptVar::MakeInt("Type", static_cast<std::int32_t>(ECurrency::Silver))}; },
         {}, [](Stats& s, const Targets&) { s.AddSpend(ECurrency::Silver, 30), s.AddSpend(ECurrency::Gold, 5); },
         EDungeonKind::Regular, ELeave::Full, "30"},
        {"a lost raid", "OnActFirstFail", {}, {}, [](Stats&, const Targets&) {}, EDungeonKind::Regular, ELeave::Dead, "1"},
        {"a won raid is no fail", "OnActFirstFail", {}, {}, [](Stats&, const Targets&) {}, EDungeonKind::Regular,
         ELeave::Full, "0"},
    };
    // Each row gets its own content and village, so no progress carries over from one row to the
    // next.
    for (const auto& c : cases) {
        MetaQuestTest::QuestData data;
        Targets t;
        // The content must be complete before the village is built, because data is moved into it.
        // The shared pointers in t and quest stay valid after the move.
        t.rat = data.content.Add<Raid::Resources::Creature>("Rat");
        t.bat = data.content.Add<Raid::Resources::Creature>("Bat");
        t.poison = data.content.Add<Raid::Resources::Buff>("Poison");
        t.burn = data.content.Add<Raid::Resources::Buff>("Burn");
        t.slash = data.content.RaidCard("Slash", Common::Resources::ERarity::Common);
        t.block = data.content.RaidCard("Block", Common::Resources::ERarity::Common);
        auto quest = data.Quest("Quest", {}, Script(c.script, c.vars ? c.vars(t) : std::vector<std::shared_ptr<ScriptVar>>{}), "100");
        if (c.lists)
            c.lists(*quest, t);
        MetaQuestTest::Village village(std::move(data));
        // The lambda binds this row's targets, as FinishRaid passes on only the statistics to fill
        // in.
        village.FinishRaid(c.kind, [&](Stats& s) { c.stats(s, t); }, c.leave);
        // Active gives null for a quest that is not running, so this must stop the test before the
        // next line follows the pointer.
        ASSERT_NE(village.Active(quest), nullptr) << c.name;
        EXPECT_EQ(village.Active(quest)->ValueCurrent(), c.value) << c.name;
    }
}

TEST(MetaQuestTriggers, AFailOfAnotherActIsNotCounted)
{
    // Each row names the quest's act, the dungeon of the lost raid and the expected count. The
    // entry dungeon of ActOne counts for ActOne (1) but not for ActTwo (0), while the separate
    // LiveOps dungeon counts even for ActTwo (1).
    for (const auto& [act, dungeon, value] : {std::tuple{"ActOne", "One", "1"}, {"ActTwo", "One", "0"},
                                              {"ActTwo", "LiveOps", "1"}}) {
        MetaQuestTest::QuestData data;
        const auto& m = *data.content.MetaRoot;
        // The names are C strings, so one side becomes a std::string to compare the text and not
        // the pointers.
        const auto actData = std::string(act) == "ActOne" ? m.AllActs[0] : m.AllActs[1];
        std::shared_ptr<Resources::Dungeon> dungeonData = m.AllActs[0]->Entry;
        if (std::string(dungeon) == "LiveOps")
            dungeonData = data.content.ActDungeon("LiveOps");
        auto quest = data.Quest("Quest", {}, Script("OnActFirstFail", {ScriptVar::MakeResource("Act", actData)}), "100");
        MetaQuestTest::Village village(std::move(data));
        // The event is posted directly, without playing a raid, so that its dungeon can be picked
        // freely.
        auto evt = Sys::MakeShared<DungeonFinishedEvent>();
        evt->Dungeon = dungeonData;
        evt->Leave = ELeave::Dead;
        village.Post(evt);
        EXPECT_EQ(village.Active(quest)->ValueCurrent(), value) << act << " " << dungeon;
    }
}

TEST(MetaQuestTriggers, ItemConditionsSeeTheirItemAndLevel)
{
    MetaQuestTest::QuestData data;
    const auto& m = *data.content.MetaRoot;
    const auto strike = m.AllCards[0];
    const auto bash = m.AllCards[1];
    // Without an Item variable the script accepts whichever item is unlocked; the next quest
    // accepts only Bash.
    auto anyUnlock = data.Quest("AnyUnlock", {}, Script("OnItemUnlock"));
    auto bashUnlock = data.Quest("BashUnlock", {}, Script("OnItemUnlock", {ScriptVar::MakeResource("Item", bash)}));
    // Level 2 on the event is index 1; a later check sees index 1 as 1.
    auto level2 = data.Quest("Level2", {}, Script("OnItemUpgrade", {ScriptVar::MakeFormula("Condition", "item.level >= 2")}));
    auto potion = data.Quest("Potion", {}, Script("OnItemUpgrade", {ScriptVar::MakeFormula("Condition", "item.type == 3")}));
    MetaQuestTest::Village village(std::move(data));
    auto& root = village.Root();
    // Checked up front so that a later "not done" means the event was refused, not that the quest
    // never started. It also shows that the set-up check finished none of them.
    for (const auto& quest : {anyUnlock, bashUnlock, level2, potion})
        ASSERT_NE(village.Active(quest), nullptr) << quest->Name();

    // The unlock changes the state and the event announces it; the test does both by hand, since
    // the scripts listen to the event.
    root.MagicTower()->UnlockItemNoCheck(strike, 0);
    auto unlocked = Sys::MakeShared<ItemUnlockEvent>();
    unlocked->Item = strike;
    village.Post(unlocked);
    EXPECT_TRUE(village.IsDone(anyUnlock));
    EXPECT_FALSE(village.IsDone(bashUnlock));

    auto upgraded = Sys::MakeShared<ItemUpgradedEvent>();
    upgraded->Item = strike;
    // Level 1 does not meet item.level >= 2, so the quest stays open.
    upgraded->Level = 1;
    village.Post(upgraded);
    EXPECT_FALSE(village.IsDone(level2));
    // Only the event changes, while the tower still holds the card at index 0. The condition is
    // therefore met by the level the event carries.
    upgraded->Level = 2;
    village.Post(upgraded);
    EXPECT_TRUE(village.IsDone(level2));
    // Strike comes from the cards, so its item.type is not the 3 of a potion, whatever level it
    // reaches.
    EXPECT_FALSE(village.IsDone(potion));
}

TEST(MetaQuestTriggers, ProgressReadersRaiseAndNeverLower)
{
    MetaQuestTest::QuestData data;
    const auto& m = *data.content.MetaRoot;
    const auto one = m.AllActs[0]->Entry;
    // These three scripts read their progress from the state of the village instead of adding up
    // events, so they can already have a value at set-up.
    auto runs = data.Quest("Runs", {}, Script("OnDungeonAutoRuns", {ScriptVar::MakeResource("_dungeon", one)}), "3");
    auto smith = data.Quest("Smith", {},
                            Script("OnVillageCharacterLevelUp",
                                   {ScriptVar::MakeResource("Character", m.VillageRelationships->Characters[0])}),
                            "2");
    auto opened = data.Quest("Opened", {}, Script("OnDungeonOpened", {ScriptVar::MakeResource("Dungeon", one->Nexters[0])}));
    MetaQuestTest::Village village(std::move(data));
    auto& root = village.Root();
    // At set-up: no automatic runs yet, the Smith is at level 1 (index 0), Two is not open.
    EXPECT_EQ(village.Active(runs)->ValueCurrent(), "0");
    EXPECT_EQ(village.Active(smith)->ValueCurrent(), "1");
    EXPECT_FALSE(village.IsDone(opened));

    // A saved value above the runs stays.
    village.Active(runs)->ValueCurrent("7");
    const auto dungeon = root.ActCurrent()->AllDungeons()[0];
    // Two finishes bring the dungeon to 2 runs at most, which is below the stored 7.
    for (int i = 0; i < 2; ++i)
        dungeon->Finish(ELeave::Full, true);
    // The event makes the script read the runs again, which is when a lower count could overwrite
    // the stored value.
    auto finished = Sys::MakeShared<DungeonFinishedEvent>();
    finished->Dungeon = one;
    village.Post(finished);
    EXPECT_EQ(village.Active(runs)->ValueCurrent(), "7");

    // The act moves on before the event is posted, so a script that looks at the act when it hears
    // the event finds the next dungeon already open.
    root.ActCurrent()->FinishDungeon(dungeon, [](const auto&) {});
    auto open = Sys::MakeShared<DungeonOpenedEvent>();
    open->Dungeon = one->Nexters[0];
    village.Post(open);
    EXPECT_TRUE(village.IsDone(opened));
}

TEST(MetaQuestTriggers, TheFrameReadsTheQuestAndDropsItsSubscriptions)
{
    MetaQuestTest::QuestData data;
    auto waiting = data.Quest("Waiting", {}, Script("OnMonsterKilled"), "9");
    auto first = data.Quest("First", {}, Script("OnBuildingUpgrade"));
    // This prerequisite asks for 99 kills, which the test never reaches, so Waiting stays inactive
    // throughout. It is also the third quest created, which is why it is found at AllQuests[2]
    // below.
    waiting->Prerequisites = MetaTest::ArrayOf<MetaQuestTest::QuestPtr>({data.Quest("Never", {}, Script("OnMonsterKilled"), "99")});
    waiting->Value = "1 + 1";
    MetaQuestTest::Village village(std::move(data));
    ASSERT_TRUE(village.IsDone(first));

    // A wrapper over a quest that is not active.
    const auto script = std::make_shared<OnMonsterKilled>();
    // The wrapper is built by hand around a quest without stored progress. It gets the quests as a
    // weak pointer and so does not keep them alive.
    QuestWrapper wrapper(village.world->Stub(), waiting, script, village.Root().Environment(), {},
                         std::weak_ptr<const Quests>(village.Root().Quests()), false);
    EXPECT_FALSE(wrapper.IsActive());
    // An inactive quest reads as "0", even though its data starts from the formula 1 + 1.
    EXPECT_EQ(wrapper.Value(), "0");
    EXPECT_EQ(wrapper.IndexTarget(), 0);
    EXPECT_EQ(wrapper.ValueTarget(), 0u);
    // A kill quest without creatures: an empty list.
    EXPECT_EQ(wrapper.IndexTargetMax(), -1);
    // Reading falls back to zero, but a write has no active quest to go to and throws.
    EXPECT_THROW(wrapper.Value("3"), Sys::InvalidOperationException);
    // An empty condition evaluates to false here, not to true.
    EXPECT_FALSE(wrapper.Eval("").ToBoolean());

    // Counting onto a value that is still its formula: 2 + 3.
    const auto kill = village.Quests().Active().GetValueOrDefault(
        village.data.MetaRoot->AllQuests[2], nullptr); // "Never"
    ASSERT_NE(kill, nullptr);
    kill->ValueCurrent("1 + 1");
    // With no script this wrapper counts nothing by itself, so only the explicit call below
    // changes the value.
    QuestWrapper active(village.world->Stub(), kill->Data(), nullptr, village.Root().Environment(), {},
                        std::weak_ptr<const Quests>(village.Root().Quests()), false);
    // The stored text is evaluated first and the sum is written back as a plain number: 1 + 1
    // gives 2, and 2 + 3 is stored as "5".
    active.IncreaseValue(3);
    EXPECT_EQ(kill->ValueCurrent(), "5");

    // The item context: a potion at level 4.
    ItemContext item(village.Root().Environment()->RootContext(), village.data.MetaRoot->AllPotions[0], 4);
    EXPECT_EQ(item.Eval("item.level").Int32(), 4);
    EXPECT_EQ(item.Eval("item.type").Int32(), 3);
    // The item context answers for "item" alone and passes other names to its parent, here the
    // root context.
    EXPECT_EQ(item.Eval("townhall.level").Int32(), village.Root().TownHall()->Level());
    // Formulas may only read the item: writing a variable through its host throws.
    EXPECT_THROW(item.GetVariableHost("item")->Set("level", Sys::Box::From(1)), Sys::NotImplementedException);

    // The dungeon context names its dungeon but holds no values.
    DungeonContext dungeon(village.Root().Environment()->RootContext(), village.data.MetaRoot->AllActs[0]->Entry);
    Sys::Box none;
    // An unknown value is reported by returning false, not by an exception, while changing the
    // host does throw.
    EXPECT_FALSE(dungeon.GetVariableHost("dungeon")->Get("level", none));
    EXPECT_THROW(dungeon.GetVariableHost("dungeon")->Remove("level"), Sys::NotImplementedException);
    // The very same object comes back, so the name was passed on to the root context and not
    // copied. The cast brings both sides to one pointer type.
    EXPECT_EQ(dungeon.GetVariableHost("townhall"), std::static_pointer_cast<Common::IVariableHost>(village.Root().TownHall()));

    // A destroyed wrapper hears no more events.
    auto subscribed = std::make_shared<OnMonsterKilled>();
    // The quest is active and the script is real, so until OnDestroy this wrapper would count
    // kills beside the quest's own script.
    QuestWrapper dropped(village.world->Stub(), kill->Data(), subscribed, village.Root().Environment(), {},
                         std::weak_ptr<const Quests>(village.Root().Quests()), false);
    dropped.OnDestroy();
    village.FinishRaid(EDungeonKind::Regular, [](Raid::Statistics& s) { s.EnemiesNormalKilled = 1; });
    // Only the container's own script counted the kill.
    EXPECT_EQ(kill->ValueCurrent(), "6");
}

// The rank looks at the current group's league when a reward of its own league is paid, and at
// every check; rewards of other leagues pass it by.
TEST(MetaQuestTriggers, DailyDungeonRankReadsTheCurrentLeague)
{
    using ELeague = Resources::DailyDungeon::ELeague;
    MetaQuestTest::QuestData data;
    auto& daily = *data.content.MetaRoot->DailyDungeon;
    daily.Dungeon = data.content.Add<Resources::Dungeon>("DailyRooms");
    // The order of the entries matters, because a group's state refers to a league by its place in
    // this list: Iron2 stands at index 1.
    for (const auto league : {ELeague::Novice3, ELeague::Iron2, ELeague::Gold1}) {
        Resources::DailyDungeon::LeagueData entry;
        entry.League = league;
        MetaTest::Append(daily.Leagues, entry);
    }
    // Captures data by reference, so it may be used only until data is moved into the village
    // below.
    const auto rank = [&](const char* name, ELeague league) {
        return data.Quest(name, {}, Script("OnDailyDungeonRank", {ScriptVar::MakeInt("League", static_cast<std::int32_t>(league))}));
    };
    auto novice = rank("Novice", ELeague::Novice2);
    auto iron = rank("Iron", ELeague::Iron2);
    auto gold = rank("Gold", ELeague::Gold1);
    MetaQuestTest::Village village(std::move(data));
    // No group yet: nothing to read.
    for (const auto& quest : {novice, iron, gold})
        ASSERT_NE(village.Active(quest), nullptr) << quest->Name();

    auto refresh = Sys::MakeShared<RefreshDailyDungeonStateCommand>();
    refresh->GroupUid = "g1";
    refresh->State = {1, 1, 5}; // Iron2
    // The rows below rely on the group being in Iron2, so a refused command ends the test here.
    ASSERT_TRUE(village.Send(refresh));
    const auto reward = [&](ELeague league) {
        auto evt = Sys::MakeShared<ApplyDailyDungeonRewardEvent>();
        evt->League = league;
        village.Post(evt);
    };
    // The rows run in order on one village. A quest finishes only if the reward is paid for its
    // own league and the group's league is high enough, so Novice stays open even when Iron2 is
    // paid.
    const struct {
        ELeague paid;
        bool novice, iron, gold;
    } steps[] = {
        {ELeague::Novice3, false, false, false}, // nobody's league
        {ELeague::Gold1, false, false, false},   // Gold's, but the group plays Iron2
        {ELeague::Iron2, false, true, false},
    };
    for (const auto& step : steps) {
        reward(step.paid);
        EXPECT_EQ(village.IsDone(novice), step.novice) << static_cast<int>(step.paid);
        EXPECT_EQ(village.IsDone(iron), step.iron) << static_cast<int>(step.paid);
        EXPECT_EQ(village.IsDone(gold), step.gold) << static_cast<int>(step.paid);
    }

    // The next check (the set-up after a load) finds Iron2 above Novice2.
    const auto loaded = village.Reload();
    auto& quests = *loaded->Root()->Quests();
    quests.CheckItems();
    // A check needs no reward event and compares only the ranks, so a group in Iron2 satisfies
    // Novice2. Gold1 is above Iron2 and stays open.
    EXPECT_TRUE(quests.Done().ContainsKey(novice));
    EXPECT_FALSE(quests.Done().ContainsKey(gold));
}
