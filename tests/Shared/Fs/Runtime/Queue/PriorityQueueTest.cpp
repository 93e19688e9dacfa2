/*
 * Runs reads through a queue driver in front of a host whose reads end only on request, so each
 * test decides when a slot becomes free. A read takes a running slot from the active queue; a
 * background read first needs a background slot and then an open gate, which foreground reads hold
 * shut. Tests follow the reads through the host's order, the observer's calls and the logged
 * events, then check that the manager's counts are back where they began. Waits on the host or on
 * events come before checks that depend on work finishing elsewhere.
 */
#include <gtest/gtest.h>

#include <regex>

#include "QueueTestSupport.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Fs/Runtime/Queue/PriorityQueueDriver.h"

using namespace Core::Fs;
using QueueTest::HeldDriver;
using QueueTest::Options;
using QueueTest::QueueEvents;
using QueueTest::RecordingObserver;

namespace {

// Holds the host, the event recorder and the latest manager for one test. The logger hook is
// global to the process, so TearDown clears it to keep one test's recorder from receiving
// another's events.
class PriorityQueueTest : public ::testing::Test {
protected:
    void SetUp() override { FsLogger::SetInstance(events); }
    void TearDown() override { FsLogger::SetInstance(nullptr); }

    // Each call replaces the manager member, so later checks concern the queue built last. The
    // threshold of 128 splits the reads: priority 127 is still foreground, 128 is background.
    std::shared_ptr<RemotePriorityQueueDriver> Queue(std::int32_t active, std::int32_t background,
                                                     std::shared_ptr<PriorityQueueManager::IHandler> observer = nullptr)
    {
        manager = std::make_shared<PriorityQueueManager>(active, background, 128, true, true);
        return std::make_shared<RemotePriorityQueueDriver>(host, manager, std::move(observer));
    }

    std::shared_ptr<QueueEvents> events = std::make_shared<QueueEvents>();
    std::shared_ptr<HeldDriver> host = std::make_shared<HeldDriver>();
    std::shared_ptr<PriorityQueueManager> manager;
};

// True only if the result ends in OperationCanceledException; a successful read and any other
// exception both give false.
bool IsCancellation(const Sys::Task<ReadResult>& task)
{
    try {
        (void)task.GetResult();
    } catch (const Sys::OperationCanceledException&) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace

TEST_F(PriorityQueueTest, WaitersForARunningSlotAreServedSmallerPriorityFirst)
{
    auto queue = Queue(1, 1);
    auto x = queue->Read("x", Options(32), {});
    auto a = queue->Read("a", Options(32), {});
    auto b = queue->Read("b", Options(16), {});
    auto c = queue->Read("c", Options(127), {}); // still a foreground read
    EXPECT_EQ(host->Order(), std::vector<std::string>{"x"});
    host->Complete("x");
    // The freed slot is handed on after Complete, so the test waits for the next read to arrive
    // before ending it. With priorities a=32, b=16 and c=127 the order is b, a, c.
    host->WaitForReads(2);
    host->Complete("b");
    host->WaitForReads(3);
    host->Complete("a");
    host->WaitForReads(4);
    host->Complete("c");
    for (auto* task : {&x, &a, &b, &c})
        EXPECT_EQ(task->GetResult().HostPath, task == &x ? "x" : task == &a ? "a" : task == &b ? "b" : "c");
    EXPECT_EQ(host->Order(), (std::vector<std::string>{"x", "b", "a", "c"}));

    const auto messages = events->Messages();
    ASSERT_GE(messages.size(), 3u);
    // x found a free slot and logged nothing. The number counts the running read as well: x and a
    // make 2, then b makes 3 and c makes 4.
    EXPECT_EQ(messages[0], "Queued request: a, host:Core.Fs.RemotePriorityQueueDriver in queue: 2");
    EXPECT_EQ(messages[1], "Queued request: b, host:Core.Fs.RemotePriorityQueueDriver in queue: 3");
    EXPECT_EQ(messages[2], "Queued request: c, host:Core.Fs.RemotePriorityQueueDriver in queue: 4");
    // The waiting time differs from run to run, so only its form is matched.
    const std::regex unqueued(R"(UnQueued request: b, host:Core\.Fs\.RemotePriorityQueueDriver, time=\d+ms)");
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) { return std::regex_match(m, unqueued); }));
    for (const auto& e : events->Events())
        EXPECT_EQ(e.level, Core::ELogLevel::Debug);
    EXPECT_EQ(manager->ActiveQueue().QueueLength(), 0);
    EXPECT_EQ(manager->ActiveQueue().CurrentCount(), 1);
}

