/*
 * Checks delays against the fixture's virtual clock, where time moves when a test advances it.
 * Advance fires the due timers in order, with the clock standing at each one's own time, and the
 * awaiting coroutines resume within that call, so the logs can be compared with exact durations.
 * The last test uses the system clock and therefore pumps the dispatcher.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AsyncFixture.h"

using namespace Sys;
using namespace std::chrono_literals;
using TaskTests::AsyncFixture;
using TaskTests::Catch;

namespace {

class DelayTest : public AsyncFixture {
protected:
    // The manual clock starts at the default time point, so the difference is the virtual time
    // passed so far.
    Duration Elapsed() const { return clock.Now() - IClock::TimePoint{}; }
};

Task<> Sleeper(std::string name, Duration delay, std::vector<std::pair<std::string, Duration>>& log, IClock& clock)
{
    // No clock is passed, so the delay uses the process clock. The fixture has set that to the
    // same clock the log entry reads.
    co_await Delay(delay);
    log.emplace_back(name, clock.Now() - IClock::TimePoint{});
}

} // namespace

TEST_F(DelayTest, DelaysResumeAtTheirExactVirtualTimeInOrder)
{
    std::vector<std::pair<std::string, Duration>> log;
    Task<> late = Sleeper("late", 30ms, log, clock);
    Task<> early = Sleeper("early", 10ms, log, clock);
    Task<> tie = Sleeper("tie", 10ms, log, clock); // same due time: in the order scheduled

    clock.Advance(9ms);
    EXPECT_TRUE(log.empty());
    clock.Advance(25ms); // one jump over both due times still fires each at its own time
    using Entry = std::pair<std::string, Duration>;
    EXPECT_EQ(log, (std::vector<Entry>{{"early", 10ms}, {"tie", 10ms}, {"late", 30ms}}));
    EXPECT_EQ(Elapsed(), 34ms);
    EXPECT_TRUE(late.IsCompletedSuccessfully());
    EXPECT_EQ(clock.PendingTimers(), 0u);
}

TEST_F(DelayTest, ADelayScheduledByAFiringTimerFiresInTheSameAdvance)
{
    std::vector<Duration> seen;
    auto body = [](std::vector<Duration>& out, IClock& c) -> Task<> {
        for (int i = 0; i < 3; ++i) {
            co_await Delay(5ms);
            out.push_back(c.Now() - IClock::TimePoint{});
        }
    };
    Task<> task = body(seen, clock);
    // The second delay is scheduled as the first fires at 5 ms, so it is due at 10 ms and fits
    // into this step. The third is due at 15 ms and needs the 3 ms below.
    clock.Advance(12ms);
    EXPECT_EQ(seen, (std::vector<Duration>{5ms, 10ms}));
    clock.Advance(3ms);
    EXPECT_EQ(seen, (std::vector<Duration>{5ms, 10ms, 15ms}));
    EXPECT_TRUE(task.IsCompleted());
}

TEST_F(DelayTest, CancellationEndsTheDelayAndWithdrawsItsTimer)
{
    CancellationTokenSource source(clock);
    Task<> delay = Delay(1000ms, source.Token());
    // Already awaiting when the source is cancelled, so it holds the error as soon as Cancel
    // returns.
    Task<std::exception_ptr> caught = Catch(delay);
    clock.Advance(500ms);
    source.Cancel();
    EXPECT_TRUE(delay.IsCanceled());
    EXPECT_EQ(clock.PendingTimers(), 0u);
    ASSERT_TRUE(caught.IsCompleted());
    EXPECT_THROW(std::rethrow_exception(caught.GetResult()), TaskCanceledException);

    // An infinite delay ends only by its token.
    CancellationTokenSource forever(clock);
    Task<> infinite = Delay(InfiniteTimeout, forever.Token());
    // An infinite delay schedules no timer at all.
    EXPECT_EQ(clock.PendingTimers(), 0u);
    clock.Advance(24h);
    EXPECT_FALSE(infinite.IsCompleted());
    forever.CancelAfter(1ms);
    clock.Advance(1ms);
    EXPECT_TRUE(infinite.IsCanceled());
}

TEST_F(DelayTest, EdgeArgumentsCompleteOrFailAtOnce)
{
    EXPECT_TRUE(Delay(0ms).IsCompletedSuccessfully());
    EXPECT_TRUE(Delay(10ms, CancellationToken::Canceled()).IsCanceled());
    // A bad argument throws from the call itself, not through a returned task.
    EXPECT_THROW((void)Delay(-2ms), ArgumentOutOfRangeException);
    EXPECT_EQ(clock.PendingTimers(), 0u);
}

TEST_F(DelayTest, SystemClockDelayCompletesOnThePoolAndResumesOnTheMainThread)
{
    // Real time, but nothing here waits for it by the wall clock: PumpUntil sleeps until posted.
    auto body = [](std::thread::id mainId) -> Task<bool> {
        co_await Delay(SystemClock::Instance(), 1ms);
        co_return std::this_thread::get_id() == mainId;
    };
    Task<bool> task = body(std::this_thread::get_id());
    main.PumpUntil(task);
    EXPECT_TRUE(task.GetResult());
}
