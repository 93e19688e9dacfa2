#pragma once
// Failures nobody looked at. A faulted task whose shared state is destroyed (its last handle
// dropped, its coroutine frame gone) without anyone having awaited it, waited on it, taken its
// result or read its Exception() is reported here, once, on the thread that dropped the last
// handle. Cancelled tasks are never reported.

#include <exception>
#include <functional>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {

class UnobservedTaskExceptionEventArgs {
public:
    explicit UnobservedTaskExceptionEventArgs(AggregateException exception)
        : _exception(std::move(exception))
    {
    }

    // Every failure of the task, in order.
    const AggregateException& Exception() const noexcept { return _exception; }
    std::exception_ptr ExceptionPtr() const { return std::make_exception_ptr(_exception); }

    // A handler (or a filter it consults) may mark the failure as handled after all.
    bool Observed() const noexcept { return _observed; }
    void SetObserved() noexcept { _observed = true; }

private:
    AggregateException _exception;
    bool _observed = false;
};

using UnobservedTaskExceptionHandler = std::function<void(UnobservedTaskExceptionEventArgs&)>;

// Installs the process-wide handler (an empty one removes it) and returns the previous one. The
// handler runs inside the destruction of a task's state and must not throw: an exception escaping
// it ends the process, as an exception on the runtime's finalizer thread would.
UnobservedTaskExceptionHandler SetUnobservedTaskExceptionHandler(UnobservedTaskExceptionHandler handler);

} // namespace Sys
