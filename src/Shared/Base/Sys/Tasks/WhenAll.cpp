/*
 * Completes one task from the outcome of many. WhenAll hangs a shared countdown on each input; the
 * continuation that brings it to zero collects failures and cancellations, then settles the
 * combined task through its state.
 */
#include "Shared/Base/Sys/Tasks/WhenAll.h"

#include <atomic>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {

namespace Detail {

void CheckTaskList(const std::vector<Task<>>& tasks, bool allowEmpty)
{
    if (!allowEmpty && tasks.empty())
        throw ArgumentException("The tasks argument contains no tasks.", "tasks");
    for (const auto& task : tasks)
        if (!task.IsValid())
            throw ArgumentException("The tasks argument included a null value.", "tasks");
}

void WhenAllCompleted(const std::vector<Task<>>& tasks, std::function<void()> finish)
{
    struct Countdown {
        std::atomic<std::size_t> remaining;
        std::function<void()> finish;
    };
    auto countdown = std::make_shared<Countdown>();
    // The full count is stored before any continuation is registered, so with three inputs an
    // early completion leaves 2, not 0. An empty list would never call finish, hence the early
    // return in WhenAll.
    countdown->remaining.store(tasks.size());
    countdown->finish = std::move(finish);
    for (const auto& task : tasks) {
        task.OnCompleted(
            [countdown] {
                if (countdown->remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                    // Moved to a local so that the task handles it captured are released once it
                    // has run, even while other continuations still hold the countdown.
                    auto finishNow = std::move(countdown->finish);
                    finishNow();
                }
            },
            false);
    }
}

bool CompleteWithFailures(TaskStateBase& target, const std::vector<Task<>>& tasks)
{
    std::vector<std::exception_ptr> errors;
    bool canceled = false;
    for (const auto& task : tasks) {
        // Runs for each input, even after a failure is found, so that later failures also count as
        // observed.
        auto failures = TaskAccess::State(task)->ObserveErrors();
        errors.insert(errors.end(), failures.begin(), failures.end());
        canceled = canceled || task.IsCanceled();
    }
    if (!errors.empty()) {
        target.TrySetException(std::move(errors));
        return false;
    }
    if (canceled) {
        target.TrySetCanceled();
        return false;
    }
    return true;
}

} // namespace Detail

Task<> WhenAll(std::vector<Task<>> tasks)
{
    Detail::CheckTaskList(tasks, true);
    TaskCompletionSource<> source;
    if (tasks.empty()) {
        source.SetResult();
        return source.Task();
    }
    auto state = Detail::TaskAccess::State(source.Task());
    Detail::WhenAllCompleted(tasks, [state, tasks] {
        if (Detail::CompleteWithFailures(*state, tasks) && state->TryBeginCompletion())
            state->PublishSucceeded();
    });
    return source.Task();
}

} // namespace Sys
