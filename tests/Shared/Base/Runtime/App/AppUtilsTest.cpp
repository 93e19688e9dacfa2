/*
 * Drives fire-and-forget logging, bounded waits, polling waits, the last-resort exception handlers
 * and a stopwatch helper through virtual time. Timed tests start an operation, advance the manual
 * clock, pump the main dispatcher so that queued continuations run, and then read the task. Log
 * output is read from a capture shared by the whole process, while failures that nobody observed
 * collect in the base fixture's list.
 */
#include <gtest/gtest.h>

#include "Shared/Base/Sys/Tasks/AsyncFixture.h"
#include "Shared/Base/Runtime/App/AppUtils.h"
#include "Support/LogCapture.h"

using namespace Core;
using TaskTests::AsyncFixture;

namespace {

class AppUtilsTest : public AsyncFixture {
protected:
    // The capture is a single shared instance, so lines left by an earlier test have to go before
    // this one counts its own.
    AppUtilsTest() { log.Clear(); }
    TestSupport::LogCapture& log = TestSupport::LogCapture::Instance();
};

// Suspends on the gate, so the failure arises only after the caller has let the task go. Both
// parameters are taken by value and so live in the coroutine frame across the suspension.
Sys::Task<> FailLater(Sys::Task<> gate, std::exception_ptr error)
{
    co_await gate;
    std::rethrow_exception(error);
}

// A separate function because the log line names the function that called FireAndForget: the test
// expects the member "ForgetIt", not the test body.
void ForgetIt(const Sys::Task<>& task) { TaskExtensions::FireAndForget(task); }

} // namespace

TEST_F(AppUtilsTest, FireAndForgetLogsLaterFailuresAgainstTheCaller)
{
    struct Case {
        std::exception_ptr error;
        ELogLevel level;
        std::string content;
    };
    const Case cases[] = {
        {std::make_exception_ptr(Sys::InvalidDataException("broken")), ELogLevel::Error,
         "System.IO.InvalidDataException: broken"},
        {std::make_exception_ptr(Sys::TaskCanceledException()), ELogLevel::Warning,
         "System.Threading.Tasks.TaskCanceledException: A task was canceled."},
        // A general cancelled operation is not a cancelled task.
        {std::make_exception_ptr(Sys::OperationCanceledException()), ELogLevel::Error,
         "System.OperationCanceledException: The operation was canceled."},
    };
    for (const auto& c : cases) {
        log.Clear();
        Sys::TaskCompletionSource<void> gate;
        ForgetIt(FailLater(gate.Task(), c.error));
        // With the gate still closed the task is pending, so there is nothing to log yet.
        EXPECT_TRUE(log.Lines().empty());
        gate.SetResult();
        main.Pump();
        auto lines = log.Lines();
        // Asserted rather than expected, since the lines below index the first entry.
        ASSERT_EQ(lines.size(), 1u) << c.content;
        EXPECT_EQ(lines[0].level, c.level);
        EXPECT_EQ(lines[0].content, c.content);
        EXPECT_EQ(lines[0].module, "AppUtilsTest");
        EXPECT_EQ(lines[0].member, "ForgetIt");
    }
    // A failure that has been logged counts as observed; otherwise it would be reported a second
    // time here.
    EXPECT_TRUE(Unobserved().empty());
}

TEST_F(AppUtilsTest, FireAndForgetIgnoresFinishedTasksAndRefusesNull)
{
    TaskExtensions::FireAndForget(Sys::Task<>::CompletedTask());
    // A task already cancelled when handed over leaves no log line, whereas the cancellation that
    // arrived later in the test above gave a warning.
    TaskExtensions::FireAndForget(Sys::Task<>::FromCanceled());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_THROW(TaskExtensions::FireAndForget(Sys::Task<>()), Sys::ArgumentNullException);
}

