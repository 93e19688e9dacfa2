/*
 * Drives the semaphore from the test thread: WaitAsync calls line up waiters, Release grants one
 * at a time, and the completed flags show who was served. Each test has its own semaphore, most
 * starting with no free slot or using them up first, so the order of grants depends only on
 * priority and arrival.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/ThreadPool.h"
#include "Shared/Fs/Runtime/Queue/AsyncPrioritySemaphore.h"

using Core::Fs::AsyncPrioritySemaphore;

namespace {

// Which of the tasks have completed, as a string of 0 and 1.
std::string Done(const std::vector<Sys::Task<>>& tasks)
{
    std::string flags;
    for (const auto& task : tasks)
        flags += task.IsCompleted() ? '1' : '0';
    return flags;
}

} // namespace

TEST(AsyncPrioritySemaphoreTest, FreeSlotsAreTakenAtOnceAndWaitersAreServedByPriorityThenArrival)
{
    AsyncPrioritySemaphore semaphore(4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(semaphore.WaitAsync(32).IsCompletedSuccessfully());
    EXPECT_EQ(semaphore.CurrentCount(), 0);

    const std::vector<Sys::Task<>> waiters = {semaphore.WaitAsync(32), semaphore.WaitAsync(32), semaphore.WaitAsync(16)};
    EXPECT_EQ(Done(waiters), "000");
    semaphore.Release();
    // Waiting for the expected task before reading the flags keeps the check independent of
    // whether Release completes it before returning.
    waiters[2].Wait();
    EXPECT_EQ(Done(waiters), "001");
    semaphore.Release();
    waiters[0].Wait();
    EXPECT_EQ(Done(waiters), "101");
    semaphore.Release();
    waiters[1].Wait();
    EXPECT_EQ(semaphore.WaitingCount(), 0u);

    // Negative priorities come before positive ones.
    const std::vector<Sys::Task<>> signedOrder = {semaphore.WaitAsync(1), semaphore.WaitAsync(-1)};
    semaphore.Release();
    signedOrder[1].Wait();
    EXPECT_EQ(Done(signedOrder), "01");
    semaphore.Release();
    signedOrder[0].Wait();
}

TEST(AsyncPrioritySemaphoreTest, ArrivalNumbersWrapAndKeepTheirOrderWithinALap)
{
    // The second argument is the first arrival number, so two waiters fit before the 32-bit
    // counter wraps to 0.
    AsyncPrioritySemaphore semaphore(0, 0xFFFFFFFEu);
    // Arrival numbers FFFFFFFE, FFFFFFFF, 0, 1.
    const std::vector<Sys::Task<>> waiters = {semaphore.WaitAsync(5), semaphore.WaitAsync(5), semaphore.WaitAsync(5),
                                             semaphore.WaitAsync(5)};
    // Arrival numbers compare as plain unsigned values: 0 and 1 (indexes 2 and 3) go before
    // FFFFFFFE and FFFFFFFF (indexes 0 and 1), although they arrived later.
    const char* expected[] = {"0010", "0011", "1011", "1111"};
    const std::size_t order[] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i) {
        semaphore.Release();
        waiters[order[i]].Wait();
        EXPECT_EQ(Done(waiters), expected[i]);
    }
    EXPECT_LT(AsyncPrioritySemaphore::Compare({0xFFFFFFFFu, 1}, {0, 2}), 0) << "priority decides before arrival";
    EXPECT_GT(AsyncPrioritySemaphore::Compare({0xFFFFFFFFu, 1}, {0, 1}), 0);
}

TEST(AsyncPrioritySemaphoreTest, ReleaseWithoutWaitersRaisesTheCountBeyondItsStart)
{
    AsyncPrioritySemaphore semaphore(1);
    semaphore.Release();
    semaphore.Release();
    // The initial count is no upper limit: 1 plus two releases gives 3.
    EXPECT_EQ(semaphore.CurrentCount(), 3);
    EXPECT_THROW(AsyncPrioritySemaphore(-1), Sys::ArgumentOutOfRangeException);
    // The line above already proves the throw; this block adds the check of the parameter name.
    try {
        AsyncPrioritySemaphore bad(-1);
    } catch (const Sys::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "initialCount");
    }
}

TEST(AsyncPrioritySemaphoreTest, ACancelledWaiterKeepsItsPlaceAndGrantsResumeOnThePool)
{
    AsyncPrioritySemaphore semaphore(0);
    Sys::CancellationTokenSource source;
    auto first = semaphore.WaitAsync(10, source.Token());
    auto second = semaphore.WaitAsync(10);
    source.Cancel();
    EXPECT_EQ(semaphore.WaitingCount(), 2u);
    EXPECT_FALSE(first.IsCompleted());

    std::atomic<bool> onPool{false};
    std::atomic<bool> sameThread{true};
    const auto releasing = std::this_thread::get_id();
    // Set last in the callback, so both flags are written before the test reads them, and the
    // captured locals outlive the callback.
    Sys::TaskCompletionSource<> observed;
    first.OnCompleted(
        [&] {
            onPool = Sys::ThreadPool::Shared().IsPoolThread();
            sameThread = std::this_thread::get_id() == releasing;
            observed.SetResult();
        },
        false);
    // This one grant goes to the cancelled waiter, which arrived first, so the second needs a
    // Release of its own.
    semaphore.Release();
    observed.Task().Wait();
    EXPECT_TRUE(first.IsCompletedSuccessfully()) << "the token does not withdraw the waiter";
    EXPECT_TRUE(onPool);
    EXPECT_FALSE(sameThread);
    EXPECT_FALSE(second.IsCompleted());
    semaphore.Release();
    second.Wait();
}
