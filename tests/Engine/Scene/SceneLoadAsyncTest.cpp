/*
 * Drives asynchronous scene loads and unloads frame by frame and checks when they take effect, in
 * what order listeners and callbacks hear of it, and how failures surface. A request only queues
 * work and returns an operation handle; a later frame's scene work, which follows Update, carries
 * it out. Listeners set up by the fixture append to one shared event list, so comparing that list
 * checks order as well as content. The manager is held by pointer because one test destroys it
 * while a load is pending.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Tasks.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace {

using namespace EngineTest;
using Engine::AsyncOperationStatus;
using Engine::LoadSceneMode;
using Engine::SceneObject;
using Engine::SceneOperation;

// Gets the text by rethrowing the stored exception. The pointer must not be null, as rethrowing a
// null one is undefined, and something not derived from std::exception would pass through to the
// caller.
std::string Message(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Notes, in its Update, whether the operation it watches is done (Update runs before the scene work
// of the frame).
class Watcher final : public Engine::Component {
public:
    SceneOperation op;
    // Must be set before op becomes valid, since Update writes through it without a check.
    std::vector<std::string>* events = nullptr;
    void Update() override
    {
        if (op.IsValid())
            events->push_back(std::string("update sees ") + (op.IsDone() ? "done" : "pending"));
    }
};

// The operation is taken by value so that the coroutine keeps its own copy across the suspension.
// The two pointers are not copies: the list and the app must outlive the routine.
Engine::Routine AwaitDone(SceneOperation op, std::vector<std::string>* events, const Engine::App* app)
{
    Engine::WaitUntil done([op] { return op.IsDone(); });
    co_await std::move(done);
    events->push_back("routine resumes in frame " + std::to_string(app->time().frameCount));
}

class SceneLoadAsyncTest : public EngineFixture {
protected:
    std::unique_ptr<Engine::SceneManager> scenes = std::make_unique<Engine::SceneManager>(app);
    std::vector<std::string> events;

    void SetUp() override
    {
        // Only this builder records an event, which lets a test see where the build falls between
        // the unloaded and loaded events. Hud's builder stays silent, so its loads add just the
        // loaded entry.
        scenes->Register("Menu", [this](Engine::Scene&) {
            SceneObject::Create("MenuRoot");
            events.push_back("build Menu");
        });
        scenes->Register("Hud", [](Engine::Scene&) { SceneObject::Create("HudRoot"); });
        scenes->sceneLoaded.AddListener([this](Engine::Scene& s, LoadSceneMode mode) {
            events.push_back("loaded " + s.name() + " " + Sys::EnumToString(mode));
        });
        scenes->sceneUnloaded.AddListener(
            [this](const std::string& name, std::int32_t) { events.push_back("unloaded " + name); });
    }
};

TEST_F(SceneLoadAsyncTest, ALoadActivatesInTheUpdatePhaseOfTheNextFrameLikeTheSynchronousOne)
{
    auto* watcher = SceneObject::Create("Watcher")->AddComponent<Watcher>();
    // The single load below removes Main and what is in it; without this mark the watcher would go
    // too.
    watcher->sceneObject()->MarkSurviveSceneChange();
    watcher->events = &events;
    Frames(2);
    EXPECT_EQ(app.time().sceneTime, 200ms);

    SceneOperation op = scenes->LoadSceneAsync("Menu");
    // Set only now, so the two frames already run have left no "update sees" entries in the list.
    watcher->op = op;
    op.OnCompleted([this](const SceneOperation& o) {
        events.push_back("completed " + std::to_string(app.time().frameCount) + " active " +
                         scenes->activeScene().name() + (o.scene() == &scenes->activeScene() ? " (its scene)" : ""));
    });
    app.StartRoutine(AwaitDone(op, &events, &app));
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(op.progress(), 0.0f);
    EXPECT_EQ(op.scene(), nullptr);
    EXPECT_EQ(events, std::vector<std::string>{}) << "nothing happens in the calling frame";

    Frame(100ms);
    // Two frames have passed, so this is frame 3. Update still sees the load pending, then the old
    // scene goes, the new one is built, listeners hear of it, the completion callback runs, and
    // the waiting routine resumes within the same frame.
    EXPECT_EQ(events, (std::vector<std::string>{"update sees pending", "unloaded Main", "build Menu",
                                                "loaded Menu Single", "completed 3 active Menu (its scene)",
                                                "routine resumes in frame 3"}));
    EXPECT_EQ(op.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(op.progress(), 1.0f);
    // The frame's 100 ms are not counted either: the clock reads zero at the end of the frame that
    // activated the scene.
    EXPECT_EQ(app.time().sceneTime, 0ms) << "the scene clock restarts at activation";
    ASSERT_NE(op.scene(), nullptr);
    EXPECT_NE(op.scene()->FindRoot("MenuRoot"), nullptr);
    EXPECT_EQ(op.sceneHandle(), op.scene()->handle());

    // A callback added late runs at once; the task is already complete.
    bool late = false;
    op.OnCompleted([&late](const SceneOperation&) { late = true; });
    EXPECT_TRUE(late);
    EXPECT_TRUE(op.Task().IsCompletedSuccessfully());
}

// Asks for a load in its first Update, before the scene work of that frame.
class Requester final : public Engine::Component {
public:
    SceneOperation op;
    std::int64_t askedIn = 0;
    void Update() override
    {
        // One request is enough; without this test each Update would queue another Hud.
        if (op.IsValid())
            return;
        op = Engine::SceneManager::Current()->LoadSceneAsync("Hud", LoadSceneMode::Additive);
        askedIn = Engine::App::Current().time().frameCount;
    }
};

TEST_F(SceneLoadAsyncTest, ALoadAskedForEarlyInAFrameStillActivatesInALaterOne)
{
    auto* requester = SceneObject::Create("Requester")->AddComponent<Requester>();
    Frame();
    ASSERT_TRUE(requester->op.IsValid());
    // The request was made in Update, ahead of this frame's scene work, yet that work must not
    // pick it up. Otherwise the delay would depend on where in a frame the caller runs.
    EXPECT_FALSE(requester->op.IsDone());
    Frame();
    EXPECT_TRUE(requester->op.IsDone());
    EXPECT_EQ(requester->askedIn, 1);
}

TEST_F(SceneLoadAsyncTest, AnAdditiveLoadKeepsTheActiveSceneAndTheSceneClock)
{
    Engine::Scene& main = scenes->activeScene();
    Frame(100ms);
    SceneOperation op = scenes->LoadSceneAsync("Hud", LoadSceneMode::Additive);
    Frame(100ms);
    ASSERT_TRUE(op.IsDone());
    EXPECT_EQ(&scenes->activeScene(), &main);
    // Both 100 ms frames count, because an additive load does not restart the clock.
    EXPECT_EQ(app.time().sceneTime, 200ms);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded Hud Additive"}));

    scenes->SetActiveScene(*op.scene());
    EXPECT_EQ(SceneObject::Create("Later")->scene(), op.scene()) << "new objects go to the active scene";
    // The persistent scene can't be made active, so new objects can't end up there by default.
    EXPECT_THROW(scenes->SetActiveScene(app.persistentScene()), Sys::InvalidOperationException);

    // A listener that makes each loaded scene active has the last word over the additive rule.
    scenes->sceneLoaded.AddListener([this](Engine::Scene& s, LoadSceneMode) { scenes->SetActiveScene(s); });
    scenes->Register("Popup", [](Engine::Scene&) {});
    SceneOperation popup = scenes->LoadSceneAsync("Popup", LoadSceneMode::Additive);
    Frame();
    // The listener runs after the additive load has settled which scene is active, so its choice
    // is not overwritten.
    EXPECT_EQ(&scenes->activeScene(), popup.scene());
}

TEST_F(SceneLoadAsyncTest, TheLoadFramesKnobSpreadsProgressAndActivationCanBeHeldAt90Percent)
{
    EXPECT_THROW(scenes->SetLoadFrames(0), Sys::ArgumentOutOfRangeException);
    // Loading now takes four frames. Progress climbs to 0.9 in equal steps of 0.9 / 4 = 0.225, and
    // the last tenth stands for activation.
    scenes->SetLoadFrames(4);
    Frame();
    SceneOperation op = scenes->LoadSceneAsync("Menu");
    op.SetAllowSceneActivation(false);
    // An unload asked for later waits behind the held load.
    SceneOperation unload = scenes->UnloadSceneAsync("Main");
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        Frame(100ms);
        progress.push_back(op.progress());
    }
    // The fourth frame reaches 0.9 and the next two stay there because activation is held.
    const std::vector<float> expected{0.225f, 0.45f, 0.675f, 0.9f, 0.9f, 0.9f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(progress[i], expected[i], 1e-6f) << "frame " << i + 2;
    EXPECT_FALSE(op.IsDone());
    EXPECT_FALSE(unload.IsDone());
    // Seven frames of 100 ms: one before the request and six in the loop. A held load leaves the
    // old scene's clock running.
    EXPECT_EQ(app.time().sceneTime, 700ms);
    EXPECT_TRUE(events.empty());

    op.SetAllowSceneActivation(true);
    EXPECT_FALSE(op.IsDone()) << "activation waits for the next frame";
    Frame(100ms);
    EXPECT_TRUE(op.IsDone());
    // Operations are worked through in order, and both finish in this one frame. Main existed when
    // its unload was asked for, so finding it gone later counts as success, and the list below
    // holds "unloaded Main" only once.
    EXPECT_TRUE(unload.IsDone()) << "the single load took Main away already; the unload has nothing left to do";
    EXPECT_EQ(unload.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(app.time().sceneTime, 0ms);
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded Main", "build Menu", "loaded Menu Single"}));
}

TEST_F(SceneLoadAsyncTest, FailuresAreReportedByTheOperationAndLeaveTheScenesAlone)
{
    scenes->Register("Broken", [](Engine::Scene&) {
        SceneObject::Create("Half");
        throw Sys::InvalidOperationException("broken");
    });
    // An unknown name does not throw here as it does in the synchronous LoadScene; the error is
    // kept in the operation. This is a single load, yet Main survives, so the name has to be
    // looked up before the old scenes are unloaded.
    SceneOperation unknown = scenes->LoadSceneAsync("Nowhere");
    SceneOperation broken = scenes->LoadSceneAsync("Broken", LoadSceneMode::Additive);
    // Taken before the outcome is known, whereas the broken load's task is asked for afterwards;
    // both must report the fault.
    Sys::Task<> unknownTask = unknown.Task();
    Frame();
    EXPECT_EQ(unknown.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(Message(unknown.OperationException()).find("'Nowhere'"), std::string::npos);
    EXPECT_TRUE(unknownTask.IsFaulted());
    EXPECT_EQ(broken.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(Message(broken.OperationException()), "broken");
    EXPECT_TRUE(broken.Task().IsFaulted()) << "a task asked for after the end has the same outcome";
    EXPECT_EQ(broken.scene(), nullptr);
    EXPECT_EQ(app.FindScene("Broken"), nullptr);
    EXPECT_EQ(scenes->activeScene().name(), "Main");
    // A scene whose builder threw was not announced as loaded, so its removal is not announced as
    // an unload.
    EXPECT_TRUE(events.empty());
}

TEST_F(SceneLoadAsyncTest, AFailedAdditiveLoadGivesBackTheActiveScene)
{
    scenes->Register("Broken", [](Engine::Scene&) { throw Sys::InvalidOperationException("broken"); });
    // Main stays loaded and comes first in the list, so going back to the first scene instead of
    // the previously active one would show up here.
    scenes->SetActiveScene(scenes->LoadScene("Hud", LoadSceneMode::Additive));
    SceneOperation broken = scenes->LoadSceneAsync("Broken", LoadSceneMode::Additive);
    Frame();
    EXPECT_EQ(broken.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(scenes->activeScene().name(), "Hud") << "not the first scene there is";
}

TEST_F(SceneLoadAsyncTest, AnUnloadHappensInALaterFrameAndTheLoadHandleThenReadsAsNone)
{
    SceneOperation hud = scenes->LoadSceneAsync("Hud", LoadSceneMode::Additive);
    Frame();
    ASSERT_NE(hud.scene(), nullptr);
    SceneOperation unload = scenes->UnloadSceneAsync(*hud.scene());
    EXPECT_TRUE(unload.isUnload());
    EXPECT_EQ(unload.sceneHandle(), hud.sceneHandle());
    // Asking for the unload changes nothing yet; the scene can still be used until the next
    // frame's scene work.
    EXPECT_NE(hud.scene(), nullptr);
    Frame();
    EXPECT_TRUE(unload.IsDone());
    // The load's handle looks the scene up and gives null once it is gone, so holders can test it
    // instead of keeping a dangling pointer.
    EXPECT_EQ(hud.scene(), nullptr);
    EXPECT_EQ(app.FindScene("Hud"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded Hud Additive", "unloaded Hud"}));

    EXPECT_THROW(scenes->UnloadSceneAsync(app.persistentScene()), Sys::InvalidOperationException);
    // A name that is not loaded at the time of the call throws at once, unlike a scene that
    // disappears while its unload is waiting.
    EXPECT_THROW(scenes->UnloadSceneAsync("Hud"), Sys::ArgumentException);
}

TEST_F(SceneLoadAsyncTest, ACoroutineAwaitsTheLoadAndAGoneManagerCancelsWhatIsPending)
{
    std::string seen;
    // The captures live in the lambda object, not in the coroutine, so run must stay alive until
    // the task has finished. Calling it runs the body up to the first co_await, which is how the
    // load is already queued before the next frame.
    auto run = [&]() -> Sys::Task<> {
        SceneOperation op = scenes->LoadSceneAsync("Menu");
        co_await op.Task();
        seen = op.scene() ? op.scene()->name() : "<none>";
    };
    Sys::Task<> task = run();
    EXPECT_TRUE(seen.empty());
    Frame();
    EXPECT_EQ(seen, "Menu");
    EXPECT_TRUE(task.IsCompletedSuccessfully());

    SceneOperation pending = scenes->LoadSceneAsync("Hud");
    Sys::Task<> pendingTask = pending.Task();
    bool called = false;
    pending.OnCompleted([&called](const SceneOperation&) { called = true; });
    // Destroying the manager completes what is pending: the callback runs, the status is Failed,
    // and the task is cancelled, not faulted, so an awaiting coroutine is not left suspended. The
    // handles stay readable afterwards.
    scenes.reset();
    EXPECT_TRUE(called);
    EXPECT_EQ(pending.Status(), AsyncOperationStatus::Failed);
    EXPECT_TRUE(pendingTask.IsCanceled());
    EXPECT_EQ(pending.scene(), nullptr);
    Frame();
}

TEST_F(SceneLoadAsyncTest, AThrowingListenerDoesNotLeaveASceneChangeHalfDone)
{
    scenes->sceneUnloaded.AddListener(
        [](const std::string&, std::int32_t) { throw Sys::InvalidOperationException("x"); });
    // The exception is caught and logged with the event and scene name, and the load goes on to
    // build Menu and return normally.
    Engine::Scene& menu = scenes->LoadScene("Menu");
    EXPECT_NE(menu.FindRoot("MenuRoot"), nullptr) << "the builder still ran";
    EXPECT_TRUE(log.Contains("sceneUnloaded listener for 'Main'"));

    scenes->sceneLoaded.AddListener([](Engine::Scene&, LoadSceneMode) { throw Sys::InvalidOperationException("y"); });
    SceneOperation op = scenes->LoadSceneAsync("Hud", LoadSceneMode::Additive);
    Frame();
    EXPECT_EQ(op.Status(), AsyncOperationStatus::Succeeded) << "the scene is loaded whatever a listener did";
    EXPECT_TRUE(log.Contains("sceneLoaded listener for 'Hud'"));
}

} // namespace
