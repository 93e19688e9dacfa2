#pragma once
// Tasks as C++20 coroutines, shaped like the managed runtime's tasks the game's code was written
// against:
// - hot: calling a coroutine runs it synchronously up to its first real suspension;
// - shared: a Task is a handle to a shared state, copied freely and awaited any number of times;
// - self-owned: a coroutine frame frees itself when the body ends, so dropping every handle never
//   stops or leaks a running coroutine (that is what makes fire-and-forget safe);
// - cancellation is a state: an OperationCanceledException escaping a coroutine cancels its task.
// Where an await resumes, how cancellation and async-local values flow, and what happens to
// failures nobody looked at is described in docs/async.md.

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Tasks/ExecutionContext.h"
#include "Shared/Base/Sys/Tasks/SynchronizationContext.h"
#include "Shared/Base/Sys/Tasks/TasksFwd.h"

namespace Sys {

enum class TaskStatus : std::uint8_t { Running, RanToCompletion, Canceled, Faulted };

enum class TaskCreationOptions : unsigned {
    None = 0,
    // Continuations never run inside the call that completes the task: each is posted to the
    // context its await began on (or to the shared pool when it had none). Use it where the
    // completer must not run its waiters' code, e.g. a lock's release handing the lock on.
    RunContinuationsAsynchronously = 1,
};

namespace Detail {

struct Continuation {
    std::coroutine_handle<> coroutine; // either a coroutine to resume ...
    std::function<void()> callback;    // ... or a callback to call
    std::shared_ptr<SynchronizationContext> context; // null: on the completing thread
    ExecutionContext::Ptr flow;                      // async-local values to run it with
};

class TaskStateBase {
public:
    explicit TaskStateBase(bool runContinuationsAsynchronously = false) noexcept
        : _runAsync(runContinuationsAsynchronously)
    {
    }
    // Reports a failure nobody observed to the unobserved-failure handler.
    virtual ~TaskStateBase();
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    TaskStatus Status() const noexcept
    {
        auto phase = _phase.load(std::memory_order_acquire);
        return phase <= kCompleting ? TaskStatus::Running : static_cast<TaskStatus>(phase - 1);
    }
    bool IsCompleted() const noexcept { return _phase.load(std::memory_order_acquire) > kCompleting; }

    // Adds a continuation unless the task has completed; returns false (and leaves `c` alone) then.
    bool TryAddContinuation(Continuation& c);

    // Completion by a completion source: whoever wins TryBeginCompletion stores the outcome and
    // publishes it; everybody else gets false from their TrySet*.
    bool TryBeginCompletion() noexcept;
    void PublishSucceeded();
    void PublishFaulted(std::vector<std::exception_ptr> errors);
    void PublishCanceled(std::exception_ptr cause);
    bool TrySetException(std::vector<std::exception_ptr> errors);
    bool TrySetCanceled(std::exception_ptr cause = nullptr);

    // Completion by a coroutine: the outcome is recorded when the body ends and published once
    // its frame is gone. With `handOver`, a lone awaiting coroutine that would resume inline is
    // moved there instead of being resumed (the caller resumes it without nesting); returns
    // whether that happened.
    void RecordFailure(std::exception_ptr error) noexcept;
    bool PublishFromCoroutine(Continuation* handOver) noexcept;

    // Throws what awaiting this completed task throws: the first failure, or the cancellation's
    // own error (a TaskCanceledException when the task was cancelled without one). Observes.
    void ThrowIfNotSucceeded();
    // Every failure, in order; marks them observed. Empty unless faulted.
    std::vector<std::exception_ptr> ObserveErrors();
    void Wait();

private:
    static constexpr std::uint8_t kRunning = 0;
    static constexpr std::uint8_t kCompleting = 1;
    void Publish(TaskStatus status);

    std::atomic<std::uint8_t> _phase{kRunning}; // kRunning, kCompleting or TaskStatus + 1
    std::atomic<bool> _observed{false};
    bool _runAsync;
    TaskStatus _pending = TaskStatus::RanToCompletion; // a coroutine's recorded outcome
    std::vector<std::exception_ptr> _errors;
    std::exception_ptr _cancelCause;
    std::mutex _mutex; // guards the continuation list against the publishing thread
    std::vector<Continuation> _continuations;
};

template <class T>
class TaskState final : public TaskStateBase {
public:
    using TaskStateBase::TaskStateBase;

