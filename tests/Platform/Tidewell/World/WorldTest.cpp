/*
 * These tests pin down how a world numbers its objects, passes on commands and events, steps its
 * time and reports changes, both in writable worlds and in replicas. Most of them build a World
 * over the Root fixture, call Sync once to settle the records left by construction, act on
 * objects, then turn the next change set into text with Render and compare it. That first Sync
 * matters, because a pending record both shows up in the report and keeps its object alive. Ids
 * are written out as numbers: the fixture's root takes 1 and its two cards 2 and 3, so the first
 * object a test makes is 4. Tests that count calls or log lines reset the shared counter or log
 * capture before they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Tidewell/World/WorldObjects.h"
#include "Platform/Tidewell/World/WorldPost.h"
#include "Platform/Tidewell/World/WorldUpdater.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Support/LogCapture.h"
#include "Support/TestWorld.h"
#include "TestWorldTypes.h"
#include "WorldTestSupport.h"

using namespace Tidewell;
using WorldTest::Card;
using TestWorld::EmptyRoot;
using WorldTest::HealEvent;
using WorldTest::HitEvent;
using WorldTest::PlayCommand;
using WorldTest::Render;
using WorldTest::Root;

TEST(WorldTypes, RegistrationTablesAreSound)
{
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
    EXPECT_EQ(Sys::TypeOf<WorldObject>().FullName(), "Tidewell.WorldObject");
    // The value 5 has a name of its own, so that name is the text, while 3 has none and is spelled
    // as the flags it is made of.
    EXPECT_EQ(Sys::TypeOf<ESystemFlags>().FormatEnum(5), "Changed");
    EXPECT_EQ(Sys::TypeOf<ESystemFlags>().FormatEnum(3), "Updated, Destroyed");
}

// Blank construction makes a detached object: no world, no id, no children, nothing recorded.
TEST(WorldTypes, BlankConstructionThroughTheTypeMetadata)
{
    const std::shared_ptr<WorldObject> blank = Sys::TypeOf<Root>().CreateBlankAs<WorldObject>();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->Id(), 0u);
    EXPECT_EQ(blank->World(), nullptr);
    EXPECT_EQ(blank->SFlags(), ESystemFlags{});
    // The static cast relies on the object having been made from Root's own metadata; nothing
    // checks it at run time.
    EXPECT_TRUE(std::static_pointer_cast<Root>(blank)->cards.empty());
    // The catalog is searched by the full dotted name, while Name gives the last part alone.
    EXPECT_EQ(Sys::TypeCatalog::FindByName("WorldTest.Card")->CreateBlankAs<WorldObject>()->GetType().Name(), "Card");
}

TEST(World, IdsFollowConstructionOrderAndTheFirstObjectIsTheRoot)
{
    World<Root> world(0, EWorldFlags::FullMask);
    const std::shared_ptr<Root> root = world.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Id(), 1u);
    EXPECT_EQ(world.RootObj(), root);
    EXPECT_EQ(world.Stub().Root(), root);
    EXPECT_EQ(world.RootType(), &Sys::TypeOf<Root>());
    EXPECT_EQ(world.EventsParentType(), &Sys::TypeOf<WorldTest::TestEvent>());
    // The root takes its id before it makes its cards, so the cards follow it. Other tests here
    // depend on these numbers when they expect 4 for their first object.
    EXPECT_EQ(root->cards[0]->Id(), 2u);
    EXPECT_EQ(root->cards[1]->Id(), 3u);
    EXPECT_EQ(MakeObject<Card>(world.Stub())->Id(), 4u);
    EXPECT_EQ(root->World(), &world.Stub());
    EXPECT_TRUE(root->IsAdded());
}

TEST(World, RootTypeWithoutWorldConstructor)
{
    // A try block rather than EXPECT_THROW, because the message is checked as well as the type.
    try {
        World<WorldTest::BlankOnlyRoot> world(0, EWorldFlags::FullMask);
        FAIL() << "expected Ctor not found";
    } catch (const Sys::Exception& e) {
        EXPECT_EQ(e.Message(), "Ctor not found");
    }
}

TEST(World, CommandsDispatchByExactType)
{
    World<Root> world(0, EWorldFlags::FullMask);
    const auto root = world.Root();
    // The three arguments reach the handler unchanged: player 7, delay 30 and card index 1 become
    // the text "play 7 30 1", and the card at index 1 is the one that changes.
    EXPECT_TRUE(world.Process(7, 30, Sys::MakeShared<PlayCommand>(1)));
    EXPECT_EQ(root->handled, (std::vector<std::string>{"play 7 30 1"}));
    EXPECT_EQ(root->cards[1]->level, 3);
    // The fixture has cards at 0 and 1 only, so index 5 names none. False here comes from the
    // handler itself, whereas in the next two checks no handler takes the command.
    EXPECT_FALSE(world.Process(7, 0, Sys::MakeShared<PlayCommand>(5))) << "the handler rejects it";
    EXPECT_FALSE(world.Process(7, 0, Sys::MakeShared<WorldTest::LatePlayCommand>()))
        << "a handler of a base type does not catch derived types";
    EXPECT_FALSE(world.Process(7, 0, nullptr));
    EXPECT_EQ(world.Step(), 0u) << "Process never steps";
    EXPECT_EQ(world.Time(), 0.0f);
}

TEST(World, SecondHandlerReplacesTheFirstAndKeepsItsPlace)
{
    World<Root> world(0, EWorldFlags::FullMask);
    // The fixture's root registers both commands while it is constructed, so the table is filled
    // before the test adds anything.
    ASSERT_EQ(world.Commands().size(), 2u);
    EXPECT_EQ(world.Commands()[0], &Sys::TypeOf<PlayCommand>());
    EXPECT_EQ(world.Commands()[1], &Sys::TypeOf<WorldTest::SpawnCommand>());
    // The table's version moves at every change of it, a replacement too, and at nothing else.
    const std::uint64_t made = world.Stub().CommandsVersion();
    EXPECT_TRUE(world.Process(1, 0, Sys::MakeShared<PlayCommand>(0)));
    EXPECT_EQ(world.Stub().CommandsVersion(), made) << "a command changes no handler";
    // Emptied so that the check after the replacement shows whether the root's old handler ran
    // again.
    world.Root()->handled.clear();
    bool replaced = false;
    world.RegisterCommand<PlayCommand>([&](std::uint32_t, std::uint32_t, const std::shared_ptr<PlayCommand>&) {
        replaced = true;
        return true;
    });
    const std::uint64_t replacedAt = world.Stub().CommandsVersion();
    // Only a difference is asked for, not a larger number: a reader of the version may rely on it
    // changing, and on nothing else.
    EXPECT_NE(replacedAt, made);
    ASSERT_EQ(world.Commands().size(), 2u);
    EXPECT_EQ(world.Commands()[0], &Sys::TypeOf<PlayCommand>());
    EXPECT_TRUE(world.Process(1, 0, Sys::MakeShared<PlayCommand>(0)));
    EXPECT_TRUE(replaced);
    EXPECT_TRUE(world.Root()->handled.empty());
    world.Stub().UnregisterCommands();
    EXPECT_TRUE(world.Commands().empty());
    EXPECT_FALSE(world.Process(1, 0, Sys::MakeShared<PlayCommand>(0)));
    const std::uint64_t clearedAt = world.Stub().CommandsVersion();
    EXPECT_NE(clearedAt, replacedAt);
    // The cleared table must not return to an earlier version, or someone who remembered that
    // version would take the old handlers for current ones.
    EXPECT_NE(clearedAt, made);
    world.Stub().UnregisterCommands();
    EXPECT_NE(world.Stub().CommandsVersion(), clearedAt) << "clearing an empty table moves it too";
}

TEST(World, HandlerLetGoOfWhileItRunsFinishesItsCall)
{
    World<Root> world(0, EWorldFlags::FullMask);
    // Each case takes the running handler out of the table (a replacement or a clearing), then
    // sends a second command from inside it: the running handler's captures stay alive to the end
    // of its call, the second command meets the table as it is now, and the handler dies with the
    // outermost call running it.
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared" : "replaced");
        // The number is arbitrary. The pointer is moved into the handler below, which leaves the
        // handler as its sole owner, so the weak pointer expires exactly when the handler is
        // destroyed.
        auto held = std::make_shared<int>(7);
        const std::weak_ptr<int> watch = held;
        int replacements = 0;
        std::vector<int> seen;
        bool nestedAccepted = false;
        bool nested = false;
        // The second round registers over the handler the first round left behind, whose captured
        // locals have ended. Registering must therefore stay ahead of any command sent in the
        // round.
        world.RegisterCommand<PlayCommand>(
            [&, held = std::move(held)](std::uint32_t, std::uint32_t, const std::shared_ptr<PlayCommand>& cmd) {
                // If the nested command wrongly came back to this handler, it would be accepted
                // here without being counted. The replaced round would then show 0 replacements
                // instead of 1, and the cleared round an accepted command instead of a refused
                // one.
                if (nested)
                    return true;
                nested = true;
                if (clear) {
                    world.Stub().UnregisterCommands();
                } else {
                    // The inner lambda's reference leads to the test's own counter, not into the
                    // enclosing closure, so it still holds after the outer handler has been
                    // destroyed.
                    world.RegisterCommand<PlayCommand>([&](std::uint32_t, std::uint32_t, const std::shared_ptr<PlayCommand>&) {
                        ++replacements;
                        return true;
                    });
                }
                nestedAccepted = world.Process(1, 0, Sys::MakeShared<PlayCommand>(cmd->cardIndex + 1));
                // Read after the table has let go of this handler and after the nested call has
                // returned, the two moments at which its captures could have been lost.
                seen.push_back(*held);
                seen.push_back(watch.expired() ? 0 : 1);
                return true;
            });
        EXPECT_TRUE(world.Process(1, 0, Sys::MakeShared<PlayCommand>(0)));
        EXPECT_EQ(seen, (std::vector<int>{7, 1}));
        EXPECT_EQ(nestedAccepted, !clear);
        EXPECT_EQ(replacements, clear ? 0 : 1) << "the nested command goes to the new handler";
        EXPECT_TRUE(watch.expired()) << "the let-go handler dies when its call ends";
        // A command from outside, sent once the old handler is gone: the replacement answers it
        // and its count goes from 1 to 2, while the cleared table refuses it.
        EXPECT_EQ(world.Process(1, 0, Sys::MakeShared<PlayCommand>(0)), !clear);
        EXPECT_EQ(replacements, clear ? 0 : 2);
    }
}

TEST(World, InvokerRefusesACommandOfAnotherType)
{
    const PlayCommand* received = nullptr;
    WorldCommandInvoker<PlayCommand> invoker([&](std::uint32_t, std::uint32_t, const std::shared_ptr<PlayCommand>& cmd) {
        // The raw pointer is kept for comparison only; each command is held by the test while it
        // is compared.
        received = cmd.get();
        return true;
    });
    // The table looks handlers up by type, so a wrong command does not normally get this far. The
    // invoker checks on its own account and throws before the handler is called.
    EXPECT_THROW(invoker.Invoke(0, 0, Sys::MakeShared<WorldTest::SpawnCommand>()), Sys::InvalidCastException);
    EXPECT_EQ(received, nullptr);
    // The class itself and a class below it: the handler gets the very command either way.
    const std::shared_ptr<WorldCommand> own = Sys::MakeShared<PlayCommand>(0);
    const std::shared_ptr<WorldCommand> below = Sys::MakeShared<WorldTest::LatePlayCommand>();
    for (const auto& cmd : {own, below}) {
        received = nullptr;
        EXPECT_TRUE(invoker.Invoke(0, 0, cmd));
        // The command is held as a WorldCommand, so it is cast down to compare it with what the
        // handler saw. Equal addresses mean the object was passed on, not copied.
        EXPECT_EQ(received, dynamic_cast<const PlayCommand*>(cmd.get()));
    }
}

TEST(World, ReaderHandsOnTheVeryCommandOrRefusesIt)
{
    const PlayCommand* received = nullptr;
    std::uint32_t player = 0;
    std::uint32_t delay = 0;
    const auto read = [&](std::uint32_t playerId, std::uint32_t delayInMs, const PlayCommand& cmd) {
        received = &cmd;
        player = playerId;
        delay = delayInMs;
        // The answer depends on the card index so that both results occur: index 0 is refused and
        // 3 is accepted. The LatePlayCommand case expects a refusal because its index is 0 by
        // default.
        return cmd.cardIndex != 0;
    };
    WorldCommandReader<PlayCommand, decltype(read)> reader(read);
    EXPECT_THROW(reader.Invoke(0, 0, Sys::MakeShared<WorldTest::SpawnCommand>()), Sys::InvalidCastException);
    // The reader's handler takes a reference, which cannot stand for a null command, so null is
    // refused in the same way as a command of the wrong type.
    EXPECT_THROW(reader.Invoke(0, 0, nullptr), Sys::InvalidCastException);
    EXPECT_EQ(received, nullptr);
    // The class itself and a class below it; the handler's answer is the invoker's.
    struct Case {
        std::shared_ptr<WorldCommand> cmd;
        bool accepted;
    };
    for (const auto& c : {Case{Sys::MakeShared<PlayCommand>(0), false}, Case{Sys::MakeShared<PlayCommand>(3), true},
                          Case{Sys::MakeShared<WorldTest::LatePlayCommand>(), false}}) {
        received = nullptr;
        EXPECT_EQ(reader.Invoke(7, 250, c.cmd), c.accepted);
        EXPECT_EQ(received, dynamic_cast<const PlayCommand*>(c.cmd.get()));
        EXPECT_EQ(player, 7u);
        EXPECT_EQ(delay, 250u);
    }
}

TEST(World, StepAndTime)
{
    struct Case {
        float stepTime;
        int steps;
        float time;
    };
    // Time is the step count multiplied by the step length, not a running sum. Ten float additions
    // of 0.1f give about 1.0000001, while 0.1f * 10.0f gives 1, so the exact comparison below
    // would fail for a sum.
    for (const Case c : {Case{0, 3, 0}, Case{0.5f, 3, 1.5f}, Case{0.1f, 10, 0.1f * 10.0f}}) {
        World<EmptyRoot> world(c.stepTime, EWorldFlags::FullMask);
        for (int i = 0; i < c.steps; ++i)
            EXPECT_TRUE(world.DoStep(nullptr));
        EXPECT_EQ(world.Step(), static_cast<std::uint32_t>(c.steps));
        EXPECT_EQ(world.Time(), c.time);
    }
    World<EmptyRoot> world(0.5f, EWorldFlags::FullMask);
    // Setting the step moves the time with it, since time is derived: 8 * 0.5 = 4. No update runs
    // for the steps skipped.
    world.Step(8);
    EXPECT_EQ(world.Time(), 4.0f);
    // Updating the core directly advances the step as well, from 8 to 9, without DoStep.
    world.Stub().Update();
    EXPECT_EQ(world.Step(), 9u);
}

TEST(World, UpdateHandlersRunInDoStepAndDieWithTheirObject)
{
    World<Root> world(0.25f, EWorldFlags::FullMask);
    const auto card = world.Root()->cards[0];
    // The second argument picks the list of handlers. This one goes into list 0 and the dropped
    // card's into list 1, so the check on list 1 at the end sees that handler alone.
    card->Subscribe(&Card::OnStep, 0);
    world.DoStep(nullptr);
    world.DoStep(nullptr);
    EXPECT_EQ(card->steps, 2);
    card->Destroy();
    world.DoStep(nullptr);
    EXPECT_EQ(card->steps, 2) << "destroying an object removes its handlers";

    // An object dropped without Destroy: its weakly bound handler is never called again.
    std::weak_ptr<Card> dropped = MakeObject<Card>(world.Stub());
    // No shared pointer is left in the test, yet lock succeeds: the pending record of the card's
    // creation still holds it. The next DoStep settles that record and the card goes with it.
    dropped.lock()->Subscribe(&Card::OnStep, 1);
    world.DoStep(nullptr);
    EXPECT_TRUE(dropped.expired());
    world.DoStep(nullptr); // answers false: removal queued
    world.DoStep(nullptr);
    // It takes three steps to get here. The first lets the card go, the second calls the handler,
    // which finds its object gone, and the third applies the queued removal.
    EXPECT_TRUE(world.Stub().Updater().UpdatesIndexed()[1]->Items().empty());

    World<Root> replica(0, EWorldFlags::None);
    const auto other = replica.Root()->cards[0];
    // The handler is bound by hand here, so this form of Subscribe is also shown to do nothing in
    // such a world.
    other->Subscribe(UpdateHandler::Bind(other, &Card::OnStep), 0);
    replica.DoStep(nullptr);
    EXPECT_EQ(other->steps, 0) << "a world without CanSubscribe ignores subscriptions";
}

// An object that its owners let go without Destroy is reported at the next synchronisation of a
// writable world as finalized and then destroyed; one destroyed earlier only as finalized.
TEST(World, EndOfLifeReports)
{
    struct Case {
        const char* name;
        EWorldFlags flags;
        bool destroyFirst;
        const char* expected;
    };
    for (const Case c : {Case{"dropped", EWorldFlags::FullMask, false, "Finalized 4, Destroyed 4"},
                         Case{"destroyed, then dropped", EWorldFlags::FullMask, true, "Finalized 4"},
                         Case{"replica", EWorldFlags::None, false, ""}}) {
        SCOPED_TRACE(c.name);
        World<Root> world(0, c.flags);
        WorldChanges changes;
        auto card = MakeObject<Card>(world.Stub());
        // Settles the record of the card's creation. Without it that record would still own the
        // card, and the reset below would not end its life.
        world.Sync(nullptr);
        if (c.destroyFirst) {
            card->Destroy();
            // Reports the destruction now, into no change set, so that the step below has only the
            // finalization left to tell.
            world.Sync(nullptr);
        }
        card.reset();
        world.DoStep(&changes);
        EXPECT_EQ(Render(changes), c.expected);
        // In the two writable cases the entry for id 4 must be gone once its end is reported. The
        // flags term keeps the replica out of this check.
        EXPECT_FALSE(world.Objects().ContainsKey(4) && c.flags != EWorldFlags::None);
    }
}

TEST(World, EndOfLifeOnAnotherThread)
{
    World<Root> world(0, EWorldFlags::FullMask);
    auto card = MakeObject<Card>(world.Stub());
    world.Sync(nullptr);
    // The closure owns the card and the thread drops it. Joining first means the end of life is
    // complete before the world synchronises.
    std::thread([held = std::move(card)]() mutable { held.reset(); }).join();
    WorldChanges changes;
    world.Sync(&changes);
    EXPECT_EQ(Render(changes), "Finalized 4, Destroyed 4");
}

// Objects ending their lives on several threads at once while the world's own thread keeps
// synchronising: every end of life is reported, once, by whichever synchronisation comes after it.
TEST(World, EndsOfLifeOnManyThreadsAtOnceAreEachReportedOnce)
{
    World<Root> world(0, EWorldFlags::FullMask);
    // The ids run without a gap from 4 to 4 + 4 * 300 - 1 = 1203, because one thread makes all the
    // cards before the others start.
    constexpr std::uint32_t Threads = 4, PerThread = 300, FirstId = 4;
    std::vector<std::vector<std::shared_ptr<Card>>> held(Threads);
    for (auto& cards : held) {
        for (std::uint32_t i = 0; i < PerThread; ++i)
            cards.push_back(MakeObject<Card>(world.Stub()));
    }
    // Until this runs, the creation records share ownership of the cards, and the resets in the
    // threads would end nothing.
    world.Sync(nullptr);

    std::atomic<std::uint32_t> running{Threads};
    std::vector<std::thread> threads;
    for (auto& cards : held) {
        // Each thread takes its whole vector over, so it is the last owner of its cards and their
        // ends of life really happen on that thread.
        threads.emplace_back([&running, cards = std::move(cards)]() mutable {
            for (auto& card : cards)
                card.reset();
            // Counted down after the thread's last reset, so zero means that no card is left to
            // drop.
            --running;
        });
    }
    std::vector<std::uint32_t> finalized;
    WorldChanges changes;
    const auto sync = [&] {
        // One change set serves every round. Emptying it first means an id is collected only from
        // the round that reported it.
        changes.Clear();
        world.Sync(&changes);
        for (const std::uint32_t id : changes.Finalized())
            finalized.push_back(id);
    };
    while (running.load() > 0)
        sync();
    for (std::thread& thread : threads)
        thread.join();
    // Cards may end between the loop's last synchronisation and its last look at the counter. With
    // the threads joined, this round picks up whatever is left.
    sync();

    // The order depends on how the threads interleave, so it is sorted away. Comparing with the
    // full run of ids then shows a missing id as well as one reported twice.
    std::sort(finalized.begin(), finalized.end());
    std::vector<std::uint32_t> expected(Threads * PerThread);
    std::iota(expected.begin(), expected.end(), FirstId);
    EXPECT_EQ(finalized, expected);
}

// A pending record keeps its object alive until the synchronisation has reported it.
TEST(World, ObjectDroppedInItsOwnStepIsAddedThenFinalized)
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync(nullptr);
    // The only shared pointer dies at the end of this statement; from here the pending record
    // alone keeps the card.
    std::weak_ptr<Card> weak = MakeObject<Card>(world.Stub());
    EXPECT_FALSE(weak.expired());
    WorldChanges changes;
    world.DoStep(&changes);
    EXPECT_EQ(Render(changes), "Added 4");
    EXPECT_FALSE(weak.expired()) << "the change set holds its records' objects";
    // The change set took the hold over from the record, so clearing it ends the card's life. That
    // is too late for the step just reported, so the end appears in the next one.
    changes.Clear();
    EXPECT_TRUE(weak.expired());
    world.DoStep(&changes);
    EXPECT_EQ(Render(changes), "Finalized 4, Destroyed 4");
}

TEST(World, ConstructorThatThrowsLeavesNothingBehind)
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync(nullptr);
    EXPECT_THROW(MakeObject<WorldTest::BrokenCard>(world.Stub()), std::runtime_error);
    // The id was given out before the constructor threw, so the registry has to drop it again. The
    // next object gets 5, which leaves a gap at 4.
    EXPECT_FALSE(world.Objects().ContainsKey(4));
    WorldChanges changes;
    world.DoStep(&changes);
    EXPECT_EQ(Render(changes), "");
    EXPECT_EQ(MakeObject<Card>(world.Stub())->Id(), 5u) << "the failed object's id is not reused";
}

// An object that joins a world takes its owner from the MakeObject call making it: one made any
// other way has none to be registered under, and the process ends at once.
TEST(WorldDeathTest, ObjectThatJoinsAWorldOutsideMakeObjectEndsTheProcess)
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync(nullptr);
    // The statement runs in a child process, so this world is untouched and can serve the second
    // check. The text is matched against what the child writes to standard error.
    EXPECT_DEATH({ Card card(world.Stub()); }, "made by Tidewell::MakeObject");
    EXPECT_DEATH({ (void)std::make_shared<Card>(world.Stub()); }, "made by Tidewell::MakeObject");
}

TEST(World, EventsAreDeliveredAtOnceAndRecorded)
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync(nullptr);
    ASSERT_NE(world.Stub().Post(), nullptr);
    std::vector<std::int32_t> heard;
    // The first argument is the subscriber's key, the one that UnsubscribeAll takes elsewhere in
    // these tests to remove what was subscribed under it.
    world.Stub().Post()->Subscribe<HitEvent>(1, [&](const std::shared_ptr<HitEvent>& e) { heard.push_back(e->amount); });
    world.Stub().SendEvent(Sys::MakeShared<HitEvent>(world.Root()->cards[0], 6));
    // Checked before any step, so the delivery must have happened inside SendEvent.
    EXPECT_EQ(heard, (std::vector<std::int32_t>{6}));
    WorldChanges changes;
    world.DoStep(&changes);
    EXPECT_EQ(Render(changes), "Event HitEvent");
    EXPECT_EQ(changes.Events()[0]->Target, world.Root()->cards[0]);
}

// A world that records no events (its changes no one reads): an event is still heard, but takes no
// record and ends its life with its sender's hold, while the objects' records are settled as ever;
// recording again, events are reported in their place.
TEST(World, AWorldThatRecordsNoEventsKeepsNoneAndSettlesTheRest)
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync(nullptr);
    std::vector<std::int32_t> heard;
    world.Stub().Post()->Subscribe<HitEvent>(1, [&](const std::shared_ptr<HitEvent>& e) { heard.push_back(e->amount); });
    // Turned off before anything is sent. The subscription made above stays in force.
    world.Stub().RecordEvents(false);
    Card& card = *world.Root()->cards[0];
    card.MakeDirty();
    auto evt = Sys::MakeShared<HitEvent>(world.Root()->cards[1], 4);
    const std::weak_ptr<HitEvent> watch = evt;
    world.Stub().SendEvent(evt);
    evt.reset();
    EXPECT_TRUE(watch.expired()) << "no record holds the event";
    EXPECT_EQ(heard, std::vector<std::int32_t>{4});
    // Acquired counts the records in use: one for the dirty mark and none for the event. The step
    // below brings it back to 0.
    EXPECT_EQ(world.Stub().Registry().Acquired(), 1) << "the mark's record alone";
    world.DoStep(nullptr);
    EXPECT_EQ(world.Stub().Registry().Acquired(), 0);
    EXPECT_FALSE(card.IsDirty());

    world.Stub().RecordEvents(true);
    world.Stub().SendEvent(Sys::MakeShared<HitEvent>(nullptr, 6));
    // Marked after the event was sent, and the change set is expected in that same order, the
    // event before card 3.
    world.Root()->cards[1]->MakeDirty();
    WorldChanges changes;
    world.DoStep(&changes);
    EXPECT_EQ(Render(changes), "Event HitEvent, Updated 3");
    EXPECT_EQ(heard, (std::vector<std::int32_t>{4, 6}));
}

// An event handed over to the send lives as long as the sender's own hold would have: through
// every batch of its delivery, up to the send's return when nothing records it, and in its record
// until the step's changes are let go of when recorded, heard or not.
TEST(World, AnEventHandedOverLivesAsTheSendersHoldWould)
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync(nullptr);
    IWorld& core = world.Stub();
    std::weak_ptr<HitEvent> first;
    std::vector<bool> firstAliveLater;
    core.Post()->Subscribe<HitEvent>(1, [&](const std::shared_ptr<HitEvent>& hit) {
        // Sent from inside a delivery, so the second hit waits for the next batch. When it is
        // heard, the first has been delivered already, and the handler notes whether the send
        // still keeps it alive.
        if (hit->amount == 1)
            core.SendEvent(Sys::MakeShared<HitEvent>(nullptr, 2));
        else
            firstAliveLater.push_back(!first.expired());
    });
    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "recorded" : "not recorded");
        core.RecordEvents(recorded);
        firstAliveLater.clear();
        auto hit = Sys::MakeShared<HitEvent>(nullptr, 1);
        first = hit;
        // Moved, so the test keeps no hold of its own. From here the weak pointer tells how long
        // the send and, if there is one, the record keep the event.
        core.SendEvent(std::move(hit));
        EXPECT_EQ(firstAliveLater, std::vector<bool>{true}) << "the event it sent is heard in the next batch";
        EXPECT_EQ(first.expired(), !recorded);
        // Nobody subscribes to this class, so its lifetime depends on recording alone and not on a
        // delivery.
        auto heal = Sys::MakeShared<HealEvent>(nullptr, 3);
        const std::weak_ptr<HealEvent> unheard = heal;
        core.SendEvent(std::move(heal));
        EXPECT_EQ(unheard.expired(), !recorded);
        if (!recorded) {
            // Closes the round without a change set, so that nothing carries over into the
            // recorded one.
            world.DoStep(nullptr);
            continue;
        }
        WorldChanges changes;
        world.DoStep(&changes);
        EXPECT_EQ(Render(changes), "Event HitEvent, Event HitEvent, Event HealEvent");
        EXPECT_FALSE(first.expired() || unheard.expired());
        // The change set was the last holder of the events, so clearing it has to end them both.
        changes.Clear();
        EXPECT_TRUE(first.expired() && unheard.expired());
    }
}

// A sender may leave an event unmade exactly when sending it would do nothing: the world records
// no events, and the post has no subscriber of the event's exact class (once the waiting changes
// are applied) and no delivery under way. A world without a post logs every send.
TEST(World, WouldSendTellsWhetherSendingAnEventDoesAnything)
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync(nullptr);
    IWorld& core = world.Stub();
    EXPECT_TRUE(core.WouldSend<HitEvent>()) << "a recorded event";
    core.RecordEvents(false);
    EXPECT_FALSE(core.WouldSend<HitEvent>());
    std::vector<bool> duringDelivery;
    // Asks about a class that has no subscriber while a delivery is under way. The answer must be
    // yes, because a subscriber could still be added before the event's turn comes.
    core.Post()->Subscribe<HitEvent>(1, [&](const std::shared_ptr<HitEvent>&) {
        duringDelivery.push_back(core.WouldSend<HealEvent>());
    });
    // Asking applies the waiting changes, as a post does first: only the class's own subscribers count.
    EXPECT_FALSE(core.WouldSend<HealEvent>()) << "a subscription of another class waiting";
    // The question just asked has already applied the waiting subscription, although no event was
    // sent.
    EXPECT_EQ(core.Post()->PendingChanges(), 0);
    core.SendEvent(Sys::MakeShared<HealEvent>(nullptr, 1));
    EXPECT_TRUE(core.WouldSend<HitEvent>());
    EXPECT_FALSE(core.WouldSend<HealEvent>()) << "delivery is by exact class";
    core.SendEvent(Sys::MakeShared<HitEvent>(nullptr, 2));
    EXPECT_EQ(duringDelivery, std::vector<bool>{true}) << "an event sent during a delivery is queued";
    // This leaves a removal waiting. The next question must count the subscribers as they are
    // after it, not as they were at the last delivery.
    core.Post()->UnsubscribeAll(1);
    EXPECT_FALSE(core.WouldSend<HitEvent>()) << "an unsubscription waiting";
    core.SendEvent(Sys::MakeShared<HealEvent>(nullptr, 3));
    EXPECT_FALSE(core.WouldSend<HitEvent>()) << "a class whose subscribers left";
    core.RecordEvents(true);
    EXPECT_TRUE(core.WouldSend<HitEvent>()) << "recorded again";

    // A world made with these flags has no post. Sending there still writes a log line, so the
    // answer is yes even with recording off.
    World<Root> withoutPost(0, EWorldFlags::WritableMask);
    withoutPost.Stub().RecordEvents(false);
    EXPECT_TRUE(withoutPost.Stub().WouldSend<HitEvent>());
}

namespace {

// Kept outside the tests because the maker is passed as a plain function pointer and can capture
// nothing. Tests that use it set it to 0 first.
std::int32_t madeHeals = 0;

// Has the form SendMade expects of a maker: the object the event is about, and one number that
// travels with the request until the event is made. The number is narrowed back to the event's own
// type here.
std::shared_ptr<WorldEvent> MakeHeal(std::shared_ptr<WorldObject>&& about, std::uint64_t amount)
{
    ++madeHeals;
    return Sys::MakeShared<HealEvent>(std::move(about), static_cast<std::int32_t>(amount));
}

} // namespace

// An event sent through its maker is made only when sending it would do anything. Inside a
// delivery it waits unmade in its place among the queued events, and is made at its turn only when
// its class then has a subscriber: one subscribed later in the batch hears it, as it hears an event
// sent there.
TEST(World, SendMadeMakesAnEventOnlyWhenSomeoneHearsIt)
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync(nullptr);
    IWorld& core = world.Stub();
    const std::shared_ptr<Card> card = world.Root()->cards[0];
    madeHeals = 0;
    // The card and the number are passed apart from the maker, so no event object is needed to
    // make the request.
    core.SendMade<HealEvent>(*card, 1, &MakeHeal);
    EXPECT_EQ(madeHeals, 1) << "a recorded event";
    WorldChanges changes;
    world.Sync(&changes);
    EXPECT_EQ(Render(changes), "Event HealEvent");
    // SendMade was given a plain reference, yet the event shares ownership of the very same card.
    EXPECT_EQ(changes.Events()[0]->Target, card);

    core.RecordEvents(false);
    core.SendMade<HealEvent>(*card, 2, &MakeHeal);
    EXPECT_EQ(madeHeals, 1) << "no one hears it";
    std::vector<std::string> heard;
    bool subscribeLater = false;
    core.Post()->Subscribe<HitEvent>(1, [&](const std::shared_ptr<HitEvent>& hit) {
        heard.push_back("hit " + std::to_string(hit->amount));
        // Only the hit of 10 sends more. The hit of 4 returns here, otherwise the handler would go
        // on sending without end.
        if (hit->amount != 10)
            return;
        // Three sends in a fixed order, with a ready-made hit between two unmade heals. The order
        // heard later shows whether unmade events keep their place among the others.
        core.SendMade<HealEvent>(*card, 3, &MakeHeal);
        core.SendEvent(Sys::MakeShared<HitEvent>(nullptr, 4));
        core.SendMade<HealEvent>(*card, 5, &MakeHeal);
        // Subscribes after both heals are queued. They must still be heard, because the choice
        // whether to make them falls at their turn and not when they are sent.
        if (subscribeLater) {
            core.Post()->Subscribe<HealEvent>(2, [&](const std::shared_ptr<HealEvent>& heal) {
                heard.push_back("heal " + std::to_string(heal->amount) + (heal->Target == card ? " card" : " other"));
            });
        }
    });
    core.SendEvent(Sys::MakeShared<HitEvent>(nullptr, 10));
    EXPECT_EQ(heard, (std::vector<std::string>{"hit 10", "hit 4"}));
    EXPECT_EQ(madeHeals, 1) << "queued unmade, and no one heard them at their turn";
    heard.clear();
    subscribeLater = true;
    core.SendEvent(Sys::MakeShared<HitEvent>(nullptr, 10));
    EXPECT_EQ(heard, (std::vector<std::string>{"hit 10", "heal 3 card", "hit 4", "heal 5 card"}));
    // One from the recorded send at the start and two from the second round, which makes 3. The
    // first round added none.
    EXPECT_EQ(madeHeals, 3);
}

// Outside a delivery an event sent through its maker is made and heard once its class has a
// subscriber, one still waiting to be applied as well as one remembered; once the subscriber has
// left it is left unmade again. A world without a post makes it, and its send logs.
TEST(World, SendMadeOutsideADeliveryIsMadeExactlyWhenSomeoneHearsIt)
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync(nullptr);
    IWorld& core = world.Stub();
    core.RecordEvents(false);
    const std::shared_ptr<Card> card = world.Root()->cards[0];
    madeHeals = 0;
    std::vector<std::int32_t> heard;
    // Sent twice so that the second send meets whatever answer the first one left behind. Neither
    // may call the maker.
    for (const std::int32_t amount : {1, 2}) {
        core.SendMade<HealEvent>(*card, static_cast<std::uint64_t>(amount), &MakeHeal);
        EXPECT_EQ(madeHeals, 0) << "no one hears " << amount;
    }
    core.Post()->Subscribe<HealEvent>(1, [&](const std::shared_ptr<HealEvent>& heal) {
        EXPECT_EQ(heal->Target, card);
        heard.push_back(heal->amount);
    });
    // The first send finds the subscription waiting and applies it; the second finds it in place.
    core.SendMade<HealEvent>(*card, 3, &MakeHeal);
    core.SendMade<HealEvent>(*card, 4, &MakeHeal);
    EXPECT_EQ(heard, (std::vector<std::int32_t>{3, 4})) << "a subscriber waiting, then remembered";
    core.Post()->UnsubscribeAll(1);
    // Again one send with the change waiting and one after it is applied. The count stays at the 2
    // made for amounts 3 and 4.
    core.SendMade<HealEvent>(*card, 5, &MakeHeal);
    core.SendMade<HealEvent>(*card, 6, &MakeHeal);
    EXPECT_EQ(madeHeals, 2);

    TestSupport::LogCapture& log = TestSupport::LogCapture::Instance();
    World<Root> withoutPost(0, EWorldFlags::WritableMask);
    withoutPost.Sync(nullptr);
    withoutPost.Stub().RecordEvents(false);
    // The capture is one shared instance, so lines from earlier work have to go before the count
    // below means anything.
    log.Clear();
    withoutPost.Stub().SendMade<HealEvent>(*withoutPost.Root()->cards[0], 7, &MakeHeal);
    // The maker runs although no one can hear the event, since the send itself has an effect here:
    // it logs.
    EXPECT_EQ(madeHeals, 3);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(World, EventsInAWorldWithoutPostAreLoggedAndRecorded)
{
    TestSupport::LogCapture& log = TestSupport::LogCapture::Instance();
    World<Root> world(0, EWorldFlags::WritableMask);
    world.Sync(nullptr);
    EXPECT_EQ(world.Stub().Post(), nullptr);
    // Cleared after the world is set up, so the single line expected below can only come from the
    // send.
    log.Clear();
    world.Stub().SendEvent(Sys::MakeShared<HitEvent>(nullptr, 1));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
    EXPECT_EQ(lines[0].module, "World");
    EXPECT_EQ(lines[0].member, "SendEvent");
    EXPECT_EQ(lines[0].content, "Trying to send event from client, this is not supported");
    // The missing post stops the delivery, not the recording: the event still reaches the change
    // set.
    WorldChanges changes;
    world.Sync(&changes);
    EXPECT_EQ(Render(changes), "Event HitEvent");
}

TEST(World, SyncWithoutChangeSetSettlesEverything)
{
    World<Root> world(0, EWorldFlags::FullMask);
    EXPECT_TRUE(world.IsDirty());
    // Puts a mark on top of the records from construction, so that both kinds are settled by the
    // one call.
    world.Root()->cards[0]->MakeDirty();
    EXPECT_TRUE(world.Sync());
    EXPECT_FALSE(world.IsDirty());
    // The root and its cards are still owned, so the lock succeeds for each entry and every flag
    // must have been cleared.
    for (const auto& [id, weak] : world.Objects())
        EXPECT_EQ(weak.lock()->SFlags(), ESystemFlags{}) << id;
}

// ---- replicas ----

namespace {

// What a serializer hands over: blank objects with their ids.
std::vector<AddedObject> Received(std::initializer_list<std::pair<std::uint32_t, std::shared_ptr<WorldObject>>> items)
{
    std::vector<AddedObject> out;
    for (const auto& [id, obj] : items)
        out.push_back(AddedObject{id, obj, nullptr});
    return out;
}

// Made through the type's metadata, so the card belongs to no world and has no id until a packet
// or SetWorld gives it one.
std::shared_ptr<WorldObject> BlankCard()
{
    return Sys::TypeOf<Card>().CreateBlankAs<WorldObject>();
}

} // namespace

TEST(World, PacketWithARootReplacesEverything)
{
    World<Root> replica(0, EWorldFlags::FullMask); // writable, so end-of-life reports would show
    const std::weak_ptr<Root> oldRoot = replica.Root();
    replica.Sync(nullptr);

    auto newRoot = Sys::TypeOf<Root>().CreateBlankAs<WorldObject>();
    auto a = BlankCard();
    auto b = BlankCard();
    // A blank root has no cards, so they are linked by hand, as a filled-in packet would have
    // them.
    std::static_pointer_cast<Root>(newRoot)->cards = {std::static_pointer_cast<Card>(a), std::static_pointer_cast<Card>(b)};
    // Id 1 marks the root, and its presence makes this a replacing packet. The ids 20 and 40 leave
    // gaps on purpose, so that the id given out at the end shows where local numbering resumes.
    const auto added = Received({{1, newRoot}, {20, a}, {40, b}});
    EXPECT_TRUE(replica.OnAdd(added, 3));
    newRoot.reset();
    // Replacing the root has to let go of everything the old world held, including whatever its
    // registered commands kept.
    EXPECT_TRUE(oldRoot.expired()) << "the old objects are gone";
    EXPECT_EQ(replica.Root()->Id(), 1u);
    EXPECT_TRUE(replica.Commands().empty()) << "the command table is empty afterwards";
    EXPECT_EQ(replica.Objects().Count(), 3);
    EXPECT_EQ(a->Id(), 20u);
    EXPECT_EQ(a->World(), &replica.Stub());
    EXPECT_EQ(a->SFlags(), ESystemFlags{}) << "no flag set, no change recorded";
    EXPECT_EQ(a->SharedFromThis(), a);

    WorldChanges changes;
    replica.Sync(&changes);
    EXPECT_EQ(Render(changes), "") << "the dropped objects produce no end-of-life report";
    // The highest received id is 40, so the next local one is 41. Carrying on from the old
    // numbering could in time meet a received id.
    EXPECT_EQ(MakeObject<Card>(replica.Stub())->Id(), 41u) << "local ids continue above every received id";
}

TEST(World, PacketWithoutARootAddsObjects)
{
    World<Root> replica(0, EWorldFlags::None);
    const auto root = replica.Root();
    auto c = BlankCard();
    // Id 3 already belongs to the replica's own second card. If the second entry were read, the
    // packet would throw, as the repeated id 12 does below.
    const auto added = Received({{12, c}, {3, BlankCard()}});
    EXPECT_FALSE(replica.OnAdd(added, 1)) << "only addedCount entries are read";
    EXPECT_TRUE(replica.Objects().ContainsKey(12));
    EXPECT_EQ(replica.Root(), root);
    EXPECT_THROW(replica.OnAdd(Received({{12, BlankCard()}}), 1), Sys::ArgumentException) << "a registered id";
    // The refused packet must leave the first card registered under 12.
    EXPECT_EQ(replica.Objects().Find(12)->lock(), c);
}

// Every flag an object may show.
constexpr ESystemFlags PublicFlags = ESystemFlags::Updated | ESystemFlags::Destroyed | ESystemFlags::Added |
                                     ESystemFlags::Finalized | ESystemFlags::DirectUpdateEnabled |
                                     ESystemFlags::IndirectUpdateDisabled;

// An object that joins a world by being received or bound reports its end of life as one made
// there does: in a writable world only, whatever world it was in before.
TEST(World, JoinedObjectsReportTheirEndOfLifeInAWritableWorldOnly)
{
    struct Case {
        const char* name;
        EWorldFlags flags;
        bool received;
        bool fromReplica;
        const char* expected;
    };
    // A received object that is dropped counts as both finalized and destroyed, a bound one as
    // finalized only. The last two cases start in a replica and must follow the world joined last.
    for (const Case c : {Case{"received, writable", EWorldFlags::FullMask, true, false, "Finalized 9, Destroyed 9"},
                         Case{"received, replica", EWorldFlags::None, true, false, ""},
                         Case{"bound, writable", EWorldFlags::FullMask, false, false, "Finalized 9"},
                         Case{"bound, replica", EWorldFlags::None, false, false, ""},
                         Case{"bound in a replica, then in a writable world", EWorldFlags::FullMask, false, true,
                              "Finalized 9"},
                         Case{"received from a replica by a writable world", EWorldFlags::FullMask, true, true,
                              "Finalized 9, Destroyed 9"}}) {
        SCOPED_TRACE(c.name);
        World<Root> before(0, EWorldFlags::None);
        World<Root> world(0, c.flags);
        world.Sync(nullptr);
        auto card = BlankCard();
        // Joins the replica first under the same id, so whatever that world set on the card has to
        // be replaced by the second joining.
        if (c.fromReplica)
            card->SetWorld(9, &before.Stub());
        if (c.received)
            world.OnAdd(Received({{9, card}}), 1);
        else
            card->SetWorld(9, &world.Stub());
        // Any bit outside the public set would be the world's private bookkeeping leaking into
        // what callers read.
        EXPECT_FALSE(HasAnyFlag(card->SFlags(), ~PublicFlags)) << "the world's own bit is not shown";
        // The packet was a temporary and is gone already, so this drops the last hold.
        card.reset();
        WorldChanges changes;
        world.DoStep(&changes);
        EXPECT_EQ(Render(changes), c.expected);
    }
}

// Whether a world keeps end-of-life reports is no flag of its objects: one made in a replica shows
// the flags one made in a writable world shows.
TEST(World, MadeObjectsShowTheSameFlagsInEveryWorld)
{
    World<Root> replica(0, EWorldFlags::None);
    World<Root> writable(0, EWorldFlags::FullMask);
    replica.Sync(nullptr);
    writable.Sync(nullptr);
    const auto inReplica = MakeObject<Card>(replica.Stub());
    const auto inWritable = MakeObject<Card>(writable.Stub());
    // Compared right after creation and before either world synchronises, so both still carry the
    // flags of a new object.
    EXPECT_EQ(inReplica->SFlags(), inWritable->SFlags());
    EXPECT_FALSE(HasAnyFlag(inReplica->SFlags(), ~PublicFlags));
}

TEST(World, OnChangeSetsStepInitializesAndDestroys)
{
    for (const bool writable : {false, true}) {
        SCOPED_TRACE(writable ? "writable" : "replica");
        World<Root> replica(0.5f, writable ? EWorldFlags::FullMask : EWorldFlags::None);
        const auto root = replica.Root();
        auto c = BlankCard();
        replica.OnAdd(Received({{9, c}}), 1);
        const std::shared_ptr<WorldObject> addedObjs[] = {c};
        // Id 2 is the root's first card, which the root goes on owning, so its state can be
        // examined after the world has dropped it.
        const std::uint32_t destroyed[] = {2};
        // The new step is given outright, and time follows from it: 6 * 0.5 = 3. The card was
        // registered by OnAdd beforehand; this call initialises it and then carries out the
        // destruction.
        replica.OnChange(6, addedObjs, {}, destroyed);
        EXPECT_EQ(replica.Step(), 6u);
        EXPECT_EQ(replica.Time(), 3.0f);
        EXPECT_EQ(root->initialized, (std::vector<std::uint32_t>{9}));
        const auto& card = root->cards[0];
        EXPECT_TRUE(card->IsDestroyed());
        // The destroy callback is for writable worlds, while disposal happens once in both kinds.
        // Cleanup that a replica needs as well therefore belongs in the dispose callback.
        EXPECT_EQ(card->destroyCalls, writable ? 1 : 0);
        EXPECT_EQ(card->disposeCalls, 1);
        EXPECT_FALSE(replica.Objects().ContainsKey(2));
    }
}

TEST(World, RootOfAnotherTypeIsAnInvalidCast)
{
    World<Root> world(0, EWorldFlags::None);
    // The untyped accessor still returns this root. Only the typed one, which has to convert it,
    // throws.
    world.OnAdd(Received({{1, Sys::TypeOf<EmptyRoot>().CreateBlankAs<WorldObject>()}}), 1);
    EXPECT_NE(world.RootObj(), nullptr);
    EXPECT_THROW(world.Root(), Sys::InvalidCastException);
    // Id 1 alone does not make a root. The typed accessor gives null here instead of throwing,
    // because there is nothing to convert.
    world.OnAdd(Received({{1, BlankCard()}}), 1);
    EXPECT_EQ(world.Root(), nullptr) << "an object with id 1 that is no root leaves the world without one";
}

TEST(World, ObjectsOutliveTheirWorldSafely)
{
    std::shared_ptr<Card> card;
    {
        World<Root> world(0, EWorldFlags::FullMask);
        card = world.Root()->cards[0];
    }
    EXPECT_EQ(card->World(), nullptr);
    // The link to the world is cut when it ends, but the id stays readable.
    EXPECT_EQ(card->Id(), 2u);
    card->SetLevel(10); // nothing left to record into
    card->Destroy();
    EXPECT_TRUE(card->IsDestroyed());
}

// ---- texts ----

TEST(WorldCommand, Texts)
{
    EXPECT_EQ(Sys::MakeShared<PlayCommand>(1)->ToString(), "PlayCommand");
    // A blank card given an id but no world: the event's text needs only the target's id, and
    // leaves that part out when there is no target.
    auto target = MakeObject<Card>(Sys::Blank{});
    target->SetWorld(17, nullptr);
    EXPECT_EQ(Sys::MakeShared<HitEvent>(target)->ToString(), "HitEvent(->17)");
    EXPECT_EQ(Sys::MakeShared<HitEvent>(nullptr)->ToString(), "HitEvent");

    const std::uint8_t bytes[] = {0x00, 0x0A, 0xFF, 0x10};
    // Start 1 and count 2 pick 0x0A and 0xFF. Bytes are upper-case hex without a leading zero,
    // each followed by a space, which gives "2: {A FF }".
    EXPECT_EQ(WorldCommand::GetCommandText(bytes, 1, 2), "2: {A FF }");
    EXPECT_EQ(WorldCommand::GetCommandText(bytes, 0, 4), "4: {0 A FF 10 }");
    EXPECT_EQ(WorldCommand::GetCommandText(bytes, 0, 0), "0: {}");
    // A negative count is not an error: it is printed as given and no byte is read.
    EXPECT_EQ(WorldCommand::GetCommandText(bytes, 0, -3), "-3: {}");
    // Start 3 plus count 2 reaches 5, past the 4 bytes there are, so it throws and gives no
    // shortened text.
    EXPECT_THROW(WorldCommand::GetCommandText(bytes, 3, 2), Sys::IndexOutOfRangeException);
}
