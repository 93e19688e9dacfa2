#pragma once
// An asynchronous counting semaphore whose waiters are served by priority (smaller first), then by
// arrival. A waiter is never withdrawn: a cancelled token only travels along, and the caller finds
// the cancellation itself once it has been granted its slot (and gives the slot back).
//
// Grants complete on the shared thread pool, one work item each, never inside the Release that
// made them, so a finished download does not run the next one's continuation on its own thread.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace Core::Fs {

class AsyncPrioritySemaphore {
public:
    struct Key {
        std::uint32_t arrival;
        std::int32_t priority;
    };

    // A negative initialCount fails with Sys::ArgumentOutOfRangeException("initialCount").
    explicit AsyncPrioritySemaphore(std::int32_t initialCount);
    // The same with the arrival counter starting at firstArrival (it wraps at 2^32).
    AsyncPrioritySemaphore(std::int32_t initialCount, std::uint32_t firstArrival);
    AsyncPrioritySemaphore(const AsyncPrioritySemaphore&) = delete;
    AsyncPrioritySemaphore& operator=(const AsyncPrioritySemaphore&) = delete;

    // Free slots; a snapshot read without the lock.
    std::int32_t CurrentCount() const noexcept { return _currentCount.load(std::memory_order_acquire); }
    // Callers waiting for a slot.
    std::size_t WaitingCount() const;

    // An already completed task when a slot is free (nothing is allocated then); otherwise a task
    // that completes when a Release grants this caller a slot. The token does not withdraw it.
    Sys::Task<> WaitAsync(std::int32_t priority, Sys::CancellationToken token = {});
    // Gives one slot back: to the first waiter in key order, or to the free count (which has no
    // upper bound).
    void Release();
    void Dispose() {}

    // Priority (signed) first, then arrival number (unsigned); below zero when a comes first.
    static int Compare(const Key& a, const Key& b) noexcept;

private:
    struct Less {
        bool operator()(const Key& a, const Key& b) const noexcept { return Compare(a, b) < 0; }
    };

    mutable std::mutex _syncRoot;
    std::map<Key, Sys::TaskCompletionSource<>, Less> _waiters;
    std::atomic<std::int32_t> _currentCount;
    std::uint32_t _requestId;
};

} // namespace Core::Fs
