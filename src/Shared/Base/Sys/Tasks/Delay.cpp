/*
 * Builds a delay as a race between a clock timer and a cancellation callback over one shared
 * operation. Both callbacks hold the operation alive, and the first to set its done flag under the
 * mutex completes the task; the other returns without effect.
 */
#include "Shared/Base/Sys/Tasks/Delay.h"

#include <mutex>
#include <optional>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace Sys {

namespace {

// One pending delay: the timer and the token race; whichever comes first withdraws the other
// before completing the task, so neither keeps the operation alive afterwards.
struct DelayOperation {
    explicit DelayOperation(IClock& c) : clock(&c) {}

    TaskCompletionSource<> source;
    IClock* clock;
    std::mutex mutex;
    bool done = false;
    std::optional<IClock::TimerId> timer;
    CancellationTokenRegistration registration;

    static void Elapsed(const std::shared_ptr<DelayOperation>& op)
    {
        CancellationTokenRegistration registration;
        {
            std::lock_guard lock(op->mutex);
            if (op->done)
                return;
            op->done = true;
            op->timer.reset();
            registration = std::move(op->registration);
        }
        // Done without the mutex: Unregister may wait for Canceled running on another thread, and
        // Canceled needs that mutex to return.
        registration.Unregister();
        op->source.TrySetResult();
    }

    static void Canceled(const std::shared_ptr<DelayOperation>& op)
    {
        std::optional<IClock::TimerId> timer;
        {
            std::lock_guard lock(op->mutex);
            if (op->done)
                return;
            op->done = true;
            timer = std::exchange(op->timer, std::nullopt);
        }
        // The timer may already have fired; its Elapsed then finds the done flag set and returns.
        if (timer)
            op->clock->Cancel(*timer);
        op->source.TrySetCanceled();
    }
};

} // namespace

Task<> Delay(IClock& clock, Duration delay, CancellationToken token)
{
    if (delay < Duration::zero() && delay != InfiniteTimeout)
        throw ArgumentOutOfRangeException(
            "delay", "The value needs to be either -1 (signifying an infinite timeout), 0 or a positive integer.");
    // Checked before the zero delay, so a cancelled token wins even when there is nothing to wait
    // for.
    if (token.IsCancellationRequested())
        return Task<>::FromCanceled();
    if (delay == Duration::zero())
        return Task<>::CompletedTask();

    auto op = std::make_shared<DelayOperation>(clock);
    Task<> task = op->source.Task();
    if (delay != InfiniteTimeout) {
        const auto id = clock.Schedule(clock.Now() + delay, [op] { DelayOperation::Elapsed(op); });
        std::lock_guard lock(op->mutex);
        // The timer can fire before its id is stored here; a finished operation has no use for the
        // id.
        if (!op->done)
            op->timer = id;
    }
    if (token.CanBeCanceled()) {
        // Register may run Canceled at once on this thread, so the mutex must not be held here.
        // The timer id is stored by now, so Canceled can withdraw the timer.
        auto registration = token.Register([op] { DelayOperation::Canceled(op); });
        std::lock_guard lock(op->mutex);
        if (!op->done)
            op->registration = std::move(registration);
        // otherwise the timer won meanwhile: the registration is withdrawn as it goes out of
        // scope, after the lock
    }
    return task;
}

Task<> Delay(Duration delay, CancellationToken token)
{
    return Delay(IClock::Current(), delay, std::move(token));
}

} // namespace Sys