TEST_F(AppUtilsTest, WaitAsyncEndsWithTheFirstOutcome)
{
    // This source is never completed, so a wait on it can end only through its limit or its token.
    Sys::TaskCompletionSource<int> never;
    // Time-out 0 on an unfinished task fails at once.
    EXPECT_TRUE(TaskWaitAsyncExtensions::WaitAsync(never.Task(), 0u, {}).IsFaulted());
    // -1 ms means no limit; with a token that can never be cancelled the task itself comes back.
    EXPECT_EQ(TaskWaitAsyncExtensions::TimeoutToMilliseconds(std::chrono::milliseconds(-1)), 4294967295u);
    // -1 becomes the largest unsigned 32-bit value. -2 has to be refused, because a plain
    // conversion would turn it into 4294967294, a limit of about 49 days.
    EXPECT_THROW(TaskWaitAsyncExtensions::TimeoutToMilliseconds(std::chrono::milliseconds(-2)),
                 Sys::ArgumentOutOfRangeException);

    auto timed = TaskWaitAsyncExtensions::WaitAsync(never.Task(), 100u, {});
    // The limit is exact: at 99 of 100 ms the wait is still pending, and the next millisecond ends
    // it.
    clock.Advance(std::chrono::milliseconds(99));
    main.Pump();
    EXPECT_FALSE(timed.IsCompleted());
    clock.Advance(std::chrono::milliseconds(1));
    main.PumpUntil(timed);
    EXPECT_THROW(timed.GetResult(), Sys::TimeoutException);

    Sys::CancellationTokenSource cts;
    // The clock stands still from here on, so only the token can end this wait, and it ends as
    // cancelled rather than faulted.
    auto cancelled = TaskWaitAsyncExtensions::WaitAsync(never.Task(), 100u, cts.Token());
    cts.Cancel();
    main.PumpUntil(cancelled);
    EXPECT_TRUE(cancelled.IsCanceled());

    Sys::TaskCompletionSource<int> value;
    auto passed = TaskWaitAsyncExtensions::WaitAsync(value.Task(), 100u, {});
    value.SetResult(7);
    main.PumpUntil(passed);
    EXPECT_EQ(passed.GetResult(), 7);
    // Waits that end early, by token or by result, must take their 100 ms timers with them.
    EXPECT_EQ(clock.PendingTimers(), 0u);
}

TEST_F(AppUtilsTest, AbandonedWaitObservesTheLaterFailureSilently)
{
    {
        // The inner scope drops the source and the wait before the unobserved list is read, so a
        // report made when the last owner lets go would show up there.
        Sys::TaskCompletionSource<int> work;
        auto waited = TaskWaitAsyncExtensions::WaitAsync(work.Task(), 10u, {});
        clock.Advance(std::chrono::milliseconds(10));
        main.PumpUntil(waited);
        EXPECT_TRUE(waited.IsFaulted());
        (void)waited.Exception();
        // The work fails only after its wait has timed out. The time-out itself was read just
        // above, which leaves this later failure as the one that could go unobserved.
        work.SetException(std::make_exception_ptr(Sys::FormatException()));
        main.Pump();
    }
    EXPECT_TRUE(Unobserved().empty());
}

TEST_F(AppUtilsTest, AWaitOnATaskThatNeverEndsLetsTheTaskGo)
{
    // Expires only when no strong owner is left. The source and the wait both end with the block,
    // so a surviving state would mean that something else still holds it.
    std::weak_ptr<Sys::Detail::TaskStateBase> state;
    {
        Sys::TaskCompletionSource<int> never;
        state = Sys::Detail::TaskAccess::State(never.Task());
        auto waited = TaskWaitAsyncExtensions::WaitAsync(never.Task(), 10u, {});
        clock.Advance(std::chrono::milliseconds(10));
        main.PumpUntil(waited);
        EXPECT_THROW(waited.GetResult(), Sys::TimeoutException);
    }
    EXPECT_TRUE(state.expired()) << "the wait's continuation kept the task alive";
}

