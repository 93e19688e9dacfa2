/*
 * Checks how canvases size and place themselves on the screen or in a camera's view, how canvas
 * groups combine, what the screen reports, and how a scroll view maps its content. The expected
 * numbers rest on a start size of 1080 x 1920 pixels. Changes to the screen, the scaler and the
 * scroll position are followed by a frame where the result is worked out in the update, while
 * positions set directly are read back at once.
 */
#include <cmath>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Rendering/Camera.h"
#include "Engine/Runtime/Screen.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectTransformUtility.h"
#include "Engine/UI/ScrollRect.h"

namespace EngineTest {

using Engine::Camera;
using Engine::Canvas;
using Engine::RectTransform;
using Engine::SceneObject;
using Sys::Vector2;
using Sys::Vector3;

namespace {

class CanvasTest : public EngineFixture {
protected:
    Canvas* MakeCanvas() { return SceneObject::Create("Canvas")->AddComponent<Canvas>(); }
    // A 100 x 100 element at the bottom left of its parent.
    RectTransform* Corner(RectTransform* parent)
    {
        RectTransform* rect = SceneObject::CreateUI("Corner", parent)->rectTransform();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({100, 100});
        return rect;
    }
    // At z -10 the camera has the plane z = 0 exactly 10 units in front of it, which is the depth
    // the camera tests expect. The tag belongs to the lookup through Camera::main().
    Camera* MakeCamera()
    {
        SceneObject* object = SceneObject::Create("Main Camera");
        object->SetTag("MainCamera");
        object->transform().SetPosition({0, 0, -10});
        return object->AddComponent<Camera>();
    }
};

TEST_F(CanvasTest, AnOverlayCanvasCoversTheScreenInPixels)
{
    Canvas* canvas = MakeCanvas();
    RectTransform* root = canvas->rectTransform();
    ASSERT_NE(root, nullptr) << "a canvas brings its rect transform";
    EXPECT_EQ(root->rect().size(), Vector2(1080, 1920));
    RectTransform* corner = Corner(root);
    // Index 0 is the bottom left corner and index 2 the top right one.
    auto corners = corner->GetWorldCorners();
    EXPECT_EQ(corners[0], Vector3(0, 0, 0));
    EXPECT_EQ(corners[2], Vector3(100, 100, 0));
    // An overlay canvas has no camera, so the screen point is tested with a null one.
    EXPECT_TRUE(Engine::RectTransformUtility::RectangleContainsScreenPoint(*corner, {50, 50}, nullptr));
    EXPECT_FALSE(Engine::RectTransformUtility::RectangleContainsScreenPoint(*corner, {150, 50}, nullptr));

    Engine::Screen::SetSize(1920, 1080);
    Frame();
    EXPECT_EQ(root->rect().size(), Vector2(1920, 1080));
    // The root's position is its centre, half of 1920 x 1080, although its corner stays at the
    // origin.
    EXPECT_EQ(root->position(), Vector3(960, 540, 0));

    auto* scaler = canvas->sceneObject()->AddComponent<Engine::CanvasScaler>();
    scaler->SetScaleMode(Engine::ScaleMode::ScaleWithScreenSize);
    // Both axes give the same factor, 1920 / 960 = 2 and 1080 / 540 = 2, so the result does not
    // depend on which axis the scaler matches.
    scaler->SetReferenceResolution({960, 540});
    Frame();
    EXPECT_EQ(canvas->scaleFactor(), 2.0f);
    EXPECT_EQ(root->rect().size(), Vector2(960, 540));
    corners = corner->GetWorldCorners();
    EXPECT_EQ(corners[2], Vector3(200, 200, 0)) << "100 canvas units are 200 pixels";
}

TEST_F(CanvasTest, ACameraCanvasFillsTheCamerasViewAndPointsMapBothWays)
{
    Camera* camera = MakeCamera();
    EXPECT_EQ(Camera::main(), camera);
    // Orthographic, 5 units up and down; 1080 x 1920 gives 2.8125 units to each side.
    EXPECT_TRUE(Near(camera->WorldToScreenPoint({2.8125f, 5.0f, 0.0f}), {1080, 1920, 10}));
    // The z of a screen point is the distance from the camera: -10 + 10 puts the screen's centre
    // at the world origin.
    EXPECT_TRUE(Near(camera->ScreenToWorldPoint({540, 960, 10}), {0, 0, 0}));
    // Viewport coordinates run from 0 to 1: x 0 is the middle, y -5 the lower edge, and the depth
    // is 3 - (-10) = 13.
    EXPECT_TRUE(Near(camera->WorldToViewportPoint({0, -5, 3}), {0.5f, 0, 13}));

    Canvas* canvas = MakeCanvas();
    canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    // Puts the canvas on the plane z = -10 + 10 = 0, hence the zero z of the corners below.
    canvas->SetPlaneDistance(10);
    EXPECT_EQ(canvas->eventCamera(), camera);
    RectTransform* corner = Corner(canvas->rectTransform());
    const auto corners = corner->GetWorldCorners();
    EXPECT_TRUE(Near(corners[0], {-2.8125f, -5.0f, 0.0f}));
    // The canvas is scaled down to fit the view, where 1920 pixels are 10 world units, but 100
    // canvas units still show as 100 pixels.
    EXPECT_TRUE(Near(camera->WorldToScreenPoint(corners[2]), {100, 100, 10}));

    Vector2 local;
    // The element's pivot is its bottom left corner, which lies at the screen's origin, so local
    // and screen coordinates agree.
    ASSERT_TRUE(Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*corner, {25, 75}, camera, local));
    EXPECT_TRUE(Near(local, {25, 75}));

