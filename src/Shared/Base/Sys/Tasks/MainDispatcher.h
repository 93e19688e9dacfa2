#pragma once
// The main thread's queue of work: other threads (and the main thread itself) post actions and
// continuations, and the main loop runs them with Pump() once per frame. The dispatcher is the
// current context of the thread that creates it, so awaits begun on the main thread resume there.

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

#include "Shared/Base/Sys/Tasks/Schedule.h"
#include "Shared/Base/Sys/Tasks/SynchronizationContext.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Sys {

class MainDispatcher {
public:
    // Binds the dispatcher to the calling thread (the main thread) and installs it as that
    // thread's current context until it is destroyed, on the same thread.
    MainDispatcher();
    // Work still queued is dropped; a coroutine waiting in it is never resumed.
    ~MainDispatcher();
    MainDispatcher(const MainDispatcher&) = delete;
    MainDispatcher& operator=(const MainDispatcher&) = delete;

    // Queues `work` for the next Pump, with the caller's async-local values. Any thread.
    void Post(std::function<void()> work);

    // Runs the work queued before this call, in the order it was posted; work posted while the
    // pump runs waits for the next pump (so a continuation that yields resumes one frame later).
    // Owner thread only, not re-entrant. When an item throws, the exception leaves Pump and the
    // items of the batch not yet run go back to the front of the queue, in order.
    // Returns the number of items run.
    std::size_t Pump();

    // Pumps until `task` has completed, sleeping while there is nothing to run (no polling, no
    // wall-clock waits). For tests and the shutdown path; it never returns if the task never ends.
    void PumpUntil(const Task<>& task);

    std::size_t PendingCount() const;
    bool IsOwnerThread() const noexcept { return std::this_thread::get_id() == _owner; }

    // `co_await dispatcher.Schedule()` moves the coroutine onto the main thread (next pump).
    Detail::ScheduleAwaitable Schedule() const noexcept { return Detail::ScheduleAwaitable(_context); }
    const std::shared_ptr<SynchronizationContext>& Context() const noexcept { return _context; }

    // The dispatcher of the process (the first one alive), or null.
    static MainDispatcher* Instance() noexcept;

private:
    class Queue;
    std::shared_ptr<Queue> _queue;
    std::shared_ptr<SynchronizationContext> _context; // the same object as _queue
    std::thread::id _owner;
    SynchronizationContext::Scope _installed;
    bool _pumping = false;
};

} // namespace Sys