TEST_F(PriorityQueueTest, BackgroundReadsRunOneAtATimeAndOnlyWhileNoForegroundReadIsActive)
{
    auto queue = Queue(4, 1);
    auto f = queue->Read("f", Options(32), {});
    EXPECT_TRUE(manager->BackgroundReadsHeld());
    auto bg1 = queue->Read("bg1", Options(128), {});
    auto bg2 = queue->Read("bg2", Options(200), {});
    // bg1 has taken the only background slot and stops at the gate, while bg2 still waits behind
    // it for that slot. Waiting for the event makes sure bg1 has got that far before f ends.
    events->WaitFor(QueueEvent::BackgroundQueuePaused);
    EXPECT_EQ(host->Order(), std::vector<std::string>{"f"});

    host->Complete("f");
    host->WaitForReads(2);
    EXPECT_EQ(host->Order()[1], "bg1");
    EXPECT_FALSE(manager->BackgroundReadsHeld());
    // A foreground read arriving now is not held back by the running background read.
    auto f2 = queue->Read("f2", Options(32), {});
    host->WaitForReads(3);
    EXPECT_EQ(host->Order()[2], "f2");
    // f2 is finished before bg1 on purpose: bg2 then finds no active foreground read when it gets
    // the background slot, so it logs neither a stop nor a start.
    host->Complete("f2");
    (void)f2.GetResult();
    host->Complete("bg1");
    // bg2 can reach the host only once bg1 has given back the single background slot.
    host->WaitForReads(4);
    EXPECT_EQ(host->Order()[3], "bg2");
    host->Complete("bg2");
    (void)bg1.GetResult();
    (void)bg2.GetResult();

    std::vector<std::string> gateMessages;
    for (const auto& e : events->Events())
        if (e.event == QueueEvent::BackgroundQueuePaused || e.event == QueueEvent::BackgroundQueueResumed)
            gateMessages.push_back(e.message);
    EXPECT_EQ(gateMessages, (std::vector<std::string>{"Background queue stopped: bg1, host:Core.Fs.RemotePriorityQueueDriver",
                                                      "Background queue started: bg1, host:Core.Fs.RemotePriorityQueueDriver"}));
    const auto messages = events->Messages();
    // The 2 counts bg1, which holds the slot, and bg2 itself.
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Queued request: bg2, host:Core.Fs.RemotePriorityQueueDriver in queue: 2"),
              messages.end());
    EXPECT_EQ(manager->BackgroundQueue().CurrentCount(), 1);
}

