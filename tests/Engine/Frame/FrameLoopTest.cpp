/*
 * Checks the order of work inside a frame and the figures a frame reports. Components, routines,
 * hooks and posted actions write their names into one shared list, which is compared with the
 * expected sequence. Other tests step the manual clock by known amounts and compare times, delays
 * and task completions exactly, including completions that come from a worker thread.
 */
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Delay.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace EngineTest {

using Engine::FramePhase;
using Engine::SceneObject;

namespace {

// Shared by the probe, the routines and the hooks. It outlives a single test, so the fixture
// clears it before each one.
std::vector<std::string> g_order;

class PhaseProbe : public Engine::Component {
protected:
    void Update() override { g_order.push_back("Update"); }
    void LateUpdate() override { g_order.push_back("LateUpdate"); }
    void OnDestroy() override { g_order.push_back("Destroy"); }
};

// Never ends by itself and waits before it writes, so its first entry comes from a resumed frame
// and not from the start.
Engine::Routine EveryFrame()
{
    for (;;) {
        co_await Engine::NextFrame{};
        g_order.push_back("Routine");
    }
}

Engine::Routine AtEndOfFrames()
{
    for (;;) {
        co_await Engine::EndOfFrame{};
        g_order.push_back("EndOfFrameRoutine");
    }
}

class FrameLoopTest : public EngineFixture {
protected:
    FrameLoopTest() { g_order.clear(); }
};

TEST_F(FrameLoopTest, PhasesRunInTheDocumentedOrder)
{
    app.AddPhaseHook(FramePhase::Input, [] { g_order.push_back("Input"); });
    app.AddPhaseHook(FramePhase::Render, [] { g_order.push_back("Render"); });
    SceneObject* object = SceneObject::Create("Probe");
    object->AddComponent<PhaseProbe>();
    app.StartRoutine(EveryFrame());
    app.StartRoutine(AtEndOfFrames());
    // Lasts ten seconds, far longer than the two frames of 100 ms, so it is still updating when
    // the order is recorded.
    auto tween = Engine::Tweens::Virtual(0.0f, 1.0f, 10.0f, [](float) {});
    tween->OnUpdate([] { g_order.push_back("Tween"); });
    // A first frame lets the component, the routines and the tween get going. Its entries are
    // dropped, so just one settled frame is compared.
    Frame();
    g_order.clear();

    app.Post([] { g_order.push_back("MainQueue"); });
    app.InvokeAtEndOfFrame([] { g_order.push_back("EndOfFrame"); });
    // The destroy is deferred: the probe still gets Update and LateUpdate in this frame and goes
    // after the end-of-frame work, before Render.
    Engine::Destroy(object);
    Frame();
    EXPECT_EQ(g_order, (std::vector<std::string>{"Input", "Update", "MainQueue", "Routine", "Tween", "LateUpdate",
                                                 "EndOfFrame", "EndOfFrameRoutine", "Destroy", "Render"}));
}

TEST_F(FrameLoopTest, AHookRemovedByAnEarlierHookOfItsPhaseDoesNotRun)
{
    // The second hook's owner goes away with it: it must not be called in that frame either.
    auto owner = std::make_unique<std::string>("second");
    // Declared ahead because the first hook needs the id of the second. It is captured by
    // reference and read only when the hook runs, after the id has been assigned.
    Engine::App::HookId second = 0;
    app.AddPhaseHook(FramePhase::Update, [&] {
        g_order.push_back("first");
        // Removal succeeds in the first frame and destroys the text that the second hook would
        // read. In the second frame there is nothing left to remove.
        if (app.RemovePhaseHook(second))
            owner.reset();
    });
    second = app.AddPhaseHook(FramePhase::Update, [&] { g_order.push_back(*owner); });
    Frame();
    Frame();
    EXPECT_EQ(g_order, (std::vector<std::string>{"first", "first"}));
}

TEST_F(FrameLoopTest, FrameFiguresComeExactlyFromTheClock)
{
    Frame(16ms);
    EXPECT_EQ(app.time().frameCount, 1);
    EXPECT_EQ(app.time().unscaledDelta, 16ms);
    app.SetTimeScale(0.5f);
    Frame(100ms);
    EXPECT_EQ(app.time().unscaledDelta, 100ms);
    EXPECT_EQ(app.time().scaledDelta, 50ms);
    // The scale applies only from the second frame on: 16 ms plus half of 100 ms gives 66 ms,
    // while unscaled time is 16 + 100 = 116 ms.
    EXPECT_EQ(app.time().scaledTime, 66ms);
    EXPECT_EQ(app.time().unscaledTime, 116ms);
    EXPECT_FLOAT_EQ(Engine::Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Engine::Time::unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Engine::Time::frameCount(), 2);

    app.ResetSceneTime();
    Frame(100ms);
    // Counts from the reset and in scaled time, so one frame of 100 ms at half speed gives 0.05 s.
    EXPECT_FLOAT_EQ(Engine::Time::timeSinceLevelLoad(), 0.05f);
    clock.Advance(30ms); // between frames: realtime moves, frame time does not
    // Frame time stands at 116 + 100 = 216 ms, and the 30 ms advanced outside a frame bring
    // realtime to 246 ms.
    EXPECT_FLOAT_EQ(Engine::Time::realtimeSinceStartup(), 0.246f);
    EXPECT_FLOAT_EQ(Engine::Time::unscaledTime(), 0.216f);

    EXPECT_THROW(app.SetTimeScale(-1.0f), Sys::ArgumentOutOfRangeException);
}

TEST_F(FrameLoopTest, TheStopwatchAndDelaysRunOnTheAppsClock)
{
    auto watch = Sys::Stopwatch::StartNew();
    bool delayed = false;
    // The flag is passed as a parameter and not captured, because this closure is a temporary that
    // is gone before the coroutine resumes.
    auto waiter = [](bool& done) -> Sys::Task<> {
        co_await Sys::Delay(std::chrono::milliseconds(250));
        done = true;
    }(delayed);
    // Two frames make 200 ms, short of the 250 ms delay; the third reaches 300 ms and completes
    // it.
    Frames(2, 100ms);
    EXPECT_FALSE(delayed);
    Frame(100ms);
    EXPECT_TRUE(delayed);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 300);
    Sys::Detach(waiter);
}

Sys::Task<> AwaitAndNote(Sys::Task<> task, std::vector<std::string>& notes)
{
    co_await task;
    notes.push_back("resumed");
}

TEST_F(FrameLoopTest, MainThreadCompletionsResumeAtOnceWorkerCompletionsInTheNextMainQueue)
{
    std::vector<std::string> notes;
    Sys::TaskCompletionSource<> local;
    auto first = AwaitAndNote(local.Task(), notes);
    notes.push_back("before");
    local.SetResult();
    notes.push_back("after");
    // The continuation runs inside SetResult, so its note falls between the two written around
    // that call.
    EXPECT_EQ(notes, (std::vector<std::string>{"before", "resumed", "after"}));

    notes.clear();
    g_order.clear();
    SceneObject::Create("Probe")->AddComponent<PhaseProbe>();
    // Gets the probe past its first frame before the order is recorded.
    Frame();
    g_order.clear();
    Sys::TaskCompletionSource<> remote;
    auto second = AwaitAndNote(remote.Task(), notes);
    std::thread worker([&remote] { remote.SetResult(); });
    // The completion has been posted by the time the join returns, so the next frame is sure to
    // find it.
    worker.join();
    EXPECT_TRUE(notes.empty()) << "a worker's completion is posted, never run on the worker";
    // Notes whether the waiting coroutine has resumed when the hook of the queue phase runs. The
    // expected entry shows that posted completions come before that hook, and before LateUpdate.
    app.AddPhaseHook(FramePhase::MainQueue, [&] { g_order.push_back(notes.empty() ? "queue" : "queue:resumed"); });
    Frame();
    EXPECT_EQ(g_order, (std::vector<std::string>{"Update", "queue:resumed", "LateUpdate"}));
    Sys::Detach(first);
    Sys::Detach(second);
}

TEST_F(FrameLoopTest, PostedActionsRunNextFrameAndTheirOwnPostsOneFrameLater)
{
    std::vector<int> ran;
    app.Post([&] {
        ran.push_back(1);
        // Posted while the queue is being run, so it waits for the next frame. An action that
        // posts itself again therefore cannot hold up a frame for ever.
        app.Post([&] { ran.push_back(2); });
    });
    // Null is refused at the call and not when the queue gets to it.
    EXPECT_THROW(app.Post(nullptr), Sys::ArgumentNullException);
    Frame();
    EXPECT_EQ(ran, std::vector<int>{1});
    Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(FrameLoopTest, TaskFrameWaitsCompleteInTheRoutinePhase)
{
    int frames = 0;
    auto next = app.NextFrameAsync();
    auto delay = app.DelayAsync(0.25f);
    Sys::CancellationTokenSource source;
    auto cancelled = app.DelayAsync(10.0f, Engine::TimeMode::Scaled, source.Token());
    // The wait of 0.25 s needs three frames: 100 and 200 ms fall short, 300 ms is enough. The
    // limit of ten ends the loop if the delay never completes.
    for (; !delay.IsCompleted() && frames < 10; ++frames) {
        Frame(100ms);
        if (frames == 0) {
            EXPECT_TRUE(next.IsCompletedSuccessfully());
            // Only 100 ms of the ten seconds have passed, so the wait can end here only through
            // the cancel.
            source.Cancel();
            EXPECT_TRUE(cancelled.IsCanceled()) << "a cancelled wait ends at once";
        }
    }
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(delay.IsCompletedSuccessfully());
}

} // namespace

} // namespace EngineTest
