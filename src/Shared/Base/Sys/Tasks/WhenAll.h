#pragma once
// Combinators over several tasks. Neither hops threads: the combined task completes on the thread
// that completes the deciding input, and its awaiters resume by the usual rule from there.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace Sys {

namespace Detail {

// Throws ArgumentException for an empty list (when `allowEmpty` is false) or a null task.
void CheckTaskList(const std::vector<Task<>>& tasks, bool allowEmpty);
// Calls `finish` once, on the thread that completes the last of `tasks`.
void WhenAllCompleted(const std::vector<Task<>>& tasks, std::function<void()> finish);
// Completes `target` with the outcome of a finished group: faulted with every failure of every
// faulted input (in input order, which observes them) when there is one; otherwise cancelled when
// an input was; otherwise returns true and leaves the success to the caller.
bool CompleteWithFailures(TaskStateBase& target, const std::vector<Task<>>& tasks);

} // namespace Detail

// A task that completes when all of `tasks` have. When any failed it is faulted with all their
// failures in input order, and awaiting it rethrows the first of them (the earliest input that
// failed, not the first to fail); the inputs' failures count as observed. Otherwise, when any was
// cancelled it is cancelled. Otherwise its result lists the results in input order.
template <class T>
    requires(!std::is_void_v<T>)
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks)
{
    std::vector<Task<>> erased(tasks.begin(), tasks.end());
    Detail::CheckTaskList(erased, true);
    TaskCompletionSource<std::vector<T>> source;
    if (tasks.empty()) {
        source.SetResult({});
        return source.Task();
    }
    auto state = std::static_pointer_cast<Detail::TaskState<std::vector<T>>>(
        Detail::TaskAccess::State(source.Task()));
    Detail::WhenAllCompleted(erased, [state, tasks = std::move(tasks), erased] {
        if (!Detail::CompleteWithFailures(*state, erased))
            return;
        std::vector<T> results;
        results.reserve(tasks.size());
        for (const auto& task : tasks)
            results.push_back(task.GetResult());
        state->TrySetResult(std::move(results));
    });
    return source.Task();
}

Task<> WhenAll(std::vector<Task<>> tasks);

// A task whose result is the first of `tasks` to complete (in whatever state); when several have
// completed already, the earliest in the list. It never fails itself and observes nothing.
// An empty list or a null task throws ArgumentException("tasks").
template <class T>
Task<Task<T>> WhenAny(std::vector<Task<T>> tasks)
{
    std::vector<Task<>> erased(tasks.begin(), tasks.end());
    Detail::CheckTaskList(erased, false);
    TaskCompletionSource<Task<T>> source;
    for (const auto& task : tasks) {
        if (task.IsCompleted()) {
            source.SetResult(task);
            return source.Task();
        }
    }
    // Each input holds the source through its continuation until it completes itself.
    for (const auto& task : tasks)
        task.OnCompleted([source, task] { source.TrySetResult(task); }, false);
    return source.Task();
}

} // namespace Sys
