/*
 * Converts between float seconds and whole-nanosecond durations, and presents the current App's
 * clock figures in seconds. Most readings come from the FrameTime the App holds, while the
 * realtime one asks the App for the time at the moment of the call.
 */
#include "Engine/Runtime/Time.h"

#include <cmath>

#include "Engine/Runtime/App.h"

namespace Engine {

Sys::Duration SecondsToDuration(float seconds) noexcept
{
    // Written as a negated comparison so that NaN, which fails every comparison, also gives zero.
    if (!(seconds > 0.0f))
        return Sys::Duration::zero();
    // Widening first keeps the float's exact value: 0.1f becomes about 100000.0015 microseconds
    // and rounds to 100000.
    const double micros = std::round(static_cast<double>(seconds) * 1e6);
    // Far beyond any wait the game makes; keeps the conversion defined for huge or infinite input.
    constexpr double kMaxMicros = 9.2e15;
    // The cap equals 9.2e18 nanoseconds, just under the 64-bit limit of about 9.22e18.
    return std::chrono::microseconds(static_cast<std::int64_t>(micros < kMaxMicros ? micros : kMaxMicros));
}

float DurationToSeconds(Sys::Duration duration) noexcept
{
    return static_cast<float>(static_cast<double>(duration.count()) / 1e9);
}

namespace {
double Seconds(Sys::Duration d) { return static_cast<double>(d.count()) / 1e9; }
} // namespace

float Time::deltaTime() { return DurationToSeconds(App::Current().time().scaledDelta); }
float Time::unscaledDeltaTime() { return DurationToSeconds(App::Current().time().unscaledDelta); }
float Time::time() { return static_cast<float>(Seconds(App::Current().time().scaledTime)); }
// Keeps what a float loses in a long run: near 20000 s, neighbouring floats lie about 2 ms apart.
double Time::timeAsDouble() { return Seconds(App::Current().time().scaledTime); }
float Time::unscaledTime() { return static_cast<float>(Seconds(App::Current().time().unscaledTime)); }
float Time::timeSinceLevelLoad() { return static_cast<float>(Seconds(App::Current().time().sceneTime)); }
float Time::realtimeSinceStartup() { return static_cast<float>(Seconds(App::Current().RealtimeSinceStartup())); }
std::int64_t Time::frameCount() { return App::Current().time().frameCount; }
float Time::timeScale() { return App::Current().timeScale(); }
void Time::SetTimeScale(float value) { App::Current().SetTimeScale(value); }
const FrameTime& Time::frame() { return App::Current().time(); }

Sys::Duration Time::Delta(TimeMode mode)
{
    const FrameTime& t = App::Current().time();
    return mode == TimeMode::Scaled ? t.scaledDelta : t.unscaledDelta;
}

Sys::Duration Time::Now(TimeMode mode)
{
    const FrameTime& t = App::Current().time();
    return mode == TimeMode::Scaled ? t.scaledTime : t.unscaledTime;
}

} // namespace Engine
