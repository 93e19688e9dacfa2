#pragma once
// A headless App on a manual clock, and a capture of the engine's log, for the engine's tests.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Debug.h"
#include "Engine/Runtime/App.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Tasks/Clock.h"

namespace EngineTest {

using namespace std::chrono_literals;

class LogCapture {
public:
    LogCapture()
    {
        _id = Engine::Debug::AddHandler([this](Engine::LogType type, const std::string& message, const std::string&) {
            lines.push_back({type, message});
        });
    }
    ~LogCapture() { Engine::Debug::RemoveHandler(_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(std::string_view text) const
    {
        for (const auto& line : lines) {
            if (line.message.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    struct Line {
        Engine::LogType type;
        std::string message;
    };
    std::vector<Line> lines;

private:
    Engine::Debug::HandlerId _id;
};

// Components within `tolerance` (for results that went through rotations).
inline ::testing::AssertionResult Near(const Sys::Vector3& actual, const Sys::Vector3& expected, float tolerance = 1e-3f)
{
    const Sys::Vector3 d = actual - expected;
    if (std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance && std::abs(d.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline Engine::AppOptions Options(Sys::IClock& clock)
{
    Engine::AppOptions options;
    options.clock = &clock;
    options.randomSeed = 12345;
    return options;
}

// Members in this order: the clock outlives the App, the log capture sees the App's teardown.
class EngineFixture : public ::testing::Test {
protected:
    Sys::ManualClock clock;
    LogCapture log;
    Engine::App app{Options(clock)};

    void Frame(Sys::Duration delta = 100ms) { app.Step(delta); }
    void Frames(int count, Sys::Duration delta = 100ms) { app.StepFrames(count, delta); }
};

} // namespace EngineTest
