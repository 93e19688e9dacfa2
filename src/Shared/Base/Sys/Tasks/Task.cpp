#include "Shared/Base/Sys/Tasks/Task.h"

#include <condition_variable>
#include <deque>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/ThreadPool.h"
#include "Shared/Base/Sys/Tasks/UnobservedTaskException.h"

namespace Sys {

namespace {

struct UnobservedHook {
    std::mutex mutex;
    UnobservedTaskExceptionHandler handler;
};

// Never destroyed: task states may die during static destruction at exit.
UnobservedHook& Hook()
{
    static auto* hook = new UnobservedHook;
    return *hook;
}

void RaiseUnobserved(std::vector<std::exception_ptr> errors)
{
    UnobservedTaskExceptionHandler handler;
    {
        std::lock_guard lock(Hook().mutex);
        handler = Hook().handler;
    }
    if (!handler)
        return;
    UnobservedTaskExceptionEventArgs args{AggregateException(std::move(errors))};
    handler(args);
}

} // namespace

UnobservedTaskExceptionHandler SetUnobservedTaskExceptionHandler(UnobservedTaskExceptionHandler handler)
{
    std::lock_guard lock(Hook().mutex);
    std::swap(Hook().handler, handler);
    return handler;
}

namespace Detail {

namespace {

// A finishing coroutine hands its awaiter to the innermost resumption loop of its thread rather
// than resuming it from inside its own final suspension, so a chain of N completions runs in a
// loop instead of N nested calls (symmetric transfer would do the same, but GCC only turns it into
// a tail call when optimising). Every other inline resumption opens a level of its own, so a
// completion inside it still runs its awaiters before it returns, exactly as nesting would.
thread_local std::deque<Continuation>* t_handOvers = nullptr;

void Invoke(Continuation& c) noexcept
{
    ExecutionContext::Scope scope(std::move(c.flow));
    if (c.coroutine)
        c.coroutine.resume();
    else
        c.callback(); // a throwing continuation callback ends the process (noexcept)
}

void RunHandOvers(Continuation first) noexcept
{
    std::deque<Continuation> pending;
    pending.push_back(std::move(first));
    std::deque<Continuation>* outer = std::exchange(t_handOvers, &pending);
    while (!pending.empty()) {
        Continuation next = std::move(pending.front());
        pending.pop_front();
        Invoke(next);
    }
    t_handOvers = outer;
}

void RunContinuation(Continuation& c) noexcept
{
    std::deque<Continuation>* outer = std::exchange(t_handOvers, nullptr);
    Invoke(c);
    t_handOvers = outer;
}

bool RunsInline(const Continuation& c) noexcept
{
    return !c.context || c.context.get() == SynchronizationContext::Current();
}

// A completion on the thread that owns the continuation's context (or for one that has none)
// runs it at once; any other is posted to its context.
void Dispatch(std::vector<Continuation>& continuations, bool forceAsync)
{
    for (auto& c : continuations) {
        if (!forceAsync && RunsInline(c)) {
            RunContinuation(c);
            continue;
        }
        auto target = c.context ? std::move(c.context) : ThreadPool::Shared().Context();
        target->Post([c = std::move(c)]() mutable { RunContinuation(c); });
    }
}

// The bookkeeping of one suspension. Until Commit the coroutine is still ours (the destructor
// undoes the tentative changes when it does not suspend after all); after Commit another thread
// may already be running it, so nothing of its frame is touched.
class SuspendPoint {
public:
    explicit SuspendPoint(PromiseBase& promise) noexcept
        : _promise(&promise), _flow(ExecutionContext::Capture()), _first(promise.firstSegment)
    {
        if (_first) {
            _callerFlow = std::move(promise.callerFlow);
            promise.firstSegment = false;
        }
    }
    ~SuspendPoint()
    {
        if (!_committed && _first) {
            _promise->firstSegment = true;
            _promise->callerFlow = std::move(_callerFlow);
        }
    }
    SuspendPoint(const SuspendPoint&) = delete;
    SuspendPoint& operator=(const SuspendPoint&) = delete;