    template <class U>
    bool TrySetResult(U&& value)
    {
        if (!TryBeginCompletion())
            return false;
        try {
            _value.emplace(std::forward<U>(value));
        } catch (...) {
            PublishFaulted({std::current_exception()});
            throw;
        }
        PublishSucceeded();
        return true;
    }
    // A coroutine's return value; published at the end of the body.
    template <class U>
    void StoreValue(U&& value)
    {
        _value.emplace(std::forward<U>(value));
    }
    T Result()
    {
        ThrowIfNotSucceeded();
        return *_value;
    }

private:
    std::optional<T> _value;
};

[[noreturn]] void ThrowAlreadyCompleted();
// Returns `error`, or throws ArgumentNullException("exception") when it is null.
std::exception_ptr RequireError(std::exception_ptr error);

template <class A>
concept SysAwaitable = requires { typename std::remove_cvref_t<A>::SysAwaitableTag; };

class PromiseBase;

// The one place a coroutine of ours suspends on a task: registers it as a continuation of
// `awaited` (resuming on the current context unless `continueOnContext` is false). Returns false
// when the task completed meanwhile and the coroutine goes on at once.
bool SuspendOn(TaskStateBase& awaited, PromiseBase& promise, std::coroutine_handle<> h,
               bool continueOnContext);
// Suspends and posts the resumption to `target` (null: the current context, else the shared pool).
void SuspendAndPost(std::shared_ptr<SynchronizationContext> target, PromiseBase& promise,
                    std::coroutine_handle<> h);
void FinishCoroutine(PromiseBase& promise, std::coroutine_handle<> h) noexcept;

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept
    {
        FinishCoroutine(h.promise(), h);
    }
    void await_resume() const noexcept {}
};

class PromiseBase {
public:
    PromiseBase() noexcept : callerFlow(ExecutionContext::Capture()) {}
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { state->RecordFailure(std::current_exception()); }

    // Only the layer's own awaitables: each of them restores the caller's async-local values when
    // the coroutine first suspends and resumes it with its own, which a foreign awaitable would
    // not do.
    template <class A>
        requires SysAwaitable<A>
    A&& await_transform(A&& awaitable) const noexcept
    {
        return std::forward<A>(awaitable);
    }

    std::shared_ptr<TaskStateBase> state;
    // Until the first suspension the body runs on its caller's stack; at that point the caller
    // gets its own async-local values back.
    bool firstSegment = true;
    ExecutionContext::Ptr callerFlow;
};

template <class T>
class Promise;

struct TaskAccess {
    template <class T>
    static Task<T> Make(std::shared_ptr<TaskStateBase> state)
    {
        return Task<T>(std::move(state));
    }
    static const std::shared_ptr<TaskStateBase>& State(const Task<void>& task);
};

template <class T>
class TaskAwaiter {
public:
    TaskAwaiter(std::shared_ptr<TaskStateBase> state, bool continueOnContext) noexcept
        : _state(std::move(state)), _continueOnContext(continueOnContext)
    {
        SYS_ASSERT(_state, "await of a null task");
    }
    bool await_ready() const noexcept { return _state->IsCompleted(); }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h)
    {
        return SuspendOn(*_state, h.promise(), h, _continueOnContext);
    }
    T await_resume()
    {
        if constexpr (std::is_void_v<T>)
            _state->ThrowIfNotSucceeded();
        else
            return static_cast<TaskState<T>&>(*_state).Result();
    }

private:
    std::shared_ptr<TaskStateBase> _state;
    bool _continueOnContext;
};

// `co_await task.ConfigureAwait(false)`: resume on whichever thread completes the task.
template <class T>
class ConfiguredTaskAwaitable {
public:
    using SysAwaitableTag = void;
    ConfiguredTaskAwaitable(std::shared_ptr<TaskStateBase> state, bool continueOnContext) noexcept
        : _state(std::move(state)), _continueOnContext(continueOnContext)
    {
    }
    TaskAwaiter<T> operator co_await() const noexcept { return {_state, _continueOnContext}; }

private:
    std::shared_ptr<TaskStateBase> _state;
    bool _continueOnContext;
};

} // namespace Detail

// A task without a result, and the untyped view of every task: a Task<T> converts to Task<> (same
// state), so code that only waits or watches for failure takes Task<>.
template <>
class [[nodiscard]] Task<void> {
public:
    using promise_type = Detail::Promise<void>;
    using SysAwaitableTag = void;

    // A null task (no state); only IsValid and comparison may be used on it.
    Task() noexcept = default;

    bool IsValid() const noexcept { return static_cast<bool>(_state); }
    explicit operator bool() const noexcept { return IsValid(); }

