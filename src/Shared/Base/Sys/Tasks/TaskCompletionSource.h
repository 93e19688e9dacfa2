#pragma once
// The producer side of a task: code that is not a coroutine (a callback, a timer, another thread)
// completes the task of a completion source. Copies share the same task; any thread may complete
// it, and the first completion wins (completing is const: a source is a handle). Complete sources outside your own locks: awaiters on the
// completing thread's context resume inside the call.

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Tasks/Task.h"

namespace Sys {

namespace Detail {

template <class State>
class CompletionSourceBase {
public:
    void SetException(std::exception_ptr error) const
    {
        if (!TrySetException(std::move(error)))
            ThrowAlreadyCompleted();
    }
    bool TrySetException(std::exception_ptr error) const
    {
        return _state->TrySetException({RequireError(std::move(error))});
    }
    // Faults the task with several failures at once; awaiting it rethrows the first.
    void SetException(std::vector<std::exception_ptr> errors) const
    {
        if (!TrySetException(std::move(errors)))
            ThrowAlreadyCompleted();
    }
    bool TrySetException(std::vector<std::exception_ptr> errors) const
    {
        return _state->TrySetException(std::move(errors));
    }
    // Awaiting the task then throws TaskCanceledException.
    void SetCanceled() const
    {
        if (!TrySetCanceled())
            ThrowAlreadyCompleted();
    }
    bool TrySetCanceled() const { return _state->TrySetCanceled(); }

protected:
    explicit CompletionSourceBase(TaskCreationOptions options)
        : _state(std::make_shared<State>(options == TaskCreationOptions::RunContinuationsAsynchronously))
    {
    }
    std::shared_ptr<State> _state;
};

} // namespace Detail

template <class T>
class TaskCompletionSource : public Detail::CompletionSourceBase<Detail::TaskState<T>> {
    using Base = Detail::CompletionSourceBase<Detail::TaskState<T>>;

public:
    explicit TaskCompletionSource(TaskCreationOptions options = TaskCreationOptions::None) : Base(options) {}

    Sys::Task<T> Task() const { return Detail::TaskAccess::Make<T>(this->_state); }

    // Throws InvalidOperationException when the task has already completed.
    void SetResult(T value) const
    {
        if (!TrySetResult(std::move(value)))
            Detail::ThrowAlreadyCompleted();
    }
    bool TrySetResult(T value) const { return this->_state->TrySetResult(std::move(value)); }
};

template <>
class TaskCompletionSource<void> : public Detail::CompletionSourceBase<Detail::TaskStateBase> {
public:
    explicit TaskCompletionSource(TaskCreationOptions options = TaskCreationOptions::None)
        : CompletionSourceBase(options)
    {
    }

    Sys::Task<> Task() const { return Detail::TaskAccess::Make<void>(_state); }

    void SetResult() const
    {
        if (!TrySetResult())
            Detail::ThrowAlreadyCompleted();
    }
    bool TrySetResult() const
    {
        if (!_state->TryBeginCompletion())
            return false;
        _state->PublishSucceeded();
        return true;
    }
};

} // namespace Sys
