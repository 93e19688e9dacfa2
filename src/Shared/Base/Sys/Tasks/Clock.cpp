/*
 * Keeps the process-wide clock pointer and implements a real and a virtual clock. Both store
 * timers in a map ordered by due time and id, next to an index from id to due time that lets
 * Cancel rebuild the map key; the two containers change together under the clock's mutex. The
 * system clock's detached thread sleeps until the earliest timer is due and posts its callback to
 * the shared pool, while the manual clock runs callbacks inside AdvanceTo. Either way a timer is
 * removed first and its callback started with the mutex released, so a callback may schedule or
 * cancel timers itself.
 */
#include "Shared/Base/Sys/Tasks/Clock.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>

#include "Shared/Base/Sys/Tasks/ThreadPool.h"

namespace Sys {

namespace {
// Null stands for the system clock, which is then created on first use.
std::atomic<IClock*> g_current{nullptr};
} // namespace

IClock& IClock::Current() noexcept
{
    IClock* clock = g_current.load(std::memory_order_acquire);
    return clock ? *clock : SystemClock::Instance();
}

ClockScope::ClockScope(IClock& clock) noexcept
    : _saved(g_current.exchange(&clock, std::memory_order_acq_rel))
{
}

ClockScope::~ClockScope()
{
    // Puts back whatever was current at construction, without checking, so nested scopes must end
    // in reverse order.
    g_current.store(_saved, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------------
// SystemClock

struct SystemClock::Impl {
    using Key = std::pair<TimePoint, TimerId>;
    std::mutex mutex;
    std::condition_variable wake;
    TimerId nextId = 1;
    std::map<Key, std::function<void()>> timers;
    std::unordered_map<TimerId, TimePoint> dueById;

    void Loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            if (timers.empty()) {
                wake.wait(lock);
                continue;
            }
            auto first = timers.begin();
            // A copy: Cancel may erase the entry while this thread waits.
            const TimePoint due = first->first.first;
            if (std::chrono::steady_clock::now() < due) {
                // Schedule also ends this wait, and the loop then looks up the first timer again,
                // since a newly added one may be due earlier.
                wake.wait_until(lock, due);
                continue;
            }
            auto callback = std::move(first->second);
            dueById.erase(first->first.second);
            timers.erase(first);
            // Schedule and Cancel need this mutex, so it is not held while the pool takes the
            // work.
            lock.unlock();
            ThreadPool::Shared().Context()->Post(std::move(callback));
            lock.lock();
        }
    }
};

SystemClock::SystemClock() : _impl(new Impl)
{
    std::thread([impl = _impl] { impl->Loop(); }).detach();
}

SystemClock& SystemClock::Instance()
{
    // Never destroyed: its thread serves timers until the process ends.
    static auto* clock = new SystemClock;
    return *clock;
}

IClock::TimerId SystemClock::Schedule(TimePoint due, std::function<void()> callback)
{
    std::lock_guard lock(_impl->mutex);
    TimerId id = _impl->nextId++;
    _impl->timers.emplace(Impl::Key{due, id}, std::move(callback));
    _impl->dueById.emplace(id, due);
    _impl->wake.notify_one();
    return id;
}

bool SystemClock::Cancel(TimerId id)
{
    std::function<void()> dropped; // released outside the lock
    std::lock_guard lock(_impl->mutex);
    auto it = _impl->dueById.find(id);
    if (it == _impl->dueById.end())
        return false;
    auto timer = _impl->timers.find(Impl::Key{it->second, id});
    // The index held the id, so the map still holds the timer and the lookup needs no check.
    dropped = std::move(timer->second);
    _impl->timers.erase(timer);
    _impl->dueById.erase(it);
    return true;
}

// ---------------------------------------------------------------------------------------------
// ManualClock

IClock::TimePoint ManualClock::Now() const
{
    std::lock_guard lock(_mutex);
    return _now;
}

IClock::TimerId ManualClock::Schedule(TimePoint due, std::function<void()> callback)
{
    std::lock_guard lock(_mutex);
    TimerId id = _nextId++;
    _timers.emplace(Key{due, id}, std::move(callback));
    _dueById.emplace(id, due);
    return id;
}

bool ManualClock::Cancel(TimerId id)
{
    std::function<void()> dropped;
    {
        std::lock_guard lock(_mutex);
        auto it = _dueById.find(id);
        if (it == _dueById.end())
            return false;
        auto timer = _timers.find(Key{it->second, id});
        dropped = std::move(timer->second);
        _timers.erase(timer);
        _dueById.erase(it);
    }
    return true;
}

void ManualClock::Advance(Duration span)
{
    AdvanceTo(Now() + span);
}

void ManualClock::AdvanceTo(TimePoint target)
{
    for (;;) {
        std::function<void()> callback;
        {
            std::lock_guard lock(_mutex);
            auto first = _timers.begin();
            if (first == _timers.end() || first->first.first > target) {
                _now = std::max(_now, target);
                return;
            }
            // An overdue timer must not turn time back: one due at 3 when the time is 5 runs at 5.
            // With timers due at 10 and 20 and a target of 15, the first runs at 10, then the time
            // moves to 15 and the second stays.
            _now = std::max(_now, first->first.first);
            callback = std::move(first->second);
            _dueById.erase(first->first.second);
            _timers.erase(first);
        }
        // The next pass searches the map afresh, which picks up timers this callback added or
        // withdrew.
        callback();
    }
}

std::size_t ManualClock::PendingTimers() const
{
    std::lock_guard lock(_mutex);
    return _timers.size();
}

} // namespace Sys
