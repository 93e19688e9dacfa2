#pragma once
// Frame-stepped routines: coroutines the frame loop advances. A routine is a function returning
// `Engine::Routine` that co_awaits wait instructions:
//
//     Engine::Routine Blink(Engine::Ref<Image> image)
//     {
//         for (int i = 0; i < 3; ++i) {
//             co_await Engine::WaitSeconds{0.3f};
//             if (!image) co_return;           // a handle, checked after every wait
//             ...
//         }
//     }
//     RoutineHandle h = component->StartRoutine(Blink(image), "Blink");
//
// Starting runs the body at once up to its first wait. Every wait lasts at least until the next
// frame and ends in the Routines phase of the first frame in which it is over (EndOfFrame waits end
// in the EndOfFrame phase); seconds count from the frame in which the wait began, in frame time,
// so a wait of d seconds ends in exactly the frame whose time reaches start + d. Awaiting another
// routine runs it as a child: the parent continues in the same step as the child ends, and a
// failure of the child is rethrown in the parent. A routine's failure ends it and is logged with
// its caption. Stopping destroys the coroutine's frame (its locals), also of its child.
//
// Parameters are copied into the coroutine's frame; a lambda's captures are not (docs/async.md,
// pitfalls): pass what the body needs as parameters.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/EngineFwd.h"
#include "Shared/Base/Sys/Tasks/Clock.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Engine {

namespace Detail {
struct RoutineState;
class RoutineScheduler;

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, Seconds, Until, While, Task, Child, Ready };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    TimeMode mode = TimeMode::Scaled;
    bool beforeEndOfFrame = false; // begun during a frame, before its EndOfFrame phase
    std::int64_t frame = 0;        // the frame in which the wait began
    Sys::Duration due{};
    std::function<bool()> predicate;
    Sys::Task<> task;
};
} // namespace Detail

// The wait instructions have constructors on purpose: g++ 12 destroys an aggregate temporary with
// non-trivial members twice when it is the operand of co_await, and these are written as
// temporaries (`co_await WaitUntil{...}`). A constructor makes them non-aggregates.
// The same compiler also destroys a lambda written inside a co_await operand twice, so a predicate
// that captures by value anything with a destructor is bound to a local first:
//     Engine::WaitUntil done([op] { return op.IsDone(); });
//     co_await std::move(done);
// Captures by reference, of `this` and of trivially destructible values are not affected.

// Continue in the next frame.
struct NextFrame {
    constexpr NextFrame() noexcept {}
};
// Continue at the end of this frame (the EndOfFrame phase), or of the next when already there.
struct EndOfFrame {
    constexpr EndOfFrame() noexcept {}
};
// Continue once this many seconds of scaled (game) time have passed.
struct WaitSeconds {
    constexpr explicit WaitSeconds(float seconds_) noexcept : seconds(seconds_) {}
    float seconds;
};
// Continue once this many seconds of unscaled time have passed.
struct WaitSecondsRealtime {
    constexpr explicit WaitSecondsRealtime(float seconds_) noexcept : seconds(seconds_) {}
    float seconds;
};
// Continue in the first frame in which the predicate holds (checked from the next frame on).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate_) : predicate(std::move(predicate_)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> predicate_) : predicate(std::move(predicate_)) {}
    std::function<bool()> predicate;
};
// Continue once the task has completed, in whatever state (an already completed task: at once).
struct WaitForTask {
    explicit WaitForTask(Sys::Task<> task_) : task(std::move(task_)) {}
    Sys::Task<> task;
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is destroyed unrun.
    ~Routine();

    struct WaitAwaiter {
        promise_type& promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    struct TaskAwaiter {
        promise_type& promise;
        Sys::Task<> task;
        bool await_ready() const noexcept { return task.IsCompleted(); }
        void await_suspend(std::coroutine_handle<>) const noexcept;
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        promise_type& promise;
        Handle child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<>);
        void await_resume();
    };

    struct promise_type {
        Detail::RoutineWait wait;
        std::exception_ptr error;
        std::exception_ptr childError;
        Detail::RoutineState* state = nullptr;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_always final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(EndOfFrame);
        WaitAwaiter await_transform(WaitSeconds wait);
        WaitAwaiter await_transform(WaitSecondsRealtime wait);
        WaitAwaiter await_transform(WaitUntil wait);
        WaitAwaiter await_transform(WaitWhile wait);
        TaskAwaiter await_transform(WaitForTask wait) { return {*this, std::move(wait.task)}; }
        ChildAwaiter await_transform(Routine&& child) { return {*this, child.Release()}; }
    };

private:
    friend class Detail::RoutineScheduler;
    explicit Routine(Handle handle) noexcept : _handle(handle) {}
    Handle Release() noexcept { return std::exchange(_handle, {}); }
    Handle _handle;
};

// A started routine, held weakly: empty once it has ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() noexcept = default;
    bool IsRunning() const noexcept;
    explicit operator bool() const noexcept { return IsRunning(); }
    // Stops the routine (and its child). A routine stopping itself ends at its next wait.
    void Stop() const;
    // The caption it was started with ("" when none).
    std::string Caption() const;

    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) noexcept
    {
        return !a._state.owner_before(b._state) && !b._state.owner_before(a._state);
    }

private:
    friend class Detail::RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<Detail::RoutineState> state) noexcept : _state(std::move(state)) {}
    std::weak_ptr<Detail::RoutineState> _state;
};

// The delayed call behind Component::InvokeDelayed (and hostless delayed calls).
Routine DelayedCall(std::function<void()> action, float delaySeconds, TimeMode mode);

} // namespace Engine
