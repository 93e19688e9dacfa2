/*
 * Takes one raid player through death and resurrection, leaving, levels, activities, time,
 * variables, drops and card dialogs. The tests change the player through its own calls and read
 * the result back from the player, its stats, the level, the environment double or the events that
 * Listen gathers. Random draws are queued in rng before the call that takes them, so the outcomes
 * can be worked out by hand. Several tests carry one player through successive steps, and there
 * the order of the steps matters.
 */
#include "Raid/Logic/Player/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Support/LogCapture.h"

namespace PlayerTest {
namespace {

using Res::EStat;
using Raid::ELeave;
using Raid::EResurrect;

// A missing name is recorded as a failure under that name, and the helper still goes on to unbox.
// EXPECT is used because ASSERT returns without a value and cannot stand in a function that
// returns one.
std::int32_t Variable(const Raid::Player& player, const std::string& name)
{
    Sys::Box value;
    EXPECT_TRUE(player.Get(name, value)) << name;
    return value.Get<std::int32_t>();
}

// One player goes through the whole run, so counts and health carry over. With a maximum of 10,
// the share becomes points: 0.3 gives 3, 0.05 gives 0.5 and is raised to 1, 1.0 gives 10. Forced
// resurrections leave the count of Resurrects as it was.
TEST_F(PlayerFixture, ResurrectionCountsItsKindAndRestoresAShareOfHealth)
{
    auto options = scene.Item<Res::ResurrectOptions>("Resurrect");
    options->MaxFreeResurrects = 1;
    options->ResurrectPrice = Sys::Array<Common::Resources::PriceEntry>{{CurrencyEntry::Silver, 5, {}}};
    // The environment shares this object, so the price changed further down is the one the last
    // paid attempt meets.
    scene.env->resurrect = options;
    const auto player = Make(Creation(10));
    // Taking exactly the current health brings it to 0 whatever the step before left; CheckDeath
    // then settles the dead status.
    const auto kill = [&] {
        player->ChangeStat(EStat::Health, -player->Health(), nullptr, nullptr, true);
        player->CheckDeath();
    };

    kill();
    EXPECT_TRUE(player->Status()->IsDead());
    EXPECT_TRUE(player->Resurrect(EResurrect::Free, 0.3f, player));
    EXPECT_EQ(player->Health(), 3);
    EXPECT_FALSE(player->Status()->IsDead());
    EXPECT_EQ(player->Resurrects(), 1);
    EXPECT_EQ(player->ResurrectsFree(), 1);

    kill();
    EXPECT_FALSE(player->Resurrect(EResurrect::Free, 0.3f, player)); // one free resurrection only
    EXPECT_EQ(player->Health(), 0);
    EXPECT_TRUE(player->Resurrect(EResurrect::Forced, 0.05f, player)); // 0.5 of a point is at least 1
    EXPECT_EQ(player->Health(), 1);
    EXPECT_EQ(player->Resurrects(), 1);

    // Health is now 1 + 4 = 5, and a share of 0.3 would be 3 points, so it stays at 5 though the
    // call answers true.
    player->ChangeStat(EStat::Health, 4, nullptr, nullptr, true);
    EXPECT_TRUE(player->Resurrect(EResurrect::Forced, 0.3f, player)); // never lowered
    EXPECT_EQ(player->Health(), 5);
    // The 1 here is one point, not the full share, which would have raised the health to 10.
    EXPECT_TRUE(player->Resurrect(EResurrect::Forced, std::numeric_limits<float>::infinity(), player));
    EXPECT_EQ(player->Health(), 5); // an infinite share counts as 1
    EXPECT_TRUE(player->Resurrect(EResurrect::Forced, 1.0f, nullptr)); // no source: health untouched
    EXPECT_EQ(player->Health(), 5);

    // A paid resurrection pays first: without the silver nothing changes.
    kill();
    EXPECT_FALSE(player->Resurrect(EResurrect::Paid, 1.0f, player));
    EXPECT_EQ(player->Resurrects(), 1);
    player->ChangeStat(EStat::Silver, 6, nullptr, nullptr, true);
    EXPECT_TRUE(player->Resurrect(EResurrect::Paid, 1.0f, player));
    EXPECT_EQ(player->Silver(), 1);
    EXPECT_EQ(player->Resurrects(), 2);
    EXPECT_EQ(player->Health(), 10);

    // A price the raid cannot take (an advert) is never taken as paid.
    options->ResurrectPrice = Sys::Array<Common::Resources::PriceEntry>{{CurrencyEntry(ECurrency::Ad), 1, {}}};
    kill();
    EXPECT_FALSE(player->Resurrect(EResurrect::Paid, 1.0f, player));
    EXPECT_EQ(player->Health(), 0);
}

// Leaving cuts the wallet and makes the player dormant, so each case starts a new one with 10
// silver. Full keeps all of it, Dead and Escaped 50 percent, Half 30 percent: 10, 5 and 3.
TEST_F(PlayerFixture, LeavingShrinksTheWalletByItsKindAndAddsSomeSeconds)
{
    struct Case {
        ELeave kind;
        std::int32_t silverKept;
        bool draws;
    };
    auto data = Creation();
    data.PercentLootRefuseGoDeeper = Sys::Array<Res::LootWhenEscapeRate>{{100, 30}};
    const Case cases[] = {
        {ELeave::Full, 10, true},
        {ELeave::Dead, 5, true},    // PercentLootDefeated 50
        {ELeave::Escaped, 5, true},
        {ELeave::Half, 3, true},    // the rate at 100 percent of the dungeon passed
        {ELeave::None, 10, false},  // nothing at all, not even time
    };
    for (const auto& c : cases) {
        const auto player = Make(data);
        player->ChangeStat(EStat::Silver, 10, nullptr, nullptr, true);
        rng->calls.clear();
        // The raw draw 20 gives 20 % 14 = 6 and so 7 seconds. It is queued just for the kinds that
        // draw, as an unused value would stay queued for the next case.
        if (c.draws)
            rng->raw.push_back(20); // 1 + 20 % 14
        player->Leave(c.kind, "Test");
        EXPECT_EQ(player->Wallet()->Silver(), c.silverKept) << static_cast<int>(c.kind);
        EXPECT_EQ(player->LeaveType(), c.kind);
        EXPECT_EQ(player->IsDormant(), c.kind != ELeave::None);
        EXPECT_EQ(player->Stats()->TimeSpentInSeconds(), c.draws ? 7u : 0u);
        EXPECT_EQ(rng->calls.size(), c.draws ? 1u : 0u);
    }
}

// The stats add up over the levels, while RoomsOnLevelExplored and EncounterCounter belong to the
// current level and start again at 0 on a new one.
TEST_F(PlayerFixture, RoomsAndLevelsAreCountedAsTheyAreEntered)
{
    const auto player = Make();
    const auto first = MakeLevel(3, {{0, 1}, {1, 2}});
    const auto second = MakeLevel(2, {{0, 1}}, 1);
    const auto& rooms = first->Locations();

    player->Level(first);
    EXPECT_EQ(first->Visitors(), 1);
    EXPECT_EQ(Variable(*player, "location_rooms_count"), 3);
    player->SetLocation(rooms[0]);
    player->SetLocation(rooms[1]);
    player->SetLocation(rooms[0]); // a revisit is not explored again
    EXPECT_EQ(player->Stats()->RoomsExplored(), 2u);
    EXPECT_EQ(player->RoomsOnLevelExplored(), 2u);
    EXPECT_EQ(rooms[1]->Players().size(), 0u);
    EXPECT_EQ(rooms[0]->Players().size(), 1u);
    player->EncounterCounter(4);

    // A change of level must also take the player out of the old one: its visitors fall to 0, its
    // room no longer lists him and he has no location until SetLocation is called. Depth 1 counts
    // as level 2.
    player->Level(second);
    EXPECT_EQ(first->Visitors(), 0);
    EXPECT_EQ(player->Location(), nullptr);
    EXPECT_TRUE(rooms[0]->Players().empty());
    EXPECT_EQ(player->EncounterCounter(), 0);
    EXPECT_EQ(player->RoomsOnLevelExplored(), 0u);
    EXPECT_EQ(player->Stats()->LevelMaxReached(), 2u);

    // Coming back adds 3 rooms to 3 + 2, giving 8. The second call names the level he is already
    // on and must add nothing, or the total would be 11.
    player->Level(first); // entered again: its rooms count again
    player->Level(first);
    EXPECT_EQ(player->Stats()->TotalRoomsInDungeon(), 8u);
    EXPECT_EQ(player->Stats()->LevelMaxReached(), 2u);
    EXPECT_EQ(first->Visitors(), 1);
}

// The rooms count set at every level stays right while other names come and go among the
// variables (the one it was last found under taken by another) and while a script stores another
// kind of value under its name.
TEST_F(PlayerFixture, TheRoomsCountOfALevelFollowsOtherChangesOfTheVariables)
{
    const auto player = Make();
    const auto small = MakeLevel(2, {{0, 1}});
    const auto large = MakeLevel(3, {{0, 1}, {1, 2}});
    const std::string count = "location_rooms_count";
    // The levels alternate between 2 and 3 rooms, so a count left over from the step before shows
    // as a wrong number, and no step enters the level the player is already on.
    const struct {
        const char* what;
        std::function<void()> before;
        std::shared_ptr<Raid::Level> level;
        std::int32_t rooms;
    } steps[] = {
        {"first", [] {}, small, 2},
        {"again", [] {}, large, 3},
        {"after another name", [&] { player->Set("a", Sys::Box::From(std::int32_t{7})); }, small, 2},
        {"in a freed place",
         [&] {
             player->Remove(count);
             player->Set("b", Sys::Box::From(std::int32_t{8}));
         },
         large, 3},
        {"over a text", [&] { player->Set(count, Sys::Box::From(std::string("many"))); }, small, 2},
        {"after both others went",
         [&] {
             player->Remove("a");
             player->Remove("b");
         },
         large, 3},
    };
    for (const auto& step : steps) {
        step.before();
        player->Level(step.level);
        EXPECT_EQ(Variable(*player, count), step.rooms) << step.what;
    }
    // With a and b removed, the count is the one entry left; a second would mean that a write had
    // added the name again instead of replacing its value.
    EXPECT_EQ(player->Values().Count(), 1);
}

// The steps build on each other: the refused join leaves the battle as the current activity, and
// that battle is what the refused leave then fails to get out of.
TEST_F(PlayerFixture, ActivityChangesAreRefusedByTheActivitiesAndAnnounced)
{
    const auto player = Make();
    const auto level = MakeLevel(1, {});
    const auto& room = level->Locations()[0];
    auto camp = Tidewell::MakeObject<Raid::RestRoomActivity>(world(), room, 1);
    auto battle = Tidewell::MakeObject<RaidDoubles::Battle>(world(), room);
    const auto heard = Listen<Raid::ActivityIncomingEvent>();

    EXPECT_TRUE(player->SetActivity(camp, false));
    EXPECT_TRUE(player->SetActivity(camp, false)); // the same: nothing sent
    ASSERT_EQ(heard->size(), 1u);
    EXPECT_EQ((*heard)[0]->Activity, camp);
    EXPECT_EQ((*heard)[0]->Target, player);
    Sys::Box last;
    ASSERT_TRUE(player->Get("last_activity", last));
    EXPECT_EQ(last.Get<std::string>(), "Rest");
    EXPECT_TRUE(player->CanExecute(Res::ELocation::Rest));

    // A refused join keeps the new activity stored, sends nothing and answers false.
    battle->joinAnswer = false;
    EXPECT_FALSE(player->SetActivity(battle, false));
    EXPECT_EQ(player->Activity(), battle);
    EXPECT_EQ(heard->size(), 1u);

    // A refused leave keeps the old one; forced, it goes.
    battle->leaveAnswer = false;
    EXPECT_FALSE(player->SetActivity(nullptr, false));
    EXPECT_EQ(player->Battle(), battle);
    EXPECT_TRUE(player->SetActivity(nullptr, true));
    // The forced change is announced with an empty Activity. It is the second event after the
    // camp's, since neither refusal sent one. The location name for resources stays that of the
    // battle even after it is left.
    ASSERT_EQ(heard->size(), 2u);
    EXPECT_EQ((*heard)[1]->Activity, nullptr);
    EXPECT_EQ(player->ResourcesLocation(), "Battle");
}

// A way passes through visited rooms and may end one step beyond them. From room 0 that opens room
// 1, while room 2 stays closed as long as room 1 between them is not visited.
TEST_F(PlayerFixture, WaysFollowVisitedRoomsAndTheRoomsNextToThem)
{
    const auto player = Make();
    // 0 - 1 - 2 - 3
    const auto level = MakeLevel(4, {{0, 1}, {1, 2}, {2, 3}});
    const auto& rooms = level->Locations();
    player->Level(level);
    player->SetLocation(rooms[0]);

    EXPECT_TRUE(player->CheckPassability(*rooms[1]));
    EXPECT_FALSE(player->CheckPassability(*rooms[2]));
    EXPECT_TRUE(player->CanReach(*rooms[1]));
    EXPECT_FALSE(player->CanReach(*rooms[2]));
    EXPECT_TRUE(player->FindPath(*rooms[2]).empty());

    // This marks the room without moving the player, who still stands in room 0. The path found is
    // listed from the target back to him, both ends included. Room 3 stays out of reach because
    // room 2 is not visited.
    rooms[1]->MarkVisited(*player);
    EXPECT_EQ(player->FindPath(*rooms[2]), (std::vector<Raid::LocationPtr>{rooms[2], rooms[1], rooms[0]}));
    EXPECT_FALSE(player->CanReach(*rooms[3]));
}

// The period is 15 seconds. At 1020 the gap is 20: 15 are counted and the mark moves to 1015, not
// 1020, so the other 5 are kept. 1025 is then 10 past the mark and adds nothing. At 1135 the gap
// is 120, yet 15 are added.
TEST_F(PlayerFixture, TicksCountOnePeriodAtMostAndNothingForBots)
{
    const auto player = Make();
    const std::pair<std::int64_t, std::uint32_t> ticks[] = {
        {1000, 0},  // the first only records
        {1010, 0},  // too early
        {1020, 15}, // the last counted tick moves to 1015
        {1025, 15},
        {1135, 30}, // a long gap still counts one period
    };
    for (const auto& [now, total] : ticks) {
        EXPECT_TRUE(player->OnTick(now));
        EXPECT_EQ(player->Stats()->TimeSpentInSeconds(), total) << now;
    }
    EXPECT_EQ(player->TickTmActive(), 1135 + Raid::Player::TickActityPeriodInSeconds);

    const auto bot = Make(Creation(), EPlayerFlags::IsBot);
    EXPECT_TRUE(bot->OnTick(1000));
    EXPECT_TRUE(bot->OnTick(2000));
    EXPECT_EQ(bot->Stats()->TimeSpentInSeconds(), 0u);
}

// The start amounts are passed as silver, gold, energy, here 7, 3 and 11; being different, they
// show a mix-up. Get answers by name both for such state of the player and for mark, which is
// stored by Set.
TEST_F(PlayerFixture, EmbeddedVariablesExposeHealthStrengthAndCurrencies)
{
    const auto player = Make(Creation(20), EPlayerFlags::None, 7, 3, 11);
    player->ChangeStat(EStat::StrengthBase, 2, nullptr, nullptr, true);
    player->ChangeStat(EStat::Health, -5, nullptr, nullptr, true);
    player->Set("mark", Sys::Box::From(std::int32_t{9}));
    const std::pair<const char*, std::int32_t> cases[] = {
        {"health", 15}, {"health_max", 20}, {"strength", 2}, {"strength_base", 2}, {"energy", 11},
        {"gold", 3},    {"silver", 7},      {"mark", 9},     {"Id", static_cast<std::int32_t>(player->Id())},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Variable(*player, name), expected) << name;
    EXPECT_EQ(player->Context()->Eval("player.health + player.strength").ToInt32(), 17);
    EXPECT_EQ(player->ToString(), "Knight_" + std::to_string(player->PlayerId()));
}

// MarkPotionUsed moves the potion from its slot to PotionsUsed, which OnStep empties, destroying
// what it held. A potion whose dialog is open must outlive the step, because the answer still
// needs its source.
TEST_F(PlayerFixture, TheStepKeepsUsedPotionsWithAnOpenDialogAndLeavesByTheExit)
{
    const auto player = Make();
    const auto flask = scene.Item<Res::Potion>("Flask");
    ASSERT_TRUE(player->Give(flask, 0, false));
    const auto potion = player->Potions()[0];
    ASSERT_TRUE(player->MarkPotionUsed(potion));
    EXPECT_TRUE(player->ShowCardDialog(potion, flask, 0, {{3, nullptr, 0}}, 0, 1, nullptr));

    player->OnStep(0.5f);
    EXPECT_EQ(player->PotionsUsed().size(), 1u);
    EXPECT_FALSE(potion->IsDestroyed());
    // The dialog takes 0 to 1 entries, so an answer without a selection is valid and closes it;
    // the next step may then destroy the potion.
    EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand()));
    player->OnStep(0.5f);
    EXPECT_TRUE(player->PotionsUsed().empty());
    EXPECT_TRUE(potion->IsDestroyed());

