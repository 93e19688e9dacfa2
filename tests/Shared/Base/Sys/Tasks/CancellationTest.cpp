/*
 * Pins down how cancellation sources, tokens and callback registrations behave. A source hands out
 * tokens, and callbacks registered on a token run inside the source's Cancel call, so the tests
 * can check their effects as soon as it returns. Timed sources take the fixture's clock and fire
 * when a test advances it, which keeps the deadlines exact. The last test uses real threads
 * instead, to make an unregistration overlap with a callback that is still running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AsyncFixture.h"

using namespace Sys;
using namespace std::chrono_literals;
using TaskTests::AsyncFixture;
using TaskTests::Message;

namespace {
class CancellationTest : public AsyncFixture {};
} // namespace

TEST_F(CancellationTest, TheDefaultTokenCanNeverBeCancelled)
{
    CancellationToken none = CancellationToken::None();
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    bool called = false;
    auto registration = none.Register([&] { called = true; });
    // Unregister reports whether it withdrew a callback. This token can never fire, so there is
    // nothing to withdraw and the answer is false.
    EXPECT_FALSE(registration.Unregister());
    EXPECT_FALSE(called);

    CancellationToken canceled = CancellationToken::Canceled();
    EXPECT_TRUE(canceled.IsCancellationRequested());
    try {
        canceled.ThrowIfCancellationRequested();
        FAIL();
    } catch (const OperationCanceledException& e) {
        EXPECT_EQ(e.Message(), "The operation was canceled.");
        // The token throws the general cancellation type. The cast gives null because the error is
        // not the task-specific subclass.
        EXPECT_EQ(dynamic_cast<const TaskCanceledException*>(&e), nullptr);
    }
}

TEST_F(CancellationTest, CancelRunsCallbacksNewestFirstOnceAndWithdrawnOnesNever)
{
    CancellationTokenSource source;
    CancellationToken token = source.Token();
    EXPECT_TRUE(token.CanBeCanceled());
    std::vector<int> order;
    auto first = token.Register([&] { order.push_back(1); });
    auto second = token.Register([&] { order.push_back(2); });
    auto third = token.Register([&] { order.push_back(3); });
    EXPECT_TRUE(second.Unregister());
    EXPECT_FALSE(second.Unregister());

    source.Cancel();
    source.Cancel();
    // Callbacks 1, 2 and 3 were registered and 2 was withdrawn, so newest first gives 3, then 1.
    // The second Cancel adds nothing.
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_FALSE(first.Unregister()); // it ran

    // Registering on a cancelled token runs the callback at once.
    auto late = token.Register([&] { order.push_back(4); });
    EXPECT_EQ(order, (std::vector<int>{3, 1, 4}));
}

TEST_F(CancellationTest, RegistrationUnregistersWhenDestroyed)
{
    CancellationTokenSource source;
    bool called = false;
    {
        // The handle dies at the closing brace, before Cancel, and takes its callback with it.
        auto registration = source.Token().Register([&] { called = true; });
    }
    auto kept = source.Token().Register([] {});
    kept.Detach(); // stays registered although the handle goes
    source.Cancel();
    EXPECT_FALSE(called);
}

TEST_F(CancellationTest, FailingCallbacksDoNotStopTheOthers)
{
    CancellationTokenSource source;
    std::vector<int> order;
    auto a = source.Token().Register([&] {
        order.push_back(1);
        throw FormatException("first registered");
    });
    auto b = source.Token().Register([&] { order.push_back(2); });
    auto c = source.Token().Register([&] {
        order.push_back(3);
        throw TimeoutException("last registered");
    });
    // Cancel runs all three callbacks before it throws. The failures are gathered in the order the
    // callbacks ran, so the last registered one is at index 0, and the callback that succeeded
    // adds no entry.
    try {
        source.Cancel();
        FAIL();
    } catch (const AggregateException& e) {
        ASSERT_EQ(e.InnerExceptions().size(), 2u);
        EXPECT_EQ(Message(e.InnerExceptions()[0]), "last registered");
        EXPECT_EQ(Message(e.InnerExceptions()[1]), "first registered");
    }
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    // The source counts as cancelled even though Cancel itself threw.
    EXPECT_TRUE(source.IsCancellationRequested());
}

TEST_F(CancellationTest, LinkedSourceFollowsItsParentsButNotTheOtherWayRound)
{
    CancellationTokenSource parentA;
    CancellationTokenSource parentB;
    {
        auto linked = CancellationTokenSource::CreateLinkedTokenSource({parentA.Token(), parentB.Token()});
        linked.Cancel();
        EXPECT_FALSE(parentA.IsCancellationRequested());
        EXPECT_FALSE(parentB.IsCancellationRequested());
    }
    // A token that can never be cancelled is accepted as a parent and contributes nothing, so
    // parentA alone drives this source.
    auto linked = CancellationTokenSource::CreateLinkedTokenSource({parentA.Token(), CancellationToken::None()});
    bool childCallback = false;
    auto registration = linked.Token().Register([&] { childCallback = true; });
    parentA.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    EXPECT_TRUE(childCallback);

    // Linked to a token that is already cancelled: cancelled from the start.
    auto late = CancellationTokenSource::CreateLinkedTokenSource({parentA.Token()});
    EXPECT_TRUE(late.IsCancellationRequested());
}

TEST_F(CancellationTest, DisposedLinkedSourceNoLongerFollowsItsParent)
{
    CancellationTokenSource parent;
    auto linked = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
    // Taken before the disposal, because Token() throws afterwards. A token already handed out can
    // still be queried.
    CancellationToken token = linked.Token();
    linked.Dispose();
    linked.Dispose();
    parent.Cancel();
    EXPECT_FALSE(token.IsCancellationRequested());
    EXPECT_THROW(linked.Cancel(), ObjectDisposedException);
    EXPECT_THROW(linked.Token(), ObjectDisposedException);
    EXPECT_THROW(linked.CancelAfter(1ms), ObjectDisposedException);
}

TEST_F(CancellationTest, CancelAfterCancelsAtTheVirtualTimeAndCanBeReplaced)
{
    CancellationTokenSource source(clock);
    source.CancelAfter(100ms);
    clock.Advance(60ms);
    source.CancelAfter(100ms); // replaces the first timer: now due at 160 ms
    EXPECT_EQ(clock.PendingTimers(), 1u);
    // Time is now 60 + 99 = 159 ms: past the first deadline at 100 ms, which must not fire, and
    // one short of the second.
    clock.Advance(99ms);
    EXPECT_FALSE(source.IsCancellationRequested());
    clock.Advance(1ms);
    EXPECT_TRUE(source.IsCancellationRequested());

    CancellationTokenSource withdrawn(clock);
    withdrawn.CancelAfter(10ms);
    // An infinite timeout withdraws the pending timer, so a whole hour passes without a
    // cancellation. A negative span such as -2 ms is rejected instead.
    withdrawn.CancelAfter(InfiniteTimeout);
    clock.Advance(1h);
    EXPECT_FALSE(withdrawn.IsCancellationRequested());
    EXPECT_THROW(withdrawn.CancelAfter(-2ms), ArgumentOutOfRangeException);

    CancellationTokenSource timed(50ms, clock);
    {
        CancellationTokenSource disposedBeforeItFires(50ms, clock);
    }
    EXPECT_EQ(clock.PendingTimers(), 1u); // disposal withdrew its timer
    clock.Advance(50ms);
    EXPECT_TRUE(timed.IsCancellationRequested());
}

TEST_F(CancellationTest, UnregisterWaitsForACallbackRunningOnAnotherThread)
{
    CancellationTokenSource source;
    // Atomic because the callback runs on the canceller thread while other threads read or set
    // these flags.
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> callbackDone{false};
    auto registration = source.Token().Register([&] {
        entered = true;
        while (!release)
            std::this_thread::yield();
        callbackDone = true;
    });
    std::thread canceller([&] { source.Cancel(); });
    // Makes sure the callback is already in progress before another thread tries to unregister it.
    while (!entered)
        std::this_thread::yield();
    bool sawDone = false;
    std::thread unregisterer([&] {
        registration.Unregister();
        // Unregister returns only once the running callback has finished, so the flag must be set
        // by now. The plain bool is read after the join, which orders the two accesses.
        sawDone = callbackDone;
    });
    // Has to come before the joins: the callback spins until this is set, and the unregistering
    // thread may be waiting for the callback.
    release = true;
    unregisterer.join();
    canceller.join();
    EXPECT_TRUE(sawDone);
}
