#pragma once
// Time for delays and cancellation timers, behind one interface so that tests run on virtual time:
// a ManualClock only moves when the test advances it, and fires what fell due in order, on the
// test's thread. The process-wide current clock is the system clock unless a scope replaces it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

namespace Sys {

using Duration = std::chrono::nanoseconds;
// The runtime's "no time-out" (-1 ms) for delays and CancelAfter.
inline constexpr Duration InfiniteTimeout = std::chrono::milliseconds(-1);

class IClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using TimerId = std::uint64_t;

    virtual ~IClock() = default;

    virtual TimePoint Now() const = 0;
    // Calls `callback` once, at or after `due`, on the clock's own terms (see each clock). The
    // callback must not block; it carries no async-local values of the scheduler.
    virtual TimerId Schedule(TimePoint due, std::function<void()> callback) = 0;
    // Withdraws a timer that has not fired yet; false when it already fired or was withdrawn.
    virtual bool Cancel(TimerId id) = 0;

    // The process-wide current clock.
    static IClock& Current() noexcept;
};

// Makes `clock` the process-wide current clock for the scope's lifetime (tests).
class ClockScope {
public:
    explicit ClockScope(IClock& clock) noexcept;
    ~ClockScope();
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

private:
    IClock* _saved;
};

// Real time (steady clock). One timer thread waits for due times and hands each callback to the
// shared thread pool, so a slow callback never delays the next timer.
class SystemClock final : public IClock {
public:
    static SystemClock& Instance();

    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    TimerId Schedule(TimePoint due, std::function<void()> callback) override;
    bool Cancel(TimerId id) override;

private:
    SystemClock();
    struct Impl;
    Impl* _impl; // lives for the whole process, like its thread
};

// Virtual time for tests. Time stands still until Advance; callbacks run on the advancing thread,
// each with Now() equal to its due time, in order of due time and then of scheduling. Timers a
// callback schedules within the advanced span fire in the same Advance. A callback's exception
// leaves Advance; the timers not yet fired stay due.
class ManualClock final : public IClock {
public:
    ManualClock() = default;

    TimePoint Now() const override;
    TimerId Schedule(TimePoint due, std::function<void()> callback) override;
    bool Cancel(TimerId id) override;

    void Advance(Duration span);
    void AdvanceTo(TimePoint target);
    // Timers scheduled and not yet fired.
    std::size_t PendingTimers() const;

private:
    using Key = std::pair<TimePoint, TimerId>; // ids grow, so equal due times fire in schedule order
    mutable std::mutex _mutex;
    TimePoint _now{};
    TimerId _nextId = 1;
    std::map<Key, std::function<void()>> _timers;
    std::unordered_map<TimerId, TimePoint> _dueById;
};

} // namespace Sys