TEST_F(PriorityQueueTest, TheObserverSeesEveryStepAndACancelledWaiterGivesItsSlotBackInTurn)
{
    auto observer = std::make_shared<RecordingObserver>();
    auto queue = Queue(1, 1, observer);
    const auto xOptions = Options(32, 10);
    auto x = queue->Read("x", xOptions, {});
    Sys::CancellationTokenSource aSource;
    auto a = queue->Read("a", Options(32), aSource.Token());
    auto b = queue->Read("b", Options(40), {});
    // Cancelling does not take a out of the queue; its task ends only when its turn comes.
    aSource.Cancel();
    EXPECT_FALSE(a.IsCompleted()) << "the waiter keeps its place";
    // The slot freed by x goes first to a, which has the smaller priority value. It ends as
    // cancelled without reaching the host and passes the slot on to b.
    host->Complete("x");
    host->WaitForReads(2);
    EXPECT_TRUE(IsCancellation(a));
    EXPECT_EQ(host->Order(), (std::vector<std::string>{"x", "b"}));
    host->Fail("b");
    EXPECT_THROW((void)b.GetResult(), Sys::IOException);
    (void)x.GetResult();

    std::vector<std::string> forX, forA, forB;
    for (const auto& call : observer->Calls()) {
        // Takes the single character after the first space as the name, so this sorting works only
        // for names of one letter.
        const auto name = call.substr(call.find(' ') + 1, 1);
        (name == "x" ? forX : name == "a" ? forA : forB).push_back(call.substr(0, call.find(' ')));
    }
    EXPECT_EQ(forX, (std::vector<std::string>{"queue", "deque", "begin", "end", "leave"}));
    // There is no "deque" for a: being granted a slot after cancellation counts as an error, not
    // as leaving the queue to run. "leave" still closes the sequence, as it does for x and b.
    EXPECT_EQ(forA, (std::vector<std::string>{"queue", "error", "leave"}));
    EXPECT_EQ(forB, (std::vector<std::string>{"queue", "deque", "begin", "error", "leave"}));
    EXPECT_EQ(observer->Calls().front(), "queue x p32 id" + std::to_string(xOptions.RequestId()) + " size10");
    // After one success, one cancellation and one failure, the slot, the queue and the gate must
    // all be released; a path that forgot one would block later reads.
    EXPECT_EQ(manager->ActiveQueue().CurrentCount(), 1);
    EXPECT_EQ(manager->ActiveQueue().QueueLength(), 0);
    EXPECT_EQ(manager->ActiveForegroundReads(), 0);
    EXPECT_FALSE(manager->BackgroundReadsHeld());
}

TEST_F(PriorityQueueTest, AForegroundReadCancelledOnItsWayToTheGateLeavesTheGateAsItFoundIt)
{
    auto observer = std::make_shared<RecordingObserver>();
    Sys::CancellationTokenSource late;
    // The token fires after the entry check, just before the read would take the gate.
    observer->onQueue = [&](std::string_view name) {
        if (name == "cancelled")
            late.Cancel();
    };
    auto queue = Queue(4, 1, observer);

    // The observer's queue callback cancels the token from inside Read, which places the
    // cancellation after the entry check.
    EXPECT_TRUE(IsCancellation(queue->Read("cancelled", Options(32), late.Token())));
    EXPECT_EQ(manager->ActiveForegroundReads(), 0);
    EXPECT_FALSE(manager->BackgroundReadsHeld());
    EXPECT_EQ(manager->ActiveQueue().CurrentCount(), 4);

    // Background reads are not starved by it: this one goes straight through.
    auto bg = queue->Read("bg", Options(128), {});
    // Had the cancelled read left its count on the gate, bg would stay paused and this wait would
    // not end.
    host->WaitForReads(1);
    host->Complete("bg");
    (void)bg.GetResult();

    // The same while another foreground read holds the gate: the gate stays held for that one.
    auto f = queue->Read("f", Options(32), {});
    // A new source is needed because the first one stays cancelled.
    Sys::CancellationTokenSource again;
    observer->onQueue = [&](std::string_view name) {
        if (name == "cancelled")
            again.Cancel();
    };
    EXPECT_TRUE(IsCancellation(queue->Read("cancelled", Options(32), again.Token())));
    // The count of 1 belongs to f alone: the cancelled read must neither add to it nor take f's
    // share away.
    EXPECT_EQ(manager->ActiveForegroundReads(), 1);
    EXPECT_TRUE(manager->BackgroundReadsHeld());
    host->Complete("f");
    (void)f.GetResult();
    EXPECT_FALSE(manager->BackgroundReadsHeld());
    // Cancellation is not to be reported as an error event.
    for (const auto& e : events->Events())
        EXPECT_NE(e.event, QueueEvent::Error) << e.message;
}