    // Standing alive in the raid's exit takes the player out; a dead player stays.
    const auto level = MakeLevel(1, {});
    auto exit = Tidewell::MakeObject<Raid::PassageRoomActivity>(world(), level->Locations()[0], Res::ELocation::Unknown);
    ASSERT_TRUE(player->SetActivity(exit, false));
    player->OnStep(0.5f);
    EXPECT_EQ(scene.env->left, (std::vector<std::string>{"FinishRaid"}));
    // The player still has the exit as his activity when his health goes, so this step checks that
    // death keeps him in: left must not gain a second entry.
    player->ChangeStat(EStat::Health, -100, nullptr, nullptr, true);
    player->OnStep(0.5f);
    EXPECT_EQ(scene.env->left.size(), 1u);
    EXPECT_TRUE(player->Status()->IsDead());
}

// A roll compares the draw, as a percentage, with the chance and then moves the chance: 10 down
// after a hit, 10 up after a miss, kept from 0 to 45. So 30 against 40 hits and leaves 30, while
// 30 against 5 misses and leaves 15.
TEST_F(PlayerFixture, ChancedDropsRollAgainstTheChanceAndStayWithinBounds)
{
    const auto player = Make();
    auto potions = scene.Item<Res::PotionsDropOptions>("Potions");
    potions->Chances->ChanceInitial = 40;
    potions->Chances->ChanceMin = 0;
    potions->Chances->ChanceMax = 45;
    potions->Chances->ChanceDeltaOnDrop = -10;
    potions->Chances->ChanceDeltaOnMiss = 10;
    EXPECT_EQ(player->GetDropChance(potions), 40.0f);

    struct Case {
        float chance;
        std::int32_t draw;
        bool hit;
        float after;
    };
    // The draws 0 and 1 are raw values at the bottom of the range. A raw 1 is a roll just above 0
    // and must not be rounded down to a hit. After the hit on 0, the chance of 0 - 10 is held at
    // the minimum.
    const Case cases[] = {
        {40, RaidTest::RawForFraction(0.9), false, 45}, // missed: +10, capped at 45
        {40, RaidTest::RawForFraction(0.3), true, 30},
        {5, RaidTest::RawForFraction(0.3), false, 15},
        {0, 0, true, 0},                                // a roll equal to the chance hits; 0 only on 0
        {0, 1, false, 10},
    };
    for (const auto& c : cases) {
        player->SetDropChance(potions, c.chance);
        rng->raw.push_back(c.draw);
        EXPECT_EQ(player->RollChancedGeneration(potions), c.hit) << c.chance << " " << c.draw;
        EXPECT_EQ(player->GetDropChance(potions), c.after);
    }
}

