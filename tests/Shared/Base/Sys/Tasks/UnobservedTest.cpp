/*
 * Checks which failed tasks show up in the list that Unobserved() gives. Coroutines wait on a gate
 * shared within each test; opening it makes them fail, and the test then compares the list. Inner
 * scopes matter, since a failure still held by a handle is reported only when the last handle
 * goes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AsyncFixture.h"

using namespace Sys;
using TaskTests::AsyncFixture;
using TaskTests::Catch;

namespace {

class UnobservedTest : public AsyncFixture {};

// The message is taken by value so that the coroutine frame owns it: the body resumes after the
// caller's temporary string is gone.
Task<> FailAfter(Task<> wait, std::string message)
{
    co_await wait;
    throw FormatException(message);
}

} // namespace

TEST_F(UnobservedTest, DroppedFailureIsReportedOnceWhenTheLastHandleGoes)
{
    TaskCompletionSource<> gate;
    {
        Task<> held = FailAfter(gate.Task(), "held");
        Detach(FailAfter(gate.Task(), "dropped"));
        gate.SetResult();
        // The dropped task's frame was its last owner: reported as soon as it ended.
        EXPECT_EQ(Unobserved(), std::vector<std::string>{"One or more errors occurred. (dropped)"});
        // A second handle to the same failure must not add a second report when both go out of
        // scope.
        Task<> copy = held;
    }
    EXPECT_EQ(Unobserved(), (std::vector<std::string>{"One or more errors occurred. (dropped)",
                                                       "One or more errors occurred. (held)"}));
}

TEST_F(UnobservedTest, EveryFormOfObservingSilencesTheReport)
{
    TaskCompletionSource<> gate;
    {
        Task<> awaited = FailAfter(gate.Task(), "awaited");
        Task<std::exception_ptr> observer = Catch(awaited);
        Task<> waited = FailAfter(gate.Task(), "waited");
        Task<> read = FailAfter(gate.Task(), "read");
        Task<> combined = FailAfter(gate.Task(), "combined");
        Task<std::exception_ptr> whenAll = Catch(WhenAll({combined}));
        gate.SetResult();
        EXPECT_THROW(waited.GetResult(), FormatException);
        EXPECT_TRUE(read.Exception());
        // Cancellation is an outcome, not a failure.
        Detach(Task<>::FromCanceled());
        TaskCompletionSource<int> canceled;
        canceled.SetCanceled();
    }
    EXPECT_TRUE(Unobserved().empty());
}

TEST_F(UnobservedTest, ACombinedTaskNobodyAwaitsIsReportedWithAllItsFailures)
{
    TaskCompletionSource<> gate;
    // WhenAll takes over both failures: one report for the combined task, none for the inputs
    // themselves.
    Detach(WhenAll({FailAfter(gate.Task(), "one"), FailAfter(gate.Task(), "two")}));
    gate.SetResult();
    EXPECT_EQ(Unobserved(), std::vector<std::string>{"One or more errors occurred. (one) (two)"});
}
