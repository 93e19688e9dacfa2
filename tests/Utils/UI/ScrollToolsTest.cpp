// The virtual grid's window of item views, centring a child of a scroll view, and the scroll data
// list operations.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/ScrollRect.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Utils/UI/ScrollTools.h"

namespace {

using Sys::Vector2;
using Utils::UI::SmartScrollList;
using Utils::UI::UIScrollHelper;

// Checks the virtual grid list, the centring helper and the scroll data container by comparing
// item windows, content sizes and normalized positions with hand-computed numbers. The fixture
// builds a scroll view whose content hangs from the top, and on request adds a grid layout and the
// list that fills it. Tests call MakeScroll first, because the item factory parents its items to
// the content created there. They then set a scroll position, run frames, and read back which
// indices exist and how often the factory was called.
class ScrollToolsTest : public UiFrameworkTest::Fixture {
protected:
    // A vertical scroll view `width` wide and 300 high whose content hangs from its top.
    Engine::ScrollRect* MakeScroll(float width, float contentHeight, bool grid)
    {
        Engine::SceneObject* view = Engine::SceneObject::CreateUI("Scroll");
        // Kept inactive while the parts are added, so that they become active together with their
        // settings in place.
        view->SetActive(false);
        view->GetComponent<Engine::RectTransform>()->SetSizeDelta({width, 300});
        Engine::SceneObject* contentObject = Engine::SceneObject::CreateUI("Content", &view->transform());
        content = contentObject->GetComponent<Engine::RectTransform>();
        // Anchored across the top edge with the pivot on that edge, the content takes the view's
        // width from a size delta of 0 in x, and its size delta in y is its height.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, contentHeight});
        auto* scroll = view->AddComponent<Engine::ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        scroll->SetMovementType(Engine::MovementType::Clamped);
        if (grid) {
            auto* layout = contentObject->AddComponent<Engine::GridLayoutGroup>();
            layout->SetCellSize({100, 100});
            layout->SetSpacing({10, 10});
            // The third value is the top padding and the fourth the bottom one; together they are
            // the 25 added to the expected content heights.
            layout->SetPadding({5, 5, 20, 5});
            list = view->AddComponent<SmartScrollList>();
        }
        view->SetActive(true);
        return scroll;
    }
    // A factory that names its items by index and counts what it made.
    SmartScrollList::CreateFunc Factory()
    {
        // The lambda reads the content when it is called, not when it is made, and captures the
        // fixture, so it must not outlive the test.
        return [this](std::int32_t index) {
            ++made;
            return Engine::SceneObject::CreateUI("Item " + std::to_string(index), content);
        };
    }
    std::vector<std::int32_t> Window() const
    {
        std::vector<std::int32_t> indices;
        for (const auto& [index, item] : list->CurrentItems()) {
            // The index is pushed before the check below, so front() is valid even for the first
            // item. The check demands that hierarchy order matches index order without gaps: in a
            // window starting at 12, item 14 must be child 2.
            indices.push_back(index);
            EXPECT_EQ(item->transform().GetSiblingIndex(), static_cast<std::size_t>(index - indices.front()));
        }
        return indices;
    }
    // Both ends are included, so Range(27, 29) gives 27, 28 and 29.
    static std::vector<std::int32_t> Range(std::int32_t first, std::int32_t last)
    {
        std::vector<std::int32_t> r;
        for (std::int32_t i = first; i <= last; ++i)
            r.push_back(i);
        return r;
    }