    const ExecutionContext::Ptr& Flow() const noexcept { return _flow; }
    void Commit() noexcept
    {
        _committed = true;
        // The body leaves its caller's stack: the caller goes on with its own values.
        if (_first)
            ExecutionContext::Exchange(std::move(_callerFlow));
    }

private:
    PromiseBase* _promise;
    ExecutionContext::Ptr _flow;
    ExecutionContext::Ptr _callerFlow;
    bool _first;
    bool _committed = false;
};

} // namespace

void ThrowAlreadyCompleted()
{
    throw InvalidOperationException(
        "An attempt was made to transition a task to a final state when it had already completed.");
}

std::exception_ptr RequireError(std::exception_ptr error)
{
    if (!error)
        throw ArgumentNullException("exception");
    return error;
}

TaskStateBase::~TaskStateBase()
{
    if (Status() == TaskStatus::Faulted && !_observed.load(std::memory_order_acquire))
        RaiseUnobserved(std::move(_errors));
}

bool TaskStateBase::TryAddContinuation(Continuation& c)
{
    std::lock_guard lock(_mutex);
    if (IsCompleted())
        return false;
    _continuations.push_back(std::move(c));
    return true;
}

bool TaskStateBase::TryBeginCompletion() noexcept
{
    std::uint8_t expected = kRunning;
    return _phase.compare_exchange_strong(expected, kCompleting, std::memory_order_acq_rel);
}

void TaskStateBase::Publish(TaskStatus status)
{
    std::vector<Continuation> continuations;
    {
        std::lock_guard lock(_mutex);
        _phase.store(static_cast<std::uint8_t>(static_cast<std::uint8_t>(status) + 1),
                     std::memory_order_release);
        continuations.swap(_continuations);
    }
    Dispatch(continuations, _runAsync);
}

void TaskStateBase::PublishSucceeded()
{
    Publish(TaskStatus::RanToCompletion);
}

void TaskStateBase::PublishFaulted(std::vector<std::exception_ptr> errors)
{
    _errors = std::move(errors);
    Publish(TaskStatus::Faulted);
}

void TaskStateBase::PublishCanceled(std::exception_ptr cause)
{
    _cancelCause = std::move(cause);
    Publish(TaskStatus::Canceled);
}

bool TaskStateBase::TrySetException(std::vector<std::exception_ptr> errors)
{
    if (errors.empty())
        throw ArgumentException("The exceptions collection was empty.", "exceptions");
    for (const auto& e : errors)
        if (!e)
            throw ArgumentException("The exceptions collection included at least one null element.",
                                    "exceptions");
    if (!TryBeginCompletion())
        return false;
    PublishFaulted(std::move(errors));
    return true;
}

bool TaskStateBase::TrySetCanceled(std::exception_ptr cause)
{
    if (!TryBeginCompletion())
        return false;
    PublishCanceled(std::move(cause));
    return true;
}

void TaskStateBase::RecordFailure(std::exception_ptr error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        _pending = TaskStatus::Canceled;
        _cancelCause = error;
    } catch (...) {
        _pending = TaskStatus::Faulted;
        _errors.assign(1, error);
    }
}

bool TaskStateBase::PublishFromCoroutine(Continuation* handOver) noexcept
{
    std::vector<Continuation> continuations;
    {
        std::lock_guard lock(_mutex);
        _phase.store(static_cast<std::uint8_t>(static_cast<std::uint8_t>(_pending) + 1),
                     std::memory_order_release);
        continuations.swap(_continuations);
    }
    if (handOver && !_runAsync && continuations.size() == 1 && continuations[0].coroutine &&
        RunsInline(continuations[0])) {
        *handOver = std::move(continuations[0]);
        return true;
    }
    Dispatch(continuations, _runAsync);
    return false;
}

void TaskStateBase::ThrowIfNotSucceeded()
{
    switch (Status()) {
    case TaskStatus::RanToCompletion:
        return;
    case TaskStatus::Faulted:
        _observed.store(true, std::memory_order_release);
        std::rethrow_exception(_errors.front());
    case TaskStatus::Canceled:
        if (_cancelCause)
            std::rethrow_exception(_cancelCause);
        throw TaskCanceledException();
    case TaskStatus::Running:
        break;
    }
    SYS_ASSERT(false, "the outcome of a task that is still running");
    std::abort();
}

std::vector<std::exception_ptr> TaskStateBase::ObserveErrors()
{
    if (Status() != TaskStatus::Faulted)
        return {};
    _observed.store(true, std::memory_order_release);
    return _errors;
}

void TaskStateBase::Wait()
{
    if (IsCompleted())
        return;
    struct Signal {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    auto signal = std::make_shared<Signal>();
    Continuation c;
    c.callback = [signal] {
        std::lock_guard lock(signal->mutex);
        signal->done = true;
        signal->cv.notify_all();
    };
    if (!TryAddContinuation(c))
        return;
    std::unique_lock lock(signal->mutex);
    signal->cv.wait(lock, [&] { return signal->done; });
}

bool SuspendOn(TaskStateBase& awaited, PromiseBase& promise, std::coroutine_handle<> h,
               bool continueOnContext)
{
    SuspendPoint point(promise);
    Continuation c;
    c.coroutine = h;
    if (continueOnContext)
        c.context = SynchronizationContext::CurrentShared();
    c.flow = point.Flow();
    if (!awaited.TryAddContinuation(c))
        return false;
    point.Commit();
    return true;
}

void SuspendAndPost(std::shared_ptr<SynchronizationContext> target, PromiseBase& promise,
                    std::coroutine_handle<> h)
{
    if (!target)
        target = SynchronizationContext::CurrentShared();
    if (!target)
        target = ThreadPool::Shared().Context();
    SuspendPoint point(promise);
    Continuation c;
    c.coroutine = h;
    c.flow = point.Flow();
    target->Post([c = std::move(c)]() mutable { RunContinuation(c); });
    point.Commit();
}

void FinishCoroutine(PromiseBase& promise, std::coroutine_handle<> h) noexcept
{
    std::shared_ptr<TaskStateBase> state = std::move(promise.state);
    const bool first = promise.firstSegment;
    ExecutionContext::Ptr callerFlow = std::move(promise.callerFlow);
    // The frame goes first, so that everything the body owned is released before any awaiter runs.
    h.destroy();
    if (first) {
        // Still on the caller's stack (nobody can be awaiting yet): publish and give the caller
        // its own async-local values back.
        state->PublishFromCoroutine(nullptr);
        ExecutionContext::Exchange(std::move(callerFlow));
        return;
    }
    Continuation next;
    if (!state->PublishFromCoroutine(&next))
        return;
    state.reset();
    if (t_handOvers)
        t_handOvers->push_back(std::move(next)); // resumed as soon as this resumption returns
    else
        RunHandOvers(std::move(next));
}

} // namespace Detail

std::exception_ptr Task<void>::Exception() const
{
    auto errors = State().ObserveErrors();
    if (errors.empty())
        return nullptr;
    return std::make_exception_ptr(AggregateException(std::move(errors)));
}

void Task<void>::OnCompleted(std::function<void()> continuation, bool continueOnCapturedContext) const
{
    Detail::Continuation c;
    c.callback = std::move(continuation);
    if (continueOnCapturedContext)
        c.context = SynchronizationContext::CurrentShared();
    c.flow = ExecutionContext::Capture();
    if (!State().TryAddContinuation(c))
        c.callback();
}

Task<void> Task<void>::FromException(std::exception_ptr error)
{
    auto state = std::make_shared<Detail::TaskStateBase>();
    state->TrySetException({Detail::RequireError(std::move(error))});
    return Task(std::move(state));
}

Task<void> Task<void>::FromCanceled()
{
    auto state = std::make_shared<Detail::TaskStateBase>();
    state->TrySetCanceled();
    return Task(std::move(state));
}

Task<void> Task<void>::CompletedTask()
{
    static const auto* completed = [] {
        auto state = std::make_shared<Detail::TaskStateBase>();
        state->TryBeginCompletion();
        state->PublishSucceeded();
        return new std::shared_ptr<Detail::TaskStateBase>(std::move(state));
    }();
    return Task(*completed);
}

} // namespace Sys
