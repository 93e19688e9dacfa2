/*
 * Implements cancellation around one shared state that sources own, tokens share and registrations
 * refer to weakly. Cancelling, by call, timer or parent, ends in CancelNow, which sets the flag
 * once and then runs the registered callbacks newest first. The state's mutex guards its lists and
 * timer, but callbacks and clock calls run without it, since they may come back to the same state.
 * Disposing drops callbacks without running them and closes the source, while tokens already
 * handed out keep reporting the flag.
 */
#include "Shared/Base/Sys/Tasks/Cancellation.h"

#include <atomic>
#include <condition_variable>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/ExecutionContext.h"

namespace Sys {

namespace Detail {

class CancellationState {
public:
    // Pairs the function with the execution context captured at registration, so that it runs
    // under the registrant's context and not the canceller's.
    struct Callback {
        std::function<void()> fn;
        ExecutionContext::Ptr flow;
    };

    explicit CancellationState(IClock* clock) noexcept : clock(clock) {}

    // Moves to the cancelled state and runs the callbacks; does nothing when already cancelled or
    // disposed.
    void CancelNow()
    {
        std::optional<IClock::TimerId> pendingTimer;
        {
            std::lock_guard lock(mutex);
            if (requested.load(std::memory_order_relaxed) || disposed)
                return;
            // Set under the mutex that Register also holds, so a callback is either in the map
            // before RunCallbacks starts or sees the flag and runs at once; none slips between. It
            // also lets only one thread reach RunCallbacks.
            requested.store(true, std::memory_order_release);
            pendingTimer = std::exchange(timer, std::nullopt);
        }
        if (pendingTimer)
            clock->Cancel(*pendingTimer);
        auto errors = RunCallbacks();
        // Thrown only after every callback has had its turn, so one failing callback does not keep
        // the others from running.
        if (!errors.empty())
            throw AggregateException(std::move(errors));
    }

