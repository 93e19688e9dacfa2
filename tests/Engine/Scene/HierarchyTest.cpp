/*
 * Builds small object trees and checks placement, sibling order, searches, activity, layers, scene
 * changes and the swap of one transform for another. The tests act on the tree directly and read
 * the result back without running a frame, so the effects they check are immediate. Refused
 * operations show up in three ways: a log entry, a null result or an exception.
 */
#include <string>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Layers.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace EngineTest {

using Engine::SceneObject;
using Engine::Transform;
using Sys::Quaternion;
using Sys::Vector3;

namespace {

// Not derived from Component, so it shows that component queries also work by interface.
class IMarker {
public:
    virtual ~IMarker() = default;
    virtual std::string Label() const = 0;
};

class Marker : public Engine::Component, public IMarker {
public:
    // Gives the name of the object the component sits on, which tells the tests where a query
    // found it.
    std::string Label() const override { return name(); }
};

class Other : public Engine::Component {};

using HierarchyTest = EngineFixture;

// Lists the direct children in sibling order; grandchildren are left out.
std::vector<std::string> Names(const Transform& parent)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < parent.childCount(); ++i)
        names.push_back(parent.GetChild(i).sceneObject()->name());
    return names;
}

TEST_F(HierarchyTest, SetParentKeepsWorldOrLocalPlacement)
{
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    // Position, rotation and scale all differ from the defaults, so a conversion that skips one of
    // them or applies them in the wrong order gives wrong numbers below.
    parent->transform().SetLocalScale({2.0f, 2.0f, 2.0f});

    SceneObject* kept = SceneObject::Create("Kept");
    kept->transform().SetPosition({0.0f, 10.0f, 0.0f});
    kept->transform().SetRotation(Quaternion::Euler(0.0f, 0.0f, 45.0f));
    // With true the world placement stays and the local values are worked out anew.
    kept->transform().SetParent(&parent->transform(), true);
    EXPECT_EQ(kept->transform().position(), Vector3(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(kept->transform().rotation(), Quaternion::Euler(0.0f, 0.0f, 45.0f));
    EXPECT_EQ(kept->transform().lossyScale(), Vector3::one);
    // World (0, 10) less the parent's (10, 0) is (-10, 10); turned back by 90 degrees it is (10,
    // 10), and divided by the scale of 2 it is (5, 5).
    EXPECT_EQ(kept->transform().localPosition(), Vector3(5.0f, 5.0f, 0.0f));
    EXPECT_EQ(kept->transform().localScale(), Vector3(0.5f, 0.5f, 0.5f));
    // 45 degrees in the world less the parent's 90 is -45, which is reported as 315.
    EXPECT_NEAR(kept->transform().localEulerAngles().z, 315.0f, 1e-3f);

    SceneObject* moved = SceneObject::Create("Moved");
    moved->transform().SetLocalPosition({0.0f, 10.0f, 0.0f});
    // With false the local values stay and the object moves in the world: (0, 10) scaled by 2 is
    // (0, 20), turned by 90 degrees (-20, 0), and shifted by 10 gives (-10, 0).
    moved->transform().SetParent(&parent->transform(), false);
    EXPECT_EQ(moved->transform().localPosition(), Vector3(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(moved->transform().position(), Vector3(-10.0f, 0.0f, 0.0f));

    // Points go through the chain both ways.
    const Vector3 world = moved->transform().TransformPoint({1.0f, 0.0f, 0.0f});
    // The point is (1, 10) in the parent's space, (2, 20) when scaled, (-20, 2) when turned and
    // (-10, 2) when shifted.
    EXPECT_EQ(world, Vector3(-10.0f, 2.0f, 0.0f));
    EXPECT_EQ(moved->transform().InverseTransformPoint(world), Vector3(1.0f, 0.0f, 0.0f));

    // The new parent is a descendant, which would close a loop. The call is refused with a log
    // entry and the parent stays a root.
    parent->transform().SetParent(&moved->transform());
    EXPECT_TRUE(log.Contains("cannot become a child of itself"));
    EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(HierarchyTest, SiblingOrderFindAndChildAccess)
{
    SceneObject* root = SceneObject::Create("Root");
    for (const char* name : {"A", "B", "C"})
        SceneObject::Create(name, &root->transform());
    Transform& r = root->transform();
    r.GetChild(2).SetAsFirstSibling();
    EXPECT_EQ(Names(r), (std::vector<std::string>{"C", "A", "B"}));
    r.GetChild(0).SetAsLastSibling();
    EXPECT_EQ(Names(r), (std::vector<std::string>{"A", "B", "C"}));
    // The index counts in the list after the move: A is taken out of A, B, C and put back at 1,
    // giving B, A, C.
    r.GetChild(0).SetSiblingIndex(1);
    EXPECT_EQ(Names(r), (std::vector<std::string>{"B", "A", "C"}));
    // An index past the end means the last place and is no error, unlike GetChild below, which
    // throws.
    r.GetChild(0).SetSiblingIndex(99);
    EXPECT_EQ(Names(r), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(r.Find("C")->GetSiblingIndex(), 1u);
    EXPECT_THROW(r.GetChild(3), Sys::ArgumentOutOfRangeException);

    SceneObject::Create("Deep", r.Find("C"));
    EXPECT_EQ(r.Find("C/Deep")->sceneObject()->name(), "Deep");
    // A path that leads nowhere gives null, so the result needs a check before use.
    EXPECT_EQ(r.Find("C/Missing"), nullptr);
    EXPECT_EQ(r.Find("Deep"), nullptr) << "only direct children by name";

    // Roots of a scene have a sibling order too.
    SceneObject* second = SceneObject::Create("Second");
    // Root was created first, so without this call it would lead the list.
    second->transform().SetAsFirstSibling();
    EXPECT_EQ(app.activeScene().GetRootObjects().front(), second);
}

TEST_F(HierarchyTest, ComponentQueriesWalkTheTreeInHierarchyOrder)
{
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A", &root->transform());
    SceneObject* a1 = SceneObject::Create("A1", &a->transform());
    SceneObject* b = SceneObject::Create("B", &root->transform());
    a1->AddComponent<Marker>();
    b->AddComponent<Marker>();
    a->AddComponent<Other>();
    // Takes A1 out of the active tree as well, although A1 itself stays switched on. B is then the
    // one active marker.
    a->SetActive(false);

    EXPECT_EQ(root->GetComponentInChildren<Marker>()->name(), "B") << "inactive ones are skipped";
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->name(), "A1");
    std::vector<IMarker*> markers;
    // The search goes depth first: A1, below the first child, comes before B, the second child,
    // although B is nearer to the root.
    root->GetComponentsInChildren<IMarker>(markers, true);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->Label(), "A1");
    EXPECT_EQ(markers[1]->Label(), "B");
    EXPECT_EQ(a1->GetComponentInParent<Other>(true), a->GetComponent<Other>());
    // The parent search skips inactive objects by default too, and A is inactive.
    EXPECT_EQ(a1->GetComponentInParent<Other>(), nullptr);
    EXPECT_EQ(b->GetComponent<IMarker>()->Label(), "B");
}

TEST_F(HierarchyTest, ActivityPropagatesAndLayersSetRecursively)
{
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = SceneObject::Create("Child", &root->transform());
    SceneObject* grandchild = SceneObject::Create("Grandchild", &child->transform());
    child->SetActive(false);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    // An object's own switch does not change when an ancestor is switched off; activeInHierarchy
    // needs the whole chain to be on.
    EXPECT_TRUE(grandchild->activeSelf());
    root->SetActive(false);
    // The child is on again, but the root is still off, so the grandchild stays inactive until the
    // root follows.
    child->SetActive(true);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(grandchild->activeInHierarchy());

    child->SetActive(false);
    const std::int32_t ui = Engine::Layers::NameToLayer("UI");
    EXPECT_EQ(ui, 5);
    root->SetLayer(ui, true);
    EXPECT_EQ(grandchild->layer(), ui) << "inactive objects included";
    // Without the second argument the layer is set on this object alone, so the grandchild keeps
    // its own.
    child->SetLayer(0);
    EXPECT_EQ(grandchild->layer(), ui);
}

TEST_F(HierarchyTest, SurvivingObjectsOutliveTheirScene)
{
    SceneObject* keeper = SceneObject::Create("Keeper");
    SceneObject* part = SceneObject::Create("Part", &keeper->transform());
    SceneObject* doomed = SceneObject::Create("Doomed");
    // The Ref turns false when the object is destroyed, so it can be tested afterwards, which the
    // raw pointer cannot.
    Engine::Ref<SceneObject> doomedRef = doomed;
    part->MarkSurviveSceneChange(); // marks its root
    EXPECT_TRUE(keeper->survivesSceneChange());
    EXPECT_TRUE(part->survivesSceneChange());

    Engine::Scene& next = app.CreateScene("Next");
    // Taken before the switch, because activeScene() returns the new scene afterwards.
    Engine::Scene& old = app.activeScene();
    app.SetActiveScene(next);
    app.UnloadScene(old);
    EXPECT_FALSE(doomedRef);
    EXPECT_TRUE(keeper->activeInHierarchy());
    EXPECT_EQ(&app.activeScene(), &next);
    EXPECT_EQ(app.FindScene("Main"), nullptr);
    EXPECT_THROW(app.UnloadScene(app.persistentScene()), Sys::InvalidOperationException);
}

TEST_F(HierarchyTest, ARectTransformReplacesAPlainOneKeepingPlacementAndChildren)
{
    SceneObject* object = SceneObject::Create("Panel");
    SceneObject* child = SceneObject::Create("Child", &object->transform());
    object->transform().SetLocalPosition({3.0f, 4.0f, 5.0f});
    // The plain transform is destroyed by the swap, so pointers and references to it taken earlier
    // must not be used after AddComponent.
    Engine::Ref<Transform> old = &object->transform();
    auto* rect = object->AddComponent<Engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_FALSE(old);
    EXPECT_EQ(&object->transform(), rect);
    EXPECT_EQ(rect->localPosition(), Vector3(3.0f, 4.0f, 5.0f));
    // The child's link is moved to the new transform; otherwise it would still lead to the
    // destroyed one.
    EXPECT_EQ(child->transform().parent(), rect);
    EXPECT_EQ(object->AddComponent<Engine::RectTransform>(), nullptr) << "only one transform";
}

} // namespace

} // namespace EngineTest
