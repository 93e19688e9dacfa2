#pragma once
// Clocks for the retry tests: the delays a policy asks for are recorded, and either pass at once
// or wait until the test has seen them being asked for.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "Shared/Base/Sys/Tasks/Clock.h"

namespace NetTest {

// Records every delay and lets it pass at once.
class ImmediateClock final : public Sys::IClock {
public:
    TimePoint Now() const override { return TimePoint{}; }
    TimerId Schedule(TimePoint due, std::function<void()> callback) override
    {
        {
            std::lock_guard lock(_mutex);
            _delays.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(due - Now()).count());
        }
        callback();
        return ++_next;
    }
    bool Cancel(TimerId) override { return false; }
    std::vector<long long> Delays() const
    {
        std::lock_guard lock(_mutex);
        return _delays;
    }

private:
    mutable std::mutex _mutex;
    std::vector<long long> _delays;
    TimerId _next = 0;
};

// Records every delay and never lets one pass; WaitForSchedule blocks until one was asked for.
class HoldingClock final : public Sys::IClock {
public:
    TimePoint Now() const override { return TimePoint{}; }
    TimerId Schedule(TimePoint, std::function<void()> callback) override
    {
        std::lock_guard lock(_mutex);
        _callbacks[++_next] = std::move(callback);
        _changed.notify_all();
        return _next;
    }
    bool Cancel(TimerId id) override
    {
        std::lock_guard lock(_mutex);
        return _callbacks.erase(id) > 0;
    }
    void WaitForSchedule()
    {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _next > 0; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::map<TimerId, std::function<void()>> _callbacks;
    TimerId _next = 0;
};

} // namespace NetTest