TEST_F(PlayerFixture, PriorityDropsLeadUntilTheyHaveDropped)
{
    auto data = Creation();
    const auto card = scene.Item<Res::Card>("Strike");
    const auto relic = scene.Item<Res::Relic>("Charm");
    const auto potion = scene.Item<Res::Potion>("Flask");
    data.MaxDropPriority.Cards = Sys::Array<std::shared_ptr<Res::Card>>{card};
    data.MaxDropPriority.Relics = Sys::Array<std::shared_ptr<Res::Relic>>{relic};
    const auto player = Make(data);

    EXPECT_TRUE(player->IsCardDropInMaxPriority(card));
    EXPECT_TRUE(player->IsRelicDropInMaxPriority(relic));
    EXPECT_FALSE(player->IsPotionDropInMaxPriority(potion)); // an absent list holds nothing
    // Recording the drop in the stats is enough to end the card's lead; the relic has not dropped
    // and keeps its own.
    player->Stats()->AddDroppedCard(card);
    EXPECT_FALSE(player->IsCardDropInMaxPriority(card));
    EXPECT_TRUE(player->IsRelicDropInMaxPriority(relic));
}

// ---- Dialogs ----

struct DialogAnswer {
    // The ids sent, whether they should be accepted, and the ids the callback should then get, in
    // that order. For a refused answer the last list is not compared.
    std::vector<std::uint32_t> selection;
    bool accepted;
    std::vector<std::uint32_t> passed;
};

