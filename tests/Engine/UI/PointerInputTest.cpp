/*
 * Feeds presses, moves and releases into the input system and checks which scene objects are hit
 * and which events reach them, in what order. Injected input is queued and handled in the next
 * frame, so a test injects first, runs a frame and then looks at click counters or event logs. Hit
 * testing is also called directly, without any input. The covered rules are canvas order, masks,
 * groups, the drag threshold, lost clicks, failing handlers, destroyed targets and clicks in a
 * row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Input/HitTester.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Rendering/Camera.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectMask.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Engine/UI/UiTest.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using namespace EngineTest;
using Engine::SceneObject;
using Sys::Vector2;

// Records every pointer event it gets, with the frame and the dragging flag.
class Recorder final : public Engine::Component,
                       public Engine::IPointerEnterHandler,
                       public Engine::IPointerExitHandler,
                       public Engine::IPointerDownHandler,
                       public Engine::IPointerUpHandler,
                       public Engine::IPointerClickHandler,
                       public Engine::IBeginDragHandler,
                       public Engine::IDragHandler,
                       public Engine::IEndDragHandler {
public:
    // Borrowed from the test, which must set it before the first event arrives and keep it alive
    // as long as events can come.
    std::vector<std::string>* log = nullptr;
    // Writes entries such as "Inner:down", or "Inner:drag*" while the pointer is dragging.
    void Note(const char* what, const Engine::PointerEventData& d)
    {
        log->push_back(name() + ":" + what + (d.dragging ? "*" : ""));
    }
    void OnPointerEnter(Engine::PointerEventData& d) override { Note("enter", d); }
    void OnPointerExit(Engine::PointerEventData& d) override { Note("exit", d); }
    void OnPointerDown(Engine::PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(Engine::PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(Engine::PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(Engine::PointerEventData& d) override { Note("begin", d); }
    void OnDrag(Engine::PointerEventData& d) override { Note("drag", d); }
    void OnEndDrag(Engine::PointerEventData& d) override { Note("end", d); }
};

class InputSystemTest : public EngineFixture {
protected:
    // Built on the fixture's app. As a member of the derived class it is created after the base
    // and destroyed before it, so the app outlives it.
    Engine::InputSystem input{app};

    Engine::Canvas* MakeCanvas() { return SceneObject::Create("Canvas")->AddComponent<Engine::Canvas>(); }
    // A 200 x 100 element centred at `centre` (in the overlay canvas's pixels) with an image.
    SceneObject* Box(const std::string& name, Engine::Transform* parent, Vector2 centre, Vector2 size = {200, 100})
    {
        // The centre is counted from the parent's bottom left corner, so (400, 400) is the middle
        // of an 800 x 800 parent.
        return ImageBox(name, parent, centre, size);
    }
};

TEST_F(InputSystemTest, ATapOnAButtonClicksItOnceInTheNextFrame)
{
    Engine::Canvas* canvas = MakeCanvas();
    SceneObject* panel = Box("Panel", canvas->rectTransform(), {540, 960}, {800, 800});
    SceneObject* buttonObject = Box("Button", panel->rectTransform(), {400, 400});
    auto* button = buttonObject->AddComponent<Engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frame();

    // Taken from the object itself, because the centre given to Box is relative to the panel.
    const Sys::Vector3 centre = buttonObject->transform().position();
    input.InjectTap({centre.x, centre.y});
    EXPECT_EQ(clicks, 0) << "injected input waits for the Input phase";
    Frame();
    EXPECT_EQ(clicks, 1);
    // Press and release came in the same frame, so both flags are set together and no touch is
    // left.
    EXPECT_TRUE(input.clickAction().WasPressedThisFrame());
    EXPECT_TRUE(input.clickAction().WasReleasedThisFrame());
    EXPECT_EQ(input.touchCount(), 0);
    Frames(3);
    EXPECT_EQ(clicks, 1);
    // The flags hold for one frame and are gone again after the next ones.
    EXPECT_FALSE(input.clickAction().WasReleasedThisFrame());

    // A tap beside the button hits the panel, which has no click handler.
    input.InjectTap({centre.x + 150, centre.y});
    // The button reaches 100 to each side of its centre, so 150 misses it but stays on the panel.
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputSystemTest, AMaskKeepsPointersFromWhatItClipsAway)
{
    Engine::Canvas* canvas = MakeCanvas();
    // A 200 x 200 masked viewport at (100..300, 100..300); its item spans (250..450, 150..250).
    SceneObject* viewport = Box("Viewport", canvas->rectTransform(), {200, 200}, {200, 200});
    auto* mask = viewport->AddComponent<Engine::RectMask>();
    // Its left edge is 100 + 250 - 100 = 250, so the part beyond x = 300 lies outside the
    // viewport.
    SceneObject* item = Box("Item", viewport->rectTransform(), {250, 100}, {200, 100});
    int clicks = 0;
    item->AddComponent<Engine::Button>()->onClick.AddListener([&] { ++clicks; });
    Frame();

    struct Case {
        Vector2 point;
        bool maskOn;
        int clicks;
    };
    // The last two cases tap the same point, so the mask alone decides between no click and one.
    const Case cases[] = {
        {{280, 200}, true, 1},  // inside the mask and the item
        {{400, 200}, true, 0},  // on the item, clipped away
        {{400, 200}, false, 1}, // a disabled mask clips nothing
    };
    for (const Case& c : cases) {
        mask->SetEnabled(c.maskOn);
        // Reset for each case, so the expected counts do not add up.
        clicks = 0;
        input.InjectTap(c.point);
        Frame();
        EXPECT_EQ(clicks, c.clicks) << c.point.x << ", mask " << c.maskOn;
    }
}

TEST_F(InputSystemTest, ACameraCanvasIsHitThroughItsCameraAtScreenOrWorldPoints)
{
    SceneObject* eye = SceneObject::Create("Main Camera");
    eye->transform().SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Engine::Camera>();
    Engine::Canvas* canvas = MakeCanvas();
    canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    // With the camera at z -10, the canvas lies on the plane z = 0.
    canvas->SetPlaneDistance(10);
    SceneObject* buttonObject = Box("Button", canvas->rectTransform(), {100, 100});
    auto* button = buttonObject->AddComponent<Engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frame();

    const auto hits = Engine::HitTester::RaycastAll({100, 100});
    ASSERT_EQ(hits.size(), 1u);
    // The hit reports where the ray meets the canvas, which for this screen point is the button's
    // centre.
    EXPECT_TRUE(Near(hits[0].worldPosition, buttonObject->transform().position()));
    input.InjectTap({100, 100});
    Frame();
    const Sys::Vector3 world = buttonObject->transform().position();
    // World points go through the given camera back to the screen, so this pair must hit the same
    // button as the tap.
    input.InjectPressWorld(world, camera);
    input.InjectReleaseWorld(world, camera);
    Frame();
    // One click from the screen tap and one from the world press and release.
    EXPECT_EQ(clicks, 2);
    // The pointer's data can still be read after its release.
    ASSERT_NE(input.pointer(0), nullptr);
    EXPECT_TRUE(Near(input.pointer(0)->worldPosition, world));
    // The button spans 0 to 200 by 50 to 150, so this point misses it.
    input.InjectTap({400, 400});
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(InputSystemTest, HitTestingListsElementsFrontMostFirstAndHonoursGroupsAndTargets)
{
    Engine::Canvas* back = MakeCanvas();
    Engine::Canvas* front = MakeCanvas();
    front->SetSortingOrder(1);
    SceneObject* a = Box("A", back->rectTransform(), {100, 100});
    SceneObject* b = Box("B", back->rectTransform(), {100, 100});
    SceneObject* c = Box("C", front->rectTransform(), {100, 100});
    // (100, 50) is the middle of its 200 x 100 parent, so all four boxes share the centre (100,
    // 100).
    SceneObject* d = Box("D", b->rectTransform(), {100, 50});

    // Joins the hit names in the order given, so one string checks both the content and the order.
    auto names = [](const std::vector<Engine::RaycastHit>& hits) {
        std::string s;
        for (const auto& hit : hits)
            s += hit.object->name();
        return s;
    };
    // C lies on the canvas with the higher order, D is drawn over its parent B, and B comes after
    // its sibling A.
    EXPECT_EQ(names(Engine::HitTester::RaycastAll({100, 100})), "CDBA");
    EXPECT_EQ(names(Engine::HitTester::RaycastAll({500, 500})), "");

    c->GetComponent<Engine::Image>()->SetRaycastTarget(false);
    auto* group = b->AddComponent<Engine::CanvasGroup>();
    group->SetBlocksRaycasts(false);
    // C is out because its image is no raycast target.
    EXPECT_EQ(names(Engine::HitTester::RaycastAll({100, 100})), "A") << "the group covers B and D";
    group->SetBlocksRaycasts(true);
    group->SetInteractable(false);
    EXPECT_EQ(names(Engine::HitTester::RaycastAll({100, 100})), "DBA") << "interactable does not stop hits";
    d->SetActive(false);
    a->GetComponent<Engine::Image>()->SetEnabled(false);
    // An inactive object and one with a disabled image take no hits, which leaves B.
    EXPECT_EQ(names(Engine::HitTester::RaycastAll({100, 100})), "B");
}

TEST_F(InputSystemTest, ADragSendsItsEventsInOrderAndEndsAfterThePointerUp)
{
    Engine::Canvas* canvas = MakeCanvas();
    SceneObject* box = Box("Box", canvas->rectTransform(), {300, 300}, {400, 400});
    // Spans 250 to 350 on both axes, within Box at 100 to 500; the moves below are chosen by these
    // edges.
    SceneObject* inner = Box("Inner", box->rectTransform(), {200, 200}, {100, 100});
    std::vector<std::string> log;
    box->AddComponent<Recorder>()->log = &log;
    inner->AddComponent<Recorder>()->log = &log;
    Frame();

    input.InjectPress({300, 300});
    Frame();
    // Enter goes to both, the outer one first, while the press goes to the inner one alone.
    EXPECT_EQ(log, (std::vector<std::string>{"Box:enter", "Inner:enter", "Inner:down"}));
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_TRUE(input.clickAction().WasPressedThisFrame());
    log.clear();

    input.InjectMove({305, 300}); // under the threshold
    // A move of 5 pixels neither starts a drag nor crosses an edge, so nothing is logged.
    Frame();
    EXPECT_FALSE(input.clickAction().WasPressedThisFrame());
    EXPECT_TRUE(log.empty());
    input.InjectMove({400, 300}); // leaves Inner, stays in Box
    // The release lies 20 pixels beyond the last move, which accounts for the second drag event in
    // the log.
    input.InjectRelease({420, 300});
    Frame();
    // The pressed element keeps getting the drag although the pointer has left it. Its exit has no
    // star, as it comes before the drag begins, and Box leaves last, when the touch is gone.
    EXPECT_EQ(log, (std::vector<std::string>{"Inner:exit", "Inner:begin*", "Inner:drag*", "Inner:drag*", "Inner:up*",
                                             "Inner:end*", "Box:exit"}))
        << "no click after a drag; the lifted touch hovers nothing";
    EXPECT_EQ(input.touchCount(), 0);
    const Engine::PointerEventData* data = input.pointer(0);
    ASSERT_NE(data, nullptr);
    // The dragging flag is cleared after the end event, while the last position and the press
    // position stay readable.
    EXPECT_FALSE(data->dragging);
    EXPECT_EQ(data->position, Vector2(420, 300));
    EXPECT_EQ(data->pressPosition, Vector2(300, 300));
}

TEST_F(InputSystemTest, AReleaseOffThePressedElementDoesNotClick)
{
    Engine::Canvas* canvas = MakeCanvas();
    auto* left = Box("Left", canvas->rectTransform(), {100, 100})->AddComponent<Engine::Button>();
    auto* right = Box("Right", canvas->rectTransform(), {400, 100})->AddComponent<Engine::Button>();
    // The way from one button to the other is 300 pixels. With the threshold above that it is no
    // drag, so the missing click can only come from releasing elsewhere.
    input.SetDragThreshold(1000);
    int leftClicks = 0, rightClicks = 0;
    left->onClick.AddListener([&] { ++leftClicks; });
    right->onClick.AddListener([&] { ++rightClicks; });
    input.InjectPress({100, 100});
    input.InjectRelease({400, 100});
    Frame();
    EXPECT_EQ(leftClicks + rightClicks, 0);
}

TEST_F(InputSystemTest, AThrowingHandlerIsLoggedAndInputGoesOn)
{
    Engine::Canvas* canvas = MakeCanvas();
    auto* button = Box("Button", canvas->rectTransform(), {100, 100})->AddComponent<Engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] {
        // Counted before the throw, so the handler's calls show even though it fails.
        ++clicks;
        throw Sys::InvalidOperationException("boom");
    });
    input.InjectTap({100, 100});
    // A second tap in the same frame shows that the rest of the queue is still handled after the
    // first handler threw.
    input.InjectTap({100, 100});
    Frame();
    EXPECT_EQ(clicks, 2);
    // This is the fixture's log of messages; other tests here hide it behind a local of the same
    // name.
    EXPECT_TRUE(log.Contains("pointer click on 'Button'"));
}

TEST_F(InputSystemTest, ADestroyedPressTargetGetsNoMoreEvents)
{
    Engine::Canvas* canvas = MakeCanvas();
    SceneObject* box = Box("Box", canvas->rectTransform(), {100, 100});
    std::vector<std::string> log;
    box->AddComponent<Recorder>()->log = &log;
    input.InjectPress({100, 100});
    Frame();
    // The box goes between press and release, while the pointer still has it as its pressed
    // element.
    Engine::DestroyImmediate(box);
    input.InjectRelease({100, 100});
    Frame();
    // Neither an up, a click nor an exit follows the destruction.
    EXPECT_EQ(log, (std::vector<std::string>{"Box:enter", "Box:down"}));
}

TEST_F(InputSystemTest, AScrollViewIsDraggedThroughItsChildrenAndAClickOnAChildIsLostToTheDrag)
{
    Engine::Canvas* canvas = MakeCanvas();
    SceneObject* view = Box("Scroll", canvas->rectTransform(), {540, 960}, {200, 200});
    auto* scroll = view->AddComponent<Engine::ScrollRect>();
    // Without limits or inertia the content moves by exactly the dragged distance and stops with
    // the release.
    scroll->SetMovementType(Engine::MovementType::Unrestricted);
    scroll->SetInertia(false);
    scroll->SetHorizontal(false);
    SceneObject* content = SceneObject::CreateUI("Content", view->rectTransform());
    content->rectTransform()->SetSizeDelta({200, 600});
    scroll->SetContent(content->rectTransform());
    // Large enough to stay under the pointer for the whole drag, so the click is lost to the drag
    // and not to a release beside the button.
    SceneObject* item = Box("Item", content->rectTransform(), {0, 0}, {10000, 10000});
    auto* button = item->AddComponent<Engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frame();
    const Vector2 start = content->rectTransform()->anchoredPosition();

    input.InjectPress({540, 960});
    input.InjectMove({540, 1000}); // the drag begins here: the scroll view counts from this point
    input.InjectMove({545, 1040});
    input.InjectRelease({545, 1040});
    Frame();
    // 1040 - 1000 = 40: the 40 pixels before the drag began are not made up for, and the 5
    // sideways are ignored.
    EXPECT_EQ(content->rectTransform()->anchoredPosition(), start + Vector2(0, 40)) << "only vertical";
    EXPECT_EQ(clicks, 0);
}

// Notes the click count each down and click event carries, as "<name><event><count>".
class ClickCounter final : public Engine::Component,
                           public Engine::IPointerDownHandler,
                           public Engine::IPointerClickHandler,
                           public Engine::IDragHandler {
public:
    // Borrowed from the test and must be set before the first event.
    std::string* log = nullptr;
    void OnPointerDown(Engine::PointerEventData& d) override { Note("d", d); }
    void OnPointerClick(Engine::PointerEventData& d) override { Note("c", d); }
    void Note(const char* what, const Engine::PointerEventData& d)
    {
        *log += name() + what + std::to_string(d.clickCount) + " ";
    }
    // Does nothing itself, but makes the object a drag handler, which the case with a drag relies
    // on.
    void OnDrag(Engine::PointerEventData&) override {}
};

// Takes only down events (no click handler), as views that time their own taps do.
class DownOnly final : public Engine::Component, public Engine::IPointerDownHandler {
public:
    // Shares the test's string with the click counters, so the entries of all objects stay in the
    // order of their arrival.
    std::string* log = nullptr;
    void OnPointerDown(Engine::PointerEventData& d) override
    {
        *log += name() + "d" + std::to_string(d.clickCount) + " ";
    }
};

TEST_F(InputSystemTest, PressesInQuickSuccessionOnOneObjectCountAsClicksInARow)
{
    struct Press {
        char target;   // 'A', 'B' (click handlers) or 'C' (down only)
        int afterMs;   // unscaled time since the previous press (the first one: since the case before)
        // When set, the pointer moves 40 pixels between press and release.
        bool drag = false;
    };
    struct Case {
        const char* what;
        float timeScale;
        std::vector<Press> presses;
        const char* expected;
    };
    // The cases place the interval at 300 ms: 299 still counts, 300 does not. A first wait of 1000
    // ms keeps a case from continuing the row of the one before it.
    const std::vector<Case> cases{
        {"three quick taps", 1.0f, {{'A', 1000}, {'A', 200}, {'A', 200}}, "Ad1 Ac1 Ad2 Ac2 Ad3 Ac3 "},
        {"just inside the interval", 1.0f, {{'A', 1000}, {'A', 299}}, "Ad1 Ac1 Ad2 Ac2 "},
        {"exactly the interval starts a new row", 1.0f, {{'A', 1000}, {'A', 300}}, "Ad1 Ac1 Ad1 Ac1 "},
        {"another object breaks the row", 1.0f, {{'A', 1000}, {'B', 100}, {'A', 100}}, "Ad1 Ac1 Bd1 Bc1 Ad1 Ac1 "},
        {"a drag breaks the row", 1.0f, {{'A', 1000, true}, {'A', 100}}, "Ad1 Ad1 Ac1 "},
        {"unscaled time counts", 2.0f, {{'A', 1000}, {'A', 200}}, "Ad1 Ac1 Ad2 Ac2 "},
        {"paused time still counts", 0.0f, {{'A', 1000}, {'A', 400}}, "Ad1 Ac1 Ad1 Ac1 "},
        {"objects that take only down events count too", 1.0f, {{'C', 1000}, {'C', 100}}, "Cd1 Cd2 "},
    };
    Engine::Canvas* canvas = MakeCanvas();
    std::string log;
    for (const char* name : {"A", "B"})
        Box(name, canvas->rectTransform(), {name[0] == 'A' ? 100.0f : 400.0f, 100})->AddComponent<ClickCounter>()->log =
            &log;
    Box("C", canvas->rectTransform(), {700, 100})->AddComponent<DownOnly>()->log = &log;
    // The three boxes are 200 wide and centred at x 100, 400 and 700, so they do not overlap.
    auto at = [](char target) { return Vector2(target == 'A' ? 100.0f : target == 'B' ? 400.0f : 700.0f, 100); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At scale 2 the 200 ms would be 400 of scaled time and break the row; at scale 0 the 400
        // ms would be none and continue it. Both expected results hold only for unscaled time.
        app.SetTimeScale(c.timeScale);
        log.clear();
        for (const Press& press : c.presses) {
            input.InjectPress(at(press.target));
            if (press.drag)
                input.InjectMove(at(press.target) + Vector2(40, 0));
            // Released where the move ended, still inside the box, so it is the drag that costs
            // the click.
            input.InjectRelease(at(press.target) + (press.drag ? Vector2(40, 0) : Vector2()));
            // The frame's length is the time since the previous press, because every press is
            // handled in a frame of its own.
            Frame(std::chrono::milliseconds(press.afterMs)); // handled in this frame's Input phase
        }
        EXPECT_EQ(log, c.expected);
    }
    const Engine::PointerEventData* data = input.pointer(0);
    ASSERT_NE(data, nullptr);
    // The click time is kept in unscaled time as well, so the time scale of the last case does not
    // matter.
    EXPECT_EQ(data->clickTime, app.time().unscaledTime) << "the time of the last press";
}

} // namespace
