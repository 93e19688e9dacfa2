/*
 * Checks the task type itself: how a coroutine starts, suspends, completes and passes on its
 * result or failure. Small coroutines await the task of a completion source, so a test decides
 * exactly when they resume; completing the source on the main thread runs the waiting bodies
 * before the call returns. Failures are examined by status, by what an await rethrows and through
 * the aggregate that holds them. Forwarding coroutines show that results travel through
 * intermediate tasks, in the end through a very long chain.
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

class TaskTest : public AsyncFixture {};

// The two trace entries show which part ran before the await and which after it. The vector is
// held by reference and must outlive the coroutine.
Task<int> AddOneAfter(Task<int> input, std::vector<std::string>& trace)
{
    trace.push_back("start");
    int value = co_await input;
    trace.push_back("resumed");
    co_return value + 1;
}

Task<int> Twice(Task<int> input)
{
    int a = co_await input;
    int b = co_await input; // a completed task is awaited again without suspending
    co_return a + b;
}

// An exception_ptr keeps the dynamic type of the error, so one body can throw every class a test
// needs. Awaiting first lets the failure happen while somebody is already waiting for this task.
Task<> Throw(Task<> before, std::exception_ptr error)
{
    co_await before;
    std::rethrow_exception(error);
}

Task<int> Forward(Task<int> inner)
{
    co_return co_await inner;
}

} // namespace

TEST_F(TaskTest, CoroutineRunsSynchronouslyUntilItsFirstSuspension)
{
    std::vector<std::string> trace;
    TaskCompletionSource<int> source;
    Task<int> task = AddOneAfter(source.Task(), trace);
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    // A coroutine suspended at an await still reports Running.
    EXPECT_EQ(task.Status(), TaskStatus::Running);

    source.SetResult(41); // on the main thread: the awaiter resumes inside SetResult
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "resumed"}));
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.GetResult(), 42);

    // Awaiting a completed task never suspends.
    trace.clear();
    Task<int> done = AddOneAfter(Task<int>::FromResult(1), trace);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "resumed"}));
    EXPECT_EQ(done.GetResult(), 2);
}

TEST_F(TaskTest, ATaskIsAwaitedAnyNumberOfTimesByAnyNumberOfAwaiters)
{
    TaskCompletionSource<int> source;
    Task<int> first = Twice(source.Task());
    Task<int> second = Forward(source.Task());
    source.SetResult(5);
    // Twice adds the same result to itself, 5 + 5 = 10. Reading a result does not use it up, so
    // the source's own task still gives 5 below.
    EXPECT_EQ(first.GetResult(), 10);
    EXPECT_EQ(second.GetResult(), 5);
    EXPECT_EQ(source.Task().GetResult(), 5);
}

TEST_F(TaskTest, FailuresAndCancellationPropagateThroughAwaitChains)
{
    struct Case {
        const char* name;
        std::exception_ptr thrown;
        TaskStatus status;
        const char* typeName; // what awaiting the outer task throws
    };
    const Case cases[] = {
        {"fault", std::make_exception_ptr(FormatException("bad")), TaskStatus::Faulted, "System.FormatException"},
        // An OperationCanceledException escaping a coroutine cancels its task, and awaiting rethrows
        // that very error, as the runtime does; only a cancellation without an error of its own
        // surfaces as TaskCanceledException.
        {"operation cancelled", std::make_exception_ptr(OperationCanceledException()), TaskStatus::Canceled,
         "System.OperationCanceledException"},
        {"task cancelled", std::make_exception_ptr(TaskCanceledException()), TaskStatus::Canceled,
         "System.Threading.Tasks.TaskCanceledException"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskCompletionSource<> gate;
        Task<> inner = Throw(gate.Task(), c.thrown);
        Task<std::exception_ptr> outer = Catch(inner);
        // Both coroutines are suspended by now, inner on the gate and outer on inner. This one
        // call makes inner throw and lets outer catch the error, so both can be checked directly
        // afterwards.
        gate.SetResult();
        EXPECT_EQ(inner.Status(), c.status);
        ASSERT_TRUE(outer.IsCompletedSuccessfully());
        std::exception_ptr caught = outer.GetResult();
        ASSERT_TRUE(caught);
        try {
            std::rethrow_exception(caught);
        } catch (const Sys::Exception& e) {
            // Comparing names tells the two cancellation types apart, which catching by their
            // common base class alone would not.
            EXPECT_EQ(e.TypeName(), c.typeName);
        }
        EXPECT_EQ(inner.IsFaulted(), c.status == TaskStatus::Faulted);
        EXPECT_EQ(inner.IsCanceled(), c.status == TaskStatus::Canceled);
        // Only a fault fills Exception(). A cancelled task leaves it null, although awaiting that
        // task throws.
        EXPECT_EQ(static_cast<bool>(inner.Exception()), c.status == TaskStatus::Faulted);
    }
    // Each failure was observed by the await in Catch, so none may have reached the fixture's
    // handler.
    EXPECT_TRUE(Unobserved().empty());
}

TEST_F(TaskTest, CompletionSourceCompletesOnceAndReportsTheLosers)
{
    TaskCompletionSource<int> source;
    // The first completion wins. The later Try calls return false and leave the value at 1, while
    // SetResult answers the same refusal with an exception.
    EXPECT_TRUE(source.TrySetResult(1));
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(FormatException())));
    EXPECT_THROW(source.SetResult(3), InvalidOperationException);
    EXPECT_EQ(source.Task().GetResult(), 1);

    TaskCompletionSource<> canceled;
    canceled.SetCanceled();
    EXPECT_THROW(canceled.Task().GetResult(), TaskCanceledException);
    EXPECT_THROW(canceled.SetResult(), InvalidOperationException);

    TaskCompletionSource<> invalid;
    // A null error and an empty list are both refused without completing the task, so it is still
    // open at the end.
    EXPECT_THROW(invalid.SetException(std::exception_ptr{}), ArgumentNullException);
    EXPECT_THROW(invalid.SetException(std::vector<std::exception_ptr>{}), ArgumentException);
    EXPECT_FALSE(invalid.Task().IsCompleted());
}

TEST_F(TaskTest, FactoriesProduceCompletedTasks)
{
    EXPECT_EQ(Task<int>::FromResult(7).GetResult(), 7);
    EXPECT_TRUE(Task<>::CompletedTask().IsCompletedSuccessfully());
    EXPECT_TRUE(Task<>::CompletedTask() == Task<>::CompletedTask());

    Task<int> failed = Task<int>::FromException(std::make_exception_ptr(TimeoutException()));
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.GetResult(), TimeoutException);
    // The factory itself throws for a null error, so no faulted task comes into being.
    EXPECT_THROW((void)Task<>::FromException(nullptr), ArgumentNullException);

    Task<std::string> canceled = Task<std::string>::FromCanceled();
    EXPECT_TRUE(canceled.IsCanceled());
    EXPECT_EQ(canceled.Exception(), nullptr);
    EXPECT_THROW(canceled.GetResult(), TaskCanceledException);

    Task<> erased = Task<int>::FromResult(1); // every task is also an untyped task
    EXPECT_TRUE(erased.IsCompletedSuccessfully());
    // A default-constructed task stands for no operation and is not valid, unlike the one
    // CompletedTask returns.
    EXPECT_FALSE(Task<>().IsValid());
}

TEST_F(TaskTest, ExceptionHoldsEveryFailureInOrder)
{
    TaskCompletionSource<> source;
    source.SetException({std::make_exception_ptr(FormatException("one")),
                         std::make_exception_ptr(TimeoutException("two"))});
    // The errors arrive wrapped in one aggregate, which has to be rethrown before its parts can be
    // read.
    std::exception_ptr aggregate = source.Task().Exception();
    try {
        std::rethrow_exception(aggregate);
    } catch (const AggregateException& e) {
        ASSERT_EQ(e.InnerExceptions().size(), 2u);
        EXPECT_EQ(Message(e.InnerExceptions()[0]), "one");
        EXPECT_EQ(Message(e.InnerExceptions()[1]), "two");
    }
    EXPECT_EQ(Message(Catch(source.Task()).GetResult()), "one"); // awaiting rethrows the first
}

TEST_F(TaskTest, ContinuationHookRunsOnceCompletedOrAtOnce)
{
    TaskCompletionSource<int> source;
    int calls = 0;
    // Registered before completion, the callback runs inside SetResult. The one registered
    // afterwards runs inside OnCompleted itself, so the count goes 0, 1, 2.
    source.Task().OnCompleted([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    source.SetResult(1);
    EXPECT_EQ(calls, 1);
    source.Task().OnCompleted([&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(TaskTest, DroppedTaskRunsOnToTheEnd)
{
    TaskCompletionSource<> gate;
    bool finished = false;
    // Takes what it needs as parameters, because the captures of a coroutine lambda live in the
    // closure object and not in the coroutine frame. The flag is still a reference and must
    // outlive the body.
    auto body = [](Task<> wait, bool& flag) -> Task<> {
        co_await wait;
        flag = true;
    };
    Detach(body(gate.Task(), finished)); // nobody holds the task any more
    EXPECT_FALSE(finished);
    // Dropping the handle neither stopped nor destroyed the suspended body, so opening the gate
    // lets it finish within this call.
    gate.SetResult();
    EXPECT_TRUE(finished);
}

TEST_F(TaskTest, LongChainsOfCompletionsDoNotGrowTheStack)
{
    // Each link waits on the previous one; completing the first resumes the whole chain. Without
    // the direct hand-over from a finishing coroutine to its awaiter this nests 200000 resumptions.
    constexpr int kLinks = 200000;
    TaskCompletionSource<int> source;
    Task<int> chain = source.Task();
    // Each pass puts one more suspended coroutine around the previous chain. The source's task
    // stays at the root, so a single SetResult finishes every link and the 3 arrives unchanged at
    // the outermost one.
    for (int i = 0; i < kLinks; ++i)
        chain = Forward(chain);
    source.SetResult(3);
    EXPECT_EQ(chain.GetResult(), 3);
}
