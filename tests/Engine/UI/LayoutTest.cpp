/*
 * Checks where layout groups put their children, comparing edges worked out by hand with the
 * result of a canvas update. Tests build a panel centred on the origin, add a group and items, and
 * run a frame, since changes to a group or its children take effect in that update. An immediate
 * rebuild does the same work without a frame. A custom circular group shows how a subclass places
 * its children through the layout hooks.
 */
#include <cmath>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Layout.h"

namespace EngineTest {

using Engine::RectTransform;
using Engine::SceneObject;
using Sys::Vector2;
using Sys::Vector3;

namespace {

// A custom group: children on a circle, the first at the top, the rest clockwise.
class CircleLayoutGroup : public Engine::LayoutGroup {
public:
    // Distance of the children from their anchors; overwritten on a size change when fitInside is
    // set.
    float radius = 100.0f;
    bool fitInside = false;
    // Degrees added to the top position; larger values turn the first child counterclockwise.
    float startAngle = 0.0f;

    // Sets both coordinates in the horizontal pass, as a circle cannot be split into one pass for
    // each axis.
    void SetLayoutHorizontal() override
    {
        const auto& children = rectChildren();
        // Without children the step below would divide by zero.
        if (children.empty())
            return;
        // Angle 0 of cosine and sine points right, so 90 degrees are added to start at the top.
        float angle = startAngle + 90.0f;
        // Four children are 90 degrees apart, at 90, 0, -90 and -180.
        const float step = 360.0f / static_cast<float>(children.size());
        for (RectTransform* child : children) {
            const double radians = angle * 3.14159265358979323846 / 180.0;
            child->SetAnchoredPosition({static_cast<float>(std::cos(radians) * radius),
                                        static_cast<float>(std::sin(radians) * radius)});
            // Falling angles run clockwise.
            angle -= step;
        }
    }

protected:
    // The radius is brought up to date before the base class hears of the change, so that the
    // layout that follows uses the new one. Half the shorter side is the largest circle that fits
    // inside the rect.
    void OnRectTransformDimensionsChange() override
    {
        if (fitInside) {
            const Sys::Rect r = rectTransform()->rect();
            radius = std::min(r.width, r.height) * 0.5f;
        }
        LayoutGroup::OnRectTransformDimensionsChange();
    }
};

class LayoutTest : public EngineFixture {
protected:
    RectTransform* Panel(Vector2 size)
    {
        RectTransform* rect = SceneObject::CreateUI("Panel")->rectTransform();
        rect->SetSizeDelta(size);
        return rect;
    }
    // A negative size means no preference. The layout element is added when at least one size is
    // given; otherwise the item stays a plain rect with nothing to tell the group.
    RectTransform* Item(RectTransform* parent, float preferredWidth = -1.0f, float preferredHeight = -1.0f)
    {
        SceneObject* object = SceneObject::CreateUI("Item", parent);
        if (preferredWidth >= 0.0f || preferredHeight >= 0.0f) {
            auto* element = object->AddComponent<Engine::LayoutElement>();
            element->SetPreferredWidth(preferredWidth);
            element->SetPreferredHeight(preferredHeight);
        }
        return object->rectTransform();
    }
    // The world corners of a child as (left, bottom, right, top).
    static Sys::Vector4 Edges(const RectTransform& rect)
    {
        const auto c = rect.GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
};

TEST_F(LayoutTest, AHorizontalGroupLaysOutItsChildrenInTheCanvasUpdate)
{
    RectTransform* panel = Panel({300, 100}); // x -150 .. 150, y -50 .. 50
    auto* group = panel->sceneObject()->AddComponent<Engine::HorizontalLayoutGroup>();
    // The order is left, right, top, bottom.
    group->SetPadding({10, 10, 5, 5});
    group->SetSpacing(10);
    group->SetChildForceExpandWidth(false);
    std::vector<RectTransform*> items{Item(panel, 50), Item(panel, 50), Item(panel, 50)};
    Frame();
    // Starts at -150 + 10 and is 50 wide; the height is stretched between the paddings, from -50 +
    // 5 to 50 - 5.
    EXPECT_EQ(Edges(*items[0]), Sys::Vector4(-140, -45, -90, 45));
    // The previous right edge of -90 plus the spacing of 10 gives -80.
    EXPECT_EQ(Edges(*items[1]), Sys::Vector4(-80, -45, -30, 45));
    EXPECT_EQ(Edges(*items[2]), Sys::Vector4(-20, -45, 30, 45));

    // Force-expanded children share what is left over; an inactive child takes no part.
    group->SetChildForceExpandWidth(true);
    items[2]->sceneObject()->SetActive(false);
    Frame();
    EXPECT_EQ(Edges(*items[0]), Sys::Vector4(-140, -45, -5, 45)); // 50 + (280 - 10 - 100) / 2
    // Also 135 wide, from -5 + 10 to the right padding at 150 - 10.
    EXPECT_EQ(Edges(*items[1]), Sys::Vector4(5, -45, 140, 45));
}

TEST_F(LayoutTest, AVerticalGroupAlignsChildrenItDoesNotSize)
{
    RectTransform* panel = Panel({200, 300}); // y -150 .. 150
    auto* group = panel->sceneObject()->AddComponent<Engine::VerticalLayoutGroup>();
    // With control of both axes off, the group only positions the items and keeps the sizes they
    // set below.
    group->SetChildControlWidth(false);
    group->SetChildControlHeight(false);
    group->SetChildForceExpandHeight(false);
    group->SetChildAlignment(Engine::TextAnchor::MiddleCenter);
    group->SetSpacing(20);
    RectTransform* a = Item(panel);
    RectTransform* b = Item(panel);
    a->SetSizeDelta({80, 40});
    b->SetSizeDelta({120, 60});
    Frame();
    // 40 + 20 + 60 = 120 of height centred in 300: from 90 below the top.
    EXPECT_EQ(Edges(*a), Sys::Vector4(-40, 20, 40, 60));
    // The first item ends at 20; less the spacing of 20, this one runs from 0 down to -60.
    EXPECT_EQ(Edges(*b), Sys::Vector4(-60, -60, 60, 0));
}

TEST_F(LayoutTest, AGridFillsRowsOfCells)
{
    RectTransform* panel = Panel({330, 200}); // x -165 .. 165, y -100 .. 100
    auto* grid = panel->sceneObject()->AddComponent<Engine::GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 5});
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(Item(panel));
    Frame();
    // Three columns fit, as 3 * 100 + 2 * 10 = 320 is within 330; a fourth would not.
    EXPECT_EQ(Edges(*cells[0]), Sys::Vector4(-165, 50, -65, 100));
    EXPECT_EQ(Edges(*cells[2]), Sys::Vector4(55, 50, 155, 100));
    // Index 4 is row 1, column 1: x is -165 + 110 = -55, and the top is 100 - 55 = 45.
    EXPECT_EQ(Edges(*cells[4]), Sys::Vector4(-55, -5, 45, 45)) << "second row, second column";

