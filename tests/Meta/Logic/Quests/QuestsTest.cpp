// The quests container over the standard small village: quests spawn, count from world events,
// finish and are claimed through the root's reward application; only active and done quests are
// stored, and the scripts are rebuilt after a load.

#include <gtest/gtest.h>

#include <array>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/LiveOps/LiveOpsCommands.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/UniqueOffers.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Quests/QuestsFixture.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Support/LogCapture.h"

using namespace Meta;
using MetaQuestTest::Script;
using Raid::Resources::EDungeonKind;

namespace {

void Kills(Raid::Statistics& stats, std::uint32_t normal, std::uint32_t bosses = 0)
{
    stats.EnemiesNormalKilled = normal;
    stats.EnemiesBossKilled = bosses;
}

std::size_t CountOf(const std::vector<std::string>& lines, const std::string& part)
{
    std::size_t count = 0;
    for (const auto& line : lines)
        count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

} // namespace

TEST(MetaQuests, SpawnCountFinishAndClaim)
{
    MetaQuestTest::QuestData data;
    auto kill = data.Quest("Kill", {}, Script("OnMonsterKilled"), "3");
    kill->Reward = data.Silver("KillReward", "15");
    MetaQuestTest::Village village(std::move(data));

    // No spawn script and no prerequisites: active at the first check, value from the data.
    const auto quest = village.Active(kill);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->ValueCurrent(), "0");
    EXPECT_EQ(quest->ValueTarget(), 3u);
    EXPECT_FALSE(quest->IsFinished());

    village.FinishRaid(EDungeonKind::Regular, [](auto& s) { Kills(s, 2); });
    EXPECT_EQ(quest->ValueCurrent(), "2");
    EXPECT_FALSE(quest->IsFinished());
    EXPECT_TRUE(village.Events<QuestFinishedEvent>().empty());

    village.FinishRaid(EDungeonKind::Regular, [](auto& s) { Kills(s, 0, 1); });
    EXPECT_EQ(quest->ValueCurrent(), "3");
    EXPECT_TRUE(quest->IsFinished());
    EXPECT_TRUE(village.IsDone(kill));
    ASSERT_EQ(village.Events<QuestFinishedEvent>().size(), 1u);
    EXPECT_EQ(village.Events<QuestFinishedEvent>()[0]->Target, quest);
    // Finished: its scripts are gone, so later raids count no more.
    EXPECT_FALSE(village.Quests().IsSetUp(kill));
    village.FinishRaid(EDungeonKind::Regular, [](auto& s) { Kills(s, 5); });
    EXPECT_EQ(quest->ValueCurrent(), "3");

    const auto silver = village.Root().Silver();
    EXPECT_FALSE(village.Send(Sys::MakeShared<ClaimQuestRewardCommand>()));
    EXPECT_TRUE(village.Send(Sys::MakeShared<ClaimQuestRewardCommand>(quest)));
    EXPECT_EQ(village.Root().Silver(), silver + 15);
    EXPECT_EQ(village.Active(kill), nullptr);
    EXPECT_TRUE(quest->IsDestroyed());
    EXPECT_TRUE(village.IsDone(kill));
    // A second claim pays nothing.
    EXPECT_FALSE(village.Send(Sys::MakeShared<ClaimQuestRewardCommand>(quest)));
    EXPECT_EQ(village.Root().Silver(), silver + 15);
}

TEST(MetaQuests, AQuestStartsWhenItsPrerequisiteFinishesAndAnAutoQuestPaysAtOnce)
{
    MetaQuestTest::QuestData data;
    auto first = data.Quest("First", {}, Script("OnBossesKilled"), "1");
    // Ready at once: an empty condition holds on every check.
    auto second = data.Quest("Second", Script("OnQuestFinished"), Script("OnBuildingUpgrade"));
    second->Prerequisites = MetaTest::ArrayOf<MetaQuestTest::QuestPtr>({first});
    second->Flags = Resources::EQuestFlag::Auto;
    second->Reward = data.Silver("SecondReward", "7");
    auto hidden = data.Quest("Hidden", {}, Script("OnBuildingUpgrade"));
    hidden->Flags = Resources::EQuestFlag::Hidden;
    MetaQuestTest::Village village(std::move(data));

    EXPECT_NE(village.Active(first), nullptr);
    EXPECT_EQ(village.Active(second), nullptr);
    EXPECT_TRUE(village.Quests().IsSetUp(second));
    EXPECT_FALSE(village.Quests().IsSetUp(hidden));
    EXPECT_EQ(village.Active(hidden), nullptr);

    const auto silver = village.Root().Silver();
    village.FinishRaid(EDungeonKind::Regular, [](auto& s) { Kills(s, 0, 1); });
    // In one step: First finishes, Second's spawn script hears of it, starts, is already
    // satisfied, finishes and, being automatic, is claimed.
    EXPECT_TRUE(village.IsDone(first));
    EXPECT_TRUE(village.IsDone(second));
    EXPECT_EQ(village.Active(second), nullptr);
    EXPECT_EQ(village.Root().Silver(), silver + 7);
    EXPECT_EQ(village.Events<QuestSpawnedEvent>().size(), 1u);
    EXPECT_EQ(village.Events<QuestFinishedEvent>().size(), 2u);
    EXPECT_FALSE(village.IsDone(hidden));
}

