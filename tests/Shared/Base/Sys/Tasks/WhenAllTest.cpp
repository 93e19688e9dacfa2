/*
 * Pins down how WhenAll and WhenAny combine tasks: the order of results, which failure wins, and
 * what counts as completion. Several tests complete TaskCompletionSources by hand in an order
 * unlike the input order, so that the two cannot be confused. The last one gathers results from
 * real pool threads and needs the main loop pumped before it reads the sum.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AsyncFixture.h"

using namespace Sys;
using TaskTests::AsyncFixture;
using TaskTests::Catch;
using TaskTests::Message;

namespace {

class WhenAllTest : public AsyncFixture {};

} // namespace

TEST_F(WhenAllTest, ResultsComeInInputOrderWhateverTheCompletionOrder)
{
    TaskCompletionSource<int> first;
    TaskCompletionSource<int> second;
    Task<std::vector<int>> all = WhenAll(std::vector<Task<int>>{first.Task(), second.Task(), Task<int>::FromResult(3)});
    second.SetResult(2);
    // Two of the three inputs are done here, and the combined task must still wait for the first.
    EXPECT_FALSE(all.IsCompleted());
    first.SetResult(1);
    EXPECT_EQ(all.GetResult(), (std::vector<int>{1, 2, 3}));

    EXPECT_TRUE(WhenAll(std::vector<Task<int>>{}).GetResult().empty());
    EXPECT_TRUE(WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());
}

TEST_F(WhenAllTest, FirstFailureByInputOrderIsRethrownAndAllAreKept)
{
    TaskCompletionSource<> early;
    TaskCompletionSource<> late;
    TaskCompletionSource<> canceled;
    TaskCompletionSource<> fine;
    // The input order puts late before early, while early fails before late, so the checks below
    // tell input order from completion order.
    Task<> all = WhenAll({late.Task(), canceled.Task(), early.Task(), fine.Task()});
    early.SetException(std::make_exception_ptr(TimeoutException("failed first")));
    canceled.SetCanceled();
    fine.SetResult();
    late.SetException(std::make_exception_ptr(FormatException("failed last")));

    ASSERT_TRUE(all.IsFaulted()); // a failure outranks a cancellation
    EXPECT_EQ(Message(Catch(all).GetResult()), "failed last"); // the earliest input, not the earliest failure
    try {
        std::rethrow_exception(all.Exception());
    } catch (const AggregateException& e) {
        ASSERT_EQ(e.InnerExceptions().size(), 2u);
        EXPECT_EQ(Message(e.InnerExceptions()[0]), "failed last");
        EXPECT_EQ(Message(e.InnerExceptions()[1]), "failed first");
    }

    // Only cancellations: the combined task is cancelled.
    Task<> cancelledOnly = WhenAll({Task<>::FromCanceled(), Task<>::CompletedTask()});
    EXPECT_TRUE(cancelledOnly.IsCanceled());
    EXPECT_TRUE(Unobserved().empty());
}

TEST_F(WhenAllTest, NullTasksAreRejected)
{
    // A default-constructed Task<> is the null task here.
    EXPECT_THROW((void)WhenAll({Task<>::CompletedTask(), Task<>()}), ArgumentException);
    EXPECT_THROW((void)WhenAny(std::vector<Task<int>>{}), ArgumentException);
}

TEST_F(WhenAllTest, WhenAnyGivesTheFirstTaskToComplete)
{
    TaskCompletionSource<int> slow;
    TaskCompletionSource<int> fast;
    Task<Task<int>> any = WhenAny(std::vector<Task<int>>{slow.Task(), fast.Task()});
    EXPECT_FALSE(any.IsCompleted());
    fast.SetException(std::make_exception_ptr(FormatException("fast")));
    ASSERT_TRUE(any.IsCompletedSuccessfully()); // the winner's failure is the winner's
    EXPECT_TRUE(any.GetResult() == fast.Task());
    // A later completion must not replace the winner already given.
    slow.SetResult(1);
    EXPECT_TRUE(any.GetResult() == fast.Task());
    EXPECT_THROW(any.GetResult().GetResult(), FormatException);

    // Several already complete: the earliest in the list.
    Task<int> a = Task<int>::FromResult(1);
    Task<int> b = Task<int>::FromResult(2);
    EXPECT_TRUE(WhenAny(std::vector<Task<int>>{a, b}).GetResult() == a);
}

TEST_F(WhenAllTest, ManyPoolResultsGatheredOnTheMainThread)
{
    ThreadPool pool(4);
    // No captures: the pool comes in as a parameter, which the coroutine frame keeps, so the body
    // does not depend on the closure object after it suspends.
    auto gather = [](ThreadPool& p) -> Task<long> {
        std::vector<Task<long>> parts;
        for (long i = 1; i <= 1000; ++i)
            parts.push_back(p.Run([i] { return i; }));
        long sum = 0;
        for (long value : co_await WhenAll(std::move(parts)))
            sum += value;
        co_return sum;
    };
    Task<long> task = gather(pool);
    // The result is read only after the pump has seen the task through; 1 + ... + 1000 = 1000 *
    // 1001 / 2 = 500500.
    main.PumpUntil(task);
    EXPECT_EQ(task.GetResult(), 500500);
}
