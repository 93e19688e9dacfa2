/*
 * Drives raid events, and the two activities that host them, through a probe script that writes
 * each hook call to a static log. Room sets up a raid with two joined players and an event asset
 * naming the probe; the tests then make an Event directly or let an activity make one per player.
 * Choices sent to an event reach the probe, which finishes, starts a battle or moves to another
 * block, and the tests compare the log, the error lines and the room's content. The log is shared
 * by all probes, so it has to be cleared before a test compares only what follows. An activity
 * acts on most endings only at CheckStatus, so the order of these calls is part of what is tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Raid/Logic/Activities/EventActivity.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/Event.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace EventTests {

// Records its hooks; "done" finishes, "fight" starts a battle against one rat, "next" writes
// block 3, anything else is not handled.
class ProbeEvent final : public Raid::EventScript {
    SYS_OBJECT(ProbeEvent)

public:
    ProbeEvent() = default;

    // One log for all probe instances, so the calls of two players' events appear in the order
    // they happened. It outlives each test, which is why Room clears it.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    // The creature used by the "fight" choice. The script is not created by the test itself, so
    // the asset is handed over through this static; each new Room replaces it.
    static std::shared_ptr<Raid::Resources::Creature>& Rat()
    {
        static std::shared_ptr<Raid::Resources::Creature> rat;
        return rat;
    }

    void OnInit(Raid::IEventContext& ctx) override
    {
        // The base hook must still get the context, as this override keeps nothing of it and
        // OnChoice works through Ctx().
        EventScript::OnInit(ctx);
        Calls().push_back("init");
    }
    void OnStart() override { Calls().push_back("start"); }
    void OnHold() override { Calls().push_back("hold"); }
    bool OnChoice(const std::string& codename) override
    {
        // Logged before the codename is examined, so an unhandled choice shows up too. A choice
        // missing from the log never reached the script.
        Calls().push_back("choice:" + codename);
        if (codename == "done") {
            Ctx().Finish();
        } else if (codename == "fight") {
            // The upgrade of 2 is the value the battle test later finds in the encounter.
            Raid::Resources::CreatureInfo rat;
            rat.Data = Rat();
            rat.Upgrade = 2;
            Ctx().StartBattle(Raid::Resources::EBattleKind::Elite, {rat}, nullptr, nullptr);
            // The battle may have destroyed the event; its script still has its context to the end
            // of the choice.
            Calls().push_back(Ctx().Event() ? "fought" : "fought without event");
        } else if (codename == "next") {
            Ctx().Event()->ChoicesBlockId(3);
        } else {
            // False tells the event that the choice was not handled, which it reports as a failed
            // choice.
            return false;
        }
        return true;
    }
};

} // namespace EventTests

// Describes the class at run time: its full name, module and base class. It stands at global scope
// between two namespace blocks, so the class is spelled in full. The asset in Room refers to the
// script by the short name "ProbeEvent".
SYS_DEFINE_TYPE(EventTests::ProbeEvent, "EventTests.ProbeEvent") { t.Module("EventTests").Base<Raid::EventScript>(); }

namespace EventTests {
namespace {

namespace Res = Raid::Resources;
using RaidWorld::ELocation;
using RaidWorld::LevelShape;

void RegisterProbe()
{
    // The static's initialiser runs once per process, however many rooms the tests build, so the
    // probe is registered a single time.
    static const bool done = [] {
        Raid::ScriptTypes::Instantiate();
        Common::ScriptTypes::RegisterScript(Sys::TypeOf<ProbeEvent>());
        return true;
    }();
    (void)done;
}

// A raid whose two players stand in the start room; the tests make the room's event activity.
struct Room {
    // Order matters here: the probe is registered before an asset names it, and the players join
    // before the test makes an activity. The checks use EXPECT because gtest's ASSERT macros
    // return from the function and cannot be used in a constructor.
    Room()
    {
        RegisterProbe();
        ProbeEvent::Calls().clear();
        ProbeEvent::Rat() = raid.Asset<Res::Creature>("Rat");
        data = raid.Asset<Res::Event>("Shrine", "ProbeEvent");
        first = raid.AddPlayer();
        auto cdata = raid.Creation("second");
        second = raid.AddPlayer(0, Raid::EPlayerFlags::AllowDebug, &cdata);
        EXPECT_TRUE(raid.Send(first, RaidWorld::Raid::Join()));
        EXPECT_TRUE(raid.Send(second, RaidWorld::Raid::Join()));
        raid.Step();
        // Cleared a second time so that a test starts with an empty log, whatever the joins and
        // the step did.
        ProbeEvent::Calls().clear();
    }

    // Both activities take the same constructor arguments, so one template serves them. The
    // activity gets room 0, and the tests later look at that room's content.
    template <class A>
    std::shared_ptr<A> Make()
    {
        return Tidewell::MakeObject<A>(raid.core(), data, raid.Room(0), raid.root()->BContext());
    }

    // Adds a condition to the event asset. Sys::Array gets its size at construction, so the list
    // is copied, extended and written to a new array. Events made earlier see the change as well:
    // the first test adds its conditions after creating the event.
    void Condition(const std::string& codename, const std::string& condition)
    {
        auto entry = Sys::MakeShared<Res::EventCondition>();
        entry->Codename = codename;
        entry->Condition = condition;
        std::vector<std::shared_ptr<Res::EventCondition>> all(data->Conditions.begin(), data->Conditions.end());
        all.push_back(entry);
        data->Conditions = Sys::Array<std::shared_ptr<Res::EventCondition>>(all.size());
        std::copy(all.begin(), all.end(), data->Conditions.begin());
    }

    // Declared first and so destroyed last, after the asset and player pointers below have been
    // released.
    RaidWorld::Raid raid;
    std::shared_ptr<Res::Event> data;
    std::shared_ptr<Raid::Player> first;
    std::shared_ptr<Raid::Player> second;
};

using Calls = std::vector<std::string>;

TEST(Event, BlockWritesCountChoicesFollowConditionsAndFinishingIsAnnounced)
{
    Room room;
    // Made directly, without an activity, so no one has given this event a battle callback.
    auto evt = Tidewell::MakeObject<Raid::Event>(room.raid.core(), room.data, room.first, room.raid.root()->BContext());
    EXPECT_EQ(ProbeEvent::Calls(), (Calls{"init", "start"}));
    EXPECT_EQ(evt->Owner(), room.first);
    EXPECT_EQ(evt->Upgrade(), 0);
    EXPECT_EQ(evt->ChoicesBlockId(), 0);
    EXPECT_NE(evt->Script(), nullptr);

    // The same block twice still counts twice.
    evt->ChoicesBlockId(2);
    evt->ChoicesBlockId(2);
    EXPECT_EQ(evt->ChoicesCounter(), 2);

    struct Case {
        const char* codename;
        const char* condition;
        bool allowed;
    };
    // A null condition means no entry is added to the asset, while "" adds an entry with empty
    // text; both leave the choice allowed. The two silver rows are opposites, so one of them has
    // to be refused whatever the player owns, and the table expects less than 1000.
    const Case cases[] = {
        {"free", nullptr, true},
        {"blank", "", true},
        {"rich", "owner.silver >= 1000", false},
        {"poor", "owner.silver < 1000", true},
        {"again", "event.tries > 0", true},
    };
    // Gives the "again" row its value: with tries at 1, "event.tries > 0" holds.
    evt->Set("tries", Sys::Box::From(std::int32_t{1}));
    for (const auto& test : cases)
        if (test.condition != nullptr)
            room.Condition(test.codename, test.condition);
    for (const auto& test : cases)
        EXPECT_EQ(evt->IsChoiceAllowed(test.codename), test.allowed) << test.codename;

    // A forbidden or unhandled choice is logged and changes nothing; a handled one reaches the script.
    TestSupport::LogCapture::Instance().Clear();
    ProbeEvent::Calls().clear();
    evt->OnChoice("rich");
    evt->OnChoice("shrug");
    evt->OnChoice("next");
    // "rich" is missing because its condition stopped it before the script. "shrug" arrived and
    // was turned down by the probe. Both produce the same kind of error line.
    EXPECT_EQ(ProbeEvent::Calls(), (Calls{"choice:shrug", "choice:next"}));
    EXPECT_EQ(RaidWorld::ErrorLines(), (Calls{"Choice process failed (codename='rich' event='Shrine')",
                                              "Choice process failed (codename='shrug' event='Shrine')"}));
    EXPECT_EQ(evt->ChoicesBlockId(), 3);
    // Only "next" wrote a block, taking the counter from 2 to 3.
    EXPECT_EQ(evt->ChoicesCounter(), 3);

    // Finishing announces the event, then writes the end block; a battle without callback only ends it.
    const auto finished = room.raid.Listen<Raid::EventFinishedEvent>();
    evt->StartBattle(Res::EBattleKind::Elite, {}, nullptr, nullptr);
    ASSERT_EQ(finished->size(), 1u);
    EXPECT_EQ((*finished)[0]->Target, evt);
    EXPECT_TRUE(evt->IsFinished());
    EXPECT_EQ(evt->ChoicesBlockId(), Raid::Event::FinishedBlockId);
    // The end block counts as a write like any other: 3 becomes 4.
    EXPECT_EQ(evt->ChoicesCounter(), 4);
}

TEST(Event, AnAssetWithoutEventScriptFailsTheConstructionClearly)
{
    Room room;
    const auto broken = room.raid.Asset<Res::Event>("Broken");
    EXPECT_THROW(
        {
            try {
                (void)Tidewell::MakeObject<Raid::Event>(room.raid.core(), broken, room.first,
                                                        room.raid.root()->BContext());
            } catch (const Sys::InvalidCastException& e) {
                // EXPECT_THROW checks only the type, so the message is compared here and the
                // exception is thrown on for the outer macro to see.
                EXPECT_STREQ(e.what(), "Missed script type (name='Broken')");
                throw;
            }
        },
        Sys::InvalidCastException);
    // The activity records nothing for the player.
    const auto activity = Tidewell::MakeObject<Raid::EventActivity>(room.raid.core(), broken, room.raid.Room(0),
                                                                    room.raid.root()->BContext());
    // The activity itself could be made from the broken asset; the failure comes at Join, where
    // the player's event is created.
    EXPECT_THROW(activity->Join(room.first), Sys::InvalidCastException);
    EXPECT_EQ(activity->GetEvent(*room.first), nullptr);
    // The same answer as for a player who never joined.
    EXPECT_FALSE(activity->Leave(room.first, false));
}

TEST(EventActivity, OneEventPerPlayerThatEndsForGood)
{
    Room room;
    const auto activity = room.Make<Raid::EventActivity>();
    EXPECT_EQ(activity->LocationType(), ELocation::Event);
    EXPECT_FALSE(activity->IsFinished()); // nobody joined
    EXPECT_FALSE(activity->Leave(room.first, false));

    EXPECT_TRUE(activity->Join(room.first));
    EXPECT_TRUE(activity->Join(room.second));
    const auto evt = activity->GetEvent(*room.first);
    ASSERT_NE(evt, nullptr);
    // Joining again succeeds but hands out the event already running, so the log below holds two
    // pairs of calls and not three.
    EXPECT_TRUE(activity->Join(room.first)); // no second event
    EXPECT_EQ(activity->GetEvent(*room.first), evt);
    EXPECT_EQ(ProbeEvent::Calls(), (Calls{"init", "start", "init", "start"}));
    EXPECT_FALSE(activity->Leave(room.first, false)); // while the event runs

    evt->OnChoice("done");
    // Finishing and removing are separate steps: the player counts as allowed until CheckStatus
    // destroys the event, and can leave only after that.
    EXPECT_TRUE(activity->IsAllowed(room.first));
    // Until the room's next check the finished event is still there, but it takes no more choices.
    const auto counter = evt->ChoicesCounter();
    TestSupport::LogCapture::Instance().Clear();
    evt->OnChoice("next");
    EXPECT_EQ(evt->ChoicesBlockId(), Raid::Event::FinishedBlockId);
    EXPECT_EQ(evt->ChoicesCounter(), counter);
    EXPECT_EQ(RaidWorld::ErrorLines(), (Calls{"Choice process failed (codename='next' event='Shrine')"}));
    activity->CheckStatus();
    // The test's own pointer keeps the object alive, so its state can still be asked for after the
    // activity has let go of it.
    EXPECT_TRUE(evt->IsDestroyed());
    EXPECT_EQ(activity->GetEvent(*room.first), nullptr);
    EXPECT_FALSE(activity->IsAllowed(room.first));
    EXPECT_TRUE(activity->Leave(room.first, false));
    EXPECT_FALSE(activity->IsFinished()); // the second player is still at it

    // Coming back does not replay the room.
    ProbeEvent::Calls().clear();
    EXPECT_TRUE(activity->Join(room.first));
    EXPECT_EQ(activity->GetEvent(*room.first), nullptr);
    EXPECT_TRUE(ProbeEvent::Calls().empty());

    // A battle asked for in an ordinary event room only ends the event.
    const std::size_t content = room.raid.Room(0)->Content().size();
    activity->GetEvent(*room.second)->OnChoice("fight");
    activity->CheckStatus();
    EXPECT_TRUE(activity->IsFinished());
    // An unchanged size shows that no encounter was put into the room.
    EXPECT_EQ(room.raid.Room(0)->Content().size(), content);
}

TEST(BattleEventStarter, OnlyTheStartingPlayersEventStartsTheBattle)
{
    Room room;
    const auto starter = room.Make<Raid::BattleEventStarter>();
    EXPECT_EQ(starter->LocationType(), ELocation::None);
    // Unlike EventActivity, which refuses to let a player leave who never joined.
    EXPECT_TRUE(starter->Leave(room.first, false)); // never joined
    EXPECT_TRUE(starter->Join(room.first));
    // A repeated join is refused here, where EventActivity accepts it.
    EXPECT_FALSE(starter->Join(room.first));
    EXPECT_TRUE(starter->Join(room.second));
    EXPECT_EQ(starter->EventStarter(), room.first);
    // The first to join becomes the starter. The second player's event is made in the same way and
    // then put on hold, hence the single "hold" at the end.
    EXPECT_EQ(ProbeEvent::Calls(), (Calls{"init", "start", "init", "start", "hold"}));
    const auto lead = starter->GetEvent(*room.first);
    const auto held = starter->GetEvent(*room.second);
    EXPECT_TRUE(lead->HasBattleCallback());
    EXPECT_FALSE(held->HasBattleCallback());
    EXPECT_FALSE(starter->Leave(room.first, false));

    // The held event's fight ends only that event.
    held->OnChoice("fight");
    starter->CheckStatus();
    EXPECT_TRUE(held->IsFinished());
    EXPECT_FALSE(starter->IsFinished());
    // Measured after the held event's fight, so the comparison below covers only what the starting
    // player's choice adds.
    const std::size_t contentBefore = room.raid.Room(0)->Content().size();

    // The starting player's fight puts the encounter into the room and clears the starter.
    ProbeEvent::Calls().clear();
    lead->OnChoice("fight");
    // The entry "fought" shows that the script could still reach its event after StartBattle
    // returned, although the event is destroyed by then.
    EXPECT_EQ(ProbeEvent::Calls(), (Calls{"choice:fight", "fought"}));
    // No CheckStatus is needed on this path: starting the battle clears both events at once.
    EXPECT_TRUE(starter->IsFinished());
    EXPECT_TRUE(lead->IsDestroyed());
    EXPECT_TRUE(held->IsDestroyed());
    EXPECT_EQ(starter->GetEvent(*room.first), nullptr);
    EXPECT_TRUE(starter->Leave(room.first, false));
    const auto& content = room.raid.Room(0)->Content();
    ASSERT_EQ(content.size(), contentBefore + 1);
    const auto encounter = std::dynamic_pointer_cast<Raid::Encounter>(content.back());
    ASSERT_NE(encounter, nullptr);
    ASSERT_EQ(encounter->Info().Kinds.size(), 1u);
    EXPECT_EQ(encounter->Info().Kinds[0], Res::EBattleKind::Elite);
    ASSERT_EQ(encounter->Creatures().size(), 1u);
    EXPECT_EQ(encounter->Creatures()[0].Data, ProbeEvent::Rat());
    EXPECT_EQ(encounter->Creatures()[0].Upgrade, 2);

    // A late call changes nothing.
    starter->OnStartBattle(room.first, encounter->Info(), {});
    EXPECT_EQ(room.raid.Room(0)->Content().size(), contentBefore + 1);
}

TEST(BattleEventStarter, TheStartingPlayersEventEndingWithoutBattleEndsTheRoom)
{
    Room room;
    const auto starter = room.Make<Raid::BattleEventStarter>();
    ASSERT_TRUE(starter->Join(room.first));
    ASSERT_TRUE(starter->Join(room.second));
    const auto held = starter->GetEvent(*room.second);
    starter->GetEvent(*room.first)->OnChoice("done");
    // An ending without a battle is noticed only at the next CheckStatus, in contrast to a fight,
    // which takes effect at once.
    EXPECT_FALSE(starter->IsFinished());
    starter->CheckStatus();
    EXPECT_TRUE(starter->IsFinished());
    // The second player made no choice; the held event goes because the starting player's event
    // has ended.
    EXPECT_TRUE(held->IsDestroyed());

    // Destroying a starter clears it too.
    const auto other = room.Make<Raid::BattleEventStarter>();
    ASSERT_TRUE(other->Join(room.first));
    // Fetched before Destroy, since the starter no longer gives out an event once it is cleared.
    const auto evt = other->GetEvent(*room.first);
    other->Destroy();
    EXPECT_TRUE(evt->IsDestroyed());
}

} // namespace
} // namespace EventTests