    Engine::RectTransform* content = nullptr;
    SmartScrollList* list = nullptr;
    int made = 0;
};

TEST_F(ScrollToolsTest, TheGridKeepsThreeRowsAndOneItemAroundTheScrollPosition)
{
    Engine::ScrollRect* scroll = MakeScroll(330, 0, true);
    list->Setup(Factory(), 30);
    Frame();
    // (330 - 5 - 5 - 10) / 100 columns; ten rows of 100 with their spacing and padding.
    EXPECT_EQ(list->ColumnCount(), 3);
    // 30 items in 3 columns make 10 rows, so the height is 1000 + 90 + 25 = 1115, although only
    // ten items exist.
    EXPECT_EQ(content->sizeDelta().y, 10 * 100 + 9 * 10 + 25);
    // Three rows of three and one more item make ten, hence 0 to 9.
    EXPECT_EQ(Window(), Range(0, 9));

    struct Case {
        float position;
        std::int32_t first, last, topPadding;
    };
    // The top padding takes the place of the rows left out above the window. At 0.5 the window
    // starts at item 12, so four rows are missing: 4 * 100 + 3 * 10 + 20 = 450. At 0 the window
    // would run past the end and is cut at item 29.
    for (const Case& c : {Case{0.0f, 27, 29, 8 * 10 + 9 * 100 + 20}, Case{0.5f, 12, 21, 3 * 10 + 4 * 100 + 20},
                          Case{1.0f, 0, 9, 20}}) {
        SCOPED_TRACE(c.position);
        scroll->SetVerticalNormalizedPosition(c.position);
        Frame();
        Frame();
        EXPECT_EQ(Window(), Range(c.first, c.last));
        EXPECT_EQ(content->sceneObject()->GetComponent<Engine::GridLayoutGroup>()->padding().top, c.topPadding);
        // Items that left the window must also be gone from the content, not merely from the
        // list's records.
        EXPECT_EQ(content->childCount(), static_cast<std::size_t>(c.last - c.first + 1));
    }
    // A move of less than 0.001 does nothing.
    const int before = made;
    // The last case left the position at 1, so this is a move of 0.0005.
    scroll->SetVerticalNormalizedPosition(0.9995f);
    Frame();
    EXPECT_EQ(made, before);
}

TEST_F(ScrollToolsTest, AShortListMakesEachItemOnceAndKeepsIt)
{
    Engine::ScrollRect* scroll = MakeScroll(330, 0, true);
    list->Setup(Factory(), 10);
    Frame();
    // Ten items need four rows, the last holding one item: 400 + 30 + 25 = 455. That is still
    // taller than the view, so the positions below really scroll.
    EXPECT_EQ(content->sizeDelta().y, 4 * 100 + 3 * 10 + 25);
    EXPECT_EQ(Window(), Range(0, 9));
    for (const float position : {0.0f, 0.4f, 1.0f, 0.0f}) {
        scroll->SetVerticalNormalizedPosition(position);
        Frames(2);
        EXPECT_EQ(Window(), Range(0, 9));
    }
    // The whole list fits in the ten-item window, so no scroll position may cause an item to be
    // made again.
    EXPECT_EQ(made, 10);
}

TEST_F(ScrollToolsTest, ScrollingToCentreBringsTheTargetToTheMiddleOfTheView)
{
    Engine::ScrollRect* scroll = MakeScroll(200, 1000, false);
    Engine::SceneObject* target = Engine::SceneObject::CreateUI("Target", content);
    auto* rect = target->GetComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 1});
    rect->SetAnchorMax({0.5f, 1});
    rect->SetSizeDelta({100, 100});
    // The target lies 600 below the content's top. Centring it in a view 300 high needs a scroll
    // of 600 - 150 = 450, which is within the 700 available, so clamping does not interfere.
    rect->SetAnchoredPosition({0, -600});
    Frame();
    UIScrollHelper::ScrollToCenter(*scroll, *rect, UIScrollHelper::Axis::Vertical);
    Frame();
    EXPECT_NEAR(UIScrollHelper::TransformBoundsTo(rect, *scroll->viewRect()).center.y, 0.0f, 0.5f);
    // 350 of the 700 hidden units.
    EXPECT_NEAR(UIScrollHelper::NormalizeScrollDistance(*scroll, 1, 350), 0.5f, 1e-5f);
    // The content is as wide as the view, so nothing is hidden along axis 0 and the result is 0
    // instead of a division by zero.
    EXPECT_EQ(UIScrollHelper::NormalizeScrollDistance(*scroll, 0, 50), 0.0f);
    EXPECT_EQ(UIScrollHelper::TransformBoundsTo(nullptr, *scroll->transform()).size(), Sys::Vector3::zero);
}

TEST(ScrollDataContainerTest, RecordsAreFoundByIdAndIndex)
{
    struct Data {
        std::int32_t Id;
    };
    Utils::UI::ScrollDataContainer<Data> container;
    // Both records share id 4 on purpose: the lookup compares pointers and must return the first.
    std::vector<std::shared_ptr<Data>> list{std::make_shared<Data>(Data{4}), std::make_shared<Data>(Data{4})};
    EXPECT_EQ(container.GetDataById(list, 4), list[0]);
    EXPECT_EQ(container.GetDataById(list, 5), nullptr);
    // One index below the valid range and one equal to the size; both give null and do not throw.
    for (const std::int32_t bad : {-1, 2})
        EXPECT_EQ(Utils::UI::ScrollDataContainer<Data>::GetDataByIndex(list, bad), nullptr);
    container.InsertData(list, 1, std::make_shared<Data>(Data{7}));
    EXPECT_EQ(Utils::UI::ScrollDataContainer<Data>::GetDataByIndex(list, 1)->Id, 7);
    container.RemoveData(list, 0);
    EXPECT_EQ(list.size(), 2u);
    // The list went from 4, 4 to 4, 7, 4 and then to 7, 4, so index 2 is one past the end. Unlike
    // the lookup, removal throws there.
    EXPECT_THROW(container.RemoveData(list, 2), Sys::ArgumentOutOfRangeException);
}

} // namespace
