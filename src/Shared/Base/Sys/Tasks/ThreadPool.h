#pragma once
// Worker threads for blocking or heavy work (file reads, downloads, the battle predictor). Each
// worker's current context is its pool, so an await begun on a worker resumes on the same pool.

#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Tasks/Schedule.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Sys {

namespace Detail {

template <class R>
struct UnwrapTask {
    using Type = R;
    static constexpr bool kIsTask = false;
};
template <class R>
struct UnwrapTask<Task<R>> {
    using Type = R;
    static constexpr bool kIsTask = true;
};
template <class F>
using RunResult = typename UnwrapTask<std::invoke_result_t<F&>>::Type;

template <class R, class F>
Task<R> RunOn(std::shared_ptr<SynchronizationContext> target, F fn)
{
    co_await ScheduleAwaitable(std::move(target));
    using Returned = std::invoke_result_t<F&>;
    if constexpr (UnwrapTask<Returned>::kIsTask) {
        if constexpr (std::is_void_v<R>)
            co_await fn();
        else
            co_return co_await fn();
    } else if constexpr (std::is_void_v<R>) {
        fn();
    } else {
        co_return fn();
    }
}

} // namespace Detail

class ThreadPool {
public:
    explicit ThreadPool(unsigned threadCount);
    // Runs the work already queued (and whatever it queues in turn), then joins the workers. Work
    // posted from outside after that is dropped. Must not be called from one of its own workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues `work` with the caller's async-local values. An exception escaping it ends the
    // process, as an unhandled exception on a runtime pool thread does; Run is the form that
    // catches.
    void Post(std::function<void()> work);

    // Runs `fn` on a worker and returns its task: the result, the failure, or cancelled when an
    // OperationCanceledException escapes. A function returning a task is awaited on the worker,
    // and Run's task ends with that task's outcome.
    template <class F>
    Task<Detail::RunResult<F>> Run(F fn)
    {
        return Detail::RunOn<Detail::RunResult<F>>(_context, std::move(fn));
    }

    // `co_await pool.Schedule()` moves the coroutine onto a worker.
    Detail::ScheduleAwaitable Schedule() const noexcept { return Detail::ScheduleAwaitable(_context); }

    bool IsPoolThread() const noexcept { return SynchronizationContext::Current() == _context.get(); }
    const std::shared_ptr<SynchronizationContext>& Context() const noexcept { return _context; }
    unsigned ThreadCount() const noexcept { return static_cast<unsigned>(_threads.size()); }

    // The process-wide pool (at least two workers); never destroyed.
    static ThreadPool& Shared();

private:
    class Queue;
    std::shared_ptr<Queue> _queue;
    std::shared_ptr<SynchronizationContext> _context; // the same object as _queue
    std::vector<std::thread> _threads;
};

// Runs `fn` on the shared pool (the runtime's Task.Run).
template <class F>
Task<Detail::RunResult<F>> Run(F fn)
{
    return ThreadPool::Shared().Run(std::move(fn));
}

} // namespace Sys
