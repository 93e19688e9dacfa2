#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Input/HitTester.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"

namespace {

using namespace EngineTest;
using Engine::Canvas;
using Engine::SceneObject;

// Takes pointer hits over its whole rect.
class Target final : public Engine::Component, public Engine::IRaycastTarget {
public:
    bool IsRaycastTarget() const override { return true; }
};

std::string Names(const std::vector<Engine::CanvasDrawItem>& items)
{
    std::string s;
    for (const auto& item : items)
        s += item.object->name() + " ";
    return s;
}

std::string Names(const std::vector<Engine::RaycastHit>& hits)
{
    std::string s;
    for (const auto& hit : hits)
        s += hit.object->name() + " ";
    return s;
}

// Two root canvases A and B (B later among the roots, both at order 0); under A: a1, the nested
// canvas N with n1 under it, then a2; b1 under B. Every element covers the same 100 x 100 square.
class CanvasSortingTest : public EngineFixture {
protected:
    Canvas* a = Root("A");
    SceneObject* a1 = Element("a1", a->sceneObject());
    Canvas* n = Element("N", a->sceneObject())->AddComponent<Canvas>();
    SceneObject* n1 = Element("n1", n->sceneObject());
    SceneObject* a2 = Element("a2", a->sceneObject());
    Canvas* b = Root("B");
    SceneObject* b1 = Element("b1", b->sceneObject());

    static Canvas* Root(const char* name) { return SceneObject::Create(name)->AddComponent<Canvas>(); }
    // Centred on (100, 100) of the screen: directly under a root canvas, or on its parent square.
    static SceneObject* Element(const char* name, SceneObject* parent)
    {
        const bool nested = parent->GetComponent<Target>() != nullptr;
        SceneObject* object = SceneObject::CreateUI(name, parent->rectTransform());
        auto* rect = object->rectTransform();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetSizeDelta({100, 100});
        rect->SetAnchoredPosition(nested ? Sys::Vector2(50, 50) : Sys::Vector2(100, 100));
        object->AddComponent<Target>();
        return object;
    }
};

TEST_F(CanvasSortingTest, ANestedCanvasWithOverrideSortingIsDrawnAndHitByItsOwnOrder)
{
    struct Case {
        const char* what;
        bool overrideSorting;
        int order;
        bool enabled;
        const char* drawn; // back to front
    };
    const std::vector<Case> cases{
        {"without override it is part of A, in tree order", false, 5, true, "A a1 N n1 a2 B b1 "},
        {"order 1 puts it and its subtree in front of every order-0 canvas", true, 1, true, "A a1 a2 B b1 N n1 "},
        {"an equal order keeps tree order: after A, before B", true, 0, true, "A a1 a2 N n1 B b1 "},
        {"a lower order puts it behind its own root canvas", true, -1, true, "N n1 A a1 a2 B b1 "},
        {"a disabled nested canvas sorts nothing", true, 1, false, "A a1 N n1 a2 B b1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        n->SetOverrideSorting(c.overrideSorting);
        n->SetSortingOrder(c.order);
        n->SetEnabled(c.enabled);
        Frame();
        EXPECT_EQ(Names(Canvas::DrawOrder()), c.drawn);

        // Hits are the draw order reversed (the root canvases themselves take no hits).
        std::string reversed;
        const auto items = Canvas::DrawOrder();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->object->GetComponent<Target>())
                reversed += it->object->name() + " ";
        }
        EXPECT_EQ(Names(Engine::HitTester::RaycastAll({100, 100})), reversed);
    }
}

TEST_F(CanvasSortingTest, ElementsKnowTheCanvasThatPlacesThem)
{
    Canvas* inner = Element("inner", n1)->AddComponent<Canvas>(); // nested again, no override
    n->SetOverrideSorting(true);
    n->SetSortingOrder(1);
    Frame();
    EXPECT_EQ(n->sortingCanvas(), n);
    EXPECT_EQ(inner->sortingCanvas(), n);
    EXPECT_EQ(a->sortingCanvas(), a);
    EXPECT_EQ(Canvas::CanvasesInDrawOrder(), (std::vector<Canvas*>{a, b, n}));
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(), (std::vector<Canvas*>{a, b}));

    const auto hits = Engine::HitTester::RaycastAll({100, 100});
    ASSERT_EQ(hits.size(), 6u);
    EXPECT_EQ(hits[0].object->name(), "inner");
    EXPECT_EQ(hits[0].canvas, n);
    EXPECT_EQ(hits.back().canvas, a);

    // Turning override off puts the whole subtree back into A's tree order.
    n->SetOverrideSorting(false);
    EXPECT_EQ(inner->sortingCanvas(), a);
    EXPECT_EQ(Names(Canvas::DrawOrder()), "A a1 N n1 inner a2 B b1 ");
}

} // namespace
