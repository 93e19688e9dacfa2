/*
 * Starts coroutines on the app or on a component and checks in which frame their steps run, how
 * failures travel and what stops them. The routines write "step@frame" into a Trace, so comparing
 * one list proves both order and timing. A routine runs at once up to its first unfinished wait;
 * after that Frame() moves it on, by 100 ms of real time unless told otherwise.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace EngineTest {

using Engine::Routine;
using Engine::RoutineHandle;
using Engine::SceneObject;

namespace {

class Host : public Engine::Component {};

// Notes the frame at which each step of a routine runs.
struct Trace {
    std::vector<std::string> steps;
    // The frame count is read at the call. It is 0 before the first Frame(), so a step run inside
    // StartRoutine by then shows as "@0".
    void Note(const std::string& step) { steps.push_back(step + "@" + std::to_string(Engine::Time::frameCount())); }
};

// Chains a frame wait, a scaled wait and an unscaled one, each beginning in the frame where the
// last ended. The coroutine keeps a reference, not a copy, so the Trace must outlive the routine.
Routine Waits(Trace& trace)
{
    trace.Note("start");
    co_await Engine::NextFrame{};
    trace.Note("next");
    co_await Engine::WaitSeconds{0.3f};
    trace.Note("scaled");
    co_await Engine::WaitSecondsRealtime{0.2f};
    trace.Note("realtime");
}

// The flag is held by reference across the wait: the predicate sees the caller's later change, and
// the caller's variable has to live until then.
Routine UntilFlag(Trace& trace, const bool& flag)
{
    co_await Engine::WaitUntil{[&flag] { return flag; }};
    trace.Note("until");
}

// The task is taken by value because the callers pass temporaries, which are gone once the routine
// is suspended.
Routine ForTask(Trace& trace, Sys::Task<> task)
{
    co_await Engine::WaitForTask{task};
    trace.Note("task");
}

Routine Child(Trace& trace, bool fail)
{
    trace.Note("child");
    co_await Engine::NextFrame{};
    if (fail)
        throw std::runtime_error("child failed");
    trace.Note("child done");
}

Routine Parent(Trace& trace, bool fail)
{
    trace.Note("parent");
    try {
        // An exception thrown in the child comes out of this co_await, in the same frame, and can
        // be caught like one from a plain call.
        co_await Child(trace, fail);
    } catch (const std::runtime_error& e) {
        trace.Note(std::string("caught ") + e.what());
    }
    trace.Note("parent done");
}

Routine Forever(Trace& trace)
{
    for (;;) {
        co_await Engine::NextFrame{};
        trace.Note("tick");
    }
}

Routine Fails()
{
    co_await Engine::NextFrame{};
    throw std::runtime_error("routine broke");
}

class RoutineTest : public EngineFixture {
protected:
    Host* MakeHost() { return SceneObject::Create("Host")->AddComponent<Host>(); }
    Trace trace;
};

using Steps = std::vector<std::string>;

TEST_F(RoutineTest, WaitsEndInTheFrameTheClockSays)
{
    app.SetTimeScale(0.5f);
    Frame(); // frame 1
    app.StartRoutine(Waits(trace));
    // 0.3 s of scaled time at half speed and 100 ms frames is 6 frames; 0.2 s unscaled is 2 more.
    Frames(10);
    EXPECT_EQ(trace.steps, (Steps{"start@1", "next@2", "scaled@8", "realtime@10"}));
}

TEST_F(RoutineTest, PredicateAndTaskWaits)
{
    bool flag = false;
    Sys::TaskCompletionSource<> source;
    app.StartRoutine(UntilFlag(trace, flag));
    app.StartRoutine(ForTask(trace, source.Task()));
    app.StartRoutine(ForTask(trace, Sys::Task<>::CompletedTask()));
    EXPECT_EQ(trace.steps, Steps{"task@0"}) << "a completed task does not wait";
    // The flag is still false in frame 1, so the predicate wait goes on; set after it, the flag is
    // seen in frame 2.
    Frame();
    flag = true;
    Frame();
    // A failed task ends the wait just as a finished one does. The wait does not rethrow,
    // otherwise "task@3" would never be noted.
    source.SetException(std::make_exception_ptr(std::runtime_error("load failed")));
    Frame();
    EXPECT_EQ(trace.steps, (Steps{"task@0", "until@2", "task@3"}));
}

TEST_F(RoutineTest, ChildRoutinesRunInsideTheirParentAndPassTheirFailureUp)
{
    app.StartRoutine(Parent(trace, false));
    Frames(2);
    EXPECT_EQ(trace.steps, (Steps{"parent@0", "child@0", "child done@1", "parent done@1"}));
    // Two frames have passed, so the second parent starts at @2 and its child fails one frame
    // later, at @3.
    trace.steps.clear();
    app.StartRoutine(Parent(trace, true));
    Frame();
    EXPECT_EQ(trace.steps, (Steps{"parent@2", "child@2", "caught child failed@3", "parent done@3"}));
}

TEST_F(RoutineTest, HostedRoutinesStopWithTheirHost)
{
    Host* disabledHost = MakeHost();
    Host* destroyedHost = MakeHost();
    Trace disabled;
    Trace destroyed;
    RoutineHandle a = disabledHost->StartRoutine(Forever(disabled), "a");
    RoutineHandle b = destroyedHost->StartRoutine(Forever(destroyed), "b");
    Frame();
    // Disabling stops the routine at once, while Destroy lets the host live through frame 2 and so
    // allows one more tick.
    disabledHost->SetEnabled(false);
    Engine::Destroy(destroyedHost->sceneObject());
    Frames(3);
    EXPECT_EQ(disabled.steps, Steps{"tick@1"});
    EXPECT_EQ(destroyed.steps, (Steps{"tick@1", "tick@2"})) << "deferred destruction ends at the end of frame 2";
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());

    // A disabled host takes no new routine: the caller gets a handle that is not running, and the
    // caption appears in the log.
    RoutineHandle refused = disabledHost->StartRoutine(Forever(disabled), "refused");
    EXPECT_FALSE(refused.IsRunning());
    EXPECT_TRUE(log.Contains("routine 'refused' not started"));
}

TEST_F(RoutineTest, StoppingByHandleAndFailuresAreLoggedWithTheCaption)
{
    RoutineHandle forever = app.StartRoutine(Forever(trace), "Blink");
    EXPECT_EQ(forever.Caption(), "Blink");
    Frame();
    forever.Stop();
    Frame();
    EXPECT_EQ(trace.steps, Steps{"tick@1"});

    // No parent awaits this routine, so its exception ends in the log, next to the caption, and
    // does not leave Frame().
    app.StartRoutine(Fails(), "FighterDissolve");
    Frames(2);
    EXPECT_TRUE(log.Contains("routine 'FighterDissolve'"));
    EXPECT_TRUE(log.Contains("routine broke"));
}

TEST_F(RoutineTest, InvokeDelayedRunsOnceUnlessTheHostGoes)
{
    Host* host = MakeHost();
    Host* leaving = MakeHost();
    int calls = 0;
    int leftCalls = 0;
    host->InvokeDelayed("MoveToDeck", [&] { ++calls; }, 0.25f);
    leaving->InvokeDelayed("FadeCard", [&] { ++leftCalls; }, 0.25f);
    // At 100 ms a frame, 0.2 s have passed after two frames and 0.3 s after three, so a delay of
    // 0.25 s ends in the third.
    Frames(2);
    // The host goes one frame before its call is due, and the pending call is dropped with it.
    Engine::DestroyImmediate(leaving->sceneObject());
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(calls, 1);
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(leftCalls, 0);
}

} // namespace

} // namespace EngineTest
