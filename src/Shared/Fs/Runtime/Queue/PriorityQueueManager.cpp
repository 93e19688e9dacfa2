/*
 * Takes each read through its waits and then calls the host. A background read takes a background
 * slot and passes a gate; a foreground read counts itself in, and the first of a span takes that
 * gate to hold background reads back. Both kinds then compete for a running slot by priority.
 * Local flags record what was acquired, so the shared code after the catch gives back just that.
 */
#include "Shared/Fs/Runtime/Queue/PriorityQueueManager.h"

#include <chrono>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Fs/Runtime/FsLogger.h"

namespace Core::Fs {

// ---- SemaphoreWrapper ----

PriorityQueueManager::SemaphoreWrapper::SemaphoreWrapper(std::int32_t maxCount, bool logEvents,
                                                         std::int32_t initialCount)
    : maxCount(maxCount), logEvents(logEvents)
{
    // A negative initialCount, the default, starts with all maxCount slots free, while 0 starts
    // with none. Without a semaphore WaitAsync and Release return early, so the queue length stays
    // 0 as well.
    if (maxCount >= 1)
        semaphore = std::make_unique<AsyncPrioritySemaphore>(initialCount >= 0 ? initialCount : maxCount);
}

Sys::Task<> PriorityQueueManager::SemaphoreWrapper::WaitAsync(const IQueueReadCallback& host, std::int32_t priority,
                                                            std::string name, std::string hostTypeName,
                                                            Sys::CancellationToken token)
{
    if (!semaphore)
        co_return;
    // Decided once, before the wait, so a read that found a free slot writes neither line. The
    // count is an unlocked snapshot and steers logging only.
    const bool log = logEvents && semaphore->CurrentCount() == 0;
    // Counts from entry to Release, so reads already holding a slot are included: with a limit of
    // 2 and both slots taken, the next read logs 3.
    const std::int32_t inQueue = queueLenght.fetch_add(1, std::memory_order_acq_rel) + 1;
    const auto start = std::chrono::steady_clock::now();
    if (log && !token.IsCancellationRequested())
        FsLogger::QueueDebug(&host, QueueEvent::Queued, name,
                             Sys::Format("Queued request: {0}, host:{1} in queue: {2}", name, hostTypeName, inQueue));
    // Returns with the slot held even when the token was cancelled meanwhile, so the caller must
    // still call Release.
    co_await semaphore->WaitAsync(priority, token);
    if (log && !token.IsCancellationRequested()) {
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        FsLogger::QueueDebug(&host, QueueEvent::UnQueued, name,
                             Sys::Format("UnQueued request: {0}, host:{1}, time={2}ms", name, hostTypeName,
                                        static_cast<std::int64_t>(waited)));
    }
}

void PriorityQueueManager::SemaphoreWrapper::Release()
{
    if (!semaphore)
        return;
    queueLenght.fetch_sub(1, std::memory_order_acq_rel);
    semaphore->Release();
}

void PriorityQueueManager::SemaphoreWrapper::Dispose()
{
    if (semaphore)
        semaphore->Dispose();
}

// ---- PriorityQueueManager ----

PriorityQueueManager::PriorityQueueManager(std::int32_t maxConcurrentRequests,
                                           std::int32_t maxConcurrentBackgroundRequests,
                                           std::int32_t backgroundTaskPriority, bool logQueueEvents,
                                           bool logBackgroundQueueEvents)
    : activeQueue(maxConcurrentRequests, logQueueEvents),
      backgroundQueue(maxConcurrentBackgroundRequests, logBackgroundQueueEvents),
      backgroundTaskPriority(backgroundTaskPriority)
{
}

void PriorityQueueManager::Dispose()
{
    if (_disposed.exchange(true))
        return;
    activeQueue.Dispose();
    backgroundQueue.Dispose();
}

Sys::Task<ReadResult> PriorityQueueManager::Read(IQueueReadCallback& host, std::shared_ptr<IHandler> handler,
                                                std::string name, ReadOptions options, Sys::CancellationToken token)
{
    if (_disposed.load(std::memory_order_acquire))
        throw Sys::ObjectDisposedException("Core.Fs.PriorityQueueManager");
    const std::int32_t priority = options.Priority();
    const std::int32_t requestId = options.RequestId();
    const std::string hostTypeName(host.TypeName());
    // Stands outside the try because nothing has been acquired yet and the handler has not heard
    // of this read.
    token.ThrowIfCancellationRequested();

    // The bound belongs to the background: with a backgroundTaskPriority of 100, priority 100 is
    // background and 99 is foreground.
    const bool background = priority >= backgroundTaskPriority;
    bool activeGranted = false;
    bool backgroundGranted = false;
    bool foregroundEntered = false;
    std::exception_ptr error;
    ReadResult result;
    try {
        if (handler)
            handler->OnReadQueue(name, priority, requestId, options.ExpectedSize());
        if (background) {
            co_await backgroundQueue.WaitAsync(host, priority, name, hostTypeName, token);
            // Set before the token check; otherwise a read cancelled while waiting would throw
            // without giving its slot back.
            backgroundGranted = true;
            token.ThrowIfCancellationRequested();
            // Looked at once per read. A background read that has passed this point is not stopped
            // by a foreground read arriving later; the two meet in the active queue, where
            // priority decides.
            if (activeForegroundReadsCount.load(std::memory_order_acquire) >= 1) {
                FsLogger::QueueDebug(&host, QueueEvent::BackgroundQueuePaused, name,
                                     "Background queue stopped: " + name + ", host:" + hostTypeName);
                // Passed through, never held: a cancelled wait has taken nothing.
                co_await backgroundReadsLocker.WaitAsync(token);
                if (!token.IsCancellationRequested())
                    FsLogger::QueueDebug(&host, QueueEvent::BackgroundQueueResumed, name,
                                         "Background queue started: " + name + ", host:" + hostTypeName);
                backgroundReadsLocker.Release();
                token.ThrowIfCancellationRequested();
            }
        } else {
            // Set before the gate wait, so the exit code undoes the count even if a later step
            // throws.
            foregroundEntered = true;
            // fetch_add returns the old value, so only the read that moves the count from 0 to 1
            // takes the gate. A second foreground read sees 1 and goes on without waiting for it.
            if (activeForegroundReadsCount.fetch_add(1, std::memory_order_acq_rel) == 0) {
                if (backgroundReadsLocker.CurrentCount() != 1)
                    FsLogger::QueueError(&host, QueueEvent::Error, name, "Invalid background locker state");
                // The gate is held exactly while foreground reads are active, so the read that
                // opens that span takes it whatever its token says: only a background read passing
                // through or the previous span's last read can be holding it, each for a moment.
                // The token is looked at once the gate is taken.
                co_await backgroundReadsLocker.WaitAsync();
            }
            token.ThrowIfCancellationRequested();
        }
        // Taken last, so a background read paused at the gate does not occupy a running slot that
        // foreground reads need.
        co_await activeQueue.WaitAsync(host, priority, name, hostTypeName, token);
        activeGranted = true;
        token.ThrowIfCancellationRequested();
        if (handler) {
            handler->OnReadDeque(name, priority, requestId);
            handler->OnReadBegin(name, priority, requestId);
        }
        // The name is passed as a copy because the handler calls below still use it.
        result = co_await host.OnQueueRead(name, options, token);
        // A token cancelled during the host's read turns even a finished result into a
        // cancellation, and OnReadEnd is skipped.
        token.ThrowIfCancellationRequested();
        if (handler)
            handler->OnReadEnd(name, priority, requestId);
    } catch (...) {
        // Kept for the rethrow at the end, so success and failure run through the same release
        // code.
        error = std::current_exception();
    }
    if (error && handler)
        handler->OnQueueLeaveWithError(name, priority, requestId, error);
    if (handler)
        handler->OnQueueLeave(name, priority, requestId);
    if (activeGranted)
        activeQueue.Release();
    if (backgroundGranted)
        backgroundQueue.Release();
    // An old value of 1 means the last foreground read is leaving. That may be a different read
    // from the one that took the gate: if A opened the span and B ends it, B releases what A took.
    if (foregroundEntered && activeForegroundReadsCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        backgroundReadsLocker.Release();
    if (error)
        std::rethrow_exception(error);
    co_return result;
}

} // namespace Core::Fs
