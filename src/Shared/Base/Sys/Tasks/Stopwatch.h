#pragma once
// Elapsed time and the runtime's 32-bit millisecond tick count, both read from the process-wide
// clock (IClock::Current), so tests on virtual time see exact values.

#include <cstdint>

#include "Shared/Base/Sys/Tasks/Clock.h"

namespace Sys {

class Stopwatch {
public:
    static Stopwatch StartNew()
    {
        Stopwatch watch;
        watch.Start();
        return watch;
    }

    void Start()
    {
        if (!_running) {
            _startedAt = IClock::Current().Now();
            _running = true;
        }
    }
    void Stop()
    {
        if (_running) {
            _accumulated += IClock::Current().Now() - _startedAt;
            _running = false;
        }
    }
    void Reset()
    {
        _accumulated = Duration::zero();
        _running = false;
    }
    void Restart()
    {
        _accumulated = Duration::zero();
        _startedAt = IClock::Current().Now();
        _running = true;
    }

    bool IsRunning() const noexcept { return _running; }
    Duration Elapsed() const
    {
        return _running ? _accumulated + (IClock::Current().Now() - _startedAt) : _accumulated;
    }
    std::int64_t ElapsedMilliseconds() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count();
    }

private:
    IClock::TimePoint _startedAt{};
    Duration _accumulated{};
    bool _running = false;
};

// Milliseconds of the current clock as a wrapping 32-bit count (the runtime's Environment.TickCount).
inline std::int32_t TickCount()
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(IClock::Current().Now().time_since_epoch()).count();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms)));
}

} // namespace Sys