TEST(MetaQuests, SavedAndLoadedWithScriptsRebuilt)
{
    MetaQuestTest::QuestData data;
    auto kill = data.Quest("Kill", {}, Script("OnMonsterKilled"), "5");
    auto done = data.Quest("Done", {}, Script("OnBuildingUpgrade"));
    MetaQuestTest::Village village(std::move(data));
    village.FinishRaid(EDungeonKind::Regular, [](auto& s) { Kills(s, 2); });
    ASSERT_EQ(village.Active(kill)->ValueCurrent(), "2");
    ASSERT_TRUE(village.IsDone(done));

    const auto loaded = village.Reload();
    auto& quests = *loaded->Root()->Quests();
    const auto quest = quests.Active().GetValueOrDefault(kill, nullptr);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->ValueCurrent(), "2");
    EXPECT_EQ(quest->ValueTarget(), 5u);
    EXPECT_TRUE(quests.Done().ContainsKey(done));
    // The finished but unclaimed quest stays active and is not set up again.
    EXPECT_TRUE(quests.Active().ContainsKey(done));
    EXPECT_FALSE(quests.IsSetUp(kill));

    quests.CheckItems();
    EXPECT_TRUE(quests.IsSetUp(kill));
    EXPECT_FALSE(quests.IsSetUp(done));
    auto evt = Sys::MakeShared<DungeonFinishedEvent>();
    evt->Stats.EnemiesEliteKilled = 3;
    loaded->Stub().SendEvent(evt);
    loaded->DoStep(nullptr);
    EXPECT_EQ(quest->ValueCurrent(), "5");
    EXPECT_TRUE(quest->IsFinished());
    EXPECT_TRUE(loaded->Root()->OnClaimQuestReward(ClaimQuestRewardCommand(quests.Active().GetValueOrDefault(done, nullptr))));
}

TEST(MetaQuests, BadQuestsAreLoggedAndLeftOut)
{
    MetaQuestTest::QuestData data;
    auto unknown = data.Quest("Unknown", {}, Script("OnNothingAtAll"));
    auto noSuccess = data.Quest("NoSuccess", {}, Script("None"));
    auto negative = data.Quest("Negative", {}, Script("OnMonsterKilled"), "0 - 4");
    auto fine = data.Quest("Fine", {}, Script("OnMonsterKilled"), "2");
    TestSupport::LogCapture::Instance().Clear();
    MetaQuestTest::Village village(std::move(data));

    const auto problems = MetaTest::ProblemLines();
    EXPECT_EQ(CountOf(problems, "Missed script type (name='OnNothingAtAll')"), 1u);
    EXPECT_EQ(CountOf(problems, "quest='Unknown'"), 1u);
    EXPECT_EQ(CountOf(problems, "Success script setup needed (quest='NoSuccess')"), 1u);
    EXPECT_EQ(CountOf(problems, "Quest target below zero (quest='Negative' target=-4)"), 1u);
    EXPECT_FALSE(village.Quests().IsSetUp(unknown));
    EXPECT_FALSE(village.Quests().IsSetUp(noSuccess));
    EXPECT_TRUE(village.Quests().IsSetUp(fine));
    ASSERT_NE(village.Active(fine), nullptr);
    // The negative target reads as 0: the first raid finishes the quest.
    ASSERT_NE(village.Active(negative), nullptr);
    EXPECT_EQ(village.Active(negative)->ValueTarget(), 0u);
    village.FinishRaid(EDungeonKind::Regular, [](auto& s) { Kills(s, 0); });
    EXPECT_TRUE(village.IsDone(negative));
    EXPECT_FALSE(village.IsDone(fine));
}