    grid->SetConstraint(Engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(2);
    grid->SetStartCorner(Engine::GridLayoutGroup::Corner::UpperRight);
    Frame();
    // Two columns take 210, and that block stays at the left, from -165 to 45. The start corner
    // only reverses the order within it, so the first cell is the right one.
    EXPECT_EQ(Edges(*cells[0]), Sys::Vector4(-55, 50, 45, 100)) << "two columns from the right";
    EXPECT_EQ(Edges(*cells[1]), Sys::Vector4(-165, 50, -65, 100));
    // Index 4 now opens the third row, whose top is 100 - 2 * 55 = -10.
    EXPECT_EQ(Edges(*cells[4]), Sys::Vector4(-55, -60, 45, -10));
}

TEST_F(LayoutTest, ACustomGroupPlacesChildrenThroughTheHook)
{
    RectTransform* panel = Panel({200, 200});
    auto* circle = panel->sceneObject()->AddComponent<CircleLayoutGroup>();
    std::vector<RectTransform*> children;
    for (int i = 0; i < 4; ++i)
        children.push_back(Item(panel));
    Frame();
    // Top, right, bottom, left: clockwise from the top with the default radius of 100.
    const Vector2 expected[] = {{0, 100}, {100, 0}, {0, -100}, {-100, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(children[static_cast<std::size_t>(i)]->anchoredPosition(), expected[i])) << i;

    // A size change reaches the group in the next canvas update.
    circle->fitInside = true;
    // The flag must be set before this, because the radius is worked out only when the size
    // changes: min(100, 60) / 2 = 30.
    panel->SetSizeDelta({100, 60});
    Frame();
    EXPECT_TRUE(Near(children[1]->anchoredPosition(), Vector2(30, 0)));
}

TEST_F(LayoutTest, ImmediateRebuildAndContentSizeFitting)
{
    // The height starts at 0, so whatever is read later comes from the fitter.
    RectTransform* list = Panel({200, 0});
    auto* group = list->sceneObject()->AddComponent<Engine::VerticalLayoutGroup>();
    group->SetPadding({0, 0, 10, 10});
    group->SetSpacing(5);
    group->SetChildForceExpandHeight(false);
    auto* fitter = list->sceneObject()->AddComponent<Engine::ContentSizeFitter>();
    fitter->SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    Item(list, -1, 30);
    Item(list, -1, 40);
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
    EXPECT_EQ(list->rect().height, 95.0f) << "10 + 30 + 5 + 40 + 10, without waiting for a frame";

    Item(list, -1, 20);
    // Adding an item does not resize the list at once; the old height stands until the next
    // update.
    EXPECT_EQ(list->rect().height, 95.0f);
    Frame();
    // 95 plus the spacing of 5 and the new item's 20.
    EXPECT_EQ(list->rect().height, 120.0f);
}

} // namespace

} // namespace EngineTest
