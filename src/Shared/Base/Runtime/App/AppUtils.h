#pragma once
// Routing of failures nobody caught into the log, and the task helpers the whole system uses to
// start work it does not await, to continue on the caller's context, and to wait with limits.

#include <cstdint>
#include <functional>
#include <source_location>
#include <string_view>
#include <utility>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Clock.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Tasks/UnobservedTaskException.h"

namespace Core {

class AppUtils {
public:
    // Claims an unobserved task failure (returns true) so that it is not logged. `sender` is the
    // runtime's event sender in text form, empty when there is none.
    using ExceptionFilter = std::function<bool(std::string_view sender, Sys::UnobservedTaskExceptionEventArgs& args)>;

    static void AddExceptionFilter(ExceptionFilter filter);

    // Installs the process-wide handlers once: the unobserved-task-failure hook of the task layer
    // and a terminate handler that logs the exception that is ending the process.
    static void InitDefaultUnhandledExceptionHandler();

    // The two handlers, callable by a top-level exception barrier (the main loop) and by tests.
    static void OnUnhandledException(const std::exception_ptr& exception, bool terminating,
                                     std::string_view sender = {});
    static void OnUnobservedTaskException(Sys::UnobservedTaskExceptionEventArgs& args, std::string_view sender = {});
};

class TaskExtensions {
public:
    // Lets `task` run on unawaited; its failure is logged against the caller's position (Warning
    // for a cancelled task, Error otherwise) and never escapes.
    static void FireAndForget(const Sys::Task<>& task, std::source_location loc = std::source_location::current());

    // Runs `continuation(task)` on the calling thread's current context once `task` completes.
    template <class F>
    static auto CurrentContinueWith(const Sys::Task<>& task, F continuation)
        -> Sys::Task<std::invoke_result_t<F&, const Sys::Task<>&>>
    {
        using R = std::invoke_result_t<F&, const Sys::Task<>&>;
        Sys::TaskCompletionSource<R> tcs;
        task.OnCompleted(
            [tcs, task, continuation = std::move(continuation)]() mutable {
                try {
                    if constexpr (std::is_void_v<R>) {
                        continuation(task);
                        tcs.SetResult();
                    } else {
                        tcs.SetResult(continuation(task));
                    }
                } catch (...) {
                    tcs.SetException(std::current_exception());
                }
            },
            true);
        return tcs.Task();
    }
};

class TaskWaitAsyncExtensions {
public:
    static constexpr std::uint32_t kNoTimeout = 4294967295u;

    // Ends with the first of: the task's own outcome, the time-out (TimeoutException), the token
    // (cancelled). When the wait ends early the task runs on and its failure is observed silently.
    template <class T>
    static Sys::Task<T> WaitAsync(const Sys::Task<T>& task, Sys::CancellationToken token)
    {
        return WaitAsync(task, kNoTimeout, token);
    }
    template <class T>
    static Sys::Task<T> WaitAsync(const Sys::Task<T>& task, Sys::Duration timeout, Sys::CancellationToken token)
    {
        return WaitAsync(task, TimeoutToMilliseconds(timeout), token);
    }
    template <class T>
    static Sys::Task<T> WaitAsync(const Sys::Task<T>& task, std::uint32_t timeoutMs, Sys::CancellationToken token);

    // Whole milliseconds, truncated toward zero; -1 means none; below -1 or above 4294967294 is an
    // argument-out-of-range error naming "timeout".
    static std::uint32_t TimeoutToMilliseconds(Sys::Duration timeout);
};

class TaskUtils {
public:
    // Polls `callback` until it holds or `token` is cancelled (both complete successfully), waiting
    // `frequency` ms between polls (0: one yield), failing with "elapsed={0}" once more than
    // `timeoutIsMs` ms have passed (0 or below: no limit).
    static Sys::Task<> WaitUntil(std::function<bool()> callback, Sys::CancellationToken token, std::int32_t frequency,
                                std::int32_t timeoutIsMs);

