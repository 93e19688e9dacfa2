#pragma once
// Where a continuation runs. Every thread that owns a queue of work has a current context: the
// main thread has the main dispatcher, each worker of a thread pool has its pool. An await resumes
// on the context that was current when it began (see docs/async.md). Threads without one (timer
// threads, a plain std::thread) resume awaits on whichever thread completes the awaited task.

#include <functional>
#include <memory>

namespace Sys {

// A context is always owned by a std::shared_ptr: every await that begins on it keeps it alive
// until it has resumed (work posted to a context whose owner is gone is dropped by that context).
class SynchronizationContext : public std::enable_shared_from_this<SynchronizationContext> {
public:
    virtual ~SynchronizationContext() = default;

    // Queues `work` to run on this context later, never inline. Thread-safe. Work posted here runs
    // with whatever flow (ExecutionContext) it sets up itself; MainDispatcher::Post and
    // ThreadPool::Post are the user-facing forms that carry the caller's flow.
    virtual void Post(std::function<void()> work) = 0;

    // The calling thread's context, or null.
    static SynchronizationContext* Current() noexcept;
    static std::shared_ptr<SynchronizationContext> CurrentShared();

    // Makes `context` the calling thread's current context for a scope (the dispatcher and the
    // pool workers do this for their threads; tests may do it for a custom context).
    class Scope {
    public:
        explicit Scope(SynchronizationContext* context) noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SynchronizationContext* _saved;
    };
};

} // namespace Sys