    TaskStatus Status() const noexcept { return State().Status(); }
    bool IsCompleted() const noexcept { return State().IsCompleted(); }
    bool IsCompletedSuccessfully() const noexcept { return Status() == TaskStatus::RanToCompletion; }
    bool IsFaulted() const noexcept { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const noexcept { return Status() == TaskStatus::Canceled; }

    // An AggregateException holding every failure in order, or null unless faulted. Reading it
    // counts as observing the failure.
    std::exception_ptr Exception() const;

    // Blocks the calling thread until the task has completed; for tests and worker threads only.
    // On the main thread it blocks the frame, and deadlocks when the task needs the main thread
    // (MainDispatcher::PumpUntil is the test form that keeps pumping). Throws like co_await.
    void Wait() const { State().Wait(); }
    void GetResult() const
    {
        State().Wait();
        State().ThrowIfNotSucceeded();
    }

    // The continuation hook: calls `continuation` once the task has completed, with the caller's
    // async-local values, on the caller's current context (or on the completing thread when
    // `continueOnCapturedContext` is false or the caller has no context). An already completed
    // task calls it at once, on the calling thread. It must not throw.
    void OnCompleted(std::function<void()> continuation, bool continueOnCapturedContext = true) const;

    Detail::ConfiguredTaskAwaitable<void> ConfigureAwait(bool continueOnCapturedContext) const
    {
        return {_state, continueOnCapturedContext};
    }
    Detail::TaskAwaiter<void> operator co_await() const noexcept { return {_state, true}; }

    static Task FromException(std::exception_ptr error);
    static Task FromCanceled();
    // A shared, already completed task.
    static Task CompletedTask();

    friend bool operator==(const Task& a, const Task& b) noexcept { return a._state == b._state; }

protected:
    explicit Task(std::shared_ptr<Detail::TaskStateBase> state) noexcept : _state(std::move(state)) {}
    Detail::TaskStateBase& State() const noexcept
    {
        SYS_ASSERT(_state, "use of a null task");
        return *_state;
    }

    std::shared_ptr<Detail::TaskStateBase> _state;

    friend struct Detail::TaskAccess;
};

template <class T>
class [[nodiscard]] Task : public Task<void> {
    static_assert(!std::is_reference_v<T>, "a task's result is a value");

public:
    using promise_type = Detail::Promise<T>;

    Task() noexcept = default;

    // Blocks like Wait(), then returns a copy of the result or throws like co_await.
    T GetResult() const
    {
        State().Wait();
        return Typed().Result();
    }

    Detail::ConfiguredTaskAwaitable<T> ConfigureAwait(bool continueOnCapturedContext) const
    {
        return {_state, continueOnCapturedContext};
    }
    Detail::TaskAwaiter<T> operator co_await() const noexcept { return {_state, true}; }

    static Task FromResult(T value)
    {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetResult(std::move(value));
        return Task(std::move(state));
    }
    static Task FromException(std::exception_ptr error)
    {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetException({Detail::RequireError(std::move(error))});
        return Task(std::move(state));
    }
    static Task FromCanceled()
    {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetCanceled();
        return Task(std::move(state));
    }

private:
    explicit Task(std::shared_ptr<Detail::TaskStateBase> state) noexcept : Task<void>(std::move(state)) {}
    Detail::TaskState<T>& Typed() const noexcept { return static_cast<Detail::TaskState<T>&>(State()); }

    friend struct Detail::TaskAccess;
};

namespace Detail {

inline const std::shared_ptr<TaskStateBase>& TaskAccess::State(const Task<void>& task)
{
    return task._state;
}

template <class T>
class Promise : public PromiseBase {
public:
    Task<T> get_return_object()
    {
        state = std::make_shared<TaskState<T>>();
        return TaskAccess::Make<T>(state);
    }
    void return_value(T value) { static_cast<TaskState<T>&>(*state).StoreValue(std::move(value)); }
};

template <>
class Promise<void> : public PromiseBase {
public:
    Task<void> get_return_object()
    {
        state = std::make_shared<TaskStateBase>();
        return TaskAccess::Make<void>(state);
    }
    void return_void() const noexcept {}
};

} // namespace Detail

// Lets a task run on without anyone holding it. Nothing more is needed for that (a coroutine owns
// its own frame); this only states the intent where a task is dropped on purpose. A failure of a
// detached task reaches the unobserved-failure handler when its last handle is gone.
inline void Detach(const Task<>&) noexcept {}

} // namespace Sys