TEST_F(PriorityQueueTest, AReadCancelledBeforeTheActiveQueueTakesNoRunningSlot)
{
    auto observer = std::make_shared<RecordingObserver>();
    auto queue = Queue(4, 1, observer);
    auto f = queue->Read("f", Options(32), {});
    Sys::CancellationTokenSource source;
    auto bg = queue->Read("bg", Options(130), source.Token());
    // Without this wait the cancellation could strike before bg reaches the gate, and the test
    // would cover a different path.
    events->WaitFor(QueueEvent::BackgroundQueuePaused);
    source.Cancel();
    EXPECT_TRUE(IsCancellation(bg));
    // A background read asks for a running slot only after passing the gate, so 4 minus the one
    // held by f leaves 3.
    EXPECT_EQ(manager->ActiveQueue().CurrentCount(), 3) << "only the foreground read holds a running slot";
    EXPECT_EQ(manager->BackgroundQueue().CurrentCount(), 1);
    EXPECT_EQ(manager->BackgroundQueue().QueueLength(), 0);
    // A read cancelled at the gate was stopped but never started, so no resume event may follow
    // its pause.
    for (const auto& e : events->Events())
        EXPECT_NE(e.event, QueueEvent::BackgroundQueueResumed);

    // A token cancelled on entry fails at once; the observer is not told.
    const auto before = observer->Calls().size();
    EXPECT_TRUE(IsCancellation(queue->Read("early", Options(32), Sys::CancellationToken::Canceled())));
    EXPECT_EQ(observer->Calls().size(), before);
    host->Complete("f");
    (void)f.GetResult();
}

TEST_F(PriorityQueueTest, QueuesWithoutALimitNeverWaitAndNeverLog)
{
    auto queue = Queue(0, 0);
    std::vector<Sys::Task<ReadResult>> reads;
    for (int i = 0; i < 6; ++i)
        reads.push_back(queue->Read("r" + std::to_string(i), Options(32), {}));
    // A limit of 0 means no limit. All six reads must have reached the host by the time Read
    // returns, so nothing is waited for here.
    EXPECT_EQ(host->Order().size(), 6u);
    for (int i = 0; i < 6; ++i)
        host->Complete("r" + std::to_string(i));
    for (const auto& read : reads)
        (void)read.GetResult();
    EXPECT_TRUE(events->Events().empty());
}

TEST_F(PriorityQueueTest, TheDriverQueuesReadsOnlyAndNeverDisposesTheManager)
{
    // Remembers which driver asked for a handler and gives out one observer that the test can
    // inspect.
    struct Factory final : PriorityQueueManager::IHandlerFactory {
        std::shared_ptr<PriorityQueueManager::IHandler> ObtainHandler(PriorityQueueDriver& driver) override
        {
            asked = &driver;
            return observer;
        }
        std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
        PriorityQueueDriver* asked = nullptr;
    };
    auto factory = std::make_shared<Factory>();
    RemotePriorityQueueDriver::SetDefaultHandlerFactory(factory);
    auto queue = Queue(1, 1);
    // The default factory is static and would reach drivers of other tests, so it is reset at
    // once; the queue obtained its handler while being built.
    RemotePriorityQueueDriver::SetDefaultHandlerFactory(nullptr);
    EXPECT_EQ(factory->asked, queue.get());
    EXPECT_EQ(queue->Handler(), factory->observer);

    auto x = queue->Read("x", Options(32), {});
    // Listing goes straight to the host, even while the only running slot is taken.
    EXPECT_TRUE(queue->GetNames({}).GetResult()->Contains("listed"));
    host->Complete("x");
    (void)x.GetResult();
    EXPECT_FALSE(factory->observer->Calls().empty());

    queue->Dispose();
    EXPECT_EQ(host->disposals, 0) << "the host is not owned";
    // Shares host and manager with the disposed queue, which shows that disposing a driver leaves
    // the manager usable.
    auto other = std::make_shared<PriorityQueueDriver>(host, manager);
    other->SetOwner(true);
    auto y = other->Read("y", Options(32), {});
    // The host counts reads from all drivers in front of it: x was the first, y is the second.
    host->WaitForReads(2);
    host->Complete("y");
    (void)y.GetResult();
    other->Dispose();
    // Only the driver marked as owner disposes the host, so the count rises from 0 to 1.
    EXPECT_EQ(host->disposals, 1);
    EXPECT_FALSE(other->QueueManagerOwner());

    manager->Dispose();
    auto third = std::make_shared<PriorityQueueDriver>(host, manager);
    // GetResult stands inside the check, so it passes whether Read throws directly or returns a
    // failed task.
    EXPECT_THROW((void)third->Read("z", Options(32), {}).GetResult(), Sys::ObjectDisposedException);
}
