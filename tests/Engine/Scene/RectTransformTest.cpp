/*
 * Checks how a child rectangle's anchors, pivot, size and anchored position turn into a local rect
 * and world corners, and how edits made through one of these show up in the others. The fixture
 * builds a 400 by 200 parent around the origin, and the tests hang new children under it. Expected
 * values are worked out by hand from the parent's size, so a change to the parent in the fixture
 * shifts the numbers in the tests.
 */
#include <array>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"

namespace EngineTest {

using Engine::RectTransform;
using Engine::SceneObject;
using Sys::Vector2;
using Sys::Vector3;

namespace {

class RectTransformTest : public EngineFixture {
protected:
    RectTransformTest()
    {
        parent = SceneObject::CreateUI("Parent")->rectTransform();
        parent->SetSizeDelta({400.0f, 200.0f}); // rect (-200, -100, 400, 200) around the origin
    }
    RectTransform* Child()
    {
        return SceneObject::CreateUI("Child", parent)->rectTransform();
    }
    RectTransform* parent;
};

// The rect is relative to the child's own pivot, so moving the child leaves it alone, while the
// two corners are in world space.
struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Sys::Rect rect;
    Vector2 bottomLeft, topRight;
};

TEST_F(RectTransformTest, RectsAndWorldCornersForAnchorsAndPivots)
{
    // For "top left" the anchor is the parent's corner (-200, 100). Adding (10, -10) puts the
    // pivot at (-190, 90), and a 50 by 30 rect hanging from it ends at (-140, 60). With split
    // anchors the size delta is added to the anchor span: "stretched" is 400 - 40 = 360 wide.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {-50, -25}, {50, 25}},
        {"moved centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {30, -20}, {-50, -25, 100, 50}, {-20, -45}, {80, 5}},
        {"top left", {0, 1}, {0, 1}, {0, 1}, {50, 30}, {10, -10}, {0, -30, 50, 30}, {-190, 60}, {-140, 90}},
        {"bottom right", {1, 0}, {1, 0}, {1, 0}, {20, 20}, {-5, 5}, {-20, 0, 20, 20}, {175, -95}, {195, -75}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {-10, -10}, {-180, -70, 360, 140}, {-190, -80}, {170, 60}},
        {"row at the middle", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {-20, 40}, {0, 10}, {-190, 0, 380, 40}, {-190, 10}, {190, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* child = Child();
        child->SetAnchorMin(c.anchorMin);
        child->SetAnchorMax(c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetSizeDelta(c.sizeDelta);
        child->SetAnchoredPosition(c.anchoredPosition);
        EXPECT_EQ(child->rect(), c.rect);
        // Corners run clockwise from the bottom left: 0 bottom left, 1 top left, 2 top right, 3
        // bottom right.
        const auto corners = child->GetWorldCorners();
        EXPECT_EQ(Vector2(corners[0]), c.bottomLeft);
        EXPECT_EQ(Vector2(corners[2]), c.topRight);
        EXPECT_EQ(Vector2(corners[1]), Vector2(c.bottomLeft.x, c.topRight.y)) << "top left";
        EXPECT_EQ(Vector2(corners[3]), Vector2(c.topRight.x, c.bottomLeft.y)) << "bottom right";
    }
}

TEST_F(RectTransformTest, OffsetsSizesAndEdgesAgreeWithTheAnchoring)
{
    RectTransform* child = Child();
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-30, -40});
    // Size delta is offsetMax minus offsetMin: -30 - 10 = -40 and -40 - 20 = -60.
    EXPECT_EQ(child->sizeDelta(), Vector2(-40, -60));
    EXPECT_EQ(child->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(child->offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(child->rect().size(), Vector2(360, 140));

    // A stretched child follows its parent's size and keeps its offsets.
    parent->SetSizeDelta({600, 300});
    EXPECT_EQ(child->rect().size(), Vector2(560, 240));
    EXPECT_EQ(Vector2(child->GetWorldCorners()[0]), Vector2(-290, -130));

    child->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, 100);
    EXPECT_EQ(child->rect().width, 100);
    // The anchors still span the parent's 600, so a width of 100 needs a delta of 100 - 600 =
    // -500.
    EXPECT_EQ(child->sizeDelta().x, -500);

    RectTransform* banner = Child();
    banner->SetInsetAndSizeFromParentEdge(Engine::RectEdge::Top, 10, 30);
    const auto corners = banner->GetWorldCorners();
    EXPECT_EQ(corners[1].y, 140.0f) << "10 below the parent's top (150)";
    EXPECT_EQ(corners[0].y, 110.0f);
}

TEST_F(RectTransformTest, WorldCornersFollowTheParentsTransformAndPositionsRoundTrip)
{
    parent->SetAnchoredPosition({100, 0});
    parent->SetLocalEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 2, 1});
    RectTransform* child = Child();
    child->SetSizeDelta({100, 50});
    const auto corners = child->GetWorldCorners();
    // Scaling gives (-100, -50), the quarter turn maps (x, y) to (-y, x), so (50, -100), and the
    // parent's 100 is added to x.
    EXPECT_TRUE(Near(corners[0], Vector3(150, -100, 0))); // (-50, -25) scaled, turned a quarter, moved
    EXPECT_TRUE(Near(corners[2], Vector3(50, 100, 0)));

    child->SetPosition({120, 40, 0});
    EXPECT_TRUE(Near(child->position(), Vector3(120, 40, 0)));
    // The way back: (120, 40) less (100, 0) is (20, 40), turned back (40, -20), halved (20, -10).
    EXPECT_TRUE(Near(child->anchoredPosition(), Vector2(20, -10)));
    const Vector2 anchored = child->anchoredPosition();
    child->SetAnchorMin({0, 0});
    EXPECT_TRUE(child->anchoredPosition().Equals(anchored)) << "the anchored position stays when anchors move";
}

} // namespace

} // namespace EngineTest
