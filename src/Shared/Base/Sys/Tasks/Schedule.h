#pragma once
// Awaitables that move a coroutine to a context: `co_await pool.Schedule()`,
// `co_await dispatcher.Schedule()` and `co_await Sys::Yield()`.

#include <coroutine>
#include <memory>
#include <utility>

#include "Shared/Base/Sys/Tasks/Task.h"

namespace Sys {

namespace Detail {

// Always suspends, and resumes the coroutine as a work item posted to the target context (the
// current one when null; the shared pool when the thread has none).
class ScheduleAwaitable {
public:
    using SysAwaitableTag = void;
    explicit ScheduleAwaitable(std::shared_ptr<SynchronizationContext> target) noexcept
        : _target(std::move(target))
    {
    }
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        SuspendAndPost(_target, h.promise(), h);
    }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<SynchronizationContext> _target;
};

} // namespace Detail

// Gives the current context a turn before going on: on the main thread the coroutine resumes in
// the next Pump (the next frame), on a pool thread behind the work already queued there, on a
// thread without a context on the shared pool.
inline Detail::ScheduleAwaitable Yield() noexcept
{
    return Detail::ScheduleAwaitable(nullptr);
}

} // namespace Sys
