/*
 * Records component callbacks as text and compares the list with the expected order through
 * creation, frames, disabling, destruction and application events. Recorder appends to a global
 * list, and Take() hands the list over and empties it, so a check covers what happened since the
 * last Take(). Many tests call Take() after the setup to drop the events of creation. Frame() runs
 * the phases in order: Start, Update, LateUpdate, then the deferred work at the end.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace EngineTest {

using Engine::Component;
using Engine::Ref;
using Engine::SceneObject;

namespace {

// Shared by all recorders, so the list shows the order between components and objects and not just
// within one.
std::vector<std::string> g_events;

// Records its callbacks as "<tag>:<callback>".
class Recorder : public Component {
    SYS_OBJECT(Recorder)

public:
    // The default is what Awake and OnEnable see when the component is added to an active object,
    // as a test sets its own tag later.
    std::string tag = "r";
    // Lets a test act in the middle of the Update phase, for example destroy an object while
    // others still wait for their turn.
    std::function<void()> onUpdate;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override
    {
        Note("Update");
        // Runs after "Update" has been noted, so what it causes comes later in the list.
        if (onUpdate)
            onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus" : "Unfocus"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const char* what) { g_events.push_back(tag + ":" + what); }
};

// Counts the size changes of its rect that the frame reports.
class SizeWatcher : public Component {
public:
    int changes = 0;

protected:
    // Tracking has to be asked for; the size at this moment is the one later sizes are compared
    // with.
    void Awake() override { TrackRectDimensions(true); }
    void OnRectTransformDimensionsChange() override { ++changes; }
};

class Thrower : public Component {
protected:
    void Update() override { throw std::runtime_error("update failed"); }
};

class LifecycleTest : public EngineFixture {
protected:
    LifecycleTest() { g_events.clear(); }

    // On an active object the first two callbacks run before the tag is set and are noted under
    // "r". Tests with other tags drop them with Take() or add to an inactive object.
    Recorder* Add(SceneObject& object, std::string tag)
    {
        auto* recorder = object.AddComponent<Recorder>();
        recorder->tag = std::move(tag);
        return recorder;
    }
    // Leaves an empty list behind, so calling it twice in a row gives nothing the second time.
    std::vector<std::string> Take() { return std::exchange(g_events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, CallbacksRunInLifecycleOrder)
{
    SceneObject* object = SceneObject::Create("Object");
    Add(*object, "r");
    // Awake and OnEnable run inside AddComponent on an active object; the tag is set afterwards.
    EXPECT_EQ(Take(), (Events{"r:Awake", "r:OnEnable"}));

    Frame();
    EXPECT_EQ(Take(), (Events{"r:Start", "r:Update", "r:LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Events{"r:Update", "r:LateUpdate"}));

    // Switching off calls OnDisable at once, and the frame that follows adds nothing to it.
    object->SetActive(false);
    Frame();
    EXPECT_EQ(Take(), (Events{"r:OnDisable"}));

    object->SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (Events{"r:OnEnable", "r:Update", "r:LateUpdate"})) << "Start runs once";

    Engine::DestroyImmediate(object);
    EXPECT_EQ(Take(), (Events{"r:OnDisable", "r:OnDestroy"}));
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, InactiveObjectsDeferAwakeAndDisabledComponentsSkipEnableAndStart)
{
    SceneObject* object = SceneObject::Create("Object");
    object->SetActive(false);
    Recorder* active = Add(*object, "a");
    Recorder* disabled = Add(*object, "d");
    disabled->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Take().empty()) << "nothing runs on an inactive object";

    object->SetActive(true);
    // The components are handled one after the other, each with Awake and then OnEnable. The
    // disabled one still wakes but is not enabled.
    EXPECT_EQ(Take(), (Events{"a:Awake", "a:OnEnable", "d:Awake"}));
    Frame();
    EXPECT_EQ(Take(), (Events{"a:Start", "a:Update", "a:LateUpdate"}));

    disabled->SetEnabled(true);
    EXPECT_EQ(Take(), (Events{"d:OnEnable"}));
    Frame();
    // The late Start comes before every Update of the frame, even that of the component added
    // first, and the updates all run before the first LateUpdate.
    EXPECT_EQ(Take(), (Events{"d:Start", "a:Update", "d:Update", "a:LateUpdate", "d:LateUpdate"}));
    (void)active;
}

TEST_F(LifecycleTest, DeferredDestroyWaitsForTheEndOfTheFrameImmediateDoesNot)
{
    SceneObject* first = SceneObject::Create("First");
    SceneObject* second = SceneObject::Create("Second");
    Recorder* killer = Add(*first, "k");
    Add(*second, "v");
    Frame();
    Take();

    Ref<SceneObject> victim = second;
    // Captures a Ref by value and not the raw pointer, because the callback runs in later frames
    // too, when the object may be gone.
    killer->onUpdate = [victim] { Engine::Destroy(victim.get()); };
    Frame();
    // Destroyed at the end of the frame: the victim still updates and late-updates in it.
    EXPECT_EQ(Take(), (Events{"k:Update", "v:Update", "k:LateUpdate", "v:LateUpdate", "v:OnDisable", "v:OnDestroy"}));
    EXPECT_FALSE(victim);

    SceneObject* third = SceneObject::Create("Third");
    Add(*third, "w");
    Frame();
    Take();
    Ref<SceneObject> immediate = third;
    killer->onUpdate = [immediate] { Engine::DestroyImmediate(immediate.get()); };
    Frame();
    // "w" was due to update after "k" but is destroyed during k's Update, so it gets neither
    // Update nor LateUpdate in this frame.
    EXPECT_EQ(Take(), (Events{"k:Update", "w:OnDisable", "w:OnDestroy", "k:LateUpdate"}));
    EXPECT_FALSE(immediate);
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime)
{
    SceneObject* object = SceneObject::Create("Object");
    Ref<SceneObject> handle = object;
    app.SetTimeScale(0.5f);
    Engine::Destroy(object, 0.1f); // 0.1 s of scaled time = 200 ms of frames at half speed
    // One frame adds 0.05 s of scaled time, so half of the delay is still left.
    Frame(100ms);
    EXPECT_TRUE(handle);
    Frame(100ms);
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, DestroyingAnObjectTakesItsSubtreeDisablingFirstThenDestroying)
{
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* child = SceneObject::Create("Child", &parent->transform());
    Add(*parent, "p");
    Add(*child, "c");
    Take();
    Ref<SceneObject> childHandle = child;
    Engine::DestroyImmediate(parent);
    // The whole subtree is disabled before any part of it is destroyed, parent first in both
    // passes, so OnDisable can still count on objects that are not yet destroyed.
    EXPECT_EQ(Take(), (Events{"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}));
    EXPECT_FALSE(childHandle);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObjectAndATransformCannotGo)
{
    SceneObject* object = SceneObject::Create("Object");
    Recorder* recorder = Add(*object, "r");
    Take();
    Engine::Destroy(recorder);
    EXPECT_EQ(object->GetComponent<Recorder>(), recorder) << "deferred to the end of the frame";
    Frame();
    // Destroy was called before the first frame, yet the component still gets its Start and a full
    // frame before it goes.
    EXPECT_EQ(Take(), (Events{"r:Start", "r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);

    // Refused with a log entry even in the immediate form, and the object stays alive.
    Engine::DestroyImmediate(&object->transform());
    EXPECT_TRUE(log.Contains("a transform cannot be destroyed"));
    EXPECT_FALSE(object->IsDestroyed());
}

TEST_F(LifecycleTest, AFailingCallbackIsLoggedAndTheFrameGoesOn)
{
    SceneObject* object = SceneObject::Create("Object");
    // Added before the recorder, so its exception comes first. The recorder's Update in the same
    // frame proves that the loop goes on.
    object->AddComponent<Thrower>();
    Add(*object, "r");
    Frame();
    Frame();
    EXPECT_EQ(Take(), (Events{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate", "r:Update",
                              "r:LateUpdate"}));
    EXPECT_TRUE(log.Contains("update failed"));
}

TEST_F(LifecycleTest, ApplicationEventsReachEnabledComponentsOfActiveObjects)
{
    SceneObject* shown = SceneObject::Create("Shown");
    SceneObject* hidden = SceneObject::Create("Hidden");
    Add(*shown, "s");
    Recorder* off = Add(*shown, "o");
    off->SetEnabled(false);
    Add(*hidden, "h");
    hidden->SetActive(false);
    // Drops the events of the setup, including the OnDisable calls made by switching "o" and "h"
    // off.
    Take();
    std::vector<bool> focusEvents;
    app.focusChanged.AddListener([&](bool focus) { focusEvents.push_back(focus); });
    int quitting = 0;
    app.quitting.AddListener([&] { ++quitting; });

    app.SetFocus(false);
    app.SetFocus(false); // no change, no event
    app.SetPaused(true);
    // Just "s" is told: "o" is disabled and "h" sits on an inactive object. No frame has run yet,
    // so these events can come before Start.
    EXPECT_EQ(Take(), (Events{"s:Unfocus", "s:Pause"}));
    EXPECT_EQ(focusEvents, std::vector<bool>{false});

    // Asked during a frame, quitting happens at the frame's end.
    shown->GetComponent<Recorder>()->onUpdate = [this] {
        app.Quit();
        g_events.push_back("asked");
    };
    Frame();
    // "asked" follows the call to Quit directly, so Quit returns at once; LateUpdate still runs,
    // and the quit callback comes last.
    EXPECT_EQ(Take(), (Events{"s:Start", "s:Update", "asked", "s:LateUpdate", "s:Quit"}));
    EXPECT_EQ(quitting, 1);
    EXPECT_TRUE(app.isQuitting());
}

TEST_F(LifecycleTest, RectSizeChangesReachTrackersInTheRenderPhaseOfTheirFrame)
{
    SceneObject* panel = SceneObject::CreateUI("Panel");
    auto* watcher = panel->AddComponent<SizeWatcher>();
    auto* rect = panel->rectTransform();
    Frame();
    EXPECT_EQ(watcher->changes, 0) << "the size when tracking began is no change";

    std::vector<int> seenInLateUpdate;
    // Reads the count in the LateUpdate phase of the same frame. The 0 it sees proves that the
    // report comes after that phase.
    const auto hook = app.AddPhaseHook(Engine::FramePhase::LateUpdate, [&] { seenInLateUpdate.push_back(watcher->changes); });
    rect->SetSizeDelta({200, 100});
    // Two changes before one frame: the count goes up by one, not by two.
    rect->SetSizeDelta({300, 100});
    Frame();
    EXPECT_EQ(watcher->changes, 1) << "changes within one frame are reported once, at its end";
    EXPECT_EQ(seenInLateUpdate, std::vector<int>{0});
    app.RemovePhaseHook(hook);
    rect->SetAnchoredPosition({50, 50});
    Frame();
    EXPECT_EQ(watcher->changes, 1) << "a move is no size change";

    // A disabled tracker hears nothing, and starts again from the size it finds.
    watcher->SetEnabled(false);
    rect->SetSizeDelta({10, 10});
    Frame();
    // Enabling takes the current 10 by 10 as the new starting size, so the change made while
    // disabled is never reported; the next one, to 20 by 10, is.
    watcher->SetEnabled(true);
    Frame();
    EXPECT_EQ(watcher->changes, 1);
    rect->SetSizeDelta({20, 10});
    Frame();
    EXPECT_EQ(watcher->changes, 2);
}

} // namespace

} // namespace EngineTest

// Registers the base alone. The tag and onUpdate are no registered fields, so a copy made with
// Instantiate would have their defaults.
SYS_DEFINE_TYPE(EngineTest::Recorder, "EngineTests.Recorder")
{
    t.Base<Engine::Component>();
}
