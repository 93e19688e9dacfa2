/*
 * Checks an asynchronous semaphore and its single-permit gate: who gets a permit, when the waiter
 * continues and how the counts move. A wait that finds no permit queues; Release serves queued
 * waiters first and adds what remains to the free count. A waiting coroutine does not continue
 * inside Release, so the single-threaded tests pump before they look at its effects. The last test
 * sends many pool workers through one gate to check mutual exclusion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AsyncFixture.h"

using namespace Sys;
using TaskTests::AsyncFixture;

namespace {

class SemaphoreTest : public AsyncFixture {};

Task<> Critical(AsyncSemaphore& gate, std::string name, std::vector<std::string>& order,
                CancellationToken token = {})
{
    // A cancelled wait throws here, before a permit is held, so the Release below is skipped and
    // the count stays right.
    co_await gate.WaitAsync(token);
    order.push_back(name);
    gate.Release();
}

} // namespace

TEST_F(SemaphoreTest, GateServesWaitersInArrivalOrderOutsideTheReleasingCall)
{
    AsyncGate gate;
    std::vector<std::string> order;
    ASSERT_TRUE(gate.WaitAsync().IsCompletedSuccessfully()); // the holder
    EXPECT_EQ(gate.CurrentCount(), 0);
    Task<> a = Critical(gate, "a", order);
    Task<> b = Critical(gate, "b", order);
    Task<> c = Critical(gate, "c", order);
    EXPECT_EQ(gate.WaitingCount(), 3u);

    EXPECT_EQ(gate.Release(), 0);
    EXPECT_TRUE(order.empty()); // granted, but resumed by the dispatcher, not inside Release
    // Each pump resumes one waiter, whose own Release grants the permit to the next. That one is
    // queued for the following pump, so a, b and c need three.
    main.Pump();
    EXPECT_EQ(order, std::vector<std::string>{"a"});
    main.Pump();
    main.Pump();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(c.IsCompletedSuccessfully());
    EXPECT_EQ(gate.CurrentCount(), 1);
}

TEST_F(SemaphoreTest, CancelledWaiterLeavesTheQueueAndTheNextOneIsServed)
{
    AsyncGate gate;
    std::vector<std::string> order;
    ASSERT_TRUE(gate.WaitAsync().IsCompletedSuccessfully());
    CancellationTokenSource source;
    Task<> cancelled = Critical(gate, "cancelled", order, source.Token());
    Task<> next = Critical(gate, "next", order);
    EXPECT_EQ(gate.WaitingCount(), 2u);

    source.Cancel();
    // The waiter is out of the queue as soon as Cancel returns, so a later Release cannot hand it
    // the permit.
    EXPECT_EQ(gate.WaitingCount(), 1u);
    main.Pump();
    EXPECT_TRUE(cancelled.IsCanceled());

    gate.Release();
    main.Pump();
    EXPECT_EQ(order, std::vector<std::string>{"next"});
    EXPECT_EQ(gate.CurrentCount(), 1);
}

TEST_F(SemaphoreTest, CountsAndLimits)
{
    AsyncSemaphore semaphore(2, 3);
    EXPECT_TRUE(semaphore.WaitAsync().IsCompletedSuccessfully());
    // A cancelled token fails the wait even with a permit free, and takes nothing.
    EXPECT_TRUE(semaphore.WaitAsync(CancellationToken::Canceled()).IsCanceled());
    EXPECT_EQ(semaphore.CurrentCount(), 1);
    EXPECT_TRUE(semaphore.WaitAsync().IsCompletedSuccessfully());
    Task<> waiting = semaphore.WaitAsync();
    EXPECT_FALSE(waiting.IsCompleted());

    EXPECT_EQ(semaphore.Release(3), 0); // one to the waiter, two to the free count
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());
    EXPECT_EQ(semaphore.CurrentCount(), 2);
    // Release returns the free count from before the call, 2 here. The count is then 3, the
    // maximum, so one more release throws and changes nothing.
    EXPECT_EQ(semaphore.Release(), 2);
    EXPECT_THROW(semaphore.Release(), SemaphoreFullException);
    EXPECT_EQ(semaphore.CurrentCount(), 3);
    EXPECT_THROW(semaphore.Release(0), ArgumentOutOfRangeException);

    // Rejected in turn: a negative initial count, an initial count above the maximum, and a
    // maximum of zero.
    EXPECT_THROW(AsyncSemaphore(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(AsyncSemaphore(2, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(AsyncSemaphore(0, 0), ArgumentOutOfRangeException);
}

TEST_F(SemaphoreTest, GateExcludesConcurrentHoldersAcrossPoolThreads)
{
    ThreadPool pool(8);
    AsyncGate gate;
    int counter = 0; // deliberately unsynchronised: only the gate protects it
    int inside = 0;
    int overlaps = 0;
    std::vector<Task<>> workers;
    for (int i = 0; i < 64; ++i) {
        workers.push_back(pool.Run([&]() -> Task<> {
            for (int k = 0; k < 50; ++k) {
                co_await gate.WaitAsync();
                if (++inside != 1)
                    ++overlaps;
                ++counter;
                --inside;
                gate.Release();
            }
        }));
    }
    // GetResult and not Wait, so that a failure in a worker would surface here.
    WhenAll(workers).GetResult();
    // 64 workers with 50 rounds each make 3200; a lost update would leave the counter lower.
    EXPECT_EQ(counter, 64 * 50);
    EXPECT_EQ(overlaps, 0);
}