    std::atomic<bool> requested{false};
    std::mutex mutex;
    std::condition_variable finished; // a callback has returned
    std::map<std::uint64_t, Callback> callbacks; // by registration order
    // Starts at 1 because 0 stands for no callback, both in runningId and in an empty
    // registration.
    std::uint64_t nextId = 1;
    std::uint64_t runningId = 0;
    // Meaningful only while runningId is not 0.
    std::thread::id runningThread;
    bool disposed = false;
    IClock* clock;
    std::optional<IClock::TimerId> timer;
    std::vector<CancellationTokenRegistration> links; // on the parents of a linked source

private:
    std::vector<std::exception_ptr> RunCallbacks()
    {
        std::vector<std::exception_ptr> errors;
        for (;;) {
            Callback callback;
            {
                std::lock_guard lock(mutex);
                // Reached again after each callback has returned and its captures are destroyed,
                // also before leaving the loop, so a thread waiting in Unregister is always woken.
                runningId = 0;
                finished.notify_all();
                if (callbacks.empty())
                    break;
                // Ids grow with each registration, so the last entry is the newest: 1, 2, 3 run as
                // 3, 2, 1. The map is read afresh each round, since a callback may unregister
                // others or dispose the source.
                auto newest = std::prev(callbacks.end());
                runningId = newest->first;
                runningThread = std::this_thread::get_id();
                callback = std::move(newest->second);
                callbacks.erase(newest);
            }
            try {
                ExecutionContext::Scope scope(std::move(callback.flow));
                callback.fn();
            } catch (...) {
                errors.push_back(std::current_exception());
            }
        }
        return errors;
    }
};

} // namespace Detail

using Detail::CancellationState;

namespace {

constexpr const char* kDelayMessage =
    "The value needs to be either -1 (signifying an infinite timeout), 0 or a positive integer.";

void ThrowDisposed()
{
    throw ObjectDisposedException("CancellationTokenSource");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CancellationTokenRegistration

CancellationTokenRegistration::CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0))
{
}

CancellationTokenRegistration& CancellationTokenRegistration::operator=(CancellationTokenRegistration&& other) noexcept
{
    if (this != &other) {
        // Gives up the registration held so far, which may block until its callback has finished
        // elsewhere.
        Unregister();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

// Returns true only when the callback was removed before it started. After false it is not running
// on another thread any more, so the caller may free what it uses. Clearing the id first makes a
// second call do nothing.
bool CancellationTokenRegistration::Unregister() noexcept
{
    const std::uint64_t id = std::exchange(_id, 0);
    auto state = _state.lock();
    _state.reset();
    if (id == 0 || !state)
        return false;
    CancellationState::Callback dropped; // released after the lock
    // Locked after dropped is declared, so it unlocks first and the destructors of the callback's
    // captures run without the mutex.
    std::unique_lock lock(state->mutex);
    auto it = state->callbacks.find(id);
    if (it != state->callbacks.end()) {
        dropped = std::move(it->second);
        state->callbacks.erase(it);
        return true;
    }
    // A callback that withdraws its own registration must not wait for itself, hence the thread
    // check. The wait releases the mutex, which RunCallbacks needs to report the end.
    if (state->runningId == id && state->runningThread != std::this_thread::get_id())
        state->finished.wait(lock, [&] { return state->runningId != id; });
    return false;
}

// ---------------------------------------------------------------------------------------------
// CancellationToken

CancellationToken CancellationToken::Canceled()
{
    // Built once on first use and never deleted, so the token stays usable even while static
    // objects are destroyed at exit.
    static auto* state = [] {
        auto s = std::make_shared<CancellationState>(nullptr); // never has a timer
        s->requested.store(true);
        return new std::shared_ptr<CancellationState>(std::move(s));
    }();
    return CancellationToken(*state);
}

bool CancellationToken::IsCancellationRequested() const noexcept
{
    // A token without state can never be cancelled and reports false.
    return _state && _state->requested.load(std::memory_order_acquire);
}

void CancellationToken::ThrowIfCancellationRequested() const
{
    if (IsCancellationRequested())
        throw OperationCanceledException();
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const
{
    if (!_state)
        return {};
    CancellationState::Callback entry{std::move(callback), ExecutionContext::Capture()};
    {
        std::lock_guard lock(_state->mutex);
        // Tested before disposed: on a source cancelled and then disposed the callback still runs
        // at once, while on one disposed without cancelling it is dropped.
        if (!_state->requested.load(std::memory_order_relaxed)) {
            if (_state->disposed)
                return {};
            const std::uint64_t id = _state->nextId++;
            _state->callbacks.emplace(id, std::move(entry));
            return CancellationTokenRegistration(_state, id);
        }
    }
    // Already cancelled, so the callback runs on the caller's thread with the mutex released, and
    // its exception goes straight to the caller. The empty registration returned has nothing to
    // withdraw.
    ExecutionContext::Scope scope(std::move(entry.flow));
    entry.fn();
    return {};
}

// ---------------------------------------------------------------------------------------------
// CancellationTokenSource

CancellationTokenSource::CancellationTokenSource(IClock& clock)
    : _state(std::make_shared<CancellationState>(&clock))
{
}

// The delegated constructor has finished by the time CancelAfter runs, so if a bad delay throws,
// the destructor still disposes the state.
CancellationTokenSource::CancellationTokenSource(Duration delay, IClock& clock) : CancellationTokenSource(clock)
{
    CancelAfter(delay);
}

CancellationTokenSource::~CancellationTokenSource()
{
    // Does not cancel: tokens still held elsewhere simply never become cancelled by this source.
    Dispose();
}

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept
{
    if (this != &other) {
        Dispose();
        _state = std::move(other._state);
    }
    return *this;
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens)
{
    return CreateLinkedTokenSource(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens)
{
    CancellationTokenSource linked;
    // Weak, so that the parents' callback lists do not keep a linked source's state alive.
    std::weak_ptr<CancellationState> weak = linked._state;
    for (const auto& token : tokens) {
        if (!token.CanBeCanceled())
            continue;
        auto registration = token.Register([weak] {
            if (auto state = weak.lock())
                state->CancelNow();
        });
        // Taken only after Register returns, because a parent that is already cancelled runs the
        // callback inside Register, and CancelNow locks this same mutex.
        std::lock_guard lock(linked._state->mutex);
        linked._state->links.push_back(std::move(registration));
    }
    return linked;
}

CancellationToken CancellationTokenSource::Token() const
{
    SYS_ASSERT(_state, "use of a moved-from cancellation source");
    {
        std::lock_guard lock(_state->mutex);
        if (_state->disposed)
            ThrowDisposed();
    }
    return CancellationToken(_state);
}

bool CancellationTokenSource::IsCancellationRequested() const noexcept
{
    return _state && _state->requested.load(std::memory_order_acquire);
}

void CancellationTokenSource::Cancel()
{
    SYS_ASSERT(_state, "use of a moved-from cancellation source");
    {
        // Released before CancelNow, which locks it again. A Dispose that slips in between turns
        // the call into a no-op instead of an error.
        std::lock_guard lock(_state->mutex);
        if (_state->disposed)
            ThrowDisposed();
    }
    _state->CancelNow();
}

void CancellationTokenSource::CancelAfter(Duration delay)
{
    SYS_ASSERT(_state, "use of a moved-from cancellation source");
    auto& state = *_state;
    {
        std::lock_guard lock(state.mutex);
        if (state.disposed)
            ThrowDisposed();
    }
    if (delay < Duration::zero() && delay != InfiniteTimeout)
        throw ArgumentOutOfRangeException("delay", kDelayMessage);
    if (state.requested.load(std::memory_order_acquire))
        return;

    // The old timer is taken out first in every case, so an infinite delay simply disarms the
    // source.
    std::optional<IClock::TimerId> previous;
    {
        std::lock_guard lock(state.mutex);
        previous = std::exchange(state.timer, std::nullopt);
    }
    if (previous)
        state.clock->Cancel(*previous);
    if (delay == InfiniteTimeout)
        return;

    // Weak, so a pending timer does not keep the state alive.
    std::weak_ptr<CancellationState> weak = _state;
    const auto id = state.clock->Schedule(state.clock->Now() + delay, [weak] {
        if (auto s = weak.lock())
            s->CancelNow();
    });
    bool keep = false;
    {
        std::lock_guard lock(state.mutex);
        // The timer was scheduled without the lock, so it may already have fired, or the source
        // may have been disposed. Its id is then cancelled below instead of stored.
        keep = !state.disposed && !state.requested.load(std::memory_order_relaxed);
        if (keep)
            previous = std::exchange(state.timer, id); // a concurrent CancelAfter loses
    }
    // Without keep, previous still holds the timer already cancelled above, so it is looked at
    // only when the exchange has refilled it.
    if (!keep)
        state.clock->Cancel(id);
    else if (previous)
        state.clock->Cancel(*previous);
}

void CancellationTokenSource::Dispose() noexcept
{
    if (!_state)
        return;
    auto& state = *_state;
    std::map<std::uint64_t, CancellationState::Callback> dropped;
    std::vector<CancellationTokenRegistration> links;
    std::optional<IClock::TimerId> timer;
    {
        std::lock_guard lock(state.mutex);
        // Makes a second call harmless, such as the destructor's after an explicit Dispose.
        if (state.disposed)
            return;
        state.disposed = true;
        dropped.swap(state.callbacks);
        links.swap(state.links);
        timer = std::exchange(state.timer, std::nullopt);
    }
    if (timer)
        state.clock->Cancel(*timer);
    // Must run without the mutex: withdrawing a link can wait for a parent's callback on another
    // thread, and that callback locks this mutex in CancelNow.
    links.clear(); // leaves the parents' callback lists
}

} // namespace Sys