TEST_F(AppUtilsTest, WaitUntilPollsAndTimesOut)
{
    // A condition that holds at once never times out, even with a 1 ms limit.
    EXPECT_TRUE(TaskUtils::WaitUntil([] { return true; }, {}, 25, 1).IsCompletedSuccessfully());

    // A cancelled token ends the wait successfully.
    Sys::CancellationTokenSource cts;
    // Cancelled before the wait begins, with a condition that never holds: the caller gets success
    // and has to check the token itself to tell the two endings apart.
    cts.Cancel();
    EXPECT_TRUE(TaskUtils::WaitUntil([] { return false; }, cts.Token(), 25, 0).IsCompletedSuccessfully());

    // Frequency 0 re-evaluates after every yield (one per pump).
    int polls = 0;
    // The first poll happens inside the call and each pump adds one, so two pumps make the third
    // poll, which succeeds.
    auto yielding = TaskUtils::WaitUntil([&] { return ++polls == 3; }, {}, 0, 0);
    main.Pump();
    main.Pump();
    EXPECT_TRUE(yielding.IsCompletedSuccessfully());
    EXPECT_EQ(polls, 3);

    // The limit is checked only at the polls: 50 and 100 ms are within 120, and the poll at 150
    // fails. The message therefore gives 150, the time elapsed, and not the limit.
    auto timing = TaskUtils::WaitUntil([] { return false; }, {}, 50, 120);
    for (int i = 0; i < 3; ++i) {
        clock.Advance(std::chrono::milliseconds(50));
        main.Pump();
    }
    ASSERT_TRUE(timing.IsFaulted());
    try {
        timing.GetResult();
    } catch (const Sys::TimeoutException& e) {
        EXPECT_EQ(std::string(e.what()), "elapsed=150");
    }
}

TEST_F(AppUtilsTest, WaitUntilAsyncYieldsTheLastValue)
{
    int n = 0;
    auto task = TaskUtils::WaitUntilAsync<int>(
        [&]() -> Sys::Task<std::pair<bool, int>> {
            // The first call yields {false, 10} and the second, after one pump, {true, 20}; the
            // result is the value that came with true.
            ++n;
            co_return std::pair{n == 2, n * 10};
        }, {}, 0, 0);
    main.Pump();
    EXPECT_EQ(task.GetResult(), 20);
}

TEST_F(AppUtilsTest, UnobservedFailuresAreFilteredOrLoggedOnce)
{
    // Holds a time-out, whose message lacks the word "socket", so the filter added below does not
    // match it and it reaches the log.
    Sys::UnobservedTaskExceptionEventArgs claimed(Sys::AggregateException({std::make_exception_ptr(Sys::TimeoutException())}));
    // Filters are registered through a static call, so the flag keeps a repeated run in the same
    // process from adding this one again.
    static bool filterAdded = false;
    if (!filterAdded) {
        AppUtils::AddExceptionFilter([](std::string_view, Sys::UnobservedTaskExceptionEventArgs& args) {
            return args.Exception().Message().find("socket") != std::string::npos;
        });
        filterAdded = true;
    }
    // The aggregate's message includes its inner messages in parentheses, which is how the filter
    // finds "socket". A filter that returns true keeps the exception out of the log.
    Sys::UnobservedTaskExceptionEventArgs socket(
        Sys::AggregateException({std::make_exception_ptr(Sys::IOException("socket closed"))}));
    AppUtils::OnUnobservedTaskException(socket);
    EXPECT_TRUE(log.Lines().empty());

    AppUtils::OnUnobservedTaskException(claimed);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, ELogLevel::Fatal);
    EXPECT_EQ(lines[0].module, "AppUtils");
    EXPECT_EQ(lines[0].content, "AppUtils: UnobservedTaskException: System.AggregateException: One or more errors "
                                "occurred. (The operation has timed out.) ---> System.TimeoutException: The "
                                "operation has timed out.");

    // Cleared so that entry 0 is the line of the next call.
    log.Clear();
    AppUtils::OnUnhandledException(std::make_exception_ptr(Sys::FormatException("x")), true, "main");
    EXPECT_EQ(log.Lines().at(0).content, "AppUtils: UnhandledException (TERMINATING)(main): System.FormatException: x");
}

TEST(StopWatchExtension, ReadsAndRestarts)
{
    Sys::ManualClock clock;
    Sys::ClockScope scope(clock);
    auto watch = Sys::Stopwatch::StartNew();
    clock.Advance(std::chrono::milliseconds(1500));
    // The reading restarts the watch, so the later check sees 20 ms and not 1520.
    EXPECT_EQ(StopWatchExtension::GetElapsedMsAndRestart(watch), 1500);
    clock.Advance(std::chrono::milliseconds(20));
    EXPECT_EQ(watch.ElapsedMilliseconds(), 20);
}