// An answer needs a count from min to max, ids among the candidates and no id twice. With 1 to 1,
// {9, 12} is too many, {} too few and 5 no candidate; with 1 to 2, {9, 9} has a fitting count but
// repeats an id. {12, 7} arrives in the order chosen, not that of the candidates.
TEST_F(PlayerFixture, CardDialogAnswersAreCheckedBeforeTheyReachTheScript)
{
    const auto player = Make();
    const auto source = scene.MakeRelic(player, scene.Item<Res::Relic>("Charm"));
    std::vector<std::uint32_t> received;
    const auto callback = [&received](const std::vector<Raid::CardDialogEntry>& chosen) {
        received.clear();
        for (const auto& entry : chosen)
            received.push_back(entry.Id);
    };
    const std::vector<Raid::CardDialogEntry> candidates{{7, nullptr, 0}, {9, nullptr, 0}, {12, nullptr, 0}};
    const struct {
        std::int32_t min;
        std::int32_t max;
        DialogAnswer answer;
    } cases[] = {
        {1, 1, {{9}, true, {9}}},
        {1, 1, {{9, 12}, false, {}}},
        {1, 1, {{}, false, {}}},
        {1, 1, {{5}, false, {}}},
        {1, 2, {{9, 9}, false, {}}},
        {0, 1, {{}, true, {}}},
        {1, 2, {{12, 7}, true, {12, 7}}},
    };
    for (const auto& c : cases) {
        // No candidate has this id, so it tells a callback that ran with an empty choice, leaving
        // the list empty, from one that did not run.
        received = {9999};
        ASSERT_TRUE(player->ShowCardDialog(source, source->Data(), 0, candidates, c.min, c.max, callback));
        Sys::Array<std::uint32_t> selection(c.answer.selection.size());
        std::copy(c.answer.selection.begin(), c.answer.selection.end(), selection.begin());
        const Raid::ApplyCardDialogCommand cmd(std::move(selection));
        EXPECT_EQ(player->OnApplyCardDialog(cmd), c.answer.accepted) << c.answer.selection.size();
        if (c.answer.accepted) {
            EXPECT_EQ(received, c.answer.passed);
            EXPECT_EQ(player->CurrentDialog(), nullptr);
        } else {
            EXPECT_EQ(received, std::vector<std::uint32_t>{9999});
            // Refused: the dialog stays; close it for the next case.
            ASSERT_NE(player->CurrentDialog(), nullptr);
            // A source can have one dialog waiting, so one left behind would make the next
            // ShowCardDialog fail. The refused cases all want at least 1 entry and 7 is a
            // candidate, so this answer is valid for them.
            ASSERT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand(Sys::Array<std::uint32_t>{7})));
        }
    }
}