TEST(MetaQuests, TargetIndexDrawsFromTheProfileGenerator)
{
    const auto run = [](std::size_t creatures) {
        MetaQuestTest::QuestData data;
        auto quest = data.Quest("Hunt", {}, Script("OnMonsterKilled"), "1");
        std::vector<std::shared_ptr<Raid::Resources::Creature>> list;
        for (std::size_t i = 0; i < creatures; ++i)
            list.push_back(data.content.Add<Raid::Resources::Creature>("Beast" + std::to_string(i)));
        quest->Creatures = MetaTest::ArrayOf(std::move(list));
        MetaQuestTest::Village village(std::move(data));
        return std::pair{quest->TargetIndexMax(), village.Active(quest)->IndexTarget()};
    };
    // No list and a one-element list take index 0 without a draw; an empty list's maximum is -1.
    EXPECT_EQ(run(0), std::pair(-1, 0));
    EXPECT_EQ(run(1), std::pair(0, 0));
    const auto [max, index] = run(5);
    EXPECT_EQ(max, 4);
    EXPECT_GE(index, 0);
    EXPECT_LE(index, 4);
    EXPECT_EQ(run(5).second, index);
}

// The success script picks the one target list a quest reads, for its values and for the editor.
TEST(MetaQuests, TheSuccessScriptPicksTheTargetList)
{
    MetaQuestTest::QuestData data;
    auto& content = data.content;
    auto quest = data.Quest("Target", {}, Script("OnBossesKilled"), "1");
    const auto creature = content.Add<Raid::Resources::Creature>("Beast");
    const auto potion = content.Add<Raid::Resources::Potion>("Tonic");
    const auto buff = content.Add<Raid::Resources::Buff>("Rage");
    const auto card = content.Add<Raid::Resources::Card>("Strike");
    const auto healer = content.Add<Raid::Resources::Card>("Mend");
    quest->Creatures = MetaTest::ArrayOf<std::shared_ptr<Raid::Resources::Creature>>({creature});
    quest->Potions = MetaTest::ArrayOf<std::shared_ptr<Raid::Resources::Potion>>({potion});
    quest->Buffs = MetaTest::ArrayOf<std::shared_ptr<Raid::Resources::Buff>>({buff});
    quest->Cards = MetaTest::ArrayOf<std::shared_ptr<Raid::Resources::Card>>({card});
    quest->RarityItems = MetaTest::ArrayOf<std::shared_ptr<Raid::Resources::RarityItem>>({healer});
    using Shown = std::array<bool, 5>; // creatures, potions, buffs, cards, rarity items
    const struct {
        const char* script;
        std::shared_ptr<Platform::Logic::Resources::Resource> first;
        Shown shown;
        bool upgraded;
    } cases[] = {
        {"OnMonsterKilled", creature, {true, false, false, false, false}, false},
        {"OnPotionUsed", potion, {false, true, false, false, false}, false},
        {"OnBuffApplied", buff, {false, false, true, false, false}, false},
        {"OnCardUsed", card, {false, false, false, true, false}, false},
        {"OnRaidCardUpgraded", card, {false, false, false, true, false}, true},
        {"OnHealed", healer, {false, false, false, false, true}, false},
        {"OnBossesKilled", nullptr, {false, false, false, false, false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        quest->Success.ScriptType = c.script;
        EXPECT_EQ(quest->GetValue(0), c.first);
        EXPECT_EQ(quest->GetValue(1), nullptr);
        EXPECT_EQ(quest->GetValue(-1), nullptr);
        EXPECT_EQ((Shown{quest->IsShowCreaturesList(), quest->IsShowPotionsList(), quest->IsShowBuffsList(),
                         quest->IsShowCardsList(), quest->IsShowRarityItemsList()}),
                  c.shown);
        EXPECT_EQ(quest->IsRaidItemUpgradedType(), c.upgraded);
    }
}

TEST(MetaQuests, DebugSpawnSkipsPrerequisitesAndDebugFinishFinishes)
{
    MetaQuestTest::QuestData data;
    auto first = data.Quest("First", {}, Script("OnBossesKilled"), "5");
    auto second = data.Quest("Second", {}, Script("OnBossesKilled"), "5");
    second->Prerequisites = MetaTest::ArrayOf<MetaQuestTest::QuestPtr>({first});
    auto hidden = data.Quest("Hidden", {}, Script("OnBossesKilled"));
    hidden->Flags = Resources::EQuestFlag::Hidden;
    MetaQuestTest::Village village(std::move(data));
    auto& quests = village.Quests();
    ASSERT_EQ(village.Active(second), nullptr);

    const struct {
        EDebugQuestCommand command;
        const char* name;
        bool answer;
    } steps[] = {
        {EDebugQuestCommand::Spawn, "Second", true},  // prerequisites not asked
        {EDebugQuestCommand::Spawn, "Second", false}, // active already
        {EDebugQuestCommand::Spawn, "Hidden", false}, // never set up
        {EDebugQuestCommand::Finish, "Nobody", false},
        {EDebugQuestCommand::Finish, "First", true},
        {EDebugQuestCommand::Spawn, "First", false},  // not set up once finished
    };
    for (const auto& step : steps)
        EXPECT_EQ(quests.DebugChangeQuestCommand(step.command, step.name), step.answer)
            << static_cast<int>(step.command) << " " << step.name;
    EXPECT_NE(village.Active(second), nullptr);
    EXPECT_TRUE(village.IsDone(first));
    EXPECT_FALSE(village.IsDone(second));
}

// The daily-dungeon quests join when a group of a joinable season starts after the mode's tutorial
// was shown, once per load; a season that closes takes the active and done ones away.
TEST(MetaQuests, DailyDungeonQuestsFollowTheSeason)
{
    using ESeasonState = LiveOpsMode::ESeasonState;
    MetaQuestTest::QuestData data;
    data.content.MetaRoot->DailyDungeon->Dungeon = data.content.Add<Resources::Dungeon>("DailyRooms");
    auto bosses = data.Quest("DailyBosses", {}, Script("OnBossesKilled"), "5");
    auto instant = data.Quest("DailyInstant", {}, Script("OnBuildingUpgrade"));
    for (const auto& quest : {bosses, instant})
        quest->Mode = Resources::EQuestKind::DailyDungeon;
    auto regular = data.Quest("Regular", {}, Script("OnBossesKilled"), "5");
    MetaQuestTest::Village village(std::move(data));
    ASSERT_NE(village.Active(regular), nullptr);
    const auto mode = village.Root().DailyDungeon();
    ASSERT_NE(mode, nullptr);

    const auto season = [&](ESeasonState state) {
        auto toggle = Sys::MakeShared<ToggleLiveOpsCommand>();
        toggle->Kind = EDungeonKind::DailyDungeon;
        toggle->Info.State = state;
        ASSERT_TRUE(village.Send(toggle));
        village.Step();
    };
    const auto group = [&](const char* uid) {
        auto refresh = Sys::MakeShared<RefreshDailyDungeonStateCommand>();
        refresh->GroupUid = uid;
        ASSERT_TRUE(village.Send(refresh));
        village.Step();
    };
    season(ESeasonState::Active);
    group("g1"); // the tutorial is not shown yet
    EXPECT_FALSE(village.Quests().IsSetUp(bosses));

    mode->SetTutorialShowed();
    TestSupport::LogCapture::Instance().Clear();
    group("g2");
    ASSERT_NE(village.Active(bosses), nullptr);
    EXPECT_TRUE(village.IsDone(instant));
    std::size_t logged = 0;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        logged += line.content.starts_with("Daily dungeon quests initialized (count=2 success=True time=") ? 1 : 0;
    EXPECT_EQ(logged, 1u);

    season(ESeasonState::Inactive);
    EXPECT_EQ(village.Active(bosses), nullptr);
    EXPECT_FALSE(village.IsDone(instant));
    EXPECT_FALSE(village.Quests().Active().ContainsKey(instant));
    EXPECT_NE(village.Active(regular), nullptr);
    // Killing bosses now counts for nobody but the regular quest.
    village.FinishRaid(EDungeonKind::Regular, [](auto& s) { Kills(s, 0, 5); });
    EXPECT_TRUE(village.IsDone(regular));
    EXPECT_FALSE(village.IsDone(bosses));

    // A new season before the next load sets nothing up again.
    season(ESeasonState::Active);
    group("g3");
    EXPECT_EQ(village.Active(bosses), nullptr);
    EXPECT_FALSE(village.IsDone(instant));
}

namespace {

// A calendar with one reward to win (so it is not complete) and a ticket quest of one boss kill.
std::pair<std::shared_ptr<Resources::Quest>, std::shared_ptr<Resources::FortunesCalendarOfferData>>
TicketCalendar(MetaQuestTest::QuestData& data)
{
    auto ticket = data.Quest("Ticket", {}, Script("OnBossesKilled"), "1");
    ticket->Mode = Resources::EQuestKind::FortunesCalendar;
    auto calendar = data.content.Add<Resources::FortunesCalendarOfferData>("Calendar");
    calendar->LifeTimeInSeconds = 0;
    calendar->TicketQuest = ticket;
    using ERewardType = Resources::FortunesCalendarOfferData::ERewardType;
    calendar->Rewards = MetaTest::ArrayOf<Resources::FortunesCalendarOfferData::FortuneReward>(
        {{ERewardType::Small, data.Silver("Spin", "10")}});
    calendar->Steps = MetaTest::ArrayOf<ERewardType>({ERewardType::Small});
    // Listed in the shop, so a saved profile's calendar finds its data again.
    auto shop = data.content.Add<Common::Resources::PurchasingRoot>("Shop");
    shop->AllItems = MetaTest::ArrayOf<std::shared_ptr<Common::Resources::PurchasableItemData>>({calendar});
    data.content.MetaRoot->PurchasingRoot = shop;
    return {ticket, calendar};
}

} // namespace

// A calendar waiting for its free ticket runs its ticket quest, also after a load; the free ticket
// takes the quest out of the active and done quests.
TEST(MetaQuests, ACalendarRunsItsTicketQuestUntilTheFreeTicket)
{
    MetaQuestTest::QuestData data;
    const auto [ticket, calendar] = TicketCalendar(data);
    MetaQuestTest::Village village(std::move(data));
    EXPECT_FALSE(village.Quests().IsSetUp(ticket)); // no calendar yet

    auto& offers = *village.Root().Offers();
    ASSERT_TRUE(offers.TryUnlockUniqueOffer(calendar));
    village.Step();
    ASSERT_NE(village.Active(ticket), nullptr);

    const auto loaded = village.Reload();
    auto& quests = *loaded->Root()->Quests();
    EXPECT_FALSE(quests.IsSetUp(ticket));
    quests.CheckItems();
    EXPECT_TRUE(quests.IsSetUp(ticket));

    village.FinishRaid(EDungeonKind::Regular, [](auto& s) { Kills(s, 0, 1); });
    ASSERT_TRUE(village.IsDone(ticket));
    ASSERT_TRUE(offers.AddFortunesCalendarTickets(calendar, 1, false));
    village.Step();
    EXPECT_FALSE(village.IsDone(ticket));
    EXPECT_EQ(village.Active(ticket), nullptr);
    EXPECT_FALSE(village.Quests().IsSetUp(ticket));
}

// The ticket quest's reward is the calendar's free ticket: claiming it reaches the calendar, which
// then needs the quest no more.
TEST(MetaQuests, TheTicketQuestsRewardIsTheCalendarsFreeTicket)
{
    MetaQuestTest::QuestData data;
    const auto [ticket, calendar] = TicketCalendar(data);
    auto reward = data.content.Add<Common::Resources::CurrencyRewardData>("FreeTicket");
    reward->Currency = {Common::Resources::CurrencyEntry(Common::Resources::ECurrency::FortunesCalendarTicket, calendar),
                        Sys::MakeShared<Platform::Logic::Resources::PStringData>("1")};
    ticket->Reward = reward;
    MetaQuestTest::Village village(std::move(data));
    ASSERT_TRUE(village.Root().Offers()->TryUnlockUniqueOffer(calendar));
    village.Step();
    village.FinishRaid(EDungeonKind::Regular, [](auto& s) { Kills(s, 0, 1); });
    const auto quest = village.Active(ticket);
    ASSERT_NE(quest, nullptr);
    ASSERT_TRUE(quest->IsFinished());

    EXPECT_TRUE(village.Send(Sys::MakeShared<ClaimQuestRewardCommand>(quest)));
    village.Step();
    const auto offer = village.Root().Offers()->AllFortuneCalendarOffers().at(0);
    EXPECT_EQ(offer->CurrentTickets(), 1);
    EXPECT_TRUE(offer->FreeTicketReceived());
    EXPECT_FALSE(village.Quests().IsSetUp(ticket));
    // The reward binds the calendar that holds the quest: static data lives as long as the
    // program, so the test cuts the circle it made.
    ticket->Reward = nullptr;
}
