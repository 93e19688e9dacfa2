/*
 * Hands out slots under one mutex: a wait takes a free slot at once or parks a completion source
 * in a sorted map, and a release passes its slot straight to the first parked waiter. The free
 * count rises only when nobody is parked, so a newcomer cannot take a slot past those waiting.
 */
#include "Shared/Fs/Runtime/Queue/AsyncPrioritySemaphore.h"

#include <optional>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/ThreadPool.h"

namespace Core::Fs {

AsyncPrioritySemaphore::AsyncPrioritySemaphore(std::int32_t initialCount) : AsyncPrioritySemaphore(initialCount, 0) {}

AsyncPrioritySemaphore::AsyncPrioritySemaphore(std::int32_t initialCount, std::uint32_t firstArrival)
    : _currentCount(initialCount), _requestId(firstArrival)
{
    if (initialCount < 0)
        throw Sys::ArgumentOutOfRangeException("initialCount", "Non-negative number required.");
}

int AsyncPrioritySemaphore::Compare(const Key& a, const Key& b) noexcept
{
    if (a.priority != b.priority)
        return a.priority < b.priority ? -1 : 1;
    if (a.arrival != b.arrival)
        return a.arrival < b.arrival ? -1 : 1;
    return 0;
}

std::size_t AsyncPrioritySemaphore::WaitingCount() const
{
    std::lock_guard lock(_syncRoot);
    return _waiters.size();
}

Sys::Task<> AsyncPrioritySemaphore::WaitAsync(std::int32_t priority, Sys::CancellationToken)
{
    std::lock_guard lock(_syncRoot);
    const std::int32_t count = _currentCount.load(std::memory_order_relaxed);
    if (count > 0) {
        // A plain store is enough because writers hold the lock; the atomic serves CurrentCount,
        // which reads without it.
        _currentCount.store(count - 1, std::memory_order_release);
        return Sys::Task<>::CompletedTask();
    }
    Sys::TaskCompletionSource<> waiter;
    _waiters.emplace(Key{_requestId, priority}, waiter);
    ++_requestId; // wraps at 2^32
    return waiter.Task();
}

void AsyncPrioritySemaphore::Release()
{
    std::optional<Sys::TaskCompletionSource<>> granted;
    {
        std::lock_guard lock(_syncRoot);
        if (_waiters.empty()) {
            _currentCount.fetch_add(1, std::memory_order_acq_rel);
        } else {
            // With priorities 5, 1, 5 parked in that order, the 1 is granted first, then the
            // earlier 5.
            const auto first = _waiters.begin();
            // Copied out before the erase destroys the entry, so it can be completed after the
            // lock is dropped.
            granted = first->second;
            _waiters.erase(first);
        }
    }
    if (granted)
        Sys::ThreadPool::Shared().Post([waiter = *granted] { waiter.TrySetResult(); });
}

} // namespace Core::Fs
