/*
 * Drives RequestCancellationDriver over a FakeDriver host and checks what happens to reads around
 * its termination. ReadUntilCancelled is installed as the host's read hook, so a read stays
 * pending until its token fires and the test decides when that happens. Reads already waiting must
 * end as cancelled, later ones are refused with the kTerminated message, and a caller's own
 * cancellation must leave the driver usable. The last test runs both paths at once from several
 * threads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "FsTestSupport.h"
#include "Shared/Fs/Runtime/RequestCancellationDriver.h"

using namespace Core::Fs;
using namespace FsTest;

namespace {

const std::string kHostPath = "(/data): https://cdn/content";
const std::string kTerminated = "RequestCancellationDriver hostPath=" + kHostPath + " is terminated";

// Rethrows the stored exception so that the match is by C++ type and also accepts derived classes.
// failure.error must not be null, because std::rethrow_exception has no defined behaviour for a
// null pointer.
bool IsCancellation(const Failure& failure)
{
    try {
        std::rethrow_exception(failure.error);
    } catch (const Sys::OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TEST(RequestCancellationDriverTest, TerminationCancelsReadsInFlightAndRefusesLaterOnes)
{
    HookScope hook;
    auto host = std::make_shared<FakeDriver>();
    host->Add("a", "A");
    host->onRead = ReadUntilCancelled;
    RequestCancellationDriver driver(host, kHostPath);

    // One read has a token that can't be cancelled and the other a live one. own is never
    // cancelled here, so both cancellations below can come only from the driver.
    auto inFlight = driver.Read("a", Options(), Sys::CancellationToken::None());
    Sys::CancellationTokenSource own;
    auto linked = driver.Read("a", Options(), own.Token());
    EXPECT_FALSE(inFlight.IsCompleted());
    driver.CancelAllRequestsAndTerminate();
    EXPECT_TRUE(IsCancellation(FailureOf(inFlight)));
    EXPECT_TRUE(IsCancellation(FailureOf(linked)));
    EXPECT_TRUE(driver.IsTerminated());

    const auto refused = FailureOf(driver.Read("a", Options(), {}));
    EXPECT_EQ(refused.type, "System.InvalidOperationException");
    EXPECT_EQ(refused.message, kTerminated);
    // Listing is not a request: it still reaches the host.
    EXPECT_TRUE(driver.GetNames({}).GetResult()->Contains("a"));

    driver.CancelAllRequestsAndTerminate();
    // The hook was installed before the driver was built, so a constructor line under this event
    // would come first. The size is asserted because the lines are indexed next.
    const auto lines = hook->Of("driver", static_cast<int>(DriverEvent::Ctor));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "Driver RequestCancellationDriver hostPath=" + kHostPath + " is called to terminate");
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Message);
}

TEST(RequestCancellationDriverTest, CallerCancellationLeavesTheDriverActive)
{
    auto host = std::make_shared<FakeDriver>();
    host->Add("a", "A");
    host->onRead = ReadUntilCancelled;
    RequestCancellationDriver driver(host, kHostPath);
    Sys::CancellationTokenSource own;
    auto read = driver.Read("a", Options(), own.Token());
    own.Cancel();
    EXPECT_TRUE(IsCancellation(FailureOf(read)));
    EXPECT_FALSE(driver.IsTerminated());
    // Without the hook the fake serves its stored content again; with it, this read would wait for
    // a cancellation that never comes.
    host->onRead = nullptr;
    EXPECT_EQ(Text(driver.Read("a", Options(), {}).GetResult().Bytes), "A");
}

TEST(RequestCancellationDriverTest, DisposeTerminates)
{
    auto host = std::make_shared<FakeDriver>();
    host->Add("a", "A");
    RequestCancellationDriver driver(host, kHostPath);
    driver.SetOwner(true);
    driver.Dispose();
    driver.Dispose();
    // Two Dispose calls give two host disposals, so the second call is passed on as well.
    EXPECT_EQ(host->disposals.load(), 2);
    // After disposal the two calls fail differently: Read still reports the termination, while
    // GetNames reports the disposed object.
    EXPECT_EQ(FailureOf(driver.Read("a", Options(), {})).message, kTerminated);
    EXPECT_EQ(FailureOf(driver.GetNames({})).type, "System.ObjectDisposedException");
}

TEST(RequestCancellationDriverTest, ReadsRacingTerminationAreRefusedOrCancelled)
{
    for (int round = 0; round < 20; ++round) {
        auto host = std::make_shared<FakeDriver>();
        // No content is added to the host, as the hook answers the reads that get through.
        host->onRead = ReadUntilCancelled;
        auto driver = std::make_shared<RequestCancellationDriver>(host, kHostPath);
        std::atomic<bool> go{false};
        std::vector<std::thread> readers;
        // Sized before the threads start, so each thread writes its own slot without a lock and no
        // reallocation can move it. The joins make the results visible to this thread.
        std::vector<Failure> outcomes(8);
        for (int i = 0; i < 8; ++i) {
            // i is captured by value because the loop goes on changing it. The rest is captured by
            // reference and outlives the threads, which are joined within the round.
            readers.emplace_back([&, i] {
                while (!go.load())
                    std::this_thread::yield();
                Sys::CancellationTokenSource own;
                outcomes[static_cast<std::size_t>(i)] =
                    FailureOf(driver->Read("a", Options(), i % 2 ? own.Token() : Sys::CancellationToken::None()));
            });
        }
        // Releases the waiting readers together, just before termination, so that some reads may
        // get in before it and others after.
        go = true;
        driver->CancelAllRequestsAndTerminate();
        for (auto& reader : readers)
            reader.join();
        for (const auto& outcome : outcomes) {
            ASSERT_TRUE(outcome);
            // Either result is correct, depending on which side won the race. Success is not.
            EXPECT_TRUE(IsCancellation(outcome) || outcome.message == kTerminated) << outcome.message;
        }
    }
}
