/*
 * Hands out a bounded number of permits and queues the callers that find none free. WaitAsync
 * takes a permit at once or queues a waiter, which is later completed by Release or cancelled by
 * its token's callback; the queued flag, changed under the semaphore's lock, decides which of the
 * two wins. Release serves the queue before it raises the count, so waiters are queued only while
 * the count is 0. Registrations are withdrawn and tasks completed outside that lock.
 */
#include "Shared/Base/Sys/Tasks/AsyncSemaphore.h"

#include <atomic>
#include <list>
#include <mutex>
#include <vector>

#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace Sys {

namespace Detail {

struct SemaphoreWaiter {
    TaskCompletionSource<> source{TaskCreationOptions::RunContinuationsAsynchronously};
    std::mutex mutex; // guards done and registration
    bool done = false;
    CancellationTokenRegistration registration;
    // Position in the queue; valid while queued (guarded by the semaphore's lock).
    std::list<std::shared_ptr<SemaphoreWaiter>>::iterator position;
    // Whoever clears this under the semaphore's lock, Release or the cancellation callback, owns
    // the outcome; the other finds it false and leaves the task alone.
    bool queued = false;

    // Marks the waiter finished and hands back its registration to withdraw outside any lock.
    CancellationTokenRegistration Finish()
    {
        std::lock_guard lock(mutex);
        done = true;
        return std::move(registration);
    }
};

class SemaphoreState {
public:
    SemaphoreState(int initial, int max) : count(initial), maxCount(max) {}

    std::mutex mutex;
    std::atomic<int> count; // written under the lock
    const int maxCount;
    std::list<std::shared_ptr<SemaphoreWaiter>> waiters;
};

} // namespace Detail

using Detail::SemaphoreState;
using Detail::SemaphoreWaiter;

AsyncSemaphore::AsyncSemaphore(int initialCount, int maxCount)
{
    // Checked before initialCount, so a call with (5, 0) names maxCount.
    if (maxCount <= 0)
        throw ArgumentOutOfRangeException(
            "maxCount", "The maximumCount argument must be a positive number. If a maximum is not required, use "
                        "the constructor without a maxCount parameter.");
    if (initialCount < 0 || initialCount > maxCount)
        throw ArgumentOutOfRangeException("initialCount",
                                          "The initialCount argument must be non-negative and less than or "
                                          "equal to the maximumCount.");
    _state = std::make_shared<SemaphoreState>(initialCount, maxCount);
}

AsyncSemaphore::~AsyncSemaphore() = default;

int AsyncSemaphore::CurrentCount() const noexcept
{
    return _state->count.load(std::memory_order_acquire);
}

std::size_t AsyncSemaphore::WaitingCount() const
{
    std::lock_guard lock(_state->mutex);
    return _state->waiters.size();
}

Task<> AsyncSemaphore::WaitAsync(CancellationToken token)
{
    // A cancelled token wins over a free permit, so no permit is used up here.
    if (token.IsCancellationRequested())
        return Task<>::FromCanceled();
    auto waiter = std::make_shared<SemaphoreWaiter>();
    {
        std::lock_guard lock(_state->mutex);
        if (_state->count.load(std::memory_order_relaxed) > 0) {
            _state->count.fetch_sub(1, std::memory_order_acq_rel);
            return Task<>::CompletedTask();
        }
        waiter->position = _state->waiters.insert(_state->waiters.end(), waiter);
        waiter->queued = true;
    }
    Task<> task = waiter->source.Task();
    if (token.CanBeCanceled()) {
        // Weak, so that a long-lived token does not keep the semaphore's state alive. Once that
        // state is gone the callback cancels nothing.
        std::weak_ptr<SemaphoreState> weakState = _state;
        // Registered after queueing and outside the lock: with a token cancelled in the meantime
        // the callback runs right here, takes the lock and must find the waiter queued.
        auto registration = token.Register([weakState, waiter] {
            bool removed = false;
            if (auto state = weakState.lock()) {
                std::lock_guard lock(state->mutex);
                if (waiter->queued) {
                    state->waiters.erase(waiter->position);
                    waiter->queued = false;
                    removed = true;
                }
            }
            if (!removed)
                return; // granted meanwhile: the permit is the waiter's
            waiter->Finish().Detach(); // this callback is the registration; nothing to withdraw
            waiter->source.TrySetCanceled();
        });
        // Declared after registration and so released before it is destroyed. Withdrawing can wait
        // for a callback on another thread, which needs this mutex in Finish.
        std::lock_guard lock(waiter->mutex);
        if (!waiter->done)
            waiter->registration = std::move(registration);
        // otherwise granted or cancelled meanwhile: withdrawn as it goes out of scope
    }
    return task;
}

int AsyncSemaphore::Release(int releaseCount)
{
    if (releaseCount < 1)
        throw ArgumentOutOfRangeException("releaseCount", "The releaseCount argument must be greater than zero.");
    std::vector<std::shared_ptr<SemaphoreWaiter>> granted;
    int previous = 0;
    {
        std::lock_guard lock(_state->mutex);
        previous = _state->count.load(std::memory_order_relaxed);
        // Written as a subtraction because previous + releaseCount could overflow. Queued waiters
        // do not count: with a maximum of 1, Release(2) throws even when three are waiting.
        if (_state->maxCount - previous < releaseCount)
            throw SemaphoreFullException();
        int remaining = releaseCount;
        while (remaining > 0 && !_state->waiters.empty()) {
            auto waiter = std::move(_state->waiters.front());
            _state->waiters.pop_front();
            waiter->queued = false;
            granted.push_back(std::move(waiter));
            --remaining;
        }
        // Only the surplus becomes free: Release(3) with two waiters grants both and adds 1.
        _state->count.fetch_add(remaining, std::memory_order_acq_rel);
    }
    for (auto& waiter : granted) {
        // May wait for a callback running on another thread that wants the semaphore's lock, so it
        // has to happen after that lock is released.
        waiter->Finish().Unregister();
        waiter->source.TrySetResult();
    }
    return previous;
}

} // namespace Sys
