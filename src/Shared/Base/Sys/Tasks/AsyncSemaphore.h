#pragma once
// Asynchronous semaphores: a wait is a task, so nobody blocks a thread while waiting. Waiters are
// served first come, first served; a waiter whose token is cancelled leaves the queue at once and
// its task is cancelled. A granted waiter resumes asynchronously (posted to the context its await
// began on), never inside the Release that granted it, so a chain of hand-overs cannot grow the
// releasing thread's stack or run a waiter under the releaser's locks.

#include <cstddef>
#include <limits>
#include <memory>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Sys {

SYS_DECLARE_EXCEPTION(SemaphoreFullException, SystemException, "System.Threading.SemaphoreFullException",
                     "Adding the specified count to the semaphore would cause it to exceed its maximum count.")

namespace Detail {
class SemaphoreState;
}

class AsyncSemaphore {
public:
    // Throws ArgumentOutOfRangeException("initialCount") unless 0 <= initialCount <= maxCount, and
    // ArgumentOutOfRangeException("maxCount") unless maxCount > 0.
    explicit AsyncSemaphore(int initialCount, int maxCount = std::numeric_limits<int>::max());
    // Waiters still queued stay pending for good.
    ~AsyncSemaphore();
    AsyncSemaphore(const AsyncSemaphore&) = delete;
    AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

    // Free permits at this moment; a snapshot read without the lock.
    int CurrentCount() const noexcept;
    // Waiters in the queue at this moment.
    std::size_t WaitingCount() const;

    // Takes a permit: an already completed task when one is free, an already cancelled task when
    // `token` already is, otherwise a task that completes when a Release grants one to this
    // waiter, or is cancelled (TaskCanceledException) when `token` is cancelled first.
    Task<> WaitAsync(CancellationToken token = {});

    // Gives `releaseCount` permits back, to the waiters in arrival order first; returns the count of
    // free permits before the call. Throws SemaphoreFullException when the free count would exceed
    // the maximum, and ArgumentOutOfRangeException("releaseCount") when releaseCount < 1.
    int Release(int releaseCount = 1);

private:
    std::shared_ptr<Detail::SemaphoreState> _state;
};

// An asynchronous lock: one permit, at most one.
class AsyncGate : public AsyncSemaphore {
public:
    AsyncGate() : AsyncSemaphore(1, 1) {}
};

} // namespace Sys
