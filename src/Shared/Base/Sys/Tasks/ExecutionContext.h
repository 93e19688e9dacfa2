#pragma once
// Values that follow a logical flow of work rather than a thread. A flow is what a task, a
// continuation or a posted work item was started from; the values it sees are the ones its starter
// saw at that moment, and changes it makes stay with it and the work it starts in turn.
//
// A flow's values are an immutable snapshot shared by everything captured from it. Changing a value
// replaces the calling thread's snapshot with a modified copy, so a captured snapshot never sees a
// later change. The task machinery swaps the thread's snapshot when it resumes a coroutine or runs
// a continuation and restores the previous one afterwards.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Sys {

class ExecutionContext {
public:
    using Ptr = std::shared_ptr<const ExecutionContext>;

    // The calling thread's current flow. Null means "no value set", which reads as defaults.
    static Ptr Capture() noexcept;
    // Installs `flow` as the calling thread's current flow and returns the previous one.
    static Ptr Exchange(Ptr flow) noexcept;

    // Runs a block under a captured flow and restores the thread's own flow when it ends.
    class Scope {
    public:
        explicit Scope(Ptr flow) noexcept : _saved(Exchange(std::move(flow))) {}
        ~Scope() { Exchange(std::move(_saved)); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Ptr _saved;
    };

    // Building blocks of AsyncLocal.
    static std::uint64_t NewSlot() noexcept;
    // The value of `slot` in the calling thread's flow, or null.
    static const void* Find(std::uint64_t slot) noexcept;
    // Replaces the calling thread's flow by a copy in which `slot` holds `value`.
    static void Set(std::uint64_t slot, std::shared_ptr<const void> value);

private:
    // Sorted by slot; flows hold a handful of values, so a flat vector beats a map.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const void>>> _values;
};

// One value per logical flow (the runtime's async-local slot). It flows into tasks, continuations
// and pool work started from the flow; a change made inside a child task is not seen by the parent,
// not even when the child ran synchronously up to its first wait. A thread-local alone would be
// wrong: a flow moves between threads at every wait, and one thread serves many flows.
template <class T>
class AsyncLocal {
public:
    AsyncLocal() noexcept : _slot(ExecutionContext::NewSlot()) {}
    AsyncLocal(const AsyncLocal&) = delete;
    AsyncLocal& operator=(const AsyncLocal&) = delete;

    // The flow's value, or a value-initialised T when the flow never set one.
    T Value() const
    {
        const void* found = ExecutionContext::Find(_slot);
        return found ? *static_cast<const T*>(found) : T{};
    }

    void SetValue(T value)
    {
        ExecutionContext::Set(_slot, std::make_shared<const T>(std::move(value)));
    }

private:
    std::uint64_t _slot;
};

} // namespace Sys
