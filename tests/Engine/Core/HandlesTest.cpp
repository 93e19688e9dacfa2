/*
 * Checks that a handle to a scene object or component reads as none once its target is destroyed,
 * whichever form the handle has. One test destroys the target while a coroutine waits, another
 * compares the handle types after an immediate destroy, and the last one looks at instance ids.
 */
#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace EngineTest {

using Engine::Ref;
using Engine::SceneObject;

namespace {

class View : public Engine::Component {
public:
    int refreshed = 0;
};

// Not a component type itself, so it shows that a handle can also be held through a plain
// interface.
class IHighlightable {
public:
    virtual ~IHighlightable() = default;
    virtual void Highlight() = 0;
};

class Badge : public Engine::Component, public IHighlightable {
public:
    void Highlight() override { ++highlights; }
    int highlights = 0;
};

using HandlesTest = EngineFixture;

// What view code does: keep a handle across the wait, check it afterwards.
Sys::Task<> RefreshAfter(Sys::Task<> load, Ref<View> view, bool& sawView)
{
    // The view is held as a handle across this wait, so a destroy in the meantime shows in the
    // check below. A raw pointer would dangle.
    co_await load;
    sawView = static_cast<bool>(view);
    if (!view)
        co_return;
    ++view->refreshed;
}

TEST_F(HandlesTest, AnObjectDestroyedWhileATaskWaitsIsNoneAfterTheWait)
{
    SceneObject* object = SceneObject::Create("Panel");
    View* view = object->AddComponent<View>();
    Sys::TaskCompletionSource<> load;
    // Starts as true, so the false expected later must have been written by the coroutine.
    bool sawView = true;
    auto refresh = RefreshAfter(load.Task(), view, sawView);

    Engine::Destroy(object);
    // Destroy is carried out during the frame, so the frame has to run before the task is
    // completed.
    Frame();
    load.SetResult();
    EXPECT_TRUE(refresh.IsCompletedSuccessfully());
    EXPECT_FALSE(sawView);

    // And the same wait with the view still there touches it.
    View* alive = SceneObject::Create("Other")->AddComponent<View>();
    Sys::TaskCompletionSource<> second;
    auto again = RefreshAfter(second.Task(), alive, sawView);
    second.SetResult();
    EXPECT_TRUE(sawView);
    EXPECT_EQ(alive->refreshed, 1);
}

TEST_F(HandlesTest, EveryFormOfHandleReadsAsNoneOnceDestroyed)
{
    SceneObject* object = SceneObject::Create("Badge");
    Badge* badge = object->AddComponent<Badge>();
    Ref<SceneObject> objectRef = object;
    Ref<Badge> badgeRef = badge;
    Ref<IHighlightable> interfaceRef = object->GetComponent<IHighlightable>();
    Ref<Engine::Component> baseRef = badgeRef;
    std::weak_ptr<Badge> field = Engine::WeakOf(badge);
    auto heldStrongly = badgeRef.Lock(); // memory held, life in the scene not

    ASSERT_TRUE(interfaceRef);
    interfaceRef->Highlight();
    EXPECT_EQ(badge->highlights, 1);
    EXPECT_EQ(Engine::Live(field), badge);
    EXPECT_TRUE(baseRef == badge);

    // Takes effect inside the call, so the handles are checked with no frame between.
    Engine::DestroyImmediate(object);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(badgeRef);
    EXPECT_FALSE(interfaceRef);
    EXPECT_TRUE(baseRef == nullptr);
    EXPECT_EQ(badgeRef.get(), nullptr);
    EXPECT_EQ(Engine::Live(field), nullptr);
    // The strong pointer keeps the memory, so the component can still be asked. It reports itself
    // destroyed and no longer belongs to an object.
    EXPECT_TRUE(heldStrongly->IsDestroyed());
    EXPECT_EQ(heldStrongly->sceneObject(), nullptr);
}

TEST_F(HandlesTest, InstanceIdsAreUniqueAcrossObjectsComponentsAndCopies)
{
    auto original = SceneObject::CreateTemplate("Tile");
    SceneObject* copy = Engine::Instantiate(*original);
    EXPECT_NE(original->GetInstanceID(), copy->GetInstanceID());
    // The transform is a component with an id of its own, apart from that of its object.
    EXPECT_NE(copy->GetInstanceID(), copy->transform().GetInstanceID());
    EXPECT_GT(original->GetInstanceID(), 0);
}

} // namespace

} // namespace EngineTest