    template <class T>
    static Sys::Task<T> WaitUntilAsync(std::function<Sys::Task<std::pair<bool, T>>()> callback,
                                      Sys::CancellationToken token, std::int32_t frequency, std::int32_t timeoutIsMs)
    {
        const std::int32_t start = Sys::TickCount();
        while (true) {
            auto [done, value] = co_await callback();
            if (done || token.IsCancellationRequested())
                co_return value;
            co_await Pause(frequency);
            ThrowIfTimedOut(start, timeoutIsMs);
        }
    }

private:
    static Sys::Task<> Pause(std::int32_t frequency);
    static void ThrowIfTimedOut(std::int32_t start, std::int32_t timeoutIsMs);
};

class StopWatchExtension {
public:
    static std::int64_t GetElapsedMsAndRestart(Sys::Stopwatch& stopwatch)
    {
        const auto elapsed = stopwatch.ElapsedMilliseconds();
        stopwatch.Restart();
        return elapsed;
    }
};

namespace Detail {

// Shared by the callbacks of one WaitAsync: whichever outcome comes first wins the completion
// source and releases the losers' timer and token registration at once.
template <class T>
struct WaitState {
    Sys::TaskCompletionSource<T> tcs;
    Sys::CancellationTokenRegistration registration;
    Sys::IClock::TimerId timer = 0;
    Sys::IClock* clock = nullptr;

    void Release()
    {
        if (clock != nullptr)
            clock->Cancel(timer);
        registration = {};
    }
};

template <class T>
bool Forward(const Sys::TaskCompletionSource<T>& tcs, const Sys::Task<T>& task)
{
    if (task.IsFaulted()) {
        // Reading the failure marks it observed, so an abandoned wait never reports it.
        try {
            std::rethrow_exception(task.Exception());
        } catch (const Sys::AggregateException& all) {
            return tcs.TrySetException(all.InnerExceptions());
        } catch (...) {
            return tcs.TrySetException(std::current_exception());
        }
    } else if (task.IsCanceled()) {
        return tcs.TrySetCanceled();
    } else if constexpr (std::is_void_v<T>) {
        return tcs.TrySetResult();
    } else {
        return tcs.TrySetResult(task.GetResult());
    }
}

} // namespace Detail

template <class T>
Sys::Task<T> TaskWaitAsyncExtensions::WaitAsync(const Sys::Task<T>& task, std::uint32_t timeoutMs,
                                               Sys::CancellationToken token)
{
    if (task.IsCompleted() || (!token.CanBeCanceled() && timeoutMs == kNoTimeout))
        return task;
    if (token.IsCancellationRequested())
        return Sys::Task<T>::FromCanceled();
    if (timeoutMs == 0)
        return Sys::Task<T>::FromException(std::make_exception_ptr(Sys::TimeoutException()));

    auto state = std::make_shared<Detail::WaitState<T>>();
    if (timeoutMs != kNoTimeout) {
        state->clock = &Sys::IClock::Current();
        state->timer = state->clock->Schedule(state->clock->Now() + std::chrono::milliseconds(timeoutMs), [state] {
            if (state->tcs.TrySetException(std::make_exception_ptr(Sys::TimeoutException())))
                state->Release();
        });
    }
    if (token.CanBeCanceled()) {
        state->registration = token.Register([state] {
            if (state->tcs.TrySetCanceled())
                state->Release();
        });
    }
    // The continuation holds the task weakly: the task holds its continuation, so a task that
    // never completes would otherwise keep itself (and this wait) alive for good. While the
    // continuation runs, the completing task is alive.
    task.OnCompleted(
        [state, weak = std::weak_ptr<Sys::Detail::TaskStateBase>(Sys::Detail::TaskAccess::State(task))] {
            const auto alive = weak.lock();
            if (alive && Detail::Forward(state->tcs, Sys::Detail::TaskAccess::Make<T>(alive)))
                state->Release();
        },
        false);
    const auto tcs = state->tcs;
    return tcs.Task();
}

} // namespace Core