    // A perspective camera with a 90 degree view sees as far up as it is away.
    camera->SetOrthographic(false);
    // Half of 90 degrees has a tangent of 1, so at depth 10 the view reaches 10 units up and y =
    // 10 lands on the top edge, 1920.
    camera->SetFieldOfView(90);
    EXPECT_TRUE(Near(camera->WorldToScreenPoint({0, 10, 0}), {540, 1920, 10}, 0.01f));
}

TEST_F(CanvasTest, RootCanvasesDrawBySortingOrderThenTreeOrder)
{
    Canvas* back = MakeCanvas();
    Canvas* front = MakeCanvas();
    Canvas* popup = MakeCanvas();
    SceneObject::CreateUI("Nested", back->rectTransform())->AddComponent<Canvas>();
    popup->SetSortingOrder(10);
    // Back was created first, so without this move it would come before front, as both have the
    // default order. The nested canvas is no root and must not show up in the list.
    front->transform()->SetAsFirstSibling();
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(), (std::vector<Canvas*>{front, back, popup}));
}

TEST_F(CanvasTest, CanvasGroupsNestDownTheTree)
{
    SceneObject* outer = SceneObject::CreateUI("Outer");
    SceneObject* inner = SceneObject::CreateUI("Inner", outer->rectTransform());
    SceneObject* leaf = SceneObject::CreateUI("Leaf", inner->rectTransform());
    auto* outerGroup = outer->AddComponent<Engine::CanvasGroup>();
    auto* innerGroup = inner->AddComponent<Engine::CanvasGroup>();
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    outerGroup->SetInteractable(false);
    // Alphas multiply down the tree: 0.5 * 0.5 = 0.25. Interactable is lost as soon as one counted
    // ancestor turns it off.
    EXPECT_EQ(Engine::CanvasGroup::EffectiveAlpha(*leaf), 0.25f);
    EXPECT_FALSE(Engine::CanvasGroup::IsInteractable(*leaf));
    EXPECT_TRUE(Engine::CanvasGroup::BlocksRaycasts(*leaf));

    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_EQ(Engine::CanvasGroup::EffectiveAlpha(*leaf), 0.5f);
    EXPECT_TRUE(Engine::CanvasGroup::IsInteractable(*leaf));
    // The ignore flag goes out with the disabled group, so the outer group counts again. The alpha
    // is 0.5 either way, now from the outer group; the interactable check tells the two states
    // apart.
    innerGroup->SetEnabled(false);
    EXPECT_EQ(Engine::CanvasGroup::EffectiveAlpha(*leaf), 0.5f) << "a disabled group counts for nothing";
    EXPECT_FALSE(Engine::CanvasGroup::IsInteractable(*leaf));
}

TEST_F(CanvasTest, TheScreenReportsItsSafeAreaAndRefreshRatio)
{
    EXPECT_EQ(Engine::Screen::safeArea(), Sys::Rect(0, 0, 1080, 1920));
    // Set before the resize, so that the check below shows the new size does not overwrite it.
    // Until one is set, the safe area is the whole screen.
    Engine::Screen::SetSafeArea({0, 100, 1080, 2200});
    Engine::Screen::SetSize(1080, 2400);
    EXPECT_EQ(Engine::Screen::safeArea(), Sys::Rect(0, 100, 1080, 2200)) << "a set safe area stays";
    Engine::Screen::SetRefreshRate(60000, 1001);
    EXPECT_NEAR(Engine::Screen::currentResolution().refreshRateRatio.value(), 59.94, 1e-3);
    // A zero denominator gives infinity instead of an error.
    Engine::Screen::SetRefreshRate(60, 0);
    EXPECT_TRUE(std::isinf(Engine::Screen::currentResolution().refreshRateRatio.value()));
}

TEST_F(CanvasTest, AScrollViewMapsItsContentToNormalizedPositions)
{
    RectTransform* view = SceneObject::CreateUI("Scroll")->rectTransform();
    view->SetSizeDelta({200, 200});
    auto* scroll = view->sceneObject()->AddComponent<Engine::ScrollRect>();
    RectTransform* content = SceneObject::CreateUI("Content", view)->rectTransform();
    // With anchors and pivot at the top centre, the anchored y is the distance scrolled: 0 at the
    // top and 600 - 200 = 400 at the end. The normalized position runs the other way, from 1 at
    // the top to 0.
    content->SetAnchorMin({0.5f, 1});
    content->SetAnchorMax({0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({200, 600});
    scroll->SetContent(content);
    scroll->SetMovementType(Engine::MovementType::Clamped);
    scroll->SetHorizontal(false);
    std::vector<Vector2> changes;
    scroll->onValueChanged.AddListener([&](Vector2 v) { changes.push_back(v); });
    Frame();

    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "content top at the view's top";
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 400));
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 200));
    Frame();
    // Two changes before the frame give a single event with the last position; the first frame,
    // where nothing moved, gave none.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0].y, 0.5f);

    // Dragged beyond the end, clamped content stops at it.
    scroll->BeginDrag({0, 0});
    // Starting from 200, a drag of 500 up would reach 700; the clamp holds it at 400.
    scroll->Drag({50, 500});
    scroll->EndDrag();
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 400)) << "only vertical, and no further than the end";
    // Movement is stopped first, so the position after the frame is the one the drag left.
    scroll->StopMovement();
    Frame();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

} // namespace

} // namespace EngineTest
