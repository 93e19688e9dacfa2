#pragma once
// Frame time. Every figure comes from the application's one clock (an Sys::IClock: the system clock
// in a real run, a ManualClock in tests), read once at the start of each frame, and is kept in
// whole nanoseconds so that waits and tweens end at exactly the frame the clock says; the float
// accessors are views of those counts. Durations given in float seconds are rounded to whole
// microseconds (0.1f is exactly 100 ms, not 100.0000015 ms).

#include <cstdint>

#include "Engine/Core/EngineFwd.h"
#include "Shared/Base/Sys/Tasks/Clock.h"

namespace Engine {

// Seconds (float) as a duration, rounded to whole microseconds; negative values give zero.
Sys::Duration SecondsToDuration(float seconds) noexcept;
float DurationToSeconds(Sys::Duration duration) noexcept;

struct FrameTime {
    // Frames begun since the application started; 1 during the first frame.
    std::int64_t frameCount = 0;
    Sys::Duration unscaledDelta{};
    Sys::Duration scaledDelta{};
    // Since the application started: unscaled, and scaled by the time scale of each frame.
    Sys::Duration unscaledTime{};
    Sys::Duration scaledTime{};
    // Scaled time since the scene clock was last reset (the last scene load).
    Sys::Duration sceneTime{};
    float timeScale = 1.0f;
};

// The current application's frame time (App::Current()); for code written against a global clock.
class Time {
public:
    // Scaled seconds of this frame.
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled seconds since start, as of this frame.
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    // Scaled seconds since the last scene load, as of this frame.
    static float timeSinceLevelLoad();
    // Unscaled seconds since start, read from the clock now (not as of the frame).
    static float realtimeSinceStartup();
    static std::int64_t frameCount();
    static float timeScale();
    // A negative or non-finite scale is an ArgumentOutOfRangeException("value").
    static void SetTimeScale(float value);
    static const FrameTime& frame();
    // Elapsed time of a frame in the given mode.
    static Sys::Duration Delta(TimeMode mode);
    static Sys::Duration Now(TimeMode mode);
};

} // namespace Engine
