/*
 * Drives coroutine routines by polling: each co_await records in the promise what it waits for,
 * and the scheduler tests that record in its two step phases, resuming the routines whose wait is
 * over. The scheduler owns every started coroutine frame through a shared state, while handles,
 * hosts, parents and promises only point to it. Each way out goes through Finish, which unlinks
 * the state and destroys the frame. The finished state stays listed until Compact drops it, so
 * code still holding a raw pointer in the same step can test `finished`.
 */
#include "Engine/Routines/Routine.h"

#include <algorithm>

#include "Engine/Core/Debug.h"
#include "Engine/Routines/RoutineScheduler.h"
#include "Engine/Runtime/AppInternal.h"

namespace Engine {

// ---- Routine and its promise ----

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        if (_handle)
            _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (_handle)
        _handle.destroy();
}

namespace {

// Stamps the wait with the current frame so that Ready can tell a later frame from the one it
// began in. A promise the scheduler has not taken over has no state yet, hence the fallback to the
// current App.
Detail::RoutineWait BeginWait(const Routine::promise_type& promise, Detail::WaitKind kind)
{
    Detail::RoutineWait wait;
    wait.kind = kind;
    App& app = promise.state ? *promise.state->app : App::Current();
    wait.frame = app.time().frameCount;
    // Idle sorts below EndOfFrame, so the phase comparison alone would also accept a wait begun
    // between frames.
    wait.beforeEndOfFrame = app.InFrame() && app.Phase() < FramePhase::EndOfFrame;
    return wait;
}

} // namespace

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame)
{
    wait = BeginWait(*this, Detail::WaitKind::NextFrame);
    return {*this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame)
{
    wait = BeginWait(*this, Detail::WaitKind::EndOfFrame);
    return {*this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w)
{
    wait = BeginWait(*this, Detail::WaitKind::Seconds);
    wait.mode = TimeMode::Scaled;
    App& app = state ? *state->app : App::Current();
    wait.due = app.time().scaledTime + SecondsToDuration(w.seconds);
    return {*this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSecondsRealtime w)
{
    wait = BeginWait(*this, Detail::WaitKind::Seconds);
    wait.mode = TimeMode::Unscaled;
    App& app = state ? *state->app : App::Current();
    wait.due = app.time().unscaledTime + SecondsToDuration(w.seconds);
    return {*this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w)
{
    wait = BeginWait(*this, Detail::WaitKind::Until);
    wait.predicate = std::move(w.predicate);
    return {*this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w)
{
    wait = BeginWait(*this, Detail::WaitKind::While);
    wait.predicate = std::move(w.predicate);
    return {*this};
}

void Routine::TaskAwaiter::await_suspend(std::coroutine_handle<>) const noexcept
{
    // Recorded on suspension, because a completed task skips await_suspend and needs no wait.
    promise.wait = BeginWait(promise, Detail::WaitKind::Task);
    promise.wait.task = task;
}

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<>)
{
    SYS_ASSERT(promise.state, "a routine awaits another only while it runs on the scheduler");
    // False makes the parent carry on without suspending, straight into await_resume.
    return promise.state->app->impl().routines->StartChild(*promise.state, child);
}

void Routine::ChildAwaiter::await_resume()
{
    // Taking the error out keeps a later child's normal end from rethrowing it.
    if (auto error = std::exchange(promise.childError, nullptr))
        std::rethrow_exception(error);
}

// ---- handles ----

bool RoutineHandle::IsRunning() const noexcept
{
    auto state = _state.lock();
    // Both tests are needed: an ended routine's state lives on until the next Compact.
    return state && !state->finished;
}

void RoutineHandle::Stop() const
{
    if (auto state = _state.lock())
        state->app->impl().routines->Stop(*state);
}

std::string RoutineHandle::Caption() const
{
    auto state = _state.lock();
    return state ? state->caption : std::string();
}

Routine DelayedCall(std::function<void()> action, float delaySeconds, TimeMode mode)
{
    if (mode == TimeMode::Scaled)
        co_await WaitSeconds{delaySeconds};
    else
        co_await WaitSecondsRealtime{delaySeconds};
    if (action)
        action();
}

// ---- the scheduler ----

namespace Detail {

RoutineScheduler::RoutineScheduler(App& app) : _app(app) {}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, HostedRoutines* host, std::string caption,
                                      const std::string* inactiveHost)
{
    // From here the Routine no longer frees the frame, so every path must either destroy it or
    // hand it to a state.
    Routine::Handle handle = routine.Release();
    if (!handle)
        return {};
    if (inactiveHost) {
        handle.destroy();
        Debug::LogError("routine '" + caption + "' not started: '" + *inactiveHost + "' is not active and enabled");
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = handle;
    state->app = &_app;
    state->host = host;
    state->caption = std::move(caption);
    // Must precede Resume: the body's first wait finds its App, and any child its parent, through
    // this pointer.
    handle.promise().state = state.get();
    _routines.push_back(state);
    if (host)
        host->push_back(state.get());
    Resume(*state);
    return RoutineHandle(state);
}

bool RoutineScheduler::StartChild(RoutineState& parent, Routine::Handle child)
{
    if (!child)
        return false;
    auto state = std::make_shared<RoutineState>();
    state->handle = child;
    state->app = &_app;
    state->host = parent.host;
    state->caption = parent.caption;
    state->parent = &parent;
    child.promise().state = state.get();
    parent.child = state.get();
    // Child is a kind Ready never accepts; only Finish of the child releases the parent.
    parent.handle.promise().wait = RoutineWait{};
    parent.handle.promise().wait.kind = WaitKind::Child;
    _routines.push_back(state);
    if (state->host)
        state->host->push_back(state.get());
    Resume(*state);
    // A child that ended at once lets the parent go on without suspending.
    return !state->finished;
}

void RoutineScheduler::Resume(RoutineState& state)
{
    // Resuming a coroutine that is already executing is undefined, so a nested call for a running
    // routine does nothing.
    if (state.finished || state.running || !state.handle)
        return;
    state.running = true;
    state.handle.resume();
    state.running = false;
    // A stop requested from inside the body takes effect here, once it has suspended. A body that
    // ran to its end anyway counts as ended, not stopped, so its error is still reported.
    if (state.handle.done() || state.stopRequested)
        Finish(state, state.stopRequested && !state.handle.done());
}

void RoutineScheduler::Finish(RoutineState& state, bool stopped)
{
    if (state.finished)
        return;
    // Set first, since destroying the frame runs destructors of locals that may call back into
    // Stop.
    state.finished = true;
    std::exception_ptr error;
    // Copied out now because the promise dies with the frame.
    if (!stopped && state.handle && state.handle.done())
        error = state.handle.promise().error;
    if (RoutineState* child = std::exchange(state.child, nullptr)) {
        // Unlinked before it is stopped, or the child's own Finish would write to this routine's
        // promise. It also goes before this frame, whose locals it may refer to.
        child->parent = nullptr;
        Stop(*child);
    }
    if (state.handle) {
        state.handle.destroy();
        state.handle = {};
    }
    if (HostedRoutines* host = std::exchange(state.host, nullptr))
        host->erase(std::remove(host->begin(), host->end(), &state), host->end());
    RoutineState* parent = std::exchange(state.parent, nullptr);
    if (parent) {
        parent->child = nullptr;
        auto& promise = parent->handle.promise();
        promise.childError = error;
        promise.wait = RoutineWait{};
        // A running parent is still inside StartChild, which reports the child's end by its return
        // value; resuming it here would re-enter it.
        if (stopped) {
            // A child stopped from outside lets its parent go on at the next routine step, never
            // inside the call that stopped it.
            promise.wait.kind = WaitKind::Ready;
        } else if (!parent->running) {
            Resume(*parent);
        }
    } else if (error) {
        Debug::LogException(error, "routine '" + state.caption + "'");
    }
}

void RoutineScheduler::Stop(RoutineState& state)
{
    if (state.finished)
        return;
    // The frame of an executing coroutine cannot be destroyed, so Resume finishes the job at its
    // next suspension.
    if (state.running) {
        state.stopRequested = true;
        return;
    }
    Finish(state, true);
}

void RoutineScheduler::StopHost(HostedRoutines& host)
{
    // Finish erases from the host's list, so the loops walk a copy and the host links are cut
    // first. The raw pointers stay valid because Stop leaves finished states in the scheduler's
    // list.
    auto hosted = host;
    host.clear();
    for (RoutineState* state : hosted)
        state->host = nullptr;
    for (RoutineState* state : hosted)
        Stop(*state);
}

void RoutineScheduler::StopAll()
{
    // The copy keeps the states alive and the iteration valid if stopping one changes the list.
    auto all = _routines;
    for (auto& state : all) {
        if (HostedRoutines* host = std::exchange(state->host, nullptr))
            host->erase(std::remove(host->begin(), host->end(), state.get()), host->end());
    }
    for (auto& state : all)
        Stop(*state);
    Compact();
}

void RoutineScheduler::StopHostless()
{
    auto all = _routines;
    for (auto& state : all) {
        // Children are left out: stopping the parent stops them too.
        if (!state->host && !state->parent)
            Stop(*state);
    }
}

bool RoutineScheduler::Ready(RoutineState& state, const FrameTime& time, bool endOfFrame)
{
    const RoutineWait& wait = state.handle.promise().wait;
    // Begun in frame 7 before its EndOfFrame phase, a wait ends in frame 7; begun during that
    // phase, it ends in frame 8.
    if (endOfFrame)
        return wait.kind == WaitKind::EndOfFrame &&
               (time.frameCount > wait.frame || (time.frameCount == wait.frame && wait.beforeEndOfFrame));
    const bool later = time.frameCount > wait.frame;
    switch (wait.kind) {
    case WaitKind::Ready:
        return true;
    case WaitKind::NextFrame:
        return later;
    case WaitKind::Seconds:
        // With 0.3 seconds begun at time 10.0, due is 10.3, and frames at 10.2 and 10.4 give
        // false, then true. Zero or negative seconds still wait for the next frame.
        return later && (wait.mode == TimeMode::Scaled ? time.scaledTime : time.unscaledTime) >= wait.due;
    case WaitKind::Until:
        // A null predicate ends the wait in the next frame, here and for While.
        return later && (!wait.predicate || wait.predicate());
    case WaitKind::While:
        return later && !(wait.predicate && wait.predicate());
    case WaitKind::Task:
        // No `later` test: a task that completes before this frame's Routines phase releases its
        // routine in the same frame.
        return !wait.task.IsValid() || wait.task.IsCompleted();
    case WaitKind::None:
    case WaitKind::EndOfFrame:
    case WaitKind::Child:
        return false;
    }
    return false;
}

void RoutineScheduler::StepPhase(const FrameTime& time, bool endOfFrame)
{
    ++_stepping;
    // Routines started during the step are appended past this count and first looked at in the
    // next step.
    const std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because resuming may append to the list and reallocate it.
        std::shared_ptr<RoutineState> state = _routines[i];
        if (state->finished || state->running || state->child || !state->handle)
            continue;
        bool ready;
        try {
            ready = Ready(*state, time, endOfFrame);
        } catch (...) {
            // A failing wait condition fails its routine, like a failure of its body.
            state->handle.promise().error = std::current_exception();
            FailFromWait(*state);
            continue;
        }
        if (ready)
            Resume(*state);
    }
    --_stepping;
    Compact();
}

void RoutineScheduler::FailFromWait(RoutineState& state)
{
    std::exception_ptr error = state.handle.promise().error;
    RoutineState* parent = state.parent;
    // Finish as stopped passes no error on and clears the parent's childError, so the real error
    // is stored afterwards. The parent then rethrows it when a later step resumes it.
    Finish(state, true);
    if (parent) {
        parent->handle.promise().childError = error;
    } else {
        Debug::LogException(error, "routine '" + state.caption + "'");
    }
}

void RoutineScheduler::Step(const FrameTime& time) { StepPhase(time, false); }

void RoutineScheduler::StepEndOfFrame(const FrameTime& time) { StepPhase(time, true); }

void RoutineScheduler::Compact()
{
    // Also covers StopAll called from a routine's body during a step.
    if (_stepping > 0)
        return; // the step walks the list by index; it compacts when it is done
    _routines.erase(std::remove_if(_routines.begin(), _routines.end(),
                                   [](const std::shared_ptr<RoutineState>& s) { return s->finished; }),
                    _routines.end());
}

// A parent and the child it awaits count as two.
std::size_t RoutineScheduler::RunningCount() const
{
    std::size_t count = 0;
    for (const auto& state : _routines)
        count += state->finished ? 0 : 1;
    return count;
}

} // namespace Detail

} // namespace Engine
