// The main-thread dispatcher, delayed view actions, polling and tasks as routines.

#include <thread>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Platform/UI/Base/ViewLifetime.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Platform/UI/Utils/EngineThread.h"
#include "Platform/UI/Utils/ViewExtensions.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace {

using namespace std::chrono_literals;
using Core::ELogLevel;
using Platform::Utils::EngineThread;
using Platform::Utils::ViewExtensions;
using Platform::Utils::EngineTaskExtensions;

// Checks work that is put off to a later frame: actions queued from threads, delayed calls,
// polling, and tasks run as routines. The constructor sets up the dispatcher that the queued
// actions go through. Nothing put off runs until a test calls Frame or Frames, so each test can
// check the state just before and just after the frame that matters.
class DispatcherTest : public UiFrameworkTest::Fixture {
protected:
    DispatcherTest() { EngineThread::initEngineThread(false); }
};

TEST_F(DispatcherTest, DispatcherIsOneHiddenSurvivingObject)
{
    EngineThread* dispatcher = EngineThread::instance();
    ASSERT_NE(dispatcher, nullptr);
    // A second initialisation, even with the other argument, must keep the existing dispatcher,
    // since callers reach it through the static instance.
    EngineThread::initEngineThread(true);
    EXPECT_EQ(EngineThread::instance(), dispatcher);
    EXPECT_EQ(dispatcher->sceneObject()->name(), "MainThreadExecuter");
    EXPECT_EQ(dispatcher->sceneObject()->hideFlags(), 61u);
    EXPECT_TRUE(dispatcher->sceneObject()->survivesSceneChange());
    // A null action is refused in the caller's own call, not later in the frame that would run it.
    EXPECT_THROW(EngineThread::executeInUpdate(nullptr), Sys::ArgumentNullException);
}

TEST_F(DispatcherTest, ActionsFromThreadsRunNextFrameInOrderAndOnesQueuedByActionsAFrameLater)
{
    std::vector<std::string> ran;
    std::thread first([&] { EngineThread::executeInUpdate([&] { ran.push_back("t1"); }); });
    // Joining before the second thread starts fixes the queue order, so "t1" is sure to come
    // before "t2".
    first.join();
    std::thread second([&] {
        EngineThread::executeInUpdate([&] {
            ran.push_back("t2");
            // Queued while the queue is being run, so it waits for the next frame. An action that
            // queues itself again therefore cannot keep one frame going for ever.
            EngineThread::executeInUpdate([&] { ran.push_back("inner"); });
        });
    });
    second.join();
    // The failure is logged and the actions queued after it still run in the same frame.
    EngineThread::executeInUpdate([] { throw std::runtime_error("boom"); });
    EngineThread::executeInUpdate([&] { ran.push_back("after failure"); });
    EXPECT_TRUE(ran.empty());
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"t1", "t2", "after failure"}));
    EXPECT_TRUE(Logged(ELogLevel::Error, "boom"));
    Frame();
    EXPECT_EQ(ran.back(), "inner");
}

TEST_F(DispatcherTest, DelayedActionChecksItsHost)
{
    auto* view = Engine::SceneObject::Create("View")->AddComponent<Platform::UI::ViewLifetime>();
    auto* gone = Engine::SceneObject::Create("Gone")->AddComponent<Platform::UI::ViewLifetime>();
    int calls = 0;
    ViewExtensions::InvokeDelayed(view, "kept", [&] { ++calls; }, 0.3f);
    // Adding 100 instead of 1 makes a wrong call show up clearly: the count would be 101 rather
    // than 1.
    ViewExtensions::InvokeDelayed(gone, "blink", [&] { calls += 100; }, 0.3f);
    // The host was alive when the call was made and is gone before the 0.3 s are over, so the
    // action is dropped with a warning that gives the host's type and the caption.
    Engine::DestroyImmediate(gone->sceneObject());
    Frames(2);
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Logged(ELogLevel::Warning, "Host is null (type='ViewLifetime' caption='blink')"));
}

TEST_F(DispatcherTest, PollPassesElapsedSecondsUntilTheCallbackStops)
{
    auto* view = Engine::SceneObject::Create("View")->AddComponent<Platform::UI::ViewLifetime>();
    std::vector<float> seen;
    ViewExtensions::Poll(*view, [&](float elapsed) {
        seen.push_back(elapsed);
        // The result says whether to go on: true after the first and second call, false after the
        // third.
        return seen.size() < 3;
    });
    // The first call happens inside Poll itself, with 0 seconds elapsed.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 0.0f);
    // Four frames would allow four more calls, but only two come because the callback has stopped
    // the polling. The first of them sees 0.05 s.
    Frames(4, 50ms);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[1], 0.05f);

    int once = 0;
    // 1 < 0 is false, so the polling ends with the immediate call and later frames add nothing.
    ViewExtensions::Poll(*view, [&](float) { return ++once < 0; });
    Frames(3);
    EXPECT_EQ(once, 1);
}

TEST_F(DispatcherTest, TaskAsRoutineEndsWithTheTaskAndRethrowsItsFailure)
{
    Sys::TaskCompletionSource<void> done;
    auto routine = app.StartRoutine(EngineTaskExtensions::AsRoutine(done.Task()), "wait");
    Frame();
    EXPECT_TRUE(routine.IsRunning());
    // The routine notices the finished task when it is next stepped, so a frame has to pass before
    // it ends.
    done.SetResult();
    Frame();
    EXPECT_FALSE(routine.IsRunning());

    // A task that is already complete ends the routine within StartRoutine, without a frame.
    auto completed = app.StartRoutine(EngineTaskExtensions::AsRoutine(Sys::Task<>::CompletedTask()), "done");
    EXPECT_FALSE(completed.IsRunning());

    Sys::TaskCompletionSource<void> failing;
    app.StartRoutine(EngineTaskExtensions::AsRoutine(failing.Task()), "failing");
    // The failure leaves the routine at its next step and is logged under the routine's name
    // instead of reaching the caller of Frame.
    failing.SetException(std::make_exception_ptr(Sys::InvalidOperationException("broken")));
    Frame();
    EXPECT_TRUE(log.Contains("routine 'failing'"));
}

} // namespace
