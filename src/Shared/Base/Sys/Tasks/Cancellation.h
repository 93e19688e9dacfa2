#pragma once
// Cooperative cancellation: a source cancels, tokens observe. A token is a cheap copyable view of
// one source (or of none: the default token can never be cancelled). Cancel runs the registered
// callbacks synchronously on the cancelling thread, newest first, each with the async-local
// values of the code that registered it.
//
// The state is the layer's own rather than std::stop_source: callbacks here run in a defined
// order, may throw (Cancel gathers the failures), can be withdrawn with a handle that waits for a
// callback running on another thread, and linked sources drop their links when disposed.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Shared/Base/Sys/Tasks/Clock.h"

namespace Sys {

namespace Detail {
class CancellationState;
}

// Keeps one callback registered; unregisters it when destroyed.
class [[nodiscard]] CancellationTokenRegistration {
public:
    CancellationTokenRegistration() noexcept = default;
    CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept;
    CancellationTokenRegistration& operator=(CancellationTokenRegistration&& other) noexcept;
    ~CancellationTokenRegistration() { Unregister(); }

    // Withdraws the callback. True when it was withdrawn before it ran. When the callback is
    // running on another thread at that moment, waits for it to return, so that whatever it uses
    // may be released afterwards (from inside the callback itself it does not wait).
    bool Unregister() noexcept;
    // Leaves the callback registered for the source's lifetime and forgets it.
    void Detach() noexcept { _id = 0; }

private:
    friend class CancellationToken;
    CancellationTokenRegistration(std::weak_ptr<Detail::CancellationState> state, std::uint64_t id) noexcept
        : _state(std::move(state)), _id(id)
    {
    }
    std::weak_ptr<Detail::CancellationState> _state;
    std::uint64_t _id = 0;
};

class CancellationToken {
public:
    // The token that can never be cancelled (the runtime's CancellationToken.None).
    CancellationToken() noexcept = default;
    static CancellationToken None() noexcept { return {}; }
    // A token that is already cancelled.
    static CancellationToken Canceled();

    bool CanBeCanceled() const noexcept { return static_cast<bool>(_state); }
    bool IsCancellationRequested() const noexcept;
    // Throws OperationCanceledException ("The operation was canceled.") once cancellation was
    // requested.
    void ThrowIfCancellationRequested() const;

    // Calls `callback` when the source is cancelled; at once, on this thread, when it already is
    // (its exception then reaches the caller). On a token that can never be cancelled nothing is
    // registered.
    CancellationTokenRegistration Register(std::function<void()> callback) const;

    friend bool operator==(const CancellationToken& a, const CancellationToken& b) noexcept
    {
        return a._state == b._state;
    }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state) noexcept
        : _state(std::move(state))
    {
    }
    std::shared_ptr<Detail::CancellationState> _state;
};

class CancellationTokenSource {
public:
    // Timers of CancelAfter run on `clock`.
    explicit CancellationTokenSource(IClock& clock = IClock::Current());
    // A source that cancels itself after `delay` (the runtime's CancellationTokenSource(delay)).
    explicit CancellationTokenSource(Duration delay, IClock& clock = IClock::Current());
    // Disposes (never cancels).
    ~CancellationTokenSource();
    CancellationTokenSource(CancellationTokenSource&&) noexcept = default;
    CancellationTokenSource& operator=(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

    // A source cancelled as soon as any of `tokens` is (at once if one already is). Disposing it
    // removes its callbacks from those tokens.
    static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);

    // Throws ObjectDisposedException after Dispose, like the rest of the operations but
    // IsCancellationRequested and Dispose.
    CancellationToken Token() const;
    bool IsCancellationRequested() const noexcept;

    // Requests cancellation and runs the callbacks (newest first) on this thread; a second call
    // does nothing. When callbacks throw, all of them still run and Cancel then throws an
    // AggregateException of their failures in the order they ran.
    void Cancel();
    // Cancels when `delay` has passed on the source's clock, replacing an earlier CancelAfter;
    // InfiniteTimeout withdraws it. A delay below -1 ms throws ArgumentOutOfRangeException("delay").
    void CancelAfter(Duration delay);

    // Releases the timer, the links to parent tokens and every callback (they can no longer run).
    // Tokens stay readable. Idempotent.
    void Dispose() noexcept;

private:
    std::shared_ptr<Detail::CancellationState> _state;
};

} // namespace Sys
