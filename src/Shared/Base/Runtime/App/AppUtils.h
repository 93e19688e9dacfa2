#pragma once
// Routing of failures nobody caught into the log, and the task helpers the whole system uses to
// start work it does not await, to continue on the caller's context, and to wait with limits.

#include <cstdint>
#include <functional>
#include <source_location>
#include <string_view>
#include <utility>

#include "Shared/Base/Rt/Core/Exceptions.h"
#include "Shared/Base/Rt/Tasks/Cancellation.h"
#include "Shared/Base/Rt/Tasks/Clock.h"
#include "Shared/Base/Rt/Tasks/Stopwatch.h"
#include "Shared/Base/Rt/Tasks/Task.h"
#include "Shared/Base/Rt/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Rt/Tasks/UnobservedTaskException.h"

namespace Core {

class AppUtils {
public:
    // Claims an unobserved task failure (returns true) so that it is not logged. `sender` is the
    // runtime's event sender in text form, empty when there is none.
    using ExceptionFilter = std::function<bool(std::string_view sender, Rt::UnobservedTaskExceptionEventArgs& args)>;

    static void AddExceptionFilter(ExceptionFilter filter);

    // Installs the process-wide handlers once: the unobserved-task-failure hook of the task layer
    // and a terminate handler that logs the exception that is ending the process.
    static void InitDefaultUnhandledExceptionHandler();

    // The two handlers, callable by a top-level exception barrier (the main loop) and by tests.
    static void OnUnhandledException(const std::exception_ptr& exception, bool terminating,
                                     std::string_view sender = {});
    static void OnUnobservedTaskException(Rt::UnobservedTaskExceptionEventArgs& args, std::string_view sender = {});
};

class TaskExtensions {
public:
    // Lets `task` run on unawaited; its failure is logged against the caller's position (Warning
    // for a cancelled task, Error otherwise) and never escapes.
    static void FireAndForget(const Rt::Task<>& task, std::source_location loc = std::source_location::current());

    // Runs `continuation(task)` on the calling thread's current context once `task` completes.
    template <class F>
    static auto CurrentContinueWith(const Rt::Task<>& task, F continuation)
        -> Rt::Task<std::invoke_result_t<F&, const Rt::Task<>&>>
    {
        using R = std::invoke_result_t<F&, const Rt::Task<>&>;
        Rt::TaskCompletionSource<R> tcs;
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
    static Rt::Task<T> WaitAsync(const Rt::Task<T>& task, Rt::CancellationToken token)
    {
        return WaitAsync(task, kNoTimeout, token);
    }
    template <class T>
    static Rt::Task<T> WaitAsync(const Rt::Task<T>& task, Rt::Duration timeout, Rt::CancellationToken token)
    {
        return WaitAsync(task, TimeoutToMilliseconds(timeout), token);
    }
    template <class T>
    static Rt::Task<T> WaitAsync(const Rt::Task<T>& task, std::uint32_t timeoutMs, Rt::CancellationToken token);

    // Whole milliseconds, truncated toward zero; -1 means none; below -1 or above 4294967294 is an
    // argument-out-of-range error naming "timeout".
    static std::uint32_t TimeoutToMilliseconds(Rt::Duration timeout);
};

class TaskUtils {
public:
    // Polls `callback` until it holds or `token` is cancelled (both complete successfully), waiting
    // `frequency` ms between polls (0: one yield), failing with "elapsed={0}" once more than
    // `timeoutIsMs` ms have passed (0 or below: no limit).
    static Rt::Task<> WaitUntil(std::function<bool()> callback, Rt::CancellationToken token, std::int32_t frequency,
                                std::int32_t timeoutIsMs);

    template <class T>
    static Rt::Task<T> WaitUntilAsync(std::function<Rt::Task<std::pair<bool, T>>()> callback,
                                      Rt::CancellationToken token, std::int32_t frequency, std::int32_t timeoutIsMs)
    {
        const std::int32_t start = Rt::TickCount();
        while (true) {
            auto [done, value] = co_await callback();
            if (done || token.IsCancellationRequested())
                co_return value;
            co_await Pause(frequency);
            ThrowIfTimedOut(start, timeoutIsMs);
        }
    }

private:
    static Rt::Task<> Pause(std::int32_t frequency);
    static void ThrowIfTimedOut(std::int32_t start, std::int32_t timeoutIsMs);
};

class StopWatchExtension {
public:
    static std::int64_t GetElapsedMsAndRestart(Rt::Stopwatch& stopwatch)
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
    Rt::TaskCompletionSource<T> tcs;
    Rt::CancellationTokenRegistration registration;
    Rt::IClock::TimerId timer = 0;
    Rt::IClock* clock = nullptr;

    void Release()
    {
        if (clock != nullptr)
            clock->Cancel(timer);
        registration = {};
    }
};

template <class T>
bool Forward(const Rt::TaskCompletionSource<T>& tcs, const Rt::Task<T>& task)
{
    if (task.IsFaulted()) {
        // Reading the failure marks it observed, so an abandoned wait never reports it.
        try {
            std::rethrow_exception(task.Exception());
        } catch (const Rt::AggregateException& all) {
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
Rt::Task<T> TaskWaitAsyncExtensions::WaitAsync(const Rt::Task<T>& task, std::uint32_t timeoutMs,
                                               Rt::CancellationToken token)
{
    if (task.IsCompleted() || (!token.CanBeCanceled() && timeoutMs == kNoTimeout))
        return task;
    if (token.IsCancellationRequested())
        return Rt::Task<T>::FromCanceled();
    if (timeoutMs == 0)
        return Rt::Task<T>::FromException(std::make_exception_ptr(Rt::TimeoutException()));

    auto state = std::make_shared<Detail::WaitState<T>>();
    if (timeoutMs != kNoTimeout) {
        state->clock = &Rt::IClock::Current();
        state->timer = state->clock->Schedule(state->clock->Now() + std::chrono::milliseconds(timeoutMs), [state] {
            if (state->tcs.TrySetException(std::make_exception_ptr(Rt::TimeoutException())))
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
        [state, weak = std::weak_ptr<Rt::Detail::TaskStateBase>(Rt::Detail::TaskAccess::State(task))] {
            const auto alive = weak.lock();
            if (alive && Detail::Forward(state->tcs, Rt::Detail::TaskAccess::Make<T>(alive)))
                state->Release();
        },
        false);
    const auto tcs = state->tcs;
    return tcs.Task();
}

} // namespace Core
