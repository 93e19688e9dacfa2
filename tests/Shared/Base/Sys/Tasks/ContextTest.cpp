/*
 * Checks on which thread, and at what moment, awaiting code continues. The dispatcher holds posted
 * work until a test pumps it, while pool workers run theirs on their own. An await begun on the
 * main thread continues there, inline if the completion happened there too and otherwise in a
 * later pump; an unbound await continues on the completing thread. The tests complete sources by
 * hand, wait for pool work to fix the order of events, and then compare thread ids and queue
 * counts.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AsyncFixture.h"

using namespace Sys;
using TaskTests::AsyncFixture;

namespace {

class ContextTest : public AsyncFixture {
protected:
    // Set while the fixture is constructed, which happens on the thread that also runs the test
    // body.
    std::thread::id mainThread = std::this_thread::get_id();
};

// The id is written through a reference after the await, so the caller's variable must live until
// the task has ended.
Task<int> AwaitAndRecord(Task<int> input, std::thread::id& resumedOn)
{
    int value = co_await input;
    resumedOn = std::this_thread::get_id();
    co_return value;
}

Task<int> AwaitUnboundAndRecord(Task<int> input, ThreadPool& pool, bool& resumedOnPool)
{
    int value = co_await input.ConfigureAwait(false);
    resumedOnPool = pool.IsPoolThread();
    co_return value;
}

} // namespace

TEST_F(ContextTest, DispatcherRunsPostedWorkInOrderAndDefersWorkPostedDuringAPump)
{
    std::vector<std::string> trace;
    main.Post([&] {
        trace.push_back("a");
        main.Post([&] { trace.push_back("c"); }); // the next frame
    });
    main.Post([&] { trace.push_back("b"); });
    EXPECT_TRUE(trace.empty()); // nothing runs inline, not even when posted on the main thread
    // A pump takes the items queued when it starts. That is a and b, hence 2; c is posted while a
    // runs and waits for the next pump.
    EXPECT_EQ(main.Pump(), 2u);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(main.Pump(), 1u);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(main.Pump(), 0u);
}

TEST_F(ContextTest, AFailingItemLeavesTheRestOfItsBatchQueuedInOrder)
{
    std::vector<int> ran;
    main.Post([&] { ran.push_back(1); });
    main.Post([] { throw std::runtime_error("boom"); });
    main.Post([&] { ran.push_back(3); });
    main.Post([&] { ran.push_back(4); });
    // Item 1 runs and the second is used up by throwing, while 3 and 4 stay queued. Item 5 then
    // joins behind them, so the next pump runs three items.
    EXPECT_THROW(main.Pump(), std::runtime_error);
    EXPECT_EQ(ran, std::vector<int>{1});
    main.Post([&] { ran.push_back(5); });
    EXPECT_EQ(main.Pump(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4, 5}));
}

TEST_F(ContextTest, WorkPostedFromSeveralThreadsRunsInTheNextPump)
{
    ThreadPool pool(4);
    std::vector<Task<>> posted;
    // A plain int is enough: the workers only post, and the increments run inside Pump on this
    // thread.
    int ran = 0;
    for (int i = 0; i < 100; ++i)
        posted.push_back(pool.Run([&] { main.Post([&] { ++ran; }); }));
    // Once this returns every post has been made, so the count of 100 is exact. Waiting does not
    // pump, which is why ran is still 0.
    WhenAll(posted).Wait();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(main.Pump(), 100u);
    EXPECT_EQ(ran, 100);
}

TEST_F(ContextTest, MainThreadAwaitResumesAtOnceForAMainThreadCompletionAndNextPumpOtherwise)
{
    // Completed on the main thread: the awaiter resumes inside SetResult.
    TaskCompletionSource<int> local;
    std::thread::id resumedOn;
    Task<int> direct = AwaitAndRecord(local.Task(), resumedOn);
    local.SetResult(1);
    EXPECT_TRUE(direct.IsCompleted());
    EXPECT_EQ(resumedOn, mainThread);

    // Completed on a worker: the resumption is posted to the main thread's queue.
    ThreadPool pool(2);
    TaskCompletionSource<int> remote;
    Task<int> posted = AwaitAndRecord(remote.Task(), resumedOn);
    // The lambda holds a copy of the source, and copies complete the same task. Waiting for the
    // worker guarantees that the resumption is queued before the checks, yet leaves it for Pump to
    // run.
    pool.Run([remote] { remote.SetResult(2); }).Wait();
    EXPECT_FALSE(posted.IsCompleted());
    EXPECT_EQ(main.PendingCount(), 1u);
    EXPECT_EQ(main.Pump(), 1u);
    ASSERT_TRUE(posted.IsCompleted());
    EXPECT_EQ(posted.GetResult(), 2);
    EXPECT_EQ(resumedOn, mainThread);
}

TEST_F(ContextTest, ConfigureAwaitFalseResumesOnTheCompletingThread)
{
    ThreadPool pool(2);
    TaskCompletionSource<int> source;
    bool resumedOnPool = false;
    Task<int> task = AwaitUnboundAndRecord(source.Task(), pool, resumedOnPool);
    pool.Run([source] { source.SetResult(3); }).Wait();
    // The worker resumed the body itself, so nothing went through the dispatcher's queue.
    EXPECT_EQ(main.PendingCount(), 0u);
    EXPECT_EQ(task.GetResult(), 3);
    EXPECT_TRUE(resumedOnPool);
}

TEST_F(ContextTest, PoolAwaitResumesOnThePoolWhenCompletedOnTheMainThread)
{
    ThreadPool pool(2);
    TaskCompletionSource<> suspended;
    TaskCompletionSource<int> source;
    std::thread::id resumedOn;
    bool resumedOnPool = false;
    auto body = [](ThreadPool& p, TaskCompletionSource<> ready, Task<int> input, std::thread::id& where,
                   bool& onPool) -> Task<int> {
        co_await p.Schedule();
        // Tells the main thread that the body has reached a worker. Whether the next await then
        // suspends or finds its input already completed, the body stays on the pool.
        ready.SetResult();
        int value = co_await input;
        where = std::this_thread::get_id();
        onPool = p.IsPoolThread();
        co_return value;
    };
    Task<int> task = body(pool, suspended, source.Task(), resumedOn, resumedOnPool);
    suspended.Task().Wait();
    source.SetResult(4);
    EXPECT_EQ(task.GetResult(), 4);
    EXPECT_NE(resumedOn, mainThread);
    EXPECT_TRUE(resumedOnPool);
    EXPECT_EQ(main.PendingCount(), 0u);
}

TEST_F(ContextTest, YieldOnTheMainThreadResumesInTheNextPump)
{
    int stage = 0;
    auto body = [](int& s) -> Task<> {
        s = 1;
        co_await Yield();
        s = 2;
        co_await Yield();
        s = 3;
    };
    Task<> task = body(stage);
    // The part before the first Yield ran inside the call. Each Yield then costs one pump, so the
    // stage goes 1, 2, 3.
    EXPECT_EQ(stage, 1);
    main.Pump();
    EXPECT_EQ(stage, 2);
    main.Pump();
    EXPECT_EQ(stage, 3);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST_F(ContextTest, RunReportsTheOutcomeOfItsFunction)
{
    ThreadPool pool(2);
    EXPECT_EQ(pool.Run([] { return 6 * 7; }).GetResult(), 42);

    Task<> failed = pool.Run([] { throw FormatException("bad"); });
    // Wait only blocks until the task ends and does not throw its failure; GetResult below does.
    failed.Wait();
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.GetResult(), FormatException);

    // The cancellation error thrown by the function ends the task as cancelled, not as faulted.
    Task<> canceled = pool.Run([] { CancellationToken::Canceled().ThrowIfCancellationRequested(); });
    canceled.Wait();
    EXPECT_TRUE(canceled.IsCanceled());
    EXPECT_THROW(canceled.GetResult(), OperationCanceledException);

    // A function returning a task: Run ends with that task, which started on a worker.
    Task<bool> unwrapped = pool.Run([&pool]() -> Task<bool> {
        co_await Yield(); // on a worker, Yield queues behind the pool's work
        co_return pool.IsPoolThread();
    });
    EXPECT_TRUE(unwrapped.GetResult());
}

TEST_F(ContextTest, PumpUntilRunsMainThreadContinuationsOfPoolWork)
{
    ThreadPool pool(2);
    auto body = [](ThreadPool& p, std::thread::id mainId, int& hops) -> Task<int> {
        int sum = 0;
        for (int i = 1; i <= 10; ++i) {
            // Each round sends work to the pool and continues on the main thread. Ten rounds add 1
            // to 10, giving 55, and count ten hops.
            sum += co_await p.Run([i] { return i; });
            if (std::this_thread::get_id() == mainId)
                ++hops;
        }
        co_return sum;
    };
    int hopsOnMain = 0;
    Task<int> task = body(pool, mainThread, hopsOnMain);
    // Runs queued items while it waits. The body needs that, since its continuations are posted to
    // this very thread.
    main.PumpUntil(task);
    EXPECT_EQ(task.GetResult(), 55);
    EXPECT_EQ(hopsOnMain, 10);
}