// The answer command names no dialog: it goes to the current one, the oldest still waiting. These
// dialogs have no candidates and take 0 entries, so an empty command is a valid answer.
TEST_F(PlayerFixture, DialogsQueueByAgeOnePerSourceAndSurviveAMissingCallback)
{
    auto& log = TestSupport::LogCapture::Instance();
    const auto player = Make();
    const auto first = scene.MakeRelic(player, scene.Item<Res::Relic>("First"));
    const auto second = scene.MakeRelic(player, scene.Item<Res::Relic>("Second"));
    std::vector<std::string> answered;
    // The name is copied into the callback, which runs after note has returned; answered is held
    // by reference, so the callbacks write to the test's own list.
    const auto note = [&answered](std::string name) {
        return [&answered, name](const std::vector<Raid::CardDialogEntry>&) { answered.push_back(name); };
    };

    EXPECT_TRUE(player->ShowCardDialog(first, first->Data(), 0, {}, 0, 0, note("first")));
    EXPECT_TRUE(player->ShowCardDialog(second, second->Data(), 0, {}, 0, 0, nullptr));
    // The capture is cleared right before a step whose log lines are counted, so that earlier
    // lines do not add to the count.
    log.Clear();
    EXPECT_FALSE(player->ShowCardDialog(first, first->Data(), 0, {}, 0, 0, note("again")));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].content, "Dialog already exists");
    EXPECT_EQ(player->Dialogs().size(), 2u);
    EXPECT_EQ(player->FindDialog(*second)->Source(), second);

    EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand()));
    EXPECT_EQ(answered, std::vector<std::string>{"first"});
    EXPECT_EQ(player->CurrentDialog()->Source(), second);

    // The second lost its continuation (as after a load): the answer closes it with a warning.
    log.Clear();
    EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand()));
    EXPECT_EQ(player->CurrentDialog(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Core::ELogLevel::Warning);
    EXPECT_FALSE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand())); // nothing pending

    // A continuation restored for a pending dialog is the one that runs.
    EXPECT_TRUE(player->ShowCardDialog(first, first->Data(), 0, {}, 0, 0, nullptr));
    // The dialog is found by its source and gets the callback it was opened without, so the answer
    // runs this one.
    player->RestoreCardDialog(first, note("restored"));
    EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand()));
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "restored"}));

    // A source destroyed while its dialog waits: the callback it left does not run, the answer
    // closes the dialog with a warning and the next one becomes current.
    EXPECT_TRUE(player->ShowCardDialog(second, second->Data(), 0, {}, 0, 0, note("gone")));
    EXPECT_TRUE(player->ShowCardDialog(first, first->Data(), 0, {}, 0, 0, note("next")));
    // The dialog of second was opened before that of first, so it is the current one when its
    // source goes. It is not removed along with the source: it takes an answer of its own before
    // first has its turn.
    second->Destroy();
    log.Clear();
    EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand()));
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "restored"}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Core::ELogLevel::Warning);
    EXPECT_EQ(player->CurrentDialog()->Source(), first);
    EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand()));
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "restored", "next"}));
}

} // namespace
} // namespace PlayerTest
