#pragma once
// One read queue shared by any number of drivers: a limited number of reads run at once, reads
// at or above the background priority take an extra background slot first (so they run one at a
// time in the standard set-up), and a background read goes on only while no foreground read is
// active. Among reads waiting for a running slot the smaller priority number always wins.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Tasks/AsyncSemaphore.h"
#include "Shared/Fs/Runtime/Driver.h"
#include "Shared/Fs/Runtime/Queue/AsyncPrioritySemaphore.h"

namespace Core::Fs {

class PriorityQueueDriver;

// The read the manager runs once a read's turn has come.
class IQueueReadCallback {
public:
    virtual ~IQueueReadCallback() = default;
    virtual Sys::Task<ReadResult> OnQueueRead(std::string name, ReadOptions options, Sys::CancellationToken token) = 0;
    // The full type name written into queue log lines.
    virtual std::string_view TypeName() const noexcept = 0;
};

class PriorityQueueManager {
public:
    // An optional observer of one driver's queued reads, told in this order: queued, dequeued
    // (granted a running slot), begin, end (a result), leave-with-error (any failure, cancellation
    // included), leave (always, last). requestId is the read options' RequestId.
    class IHandler {
    public:
        virtual ~IHandler() = default;
        virtual void OnReadQueue(std::string_view name, std::int32_t priority, std::int32_t requestId,
                                 std::int32_t size) = 0;
        virtual void OnReadDeque(std::string_view name, std::int32_t priority, std::int32_t requestId) = 0;
        virtual void OnReadBegin(std::string_view name, std::int32_t priority, std::int32_t requestId) = 0;
        virtual void OnReadEnd(std::string_view name, std::int32_t priority, std::int32_t requestId) = 0;
        virtual void OnQueueLeaveWithError(std::string_view name, std::int32_t priority, std::int32_t requestId,
                                           const std::exception_ptr& exception) = 0;
        virtual void OnQueueLeave(std::string_view name, std::int32_t priority, std::int32_t requestId) = 0;
    };

    class IHandlerFactory {
    public:
        virtual ~IHandlerFactory() = default;
        virtual std::shared_ptr<IHandler> ObtainHandler(PriorityQueueDriver& driver) = 0;
    };

    // The slots of one queue. A maxCount below 1 means no limit: waits complete at once and
    // releases do nothing.
    class SemaphoreWrapper {
    public:
        SemaphoreWrapper(std::int32_t maxCount, bool logEvents, std::int32_t initialCount = -1);

        // Waits for a slot; logs "Queued request: …" and "UnQueued request: …" when logging is on
        // and no slot was free.
        Sys::Task<> WaitAsync(const IQueueReadCallback& host, std::int32_t priority, std::string name,
                             std::string hostTypeName, Sys::CancellationToken token);
        void Release();
        void Dispose();

        // Reads that entered this queue and have not given their slot back.
        std::int32_t QueueLength() const noexcept { return queueLenght.load(std::memory_order_acquire); }
        // Free slots (0 without a limit).
        std::int32_t CurrentCount() const noexcept { return semaphore ? semaphore->CurrentCount() : 0; }

    private:
        std::int32_t maxCount;
        bool logEvents;
        std::atomic<std::int32_t> queueLenght{0};
        std::unique_ptr<AsyncPrioritySemaphore> semaphore;
    };

    PriorityQueueManager(std::int32_t maxConcurrentRequests, std::int32_t maxConcurrentBackgroundRequests,
                         std::int32_t backgroundTaskPriority, bool logQueueEvents, bool logBackgroundQueueEvents);
    PriorityQueueManager(const PriorityQueueManager&) = delete;
    PriorityQueueManager& operator=(const PriorityQueueManager&) = delete;

    // Runs host.OnQueueRead once the read's turn has come. A token cancelled on entry fails at
    // once, before anything is taken or the observer is told; afterwards every failure leaves
    // after the observer calls, with every slot and the gate given back exactly once. The host
    // must outlive the task. After Dispose, Sys::ObjectDisposedException.
    Sys::Task<ReadResult> Read(IQueueReadCallback& host, std::shared_ptr<IHandler> handler, std::string name,
                              ReadOptions options, Sys::CancellationToken token);
    // No further reads are served; reads in flight finish.
    void Dispose();

    const SemaphoreWrapper& ActiveQueue() const noexcept { return activeQueue; }
    const SemaphoreWrapper& BackgroundQueue() const noexcept { return backgroundQueue; }
    std::int32_t ActiveForegroundReads() const noexcept { return activeForegroundReadsCount.load(); }
    // Whether background reads are held back at this moment (the gate is taken).
    bool BackgroundReadsHeld() const noexcept { return backgroundReadsLocker.CurrentCount() == 0; }
    std::int32_t BackgroundTaskPriority() const noexcept { return backgroundTaskPriority; }

private:
    SemaphoreWrapper activeQueue;
    SemaphoreWrapper backgroundQueue;
    std::atomic<std::int32_t> activeForegroundReadsCount{0};
    Sys::AsyncGate backgroundReadsLocker;
    std::int32_t backgroundTaskPriority;
    std::atomic<bool> _disposed{false};
};

} // namespace Core::Fs
